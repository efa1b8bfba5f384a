// Sequence files imported into a loaded shape: the node map by name (duplicated names in node order), the indices
// moved past the shape's own tables for every file version, old key-frame tables, and files that are refused
// leaving the shape exactly as it was.
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include <string>

namespace {

using namespace DtsTest;

// Runs the importer over a file held in memory and passes its verdict straight back, so a test can
// check for refusal as well as success. The tests below load a base shape, build a file
// description, turn it into bytes with writeSequenceFile, import it here and then look at the
// shape's tables.
bool importSequenceBytes(TSShape& shape, const Bytes& bytes)
{
  // The stream takes a pointer to bytes that are not const, so the const argument is copied; the
  // copy lives until the import has returned.
  Bytes copy = bytes;
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  return shape.importSequences(stream);
}

/// The sizes of every table an import may grow.
std::vector<size_t> animationTableSizes(const TSShape& shape)
{
  // Sizes alone are compared, so a value overwritten in place does not show here; a test that
  // cares about values has to check them itself. The name table is included because a refused
  // import must not leave a new name behind either.
  return {shape.sequences.size(),          shape.nodeRotations.size(),     shape.nodeTranslations.size(),
          shape.nodeUniformScales.size(),  shape.nodeAlignedScales.size(), shape.nodeArbitraryScaleRots.size(),
          shape.groundTranslations.size(), shape.groundRotations.size(),   shape.triggers.size(),
          shape.names.size()};
}

using TSShapeImport = ShapeTest;

// Both files animate their own node 1, but that index means a different node of the shape in each:
// the first "arm" in one file, the second "arm" in the other.
TEST_F(TSShapeImport, DuplicatedNodeNamesMapToTheShapesNodesInOrder)
{
  std::unique_ptr<TSShape> shape = load(importBaseShape());
  ASSERT_TRUE(shape);
  // The first "arm" of the file is node 1, the second node 2.
  ASSERT_TRUE(importSequenceBytes(*shape, writeSequenceFile(turningSequenceFile({"root", "arm", "arm"}, 1))));
  // This file leaves out "root", so its node 1 is the second "arm" and must land on the shape's
  // node 2. A plain copy of the file's index would set bit 1 again.
  ASSERT_TRUE(importSequenceBytes(*shape, writeSequenceFile(turningSequenceFile({"arm", "arm"}, 1))));
  ASSERT_EQ(shape->sequences.size(), 2u);
  for (size_t s = 0; s < 2; s++)
  {
    const TSSequence& sequence = shape->sequences[s];
    // A count of one shows that the file's own bit was replaced and not kept beside the mapped
    // one: for the second sequence, bit 2 is set and bit 1 is clear.
    EXPECT_EQ(sequence.rotationMatters.count(), 1) << s;
    EXPECT_TRUE(sequence.rotationMatters.test(S32(s) + 1)) << s;
    EXPECT_TRUE(sequence.translationMatters.test(S32(s) + 1)) << s;
  }

  // A third "arm" has no node left.
  const std::vector<size_t> before = animationTableSizes(*shape);
  ConsoleCapture capture;
  // The animated node is 0, which has a match. The refusal comes from the third name in the node
  // list, whether or not that node moves.
  EXPECT_FALSE(importSequenceBytes(*shape, writeSequenceFile(turningSequenceFile({"arm", "arm", "arm"}, 0))));
  EXPECT_TRUE(capture.contains(
      "Sequence import failed: sequence node \"arm\" duplicated more in sequence than in shape."));
  EXPECT_EQ(animationTableSizes(*shape), before);
}

// The missing node "tail" is not animated, since the rotation is on node 0, yet the file is
// refused: each listed node needs a match in the shape.
TEST_F(TSShapeImport, NodeMissingFromTheShapeIsRefusedWithoutNewNames)
{
  std::unique_ptr<TSShape> shape = load(importBaseShape());
  ASSERT_TRUE(shape);
  const std::vector<size_t> before = animationTableSizes(*shape);
  ConsoleCapture capture;
  EXPECT_FALSE(importSequenceBytes(*shape, writeSequenceFile(turningSequenceFile({"root", "tail"}, 0))));
  EXPECT_TRUE(capture.contains("Sequence import failed:  sequence node \"tail\" not found in base shape."));
  EXPECT_EQ(animationTableSizes(*shape), before);
  EXPECT_EQ(shape->findName("tail"), -1);
}

// The shape's tables are given different lengths where possible (10 rotations, 7 translations, 3
// scales, 2 triggers), so an index moved by the length of the wrong table gives a wrong number.
TEST_F(TSShapeImport, IndicesMovePastTheShapesTables)
{
  Shape s = importBaseShape(24);
  s.nodeRotations.assign(10, Quat16());
  s.nodeTranslations.assign(7, Vec3());
  s.uniformScales.assign(3, 1.0f);
  s.triggers = {Trigger{1, 0.5f}, Trigger{2, 0.5f}};
  s.groundTranslations.assign(4, Vec3());
  s.groundRotations.assign(4, Quat16());
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);

