// Triggers: the trigger stream "2DTR" after the scene-object stream (hand-built fixtures load with their flags
// and save back byte for byte, broken ones are refused and leave the trigger as it was), copies keep the flags,
// and the inside set keeps each id once however it grows.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/shapes/vsxTrigger.h"
#include "console/simTestSupport.h"
#include "VSX/vsxBareScene.h"
#include "VSX/vsxSceneFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace vsxFixtures;

// Runs triggers through load and save against one scene graph that is made afresh for each test.
// The load table belongs to the fixture, so a test that loads several triggers adds them all to
// the same table.
class vsxTriggerTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("TriggerScene");
  }

  vsxTrigger* newTrigger()
  {
    vsxTrigger* trigger = make<vsxTrigger>();
    graph->addToScene(trigger, true);
    return trigger;
  }

  // Reads the bytes into a trigger that already exists and is in the scene, entering it in the
  // load table before its stream is read. The result is passed back unchecked, so tests of refused
  // streams can use it too.
  bool load(vsxTrigger* trigger, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    loaded.add(trigger);
    return trigger->loadStream(stream, graph, loaded, false);
  }

  // Returns the bytes written for one pass. The key matters: a trigger already saved under the
  // same key succeeds again but yields an empty result.
  static Bytes save(vsxTrigger* trigger, U32 key)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(trigger->saveStream(stream, key, 1));
    return stream.getBytes();
  }

  /// The scene-object stream of a trigger, then the trigger's own header and flags.
  static Bytes triggerStream(bool enter, bool stay, bool leave, U32 version = 3, const char* tag = "2DTR")
  {
    Fields f;
    f.activeSend = true;
    f.activeReceive = true;
    StreamBytes s;
    // The flags follow the version in the order enter, stay, leave. Saved output is compared with
    // these bytes directly, so a change of order or width on either side breaks the round trip.
    s.bytes(objectStream(f)).tag(tag).u32(version).b(enter).b(stay).b(leave);
    return s.get();
  }

  vsxSceneGraph* graph = nullptr;
  vsxLoadedObjects loaded;
};

TEST_F(vsxTriggerTest, StreamLoadsTheFlagsAndSavesBackByteForByte)
{
  struct Case
  {
    bool enter, stay, leave;
  };
  // The first row equals a new trigger's defaults (enter and leave on, stay off) and would pass
  // even if the flags were never read. The second row inverts all three, so it can pass only when
  // they are.
  const Case cases[] = {{true, false, true}, {false, true, false}, {true, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enter << c.stay << c.leave);
    const Bytes fixture = triggerStream(c.enter, c.stay, c.leave);
    vsxTrigger* trigger = newTrigger();
    ASSERT_TRUE(load(trigger, fixture));
    EXPECT_EQ(trigger->getEnterCallback(), c.enter);
    EXPECT_EQ(trigger->getStayCallback(), c.stay);
    EXPECT_EQ(trigger->getLeaveCallback(), c.leave);
    // A new trigger is on layer 0, so 7, which comes from the fixture's scene-object fields, shows
    // that this part was applied as well.
    EXPECT_EQ(trigger->getLayer(), 7u);
    EXPECT_EQ(save(trigger, vsxNextSerialiseKey()), fixture);
  }
}

TEST_F(vsxTriggerTest, ASceneFileWithATriggerLoadsAndSavesBackByteForByte)
{
  const Bytes file = sceneFile(SceneSettings(), {{"vsxTrigger", triggerStream(false, true, true)}});
  // With VORANT_FUZZ_SEEDS_OUT set, the file also becomes a seed of the scene-file fuzz target.
  if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT"); out && *out) {
    const std::filesystem::path folder = std::filesystem::path(out) / "sceneFile";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "trigger.bin", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  vsxMemoryStream in(file.data(), U32(file.size()));
  vsxBareScene(graph); // the file's trigger alone, without the graph's own tile map
  graph->setIsLoadingScene(true); // as loadScene does: the file's layer-order stamps are kept
  ASSERT_TRUE(graph->loadStream(in, graph, loaded, false));
  graph->setIsLoadingScene(false);
  ASSERT_EQ(graph->getSceneObjectCount(), 1u);
  // The cast gives null if the file's class name produced some other kind of object.
  vsxTrigger* trigger = dynamic_cast<vsxTrigger*>(graph->getFirstObject());
  ASSERT_NE(trigger, nullptr);
  EXPECT_FALSE(trigger->getEnterCallback());
  EXPECT_TRUE(trigger->getStayCallback());
  vsxMemoryStream out;
  ASSERT_TRUE(graph->saveStream(out, vsxNextSerialiseKey(), 1));
  // The whole file is compared, so an extra object in the graph or a changed scene setting would
  // show up here too.
  EXPECT_EQ(out.getBytes(), file);
}

