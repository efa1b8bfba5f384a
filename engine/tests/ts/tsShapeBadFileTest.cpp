// Broken shape files: every count, range and index that could make a reader or a later user step outside a table
// is refused with "Error: bad shape file.", and a file cut short anywhere is refused without reading past its end.
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <functional>
#include <limits>

namespace {

using namespace DtsTest;

// These tests start from a shape the test writer can produce, damage it at one of several levels,
// and check what the loader makes of it. Damage goes into the Shape model before writing, into the
// words of a written file, into the length of the file, or into a Block whose three parts are
// written back with writeFile. Not all damage is fatal: missing material values, altered guards
// and an unknown mesh type still give a shape. Where messages are checked, a ConsoleCapture is
// created before the load under test, since it has to be listening when the message is printed.
class TSShapeBadFile : public ShapeTest
{
};

struct BadCase
{
  // Printed with a failed check; it is the sole way to tell which entry failed, as the cases share
  // one loop.
  const char* what;
  Feature base;
  // Edits the shape in place, after that same shape has loaded unbroken. The lambdas capture
  // nothing, so a case can run again for the next version on a new shape.
  std::function<void(Shape&)> breakIt;
};

TEST_F(TSShapeBadFile, EveryIndexOutsideItsTableIsRefused)
{
  // An entry should break one rule and keep the others, or it may be refused for the wrong reason.
  // That is why some edits touch a second table: the case with too few object states also clears
  // the sequences, which have object state keys of their own, and the skin index case enlarges
  // tverts along with vertsPerFrame. Likewise merge index {4} is wrong by value, while {0, 1, 2,
  // 3, 0} stays within 0 to 3 and is wrong by its length of five.
  const BadCase cases[] = {
      {"node parent beyond the nodes", Feature::Plain, [](Shape& s) { s.nodes[0].parent = 1; }},
      {"node parent below -1", Feature::Plain, [](Shape& s) { s.nodes[0].parent = -2; }},
      {"node its own parent", Feature::Plain, [](Shape& s) { s.nodes[0].parent = 0; }},
      {"two nodes in a cycle", Feature::Skin, [](Shape& s) { s.nodes[0].parent = 1; }},
      {"parent of a later node beyond the nodes", Feature::Skin,
       [](Shape& s) { s.nodes[0].parent = 1; s.nodes[1].parent = 100000; }},
      {"object on a missing node", Feature::Plain, [](Shape& s) { s.objects[0].node = 3; }},
      {"object meshes past the table", Feature::Plain, [](Shape& s) { s.objects[0].numMeshes = 2; }},
      {"object meshes before the table", Feature::Plain, [](Shape& s) { s.objects[0].firstMesh = -1; }},
      {"object name beyond the names", Feature::Plain, [](Shape& s) { s.objects[0].name = 9; }},
      {"decal on a missing object", Feature::Decal, [](Shape& s) { s.decals[0].object = 1; }},
      {"decal meshes past the table", Feature::Decal, [](Shape& s) { s.decals[0].firstMesh = 2; }},
      {"decal primitive past its indices", Feature::Decal, [](Shape& s) { s.meshes[1].primitives[1].count = 4; }},
      {"decal state past its primitives", Feature::Decal, [](Shape& s) { s.meshes[1].startPrimitive[1] = 3; }},
      {"fewer decal states than decals", Feature::Decal, [](Shape& s) { s.decalStates.clear(); }},
      {"image list on a missing material", Feature::Plain,
       [](Shape& s) { s.iflMaterials.push_back(IflMaterial{0, 1}); }},
      {"sub-shape objects past the table", Feature::Plain, [](Shape& s) { s.subShapeNumObjects[0] = 2; }},
      {"sub-shape nodes before the table", Feature::Plain, [](Shape& s) { s.subShapeFirstNode[0] = -1; }},
      {"detail of a missing sub-shape", Feature::Plain, [](Shape& s) { s.details[0].subShape = 1; }},
      {"detail of a negative object detail", Feature::Plain, [](Shape& s) { s.details[0].objectDetail = -1; }},
      {"smallest visible detail missing", Feature::Plain, [](Shape& s) { s.minVisibleDetail = 1; }},
      {"fewer object states than objects", Feature::Plain, [](Shape& s) { s.objectStates.clear(); s.sequences.clear(); }},
      {"vertex index beyond the frame", Feature::Plain, [](Shape& s) { s.meshes[0].indices[2] = 4; }},
      {"negative vertex index", Feature::Plain, [](Shape& s) { s.meshes[0].indices[2] = -1; }},
      {"frames need more vertices", Feature::Plain, [](Shape& s) { s.meshes[0].numFrames = 2; }},
      {"material frames need more coordinates", Feature::Plain, [](Shape& s) { s.meshes[0].numMatFrames = 2; }},
      {"no vertices per frame", Feature::Plain, [](Shape& s) { s.meshes[0].vertsPerFrame = 0; }},
      {"primitive past the indices", Feature::Plain, [](Shape& s) { s.meshes[0].primitives[0].count = 7; }},
      {"primitive before the indices", Feature::Plain, [](Shape& s) { s.meshes[0].primitives[0].start = -1; }},
      {"primitive of type 2", Feature::Plain, [](Shape& s) { s.meshes[0].primitives[0].material = 0x80000000u; }},
      {"primitive of a missing material", Feature::Plain, [](Shape& s) { s.meshes[0].primitives[0].material = 1; }},
      {"merge index beyond the frame", Feature::Plain, [](Shape& s) { s.meshes[0].mergeIndices = {4}; }},
      {"more merge indices than vertices", Feature::Plain, [](Shape& s) { s.meshes[0].mergeIndices = {0, 1, 2, 3, 0}; }},
      {"parent mesh read later", Feature::SharedParent, [](Shape& s) { s.meshes[0].parent = 1; }},
      {"parent mesh is itself", Feature::SharedParent, [](Shape& s) { s.meshes[1].parent = 1; }},
      {"child wants more than the parent has", Feature::SharedParent,
       [](Shape& s) { s.meshes[1].verts.push_back(Vec3()); s.meshes[1].norms.push_back(Vec3()); }},
      {"skin weight on a missing vertex", Feature::Skin, [](Shape& s) { s.meshes[0].vertexIndices[4] = 4; }},
      {"skin weight on a missing bone", Feature::Skin, [](Shape& s) { s.meshes[0].boneIndices[4] = 2; }},
      {"skin bone on a missing node", Feature::Skin, [](Shape& s) { s.meshes[0].nodeIndices[1] = 2; }},
      {"skin index beyond its vertices", Feature::Skin, [](Shape& s) { s.meshes[0].vertsPerFrame = 5; s.meshes[0].tverts.resize(10); }},
      {"cluster past the primitives", Feature::Sorted, [](Shape& s) { s.meshes[0].clusters[1].end = 3; }},
      {"cluster leads nowhere", Feature::Sorted, [](Shape& s) { s.meshes[0].clusters[0].front = 2; }},
      {"frame starts at a missing cluster", Feature::Sorted, [](Shape& s) { s.meshes[0].startCluster[0] = 2; }},
      {"frame vertices past the mesh", Feature::Sorted, [](Shape& s) { s.meshes[0].firstVerts[0] = 1; }},
      {"frame table shorter than the frames", Feature::Sorted, [](Shape& s) { s.meshes[0].numVerts.clear(); }},
      {"frame coordinates past the mesh", Feature::Sorted, [](Shape& s) { s.meshes[0].firstTVerts[0] = 1; }},
      {"rotation keys past the table", Feature::Plain, [](Shape& s) { s.sequences[0].baseRotation += 1; }},
      {"translation keys before the table", Feature::Plain, [](Shape& s) { s.sequences[0].baseTranslation = -1; }},
      {"object state keys past the table", Feature::Plain, [](Shape& s) { s.sequences[0].baseObjectState = 2; }},
      {"more key frames than stored", Feature::Plain, [](Shape& s) { s.sequences[0].numKeyframes = 4; }},
      {"animated without key frames", Feature::Plain, [](Shape& s) { s.sequences[0].numKeyframes = 0; }},
      {"sequence animates a missing node", Feature::Plain, [](Shape& s) { s.sequences[0].rotation = {3}; }},
      {"sequence animates a missing object", Feature::Plain, [](Shape& s) { s.sequences[0].frame = {2}; }},
      {"sequence animates a missing decal", Feature::Plain, [](Shape& s) { s.sequences[0].decal = {1}; }},
      {"mask of seven words", Feature::Plain, [](Shape& s) { s.sequences[0].matFrame = {0, 0, 0, 0, 0, 0, 0}; }},
      {"triggers past the table", Feature::Plain, [](Shape& s) { s.sequences[0].numTriggers = 3; }},
      {"duration not a number", Feature::Plain, [](Shape& s) { s.sequences[0].duration = std::numeric_limits<F32>::quiet_NaN(); }},
      {"ground frames past the table", Feature::GroundFrames, [](Shape& s) { s.sequences[0].numGround = 3; }},
      {"uniform scale keys past the table", Feature::Scales, [](Shape& s) { s.uniformScales.pop_back(); }},
      {"arbitrary scale keys past the table", Feature::Scales,
       [](Shape& s) { s.arbitraryScaleFactors.pop_back(); s.arbitraryScaleRots.pop_back(); }},
      {"material map of a missing material", Feature::Plain, [](Shape& s) { s.materials[0].detail = 1; }},
      {"193 nodes", Feature::Plain,
       [](Shape& s) {
         // The existing nodes stay and copies of Node{1, 0} fill up to 193. Both default transform
         // tables grow to the same length, so the number of nodes is at fault and not a table that
         // is too short for them.
         s.nodes.resize(193, Node{1, 0});
         s.defaultRotations.resize(193);
         s.defaultTranslations.resize(193);
       }},
      {"193 objects", Feature::Plain,
       [](Shape& s) {
         // The added objects are copies of one value whose fields are in range, which leaves their
         // number as the reason for refusal.
         s.objects.resize(193, Object{0, 1, 0, 0});
         // 196 states give the 193 objects one each with three to spare, so this case does not
         // turn into the one with fewer states than objects.
         s.objectStates.resize(196);
       }},
  };
  // The table runs once per version, because a check must hold for both file layouts. A new check
  // belongs in the table, not in the loop.
  for (S32 version : {22, 24})
    for (const BadCase& c : cases)
    {
      // A feature that the version cannot hold gives no valid starting file, so the pair is
      // skipped rather than counted as a failure.
      if (!versionHolds(c.base, version))
        continue;
      // Built anew for each case and version, since breakIt leaves its shape damaged.
      Shape s = featureShape(c.base, version);
      // The control load: without it, a base shape that never loaded would make the case pass for
      // nothing. Being an ASSERT, it ends the whole test, so later cases do not run after it
      // fails.
      ASSERT_TRUE(load(s)) << c.what << " (unbroken)";
      c.breakIt(s);
      // Created after the control load, so that a message found below belongs to the broken file.
      ConsoleCapture capture;
      EXPECT_FALSE(load(s)) << c.what << " v" << version;
      EXPECT_TRUE(capture.contains("Error: bad shape file.")) << c.what << " v" << version;
    }
}

TEST_F(TSShapeBadFile, NegativeCountsAndBrokenBlockSizesAreRefused)
{
  // Written once and then copied for each case; the damage goes into the bytes because a writer
  // working from real tables would not produce a negative count.
  const Bytes good = writeShape(featureShape(Feature::Plain, 24));
  // Stores v with its low byte first, so 0x7FFFFFFF becomes FF FF FF 7F. It replaces four bytes
  // without changing the file's length and does not check the range: at + 3 must lie inside the
  // buffer.
  auto word = [](Bytes& b, size_t at, U32 v) {
    for (int i = 0; i < 4; i++)
      b[at + size_t(i)] = U8(v >> (8 * i));
  };
  struct Case
  {
    const char* what;
    // Byte offset from the start of the file. Counts follow one another as four-byte words from
    // 16, so the object count is at 20, the mesh count at 16 + 15 * 4 = 76 and the name count at
    // 80.
    size_t at;
    // Taken as a signed 32-bit number, 0xFFFFFFFF is -1 and 0x7FFFFFFF is 2147483647. The second
    // passes a test for negative values, yet multiplying it by an element size overflows 32 bits,
    // so a reader has to compare it with what is left before doing such arithmetic.
    U32 value;
  };
  // Offsets: 4 block size, 8 start of the 16-bit part, 12 start of the 8-bit part, 16 the first count.
  const Case cases[] = {
      {"block larger than the file", 4, 0x10000000},
      {"block size negative", 4, 0xFFFFFFFF},
      {"16-bit part after the 8-bit part", 8, 0x7FFFFFFF},
      {"8-bit part beyond the block", 12, 0x7FFFFFFF},
      {"negative node count", 16, 0xFFFFFFFF},
      {"huge node count", 16, 0x7FFFFFFF},
      {"negative object count", 20, 0xFFFFFFFF},
      {"huge mesh count", 16 + 15 * 4, 0x7FFFFFFF},
      {"huge name count", 16 + 16 * 4, 0x7FFFFFFF},
  };
  for (const Case& c : cases)
  {
    // A new copy per case keeps the damage of one case out of the next.
    Bytes bytes = good;
    word(bytes, c.at, c.value);
    ConsoleCapture capture;
    EXPECT_FALSE(load(bytes)) << c.what;
    EXPECT_TRUE(capture.contains("Error: bad shape file.")) << c.what;
  }
}

TEST_F(TSShapeBadFile, AFileCutShortBeforeItsMaterialValuesIsRefused)
{
  // The material values (flags, three map runs, detail scales and, from 21, reflection amounts: six words a
  // material) are the file's last bytes; a file cut among them still loads, one cut anywhere before is refused.
  for (Feature feature : {Feature::Plain, Feature::Skin, Feature::Sorted, Feature::Decal})
  {
    const Shape shape = featureShape(feature, 22);
    const Bytes good = writeShape(shape);
    // Six four-byte words a material, so one material has 24 bytes of values and two have 48.
    const size_t values = shape.materials.size() * 6 * 4;
    // Tries all lengths from the empty file to one byte short of the whole; the uncut file is left
    // out.
    for (size_t length = 0; length < good.size(); length++)
    {
      // The cut is a vector of its own, so the bytes after the cut are not lying behind it to be
      // read unnoticed.
      const Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(length));
      // Checks both directions at once. With one material, lengths from size - 24 to size - 1 must
      // load, while size - 25 already cuts into what precedes the values and must be refused.
      EXPECT_EQ(bool(load(cut)), length >= good.size() - values) << featureName(feature) << " cut to " << length;
    }
  }
}

