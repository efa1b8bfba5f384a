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

/// A vertex's weights, next to each other in the weight list.
struct SkinRun
{
  S32 vertex, start, count;
};

/// How a skin's weights lie in their tables, worked out at its first skinning (the tables never change after
/// loading): with runs, each vertex's weights follow each other, every index is in range and no vertex comes twice;
/// quads are the first of four runs that share their bones in order, singles the other runs.
struct TSSkinMesh::WeightLayout
{
  bool runs = false;
  std::vector<SkinRun> run;
  std::vector<S32> quads, singles;
};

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

/// Four lanes of floats or of their bit patterns: every operation works lane by lane, each lane exactly as the
/// scalar operation would, so four vertices computed at once come out as four computed one at a time.
typedef F32 Lanes __attribute__((vector_size(16)));
typedef U32 LaneBits __attribute__((vector_size(16)));

/// The sums of one vertex's weighted transforms (T = F32), or of four vertices' in lanes (T = Lanes): the same
/// operations in the same order either way.
template <typename T>
struct SkinSums
{
  T vx, vy, vz, nx, ny, nz;

  /// Adds one weight's share of the bone `m`'s transform of the point (px, py, pz) and of the normal (qx, qy, qz).
  void add(const F32* m, const T& px, const T& py, const T& pz, const T& qx, const T& qy, const T& qz,
           const T& weight)
  {
    vx = vx + (m[0] * px + m[1] * py + m[2] * pz + m[3]) * weight;
    vy = vy + (m[4] * px + m[5] * py + m[6] * pz + m[7]) * weight;
    vz = vz + (m[8] * px + m[9] * py + m[10] * pz + m[11]) * weight;
    nx = nx + (m[0] * qx + m[1] * qy + m[2] * qz) * weight;
    ny = ny + (m[4] * qx + m[5] * qy + m[6] * qz) * weight;
    nz = nz + (m[8] * qx + m[9] * qy + m[10] * qz) * weight;
  }
};

/// One weight at a time, in the order of the weight list.
void skinByWeights(const TSSkinMesh& skin, S32 bones, const MatrixF* bone, Point3F* vert, Point3F* norm)
{
  // Everything the loop reads, in locals: a store to the result could otherwise stand for a change of any table.
  const S32 vertexCount = skin.initialVerts.count;
  const S32 weightCount = skin.weights.count;
  const Point3F* const initialVert = skin.initialVerts.address;
  const Point3F* const initialNorm = skin.initialNorms.address;
  const S32* const vertexOf = skin.vertexIndices.address;
  const S32* const boneOf = skin.boneIndices.address;
  const F32* const weightOf = skin.weights.address;
  // The weights of one vertex usually follow each other: their sums stay in registers until the vertex changes.
  for (S32 w = 0; w < weightCount;)
  {
    const S32 v = vertexOf[w];
    if (v < 0 || v >= vertexCount)
    {
      w++;
      continue;
    }
    const Point3F p = initialVert[v], n = initialNorm[v];
    SkinSums<F32> sum = {vert[v].x, vert[v].y, vert[v].z, norm[v].x, norm[v].y, norm[v].z};
    do
    {
      const S32 b = boneOf[w];
      if (b >= 0 && b < bones)
        sum.add(bone[b].m, p.x, p.y, p.z, n.x, n.y, n.z, weightOf[w]);
      w++;
    } while (w < weightCount && vertexOf[w] == v);
    vert[v].set(sum.vx, sum.vy, sum.vz);
    norm[v].set(sum.nx, sum.ny, sum.nz);
  }
}

/// The usual layout: runs of weights, one run a vertex, four runs at a time where they share their bones.
void skinByRuns(const TSSkinMesh::WeightLayout& layout, const MatrixF* bone, const Point3F* initialVert, const Point3F* initialNorm,
                const S32* boneOf, const F32* weightOf, Point3F* vert, Point3F* norm)
{
  const SkinRun* run = layout.run.data();
  for (S32 first : layout.quads)
  {
    const SkinRun* r = run + first;
    const Point3F& p0 = initialVert[r[0].vertex];
    const Point3F& p1 = initialVert[r[1].vertex];
    const Point3F& p2 = initialVert[r[2].vertex];
    const Point3F& p3 = initialVert[r[3].vertex];
    const Point3F& n0 = initialNorm[r[0].vertex];
    const Point3F& n1 = initialNorm[r[1].vertex];
    const Point3F& n2 = initialNorm[r[2].vertex];
    const Point3F& n3 = initialNorm[r[3].vertex];
    const Lanes px = {p0.x, p1.x, p2.x, p3.x}, py = {p0.y, p1.y, p2.y, p3.y}, pz = {p0.z, p1.z, p2.z, p3.z};
    const Lanes nx = {n0.x, n1.x, n2.x, n3.x}, ny = {n0.y, n1.y, n2.y, n3.y}, nz = {n0.z, n1.z, n2.z, n3.z};
    // The sums start from the zeros every vertex starts from.
    const Lanes zero = {0, 0, 0, 0};
    SkinSums<Lanes> sum = {zero, zero, zero, zero, zero, zero};
    for (S32 k = 0; k < r[0].count; k++)
    {
      const Lanes weight = {weightOf[r[0].start + k], weightOf[r[1].start + k], weightOf[r[2].start + k],
                            weightOf[r[3].start + k]};
      sum.add(bone[boneOf[r[0].start + k]].m, px, py, pz, nx, ny, nz, weight);
    }
    for (S32 i = 0; i < 4; i++)
    {
      vert[r[i].vertex].set(sum.vx[i], sum.vy[i], sum.vz[i]);
      norm[r[i].vertex].set(sum.nx[i], sum.ny[i], sum.nz[i]);
    }
  }
  for (S32 one : layout.singles)
  {
    const SkinRun& r = run[one];
    const Point3F p = initialVert[r.vertex], n = initialNorm[r.vertex];
    SkinSums<F32> sum = {0, 0, 0, 0, 0, 0};
    for (S32 w = r.start; w < r.start + r.count; w++)
      sum.add(bone[boneOf[w]].m, p.x, p.y, p.z, n.x, n.y, n.z, weightOf[w]);
    vert[r.vertex].set(sum.vx, sum.vy, sum.vz);
    norm[r.vertex].set(sum.nx, sum.ny, sum.nz);
  }
}

