// The scene-object stream "2DSO": hand-built fixtures of versions 8 to 11 load with the values and defaults their
// layouts give, version 11 saves back byte for byte, mounts come back through the serial index of the parent,
// and broken streams are refused without changing the object.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "VSX/vsxSceneFixtures.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vsxFixtures;

// Feeds hand-built byte fixtures to loadStream and compares getters, console lines and the bytes
// saveStream writes back. All objects of a test live in one scene and share one list of loaded
// objects, through which a mounted object's parent serial is resolved, so a parent has to be
// loaded before its child. Saving works by passes: a key marks a pass and an object is written
// once under it, so the save helper draws a new key unless the test passes one to tie several
// objects together.
class vsxSceneObjectStreamTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("StreamScene");
  }
  void TearDown() override
  {
    // The older-versions test turns this warning on. Resetting it here works even when an ASSERT
    // ends that test early.
    Con::setBoolVariable("$pref::VSX::warnFileDeprecated", false);
    SimTest::TearDown();
  }

  vsxSceneObject* newObject()
  {
    vsxSceneObject* object = make<vsxSceneObject>();
    graph->addToScene(object, true);
    return object;
  }

  bool load(vsxSceneObject* object, const Bytes& bytes, bool copying = false)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    // The object joins the list before its stream is read, so it is there even after a load that
    // fails.
    loaded.add(object);
    return object->loadStream(stream, graph, loaded, copying);
  }

  // Key 0 stands for a new pass. Repeating a used key would write nothing for the same object and
  // return empty bytes. The check is an EXPECT because a fatal assertion cannot be used in a
  // function that returns a value.
  static Bytes save(vsxSceneObject* object, U32 serial = 1, U32 key = 0)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(object->saveStream(stream, key ? key : vsxNextSerialiseKey(), serial));
    return stream.getBytes();
  }

  vsxSceneGraph* graph = nullptr;
  vsxLoadedObjects loaded;
};

TEST_F(vsxSceneObjectStreamTest, Version11LoadsEveryFieldAndSavesBackByteForByte)
{
  const Fields f;
  const Bytes fixture = objectStream(f);
  vsxSceneObject* object = newObject();
  ASSERT_TRUE(load(object, fixture));

  EXPECT_TRUE(object->getFirstUpdateDone());
  EXPECT_TRUE(object->getEnabled());
  EXPECT_TRUE(object->getPaused());
  EXPECT_FALSE(object->getVisible());
  EXPECT_FLOAT_EQ(object->getMountRotation(), 20);
  EXPECT_TRUE(object->getFlipX());
  EXPECT_EQ(object->getSortPoint(), f.sortPoint);
  EXPECT_EQ(object->getLayer(), 7u);
  EXPECT_EQ(object->getLayerMask(), 1u << 7);
  EXPECT_EQ(object->getGraphGroup(), 3u);
  EXPECT_FLOAT_EQ(object->getLifetime(), 2.5f);
  EXPECT_TRUE(object->getLifetimeActive());
  EXPECT_EQ(object->getWorldLimitMode(), vsxSceneObject::WorldLimitClamp);
  EXPECT_EQ(object->getWorldLimitMax(), f.limitMax);
  EXPECT_TRUE(object->getWorldLimitCallback());
  EXPECT_FLOAT_EQ(object->getAutoMountRotation(), 10);
  EXPECT_TRUE(object->getCollisionActiveSend());
  EXPECT_FALSE(object->getCollisionPhysicsSend());
  EXPECT_EQ(object->getCollisionLayers(), 0x0000FF00u);
  EXPECT_EQ(object->getCollisionGroups(), 0x12345678u);
  // 0x0302 is 770, which a new object has as well, while the destination factor 1 differs from the
  // default 771.
  EXPECT_EQ(object->getSrcBlendFactor(), 0x0302);
  EXPECT_EQ(object->getDstBlendFactor(), 1);
  EXPECT_FLOAT_EQ(object->getBlendColor().red, 128 / 255.0f);
  EXPECT_FLOAT_EQ(object->getBlendColor().alpha, 200 / 255.0f);
  EXPECT_EQ(object->getLayerOrder(), 42);
  EXPECT_TRUE(object->getUseMouseEvents());
  EXPECT_EQ(object->getPosition(), vsxVector(3, 4));
  EXPECT_EQ(object->getSize(), vsxVector(10, 20));
  EXPECT_EQ(object->getSerialiseId(), 1u);

  // The serial has to be the fixture's own, 1, for the bytes to agree. The key is new on each
  // save, so it cannot be part of them.
  EXPECT_EQ(save(object), fixture);
}

