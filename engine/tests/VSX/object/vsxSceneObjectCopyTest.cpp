// Copies of scene objects: clones are new, unmounted objects drawn in front of their source, copies refuse
// objects of another class or outside a scene, and copy files hold one object stream that loads and saves back
// byte for byte; a broken copy file changes nothing.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "platform/tempDir.h"
#include "VSX/vsxSceneFixtures.h"

#include <fstream>
#include <iterator>
#include <string>

/// A scene-object class of its own, for copies between classes.
class vsxCopyProbe : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  DECLARE_CONOBJECT(vsxCopyProbe);
};
// Gives the probe a console class name of its own, which is what the refused copy between classes
// prints as its source type.
IMPLEMENT_CONOBJECT(vsxCopyProbe);

namespace {

using namespace vsxFixtures;

// Each test gets one scene and a resource manager that writes to and searches the same temporary
// directory, so a file saved by one call can be loaded by the next.
class vsxSceneObjectCopyTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("CopyScene");
    ResManager::create();
    ResManager::get()->setWriteablePath(dir.path().c_str());
    ResManager::get()->addPath(dir.path().c_str());
  }
  // Runs in the reverse order of SetUp: the resource manager goes before the simulation. The
  // directory is a member, so it outlives both and is removed only with the fixture.
  void TearDown() override
  {
    ResManager::destroy();
    SimTest::TearDown();
  }

  // With no scene given, the object joins the fixture's own. Tests that need an object outside any
  // scene call make directly instead.
  template <class T = vsxSceneObject>
  T* newObject(vsxSceneGraph* in = nullptr)
  {
    T* object = make<T>();
    (in ? in : graph)->addToScene(object, true);
    return object;
  }

  // A file that cannot be opened reads as empty bytes, so comparing it with a non-empty stream
  // fails the test rather than passing unnoticed. Binary mode keeps the bytes exact.
  Bytes readFile(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  /// Writes a file the resource manager then finds.
  std::string writeFile(const std::string& name, const Bytes& bytes)
  {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // directory is added again below.
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      std::streamsize(bytes.size()));
    // SetUp added this path before the file existed; adding it again is what makes the new file
    // known.
    ResManager::get()->addPath(dir.path().c_str());
    return dir / name;
  }

  TempDir dir;
  vsxSceneGraph* graph = nullptr;
};

TEST_F(vsxSceneObjectCopyTest, ACloneIsANewUnmountedObjectInFrontOfItsSource)
{
  vsxSceneObject* parent = newObject();
  vsxSceneObject* source = newObject();
  source->setPosition(vsxVector(3, 4));
  source->setLayer(6);
  source->addMountNode(vsxVector(0.5f, 0));
  // A refused mount returns -1. The sixth argument is the ownership flag, false here, and the
  // clone must report the same.
  ASSERT_NE(source->mount(parent, vsxVector(1, 1), 2.0f, false, true, false, true), -1);
  source->setDataField(StringTable::insert("tag"), nullptr, "mine");

  vsxSceneObject* clone = nullptr;
  ASSERT_TRUE(source->clone(clone, false));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->isProperlyAdded());
  EXPECT_EQ(clone->getSceneGraph(), graph);
  EXPECT_FALSE(clone->getIsMounted());
  // The mount settings are copied even though the mount itself is not: offset (1, 1) and force 2
  // survive on a clone that hangs from nothing.
  EXPECT_EQ(clone->getMountOffset(), vsxVector(1, 1));
  EXPECT_FLOAT_EQ(clone->getMountForce(), 2.0f);
  EXPECT_FALSE(clone->getMountOwned());
  // Link points are no part of the stream; they come with the fields.
  EXPECT_TRUE(clone->getLinkPoints().empty());
  EXPECT_EQ(clone->getPosition(), source->getPosition());
  EXPECT_EQ(clone->getLayer(), 6u);
  // Both are in layer 6, so only the larger order stamp puts the clone in front.
  EXPECT_GT(clone->getLayerOrder(), source->getLayerOrder());
  EXPECT_EQ(std::string(clone->getDataField(StringTable::insert("tag"), nullptr)), "");

  vsxSceneObject* withFields = nullptr;
  ASSERT_TRUE(source->clone(withFields, true));
  EXPECT_EQ(std::string(withFields->getDataField(StringTable::insert("tag"), nullptr)), "mine");
  EXPECT_FALSE(withFields->getIsMounted());
  ASSERT_EQ(withFields->getLinkPoints().size(), 1u);
  EXPECT_EQ(withFields->getLinkPoints()[0].localOffset, vsxVector(0.5f, 0));

  vsxSceneObject* loose = make<vsxSceneObject>();
  ConsoleCapture capture;
  vsxSceneObject* none = nullptr;
  // The refusal must also leave the caller's pointer as it was, null.
  EXPECT_FALSE(loose->clone(none, false));
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(capture.contains("vsxSceneObject::clone() - Cannot Clone Object (" + idText(loose) +
                               "); not in a scene!"));
}

