// What a shape computes once read: the node, object and decal lists, the scale flags, the fades between detail
// levels, polygon counts, the first translucent object of each sub-shape, the merge buffer; look-ups by name; and
// the small value types (bit sets, packed rotations and their interpolation, the material list's stored form).
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include "core/memStream.h"
#include "ts/tsBitSet.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSortedMesh.h"
#include "ts/tsTransform.h"

#include <cmath>
#include <cstring>

namespace {

using namespace DtsTest;

// Most tests on this fixture follow one pattern: take a small valid shape, change a few of its
// stored tables, load it and check what the engine derived from them. Tables that run in parallel,
// such as nodes with their default transforms or objects with their states, have to be resized
// together with the counts of the sub-shape.
class TSShapeModel : public ShapeTest
{
};

TEST_F(TSShapeModel, ChildrenFollowTheirParentsInIndexOrderWhateverTheOrderOfTheTable)
{
  // Node 0's parent is node 3, which comes after it; node 2 and node 1 hang from node 3 too.
  Shape s = plate(24);
  // The second value of each pair is the parent: node 3 is the root, nodes 0 and 1 are its
  // children, and node 2 is a child of node 1.
  s.nodes = {{1, 3}, {1, 3}, {1, 1}, {1, -1}};
  s.defaultRotations.resize(4);
  s.defaultTranslations.resize(4);
  s.subShapeNumNodes[0] = 4;
  s.objects = {{0, 1, 0, 3}, {0, 1, 0, 3}};
  s.objectStates.resize(2);
  s.subShapeNumObjects[0] = 2;
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  // The links form lists ended by -1: from node 3 to its first child 0, on to sibling 1, then the
  // end. The two objects on node 3 are chained the same way.
  EXPECT_EQ(shape->nodes[3].firstChild, 0);
  EXPECT_EQ(shape->nodes[0].nextSibling, 1);
  EXPECT_EQ(shape->nodes[1].nextSibling, -1);
  EXPECT_EQ(shape->nodes[1].firstChild, 2);
  EXPECT_EQ(shape->nodes[3].firstObject, 0);
  EXPECT_EQ(shape->objects[0].nextSibling, 1);
  EXPECT_EQ(shape->objects[1].nextSibling, -1);
}

TEST_F(TSShapeModel, TheLargestScaleKindOfAnySequenceWins)
{
  struct Case
  {
    std::vector<U32> sequenceFlags;
    U32 expected;
  };
  // The result is the largest scale bit and not a union: 0x1 and 0x4 give 4, not 5. The order of
  // the sequences does not matter, as 0x2 followed by 0x1 still gives 2, and the bits 0x8 and 0x10
  // are not scale kinds, so they must not show.
  const Case cases[] = {{{}, 0}, {{0x10}, 0}, {{0x1, 0x4}, 4}, {{0x2, 0x1}, 2}, {{0x1 | 0x8}, 1}};
  for (const Case& c : cases)
  {
    Shape s = plate(24);
    for (U32 flags : c.sequenceFlags)
    {
      Sequence q;
      q.flags = flags;
      s.sequences.push_back(q);
    }
    std::unique_ptr<TSShape> shape = load(s);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->flags & TSShape::AnyScale, c.expected);
  }
}

TEST_F(TSShapeModel, DetailLevelsFadeTowardsTheNextLevel)
{
  // Sizes 100, 50 (followed by a billboard), the billboard, and a level never chosen by size.
  Shape s = plate(24);
  // One detail record is changed and pushed again for each level, so a field keeps its last value
  // until it is set anew. That is why the sub-shape goes back to 0 after the billboard.
  Detail d = s.details[0];
  s.details.clear();
  for (F32 size : {100.0f, 50.0f})
  {
    d.size = size;
    s.details.push_back(d);
  }
  d.subShape = -1;
  d.objectDetail = 0;
  d.size = 20;
  s.details.push_back(d);
  d.subShape = 0;
  d.size = -1;
  s.details.push_back(d);
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  // Each column is one level. Level 0 is followed by an ordinary level and gets -1 twice; level 1
  // is followed by the billboard and gets 0.15 and 0.1. The last two columns are the billboard
  // itself and the level of negative size.
  const F32 in[] = {-1, 0.15f, 0, 0}, out[] = {-1, 0.1f, -1, 0};
  for (S32 i = 0; i < 4; i++)
  {
    EXPECT_EQ(shape->alphaIn[i], in[i]) << i;
    EXPECT_EQ(shape->alphaOut[i], out[i]) << i;
  }
  // A billboard has no sub-shape whose meshes could be counted, so its polygon count is 0.
  EXPECT_EQ(shape->details[2].polyCount, 0);
}

