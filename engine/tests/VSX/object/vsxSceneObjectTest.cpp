// The scene object: construction, the checks of its core setters and persistent fields, world-limit walls,
// lifetime, the timer, the spatial refresh and configuration datablocks.
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/simTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Drives one named object in one scene through its setters, its persistent fields as text, and
// script, then reads back its state and the console lines. Tables of cases first put the object
// into a known state, so a refused value shows as that state surviving. Derived geometry is read
// after updateSpatialConfig, and time moves only when a test ticks the scene or advances the
// simulation. The name Thing matters: script code reaches the object through it.
class vsxSceneObjectTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("TestScene");
    object = make<vsxSceneObject>("Thing");
    graph->addToScene(object, true);
  }

  // The text is copied into a string at once, so it is compared by content and later field reads
  // cannot change it.
  std::string field(const char* name) { return object->getDataField(StringTable::insert(name), nullptr); }
  void setField(const char* name, const char* value)
  {
    object->setDataField(StringTable::insert(name), nullptr, value);
  }

  vsxSceneGraph* graph = nullptr;
  vsxSceneObject* object = nullptr;
};

TEST_F(vsxSceneObjectTest, ConstructionDefaults)
{
  // Built directly, without registration or a scene, so the values are those of the constructor
  // alone.
  vsxSceneObject fresh;
  EXPECT_EQ(fresh.getLayer(), 0u);
  EXPECT_EQ(fresh.getLayerMask(), 1u);
  EXPECT_EQ(fresh.getGraphGroupMask(), 1u);
  EXPECT_EQ(fresh.getCollisionLayers(), 0xFFFFFFFFu);
  EXPECT_EQ(fresh.getCollisionGroups(), 0xFFFFFFFFu);
  EXPECT_TRUE(fresh.getVisible());
  EXPECT_TRUE(fresh.getIsPickable());
  EXPECT_TRUE(fresh.getSafeDeleteReady());
  EXPECT_FALSE(fresh.getFirstUpdateDone());
  EXPECT_EQ(fresh.getSrcBlendFactor(), 770);
  EXPECT_EQ(fresh.getDstBlendFactor(), 771);
  EXPECT_EQ(fresh.getWorldLimitMode(), vsxSceneObject::WorldLimitOff);
  EXPECT_EQ(fresh.getSize(), vsxVector(10, 10));
  EXPECT_EQ(fresh.getLastSaveKey(), 1u);
  // The walls surround the empty limit rectangle from the start.
  EXPECT_EQ(fresh.getWorldLimitWall(vsxSceneObject::WorldLimitLeft).getPosition(), vsxVector(-5000, 0));
  EXPECT_EQ(fresh.getWorldLimitWall(vsxSceneObject::WorldLimitBottom).getPosition(), vsxVector(0, 5000));
}

TEST_F(vsxSceneObjectTest, LayerAndGroupChecks)
{
  struct Case
  {
    // Signed so that -1 can be listed. The call casts it to 4294967295, which fails the 0-31
    // check, and the console prints it as -1 again.
    S32 value;
    bool accepted;
  } cases[] = {{31, true}, {0, true}, {32, false}, {-1, false}, {40, false}};
  for (const Case& c : cases) {
    // Layer 3 and group 4 are not among the cases, so finding them afterwards proves a refusal.
    // They are set before the capture starts, which keeps the capture to the calls under test.
    object->setLayer(3);
    object->setGraphGroup(4);
    ConsoleCapture capture;
    object->setLayer(U32(c.value));
    object->setGraphGroup(U32(c.value));
    if (c.accepted) {
      EXPECT_EQ(object->getLayer(), U32(c.value));
      EXPECT_EQ(object->getLayerMask(), 1u << c.value);
      EXPECT_EQ(object->getGraphGroupMask(), 1u << c.value);
      EXPECT_EQ(capture.lines().size(), 0u);
    } else {
      EXPECT_EQ(object->getLayer(), 3u);
      // The mask has to stay in step with the layer: 1 << 3 is 8.
      EXPECT_EQ(object->getLayerMask(), 8u);
      EXPECT_EQ(object->getGraphGroup(), 4u);
      EXPECT_TRUE(capture.contains("vsxSceneObject::setLayer() - Invalid Layer '" + std::to_string(c.value) +
                                   "' (0-31)."));
      EXPECT_TRUE(capture.contains("vsxSceneObject::setGroup() - Invalid Group '" + std::to_string(c.value) +
                                   "' (0-31)."));
    }
  }
  // Through the persistent field: the setter refuses, and the field still reads the old layer.
  object->setLayer(2);
  ConsoleCapture capture;
  setField("Layer", "40");
  EXPECT_TRUE(capture.contains("Invalid Layer '40'"));
  EXPECT_EQ(field("Layer"), "2");
}

