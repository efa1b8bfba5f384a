// The scene container on its own, with a small stand-in for scene objects: bin ranges across the wrapping seam,
// and every query checked against a brute-force search over random boxes.
#include "VSX/scene/vsxSceneContainerImpl.h"

#include "console/consoleTestSupport.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

struct FakeObject
{
  vsxContainerLinkT<FakeObject> link;
  RectF box;
  bool enabled = true, visible = true, pickable = true, pending = false, alwaysInScope = false;
  U32 layerMask = 1, groupMask = 1, collisionLayers = ~0u, collisionGroups = ~0u;
  bool send = true, suppress = false;
  vsxPhysics body;
  F32 pickFraction = -1.0f;
  U32 id = 0;

  vsxContainerLinkT<FakeObject>& getContainerLink() { return link; }
  bool getEnabled() const { return enabled; }
  bool getVisible() const { return visible; }
  bool getIsPickable() const { return pickable; }
  bool getIsSafeDeletePending() const { return pending; }
  bool getIsAlwaysInScope() const { return alwaysInScope; }
  U32 getLayerMask() const { return layerMask; }
  U32 getGraphGroupMask() const { return groupMask; }
  U32 getCollisionLayers() const { return collisionLayers; }
  U32 getCollisionGroups() const { return collisionGroups; }
  bool getCollisionActiveSend() const { return send; }
  bool getCollisionSuppress() const { return suppress; }
  const RectF& getCollisionAreaRect() const { return box; }
  const RectF& getWorldClipRectangle() const { return box; }
  vsxPhysics& getParentPhysics() { return body; }
  void setLinePick(F32 fraction, const vsxVector&) { pickFraction = fraction; }
  U32 getId() const { return id; }

  /// The box and a body of the same extent.
  void place(F32 x, F32 y, F32 w, F32 h)
  {
    box.set(x, y, w, h);
    body.setSize(vsxVector(w, h));
    body.setPosition(vsxVector(x + w * 0.5f, y + h * 0.5f));
  }
};

} // namespace

template class vsxSceneContainerT<FakeObject>;

namespace {

/// The container with its query stamp reachable, to test the stamp's wrap.
class TestContainer : public vsxSceneContainerT<FakeObject>
{
public:
  void setQueryStamp(U32 stamp) { mQueryStamp = stamp; }
  using vsxSceneContainerT<FakeObject>::getReferenceBlockCount;
  using vsxSceneContainerT<FakeObject>::findObjectsByRecords;
};

typedef std::multiset<FakeObject*> Found;

void collect(FakeObject* object, void* userData) { static_cast<Found*>(userData)->insert(object); }

bool meets(const RectF& a, const RectF& b)
{
  RectF c = a;
  return c.intersect(b);
}

class vsxSceneContainerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    random.setSeed(20240617);
  }

  FakeObject* makeObject(F32 x, F32 y, F32 w, F32 h)
  {
    objects.push_back(std::make_unique<FakeObject>());
    FakeObject* object = objects.back().get();
    object->body.initialise(nullptr);
    object->id = objects.size();
    object->place(x, y, w, h);
    return object;
  }

  /// Random boxes around and across the wrapping seam of a grid of the given extent; a few larger than the grid.
  void makeRandomObjects(U32 count, F32 extent)
  {
    for (U32 i = 0; i < count; i++) {
      const F32 x = random.randF(-1.5f * extent, 1.5f * extent);
      const F32 y = random.randF(-1.5f * extent, 1.5f * extent);
      const bool huge = random.randF() < 0.03f;
      const F32 w = huge ? random.randF(extent, 2.5f * extent) : random.randF(0.2f, 0.4f * extent);
      const F32 h = huge ? random.randF(extent, 2.5f * extent) : random.randF(0.2f, 0.4f * extent);
      FakeObject* object = makeObject(x, y, w, h);
      object->layerMask = 1u << (i % 3);
      object->visible = i % 7 != 0;
      object->pickable = i % 5 != 0;
      object->alwaysInScope = i % 41 == 0;
    }
  }

  MRandomLCG random;
  std::vector<std::unique_ptr<FakeObject>> objects;
  vsxDebugStats stats;
};

TEST_F(vsxSceneContainerTest, BinRangesAcrossTheSeam)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 20.0f, 256));
  struct Case
  {
    F32 a, b;
    S32 first, last;
  };
  const Case cases[] = {
      {-10, 10, 255, 256},     // across the seam
      {5120, 5130, 0, 0},      // a multiple of the grid extent lands in column 0
      {-10240, -10240, 0, 0},  //
      {-0.001f, -0.001f, 255, 255}, // wraps to just below the grid extent
      {0, 19.9f, 0, 0},
      {0, 20, 0, 1},
      {100, 6000, 5, 5 + 255}, // longer than the grid
      {100, 5220, 5, 5 + 255}, // exactly as long as the grid: every column
  };
  for (const Case& c : cases) {
    S32 first, last;
    container.getBinRange(c.a, c.b, first, last);
    EXPECT_EQ(first, c.first) << c.a << " " << c.b;
    EXPECT_EQ(last, c.last) << c.a << " " << c.b;
  }
}