  SequenceFile f = turningSequenceFile({"root"}, 0, 22);
  f.sequences[0].flags |= 0x1; // uniform scale
  f.sequences[0].scale = {1};
  // The file's scales begin at entry 1 of its own table. Behind the shape's 3 scales that becomes
  // 3 + 1 = 4, and entry 4 holds the file's second value, 2.0.
  f.sequences[0].baseScale = 1;
  f.uniformScales = {0.5f, 2.0f, 3.0f};
  f.sequences[0].numTriggers = 1;
  f.triggers = {Trigger{4, 0.25f}};
  ASSERT_TRUE(importSequenceBytes(*shape, writeSequenceFile(f)));
  ASSERT_EQ(shape->sequences.size(), 1u);
  const TSSequence& sequence = shape->sequences[0];
  EXPECT_EQ(sequence.baseRotation, 10);
  EXPECT_EQ(sequence.baseTranslation, 7);
  EXPECT_EQ(sequence.baseScale, 4);
  EXPECT_EQ(sequence.firstTrigger, 2);
  EXPECT_EQ(sequence.firstGroundFrame, 4); // past the shape's ground frames
  EXPECT_STREQ(shape->getName(sequence.nameIndex), "turn");
  EXPECT_EQ(shape->findSequenceByName("turn"), 0);
  ASSERT_EQ(shape->nodeRotations.size(), 12u);
  // The file's two rotations fill entries 10 and 11, so its second one, with x = 200, is the last
  // of the 12.
  EXPECT_EQ(shape->nodeRotations[11].x, 200);
  EXPECT_EQ(shape->nodeTranslations[7], Point3F(1, 0, 0));
  EXPECT_EQ(shape->nodeUniformScales[4], 2.0f);
  EXPECT_EQ(shape->triggers[2].state, 4u);
  // The shape had no sequence before the import, so the flag can come only from the imported one:
  // the shape's scale flags must be brought up to date after an import.
  EXPECT_TRUE(shape->flags & TSShape::UniformScale);
}

TEST_F(TSShapeImport, OldFilesCountDefaultTransformsAndMoveTheirGroundFrames)
{
  // Before 22 the file's bases count its nodes' default transforms, and ground frames sit among the transforms;
  // before 17 the bases come from the old key-frame table.
  for (S32 version : {16, 21})
  {
    std::unique_ptr<TSShape> shape = load(importBaseShape(24));
    ASSERT_TRUE(shape);
    // The file lists two nodes, so two default transforms are counted ahead of its stored ones. A
    // base of 2 in the file therefore means entry 0 of its tables.
    SequenceFile f = turningSequenceFile({"root", "arm"}, 1, version);
    f.rotations.push_back(Quat16{300, 0, 0, 32000});
    f.rotations.push_back(Quat16{400, 0, 0, 32000});
    f.translations.push_back(Vec3{3, 0, 0});
    f.translations.push_back(Vec3{4, 0, 0});
    Sequence& q = f.sequences[0];
    q.baseRotation = 2; // two file nodes
    // Two defaults and two key frames come first. Taking off the defaults gives 4 - 2 = 2, the
    // entry where the rotation with x = 300 and the translation (3, 0, 0) were appended above.
    q.firstGround = 2 + 2;
    q.numGround = 2;
    if (version < 17)
    {
      q.baseRotation = 99; // not read: the table entry gives it
      q.oldFirstKeyframe = 1;
      // Entry 1 is the one the sequence names, and its base 2 becomes 0 like the base of version
      // 21. The 50 in entry 0 and the 99 above would both give a wrong base if they were used.
      f.oldKeyframes = {OldKeyframe{50, 0, 0}, OldKeyframe{2, 0, 0}};
    }
    ASSERT_TRUE(importSequenceBytes(*shape, writeSequenceFile(f))) << version;
    const TSSequence& sequence = shape->sequences[0];
    EXPECT_EQ(sequence.baseRotation, 0) << version;
    EXPECT_EQ(sequence.baseTranslation, 0) << version;
    EXPECT_TRUE(sequence.rotationMatters.test(1)) << version;
    EXPECT_EQ(sequence.firstGroundFrame, 0) << version;
    ASSERT_EQ(shape->groundTranslations.size(), 2u) << version;
    EXPECT_EQ(shape->groundTranslations[1], Point3F(4, 0, 0)) << version;
    EXPECT_EQ(shape->groundRotations[0].x, 300) << version;
    // The sequence's own key frames stay among the node rotations; the ground frames taken from
    // the same file table must not displace them.
    EXPECT_EQ(shape->nodeRotations[1].x, 200) << version;
  }
}

