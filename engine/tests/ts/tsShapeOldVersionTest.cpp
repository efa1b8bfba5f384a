// Shape files of versions 12 to 18, written section by section, read into the same tables as the current layout:
// sub-shape counts from first indices, default decal states, the smallest visible detail, old mesh lists, material
// flags, old sequences in key-frame order; and old files that lie about their counts or values are refused.
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <sstream>

namespace {

using namespace DtsTest;

// Copies a table into a vector, so that one comparison covers both length and contents and a
// difference prints whole.
template <class T> std::vector<T> oldShapeTableValues(const TSTable<T>& table) { return std::vector<T>(table.begin(), table.end()); }

/// Everything the old reader must agree on with the current one, as text for a readable difference.
std::string oldShapeSummary(const TSShape& s, bool withDecalStates)
{
  // The two texts are compared whole, so the order of the tables here is part of the comparison.
  // Versions, the shape's own bounds, materials and the details' error values are not in the text;
  // a difference in those goes unseen here.
  std::ostringstream out;
  for (const TSShape::Node& n : s.nodes)
    out << "node " << n.nameIndex << " " << n.parentIndex << "\n";
  for (const TSShape::Object& o : s.objects)
    out << "object " << o.nameIndex << " " << o.numMeshes << " " << o.startMeshIndex << " " << o.nodeIndex << "\n";
  for (const TSShape::Decal& d : s.decals)
    out << "decal " << d.nameIndex << " " << d.numMeshes << " " << d.startMeshIndex << " " << d.objectIndex << "\n";
  // The node table's count drives the loop, so the other five sub-shape tables must have as many
  // entries as it has.
  for (S32 i = 0; i < s.subShapeFirstNode.count; i++)
    out << "sub-shape " << s.subShapeFirstNode[i] << "+" << s.subShapeNumNodes[i] << " " << s.subShapeFirstObject[i]
        << "+" << s.subShapeNumObjects[i] << " " << s.subShapeFirstDecal[i] << "+" << s.subShapeNumDecals[i] << "\n";
  const auto quat = [&](const TSPackedQuat& q) { out << " (" << q.x << "," << q.y << "," << q.z << "," << q.w << ")"; };
  const auto point = [&](const Point3F& p) { out << " (" << p.x << "," << p.y << "," << p.z << ")"; };
  out << "defaults";
  // Rotations and translations run in parallel, one pair for each default transform; the rotation
  // count serves for both.
  for (S32 i = 0; i < s.defaultRotations.count; i++)
  {
    quat(s.defaultRotations[i]);
    point(s.defaultTranslations[i]);
  }
  out << "\nrotations";
  for (const TSPackedQuat& q : s.nodeRotations)
    quat(q);
  out << "\ntranslations";
  for (const Point3F& p : s.nodeTranslations)
    point(p);
  out << "\nground";
  for (size_t i = 0; i < s.groundTranslations.size(); i++)
  {
    point(s.groundTranslations[i]);
    quat(s.groundRotations[i]);
  }
  out << "\nobject states";
  for (const TSShape::ObjectState& o : s.objectStates)
    out << " " << o.vis << "/" << o.frameIndex << "/" << o.matFrameIndex;
  // Before 14 the reader puts one default state per decal in front of the stored ones, so with
  // decals the table is longer than the current one. The caller then leaves the section out on
  // both sides.
  if (withDecalStates)
  {
    out << "\ndecal states";
    for (S32 d : s.decalStates)
      out << " " << d;
  }
  out << "\ntriggers";
  for (const TSShape::Trigger& t : s.triggers)
    out << " " << t.state << "@" << t.pos;
  out << "\n";
  for (const TSShape::Detail& d : s.details)
    out << "detail " << d.nameIndex << " " << d.subShapeNum << " " << d.objectDetailNum << " " << d.size << " "
        << d.polyCount << "\n";
  out << "smallest " << s.minVisibleSize << " at " << s.minVisibleDetail << "\n";
  for (const TSSequence& q : s.sequences)
  {
    out << "sequence " << q.nameIndex << " " << q.flags << " " << q.numKeyframes << " " << q.duration << " "
        << q.priority << " " << q.baseRotation << " " << q.baseTranslation << " " << q.baseScale << " "
        << q.baseObjectState << " " << q.baseDecalState << " " << q.firstGroundFrame << "+" << q.numGroundFrames
        << " " << q.firstTrigger << "+" << q.numTriggers << " " << q.toolBegin << " masks";
    // Only word 0 of each set enters the text, so members in higher words are not compared. The
    // order is fixed: rotation, translation, scale, visibility, frame, material frame, decal,
    // image list.
    for (const TSBitSet* set : {&q.rotationMatters, &q.translationMatters, &q.scaleMatters, &q.visMatters,
                                &q.frameMatters, &q.matFrameMatters, &q.decalMatters, &q.iflMatters})
      out << " " << set->getWord(0);
    out << "\n";
  }
  for (StringTableEntry name : s.names)
    out << "name " << name << "\n";
  // The tables meshes and decalMeshes share their indices. A decal's slot gives a "decal mesh"
  // line and then, as its ordinary mesh is null, a "none" line as well.
  for (S32 m = 0; m < s.meshes.count; m++)
  {
    const TSMesh* mesh = s.meshes[m];
    const TSDecalMesh* decal = s.decalMeshes[m];
    if (decal)
    {
      out << "decal mesh " << decal->materialIndex << " starts";
      for (S32 p : decal->startPrimitive)
        out << " " << p;
      for (const TSMesh::Primitive& p : decal->primitives)
        out << " [" << p.start << "+" << p.numElements << " " << p.matIndex << "]";
      out << "\n";
    }
    // Both a decal's slot and an empty place end here; everything below dereferences the mesh.
    if (!mesh)
    {
      out << "mesh " << m << " none\n";
      continue;
    }
    out << "mesh " << m << " type " << mesh->getMeshType() << " frames " << mesh->numFrames << "/"
        << mesh->numMatFrames << " per frame " << mesh->vertsPerFrame << " flags " << mesh->getFlags() << "\n ";
    for (const Point3F& p : mesh->verts)
      point(p);
    for (const Point3F& p : mesh->norms)
      point(p);
    for (const Point2F& t : mesh->tverts)
      out << " <" << t.x << "," << t.y << ">";
    for (const TSMesh::Primitive& p : mesh->primitives)
      out << " [" << p.start << "+" << p.numElements << " " << p.matIndex << "]";
    for (S16 i : mesh->indices)
      out << " " << i;
    // The cast is unchecked, so the mesh type has to be tested first. The same holds for the
    // sorted mesh below.
    if (mesh->getMeshType() == TSMesh::SkinMeshType)
    {
      const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(mesh);
      out << " skin";
      for (const Point3F& p : skin->initialVerts)
        point(p);
      // Three parallel arrays describe the influences, one entry each: vertex 2 bound to bone 0
      // with weight 1 prints as "2:0:1".
      for (S32 i = 0; i < skin->weights.count; i++)
        out << " " << skin->vertexIndices[i] << ":" << skin->boneIndices[i] << ":" << skin->weights[i];
      for (S32 n : skin->nodeIndices)
        out << " n" << n;
    }
    if (mesh->getMeshType() == TSMesh::SortedMeshType)
    {
      const TSSortedMesh* sorted = static_cast<const TSSortedMesh*>(mesh);
      // The planes of the clusters are left out; only the primitive ranges and the links to the
      // front and back clusters are compared.
      for (const TSSortedMesh::Cluster& c : sorted->clusters)
        out << " cluster " << c.startPrimitive << "-" << c.endPrimitive << " " << c.frontCluster << " "
            << c.backCluster;
      out << " depth " << sorted->alwaysWriteDepth;
    }
    out << "\n";
  }
  return out.str();
}

using TSShapeOldVersions = ShapeTest;

// For each feature the version 19 shape is loaded once as the reference, then the same description
// is written by writeOld in each of seven old versions and must give the same summary: 5 features
// times 7 versions, 35 comparisons.
TEST_F(TSShapeOldVersions, EveryOldVersionReadsLikeTheCurrentLayout)
{
  const Feature features[] = {Feature::Plain, Feature::Skin, Feature::Sorted, Feature::Decal,
                              Feature::GroundFrames};
  for (Feature feature : features)
  {
    std::unique_ptr<TSShape> current = load(featureShape(feature, 19));
    // A fatal check ends the whole test, not just this round, because the summaries below would
    // dereference a null shape.
    ASSERT_TRUE(current) << featureName(feature);
    for (S32 version = 12; version <= 18; version++)
    {
      // The capture starts before the load and is new for each version, so a message of an earlier
      // round cannot satisfy the check below.
      ConsoleCapture capture;
      std::unique_ptr<TSShape> old = load(writeOld(featureShape(feature, version)));
      ASSERT_TRUE(old) << featureName(feature) << " v" << version << ": "
                       << (capture.lines().empty() ? "" : capture.lines().back());
      EXPECT_TRUE(capture.contains("... Shape with old version."));
      EXPECT_EQ(old->readVersion, version);
      // Both summaries get the same flag; otherwise the decal section alone would make them
      // differ.
      EXPECT_EQ(oldShapeSummary(*old, version >= 14), oldShapeSummary(*current, version >= 14))
          << featureName(feature) << " v" << version;
    }
  }
}

TEST_F(TSShapeOldVersions, SectionsBecomeTheTablesOfTheCurrentLayout)
{
  {
    // Two sub-shapes whose first objects are 0 and 3, in a shape of five objects.
    Shape s = plate(18);
    for (int i = 0; i < 4; i++)
      s.objects.push_back(Object{0, 0, 0, 0});
    // One state for each of the five objects, to match the four that were added.
    s.objectStates.assign(5, ObjectState());
    s.subShapeFirstNode = {0, 1};
    s.subShapeFirstObject = {0, 3};
    s.subShapeFirstDecal = {0, 0};
    std::unique_ptr<TSShape> shape = load(writeOld(s));
    ASSERT_TRUE(shape);
    // A count is the next sub-shape's first index less its own, and the last one runs to the end
    // of the table: 3 - 0 = 3 and 5 - 3 = 2.
    EXPECT_EQ(oldShapeTableValues(shape->subShapeNumObjects), (std::vector<S32>{3, 2}));
    // The shape has one node, so the second sub-shape starts at the end of the node table: 1 - 0 =
    // 1 and 1 - 1 = 0.
    EXPECT_EQ(oldShapeTableValues(shape->subShapeNumNodes), (std::vector<S32>{1, 0}));
    EXPECT_EQ(oldShapeTableValues(shape->subShapeNumDecals), (std::vector<S32>{0, 0}));
  }
  {
    // Before 14 every decal has a default state in front of the stored ones.
    Shape s = plate(13);
    s.decals = {Decal{0, 0, 0, 0}, Decal{0, 0, 0, 0}};
    s.decalStates = {7};
    std::unique_ptr<TSShape> shape = load(writeOld(s));
    ASSERT_TRUE(shape);
    // Two decals give two defaults of -1, which push the stored 7 from index 0 to index 2.
    EXPECT_EQ(oldShapeTableValues(shape->decalStates), (std::vector<S32>{-1, -1, 7}));
  }
  {
    // The smallest visible size is the last level whose size is not negative.
    Shape s = plate(12);
    // A copy, not a reference: the clear on the next line destroys the element it comes from.
    Detail d = s.details[0];
    s.details.clear();
    for (F32 size : {100.0f, 40.0f, -1.0f})
    {
      d.size = size;
      s.details.push_back(d);
    }
    std::unique_ptr<TSShape> shape = load(writeOld(s));
    ASSERT_TRUE(shape);
    // Of the sizes 100, 40 and -1 the last that is not negative is 40, at index 1; the negative
    // level is passed over.
    EXPECT_EQ(shape->minVisibleSize, 40.0f);
    EXPECT_EQ(shape->minVisibleDetail, 1);
    EXPECT_EQ(shape->details[1].averageError, -1.0f);
    EXPECT_EQ(shape->details[1].maxError, -1.0f);
  }
  {
    // Before 16 the mesh list comes from a list of indices: a negative one is a place without a mesh.
    Shape s = plate(15);
    s.oldMeshIndices = {-1, 0};
    // Slot 0 is the empty place and slot 1 takes stored mesh 0, so the object has to start at slot
    // 1 to find its mesh.
    s.objects[0].firstMesh = 1;
    std::unique_ptr<TSShape> shape = load(writeOld(s));
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->meshes.count, 2);
    EXPECT_EQ(shape->meshes[0], nullptr);
    ASSERT_NE(shape->getMesh(0, 0), nullptr);
    EXPECT_EQ(shape->getMesh(0, 0)->indices.count, 6);
  }
}

