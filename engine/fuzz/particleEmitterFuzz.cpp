// Particle emitter streams (emitter files): the bytes are read into an emitter of an effect in a scene as
// loadEmitter reads a file. Whatever loaded is written again and stepped for a few ticks. One scene serves every
// input; the effect and its emitter are deleted after each.
#include "fuzzSceneGraph.h"
#include "fuzzSupport.h"

#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/particles/vsxParticleEmitter.h"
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
  SimObjectPtr<vsxParticleEffect> guard(effect);
  vsxParticleEmitter* emitter = effect->addEmitter(nullptr);
  if (emitter) {
    vsxMemoryStream stream(data, U32(size));
    emitter->loadStream(stream);
    vsxMemoryStream again;
    emitter->saveStream(again, vsxNextSerialiseKey());
    if (effect->playEffect(false)) {
      effect->setUseEffectCollisions(false);
      for (int tick = 0; tick < 3 && !guard.isNull(); tick++)
        effect->integrateObject(0.0f, 0.032f, nullptr);
    }
  }
  if (!guard.isNull())
    effect->deleteObject();
  return 0;
}