// One good import comes first, so the shape already holds a sequence, its name and its key frames,
// which a failed import could damage.
TEST_F(TSShapeImport, RefusedFilesLeaveTheShapeAsItWas)
{
  std::unique_ptr<TSShape> shape = load(importBaseShape());
  ASSERT_TRUE(shape);
  ASSERT_TRUE(importSequenceBytes(*shape, writeSequenceFile(turningSequenceFile({"root"}, 0))));
  const std::vector<size_t> before = animationTableSizes(*shape);
  const TSSequence firstBefore = shape->sequences[0];

  SequenceFile newer = turningSequenceFile({"root"}, 0);
  newer.version = 25;
  SequenceFile longName = turningSequenceFile({"root", std::string(256, 'n')}, 0);
  SequenceFile lyingCount = turningSequenceFile({"root"}, 0);
  Bytes lying = writeSequenceFile(lyingCount);
  // The offset holds only while the file lists the single four-letter node "root"; another name
  // moves the count. With the low byte 0xFF and the high byte 0x0F the count is at least
  // 0x0F0000FF, over 250 million rotations, far beyond the bytes that follow.
  lying[4 + 4 + 4 + 4 + 4 + 4] = 0xFF; // the rotation count: 4 + 4 + (4 + 4) + 4 + 4 bytes in
  lying[4 + 4 + 4 + 4 + 4 + 4 + 3] = 0x0F;
  // The file has one node, so 0 is the highest index it may animate.
  SequenceFile beyondNodes = turningSequenceFile({"root"}, 2);
  SequenceFile badState = turningSequenceFile({"root"}, 0);
  badState.sequences[0].visibility = {1};
  badState.sequences[0].baseObjectState = 5;
  SequenceFile withTriggers = turningSequenceFile({"root"}, 0);
  withTriggers.triggers = {Trigger{1, 0.5f}};
  Bytes cut = writeSequenceFile(withTriggers);
  // The cut falls in the last trigger, after the node names, sequences and transforms have been
  // stored whole. An importer that filled the shape's tables while reading would have changed them
  // by then.
  cut.resize(cut.size() - 4); // the trigger's position is missing

  // The messages are compared as text, spacing included: two of the importer's messages have two
  // spaces after the colon and others have one.
  const struct
  {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"version 25", writeSequenceFile(newer),
       "Sequence import failed:  shape exporter newer than running executable."},
      {"name of 256 characters", writeSequenceFile(longName),
       "Sequence import failed: a node name is cut short or longer than 255 characters."},
      {"rotation count beyond the file", lying,
       "Sequence import failed: the sequence file is cut short or its counts are too large."},
      {"rotation of node 2 in a file of one node", writeSequenceFile(beyondNodes),
       "Sequence import failed: sequence \"turn\" animates node 2 of a file with 1 nodes."},
      {"object states outside the shape", writeSequenceFile(badState),
       "Sequence import failed: a sequence's object states lie outside the object-state table."},
      {"cut in the triggers", cut,
       "Sequence import failed: the sequence file is cut short or its counts are too large."},
  };
  for (const auto& c : cases)
  {
    // A fresh capture for each case matters because two cases expect the same message; with a
    // shared one, the first could satisfy the check of the second.
    ConsoleCapture capture;
    EXPECT_FALSE(importSequenceBytes(*shape, c.bytes)) << c.name;
    EXPECT_TRUE(capture.contains(c.message)) << c.name;
    // The cases share one shape, so damage done by one of them would also show in those after it.
    EXPECT_EQ(animationTableSizes(*shape), before) << c.name;
    EXPECT_EQ(shape->sequences[0].baseRotation, firstBefore.baseRotation) << c.name;
    EXPECT_EQ(shape->findName("turn"), firstBefore.nameIndex) << c.name;
  }
  // A name of 255 characters is fine where the shape has it.
  Shape named = importBaseShape();
  // This is the other side of the limit: 255 characters pass and 256 are refused above. The file
  // spells the name in capitals, so node names are also matched without regard to case.
  named.names[1] = std::string(255, 'r');
  std::unique_ptr<TSShape> longNamed = load(named);
  ASSERT_TRUE(longNamed);
  EXPECT_TRUE(importSequenceBytes(*longNamed, writeSequenceFile(turningSequenceFile({std::string(255, 'R')}, 0))));
}