TEST_F(vsxSceneObjectTest, WorldLimitChecksAndWalls)
{
  object->setWorldLimit(vsxSceneObject::WorldLimitRigid, vsxVector(-50, -40), vsxVector(50, 40), false);
  // A wall's centre lies 5000 beyond its edge and midway along the other axis: x is -50 - 5000 =
  // -5050, y is (-40 + 40) / 2 = 0. The top wall has the smaller y, -40 - 5000 = -5040.
  EXPECT_EQ(object->getWorldLimitWall(vsxSceneObject::WorldLimitLeft).getPosition(), vsxVector(-5050, 0));
  EXPECT_EQ(object->getWorldLimitWall(vsxSceneObject::WorldLimitRight).getPosition(), vsxVector(5050, 0));
  EXPECT_EQ(object->getWorldLimitWall(vsxSceneObject::WorldLimitTop).getPosition(), vsxVector(0, -5040));
  EXPECT_EQ(object->getWorldLimitWall(vsxSceneObject::WorldLimitBottom).getPosition(), vsxVector(0, 5040));

  const F32 nan = std::numeric_limits<F32>::quiet_NaN();
  // With a limit in force a side may be 10000 at most: 10000 passes, 10000.5 fails, and -6000 to
  // 6000 fails as 12000. With the mode off, a width of 120000 passes, yet an infinite one is still
  // refused.
  struct Case
  {
    S32 mode;
    vsxVector minimum, maximum;
    const char* message; // null when accepted
  } cases[] = {
      {vsxSceneObject::WorldLimitClamp, {0, 0}, {10000, 10}, nullptr},
      {vsxSceneObject::WorldLimitClamp, {0, 0}, {10000.5f, 10}, "World Limit Area is too large!"},
      {vsxSceneObject::WorldLimitBounce, {-6000, 0}, {6000, 100}, "World Limit Area is too large!"},
      {vsxSceneObject::WorldLimitOff, {-60000, 0}, {60000, 100}, nullptr},
      {vsxSceneObject::WorldLimitInvalid, {0, 0}, {1, 1}, "vsxSceneObject::setWorldLimit - Invalid World Limit!"},
      {-1, {0, 0}, {1, 1}, "vsxSceneObject::setWorldLimit - Invalid World Limit!"},
      {vsxSceneObject::WorldLimitClamp, {nan, 0}, {1, 1}, "World Limit Area is too large!"},
      {vsxSceneObject::WorldLimitOff, {0, 0}, {INFINITY, 1}, "World Limit Area is too large!"},
  };
  for (const Case& c : cases) {
    // No case uses the kill mode or the maximum (3, 4), so both can only be read back if the
    // refused call changed neither mode nor area.
    object->setWorldLimit(vsxSceneObject::WorldLimitKill, vsxVector(1, 2), vsxVector(3, 4), true);
    ConsoleCapture capture;
    object->setWorldLimit(c.mode, c.minimum, c.maximum, false);
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message)) << c.mode << " " << c.maximum.x;
      EXPECT_EQ(object->getWorldLimitMode(), vsxSceneObject::WorldLimitKill);
      EXPECT_EQ(object->getWorldLimitMax(), vsxVector(3, 4));
    } else {
      EXPECT_EQ(capture.lines().size(), 0u);
      EXPECT_EQ(object->getWorldLimitMode(), c.mode);
      EXPECT_EQ(object->getWorldLimitMax(), c.maximum);
    }
  }

  // The mode field takes only modes that exist.
  ConsoleCapture capture;
  // The mode is still kill here because the last case of the table was refused. An accepted case
  // added at the end would change what the next check expects.
  setField("WorldLimitMode", "sideways");
  EXPECT_EQ(object->getWorldLimitMode(), vsxSceneObject::WorldLimitKill);
  EXPECT_TRUE(capture.contains("Invalid World Limit Mode 'sideways'"));
  // Names are taken in either case and read back in capitals.
  setField("WorldLimitMode", "bounce");
  EXPECT_EQ(field("WorldLimitMode"), "BOUNCE");
}

