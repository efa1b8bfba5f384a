// The scene object's side of collisions: which partners are tested, which collision is handled and by whom, the
// casts, the hooks derived classes override, and the onCollision arguments.
#include "VSX/vsxBareScene.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/simTestSupport.h"

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's allocator counts what it has handed out itself (its runtime has this under either compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

/// A scene object that records the native hooks.
class HookedObject : public vsxSceneObject
{
public:
  std::vector<vsxSceneObject*> collidedWith;
  U32 customDetections = 0;
  U32 customResolutions = 0;
  bool detectAnything = false;

  void onCollision(vsxCollisionStatus* status) override
  {
    collidedWith.push_back(status->sourceObject == this ? status->destinationObject : status->sourceObject);
  }
  bool detectCustomCollision(F32 elapsed, vsxCollisionStatus& status) override
  {
    customDetections++;
    if (!detectAnything)
      return false;
    status.solved = true;
    status.elapsed = elapsed;
    status.collisionTime = elapsed * 0.5f;
    status.normal.set(-1.0f, 0.0f);
    status.contactCount = 0;
    return true;
  }
  void resolveCustomCollision(vsxCollisionStatus& status) override
  {
    customResolutions++;
    status.handled = true;
  }
};

class vsxSceneObjectCollisionTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = vsxBareScene(make<vsxSceneGraph>("CollisionScene"));
  }

  /// A 2 x 2 circle (radius 1) in the scene.
  template <class T = HookedObject> T* circle(F32 x, F32 y, bool send, bool receive)
  {
    T* object = make<T>();
    object->setPosition(vsxVector(x, y));
    object->setSize(vsxVector(2, 2));
    object->getParentPhysics().setCollisionDetection(VSX_DETECTION_CIRCLE);
    object->getParentPhysics().setCollisionCircleSuperscribed(false);
    object->setCollisionActive(send, receive);
    graph->addToScene(object, false);
    object->updateSpatialConfig(true);
    return object;
  }

  vsxSceneGraph* graph = nullptr;
};

TEST_F(vsxSceneObjectCollisionTest, FlippedPolygonsStayCounterClockwise)
{
  HookedObject* object = circle(0, 0, false, false);
  object->setSize(vsxVector(4, 2));
  const Vector<vsxVector>& scaled = object->getParentPhysics().getCollisionPolyScaled();
  const vsxVector plain[4] = {scaled[0], scaled[1], scaled[2], scaled[3]};

  object->setFlipX(true);
  for (U32 i = 0; i < 4; i++)
    EXPECT_EQ(scaled[3 - i], vsxVector(-plain[i].x, plain[i].y)) << i;
  // Both flips turn the polygon round: no reversal.
  object->setFlipY(true);
  for (U32 i = 0; i < 4; i++)
    EXPECT_EQ(scaled[i], vsxVector(-plain[i].x, -plain[i].y)) << i;
}

TEST_F(vsxSceneObjectCollisionTest, PhysicsSendHandlesOnlyTheEarliest)
{
  for (bool physicsSend : {true, false}) {
    HookedObject* mover = circle(0, 0, true, false);
    HookedObject* near = circle(4, 0, false, true);
    HookedObject* far = circle(5, 1.5f, false, true);
    near->getParentPhysics().setImmovable(true);
    far->getParentPhysics().setImmovable(true);
    mover->getParentPhysics().setLinearVelocity(vsxVector(100, 0));
    mover->setCollisionPhysics(physicsSend, true);

    vsxCollisionStatus status;
    vsxDebugStats stats;
    const bool handled = mover->checkCollisionSend(0.1f, status, &stats);
    EXPECT_EQ(stats.potentialCollisions, 2u);
    if (physicsSend) {
      EXPECT_TRUE(handled);
      ASSERT_EQ(mover->collidedWith.size(), 1u);
      EXPECT_EQ(mover->collidedWith[0], near);
      EXPECT_TRUE(status.sourceSolve);
      EXPECT_FALSE(status.destinationSolve); // immovable
      EXPECT_EQ(stats.actualCollisions, 1u);
    } else {
      // Without physics both go through, earliest first, and nothing responds for the source.
      EXPECT_FALSE(handled);
      ASSERT_EQ(mover->collidedWith.size(), 2u);
      EXPECT_EQ(mover->collidedWith[0], near);
      EXPECT_EQ(mover->collidedWith[1], far);
      EXPECT_EQ(mover->getParentPhysics().getLinearVelocity(), vsxVector(100, 0));
    }
    for (vsxSceneObject* object : {(vsxSceneObject*)mover, (vsxSceneObject*)near, (vsxSceneObject*)far})
      object->deleteObject();
  }
}