TEST_F(TSShapeBadFile, MaterialValuesCutShortKeepWhatReadAndDefaultTheRest)
{
  Shape s = plate(24);
  // The values differ from the defaults expected below, except for the second material's detail
  // map, which is -1 either way. A value that was read can therefore be told from one that was
  // filled in.
  s.materials = {Material{"plate", 0x20 | 3, 1, 0, 1, 2.5f, 0.25f}, Material{"other", 0x10, 0, 1, -1, 4, 0.5f}};
  const Bytes whole = writeShape(s);
  // Two materials of six words make 48 bytes, stored as six runs of 8 bytes: all flags first, then
  // all reflectance maps, and so on.
  const size_t values = 2 * 6 * 4;
  struct Case
  {
    const char* what;
    size_t keep; ///< bytes of the values kept
    // Without a stored value, flags are expected to be 3.
    U32 flags[2];
    // A missing reflectance map falls back to the material's own index, hence {0, 1}; missing bump
    // and detail maps become -1.
    S32 reflectance[2], bump[2], detail[2];
    // Both amounts fall back to 1. The numbers used have exact binary forms, so comparing them
    // with EXPECT_EQ is sound.
    F32 detailScale[2], reflectionAmount[2];
  };
  // With 6 bytes kept, the first flag word is complete and reads 0x20 | 3 = 0x23, while the second
  // has two of its four bytes and must become 3 rather than a half-read number. With 40 kept, five
  // runs of 8 are complete and the reflection amounts are missing.
  const Case cases[] = {
      {"the file ends after the names", 0, {3, 3}, {0, 1}, {-1, -1}, {-1, -1}, {1, 1}, {1, 1}},
      {"one flag and part of the next", 6, {0x23, 3}, {0, 1}, {-1, -1}, {-1, -1}, {1, 1}, {1, 1}},
      {"flags and reflectance maps", 16, {0x23, 0x10}, {1, 0}, {-1, -1}, {-1, -1}, {1, 1}, {1, 1}},
      {"all but the reflection amounts", 40, {0x23, 0x10}, {1, 0}, {0, 1}, {1, -1}, {2.5f, 4}, {1, 1}},
      {"the whole section", 48, {0x23, 0x10}, {1, 0}, {0, 1}, {1, -1}, {2.5f, 4}, {0.25f, 0.5f}},
  };
  for (const Case& c : cases)
  {
    // Takes values - keep bytes off the end: keep 6 removes 42, and keep 48 removes none.
    const Bytes cut(whole.begin(), whole.end() - std::ptrdiff_t(values - c.keep));
    ConsoleCapture capture;
    std::unique_ptr<TSShape> shape = load(cut);
    ASSERT_TRUE(shape) << c.what;
    // Missing values are tolerated, so the load must not print the refusal message either.
    EXPECT_FALSE(capture.contains("bad shape file")) << c.what;
    // Belongs to the shape, so it is used only while the unique_ptr above holds it.
    const TSMaterialList* list = shape->materialList;
    ASSERT_TRUE(list) << c.what;
    ASSERT_EQ(list->size(), 2u) << c.what;
    for (U32 i = 0; i < 2; i++)
    {
      // Names stand before the values in the file, so they must be complete even when no value
      // byte is kept.
      EXPECT_EQ(list->getMaterialName(i), s.materials[i].name) << c.what;
      EXPECT_EQ(list->getFlags(i), c.flags[i]) << c.what << " " << i;
      EXPECT_EQ(list->getReflectanceMap(i), c.reflectance[i]) << c.what << " " << i;
      EXPECT_EQ(list->getBumpMap(i), c.bump[i]) << c.what << " " << i;
      EXPECT_EQ(list->getDetailMap(i), c.detail[i]) << c.what << " " << i;
      EXPECT_EQ(list->getDetailScale(i), c.detailScale[i]) << c.what << " " << i;
      EXPECT_EQ(list->getReflectionAmount(i), c.reflectionAmount[i]) << c.what << " " << i;
    }
  }
}