TEST_F(vsxSceneObjectTest, NonFiniteValuesFromScriptsAreRefused)
{
  object->setPosition(vsxVector(5, 6));
  object->setSize(vsxVector(2, 3));
  ConsoleCapture capture;
  // The last text is a finite number, but 1e39 exceeds the largest 32-bit float, about 3.4e38, and
  // so turns into infinity on conversion.
  for (const char* text : {"nan 0", "0 inf", "-inf -inf", "1e39 0"}) {
    setField("Position", text);
    setField("Size", text);
    setField("LinearVelocity", text);
    setField("ConstantForce", text);
  }
  setField("Rotation", "nan");
  EXPECT_EQ(object->getPosition(), vsxVector(5, 6));
  EXPECT_EQ(object->getSize(), vsxVector(2, 3));
  EXPECT_EQ(object->getRotation(), 0.0f);
  EXPECT_EQ(object->getParentPhysics().getLinearVelocity(), vsxVector(0, 0));
  EXPECT_TRUE(capture.contains("vsxSceneObject::setPosition() - Invalid position"));
  // The box is derived from position, size and rotation, so one bad value let through would show
  // up here too.
  const RectF& area = object->getWorldClipRectangle();
  EXPECT_TRUE(std::isfinite(area.point.x) && std::isfinite(area.extent.x));
}

