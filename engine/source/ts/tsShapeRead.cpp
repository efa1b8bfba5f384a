// Reading a shape file: the header and block, the sequences and materials after it, and the assembly of the
// block's three parts into the shape's tables and meshes.
#include "ts/tsShape.h"

#include "console/console.h"
#include "core/stream.h"
#include "ts/tsBitSet.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeAlloc.h"
#include "ts/tsSkinMesh.h"

#include <cstring>

namespace {

/// Reads n records of Words 32-bit values each into a new table; false when the part holds fewer.
template <class T, int Words> bool readTable32(TSShapeAlloc& alloc, TSShapeArena& memory, S32 n, TSTable<T>& out)
{
  // Records are copied as raw words, so padding or a wider member would shift every field after
  // it. The count has to match the struct exactly: five words means 20 bytes.
  static_assert(sizeof(T) == Words * 4, "record is a run of 32-bit values");
  // Emptied before the test, so a failed read or a count of zero leaves an empty table and not the
  // one from an earlier read.
  out.set(nullptr, 0);
  // The sign is tested before the cast, and the product is taken in 64 bits. With five words a
  // record, a count of 0x33333334 would wrap to 4 in 32 bits and pass.
  if (n < 0 || !alloc.has32(U64(n) * Words))
  {
    alloc.fail("a table runs past the 32-bit part");
    return false;
  }
  if (n == 0)
    return true;
  // Allocated only after the size test, so a damaged count cannot ask the arena for more than the
  // part could fill.
  T* records = memory.allocArray<T>(size_t(n));
  alloc.copyOut32(records, U64(n) * Words);
  out.set(records, n);
  return true;
}

// The same steps as readTable32, drawing on the 16-bit part. The count is scaled by halves, so ten
// records of four halves take 40 of them.
template <class T, int Halves> bool readTable16(TSShapeAlloc& alloc, TSShapeArena& memory, S32 n, TSTable<T>& out)
{
  static_assert(sizeof(T) == Halves * 2, "record is a run of 16-bit values");
  out.set(nullptr, 0);
  if (n < 0 || !alloc.has16(U64(n) * Halves))
  {
    alloc.fail("a table runs past the 16-bit part");
    return false;
  }
  if (n == 0)
    return true;
  T* records = memory.allocArray<T>(size_t(n));
  alloc.copyOut16(records, U64(n) * Halves);
  out.set(records, n);
  return true;
}

// Fills a vector instead of an arena table, for data that may still grow after reading, as the
// ground frames of older files do. A count of zero needs no early return, because the resize and
// the copy both come to nothing.
template <class T, int Words> bool readVector32(TSShapeAlloc& alloc, S32 n, std::vector<T>& out)
{
  static_assert(sizeof(T) == Words * 4, "element is a run of 32-bit values");
  out.clear();
  if (n < 0 || !alloc.has32(U64(n) * Words))
  {
    alloc.fail("a table runs past the 32-bit part");
    return false;
  }
  out.resize(size_t(n));
  alloc.copyOut32(out.data(), U64(n) * Words);
  return true;
}

// The 16-bit twin of readVector32. Its size test also comes before the resize, so the part's
// length bounds the memory taken.
template <class T, int Halves> bool readVector16(TSShapeAlloc& alloc, S32 n, std::vector<T>& out)
{
  static_assert(sizeof(T) == Halves * 2, "element is a run of 16-bit values");
  out.clear();
  if (n < 0 || !alloc.has16(U64(n) * Halves))
  {
    alloc.fail("a table runs past the 16-bit part");
    return false;
  }
  out.resize(size_t(n));
  alloc.copyOut16(out.data(), U64(n) * Halves);
  return true;
}

} // namespace