TEST_F(TSShapeBadFile, APartCutShortInsideTheBlockIsRefused)
{
  // The three parts keep their sizes in the header; each one cut by a value at a time must be refused.
  const Shape s = featureShape(Feature::Skin, 24);
  // Kept whole as the source of the copies below. Cutting a part here, before writeFile, shortens
  // that part alone, where cutting the finished file would take bytes off its end.
  const Block whole = writeBlock(s);
  for (int part = 0; part < 3; part++)
  {
    // Counted in elements of the part, not in bytes.
    const size_t size = part == 0 ? whole.words.size() : part == 1 ? whole.halves.size() : whole.bytes.size();
    // Each step is four bytes wide: one 32-bit word, two 16-bit values or four single bytes. The
    // uncut size is not reached, because that file would load.
    for (size_t keep = 0; keep < size; keep += (part == 2 ? 4 : part == 1 ? 2 : 1))
    {
      Block block = whole;
      if (part == 0)
        block.words.resize(keep);
      else if (part == 1)
        block.halves.resize(keep);
      else
        block.bytes.resize(keep);
      EXPECT_FALSE(load(writeFile(s, block))) << "part " << part << " cut to " << keep;
    }
  }
}

TEST_F(TSShapeBadFile, AGuardThatDoesNotMatchIsReportedOnceAndTheShapeLoads)
{
  const Shape s = featureShape(Feature::Plain, 24);
  Block block = writeBlock(s);
  // Alters one value in the 8-bit part and, on the next line, one in the 16-bit part, so that two
  // parts disagree with their guards in the same file.
  block.bytes[0] = 9;
  block.halves[3] = 9;
  ConsoleCapture capture;
  std::unique_ptr<TSShape> shape = load(writeFile(s, block));
  ASSERT_TRUE(shape);
  // Two mismatches but one message: the report is made once for the load, not once per guard.
  EXPECT_EQ(capture.count("guards do not match"), 1u);
}

