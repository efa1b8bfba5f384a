// Shape instances animated by threads: key selection, triggers, transitions, the node pass (priorities, blend
// sequences, scales, defaults, parents stored after their children), visibility and frames, skins and image-file
// lists, all on shapes made by the test writer.
#include "../platform/tempDir.h"
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include "platform/platformFiles.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsThread.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace DtsTest;

// The components must lie within -1 to 1, since a larger product would not fit in an S16. The cast
// cuts towards zero rather than rounding: 0.70710677 becomes 23169, not 23170, so tests that turn
// nodes with these values allow a tolerance of about 1e-3.
Quat16 packed(F32 x, F32 y, F32 z, F32 w)
{
  return Quat16{S16(x * 32767), S16(y * 32767), S16(z * 32767), S16(w * 32767)};
}

/// A sequence on the shape: translations of node 0 along X (one per key), with a priority and flags.
void addMoveSequence(Shape& s, const char* name, std::vector<F32> xs, S32 priority, U32 flags,
                     Mask nodes = {1})
{
  Sequence q;
  // The name is appended without looking for an equal one, so its index is the old size of the
  // list and must be taken before the push.
  q.name = S32(s.names.size());
  s.names.push_back(name);
  q.flags = flags;
  q.numKeyframes = S32(xs.size());
  q.duration = 1.0f;
  q.priority = priority;
  // Both bases must be read before the loop below appends this sequence's keys. For two sequences
  // of three keys on node 0, the second starts three entries after the first.
  q.baseTranslation = S32(s.nodeTranslations.size());
  q.baseRotation = S32(s.nodeRotations.size());
  q.translation = nodes;
  q.rotation = nodes;
  // The mask words hold one bit per node, so the total bit count is the number of nodes with
  // stored keys. The default mask {1} is node 0 alone, and an empty mask stores no keys at all.
  S32 members = 0;
  for (U32 w : nodes)
    members += __builtin_popcount(w);
  // Keys are laid out node by node, with a node's keys side by side. Two nodes with three keys
  // give x0 x1 x2 x0 x1 x2.
  for (S32 m = 0; m < members; m++)
    for (F32 x : xs)
    {
      // The rotation mask equals the translation mask, so an identity rotation goes in with every
      // translation. Leaving it out would make the sequence's rotation base point at missing or
      // foreign keys.
      s.nodeTranslations.push_back(Vec3{x, 0, 0});
      s.nodeRotations.push_back(Quat16());
    }
  s.sequences.push_back(q);
}

// Column 3 of a node's matrix is its translation. The result is as fresh as the last pass that
// filled mNodeTransforms, so tests call animate after moving a thread.
Point3F nodePosition(const TSShapeInstance& instance, S32 node)
{
  Point3F p;
  instance.mNodeTransforms[size_t(node)].getColumn(3, &p);
  return p;
}

class TSAnimation : public ShapeTest
{
};

// A cyclic sequence of n keys has n spans, the last leading back to key 0; one that does not cycle
// has n - 1. So with ten keys, 0.95 cyclic is 9.5, halfway from key 9 to key 0, while 0.5 without
// cycling is 4.5, halfway from key 4 to key 5.
TEST(TSThreadKeys, KeysAroundAPositionStayInsideTheSequence)
{
  struct Case
  {
    bool cyclic;
    S32 keys;
    F32 position;
    S32 key1, key2;
    F32 fraction;
  };
  // Positions outside 0 to 1 are clamped, not wrapped: 7.5 cyclic acts as 1.0, which is key 9 with
  // fraction 1 towards key 0. A single key pairs with itself, and a sequence without keys must
  // still yield key 0 and fraction 0.
  const Case cases[] = {
      {true, 10, 0.95f, 9, 0, 0.5f},   {false, 10, 1.0f, 9, 9, 0.0f},  {false, 10, 0.5f, 4, 5, 0.5f},
      {true, 10, 0.0f, 0, 1, 0.0f},    {false, 1, 0.5f, 0, 0, 0.0f},   {true, 1, 0.5f, 0, 0, 0.5f},
      {false, 10, -3.0f, 0, 1, 0.0f},  {true, 10, 7.5f, 9, 0, 1.0f},   {false, 10, 99.0f, 9, 9, 0.0f},
      {true, 0, 0.5f, 0, 0, 0.0f},
  };
  for (const Case& c : cases)
  {
    TSSequence sequence;
    sequence.numKeyframes = c.keys;
    sequence.flags = c.cyclic ? U32(TSSequence::Cyclic) : 0u;
    // The outputs start at -1, which no case expects, so a value that selectKeyframes leaves
    // unwritten fails the comparison.
    S32 k1 = -1, k2 = -1;
    F32 f = -1;
    TSThread::selectKeyframes(c.position, sequence, &k1, &k2, &f);
    EXPECT_EQ(k1, c.key1) << c.cyclic << " " << c.keys << " at " << c.position;
    EXPECT_EQ(k2, c.key2) << c.cyclic << " " << c.keys << " at " << c.position;
    EXPECT_NEAR(f, c.fraction, 1e-5f) << c.cyclic << " " << c.keys << " at " << c.position;
  }
  TSSequence sequence;
  sequence.numKeyframes = 10;
  S32 k1, k2;
  F32 f;
  // NaN fails every ordered comparison, so a plain range check can let it through. The requirement
  // here is that the first key is still a valid index.
  TSThread::selectKeyframes(std::numeric_limits<F32>::quiet_NaN(), sequence, &k1, &k2, &f);
  EXPECT_EQ(k1, 0);
}