TEST_F(TSShapeModel, PolygonsCountTrianglesOfListsAndStrips)
{
  struct Case
  {
    const char* what;
    std::vector<Primitive> primitives;
    std::vector<S16> indices;
    S32 polygons;
    S32 primitivesKept;
  };
  // A list gives a third of its indices, rounded down, so 7 make 2 triangles; a strip, marked by
  // 0x40000000, gives its length less 2. In the last case the strip of 3 gives 1, the strip of 2
  // is dropped and the list of 3 gives 1: two triangles from two kept primitives.
  const Case cases[] = {
      {"a list of 6", {{0, 6, 0}}, {0, 1, 2, 0, 2, 3}, 2, 1},
      {"a strip of 5", {{0, 5, 0x40000000}}, {0, 1, 2, 3, 0}, 3, 1},
      {"a strip of 2 is dropped", {{0, 2, 0x40000000}}, {0, 1}, 0, 0},
      {"a list of 7 keeps two triangles", {{0, 7, 0}}, {0, 1, 2, 0, 2, 3, 1}, 2, 1},
      {"a strip, a short strip and a list", {{0, 3, 0x40000000}, {3, 2, 0x40000000}, {5, 3, 0}},
       {0, 1, 2, 2, 3, 1, 2, 3}, 2, 2},
  };
  for (const Case& c : cases)
  {
    Shape s = plate(24);
    s.meshes[0].primitives = c.primitives;
    s.meshes[0].indices = c.indices;
    std::unique_ptr<TSShape> shape = load(s);
    ASSERT_TRUE(shape) << c.what;
    const TSMesh* mesh = shape->meshes[0];
    EXPECT_EQ(mesh->getNumPolys(), c.polygons) << c.what;
    // The plate has one object with one mesh, so the total of the detail level must equal the
    // count of that mesh.
    EXPECT_EQ(shape->details[0].polyCount, c.polygons) << c.what;
    EXPECT_EQ(mesh->primitives.count, c.primitivesKept) << c.what;
  }
}

TEST_F(TSShapeModel, ASortedMeshCountsAlongItsFrontClustersAndStopsOnALoop)
{
  for (bool loop : {false, true})
  {
    Shape s = featureShape(Feature::Sorted, 24);
    // With the front of cluster 1 set to 0, the chain can lead back to a cluster already visited.
    // The count must still end, and with the same total of 2.
    if (loop)
      s.meshes[0].clusters[1].front = 0;
    std::unique_ptr<TSShape> shape = load(s);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->meshes[0]->getNumPolys(), 2) << loop;
  }
}

TEST_F(TSShapeModel, EachSubShapeFindsItsFirstTranslucentObject)
{
  // Two sub-shapes of two objects each; only object 3 (the second of sub-shape 1) is translucent.
  Shape s = plate(24);
  // The third value is the object's first mesh: objects 0 to 2 use mesh 0, and object 3 uses mesh
  // 1, which gets the translucent material below.
  s.objects = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}};
  s.objectStates.resize(4);
  s.subShapeFirstNode = {0, 0};
  s.subShapeNumNodes = {1, 0};
  s.subShapeFirstObject = {0, 2};
  // Objects 0 and 1 belong to the first sub-shape, 2 and 3 to the second. Each of these lists
  // needs one entry per sub-shape.
  s.subShapeNumObjects = {2, 2};
  s.subShapeFirstDecal = {0, 0};
  s.subShapeNumDecals = {0, 0};
  s.meshes.push_back(plateMesh());
  s.meshes[1].primitives[0].material = 1;
  s.materials.push_back(Material{"glass", 0x4 | 0x3});
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  // A sub-shape without translucent objects gets the index just past its last object, here 0 + 2 =
  // 2, so a loop over its opaque objects can end there. Sub-shape 1 finds object 3.
  EXPECT_EQ(shape->subShapeFirstTranslucentObject[0], 2);
  EXPECT_EQ(shape->subShapeFirstTranslucentObject[1], 3);
  EXPECT_TRUE(shape->flags & TSShape::HasTranslucency);

  // A translucent material that is a map only does not count.
  s.materials[1].flags |= 0x20000000;
  shape = load(s);
  ASSERT_TRUE(shape);
  // With no translucent object left, sub-shape 1 also falls back to the index past its end, 2 + 2
  // = 4.
  EXPECT_EQ(shape->subShapeFirstTranslucentObject[1], 4);
  EXPECT_FALSE(shape->flags & TSShape::HasTranslucency);
}