TEST_F(vsxSceneObjectCopyTest, CopiesNeedTheSameClassAndASourceInAScene)
{
  vsxSceneObject* plain = newObject();
  vsxCopyProbe* probe = newObject<vsxCopyProbe>();
  {
    ConsoleCapture capture;
    // The object called is the destination and the argument is the source, so the message reads
    // source class to destination class.
    EXPECT_FALSE(plain->copy(probe, false));
    EXPECT_TRUE(capture.contains("vsxSceneObject::copy() - Cannot Copy; Objects are not the same type! "
                                 "(vsxCopyProbe)->(vsxSceneObject)"));
  }
  vsxSceneObject* loose = make<vsxSceneObject>();
  {
    ConsoleCapture capture;
    // Both objects are of the same class here, so the class check passes and the missing scene is
    // the reason for the refusal.
    EXPECT_FALSE(plain->copy(loose, false));
    EXPECT_TRUE(capture.contains("vsxSceneObject::copy() - Cannot Copy Source Object (" + idText(loose) +
                                 "); not in a scene!"));
  }

  // A copy joins the source's scene and takes its settings, not its dynamic fields unless asked.
  vsxSceneGraph* other = make<vsxSceneGraph>();
  vsxSceneObject* source = newObject(other);
  source->setSize(vsxVector(7, 3));
  source->setDataField(StringTable::insert("tag"), nullptr, "theirs");
  {
    ConsoleCapture quiet;
    ASSERT_TRUE(plain->copy(source, false));
  }
  EXPECT_EQ(plain->getSceneGraph(), other);
  EXPECT_EQ(plain->getSize(), vsxVector(7, 3));
  EXPECT_EQ(std::string(plain->getDataField(StringTable::insert("tag"), nullptr)), "");
  // By now both objects share a scene; the second copy differs from the first only in asking for
  // the dynamic fields.
  ASSERT_TRUE(plain->copy(source, true));
  EXPECT_EQ(std::string(plain->getDataField(StringTable::insert("tag"), nullptr)), "theirs");
}

TEST_F(vsxSceneObjectCopyTest, ACopyFileLoadsAndSavesBackByteForByte)
{
  // A copy file is one object stream with serial index 1; the layer-order stamp is the object's own.
  Fields f;
  f.layerOrder = 5;
  const Bytes fixture = objectStream(f);
  const std::string path = writeFile("fixture.copy", fixture);
  vsxSceneObject* object = newObject();
  // Must equal the stamp put into the fixture. Loading does not take the stamp from the file, so
  // with another value the saved bytes would differ.
  object->setLayerOrder(5);
  ASSERT_TRUE(object->loadCopy(path.c_str()));
  EXPECT_EQ(object->getPosition(), vsxVector(3, 4));
  EXPECT_EQ(object->getLayer(), 7u);

  const std::string saved = dir / "saved.copy";
  ASSERT_TRUE(object->saveCopy(saved.c_str()));
  EXPECT_EQ(readFile(saved), fixture);
  // The round trip only shows that loading and saving agree with the fixture; this pins how the
  // fixture itself begins. The first four bytes are the serial index 1, low byte first.
  const Bytes start = {1, 0, 0, 0, 0x32, 0x44, 0x53, 0x4F};
  EXPECT_EQ(Bytes(fixture.begin(), fixture.begin() + 8), start);
}

