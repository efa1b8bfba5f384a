// The scene graph: membership and layer-order stamps, the tick passes and their filter, safe deletion, and
// deletion of objects (or of the graph) from inside a pass.
#include "VSX/vsxBareScene.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/simTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class vsxSceneGraphTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = vsxBareScene(make<vsxSceneGraph>("TestScene"));
  }

  vsxSceneObject* addObject(const vsxVector& position = vsxVector(0, 0), const vsxVector& velocity = vsxVector(0, 0))
  {
    vsxSceneObject* object = make<vsxSceneObject>();
    object->setPosition(position);
    object->getParentPhysics().setLinearVelocity(velocity);
    graph->addToScene(object, true);
    return object;
  }

  std::vector<vsxSceneObject*> listOf() const
  {
    std::vector<vsxSceneObject*> list;
    for (vsxSceneObject* o = graph->getFirstObject(); o; o = graph->getNextObject(o))
      list.push_back(o);
    return list;
  }

  vsxSceneGraph* graph = nullptr;
};

TEST_F(vsxSceneGraphTest, MembershipLinksObjectsInOrderAndStampsTheirLayerOrder)
{
  vsxSceneObject* a = addObject();
  vsxSceneObject* b = addObject();
  vsxSceneObject* c = addObject();
  EXPECT_EQ(graph->getSceneObjectCount(), 3u);
  EXPECT_EQ(listOf(), (std::vector<vsxSceneObject*>{a, b, c}));
  EXPECT_EQ(a->getLayerOrder(), 0);
  EXPECT_EQ(b->getLayerOrder(), 1);
  EXPECT_EQ(c->getLayerOrder(), 2);
  EXPECT_TRUE(graph->isMember(b));
  EXPECT_EQ(b->getSceneGraph(), graph);
  EXPECT_TRUE(b->getFirstUpdateDone());

  graph->removeFromScene(b);
  EXPECT_EQ(listOf(), (std::vector<vsxSceneObject*>{a, c}));
  EXPECT_FALSE(graph->isMember(b));
  EXPECT_EQ(b->getSceneGraph(), nullptr);
  {
    ConsoleCapture capture;
    graph->removeFromScene(b);
    EXPECT_TRUE(capture.contains("vsxSceneGraph::removeFromScene() - Object '" + idText(b) +
                                 "' is not in a SceneGraph!."));
  }

  // Moving an object into another graph takes it out of this one, with a warning.
  vsxSceneGraph* other = vsxBareScene(make<vsxSceneGraph>());
  {
    ConsoleCapture capture;
    other->addToScene(c, true);
    EXPECT_TRUE(capture.contains("vsxSceneGraph::addToScene() - Object '" + idText(c) +
                                 "' is already in a SceneGraph!."));
  }
  EXPECT_EQ(listOf(), (std::vector<vsxSceneObject*>{a}));
  EXPECT_EQ(c->getSceneGraph(), other);
  EXPECT_EQ(other->getSceneObjectCount(), 1u);
}

TEST_F(vsxSceneGraphTest, StampsCountDownWithoutLastInFrontAndWrapUnsigned)
{
  graph->initialise(20.0f, 64, true, false);
  vsxSceneObject* a = addObject();
  vsxSceneObject* b = addObject();
  vsxSceneObject* c = addObject();
  EXPECT_EQ(a->getLayerOrder(), -1);
  EXPECT_EQ(b->getLayerOrder(), -2);
  EXPECT_EQ(c->getLayerOrder(), -3);

  // The serial runs through the whole 32-bit range without overflowing.
  graph->initialise(20.0f, 64, true, true);
  graph->setLayerOrderSerial(0x7FFFFFFFu);
  vsxSceneObject* d = addObject();
  vsxSceneObject* e = addObject();
  EXPECT_EQ(d->getLayerOrder(), 0x7FFFFFFF);
  EXPECT_EQ(e->getLayerOrder(), S32(-2147483647 - 1));
}