TEST_F(vsxSceneObjectTest, CollisionSetterChecks)
{
  struct Case
  {
    // Wrapping each call lets setters with different parameters share one table. The lambdas
    // capture by reference and run inside this test, while the fixture is alive.
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { object->setCollisionPolyScale(vsxVector(0, 1)); },
       "vsxSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '0.000000,1.000000'."},
      {[&] { object->setCollisionPolyScale(vsxVector(1.5f, 1)); },
       "vsxSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '1.500000,1.000000'."},
      {[&] { object->setCollisionCircleScale(0); },
       "vsxSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '0.000000'."},
      {[&] { object->setCollisionPolyPrimitive(0); },
       "vsxSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1)."},
      {[&] { object->setCollisionPolyPrimitive(65); },
       "vsxSceneObject::setCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
      {[&] { object->setFriction(-1); }, "vsxSceneObject::setDynamicFriction() - Cannot have negative friction!"},
      {[&] { object->setRestitution(1.5f); }, "vsxSceneObject::setRestitution() - Restitution must be in the range"},
      {[&] { object->setDensity(-0.1f); }, "vsxSceneObject::setDensity() - Cannot have negative density!"},
      {[&] { object->setDamping(-2); }, "vsxSceneObject::setDamping - Invalid Damping!"},
  };
  for (const Case& c : cases) {
    ConsoleCapture capture;
    c.call();
    EXPECT_TRUE(capture.contains(c.message)) << c.message;
  }
  // Still the default friction and the default four corners, so none of the refused calls left a
  // partial change.
  EXPECT_EQ(object->getParentPhysics().getFriction(), 0.3f);
  EXPECT_EQ(object->getParentPhysics().getCollisionPolyCount(), 4u);

  // One is the smallest count accepted; the table above shows 0 and 65 refused.
  object->setCollisionPolyPrimitive(1);
  EXPECT_EQ(object->getParentPhysics().getCollisionPolyCount(), 1u);

  // A custom polygon with one vertex out of range is refused whole.
  const vsxVector bad[3] = {{0, -1}, {0.5f, 1.5f}, {-1, 1}};
  {
    ConsoleCapture capture;
    // Only the second vertex is bad, with y at 1.5. The count stays at the 1 set above, so the
    // valid first vertex was not stored either.
    object->setCollisionPolyCustom(3, bad);
    EXPECT_TRUE(capture.contains("Must be -1 to +1! '(0.500000,1.500000)'"));
  }
  EXPECT_EQ(object->getParentPhysics().getCollisionPolyCount(), 1u);
  // Through the field: elements taken as pairs, an odd last one ignored.
  setField("CollisionPolyList", "0.5 0.5 3");
  // The pair (0.5, 0.5) makes one vertex. The 3 is dropped before the range check, or it would
  // have been refused.
  EXPECT_EQ(object->getParentPhysics().getCollisionPolyCount(), 1u);
  EXPECT_EQ(object->getParentPhysics().getCollisionPolyLocal()[0], vsxVector(0.5f, 0.5f));
  {
    ConsoleCapture capture;
    // Here the pair is (1, 2), whose y is outside -1 to +1.
    setField("CollisionPolyList", "1 2 3");
    EXPECT_TRUE(capture.contains("Invalid Polygon Coordinate range"));
  }

  // Classes that may not send collisions keep send off.
  object->setCollisionSendAllowed(false);
  ConsoleCapture capture;
  object->setCollisionActive(true, true);
  // Asking for both directions warns exactly once, drops send and still turns receive on.
  EXPECT_EQ(capture.count("Send collision not allowed for this object! (" + idText(object) + ")."), 1u);
  EXPECT_FALSE(object->getCollisionActiveSend());
  EXPECT_TRUE(object->getCollisionActiveReceive());
}

TEST_F(vsxSceneObjectTest, BlendFactorsThatAreNoFactorAreRefused)
{
  ConsoleCapture capture;
  setField("SrcBlendFactor", "ADD");
  setField("DstBlendFactor", "DST_COLOR"); // a source factor only
  EXPECT_EQ(object->getSrcBlendFactor(), 770);
  EXPECT_EQ(object->getDstBlendFactor(), 771);
  EXPECT_TRUE(capture.contains("Invalid srcBlendFactor 'ADD'"));
  setField("SrcBlendFactor", "one");
  EXPECT_EQ(field("SrcBlendFactor"), "ONE");
  // Three numbers are enough, and alpha then becomes 1. Two numbers are refused below and leave
  // the colour as it was.
  setField("BlendColor", "1 0 0");
  EXPECT_EQ(object->getBlendColor(), ColorF(1, 0, 0, 1));
  setField("BlendColor", "0 1");
  EXPECT_EQ(object->getBlendColor(), ColorF(1, 0, 0, 1));
}

TEST_F(vsxSceneObjectTest, KnownBlendFactorsAreTheNamedOnes)
{
  // The values sit at and just outside the ends of the number ranges, together with the extremes
  // of the type. The test does not say which are factors, only that the check and the name lookup
  // agree on each.
  const S32 values[] = {-1, 0, 1, 2, 0x2FF, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308, 0x309,
                        0x31F, 0x320, 0x8000, std::numeric_limits<S32>::min(), std::numeric_limits<S32>::max()};
  for (S32 value : values) {
    // An unknown factor gives an empty name, not a null one, since the first character is read
    // without a check.
    EXPECT_EQ(vsxSceneObject::isSrcBlendFactor(value), vsxSceneObject::getSrcBlendFactorName(value)[0] != 0) << value;
    EXPECT_EQ(vsxSceneObject::isDstBlendFactor(value), vsxSceneObject::getDstBlendFactorName(value)[0] != 0) << value;
  }
}