TEST_F(vsxSceneObjectCopyTest, BrokenOrMissingCopyFilesChangeNothing)
{
  vsxSceneObject* object = newObject();
  object->setPosition(vsxVector(-2, 9));
  const std::string before = dir / "before.copy";
  ASSERT_TRUE(object->saveCopy(before.c_str()));
  // The saved stream serves as a snapshot of the object's state: a failed load that had altered
  // any streamed setting would show as a byte difference.
  const Bytes original = readFile(before);

  const Bytes good = objectStream(Fields());
  struct Case
  {
    const char* what;
    std::string path;
    const char* message;
  } cases[] = {
      {"missing", dir / "absent.copy", "vsxSceneObject::loadCopy() - Could not Open File '"},
      {"cut short", writeFile("short.copy", Bytes(good.begin(), good.begin() + good.size() / 2)),
       "vsxSceneObject::loadCopy() - Error Loading Copy!"},
      {"a scene file", writeFile("scene.copy", sceneFile(SceneSettings(), {})),
       "vsxSceneObject::loadStream() - Invalid Stream Header ID!"},
  };
  // The same object goes through every case, so a change left by one bad file would also fail the
  // cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleCapture capture;
    EXPECT_FALSE(object->loadCopy(c.path.c_str()));
    EXPECT_TRUE(capture.contains(c.message));
    const std::string after = dir / "after.copy";
    ASSERT_TRUE(object->saveCopy(after.c_str()));
    EXPECT_EQ(readFile(after), original);
  }

  vsxSceneObject* loose = make<vsxSceneObject>();
  ConsoleCapture capture;
  EXPECT_FALSE(loose->saveCopy((dir / "loose.copy").c_str()));
  // The file is the valid one saved above, so the refusal can only come from the object having no
  // scene.
  EXPECT_FALSE(loose->loadCopy(before.c_str()));
  EXPECT_TRUE(capture.contains("vsxSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!"));
  EXPECT_TRUE(capture.contains("vsxSceneObject::loadCopy() - Cannot Load a copy; not in a scene!"));
}

TEST_F(vsxSceneObjectCopyTest, AttachedControlsCannotHoldTheirWindow)
{
  vsxSceneObject* object = newObject();
  SimGroup* outer = make<SimGroup>();
  SimGroup* window = make<SimGroup>(nullptr, outer);
  SimGroup* control = make<SimGroup>();
  {
    ConsoleCapture capture;
    // Attaching puts the control into the window's group, and outer already contains window, so
    // accepting this would make the two groups contain each other.
    EXPECT_FALSE(object->attachGui(outer, window, false));
    EXPECT_TRUE(capture.contains("holds"));
    EXPECT_FALSE(object->attachGui(window, window, false));
    EXPECT_EQ(object->getAttachedGui(), nullptr);
    // A refusal comes before any regrouping: outer is still where it was made.
    EXPECT_EQ(outer->getGroup(), Sim::getRootGroup());
  }
  ASSERT_TRUE(object->attachGui(control, window, true));
  EXPECT_EQ(control->getGroup(), window);
  EXPECT_EQ(object->getAttachedGui(), control);
  EXPECT_TRUE(object->getAttachedGuiSizeControl());
  // The references clear themselves when the control goes.
  control->deleteObject();
  EXPECT_EQ(object->getAttachedGui(), nullptr);
  // Detaching has to work with the control already deleted while its window still exists, and must
  // leave no reference to that window.
  object->detachGui();
  EXPECT_EQ(object->getAttachedGuiWindow(), nullptr);
}

} // namespace