TEST_F(vsxSceneContainerTest, UnusableGridsAreRefused)
{
  struct Case
  {
    F32 size;
    U32 count;
  };
  const Case cases[] = {{0.0f, 256}, {-5.0f, 256}, {NAN, 256}, {INFINITY, 256}, {20.0f, 0}, {20.0f, 100000},
                        {1.0e30f, 256}};
  for (const Case& c : cases) {
    TestContainer container;
    ConsoleTest::Capture capture;
    EXPECT_FALSE(container.initialise(&stats, c.size, c.count)) << c.size << " " << c.count;
    EXPECT_TRUE(capture.contains("vsxSceneContainer::initialise() - Invalid bin size"));
    EXPECT_EQ(container.getBinSize(), 20.0f);
    EXPECT_EQ(container.getBinCount(), 256u);
    // Still usable.
    FakeObject* object = makeObject(1, 1, 5, 5);
    container.addSceneObject(object);
    Found found;
    EXPECT_EQ(container.findObjects(RectF(0, 0, 10, 10), ~0u, ~0u, true, false, collect, &found), 1u);
    container.removeSceneObject(object);
  }
}

TEST_F(vsxSceneContainerTest, BoxQueriesMatchABruteForceSearch)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 10.0f, 8)); // a small grid: objects wrap many times
  makeRandomObjects(400, 80.0f);
  for (auto& object : objects)
    container.addSceneObject(object.get());

  for (U32 q = 0; q < 300; q++) {
    const RectF box(random.randF(-150, 150), random.randF(-150, 150), random.randF(0.5f, 60), random.randF(0.5f, 60));
    const U32 layers = 1u + (q % 7);
    const bool showInvisible = q % 2;
    const bool pickableOnly = q % 3 == 0;
    Found found;
    const U32 count = container.findObjects(box, layers, ~0u, showInvisible, pickableOnly, collect, &found);
    Found expected;
    for (auto& object : objects) {
      FakeObject* o = object.get();
      if ((o->visible || showInvisible) && (o->pickable || !pickableOnly) && (o->layerMask & layers) &&
          (o->alwaysInScope || meets(o->box, box)))
        expected.insert(o);
    }
    ASSERT_EQ(found, expected) << "query " << q;
    EXPECT_EQ(count, found.size());

    // The pass over the objects finds the same, counted alike; so does the any-order query, whichever way it
    // takes.
    const U32 searches = stats.binSearches;
    Found again;
    container.findObjects(box, layers, ~0u, showInvisible, pickableOnly, collect, &again);
    const U32 searchesByBins = stats.binSearches - searches;
    Found byRecords;
    EXPECT_EQ(container.findObjectsByRecords(box, layers, ~0u, showInvisible, pickableOnly, collect, &byRecords),
              count);
    ASSERT_EQ(byRecords, expected) << "query " << q;
    EXPECT_EQ(stats.binSearches - searches - searchesByBins, searchesByBins);
    Found anyOrder;
    container.findObjectsAnyOrder(box, layers, ~0u, showInvisible, pickableOnly, collect, &anyOrder);
    ASSERT_EQ(anyOrder, expected) << "query " << q;
  }

  // Point queries use the box (x, y, 1, 1) and pickable objects only.
  for (U32 q = 0; q < 100; q++) {
    const vsxVector p(random.randF(-150, 150), random.randF(-150, 150));
    Found found;
    container.findObjects(p, ~0u, ~0u, true, collect, &found);
    Found expected;
    for (auto& object : objects)
      if (object->pickable && (object->alwaysInScope || meets(object->box, RectF(p.x, p.y, 1, 1))))
        expected.insert(object.get());
    ASSERT_EQ(found, expected) << "point " << q;
  }
}

TEST_F(vsxSceneContainerTest, MovedObjectsAreRefiledAndRemovedOnesGone)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 10.0f, 8));
  makeRandomObjects(200, 80.0f);
  for (auto& object : objects)
    container.addSceneObject(object.get());
  for (U32 i = 0; i < objects.size(); i += 2) {
    objects[i]->place(random.randF(-200, 200), random.randF(-200, 200), random.randF(0.5f, 40), random.randF(0.5f, 40));
    container.checkSceneObjectBins(objects[i].get());
  }
  EXPECT_GT(stats.binRelocations, 0u);
  for (U32 i = 1; i < objects.size(); i += 3)
    container.removeSceneObject(objects[i].get());

  const RectF box(-300, -300, 600, 600);
  Found found;
  container.findObjects(box, ~0u, ~0u, true, false, collect, &found);
  Found expected;
  for (U32 i = 0; i < objects.size(); i++)
    if (i % 3 != 1)
      expected.insert(objects[i].get());
  EXPECT_EQ(found, expected);
}

