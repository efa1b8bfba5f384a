/*
 * Reads a shape's meshes into arena memory, checks them, measures them and blends merging
 * vertices. createMesh builds the object for a type and assemble takes its fields in stored order,
 * sharing vertex data with an earlier mesh where a parent is named and rewriting the primitives
 * through readPrimitives. validate then checks the index ranges that merging relies on.
 * morphMergeVertices changes the vertex arrays in place and restoreMergeVertices puts them back,
 * both through one scratch buffer that the meshes share.
 */
#include "ts/tsMesh.h"

#include "ts/tsMeshRead.h"
#include "ts/tsShapeArena.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <cmath>

const TSMeshReadContext::Shared* TSMeshReadContext::parent(S32 parentMesh)
{
  // Parents come strictly before their children, so mesh 5 may name 0 to 4; a mesh naming itself
  // or a later one would refer to arrays not yet read.
  if (parentMesh < 0 || parentMesh >= meshIndex || size_t(parentMesh) >= shared.size() ||
      !shared[size_t(parentMesh)].recorded)
  {
    alloc->fail("a mesh names a parent mesh that was not read before it");
    return nullptr;
  }
  return &shared[size_t(parentMesh)];
}

TSMesh* TSMesh::createMesh(U32 type, TSMeshReadContext& context)
{
  TSMesh* mesh = nullptr;
  switch (type)
  {
  case StandardMeshType:
    mesh = new (context.arena->allocate(sizeof(TSMesh), alignof(TSMesh))) TSMesh();
    break;
  case SkinMeshType:
    mesh = new (context.arena->allocate(sizeof(TSSkinMesh), alignof(TSSkinMesh))) TSSkinMesh();
    break;
  case SortedMeshType:
    mesh = new (context.arena->allocate(sizeof(TSSortedMesh), alignof(TSSortedMesh))) TSSortedMesh();
    break;
  default:
    return nullptr;
  }
  // Set before assemble, which ORs the file's flag bits into it; the other way round would wipe
  // them. The mesh is returned even when assemble fails, so null means an unhandled type and not a
  // failed read.
  mesh->meshType = type;
  mesh->assemble(context);
  return mesh;
}

namespace {

/// Reads the primitives and their indices as stored and keeps the ones that draw something, in order, each with
/// its indices copied behind the previous one's: triangle lists in whole triangles, strips of three indices or
/// more. Primitives must lie inside the stored index array and be lists or strips.
bool readPrimitives(TSMeshReadContext& context, TSMesh& mesh)
{
  TSShapeAlloc& alloc = *context.alloc;
  const S32 primitiveCount = alloc.read32();
  if (primitiveCount < 0 || !alloc.has16(U64(primitiveCount) * 2) || !alloc.has32(U64(primitiveCount)))
  {
    alloc.fail("the primitives run past the block");
    return false;
  }
  std::vector<S16> ranges(static_cast<size_t>(primitiveCount) * 2);
  std::vector<U32> words(static_cast<size_t>(primitiveCount));
  alloc.copyOut16(ranges.data(), U64(primitiveCount) * 2);
  alloc.copyOut32(words.data(), U64(primitiveCount));
  const S32 indexCount = alloc.read32();
  if (indexCount < 0 || !alloc.has16(U64(indexCount)))
  {
    alloc.fail("the indices run past the 16-bit part");
    return false;
  }
  std::vector<S16> stored(static_cast<size_t>(indexCount));
  alloc.copyOut16(stored.data(), U64(indexCount));

  std::vector<TSMesh::Primitive> kept;
  std::vector<S16> keptIndices;
  for (S32 i = 0; i < primitiveCount; i++)
  {
    const S32 start = ranges[size_t(i) * 2];
    const S32 count = ranges[size_t(i) * 2 + 1];
    const U32 word = words[size_t(i)];
    if (start < 0 || count < 0 || start + count > indexCount)
    {
      alloc.fail("a primitive lies outside the index array");
      return false;
    }
    const U32 type = word & TSMesh::Primitive::TypeMask;
    if (type != TSMesh::Primitive::Triangles && type != TSMesh::Primitive::Strip)
    {
      alloc.fail("a primitive is neither a triangle list nor a strip");
      return false;
    }
    // A list of 8 indices keeps 6. A list of 2 keeps its place with none, while a strip of 2 is
    // dropped.
    S32 copied = count;
    if (type == TSMesh::Primitive::Triangles)
      copied = count / 3 * 3;
    else if (count < 3)
      continue; // a strip of fewer than three indices draws nothing
    // start and numElements are 16-bit, so 32767 is the most they can hold. Primitives that share
    // a stored range each get their own copy, so the kept indices can outnumber the stored ones.
    if (keptIndices.size() + size_t(copied) > 32767)
    {
      alloc.fail("the primitives need more indices than a primitive can address");
      return false;
    }
    TSMesh::Primitive primitive;
    // Taken before the indices are appended: a list of 8 followed by a strip of 5 start at 0 and
    // 6, with 11 indices kept.
    primitive.start = S16(keptIndices.size());
    primitive.numElements = S16(copied);
    primitive.matIndex = word;
    kept.push_back(primitive);
    keptIndices.insert(keptIndices.end(), stored.begin() + start, stored.begin() + start + copied);
  }

  if (!kept.empty())
  {
    TSMesh::Primitive* primitives = context.arena->allocArray<TSMesh::Primitive>(kept.size());
    std::copy(kept.begin(), kept.end(), primitives);
    mesh.primitives.set(primitives, S32(kept.size()));
  }
  if (!keptIndices.empty())
  {
    S16* indices = context.arena->allocArray<S16>(keptIndices.size());
    std::copy(keptIndices.begin(), keptIndices.end(), indices);
    mesh.indices.set(indices, S32(keptIndices.size()));
  }
  return true;
}

} // namespace