TEST_F(TSShapeBadFile, AnUnknownMeshTypeLeavesThatMeshEmpty)
{
  Shape s = plate(24);
  Mesh unknown;
  unknown.type = 7;
  s.meshes.push_back(unknown);
  // Object 0 must cover the new mesh as well, or getMesh(0, 1) below would ask for a mesh the
  // object does not have.
  s.objects[0].numMeshes = 2;
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  // The unknown mesh keeps its slot as a null entry. Dropping it would shift the meshes after it
  // and spoil the firstMesh ranges that objects use, so users of getMesh have to expect null.
  EXPECT_EQ(shape->meshes.count, 2);
  EXPECT_EQ(shape->getMesh(0, 1), nullptr);
}

TEST_F(TSShapeBadFile, ACurrentLayoutLabelledOldIsReadAsAnOldFileAndRefused)
{
  Bytes bytes = writeShape(plate(24));
  // Changes the version label from 24 to 18 and leaves the body in the layout of version 24. The
  // loader goes by the label, so both the notice about the old version and the refusal are
  // expected.
  bytes[0] = 18;
  ConsoleCapture capture;
  EXPECT_FALSE(load(bytes));
  EXPECT_TRUE(capture.contains("... Shape with old version."));
  EXPECT_TRUE(capture.contains("Error: bad shape file."));
}

} // namespace
