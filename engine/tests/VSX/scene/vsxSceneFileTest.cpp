// Scene files: hand-built files of both versions load into the graph with their settings and objects and save
// back byte for byte; files that are broken, too new, of another kind or that name classes other than scene
// objects leave the scene empty and the load false.
#include "VSX/vsxBareScene.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "platform/tempDir.h"
#include "VSX/vsxSceneFixtures.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// An object class that is not a scene object and counts how often it is made: a scene file naming it must not
/// make it at all.
class vsxSceneFileProbe : public SimObject
{
  typedef SimObject Parent;

public:
  vsxSceneFileProbe() { sMade++; }
  DECLARE_CONOBJECT(vsxSceneFileProbe);
  // Counts constructions over the whole test program and is never reset here, so the check for 0
  // holds only while no other test makes this class.
  static int sMade;
};
// Registering the class makes its name known to the console, so a refusal of it in a file is a
// refusal of its kind and not of an unknown name.
IMPLEMENT_CONOBJECT(vsxSceneFileProbe);
int vsxSceneFileProbe::sMade = 0;

namespace {

using namespace vsxFixtures;

// Gives each test its own temporary folder and a bare scene graph. The usual path is to write
// bytes into the folder, start the resource manager over it, load the file into a graph, then
// compare the objects or the bytes of a new save.
class vsxSceneFileTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = vsxBareScene(make<vsxSceneGraph>("FileScene"));
  }
  void TearDown() override
  {
    // Not every test has to start the resource manager, so it is destroyed only if there is one,
    // and before the base class takes down its own part.
    if (ResManager::get())
      ResManager::destroy();
    SimTest::TearDown();
  }

  /// The resource manager over the test directory; files written before this are found by loadScene.
  void startResources()
  {
    // May be called more than once in a test: the old manager is dropped and a new one made over
    // the folder. A test that writes another file after the first start calls this again before
    // loading it.
    if (ResManager::get())
      ResManager::destroy();
    ResManager::create();
    ResManager::get()->setWriteablePath(dir.path().c_str());
    ResManager::get()->addPath(dir.path().c_str());
  }

  std::string writeFixture(const std::string& name, const Bytes& bytes)
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete before its path is returned.
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      std::streamsize(bytes.size()));
    return dir / name;
  }

  /// Writes the fixture, starts the resource manager and loads the file into the graph.
  bool loadFixture(const Bytes& bytes, const std::string& name = "fixture.scene")
  {
    // The file has to be in the folder before the resource manager is started over it, so these
    // two steps keep this order.
    const std::string path = writeFixture(name, bytes);
    startResources();
    return graph->loadScene(path.c_str());
  }

  Bytes readFile(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take each byte as it is, whitespace included. A file that can't be
    // opened gives an empty result, which then fails the comparison in the test.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Saves the given graph, or the fixture's own for null, and returns the bytes written. A failed
  // save is reported but does not stop the test.
  Bytes saveToBytes(vsxSceneGraph* which = nullptr)
  {
    // The counter goes up before use, giving saved1.scene, saved2.scene and so on, so no save
    // reads back the bytes of an earlier one.
    const std::string path = dir / ("saved" + std::to_string(++saves) + ".scene");
    EXPECT_TRUE((which ? which : graph)->saveScene(path.c_str()));
    return readFile(path);
  }

  // Collects the objects in the graph's own list order. Tests index the result by position, so it
  // also shows whether objects come back in the order of the file.
  std::vector<vsxSceneObject*> objects(vsxSceneGraph* which = nullptr)
  {
    std::vector<vsxSceneObject*> list;
    vsxSceneGraph* g = which ? which : graph;
    for (vsxSceneObject* object = g->getFirstObject(); object; object = g->getNextObject(object))
      list.push_back(object);
    return list;
  }

  /// A parent and the child mounted to it, as a scene file lists them.
  static std::vector<std::pair<std::string, Bytes>> mountedPair()
  {
    // The parent keeps the default serial, which has to be 1 for the child's parentSerial to find
    // it. Its default stamp is the 42 that the load test expects, one below the child's 43.
    Fields parent;
    Fields child;
    child.serial = 2;
    child.layerOrder = 43;
    child.mounted = true;
    child.parentSerial = 1;
    return {{"vsxSceneObject", objectStream(parent)}, {"vsxSceneObject", objectStream(child)}};
  }

  TempDir dir;
  vsxSceneGraph* graph = nullptr;
  int saves = 0;
};