TEST_F(vsxSceneObjectStreamTest, OlderVersionsLoadWithTheDefaultsOfWhatTheyLack)
{
  Fields f;
  f.mounted = true;
  f.parentSerial = 1;
  // The fixture holds paused and mouse events as true, so a false below comes from the version's
  // default. Mouse events appear from version 9 and paused from version 10, while the sort point
  // is still missing in 10.
  for (U32 version : {8u, 9u, 10u}) {
    SCOPED_TRACE(version);
    vsxSceneObject* parent = newObject();
    vsxSceneObject* child = newObject();
    f.serial = 1;
    f.mounted = false;
    ASSERT_TRUE(load(parent, objectStream(f, 11)));
    f.serial = 2;
    f.mounted = true;
    Con::setBoolVariable("$pref::VSX::warnFileDeprecated", true);
    // Capturing starts after the parent has loaded, so the lines belong to the child's stream
    // alone.
    ConsoleCapture capture;
    ASSERT_TRUE(load(child, objectStream(f, version)));
    EXPECT_EQ(capture.contains("vsxSceneObject::loadStream() - Loading Deprecated Version 8! (Save as higher "
                               "version!)"),
              version == 8);
    EXPECT_EQ(child->getPaused(), version >= 10);
    EXPECT_EQ(child->getSortPoint(), vsxVector(0, 0));
    EXPECT_EQ(child->getUseMouseEvents(), version >= 9);
    ASSERT_EQ(child->getMountedParent(), parent);
    // Without a rotation at the mount, the object's own rotation is taken.
    EXPECT_FLOAT_EQ(child->getMountPreRotation(), version >= 9 ? 10.0f : 30.0f);
    EXPECT_FLOAT_EQ(child->getRotation(), 30);
    // Without an empty list, parent serial 1 in the next round could still lead to this round's
    // parent.
    loaded = vsxLoadedObjects();
  }
}

TEST_F(vsxSceneObjectStreamTest, AMountedObjectFindsItsParentByItsSerialIndex)
{
  Fields parentFields;
  Fields childFields;
  childFields.serial = 2;
  childFields.mounted = true;
  childFields.parentSerial = 1;
  const Bytes parentBytes = objectStream(parentFields);
  const Bytes childBytes = objectStream(childFields);

  vsxSceneObject* parent = newObject();
  vsxSceneObject* child = newObject();
  ASSERT_TRUE(load(parent, parentBytes));
  ASSERT_TRUE(load(child, childBytes));

  ASSERT_EQ(child->getMountedParent(), parent);
  EXPECT_EQ(child->getMountOffset(), vsxVector(0.5f, 0.5f));
  EXPECT_FALSE(child->getMountOwned());
  EXPECT_FLOAT_EQ(child->getMountPreRotation(), 10);
  // The object is as it was written: its body's rotation, not the rotation at the mount.
  EXPECT_FLOAT_EQ(child->getRotation(), 30);
  ASSERT_EQ(parent->getLinkPoints().size(), 1u);
  EXPECT_EQ(parent->getLinkPoints()[0].count, 2u);
  // The loader keeps the objects in the order they were read.
  EXPECT_EQ(graph->getNextObject(parent), child);

  // One key makes the two saves a single pass. The child's bytes can only match if the parent's
  // serial 1 is written again.
  const U32 key = vsxNextSerialiseKey();
  EXPECT_EQ(save(parent, 1, key), parentBytes);
  EXPECT_EQ(save(child, 2, key), childBytes);
}

TEST_F(vsxSceneObjectStreamTest, AParentThatIsNotAmongTheLoadedObjectsLeavesTheObjectUnmounted)
{
  Fields f;
  f.mounted = true;
  f.parentSerial = 5;
  vsxSceneObject* object = newObject();
  // A parent that cannot be found does not fail the load: serial 5 is asked for while the list
  // holds one object.
  ASSERT_TRUE(load(object, objectStream(f)));
  EXPECT_FALSE(object->getIsMounted());
  // The mount's settings stay with it for a later mount.
  EXPECT_EQ(object->getMountOffset(), vsxVector(0.5f, 0.5f));
  EXPECT_FALSE(object->getMountOwned());
  EXPECT_TRUE(object->getMountTrackRotation());
}

TEST_F(vsxSceneObjectStreamTest, SettersCheckWhatTheStreamHolds)
{
  Fields f;
  f.layer = 40;
  vsxSceneObject* object = newObject();
  // Layer 5 is neither the default 0 nor the stream's 40, so reading 5 afterwards shows that the
  // setter refused and the load still went on to succeed.
  object->setLayer(5);
  ConsoleCapture capture;
  ASSERT_TRUE(load(object, objectStream(f)));
  EXPECT_TRUE(capture.contains("vsxSceneObject::setLayer() - Invalid Layer '40' (0-31)."));
  EXPECT_EQ(object->getLayer(), 5u);
}

