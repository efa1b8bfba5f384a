// Shape files before version 19 keep their data section after section in the stream. They are converted here into
// the three parts of the current block (32-bit words, 16-bit values, bytes) in the order the assembly reads them,
// with its guards and header counts, so that old files go through the same assembly and checks as new ones. Every
// count is bounded by what the stream still holds before anything is made for it.
#include "ts/tsShape.h"

#include "core/stream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <cmath>
#include <cstring>

namespace {

/// The three parts being written, with the running guard count.
struct OldShapeWriter
{
  TSShape::ConvertedParts& parts;
  U32 guards = 0;

  void w32(S32 v) { parts.words.push_back(U32(v)); }
  void wU32(U32 v) { parts.words.push_back(v); }
  void w16(S16 v) { parts.halves.push_back(v); }
  void w8(U8 v) { parts.bytes.push_back(v); }
  void guard()
  {
    wU32(guards);
    w16(S16(U16(guards)));
    w8(U8(guards));
    guards++;
  }
};

/// The stream of an old file, read value by value; the first failure is kept and every later read gives zero.
class OldShapeSource
{
public:
  explicit OldShapeSource(Stream& stream) : mStream(stream) {}

  bool failed() const { return mFailure != nullptr; }
  const char* failure() const { return mFailure ? mFailure : ""; }
  void fail(const char* reason)
  {
    if (!mFailure)
      mFailure = reason;
  }

