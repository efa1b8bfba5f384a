// The Irrlicht side of the skinned shape benchmark (see shapeBench.cpp): the same mesh built in code as an
// Irrlicht 1.8 skinned mesh on the null driver, animated and skinned by getMesh(frame) once per instance. Irrlicht's
// headers need C++17, so this side is compiled on its own.
#include "shapeBenchIrrlichtMesh.h"
#include "shapeBenchMesh.h"

#include <benchmark/benchmark.h>
#include <irrlicht/irrlicht.h>

#include <string>

namespace {

using namespace ShapeBench;
using namespace irr;

void irrlichtGetMesh(benchmark::State& state)
{
  SIrrlichtCreationParameters parameters;
  parameters.DriverType = video::EDT_NULL;
  parameters.LoggingLevel = ELL_ERROR;
  IrrlichtDevice* device = createDeviceEx(parameters);
  if (!device)
  {
    state.SkipWithError("Irrlicht gave no null device");
    return;
  }
  scene::ISkinnedMesh* mesh = irrlichtMesh(device->getSceneManager());
  // The instances' places, in frames: spread over the keyed range like the engine's, advancing at 60 frames a
  // second of a sequence that lasts kDuration. Each place is a whole frame (getMesh takes an integer).
  const f32 range = f32((kKeys - 1) * kIrrFramesPerKey);
  std::vector<f32> place(kInstances);
  for (int i = 0; i < kInstances; i++)
    place[size_t(i)] = range * f32(i) / kInstances;
  const f32 step = range * kFrameStep / kDuration;
  scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
  s32 lastFrame = -1;
  for (auto _ : state)
  {
    for (int i = 0; i < kInstances; i++)
    {
      f32& at = place[size_t(i)];
      at += step;
      if (at >= range)
        at -= range;
      s32 frame = s32(at);
      if (frame == lastFrame) // never let Irrlicht reuse the last frame's result
        frame = (frame + 1) % s32(range);
      lastFrame = frame;
      benchmark::DoNotOptimize(mesh->getMesh(frame));
      benchmark::DoNotOptimize(static_cast<video::S3DVertex*>(buffer->getVertices())[kRingVerts * kRings - 1]);
    }
  }
  state.counters["instances"] = kInstances;
  state.counters["vertices"] = buffer->getVertexCount();
  // the start of the sequence, where both sides have the same pose
  mesh->getMesh(1);
  mesh->getMesh(0);
  const core::vector3df& last = static_cast<video::S3DVertex*>(buffer->getVertices())[kRingVerts * kRings - 1].Pos;
  state.counters["moved"] = movedFromRest(kRingVerts * kRings - 1, last.X, last.Y, last.Z);
  mesh->drop();
  device->drop();
}
BENCHMARK(irrlichtGetMesh)->Name("irrlicht/getMesh")->Unit(benchmark::kMicrosecond);
} // namespace
