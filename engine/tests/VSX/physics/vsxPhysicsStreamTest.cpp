// The body stream "2DPM": hand-built fixtures of every readable version load with the values and defaults their
// layouts give, version 5 saves back byte for byte, and broken streams are refused without changing the body.
#include "VSX/physics/vsxPhysics.h"
#include "VSX/physics/vsxPhysicsStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "VSX/vsxStreamBytes.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Builds "2DPM" byte streams by hand, loads them into a body and compares the getters, or the
// body's own save, with the numbers put in. One Body value supplies the fields, small helpers
// append the runs of fields that the layouts share, and a builder for each version strings them
// together in that version's order. The load and save helpers carry the bytes through a memory
// stream. Field order is the whole contract: the streams hold no field names, so a helper changed
// for one version changes every version that calls it.
typedef std::vector<U8> Bytes;

/// The fields of one body fixture; the defaults are values every setter keeps exactly as they are.
struct Body
{
  std::vector<vsxVector> points{{-1, -1}, {1, -1}, {0, 1}};
  vsxVector polyScale{0.5f, 0.75f};
  F32 circleScale = 0.8f;
  vsxVector constantForce{3, -4};
  F32 forceScale = 2;
  bool gravitic = true, suppress = false;
  vsxVector position{12.5f, -7.25f}, size{4, 6};
  F32 rotation = 30, autoRotation = 15;
  bool posTarget = true;
  vsxVector posTargetAt{20, 10};
  bool posAutoStop = true, posCallback = false, posSnap = true;
  F32 posMargin = 0.5f;
  bool rotTarget = true;
  F32 rotTargetAt = 90;
  bool rotAutoStop = false, rotCallback = true, rotSnap = false;
  F32 rotMargin = 2;
  bool immovable = false, autoMass = false;
  F32 mass = 2, inertia = 3, density = 0.5f, friction = 0.25f, restitution = 0.75f;
  // Speed 10, inside the limits 1 and 100 below and exact in floating point, so tests can compare
  // it with plain equality.
  vsxVector linearVelocity{6, 8};
  F32 angularVelocity = 45, minLinear = 1, minAngular = 2, maxLinear = 100, maxAngular = 360;
  // Written as raw numbers: the tests expect response 2 to load as VSX_RESPONSE_BOUNCE, 3 as
  // VSX_RESPONSE_CLAMP and detection 1 as VSX_DETECTION_CIRCLE.
  U32 iterations = 5, response = 2, detection = 1;
  bool superscribed = false;
  std::string name = "hull";
};

// Appends the 38 bytes that stand in the same order in versions 2 to 5, and returns the stream so
// that a caller can go on chaining.
StreamBytes& placement(StreamBytes& s, const Body& b)
{
  return s.f32x2(b.constantForce.x, b.constantForce.y).f32(b.forceScale).b(b.gravitic).b(b.suppress)
      .f32x2(b.position.x, b.position.y).f32x2(b.size.x, b.size.y).f32(b.rotation).f32(b.autoRotation);
}

// Appends the position target (16 bytes), then the rotation target (12 bytes). Only versions 4 and
// 5 have this block.
StreamBytes& targets(StreamBytes& s, const Body& b)
{
  return s.b(b.posTarget).f32x2(b.posTargetAt.x, b.posTargetAt.y).b(b.posAutoStop).b(b.posCallback).b(b.posSnap)
      .f32(b.posMargin).b(b.rotTarget).f32(b.rotTargetAt).b(b.rotAutoStop).b(b.rotCallback).b(b.rotSnap)
      .f32(b.rotMargin);
}

StreamBytes& limits(StreamBytes& s, const Body& b)
{
  return s.f32(b.minLinear).f32(b.minAngular).f32(b.maxLinear).f32(b.maxAngular);
}

// The points close the stream together with the name, while their count stands near its start, so
// a reader must trust the count long before it meets the points.
StreamBytes& pointsAndName(StreamBytes& s, const Body& b)
{
  for (const vsxVector& p : b.points)
    s.f32x2(p.x, p.y);
  return s.str(b.name);
}