  S32 s32()
  {
    S32 v = 0;
    if (!failed() && !mStream.read(v))
      fail("the file ends early");
    return failed() ? 0 : v;
  }
  U32 u32() { return U32(s32()); }
  S16 s16()
  {
    S16 v = 0;
    if (!failed() && !mStream.read(v))
      fail("the file ends early");
    return failed() ? 0 : v;
  }
  U8 u8()
  {
    U8 v = 0;
    if (!failed() && !mStream.read(v))
      fail("the file ends early");
    return failed() ? 0 : v;
  }
  bool bytes(U32 n, void* out)
  {
    if (!failed() && n && !mStream.read(n, out))
      fail("the file ends early");
    return !failed();
  }
  /// A count of records that take at least recordBytes bytes each in the file; 0, and the read failed, when it is
  /// negative or that many records cannot fit in what the stream still holds.
  S32 count(U64 recordBytes)
  {
    const S32 n = s32();
    if (failed())
      return 0;
    U64 left = ~U64(0);
    if (mStream.hasCapability(Stream::StreamPosition))
    {
      const U64 size = mStream.getStreamSize(), at = mStream.getPosition();
      left = size > at ? size - at : 0;
    }
    if (n < 0 || U64(n) * recordBytes > left)
    {
      fail("a count is negative or larger than the file");
      return 0;
    }
    return n;
  }
  Stream& stream() { return mStream; }

private:
  Stream& mStream;
  const char* mFailure = nullptr;
};

/// Copies n words from the file into the 32-bit part.
void copyWords(OldShapeSource& in, OldShapeWriter& out, U64 n)
{
  for (U64 i = 0; i < n && !in.failed(); i++)
    out.wU32(in.u32());
}

/// Reads n S32 values of the file into a list.
std::vector<S32> readWordList(OldShapeSource& in, S32 n)
{
  std::vector<S32> values;
  values.reserve(size_t(n));
  for (S32 i = 0; i < n && !in.failed(); i++)
    values.push_back(in.s32());
  return values;
}

/// A value of a file before 18 stored as S32 that the current layout keeps as S16: refused when it does not fit.
bool narrowToS16(OldShapeSource& in, S32 value, S16& out)
{
  if (value < -32768 || value > 32767)
  {
    in.fail("a primitive's start or index count does not fit 16 bits");
    return false;
  }
  out = S16(value);
  return true;
}

/// The common part of an old mesh record, converted: vertices, coordinates, normals, primitives and indices.
/// Decals take no vertices: theirs are dropped so that the decal record's fixed layout holds.
void convertOldMeshBase(OldShapeSource& in, OldShapeWriter& out, S32 version, bool decal)
{
  out.guard();
  out.w32(in.s32()); // frame count
  out.w32(in.s32()); // material frame count
  out.w32(-1);       // parent mesh
  for (int i = 0; i < 10; i++)
    out.w32(0); // bounds, center and radius, computed after reading
  const S32 vertexCount = in.count(12);
  out.w32(decal ? 0 : vertexCount);
  for (S64 i = 0; i < S64(vertexCount) * 3 && !in.failed(); i++)
  {
    const U32 word = in.u32();
    if (!decal)
      out.wU32(word);
  }
  const S32 tvertCount = in.count(8);
  out.w32(decal ? 0 : tvertCount);
  for (S64 i = 0; i < S64(tvertCount) * 2 && !in.failed(); i++)
  {
    const U32 word = in.u32();
    if (!decal)
      out.wU32(word);
  }
  const S32 normalCount = in.count(12);
  if (!decal && normalCount != vertexCount)
    in.fail("a mesh has not one normal per vertex");
  for (S64 i = 0; i < S64(normalCount) * 3 && !in.failed(); i++)
  {
    const U32 word = in.u32();
    if (!decal)
      out.wU32(word);
  }

  const S32 primitiveCount = in.count(version < 18 ? 12 : 8);
  out.w32(primitiveCount);
  for (S32 i = 0; i < primitiveCount && !in.failed(); i++)
  {
    S16 start = 0, indexCount = 0;
    if (version < 18)
    {
      const S32 wideStart = in.s32();
      const S32 wideCount = in.s32();
      if (!narrowToS16(in, wideStart, start) || !narrowToS16(in, wideCount, indexCount))
        return;
    }
    else
    {
      start = in.s16();
      indexCount = in.s16();
    }
    out.w16(start);
    out.w16(indexCount);
    out.wU32(in.u32());
  }
  const S32 indexCount = in.count(version < 18 ? 4 : 2);
  out.w32(indexCount);
  for (S32 i = 0; i < indexCount && !in.failed(); i++)
  {
    if (version < 18)
    {
      // Indices name vertices as unsigned 16-bit values.
      const S32 index = in.s32();
      if (index < 0 || index > 0xFFFF)
      {
        in.fail("a vertex index does not fit 16 bits");
        return;
      }
      out.w16(S16(U16(index)));
    }
    else
      out.w16(in.s16());
  }
  out.w32(0);        // merge indices
  out.w32(in.s32()); // vertices per frame
  out.wU32(in.u32()); // flags
  out.guard();
}

void convertOldSkinPart(OldShapeSource& in, OldShapeWriter& out)
{
  const S32 initialCount = in.count(12);
  out.w32(initialCount);
  copyWords(in, out, U64(initialCount) * 3);
  const S32 normalCount = in.count(12);
  if (normalCount != initialCount)
    in.fail("a skin has not one initial normal per initial vertex");
  copyWords(in, out, U64(normalCount) * 3);
  const S32 transformCount = in.count(64);
  out.w32(transformCount);
  copyWords(in, out, U64(transformCount) * 16);
  const std::vector<S32> vertexIndices = readWordList(in, in.count(4));
  const std::vector<S32> boneIndices = readWordList(in, in.count(4));
  const std::vector<S32> nodeIndices = readWordList(in, in.count(4));
  const std::vector<S32> weights = readWordList(in, in.count(4)); // F32 bits
  if (in.failed())
    return;
  if (vertexIndices.size() != weights.size() || boneIndices.size() != weights.size())
  {
    in.fail("a skin has not one vertex and bone index per weight");
    return;
  }
  out.w32(S32(weights.size()));
  for (const std::vector<S32>* list : {&vertexIndices, &boneIndices, &weights})
    for (S32 v : *list)
      out.w32(v);
  out.w32(S32(nodeIndices.size()));
  for (S32 v : nodeIndices)
    out.w32(v);
  out.guard();
}

void convertOldSortedPart(OldShapeSource& in, OldShapeWriter& out)
{
  const S32 clusterCount = in.count(32);
  out.w32(clusterCount);
  copyWords(in, out, U64(clusterCount) * 8);
  for (int table = 0; table < 4 && !in.failed(); table++)
  {
    const S32 n = in.count(4);
    out.w32(n);
    copyWords(in, out, U64(n));
  }
  out.w32(in.u8()); // always writes depth
  out.guard();
}

void convertOldDecalPart(OldShapeSource& in, OldShapeWriter& out, S32 version)
{
  const S32 startCount = in.count(4);
  const std::vector<S32> starts = readWordList(in, startCount);
  if (version >= 17)
    for (int table = 0; table < 2 && !in.failed(); table++)
      readWordList(in, in.count(4)); // not kept
  const S32 materialIndex = in.s32();
  out.w32(startCount);
  for (S32 s : starts)
    out.w32(s);
  out.w32(materialIndex);
  out.guard();
}

/// One old mesh record of a type (0 plain, 1 skin, 2 decal, 3 sorted), converted.
void convertOldMesh(OldShapeSource& in, OldShapeWriter& out, S32 version, U32 type)
{
  convertOldMeshBase(in, out, version, type == TSMesh::DecalMeshType);
  if (in.failed())
    return;
  if (type == TSMesh::SkinMeshType)
    convertOldSkinPart(in, out);
  else if (type == TSMesh::SortedMeshType)
    convertOldSortedPart(in, out);
  else if (type == TSMesh::DecalMeshType)
    convertOldDecalPart(in, out, version);
}

/// The next first index of a sub-shape table minus this one's: the sub-shape's count, refused when negative.
bool subShapeCounts(OldShapeSource& in, OldShapeWriter& out, const std::vector<S32>& firsts, S32 total)
{
  for (size_t i = 0; i < firsts.size(); i++)
  {
    const S64 next = i + 1 < firsts.size() ? firsts[i + 1] : total;
    const S64 count = next - firsts[i];
    if (count < 0 || count > 0x7FFFFFFF)
    {
      in.fail("a sub-shape has a negative node, object or decal count");
      return false;
    }
    out.w32(S32(count));
  }
  return true;
}

} // namespace

