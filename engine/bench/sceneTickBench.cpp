// The cost of one scene tick with many moving objects and no collision, against Box2D stepping the same number of
// moving bodies without fixtures (nothing to collide) in the same process, when Box2D is installed
// (apt-get install libbox2d-dev). Compare the pairs per object count:
//   build/release/vorant_bench --benchmark_filter='SceneTick|Box2DStep'
#include "VSX/vsxSceneGraph.h"
#include "VSX/vsxSceneObject.h"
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

void SceneTick(benchmark::State& state)
{
  startObjectSystem();
  const U32 count = U32(state.range(0));
  vsxSceneGraph* graph = new vsxSceneGraph;
  graph->registerObject();
  MRandomLCG random(1234);
  const F32 spread = spreadFor(count);
  for (U32 i = 0; i < count; i++) {
    vsxSceneObject* object = new vsxSceneObject;
    object->registerObject();
    object->setPosition(vsxVector(random.randF(-spread, spread), random.randF(-spread, spread)));
    object->setSize(vsxVector(random.randF(1.0f, 8.0f), random.randF(1.0f, 8.0f)));
    object->getParentPhysics().setLinearVelocity(vsxVector(random.randF(-50.0f, 50.0f), random.randF(-50.0f, 50.0f)));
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
void Box2DStep(benchmark::State& state)
{
  const U32 count = U32(state.range(0));
  b2World world(b2Vec2(0.0f, 0.0f));
  world.SetAllowSleeping(false);
  MRandomLCG random(1234);
  const F32 spread = spreadFor(count);
  for (U32 i = 0; i < count; i++) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(random.randF(-spread, spread), random.randF(-spread, spread));
    def.linearVelocity.Set(random.randF(-50.0f, 50.0f), random.randF(-50.0f, 50.0f));
    world.CreateBody(&def);
  }
  for (auto _ : state)
    world.Step(0.032f, 8, 3);
  state.counters["objects"] = count;
  state.counters["ns_per_object"] =
      benchmark::Counter(F64(count) * F64(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
#endif

} // namespace

BENCHMARK(SceneTick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#if VORANT_HAVE_BOX2D
BENCHMARK(Box2DStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#endif