// Both layouts end up as three parts, of 32-bit, 16-bit and 8-bit values, handed to finishRead.
// Failures are reported on the console and return false. The shape may be partly filled by then,
// since sequences and materials are stored as they are read.
bool TSShape::read(Stream& stream)
{
  // One word carries two versions: the file's in the low byte and the exporter's in the upper
  // half. 0x00200018 gives file version 24 and exporter version 32.
  S32 versionWord = 0;
  stream.read(versionWord);
  // Shifted as unsigned, then narrowed to 16 signed bits, so an upper half of 0xFFFF comes out as
  // -1 and not 65535.
  exporterVersion = S32(S16(U16(U32(versionWord) >> 16)));
  const S32 version = versionWord & 0xFF;
  if (version > Version)
  {
    Con::errorf("Error: attempt to load a version %i dts-shape, can currently only load version %i and before.",
                version, S32(Version));
    return false;
  }
  // Kept in the shape because assemble and assembleSkins take the version from here, not from an
  // argument.
  readVersion = version;
  mergeFlag = version >= 23;

  // Files this old do not hold the single block. readOldShape delivers the same three parts in
  // vectors, so the assembly below them is shared.
  if (version < BufferLayoutVersion)
  {
    Con::printf("... Shape with old version.");
    ConvertedParts parts;
    const char* failure = "";
    if (!readOldShape(stream, version, parts, failure))
    {
      Con::errorf("Error: bad shape file.");
      Con::printf("  %s", failure);
      return false;
    }
    // Twice the bytes of each part plus a fixed margin: 1000 words, 200 halves and 50 bytes give
    // 8000 + 800 + 100 + 4096 = 12996.
    memory.setFirstBlockSize(parts.words.size() * 8 + parts.halves.size() * 4 + parts.bytes.size() * 2 + 4096);
    TSShapeAlloc alloc;
    // The lengths are counted in elements of each part, not in bytes. The vectors stay in scope
    // until finishRead has returned.
    alloc.beginRead(reinterpret_cast<const U8*>(parts.words.data()), U32(parts.words.size()),
                    reinterpret_cast<const U8*>(parts.halves.data()), U32(parts.halves.size()), parts.bytes.data(),
                    U32(parts.bytes.size()));
    return finishRead(alloc);
  }

  // All three values are in 32-bit words: the length of the block, then where its 16-bit and 8-bit
  // parts begin.
  S32 bufferWords = 0, start16 = 0, start8 = 0;
  stream.read(bufferWords);
  stream.read(start16);
  stream.read(start8);
  if (stream.getStatus() != Stream::Ok)
  {
    Con::errorf("Error: bad shape file.");
    return false;
  }
  // The block must fit in what is left of the stream, and its parts must lie in order inside it.
  U64 bytesLeft = ~U64(0);
  // A stream without a position keeps the all-ones value, so the size test cannot reject it, and
  // an early end is found by the piecewise read instead.
  if (stream.hasCapability(Stream::StreamPosition))
    bytesLeft = U64(stream.getStreamSize()) - U64(stream.getPosition());
  // The order of the starts keeps the part lengths computed further down from going negative. The
  // byte size is taken in 64 bits because 0x40000000 words are already 4 GiB.
  if (bufferWords < 0 || start16 < 0 || start16 > start8 || start8 > bufferWords || U64(bufferWords) * 4 > bytesLeft)
  {
    Con::errorf("Error: bad shape file.");
    Con::printf("  the block's sizes do not fit the file");
    return false;
  }
  // Read in pieces, so that a stream that cannot tell its size and ends early never costs the whole claimed size.
  std::vector<U8> block;
  const size_t blockBytes = size_t(bufferWords) * 4;
  bool blockRead = true;
  for (size_t done = 0; done < blockBytes && blockRead;)
  {
    // At most 1 MiB at a time: a block of 2.5 MiB is read as 1, 1 and 0.5.
    const size_t piece = blockBytes - done < (size_t(1) << 20) ? blockBytes - done : (size_t(1) << 20);
    block.resize(done + piece);
    // The address is taken after the resize, which may have moved the storage.
    blockRead = stream.read(U32(piece), block.data() + done);
    done += piece;
  }
  if (!blockRead)
  {
    Con::errorf("Error: bad shape file.");
    Con::printf("  the block ends early");
    return false;
  }

  // The sequences come after the block in the file but have to be loaded before it is assembled,
  // because assemble and convertSkins adjust their base indices.
  S32 sequenceCount = 0;
  stream.read(sequenceCount);
  if (stream.getStatus() != Stream::Ok || sequenceCount < 0)
  {
    Con::errorf("Error: bad shape file.");
    Con::printf("  the sequences do not read");
    return false;
  }
  sequences.clear();
  // Nothing is reserved from the count, so a damaged one ends at the first sequence that fails to
  // read, not in a huge allocation.
  for (S32 i = 0; i < sequenceCount; i++)
  {
    TSSequence sequence;
    if (!sequence.read(stream, version, true))
    {
      Con::errorf("Error: bad shape file.");
      Con::printf("  sequence %d does not read", i);
      return false;
    }
    sequences.push_back(sequence);
  }

  // The material section is read for what it holds: a section cut short (a file that ends after the names)
  // leaves the materials that did read, with defaults for their values, and the shape is built all the same.
  delete materialList;
  materialList = new TSMaterialList;
  // This has to come before finishRead, because validate measures material slots and maps against
  // the size of this list.
  materialList->read(stream, version);

  // A first guess of the memory the shape needs: the block's size, widened for the records that hold addresses.
  memory.setFirstBlockSize(block.size() * 2 + 4096);
  TSShapeAlloc alloc;
  // Word offsets become byte addresses, and lengths become element counts. With 100 words in all
  // and starts at 60 and 90, the parts hold 60 words, 60 halves and 40 bytes.
  alloc.beginRead(block.data(), U32(start16), block.data() + size_t(start16) * 4, U32(start8 - start16) * 2,
                  block.data() + size_t(start8) * 4, U32(bufferWords - start8) * 4);
  return finishRead(alloc);
}