TEST_F(vsxSceneObjectCollisionTest, DetectionOnlyNeverResponds)
{
  HookedObject* trigger = circle(0, 0, true, false);
  HookedObject* target = circle(4, 0, false, true);
  trigger->setIsDetectionOnly(true);
  trigger->getParentPhysics().setLinearVelocity(vsxVector(100, 0));
  target->getParentPhysics().setLinearVelocity(vsxVector(-10, 0));
  vsxCollisionStatus status;
  vsxDebugStats stats;
  EXPECT_FALSE(trigger->checkCollisionSend(0.1f, status, &stats));
  ASSERT_EQ(trigger->collidedWith.size(), 1u);
  ASSERT_EQ(target->collidedWith.size(), 1u);
  EXPECT_EQ(stats.actualCollisions, 0u);
  EXPECT_EQ(trigger->getParentPhysics().getLinearVelocity(), vsxVector(100, 0));
  EXPECT_EQ(target->getParentPhysics().getLinearVelocity(), vsxVector(-10, 0));
}

TEST_F(vsxSceneObjectCollisionTest, PartnersThatDoNotReceiveAreCountedButNotTested)
{
  HookedObject* mover = circle(0, 0, true, false);
  HookedObject* deaf = circle(4, 0, false, false);
  HookedObject* suppressed = circle(4, 3, false, true);
  suppressed->setCollisionSuppress(true);
  mover->getParentPhysics().setLinearVelocity(vsxVector(100, 50));
  vsxCollisionStatus status;
  vsxDebugStats stats;
  EXPECT_FALSE(mover->checkCollisionSend(0.1f, status, &stats));
  EXPECT_EQ(stats.potentialCollisions, 2u);
  EXPECT_TRUE(mover->collidedWith.empty());
  EXPECT_TRUE(deaf->collidedWith.empty());
}

TEST_F(vsxSceneObjectCollisionTest, CastsAndPendingDeletion)
{
  HookedObject* mover = circle(0, 0, true, false);
  HookedObject* doomed = circle(4, 0, false, true);
  HookedObject* later = circle(7, 0, false, true);
  mover->getParentPhysics().setLinearVelocity(vsxVector(100, 0));
  doomed->safeDelete();
  ASSERT_TRUE(doomed->getIsSafeDeletePending());

  // A partner queued for deletion is no candidate at all (the container leaves it out).
  vsxCollisionStatus status;
  ASSERT_TRUE(mover->castCollision(0.1f, status));
  EXPECT_EQ(status.destinationObject, later);
  EXPECT_NEAR(status.collisionTime, 0.05f, 1e-6f);
  HookedObject* nearer = circle(2.5f, 0, false, true);
  ASSERT_TRUE(mover->castCollisionList(0.1f));
  const Vector<vsxCollisionStatus>& list = mover->getCollisionStatusList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].destinationObject, nearer);
  EXPECT_EQ(list[1].destinationObject, later);
  mover->clearCollisionStatusList();
  // Nothing moved and no callback ran.
  EXPECT_EQ(mover->getPosition(), vsxVector(0, 0));
  EXPECT_TRUE(mover->collidedWith.empty());
}

TEST_F(vsxSceneObjectCollisionTest, EqualTimesPickFirstWhenHandledAndLastWhenCast)
{
  for (S32 mode : {VSX_DETECTION_CIRCLE, VSX_DETECTION_POLYGON}) {
    HookedObject* mover = circle(0, 0, true, false);
    HookedObject* above = circle(4, -1, false, true);
    HookedObject* below = circle(4, 1, false, true);
    for (HookedObject* wall : {above, below})
      wall->getParentPhysics().setImmovable(true);
    for (HookedObject* object : {mover, above, below})
      object->getParentPhysics().setCollisionDetection(mode);
    mover->getParentPhysics().setLinearVelocity(vsxVector(100, 0));

    vsxCollisionStatus cast;
    ASSERT_TRUE(mover->castCollision(0.1f, cast));
    vsxCollisionStatus status;
    ASSERT_TRUE(mover->checkCollisionSend(0.1f, status, nullptr));
    ASSERT_EQ(mover->collidedWith.size(), 1u);
    EXPECT_NE(mover->collidedWith[0], cast.destinationObject) << mode;
    EXPECT_EQ(status.collisionTime, cast.collisionTime) << mode;
    for (HookedObject* object : {mover, above, below})
      object->deleteObject();
  }
}