// Objects that keep moving across bins, growing and shrinking over more and fewer bins, coming and going, reuse
// the references given back: the blocks of references stop growing once the scene is steady, and the queries
// still find every object.
TEST_F(vsxSceneContainerTest, SteadyRefilingReusesItsReferences)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 10.0f, 64));
  for (U32 i = 0; i < 300; i++)
    container.addSceneObject(makeObject(random.randF(0, 600), random.randF(0, 600), 16, 16));
  U32 blocksAfterWarmUp = 0;
  for (U32 round = 0; round < 400; round++) {
    if (round == 100)
      blocksAfterWarmUp = container.getReferenceBlockCount();
    for (U32 i = 0; i < objects.size(); i++) {
      FakeObject* object = objects[i].get();
      const F32 size = (i + round) % 10 == 0 ? random.randF(1, 90) : 16.0f;
      object->place(random.randF(0, 600), random.randF(0, 600), size, size);
      if ((i + round) % 37 == 0) {
        container.removeSceneObject(object);
        container.addSceneObject(object);
      } else {
        container.checkSceneObjectBins(object);
      }
    }
  }
  EXPECT_EQ(container.getReferenceBlockCount(), blocksAfterWarmUp);
  Found found, expected;
  container.findObjects(RectF(-10, -10, 720, 720), ~0u, ~0u, true, false, collect, &found);
  for (auto& object : objects)
    expected.insert(object.get());
  EXPECT_EQ(found, expected);
}

void collectObjectsInOrder(FakeObject* object, void* userData)
{
  static_cast<Vector<FakeObject*>*>(userData)->push_back(object);
}

void containerCollectIdsInOrder(FakeObject* object, void* userData)
{
  static_cast<std::vector<U32>*>(userData)->push_back(object->id);
}

// Refiling against the plain rule of removing and adding an object whenever the bin range of its box differs:
// the same ranges, and every query reports the same objects in the same order. The objects creep, jump, sit
// on bin edges and on the grid's seams (both signs of zero included) of a small grid, so that the check that an
// object stays in its bins is tried at its borders.
TEST_F(vsxSceneContainerTest, RefilingMatchesRemovingAndAddingInOrder)
{
  struct Grid
  {
    F32 binSize;
    U32 binCount;
  } grids[] = {{4.0f, 8}, {20.0f, 256}, {0.75f, 3}, {10.0f, 1}};
  for (const Grid& grid : grids) {
    SCOPED_TRACE(grid.binCount);
    const F32 extent = grid.binSize * F32(grid.binCount);
    // The objects outlive the containers that hold them.
    std::vector<std::unique_ptr<FakeObject>> twins;
    objects.clear();
    TestContainer refiled, plain;
    ASSERT_TRUE(refiled.initialise(nullptr, grid.binSize, grid.binCount));
    ASSERT_TRUE(plain.initialise(nullptr, grid.binSize, grid.binCount));
    for (U32 i = 0; i < 60; i++) {
      FakeObject* object = makeObject(random.randF(-extent, extent), random.randF(-extent, extent),
                                      random.randF(0.1f, 0.5f * extent), random.randF(0.1f, 0.5f * extent));
      twins.push_back(std::make_unique<FakeObject>());
      *twins.back() = FakeObject();
      twins.back()->id = object->id;
      twins.back()->box = object->box;
      refiled.addSceneObject(object);
      plain.addSceneObject(twins.back().get());
    }
    auto edge = [&](bool negative) {
      const F32 base = negative ? -extent : 0.0f;
      return base + F32(random.randRange(0, S32(grid.binCount))) * grid.binSize;
    };
    for (U32 round = 0; round < 120; round++) {
      for (U32 i = 0; i < objects.size(); i++) {
        RectF& box = objects[i]->box;
        switch (random.randRange(0, 5)) {
        case 0: box.point.x += random.randF(-0.3f, 0.3f) * grid.binSize; break;
        case 1: box.point.y += random.randF(-0.3f, 0.3f) * grid.binSize; break;
        case 2: box.point.set(edge(random.randRange(0, 1) == 1), edge(random.randRange(0, 1) == 1)); break;
        case 3:
          box.point.x = random.randRange(0, 1) ? 0.0f : -0.0f;
          box.point.y = -box.extent.y;
          break;
        case 4: box.point.set(random.randF(-3.0f * extent, 3.0f * extent), random.randF(-3.0f * extent, 3.0f * extent)); break;
        default: box.extent.set(random.randF(0.0f, 1.2f * extent), random.randF(0.0f, 0.6f * extent)); break;
        }
        twins[i]->box = box;
        refiled.checkSceneObjectBins(objects[i].get());
        // The plain rule.
        FakeObject* twin = twins[i].get();
        S32 c0, c1, r0, r1;
        plain.getBinRange(box.point.x, box.point.x + box.extent.x, c0, c1);
        plain.getBinRange(box.point.y, box.point.y + box.extent.y, r0, r1);
        if (c0 != twin->link.minColumn || c1 != twin->link.maxColumn || r0 != twin->link.minRow ||
            r1 != twin->link.maxRow) {
          plain.removeSceneObject(twin);
          plain.addSceneObject(twin);
        } else {
          plain.checkSceneObjectBins(twin); // keeps the box the references hold up to date
        }
        const vsxContainerLinkT<FakeObject>& a = objects[i]->link;
        ASSERT_EQ(a.minColumn, c0);
        ASSERT_EQ(a.maxColumn, c1);
        ASSERT_EQ(a.minRow, r0);
        ASSERT_EQ(a.maxRow, r1);
      }
      for (U32 q = 0; q < 4; q++) {
        const RectF box(random.randF(-2.0f * extent, 2.0f * extent), random.randF(-2.0f * extent, 2.0f * extent),
                        random.randF(0.5f, extent), random.randF(0.5f, extent));
        std::vector<U32> got, expected;
        refiled.findObjects(box, ~0u, ~0u, true, false, containerCollectIdsInOrder, &got);
        plain.findObjects(box, ~0u, ~0u, true, false, containerCollectIdsInOrder, &expected);
        ASSERT_EQ(got, expected) << "round " << round;
      }
    }
  }
}