// An object's meshes are alternatives that share one range, so it needs room for its largest merge
// list and not for the sum. The first object needs 2, the larger of 2 and 1, and the second needs
// 2 for mesh 0, which makes 4 in all.
TEST_F(TSShapeModel, EachObjectsMeshesShareOnePlaceInTheMergeBuffer)
{
  Shape s = featureShape(Feature::SharedParent, 24);
  s.meshes[0].mergeIndices = {0, 1};
  s.meshes[1].mergeIndices = {2};
  s.objects.push_back(Object{0, 1, 0, 0});
  s.objectStates.resize(2);
  s.subShapeNumObjects[0] = 2;
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->meshes[0]->mergeBufferStart, 2); // the second object's start; both name mesh 0
  EXPECT_EQ(shape->meshes[1]->mergeBufferStart, 0);
  EXPECT_EQ(shape->mergeBufferSize, 4);
}

TEST_F(TSShapeModel, NamesAreFoundWithoutRegardToCase)
{
  std::unique_ptr<TSShape> shape = load(featureShape(Feature::Plain, 24));
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->findName("PLATE"), 0);
  EXPECT_EQ(shape->findName("missing"), -1);
  EXPECT_EQ(shape->findSequenceByName("Turn"), 0);
  // "root" is in the name table but names a node, so a search among the sequences must not find
  // it.
  EXPECT_EQ(shape->findSequenceByName("root"), -1);
  EXPECT_EQ(shape->findNode(shape->findName("root")), 0);
  EXPECT_EQ(shape->findDetailByNameIndex(shape->findName("detail2")), 0);
  // An index outside the name table, on either side, gives an empty string and not a null pointer,
  // so callers can print or compare the result directly.
  EXPECT_STREQ(shape->getName(-1), "");
  EXPECT_STREQ(shape->getName(99), "");
}

TEST_F(TSShapeModel, MeshBoundsFollowTheTransform)
{
  std::unique_ptr<TSShape> shape = load(plate(24));
  ASSERT_TRUE(shape);
  MatrixF m(true);
  m.setPosition(Point3F(10, 0, 0));
  Box3F box;
  Point3F middle;
  F32 radius = 0;
  shape->meshes[0]->computeBounds(m, box, 0, &middle, &radius);
  EXPECT_EQ(box.min, Point3F(9, -1, 0));
  EXPECT_EQ(box.max, Point3F(11, 1, 0));
  EXPECT_EQ(middle, Point3F(10, 0, 0));
  // The radius is measured from the middle of the box: the corners of the plate lie 1 away along X
  // and along Y, hence the square root of 2. Moving the plate does not change it.
  EXPECT_FLOAT_EQ(radius, std::sqrt(2.0f));

  TSMesh empty;
  // The box and the radius still hold the plate's results here, so the zeros show that a mesh
  // without vertices overwrites them.
  empty.computeBounds(m, box, -1, &middle, &radius);
  EXPECT_EQ(box.max, Point3F(0, 0, 0));
  EXPECT_EQ(radius, 0.0f);
}

TEST(TSBitSet, SetsClearsAndWalksItsMembers)
{
  TSBitSet set;
  // An empty set starts at 192, one past its last possible member, and ends at 0. A loop from
  // start() therefore does nothing.
  EXPECT_EQ(set.start(), 192);
  EXPECT_EQ(set.end(), 0);
  // 33 members fill the first 32-bit word and one bit of the second, which tests the step across a
  // word boundary; clearAll(33) below must stop at the same bit.
  set.setAll(33);
  for (S32 i = 0; i < 192; i++)
    EXPECT_EQ(set.test(i), i < 33) << i;
  set.set(100);
  set.clearAll(33);
  EXPECT_EQ(set.start(), 100);
  EXPECT_EQ(set.end(), 101);
  S32 i = 191;
  // Stepping on from the last possible member must give 192 and not look beyond the storage. The
  // walks below rely on that value to stop.
  set.next(i);
  EXPECT_EQ(i, 192);

  TSBitSet members;
  // These members sit at the edges of the words: first and last bit of word 0, first bit of word
  // 1, last bit of word 2 and the last bit of the set.
  for (S32 m : {0, 31, 32, 95, 191})
    members.set(m);
  std::vector<S32> walked;
  for (S32 m = members.start(); m < 192; members.next(m))
    walked.push_back(m);
  EXPECT_EQ(walked, (std::vector<S32>{0, 31, 32, 95, 191}));
  EXPECT_EQ(members.count(), 5);

  TSBitSet copy = members;
  copy.takeAway(members);
  EXPECT_FALSE(copy.testAll());
  copy = members;
  // Overlapping with an empty set changes nothing, so the operation adds members; an intersection
  // would have emptied the copy.
  copy.overlap(TSBitSet());
  EXPECT_TRUE(copy == members);
}