TEST_F(TSAnimation, ACyclicSequenceStartsAtMost0_9999AndABrokenStepMovesNothing)
{
  Shape s = plate(24);
  addMoveSequence(s, "walk", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, TSSequence::Cyclic);
  addMoveSequence(s, "still", {0}, 0, TSSequence::Cyclic);
  // The second sequence gets a zero duration after it is added, because addMoveSequence sets one
  // second on everything it makes.
  s.sequences[1].duration = 0;
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  TSShapeInstance instance(shape.get(), false);
  TSThread* thread = instance.addThread();
  ASSERT_TRUE(thread);
  instance.setSequence(thread, 0, 1.0f);
  // Position 1.0 is pulled back to 0.9999 on a cyclic sequence, which keeps it inside the last
  // span: 0.9999 * 10 is 9.999, so the first key is 9.
  EXPECT_EQ(thread->getPos(), 0.9999f);
  EXPECT_EQ(thread->getKey1(), 9);

  instance.setSequence(thread, 0, 0.25f);
  // A NaN or infinite time scale makes the step unusable, and the thread must stay exactly at
  // 0.25. The ordinary step that follows proves the position was not spoiled: 0.1 s of a
  // one-second sequence leads to 0.35.
  instance.setTimeScale(thread, std::numeric_limits<F32>::quiet_NaN());
  instance.advanceTime(0.1f, thread);
  EXPECT_EQ(thread->getPos(), 0.25f);
  instance.setTimeScale(thread, std::numeric_limits<F32>::infinity());
  instance.advanceTime(0.1f, thread);
  EXPECT_EQ(thread->getPos(), 0.25f);
  instance.setTimeScale(thread, 1.0f);
  instance.advanceTime(0.1f, thread);
  EXPECT_NEAR(thread->getPos(), 0.35f, 1e-6f);

  // With no duration there is no fraction to advance by, so a whole second leaves the position
  // where it was set.
  instance.setSequence(thread, 1, 0.5f);
  instance.advanceTime(1.0f, thread);
  EXPECT_EQ(thread->getPos(), 0.5f);
  EXPECT_EQ(thread->getKey1(), 0);
}

// A step may run past either end of the cyclic sequence, and the triggers it passes must fire on
// both sides of the wrap. From 0.9 by 0.3 the thread passes 0.95 and then 0.1, giving bits 8 and
// 1, which is 0x9, and it stops at 0.2.
TEST_F(TSAnimation, TriggersFireOverTheSpanAThreadCovered)
{
  Shape s = plate(24);
  addMoveSequence(s, "path", {0, 1, 2, 3}, 0, TSSequence::Cyclic | TSSequence::MakePath);
  Sequence& q = s.sequences[0];
  q.firstTrigger = 0;
  q.numTriggers = 4;
  // The low bits name the state bit that a trigger changes. The fourth trigger alone also has
  // 0x40000000 set, and it is the one expected to clear its bit when passed backwards; the first
  // and third still set theirs in that direction.
  s.triggers = {{0x80000001u, 0.1f}, {0x80000002u, 0.4f}, {0x80000004u, 0.6f}, {0xC0000008u, 0.95f}};
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);

  struct Case
  {
    const char* what;
    F32 from;
    F32 step;
    U32 before;
    U32 after;
    F32 position;
  };
  // Going back from 0.2 by 0.3 passes 0.1, which sets bit 1, and 0.95, which clears the bit 8 set
  // beforehand, so 0x8 becomes 0x1. A step of 2.3 passes all four triggers however it is split,
  // and ends at 0.8.
  const Case cases[] = {
      {"forward across the end", 0.9f, 0.3f, 0, 0x9, 0.2f},
      {"backward across the start flips the inverting trigger", 0.2f, -0.3f, 0x8, 0x1, 0.9f},
      {"more than one loop forward", 0.5f, 2.3f, 0, 0xF, 0.8f},
      {"inside one loop", 0.3f, 0.35f, 0, 0x6, 0.65f},
      {"backward inside one loop", 0.7f, -0.2f, 0, 0x4, 0.5f},
  };
  for (const Case& c : cases)
  {
    TSShapeInstance instance(shape.get(), false);
    TSThread* thread = instance.addThread();
    instance.setSequence(thread, 0, c.from);
    // All 32 bits are cleared before the starting ones are set, so the word compared below depends
    // on the step alone and not on what choosing the sequence may have left.
    instance.setTriggerState(0xFFFFFFFFu, false);
    instance.setTriggerState(c.before, true);
    thread->advancePos(c.step);
    EXPECT_EQ(instance.getTriggerStateWord(), c.after) << c.what;
    EXPECT_NEAR(thread->getPos(), c.position, 1e-5f) << c.what;
  }

  // Trigger numbers count from 1, so 0x5 means triggers 1 and 3. Reading clears a trigger unless
  // the second argument is false, which is why trigger 1 answers true, true and then false.
  // Numbers outside 1 to 32, such as 0 and 33, answer false.
  TSShapeInstance instance(shape.get(), false);
  instance.setTriggerState(0x5, true);
  EXPECT_TRUE(instance.getTriggerState(1, false));
  EXPECT_TRUE(instance.getTriggerState(1));
  EXPECT_FALSE(instance.getTriggerState(1));
  EXPECT_TRUE(instance.getTriggerState(3));
  EXPECT_FALSE(instance.getTriggerState(0));
  EXPECT_FALSE(instance.getTriggerState(33));
}