bool TSMesh::assemble(TSMeshReadContext& context)
{
  TSShapeAlloc& alloc = *context.alloc;
  alloc.readGuard();
  numFrames = alloc.read32();
  numMatFrames = alloc.read32();
  parentMesh = alloc.read32();
  bounds.min.x = alloc.readF32();
  bounds.min.y = alloc.readF32();
  bounds.min.z = alloc.readF32();
  bounds.max.x = alloc.readF32();
  bounds.max.y = alloc.readF32();
  bounds.max.z = alloc.readF32();
  center.x = alloc.readF32();
  center.y = alloc.readF32();
  center.z = alloc.readF32();
  radius = F32(alloc.read32());

  using Shared = TSMeshReadContext::Shared;
  const S32 vertexCount = alloc.read32();
  if (!TSMeshRead::takeShared32<Point3F, 3>(context, parentMesh, vertexCount, &Shared::verts, verts))
    return false;
  const S32 tvertCount = alloc.read32();
  if (!TSMeshRead::takeShared32<Point2F, 2>(context, parentMesh, tvertCount, &Shared::tverts, tverts))
    return false;
  if (!TSMeshRead::takeShared32<Point3F, 3>(context, parentMesh, vertexCount, &Shared::norms, norms))
    return false;
  // One byte per vertex, present only when the mesh has no parent. They still have to be stepped
  // over, or later 8-bit reads would start in the wrong place.
  if (context.version >= 22 && parentMesh < 0 && !alloc.skip8(U64(vertexCount)))
    return false; // encoded normals are not kept

  if (!readPrimitives(context, *this))
    return false;
  const S32 mergeCount = alloc.read32();
  if (!TSMeshRead::take16<S16, 1>(context, mergeCount, mergeIndices))
    return false;
  vertsPerFrame = alloc.read32();
  meshType |= alloc.readU32() & FileFlagMask;
  alloc.readGuard();

  // The stored bounds of older files are read to keep the cursor in step, then replaced by ones
  // taken over the vertices of all frames.
  if (context.version < 19)
    computeBounds(MatrixF(true), bounds, -1, &center, &radius);
  return !alloc.failed();
}