TEST_F(TSShapeOldVersions, OldMaterialFlagsAreCompleted)
{
  // Translucent materials of files before 16 are never environment-mapped; before exporter 116 the translucent
  // ones that repeat in neither direction get mip-maps with cleared edges.
  const struct
  {
    // Each row gives the version and exporter to write, then the flags expected for the two
    // materials. In the first row 0x7 becomes 0x47 and 0x4 becomes 0x144; with version 16 and
    // exporter 0 the second becomes 0x104, as 0x40 is added only before 16.
    S32 version, exporter;
    U32 wrapped, clamped;
  } cases[] = {
      {15, 0, 0x4 | 0x3 | 0x40, 0x4 | 0x40 | 0x100},
      {15, 116, 0x4 | 0x3 | 0x40, 0x4 | 0x40},
      {16, 0, 0x4 | 0x3, 0x4 | 0x100},
      {18, 200, 0x4 | 0x3, 0x4},
  };
  for (const auto& c : cases)
  {
    Shape s = plate(c.version);
    // The exporter alone decides on 0x100: at version 15, exporter 0 adds it to the clamped
    // material and exporter 116 does not.
    s.exporterVersion = c.exporter;
    s.materials = {Material{"glass", 0x4 | 0x3}, Material{"clamped", 0x4}};
    std::unique_ptr<TSShape> shape = load(writeOld(s));
    ASSERT_TRUE(shape) << c.version;
    EXPECT_EQ(shape->exporterVersion, c.exporter);
    EXPECT_EQ(shape->materialList->getFlags(0), c.wrapped) << c.version << "/" << c.exporter;
    EXPECT_EQ(shape->materialList->getFlags(1), c.clamped) << c.version << "/" << c.exporter;
  }
  // Without the flag there is no material list (and nothing may name a material).
  Shape bare = plate(17);
  bare.materials.clear();
  // Setting the bit keeps the rest of the word, but the primitive no longer refers to a list that
  // is not there.
  bare.meshes[0].primitives[0].material |= 0x10000000; // no material
  std::unique_ptr<TSShape> shape = load(writeOld(bare));
  ASSERT_TRUE(shape);
  // The pointer stays null instead of pointing to an empty list, so users of a shape must test it.
  EXPECT_EQ(shape->materialList, nullptr);
}