TEST_F(vsxSceneObjectCollisionTest, TheEarliestOfManyWhateverTheOrderFound)
{
  // Walls at several distances ahead, in every order of creation (and so of filing): the handled and the cast
  // collision are always with the nearest, both for circles and for polygons, and castCollisionList has them all.
  const F32 distances[3] = {6, 4, 8};
  const U32 orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (S32 mode : {VSX_DETECTION_CIRCLE, VSX_DETECTION_POLYGON})
    for (const U32(&order)[3] : orders) {
      HookedObject* mover = circle(0, 0, true, false);
      mover->getParentPhysics().setCollisionDetection(mode);
      mover->getParentPhysics().setLinearVelocity(vsxVector(100, 0));
      HookedObject* walls[3];
      for (U32 k : order) {
        walls[k] = circle(distances[k], 0.5f * F32(k), false, true);
        walls[k]->getParentPhysics().setImmovable(true);
        walls[k]->getParentPhysics().setCollisionDetection(mode);
      }
      vsxCollisionStatus cast;
      ASSERT_TRUE(mover->castCollision(0.1f, cast));
      EXPECT_EQ(cast.destinationObject, walls[1]) << mode;
      EXPECT_TRUE(mover->castCollisionList(0.1f));
      EXPECT_EQ(mover->getCollisionStatusList().size(), 3u) << mode;
      mover->clearCollisionStatusList();
      vsxCollisionStatus status;
      ASSERT_TRUE(mover->checkCollisionSend(0.1f, status, nullptr));
      ASSERT_EQ(mover->collidedWith.size(), 1u);
      EXPECT_EQ(mover->collidedWith[0], walls[1]) << mode;
      EXPECT_EQ(status.collisionTime, cast.collisionTime) << mode;
      mover->deleteObject();
      for (HookedObject* wall : walls)
        wall->deleteObject();
    }
}

TEST_F(vsxSceneObjectCollisionTest, TheLookAheadAgreesWithTheCast)
{
  // The tick's look-ahead asks only whether the cast would find anything: over movers of both shapes among
  // neighbours ahead, beside, behind and overlapping, the answers agree, and nothing moves.
  const vsxVector velocities[] = {{0, 0}, {100, 0}, {-100, 0}, {0, 60}, {30, -30}, {5, 0}};
  const vsxVector neighbours[][2] = {{{4, 0}, {7, 0}}, {{0, 4}, {0, -4}}, {{1.5f, 0}, {-9, 0}}, {{3, 3}, {2.1f, 0}}};
  U32 ahead = 0, clear = 0;
  for (S32 mode : {VSX_DETECTION_CIRCLE, VSX_DETECTION_POLYGON})
    for (const vsxVector& velocity : velocities)
      for (const auto& places : neighbours) {
        HookedObject* mover = circle(0, 0, true, false);
        mover->getParentPhysics().setCollisionDetection(mode);
        mover->getParentPhysics().setLinearVelocity(velocity);
        HookedObject* first = circle(places[0].x, places[0].y, false, true);
        HookedObject* second = circle(places[1].x, places[1].y, false, true);
        second->getParentPhysics().setCollisionDetection(mode);
        vsxCollisionStatus cast;
        const bool found = mover->castCollision(0.032f, cast);
        EXPECT_EQ(mover->hasCollisionAhead(0.032f), found)
            << mode << " velocity " << velocity.x << "," << velocity.y << " near " << places[0].x << ","
            << places[0].y;
        (found ? ahead : clear)++;
        EXPECT_EQ(mover->getPosition(), vsxVector(0, 0));
        EXPECT_TRUE(mover->getCollisionStatusList().empty());
        for (HookedObject* object : {mover, first, second})
          object->deleteObject();
      }
  EXPECT_GT(ahead, 5u);
  EXPECT_GT(clear, 5u);

  // A custom source's hook still sees every partner, as the cast shows it.
  HookedObject* mover = circle(0, 0, true, false);
  circle(4, 0, false, true);
  circle(0, 3, false, true);
  mover->getParentPhysics().setCollisionDetection(VSX_DETECTION_CUSTOM);
  mover->getParentPhysics().setLinearVelocity(vsxVector(100, 100));
  mover->detectAnything = true;
  vsxCollisionStatus cast;
  ASSERT_TRUE(mover->castCollision(0.1f, cast));
  const U32 castDetections = mover->customDetections;
  EXPECT_EQ(castDetections, 2u);
  EXPECT_TRUE(mover->hasCollisionAhead(0.1f));
  EXPECT_EQ(mover->customDetections, 2 * castDetections);
}