TEST_F(vsxSceneFileTest, BothVersionsLoadTheSettingsAndObjectsAndSaveBackAsVersion3)
{
  const SceneSettings settings;
  // Both passes of the loop are compared with these bytes: a version 2 file is read with the same
  // settings and objects but is saved again as version 3.
  const Bytes version3 = sceneFile(settings, mountedPair());
  // The second pass loads into the graph still filled by the first, so a left-over object would
  // make the count 4 instead of 2.
  for (U32 version : {3u, 2u}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(loadFixture(sceneFile(settings, mountedPair(), version)));
    // The expected numbers from here on are the defaults of SceneSettings, so a change to that
    // fixture has to be followed here.
    EXPECT_FLOAT_EQ(graph->getContainer().getBinSize(), 15);
    EXPECT_EQ(graph->getContainer().getBinCount(), 128u);
    EXPECT_FALSE(graph->getUseLayerSorting());
    EXPECT_TRUE(graph->getLastInFrontSorting());
    EXPECT_EQ(graph->getLayerOrderSerial(), 77u);
    EXPECT_FLOAT_EQ(graph->getSceneTime(), 12.5f);
    EXPECT_TRUE(graph->getScenePause());
    EXPECT_EQ(graph->getConstantForce(), vsxVector(0, -9.5f));
    EXPECT_TRUE(graph->getConstantForceGravitic());
    EXPECT_FALSE(graph->getIsLoadingScene());

    const std::vector<vsxSceneObject*> list = objects();
    // Has to stop the test on failure, because the lines below index the first two entries.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->getMountedParent(), list[0]);
    // The stamps of the file, not new ones.
    EXPECT_EQ(list[0]->getLayerOrder(), 42);
    EXPECT_EQ(list[1]->getLayerOrder(), 43);

    EXPECT_EQ(saveToBytes(), version3);
  }
  // Objects added afterwards continue the stamps from the loaded serial.
  vsxSceneObject* later = make<vsxSceneObject>();
  // The loaded objects kept stamps 42 and 43 and did not use up the serial. It still stands at 77,
  // and the next object added gets exactly that.
  graph->addToScene(later, true);
  EXPECT_EQ(later->getLayerOrder(), 77);
}

TEST_F(vsxSceneFileTest, LoadingReplacesWhatTheSceneHeld)
{
  vsxSceneObject* before = make<vsxSceneObject>("HeldBefore");
  graph->addToScene(before, true);
  ASSERT_TRUE(loadFixture(sceneFile(SceneSettings(), {{"vsxSceneObject", objectStream(Fields())}})));
  // Looking the object up by name shows that it was deleted, not merely taken out of the scene.
  EXPECT_EQ(Sim::findObject("HeldBefore"), nullptr);
  EXPECT_EQ(graph->getSceneObjectCount(), 1u);
}

TEST_F(vsxSceneFileTest, AnEmptySceneIsTheHeaderTheSettingsAndACountOfZero)
{
  // No objects is a valid scene: the load has to return true here, unlike the failed loads that
  // also end with an empty graph.
  ASSERT_TRUE(loadFixture(sceneFile(SceneSettings(), {})));
  EXPECT_EQ(graph->getSceneObjectCount(), 0u);
  EXPECT_EQ(saveToBytes(), sceneFile(SceneSettings(), {}));
}