/// The filing rules at their plainest, to check the order in which queries report objects: each bin a list,
/// an object added at the head of each bin of its range (row by row, column by column), removed and added again
/// whenever that range changes; a query walks its bins row by row, column by column, each list from its head,
/// and reports an object where it first meets it. Boxes meet as the container's queries have them meet (a box
/// with a NaN meets nothing).
class ContainerOrderModel
{
public:
  ContainerOrderModel(const TestContainer& container) : mContainer(container), mBins(container.getBinCount() * container.getBinCount()) {}

  void add(FakeObject* object)
  {
    remove(object);
    Filing& filing = mFilings[object];
    filing.filed = true;
    filing.inScope = object->alwaysInScope;
    if (filing.inScope) {
      mInScope.push_back(object);
      return;
    }
    filing.finite = isFinite(object->box);
    rangeOf(object->box, filing.range);
    const S32 n = S32(mContainer.getBinCount());
    const S32* r = filing.range;
    if (filing.finite && (r[2] - r[0] + 1 < n || r[3] - r[1] + 1 < n)) {
      for (S32 row = r[1]; row <= r[3]; row++)
        for (S32 column = r[0]; column <= r[2]; column++)
          mBins[binOf(column, row)].push_front(object);
    } else {
      mOverflow.push_front(object);
    }
  }

  void remove(FakeObject* object)
  {
    auto it = mFilings.find(object);
    if (it == mFilings.end() || !it->second.filed)
      return;
    if (it->second.inScope) {
      auto place = std::find(mInScope.begin(), mInScope.end(), object);
      *place = mInScope.back();
      mInScope.pop_back();
    } else {
      const S32 n = S32(mContainer.getBinCount());
      const S32* r = it->second.range;
      if (it->second.finite && (r[2] - r[0] + 1 < n || r[3] - r[1] + 1 < n)) {
        for (S32 row = r[1]; row <= r[3]; row++)
          for (S32 column = r[0]; column <= r[2]; column++)
            mBins[binOf(column, row)].remove(object);
      } else {
        mOverflow.remove(object);
      }
    }
    mFilings.erase(it);
  }

  /// After a change of the object's box or flags.
  void check(FakeObject* object)
  {
    if (!object->enabled)
      return;
    auto it = mFilings.find(object);
    if (it == mFilings.end() || it->second.inScope != object->alwaysInScope) {
      add(object);
      return;
    }
    if (it->second.inScope)
      return;
    S32 range[4];
    rangeOf(object->box, range);
    if (!std::equal(range, range + 4, it->second.range))
      add(object);
  }

  std::vector<U32> findObjects(const RectF& box, U32 layerMask, bool showInvisible, bool pickableOnly)
  {
    std::vector<U32> ids;
    std::set<FakeObject*> seen;
    auto examine = [&](FakeObject* o, bool testBox) {
      if (!seen.insert(o).second)
        return;
      if (!o->enabled || o->pending || (pickableOnly && !o->pickable) || (!o->visible && !showInvisible) ||
          !(o->layerMask & layerMask) || (testBox && !vsxContainerDetail::boxesMeet(o->box, box)))
        return;
      ids.push_back(o->id);
    };
    walk(box, [&](FakeObject* o) { examine(o, true); });
    for (FakeObject* o : mOverflow)
      examine(o, true);
    for (FakeObject* o : mInScope)
      examine(o, false);
    return ids;
  }

  std::vector<U32> findPotentialCollisions(FakeObject* mover, const RectF& swept)
  {
    std::vector<U32> ids;
    std::set<FakeObject*> seen;
    auto examine = [&](FakeObject* o) {
      if (!seen.insert(o).second)
        return;
      if (o != mover && o->enabled && !o->pending && (o->layerMask & mover->collisionLayers) && vsxContainerDetail::boxesMeet(o->box, swept))
        ids.push_back(o->id);
    };
    walk(swept, examine);
    for (FakeObject* o : mOverflow)
      examine(o);
    return ids;
  }

private:
  struct Filing
  {
    bool filed = false, inScope = false, finite = true;
    S32 range[4] = {};
  };