// Neither sequence cycles and both have three keys over one second, so a position p puts node 0 at
// x = 2p in the first and x = 10 + 2p in the second. That makes the x value tell which sequence,
// position or blend is in effect. The fixture owns the shape because the instances in the tests
// hold a plain pointer to it.
class TSAnimationTransitions : public ShapeTest
{
protected:
  void SetUp() override
  {
    ShapeTest::SetUp();
    Shape s = plate(24);
    addMoveSequence(s, "a", {0, 1, 2}, 0, 0);
    addMoveSequence(s, "b", {10, 11, 12}, 0, 0);
    shape = load(s);
    ASSERT_TRUE(shape);
  }
  std::unique_ptr<TSShape> shape;
};

TEST_F(TSAnimationTransitions, ATransitionBlendsFromThePoseItStartedFrom)
{
  TSShapeInstance instance(shape.get(), false);
  TSThread* thread = instance.addThread();
  instance.setSequence(thread, 0, 0.5f);
  instance.animate(0);
  // This is the pose the transition starts from. Half a second into the one-second transition,
  // node 0 must be halfway between 1 and the new sequence's start at 10, which is 5.5.
  EXPECT_NEAR(nodePosition(instance, 0).x, 1.0f, 1e-6f);

  // Without continue-playing the new sequence waits at its start until the transition is over.
  instance.transitionToSequence(thread, 1, 0.0f, 1.0f, false);
  EXPECT_TRUE(thread->isInTransition());
  instance.advanceTime(0.5f, thread);
  instance.animate(0);
  EXPECT_NEAR(nodePosition(instance, 0).x, 5.5f, 1e-5f);
  EXPECT_EQ(thread->getPos(), 0.0f);
  // The total is now 1.1 s, past the end of the transition. The extra 0.1 s is not played on the
  // new sequence, since that would put x at 10.2 instead of 10.
  instance.advanceTime(0.6f, thread);
  instance.animate(0);
  EXPECT_FALSE(thread->isInTransition());
  EXPECT_NEAR(nodePosition(instance, 0).x, 10.0f, 1e-6f);
  EXPECT_EQ(thread->getSequenceIndex(), 1);
}

TEST_F(TSAnimationTransitions, ATransitionRunBackwardsFallsBackToTheOldSequence)
{
  TSShapeInstance instance(shape.get(), false);
  TSThread* thread = instance.addThread();
  instance.setSequence(thread, 0, 0.5f);
  instance.transitionToSequence(thread, 1, 0.0f, 1.0f, true);
  // A negative time scale takes the transition below its start at the first step. The thread then
  // returns to 0.5 on the old sequence and moves back by 0.1 to 0.4, where x is 0.8.
  instance.setTimeScale(thread, -1.0f);
  instance.advanceTime(0.1f, thread);
  // Back on the old sequence at its old position, which the step then moves on (backwards) too.
  EXPECT_FALSE(thread->isInTransition());
  EXPECT_EQ(thread->getSequenceIndex(), 0);
  EXPECT_NEAR(thread->getPos(), 0.4f, 1e-6f);
  instance.animate(0);
  EXPECT_NEAR(nodePosition(instance, 0).x, 0.8f, 1e-5f);
}

TEST_F(TSAnimationTransitions, ATransitionWithoutDurationEndsAtTheFirstStep)
{
  TSShapeInstance instance(shape.get(), false);
  TSThread* thread = instance.addThread();
  // A zero duration must not be divided by. The step that ends the transition does not move the
  // new sequence either: x stays at 11, the value for 0.5, although 0.032 s of play would give
  // 11.064.
  instance.transitionToSequence(thread, 1, 0.5f, 0.0f, true);
  instance.advanceTime(0.032f, thread);
  EXPECT_FALSE(thread->isInTransition());
  instance.animate(0);
  EXPECT_NEAR(nodePosition(instance, 0).x, 11.0f, 1e-5f);
}

TEST_F(TSAnimationTransitions, DestroyingAThreadInTransitionLeavesTheOthersWorking)
{
  TSShapeInstance instance(shape.get(), false);
  TSThread* first = instance.addThread();
  TSThread* second = instance.addThread();
  instance.setSequence(second, 1, 1.0f);
  instance.transitionToSequence(first, 1, 0.0f, 1.0f, true);
  instance.transitionToSequence(second, 0, 0.0f, 2.0f, true);
  // Both threads are in transition here, so removing one must not disturb the state kept for the
  // other, and the pointer to the second thread must stay valid.
  instance.destroyThread(first);
  EXPECT_EQ(instance.threadCount(), 1);
  EXPECT_TRUE(second->isInTransition());
  // The step outlasts the two-second transition and takes the one-second target sequence to its
  // end, where it stays on its last key at x = 2.
  instance.advanceTime(2.5f, second);
  instance.animate(0);
  EXPECT_FALSE(second->isInTransition());
  EXPECT_NEAR(nodePosition(instance, 0).x, 2.0f, 1e-5f);
}