// The last stage for both layouts. validate runs before init, so init only sees a shape whose
// indices have been checked.
bool TSShape::finishRead(TSShapeAlloc& alloc)
{
  const bool assembled = assemble(alloc);
  if (!assembled || alloc.failed())
  {
    Con::errorf("Error: bad shape file.");
    Con::printf("  %s", alloc.failed() ? alloc.getFailure() : "the block does not read");
    return false;
  }
  // Mismatched guards only warn, since the data may still be usable; validate decides whether the
  // shape is kept.
  if (alloc.getGuardMismatches())
    Con::warnf("Warning: the shape file's section guards do not match (%u of them); it may be damaged.",
               alloc.getGuardMismatches());
  if (const char* fault = validate())
  {
    Con::errorf("Error: bad shape file.");
    Con::printf("  %s", fault);
    return false;
  }
  init();
  return true;
}

// Each read moves on through its part, so the order of the calls is the file format itself.
// Leaving out or swapping a read within one part would misplace everything after it. Reads from
// different parts do not disturb each other.
bool TSShape::assemble(TSShapeAlloc& alloc)
{
  const S32 version = readVersion;
  const S32 numNodes = alloc.read32();
  const S32 numObjects = alloc.read32();
  const S32 numDecals = alloc.read32();
  const S32 numSubShapes = alloc.read32();
  const S32 numIflMaterials = alloc.read32();
  // The scale counts keep their zeros for files before 22, which hold no scale tables.
  S32 numNodeRots, numNodeTrans, numUniformScales = 0, numAlignedScales = 0, numArbitraryScales = 0;
  if (version >= 22)
  {
    numNodeRots = alloc.read32();
    numNodeTrans = alloc.read32();
    numUniformScales = alloc.read32();
    numAlignedScales = alloc.read32();
    numArbitraryScales = alloc.read32();
  }
  else
  {
    // Older files count the default transforms with the animated ones.
    const S64 transforms = S64(alloc.read32()) - numNodes;
    // With 10 nodes, a stored count of 50 leaves 40 animated transforms. A stored count below the
    // node count becomes -1, which the test for negative counts then rejects.
    numNodeRots = numNodeTrans = transforms < 0 || transforms > 0x7FFFFFFF ? -1 : S32(transforms);
  }
  const S32 numGroundFrames = version >= 24 ? alloc.read32() : 0;
  const S32 numObjectStates = alloc.read32();
  const S32 numDecalStates = alloc.read32();
  const S32 numTriggers = alloc.read32();
  const S32 numDetails = alloc.read32();
  const S32 numMeshes = alloc.read32();
  // From version 23 on, skins stand in the mesh list like other meshes and have no count of their
  // own.
  const S32 numSkins = version < 23 ? alloc.read32() : 0;
  const S32 numNames = alloc.read32();
  // Stored as an integer and converted here, unlike the radius and bounds, which are read as
  // floats.
  minVisibleSize = F32(alloc.read32());
  minVisibleDetail = alloc.read32();
  alloc.readGuard();
  if (alloc.failed())
    return false;

  // Later code casts these counts to unsigned types, where a negative one would turn into a huge
  // size.
  if (numNodes < 0 || numObjects < 0 || numDecals < 0 || numSubShapes < 0 || numIflMaterials < 0 ||
      numNodeRots < 0 || numNodeTrans < 0 || numUniformScales < 0 || numAlignedScales < 0 ||
      numArbitraryScales < 0 || numGroundFrames < 0 || numObjectStates < 0 || numDecalStates < 0 ||
      numTriggers < 0 || numDetails < 0 || numMeshes < 0 || numSkins < 0 || numNames < 0)
  {
    alloc.fail("a table has a negative count");
    return false;
  }
  // Sequences name what they animate in sets of 192.
  if (numNodes > TSBitSet::MaxBits || numObjects > TSBitSet::MaxBits || numDecals > TSBitSet::MaxBits ||
      numIflMaterials > TSBitSet::MaxBits)
  {
    alloc.fail("the shape has more than 192 nodes, objects, decals or image-file lists");
    return false;
  }

  radius = alloc.readF32();
  tubeRadius = alloc.readF32();
  center.x = alloc.readF32();
  center.y = alloc.readF32();
  center.z = alloc.readF32();
  bounds.min.x = alloc.readF32();
  bounds.min.y = alloc.readF32();
  bounds.min.z = alloc.readF32();
  bounds.max.x = alloc.readF32();
  bounds.max.y = alloc.readF32();
  bounds.max.z = alloc.readF32();
  alloc.readGuard();

  if (!readTable32<Node, 5>(alloc, memory, numNodes, nodes))
    return false;
  alloc.readGuard();
  if (!readTable32<Object, 6>(alloc, memory, numObjects, objects))
    return false;
  alloc.readGuard();
  if (!readTable32<Decal, 5>(alloc, memory, numDecals, decals))
    return false;
  alloc.readGuard();
  if (!readTable32<IflMaterial, 5>(alloc, memory, numIflMaterials, iflMaterials))
    return false;
  // The frame fields are filled when the lists are read; what the file holds there is not used.
  for (IflMaterial& ifl : iflMaterials)
  {
    ifl.firstFrame = ifl.materialSlot;
    ifl.firstFrameOffTimeIndex = 0;
    ifl.numFrames = 0;
  }
  alloc.readGuard();
  // The conditions run left to right and stop at the first failure, so the three tables are read
  // in file order.
  if (!readTable32<S32, 1>(alloc, memory, numSubShapes, subShapeFirstNode) ||
      !readTable32<S32, 1>(alloc, memory, numSubShapes, subShapeFirstObject) ||
      !readTable32<S32, 1>(alloc, memory, numSubShapes, subShapeFirstDecal))
    return false;
  alloc.readGuard();
  // All six sub-shape tables get the same count, which lets validate walk them with one index.
  if (!readTable32<S32, 1>(alloc, memory, numSubShapes, subShapeNumNodes) ||
      !readTable32<S32, 1>(alloc, memory, numSubShapes, subShapeNumObjects) ||
      !readTable32<S32, 1>(alloc, memory, numSubShapes, subShapeNumDecals))
    return false;
  alloc.readGuard();

  // Files before 16 list the meshes by an index each; a negative one stands for a mesh that is not there.
  std::vector<S32> oldMeshIndices;
  if (version < 16)
  {
    // Only the sign of an entry matters later on. A list of 0, -1, 1 makes three mesh slots, and
    // the middle one stays null and takes nothing from the block.
    const S32 oldMeshIndexCount = alloc.read32();
    if (oldMeshIndexCount < 0 || !alloc.has32(U64(oldMeshIndexCount)))
    {
      alloc.fail("the old mesh list runs past the 32-bit part");
      return false;
    }
    oldMeshIndices.resize(size_t(oldMeshIndexCount));
    alloc.copyOut32(oldMeshIndices.data(), U64(oldMeshIndexCount));
  }

  // The defaults are read just ahead of the animated transforms. For files before 22 this splits
  // one joined table: with 10 nodes and 50 entries, the first 10 are defaults and the other 40 go
  // to the vectors.
  if (!readTable16<TSPackedQuat, 4>(alloc, memory, numNodes, defaultRotations) ||
      !readTable32<Point3F, 3>(alloc, memory, numNodes, defaultTranslations) ||
      !readVector32<Point3F, 3>(alloc, numNodeTrans, nodeTranslations) ||
      !readVector16<TSPackedQuat, 4>(alloc, numNodeRots, nodeRotations))
    return false;
  alloc.readGuard();

  // Cleared whatever the version, so a file without scales does not keep those of an earlier read.
  nodeUniformScales.clear();
  nodeAlignedScales.clear();
  nodeArbitraryScaleFactors.clear();
  nodeArbitraryScaleRots.clear();
  if (version >= 22)
  {
    if (!readVector32<F32, 1>(alloc, numUniformScales, nodeUniformScales) ||
        !readVector32<Point3F, 3>(alloc, numAlignedScales, nodeAlignedScales) ||
        !readVector32<Point3F, 3>(alloc, numArbitraryScales, nodeArbitraryScaleFactors) ||
        !readVector16<TSPackedQuat, 4>(alloc, numArbitraryScales, nodeArbitraryScaleRots))
      return false;
    alloc.readGuard();
  }

  // These have to start empty for files before 22 too, because the loop over the sequences appends
  // to them.
  groundTranslations.clear();
  groundRotations.clear();
  if (version >= 24)
  {
    if (!readVector32<Point3F, 3>(alloc, numGroundFrames, groundTranslations) ||
        !readVector16<TSPackedQuat, 4>(alloc, numGroundFrames, groundRotations))
      return false;
    alloc.readGuard();
  }
  if (version < 22)
  {
    // Older files keep ground frames among the node transforms, and index those tables from the default
    // transforms on: the ground frames move to their own tables and the bases drop by the node count.
    for (TSSequence& sequence : sequences)
    {
      if (sequence.numGroundFrames < 0)
      {
        alloc.fail("a sequence has a negative ground frame count");
        return false;
      }
      // The stored index still counts the defaults. With 10 nodes, a first frame of 35 and four
      // frames, entries 25 to 28 are meant, and the table needs at least 29. Testing the
      // translations is enough, since both node tables have the same count in these versions.
      const S64 first = S64(sequence.firstGroundFrame) - numNodes;
      if (sequence.numGroundFrames > 0 &&
          (first < 0 || first + sequence.numGroundFrames > S64(nodeTranslations.size())))
      {
        alloc.fail("a sequence's ground frames lie outside the node transforms");
        return false;
      }
      // Taken before anything is appended: if the first sequence brings four frames, the second
      // one starts at 4.
      const S32 groundStart = S32(groundTranslations.size());
      for (S32 g = 0; g < sequence.numGroundFrames; g++)
      {
        // The frames are copied, not removed, so the node tables keep their layout and the bases
        // of all sequences shift by the node count alone.
        groundTranslations.push_back(nodeTranslations[size_t(first + g)]);
        groundRotations.push_back(nodeRotations[size_t(first + g)]);
      }
      sequence.firstGroundFrame = groundStart;
      sequence.baseScale = 0;
      // A sequence that animates no rotation may end up with a negative base here. validate
      // accepts that, because the range is empty.
      sequence.baseRotation -= numNodes;
      sequence.baseTranslation -= numNodes;
    }
  }

  if (!readTable32<ObjectState, 3>(alloc, memory, numObjectStates, objectStates))
    return false;
  alloc.readGuard();
  if (!readTable32<S32, 1>(alloc, memory, numDecalStates, decalStates))
    return false;
  alloc.readGuard();
  if (!readVector32<Trigger, 2>(alloc, numTriggers, triggers))
    return false;
  alloc.readGuard();
  if (!readTable32<Detail, 7>(alloc, memory, numDetails, details))
    return false;
  alloc.readGuard();

  // Meshes: each a type word and its record; later meshes may share the data of earlier ones.
  if (!alloc.has32(U64(numMeshes)))
  {
    alloc.fail("the mesh table runs past the 32-bit part");
    return false;
  }
  // Every slot has already been matched against words in the block, by an index entry or by room
  // for a type word, so the lists below cannot outgrow the file.
  const size_t meshSlots = version < 16 ? oldMeshIndices.size() : size_t(numMeshes);
  // Two lists with the same indices: a slot holds a mesh, a decal mesh or neither.
  std::vector<TSMesh*> meshList(meshSlots, nullptr);
  std::vector<TSDecalMesh*> decalList(meshSlots, nullptr);
  TSMeshReadContext context;
  context.alloc = &alloc;
  context.arena = &memory;
  context.version = version;
  // One entry per slot, so that a later mesh can find an earlier one's data by its index. The
  // recorded flag tells which slots have been filled in.
  context.shared.resize(meshSlots);
  for (S32 i = 0; size_t(i) < meshSlots && !alloc.failed(); i++)
  {
    if (version < 16 && oldMeshIndices[size_t(i)] < 0)
      continue;
    context.meshIndex = i;
    const U32 type = alloc.readU32();
    if (type == TSMesh::DecalMeshType)
    {
      decalList[size_t(i)] = TSDecalMesh::createDecal(context);
      continue;
    }
    TSMesh* mesh = TSMesh::createMesh(type, context);
    meshList[size_t(i)] = mesh;
    // A null mesh without a failure simply leaves its slot empty, and reading goes on with the
    // next one.
    if (!mesh || alloc.failed())
      continue;
    TSMeshReadContext::Shared& shared = context.shared[size_t(i)];
    shared.recorded = true;
    shared.tverts = mesh->tverts;
    // The type is tested before the cast. For a skin, the vertices and normals passed on are the
    // initial ones, together with its bone data.
    if (mesh->getMeshType() == TSMesh::SkinMeshType)
    {
      const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(mesh);
      shared.verts = skin->initialVerts;
      shared.norms = skin->initialNorms;
      shared.initialTransforms = skin->initialTransforms;
      shared.vertexIndices = skin->vertexIndices;
      shared.boneIndices = skin->boneIndices;
      shared.weights = skin->weights;
      shared.nodeIndices = skin->nodeIndices;
    }
    else
    {
      shared.verts = mesh->verts;
      shared.norms = mesh->norms;
    }
  }
  if (alloc.failed())
  {
    // Meshes built before the failure are destroyed with the shape.
    meshes.set(memory.allocArray<TSMesh*>(meshList.size()), S32(meshList.size()));
    std::copy(meshList.begin(), meshList.end(), meshes.begin());
    return false;
  }
  alloc.readGuard();

  // Names: zero-terminated strings in the 8-bit part, interned.
  names.clear();
  for (S32 i = 0; i < numNames; i++)
  {
    std::string name;
    for (;;)
    {
      // The failure is tested before the value, so running off the part is not taken for the end
      // of a name.
      const U8 c = alloc.read8();
      if (alloc.failed())
        break;
      if (!c)
        break;
      name += char(c);
    }
    // Leaves before the insert, so a name cut short never reaches the table. This also ends the
    // loop when the name count is larger than the data.
    if (alloc.failed())
      break;
    names.push_back(StringTable::insert(name.c_str(), false));
  }
  alloc.readGuard();

  // After a failure the skins are skipped and this becomes true; the failed() test in the return
  // still turns the result into false.
  const bool skinsRead = alloc.failed() || version >= 23 || assembleSkins(alloc, numSkins, meshList);

  // Done even when the skins failed, because assembleSkins adds the ones it built to the list so
  // that the shape destroys them.
  meshes.set(memory.allocArray<TSMesh*>(meshList.size()), S32(meshList.size()));
  std::copy(meshList.begin(), meshList.end(), meshes.begin());
  // The skins may have lengthened the mesh list, so the decal list is padded with nulls to keep
  // the indices of the two tables in step.
  decalList.resize(meshList.size(), nullptr);
  decalMeshes.set(memory.allocArray<TSDecalMesh*>(decalList.size()), S32(decalList.size()));
  std::copy(decalList.begin(), decalList.end(), decalMeshes.begin());
  return skinsRead && !alloc.failed();
}

