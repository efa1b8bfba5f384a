#include "ts/tsSkinMesh.h"

#include "ts/tsMeshRead.h"

#include <cstring>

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

namespace {

/// The arrays every skin is computed into.
struct SkinScratch
{
  TSSkinMesh* holder = nullptr; ///< the skin whose vertices and normals the arrays hold
  std::vector<MatrixF> bones;
  std::vector<Point3F> verts;
  std::vector<Point3F> norms;
};

SkinScratch& skinScratch()
{
  static SkinScratch scratch;
  return scratch;
}

/// 1/sqrt(s) by the bit pattern of s and one Newton step.
F32 approximateInverseSqrt(F32 s)
{
  U32 bits;
  std::memcpy(&bits, &s, sizeof bits);
  bits = 0x5F375A84u - (bits >> 1);
  F32 y;
  std::memcpy(&y, &bits, sizeof y);
  return y * (1.5f - 0.5f * s * y * y);
}

} // namespace

TSSkinMesh::~TSSkinMesh()
{
  if (skinScratch().holder == this)
    skinScratch().holder = nullptr;
}

void TSSkinMesh::updateSkin(const std::vector<MatrixF>& nodeTransforms)
{
  SkinScratch& scratch = skinScratch();
  // The skin computed before gives the arrays up, so that it never points at arrays that moved.
  if (scratch.holder && scratch.holder != this)
  {
    scratch.holder->verts.set(nullptr, 0);
    scratch.holder->norms.set(nullptr, 0);
  }
  scratch.holder = this;
  const S32 bones = initialTransforms.count < nodeIndices.count ? initialTransforms.count : nodeIndices.count;
  scratch.bones.resize(size_t(bones));
  for (S32 b = 0; b < bones; b++)
  {
    const S32 node = nodeIndices[b];
    const MatrixF nodeTransform = node >= 0 && size_t(node) < nodeTransforms.size() ? nodeTransforms[size_t(node)]
                                                                                    : MatrixF(true);
    scratch.bones[size_t(b)].mul(nodeTransform, initialTransforms[b]);
  }

  scratch.verts.assign(size_t(initialVerts.count), Point3F(0, 0, 0));
  scratch.norms.assign(size_t(initialNorms.count), Point3F(0, 0, 0));
  for (S32 w = 0; w < weights.count; w++)
  {
    const S32 v = vertexIndices[w];
    const S32 b = boneIndices[w];
    if (v < 0 || v >= initialVerts.count || b < 0 || b >= bones)
      continue;
    const MatrixF& bone = scratch.bones[size_t(b)];
    const F32 weight = weights[w];
    Point3F p, n;
    bone.mulP(initialVerts[v], &p);
    bone.mulV(initialNorms[v], &n);
    Point3F& vert = scratch.verts[size_t(v)];
    Point3F& norm = scratch.norms[size_t(v)];
    vert.set(vert.x + p.x * weight, vert.y + p.y * weight, vert.z + p.z * weight);
    norm.set(norm.x + n.x * weight, norm.y + n.y * weight, norm.z + n.z * weight);
  }
  for (Point3F& n : scratch.norms)
  {
    const F32 squared = n.x * n.x + n.y * n.y + n.z * n.z;
    if (squared > 0.01f)
    {
      const F32 scale = approximateInverseSqrt(squared);
      n.set(n.x * scale, n.y * scale, n.z * scale);
    }
  }
  verts.set(scratch.verts.empty() ? nullptr : scratch.verts.data(), S32(scratch.verts.size()));
  norms.set(scratch.norms.empty() ? nullptr : scratch.norms.data(), S32(scratch.norms.size()));
}