TEST_F(vsxSceneObjectCollisionTest, CustomDetectionAndResponse)
{
  HookedObject* mover = circle(0, 0, true, false);
  HookedObject* other = circle(4, 0, false, true);
  mover->getParentPhysics().setCollisionDetection(VSX_DETECTION_CUSTOM);
  other->getParentPhysics().setCollisionDetection(VSX_DETECTION_CUSTOM);
  vsxCollisionStatus status;
  mover->getParentPhysics().setLinearVelocity(vsxVector(100, 0));
  mover->detectAnything = true;
  mover->getParentPhysics().setCollisionResponse(VSX_RESPONSE_CUSTOM);
  ASSERT_TRUE(mover->checkCollisionSend(0.1f, status, nullptr));
  // The source's hook decides, even against a CUSTOM destination; the CUSTOM response is the source's hook too.
  EXPECT_EQ(mover->customDetections, 1u);
  EXPECT_EQ(other->customDetections, 0u);
  EXPECT_EQ(mover->customResolutions, 0u); // no contacts: nothing to respond at
  EXPECT_EQ(mover->collidedWith.size(), 1u);

  // A FULL source against a CUSTOM destination finds nothing.
  mover->getParentPhysics().setCollisionDetection(VSX_DETECTION_FULL);
  mover->collidedWith.clear();
  EXPECT_FALSE(mover->checkCollisionSend(0.1f, status, nullptr));
  EXPECT_TRUE(mover->collidedWith.empty());
}

TEST_F(vsxSceneObjectCollisionTest, CallbacksAndHistoryFollowTheirPreferences)
{
  Con::evaluate("function Heard::onCollision(%this, %partner) { $heard[%this.getId()] = %partner; }");
  struct Case
  {
    const char* dual;
    const char* solvedOnly;
    bool physicsSend;
    bool partnerHears;
    U32 records; // in the mover's contact history
  };
  const Case cases[] = {
      // Solved collisions are recorded by the response, once.
      {"1", "1", true, true, 1},
      {"0", "1", true, false, 1},
      // Without a physical response only the owner can record them: it does when not limited to solved ones.
      {"1", "1", false, true, 0},
      {"1", "0", false, true, 1},
      {"1", "0", true, true, 1},
  };
  for (const Case& c : cases) {
    Con::setVariable("$pref::VSX::dualCollisionCallbacks", c.dual);
    Con::setVariable("$pref::VSX::contactHistorySolvedOnly", c.solvedOnly);
    HookedObject* mover = circle(0, 0, true, false);
    HookedObject* partner = circle(4, 0, false, true);
    partner->getParentPhysics().setImmovable(true);
    mover->getParentPhysics().setLinearVelocity(vsxVector(100, 0));
    mover->setCollisionPhysics(c.physicsSend, true);
    mover->getParentPhysics().setContactHistoryEnabled(true);
    for (vsxSceneObject* object : {(vsxSceneObject*)mover, (vsxSceneObject*)partner}) {
      Con::evaluate((std::string("$heard[") + std::to_string(object->getId()) + "] = \"\";").c_str());
      object->unlinkNamespaces();
      object->setClassNamespace("Heard");
      object->linkNamespaces();
      object->setCollisionCallback(true);
    }

    vsxCollisionStatus status;
    mover->checkCollisionSend(0.1f, status, nullptr);
    const std::string tag = std::string("dual ") + c.dual + ", solved only " + c.solvedOnly + ", physics send " +
                            (c.physicsSend ? "on" : "off");
    EXPECT_EQ(std::string(Con::getVariable(("$heard" + std::to_string(mover->getId())).c_str())),
              std::to_string(partner->getId()))
        << tag;
    EXPECT_EQ(std::string(Con::getVariable(("$heard" + std::to_string(partner->getId())).c_str())),
              c.partnerHears ? std::to_string(mover->getId()) : std::string())
        << tag;
    EXPECT_EQ(mover->getParentPhysics().getContactHistory().size(), c.records) << tag;
    mover->deleteObject();
    partner->deleteObject();
  }
  Con::setVariable("$pref::VSX::dualCollisionCallbacks", "");
  Con::setVariable("$pref::VSX::contactHistorySolvedOnly", "");
}