  static bool isFinite(const RectF& box)
  {
    return std::isfinite(box.point.x) && std::isfinite(box.point.y) && std::isfinite(box.point.x + box.extent.x) &&
           std::isfinite(box.point.y + box.extent.y);
  }
  void rangeOf(const RectF& box, S32* range) const
  {
    if (!isFinite(box)) {
      range[0] = range[1] = range[2] = range[3] = -1;
      return;
    }
    mContainer.getBinRange(box.point.x, box.point.x + box.extent.x, range[0], range[2]);
    mContainer.getBinRange(box.point.y, box.point.y + box.extent.y, range[1], range[3]);
  }
  U32 binOf(S32 column, S32 row) const
  {
    const U32 n = mContainer.getBinCount();
    return U32(column) % n + n * (U32(row) % n);
  }
  template <class Fn> void walk(const RectF& box, Fn fn)
  {
    if (!isFinite(box))
      return;
    S32 r[4];
    rangeOf(box, r);
    const S32 n = S32(mContainer.getBinCount());
    r[2] = std::min(r[2], r[0] + n - 1);
    r[3] = std::min(r[3], r[1] + n - 1);
    for (S32 row = r[1]; row <= r[3]; row++)
      for (S32 column = r[0]; column <= r[2]; column++)
        for (FakeObject* o : mBins[binOf(column, row)])
          fn(o);
  }

  const TestContainer& mContainer;
  std::vector<std::list<FakeObject*>> mBins;
  std::list<FakeObject*> mOverflow;
  std::vector<FakeObject*> mInScope;
  std::map<FakeObject*, Filing> mFilings;
};

// The container against the plain lists of ContainerOrderModel: objects are added, moved, resized, removed,
// switched in and out of the always-in-scope list and disabled, crowding a few bins (so that bins grow, fill
// with holes and are packed again) or spread over a larger grid; every box query and every search for
// potential collisions reports the same objects in the same order.
TEST_F(vsxSceneContainerTest, QueriesReportObjectsInTheOrderOfPlainLists)
{
  struct Grid
  {
    F32 binSize;
    U32 binCount;
    U32 objects;
    F32 scale; // the largest ordinary box and query, as a part of the grid's extent
  } grids[] = {{10.0f, 3, 300, 0.3f}, {4.0f, 8, 200, 0.3f}, {20.0f, 256, 150, 0.01f}};
  for (const Grid& grid : grids) {
    SCOPED_TRACE(grid.binCount);
    const F32 extent = grid.binSize * F32(grid.binCount);
    // Where boxes and queries go: around the seam at 0, over twice the grid or over twenty bins.
    const F32 spread = std::min(2.0f * extent, 10.0f * grid.binSize);
    objects.clear();
    TestContainer container;
    ASSERT_TRUE(container.initialise(nullptr, grid.binSize, grid.binCount));
    ContainerOrderModel model(container);
    auto randomBox = [&](FakeObject* object) {
      const U32 kind = U32(random.randRange(0, 19));
      F32 w = random.randF(0.1f, grid.scale * extent), h = random.randF(0.1f, grid.scale * extent);
      if (kind == 0) // wider than the grid, lower than it: filed twice in some bins
        w = random.randF(1.0f, 1.6f) * extent;
      if (kind == 1) // larger than the grid both ways: the overflow bin
        w = h = random.randF(1.0f, 2.0f) * extent;
      object->place(random.randF(-spread, spread), random.randF(-spread, spread), w, h);
      if (kind == 2)
        object->box.point.x = NAN;
    };
    for (U32 i = 0; i < grid.objects; i++) {
      FakeObject* object = makeObject(0, 0, 1, 1);
      randomBox(object);
      object->layerMask = 1u << (i % 3);
      object->visible = i % 7 != 0;
      object->alwaysInScope = i % 53 == 0;
      container.addSceneObject(object);
      model.add(object);
    }
    for (U32 round = 0; round < 60; round++) {
      for (U32 change = 0; change < grid.objects / 4; change++) {
        FakeObject* object = objects[U32(random.randRange(0, S32(objects.size()) - 1))].get();
        switch (random.randRange(0, 9)) {
        case 0:
          container.removeSceneObject(object);
          model.remove(object);
          break;
        case 1:
          container.addSceneObject(object);
          model.add(object);
          break;
        case 2:
          object->alwaysInScope = !object->alwaysInScope;
          break;
        case 3:
          object->enabled = !object->enabled;
          break;
        case 4:
          randomBox(object);
          break;
        default: // creeping, as most objects move
          object->box.point.x += random.randF(-0.4f, 0.4f) * grid.binSize;
          object->box.point.y += random.randF(-0.4f, 0.4f) * grid.binSize;
          object->body.setLinearVelocity(vsxVector(random.randF(-50, 50), random.randF(-50, 50)));
          break;
        }
        if (object->link.filed) {
          container.checkSceneObjectBins(object);
          model.check(object);
        }
      }
      for (U32 q = 0; q < 8; q++) {
        const RectF box(random.randF(-spread, spread), random.randF(-spread, spread),
                        random.randF(0.5f, 2.5f * grid.scale * extent), random.randF(0.5f, 2.5f * grid.scale * extent));
        const U32 layers = 1u + (q % 7);
        std::vector<U32> got;
        container.findObjects(box, layers, ~0u, q % 2, q % 3 == 0, containerCollectIdsInOrder, &got);
        ASSERT_EQ(got, model.findObjects(box, layers, q % 2, q % 3 == 0)) << "round " << round << " query " << q;
        // The pass over the objects finds the same objects in its own order.
        std::vector<U32> byRecords;
        container.findObjectsByRecords(box, layers, ~0u, q % 2, q % 3 == 0, containerCollectIdsInOrder, &byRecords);
        std::sort(got.begin(), got.end());
        std::sort(byRecords.begin(), byRecords.end());
        ASSERT_EQ(byRecords, got) << "round " << round << " query " << q << " by records";
      }
      for (U32 q = 0; q < 8; q++) {
        FakeObject* mover = objects[U32(random.randRange(0, S32(objects.size()) - 1))].get();
        if (!mover->link.filed || !mover->enabled)
          continue;
        mover->collisionLayers = 1u | (q % 2 ? 4u : 0u);
        std::vector<U32> got;
        RectF swept;
        container.findPotentialCollisions(mover, 0.032f, containerCollectIdsInOrder, &got, swept);
        ASSERT_EQ(got, model.findPotentialCollisions(mover, swept)) << "round " << round << " mover " << q;

        // The same mover fast, then with its velocity changed, answered from the candidates the fast query
        // found: still or slower (a box within, often over fewer bins), the same, or turned round (not within).
        const vsxVector velocity = mover->body.getLinearVelocity();
        mover->body.setLinearVelocity(velocity * 10.0f);
        Vector<FakeObject*> earlier;
        RectF earlierBox;
        container.findPotentialCollisions(mover, 0.032f, collectObjectsInOrder, &earlier, earlierBox);
        const F32 factors[] = {0.0f, 5.0f, 10.0f, -10.0f};
        mover->body.setLinearVelocity(velocity * factors[q % 4]);
        std::vector<U32> refined;
        RectF refinedBox;
        container.refinePotentialCollisions(mover, 0.032f, earlierBox, earlier, containerCollectIdsInOrder, &refined,
                                            refinedBox);
        ASSERT_EQ(refined, model.findPotentialCollisions(mover, refinedBox))
            << "round " << round << " mover " << q << " refined";
        mover->body.setLinearVelocity(velocity);
      }
    }
    for (auto& object : objects)
      container.removeSceneObject(object.get());
  }
}

