// The earliest collision of a moving object with its partners: the search that works out contact points only for
// collisions that can still be the earliest keeps exactly the collision that testing every pair in full, in turn,
// keeps: the same partner and body, the same time, normal and contacts, the first among equal times.
#include "VSX/object/vsxEarliestCollision.h"
#include "console/simTestSupport.h"
#include "math/mRandom.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

/// Each pair tested in full in turn, the earliest collision so far the limit (nothing at it or after it); the
/// first found among equal times, as a moving object kept its collision before the search.
bool fullTestsInTurn(F32 elapsed, vsxCollisionStatus& status, const Vector<vsxSceneObject*>& partners,
                     const RectF& area, vsxCollisionStatus& earliest)
{
  std::vector<vsxCollisionStatus> found;
  Vector<vsxPhysics*> scratch;
  F32 limit = INFINITY;
  for (vsxSceneObject* partner : partners) {
    if (!vsxCollisionReceives(partner))
      continue;
    status.destinationObject = partner;
    status.destinationId = partner->getId();
    Vector<vsxPhysics*>& bodies = partner->getCollisionAreaPhysics(area, scratch);
    for (vsxPhysics* body : bodies) {
      status.destinationPhysics = body;
      if (!vsxPhysics::calculateCollision(elapsed, status, limit, false))
        continue;
      found.push_back(status);
      if (status.collisionTime < limit)
        limit = status.collisionTime;
    }
  }
  if (found.empty())
    return false;
  U32 chosen = 0;
  for (U32 i = 1; i < found.size(); i++)
    if (found[i].collisionTime < found[chosen].collisionTime)
      chosen = i;
  earliest = found[chosen];
  return true;
}

bool sameBits(F32 a, F32 b) { return std::memcmp(&a, &b, sizeof(F32)) == 0; }
bool sameBits(const vsxVector& a, const vsxVector& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }

/// Every field a collision's handling reads: the contacts beyond the count are never read.
void expectSameCollision(const vsxCollisionStatus& a, const vsxCollisionStatus& b, U32 trial)
{
  EXPECT_EQ(a.destinationObject, b.destinationObject) << "trial " << trial;
  EXPECT_EQ(a.destinationPhysics, b.destinationPhysics) << "trial " << trial;
  EXPECT_EQ(a.destinationId, b.destinationId) << "trial " << trial;
  EXPECT_EQ(a.sourcePhysics, b.sourcePhysics) << "trial " << trial;
  EXPECT_EQ(a.handled, b.handled) << "trial " << trial;
  EXPECT_EQ(a.solved, b.solved) << "trial " << trial;
  EXPECT_EQ(a.overlap, b.overlap) << "trial " << trial;
  EXPECT_TRUE(sameBits(a.collisionTime, b.collisionTime)) << "trial " << trial;
  EXPECT_TRUE(sameBits(a.timeFraction, b.timeFraction)) << "trial " << trial;
  EXPECT_TRUE(sameBits(a.elapsed, b.elapsed)) << "trial " << trial;
  EXPECT_TRUE(sameBits(a.normal, b.normal)) << "trial " << trial;
  ASSERT_EQ(a.contactCount, b.contactCount) << "trial " << trial;
  for (U32 c = 0; c < a.contactCount; c++) {
    EXPECT_TRUE(sameBits(a.sourceContacts[c], b.sourceContacts[c])) << "trial " << trial;
    EXPECT_TRUE(sameBits(a.destinationContacts[c], b.destinationContacts[c])) << "trial " << trial;
  }
}

class vsxEarliestCollisionTest : public SimTest
{
protected:
  void TearDown() override
  {
    for (vsxSceneObject* object : objects)
      object->deleteObject();
    SimTest::TearDown();
  }