// The block starts at entry 1. Frame order 0, 1, 10, 11, 20, 21 becomes all frames of the first
// node, 0, 10, 20, and then those of the second, 1, 11, 21. The 99 before the block stays in
// place.
TEST_F(TSShapeImport, OldSequencesAreTransposedToElementOrder)
{
  // Two nodes over three key frames, stored frame by frame after one unrelated value: 10 × frame + node.
  std::vector<S32> rotations = {99, 0, 1, 10, 11, 20, 21};
  std::vector<S32> translations = rotations;
  std::vector<S32> states = {7, 8, 9};
  std::vector<S32> decals;
  TSSequence sequence;
  sequence.numKeyframes = 3;
  sequence.rotationMatters.set(0);
  // The members are nodes 0 and 4, but the table is packed: node 4 is the second member, so its
  // frames start at 1 + 1 × 3 = 4 and not at 4 × 3. The translation set is left empty, yet the
  // translations are reordered too, so the rotation members decide for both.
  sequence.rotationMatters.set(4);
  // With one visible object the frame order and the element order are the same, so the states 7,
  // 8, 9 must come out unchanged.
  sequence.visMatters.set(0);
  // A table is passed as bytes, a number of elements and the size of one element, so plain 4-byte
  // integers can be reordered here in place of real rotations or states.
  const auto view = [](std::vector<S32>& v) {
    return TSShape::ElementTable{reinterpret_cast<U8*>(v.data()), v.size(), 4};
  };
  ASSERT_TRUE(TSShape::convertOldSequence(sequence, TSShape::OldKeyframe{1, 0, 6}, view(rotations),
                                          view(translations), view(states), view(decals)));
  EXPECT_EQ(rotations, (std::vector<S32>{99, 0, 10, 20, 1, 11, 21}));
  EXPECT_EQ(translations, rotations);
  EXPECT_EQ(states, (std::vector<S32>{7, 8, 9}));
  EXPECT_EQ(sequence.baseRotation, 1);
  EXPECT_EQ(sequence.baseTranslation, 1);
  EXPECT_EQ(sequence.baseObjectState, 0);
  EXPECT_EQ(sequence.baseDecalState, 0); // no decals: the entry's base is not taken

  // A block that runs past its table is refused and nothing moves.
  TSSequence outside = sequence;
  std::vector<S32> before = rotations;
  // Two nodes over three frames need 6 entries; starting at 2 they would end at 8, and the table
  // has 7. The base must also stay at 1, the value from the first conversion.
  EXPECT_FALSE(TSShape::convertOldSequence(outside, TSShape::OldKeyframe{2, 0, 0}, view(rotations),
                                           view(translations), view(states), view(decals)));
  EXPECT_EQ(rotations, before);
  EXPECT_EQ(outside.baseRotation, sequence.baseRotation);
}

} // namespace
