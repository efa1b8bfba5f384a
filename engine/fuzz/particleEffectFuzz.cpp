// Particle effect streams (effect files, and the effects of scene files), with the emitter streams they embed:
// the bytes are read into an effect of a scene as loadEffect reads a file. Whatever loaded is then written again
// and run for a few ticks, so that values no writer of ours would store (huge counts and rates, values that are
// not numbers) also go through the simulation. One scene serves every input; the effect is deleted after each.
#include "fuzzSceneGraph.h"
#include "fuzzSupport.h"

#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0xFFFFFFu)
    return 0;
  Fuzz::ScriptBudget budget;
  vsxParticleEffect* effect = Fuzz::newObjectInSharedScene<vsxParticleEffect>();
  if (!effect)
    return 0;
  vsxSceneGraph* graph = Fuzz::sharedSceneGraph();
  SimObjectPtr<vsxParticleEffect> guard(effect);

  vsxMemoryStream stream(data, U32(size));
  vsxLoadedObjects loaded;
  effect->loadStream(stream, graph, loaded, false);
  if (!guard.isNull()) {
    vsxMemoryStream again;
    effect->saveStream(again, vsxNextSerialiseKey(), 1);
    effect->setUseEffectCollisions(false);
    for (int tick = 0; tick < 3 && !guard.isNull(); tick++) {
      effect->integrateObject(0.0f, 0.032f, nullptr);
      if (!guard.isNull())
        effect->interpolateTick(0.5f);
    }
  }
  if (!guard.isNull())
    effect->deleteObject();
  return 0;
}