TEST_F(vsxSceneObjectTest, TheWorldClipBoxBoundsTheWorldQuad)
{
  // Sizes with and without zero or tiny sides, flips, and places where sums round, turned and not.
  struct Case
  {
    vsxVector size;
    vsxVector position;
    bool flipX, flipY;
    F32 rotation;
  };
  // At x = 1.0e7 neighbouring floats are 1 apart, so a half width of 1.5 cannot be added exactly.
  // The box must still match the rounded corners.
  const Case cases[] = {
      {{32, 32}, {16.5f, 300.25f}, false, false, 0},       {{32, 32}, {-0.0f, 0.0f}, true, false, 0},
      {{3, 7}, {1.0e7f, -1.0e7f}, false, true, 0},         {{0, 5}, {10, 20}, false, false, 0},
      {{1.0e-3f, 2}, {0.1f, 0.3f}, true, true, 0},         {{5, 0.25f}, {-16777215.0f, 3.3f}, false, false, 0},
      {{4, 2}, {10, 20}, false, false, 30},                {{4, 2}, {10, 20}, true, false, 270},
  };
  for (const Case& c : cases) {
    object->setSize(c.size);
    object->setFlip(c.flipX, c.flipY);
    object->setRotation(c.rotation);
    object->setPosition(c.position);
    object->updateSpatialConfig(true);
    const vsxVector* quad = object->getWorldQuad();
    // Starting from a real corner instead of zero keeps the origin out of boxes that do not
    // contain it.
    vsxVector low = quad[0], high = quad[0];
    for (U32 i = 1; i < 4; i++) {
      low.x = std::min(low.x, quad[i].x);
      low.y = std::min(low.y, quad[i].y);
      high.x = std::max(high.x, quad[i].x);
      high.y = std::max(high.y, quad[i].y);
    }
    const vsxVector& local = object->getLocalQuad()[0];
    // Compared exactly, without tolerance: the box has to come from the same rounded sums as the
    // quad, or a corner could stick out of it.
    EXPECT_EQ(object->getWorldClipMin(), low) << c.size.x << " " << c.size.y << " at " << c.position.x;
    EXPECT_EQ(object->getWorldClipMax(), high) << c.size.x << " " << c.size.y << " at " << c.position.x;
    EXPECT_EQ(object->getWorldClipRectangle(), RectF(low, high - low));
    // Without rotation a world corner is the local corner plus the position, to the last bit. A
    // turned quad has no such simple sum.
    if (c.rotation == 0) {
      EXPECT_EQ(quad[0], local + c.position);
    }
  }
}

TEST_F(vsxSceneObjectTest, FlipAndSpatialRefresh)
{
  object->setPosition(vsxVector(10, 20));
  object->setSize(vsxVector(4, 2));
  object->updateSpatialConfig(true);
  const RectF unflipped = object->getWorldClipRectangle();
  // The position is the centre: 10 - 4 / 2 = 8 and 20 - 2 / 2 = 19.
  EXPECT_EQ(unflipped, RectF(8, 19, 4, 2));

  object->setFlip(true, true);
  object->updateSpatialConfig(true);
  const vsxVector* quad = object->getLocalQuad();
  // Flipping mirrors the corners but keeps their indices: corner 0 moves from (-2, -1) to (2, 1).
  // The corners only trade places, so the world box stays the same.
  EXPECT_EQ(quad[0], vsxVector(2, 1));
  EXPECT_EQ(quad[2], vsxVector(-2, -1));
  EXPECT_EQ(object->getWorldClipRectangle(), unflipped);

  // Setting the flips they already have changes nothing, so no refresh is due.
  object->setFlip(true, true);
  EXPECT_FALSE(object->getParentPhysics().getSpatialChanged());

  // A rotated object's box is the bounding box of its rotated quad.
  object->setRotation(45);
  object->updateSpatialConfig(true);
  // At 45 degrees the box is (4 + 2) x 0.7071, about 4.24 wide, just over the unturned 4.
  EXPECT_GT(object->getWorldClipRectangle().extent.x, 4.0f);

  // The position is the origin of local space whatever the flip and rotation, both of which are
  // set here.
  EXPECT_EQ(object->getLocalPoint(object->getPosition()), vsxVector(0, 0));
}

