#include "ts/tsSkinMesh.h"

#include "ts/tsMeshRead.h"

bool TSSkinMesh::assemble(TSMeshReadContext& context)
{
  if (!TSMesh::assemble(context))
    return false;
  TSShapeAlloc& alloc = *context.alloc;
  using Shared = TSMeshReadContext::Shared;

  const S32 initialCount = alloc.read32();
  if (!TSMeshRead::takeShared32<Point3F, 3>(context, parentMesh, initialCount, &Shared::verts, initialVerts) ||
      !TSMeshRead::takeShared32<Point3F, 3>(context, parentMesh, initialCount, &Shared::norms, initialNorms))
    return false;
  if (context.version >= 22 && parentMesh < 0 && !alloc.skip8(U64(initialCount)))
    return false; // encoded normals are not kept
  const S32 transformCount = alloc.read32();
  if (!TSMeshRead::takeShared32<MatrixF, 16>(context, parentMesh, transformCount, &Shared::initialTransforms,
                                             initialTransforms))
    return false;
  const S32 weightCount = alloc.read32();
  if (!TSMeshRead::takeShared32<S32, 1>(context, parentMesh, weightCount, &Shared::vertexIndices, vertexIndices) ||
      !TSMeshRead::takeShared32<S32, 1>(context, parentMesh, weightCount, &Shared::boneIndices, boneIndices) ||
      !TSMeshRead::takeShared32<F32, 1>(context, parentMesh, weightCount, &Shared::weights, weights))
    return false;
  const S32 nodeCount = alloc.read32();
  if (!TSMeshRead::takeShared32<S32, 1>(context, parentMesh, nodeCount, &Shared::nodeIndices, nodeIndices))
    return false;
  alloc.readGuard();

  if (context.version < 19)
    computeBounds(MatrixF(true), bounds, -1, &center, &radius);
  return !alloc.failed();
}

const char* TSSkinMesh::validate(S32 materialCount, S32 nodeCount) const
{
  // The skin is drawn from arrays made from its initial vertices and normals.
  if (initialNorms.count != initialVerts.count)
    return "a skin has not one initial normal per initial vertex";
  if (const char* fault = validatePrimitives(materialCount, initialVerts.count, initialNorms.count))
    return fault;
  const S32 bones = initialTransforms.count < nodeIndices.count ? initialTransforms.count : nodeIndices.count;
  for (S32 i = 0; i < nodeIndices.count; i++)
    if (nodeIndices[i] < 0 || nodeIndices[i] >= nodeCount)
      return "a skin's bone follows a node the shape does not have";
  for (S32 w = 0; w < weights.count; w++)
  {
    if (vertexIndices[w] < 0 || vertexIndices[w] >= initialVerts.count)
      return "a skin weight names a vertex the skin does not have";
    if (boneIndices[w] < 0 || boneIndices[w] >= bones)
      return "a skin weight names a bone the skin does not have";
  }
  return nullptr;
}

void TSSkinMesh::computeBounds(const MatrixF& transform, Box3F& box, S32, Point3F* middle, F32* farthest) const
{
  boundsOf(initialVerts.address, initialVerts.count, transform, box, middle, farthest);
}