TEST_F(TSShapeOldVersions, OldSequencesAreStoredFrameByFrame)
{
  // Two nodes over two key frames, stored frame by frame; the old key-frame table gives the bases.
  Shape s = plate(16);
  s.nodes = {{1, -1}, {0, 0}};
  // The shape now has two nodes, and each needs a default rotation and translation.
  s.defaultRotations.assign(2, Quat16());
  s.defaultTranslations.assign(2, Vec3());
  s.subShapeNumNodes = {2};
  // The x values name the stored places: frame 0 holds 1 for node 0 and 2 for node 1, frame 1
  // holds 3 and 4.
  s.nodeRotations = {Quat16{1, 0, 0, 1}, Quat16{2, 0, 0, 1}, Quat16{3, 0, 0, 1}, Quat16{4, 0, 0, 1}};
  s.nodeTranslations = {Vec3{1, 0, 0}, Vec3{2, 0, 0}, Vec3{3, 0, 0}, Vec3{4, 0, 0}};
  Sequence q;
  q.numKeyframes = 2;
  q.duration = 1;
  // Bits 0 and 1 are set, so both nodes take part.
  q.rotation = {3};
  q.oldFirstKeyframe = 1;
  s.sequences = {q};
  // The sequence starts at entry 1, whose 2 counts the two default transforms in front: 2 - 2 = 0
  // is the base expected below. The 99 in entry 0 would give a wrong base if the reader ignored
  // the sequence's first key frame.
  s.oldKeyframes = {OldKeyframe{99, 0, 0}, OldKeyframe{2, 0, 0}, OldKeyframe{4, 0, 0}};
  std::unique_ptr<TSShape> shape = load(writeOld(s));
  ASSERT_TRUE(shape);
  const TSSequence& sequence = shape->sequences[0];
  EXPECT_EQ(sequence.baseRotation, 0);
  EXPECT_EQ(sequence.baseTranslation, 0);
  // Node 0's frames, then node 1's.
  ASSERT_EQ(shape->nodeRotations.size(), 4u);
  // Stored place frame * 2 + node moves to node * 2 + frame, so the order 1, 2, 3, 4 becomes 1, 3,
  // 2, 4.
  EXPECT_EQ(shape->nodeRotations[0].x, 1);
  EXPECT_EQ(shape->nodeRotations[1].x, 3);
  EXPECT_EQ(shape->nodeRotations[2].x, 2);
  EXPECT_EQ(shape->nodeRotations[3].x, 4);
  EXPECT_EQ(shape->nodeTranslations[1], Point3F(3, 0, 0));
}

