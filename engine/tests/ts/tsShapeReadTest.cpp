// Shape files of every version from 19 to 24 read back into the tables they were written from; the version word,
// the old versions' rules (shared bases, ground frames among the node transforms, skins beside the objects).
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <cstring>
#include <sstream>

namespace {

using namespace DtsTest;

// Turns a vector of the description into the engine's type, so the two can be compared directly.
Point3F p3(const Vec3& v) { return Point3F(v.x, v.y, v.z); }

// The four components must match exactly. A quaternion and its negative describe the same rotation
// but count as different here, because the reader should hand on the stored numbers.
void expectQuat(const TSPackedQuat& got, const Quat16& want, const std::string& what)
{
  EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w) << what;
}

void expectMask(const TSBitSet& got, const Mask& want, const std::string& what)
{
  // A description may hold fewer words than the set; the missing ones are taken as 0. A mask of
  // {3} wants 3 in word 0 and nothing above it, and an empty mask wants an empty set.
  for (S32 w = 0; w < TSBitSet::WordCount; w++)
    EXPECT_EQ(got.getWord(w), size_t(w) < want.size() ? want[size_t(w)] : 0u) << what << " word " << w;
}

/// Compares the plain mesh part of a loaded mesh with its description (arrays of a child come from its parent).
void expectMesh(const TSMesh& got, const Mesh& want, const std::string& what)
{
  EXPECT_EQ(got.getMeshType(), want.type) << what;
  EXPECT_EQ(got.numFrames, want.numFrames) << what;
  EXPECT_EQ(got.numMatFrames, want.numMatFrames) << what;
  EXPECT_EQ(got.parentMesh, want.parent) << what;
  EXPECT_EQ(got.vertsPerFrame, want.vertsPerFrame) << what;
  EXPECT_EQ(got.getFlags(), want.flags) << what;
  // The six numbers of the bounds are the smallest x, y, z followed by the largest x, y, z.
  EXPECT_EQ(got.bounds.min, Point3F(want.bounds[0], want.bounds[1], want.bounds[2])) << what;
  EXPECT_EQ(got.bounds.max, Point3F(want.bounds[3], want.bounds[4], want.bounds[5])) << what;
  EXPECT_EQ(got.radius, F32(want.radius)) << what;
  // The fatal checks keep the loops from indexing past a shorter array. They leave only this
  // helper; the caller goes on with its next comparison.
  ASSERT_EQ(got.verts.count, S32(want.verts.size())) << what;
  for (S32 i = 0; i < got.verts.count; i++)
    EXPECT_EQ(got.verts[i], p3(want.verts[size_t(i)])) << what << " vertex " << i;
  ASSERT_EQ(got.norms.count, S32(want.norms.size())) << what;
  for (S32 i = 0; i < got.norms.count; i++)
    EXPECT_EQ(got.norms[i], p3(want.norms[size_t(i)])) << what << " normal " << i;
  // The description keeps coordinates as a flat list of numbers, two for each: three coordinates
  // are 6 numbers, and coordinate 2 sits at 4 and 5.
  ASSERT_EQ(got.tverts.count * 2, S32(want.tverts.size())) << what;
  for (S32 i = 0; i < got.tverts.count; i++)
    EXPECT_TRUE(got.tverts[i].x == want.tverts[size_t(i) * 2] && got.tverts[i].y == want.tverts[size_t(i) * 2 + 1])
        << what << " coordinate " << i;
  ASSERT_EQ(got.primitives.count, S32(want.primitives.size())) << what;
  for (S32 i = 0; i < got.primitives.count; i++)
  {
    EXPECT_EQ(got.primitives[i].start, want.primitives[size_t(i)].start) << what;
    EXPECT_EQ(got.primitives[i].numElements, want.primitives[size_t(i)].count) << what;
    EXPECT_EQ(got.primitives[i].matIndex, want.primitives[size_t(i)].material) << what;
  }
  // Comparing whole vectors covers length and order at once. Indices and merge indices are
  // separate lists and must both survive.
  EXPECT_EQ(std::vector<S16>(got.indices.begin(), got.indices.end()), want.indices) << what;
  EXPECT_EQ(std::vector<S16>(got.mergeIndices.begin(), got.mergeIndices.end()), want.mergeIndices) << what;
}