  /// An object of the given shape (0 box, 1 hexagon, 2 circle, 3 circle then box), size, place and turn.
  vsxSceneObject* body(U32 shape, vsxVector size, vsxVector position, F32 rotation)
  {
    vsxSceneObject* object = make<vsxSceneObject>();
    objects.push_back(object);
    object->setSize(size);
    object->setPosition(position);
    object->setRotation(rotation);
    vsxPhysics& physics = object->getParentPhysics();
    physics.setCollisionCircleSuperscribed(false);
    physics.setCollisionDetection(shape == 2   ? VSX_DETECTION_CIRCLE
                                  : shape == 3 ? VSX_DETECTION_FULL
                                               : VSX_DETECTION_POLYGON);
    if (shape == 1)
      physics.setCollisionPolyPrimitive(6);
    object->setCollisionActive(false, true);
    return object;
  }

  std::vector<vsxSceneObject*> objects;
};

TEST_F(vsxEarliestCollisionTest, KeepsTheCollisionOfTheFullTestsInTurn)
{
  // A moving body among partners placed around its path: boxes and hexagons square or turned, circles and bodies
  // tested by circle then polygon; some partners repeated exactly (equal times, the first keeps the collision),
  // some overlapping from the start, some receiving nothing. Some are boxes so large (half a side beyond 32768)
  // that the contact stage finds no support point on them and refuses what the axes found: the search must then
  // go back. A few have a NaN turn or place (NaN times).
  MRandomLCG random(9127);
  U32 collisions = 0, ties = 0, overlaps = 0, refusedAhead = 0, nans = 0;
  for (U32 trial = 0; trial < 1500; trial++) {
    const U32 sourceShape = trial % 7 == 3 ? 2 : (trial % 5 == 1 ? 1 : (trial % 11 == 4 ? 3 : 0));
    const bool square = trial % 3 == 0;
    vsxSceneObject* source =
        body(sourceShape, {random.randF(0.5f, 3), random.randF(0.5f, 3)}, {0, 0}, square ? 0 : random.randF(-180, 180));
    source->setCollisionActive(true, false);
    const F32 speed = trial % 9 == 0 ? 0.0f : random.randF(20, 200);
    const F32 heading = random.randF(0, 6.2831855f);
    source->getParentPhysics().setLinearVelocity(vsxVector(speed * std::cos(heading), speed * std::sin(heading)));

    Vector<vsxSceneObject*> partners;
    const U32 count = 1 + random.randRange(0, 11);
    for (U32 p = 0; p < count; p++) {
      const U32 shape = random.randRange(0, 5) % 4;
      // Ahead along the path, beside it, or on the source.
      const F32 along = random.randF(-1, 8), across = random.randF(-3, 3);
      const vsxVector place(along * std::cos(heading) - across * std::sin(heading),
                            along * std::sin(heading) + across * std::cos(heading));
      vsxSceneObject* partner = body(shape, {random.randF(0.5f, 3), random.randF(0.5f, 3)}, place,
                                     square && p % 2 ? 90.0f * F32(random.randRange(0, 3)) : random.randF(-180, 180));
      if (random.randRange(0, 3) == 0)
        partner->getParentPhysics().setLinearVelocity(vsxVector(random.randF(-50, 50), random.randF(-50, 50)));
      if (random.randRange(0, 15) == 0)
        partner->setCollisionActive(false, false);
      if (random.randRange(0, 7) == 0) {
        // A giant whose near side lies about the path.
        const F32 reach = 35000.0f + random.randF(-2, 6);
        const F32 angle = random.randF(0, 6.2831855f);
        partner->setSize(vsxVector(70000, 70000));
        partner->setRotation(random.randRange(0, 1) ? 0.0f : random.randF(-10, 10));
        partner->setPosition(vsxVector(reach * std::cos(angle), reach * std::sin(angle)));
      }
      if (trial % 40 == 27 && p == 1)
        partner->getParentPhysics().setPosition(vsxVector(NAN, place.y));
      if (trial % 40 == 19 && p == 0)
        partner->getParentPhysics().setRotation(NAN);
      partners.push_back(partner);
      // The same partner again, later in the list: its collision comes at exactly the same time.
      if (random.randRange(0, 4) == 0 && partners.size() > 1) {
        vsxSceneObject* twin = partners[random.randRange(0, S32(partners.size()) - 1)];
        vsxSceneObject* copy =
            body(0, twin->getSize(), twin->getParentPhysics().getPosition(), twin->getRotation());
        copy->getParentPhysics().setCollisionDetection(twin->getParentPhysics().getCollisionDetectionMode());
        if (twin->getParentPhysics().getCollisionPolyCount() == 6)
          copy->getParentPhysics().setCollisionPolyPrimitive(6);
        copy->getParentPhysics().setLinearVelocity(twin->getParentPhysics().getLinearVelocity());
        copy->setCollisionActive(false, twin->getCollisionActiveReceive());
        partners.push_back(copy);
      }
    }

    const F32 elapsed = 0.032f;
    const RectF area(-20, -20, 40, 40);
    vsxCollisionStatus status;
    status.sourceObject = source;
    status.sourceId = source->getId();
    status.sourcePhysics = &source->getParentPhysics();
    vsxCollisionStatus scratch = status;
    vsxCollisionStatus expected, actual;
    const bool wanted = fullTestsInTurn(elapsed, scratch, partners, area, expected);
    scratch = status;
    const bool got = vsxFindEarliestCollision(elapsed, scratch, partners, area, actual);
    ASSERT_EQ(got, wanted) << "trial " << trial;
    if (wanted) {
      expectSameCollision(actual, expected, trial);
      collisions++;
      overlaps += expected.overlap ? 1 : 0;
    }

    // How often the order of work mattered: a pair whose axes found a collision before the one kept (or when none
    // was kept) that its contact stage then refused, and a later pair at the time kept.
    bool sawKept = false;
    for (vsxSceneObject* partner : partners) {
      scratch = status;
      scratch.destinationObject = partner;
      scratch.destinationPhysics = &partner->getParentPhysics();
      vsxPhysics::PendingContacts later;
      if (!vsxCollisionReceives(partner) ||
          !vsxPhysics::calculateCollision(elapsed, scratch, INFINITY, false, &later))
        continue;
      const F32 time = scratch.collisionTime;
      nans += std::isnan(time) ? 1 : 0;
      if (!vsxPhysics::finishCollision(scratch, later)) {
        if (!wanted || time < expected.collisionTime)
          refusedAhead++;
      } else if (wanted && time == expected.collisionTime) {
        ties += sawKept ? 1 : 0;
        sawKept = true;
      }
    }

    for (vsxSceneObject* object : objects)
      object->deleteObject();
    objects.clear();
  }
  // Every path came up: collisions swept and overlapping, ties, refusals by the contact stage ahead of the
  // collision kept, NaN times found by the axes.
  EXPECT_GT(collisions, 700u);
  EXPECT_GT(overlaps, 100u);
  EXPECT_GT(ties, 30u);
  EXPECT_GT(refusedAhead, 30u);
  EXPECT_GT(nans, 0u);
}

TEST_F(vsxEarliestCollisionTest, EachPairWarnsOnceAsInTheFullTests)
{
  // A negative step fails every pair's checks: each pair gives its warning once, however the search goes.
  vsxSceneObject* source = body(0, {2, 2}, {0, 0}, 0);
  Vector<vsxSceneObject*> partners;
  for (U32 p = 0; p < 3; p++)
    partners.push_back(body(0, {2, 2}, {F32(p), 0}, 0));
  vsxCollisionStatus status;
  status.sourceObject = source;
  status.sourceId = source->getId();
  status.sourcePhysics = &source->getParentPhysics();
  const RectF area(-20, -20, 40, 40);
  vsxCollisionStatus scratch = status, out;
  size_t expected;
  {
    ConsoleCapture capture;
    EXPECT_FALSE(fullTestsInTurn(-1.0f, scratch, partners, area, out));
    expected = capture.lines().size();
  }
  EXPECT_EQ(expected, 3u);
  ConsoleCapture capture;
  scratch = status;
  EXPECT_FALSE(vsxFindEarliestCollision(-1.0f, scratch, partners, area, out));
  EXPECT_EQ(capture.lines().size(), expected);
}

} // namespace
