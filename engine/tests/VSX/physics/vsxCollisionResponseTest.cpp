// Responses to a chosen collision: separation, back-off and the velocity changes of each response mode; the
// contact history and the mirrored status.
#include "VSX/physics/vsxPhysics.h"

#include "console/consoleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds two unit-mass, frictionless bodies and a status that already names them as a solved pair
// with one contact, so each test sets only what it varies. Velocity rules are checked through
// resolveForwardCollision, while separation, back-off, dropped targets and recorded history go
// through resolveCollision. In these cases the normal points from the destination towards the
// source: a source moves into the contact when its velocity runs against the normal, a destination
// when its velocity runs along it. The table-driven tests call SetUp again for each row, since
// bodies and status keep what the previous row left.
class vsxCollisionResponseTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    for (vsxPhysics* body : {&a, &b}) {
      body->initialise(nullptr);
      body->setAutoMassInertia(false);
      body->setMass(1.0f);
      // A huge moment keeps an off-centre impulse from turning into visible spin, so linear
      // results can be checked alone. A test about spin has to lower it.
      body->setInertialMoment(1.0e6f);
      body->setFriction(0.0f);
    }
    status.reset();
    status.solved = true;
    status.sourcePhysics = &a;
    status.destinationPhysics = &b;
    status.sourceSolve = true;
    status.destinationSolve = true;
    status.contactCount = 1;
  }

  vsxPhysics a, b;
  vsxCollisionStatus status;
};

// Compares per component within 1e-4; the label tells which body or table row failed.
void expectVector(const vsxVector& actual, const vsxVector& expected, const char* what)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// Equal masses closing at 20 separate at 20 with total momentum still zero, so each body ends with
// the other's velocity.
TEST_F(vsxCollisionResponseTest, RigidHeadOnSwapsVelocities)
{
  for (vsxPhysics* body : {&a, &b})
    body->setCollisionResponse(VSX_RESPONSE_RIGID);
  a.setPosition(vsxVector(-1, 0));
  b.setPosition(vsxVector(1, 0));
  a.setLinearVelocity(vsxVector(10, 0));
  b.setLinearVelocity(vsxVector(-10, 0));
  status.normal.set(-1, 0);
  vsxPhysics::resolveForwardCollision(status);
  EXPECT_TRUE(status.handled);
  expectVector(a.getLinearVelocity(), {-10, 0}, "source");
  expectVector(b.getLinearVelocity(), {10, 0}, "destination");
  EXPECT_NEAR(a.getAngularVelocity(), 0.0f, 1e-4f);
}

TEST_F(vsxCollisionResponseTest, RigidAgainstAnImmovableFloorUsesTheSourceRestitution)
{
  a.setCollisionResponse(VSX_RESPONSE_RIGID);
  // The two restitutions differ so the result shows which one counts: 10 down at 0.5 gives 5 up,
  // whereas the floor's 1.0 would give 10 and an average 7.5.
  a.setRestitution(0.5f);
  b.setRestitution(1.0f);
  b.setImmovable(true);
  a.setPosition(vsxVector(0, 0));
  a.setLinearVelocity(vsxVector(0, -10));
  b.setPosition(vsxVector(0, -20));
  status.normal.set(0, 1);
  // The contact lies straight below the source's centre, so the impulse along the normal has no
  // lever arm.
  status.sourceContacts[0].set(0, -1);
  status.destinationContacts[0].set(0, -1);
  status.destinationSolve = false;
  vsxPhysics::resolveForwardCollision(status);
  expectVector(a.getLinearVelocity(), {0, 5}, "source");
}

// With neither body able to move, an impulse divided by the sum of inverse masses would be 0/0.
// NaN compares unequal to everything, so the exact comparisons on the source catch it as well.
TEST_F(vsxCollisionResponseTest, RigidWithNothingToMoveChangesNothing)
{
  a.setCollisionResponse(VSX_RESPONSE_RIGID);
  b.setCollisionResponse(VSX_RESPONSE_RIGID);
  a.setImmovable(true);
  b.setImmovable(true);
  status.normal.set(0, 1);
  vsxPhysics::resolveForwardCollision(status);
  EXPECT_EQ(a.getLinearVelocity(), vsxVector(0, 0));
  EXPECT_EQ(a.getAngularVelocity(), 0.0f);
  EXPECT_FALSE(std::isnan(b.getAngularVelocity()));
}