// Covers only what a skin adds; expectMesh has to be called for the plain part.
void expectSkin(const TSSkinMesh& got, const Mesh& want, const std::string& what)
{
  ASSERT_EQ(got.initialVerts.count, S32(want.initialVerts.size())) << what;
  for (S32 i = 0; i < got.initialVerts.count; i++)
  {
    EXPECT_EQ(got.initialVerts[i], p3(want.initialVerts[size_t(i)])) << what;
    EXPECT_EQ(got.initialNorms[i], p3(want.initialNorms[size_t(i)])) << what;
  }
  // The description holds the matrices as one flat list, 16 numbers for each transform, so
  // transform 1 starts at number 16.
  ASSERT_EQ(got.initialTransforms.count * 16, S32(want.initialTransforms.size())) << what;
  // 64 bytes are the 16 floats of one matrix. They are compared bit for bit, in the order they are
  // stored, so a transposed matrix would show unless it is symmetric.
  for (S32 i = 0; i < got.initialTransforms.count; i++)
    EXPECT_EQ(std::memcmp(got.initialTransforms[i].m, &want.initialTransforms[size_t(i) * 16], 64), 0) << what;
  // Vertex, bone and weight lists are parallel, one entry for each influence, so a reordering of
  // just one of them would bind vertices to the wrong bones.
  EXPECT_EQ(std::vector<S32>(got.vertexIndices.begin(), got.vertexIndices.end()), want.vertexIndices) << what;
  EXPECT_EQ(std::vector<S32>(got.boneIndices.begin(), got.boneIndices.end()), want.boneIndices) << what;
  EXPECT_EQ(std::vector<F32>(got.weights.begin(), got.weights.end()), want.weights) << what;
  EXPECT_EQ(std::vector<S32>(got.nodeIndices.begin(), got.nodeIndices.end()), want.nodeIndices) << what;
}

// Covers only the clusters and per-frame lists of a sorted mesh; the vertices and primitives are
// left to expectMesh.
void expectSorted(const TSSortedMesh& got, const Mesh& want, const std::string& what)
{
  ASSERT_EQ(got.clusters.count, S32(want.clusters.size())) << what;
  for (S32 i = 0; i < got.clusters.count; i++)
  {
    const Cluster& c = want.clusters[size_t(i)];
    EXPECT_EQ(got.clusters[i].startPrimitive, c.start) << what;
    EXPECT_EQ(got.clusters[i].endPrimitive, c.end) << what;
    EXPECT_EQ(got.clusters[i].normal, p3(c.normal)) << what;
    // The plane's normal and k are compared exactly, as the reader has nothing to recompute.
    EXPECT_EQ(got.clusters[i].k, c.k) << what;
    EXPECT_EQ(got.clusters[i].frontCluster, c.front) << what;
    EXPECT_EQ(got.clusters[i].backCluster, c.back) << what;
  }
  EXPECT_EQ(std::vector<S32>(got.startCluster.begin(), got.startCluster.end()), want.startCluster) << what;
  EXPECT_EQ(std::vector<S32>(got.firstVerts.begin(), got.firstVerts.end()), want.firstVerts) << what;
  EXPECT_EQ(std::vector<S32>(got.numVerts.begin(), got.numVerts.end()), want.numVerts) << what;
  EXPECT_EQ(std::vector<S32>(got.firstTVerts.begin(), got.firstTVerts.end()), want.firstTVerts) << what;
  // The file holds a number and the mesh a truth value: anything but 0 counts as true.
  EXPECT_EQ(got.alwaysWriteDepth, want.alwaysWriteDepth != 0) << what;
}