TEST(TSBitSet, ReadsItsStoredFormAndRefusesMoreWordsThanItHolds)
{
  // The second number, 2, is how many words follow. The first word, 5, has bits 0 and 2; the
  // second has its top bit, which is member 32 + 31 = 63.
  const U8 twoWords[] = {64, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0x80};
  MemStream stream(sizeof twoWords, const_cast<U8*>(twoWords), true, false);
  TSBitSet set;
  ASSERT_TRUE(set.read(stream));
  std::vector<S32> members;
  for (S32 m = set.start(); m < 192; set.next(m))
    members.push_back(m);
  EXPECT_EQ(members, (std::vector<S32>{0, 2, 63}));
  EXPECT_EQ(set.end(), 64);

  // The set holds six words. All seven are present in the buffer, so it is the count that causes
  // the refusal and not a lack of data. The set still held 0, 2 and 63, so the last check shows
  // that a failed read leaves it empty.
  U8 sevenWords[8 + 7 * 4] = {0, 0, 0, 0, 7};
  MemStream tooMany(sizeof sevenWords, sevenWords, true, false);
  EXPECT_FALSE(set.read(tooMany));
  EXPECT_FALSE(set.testAll());
}

TEST(TSPackedQuat, PacksAndUnpacksWithTheScaleOf32767)
{
  TSPackedQuat q;
  q.set(QuatF(1.0f, -1.0f, 0.5f, 0.0f));
  EXPECT_EQ(q.x, 32767);
  EXPECT_EQ(q.y, -32767);
  // 0.5 × 32767 is 16383.5, and the fraction is cut off, not rounded up.
  EXPECT_EQ(q.z, 16383);
  const QuatF back = q.getQuatF();
  EXPECT_EQ(back.x, 1.0f);
  EXPECT_EQ(back.y, -1.0f);
  // Input out of range is clamped to the limits of 16 bits, so -2 gives -32768, one below the
  // value stored for -1. Not-a-number becomes 0.
  q.set(QuatF(std::nanf(""), 2.0f, -2.0f, 0));
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 32767);
  EXPECT_EQ(q.z, -32768);
}

TEST(TSTransform, InterpolationTakesTheShortWayAndStaysNearUnitLength)
{
  // A turn of 45 degrees about Z. Its negative stands for the same rotation, so halfway between
  // the two nothing should turn; without the change of sign the sum would be zero and could not be
  // normalised.
  const QuatF q(0.0f, 0.0f, 0.38268343f, 0.9238795f);
  const QuatF minus(-q.x, -q.y, -q.z, -q.w);
  QuatF out;
  TSTransform::interpolate(q, minus, 0.5f, &out);
  // q is negated first, so the result is -q (the same rotation), normalised.
  EXPECT_NEAR(out.z, -q.z, 2e-3f);
  EXPECT_NEAR(out.w, -q.w, 2e-3f);
  TSTransform::interpolate(q, QuatF(), 0.0f, &out);
  EXPECT_NEAR(out.w, q.w, 2e-3f);
  // Halfway through a half turn the sum of squares is 0.5: the polynomial stands in for 1/sqrt(0.5).
  TSTransform::interpolate(QuatF(), QuatF(0, 0, 1, 0), 0.5f, &out);
  // At 0.5 the polynomial gives about 1.391, where the exact factor is about 1.414. Both z and w
  // become about 0.696 and their squares add up to about 0.968, hence the tolerance of 0.05 below.
  const F32 f = 0.5f * (0.699368f * 0.5f - 1.819985f) + 2.126369f;
  EXPECT_EQ(out.z, 0.5f * f);
  EXPECT_NEAR(out.z * out.z + out.w * out.w, 1.0f, 0.05f);
}