TEST_F(TSAnimation, TheHigherPriorityThreadWinsANodeAndBlendThreadsComeLast)
{
  Shape s = plate(24);
  addMoveSequence(s, "low", {3}, 3, 0);
  addMoveSequence(s, "high", {5}, 5, 0);
  // The blend sequence has the highest priority number and its thread is added first, yet it must
  // be applied last and on top of the winner: 5 + 100 is 105. Were it treated as an ordinary
  // sequence, it would win the node and give 100.
  addMoveSequence(s, "offset", {100}, 10, TSSequence::Blend);
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  TSShapeInstance instance(shape.get(), false);
  TSThread* blend = instance.addThread();
  instance.setSequence(blend, 2, 0);
  TSThread* low = instance.addThread();
  instance.setSequence(low, 0, 0);
  TSThread* high = instance.addThread();
  instance.setSequence(high, 1, 0);
  instance.animate(0);
  EXPECT_NEAR(nodePosition(instance, 0).x, 105.0f, 1e-4f);
  // Removing threads one by one shows who takes over: without the high one the low one carries the
  // offset, 3 + 100, and without the blend the low one is left alone at 3.
  instance.destroyThread(high);
  instance.animate(0);
  EXPECT_NEAR(nodePosition(instance, 0).x, 103.0f, 1e-4f);
  instance.destroyThread(blend);
  instance.animate(0);
  EXPECT_NEAR(nodePosition(instance, 0).x, 3.0f, 1e-4f);
  instance.destroyThread(low);
  instance.animate(0);
  EXPECT_NEAR(nodePosition(instance, 0).x, 0.0f, 1e-6f); // the default translation
}

TEST_F(TSAnimation, ParentsStoredAfterTheirChildrenStillCarryThem)
{
  // Node 0 hangs from node 1, which comes after it.
  Shape s = plate(24);
  // A single pass in storage order would compute node 0 before its parent's transform is ready, so
  // the instance has to visit parents first whatever their index.
  s.nodes = {{1, 1}, {1, -1}};
  s.defaultRotations = {Quat16(), packed(0, 0, 0.70710677f, 0.70710677f)};
  s.defaultTranslations = {Vec3{1, 0, 0}, Vec3{0, 0, 5}};
  // The sub-shape has its own node count, which must grow with the node list or the second node
  // would belong to no sub-shape.
  s.subShapeNumNodes[0] = 2;
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  TSShapeInstance instance(shape.get(), false);
  // Node 1 turns a quarter about Z, so node 0's offset along X points along Y.
  const Point3F p = nodePosition(instance, 0);
  // The absolute values accept a turn in either direction, because the sign depends on the
  // quaternion convention. The height of 5 comes from the parent's own offset and does not depend
  // on the turn.
  EXPECT_NEAR(std::fabs(p.x), 0.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-3f);
  EXPECT_NEAR(p.z, 5.0f, 1e-5f);
}