// A decal mesh does not go through expectMesh, so its primitives and indices are compared here as
// well.
void expectDecal(const TSDecalMesh& got, const Mesh& want, S32 version, const std::string& what)
{
  ASSERT_EQ(got.primitives.count, S32(want.primitives.size())) << what;
  for (S32 i = 0; i < got.primitives.count; i++)
  {
    EXPECT_EQ(got.primitives[i].start, want.primitives[size_t(i)].start) << what;
    EXPECT_EQ(got.primitives[i].numElements, want.primitives[size_t(i)].count) << what;
    EXPECT_EQ(got.primitives[i].matIndex, want.primitives[size_t(i)].material) << what;
  }
  EXPECT_EQ(std::vector<S16>(got.indices.begin(), got.indices.end()), want.indices) << what;
  EXPECT_EQ(std::vector<S32>(got.startPrimitive.begin(), got.startPrimitive.end()), want.startPrimitive) << what;
  // The texture generation tables are compared for versions from 19 on.
  if (version >= 19)
  {
    // Each entry is four floats, the 16 bytes compared below. Both counts are checked first,
    // because the loop runs over the S table but also indexes the T table.
    ASSERT_EQ(got.texgenS.count * 4, S32(want.texgenS.size())) << what;
    ASSERT_EQ(got.texgenT.count * 4, S32(want.texgenT.size())) << what;
    for (S32 i = 0; i < got.texgenS.count; i++)
    {
      EXPECT_EQ(std::memcmp(&got.texgenS[i], &want.texgenS[size_t(i) * 4], 16), 0) << what;
      EXPECT_EQ(std::memcmp(&got.texgenT[i], &want.texgenT[size_t(i) * 4], 16), 0) << what;
    }
  }
  EXPECT_EQ(got.materialIndex, want.materialIndex) << what;
}