TEST(TSTransform, ScalesApplyOnTheRight)
{
  MatrixF m(true);
  m.setPosition(Point3F(1, 2, 3));
  TSTransform::applyScale(2.0f, &m);
  Point3F p;
  m.mulP(Point3F(1, 1, 1), &p);
  // The point is scaled first and moved afterwards: 2 × 1 + (1, 2, 3) = (3, 4, 5). With the scale
  // on the left the position would be doubled too, giving (4, 6, 8).
  EXPECT_EQ(p, Point3F(3, 4, 5));

  // Doubling along the rotated X axis (rotation of 90 degrees about Z) doubles Y.
  MatrixF n(true);
  TSTransform::applyScale(QuatF(0, 0, 0.70710677f, 0.70710677f), Point3F(2, 1, 1), &n);
  n.mulP(Point3F(1, 1, 1), &p);
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 1.0f, 1e-5f);
}

class TSMaterialListRead : public ShapeTest
{
protected:
  /// The material section of a file of the version, for two materials ("skin" and the given second name).
  static Bytes section(S32 version, const std::string& second, U32 secondFlags)
  {
    // One byte for the version of the list, then the number of materials as four bytes, low byte
    // first.
    Bytes b = {1, 2, 0, 0, 0};
    for (const std::string& name : {std::string("skin"), second})
    {
      b.push_back(U8(name.size()));
      b.insert(b.end(), name.begin(), name.end());
    }
    auto u32 = [&](U32 v) {
      for (int i = 0; i < 4; i++)
        b.push_back(U8(v >> (8 * i)));
    };
    auto f32 = [&](F32 v) {
      U32 bits;
      std::memcpy(&bits, &v, 4);
      u32(bits);
    };
    if (version > 1)
    {
      u32(0x4);
      u32(secondFlags);
    }
    // Values are stored field by field and not material by material: reflectance maps 1 and 0,
    // bump maps -1 and -1, detail maps -1 and 1. Material 1 thus has reflectance map 0 and detail
    // map 1.
    if (version > 4)
      for (U32 v : {1u, 0u, U32(-1), U32(-1), U32(-1), 1u})
        u32(v);
    if (version >= 12)
    {
      f32(2);
      f32(3);
    }
    if (version > 20)
    {
      f32(0.5f);
      f32(0.25f);
    }
    return b;
  }
};

TEST_F(TSMaterialListRead, EachVersionReadsTheValuesItStores)
{
  struct Case
  {
    S32 version;
    U32 flags0;
    S32 reflectance1;
    S32 detail1;
    F32 detailScale0;
    F32 reflection0;
  };
  // The versions lie on both sides of the steps in the format. Detail scale 2 appears at 15, since
  // the field is stored from 12 on, and reflection 0.5 appears at 21; where a field is not stored,
  // both values are 1.
  const Case cases[] = {
      {1, 3, 1, -1, 1, 1},        // flags 3 everywhere, each material its own reflectance map
      {4, 0x4 | 0x40, 1, -1, 1, 1}, // before 16 translucent materials are never environment-mapped
      {15, 0x4 | 0x40, 0, 1, 2, 1},
      {16, 0x4, 0, 1, 2, 1},
      {20, 0x4, 0, 1, 2, 1},
      {21, 0x4, 0, 1, 2, 0.5f},
  };
  for (const Case& c : cases)
  {
    Bytes bytes = section(c.version, "rock", 0);
    MemStream stream(U32(bytes.size()), bytes.data(), true, false);
    TSMaterialList list;
    ASSERT_TRUE(list.read(stream, c.version)) << c.version;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.getFlags(0), c.flags0) << c.version;
    EXPECT_EQ(list.getReflectanceMap(1), c.reflectance1) << c.version;
    EXPECT_EQ(list.getDetailMap(1), c.detail1) << c.version;
    EXPECT_EQ(list.getDetailScale(0), c.detailScale0) << c.version;
    EXPECT_EQ(list.getReflectionAmount(0), c.reflection0) << c.version;
    // The whole section must be consumed, no more and no less, or whatever is read next from the
    // same stream would begin in the wrong place.
    EXPECT_EQ(stream.getPosition(), bytes.size()) << c.version;
  }
}