TEST_F(vsxSceneFileTest, BadFilesLeaveTheSceneEmptyAndTheLoadFalse)
{
  std::vector<std::pair<std::string, Bytes>> unknown = mountedPair();
  // Put between parent and child, the unknown class is met when the parent has already been read.
  // The failure then has to remove an object that loaded well.
  unknown.insert(unknown.begin() + 1, {"NoSuchClass", objectStream(Fields())});
  const Bytes good = sceneFile(SceneSettings(), mountedPair());
  // An empty scene ends with its four-byte object count. Setting those bytes to 0xFF turns the
  // count from 0 into 4294967295 with no object data behind it.
  Bytes hugeCount = sceneFile(SceneSettings(), {});
  for (int i = 0; i < 4; i++)
    hugeCount[hugeCount.size() - 4 + i] = 0xFF;

  struct Case
  {
    const char* what;
    Bytes bytes;
    // Null where only the general failure message is required and the more exact one is left open.
    const char* message;
  } cases[] = {
      {"an unknown class in the middle", sceneFile(SceneSettings(), unknown),
       "vsxSceneGraph::loadScene() - Could not create Classname 'NoSuchClass' for Scene-Load."},
      // Classes that exist but are not scene objects are never made from a file.
      {"a script object", sceneFile(SceneSettings(), {{"ScriptObject", objectStream(Fields())}}),
       "vsxSceneGraph::loadScene() - Could not create Classname 'ScriptObject' for Scene-Load."},
      {"an object of another kind", sceneFile(SceneSettings(), {{"vsxSceneFileProbe", objectStream(Fields())}}),
       "vsxSceneGraph::loadScene() - Could not create Classname 'vsxSceneFileProbe' for Scene-Load."},
      {"a scene graph", sceneFile(SceneSettings(), {{"vsxSceneGraph", objectStream(Fields())}}),
       "vsxSceneGraph::loadScene() - Could not create Classname 'vsxSceneGraph' for Scene-Load."},
      {"an object stream that fails", sceneFile(SceneSettings(), {{"vsxSceneObject", objectStream(Fields(), 12)}}),
       "vsxSceneGraph::loadScene() - Could not read object-class 'vsxSceneObject' for Scene-Load."},
      {"another signature", sceneFile(SceneSettings(), mountedPair(), 3, "2DSO"),
       "vsxSceneGraph::loadStream() - Invalid Stream Header ID!"},
      {"a newer version", sceneFile(SceneSettings(), mountedPair(), 4),
       "vsxSceneGraph::loadStream() - Could not find handler for Version 4!"},
      {"a count beyond the file", hugeCount, nullptr},
      {"a missing object", Bytes(good.begin(), good.end() - 1), nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an object in the scene, so an empty scene afterwards also shows that a
    // failed load does not bring back the old contents.
    vsxSceneObject* held = make<vsxSceneObject>();
    graph->addToScene(held, true);
    // Taken after held is made, so that held is part of the number.
    const U32 objectsBefore = Sim::getRootGroup()->size();
    // A new capture for each case keeps a message of an earlier case from satisfying this one.
    ConsoleCapture capture;
    EXPECT_FALSE(loadFixture(c.bytes, "bad" + std::to_string(n++) + ".scene"));
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message));
    }
    EXPECT_TRUE(capture.contains("vsxSceneGraph::loadScene() - Could not read SceneGraph contents from file"));
    EXPECT_EQ(graph->getSceneObjectCount(), 0u);
    EXPECT_FALSE(graph->getIsLoadingScene());
    // Losing held makes the group smaller by one. A single object of the broken file left behind
    // would bring it back to the old size and fail the strict comparison.
    EXPECT_LT(Sim::getRootGroup()->size(), objectsBefore);
  }
  // Checked after all cases: refusing the class must happen before construction, not by making the
  // object and deleting it again.
  EXPECT_EQ(vsxSceneFileProbe::sMade, 0);
}

TEST_F(vsxSceneFileTest, EveryCutOfAGoodFileFailsCleanly)
{
  const Bytes good = sceneFile(SceneSettings(), mountedPair());
  writeFixture("whole.scene", good);
  // Writes every proper prefix, from the empty file up to one byte short of the whole. All of them
  // are written before the resource manager starts, so one start serves the whole loop below.
  for (size_t length = 0; length < good.size(); length++)
    writeFixture("cut" + std::to_string(length) + ".scene", Bytes(good.begin(), good.begin() + length));
  startResources();
  ConsoleCapture capture;
  for (size_t length = 0; length < good.size(); length++) {
    // Stops at the first cut that goes wrong and prints its length, which tells how far into the
    // file the reader was.
    ASSERT_FALSE(graph->loadScene((dir / ("cut" + std::to_string(length) + ".scene")).c_str())) << length;
    ASSERT_EQ(graph->getSceneObjectCount(), 0u) << length;
    ASSERT_FALSE(graph->getIsLoadingScene()) << length;
  }
  // The same graph has to load the whole file after all those failures, so none of them may leave
  // it in a state that blocks a later load.
  EXPECT_TRUE(graph->loadScene((dir / "whole.scene").c_str()));
  EXPECT_EQ(graph->getSceneObjectCount(), 2u);
}

TEST_F(vsxSceneFileTest, AMissingFileLeavesTheSceneAsItWas)
{
  startResources();
  vsxSceneObject* held = make<vsxSceneObject>();
  graph->addToScene(held, true);
  ConsoleCapture capture;
  EXPECT_FALSE(graph->loadScene((dir / "absent.scene").c_str()));
  EXPECT_TRUE(capture.contains("vsxSceneGraph::loadScene() - Could not Open File '"));
  // Failing to open the file comes before the old contents are given up. That differs from a file
  // that opens but can't be read, which empties the scene.
  EXPECT_EQ(held->getSceneGraph(), graph);
  EXPECT_FALSE(graph->getIsLoadingScene());
}