bool TSShape::readOldShape(Stream& stream, S32 version, ConvertedParts& parts, const char*& failure)
{
  enum Header
  {
    NodeCount,
    ObjectCount,
    DecalCount,
    SubShapeCount,
    IflCount,
    TransformCount,
    ObjectStateCount,
    DecalStateCount,
    TriggerCount,
    DetailCount,
    MeshCount,
    SkinCount,
    NameCount,
    MinVisibleSize,
    MinVisibleDetail,
    HeaderWords,
  };
  parts = ConvertedParts();
  OldShapeSource in(stream);
  OldShapeWriter out{parts};
  const auto header = [&](Header at, S32 value) { parts.words[size_t(at)] = U32(value); };
  const auto done = [&]() {
    failure = in.failure();
    return !in.failed();
  };

  parts.words.assign(HeaderWords, 0);
  out.guard();
  copyWords(in, out, 11); // radius, second radius, center, bounds
  out.guard();

  const S32 nodeCount = in.count(version < 17 ? 9 : 8);
  header(NodeCount, nodeCount);
  for (S32 i = 0; i < nodeCount && !in.failed(); i++)
  {
    copyWords(in, out, 2); // name, parent
    if (version < 17)
      in.u8();
    for (int w = 0; w < 3; w++)
      out.w32(-1);
  }
  out.guard();
  const S32 objectCount = in.count(16);
  header(ObjectCount, objectCount);
  for (S32 i = 0; i < objectCount && !in.failed(); i++)
  {
    copyWords(in, out, 4);
    out.w32(-1);
    out.w32(-1);
  }
  out.guard();
  const S32 decalCount = in.count(16);
  header(DecalCount, decalCount);
  for (S32 i = 0; i < decalCount && !in.failed(); i++)
  {
    copyWords(in, out, 4);
    out.w32(-1);
  }
  out.guard();
  const S32 iflCount = in.count(8);
  header(IflCount, iflCount);
  for (S32 i = 0; i < iflCount && !in.failed(); i++)
  {
    copyWords(in, out, 2);
    for (int w = 0; w < 3; w++)
      out.w32(0);
  }
  out.guard();
  if (in.failed())
    return done();

  // Sub-shapes: three runs of first indices; the counts follow from the next sub-shape's first index.
  const S32 subShapeCount = in.count(12);
  header(SubShapeCount, subShapeCount);
  const std::vector<S32> firstNodes = readWordList(in, subShapeCount);
  in.s32();
  const std::vector<S32> firstObjects = readWordList(in, subShapeCount);
  in.s32();
  const std::vector<S32> firstDecals = readWordList(in, subShapeCount);
  if (in.failed())
    return done();
  for (const std::vector<S32>* firsts : {&firstNodes, &firstObjects, &firstDecals})
    for (S32 v : *firsts)
      out.w32(v);
  out.guard();
  if (!subShapeCounts(in, out, firstNodes, nodeCount) || !subShapeCounts(in, out, firstObjects, objectCount) ||
      !subShapeCounts(in, out, firstDecals, decalCount))
    return done();
  out.guard();

  if (version < 16)
  {
    const S32 oldMeshIndexCount = in.count(4);
    out.w32(oldMeshIndexCount);
    copyWords(in, out, U64(oldMeshIndexCount));
  }
  std::vector<OldKeyframe> oldKeyframes;
  if (version < 17)
  {
    const S32 n = in.count(12);
    for (S32 i = 0; i < n && !in.failed(); i++)
    {
      OldKeyframe entry;
      entry.rotationBase = in.s32();
      entry.objectStateBase = in.s32();
      entry.decalStateBase = in.s32();
      oldKeyframes.push_back(entry);
    }
  }

  // Transforms: the default one of each node, then the animated ones.
  const S32 transformCount = in.count(8 + 12);
  header(TransformCount, transformCount);
  const size_t rotationsAt = parts.halves.size(), translationsAt = parts.words.size();
  for (S32 i = 0; i < transformCount && !in.failed(); i++)
  {
    for (int c = 0; c < 4; c++)
      out.w16(in.s16());
    copyWords(in, out, 3);
  }
  out.guard();

  const S32 objectStateCount = in.count(12);
  header(ObjectStateCount, objectStateCount);
  const size_t objectStatesAt = parts.words.size();
  copyWords(in, out, U64(objectStateCount) * 3);
  out.guard();
  const S32 fileDecalStates = in.count(4);
  const size_t decalStatesAt = parts.words.size();
  const S32 defaultDecalStates = version < 14 ? decalCount : 0;
  for (S32 i = 0; i < defaultDecalStates; i++)
    out.w32(-1);
  copyWords(in, out, U64(fileDecalStates));
  const S32 decalStateCount = defaultDecalStates + fileDecalStates;
  header(DecalStateCount, decalStateCount);
  out.guard();
  const S32 triggerCount = in.count(8);
  header(TriggerCount, triggerCount);
  copyWords(in, out, U64(triggerCount) * 2);
  out.guard();

  // Details, widened; the smallest visible size is the last level with a size that is not negative.
  const S32 detailCount = in.count(16);
  header(DetailCount, detailCount);
  S32 minSize = 0, minDetail = 0;
  for (S32 i = 0; i < detailCount && !in.failed(); i++)
  {
    copyWords(in, out, 3); // name, sub-shape, object detail
    const U32 sizeBits = in.u32();
    out.wU32(sizeBits);
    F32 size;
    std::memcpy(&size, &sizeBits, sizeof size);
    const F32 minusOne = -1.0f;
    U32 minusOneBits;
    std::memcpy(&minusOneBits, &minusOne, sizeof minusOneBits);
    out.wU32(minusOneBits); // average error
    out.wU32(minusOneBits); // largest error
    out.w32(0);             // polygon count, computed
    if (size > -1.0f) // truncated toward zero, not negative; a NaN is not
    {
      minSize = size >= 2147483647.0f ? 0x7FFFFFFF : S32(size);
      minDetail = i;
    }
  }
  header(MinVisibleSize, minSize);
  header(MinVisibleDetail, minDetail);
  out.guard();
  if (in.failed())
    return done();

  // Sequences go straight into the shape.
  sequences.clear();
  const S32 sequenceCount = in.count(36);
  for (S32 i = 0; i < sequenceCount && !in.failed(); i++)
  {
    TSSequence sequence;
    if (!sequence.read(stream, version, true))
      in.fail("a sequence does not read");
    sequences.push_back(sequence);
  }

  const S32 meshCount = in.count(4);
  header(MeshCount, meshCount);
  for (S32 i = 0; i < meshCount && !in.failed(); i++)
  {
    const U32 type = in.u32();
    out.wU32(type);
    if (type == 4)
      continue; // no record and no mesh
    if (type > TSMesh::SortedMeshType)
    {
      in.fail("a mesh has an unknown type");
      break;
    }
    convertOldMesh(in, out, version, type);
  }
  out.guard();
  if (in.failed())
    return done();

  const S32 nameCount = in.count(4);
  header(NameCount, nameCount);
  for (S32 i = 0; i < nameCount && !in.failed(); i++)
  {
    const S32 length = in.count(1);
    std::vector<char> text(static_cast<size_t>(length));
    in.bytes(U32(length), text.data());
    // A zero inside a name would end it early in the byte part: the name ends there.
    for (S32 c = 0; c < length && text[size_t(c)]; c++)
      out.w8(U8(text[size_t(c)]));
    out.w8(0);
  }
  out.guard();

  delete materialList;
  materialList = nullptr;
  if (in.s32() != 0 && !in.failed())
  {
    materialList = new TSMaterialList;
    if (!materialList->read(stream, version))
      in.fail("the materials do not read");
    else if (exporterVersion < 116)
    {
      for (U32 i = 0; i < materialList->size(); i++)
      {
        const U32 flags = materialList->getFlags(i);
        if ((flags & TSMaterialList::Translucent) &&
            !(flags & (TSMaterialList::S_Wrap | TSMaterialList::T_Wrap)))
          materialList->setFlags(i, flags | TSMaterialList::MipMap_ZeroBorder);
      }
    }
  }
  if (in.failed())
    return done();

  // Skins: room for the per-detail tables, filled once the file's table after the skins is read.
  const size_t skinTablesAt = parts.words.size();
  for (S64 i = 0; i < S64(detailCount) * 2; i++)
    out.w32(0);
  out.guard();
  const S32 skinCount = in.count(4);
  header(SkinCount, skinCount);
  for (S32 i = 0; i < skinCount && !in.failed(); i++)
    convertOldMesh(in, out, version, TSMesh::SkinMeshType);
  out.guard();
  if (skinCount > 0)
  {
    in.s32();
    const std::vector<S32> firstSkins = readWordList(in, detailCount);
    for (S32 d = 0; d < detailCount && !in.failed(); d++)
    {
      const S64 next = d + 1 < detailCount ? firstSkins[size_t(d) + 1] : skinCount;
      const S64 count = next - firstSkins[size_t(d)];
      if (count < -0x7FFFFFFF || count > 0x7FFFFFFF)
      {
        in.fail("a detail's skins are out of range");
        break;
      }
      parts.words[skinTablesAt + size_t(d)] = U32(firstSkins[size_t(d)]);
      parts.words[skinTablesAt + size_t(detailCount) + size_t(d)] = U32(S32(count));
    }
  }
  if (in.failed())
    return done();

  // Old sequences: bases from the key-frame table, data from key-frame order into element order, in the parts.
  if (version < 17)
  {
    const ElementTable rotations{reinterpret_cast<U8*>(parts.halves.data() + rotationsAt), U64(transformCount), 8};
    const ElementTable translations{reinterpret_cast<U8*>(parts.words.data() + translationsAt),
                                    U64(transformCount), 12};
    const ElementTable states{reinterpret_cast<U8*>(parts.words.data() + objectStatesAt), U64(objectStateCount), 12};
    const ElementTable decalTable{reinterpret_cast<U8*>(parts.words.data() + decalStatesAt), U64(decalStateCount),
                                  4};
    for (TSSequence& sequence : sequences)
    {
      const S32 index = sequence.oldFirstKeyframe;
      const bool hasEntry = index >= 0 && size_t(index) < oldKeyframes.size();
      const bool needsEntry = sequence.rotationMatters.testAll() || sequence.visMatters.testAll() ||
                              sequence.frameMatters.testAll() || sequence.matFrameMatters.testAll() ||
                              sequence.decalMatters.testAll();
      const OldKeyframe entry = hasEntry ? oldKeyframes[size_t(index)] : OldKeyframe{0, 0, 0};
      if ((needsEntry && !hasEntry) ||
          !convertOldSequence(sequence, entry, rotations, translations, states, decalTable))
      {
        in.fail("an old sequence's key frames lie outside the shape's tables");
        break;
      }
    }
  }
  if (parts.words.size() > 0x3FFFFFFF || parts.halves.size() > 0x7FFFFFFF || parts.bytes.size() > 0x7FFFFFFF)
    in.fail("the shape is too large");
  return done();
}
