/*
 * Serializes in-memory shapes and sequences to file bytes, in three layouts. writeShape has
 * writeBlock sort a shape into 32-bit, 16-bit and 8-bit parts, then writeFile joins these behind a
 * short header and adds sequences and materials as a plain stream. writeOld puts a whole shape
 * into one plain stream, and writeSequenceFile does the same for sequences stored without a shape.
 * Parts appends to a Block and Out to a byte stream; neither checks anything, so lists that share
 * a count must already agree in length. The order of the calls is the file format, and the version
 * decides which fields exist.
 */
#include "dtsWriter.h"

#include <cstring>

namespace DtsTest {
namespace {

// memcpy keeps the bit pattern, where a cast would convert the value: 1.0f gives 0x3F800000, not
// 1.
U32 bitsOf(F32 value)
{
  U32 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

/// The three parts of a block as they are written, with the running guard count.
class Parts
{
public:
  explicit Parts(Block& block) : b(block) {}

  void w32(S32 v) { b.words.push_back(U32(v)); }
  void wU32(U32 v) { b.words.push_back(v); }
  void wF32(F32 v) { b.words.push_back(bitsOf(v)); }
  void w16(S16 v) { b.halves.push_back(v); }
  void w8(U8 v) { b.bytes.push_back(v); }
  void vec3(const Vec3& v)
  {
    wF32(v.x);
    wF32(v.y);
    wF32(v.z);
  }
  void quat(const Quat16& q)
  {
    w16(q.x);
    w16(q.y);
    w16(q.z);
    w16(q.w);
  }
  // Puts the same running number into all three parts, so a reader that took too much or too
  // little from one part can notice at the next guard. Adding or dropping a guard renumbers all
  // later ones. The number is cut to the width of the part: guard 256 is 0 in the bytes.
  void guard()
  {
    wU32(guards);
    w16(S16(U16(guards)));
    w8(U8(guards));
    guards++;
  }

private:
  Block& b;
  U32 guards = 0;
};

void writeMeshRecord(Parts& p, const Mesh& m, S32 version)
{
  // A mesh with a parent uses that mesh's vertex data: the counts are still written, but the
  // vertices, texture coordinates and normals are not.
  const bool own = m.parent < 0;
  p.guard();
  p.w32(m.numFrames);
  p.w32(m.numMatFrames);
  p.w32(m.parent);
  for (F32 f : m.bounds)
    p.wF32(f);
  p.vec3(m.center);
  p.w32(m.radius);
  p.w32(S32(m.verts.size()));
  if (own)
    for (const Vec3& v : m.verts)
      p.vec3(v);
  // tverts is a flat list of pairs, so the plate's eight floats count as 4.
  p.w32(S32(m.tverts.size() / 2));
  if (own)
    for (F32 f : m.tverts)
      p.wF32(f);
  // Normals go out without a count, so norms must be as long as verts.
  if (own)
    for (const Vec3& n : m.norms)
      p.vec3(n);
  if (version >= 22 && own)
    for (size_t i = 0; i < m.verts.size(); i++)
      p.w8(U8(i)); // encoded normals: any byte, the reader skips them
  p.w32(S32(m.primitives.size()));
  // Order matters only within a part. Starts and counts go to the halves and materials to the
  // words, so one joint loop, as writeDecalRecord has, would give the same block.
  for (const Primitive& prim : m.primitives)
  {
    p.w16(prim.start);
    p.w16(prim.count);
  }
  for (const Primitive& prim : m.primitives)
    p.wU32(prim.material);
  p.w32(S32(m.indices.size()));
  for (S16 i : m.indices)
    p.w16(i);
  p.w32(S32(m.mergeIndices.size()));
  for (S16 i : m.mergeIndices)
    p.w16(i);
  p.w32(m.vertsPerFrame);
  p.wU32(m.flags);
  p.guard();
}

void writeSkinPart(Parts& p, const Mesh& m, S32 version)
{
  const bool own = m.parent < 0;
  p.w32(S32(m.initialVerts.size()));
  if (own)
  {
    for (const Vec3& v : m.initialVerts)
      p.vec3(v);
    for (const Vec3& n : m.initialNorms)
      p.vec3(n);
    if (version >= 22)
      for (size_t i = 0; i < m.initialVerts.size(); i++)
        p.w8(0);
  }
  p.w32(S32(m.initialTransforms.size() / 16));
  if (own)
    for (F32 f : m.initialTransforms)
      p.wF32(f);
  // One count covers vertexIndices, boneIndices and weights, so the three must be equally long:
  // five influences give the count 5 and five entries of each.
  p.w32(S32(m.weights.size()));
  if (own)
  {
    for (S32 v : m.vertexIndices)
      p.w32(v);
    for (S32 b : m.boneIndices)
      p.w32(b);
    for (F32 w : m.weights)
      p.wF32(w);
  }
  p.w32(S32(m.nodeIndices.size()));
  if (own)
    for (S32 n : m.nodeIndices)
      p.w32(n);
  p.guard();
}

void writeTable(Parts& p, const std::vector<S32>& table)
{
  p.w32(S32(table.size()));
  for (S32 v : table)
    p.w32(v);
}

// Unlike vertex data, clusters and tables are written in full even when the mesh has a parent.
void writeSortedPart(Parts& p, const Mesh& m)
{
  p.w32(S32(m.clusters.size()));
  for (const Cluster& c : m.clusters)
  {
    p.w32(c.start);
    p.w32(c.end);
    p.vec3(c.normal);
    p.wF32(c.k);
    p.w32(c.front);
    p.w32(c.back);
  }
  writeTable(p, m.startCluster);
  writeTable(p, m.firstVerts);
  writeTable(p, m.numVerts);
  writeTable(p, m.firstTVerts);
  p.w32(m.alwaysWriteDepth);
  p.guard();
}

void writeDecalRecord(Parts& p, const Mesh& m, S32 version)
{
  // Before 20 a decal is laid out like a plain mesh record. The 15 zeros stand for the frame
  // counts and parent (3), bounds (6), center (3), radius (1) and the counts of vertices and
  // texture coordinates (2).
  if (version < 20)
  {
    p.guard();
    for (int i = 0; i < 15; i++)
      p.w32(0);
  }
  p.w32(S32(m.primitives.size()));
  for (const Primitive& prim : m.primitives)
  {
    p.w16(prim.start);
    p.w16(prim.count);
    p.wU32(prim.material);
  }
  p.w32(S32(m.indices.size()));
  for (S16 i : m.indices)
    p.w16(i);
  // The end of that layout: zeros for the merge index count, vertsPerFrame and flags, then the
  // closing guard of a mesh record.
  if (version < 20)
  {
    for (int i = 0; i < 3; i++)
      p.w32(0);
    p.guard();
  }
  p.w32(S32(m.startPrimitive.size()));
  for (S32 s : m.startPrimitive)
    p.w32(s);
  // The texgen values have no count, so a reader has to derive it from startPrimitive; both lists
  // must match that table.
  if (version >= 19)
  {
    for (F32 f : m.texgenS)
      p.wF32(f);
    for (F32 f : m.texgenT)
      p.wF32(f);
  }
  p.w32(m.materialIndex);
  p.guard();
}

// typeWord is false for the separate skin list of versions before 23, whose entries carry no type.
// m.type still selects what is written, so such a skin needs type 1.
void writeMesh(Parts& p, const Mesh& m, S32 version, bool typeWord)
{
  if (typeWord)
    p.wU32(m.type);
  switch (m.type)
  {
  case 0:
    writeMeshRecord(p, m, version);
    break;
  case 1:
    writeMeshRecord(p, m, version);
    writeSkinPart(p, m, version);
    break;
  case 2:
    writeDecalRecord(p, m, version);
    break;
  case 3:
    writeMeshRecord(p, m, version);
    writeSortedPart(p, m);
    break;
  // Any other type leaves nothing in the block beyond its type word, not even a guard.
  default:
    break;
  }
}

/// A stream-side writer of little-endian values.
class Out
{
public:
  explicit Out(Bytes& bytes) : b(bytes) {}
  void u8(U8 v) { b.push_back(v); }
  // Shifting out the low byte first gives the same file whatever the byte order of the host:
  // 0x01020304 goes out as 04 03 02 01.
  void u32(U32 v)
  {
    for (int i = 0; i < 4; i++)
      b.push_back(U8(v >> (8 * i)));
  }
  void s32(S32 v) { u32(U32(v)); }
  void s16(S16 v)
  {
    b.push_back(U8(U16(v)));
    b.push_back(U8(U16(v) >> 8));
  }
  void f32(F32 v) { u32(bitsOf(v)); }
  void quat(const Quat16& q)
  {
    s16(q.x);
    s16(q.y);
    s16(q.z);
    s16(q.w);
  }
  void vec3(const Vec3& v)
  {
    f32(v.x);
    f32(v.y);
    f32(v.z);
  }
  // The size goes out twice, in bits and in words: a mask of the single word 1 becomes 32, 1, 1,
  // and an empty one 0, 0.
  void mask(const Mask& words)
  {
    u32(U32(words.size() * 32));
    u32(U32(words.size()));
    for (U32 w : words)
      u32(w);
  }

private:
  Bytes& b;
};

/// A sequence record as shape files and sequence files store it, for any version.
void writeSequenceRecord(Out& out, const Sequence& q, S32 version, bool withNameIndex)
{
  if (withNameIndex)
    out.s32(q.name);
  if (version >= 22)
    out.u32(q.flags);
  if (version >= 17)
    out.s32(q.numKeyframes);
  else
  {
    // Stored as the first key frame and one past the last: first 4 with 3 key frames goes out as 4
    // and 7.
    out.s32(q.oldFirstKeyframe);
    out.s32(q.oldFirstKeyframe + q.numKeyframes);
  }
  out.f32(q.duration);
  // Without a flags word, three of its bits become a byte each, 0 or 1; the other bits do not
  // reach the file.
  if (version < 22)
  {
    out.u8((q.flags & 0x8) ? 1 : 0);
    out.u8((q.flags & 0x10) ? 1 : 0);
    out.u8((q.flags & 0x20) ? 1 : 0);
  }
  out.s32(q.priority);
  out.s32(q.firstGround);
  out.s32(q.numGround);
  if (version >= 22)
  {
    out.s32(q.baseRotation);
    out.s32(q.baseTranslation);
    out.s32(q.baseScale);
    out.s32(q.baseObjectState);
    out.s32(q.baseDecalState);
  }
  else
  {
    // Rotations and translations share one table before 22, so one base serves both, and there are
    // no scale tables to point into.
    out.s32(q.baseRotation);
    out.s32(q.baseObjectState);
    out.s32(q.baseDecalState);
  }
  if (version >= 9)
  {
    out.s32(q.firstTrigger);
    out.s32(q.numTriggers);
  }
  if (version >= 8)
    out.f32(q.toolBegin);
  out.mask(q.rotation);
  // Older records have no translation mask, so a translation mask that differs from the rotation
  // mask cannot be expressed in them.
  if (version >= 22)
  {
    out.mask(q.translation);
    out.mask(q.scale);
  }
  // An empty mask still takes two words, which keeps the masks after it at their places in the
  // record.
  if (version < 17)
    out.mask({});
  if (version >= 11)
    out.mask(q.decal);
  if (version >= 6)
    out.mask(q.ifl);
  out.mask(q.visibility);
  out.mask(q.frame);
  out.mask(q.matFrame);
  if (version < 17)
    out.mask({});
}

/// The material list section: the names, then the values each version holds.
void writeMaterialSection(Out& out, const std::vector<Material>& materials, S32 version)
{
  out.u8(1);
  out.u32(U32(materials.size()));
  for (const Material& m : materials)
  {
    // The length is a single byte, so a name can have at most 255 characters.
    out.u8(U8(m.name.size()));
    for (char c : m.name)
      out.u8(U8(c));
  }
  // From here on each field is a run over all materials, not one record per material, so a further
  // field needs a loop of its own.
  if (version > 1)
    for (const Material& m : materials)
      out.u32(m.flags);
  if (version > 4)
  {
    for (const Material& m : materials)
      out.s32(m.reflectance);
    for (const Material& m : materials)
      out.s32(m.bump);
    for (const Material& m : materials)
      out.s32(m.detail);
  }
  if (version >= 12)
    for (const Material& m : materials)
      out.f32(m.detailScale);
  if (version > 20)
    for (const Material& m : materials)
      out.f32(m.reflectionAmount);
}

/// A mesh as files before 19 store it: the plain record, then the part of its type.
void writeOldMesh(Out& out, const Mesh& m, S32 version, S32 startBias)
{
  // All widths share one stream without guards. Normals have their own count here, and a parent is
  // neither written nor looked at, so vertex data is never left out.
  out.s32(m.numFrames);
  out.s32(m.numMatFrames);
  out.s32(S32(m.verts.size()));
  for (const Vec3& v : m.verts)
    out.vec3(v);
  out.s32(S32(m.tverts.size() / 2));
  for (F32 f : m.tverts)
    out.f32(f);
  out.s32(S32(m.norms.size()));
  for (const Vec3& n : m.norms)
    out.vec3(n);
  out.s32(S32(m.primitives.size()));
  for (const Primitive& prim : m.primitives)
  {
    // Before 18 starts, counts and indices are 32 bits wide. startBias is added to these wide
    // starts alone; version 18 writes them unshifted.
    if (version < 18)
    {
      out.s32(prim.start + startBias);
      out.s32(prim.count);
    }
    else
    {
      out.s16(prim.start);
      out.s16(prim.count);
    }
    out.u32(prim.material);
  }
  out.s32(S32(m.indices.size()));
  for (S16 i : m.indices)
  {
    // Going through U16 keeps high indices positive: an S16 of -1 goes out as 65535.
    if (version < 18)
      out.s32(U16(i));
    else
      out.s16(i);
  }
  out.s32(m.vertsPerFrame);
  out.u32(m.flags);
  if (m.type == 1)
  {
    out.s32(S32(m.initialVerts.size()));
    for (const Vec3& v : m.initialVerts)
      out.vec3(v);
    out.s32(S32(m.initialNorms.size()));
    for (const Vec3& n : m.initialNorms)
      out.vec3(n);
    out.s32(S32(m.initialTransforms.size() / 16));
    for (F32 f : m.initialTransforms)
      out.f32(f);
    // Each list has its own count here, and the weights follow nodeIndices, whereas writeSkinPart
    // puts them before it.
    for (const std::vector<S32>* list : {&m.vertexIndices, &m.boneIndices, &m.nodeIndices})
    {
      out.s32(S32(list->size()));
      for (S32 v : *list)
        out.s32(v);
    }
    out.s32(S32(m.weights.size()));
    for (F32 w : m.weights)
      out.f32(w);
  }
  else if (m.type == 3)
  {
    out.s32(S32(m.clusters.size()));
    for (const Cluster& c : m.clusters)
    {
      out.s32(c.start);
      out.s32(c.end);
      out.vec3(c.normal);
      out.f32(c.k);
      out.s32(c.front);
      out.s32(c.back);
    }
    for (const std::vector<S32>* table : {&m.startCluster, &m.firstVerts, &m.numVerts, &m.firstTVerts})
    {
      out.s32(S32(table->size()));
      for (S32 v : *table)
        out.s32(v);
    }
    out.u8(U8(m.alwaysWriteDepth));
  }
  else if (m.type == 2)
  {
    out.s32(S32(m.startPrimitive.size()));
    for (S32 v : m.startPrimitive)
      out.s32(v);
    if (version >= 17)
    {
      out.s32(0); // two tables the reader drops
      out.s32(0);
    }
    out.s32(m.materialIndex);
  }
}

void writeNameText(Out& out, const std::string& name)
{
  out.s32(S32(name.size()));
  for (char c : name)
    out.u8(U8(c));
}

} // namespace

// All table sizes come first, because the shape's tables that follow carry no counts. A table
// added further down therefore needs its count here, under the same version condition.
Block writeBlock(const Shape& s)
{
  Block block;
  Parts p(block);
  const S32 v = s.version;
  p.w32(S32(s.nodes.size()));
  p.w32(S32(s.objects.size()));
  p.w32(S32(s.decals.size()));
  // One count stands for all six subshape tables, so they must be equally long.
  p.w32(S32(s.subShapeFirstNode.size()));
  p.w32(S32(s.iflMaterials.size()));
  // From 22 on each transform table has a count. Before that defaults and keys are counted
  // together, one node and three keys giving 4, and nodeRotations must be as long as
  // nodeTranslations.
  if (v >= 22)
  {
    p.w32(S32(s.nodeRotations.size()));
    p.w32(S32(s.nodeTranslations.size()));
    p.w32(S32(s.uniformScales.size()));
    p.w32(S32(s.alignedScales.size()));
    p.w32(S32(s.arbitraryScaleFactors.size()));
  }
  else
    p.w32(S32(s.nodes.size() + s.nodeTranslations.size()));
  if (v >= 24)
    p.w32(S32(s.groundTranslations.size()));
  p.w32(S32(s.objectStates.size()));
  p.w32(S32(s.decalStates.size()));
  p.w32(S32(s.triggers.size()));
  p.w32(S32(s.details.size()));
  p.w32(S32(s.meshes.size()));
  if (v < 23)
    p.w32(S32(s.skins.size()));
  p.w32(S32(s.names.size()));
  p.w32(s.minSize);
  p.w32(s.minVisibleDetail);
  p.guard();

  p.wF32(s.radius);
  p.wF32(s.tubeRadius);
  p.vec3(s.center);
  for (F32 f : s.bounds)
    p.wF32(f);
  p.guard();

  for (const Node& n : s.nodes)
  {
    p.w32(n.name);
    p.w32(n.parent);
    p.w32(-1);
    p.w32(-1);
    p.w32(-1);
  }
  p.guard();
  for (const Object& o : s.objects)
  {
    p.w32(o.name);
    p.w32(o.numMeshes);
    p.w32(o.firstMesh);
    p.w32(o.node);
    p.w32(-1);
    p.w32(-1);
  }
  p.guard();
  for (const Decal& d : s.decals)
  {
    p.w32(d.name);
    p.w32(d.numMeshes);
    p.w32(d.firstMesh);
    p.w32(d.object);
    p.w32(-1);
  }
  p.guard();
  for (const IflMaterial& i : s.iflMaterials)
  {
    p.w32(i.name);
    p.w32(i.slot);
    p.w32(0);
    p.w32(0);
    p.w32(0);
  }
  p.guard();
  for (const std::vector<S32>* table : {&s.subShapeFirstNode, &s.subShapeFirstObject, &s.subShapeFirstDecal})
    for (S32 x : *table)
      p.w32(x);
  p.guard();
  for (const std::vector<S32>* table : {&s.subShapeNumNodes, &s.subShapeNumObjects, &s.subShapeNumDecals})
    for (S32 x : *table)
      p.w32(x);
  p.guard();

  // Rotations go to the halves and translations to the words, so in either part the defaults lie
  // directly before the keys. That is why a base before 22 counts from the default transforms on.
  for (const Quat16& q : s.defaultRotations)
    p.quat(q);
  for (const Vec3& t : s.defaultTranslations)
    p.vec3(t);
  for (const Vec3& t : s.nodeTranslations)
    p.vec3(t);
  for (const Quat16& q : s.nodeRotations)
    p.quat(q);
  p.guard();

  if (v >= 22)
  {
    for (F32 f : s.uniformScales)
      p.wF32(f);
    for (const Vec3& a : s.alignedScales)
      p.vec3(a);
    // The header holds one count for factors and rotations together, so both lists must be equally
    // long. The same goes for the ground translations and rotations below.
    for (const Vec3& a : s.arbitraryScaleFactors)
      p.vec3(a);
    for (const Quat16& q : s.arbitraryScaleRots)
      p.quat(q);
    p.guard();
  }
  if (v >= 24)
  {
    for (const Vec3& t : s.groundTranslations)
      p.vec3(t);
    for (const Quat16& q : s.groundRotations)
      p.quat(q);
    p.guard();
  }

  for (const ObjectState& o : s.objectStates)
  {
    p.wF32(o.vis);
    p.w32(o.frame);
    p.w32(o.matFrame);
  }
  p.guard();
  for (S32 d : s.decalStates)
    p.w32(d);
  p.guard();
  for (const Trigger& t : s.triggers)
  {
    p.wU32(t.state);
    p.wF32(t.pos);
  }
  p.guard();
  for (const Detail& d : s.details)
  {
    p.w32(d.name);
    p.w32(d.subShape);
    p.w32(d.objectDetail);
    p.wF32(d.size);
    p.wF32(d.averageError);
    p.wF32(d.maxError);
    p.w32(d.polyCount);
  }
  p.guard();

  for (const Mesh& m : s.meshes)
    writeMesh(p, m, v, true);
  p.guard();

  // The header gives just the number of names; a zero byte ends each one, so a name must not
  // contain a zero itself.
  for (const std::string& name : s.names)
  {
    for (char c : name)
      p.w8(U8(c));
    p.w8(0);
  }
  p.guard();

  if (v < 23)
  {
    // Both tables get one entry per detail, filled with 0 where firstSkin or skinCount is shorter.
    for (size_t d = 0; d < s.details.size(); d++)
      p.w32(d < s.firstSkin.size() ? s.firstSkin[d] : 0);
    for (size_t d = 0; d < s.details.size(); d++)
      p.w32(d < s.skinCount.size() ? s.skinCount[d] : 0);
    p.guard();
    for (const Mesh& m : s.skins)
      writeMesh(p, m, v, false);
    p.guard();
  }
  return block;
}

// The block comes as a separate argument, so a caller can alter it before it is written; the shape
// supplies the version word, sequences and materials.
Bytes writeFile(const Shape& s, const Block& block)
{
  Bytes bytes;
  Out out(bytes);
  out.u32(U32(s.exporterVersion) << 16 | U32(s.version & 0xFF));
  // Sizes and starts are in 32-bit words, counted from the end of the header, so the smaller parts
  // are rounded up. With 10 words, 5 halves and 6 bytes, start16 is 10, start8 is 13 and the total
  // is 15.
  const U32 halfWords = U32((block.halves.size() + 1) / 2);
  const U32 byteWords = U32((block.bytes.size() + 3) / 4);
  const U32 start16 = U32(block.words.size());
  const U32 start8 = start16 + halfWords;
  out.u32(start8 + byteWords);
  out.u32(start16);
  out.u32(start8);
  for (U32 w : block.words)
    out.u32(w);
  // Runs over the padded length: 5 halves are followed by one zero half.
  for (size_t i = 0; i < size_t(halfWords) * 2; i++)
  {
    const U16 h = i < block.halves.size() ? U16(block.halves[i]) : 0;
    out.u8(U8(h));
    out.u8(U8(h >> 8));
  }
  for (size_t i = 0; i < size_t(byteWords) * 4; i++)
    out.u8(i < block.bytes.size() ? block.bytes[i] : 0);

  out.s32(S32(s.sequences.size()));
  for (const Sequence& q : s.sequences)
    writeSequenceRecord(out, q, s.version, true);

  writeMaterialSection(out, s.materials, s.version);
  return bytes;
}

Bytes writeShape(const Shape& shape)
{
  return writeFile(shape, writeBlock(shape));
}

Mesh plateMesh()
{
  Mesh m;
  m.type = 0;
  // Minimum x and y are at 0 and 1, maximum x and y at 3 and 4; the z entries keep their defaults,
  // as the plate is flat.
  m.bounds[0] = -1;
  m.bounds[1] = -1;
  m.bounds[3] = 1;
  m.bounds[4] = 1;
  m.radius = 1;
  m.verts = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m.tverts = {0, 0, 1, 0, 1, 1, 0, 1};
  m.norms = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  m.primitives = {{0, 6, 0}};
  m.indices = {0, 1, 2, 0, 2, 3};
  m.vertsPerFrame = 4;
  return m;
}

Shape plate(S32 version)
{
  Shape s;
  s.version = version;
  s.names = {"plate", "root", "detail2"};
  s.nodes = {{1, -1}};
  s.objects = {{0, 1, 0, 0}};
  s.subShapeFirstNode = {0};
  s.subShapeFirstObject = {0};
  s.subShapeFirstDecal = {0};
  s.subShapeNumNodes = {1};
  s.subShapeNumObjects = {1};
  s.subShapeNumDecals = {0};
  s.defaultRotations = {Quat16()};
  s.defaultTranslations = {Vec3()};
  // The object's default state takes index 0, so states appended for a sequence start at 1.
  s.objectStates = {ObjectState()};
  Detail d;
  d.name = 2;
  d.size = 2;
  s.details = {d};
  s.meshes = {plateMesh()};
  s.minSize = 2;
  // The corners lie about 1.41 from the origin, so 1.5 encloses the plate.
  s.radius = 1.5f;
  s.bounds[0] = -1;
  s.bounds[1] = -1;
  s.bounds[3] = 1;
  s.bounds[4] = 1;
  s.materials = {Material{"plate", 3, -1, -1, -1, 1, 1}};
  return s;
}

Bytes writeSequenceFile(const SequenceFile& f)
{
  Bytes bytes;
  Out out(bytes);
  const S32 v = f.version;
  out.s32(v);
  out.s32(S32(f.nodeNames.size()));
  for (const std::string& name : f.nodeNames)
    writeNameText(out, name);
  out.s32(0);
  out.s32(f.objectStateCount);
  if (v < 17)
  {
    out.s32(S32(f.oldKeyframes.size()));
    for (const OldKeyframe& k : f.oldKeyframes)
    {
      out.s32(k.rotationBase);
      out.s32(k.objectStateBase);
      out.s32(k.decalStateBase);
    }
  }
  const auto quat = [&](const Quat16& q) {
    for (S16 c : {q.x, q.y, q.z, q.w})
    {
      out.u8(U8(U16(c)));
      out.u8(U8(U16(c) >> 8));
    }
  };
  const auto vec3 = [&](const Vec3& p) {
    out.f32(p.x);
    out.f32(p.y);
    out.f32(p.z);
  };
  // Before 22 each entry is a rotation followed by its translation. The number of rotations
  // decides: missing translations are filled in, surplus ones are not written.
  if (v < 22)
  {
    out.s32(S32(f.rotations.size()));
    for (size_t i = 0; i < f.rotations.size(); i++)
    {
      quat(f.rotations[i]);
      vec3(i < f.translations.size() ? f.translations[i] : Vec3());
    }
  }
  else
  {
    out.s32(S32(f.rotations.size()));
    for (const Quat16& q : f.rotations)
      quat(q);
    out.s32(S32(f.translations.size()));
    for (const Vec3& t : f.translations)
      vec3(t);
    out.s32(S32(f.uniformScales.size()));
    for (F32 u : f.uniformScales)
      out.f32(u);
    out.s32(S32(f.alignedScales.size()));
    for (const Vec3& a : f.alignedScales)
      vec3(a);
    // The count is that of the factors, yet the rotations come first. In this single stream the
    // order is visible to the reader, unlike in a block, where the two go to different parts.
    out.s32(S32(f.arbitraryScaleFactors.size()));
    for (const Quat16& q : f.arbitraryScaleRots)
      quat(q);
    for (const Vec3& a : f.arbitraryScaleFactors)
      vec3(a);
    out.s32(S32(f.groundTranslations.size()));
    for (const Vec3& t : f.groundTranslations)
      vec3(t);
    for (const Quat16& q : f.groundRotations)
      quat(q);
  }
  out.s32(0);
  out.s32(S32(f.sequences.size()));
  for (size_t i = 0; i < f.sequences.size(); i++)
  {
    // The name goes out as text before the record, which is why the record is written without a
    // name index. A sequence with no entry in sequenceNames gets an empty name.
    writeNameText(out, i < f.sequenceNames.size() ? f.sequenceNames[i] : std::string());
    writeSequenceRecord(out, f.sequences[i], v, false);
  }
  if (v >= 9)
  {
    out.s32(S32(f.triggers.size()));
    for (const Trigger& t : f.triggers)
    {
      out.u32(t.state);
      out.f32(t.pos);
    }
  }
  return bytes;
}

Bytes writeOld(const Shape& s)
{
  Bytes bytes;
  Out out(bytes);
  const S32 v = s.version;
  out.u32(U32(s.exporterVersion) << 16 | U32(v & 0xFF));
  out.f32(s.radius);
  out.f32(s.tubeRadius);
  out.vec3(s.center);
  for (F32 f : s.bounds)
    out.f32(f);
  out.s32(S32(s.nodes.size()));
  for (const Node& n : s.nodes)
  {
    out.s32(n.name);
    out.s32(n.parent);
    if (v < 17)
      out.u8(0);
  }
  out.s32(S32(s.objects.size()));
  for (const Object& o : s.objects)
  {
    out.s32(o.name);
    out.s32(o.numMeshes);
    out.s32(o.firstMesh);
    out.s32(o.node);
  }
  out.s32(S32(s.decals.size()));
  for (const Decal& d : s.decals)
  {
    out.s32(d.name);
    out.s32(d.numMeshes);
    out.s32(d.firstMesh);
    out.s32(d.object);
  }
  out.s32(S32(s.iflMaterials.size()));
  for (const IflMaterial& i : s.iflMaterials)
  {
    out.s32(i.name);
    out.s32(i.slot);
  }
  // One count serves the three lists, so they must be equally long. The subShapeNum tables have no
  // place in this layout.
  out.s32(S32(s.subShapeFirstNode.size()));
  for (S32 x : s.subShapeFirstNode)
    out.s32(x);
  out.s32(0);
  for (S32 x : s.subShapeFirstObject)
    out.s32(x);
  out.s32(0);
  for (S32 x : s.subShapeFirstDecal)
    out.s32(x);
  if (v < 16)
  {
    // Without a list of its own, every mesh stands at its own place.
    std::vector<S32> indices = s.oldMeshIndices;
    if (indices.empty())
      for (size_t i = 0; i < s.meshes.size(); i++)
        indices.push_back(S32(i));
    out.s32(S32(indices.size()));
    for (S32 x : indices)
      out.s32(x);
  }
  // Copied because the key frame table below may set oldFirstKeyframe, and the shape is const.
  std::vector<Sequence> sequences = s.sequences;
  if (v < 17)
  {
    std::vector<OldKeyframe> table = s.oldKeyframes;
    // A shape without a table gets one entry per sequence, holding that sequence's bases. A table
    // it brings along is used as it is, together with the oldFirstKeyframe values already set.
    if (table.empty())
      for (Sequence& q : sequences)
      {
        q.oldFirstKeyframe = S32(table.size());
        table.push_back(OldKeyframe{q.baseRotation, q.baseObjectState, q.baseDecalState});
      }
    out.s32(S32(table.size()));
    for (const OldKeyframe& k : table)
    {
      out.s32(k.rotationBase);
      out.s32(k.objectStateBase);
      out.s32(k.decalStateBase);
    }
  }
  // The loops run over the same two lists as this count and fill in missing rotations and
  // defaults, so shorter lists cannot put the stream out of step.
  out.s32(S32(s.nodes.size() + s.nodeTranslations.size()));
  for (size_t i = 0; i < s.nodes.size(); i++)
  {
    out.quat(i < s.defaultRotations.size() ? s.defaultRotations[i] : Quat16());
    out.vec3(i < s.defaultTranslations.size() ? s.defaultTranslations[i] : Vec3());
  }
  for (size_t i = 0; i < s.nodeTranslations.size(); i++)
  {
    out.quat(i < s.nodeRotations.size() ? s.nodeRotations[i] : Quat16());
    out.vec3(s.nodeTranslations[i]);
  }
  out.s32(S32(s.objectStates.size()));
  for (const ObjectState& o : s.objectStates)
  {
    out.f32(o.vis);
    out.s32(o.frame);
    out.s32(o.matFrame);
  }
  out.s32(S32(s.decalStates.size()));
  for (S32 d : s.decalStates)
    out.s32(d);
  out.s32(S32(s.triggers.size()));
  for (const Trigger& t : s.triggers)
  {
    out.u32(t.state);
    out.f32(t.pos);
  }
  out.s32(S32(s.details.size()));
  for (const Detail& d : s.details)
  {
    out.s32(d.name);
    out.s32(d.subShape);
    out.s32(d.objectDetail);
    out.f32(d.size);
  }
  out.s32(S32(sequences.size()));
  for (const Sequence& q : sequences)
    writeSequenceRecord(out, q, v, true);
  out.s32(S32(s.meshes.size()));
  for (const Mesh& m : s.meshes)
  {
    out.u32(m.type);
    // For a type above 3 the type word is all that is written.
    if (m.type <= 3)
      writeOldMesh(out, m, v, s.oldPrimitiveStartBias);
  }
  out.s32(S32(s.names.size()));
  for (const std::string& name : s.names)
    writeNameText(out, name);
  // This word tells whether a material list follows. Without materials nothing more is written,
  // whereas writeFile then writes a section with a count of 0.
  out.s32(s.materials.empty() ? 0 : 1);
  if (!s.materials.empty())
    writeMaterialSection(out, s.materials, v);
  out.s32(S32(s.skins.size()));
  // No type word here either; writeOldMesh adds bones and weights when m.type is 1.
  for (const Mesh& m : s.skins)
    writeOldMesh(out, m, v, s.oldPrimitiveStartBias);
  // This table appears only when there are skins, and it has no skin counts per detail, which
  // writeBlock does write.
  if (!s.skins.empty())
  {
    out.s32(0);
    for (size_t d = 0; d < s.details.size(); d++)
      out.s32(d < s.firstSkin.size() ? s.firstSkin[d] : 0);
  }
  return bytes;
}

} // namespace DtsTest