TEST_F(TSShapeOldVersions, BrokenOldFilesAreRefused)
{
  Shape negativeSubShape = plate(18);
  for (int i = 0; i < 4; i++)
    negativeSubShape.objects.push_back(Object{0, 0, 0, 0});
  negativeSubShape.objectStates.assign(5, ObjectState());
  negativeSubShape.subShapeFirstNode = {0, 0};
  // The first sub-shape would have 0 - 3 = -3 objects. The node and decal starts are equal, so
  // only the object count goes negative.
  negativeSubShape.subShapeFirstObject = {3, 0};
  negativeSubShape.subShapeFirstDecal = {0, 0};
  Shape wideStart = plate(17);
  // 40000 lies above 32767, the largest signed 16-bit value.
  wideStart.oldPrimitiveStartBias = 40000;
  Bytes lyingNodes = writeOld(plate(18));
  // The low byte of a word comes first, so this is the highest one: a count of 1 becomes
  // 0x10000001, still positive but far more than the file can hold.
  lyingNodes[4 + 44 + 3] = 0x10; // the node count
  Bytes negativeObjects = writeOld(plate(18));
  const size_t objectsAt = 4 + 44 + 4 + 8; // after the one node
  // The highest byte carries the sign, so the count of 1 turns into 0xFF000001, which is
  // -16777215.
  negativeObjects[objectsAt + 3] = 0xFF;
  Shape badNormals = plate(16);
  badNormals.meshes[0].norms.pop_back();

  const struct
  {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"negative sub-shape object count", writeOld(negativeSubShape),
       "a sub-shape has a negative node, object or decal count"},
      {"primitive start beyond 16 bits", writeOld(wideStart), "a primitive's start or index count does not fit 16 bits"},
      {"node count beyond the file", lyingNodes, "a count is negative or larger than the file"},
      {"negative object count", negativeObjects, "a count is negative or larger than the file"},
      {"normals short of the vertices", writeOld(badNormals), "a mesh has not one normal per vertex"},
  };
  for (const auto& c : cases)
  {
    ConsoleCapture capture;
    EXPECT_FALSE(load(c.bytes)) << c.name;
    EXPECT_TRUE(capture.contains("Error: bad shape file.")) << c.name;
    // The reason is checked too, since a file refused for some other fault would pass the checks
    // above without testing this one.
    EXPECT_TRUE(capture.contains(c.reason)) << c.name;
  }
}

TEST_F(TSShapeOldVersions, CutOldFilesAreRefusedAtEveryLength)
{
  for (S32 version : {12, 15, 16, 17, 18})
    for (Feature feature : {Feature::Plain, Feature::Skin, Feature::Decal})
    {
      const Bytes whole = writeOld(featureShape(feature, version));
      // The whole file must load first; otherwise a refusal of its shorter pieces would prove
      // nothing.
      ASSERT_TRUE(load(whole)) << featureName(feature) << " v" << version;
      // Runs from the empty file to one byte short of the whole, so the reader must notice even a
      // missing last byte.
      for (size_t length = 0; length < whole.size(); length++)
      {
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(load(cut)) << featureName(feature) << " v" << version << " cut at " << length;
      }
    }
}

} // namespace