TEST_F(vsxSceneObjectStreamTest, ACopyKeepsItsLayerOrderStamp)
{
  vsxSceneObject* object = newObject();
  // 99 differs from the 42 in the stream, which tells a kept stamp from a loaded one.
  object->setLayerOrder(99);
  ASSERT_TRUE(load(object, objectStream(Fields()), true));
  EXPECT_EQ(object->getLayerOrder(), 99);
  ASSERT_TRUE(load(object, objectStream(Fields()), false));
  EXPECT_EQ(object->getLayerOrder(), 42);
}

TEST_F(vsxSceneObjectStreamTest, BlendColoursAreStoredAsRoundedClampedBytes)
{
  vsxSceneObject* object = newObject();
  // The colour bytes follow the blend factors, 90 bytes into a version 11 stream.
  const size_t colourAt = 90;
  // Guards the offset: if the layout moved, the loops below would compare bytes that are not
  // colours.
  ASSERT_EQ(objectStream(Fields())[colourAt], 128);
  // Each channel is clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.002
  // gives 0.51 and so 1, 0.998 gives 254.49 and so 254. NaN is stored as 0.
  struct Case
  {
    ColorF colour;
    U8 bytes[4];
  } cases[] = {
      {ColorF(0.5f, 0.25f, 1, 1), {128, 64, 255, 255}},
      {ColorF(2, -1, std::numeric_limits<F32>::quiet_NaN(), 1e30f), {255, 0, 0, 255}},
      {ColorF(0.001f, 0.002f, 0.998f, 0.999f), {0, 1, 254, 255}},
  };
  for (const Case& c : cases) {
    object->setBlendColor(c.colour);
    const Bytes bytes = save(object);
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(bytes[colourAt + i], c.bytes[i]) << i;
  }
  // Every byte reads back as byte / 255 and is written again as the same byte.
  for (U32 value = 0; value < 256; value++) {
    Fields f;
    for (U8& c : f.colour)
      c = U8(value);
    const Bytes fixture = objectStream(f);
    ASSERT_TRUE(load(object, fixture));
    EXPECT_FLOAT_EQ(object->getBlendColor().green, value / 255.0f);
    ASSERT_EQ(save(object), fixture) << value;
  }
}

TEST_F(vsxSceneObjectStreamTest, BrokenStreamsAreRefusedAndLeaveTheObjectAsItWas)
{
  Fields mounted;
  mounted.mounted = true;
  mounted.parentSerial = 1;
  Bytes newer = objectStream(Fields());
  // Byte 8 is the low byte of the version, so 11 becomes 12 and the rest stays well formed.
  newer[8] = 12;
  struct Case
  {
    const char* what;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"another signature", objectStream(Fields(), 11, "2DSS"), "vsxSceneObject::loadStream() - Invalid Stream Header ID!"},
      {"a newer version", newer, "vsxSceneObject::loadStream() - Could not find handler for Version 12!"},
      {"a version before 8", objectStream(Fields(), 7), "vsxSceneObject::loadStream() - Could not find handler for "
                                                         "Version 7!"},
  };
  vsxSceneObject* object = newObject();
  // The fixtures place the object at (3, 4), so even a partly applied load would show in the saved
  // bytes.
  object->setPosition(vsxVector(7, 7));
  const Bytes before = save(object);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleCapture capture;
    EXPECT_FALSE(load(object, c.bytes));
    EXPECT_TRUE(capture.contains(c.message));
    EXPECT_EQ(save(object), before);
  }
  const Bytes whole = objectStream(mounted);
  // Cuts the stream at every length from 0 to one byte short of whole. The fixture is a mounted
  // one so that the cuts also fall inside the mount's data.
  for (size_t length = 0; length < whole.size(); length++) {
    const Bytes cut(whole.begin(), whole.begin() + length);
    EXPECT_FALSE(load(object, cut)) << length;
  }
  EXPECT_EQ(save(object), before);
  EXPECT_FALSE(object->getIsMounted());
}

TEST_F(vsxSceneObjectStreamTest, APassWritesAnObjectOnceAndKeysAreNeverReused)
{
  vsxSceneObject* object = newObject();
  vsxMemoryStream stream;
  const U32 key = graph->getNextSerialiseKey();
  ASSERT_TRUE(object->saveStream(stream, key, 1));
  const U32 size = stream.getStreamSize();
  // A second save under the same key succeeds but adds no bytes.
  ASSERT_TRUE(object->saveStream(stream, key, 1));
  EXPECT_EQ(stream.getStreamSize(), size);

  // Keys come from one counter, whichever scene asks: an object moved to another scene is never taken for
  // written by that scene's next pass.
  vsxSceneGraph* other = make<vsxSceneGraph>();
  const U32 next = other->getNextSerialiseKey();
  EXPECT_NE(next, key);
  other->addToScene(object, true);
  vsxMemoryStream again;
  ASSERT_TRUE(object->saveStream(again, next, 1));
  EXPECT_EQ(again.getStreamSize(), size);
}

} // namespace
