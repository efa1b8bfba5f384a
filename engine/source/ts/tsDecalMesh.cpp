/*
 * Reads a decal out of a shape's block into arena memory and checks that its tables agree.
 * createDecal places the object and assemble fills it, consuming counts, arrays and guards in
 * stored order, so a read or skip moved out of turn shifts everything after it. assemble does not
 * compare the tables with each other; validate does, on the finished decal.
 */
#include "ts/tsDecalMesh.h"

#include "ts/tsMeshRead.h"

TSDecalMesh* TSDecalMesh::createDecal(TSMeshReadContext& context)
{
  TSDecalMesh* decal = new (context.arena->allocate(sizeof(TSDecalMesh), alignof(TSDecalMesh))) TSDecalMesh();
  return decal->assemble(context) ? decal : nullptr;
}

bool TSDecalMesh::assemble(TSMeshReadContext& context)
{
  static_assert(std::is_trivially_destructible_v<TSDecalMesh>, "decals are never destroyed");
  TSShapeAlloc& alloc = *context.alloc;
  if (context.version < 20)
  {
    alloc.readGuard();
    alloc.skip32(15);
  }
  const S32 primitiveCount = alloc.read32();
  // A primitive takes two 16-bit values and one 32-bit word, so 3 primitives need 6 and 3. The
  // test precedes the allocation, which keeps a damaged count from sizing it.
  if (primitiveCount < 0 || !alloc.has16(U64(primitiveCount) * 2) || !alloc.has32(U64(primitiveCount)))
  {
    alloc.fail("the decal primitives run past the block");
    return false;
  }
  if (primitiveCount > 0)
  {
    TSMesh::Primitive* records = context.arena->allocArray<TSMesh::Primitive>(size_t(primitiveCount));
    for (S32 i = 0; i < primitiveCount; i++)
    {
      records[i].start = alloc.read16();
      records[i].numElements = alloc.read16();
    }
    for (S32 i = 0; i < primitiveCount; i++)
      records[i].matIndex = alloc.readU32();
    primitives.set(records, primitiveCount);
  }
  if (!TSMeshRead::take16<S16, 1>(context, alloc.read32(), indices))
    return false;
  if (context.version < 20)
  {
    alloc.skip32(3);
    alloc.readGuard();
  }
  const S32 states = alloc.read32();
  if (!TSMeshRead::take32<S32, 1>(context, states, startPrimitive))
    return false;
  if (context.version >= 19 && (!TSMeshRead::take32<Point4F, 4>(context, states, texgenS) ||
                                !TSMeshRead::take32<Point4F, 4>(context, states, texgenT)))
    return false;
  materialIndex = alloc.read32();
  alloc.readGuard();
  return !alloc.failed();
}

const char* TSDecalMesh::validate() const
{
  for (const TSMesh::Primitive& primitive : primitives)
    if (primitive.start < 0 || primitive.numElements < 0 || primitive.start + primitive.numElements > indices.count)
      return "a decal primitive lies outside its index array";
  // A start equal to the primitive count passes, as a state that begins after the last primitive.
  for (S32 start : startPrimitive)
    if (start < 0 || start > primitives.count)
      return "a decal state starts at a primitive the decal does not have";
  return nullptr;
}
