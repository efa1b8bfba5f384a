// The cost of one scene tick with many moving objects and no collision, against Box2D stepping the same number of
// moving bodies in the same process, when Box2D is installed (apt-get install libbox2d-dev). Box2D runs twice:
// bodies without fixtures (integration only), and bodies with a box fixture each whose filter lets nothing collide
// (integration plus the broad phase keeping every box filed, as the scene's container does). Compare per count:
//   build/release/vorant_bench --benchmark_filter='SceneTick|Box2DStep'
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "math/mRandom.h"

#include <benchmark/benchmark.h>
#if VORANT_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

#include <vector>

namespace {

void startObjectSystem()
{
  static bool started = false;
  if (started)
    return;
  StringTable::create();
  Con::init();
  Con::setStdoutEcho(false);
  Sim::init();
  started = true;
}

// The objects spread over a square that grows with their number, so the container's bins hold a few each.
F32 spreadFor(U32 count) { return 20.0f * mSqrt(F32(count)); }

// Where one object starts, how big it is and how it moves; both sides draw the same sequence.
struct Placement {
  F32 x, y, width, height, vx, vy;
};

Placement drawPlacement(MRandomLCG& random, F32 spread)
{
  Placement p;
  p.x = random.randF(-spread, spread);
  p.y = random.randF(-spread, spread);
  p.width = random.randF(1.0f, 8.0f);
  p.height = random.randF(1.0f, 8.0f);
  p.vx = random.randF(-50.0f, 50.0f);
  p.vy = random.randF(-50.0f, 50.0f);
  return p;
}

void SceneTick(benchmark::State& state)
{
  startObjectSystem();
  const U32 count = U32(state.range(0));
  vsxSceneGraph* graph = new vsxSceneGraph;
  graph->registerObject();
  MRandomLCG random(1234);
  const F32 spread = spreadFor(count);
  for (U32 i = 0; i < count; i++) {
    const Placement placement = drawPlacement(random, spread);
    vsxSceneObject* object = new vsxSceneObject;
    object->registerObject();
    object->setPosition(vsxVector(placement.x, placement.y));
    object->setSize(vsxVector(placement.width, placement.height));
    object->getParentPhysics().setLinearVelocity(vsxVector(placement.vx, placement.vy));
    graph->addToScene(object, false);
  }
  for (auto _ : state)
    graph->processTick();
  state.counters["objects"] = count;
  state.counters["ns_per_object"] =
      benchmark::Counter(F64(count) * F64(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Deleting the graph deletes its objects.
  graph->deleteObject();
}

#if VORANT_HAVE_BOX2D
void box2DStep(benchmark::State& state, bool withFixtures)
{
  const U32 count = U32(state.range(0));
  b2World world(b2Vec2(0.0f, 0.0f));
  world.SetAllowSleeping(false);
  MRandomLCG random(1234);
  const F32 spread = spreadFor(count);
  for (U32 i = 0; i < count; i++) {
    const Placement placement = drawPlacement(random, spread);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(placement.x, placement.y);
    def.linearVelocity.Set(placement.vx, placement.vy);
    b2Body* body = world.CreateBody(&def);
    if (withFixtures) {
      b2PolygonShape box;
      box.SetAsBox(placement.width * 0.5f, placement.height * 0.5f);
      b2FixtureDef fixture;
      fixture.shape = &box;
      fixture.density = 1.0f;
      fixture.filter.maskBits = 0;
      body->CreateFixture(&fixture);
    }
  }
  for (auto _ : state)
    world.Step(0.032f, 8, 3);
  state.counters["objects"] = count;
  state.counters["ns_per_object"] =
      benchmark::Counter(F64(count) * F64(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Box2DStep(benchmark::State& state) { box2DStep(state, false); }
void Box2DStepFixtures(benchmark::State& state) { box2DStep(state, true); }
#endif

} // namespace

BENCHMARK(SceneTick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#if VORANT_HAVE_BOX2D
BENCHMARK(Box2DStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Box2DStepFixtures)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#endif
