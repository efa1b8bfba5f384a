// Collision shapes and the swept tests between two bodies: circles, polygons, their mixtures, line casts.
#include "VSX/physics/vsxPhysics.h"

#include "console/consoleTestSupport.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class vsxCollisionDetectionTest : public ::testing::Test
{
protected:
  void SetUp() override { ConsoleTest::ensureConsole(); }

  /// An initialised body of the given size at a place, moving, with a detection mode.
  static void setUpBody(vsxPhysics& body, S32 mode, vsxVector size, vsxVector position, vsxVector velocity)
  {
    body.initialise(nullptr);
    body.setSize(size);
    body.setCollisionCircleSuperscribed(false);
    body.setCollisionDetection(mode);
    body.setPosition(position);
    body.setLinearVelocity(velocity);
  }

  bool collide(F32 elapsed)
  {
    status.reset();
    status.sourcePhysics = &source;
    status.destinationPhysics = &destination;
    return vsxPhysics::calculateCollision(elapsed, status);
  }
  /// The same with a limit: only a collision not later than limit (or at it, with atLimitToo) is reported.
  bool collideWithin(F32 elapsed, F32 limit, bool atLimitToo)
  {
    status.reset();
    status.sourcePhysics = &source;
    status.destinationPhysics = &destination;
    return vsxPhysics::calculateCollision(elapsed, status, limit, atLimitToo);
  }

  vsxPhysics source, destination;
  vsxCollisionStatus status;
};

