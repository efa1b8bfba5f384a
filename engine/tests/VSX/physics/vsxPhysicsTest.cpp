// The rigid body on its own: setters and their limits, mass from the polygon, forces, damping, targets and the
// tick bookkeeping.
#include "VSX/physics/vsxPhysics.h"

#include "console/consoleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives a body directly through its setters and update steps, with no scene around it, and checks
// the numbers that come back. Each test starts from a freshly initialised body; the table-driven
// ones make another for each case so that limits and velocities do not carry over. Most expected
// values can be worked out by hand from the inputs, and several depend on the order of calls, such
// as limits before velocities or a tick's start before its end.
class vsxPhysicsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    body.initialise(nullptr);
  }
  vsxPhysics body;
};

TEST_F(vsxPhysicsTest, LinearVelocityIsClampedToItsLimits)
{
  struct Case
  {
    F32 min, max;
    vsxVector in, out;
    bool active;
  };
  const Case cases[] = {
      {0.0f, 10000.0f, {3, 4}, {3, 4}, true},
      {0.0f, 2.0f, {3, 4}, {1.2f, 1.6f}, true},
      {6.0f, 10000.0f, {3, 4}, {0, 0}, false},
      {0.0f, 10000.0f, {0.00005f, 0}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    vsxPhysics b;
    b.initialise(nullptr);
    // The maximum goes first because a minimum above the current maximum is cut down to it.
    b.setMaxLinearVelocity(c.max);
    b.setMinLinearVelocity(c.min);
    b.setLinearVelocity(c.in);
    EXPECT_NEAR(b.getLinearVelocity().x, c.out.x, 1e-6f);
    EXPECT_NEAR(b.getLinearVelocity().y, c.out.y, 1e-6f);
    EXPECT_EQ(b.getLinearVelocityActive(), c.active);
  }
}

TEST_F(vsxPhysicsTest, AngularVelocityAndLimits)
{
  body.setMaxAngularVelocity(20.0f);
  body.setAngularVelocity(-50.0f);
  // The limit applies to the size of the velocity, so the sign is kept.
  EXPECT_EQ(body.getAngularVelocity(), -20.0f);
  body.setMaxAngularVelocity(-5.0f);
  EXPECT_EQ(body.getMaxAngularVelocity(), 0.0f);

  body.setMaxLinearVelocity(10.0f);
  body.setMinLinearVelocity(30.0f);
  EXPECT_EQ(body.getMinLinearVelocity(), 10.0f);
}

TEST_F(vsxPhysicsTest, SizeAndRotation)
{
  body.setSize(vsxVector(0.0f, -3.0f));
  // Zero and negative sizes both end at the smallest size, 0.0002; a negative one is not mirrored.
  EXPECT_EQ(body.getSize(), vsxVector(0.0002f, 0.0002f));
  EXPECT_EQ(body.getHalfSize(), vsxVector(0.0001f, 0.0001f));

  body.setRotation(-30.0f);
  // The angle is kept as given within a turn, although the matrix is that of 330 degrees. Whole
  // turns are taken off: 725 - 720 = 5.
  EXPECT_EQ(body.getRotation(), -30.0f);
  const vsxRotationMatrix& m = body.getRotationMatrix();
  EXPECT_NEAR(m.m00, std::cos(330.0 * M_PI / 180.0), 1e-6);
  EXPECT_NEAR(m.m10, std::sin(330.0 * M_PI / 180.0), 1e-6);
  EXPECT_EQ(body.getInverseRotationMatrix(), m.transpose());

  body.setRotation(725.0f);
  EXPECT_EQ(body.getRotation(), 5.0f);
}

TEST_F(vsxPhysicsTest, MassAndInertiaFollowThePolygon)
{
  // The default 10 x 10 quad with density 0.01.
  EXPECT_FLOAT_EQ(body.getMass(), 1.0f);
  // A solid box has the moment m * (w * w + h * h) / 12, here 1 * 200 / 12 = 100 / 6.
  EXPECT_FLOAT_EQ(body.getInertialMoment(), 100.0f / 6.0f);
  EXPECT_FALSE(body.getImmovable());

  body.setCollisionPolyPrimitive(1);
  EXPECT_FLOAT_EQ(body.getMass(), 5.0f * 0.01f);
  EXPECT_EQ(body.getInertialMoment(), 0.0f);

  // A line through the centre has no area: a defined moment of 0, not NaN.
  const vsxVector line[2] = {{-1, 0}, {1, 0}};
  body.setCollisionPolyCustom(2, line);
  EXPECT_FLOAT_EQ(body.getMass(), 5.0f * 0.01f);
  EXPECT_EQ(body.getInertialMoment(), 0.0f);

  body.setCollisionPolyPrimitive(4);
  body.setDensity(0.0f);
  EXPECT_EQ(body.getMass(), 0.0f);
  // The inverse of a zero mass is defined as 0, not infinity, so the body counts as immovable.
  EXPECT_EQ(body.getInverseMass(), 0.0f);
  EXPECT_TRUE(body.getImmovable());

  // Without automatic mass the density changes nothing.
  body.setAutoMassInertia(false);
  body.setMass(3.0f);
  body.setDensity(1.0f);
  EXPECT_EQ(body.getMass(), 3.0f);
}

TEST_F(vsxPhysicsTest, NegativeOrNonFiniteMassIsRefused)
{
  body.setAutoMassInertia(false);
  body.setMass(2.0f);
  body.setInertialMoment(4.0f);
  // NAN needs its own case: every ordered comparison with it is false, so a plain test for
  // negative values would let it through.
  for (F32 bad : {-1.0f, NAN, INFINITY}) {
    body.setMass(bad);
    body.setInertialMoment(bad);
  }
  EXPECT_EQ(body.getMass(), 2.0f);
  EXPECT_EQ(body.getInverseMass(), 0.5f);
  EXPECT_EQ(body.getInertialMoment(), 4.0f);
}

TEST_F(vsxPhysicsTest, ForcesAndImpulses)
{
  body.setForceScale(2.0f);
  body.setAutoMassInertia(false);
  body.setMass(4.0f);
  body.applyImpulse(vsxVector(1.0f, 0.0f));
  // The force scale of 2 does apply to an impulse.
  EXPECT_EQ(body.getLinearVelocity(), vsxVector(2.0f, 0.0f)); // not divided by the mass

  body.applyForce(vsxVector(0.0f, 10.0f));
  EXPECT_EQ(body.getNetForce(), vsxVector(0.0f, 20.0f));
  body.updateNetVelocity(0.5f);
  EXPECT_EQ(body.getLinearVelocity(), vsxVector(2.0f, 2.5f)); // 20 / 4 * 0.5
  // The gathered force is used up by the update; left in place it would push again on the next
  // step.
  EXPECT_EQ(body.getNetForce(), vsxVector(0.0f, 0.0f));

  body.setImmovable(true);
  // Becoming immovable stops the body at once, and later impulses and forces leave no trace.
  EXPECT_EQ(body.getLinearVelocity(), vsxVector(0.0f, 0.0f));
  body.applyImpulse(vsxVector(1.0f, 0.0f));
  body.applyForce(vsxVector(1.0f, 0.0f));
  EXPECT_EQ(body.getLinearVelocity(), vsxVector(0.0f, 0.0f));
  EXPECT_EQ(body.getNetForce(), vsxVector(0.0f, 0.0f));
}

TEST_F(vsxPhysicsTest, DampingNeverReverses)
{
  struct Case
  {
    F32 damping, speed, expected;
  };
  // Over 0.032 s a damping of 10 takes away 0.32 of the speed: 5 * 0.68 = 3.4. A damping of 40
  // would take 1.28 of it and give -1.4, so the result is held at 0.
  const Case cases[] = {{10.0f, 5.0f, 3.4f}, {40.0f, 5.0f, 0.0f}};
  for (const Case& c : cases) {
    vsxPhysics b;
    b.initialise(nullptr);
    b.setDamping(c.damping);
    b.setLinearVelocity(vsxVector(c.speed, 0.0f));
    b.setAngularVelocity(-c.speed);
    b.updateGrossVelocity(0.032f);
    EXPECT_NEAR(b.getLinearVelocity().x, c.expected, 1e-5f);
    EXPECT_NEAR(b.getAngularVelocity(), -c.expected, 1e-5f);
  }
}

TEST_F(vsxPhysicsTest, PositionTarget)
{
  body.setPositionTarget(vsxVector(1, 1), true, false, true, 0.0f);
  // A margin of 0 is raised to 0.001, since a moving body would hardly ever land exactly on its
  // target.
  EXPECT_EQ(body.getPositionTargetMargin(), 0.001f);

  body.setPositionTarget(vsxVector(2.0f, 0.05f), true, false, true, 0.1f);
  body.setLinearVelocity(vsxVector(100.0f, 0.0f));
  // The step is the time of the closest approach: at speed 100 the body is level with x = 2 after
  // 0.02 s, passing 0.05 from the target, within the margin of 0.1. The whole 0.032 s would carry
  // it on to 3.2.
  EXPECT_NEAR(body.getPositionTargetStep(0.032f), 0.02f, 1e-6f);

  body.updateSpatials(0.032f, false);
  EXPECT_FALSE(body.getPositionTargetActive());
  EXPECT_EQ(body.getPosition(), vsxVector(2.0f, 0.05f)); // snapped
  EXPECT_FALSE(body.getLinearVelocityActive());           // auto stop
}

TEST_F(vsxPhysicsTest, RotationTargetAcrossTheWrap)
{
  struct Case
  {
    F32 target;
    bool reached;
  };
  // In 0.032 s at 500 degrees a second the body turns 16 degrees, from 350 to 6. The target 5 lies
  // 15 degrees ahead and is passed; 10 lies 20 degrees ahead and is not.
  for (const Case& c : {Case{5.0f, true}, Case{10.0f, false}}) {
    vsxPhysics b;
    b.initialise(nullptr);
    b.setRotation(350.0f);
    b.setRotationTarget(c.target, true, false, false, 0.1f);
    b.setAngularVelocity(500.0f);
    b.updateSpatials(0.032f, false);
    EXPECT_EQ(!b.getRotationTargetActive(), c.reached) << c.target;
  }
}

TEST_F(vsxPhysicsTest, TickBookkeepingAndInterpolation)
{
  body.setPosition(vsxVector(0, 0));
  body.setRotation(350.0f);
  // The reset calls fix the start of the tick and the record calls its end, so the moves must come
  // between them.
  body.resetTickPosition();
  body.resetTickRotation();
  body.setPosition(vsxVector(10, 0));
  body.setRotation(10.0f);
  body.recordTickPosition();
  body.recordTickRotation();
  body.interpolatePosition(0.25f);
  // The argument is the part of the tick still to go: 0.25 left on the way from 0 to 10 gives 7.5.
  EXPECT_EQ(body.getRenderPosition(), vsxVector(7.5f, 0.0f));
  // The start rotation 350 is moved to -10 so the turn runs the short way.
  body.interpolateRotation(0.5f);
  EXPECT_EQ(body.getRenderRotation(), 0.0f);
  // Drawing follows the rendered rotation; the body's own matrix stays that of its rotation.
  EXPECT_EQ(body.getRenderRotationMatrix(), vsxRotationMatrix());
  EXPECT_EQ(body.getRotationMatrix(), vsxRotationMatrix(10.0f));
}

TEST_F(vsxPhysicsTest, ModeNames)
{
  // Names are accepted in lower or mixed case, while they are given back in capitals. An unknown
  // name gives the INVALID mode, whose own name is an empty string and not null.
  EXPECT_EQ(vsxGetCollisionDetectionMode("circle"), VSX_DETECTION_CIRCLE);
  EXPECT_EQ(vsxGetCollisionDetectionMode("nonsense"), VSX_DETECTION_INVALID);
  EXPECT_STREQ(vsxGetCollisionDetectionModeName(VSX_DETECTION_INVALID), "");
  EXPECT_EQ(vsxGetCollisionResponseMode("Bounce"), VSX_RESPONSE_BOUNCE);
  EXPECT_EQ(vsxGetCollisionResponseMode("nonsense"), VSX_RESPONSE_INVALID);
  EXPECT_STREQ(vsxGetCollisionResponseModeName(VSX_RESPONSE_KILL), "KILL");

  ConsoleTest::Capture capture;
  body.setCollisionDetection(VSX_DETECTION_INVALID);
  body.setCollisionResponse(VSX_RESPONSE_INVALID);
  EXPECT_TRUE(capture.contains("vsxPhysics::setCollisionDetection() - Invalid collision-detection mode!"));
  EXPECT_TRUE(capture.contains("vsxPhysics::setCollisionResponse() - Invalid collision-response mode!"));
  // A refused mode leaves the body with the one it had, here the defaults.
  EXPECT_EQ(body.getCollisionDetectionMode(), VSX_DETECTION_POLYGON);
  EXPECT_EQ(body.getCollisionResponseMode(), VSX_RESPONSE_CLAMP);
}

} // namespace