// The current layout, which must match what saveStream writes byte for byte. It alone has the
// immovable flag, which comes straight after the targets.
Bytes version5(const Body& b)
{
  StreamBytes s;
  s.tag("2DPM").u32(5).u32(U32(b.points.size())).f32x2(b.polyScale.x, b.polyScale.y).f32(b.circleScale);
  placement(s, b);
  targets(s, b);
  s.b(b.immovable).b(b.autoMass).f32(b.mass).f32(b.inertia).f32(b.density).f32(b.friction).f32(b.restitution)
      .f32x2(b.linearVelocity.x, b.linearVelocity.y).f32(b.angularVelocity);
  limits(s, b).u32(b.iterations).u32(b.response).u32(b.detection).b(b.superscribed);
  return pointsAndName(s, b).get();
}

// Differs from version 5 in three places: two circle scales instead of one, no immovable flag, and
// one more float, here 0.5, between the restitution and the linear velocity.
Bytes version4(const Body& b, F32 circleScaleX, F32 circleScaleY)
{
  StreamBytes s;
  s.tag("2DPM").u32(4).u32(U32(b.points.size())).f32x2(b.polyScale.x, b.polyScale.y).f32(circleScaleX)
      .f32(circleScaleY);
  placement(s, b);
  targets(s, b);
  s.b(b.autoMass).f32(b.mass).f32(b.inertia).f32(b.density).f32(b.friction).f32(b.restitution).f32(0.5f)
      .f32x2(b.linearVelocity.x, b.linearVelocity.y).f32(b.angularVelocity);
  limits(s, b).u32(b.iterations).u32(b.response).u32(b.detection).b(b.superscribed);
  return pointsAndName(s, b).get();
}

// Has no circle scale, targets, iteration count, detection mode or superscribed flag, and its
// angular velocity is in radians per second, hence the separate parameter in place of
// b.angularVelocity.
Bytes version3(const Body& b, F32 radiansPerSecond)
{
  StreamBytes s;
  s.tag("2DPM").u32(3).u32(U32(b.points.size())).f32x2(b.polyScale.x, b.polyScale.y);
  placement(s, b);
  s.b(b.autoMass).f32(b.mass).f32(b.inertia).f32(b.density).f32(b.friction).f32(b.restitution).f32(0.5f)
      .f32x2(b.linearVelocity.x, b.linearVelocity.y).f32(radiansPerSecond);
  limits(s, b).u32(b.response);
  return pointsAndName(s, b).get();
}

// Lacks, beyond what version 3 lacks, the automatic mass flag, mass, inertia and response mode.
// Its angular velocity is in degrees.
Bytes version2(const Body& b)
{
  StreamBytes s;
  s.tag("2DPM").u32(2).u32(U32(b.points.size())).f32x2(b.polyScale.x, b.polyScale.y);
  placement(s, b);
  s.f32(b.density).f32(b.friction).f32(b.restitution).f32(0.5f).f32x2(b.linearVelocity.x, b.linearVelocity.y)
      .f32(b.angularVelocity);
  limits(s, b);
  return pointsAndName(s, b).get();
}

bool load(vsxPhysics& body, const Bytes& bytes)
{
  vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
  return body.loadStream(stream, 0, 0);
}

// Takes a new key for each call, because a body asked to save again under the same key writes
// nothing and the result would be empty. The check is EXPECT_TRUE since ASSERT_TRUE cannot be used
// in a function that returns a value.
Bytes save(vsxPhysics& body)
{
  vsxMemoryStream stream;
  EXPECT_TRUE(body.saveStream(stream, vsxNextSerialiseKey(), 1));
  return stream.getBytes();
}

class vsxPhysicsStreamTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    body.initialise(nullptr);
  }
  void TearDown() override
  {
    // The version 4 test switches this preference on; it is put back here so that the setting does
    // not reach later tests.
    Con::setBoolVariable("$pref::VSX::warnFileDeprecated", false);
    SimTest::TearDown();
  }
  vsxPhysics body;
};