/// Every table of the loaded shape against the description it was written from, with the rules older versions
/// follow when read.
void expectShape(const TSShape& got, const Shape& want, const std::string& what)
{
  const S32 v = want.version;
  // Before 22 the indices into the node transforms count one default transform for each node in
  // front of the stored ones; this number is taken off them below.
  const S32 nodeCount = S32(want.nodes.size());
  EXPECT_EQ(got.readVersion, v) << what;
  EXPECT_EQ(got.exporterVersion, want.exporterVersion) << what;
  EXPECT_EQ(got.radius, want.radius) << what;
  EXPECT_EQ(got.tubeRadius, want.tubeRadius) << what;
  EXPECT_EQ(got.center, p3(want.center)) << what;
  EXPECT_EQ(got.bounds.min, Point3F(want.bounds[0], want.bounds[1], want.bounds[2])) << what;
  EXPECT_EQ(got.bounds.max, Point3F(want.bounds[3], want.bounds[4], want.bounds[5])) << what;
  EXPECT_EQ(got.minVisibleSize, F32(want.minSize)) << what;
  EXPECT_EQ(got.minVisibleDetail, want.minVisibleDetail) << what;
  // The flag depends on the version alone: false up to 22, true from 23.
  EXPECT_EQ(got.mergeFlag, v >= 23) << what;

  ASSERT_EQ(got.names.size(), want.names.size()) << what;
  for (size_t i = 0; i < got.names.size(); i++)
    EXPECT_STREQ(got.names[i], want.names[i].c_str()) << what;

  ASSERT_EQ(got.nodes.count, nodeCount) << what;
  for (S32 i = 0; i < nodeCount; i++)
  {
    EXPECT_EQ(got.nodes[i].nameIndex, want.nodes[size_t(i)].name) << what;
    EXPECT_EQ(got.nodes[i].parentIndex, want.nodes[size_t(i)].parent) << what;
    expectQuat(got.defaultRotations[i], want.defaultRotations[size_t(i)], what + " default rotation");
    EXPECT_EQ(got.defaultTranslations[i], p3(want.defaultTranslations[size_t(i)])) << what;
  }
  ASSERT_EQ(got.objects.count, S32(want.objects.size())) << what;
  for (S32 i = 0; i < got.objects.count; i++)
  {
    const Object& o = want.objects[size_t(i)];
    EXPECT_EQ(got.objects[i].nameIndex, o.name) << what;
    EXPECT_EQ(got.objects[i].numMeshes, o.numMeshes) << what;
    EXPECT_EQ(got.objects[i].startMeshIndex, o.firstMesh) << what;
    EXPECT_EQ(got.objects[i].nodeIndex, o.node) << what;
  }
  ASSERT_EQ(got.decals.count, S32(want.decals.size())) << what;
  for (S32 i = 0; i < got.decals.count; i++)
  {
    const Decal& d = want.decals[size_t(i)];
    EXPECT_EQ(got.decals[i].nameIndex, d.name) << what;
    EXPECT_EQ(got.decals[i].numMeshes, d.numMeshes) << what;
    EXPECT_EQ(got.decals[i].startMeshIndex, d.firstMesh) << what;
    EXPECT_EQ(got.decals[i].objectIndex, d.object) << what;
  }
  ASSERT_EQ(got.iflMaterials.count, S32(want.iflMaterials.size())) << what;
  for (S32 i = 0; i < got.iflMaterials.count; i++)
  {
    EXPECT_EQ(got.iflMaterials[i].nameIndex, want.iflMaterials[size_t(i)].name) << what;
    EXPECT_EQ(got.iflMaterials[i].materialSlot, want.iflMaterials[size_t(i)].slot) << what;
  }
  // Copies a table into a vector, so that length and contents are compared together.
  auto table = [](const TSTable<S32>& t) { return std::vector<S32>(t.begin(), t.end()); };
  EXPECT_EQ(table(got.subShapeFirstNode), want.subShapeFirstNode) << what;
  EXPECT_EQ(table(got.subShapeFirstObject), want.subShapeFirstObject) << what;
  EXPECT_EQ(table(got.subShapeFirstDecal), want.subShapeFirstDecal) << what;
  EXPECT_EQ(table(got.subShapeNumNodes), want.subShapeNumNodes) << what;
  EXPECT_EQ(table(got.subShapeNumObjects), want.subShapeNumObjects) << what;
  EXPECT_EQ(table(got.subShapeNumDecals), want.subShapeNumDecals) << what;
  EXPECT_EQ(table(got.decalStates), want.decalStates) << what;

  // Before 22 ground frames stored among the node transforms move to the ground tables.
  std::vector<Vec3> nodeTranslations = want.nodeTranslations, groundTranslations = want.groundTranslations;
  std::vector<Quat16> nodeRotations = want.nodeRotations, groundRotations = want.groundRotations;
  // The frames are gathered sequence by sequence, which is the order the ground tables must have.
  // From 22 on the description already holds them apart and nothing is added.
  if (v < 22)
    for (const Sequence& q : want.sequences)
      for (S32 g = 0; g < q.numGround; g++)
      {
        // The sequence's first ground frame counts the default transforms, so the node count comes
        // off. With 2 nodes, a first frame of 6 and 2 frames, stored entries 4 and 5 are taken.
        groundTranslations.push_back(want.nodeTranslations[size_t(q.firstGround + g - nodeCount)]);
        groundRotations.push_back(want.nodeRotations[size_t(q.firstGround + g - nodeCount)]);
      }
  // The node tables are expected at their full length: ground frames of older versions are copied
  // to the ground tables, and their entries stay here too, so indices into these tables remain
  // valid.
  ASSERT_EQ(got.nodeTranslations.size(), nodeTranslations.size()) << what;
  for (size_t i = 0; i < nodeTranslations.size(); i++)
  {
    // Translations and rotations are parallel tables, so one index and one size serve for both.
    EXPECT_EQ(got.nodeTranslations[i], p3(nodeTranslations[i])) << what;
    expectQuat(got.nodeRotations[i], nodeRotations[i], what + " node rotation");
  }
  ASSERT_EQ(got.groundTranslations.size(), groundTranslations.size()) << what;
  for (size_t i = 0; i < groundTranslations.size(); i++)
  {
    EXPECT_EQ(got.groundTranslations[i], p3(groundTranslations[i])) << what;
    expectQuat(got.groundRotations[i], groundRotations[i], what + " ground rotation");
  }
  EXPECT_EQ(got.nodeUniformScales, want.uniformScales) << what;
  ASSERT_EQ(got.nodeAlignedScales.size(), want.alignedScales.size()) << what;
  for (size_t i = 0; i < want.alignedScales.size(); i++)
    EXPECT_EQ(got.nodeAlignedScales[i], p3(want.alignedScales[i])) << what;
  ASSERT_EQ(got.nodeArbitraryScaleFactors.size(), want.arbitraryScaleFactors.size()) << what;
  // Each arbitrary scale is a pair of factors and a rotation under the same index.
  for (size_t i = 0; i < want.arbitraryScaleFactors.size(); i++)
  {
    EXPECT_EQ(got.nodeArbitraryScaleFactors[i], p3(want.arbitraryScaleFactors[i])) << what;
    expectQuat(got.nodeArbitraryScaleRots[i], want.arbitraryScaleRots[i], what + " scale rotation");
  }

  ASSERT_EQ(got.objectStates.count, S32(want.objectStates.size())) << what;
  for (S32 i = 0; i < got.objectStates.count; i++)
  {
    EXPECT_EQ(got.objectStates[i].vis, want.objectStates[size_t(i)].vis) << what;
    EXPECT_EQ(got.objectStates[i].frameIndex, want.objectStates[size_t(i)].frame) << what;
    EXPECT_EQ(got.objectStates[i].matFrameIndex, want.objectStates[size_t(i)].matFrame) << what;
  }
  ASSERT_EQ(got.triggers.size(), want.triggers.size()) << what;
  for (size_t i = 0; i < want.triggers.size(); i++)
  {
    EXPECT_EQ(got.triggers[i].state, want.triggers[i].state) << what;
    EXPECT_EQ(got.triggers[i].pos, want.triggers[i].pos) << what;
  }
  ASSERT_EQ(got.details.count, S32(want.details.size())) << what;
  for (S32 i = 0; i < got.details.count; i++)
  {
    const Detail& d = want.details[size_t(i)];
    EXPECT_EQ(got.details[i].nameIndex, d.name) << what;
    EXPECT_EQ(got.details[i].subShapeNum, d.subShape) << what;
    EXPECT_EQ(got.details[i].objectDetailNum, d.objectDetail) << what;
    EXPECT_EQ(got.details[i].size, d.size) << what;
    EXPECT_EQ(got.details[i].averageError, d.averageError) << what;
    EXPECT_EQ(got.details[i].maxError, d.maxError) << what;
  }

  ASSERT_EQ(got.meshes.count, S32(want.meshes.size())) << what;
  for (S32 i = 0; i < got.meshes.count; i++)
  {
    const Mesh& m = want.meshes[size_t(i)];
    const std::string meshWhat = what + " mesh " + std::to_string(i);
    // Type 2 is a decal: it lives in decalMeshes, and the same slot of meshes must be null. As it
    // has no ordinary mesh, the rest of the loop is skipped.
    if (m.type == 2)
    {
      EXPECT_EQ(got.meshes[i], nullptr) << meshWhat;
      ASSERT_TRUE(got.decalMeshes[i]) << meshWhat;
      expectDecal(*got.decalMeshes[i], m, v, meshWhat);
      continue;
    }
    ASSERT_TRUE(got.meshes[i]) << meshWhat;
    expectMesh(*got.meshes[i], m, meshWhat);
    // Types 1 and 3 are checked twice, first as a plain mesh and then for what they add. The casts
    // are unchecked, so they rest on the type compared in expectMesh.
    if (m.type == 1)
      expectSkin(*static_cast<const TSSkinMesh*>(got.meshes[i]), m, meshWhat);
    if (m.type == 3)
      expectSorted(*static_cast<const TSSortedMesh*>(got.meshes[i]), m, meshWhat);
  }

  ASSERT_EQ(got.sequences.size(), want.sequences.size()) << what;
  // Running total of ground frames, the place where the next sequence's frames begin in the ground
  // tables. Counts of 2, 0 and 3 give starts of 0, 2 and 2.
  S32 groundAt = 0;
  for (size_t i = 0; i < want.sequences.size(); i++)
  {
    const Sequence& q = want.sequences[i];
    const TSSequence& s = got.sequences[i];
    const std::string seqWhat = what + " sequence " + std::to_string(i);
    EXPECT_EQ(s.nameIndex, q.name) << seqWhat;
    // Before 22 only the bits in 0x38 are kept from the file: 0x0F would be read as 0x08.
    EXPECT_EQ(s.flags, v >= 22 ? q.flags : q.flags & 0x38) << seqWhat;
    EXPECT_EQ(s.numKeyframes, q.numKeyframes) << seqWhat;
    EXPECT_EQ(s.duration, q.duration) << seqWhat;
    EXPECT_EQ(s.priority, q.priority) << seqWhat;
    EXPECT_EQ(s.numGroundFrames, q.numGround) << seqWhat;
    EXPECT_EQ(s.firstTrigger, q.firstTrigger) << seqWhat;
    EXPECT_EQ(s.numTriggers, q.numTriggers) << seqWhat;
    EXPECT_EQ(s.toolBegin, q.toolBegin) << seqWhat;
    EXPECT_EQ(s.baseObjectState, q.baseObjectState) << seqWhat;
    EXPECT_EQ(s.baseDecalState, q.baseDecalState) << seqWhat;
    EXPECT_EQ(s.priority, q.priority) << seqWhat;
    expectMask(s.rotationMatters, q.rotation, seqWhat + " rotation");
    expectMask(s.visMatters, q.visibility, seqWhat + " visibility");
    expectMask(s.frameMatters, q.frame, seqWhat + " frame");
    expectMask(s.matFrameMatters, q.matFrame, seqWhat + " material frame");
    expectMask(s.decalMatters, q.decal, seqWhat + " decal");
    expectMask(s.iflMatters, q.ifl, seqWhat + " image list");
    // From 22 on every base and mask has a value of its own in the description; the older versions
    // are derived in the other branch.
    if (v >= 22)
    {
      EXPECT_EQ(s.baseRotation, q.baseRotation) << seqWhat;
      EXPECT_EQ(s.baseTranslation, q.baseTranslation) << seqWhat;
      EXPECT_EQ(s.baseScale, q.baseScale) << seqWhat;
      EXPECT_EQ(s.firstGroundFrame, q.firstGround) << seqWhat;
      expectMask(s.translationMatters, q.translation, seqWhat + " translation");
      expectMask(s.scaleMatters, q.scale, seqWhat + " scale");
    }
    else
    {
      // The stored base counts the default transforms: with 2 nodes, a stored 2 becomes 0.
      EXPECT_EQ(s.baseRotation, q.baseRotation - nodeCount) << seqWhat;
      // Old sequences have one base for both, so the translation base is checked against the
      // description's rotation base; the mask below follows the same rule.
      EXPECT_EQ(s.baseTranslation, q.baseRotation - nodeCount) << seqWhat;
      // These versions hold no scales for a sequence, so the base is 0 and the mask is empty.
      EXPECT_EQ(s.baseScale, 0) << seqWhat;
      EXPECT_EQ(s.firstGroundFrame, groundAt) << seqWhat;
      expectMask(s.translationMatters, q.rotation, seqWhat + " translation");
      expectMask(s.scaleMatters, {}, seqWhat + " scale");
    }
    // Added after the checks and for all versions, so each sequence sees only the frames of those
    // before it.
    groundAt += q.numGround;
  }

  ASSERT_TRUE(got.materialList) << what;
  // A fatal check, since the loop below runs over the loaded list but indexes the description.
  ASSERT_EQ(got.materialList->size(), U32(want.materials.size())) << what;
  for (U32 i = 0; i < got.materialList->size(); i++)
  {
    const Material& m = want.materials[i];
    EXPECT_EQ(got.materialList->getMaterialName(i), m.name) << what;
    EXPECT_EQ(got.materialList->getFlags(i), m.flags) << what;
    EXPECT_EQ(got.materialList->getReflectanceMap(i), m.reflectance) << what;
    EXPECT_EQ(got.materialList->getBumpMap(i), m.bump) << what;
    EXPECT_EQ(got.materialList->getDetailMap(i), m.detail) << what;
    EXPECT_EQ(got.materialList->getDetailScale(i), m.detailScale) << what;
    // The amount is taken from the file only from 21 on; versions 19 and 20 get 1.
    EXPECT_EQ(got.materialList->getReflectionAmount(i), v > 20 ? m.reflectionAmount : 1.0f) << what;
  }
}