// Handles the separate skin section of files before 23: the first skin and skin count of each
// detail, then the skins themselves. They are appended to the mesh list, and convertSkins builds
// objects for them.
bool TSShape::assembleSkins(TSShapeAlloc& alloc, S32 skinCount, std::vector<TSMesh*>& meshList)
{
  const S32 numDetails = details.count;
  if (!alloc.has32(U64(numDetails) * 2))
  {
    alloc.fail("the skin tables run past the 32-bit part");
    return false;
  }
  std::vector<S32> firstSkin(static_cast<size_t>(numDetails)), skinCounts(static_cast<size_t>(numDetails));
  alloc.copyOut32(firstSkin.data(), U64(numDetails));
  alloc.copyOut32(skinCounts.data(), U64(numDetails));
  alloc.readGuard();

  // Every skin record takes words of the 32-bit part: a count beyond them is a broken file.
  if (!alloc.has32(U64(skinCount)))
  {
    alloc.fail("the skins run past the 32-bit part");
    return false;
  }
  // Skins share data among themselves, by their index in the skin list.
  TSMeshReadContext context;
  context.alloc = &alloc;
  context.arena = &memory;
  context.version = readVersion;
  context.shared.resize(size_t(skinCount));
  std::vector<TSMesh*> skins;
  // Skins ahead of this index are still read, both to move past their data and because later skins
  // may share it.
  const S32 firstKept = numDetails > 0 ? firstSkin[0] : 0;
  for (S32 i = 0; i < skinCount && !alloc.failed(); i++)
  {
    context.meshIndex = i;
    // The section holds nothing but skins, so no type word is read and the type is given directly.
    TSMesh* skin = TSMesh::createMesh(TSMesh::SkinMeshType, context);
    if (!skin)
      break;
    const TSSkinMesh* s = static_cast<const TSSkinMesh*>(skin);
    TSMeshReadContext::Shared& shared = context.shared[size_t(i)];
    // Recorded before the skin may be destroyed below, so later skins can still refer to what it
    // read.
    shared.recorded = true;
    shared.verts = s->initialVerts;
    shared.norms = s->initialNorms;
    shared.tverts = s->tverts;
    shared.initialTransforms = s->initialTransforms;
    shared.vertexIndices = s->vertexIndices;
    shared.boneIndices = s->boneIndices;
    shared.weights = s->weights;
    shared.nodeIndices = s->nodeIndices;
    // An unused skin is destroyed in place and leaves a null behind, so the skins after it keep
    // the indices that the detail tables use.
    if (i < firstKept)
    {
      // Skins before the first detail's are not used.
      skin->~TSMesh();
      skin = nullptr;
    }
    skins.push_back(skin);
  }
  if (alloc.failed())
  {
    for (TSMesh* skin : skins)
      if (skin)
        meshList.push_back(skin); // destroyed with the shape
    return false;
  }
  alloc.readGuard();

  // The skins go after the existing meshes, whose indices in the objects therefore stay valid.
  const S32 firstSkinMesh = S32(meshList.size());
  meshList.insert(meshList.end(), skins.begin(), skins.end());
  if (skinCount > 0)
    convertSkins(meshList, firstSkinMesh, skinCount, firstSkin, skinCounts);
  return true;
}