// Checks the fields that versions 2 to 5 all store. Angular velocity is left to the callers, since
// version 3 holds it in another unit. The ASSERT on the count leaves only this helper, and keeps
// the loop from reading beyond the loaded points.
void expectPlacementAndMotion(const vsxPhysics& body, const Body& b)
{
  EXPECT_EQ(body.getPosition(), b.position);
  EXPECT_EQ(body.getSize(), b.size);
  EXPECT_FLOAT_EQ(body.getRotation(), b.rotation);
  EXPECT_FLOAT_EQ(body.getAutoRotation(), b.autoRotation);
  EXPECT_EQ(body.getCollisionPolyScale(), b.polyScale);
  EXPECT_EQ(body.getConstantForce(), b.constantForce);
  EXPECT_EQ(body.getConstantForceGravitic(), b.gravitic);
  EXPECT_FLOAT_EQ(body.getForceScale(), b.forceScale);
  EXPECT_EQ(body.getLinearVelocity(), b.linearVelocity);
  EXPECT_FLOAT_EQ(body.getMinLinearVelocity(), b.minLinear);
  EXPECT_FLOAT_EQ(body.getMaxLinearVelocity(), b.maxLinear);
  EXPECT_FLOAT_EQ(body.getMinAngularVelocity(), b.minAngular);
  EXPECT_FLOAT_EQ(body.getMaxAngularVelocity(), b.maxAngular);
  EXPECT_FLOAT_EQ(body.getFriction(), b.friction);
  EXPECT_FLOAT_EQ(body.getRestitution(), b.restitution);
  EXPECT_STREQ(body.getName(), b.name.c_str());
  ASSERT_EQ(body.getCollisionPolyCount(), b.points.size());
  for (U32 i = 0; i < b.points.size(); i++)
    EXPECT_EQ(body.getCollisionPolyLocal()[i], b.points[i]);
}

TEST_F(vsxPhysicsStreamTest, Version5LoadsEveryFieldAndSavesBackByteForByte)
{
  const Body b;
  const Bytes fixture = version5(b);
  body.setDamping(0.5f);
  body.setNetForce(vsxVector(5, 5));
  ASSERT_TRUE(load(body, fixture));

  expectPlacementAndMotion(body, b);
  EXPECT_FLOAT_EQ(body.getCollisionCircleScale(), b.circleScale);
  EXPECT_FLOAT_EQ(body.getMass(), 2);
  EXPECT_FLOAT_EQ(body.getInertialMoment(), 3);
  EXPECT_FALSE(body.getAutoMassInertia());
  EXPECT_FLOAT_EQ(body.getAngularVelocity(), 45);
  EXPECT_EQ(body.getCollisionMaxIterations(), 5u);
  EXPECT_EQ(body.getCollisionResponseMode(), VSX_RESPONSE_BOUNCE);
  EXPECT_EQ(body.getCollisionDetectionMode(), VSX_DETECTION_CIRCLE);
  EXPECT_FALSE(body.getCollisionCircleSuperscribed());
  EXPECT_TRUE(body.getPositionTargetActive());
  EXPECT_EQ(body.getPositionTarget(), vsxVector(20, 10));
  EXPECT_FLOAT_EQ(body.getPositionTargetMargin(), 0.5f);
  EXPECT_TRUE(body.getRotationTargetActive());
  EXPECT_FLOAT_EQ(body.getRotationTarget(), 90);
  EXPECT_TRUE(body.getRotationTargetCallback());
  // Damping is not part of the stream; the gathered forces are cleared.
  EXPECT_FLOAT_EQ(body.getDamping(), 0.5f);
  EXPECT_EQ(body.getNetForce(), vsxVector(0, 0));

  // Also covers the fields with no getter check above, such as the density, the rotation margin
  // and the auto-stop and snap flags.
  EXPECT_EQ(save(body), fixture);
}