TEST_F(vsxSceneObjectTest, LifetimeRunsOutOnTheRightTick)
{
  object->setLifetime(0);
  EXPECT_FALSE(object->getLifetimeActive());
  object->setLifetime(-2);
  EXPECT_FALSE(object->getLifetimeActive());
  // A negative lifetime is stored as 0 as well as being inactive.
  EXPECT_EQ(object->getLifetime(), 0.0f);

  // Taken now because the object is gone after the third tick; from then on only the id may be
  // used to ask for it.
  const SimObjectId id = object->getId();
  // 0.05 seconds outlasts the first tick and ends within the second.
  object->setLifetime(0.05f);
  graph->processTick();
  EXPECT_FALSE(object->getIsSafeDeletePending());
  graph->processTick(); // runs out: queued
  EXPECT_TRUE(object->getIsSafeDeletePending());
  // Expiry only queues the deletion, so the object can still be found until the next tick begins.
  EXPECT_EQ(Sim::findObjectById(id), object);
  graph->processTick(); // deleted at the start of the third
  EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

TEST_F(vsxSceneObjectTest, TimerPeriodsAreWholeMillisecondsAndAtLeastOne)
{
  // The callback is found through the object's name, and script counts the calls.
  Con::evaluate("function Thing::onTimer(%this) { $timerCount++; }");
  Con::setIntVariable("$timerCount", 0);
  const U32 start = Sim::getCurrentTime();
  object->setTimerOn(100);
  // 1000 / 100 gives 10 calls, which includes the one due exactly at the end time.
  Sim::advanceToTime(start + 1000);
  EXPECT_EQ(Con::getIntVariable("$timerCount"), 10);
  object->setTimerOff();
  EXPECT_EQ(object->getTimerEventId(), 0u);

  // A period that truncates to zero would fire over and over at one time; it runs every millisecond instead.
  Con::setIntVariable("$timerCount", 0);
  object->setTimerOn(0.4f);
  Sim::advanceToTime(start + 1010);
  EXPECT_EQ(Con::getIntVariable("$timerCount"), 10);
  // Setting a timer replaces the running one: five more milliseconds add 5 calls to the 10. If the
  // old timer still ran as well, the count would be 20.
  object->setTimerOn(-5);
  Sim::advanceToTime(start + 1015);
  EXPECT_EQ(Con::getIntVariable("$timerCount"), 15);
  object->setTimerOff();
}

TEST_F(vsxSceneObjectTest, ConfigurationDatablocksApplyWhatDiffersFromTheDefault)
{
  // Asked before any datablock exists, when there is no set to report; once the datablocks below
  // are made the answer is no longer 0.
  EXPECT_EQ(call("getVSXDatablockSet"), "0");
  Con::evaluate("datablock vsxSceneObjectDatablock(DefaultConfig) { Layer = 5; };"
                "datablock vsxSceneObjectDatablock(RedConfig) { Layer = 5; GraphGroup = 7; Paused = true; "
                "  BlendColor = \"1 0 0 1\"; score = 12; };"
                "datablock vsxSceneObjectDatablock(DeepConfig) { Layer = 40; };");
  vsxSceneObjectDatablock* red = dynamic_cast<vsxSceneObjectDatablock*>(Sim::findObject("RedConfig"));
  vsxSceneObjectDatablock* deep = dynamic_cast<vsxSceneObjectDatablock*>(Sim::findObject("DeepConfig"));
  // The casts give null for a missing object or one of another type, so the test stops before
  // using either pointer.
  ASSERT_TRUE(red && deep);
  EXPECT_TRUE(vsxBaseDatablock::isValidDatablock(red));
  EXPECT_NE(call("getVSXDatablockSet"), "0");
  // Has to come before the configuration is applied, because each setting is compared with the
  // default's value at that moment.
  call("setDefaultSceneObjectDatablock", "DefaultConfig");

  object->setLayer(2);
  setField("config", "RedConfig");
  // Layer agrees with the default configuration, so the object keeps its own.
  EXPECT_EQ(object->getLayer(), 2u);
  EXPECT_EQ(object->getGraphGroup(), 7u);
  EXPECT_TRUE(object->getPaused());
  EXPECT_EQ(object->getBlendColor(), ColorF(1, 0, 0, 1));
  // The default has no score, so this one counts as different and is copied to the object.
  EXPECT_EQ(field("score"), "12");
  EXPECT_EQ(object->getConfigDatablock(), red);
  EXPECT_TRUE(red->getUsers().isMember(object));
  // The datablock's own group is no setting of the object.
  EXPECT_EQ(object->getGroup(), Sim::getRootGroup());

  {
    ConsoleCapture capture;
    // Layer 40 differs from the default's 5, so it is handed to the setter, which refuses it. The
    // datablock is attached all the same, and the object moves from the old one's users to the new
    // one's.
    object->setConfigDatablock("DeepConfig");
    EXPECT_TRUE(capture.contains("Invalid Layer '40'"));
  }
  EXPECT_FALSE(red->getUsers().isMember(object));
  EXPECT_TRUE(deep->getUsers().isMember(object));

  // A deleted configuration leaves no dangling reference behind.
  deep->deleteObject();
  EXPECT_EQ(object->getConfigDatablock(), nullptr);
  EXPECT_EQ(field("config"), "");
  Sim::findObject("DefaultConfig")->deleteObject();
  EXPECT_EQ(vsxSceneObjectDatablock::getDefault(), nullptr);

  object->setConfigDatablock("RedConfig");
  // The name NONE detaches the datablock and also takes the object out of its users.
  object->setConfigDatablock("NONE");
  EXPECT_EQ(object->getConfigDatablock(), nullptr);
  EXPECT_FALSE(red->getUsers().isMember(object));
}

TEST_F(vsxSceneObjectTest, BaseDatablockPointerType)
{
  // It has the right type but was never registered, and that alone makes it invalid. Null is a
  // permitted argument and gives false.
  vsxBaseDatablock unregistered;
  EXPECT_FALSE(vsxBaseDatablock::isValidDatablock(&unregistered));
  EXPECT_FALSE(vsxBaseDatablock::isValidDatablock(nullptr));

  Con::evaluate("datablock vsxSceneGraphDatablock(SmallBins) { containerBinSize = 5; containerBinCount = 8; "
                "useLayerSorting = false; };");
  ConsoleCapture capture;
  // Thing exists but is a scene object, not a datablock, so the field refuses it with a message.
  // The scene itself is still created.
  Con::evaluate("new vsxSceneGraph(ConfiguredScene) { config = Thing; };");
  EXPECT_TRUE(capture.contains("Object 'Thing' is not a member of the 'vsxBaseDatablock' data block class"));
  Con::evaluate("new vsxSceneGraph(SmallScene) { config = SmallBins; };");
  vsxSceneGraph* small = dynamic_cast<vsxSceneGraph*>(Sim::findObject("SmallScene"));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->getContainer().getBinSize(), 5.0f);
  EXPECT_EQ(small->getContainer().getBinCount(), 8u);
  EXPECT_FALSE(small->getUseLayerSorting());
  // The field reads back as the datablock's id in decimal, not as the name it was set with. Once
  // the datablock is deleted it reads as empty.
  EXPECT_EQ(std::string(small->getDataField(StringTable::insert("config"), nullptr)),
            std::to_string(Sim::findObject("SmallBins")->getId()));
  Sim::findObject("SmallBins")->deleteObject();
  EXPECT_EQ(std::string(small->getDataField(StringTable::insert("config"), nullptr)), "");
  // Both scenes were created by script instead of the fixture's make, so the test deletes them
  // itself.
  Sim::findObject("ConfiguredScene")->deleteObject();
  small->deleteObject();
}

} // namespace