TEST_F(vsxSceneGraphTest, InitialiseEmptiesTheSceneAndDeletesItsObjects)
{
  vsxSceneObject* a = addObject();
  const SimObjectId id = a->getId();
  graph->initialise(10.0f, 32, true, true);
  EXPECT_EQ(graph->getSceneObjectCount(), 0u);
  EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

TEST_F(vsxSceneGraphTest, TicksAdvanceTimeAndMoveObjects)
{
  vsxSceneObject* moving = addObject(vsxVector(10, 20), vsxVector(100, -50));
  for (int i = 0; i < 10; i++)
    graph->processTick();
  EXPECT_NEAR(graph->getSceneTime(), 0.32f, 1e-5f);
  EXPECT_NEAR(moving->getPosition().x, 42.0f, 1e-3f);
  EXPECT_NEAR(moving->getPosition().y, 4.0f, 1e-3f);

  // A paused scene keeps its time and its objects; deletions still happen.
  graph->setScenePause(true);
  const F32 time = graph->getSceneTime();
  const vsxVector position = moving->getPosition();
  graph->processTick();
  EXPECT_EQ(graph->getSceneTime(), time);
  EXPECT_EQ(moving->getPosition(), position);
  moving->safeDelete();
  graph->processTick();
  EXPECT_EQ(graph->getSceneObjectCount(), 0u);
  graph->setScenePause(false);

  // An empty scene still advances its time but not its tick counter.
  const U32 ticks = graph->getTickCounter();
  graph->processTick();
  EXPECT_EQ(graph->getTickCounter(), ticks);
  EXPECT_NEAR(graph->getSceneTime(), time + 0.032f, 1e-5f);
}

TEST_F(vsxSceneGraphTest, PassesSkipDisabledAndPausedObjects)
{
  vsxSceneObject* disabled = make<vsxSceneObject>();
  disabled->setEnabled(false);
  disabled->getParentPhysics().setLinearVelocity(vsxVector(100, 0));
  // Never integrated yet: the first pass reaches it although it is disabled.
  graph->addToScene(disabled, true);
  EXPECT_TRUE(disabled->getFirstUpdateDone());
  vsxSceneObject* paused = addObject(vsxVector(0, 0), vsxVector(100, 0));
  paused->setPaused(true);
  vsxSceneObject* running = addObject(vsxVector(0, 0), vsxVector(100, 0));

  graph->processTick();
  EXPECT_EQ(disabled->getPosition().x, 0.0f);
  EXPECT_EQ(paused->getPosition().x, 0.0f);
  EXPECT_NEAR(running->getPosition().x, 3.2f, 1e-5f);
}

TEST_F(vsxSceneGraphTest, SafeDeletionWaitsForTheNextTickAndForReadiness)
{
  std::string order;
  vsxSceneObject* a = addObject();
  vsxSceneObject* b = addObject(vsxVector(0, 0), vsxVector(10, 0));
  vsxSceneObject* c = addObject();
  const SimObjectId idA = a->getId(), idB = b->getId(), idC = c->getId();
  Con::evaluate("function TestScene::onSafeDelete(%this, %id) { $deleted = $deleted @ %id @ \" \"; }");
  Con::setVariable("$deleted", "");

  c->safeDelete();
  a->safeDelete();
  a->safeDelete(); // once only
  b->setSafeDeleteReady(false);
  b->safeDelete();
  EXPECT_EQ(graph->getDeleteRequestCount(), 3u);
  EXPECT_NE(Sim::findObjectById(idA), nullptr);

  graph->processTick();
  EXPECT_EQ(std::string(Con::getVariable("$deleted")), std::to_string(idC) + " " + std::to_string(idA) + " ");
  EXPECT_EQ(Sim::findObjectById(idA), nullptr);
  EXPECT_EQ(Sim::findObjectById(idC), nullptr);
  // Not ready: stays in the scene and is still ticked.
  ASSERT_EQ(Sim::findObjectById(idB), b);
  const F32 x = b->getPosition().x;
  graph->processTick();
  EXPECT_GT(b->getPosition().x, x);
  EXPECT_EQ(graph->getSceneObjectCount(), 1u);

  b->setSafeDeleteReady(true);
  graph->processTick();
  EXPECT_EQ(Sim::findObjectById(idB), nullptr);
  EXPECT_EQ(graph->getSceneObjectCount(), 0u);
}

TEST_F(vsxSceneGraphTest, RequestsOfObjectsDeletedOtherwiseAreDropped)
{
  vsxSceneObject* a = addObject();
  a->safeDelete();
  a->deleteObject();
  graph->processTick();
  EXPECT_EQ(graph->getDeleteRequestCount(), 0u);
  EXPECT_EQ(graph->getSceneObjectCount(), 0u);
}

/// Deletes whatever it is told to from inside a tick pass.
class DeletingObject : public vsxSceneObject
{
public:
  enum Target { None, Self, Next, Previous, Graph, Everything };
  Target target = None;
  int pass = 1; // 0 pre, 1 integrate, 2 post
  std::vector<std::string>* log = nullptr;

  // It works in every pass.
  DeletingObject() { mClassTickPasses = TickPassPre | TickPassPost; }

  void act(int thisPass)
  {
    if (!getFirstUpdateDone() || thisPass != pass || target == None)
      return;
    vsxSceneGraph* graph = getSceneGraph();
    if (log)
      log->push_back(std::to_string(getId()));
    const Target what = target;
    target = None;
    switch (what) {
    case Self: deleteObject(); break;
    case Next:
      if (vsxSceneObject* next = graph->getNextObject(this))
        next->deleteObject();
      break;
    case Previous:
      if (graph->getFirstObject() != this)
        graph->getFirstObject()->deleteObject();
      break;
    case Graph: graph->deleteObject(); break;
    case Everything: graph->clearScene(true); break;
    default: break;
    }
  }
  void preIntegrate(F32 t, F32 e, vsxDebugStats* s) override
  {
    SimObjectPtr<vsxSceneObject> self(this);
    act(0);
    if (!self.isNull())
      vsxSceneObject::preIntegrate(t, e, s);
  }
  void integrateObject(F32 t, F32 e, vsxDebugStats* s) override
  {
    SimObjectPtr<vsxSceneObject> self(this);
    act(1);
    if (!self.isNull())
      vsxSceneObject::integrateObject(t, e, s);
  }
  void postIntegrate(F32 t, F32 e, vsxDebugStats* s) override
  {
    SimObjectPtr<vsxSceneObject> self(this);
    act(2);
    if (!self.isNull())
      vsxSceneObject::postIntegrate(t, e, s);
  }
};

TEST_F(vsxSceneGraphTest, DeletionFromInsideAPassNeverStepsOnAFreedObject)
{
  struct Case
  {
    DeletingObject::Target target;
    int pass;
    U32 survivors;
  } cases[] = {
      {DeletingObject::Self, 0, 3},     {DeletingObject::Self, 1, 3},     {DeletingObject::Self, 2, 3},
      {DeletingObject::Next, 0, 3},     {DeletingObject::Next, 1, 3},     {DeletingObject::Next, 2, 3},
      {DeletingObject::Previous, 1, 3}, {DeletingObject::Everything, 1, 0},
  };
  for (const Case& c : cases) {
    graph->clearScene(true);
    std::vector<std::string> log;
    std::vector<DeletingObject*> objects;
    for (int i = 0; i < 4; i++) {
      DeletingObject* object = make<DeletingObject>();
      object->log = &log;
      graph->addToScene(object, true);
      objects.push_back(object);
    }
    objects[1]->target = c.target;
    objects[1]->pass = c.pass;
    graph->processTick();
    graph->processTick();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(graph->getSceneObjectCount(), c.survivors) << int(c.target) << " in pass " << c.pass;
  }
}

TEST_F(vsxSceneGraphTest, DeletingTheGraphFromInsideAPassEndsTheTick)
{
  DeletingObject* first = make<DeletingObject>();
  graph->addToScene(first, true);
  vsxSceneObject* second = addObject();
  const SimObjectId secondId = second->getId();
  first->target = DeletingObject::Graph;
  graph->processTick();
  EXPECT_EQ(Sim::findObject("TestScene"), nullptr);
  EXPECT_EQ(Sim::findObjectById(secondId), nullptr);
}

TEST_F(vsxSceneGraphTest, ClearSceneRemovesLastFirstAndKeepsObjectsWithoutDeletion)
{
  vsxSceneObject* a = addObject();
  vsxSceneObject* b = addObject();
  Con::setVariable("$removed", "");
  Con::evaluate("function vsxSceneObject::onRemoveFromScene(%this, %graph) { $removed = $removed @ %this @ \" \"; }");
  graph->clearScene(false);
  EXPECT_EQ(std::string(Con::getVariable("$removed")), idText(b) + " " + idText(a) + " ");
  EXPECT_EQ(graph->getSceneObjectCount(), 0u);
  EXPECT_EQ(Sim::findObjectById(a->getId()), a);
  Con::evaluate("function vsxSceneObject::onRemoveFromScene(%this, %graph) {}");
}

TEST_F(vsxSceneGraphTest, ClearSceneEndsEvenWhenCallbacksPutObjectsBack)
{
  addObject();
  addObject();
  Con::evaluate("function vsxSceneObject::onRemoveFromScene(%this, %graph) { %graph.addToScene(%this); }");
  graph->clearScene(false);
  // Each object was taken out once and put back by its callback; the clear did not go round for ever.
  EXPECT_EQ(graph->getSceneObjectCount(), 2u);
  Con::evaluate("function vsxSceneObject::onRemoveFromScene(%this, %graph) {}");
}

TEST_F(vsxSceneGraphTest, AGraphThatIsGoingTakesNoObjectBack)
{
  const SimObjectId id = addObject()->getId();
  addObject();
  Con::evaluate("function vsxSceneObject::onRemoveFromScene(%this, %graph) { %graph.addToScene(%this); }");
  graph->deleteObject();
  // The callbacks could not put the objects back: they went with their scene.
  EXPECT_EQ(Sim::findObjectById(id), nullptr);
  Con::evaluate("function vsxSceneObject::onRemoveFromScene(%this, %graph) {}");
}

TEST_F(vsxSceneGraphTest, ResizedContainerStillFindsEveryObject)
{
  vsxSceneObject* a = addObject(vsxVector(-500, 300));
  vsxSceneObject* b = addObject(vsxVector(900, -40));
  graph->resizeContainerBins(7.0f, 16);
  std::vector<vsxSceneObject*> found;
  auto collect = [](vsxSceneObject* object, void* data) {
    static_cast<std::vector<vsxSceneObject*>*>(data)->push_back(object);
  };
  graph->getContainer().findObjects(RectF(-505, 295, 10, 10), ~0u, ~0u, false, false, collect, &found);
  graph->getContainer().findObjects(RectF(895, -45, 10, 10), ~0u, ~0u, false, false, collect, &found);
  EXPECT_EQ(found, (std::vector<vsxSceneObject*>{a, b}));
}

TEST_F(vsxSceneGraphTest, DefaultSceneGraphCatchesNewObjectsAndClearsWhenDeleted)
{
  Con::evaluate("vsxBeginScene(TestScene);");
  vsxSceneObject* object = make<vsxSceneObject>();
  EXPECT_EQ(object->getSceneGraph(), graph);
  // A child object (a part of another) does not join it.
  vsxSceneObject* child = new vsxSceneObject;
  child->setIsChild(true);
  ASSERT_TRUE(child->registerObject());
  Sim::getRootGroup()->addObject(child);
  EXPECT_EQ(child->getSceneGraph(), nullptr);
  // Nor does a child honour safeDelete: its owner deletes it.
  child->safeDelete();
  EXPECT_EQ(Sim::findObjectById(child->getId()), child);
  {
    ConsoleCapture capture;
    Con::evaluate("vsxBeginScene(NoSuchScene);");
    EXPECT_TRUE(capture.contains("vsxBeginScene() - Couldn't find/Invalid Scene-Graph Object 'NoSuchScene'."));
  }
  EXPECT_EQ(make<vsxSceneObject>()->getSceneGraph(), nullptr);
  Con::evaluate("vsxBeginScene(TestScene);");
  graph->deleteObject();
  EXPECT_EQ(make<vsxSceneObject>()->getSceneGraph(), nullptr);
}

/// Records the order in which the scene draws it.
class RecordingObject : public vsxSceneObject
{
public:
  std::vector<RecordingObject*>* drawn = nullptr;
  void renderObject(const RectF&, const RectF&) override { drawn->push_back(this); }
};

TEST_F(vsxSceneGraphTest, RenderViewDrawsLayersBackToFrontInTheirSortOrder)
{
  std::vector<RecordingObject*> drawn;
  auto add = [&](U32 layer, F32 x, F32 y) {
    RecordingObject* object = make<RecordingObject>();
    object->drawn = &drawn;
    object->setLayer(layer);
    object->setPosition(vsxVector(x, y));
    graph->addToScene(object, true);
    return object;
  };
  RecordingObject* front = add(0, 0, 0);
  RecordingObject* backA = add(5, 0, 0);
  RecordingObject* backB = add(5, 1, 1);
  // Layer 3 sorted by decreasing y of the sort point: the lowest on screen first.
  graph->setDataField(StringTable::insert("layerSortMode3"), nullptr, "-Y Axis");
  EXPECT_EQ(graph->getLayerSortMode(3), vsxSceneGraph::SortNegativeYAxis);
  RecordingObject* high = add(3, 0, -20);
  RecordingObject* low = add(3, 0, 20);
  RecordingObject* outside = add(3, 900, 900);

  vsxDebugStats stats;
  graph->renderView(RectF(-50, -50, 100, 100), ~0u, ~0u, &stats);
  // Layer 5 (later stamp in front), then layer 3, then layer 0 last, in front of all.
  EXPECT_EQ(drawn, (std::vector<RecordingObject*>{backA, backB, low, high, front}));
  EXPECT_EQ(stats.actualRenders, 5u);
  EXPECT_EQ(stats.renderHitPercent, 100.0f);
  (void)outside;

  // Layer and group masks select what is drawn.
  drawn.clear();
  graph->renderView(RectF(-50, -50, 100, 100), 1u << 3, ~0u, &stats);
  EXPECT_EQ(drawn, (std::vector<RecordingObject*>{low, high}));
}

TEST_F(vsxSceneGraphTest, ALayerWithEqualSortKeysDrawsInTheOrderOfItsSortedBinWalk)
{
  // Enough objects in view that the view is gathered by a pass over the objects; layer 2 sorted by y, with
  // only three different keys among forty objects, added in an order unlike the bins' order.
  std::vector<RecordingObject*> drawn;
  graph->setDataField(StringTable::insert("layerSortMode2"), nullptr, "Y Axis");
  std::vector<RecordingObject*> equalKeys, distinctKeys;
  for (U32 i = 0; i < 40; i++) {
    RecordingObject* object = make<RecordingObject>();
    object->drawn = &drawn;
    object->setLayer(2);
    object->setSize(vsxVector(4, 4));
    object->setPosition(vsxVector(F32((i * 37) % 90) - 45.0f, F32(i % 3) * 20.0f - 20.0f));
    graph->addToScene(object, true);
    equalKeys.push_back(object);
  }
  // Layer 4 by its stamps (all different): drawn in the order added.
  for (U32 i = 0; i < 10; i++) {
    RecordingObject* object = make<RecordingObject>();
    object->drawn = &drawn;
    object->setLayer(4);
    object->setPosition(vsxVector(40.0f - F32(i) * 9.0f, 30.0f - F32(i) * 6.0f));
    graph->addToScene(object, true);
    distinctKeys.push_back(object);
  }
  const RectF view(-50, -50, 100, 100);
  // What the layers' sorts are given when the view is gathered bin by bin, sorted as the graph sorts.
  std::vector<vsxSceneObject*> walk;
  graph->getContainer().findObjects(
      view, 1u << 2, ~0u, false, false,
      [](vsxSceneObject* object, void* list) { static_cast<std::vector<vsxSceneObject*>*>(list)->push_back(object); },
      &walk);
  ASSERT_EQ(walk.size(), equalKeys.size());
  std::vector<std::pair<F32, vsxSceneObject*>> entries;
  for (vsxSceneObject* object : walk)
    entries.emplace_back(object->getPosition().y + object->getSortPoint().y * object->getHalfSize().y, object);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RecordingObject*> expected(distinctKeys.begin(), distinctKeys.end());
  for (const auto& entry : entries)
    expected.push_back(static_cast<RecordingObject*>(entry.second));

  vsxDebugStats stats;
  for (U32 frame = 0; frame < 3; frame++) {
    drawn.clear();
    graph->renderView(view, ~0u, ~0u, &stats);
    ASSERT_EQ(drawn, expected) << "frame " << frame;
    EXPECT_EQ(stats.sortedObjects, 50u);
  }
  // The view is searched once a frame, whichever way the objects were gathered: the searches of a frame are
  // its bins, the overflow bin and the objects that are always in scope.
  const U32 before = graph->getCurrentStats().binSearches;
  graph->renderView(view, ~0u, ~0u, &stats);
  const U32 searched = graph->getCurrentStats().binSearches - before;
  const U32 bins = 6u * 6u; // -50 to 50 over bins of 20: six columns and six rows
  EXPECT_EQ(searched, bins + 1u);
}

TEST_F(vsxSceneGraphTest, InterpolationPlacesObjectsBetweenTicks)
{
  vsxSceneObject* moving = addObject(vsxVector(0, 0), vsxVector(100, 0));
  graph->processTick();
  EXPECT_NEAR(moving->getPosition().x, 3.2f, 1e-5f);
  // 1 at the start of the tick, 0 at its end.
  graph->interpolateTick(0.5f);
  EXPECT_NEAR(moving->getRenderPosition().x, 1.6f, 1e-5f);
  EXPECT_NEAR(moving->getWorldClipRectangle().point.x, 1.6f - 5.0f, 1e-5f);
  graph->interpolateTick(0.0f);
  EXPECT_NEAR(moving->getRenderPosition().x, 3.2f, 1e-5f);
  // A paused scene does not interpolate.
  graph->setScenePause(true);
  graph->interpolateTick(1.0f);
  EXPECT_NEAR(moving->getRenderPosition().x, 3.2f, 1e-5f);
}

TEST_F(vsxSceneGraphTest, ASetRotationIsDrawnAtOnceWhileTurnsBetweenTicksAreInterpolated)
{
  // A rotation set from outside is drawn from the next frame on, as a set position is: between ticks the angle
  // does not fall back to the old one, and the world quad stays turned.
  vsxSceneObject* set = addObject();
  set->setRotation(45);
  graph->interpolateTick(0.5f);
  EXPECT_EQ(set->getRenderRotation(), 45.0f);
  EXPECT_GT(set->getWorldClipRectangle().extent.x, 14.0f) << "a 10 x 10 box turned by 45 degrees";
  graph->processTick();
  graph->interpolateTick(0.5f);
  EXPECT_EQ(set->getRenderRotation(), 45.0f);

  // A body that turns by itself is still drawn between the angles of its last two ticks.
  vsxSceneObject* turning = addObject();
  turning->getParentPhysics().setAngularVelocity(100);
  graph->processTick();
  graph->interpolateTick(0.5f);
  EXPECT_NEAR(turning->getRenderRotation(), 1.6f, 1e-4f);

  // So is a mounted child that tracks its parent's rotation, also where the sum passes 360.
  vsxSceneObject* parent = addObject();
  parent->setRotation(350);
  parent->getParentPhysics().setAngularVelocity(100);
  vsxSceneObject* child = addObject();
  child->setRotation(20);
  ASSERT_GE(child->mount(parent, vsxVector(0, 0), 0.0f, true, true, true, true), 0);
  graph->processTick();
  const F32 first = child->getRotation();
  graph->processTick();
  const F32 second = child->getRotation();
  ASSERT_NEAR(second - first, 3.2f, 1e-3f);
  graph->interpolateTick(0.5f);
  EXPECT_NEAR(child->getRenderRotation(), first + 1.6f, 1e-3f);
}

TEST_F(vsxSceneGraphTest, ConstantForceAndStatistics)
{
  graph->setConstantForce(vsxVector(0, 10), false);
  EXPECT_TRUE(graph->getConstantForceActive());
  vsxSceneObject* falling = addObject();
  graph->processTick();
  // The force over a 1-unit mass gives 0.32 units per second in one tick.
  EXPECT_NEAR(falling->getParentPhysics().getLinearVelocity().y, 0.32f, 1e-5f);
  graph->setConstantForce(vsxVector(0.00001f, 0), false);
  EXPECT_FALSE(graph->getConstantForceActive());
  // No collision was looked for, so the hit rate is full.
  EXPECT_EQ(graph->getPreviousStats().collisionHitPercent, 100.0f);
}

} // namespace