// The potential-collision query reads a long bin's boxes from a packed table that must hold the bin's list in its
// order through every change: references taken out leave gaps (dropped at once at the end, closed up when many),
// the table grows as the bin fills, goes when the bin is nearly empty and is made again from the list by the next
// query that walks the bin. One bin holds every object here; each case takes some out and files some again, and
// the query over the whole bin must list them as the plain lists do.
TEST_F(vsxSceneContainerTest, ABinsPackedBoxesKeepItsListOrder)
{
  struct Case
  {
    const char* name;
    U32 removeFirst, removeStep, removeCount; // objects taken out: first, first + step, ...
    U32 addFirst, addCount;                   // objects filed again (or first filed): first, first + 1, ...
  } cases[] = {
      {"the newest few: gaps at the end", 60, 1, 4, 0, 0},
      {"scattered: gaps stay", 3, 11, 5, 0, 0},
      {"every other: the table closes up", 0, 2, 32, 0, 0},
      {"filed again: after the closing up", 0, 0, 0, 0, 20},
      {"grown past its size", 0, 0, 0, 64, 40},
      {"old and new taken out and filed again", 1, 3, 30, 1, 50},
      {"all taken out", 0, 1, 104, 0, 0},
      {"filed into an emptied table", 0, 0, 0, 10, 30},
  };
  TestContainer container;
  ASSERT_TRUE(container.initialise(nullptr, 100.0f, 4));
  ContainerOrderModel model(container);
  for (U32 i = 0; i < 104; i++) {
    FakeObject* object = makeObject(1.0f + F32(i % 13) * 7.0f, 1.0f + F32(i / 13) * 9.0f, 6.0f, 8.0f);
    if (i < 64) {
      container.addSceneObject(object);
      model.add(object);
    }
  }
  FakeObject* mover = makeObject(0.5f, 0.5f, 99.0f, 99.0f);
  // The bin's first query makes its table, so that the first case already takes references out of one.
  {
    std::vector<U32> got;
    RectF swept;
    container.findPotentialCollisions(mover, 0.0f, containerCollectIdsInOrder, &got, swept);
    EXPECT_EQ(got, model.findPotentialCollisions(mover, swept));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (U32 k = 0, i = c.removeFirst; k < c.removeCount && i < objects.size() - 1; k++, i += c.removeStep) {
      container.removeSceneObject(objects[i].get());
      model.remove(objects[i].get());
    }
    for (U32 i = c.addFirst; i < c.addFirst + c.addCount; i++) {
      container.addSceneObject(objects[i].get());
      model.add(objects[i].get());
    }
    // A few move within the bin, their boxes rewritten in place.
    for (U32 i = 5; i < 100; i += 17) {
      objects[i]->box.point.x += 0.5f;
      objects[i]->body.setLinearVelocity(vsxVector(30.0f, 0.0f));
      if (objects[i]->link.filed)
        container.checkSceneObjectBins(objects[i].get());
    }
    std::vector<U32> got;
    RectF swept;
    container.findPotentialCollisions(mover, 0.0f, containerCollectIdsInOrder, &got, swept);
    EXPECT_EQ(got, model.findPotentialCollisions(mover, swept));
    // A small query sees only its neighbours, in the same order.
    got.clear();
    container.findPotentialCollisions(objects[40].get(), 0.0f, containerCollectIdsInOrder, &got, swept);
    EXPECT_EQ(got, model.findPotentialCollisions(objects[40].get(), swept));
  }
}

