/*
 * Loads the tables that group a mesh's primitives into linked clusters, checks them, and counts
 * polygons along one path through the clusters. The assemble step fills the tables without judging
 * their contents; validate then compares them with the mesh's arrays, settling the length of the
 * frame tables before indexing them by frame. Clusters refer to each other by index, with -1
 * ending a walk. Links that form a loop pass validation, so getNumPolys has to limit its own
 * steps.
 */
#include "ts/tsSortedMesh.h"

#include "ts/tsMeshRead.h"

bool TSSortedMesh::assemble(TSMeshReadContext& context)
{
  if (!TSMesh::assemble(context))
    return false;
  TSShapeAlloc& alloc = *context.alloc;
  // Each count is read from the stream just before its table, and || runs left to right, so the
  // order here is the stored order and the first failure stops the reading.
  if (!TSMeshRead::take32<Cluster, 8>(context, alloc.read32(), clusters) ||
      !TSMeshRead::take32<S32, 1>(context, alloc.read32(), startCluster) ||
      !TSMeshRead::take32<S32, 1>(context, alloc.read32(), firstVerts) ||
      !TSMeshRead::take32<S32, 1>(context, alloc.read32(), numVerts) ||
      !TSMeshRead::take32<S32, 1>(context, alloc.read32(), firstTVerts))
    return false;
  alwaysWriteDepth = alloc.read32() != 0;
  alloc.readGuard();
  return !alloc.failed();
}

const char* TSSortedMesh::validate(S32 materialCount, S32) const
{
  if (norms.count != verts.count)
    return "a mesh has not one normal per vertex";
  for (const Cluster& cluster : clusters)
  {
    // The end is exclusive: with 10 primitives, 10 is a valid end, and an equal start and end make
    // an empty cluster.
    if (cluster.startPrimitive < 0 || cluster.startPrimitive > cluster.endPrimitive ||
        cluster.endPrimitive > primitives.count)
      return "a cluster lies outside the primitives";
    if (cluster.frontCluster < -1 || cluster.frontCluster >= clusters.count || cluster.backCluster < -1 ||
        cluster.backCluster >= clusters.count)
      return "a cluster leads to a cluster the mesh does not have";
  }
  if (primitives.empty())
    return validatePrimitives(materialCount, verts.count, norms.count);

  // Each frame draws from its own first vertex and texture coordinate; every index must stay inside.
  if (numFrames < 1 || numMatFrames < 1)
    return "a mesh that draws has no frames";
  const S32 textureFrames = numFrames > numMatFrames ? numFrames : numMatFrames;
  if (startCluster.count < numFrames || firstVerts.count < numFrames || numVerts.count < numFrames ||
      firstTVerts.count < textureFrames)
    return "a sorted mesh's frame tables are shorter than its frames";
  // Indices are stored signed but count as unsigned 16-bit values, so -1 means 65535. One maximum
  // serves for all frames: if it is 23, each frame needs at least 24 vertices.
  S32 largestIndex = 0;
  for (S16 index : indices)
    if (U16(index) > largestIndex)
      largestIndex = U16(index);
  for (S32 f = 0; f < numFrames; f++)
  {
    if (startCluster[f] < -1 || startCluster[f] >= clusters.count)
      return "a frame starts at a cluster the mesh does not have";
    if (firstVerts[f] < 0 || numVerts[f] <= largestIndex || S64(firstVerts[f]) + numVerts[f] > verts.count)
      return "a frame's vertices lie outside the mesh's vertices";
  }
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
  // A mesh with neither a material nor texture coordinates skips this check; otherwise the largest
  // index must stay inside the coordinates from each frame's first one.
  if (textured || tverts.count > 0)
    for (S32 f = 0; f < textureFrames; f++)
      if (firstTVerts[f] < 0 || S64(firstTVerts[f]) + largestIndex >= tverts.count)
        return "a frame's texture coordinates lie outside the mesh's coordinates";
  if (!mergeIndices.empty())
  {
    if (mergeIndices.count > vertsPerFrame || vertsPerFrame > verts.count || vertsPerFrame > tverts.count)
      return "a mesh merges more vertices than it has";
    for (S16 index : mergeIndices)
      if (U16(index) >= vertsPerFrame)
        return "a merge index lies beyond the mesh's first frame";
  }
  return nullptr;
}

S32 TSSortedMesh::getNumPolys() const
{
  S32 count = 0;
  S32 cluster = clusters.count > 0 ? 0 : -1;
  for (S32 steps = 0; cluster >= 0 && cluster < clusters.count && steps < clusters.count; steps++)
  {
    const Cluster& c = clusters[cluster];
    // A primitive of 5 elements adds 3 polygons. Clusters reached only through backCluster are not
    // counted.
    for (S32 p = c.startPrimitive; p < c.endPrimitive && p < primitives.count; p++)
      count += primitives[p].numElements - 2;
    cluster = c.frontCluster;
  }
  return count;
}