// The velocity comes before the limits in the stream, so it meets the old maximum: (6, 8) has
// length 10 and is halved to (3, 4) by the limit of 5. The stored maximum of 100 takes effect only
// afterwards.
TEST_F(vsxPhysicsStreamTest, VelocitiesAreClampedByTheLimitsTheBodyHadBeforeTheLoad)
{
  body.setMaxLinearVelocity(5);
  ASSERT_TRUE(load(body, version5(Body())));
  EXPECT_NEAR(body.getLinearVelocity().x, 3, 1e-5);
  EXPECT_NEAR(body.getLinearVelocity().y, 4, 1e-5);
  EXPECT_FLOAT_EQ(body.getMaxLinearVelocity(), 100);
}

TEST_F(vsxPhysicsStreamTest, ZeroMassSavesImmovableAndReloadsImmovable)
{
  body.setAutoMassInertia(false);
  body.setMass(0);
  const Bytes bytes = save(body);
  // The immovable byte follows the rotation target: 8 bytes of header and 82 bytes of fields in.
  ASSERT_GT(bytes.size(), 90u);
  // The 82 bytes are 16 for the point count and scales, 38 for the placement and 28 for the
  // targets. A field added before the flag moves this index.
  EXPECT_EQ(bytes[8 + 82], 1);

  vsxPhysics other;
  other.initialise(nullptr);
  ASSERT_TRUE(load(other, bytes));
  EXPECT_TRUE(other.getImmovableFlag());
  EXPECT_TRUE(other.getImmovable());
}

TEST_F(vsxPhysicsStreamTest, AutomaticMassFollowsThePolygonWhateverMassWasStored)
{
  Body b;
  b.autoMass = true;
  b.mass = 123;
  b.points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  b.polyScale = vsxVector(1, 1);
  b.density = 0.01f;
  b.size = vsxVector(10, 10);
  ASSERT_TRUE(load(body, version5(b)));
  // The square fills the 10 x 10 size, so the mass is 100 * 0.01 = 1, and the stored 123 is
  // dropped.
  EXPECT_FLOAT_EQ(body.getMass(), 1.0f);
}

TEST_F(vsxPhysicsStreamTest, Version4TakesTheLargerCircleScaleAndKeepsTheImmovableFlag)
{
  Body b;
  // Set before the load because version 4 has no byte for it: the flag must come through
  // untouched.
  body.setImmovable(true);
  Con::setBoolVariable("$pref::VSX::warnFileDeprecated", true);
  ConsoleCapture capture;
  ASSERT_TRUE(load(body, version4(b, 2, 3)));
  EXPECT_TRUE(capture.contains("vsxPhysics::loadStream() - Loading Deprecated Version 4! (Save as higher version!)"));
  EXPECT_FLOAT_EQ(body.getCollisionCircleScale(), 3);
  EXPECT_TRUE(body.getImmovableFlag());
  expectPlacementAndMotion(body, b);
  EXPECT_TRUE(body.getRotationTargetActive());
  EXPECT_EQ(body.getCollisionDetectionMode(), VSX_DETECTION_CIRCLE);
}

TEST_F(vsxPhysicsStreamTest, Version3ConvertsRadiansAndKeepsWhatItLacks)
{
  Body b;
  b.response = 3;
  // These settings differ from the fixture's values (7 against 5 iterations, 0.6 against a circle
  // scale of 0.8), so a reader that took them from the wrong place would show.
  body.setCollisionMaxIterations(7);
  body.setCollisionDetection(VSX_DETECTION_FULL);
  body.setPositionTarget(vsxVector(1, 2), true, false, true, 0.25f);
  body.setCollisionCircleScale(0.6f);
  ASSERT_TRUE(load(body, version3(b, 3.14159265f)));
  EXPECT_NEAR(body.getAngularVelocity(), 180.0f, 1e-4);
  EXPECT_FLOAT_EQ(body.getMass(), 2);
  EXPECT_EQ(body.getCollisionResponseMode(), VSX_RESPONSE_CLAMP);
  EXPECT_EQ(body.getCollisionMaxIterations(), 7u);
  EXPECT_EQ(body.getCollisionDetectionMode(), VSX_DETECTION_FULL);
  EXPECT_FLOAT_EQ(body.getCollisionCircleScale(), 0.6f);
  EXPECT_TRUE(body.getPositionTargetActive());
  EXPECT_EQ(body.getPositionTarget(), vsxVector(1, 2));
  EXPECT_FALSE(body.getRotationTargetActive());
  expectPlacementAndMotion(body, b);
}

