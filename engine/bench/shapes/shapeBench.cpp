// Skinned shape animation benchmark: 100 instances of one skinned mesh (1024 vertices, 8 bones in a chain, 2 bone
// weights on every vertex, one cyclic sequence of 30 rotation and translation keys on every bone; shapeBenchMesh.h),
// each instance at its own place in the sequence. One benchmark iteration is one frame of all 100 instances.
//   engine:    per instance, TSShapeInstance::advanceTime (1/60 s), animate() and updateSkins(): key selection,
//              interpolation, the node pass, then every vertex and normal skinned and the normals renormalised.
//   irrlicht:  the same mesh built in code as an Irrlicht 1.8 skinned mesh (null driver), per instance
//              getMesh(frame): key interpolation, the joint pass and the skinning of positions and normals
//              (shapeBenchIrrlicht.cpp, built in when Irrlicht is installed).
// The engine's shape is written by the test suite's shape writer and read back by the engine's own loader.
// Both sides share one mesh between their instances; the frames of consecutive instances always differ, so
// Irrlicht's "same frame as last time" shortcut never skips work.
// Usage: vorant_shape_bench [google benchmark flags]   (run by engine/bench/shapes/run-shape-bench.sh)
#include "dtsWriter.h"
#include "shapeBenchMesh.h"
#include "shapeBenchShape.h"

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ShapeBench;

std::unique_ptr<TSShape> loadEngineShape()
{
  DtsTest::Bytes bytes = DtsTest::writeShape(benchShape());
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  std::unique_ptr<TSShape> shape(static_cast<TSShape*>(constructTSShape(stream)));
  if (!shape)
  {
    std::fprintf(stderr, "shape bench: the engine refused the benchmark's shape\n");
    std::exit(1);
  }
  return shape;
}

void engineAnimateAndSkin(benchmark::State& state)
{
  std::unique_ptr<TSShape> shape = loadEngineShape();
  std::vector<std::unique_ptr<TSShapeInstance>> instances;
  std::vector<TSThread*> threads;
  for (int i = 0; i < kInstances; i++)
  {
    instances.emplace_back(new TSShapeInstance(shape.get(), false));
    threads.push_back(instances.back()->addThread());
    instances.back()->setSequence(threads.back(), 0, float(i) / kInstances);
  }
  const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(shape->meshes[0]);
  for (auto _ : state)
  {
    for (int i = 0; i < kInstances; i++)
    {
      TSShapeInstance& instance = *instances[size_t(i)];
      instance.advanceTime(kFrameStep, threads[size_t(i)]);
      instance.animate(0);
      instance.updateSkins(0);
      benchmark::DoNotOptimize(skin->verts[kRingVerts * kRings - 1]);
    }
  }
  if (skin->verts.count != kRings * kRingVerts)
    state.SkipWithError("the skin has the wrong vertex count");
  state.counters["instances"] = kInstances;
  state.counters["vertices"] = skin->verts.count;
  // the first instance put back at the start of the sequence, where both sides have the same pose
  instances[0]->setSequence(threads[0], 0, 0.0f);
  instances[0]->animate(0);
  instances[0]->updateSkins(0);
  const Point3F& last = skin->verts[kRingVerts * kRings - 1];
  state.counters["moved"] = movedFromRest(kRingVerts * kRings - 1, last.x, last.y, last.z);
}
BENCHMARK(engineAnimateAndSkin)->Name("engine/advance+animate+skin")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  StringTable::create();
  Con::init();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