// Adds nothing to the shared fixture, but groups the tests below under a name of their own.
class TSShapeRead : public ShapeTest
{
};

TEST_F(TSShapeRead, EveryFeatureOfEveryVersionReadsBackIntoItsTables)
{
  const Feature features[] = {Feature::Plain, Feature::SharedParent, Feature::Skin,        Feature::Sorted,
                              Feature::Decal, Feature::Scales,       Feature::GroundFrames};
  for (S32 version = 19; version <= 24; version++)
    for (Feature feature : features)
    {
      // Not every version can hold every feature; those pairs are skipped without a failure.
      if (!versionHolds(feature, version))
        continue;
      const std::string what = std::string(featureName(feature)) + " v" + std::to_string(version);
      Shape want = featureShape(feature, version);
      // Not 0, so that losing the exporter's version on the way would show.
      want.exporterVersion = 7;
      // 0.5 differs from the 1 that older versions fall back to, so the two cases in expectShape
      // can be told apart.
      want.materials[0].reflectionAmount = 0.5f;
      want.materials[0].detailScale = 2.0f;
      ConsoleCapture capture;
      std::unique_ptr<TSShape> shape = load(want);
      ASSERT_TRUE(shape) << what << ": " << (capture.lines().empty() ? "" : capture.lines().back());
      // Reading these versions must leave the console silent. The message is built only when the
      // check fails, so front() is called only when there is a line.
      EXPECT_TRUE(capture.lines().empty()) << what << ": " << capture.lines().front();
      expectShape(*shape, want, what);
    }
}