namespace {
/// Counts the third pass, which its class says it works in.
class SceneGraphPostPassCounter : public vsxSceneObject
{
public:
  SceneGraphPostPassCounter() { mClassTickPasses = TickPassPost; }
  void postIntegrate(F32 t, F32 e, vsxDebugStats* s) override
  {
    calls++;
    vsxSceneObject::postIntegrate(t, e, s);
  }
  U32 calls = 0;
};
} // namespace

// The passes around integration are left out while no object has work in them, and run again as soon as one
// has: an object mounted between ticks drops its velocity in the first pass, an object whose class works in
// the third is called every tick.
TEST_F(vsxSceneGraphTest, PassesAroundIntegrationRunWhileAnObjectHasWorkInThem)
{
  vsxSceneObject* parent = addObject(vsxVector(0, 0));
  vsxSceneObject* child = addObject(vsxVector(5, 0));
  for (int i = 0; i < 3; i++)
    graph->processTick();
  ASSERT_GE(child->mount(parent, vsxVector(0, 0), 0.0f, true, false, true, true), 0);
  child->getParentPhysics().setLinearVelocity(vsxVector(10, 0));
  graph->processTick();
  EXPECT_EQ(child->getParentPhysics().getLinearVelocity().x, 0.0f);

  SceneGraphPostPassCounter* counter = make<SceneGraphPostPassCounter>();
  graph->processTick();
  graph->addToScene(counter, true);
  const U32 before = counter->calls;
  graph->processTick();
  graph->processTick();
  EXPECT_EQ(counter->calls, before + 2);
}