S32 TSMesh::getNumPolys() const
{
  S32 count = 0;
  for (const Primitive& primitive : primitives)
  {
    // A strip of 5 indices makes 3 triangles. readPrimitives drops strips shorter than 3, so for
    // the meshes it reads the subtraction stays positive.
    if ((primitive.matIndex & Primitive::TypeMask) == Primitive::Triangles)
      count += primitive.numElements / 3;
    else
      count += primitive.numElements - 2;
  }
  return count;
}

void TSMesh::boundsOf(const Point3F* points, S32 count, const MatrixF& transform, Box3F& box, Point3F* middle,
                      F32* farthest)
{
  if (count <= 0 || !points)
  {
    box.min.set(0, 0, 0);
    box.max.set(0, 0, 0);
    if (middle)
      middle->set(0, 0, 0);
    if (farthest)
      *farthest = 0.0f;
    return;
  }
  Point3F p;
  transform.mulP(points[0], &p);
  box.min = p;
  box.max = p;
  for (S32 i = 1; i < count; i++)
  {
    transform.mulP(points[i], &p);
    box.min.set(std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y), std::fmin(box.min.z, p.z));
    box.max.set(std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y), std::fmax(box.max.z, p.z));
  }
  // The distance needs the finished centre, so the points are gone through twice. It is measured
  // from the box's centre: points at 0 and 4 on x give a centre of 2 and a distance of 2.
  const Point3F mid = box.getCenter();
  if (middle)
    *middle = mid;
  if (farthest)
  {
    F32 largest = 0.0f;
    for (S32 i = 0; i < count; i++)
    {
      transform.mulP(points[i], &p);
      const F32 dx = p.x - mid.x, dy = p.y - mid.y, dz = p.z - mid.z;
      const F32 squared = dx * dx + dy * dy + dz * dz;
      if (squared > largest)
        largest = squared;
    }
    *farthest = std::sqrt(largest);
  }
}

void TSMesh::computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* middle, F32* farthest) const
{
  const Point3F* first = verts.address;
  S32 count = verts.count;
  if (frame >= 0)
  {
    // 64-bit so that a large frame number cannot overflow. Frame 2 of 10 vertices starts at 20 and
    // needs 30 in all; a frame that does not fit gives the zero box.
    const S64 start = S64(frame) * vertsPerFrame;
    if (vertsPerFrame <= 0 || start + vertsPerFrame > verts.count)
      count = 0;
    else
    {
      first += start;
      count = vertsPerFrame;
    }
  }
  boundsOf(first, count, transform, box, middle, farthest);
}

const char* TSMesh::validatePrimitives(S32 materialCount, S32 vertexLimit, S32 normalLimit) const
{
  if (numFrames < 0 || numMatFrames < 0 || vertsPerFrame < 0)
    return "a mesh has a negative frame or vertex count";
  bool textured = false;
  for (const Primitive& primitive : primitives)
  {
    if (primitive.start < 0 || primitive.numElements < 0 || primitive.start + primitive.numElements > indices.count)
      return "a primitive lies outside the index array";
    if (!(primitive.matIndex & Primitive::NoMaterial))
    {
      textured = true;
      if (S64(primitive.matIndex & Primitive::MaterialMask) >= materialCount)
        return "a primitive names a material the shape does not have";
    }
  }
  if (primitives.empty() && mergeIndices.empty())
    return nullptr;
  if (numFrames < 1 || numMatFrames < 1 || vertsPerFrame < 1)
    return "a mesh that draws has no frames or no vertices per frame";
  if (S64(numFrames) * vertsPerFrame > vertexLimit || S64(numFrames) * vertsPerFrame > normalLimit)
    return "a mesh's frames need more vertices than it has";
  if ((textured || tverts.count > 0) && S64(numMatFrames) * vertsPerFrame > tverts.count)
    return "a mesh's material frames need more texture coordinates than it has";
  // Indices count from the start of a frame and are read unsigned: a stored -1 means 65535, so a
  // frame can hold more than 32767 vertices.
  for (S16 index : indices)
    if (U16(index) >= vertsPerFrame)
      return "a vertex index lies beyond its frame";
  if (!mergeIndices.empty())
  {
    // Merging writes the last vertices of the first frame and blends texture coordinates as well,
    // so a whole frame of both must exist.
    if (mergeIndices.count > vertsPerFrame || tverts.count < vertsPerFrame)
      return "a mesh merges more vertices than it has";
    for (S16 index : mergeIndices)
      if (U16(index) >= vertsPerFrame)
        return "a merge index lies beyond the mesh's first frame";
  }
  return nullptr;
}