TEST_F(TSMaterialListRead, ImageFileListsLoseTheirNames)
{
  struct Case
  {
    S32 version;
    const char* name;
    U32 flags;
    const char* kept;
  };
  // In version 5 the file extension decides; from 6 on the extension is ignored and the flag
  // 0x08000000 decides, so "lava.IFL" keeps its name without the flag and "water" loses its name
  // with it.
  const Case cases[] = {
      {5, "lava.IFL", 0, ""},
      {6, "lava.IFL", 0, "lava.IFL"},
      {6, "lava.IFL", 0x08000000, ""},
      {24, "water", 0x08000000, ""},
  };
  for (const Case& c : cases)
  {
    Bytes bytes = section(c.version, c.name, c.flags);
    MemStream stream(U32(bytes.size()), bytes.data(), true, false);
    TSMaterialList list;
    ASSERT_TRUE(list.read(stream, c.version));
    EXPECT_STREQ(list.getMaterialName(1), c.kept) << c.version << " " << c.name;
    EXPECT_STREQ(list.getMaterialName(0), "skin");
  }
}

TEST_F(TSMaterialListRead, ACutSectionFailsAndAppendedMaterialsMapThemselves)
{
  Bytes bytes = section(24, "rock", 0);
  // The missing byte belongs to the last reflection amount, so the read has to notice a shortage
  // even in the final value of the section.
  bytes.resize(bytes.size() - 1);
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  TSMaterialList list;
  EXPECT_FALSE(list.read(stream, 24));

  TSMaterialList grown;
  // With the maps left out, the material becomes its own reflectance map and has no detail map,
  // which is why its detail texture is null. The second material names material 0 for both.
  grown.push_back("frame", 0x10000000);
  grown.push_back("other", 0, 0, -1, 0, 2.0f, 1.0f);
  EXPECT_EQ(grown.getReflectanceMap(0), 0);
  EXPECT_EQ(grown.getReflectanceMap(1), 0);
  EXPECT_EQ(grown.getDetailTexture(0), nullptr);
  EXPECT_EQ(grown.getDetailTexture(1), &grown.getMaterial(0));
  TSMaterialList copy(grown);
  EXPECT_EQ(copy.getFlags(0), 0x10000000u);
  EXPECT_EQ(copy.getDetailScale(1), 2.0f);
}

} // namespace

namespace {

using namespace DtsTest;

class TSMeshMerge : public ShapeTest
{
};

TEST_F(TSMeshMerge, MergeVerticesMoveTowardsTheirSourcesAndComeBack)
{
  // Vertices 2 and 3 merge: 2 onto vertex 0, 3 onto the saved vertex 2.
  Shape s = plate(24);
  // The list belongs to the last vertices of the mesh: two entries for four vertices start at 4 -
  // 2 = 2.
  s.meshes[0].mergeIndices = {0, 2};
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  TSMesh* mesh = shape->meshes[0];
  struct Case
  {
    F32 fraction;
    Point3F vertex2, vertex3;
    F32 u2, u3;
  };
  // Fraction 1 leaves the vertices in place and 0 puts them on their sources. At 0.5, vertex 3
  // lies halfway between (-1, 1) and the original (1, 1), at (0, 1); had it used vertex 2 after
  // its move to (0, 0), it would be at (-0.5, 0.5).
  const Case cases[] = {
      {1.0f, Point3F(1, 1, 0), Point3F(-1, 1, 0), 1, 0},
      {0.0f, Point3F(-1, -1, 0), Point3F(1, 1, 0), 0, 1},
      {0.5f, Point3F(0, 0, 0), Point3F(0, 1, 0), 0.5f, 0.5f},
  };
  for (const Case& c : cases)
  {
    mesh->morphMergeVertices(c.fraction);
    EXPECT_EQ(mesh->verts[2], c.vertex2) << c.fraction;
    EXPECT_EQ(mesh->verts[3], c.vertex3) << c.fraction;
    EXPECT_EQ(mesh->tverts[2].x, c.u2) << c.fraction;
    EXPECT_EQ(mesh->tverts[3].x, c.u3) << c.fraction;
    EXPECT_EQ(mesh->verts[0], Point3F(-1, -1, 0)) << c.fraction;
    // The morph changes the mesh's own vertices, so they are put back before the next fraction;
    // each case then starts from the loaded positions.
    mesh->restoreMergeVertices();
    EXPECT_EQ(mesh->verts[2], Point3F(1, 1, 0)) << c.fraction;
    EXPECT_EQ(mesh->verts[3], Point3F(-1, 1, 0)) << c.fraction;
    EXPECT_EQ(mesh->tverts[3].y, 1.0f) << c.fraction;
  }
}

} // namespace