TEST_F(vsxSceneObjectCollisionTest, OnCollisionArguments)
{
  Con::evaluate("function Probe::onCollision(%this, %a, %b, %c, %d, %e, %f, %g)"
                "{ $probe = %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d @ \"|\" @ %e @ \"|\" @ %f @ \"|\" @ %g; }");
  Con::evaluate("new vsxSceneObject(ProbeObject) { class = \"Probe\"; };");
  vsxSceneObject* probe;
  ASSERT_TRUE(Sim::findObject("ProbeObject", probe));
  HookedObject* partner = circle(4, 0, false, true);

  struct Case
  {
    U32 contacts;
    const char* last;
  };
  const Case cases[] = {{0, ""}, {1, "1.000000 2.000000"}, {2, "1.000000 2.000000 3.000000 4.000000"}};
  for (const Case& c : cases) {
    vsxCollisionStatus status;
    status.sourceObject = probe;
    status.sourcePhysics = &probe->getParentPhysics();
    status.destinationObject = partner;
    status.destinationPhysics = &partner->getParentPhysics();
    status.collisionTime = 0.25f;
    status.normal.set(0, 1);
    status.contactCount = c.contacts;
    status.sourceContacts[0].set(1, 2);
    status.sourceContacts[1].set(3, 4);
    probe->onScriptCollision(status);
    EXPECT_EQ(std::string(Con::getVariable("$probe")),
              std::to_string(partner->getId()) + "|||0.250000|0.000000 1.000000|" + std::to_string(c.contacts) + "|" +
                  c.last);
  }

  // Coordinates of any size are written in full.
  vsxCollisionStatus huge;
  huge.sourceObject = probe;
  huge.destinationObject = partner;
  huge.contactCount = 2;
  huge.collisionTime = 3.0e38f;
  huge.normal.set(-3.0e38f, 3.0e38f);
  for (U32 k = 0; k < 2; k++) {
    huge.sourceContacts[k].set(-3.0e38f, -3.0e38f);
  }
  probe->onScriptCollision(huge);
  const std::string text = Con::getVariable("$probe");
  EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 7);
  EXPECT_NE(text.find("|2|-3"), std::string::npos);
}

/// A hooked object that only counts its collisions: a crowd's objects collide with each other N x N times.
class CrowdObject : public HookedObject
{
public:
  U32 collisions = 0;
  void onCollision(vsxCollisionStatus*) override { collisions++; }
};

/// Bytes the process's allocator has handed out and not had back.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST_F(vsxSceneObjectCollisionTest, ACrowdOfOverlappingObjectsHoldsMemoryLinearInItsSize)
{
#if defined(VORANT_GLOBAL_ALLOCATOR) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the engine's heap keeps the pages it frees: the system allocator cannot tell what is held";
#endif
  // Every object of a crowd has every other as a candidate. Candidates kept on each object after its tests, and
  // the storage of the collisions its tests collected, grow with the square of the crowd: 1,200 objects held
  // over 20 MB so, and 150 MB with custom hooks that find every partner.
  struct Case
  {
    const char* what;
    S32 detection;
    bool physics;
  };
  const Case cases[] = {
    {"circles pushing apart", VSX_DETECTION_CIRCLE, true},
    {"circles that only call back", VSX_DETECTION_CIRCLE, false},
    {"custom hooks that find every partner", VSX_DETECTION_CUSTOM, true},
  };
  const U32 count = 1200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CrowdObject*> crowd;
    for (U32 i = 0; i < count; i++) {
      CrowdObject* object = circle<CrowdObject>(F32(i % 7) * 0.001f, F32(i % 11) * 0.001f, true, true);
      object->setCollisionPhysics(c.physics, c.physics);
      object->getParentPhysics().setCollisionDetection(c.detection);
      object->getParentPhysics().setLinearVelocity(vsxVector(F32(i % 5) - 2.0f, F32(i % 3) - 1.0f));
      object->detectAnything = true;
      crowd.push_back(object);
    }
    const std::size_t before = heapInUse();
    graph->processTick();
    graph->processTick();
    const std::size_t after = heapInUse();
    // A few kilobytes an object at most (bins, scratch lists); the square is 1,200 x 1,200 x 8 bytes a candidate
    // list and 100 bytes a kept collision.
    EXPECT_LT(after > before ? after - before : 0, std::size_t(8) << 20);
    U32 collided = 0;
    for (CrowdObject* object : crowd)
      collided += object->collisions ? 1 : 0;
    EXPECT_GT(collided, count / 2);
    for (CrowdObject* object : crowd)
      object->deleteObject();
  }
}

} // namespace