TEST_F(vsxCollisionResponseTest, ReflectingModes)
{
  struct Case
  {
    const char* name;
    S32 mode;
    vsxVector velocity;
    F32 restitution;
    vsxVector expected;
  };
  // Clamp removes just the part of the velocity going into the surface. Bounce mirrors the
  // velocity and then scales all of it, tangent included: {3, -4} becomes {3, 4}, and at 0.5 {1.5,
  // 2}. A body already moving away keeps its velocity, even at restitution 0.5, yet the status
  // still counts as handled.
  const Case cases[] = {
      {"clamp into", VSX_RESPONSE_CLAMP, {3, -4}, 1.0f, {3, 0}},
      {"clamp away", VSX_RESPONSE_CLAMP, {3, 4}, 1.0f, {3, 4}},
      {"bounce", VSX_RESPONSE_BOUNCE, {3, -4}, 1.0f, {3, 4}},
      {"bounce half", VSX_RESPONSE_BOUNCE, {3, -4}, 0.5f, {1.5f, 2}},
      {"bounce away", VSX_RESPONSE_BOUNCE, {3, 4}, 0.5f, {3, 4}},
      {"sticky", VSX_RESPONSE_STICKY, {3, -4}, 1.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    a.setCollisionResponse(c.mode);
    a.setRestitution(c.restitution);
    a.setLinearVelocity(c.velocity);
    status.normal.set(0, 1);
    status.destinationSolve = false;
    vsxPhysics::resolveForwardCollision(status);
    expectVector(a.getLinearVelocity(), c.expected, c.name);
    EXPECT_TRUE(status.handled) << c.name;
  }
}

// Both bodies approach, the destination by moving along the normal. The source turns -4 into 4 *
// 0.5 = 2, and the destination turns 6 into -6 at 1.0.
TEST_F(vsxCollisionResponseTest, BounceUsesEachBodysOwnRestitution)
{
  a.setCollisionResponse(VSX_RESPONSE_BOUNCE);
  b.setCollisionResponse(VSX_RESPONSE_BOUNCE);
  a.setRestitution(0.5f);
  b.setRestitution(1.0f);
  a.setLinearVelocity(vsxVector(0, -4));
  b.setLinearVelocity(vsxVector(0, 6));
  status.normal.set(0, 1);
  vsxPhysics::resolveForwardCollision(status);
  expectVector(a.getLinearVelocity(), {0, 2}, "source");
  expectVector(b.getLinearVelocity(), {0, -6}, "destination");
}

TEST_F(vsxCollisionResponseTest, DifferentModesActOnTheirOwnSide)
{
  a.setCollisionResponse(VSX_RESPONSE_BOUNCE);
  b.setCollisionResponse(VSX_RESPONSE_STICKY);
  a.setLinearVelocity(vsxVector(0, -4));
  b.setLinearVelocity(vsxVector(0, 6));
  status.normal.set(0, 1);
  vsxPhysics::resolveForwardCollision(status);
  expectVector(a.getLinearVelocity(), {0, 4}, "source bounces");
  expectVector(b.getLinearVelocity(), {0, 0}, "destination stops");

  // Only one side solved: that side's mode acts alone.
  SetUp();
  a.setCollisionResponse(VSX_RESPONSE_BOUNCE);
  b.setCollisionResponse(VSX_RESPONSE_STICKY);
  a.setLinearVelocity(vsxVector(0, -4));
  b.setLinearVelocity(vsxVector(0, 6));
  status.normal.set(0, 1);
  // The destination's sticky mode still stops it, but the source keeps -4 although its own mode is
  // bounce.
  status.sourceSolve = false;
  vsxPhysics::resolveForwardCollision(status);
  expectVector(a.getLinearVelocity(), {0, -4}, "source untouched");
  expectVector(b.getLinearVelocity(), {0, 0}, "destination stops");
}

TEST_F(vsxCollisionResponseTest, TwoContactsMergeIntoOneImpulse)
{
  a.setCollisionResponse(VSX_RESPONSE_RIGID);
  // A small moment replaces the fixture's huge one, so that an impulse applied at just one of the
  // two corners would show up as spin.
  a.setInertialMoment(1.0f);
  b.setImmovable(true);
  a.setLinearVelocity(vsxVector(0, -10));
  status.normal.set(0, 1);
  status.contactCount = 2;
  status.sourceContacts[0].set(-1, -1);
  status.sourceContacts[1].set(1, -1);
  status.destinationContacts[0].set(-1, -1);
  status.destinationContacts[1].set(1, -1);
  status.destinationSolve = false;
  // A negative time is raised to zero in the caller's status, which also receives the merged
  // contact: the midpoint of (-1, -1) and (1, -1) is (0, -1).
  status.collisionTime = -0.5f;
  vsxPhysics::resolveForwardCollision(status);
  EXPECT_EQ(status.contactCount, 1u);
  EXPECT_EQ(status.sourceContacts[0], vsxVector(0, -1));
  EXPECT_EQ(status.collisionTime, 0.0f);
  // One central impulse: straight back up, no spin.
  expectVector(a.getLinearVelocity(), {0, 10}, "source");
  EXPECT_NEAR(a.getAngularVelocity(), 0.0f, 1e-4f);
}

TEST_F(vsxCollisionResponseTest, OverlapAndBackOff)
{
  struct Case
  {
    const char* name;
    bool overlap;
    vsxVector sourceContact, destinationContact, normal, velocity;
    F32 time;
    bool sourceSolve;
    vsxVector expected;
  };
  // An overlapping source moves by destination contact minus source contact plus 0.01 along the
  // normal: 0.5 - 1 - 0.01 = -0.51. Coinciding contacts leave just the 0.01, and an unsolved
  // source stays put. Without overlap the source advances to the collision time, 100 * 0.01 = 1,
  // but stops 0.002 short, and this happens whether or not it is solved.
  const Case cases[] = {
      {"overlap", true, {1, 0}, {0.5f, 0}, {-1, 0}, {0, 0}, 0.5f, true, {-0.51f, 0}},
      {"overlap not solved", true, {1, 0}, {0.5f, 0}, {-1, 0}, {0, 0}, 0.5f, false, {0, 0}},
      {"coinciding contacts", true, {1, 0}, {1, 0}, {0, 1}, {0, 0}, 0.0f, true, {0, 0.01f}},
      {"back-off", false, {2, 0}, {2, 0}, {-1, 0}, {100, 0}, 0.01f, true, {0.998f, 0}},
      {"back-off unsolved", false, {2, 0}, {2, 0}, {-1, 0}, {100, 0}, 0.01f, false, {0.998f, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    a.setCollisionResponse(VSX_RESPONSE_CLAMP);
    a.setPosition(vsxVector(0, 0));
    a.setLinearVelocity(c.velocity);
    status.overlap = c.overlap;
    status.sourceContacts[0] = c.sourceContact;
    status.destinationContacts[0] = c.destinationContact;
    status.normal = c.normal;
    status.collisionTime = c.time;
    status.sourceSolve = c.sourceSolve;
    status.destinationSolve = false;
    vsxPhysics::resolveCollision(status);
    expectVector(a.getPosition(), c.expected, c.name);
  }
}

// The fixture leaves the source solved, and resolving the collision then ends both its position
// and its rotation target.
TEST_F(vsxCollisionResponseTest, SolvedSourceDropsItsTargets)
{
  a.setPositionTarget(vsxVector(10, 10), true, false, true, 0.1f);
  a.setRotationTarget(90.0f, true, false, true, 0.1f);
  vsxPhysics::resolveCollision(status);
  EXPECT_FALSE(a.getPositionTargetActive());
  EXPECT_FALSE(a.getRotationTargetActive());
}

TEST_F(vsxCollisionResponseTest, ContactHistoryKeepsTheMostRecent)
{
  a.setContactHistoryEnabled(true);
  Con::setVariable("$pref::VSX::contactHistoryMax", "3");
  for (U32 i = 0; i < 4; i++) {
    // The time serves as a tag to tell records apart: after four adds with a limit of 3, tag 0 is
    // gone and the rest run from oldest to newest.
    status.collisionTime = F32(i);
    a.addContactHistory(status);
  }
  ASSERT_EQ(a.getContactHistory().size(), 3u);
  EXPECT_EQ(a.getContactHistory()[0].collisionTime, 1.0f);
  EXPECT_EQ(a.getContactHistory()[2].collisionTime, 3.0f);
  // The stored record does not keep the body pointer that the status held, so a history entry
  // cannot be used to reach the body.
  EXPECT_EQ(a.getContactHistory()[0].sourcePhysics, nullptr);

  // A limit below one keeps the latest record.
  Con::setVariable("$pref::VSX::contactHistoryMax", "0");
  // One add trims the three existing records down to the new one, not merely by one.
  a.addContactHistory(status);
  EXPECT_EQ(a.getContactHistory().size(), 1u);

  // A solved collision is recorded by the response when the history is on.
  Con::setVariable("$pref::VSX::contactHistoryMax", "");
  // Emptied first, so the single record found afterwards must come from resolveCollision.
  a.clearContactHistory();
  vsxPhysics::resolveCollision(status);
  EXPECT_EQ(a.getContactHistory().size(), 1u);
}

// Bodies, ids and contacts trade sides, while the normal is copied without negation, so in the
// mirrored status it points towards the destination. Overlap and the source solve flag come out
// false although both were set on the input; solved and the collision time carry over.
TEST_F(vsxCollisionResponseTest, MirroredStatusKeepsTheNormal)
{
  status.normal.set(0.6f, 0.8f);
  status.overlap = true;
  status.contactCount = 2;
  status.sourceContacts[0].set(1, 2);
  status.destinationContacts[1].set(3, 4);
  status.collisionTime = 0.25f;
  status.sourceId = 7;
  status.destinationId = 9;
  vsxCollisionStatus out;
  vsxPhysics::mirrorCollisionStatus(status, out);
  EXPECT_EQ(out.normal, status.normal);
  EXPECT_EQ(out.sourcePhysics, &b);
  EXPECT_EQ(out.destinationPhysics, &a);
  EXPECT_EQ(out.sourceId, 9u);
  EXPECT_EQ(out.destinationId, 7u);
  EXPECT_EQ(out.destinationContacts[0], vsxVector(1, 2));
  EXPECT_EQ(out.sourceContacts[1], vsxVector(3, 4));
  EXPECT_FALSE(out.overlap);
  EXPECT_FALSE(out.sourceSolve);
  EXPECT_TRUE(out.solved);
  EXPECT_EQ(out.collisionTime, 0.25f);
}

} // namespace