const char* TSMesh::validate(S32 materialCount, S32) const
{
  if (norms.count != verts.count)
    return "a mesh has not one normal per vertex";
  return validatePrimitives(materialCount, verts.count, norms.count);
}

namespace {

/// The saved merge vertices and coordinates of every mesh, at each mesh's merge-buffer place.
struct MergeScratch
{
  // Each mesh uses the entries from its mergeBufferStart onwards, so meshes morphed at the same
  // time need ranges that do not overlap.
  std::vector<Point3F> verts;
  std::vector<Point2F> tverts;
};

MergeScratch& mergeScratch()
{
  static MergeScratch scratch;
  return scratch;
}

} // namespace

void TSMesh::morphMergeVertices(F32 fraction)
{
  const S32 count = mergeIndices.count;
  if (count == 0 || vertsPerFrame < count || verts.count < vertsPerFrame || tverts.count < vertsPerFrame ||
      mergeBufferStart < 0)
    return;
  // The merging vertices are the tail of the first frame: with 10 per frame and 4 merging they are
  // 6 to 9.
  const S32 firstMerged = vertsPerFrame - count;
  MergeScratch& scratch = mergeScratch();
  const size_t place = size_t(mergeBufferStart);
  if (scratch.verts.size() < place + size_t(count))
  {
    scratch.verts.resize(place + size_t(count));
    scratch.tverts.resize(place + size_t(count));
  }
  // The originals are saved before the blend. A second morph without a restore between would save
  // blended values and lose the originals.
  for (S32 k = 0; k < count; k++)
  {
    scratch.verts[place + size_t(k)] = verts[firstMerged + k];
    scratch.tverts[place + size_t(k)] = tverts[firstMerged + k];
  }
  // A fraction of 1 leaves a vertex where it is and 0 puts it on its target: an x of 4 with a
  // target of 8 becomes 7 at 0.25.
  const F32 rest = 1.0f - fraction;
  for (S32 k = 0; k < count; k++)
  {
    const S32 source = U16(mergeIndices[k]);
    // A target in the tail may already have been blended by this loop, so it comes from the
    // scratch: source 8 with a tail from 6 is saved entry 2.
    const Point3F from = source < firstMerged ? verts[source] : scratch.verts[place + size_t(source - firstMerged)];
    const Point2F fromT = source < firstMerged ? tverts[source] : scratch.tverts[place + size_t(source - firstMerged)];
    Point3F& v = verts[firstMerged + k];
    Point2F& t = tverts[firstMerged + k];
    v.set(v.x * fraction + from.x * rest, v.y * fraction + from.y * rest, v.z * fraction + from.z * rest);
    t.set(t.x * fraction + fromT.x * rest, t.y * fraction + fromT.y * rest);
  }
}

void TSMesh::restoreMergeVertices()
{
  const S32 count = mergeIndices.count;
  if (count == 0 || vertsPerFrame < count || verts.count < vertsPerFrame || tverts.count < vertsPerFrame ||
      mergeBufferStart < 0)
    return;
  const S32 firstMerged = vertsPerFrame - count;
  MergeScratch& scratch = mergeScratch();
  const size_t place = size_t(mergeBufferStart);
  // Too short a buffer means this mesh was never morphed. A longer one proves nothing, as another
  // mesh may have grown it, so call this only after morphing the same mesh.
  if (scratch.verts.size() < place + size_t(count))
    return;
  for (S32 k = 0; k < count; k++)
  {
    verts[firstMerged + k] = scratch.verts[place + size_t(k)];
    tverts[firstMerged + k] = scratch.tverts[place + size_t(k)];
  }
}