TEST_F(TSShapeRead, AChildMeshUsesItsParentsArraysInPlace)
{
  std::unique_ptr<TSShape> shape = load(featureShape(Feature::SharedParent, 24));
  ASSERT_TRUE(shape);
  // Equal contents would not be enough: equal addresses show that nothing was copied. A change to
  // the parent's arrays is therefore a change to the child's, and neither may be freed on its own.
  EXPECT_EQ(shape->meshes[1]->verts.address, shape->meshes[0]->verts.address);
  EXPECT_EQ(shape->meshes[1]->tverts.address, shape->meshes[0]->tverts.address);
  EXPECT_EQ(shape->meshes[1]->norms.address, shape->meshes[0]->norms.address);
  // The polygon count is not part of expectShape, so the second level's is checked here.
  EXPECT_EQ(shape->details[1].polyCount, 1);
}

TEST_F(TSShapeRead, TheVersionWordKeepsTheExporterInItsHighHalf)
{
  Bytes bytes = writeShape(plate(24));
  // The word is stored with its low byte first, so byte 2 is the lowest byte of the high half:
  // 0x18 is version 24 and the 1 is the exporter.
  bytes[2] = 1; // 0x00010018
  std::unique_ptr<TSShape> shape = load(bytes);
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->readVersion, 24);
  EXPECT_EQ(shape->exporterVersion, 1);

  // Taking the whole low half as the version would give 0x7F18, far above 24, and the file would
  // be refused. Only the lowest byte may count.
  bytes[1] = 0x7F; // bits 8-15 mean nothing
  EXPECT_TRUE(load(bytes));
}