/// Scales to unit length every normal longer than a tenth, by the quick inverse square root, four at a time.
void normalise(Point3F* norm, S32 count)
{
  S32 i = 0;
  for (; i + 4 <= count; i += 4)
  {
    Point3F* n = norm + i;
    const Lanes x = {n[0].x, n[1].x, n[2].x, n[3].x}, y = {n[0].y, n[1].y, n[2].y, n[3].y},
                z = {n[0].z, n[1].z, n[2].z, n[3].z};
    const Lanes squared = x * x + y * y + z * z;
    LaneBits bits;
    std::memcpy(&bits, &squared, sizeof bits);
    bits = 0x5F375A84u - (bits >> 1);
    Lanes guess;
    std::memcpy(&guess, &bits, sizeof guess);
    const Lanes scale = guess * (1.5f - 0.5f * squared * guess * guess);
    const Lanes sx = x * scale, sy = y * scale, sz = z * scale;
    for (S32 k = 0; k < 4; k++)
      if (squared[k] > 0.01f)
        n[k].set(sx[k], sy[k], sz[k]);
  }
  for (; i < count; i++)
  {
    Point3F& n = norm[i];
    const F32 squared = n.x * n.x + n.y * n.y + n.z * n.z;
    if (squared > 0.01f)
    {
      const F32 scale = approximateInverseSqrt(squared);
      n.set(n.x * scale, n.y * scale, n.z * scale);
    }
  }
}

/// Works out the layout of a skin's weights: runs (each vertex's weights next to each other, every index in range,
/// no vertex twice) grouped by four where the four share their bones in order. Any other layout is skinned one
/// weight at a time.
void planLayout(const TSSkinMesh& skin, S32 bones, TSSkinMesh::WeightLayout& layout)
{
  layout = TSSkinMesh::WeightLayout();
  const S32 vertexCount = skin.initialVerts.count;
  std::vector<U8> seen(size_t(vertexCount > 0 ? vertexCount : 0), 0);
  for (S32 w = 0; w < skin.weights.count;)
  {
    const S32 v = skin.vertexIndices[w];
    if (v < 0 || v >= vertexCount || seen[size_t(v)])
      return;
    seen[size_t(v)] = 1;
    SkinRun run{v, w, 0};
    for (; w < skin.weights.count && skin.vertexIndices[w] == v; w++, run.count++)
      if (skin.boneIndices[w] < 0 || skin.boneIndices[w] >= bones)
        return;
    layout.run.push_back(run);
  }
  const S32 runCount = S32(layout.run.size());
  auto sameBones = [&](const SkinRun& a, const SkinRun& b) {
    if (a.count != b.count)
      return false;
    for (S32 k = 0; k < a.count; k++)
      if (skin.boneIndices[a.start + k] != skin.boneIndices[b.start + k])
        return false;
    return true;
  };
  S32 r = 0;
  while (r < runCount)
  {
    if (r + 4 <= runCount && sameBones(layout.run[size_t(r)], layout.run[size_t(r + 1)]) &&
        sameBones(layout.run[size_t(r)], layout.run[size_t(r + 2)]) &&
        sameBones(layout.run[size_t(r)], layout.run[size_t(r + 3)]))
    {
      layout.quads.push_back(r);
      r += 4;
    }
    else
      layout.singles.push_back(r++);
  }
  layout.runs = true;
}

} // namespace

TSSkinMesh::TSSkinMesh() = default;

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
  if (!mWeightLayout)
  {
    mWeightLayout = std::make_unique<WeightLayout>();
    planLayout(*this, bones, *mWeightLayout);
  }
  const WeightLayout& layout = *mWeightLayout;
  Point3F* const vert = scratch.verts.data();
  Point3F* const norm = scratch.norms.data();
  if (layout.runs)
    skinByRuns(layout, scratch.bones.data(), initialVerts.address, initialNorms.address, boneIndices.address,
               weights.address, vert, norm);
  else
    skinByWeights(*this, bones, scratch.bones.data(), vert, norm);
  normalise(norm, S32(scratch.norms.size()));
  verts.set(scratch.verts.empty() ? nullptr : scratch.verts.data(), S32(scratch.verts.size()));
  norms.set(scratch.norms.empty() ? nullptr : scratch.norms.data(), S32(scratch.norms.size()));
}