TEST_F(TSAnimation, AUniformScaleOnAnAlignedShapeScalesEveryAxis)
{
  Shape s = plate(24);
  // The empty mask leaves out translations and rotations, so the call supplies two keys and
  // nothing that moves the node. The scale mask is set separately below.
  addMoveSequence(s, "grow", {0, 0}, 0, TSSequence::UniformScale, {});
  s.sequences[0].scale = {1};
  s.uniformScales = {2, 4};
  Sequence aligned = s.sequences[0];
  // The copy gives the shape a second kind of scale. Its base indexes alignedScales while the
  // original's indexes uniformScales, so both can be 0.
  aligned.flags = TSSequence::AlignedScale;
  aligned.name = 0;
  aligned.baseScale = 0;
  s.alignedScales = {{1, 1, 1}, {1, 1, 1}};
  s.sequences.push_back(aligned);
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  // When sequences use different kinds of scale, the shape is marked with the more general one
  // alone. The uniform sequence must then be widened to three equal factors when it plays.
  EXPECT_EQ(shape->flags & TSShape::AnyScale, U32(TSShape::AlignedScale));
  TSShapeInstance instance(shape.get(), false);
  TSThread* thread = instance.addThread();
  instance.setSequence(thread, 0, 0.5f);
  instance.animate(0);
  Point3F p;
  // mulV leaves the translation out, so the result shows the scale alone. Halfway between 2 and 4
  // the factor is 3 on each axis.
  instance.mNodeTransforms[0].mulV(Point3F(1, 1, 1), &p);
  EXPECT_NEAR(p.x, 3.0f, 1e-5f);
  EXPECT_NEAR(p.y, 3.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

TEST_F(TSAnimation, VisibilitySwitchesOrBlendsAndFramesTakeTheNearerKey)
{
  Shape s = plate(24);
  s.objects.push_back(Object{0, 1, 0, 0});
  s.subShapeNumObjects[0] = 2;
  // The first two states are the defaults, one per object. The sequence's states follow from index
  // 2, object by object with two keys each, which is what baseObjectState relies on.
  s.objectStates = {{1, 0, 0}, {0.5f, 0, 0}};
  Sequence q;
  q.name = 0;
  q.numKeyframes = 2;
  q.duration = 1;
  // Both objects animate their visibility, but the frame mask names object 0 alone, so the frame
  // numbers stored for object 1 are not used.
  q.visibility = {3};
  q.frame = {1};
  q.baseObjectState = 2;
  // object 0: visibility 1 then 0, frame 2 then 7; object 1: visibility 0.5 then 0.3
  s.objectStates.push_back({1, 2, 0});
  s.objectStates.push_back({0, 7, 0});
  s.objectStates.push_back({0.5f, 0, 0});
  s.objectStates.push_back({0.3f, 0, 0});
  s.sequences.push_back(q);
  // Frame 7 has to exist in the mesh, so it gets eight frames of four vertices, which is 32
  // vertices and as many normals.
  s.meshes[0].numFrames = 8;
  s.meshes[0].verts.resize(32);
  s.meshes[0].norms.resize(32);
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  TSShapeInstance instance(shape.get(), false);
  EXPECT_EQ(instance.mMeshObjects[1].visible, 0.5f); // defaults before any thread
  TSThread* thread = instance.addThread();
  for (F32 at : {0.49f, 0.5f})
  {
    instance.setSequence(thread, 0, at);
    instance.animate(0);
    // Going from 1 to 0 switches at the middle instead of fading, and the frame does the same.
    // Object 1 changes by 0.2 and is blended: at 0.49 it is 0.5 * 0.51 + 0.3 * 0.49, or 0.402.
    EXPECT_EQ(instance.mMeshObjects[0].visible, at < 0.5f ? 1.0f : 0.0f) << at;
    EXPECT_EQ(instance.mMeshObjects[0].frame, at < 0.5f ? 2 : 7) << at;
    EXPECT_NEAR(instance.mMeshObjects[1].visible, 0.5f * (1 - at) + 0.3f * at, 1e-6f) << at;
  }
}

TEST_F(TSAnimation, ASkinFollowsItsBonesByWeight)
{
  Shape s = featureShape(Feature::Skin, 24);
  // Node 1 sits 4 up and turned a quarter about X; vertex 4 hangs 0.25 from bone 0 and 0.75 from bone 1.
  s.defaultTranslations[1] = Vec3{0, 0, 4};
  s.defaultRotations[1] = packed(0.70710677f, 0, 0, 0.70710677f);
  // Without a parent, node 1's transform is just the default rotation and translation set above,
  // so no other node enters the expected value.
  s.nodes[1].parent = -1;
  Mesh& skin = s.meshes[0];
  skin.initialVerts.push_back(Vec3{1, 1, 0});
  skin.initialNorms.push_back(Vec3{0, 0, 1});
  skin.vertexIndices.push_back(4);
  skin.vertexIndices.push_back(4);
  skin.boneIndices.push_back(0);
  skin.boneIndices.push_back(1);
  skin.weights.push_back(0.25f);
  skin.weights.push_back(0.75f);
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  TSShapeInstance instance(shape.get(), false);
  // The skinned vertices are written to the shape's own mesh, which is why they are read from
  // there below. Updating another instance of the same shape would overwrite them.
  instance.updateSkins(0);
  const TSSkinMesh* mesh = static_cast<const TSSkinMesh*>(shape->meshes[0]);
  ASSERT_EQ(mesh->verts.count, 5);
  // bone 0: identity; bone 1: (x, y, z) -> (x, -z, y) + (0, 0, 4) (or its mirror, by the quaternion convention)
  Point3F bone1;
  // Taking bone 1's matrix from the instance keeps the test independent of the direction of the
  // turn. What is tested is the weighting: a quarter of the vertex as given plus three quarters of
  // it moved by this bone.
  instance.mNodeTransforms[1].mulP(Point3F(1, 1, 0), &bone1);
  const Point3F want(0.25f * 1 + 0.75f * bone1.x, 0.25f * 1 + 0.75f * bone1.y, 0.25f * 0 + 0.75f * bone1.z);
  EXPECT_NEAR(mesh->verts[4].x, want.x, 1e-5f);
  EXPECT_NEAR(mesh->verts[4].y, want.y, 1e-5f);
  EXPECT_NEAR(mesh->verts[4].z, want.z, 1e-5f);
  // Normals come out at unit length as far as the quick inverse square root reaches (two parts in a thousand).
  for (S32 i = 0; i < mesh->norms.count; i++)
  {
    const Point3F& n = mesh->norms[i];
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 2e-3f) << i;
  }
}

namespace {

/// The skin as it is defined: every weight added one at a time in the order of the weight list, then every normal
/// longer than a tenth scaled by the quick inverse square root.
void skinOneWeightAtATime(const TSSkinMesh& mesh, const std::vector<MatrixF>& nodes, std::vector<Point3F>& verts,
                          std::vector<Point3F>& norms)
{
  // The sums start at zero, so a vertex without weights stays at the origin, and its zero normal
  // is skipped by the length check below.
  verts.assign(size_t(mesh.initialVerts.count), Point3F(0, 0, 0));
  norms.assign(size_t(mesh.initialNorms.count), Point3F(0, 0, 0));
  for (S32 w = 0; w < mesh.weights.count; w++)
  {
    const S32 v = mesh.vertexIndices[w], b = mesh.boneIndices[w];
    MatrixF bone;
    // The bone's matrix combines the node's current transform with the bone's initial one. The
    // order of the factors matters, as does keeping this product apart from the weight, because
    // the results are compared bit by bit.
    bone.mul(nodes[size_t(mesh.nodeIndices[b])], mesh.initialTransforms[b]);
    Point3F p, n;
    bone.mulP(mesh.initialVerts[v], &p);
    bone.mulV(mesh.initialNorms[v], &n);
    const F32 weight = mesh.weights[w];
    Point3F& vert = verts[size_t(v)];
    Point3F& norm = norms[size_t(v)];
    // Floating-point sums depend on their order, so weights are neither merged nor sorted, even
    // when a vertex names the same bone twice.
    vert.set(vert.x + p.x * weight, vert.y + p.y * weight, vert.z + p.z * weight);
    norm.set(norm.x + n.x * weight, norm.y + n.y * weight, norm.z + n.z * weight);
  }
  for (Point3F& n : norms)
  {
    const F32 squared = n.x * n.x + n.y * n.y + n.z * n.z;
    if (squared > 0.01f)
    {
      U32 bits;
      std::memcpy(&bits, &squared, sizeof bits);
      // Halving the bits halves the exponent, which gives a first guess at one over the square
      // root, and the step below refines it once. For a squared length of 1 the guess is about
      // 0.9662 and the scale about 0.9983, within the two thousandths allowed in the test above.
      bits = 0x5F375A84u - (bits >> 1);
      F32 y;
      std::memcpy(&y, &bits, sizeof y);
      const F32 scale = y * (1.5f - 0.5f * squared * y * y);
      n.set(n.x * scale, n.y * scale, n.z * scale);
    }
  }
}

} // namespace

// A skinning routine may handle weights in groups when their layout allows it. This test requires
// the same bits as the plain loop for layouts that form such groups and for ones that break them.
TEST_F(TSAnimation, SkinsComeOutToTheBitWhateverTheLayoutOfTheirWeights)
{
  // 23 vertices: twelve on bones 0 and 1 (four at a time share their bones), three on bone 1 alone, four on three
  // weights, one on the bones the other way round, one without weights, one more on bones 0 and 1; then the same
  // with one vertex's weights apart in the list, and with a normal too short to scale.
  enum Layout { Runs, WeightsApart, ShortNormal };
  for (Layout layout : {Runs, WeightsApart, ShortNormal})
  {
    Shape s = featureShape(Feature::Skin, 24);
    s.defaultTranslations[1] = Vec3{0.3f, -0.2f, 1.7f};
    s.defaultRotations[1] = packed(0.2f, 0.3f, 0.1f, 0.9273618f);
    s.defaultRotations[0] = packed(0.0f, 0.1f, 0.0f, 0.9949874f);
    Mesh& m = s.meshes[0];
    const S32 count = 23;
    m.initialVerts.clear();
    m.initialNorms.clear();
    m.tverts.clear();
    for (S32 v = 0; v < count; v++)
    {
      const F32 a = 0.7f * F32(v);
      m.initialVerts.push_back(Vec3{std::cos(a), std::sin(a), 0.1f * F32(v)});
      // Vertex 5 gets a normal about 0.052 long. Its two weights add up to 1 and the bones only
      // turn it, so the blend cannot grow past a tenth and must come out unscaled.
      const F32 shortBy = layout == ShortNormal && v == 5 ? 0.05f : 1.0f;
      m.initialNorms.push_back(Vec3{std::cos(a) * shortBy, std::sin(a) * shortBy, 0.3f * shortBy});
      m.tverts.push_back(0);
      m.tverts.push_back(0);
    }
    m.vertsPerFrame = count;
    m.vertexIndices.clear();
    m.boneIndices.clear();
    m.weights.clear();
    // The three lists run in parallel, one entry per weight, so they are always extended together.
    // The order of the calls is the order of the weight list and is part of what is tested.
    auto weigh = [&](S32 v, S32 bone, F32 weight) {
      m.vertexIndices.push_back(v);
      m.boneIndices.push_back(bone);
      m.weights.push_back(weight);
    };
    for (S32 v = 0; v < 12; v++)
    {
      // The pair adds up to 1 and varies with the vertex: vertex 3 has 10/13 and 3/13. Vertex 0
      // keeps a zero weight on bone 1, so the list still has two entries for it.
      weigh(v, 0, 1.0f - F32(v) / 13.0f);
      // In this layout vertex 3 gets its second weight much later, after those of vertex 21, so
      // code that expects a vertex's weights side by side would lose or misplace it.
      if (!(layout == WeightsApart && v == 3))
        weigh(v, 1, F32(v) / 13.0f);
    }
    for (S32 v = 12; v < 15; v++)
      weigh(v, 1, 0.9f);
    for (S32 v = 15; v < 19; v++)
    {
      // Bone 1 appears twice with bone 0 in between. Adding 0.2 and 0.5 together first could
      // change the last bit of the result.
      weigh(v, 1, 0.2f);
      weigh(v, 0, 0.3f);
      weigh(v, 1, 0.5f);
    }
    weigh(19, 1, 0.6f);
    weigh(19, 0, 0.4f);
    weigh(21, 0, 0.35f);
    weigh(21, 1, 0.65f);
    if (layout == WeightsApart)
      weigh(3, 1, 3.0f / 13.0f);
    // vertex 20 has no weight; vertex 22 comes after the last four that share their bones
    weigh(22, 0, 1.0f);

    std::unique_ptr<TSShape> shape = load(s);
    ASSERT_TRUE(shape) << layout;
    TSShapeInstance instance(shape.get(), false);
    instance.updateSkins(0);
    const TSSkinMesh* mesh = static_cast<const TSSkinMesh*>(shape->meshes[0]);
    std::vector<Point3F> verts, norms;
    skinOneWeightAtATime(*mesh, instance.mNodeTransforms, verts, norms);
    ASSERT_EQ(mesh->verts.count, count) << layout;
    ASSERT_EQ(mesh->norms.count, count) << layout;
    for (S32 v = 0; v < count; v++)
    {
      // Comparing bytes is stricter than comparing numbers: even 0 and -0 differ, which matters
      // for vertex 20, whose sums are never touched.
      EXPECT_EQ(std::memcmp(&mesh->verts[v], &verts[size_t(v)], sizeof(Point3F)), 0) << layout << " vertex " << v;
      EXPECT_EQ(std::memcmp(&mesh->norms[v], &norms[size_t(v)], sizeof(Point3F)), 0) << layout << " normal " << v;
    }
    // If the bones left the skin unchanged, both routines could agree without testing anything, so
    // one vertex on both bones has to have moved.
    EXPECT_NE(mesh->verts[7].x, mesh->initialVerts[7].x) << "the bones moved the skin";
  }
}

// The tests run inside a temporary directory with a resource manager of their own. Both are
// process-wide state, so TearDown undoes them in reverse order: the manager goes first, then the
// old directory comes back. The directory member outlives TearDown, so the process has already
// left it when it is destroyed.
class TSAnimationIfl : public ShapeTest
{
protected:
  void SetUp() override
  {
    ShapeTest::SetUp();
    oldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(dir.path().c_str());
    ResManager::create();
  }
  void TearDown() override
  {
    ResManager::destroy();
    Platform::setCurrentDirectory(oldDirectory.c_str());
    ShapeTest::TearDown();
  }
  /// The plate with an image-file list "sub\\anim.ifl" animating its material, and a sequence on it.
  std::unique_ptr<TSShape> iflShape()
  {
    Shape s = plate(24);
    s.names.push_back("sub\\anim.ifl");
    s.iflMaterials.push_back(IflMaterial{S32(s.names.size() - 1), 0});
    s.materials[0].flags |= 0x08000000;
    Sequence q;
    q.name = 0;
    q.numKeyframes = 1;
    q.duration = 1.0f;
    q.flags = TSSequence::Cyclic;
    q.ifl = {1};
    s.sequences.push_back(q);
    return load(s);
  }
  TempDir dir;
  std::string oldDirectory;
};

TEST_F(TSAnimationIfl, FrameListsBecomeMaterialsAndTimes)
{
  // The text mixes the forms a list may take: both line endings, leading tabs and spaces, a blank
  // line, a name without a count, which means 1, and a last line without an end. Extensions are
  // dropped from the material names.
  dir.writeFile("art/sub/anim.ifl", "frame.png 3\r\n\tnext.jpg\n\n   last\t 2");
  ResManager::get()->addPath(dir.path().c_str());
  std::unique_ptr<TSShape> shape = iflShape();
  ASSERT_TRUE(shape);
  // The name belongs to the shape's table, and its backslash must still be there after the list
  // has been looked up, so any path conversion has to work on a copy.
  const char* interned = shape->names.back();
  shape->setupIflMaterials("art");
  EXPECT_STREQ(interned, "sub\\anim.ifl");
  const TSShape::IflMaterial& ifl = shape->iflMaterials[0];
  ASSERT_EQ(ifl.numFrames, 3);
  // The plate's own material has index 0, so the three frames are appended as materials 1 to 3.
  EXPECT_EQ(ifl.firstFrame, 1);
  EXPECT_STREQ(shape->materialList->getMaterialName(1), "frame");
  EXPECT_STREQ(shape->materialList->getMaterialName(2), "next");
  EXPECT_STREQ(shape->materialList->getMaterialName(3), "last");
  EXPECT_EQ(shape->materialList->getFlags(1), 0x10000000u);
  ASSERT_EQ(shape->iflFrameOffTimes.size(), 3u);
  // The times are running totals, not lengths: counts of 3, 1 and 2 end at 3, 4 and 6 ticks of a
  // thirtieth of a second.
  EXPECT_EQ(shape->iflFrameOffTimes[0], 3 * 0.033333335f);
  EXPECT_EQ(shape->iflFrameOffTimes[1], 4 * 0.033333335f);
  EXPECT_EQ(shape->iflFrameOffTimes[2], 6 * 0.033333335f);
  EXPECT_TRUE(shape->flags & TSShape::IflInit);

  // Frames by time: 0.1 s, 0.133 s, 0.2 s; a time past the total wraps.
  TSShapeInstance instance(shape.get(), false);
  // The entry points into the shape's list, so the shape must outlive the instance. The frame
  // starts at -1, which is no valid frame, so a correct value can only come from animate.
  instance.mIflMaterialInstances.push_back(TSShapeInstance::IflMaterialInstance{&ifl, -1});
  TSThread* thread = instance.addThread();
  struct Case
  {
    F32 position;
    S32 frame;
  };
  // The sequence lasts one second, so a position equals a time in seconds. At 0.32 one total of
  // 0.2 is taken off, leaving 0.12, which lies between 0.1 and 0.133 and gives frame 1.
  for (const Case& c : {Case{0.05f, 0}, Case{0.12f, 1}, Case{0.15f, 2}, Case{0.32f, 1}})
  {
    instance.setSequence(thread, 0, c.position);
    instance.animate(0);
    EXPECT_EQ(instance.mIflMaterialInstances[0].frame, c.frame) << c.position;
  }
}

TEST_F(TSAnimationIfl, AMissingListLeavesTheMaterialOnItselfAtFrameZero)
{
  ResManager::get()->addPath(dir.path().c_str());
  std::unique_ptr<TSShape> shape = iflShape();
  ASSERT_TRUE(shape);
  shape->setupIflMaterials("art");
  // With no frames there is no total time to wrap by, so animate has to settle on frame 0. The
  // shape still counts as set up although the file was not found.
  EXPECT_EQ(shape->iflMaterials[0].numFrames, 0);
  EXPECT_EQ(shape->iflMaterials[0].firstFrame, 0);
  EXPECT_TRUE(shape->flags & TSShape::IflInit);
  TSShapeInstance instance(shape.get(), false);
  instance.mIflMaterialInstances.push_back(TSShapeInstance::IflMaterialInstance{&shape->iflMaterials[0], -1});
  TSThread* thread = instance.addThread();
  instance.setSequence(thread, 0, 0.5f);
  instance.animate(0);
  EXPECT_EQ(instance.mIflMaterialInstances[0].frame, 0);
}

TEST_F(TSAnimation, AnInstanceKeepsItsDetailFadeAndMaterials)
{
  std::unique_ptr<TSShape> shape = load(plate(24));
  ASSERT_TRUE(shape);
  TSShapeInstance instance(shape.get(), false);
  EXPECT_EQ(instance.addThread(), nullptr); // no sequences
  // The fraction within a detail level is capped at 1, so 1.5 is stored as 1.0.
  instance.setDetailLevel(0, 1.5f);
  EXPECT_EQ(instance.getCurrentIntraDetailLevel(), 1.0f);
  // An alpha of 0.99 still counts as opaque; translucency is forced just below it.
  instance.setAlpha(0.99f);
  EXPECT_FALSE(instance.getAlphaAlways());
  instance.setAlpha(0.989f);
  EXPECT_TRUE(instance.getAlphaAlways());
  // The instance starts out on the shape's shared list. The first clone gives it a list of its
  // own, and a second clone must keep that one, or pointers to it would go stale.
  instance.setMaterialList(shape->materialList);
  instance.cloneMaterialList();
  TSMaterialList* own = instance.getMaterialList();
  EXPECT_NE(own, shape->materialList);
  instance.cloneMaterialList();
  EXPECT_EQ(instance.getMaterialList(), own);
}

TEST_F(TSAnimation, CollisionDetailsWantTheirObjectsNamedForCollision)
{
  Shape s = plate(24);
  // The list replaces the plate's names by position, so its node and detail now take their names
  // from here through their unchanged indices.
  s.names = {"LOSColBox", "root", "Collision-3", "colHull", "Box", "LOSfoo"};
  s.objects = {{0, 1, 0, 0}, {3, 1, 0, 0}, {4, 1, 0, 0}, {5, 1, 0, 0}};
  s.objectStates.resize(4);
  s.subShapeNumObjects[0] = 4;
  // The capture has to exist before the shape is loaded and the instance made, or their messages
  // would be missed.
  ConsoleCapture capture;
  std::unique_ptr<TSShape> shape = load(s);
  ASSERT_TRUE(shape);
  TSShapeInstance instance(shape.get(), false);
  // LOSColBox and colHull pass, so letter case does not matter. Box has no prefix and LOSfoo has
  // just the first half of one, which makes two warnings.
  EXPECT_EQ(capture.count("Collision mesh names should start with Col or LOSCol"), 2u);
  EXPECT_TRUE(capture.contains("encountered 'Box' in detail level 0"));
  EXPECT_TRUE(capture.contains("encountered 'LOSfoo' in detail level 0"));
}

} // namespace