TEST_F(vsxSceneContainerTest, PotentialCollisionsMatchABruteForceSearch)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 10.0f, 8));
  makeRandomObjects(300, 80.0f);
  for (auto& object : objects)
    container.addSceneObject(object.get());

  for (U32 i = 0; i < objects.size(); i++) {
    FakeObject* mover = objects[i].get();
    mover->body.setLinearVelocity(vsxVector(random.randF(-500, 500), random.randF(-500, 500)));
    mover->collisionLayers = 1u | (i % 2 ? 4u : 0u);
    Found found;
    RectF swept;
    const U32 count = container.findPotentialCollisions(mover, 0.032f, collect, &found, swept);
    const vsxVector d = mover->body.getLinearVelocity() * 0.032f;
    RectF expectedSwept = mover->box;
    expectedSwept.point.x += d.x < 0 ? d.x : 0;
    expectedSwept.point.y += d.y < 0 ? d.y : 0;
    expectedSwept.extent.x += std::fabs(d.x);
    expectedSwept.extent.y += std::fabs(d.y);
    EXPECT_EQ(swept, expectedSwept);
    Found expected;
    for (auto& object : objects) {
      FakeObject* o = object.get();
      // Always-in-scope objects are never candidates; visibility does not matter.
      if (o != mover && !o->alwaysInScope && (o->layerMask & mover->collisionLayers) && meets(o->box, swept))
        expected.insert(o);
    }
    ASSERT_EQ(found, expected) << "mover " << i;
    EXPECT_EQ(count, found.size());
  }

  FakeObject* quiet = objects[3].get();
  quiet->suppress = true;
  Found found;
  RectF swept;
  EXPECT_EQ(container.findPotentialCollisions(quiet, 0.032f, collect, &found, swept), 0u);
}

TEST_F(vsxSceneContainerTest, LineQueriesMatchABruteForceSearch)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 10.0f, 8));
  makeRandomObjects(300, 80.0f);
  for (auto& object : objects) {
    object->alwaysInScope = false;
    container.addSceneObject(object.get());
  }

  auto check = [&](const vsxVector& start, const vsxVector& end) {
    Found found;
    container.findObjectsAlongLine(start, end, ~0u, ~0u, true, collect, &found);
    Found expected;
    for (auto& object : objects) {
      vsxVector normal;
      F32 fraction;
      if (object->pickable && object->body.castLine(start, end, normal, fraction))
        expected.insert(object.get());
    }
    ASSERT_EQ(found, expected) << start.x << "," << start.y << " -> " << end.x << "," << end.y;
  };
  for (U32 q = 0; q < 200; q++) {
    const vsxVector start(random.randF(-150, 150), random.randF(-150, 150));
    // Short, long and axis-aligned segments.
    const F32 length = q % 4 == 0 ? 400.0f : 60.0f;
    vsxVector end(start.x + random.randF(-length, length), start.y + random.randF(-length, length));
    if (q % 5 == 1)
      end.x = start.x;
    if (q % 5 == 2)
      end.y = start.y;
    check(start, end);
  }
  // A segment of any length ends: the walk is bounded by the grid.
  Found found;
  container.findObjectsAlongLine(vsxVector(-1.0e30f, 3), vsxVector(1.0e30f, 5), ~0u, ~0u, true, collect, &found);
  container.findObjectsAlongLine(vsxVector(NAN, 3), vsxVector(1, 5), ~0u, ~0u, true, collect, &found);
}

TEST_F(vsxSceneContainerTest, ARefinedQueryOverFewerBinsIsAnsweredInFull)
{
  // X lies in two bins, Y (filed after it, so first in their shared bin) in one. A query over both bins meets X
  // first; one over the shared bin alone meets Y first: its answer cannot come from the wider query's list.
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 10.0f, 3));
  FakeObject* x = makeObject(8, 2, 4, 2);
  FakeObject* y = makeObject(12, 2, 2, 2);
  FakeObject* mover = makeObject(11, 2.5f, 2, 1);
  for (FakeObject* object : {x, y, mover})
    container.addSceneObject(object);
  mover->body.setLinearVelocity(vsxVector(-100.0f, 0.0f));
  Vector<FakeObject*> earlier;
  RectF earlierBox;
  container.findPotentialCollisions(mover, 0.032f, collectObjectsInOrder, &earlier, earlierBox);
  ASSERT_EQ(earlier.size(), 2u);
  EXPECT_EQ(earlier[0], x);
  mover->body.setLinearVelocity(vsxVector(0.0f, 0.0f));
  std::vector<U32> refined;
  RectF box;
  container.refinePotentialCollisions(mover, 0.032f, earlierBox, earlier, containerCollectIdsInOrder, &refined, box);
  EXPECT_EQ(refined, (std::vector<U32>{y->id, x->id}));
}