TEST_F(TSShapeRead, ANewerVersionIsRefusedNamingBothVersions)
{
  Bytes bytes = writeShape(plate(24));
  // One above the newest version that can be read.
  bytes[0] = 25;
  ConsoleCapture capture;
  EXPECT_FALSE(load(bytes));
  // Calling back() on an empty list is undefined, so the test stops here if nothing was printed.
  ASSERT_FALSE(capture.lines().empty());
  // The full text is compared, including both version numbers, so rewording the message means
  // changing this line.
  EXPECT_EQ(capture.lines().back(),
            "Error: attempt to load a version 25 dts-shape, can currently only load version 24 and before.");
}

TEST_F(TSShapeRead, AVersion21SequenceHasEqualBasesAndNoScales)
{
  Shape want = featureShape(Feature::Plain, 21);
  std::unique_ptr<TSShape> shape = load(want);
  ASSERT_TRUE(shape);
  const TSSequence& q = shape->sequences[0];
  EXPECT_EQ(q.baseRotation, q.baseTranslation);
  // Equal bases alone could both still count the default transforms; 0 shows that those were taken
  // off.
  EXPECT_EQ(q.baseRotation, 0);
  EXPECT_FALSE(q.scaleMatters.testAll());
  // The file has a single mask for both, so the translations must follow the very nodes the
  // rotations do.
  EXPECT_TRUE(q.translationMatters == q.rotationMatters);
}