TEST_F(vsxPhysicsStreamTest, Version2HasNoMassSettings)
{
  Body b;
  body.setAutoMassInertia(false);
  body.setMass(7);
  body.setCollisionResponse(VSX_RESPONSE_STICKY);
  ASSERT_TRUE(load(body, version2(b)));
  EXPECT_FLOAT_EQ(body.getMass(), 7);
  EXPECT_FALSE(body.getAutoMassInertia());
  EXPECT_EQ(body.getCollisionResponseMode(), VSX_RESPONSE_STICKY);
  EXPECT_FLOAT_EQ(body.getAngularVelocity(), 45);
  expectPlacementAndMotion(body, b);
  // Saved again, the body is written in the current version.
  const Bytes again = save(body);
  // The low byte of the version number, right behind the four-byte tag.
  EXPECT_EQ(again[4], 5);
}

TEST_F(vsxPhysicsStreamTest, BrokenStreamsAreRefusedAndLeaveTheBodyAsItWas)
{
  Body b;
  Bytes wrongTag = version5(b);
  wrongTag[2] = 'S';
  wrongTag[3] = 'S';
  Bytes version6 = version5(b);
  version6[4] = 6;
  Body many;
  many.points.assign(65, vsxVector(0, 0));
  Bytes tooManyPoints = version5(many);
  // A count of ten with the three points of the fixture behind it.
  Bytes countBeyondTheStream = version5(b);
  // Byte 8 is the low byte of the point count. Ten points need 80 bytes, but only 24 bytes of
  // points and the short name follow, so the read runs off the end.
  countBeyondTheStream[8] = 10;

  struct Case
  {
    const char* what;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"another signature", wrongTag, "vsxPhysics::loadStream() - Invalid Stream Header ID!"},
      {"a newer version", version6, "vsxPhysics::loadStream() - Could not find handler for Version 6!"},
      {"65 points", tooManyPoints, "Maximum is 64!"},
      {"more points than bytes", countBeyondTheStream, nullptr},
  };

  body.setPosition(vsxVector(1, 1));
  // Saved bytes serve as a snapshot of the body, so a refused load that had already changed a
  // stored field would show up in the comparison.
  const Bytes before = save(body);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleCapture capture;
    EXPECT_FALSE(load(body, c.bytes));
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message));
    }
    EXPECT_EQ(save(body), before);
  }

  // Every stream that breaks off before its end.
  const Bytes whole = version5(b);
  // Covers every length from the empty stream to one byte short. A cut within the name, after all
  // the numbers have been read, must be refused too.
  for (size_t length = 0; length < whole.size(); length++) {
    const Bytes cut(whole.begin(), whole.begin() + length);
    EXPECT_FALSE(load(body, cut)) << length;
  }
  EXPECT_EQ(save(body), before);
}

TEST_F(vsxPhysicsStreamTest, APassWritesTheBodyOnce)
{
  vsxMemoryStream stream;
  const U32 key = vsxNextSerialiseKey();
  ASSERT_TRUE(body.saveStream(stream, key, 1));
  const U32 size = stream.getStreamSize();
  // The repeated call reports success but adds nothing, as the body was already written under this
  // key.
  ASSERT_TRUE(body.saveStream(stream, key, 1));
  EXPECT_EQ(stream.getStreamSize(), size);
  EXPECT_NE(vsxNextSerialiseKey(), key);
}

} // namespace