TEST_F(vsxSceneContainerTest, AnObjectInManyBinsIsReportedOnce)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 20.0f, 256));
  FakeObject* big = makeObject(-15, -15, 30, 30); // four bins across both seams
  FakeObject* always = makeObject(10000, 10000, 1, 1);
  always->alwaysInScope = true;
  container.addSceneObject(big);
  container.addSceneObject(always);
  Found found;
  EXPECT_EQ(container.findObjects(RectF(-50, -50, 100, 100), ~0u, ~0u, false, false, collect, &found), 2u);
  EXPECT_EQ(found.count(big), 1u);
  EXPECT_EQ(found.count(always), 1u);
  // Masks and flags still apply to the always-in-scope list.
  always->visible = false;
  found.clear();
  container.findObjects(RectF(-50, -50, 100, 100), ~0u, ~0u, false, false, collect, &found);
  EXPECT_EQ(found.count(always), 0u);
  // Turning always-in-scope off files the object in bins by its box.
  always->visible = true;
  always->alwaysInScope = false;
  container.checkSceneObjectBins(always);
  found.clear();
  container.findObjects(RectF(-50, -50, 100, 100), ~0u, ~0u, false, false, collect, &found);
  EXPECT_EQ(found.count(always), 0u);
  container.removeSceneObject(always);
  container.removeSceneObject(big);
}

// A callback may ask the container again (a pick from a script callback): the inner query walks its own bins
// and is answered in full, and the outer query goes on over what it had found without touching freed memory.
TEST_F(vsxSceneContainerTest, AQueryFromACallbackIsAnsweredInFull)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(nullptr, 20.0f, 256));
  for (U32 i = 0; i < 400; i++) // a wide view's worth of sprites over many bins of each row
    container.addSceneObject(makeObject(random.randF(0, 760), random.randF(0, 560), 32, 32));
  const RectF view(0, 0, 800, 600), inner(100, 100, 300, 200);
  Found direct;
  container.findObjects(inner, ~0u, ~0u, false, false, collect, &direct);
  ASSERT_GT(direct.size(), 20u);

  struct Nested
  {
    TestContainer* container;
    RectF box;
    Found inner;
    U32 outerCalls = 0;
  } nested{&container, inner, {}, 0};
  container.findObjects(view, ~0u, ~0u, false, false,
                        [](FakeObject*, void* data) {
                          Nested* n = static_cast<Nested*>(data);
                          if (n->outerCalls++ == 0)
                            n->container->findObjects(n->box, ~0u, ~0u, false, false, collect, &n->inner);
                        },
                        &nested);
  EXPECT_EQ(nested.inner, direct);
  EXPECT_GE(nested.outerCalls, 400u);
  for (auto& object : objects)
    container.removeSceneObject(object.get());
}

TEST_F(vsxSceneContainerTest, NonFiniteBoxesStayOutOfBinMaths)
{
  TestContainer container;
  ASSERT_TRUE(container.initialise(&stats, 20.0f, 256));
  FakeObject* lost = makeObject(0, 0, 5, 5);
  container.addSceneObject(lost);
  lost->box.set(NAN, 0, 5, 5);
  container.checkSceneObjectBins(lost);
  Found found;
  EXPECT_EQ(container.findObjects(RectF(-50, -50, 100, 100), ~0u, ~0u, true, false, collect, &found), 0u);
  lost->box.set(INFINITY, 0, 5, 5);
  container.checkSceneObjectBins(lost);
  EXPECT_EQ(container.findObjects(RectF(NAN, 0, INFINITY, 1), ~0u, ~0u, true, false, collect, &found), 0u);
  lost->place(1, 1, 5, 5);
  container.checkSceneObjectBins(lost);
  EXPECT_EQ(container.findObjects(RectF(-50, -50, 100, 100), ~0u, ~0u, true, false, collect, &found), 1u);
}

TEST_F(vsxSceneContainerTest, TheQueryStampWrapsSafely)
{
  TestContainer container;
  FakeObject* object = makeObject(0, 0, 5, 5);
  container.addSceneObject(object);
  Found found;
  container.setQueryStamp(0);
  EXPECT_EQ(container.findObjects(RectF(0, 0, 10, 10), ~0u, ~0u, true, false, collect, &found), 1u); // stamp 1
  // Billions of queries later the stamp comes round to 1 again: the object must not look examined already.
  container.setQueryStamp(0xFFFFFFFFu);
  for (U32 i = 0; i < 3; i++)
    EXPECT_EQ(container.findObjects(RectF(0, 0, 10, 10), ~0u, ~0u, true, false, collect, &found), 1u) << i;
}

TEST_F(vsxSceneContainerTest, ReinitialisingForgetsFiledObjects)
{
  TestContainer container;
  FakeObject* object = makeObject(0, 0, 5, 5);
  container.addSceneObject(object);
  container.initialise(&stats, 10.0f, 16);
  EXPECT_FALSE(object->link.filed);
  EXPECT_EQ(object->link.refs, nullptr);
  container.addSceneObject(object);
}

} // namespace