TEST_F(TSShapeRead, Version20SkinsBesideTheObjectsBecomeObjects)
{
  // Three skins over two details: detail 0 has skins 0 and 1, detail 1 has skin 2.
  Shape s = plate(20);
  Detail d = s.details[0];
  // The second level has to ask the objects for their mesh 1, or the skins of the two levels could
  // not be told apart.
  d.objectDetail = 1;
  d.size = 1;
  s.details.push_back(d);
  s.sequences.clear();
  addTurningSequence(s);
  // Kept from the description before loading, as the loaded sequence's base is measured against it
  // below.
  const S32 oldBase = s.sequences[0].baseObjectState;
  Mesh skin;
  skin.type = 1;
  // The mesh gets no plain vertices; three is the number of initial vertices given below.
  skin.vertsPerFrame = 3;
  skin.tverts = {0, 0, 1, 0, 1, 1};
  skin.initialVerts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  skin.initialNorms = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  skin.primitives = {{0, 3, 0}};
  skin.indices = {0, 1, 2};
  skin.initialTransforms.assign(16, 0.0f);
  // The diagonal of a 4 by 4 matrix lies at places 0, 5, 10 and 15, so this makes the identity.
  for (int i = 0; i < 4; i++)
    skin.initialTransforms[size_t(i) * 5] = 1.0f;
  // Each of the three vertices hangs wholly on bone 0, and the node list makes that bone node 0.
  skin.vertexIndices = {0, 1, 2};
  skin.boneIndices = {0, 0, 0};
  skin.weights = {1, 1, 1};
  skin.nodeIndices = {0};
  s.skins = {skin, skin, skin};
  // With the untouched skin 0 the first vertices have z values of 0, 5 and 7.
  s.skins[1].initialVerts[0].z = 5; // tells the skins apart
  s.skins[2].initialVerts[0].z = 7;
  s.firstSkin = {0, 2};
  s.skinCount = {2, 1};

  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  // The shape's own object comes first, followed by as many new ones as the fullest level has
  // skins: 1 + 2 = 3.
  ASSERT_EQ(shape->objects.count, 3);
  const TSShape::Object& first = shape->objects[1];
  const TSShape::Object& second = shape->objects[2];
  EXPECT_EQ(first.nameIndex, 0);
  // A skin belongs to no single node, because its bones place it.
  EXPECT_EQ(first.nodeIndex, -1);
  // The n-th skins of all levels form one object. Object 1 gets skin 0 for level 0 and skin 2 for
  // level 1; object 2 gets skin 1 and has nothing at level 1, hence one mesh.
  ASSERT_EQ(first.numMeshes, 2);
  ASSERT_EQ(second.numMeshes, 1);
  auto initialZ = [&](S32 object, S32 detail) {
    const TSSkinMesh* mesh = static_cast<const TSSkinMesh*>(shape->getMesh(object, detail));
    // A missing mesh gives -1, which none of the skins has, so it shows as a failed comparison
    // instead of a crash.
    return mesh ? mesh->initialVerts[0].z : -1.0f;
  };
  EXPECT_EQ(initialZ(1, 0), 0.0f);
  // The second level's only skin, the one marked 7, joins the first new object even though it is
  // the third in the file.
  EXPECT_EQ(initialZ(1, 1), 7.0f);
  EXPECT_EQ(initialZ(2, 0), 5.0f);
  // The new objects also belong to the sub-shape: its count grows from 1 to 3.
  EXPECT_EQ(shape->subShapeNumObjects[0], 3);
  // The new objects' default states follow the first object's, and the sequence's states move up.
  EXPECT_EQ(shape->objectStates.count, S32(s.objectStates.size()) + 2);
  // The defaults lie one per object at the front, so the new objects take places 1 and 2, and both
  // start fully visible.
  EXPECT_EQ(shape->objectStates[1].vis, 1.0f);
  EXPECT_EQ(shape->objectStates[2].vis, 1.0f);
  // Two states were put in front of the sequence's own, so its base moves up by 2; without that it
  // would read the new defaults as key frames.
  EXPECT_EQ(shape->sequences[0].baseObjectState, oldBase + 2);
  // The second key frame is still the hidden one. A default state has visibility 1, so a 0 here
  // shows that base and states moved together.
  EXPECT_EQ(shape->objectStates[shape->sequences[0].baseObjectState + 1].vis, 0.0f);
}

TEST_F(TSShapeRead, Version22HasTheSkinSectionAndVersion23HasNot)
{
  for (S32 version : {22, 23})
  {
    Shape s = plate(version);
    const Bytes bytes = writeShape(s);
    std::unique_ptr<TSShape> shape = load(bytes);
    ASSERT_TRUE(shape) << version;
    // With no skins described, the section in version 22 must be read past without adding an
    // object to the plate's one.
    EXPECT_EQ(shape->objects.count, 1) << version;
  }
  // The skin count word, the two per-detail tables (one detail) and two guards in the 32-bit part; the two guards
  // in each of the other parts.
  const Block v22 = writeBlock(plate(22));
  const Block v23 = writeBlock(plate(23));
  // The sizes of the written parts are compared directly, because both files load alike and
  // loading would not show whether the section is there. The 32-bit part differs by 1 + 2 + 2 = 5
  // words.
  EXPECT_EQ(v22.words.size(), v23.words.size() + 1 + 2 + 2);
  // The 8-bit and 16-bit parts carry no skin data here, only the guards, so each differs by 2.
  EXPECT_EQ(v22.bytes.size(), v23.bytes.size() + 2);
  EXPECT_EQ(v22.halves.size(), v23.halves.size() + 2);
}

} // namespace