// Each round builds one object by taking, for each detail, the first skin of its range that is
// still free. With starts 0 and 2 and counts 2 and 1, the first object gets skins 0 and 2, and the
// second gets skin 1 alone.
void TSShape::convertSkins(std::vector<TSMesh*>& meshList, S32 firstSkinMesh, S32 skinCount,
                           const std::vector<S32>& firstSkin, const std::vector<S32>& skinCounts)
{
  if (objects.empty() && meshList.empty())
    return;
  const S32 numDetails = S32(firstSkin.size());
  // A working copy: a skin is set to null here once it is taken, and the loop ends when none is
  // left. Each round takes at least one, so it does end.
  std::vector<TSMesh*> skins(meshList.begin() + firstSkinMesh, meshList.end());
  std::vector<Object> newObjects;
  std::vector<TSMesh*> newMeshes;
  for (;;)
  {
    bool anyLeft = false;
    for (TSMesh* skin : skins)
      anyLeft = anyLeft || skin;
    if (!anyLeft)
      break;
    Object object;
    object.nameIndex = 0;
    object.nodeIndex = -1;
    object.nextSibling = object.firstDecal = -1;
    // Counts the meshes placed so far, since the new list will replace everything from
    // firstSkinMesh on. In the example above the second object starts two meshes after the first.
    object.startMeshIndex = firstSkinMesh + S32(newMeshes.size());
    std::vector<TSMesh*> list;
    for (S32 d = 0; d < numDetails; d++)
    {
      TSMesh* taken = nullptr;
      const S64 start = firstSkin[size_t(d)];
      const S64 end = start + skinCounts[size_t(d)];
      // A negative start makes the range empty, and the skin count caps the end. The 64-bit sum
      // keeps large table values from overflowing.
      for (S64 k = start < 0 ? end : start; k < end && k < skinCount; k++)
      {
        if (skins[size_t(k)])
        {
          taken = skins[size_t(k)];
          skins[size_t(k)] = nullptr;
          break;
        }
      }
      // A null is kept for a detail without a skin, because a mesh's place in the object is its
      // detail number.
      list.push_back(taken);
    }
    // Nulls at the end carry no position that matters and are dropped; those before a real mesh
    // stay.
    while (!list.empty() && !list.back())
      list.pop_back();
    if (list.empty())
    {
      // A skin no detail takes: it belongs to no object and is destroyed with the shape.
      for (TSMesh*& skin : skins)
        if (skin)
        {
          // Only one is moved per round. It takes a place in the new list, so the start index of a
          // later object counts it too.
          newMeshes.push_back(skin);
          skin = nullptr;
          break;
        }
      continue;
    }
    object.numMeshes = S32(list.size());
    newMeshes.insert(newMeshes.end(), list.begin(), list.end());
    newObjects.push_back(object);
  }
  // The old tail is replaced, not extended. Its length may change, since nulls of unused skins
  // vanish and nulls for details without a skin come in.
  meshList.resize(size_t(firstSkinMesh));
  meshList.insert(meshList.end(), newMeshes.begin(), newMeshes.end());
  if (newObjects.empty())
    return;

  // An arena table cannot grow in place, so the objects are copied to a larger one with the new
  // ones at the end, and old indices still hold.
  const S32 oldObjects = objects.count;
  const S32 added = S32(newObjects.size());
  Object* grown = memory.allocArray<Object>(size_t(oldObjects + added));
  std::copy(objects.begin(), objects.end(), grown);
  std::copy(newObjects.begin(), newObjects.end(), grown + oldObjects);
  objects.set(grown, oldObjects + added);
  // With a single sub-shape, objects added at the end of the table just extend its range.
  if (subShapeNumObjects.count == 1)
    subShapeNumObjects[0] += added;

  // Default states for the new objects follow the old objects' default states.
  const S32 insertAt = oldObjects < objectStates.count ? oldObjects : objectStates.count;
  // With 5 objects, 2 added and 45 states, states 0 to 4 stay, the new ones take 5 and 6, and old
  // states 5 to 44 move to 7 to 46. A sequence whose base was 5 therefore has to start at 7.
  ObjectState* states = memory.allocArray<ObjectState>(size_t(objectStates.count + added));
  std::copy(objectStates.begin(), objectStates.begin() + insertAt, states);
  for (S32 i = 0; i < added; i++)
    states[insertAt + i] = ObjectState{1.0f, 0, 0};
  std::copy(objectStates.begin() + insertAt, objectStates.end(), states + insertAt + added);
  objectStates.set(states, objectStates.count + added);
  for (TSSequence& sequence : sequences)
    sequence.baseObjectState += added;
}