TEST_F(vsxSceneFileTest, SavingWritesNoObjectWaitingForDeletion)
{
  startResources();
  vsxSceneObject* kept = make<vsxSceneObject>();
  vsxSceneObject* going = make<vsxSceneObject>();
  graph->addToScene(kept, true);
  graph->addToScene(going, true);
  // The object is only marked for deletion here, with no explicit delete before the save, so it is
  // the save that must keep it out of the file.
  going->safeDelete();
  const Bytes bytes = saveToBytes();
  EXPECT_EQ(graph->getSceneObjectCount(), 1u);

  // Loading into a second graph counts what the file really holds, independent of the state of the
  // graph that wrote it.
  vsxSceneGraph* other = vsxBareScene(make<vsxSceneGraph>());
  writeFixture("reload.scene", bytes);
  startResources();
  ASSERT_TRUE(other->loadScene((dir / "reload.scene").c_str()));
  EXPECT_EQ(other->getSceneObjectCount(), 1u);
}

TEST_F(vsxSceneFileTest, AnObjectMovedBetweenScenesIsWrittenByTheSceneItIsIn)
{
  startResources();
  vsxSceneObject* object = make<vsxSceneObject>();
  graph->addToScene(object, true);
  // Saves once while the object is still in the first scene, so that anything this save leaves
  // behind can't keep the second scene from writing the object.
  saveToBytes();
  vsxSceneGraph* other = vsxBareScene(make<vsxSceneGraph>());
  {
    ConsoleCapture quiet;
    other->addToScene(object, true);
  }
  const Bytes bytes = saveToBytes(other);

  vsxSceneGraph* third = vsxBareScene(make<vsxSceneGraph>());
  writeFixture("moved.scene", bytes);
  startResources();
  ASSERT_TRUE(third->loadScene((dir / "moved.scene").c_str()));
  EXPECT_EQ(third->getSceneObjectCount(), 1u);
}

TEST_F(vsxSceneFileTest, ChildObjectsAreLeftToTheirOwners)
{
  startResources();
  vsxSceneObject* owner = make<vsxSceneObject>();
  vsxSceneObject* part = make<vsxSceneObject>();
  graph->addToScene(owner, true);
  // Marked as a child before it joins the scene. It is then a member of the graph like its owner,
  // yet the save must not list it as an object of its own.
  part->setIsChild(true);
  graph->addToScene(part, true);
  const Bytes bytes = saveToBytes();
  // The count follows the settings, 36 bytes into the file.
  ASSERT_GT(bytes.size(), 40u);
  // The count is stored low byte first, so a count of one has its 1 at offset 36 and zeros in the
  // three bytes after it.
  EXPECT_EQ(bytes[36], 1);
  vsxSceneGraph* other = vsxBareScene(make<vsxSceneGraph>());
  writeFixture("children.scene", bytes);
  startResources();
  ASSERT_TRUE(other->loadScene((dir / "children.scene").c_str()));
  EXPECT_EQ(other->getSceneObjectCount(), 1u);
}

TEST_F(vsxSceneFileTest, AnUnwritablePathIsRefused)
{
  startResources();
  ConsoleCapture capture;
  // Nothing can be created under /proc, whatever rights the test runs with, so opening the file
  // for writing has to fail.
  EXPECT_FALSE(graph->saveScene("/proc/no/such/place.scene"));
  EXPECT_TRUE(capture.contains("vsxSceneGraph::saveScene() - Could not open File '/proc/no/such/place.scene' for "
                               "Scene-Save."));
}

TEST_F(vsxSceneFileTest, ObjectsMadeAndSavedByTheEngineComeBackTheSame)
{
  startResources();
  vsxSceneObject* parent = make<vsxSceneObject>();
  vsxSceneObject* child = make<vsxSceneObject>();
  vsxSceneObject* loose = make<vsxSceneObject>();
  for (vsxSceneObject* object : {parent, child, loose})
    graph->addToScene(object, true);
  parent->setPosition(vsxVector(5, 6));
  parent->setSize(vsxVector(4, 2));
  loose->setLayer(9);
  loose->setBlendColor(ColorF(0.2f, 0.4f, 0.6f, 0.8f));
  // Mounting returns -1 when it fails. Without the mount the parent check further down would have
  // nothing to find, so the test stops here.
  ASSERT_NE(child->mount(parent, vsxVector(1, 0), 0, true, true, false, true), -1);

  const Bytes first = saveToBytes();
  vsxSceneGraph* other = vsxBareScene(make<vsxSceneGraph>());
  writeFixture("engine.scene", first);
  startResources();
  ASSERT_TRUE(other->loadScene((dir / "engine.scene").c_str()));
  const std::vector<vsxSceneObject*> list = objects(other);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]->getMountedParent(), list[0]);
  // A value that is written but not read back correctly shows up as a different byte in this
  // second save. That covers the size, layer, colour and mount set above without checking each
  // one.
  EXPECT_EQ(saveToBytes(other), first);
}

} // namespace
