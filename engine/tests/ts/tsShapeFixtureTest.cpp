// One shape file assembled by hand, value by value from the format's tables: the test writer must reproduce it byte
// for byte, and the engine must read it into the tables it describes.
#include "tsTestSupport.h"

#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <cstring>

namespace {

using namespace DtsTest;

U32 f(F32 value)
{
  U32 bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

/// A version 24 plate: one node "root", one object "plate" with one mesh (a square of two triangles), one detail
/// "detail2" of size 2, one material "plate", no sequences.
Bytes handAssembledPlate()
{
  const U32 m1 = U32(-1);
  const std::vector<U32> words = {
      // counts: nodes, objects, decals, sub-shapes, image lists; rotations, translations, three scale counts;
      // ground frames; object states, decal states, triggers, details, meshes; names; minimum size and detail
      1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 3, 2, 0,
      0, // guard 0
      f(1.5f), f(0), f(0), f(0), f(0), f(-1), f(-1), f(0), f(1), f(1), f(0), // radii, center, bounds
      1, // guard 1
      1, m1, m1, m1, m1, // node: name 1, no parent, three computed words
      2,                 // guard 2
      0, 1, 0, 0, m1, m1, // object: name 0, one mesh from mesh 0, node 0, two computed words
      3, 4, 5,           // guards after objects, decals, image lists
      0, 0, 0,           // sub-shape first node, object, decal
      6,                 // guard
      1, 1, 0,           // sub-shape node, object and decal counts
      7,                 // guard
      f(0), f(0), f(0),  // default translation of node 0
      8, 9, 10,          // guards after the transforms, the scales and the ground frames
      f(1), 0, 0,        // object state: visible, frame 0, material frame 0
      11, 12, 13,        // guards after object states, decal states and triggers
      2, 0, 0, f(2), f(-1), f(-1), 0, // detail: name 2, sub-shape 0, object detail 0, size 2, errors, polygons
      14,                // guard
      0,                 // mesh 0: type plain
      15,                // its opening guard
      1, 1, m1,          // frames, material frames, no parent
      f(-1), f(-1), f(0), f(1), f(1), f(0), f(0), f(0), f(0), 1, // bounds, center, radius 1
      4, f(-1), f(-1), f(0), f(1), f(-1), f(0), f(1), f(1), f(0), f(-1), f(1), f(0), // four vertices
      4, f(0), f(0), f(1), f(0), f(1), f(1), f(0), f(1),                             // four coordinates
      f(0), f(0), f(1), f(0), f(0), f(1), f(0), f(0), f(1), f(0), f(0), f(1),         // four normals
      1,                 // one primitive
      0,                 // its material word: material 0, triangle list
      6,                 // six indices
      0,                 // no merge indices
      4, 0,              // vertices per frame, flags
      16,                // the mesh's closing guard
      17,                // guard after the meshes
      18,                // guard after the names
  };
  const std::vector<U16> halves = {
      0, 1, 2, 3, 4, 5, 6, 7, // guards
      0, 0, 0, 32767,         // default rotation of node 0
      8, 9, 10, 11, 12, 13, 14, 15, // guards
      0, 6,                   // primitive: first index 0, six indices
      0, 1, 2, 0, 2, 3,       // indices
      16, 17, 18,             // guards
  };
  std::vector<U8> bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, // guards
                           0, 1, 2, 3,                                          // encoded normals (skipped)
                           16, 17};
  for (const char* name : {"plate", "root", "detail2"})
    bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
  bytes.push_back(18);

  Bytes file;
  auto u32 = [&](U32 v) {
    for (int i = 0; i < 4; i++)
      file.push_back(U8(v >> (8 * i)));
  };
  const U32 halfWords = U32(halves.size() + 1) / 2;
  const U32 byteWords = U32(bytes.size() + 3) / 4;
  u32(24);                                              // version
  u32(U32(words.size()) + halfWords + byteWords);       // block size in words
  u32(U32(words.size()));                               // start of the 16-bit part
  u32(U32(words.size()) + halfWords);                   // start of the 8-bit part
  for (U32 w : words)
    u32(w);
  for (U32 i = 0; i < halfWords * 2; i++)
  {
    const U16 h = i < halves.size() ? halves[i] : 0;
    file.push_back(U8(h));
    file.push_back(U8(h >> 8));
  }
  for (U32 i = 0; i < byteWords * 4; i++)
    file.push_back(i < bytes.size() ? bytes[i] : 0);
  u32(0);                                               // no sequences
  file.push_back(1);                                    // material list version
  u32(1);
  file.push_back(5);
  for (char c : std::string("plate"))
    file.push_back(U8(c));
  u32(3);                                               // flags: repeats in S and T
  u32(m1);                                              // reflectance, bump and detail maps
  u32(m1);
  u32(m1);
  u32(f(1));                                            // detail scale
  u32(f(1));                                            // reflection amount
  return file;
}

TEST(TSShapeFixture, TheWriterReproducesTheHandAssembledFile)
{
  EXPECT_EQ(writeShape(plate(24)), handAssembledPlate());
}

class TSShapeFixtureLoad : public ShapeTest
{
};

TEST_F(TSShapeFixtureLoad, TheHandAssembledFileReadsIntoItsTables)
{
  ConsoleCapture capture;
  std::unique_ptr<TSShape> shape = load(handAssembledPlate());
  ASSERT_TRUE(shape) << (capture.lines().empty() ? "" : capture.lines().back());
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(shape->readVersion, 24);
  EXPECT_EQ(shape->nodes.count, 1);
  EXPECT_STREQ(shape->getName(shape->nodes[0].nameIndex), "root");
  EXPECT_EQ(shape->nodes[0].parentIndex, -1);
  EXPECT_EQ(shape->nodes[0].firstObject, 0);
  ASSERT_EQ(shape->objects.count, 1);
  EXPECT_STREQ(shape->getName(shape->objects[0].nameIndex), "plate");
  EXPECT_EQ(shape->radius, 1.5f);
  EXPECT_EQ(shape->bounds.max, Point3F(1, 1, 0));
  EXPECT_EQ(shape->minVisibleSize, 2.0f);
  ASSERT_EQ(shape->details.count, 1);
  EXPECT_EQ(shape->details[0].polyCount, 2);
  TSMesh* mesh = shape->getMesh(0, 0);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->verts.count, 4);
  EXPECT_EQ(mesh->verts[2], Point3F(1, 1, 0));
  EXPECT_EQ(mesh->tverts[3].y, 1.0f);
  EXPECT_EQ(mesh->indices.count, 6);
  EXPECT_EQ(mesh->indices[5], 3);
  ASSERT_TRUE(shape->materialList);
  EXPECT_STREQ(shape->materialList->getMaterialName(0), "plate");
  EXPECT_EQ(shape->materialList->getFlags(0), 3u);
  EXPECT_EQ(shape->subShapeFirstTranslucentObject[0], 1);
}

} // namespace