TEST_F(vsxTriggerTest, SavingTwiceWithOneKeyWritesOnce)
{
  vsxTrigger* trigger = newTrigger();
  const U32 key = vsxNextSerialiseKey();
  EXPECT_FALSE(save(trigger, key).empty());
  // The helper also expects saveStream to return true, so skipping a repeated key has to count as
  // success, not as a failure.
  EXPECT_TRUE(save(trigger, key).empty());
}

TEST_F(vsxTriggerTest, BrokenStreamsAreRefusedAndChangeNothing)
{
  struct Case
  {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  Bytes truncated = triggerStream(false, true, false);
  // Only the end of the leave flag is lost. Enter and stay can still be read, and both differ from
  // the defaults, so a loader that stored each flag as it read it would be caught below.
  truncated.pop_back();
  Fields other;
  other.layer = 9;
  // A complete scene-object part with nothing after it. Layer 9 would remain on the trigger if
  // that part were applied before the trigger's own header was found to be absent.
  Bytes baseOnly = objectStream(other);
  const Case cases[] = {
      {"wrong signature", triggerStream(false, true, false, 3, "2DTX"), "vsxTrigger::loadStream() - Invalid Stream Header ID!"},
      {"unknown version", triggerStream(false, true, false, 4), "vsxTrigger::loadStream() - Could not find handler for Version 4!"},
      {"older version", triggerStream(false, true, false, 2), "vsxTrigger::loadStream() - Could not find handler for Version 2!"},
      {"cut short", truncated, nullptr},
      {"no trigger part", baseOnly, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new trigger, because the checks below compare against the default flags
    // and layer 0.
    vsxTrigger* trigger = newTrigger();
    ConsoleCapture capture;
    EXPECT_FALSE(load(trigger, c.bytes));
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message));
    }
    // Neither the trigger's flags nor its scene-object part changed.
    EXPECT_TRUE(trigger->getEnterCallback());
    EXPECT_FALSE(trigger->getStayCallback());
    EXPECT_TRUE(trigger->getLeaveCallback());
    EXPECT_EQ(trigger->getLayer(), 0u);
  }
}

TEST_F(vsxTriggerTest, ACloneKeepsTheFlagsAndIsDetectionOnly)
{
  vsxTrigger* trigger = newTrigger();
  // Enter and stay are both moved off their defaults, so a copy that merely started out as a new
  // trigger would fail the checks.
  trigger->setEnterCallback(false);
  trigger->setStayCallback(true);
  EXPECT_TRUE(trigger->getIsDetectionOnly());

  vsxSceneObject* copy = trigger->cloneWithBehaviors();
  vsxTrigger* copied = dynamic_cast<vsxTrigger*>(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->getEnterCallback());
  EXPECT_TRUE(copied->getStayCallback());
  EXPECT_TRUE(copied->getLeaveCallback());
  EXPECT_TRUE(copied->getIsDetectionOnly());

  vsxSceneObject* streamed = nullptr;
  // The second way of copying reports success as its result and hands the object back through the
  // first argument.
  ASSERT_TRUE(trigger->clone(streamed, false));
  vsxTrigger* streamedTrigger = dynamic_cast<vsxTrigger*>(streamed);
  ASSERT_NE(streamedTrigger, nullptr);
  EXPECT_FALSE(streamedTrigger->getEnterCallback());
  EXPECT_TRUE(streamedTrigger->getStayCallback());
  copy->deleteObject();
  streamed->deleteObject();
}

TEST_F(vsxTriggerTest, TheInsideSetKeepsEachIdOnceAsItGrows)
{
  vsxTrigger::IdSet set;
  std::vector<U32> inserted;
  for (U32 i = 0; i < 500; i++) {
    // 37 and 400 share no factor, so the first 400 steps give every id from 1000 to 1399 once, in
    // scattered order: step 11 gives 407 % 400 = 7, id 1007. Step 400 is back at 1000, and the
    // last 100 inserts are all repeats.
    const U32 id = 1000 + (i * 37) % 400; // repeats after 400
    set.insert(id);
    if (std::find(inserted.begin(), inserted.end(), id) == inserted.end())
      inserted.push_back(id);
  }
  EXPECT_EQ(set.size(), inserted.size());
  std::vector<U32> walked;
  set.forEach([&](U32 id) { walked.push_back(id); });
  // Both lists are sorted because the order of the walk is not part of what is tested. An id
  // visited twice would still make the lists differ.
  std::sort(walked.begin(), walked.end());
  std::sort(inserted.begin(), inserted.end());
  EXPECT_EQ(walked, inserted);
  EXPECT_TRUE(set.contains(1000));
  // 999 lies just below the lowest id inserted.
  EXPECT_FALSE(set.contains(999));
  set.clear();
  EXPECT_TRUE(set.empty());
  EXPECT_FALSE(set.contains(1000));
}

} // namespace