TEST_F(vsxCollisionDetectionTest, CircleAgainstCircle)
{
  struct Case
  {
    const char* name;
    vsxVector destinationPosition, sourceVelocity, destinationVelocity;
    bool hit, overlap;
    F32 time, fraction;
    vsxVector contact, normal;
  };
  const Case cases[] = {
      {"swept", {3, 0}, {100, 0}, {0, 0}, true, false, 0.01f, 0.3125f, {2, 0}, {-1, 0}},
      {"both moving", {3, 0}, {100, 0}, {-100, 0}, true, false, 0.005f, 0.15625f, {1.5f, 0}, {-1, 0}},
      {"overlap", {1.5f, 0}, {0, 0}, {0, 0}, true, true, 0.5f, 0.0f, {1, 0}, {-1, 0}},
      {"source at rest", {3, 0}, {0, 0}, {-100, 0}, false, false, 0, 0, {0, 0}, {0, 0}},
      {"too slow", {3, 0}, {10, 0}, {0, 0}, false, false, 0, 0, {0, 0}, {0, 0}},
      {"passing by", {3, 3}, {100, 0}, {0, 0}, false, false, 0, 0, {0, 0}, {0, 0}},
      {"moving away", {3, 0}, {-100, 0}, {0, 0}, false, false, 0, 0, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    setUpBody(source, VSX_DETECTION_CIRCLE, {2, 2}, {0, 0}, c.sourceVelocity);
    setUpBody(destination, VSX_DETECTION_CIRCLE, {2, 2}, c.destinationPosition, c.destinationVelocity);
    ASSERT_EQ(collide(0.032f), c.hit) << c.name;
    if (!c.hit)
      continue;
    EXPECT_EQ(status.overlap, c.overlap) << c.name;
    EXPECT_NEAR(status.collisionTime, c.time, 1e-6f) << c.name;
    EXPECT_NEAR(status.timeFraction, c.fraction, 1e-5f) << c.name;
    EXPECT_EQ(status.contactCount, 1u);
    EXPECT_NEAR(status.sourceContacts[0].x, c.contact.x, 1e-5f) << c.name;
    EXPECT_NEAR(status.sourceContacts[0].y, c.contact.y, 1e-5f) << c.name;
    EXPECT_NEAR(status.normal.x, c.normal.x, 1e-6f) << c.name;
    EXPECT_NEAR(status.normal.y, c.normal.y, 1e-6f) << c.name;
    EXPECT_EQ(status.elapsed, 0.032f);
  }
  // The swept case puts both contacts on the touching point.
  setUpBody(source, VSX_DETECTION_CIRCLE, {2, 2}, {0, 0}, {100, 0});
  setUpBody(destination, VSX_DETECTION_CIRCLE, {2, 2}, {3, 0}, {0, 0});
  ASSERT_TRUE(collide(0.032f));
  EXPECT_NEAR(status.destinationContacts[0].x, 2.0f, 1e-5f);
}

TEST_F(vsxCollisionDetectionTest, CirclesWithACommonCentreSeparateAgainstTheMotion)
{
  setUpBody(source, VSX_DETECTION_CIRCLE, {2, 2}, {5, 5}, {0, 3});
  setUpBody(destination, VSX_DETECTION_CIRCLE, {2, 2}, {5, 5}, {0, 0});
  ASSERT_TRUE(collide(0.032f));
  EXPECT_TRUE(status.overlap);
  EXPECT_EQ(status.normal, vsxVector(0, -1));
  EXPECT_EQ(status.collisionTime, 2.0f);

  source.setLinearVelocity(vsxVector(0, 0));
  ASSERT_TRUE(collide(0.032f));
  EXPECT_EQ(status.normal, vsxVector(0, -1));
}

TEST_F(vsxCollisionDetectionTest, ALimitDropsOnlyLaterCollisions)
{
  // A swept hit 0.02 s ahead, boxes and circles, asked for with limits around it.
  struct Case
  {
    F32 limit;
    bool atLimitToo;
    bool reported;
  };
  for (S32 mode : {VSX_DETECTION_POLYGON, VSX_DETECTION_CIRCLE}) {
    const F32 time = 0.02f;
    const Case cases[] = {{INFINITY, false, true}, {time * 2, false, true}, {time, true, true},
                          {time, false, false},    {time / 2, true, false}};
    for (const Case& c : cases) {
      setUpBody(source, mode, {2, 2}, {0, 0}, {100, 0});
      setUpBody(destination, mode, {2, 2}, {4, 0}, {0, 0});
      ASSERT_TRUE(collide(0.032f));
      const vsxCollisionStatus full = status;
      ASSERT_NEAR(full.collisionTime, time, 1e-6f);
      // The limit is the time found, exactly: "at the limit" is a tie.
      const F32 limit = c.limit == time ? full.collisionTime : c.limit;
      EXPECT_EQ(collideWithin(0.032f, limit, c.atLimitToo), c.reported)
          << mode << " limit " << c.limit << (c.atLimitToo ? " or at it" : "");
      if (!c.reported)
        continue;
      // What is reported is exactly what the unlimited test finds.
      EXPECT_EQ(status.collisionTime, full.collisionTime);
      EXPECT_EQ(status.normal, full.normal);
      EXPECT_EQ(status.contactCount, full.contactCount);
      EXPECT_EQ(status.sourceContacts[0], full.sourceContacts[0]);
      EXPECT_EQ(status.destinationContacts[0], full.destinationContacts[0]);
    }
  }
}

TEST_F(vsxCollisionDetectionTest, ALimitRefusesExactlyTheLaterCollisionsOfTurnedPolygons)
{
  // Turned boxes and hexagons, overlapping, touching or sweeping into each other, asked for with limits on both
  // sides of the time the unlimited test finds, at it, and beyond any: what is reported is exactly what the
  // unlimited test finds, and only when the limit allows its time.
  MRandomLCG random(6113);
  U32 reported = 0, refused = 0, overlaps = 0;
  for (U32 k = 0; k < 600; k++) {
    const bool still = k % 3 == 0;
    setUpBody(source, VSX_DETECTION_POLYGON, {random.randF(0.5f, 3), random.randF(0.5f, 3)}, {0, 0},
              still ? vsxVector(0, 0) : vsxVector(random.randF(-150, 150), random.randF(-150, 150)));
    setUpBody(destination, VSX_DETECTION_POLYGON, {random.randF(0.5f, 3), random.randF(0.5f, 3)},
              {random.randF(-4, 4), random.randF(-4, 4)},
              k % 2 ? vsxVector(0, 0) : vsxVector(random.randF(-50, 50), random.randF(-50, 50)));
    if (k % 5 == 1)
      source.setCollisionPolyPrimitive(6);
    source.setRotation(k % 4 == 0 ? 0.0f : random.randF(-180, 180));
    destination.setRotation(k % 4 == 0 ? 0.0f : random.randF(-180, 180));
    if (!collide(0.032f))
      continue;
    const vsxCollisionStatus full = status;
    overlaps += full.overlap ? 1 : 0;
    const F32 t = full.collisionTime;
    const F32 limits[] = {INFINITY, -INFINITY, NAN, t, std::nextafter(t, INFINITY), std::nextafter(t, -INFINITY),
                          t * 0.5f, t * 2.0f, -t, 0.0f, -1.0f, 1.0f};
    for (const F32 limit : limits)
      for (const bool atLimitToo : {false, true}) {
        const bool expected = !(t > limit) && (atLimitToo || t != limit);
        ASSERT_EQ(collideWithin(0.032f, limit, atLimitToo), expected)
            << "pair " << k << " time " << t << " limit " << limit << (atLimitToo ? " or at it" : "");
        if (!expected) {
          refused++;
          continue;
        }
        reported++;
        EXPECT_EQ(status.collisionTime, full.collisionTime) << "pair " << k;
        EXPECT_EQ(status.overlap, full.overlap) << "pair " << k;
        EXPECT_EQ(status.normal, full.normal) << "pair " << k;
        ASSERT_EQ(status.contactCount, full.contactCount) << "pair " << k;
        for (U32 c = 0; c < full.contactCount; c++) {
          EXPECT_EQ(status.sourceContacts[c], full.sourceContacts[c]) << "pair " << k;
          EXPECT_EQ(status.destinationContacts[c], full.destinationContacts[c]) << "pair " << k;
        }
      }
  }
  // Both kinds of collision came up, and both answers.
  EXPECT_GT(overlaps, 50u);
  EXPECT_GT(reported, 500u);
  EXPECT_GT(refused, 500u);
}

TEST_F(vsxCollisionDetectionTest, ParallelogramsRestingAgainstEachOtherAreRefusedOnlyWhenTheFullTestWould)
{
  // Boxes, sheared and thin parallelograms resting against or sinking slightly into each other, near the origin
  // and far from it (where rounding is coarse), asked for with overlap limits at and beside the depth the
  // unlimited test finds: a pair may be refused before the full test, but exactly when the full test refuses it.
  const vsxVector sheared[] = {{-1.0f, -1.0f}, {0.6f, -1.0f}, {1.0f, 1.0f}, {-0.6f, 1.0f}};
  const vsxVector rhombus[] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
  const vsxVector sliver[] = {{-1.0f, -0.02f}, {1.0f, -0.02f}, {1.0f, 0.02f}, {-1.0f, 0.02f}};
  const vsxVector* shapes[] = {nullptr, sheared, rhombus, sliver};
  const F32 offsets[] = {0.0f, 37.5f, -1000.25f, 20000.0f, -300000.0f};
  MRandomLCG random(9127);
  U32 overlaps = 0, refused = 0;
  for (const F32 offset : offsets)
    for (U32 k = 0; k < 240; k++) {
      const vsxVector sizeA(random.randF(0.5f, 3), random.randF(0.5f, 3));
      const vsxVector sizeB(random.randF(0.5f, 3), random.randF(0.5f, 3));
      // Side by side or stacked, the gap between the boxes' edges a little either way of touching.
      const bool stacked = k % 2 == 0;
      const F32 gap = random.randF(-0.05f, 0.01f);
      const F32 across = random.randF(-0.5f, 0.5f);
      const vsxVector apart = stacked ? vsxVector(across, (sizeA.y + sizeB.y) * 0.5f + gap)
                                      : vsxVector((sizeA.x + sizeB.x) * 0.5f + gap, across);
      const vsxVector base(offset, -offset * 0.5f);
      setUpBody(source, VSX_DETECTION_POLYGON, sizeA, base,
                k % 3 ? vsxVector(0, 0) : vsxVector(random.randF(-2, 2), random.randF(-2, 2)));
      setUpBody(destination, VSX_DETECTION_POLYGON, sizeB, base + apart, {0, 0});
      if (const vsxVector* shape = shapes[k % 4])
        source.setCollisionPolyCustom(4, shape);
      if (const vsxVector* shape = shapes[(k / 4) % 4])
        destination.setCollisionPolyCustom(4, shape);
      source.setRotation(k % 5 == 0 ? 0.0f : random.randF(-4, 4));
      destination.setRotation(k % 7 == 0 ? 90.0f : random.randF(-4, 4));
      if (!collide(0.032f) || !status.overlap)
        continue;
      overlaps++;
      const F32 t = status.collisionTime;
      const F32 limits[] = {t, std::nextafter(t, INFINITY), std::nextafter(t, -INFINITY), t * 0.999f, t * 1.001f,
                            t * 0.5f, t * 2.0f, -0.001f, -0.01f};
      for (const F32 limit : limits)
        for (const bool atLimitToo : {false, true}) {
          const bool expected = !(t > limit) && (atLimitToo || t != limit);
          refused += expected ? 0 : 1;
          ASSERT_EQ(collideWithin(0.032f, limit, atLimitToo), expected)
              << "offset " << offset << " pair " << k << " depth " << t << " limit " << limit
              << (atLimitToo ? " or at it" : "");
          if (expected) {
            EXPECT_EQ(status.collisionTime, t);
          }
        }
    }
  EXPECT_GT(overlaps, 400u);
  EXPECT_GT(refused, 2000u);
}

TEST_F(vsxCollisionDetectionTest, WhetherThereIsACollisionIsAnsweredAsTheFullTestAnswersIt)
{
  // Boxes, sheared parallelograms and hexagons, overlapping, touching or sweeping past each other, of everyday
  // sizes and so large that the contact stage finds no support point for an overlap (and refuses it), turned
  // or not, one of them now and then turned by no number: the answer alone is the full test's every time.
  const vsxVector sheared[] = {{-1.0f, -1.0f}, {0.6f, -1.0f}, {1.0f, 1.0f}, {-0.6f, 1.0f}};
  const F32 scales[] = {1.0f, 1500.0f, 40000.0f};
  MRandomLCG random(5303);
  U32 collisions = 0, overlapsRefused = 0;
  for (const F32 scale : scales)
    for (U32 k = 0; k < 300; k++) {
      const vsxVector sizeA(random.randF(0.5f, 3) * scale, random.randF(0.5f, 3) * scale);
      const vsxVector sizeB(random.randF(0.5f, 3) * scale, random.randF(0.5f, 3) * scale);
      const vsxVector place(random.randF(-3, 3) * scale, random.randF(-3, 3) * scale);
      const S32 mode = k % 11 == 3 ? VSX_DETECTION_FULL : VSX_DETECTION_POLYGON;
      setUpBody(source, mode, sizeA, {0, 0},
                k % 3 ? vsxVector(0, 0) : vsxVector(random.randF(-150, 150), random.randF(-150, 150)) * scale);
      setUpBody(destination, VSX_DETECTION_POLYGON, sizeB, place, {0, 0});
      if (k % 4 == 1)
        source.setCollisionPolyCustom(4, sheared);
      if (k % 5 == 2)
        destination.setCollisionPolyPrimitive(6);
      source.setRotation(k % 6 == 0 ? 0.0f : random.randF(-180, 180));
      destination.setRotation(k % 97 == 5 ? NAN : random.randF(-180, 180));
      const bool full = collide(0.032f);
      collisions += full ? 1 : 0;
      status.reset();
      status.sourcePhysics = &source;
      status.destinationPhysics = &destination;
      ASSERT_EQ(vsxPhysics::hasCollision(0.032f, status), full) << "scale " << scale << " pair " << k;
      // An overlap the contact stage refuses: the axes alone would have reported it.
      if (!full && vsxPhysics::calculateCollision(0.032f, status, INFINITY, true) == false) {
        vsxPhysics::PendingContacts later;
        if (vsxPhysics::calculateCollision(0.032f, status, INFINITY, true, &later) && later.pending &&
            status.collisionTime < 0.0f)
          overlapsRefused++;
      }
    }
  EXPECT_GT(collisions, 200u);
  EXPECT_GT(overlapsRefused, 10u);
}

TEST_F(vsxCollisionDetectionTest, EdgeTablesFollowEveryChangeOfThePolygon)
{
  // The polygon tests read each edge's normal, its length and the polygon's extent along it, and the mean of the
  // points, from a table kept with the scaled polygon: after each change it must be the one the points give now.
  vsxPhysics body;
  body.initialise(nullptr);
  const vsxVector clockwise[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  // Clockwise with one point twice: convex, reversed, and one edge of no length.
  const vsxVector repeatedPoint[5] = {{-1, -1}, {-1, 1}, {1, 1}, {1, 1}, {1, -1}};
  struct Change
  {
    const char* name;
    void (*apply)(vsxPhysics& body, const vsxVector* points);
    const vsxVector* points;
    U32 count;
  };
  const Change changes[] = {
      {"initial", [](vsxPhysics&, const vsxVector*) {}, nullptr, 4u},
      {"size", [](vsxPhysics& b, const vsxVector*) { b.setSize(vsxVector(3, 0.5f)); }, nullptr, 4u},
      {"polygon scale", [](vsxPhysics& b, const vsxVector*) { b.setCollisionPolyScale(vsxVector(0.5f, 2)); },
       nullptr, 4u},
      {"turned", [](vsxPhysics& b, const vsxVector*) { b.setRotation(30.0f); }, nullptr, 4u},
      {"turned and resized", [](vsxPhysics& b, const vsxVector*) { b.setSize(vsxVector(2, 3)); }, nullptr, 4u},
      {"turned back", [](vsxPhysics& b, const vsxVector*) { b.setRotation(-0.0f); }, nullptr, 4u},
      {"turned the other way", [](vsxPhysics& b, const vsxVector*) { b.setRotation(-100.0f); }, nullptr, 4u},
      {"sliver", [](vsxPhysics& b, const vsxVector*) { b.setSize(vsxVector(40, 0.1f)); }, nullptr, 4u},
      {"triangle", [](vsxPhysics& b, const vsxVector*) { b.setCollisionPolyPrimitive(3); }, nullptr, 3u},
      {"64 points", [](vsxPhysics& b, const vsxVector*) { b.setCollisionPolyPrimitive(64); }, nullptr, 64u},
      {"one point", [](vsxPhysics& b, const vsxVector*) { b.setCollisionPolyPrimitive(1); }, nullptr, 1u},
      {"clockwise quad", [](vsxPhysics& b, const vsxVector* p) { b.setCollisionPolyCustom(4, p); }, clockwise, 4u},
      {"a point twice", [](vsxPhysics& b, const vsxVector* p) { b.setCollisionPolyCustom(5, p); }, repeatedPoint, 5u},
      {"two points", [](vsxPhysics& b, const vsxVector* p) { b.setCollisionPolyCustom(2, p); }, clockwise, 2u},
      {"size again", [](vsxPhysics& b, const vsxVector*) { b.setSize(vsxVector(1, 5)); }, nullptr, 2u},
      {"no points", [](vsxPhysics& b, const vsxVector*) { b.setCollisionPolyCustom(0, nullptr); }, nullptr, 0u},
  };
  bool thinSeen = false, boxSeen = false;
  for (const Change& change : changes) {
    change.apply(body, change.points);
    const Vector<vsxVector>& p = body.getCollisionPolyScaled();
    const Vector<vsxPhysics::PolygonEdge>& edges = body.getCollisionPolyEdges();
    const U32 n = p.size();
    ASSERT_EQ(n, change.count) << change.name;
    ASSERT_EQ(edges.size(), n) << change.name;
    vsxVector sum(0, 0);
    for (U32 i = 0; i < n; i++)
      sum += p[i];
    EXPECT_EQ(body.getCollisionPolyCentroid(), n ? sum * (1.0f / F32(n)) : vsxVector(0, 0)) << change.name;
    for (U32 i = 0; i < n; i++) {
      const vsxVector e = p[i] - p[i == 0 ? n - 1 : i - 1];
      const vsxVector normal(-e.y, e.x);
      EXPECT_EQ(edges[i].normal, normal) << change.name << " edge " << i;
      EXPECT_EQ(edges[i].lengthSquared, normal.lenSquared()) << change.name << " edge " << i;
      EXPECT_EQ(edges[i].length, normal.len()) << change.name << " edge " << i;
      F32 lo = INFINITY, hi = -INFINITY;
      for (U32 j = 0; j < n; j++) {
        lo = std::min(lo, p[j].dot(normal));
        hi = std::max(hi, p[j].dot(normal));
      }
      EXPECT_EQ(edges[i].minProjection, lo) << change.name << " edge " << i;
      EXPECT_EQ(edges[i].maxProjection, hi) << change.name << " edge " << i;
      bool repeats = false;
      for (U32 j = 0; j < i; j++)
        repeats = repeats || edges[j].normal == normal || edges[j].normal == -normal;
      EXPECT_EQ(edges[i].repeatsEarlier, repeats) << change.name << " edge " << i;
    }
    // Opposite pairs, bit for bit: the polygon tests take the projections of the second half as the first
    // half's negated.
    bool symmetric = n >= 2 && n % 2 == 0;
    for (U32 i = 0; symmetric && i < n / 2; i++) {
      const vsxVector& a = p[i];
      const vsxVector& b = p[i + n / 2];
      symmetric = b.x == -a.x && b.y == -a.y && std::signbit(b.x) != std::signbit(a.x) &&
                  std::signbit(b.y) != std::signbit(a.y);
    }
    EXPECT_EQ(body.getCollisionPolyPointSymmetric(), symmetric) << change.name;
    // A box whose sides are not much shorter than it is large, with its half extents: the overlap bound turns
    // these by the rotation. The boxes here are rectangles square to their frame: sides 2 hx and 2 hy.
    const F32 hx = n == 4 ? std::max(std::fabs(p[0].x), std::fabs(p[1].x)) : 0.0f;
    const F32 hy = n == 4 ? std::max(std::fabs(p[0].y), std::fabs(p[1].y)) : 0.0f;
    const bool parallelogram = symmetric && n == 4 && 4 * hx * hx * 64 >= hx * hx + hy * hy &&
                               4 * hy * hy * 64 >= hx * hx + hy * hy && hx * hy > 0;
    EXPECT_EQ(body.getCollisionPolyParallelogram(), parallelogram) << change.name;
    EXPECT_EQ(body.getCollisionPolyHalfExtents(), parallelogram ? vsxVector(hx, hy) : vsxVector(0, 0))
        << change.name;
    // And those turned by the rotation, kept with both.
    const vsxRotationMatrix& m = body.getRotationMatrix();
    const vsxVector h = body.getCollisionPolyHalfExtents();
    const vsxVector turned(std::fabs(m.m00) * h.x + std::fabs(m.m01) * h.y,
                           std::fabs(m.m10) * h.x + std::fabs(m.m11) * h.y);
    EXPECT_EQ(body.getCollisionPolyWorldHalfExtents(), turned) << change.name;
    thinSeen = thinSeen || (symmetric && n == 4 && !parallelogram);
    boxSeen = boxSeen || parallelogram;
  }
  EXPECT_TRUE(thinSeen);
  EXPECT_TRUE(boxSeen);
  // A box is; a triangle is not; nor is a diamond, whose zeros keep their sign when the other coordinate flips.
  const vsxVector diamond[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  vsxPhysics box, triangle, rhombus;
  for (vsxPhysics* b : {&box, &triangle, &rhombus})
    b->initialise(nullptr);
  triangle.setCollisionPolyPrimitive(3);
  rhombus.setCollisionPolyCustom(4, diamond);
  EXPECT_TRUE(box.getCollisionPolyPointSymmetric());
  EXPECT_FALSE(triangle.getCollisionPolyPointSymmetric());
  EXPECT_FALSE(rhombus.getCollisionPolyPointSymmetric());
}

TEST_F(vsxCollisionDetectionTest, RegularAndCustomPolygons)
{
  vsxPhysics body;
  body.initialise(nullptr);
  body.setCollisionPolyPrimitive(3);
  const Vector<vsxVector>& tri = body.getCollisionPolyLocal();
  ASSERT_EQ(tri.size(), 3u);
  const vsxVector expected[3] = {{-1.0f, 0.0f}, {0.5f, -0.866f}, {0.5f, 0.866f}};
  for (U32 i = 0; i < 3; i++) {
    EXPECT_NEAR(tri[i].x, expected[i].x, 1e-3f);
    EXPECT_NEAR(tri[i].y, expected[i].y, 1e-3f);
  }

  {
    ConsoleTest::Capture capture;
    body.setCollisionPolyPrimitive(65);
    EXPECT_TRUE(capture.contains("Cannot generate a 65 edged collision polygon.  Maximum is 64!"));
    EXPECT_EQ(body.getCollisionPolyCount(), 3u);
  }

  // A quad given clockwise is stored counter-clockwise.
  const vsxVector clockwise[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  body.setCollisionPolyCustom(4, clockwise);
  const Vector<vsxVector>& stored = body.getCollisionPolyLocal();
  ASSERT_EQ(stored.size(), 4u);
  for (U32 i = 0; i < 4; i++)
    EXPECT_EQ(stored[i], clockwise[3 - i]);

  // An extra point in the middle of a side of a counter-clockwise square is refused: the quad is used.
  const vsxVector withMidpoint[5] = {{-1, -1}, {0, -1}, {1, -1}, {1, 1}, {-1, 1}};
  {
    ConsoleTest::Capture capture;
    body.setCollisionPolyCustom(5, withMidpoint);
    EXPECT_TRUE(capture.contains("vsxPhysics::setCollisionPolyCustom()"));
  }
  ASSERT_EQ(body.getCollisionPolyCount(), 4u);
  EXPECT_EQ(body.getCollisionPolyLocal()[0], vsxVector(-1, -1));

  // A concave arrow is refused too.
  const vsxVector arrow[4] = {{-1, -1}, {0, 0}, {1, -1}, {0, 1}};
  body.setCollisionPolyCustom(4, arrow);
  EXPECT_EQ(body.getCollisionPolyLocal()[1], vsxVector(1, -1));

  // With no points the scaled polygon is empty too.
  body.setCollisionPolyCustom(0, nullptr);
  EXPECT_EQ(body.getCollisionPolyCount(), 0u);
  EXPECT_EQ(body.getCollisionPolyScaled().size(), 0u);
}

TEST_F(vsxCollisionDetectionTest, PolygonAgainstPolygon)
{
  struct Case
  {
    const char* name;
    vsxVector destinationPosition, sourceVelocity;
    F32 destinationRotation;
    bool hit, overlap;
    F32 time;
    vsxVector normal;
    U32 contacts;
  };
  const Case cases[] = {
      // 2 x 2 boxes, the source at the origin.
      {"swept face", {4, 0}, {100, 0}, 0, true, false, 0.02f, {-1, 0}, 2},
      {"overlap", {1.5f, 0.5f}, {0, 0}, 0, true, true, -0.5f, {-1, 0}, 2},
      {"too slow", {4, 0}, {10, 0}, 0, false, false, 0, {0, 0}, 0},
      {"misses above", {4, 3}, {100, 0}, 0, false, false, 0, {0, 0}, 0},
      // The diamond's corner meets the box's face first.
      {"diamond corner", {4, 0}, {100, 0}, 45, true, false, 0.01f * (3.0f - std::sqrt(2.0f)), {-1, 0}, 1},
  };
  for (const Case& c : cases) {
    setUpBody(source, VSX_DETECTION_POLYGON, {2, 2}, {0, 0}, c.sourceVelocity);
    setUpBody(destination, VSX_DETECTION_POLYGON, {2, 2}, c.destinationPosition, {0, 0});
    destination.setRotation(c.destinationRotation);
    ASSERT_EQ(collide(0.032f), c.hit) << c.name;
    if (!c.hit)
      continue;
    EXPECT_EQ(status.overlap, c.overlap) << c.name;
    EXPECT_NEAR(status.collisionTime, c.time, 1e-5f) << c.name;
    EXPECT_NEAR(status.normal.x, c.normal.x, 1e-5f) << c.name;
    EXPECT_NEAR(status.normal.y, c.normal.y, 1e-5f) << c.name;
    EXPECT_EQ(status.contactCount, c.contacts) << c.name;
  }
}

TEST_F(vsxCollisionDetectionTest, SweptFaceContactsSpanTheSharedEdge)
{
  setUpBody(source, VSX_DETECTION_POLYGON, {2, 2}, {0, 0}, {100, 0});
  setUpBody(destination, VSX_DETECTION_POLYGON, {2, 2}, {4, 1}, {0, 0});
  ASSERT_TRUE(collide(0.032f));
  ASSERT_EQ(status.contactCount, 2u);
  // At contact the source spans y -1..1 at x 3, the destination's face y 0..2: they share y 0..1.
  for (U32 k = 0; k < 2; k++) {
    EXPECT_NEAR(status.sourceContacts[k].x, 3.0f, 1e-4f);
    EXPECT_NEAR(status.destinationContacts[k].x, 3.0f, 1e-4f);
  }
  EXPECT_NEAR(status.sourceContacts[0].y, 1.0f, 1e-5f);
  EXPECT_NEAR(status.sourceContacts[1].y, 0.0f, 1e-5f);
}

TEST_F(vsxCollisionDetectionTest, LargestPolygonsInRelativeMotion)
{
  // Two 64-point polygons closing at an angle use every candidate axis: the motion's and both polygons' edges.
  setUpBody(source, VSX_DETECTION_POLYGON, {2, 2}, {0, 0}, {100, 37});
  setUpBody(destination, VSX_DETECTION_POLYGON, {2, 2}, {3.5f, 1.2f}, {0, 0});
  source.setCollisionPolyPrimitive(64);
  destination.setCollisionPolyPrimitive(64);
  ASSERT_TRUE(collide(0.032f));
  EXPECT_FALSE(status.overlap);
  EXPECT_GT(status.collisionTime, 0.0f);
  EXPECT_LT(status.collisionTime, 0.032f);
}

/// The smallest push that separates two rectangles (w x h, centred, rotated by degrees), found from their
/// corners on the four edge directions; negative when they are apart.
F32 rectanglePenetration(const F32 (&a)[5], const F32 (&b)[5])
{
  auto corners = [](const F32 (&r)[5], vsxVector* out) {
    const F32 c = std::cos(r[4] * 3.14159265f / 180.0f), s = std::sin(r[4] * 3.14159265f / 180.0f);
    const F32 dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    for (U32 i = 0; i < 4; i++) {
      const F32 x = dx[i] * r[2] * 0.5f, y = dy[i] * r[3] * 0.5f;
      out[i] = vsxVector(r[0] + c * x - s * y, r[1] + s * x + c * y);
    }
  };
  vsxVector ca[4], cb[4];
  corners(a, ca);
  corners(b, cb);
  F32 smallest = 1e30f;
  const vsxVector axes[4] = {ca[1] - ca[0], ca[3] - ca[0], cb[1] - cb[0], cb[3] - cb[0]};
  for (vsxVector axis : axes) {
    axis.normaliseUnit();
    F32 minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
    for (U32 i = 0; i < 4; i++) {
      minA = std::min(minA, ca[i].dot(axis));
      maxA = std::max(maxA, ca[i].dot(axis));
      minB = std::min(minB, cb[i].dot(axis));
      maxB = std::max(maxB, cb[i].dot(axis));
    }
    smallest = std::min(smallest, std::min(maxA - minB, maxB - minA));
  }
  return smallest;
}

TEST_F(vsxCollisionDetectionTest, RestingRectanglesAgreeWithTheirCorners)
{
  // Rectangles have opposite edges along the same axis, which the test looks at once: every separating axis must
  // still be seen, and the overlap depth is the smallest push along any of them.
  MRandomLCG random(2917);
  U32 overlaps = 0;
  for (U32 k = 0; k < 400; k++) {
    const F32 a[5] = {0, 0, random.randF(0.5f, 4), random.randF(0.5f, 4), random.randF(-180, 180)};
    const F32 b[5] = {random.randF(-4, 4), random.randF(-4, 4), random.randF(0.5f, 4), random.randF(0.5f, 4),
                      k % 4 == 0 ? a[4] : random.randF(-180, 180)};
    const F32 expected = rectanglePenetration(a, b);
    if (std::fabs(expected) < 0.01f)
      continue; // too close to touching to tell
    setUpBody(source, VSX_DETECTION_POLYGON, {a[2], a[3]}, {a[0], a[1]}, {0, 0});
    setUpBody(destination, VSX_DETECTION_POLYGON, {b[2], b[3]}, {b[0], b[1]}, {0, 0});
    source.setRotation(a[4]);
    destination.setRotation(b[4]);
    const bool hit = collide(0.032f);
    ASSERT_EQ(hit, expected > 0.0f) << "pair " << k;
    if (!hit)
      continue;
    overlaps++;
    EXPECT_TRUE(status.overlap) << "pair " << k;
    EXPECT_NEAR(status.collisionTime, -expected, 1e-3f) << "pair " << k;
  }
  EXPECT_GT(overlaps, 50u);
}

TEST_F(vsxCollisionDetectionTest, AnAxisRepeatedAcrossTurnedFramesGivesTheSameCollision)
{
  // A 2 x 2 box turned by some degrees falls onto a square one at rest with a velocity straight down; the motion's
  // axis then is the lower box's side normal, bit for bit. Frames exactly square to each other look for such
  // repeats and test the axis once; other turns test it twice. Either way the time is the gap over the speed.
  const F32 angles[] = {0.0f, 90.0f, 30.0f, -20.0f, 45.0f};
  for (F32 angle : angles) {
    const F32 radians = angle * 3.14159265f / 180.0f;
    const F32 reach = std::fabs(std::cos(radians)) + std::fabs(std::sin(radians)); // the turned box's half-height
    setUpBody(source, VSX_DETECTION_POLYGON, {2, 2}, {0, -(1.0f + reach + 0.5f)}, {0, 2});
    setUpBody(destination, VSX_DETECTION_POLYGON, {2, 2}, {0, 0}, {0, 0});
    source.setRotation(angle);
    ASSERT_TRUE(collide(1.0f)) << angle;
    EXPECT_FALSE(status.overlap) << angle;
    EXPECT_NEAR(status.collisionTime, 0.25f, 1e-4f) << angle;
    EXPECT_NEAR(status.normal.x, 0.0f, 1e-4f) << angle;
    EXPECT_NEAR(status.normal.y, -1.0f, 1e-4f) << angle;
  }
}

TEST_F(vsxCollisionDetectionTest, CircleAgainstPolygon)
{
  struct Case
  {
    const char* name;
    vsxVector circlePosition, circleVelocity;
    bool hit, overlap;
    F32 time;
    vsxVector normal;
  };
  const F32 diagonal = 0.70710678f;
  const Case cases[] = {
      // A radius 1 circle against a 2 x 2 box at the origin.
      {"face", {-4, 0}, {100, 0}, true, false, 0.02f, {-1, 0}},
      {"corner", {-3, -3}, {100, 100}, true, false, (3.0f - diagonal - 1.0f) / 100.0f, {-diagonal, -diagonal}},
      {"overlap outside", {-1.5f, 0}, {0, 0}, true, true, -0.5f, {-1, 0}},
      {"overlap inside", {-0.5f, 0}, {0, 0}, true, true, -1.5f, {-1, 0}},
      {"miss", {-4, 3}, {100, 0}, false, false, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    setUpBody(source, VSX_DETECTION_CIRCLE, {2, 2}, c.circlePosition, c.circleVelocity);
    setUpBody(destination, VSX_DETECTION_POLYGON, {2, 2}, {0, 0}, {0, 0});
    ASSERT_EQ(collide(0.032f), c.hit) << c.name;
    if (!c.hit)
      continue;
    EXPECT_EQ(status.overlap, c.overlap) << c.name;
    EXPECT_NEAR(status.collisionTime, c.time, 1e-5f) << c.name;
    EXPECT_NEAR(status.normal.x, c.normal.x, 1e-4f) << c.name;
    EXPECT_NEAR(status.normal.y, c.normal.y, 1e-4f) << c.name;
  }
}

TEST_F(vsxCollisionDetectionTest, PolygonAgainstCircleReadsFromThePolygon)
{
  // The box moves into a resting circle: the normal points from the circle back to the box.
  setUpBody(source, VSX_DETECTION_POLYGON, {2, 2}, {0, 0}, {100, 0});
  setUpBody(destination, VSX_DETECTION_CIRCLE, {2, 2}, {4, 0}, {0, 0});
  ASSERT_TRUE(collide(0.032f));
  EXPECT_NEAR(status.collisionTime, 0.02f, 1e-5f);
  EXPECT_NEAR(status.normal.x, -1.0f, 1e-5f);
  EXPECT_NEAR(status.sourceContacts[0].x, 1.0f, 1e-5f); // the box's face, before it moves
}

TEST_F(vsxCollisionDetectionTest, ModeTable)
{
  struct Case
  {
    S32 sourceMode, destinationMode;
    bool hit;
  };
  // Two 2 x 2 squares 2.6 apart: their circles of radius 1.414 (superscribed) overlap, the squares do not.
  const Case cases[] = {
      {VSX_DETECTION_CIRCLE, VSX_DETECTION_CIRCLE, true}, {VSX_DETECTION_FULL, VSX_DETECTION_FULL, false},
      {VSX_DETECTION_FULL, VSX_DETECTION_CIRCLE, false},  {VSX_DETECTION_POLYGON, VSX_DETECTION_POLYGON, false},
      {VSX_DETECTION_FULL, VSX_DETECTION_CUSTOM, false},  {VSX_DETECTION_CUSTOM, VSX_DETECTION_CUSTOM, false},
  };
  for (const Case& c : cases) {
    setUpBody(source, c.sourceMode, {2, 2}, {0, 0}, {0, 0});
    setUpBody(destination, c.destinationMode, {2, 2}, {2.6f, 0}, {0, 0});
    source.setCollisionCircleSuperscribed(true);
    destination.setCollisionCircleSuperscribed(true);
    EXPECT_EQ(collide(0.032f), c.hit) << c.sourceMode << " " << c.destinationMode;
  }

  ConsoleTest::Capture capture;
  EXPECT_FALSE(collide(-1.0f));
  EXPECT_TRUE(capture.contains("vsxPhysics::calculateCollision() - Cannot process negative elapsed time!"));
  vsxPhysics uninitialised;
  status.reset();
  status.sourcePhysics = &uninitialised;
  status.destinationPhysics = &destination;
  EXPECT_FALSE(vsxPhysics::calculateCollision(0.032f, status));
  EXPECT_TRUE(capture.contains("vsxPhysics::calculateCollision() - Cannot proceed without initialisation!"));
}

TEST_F(vsxCollisionDetectionTest, LineCasts)
{
  struct Case
  {
    const char* name;
    S32 mode;
    vsxVector start, end;
    bool hit;
    F32 fraction;
  };
  const Case cases[] = {
      {"circle from inside", VSX_DETECTION_CIRCLE, {0.5f, 0}, {10, 0}, true, 0.0f},
      {"circle across", VSX_DETECTION_CIRCLE, {-10, 0}, {10, 0}, true, 0.5f},
      {"circle short", VSX_DETECTION_CIRCLE, {-10, 0}, {-5, 0}, false, 0},
      {"polygon across", VSX_DETECTION_POLYGON, {-11, 0}, {9, 0}, true, 0.5f},
      {"polygon beside", VSX_DETECTION_POLYGON, {-11, 1.5f}, {9, 1.5f}, false, 0},
      {"polygon from inside", VSX_DETECTION_POLYGON, {0, 0}, {9, 0}, true, 0.0f},
      {"full corner", VSX_DETECTION_FULL, {-11, 1.2f}, {9, 1.2f}, false, 0},
      {"custom", VSX_DETECTION_CUSTOM, {-11, 0}, {9, 0}, false, 0},
  };
  for (const Case& c : cases) {
    vsxPhysics body;
    setUpBody(body, c.mode, {2, 2}, {0, 0}, {0, 0});
    body.setCollisionCircleSuperscribed(c.mode == VSX_DETECTION_FULL);
    vsxVector normal;
    F32 fraction = -1.0f;
    ASSERT_EQ(body.castLine(c.start, c.end, normal, fraction), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.name;
      EXPECT_NEAR(normal.len(), 1.0f, 1e-5f) << c.name;
    }
  }
}

TEST_F(vsxCollisionDetectionTest, PointInObject)
{
  vsxPhysics body;
  setUpBody(body, VSX_DETECTION_POLYGON, {4, 2}, {10, 10}, {0, 0});
  body.setRotation(90.0f);
  EXPECT_TRUE(body.getIsPointInObject(vsxVector(10, 11.9f)));
  EXPECT_FALSE(body.getIsPointInObject(vsxVector(11.9f, 10)));
}

} // namespace
