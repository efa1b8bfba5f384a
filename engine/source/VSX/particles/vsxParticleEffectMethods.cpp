// Script methods of particle effects.
#include "VSX/particles/vsxGraphMethods.h"
#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/particles/vsxParticleEmitter.h"
#include "platform/platformStrings.h"

VSX_GRAPH_METHODS(vsxParticleEffect, "setDataKey")

ConsoleMethod(vsxParticleEffect, addEmitter, S32, 2, 3, "([emitter]) - Adds an emitter (a new one without an argument); its id, or 0.")
{
  // In a console method argv[0] and argv[1] are the method name and the object, so script
  // arguments start at argv[2], and the minimum and maximum counts in the macro include those two.
  // Null asks addEmitter for a new emitter.
  vsxParticleEmitter* given = nullptr;
  if (argc > 2) {
    given = dynamic_cast<vsxParticleEmitter*>(Sim::findObject(argv[2]));
  }
  vsxParticleEmitter* emitter = object->addEmitter(given);
  // A refused emitter comes back as null and reaches the script as 0.
  return emitter ? S32(emitter->getId()) : 0;
}

ConsoleMethod(vsxParticleEffect, removeEmitter, void, 3, 4, "(emitterId, [deleteEmitter = true]) - Takes an emitter out of the effect.")
{
  // Without a second argument the emitter is deleted as well as taken out of the list.
  object->removeEmitter(SimObjectId(Con::parseInt(argv[2])), argc > 3 ? Con::parseBool(argv[3]) : true);
}

ConsoleMethod(vsxParticleEffect, clearEmitters, void, 2, 2, "() - Stops the effect and deletes every emitter.")
{
  object->clearEmitters();
}

ConsoleMethod(vsxParticleEffect, getEmitterCount, S32, 2, 2, "() - Returns the number of emitters.")
{
  return S32(object->getEmitterCount());
}

ConsoleMethod(vsxParticleEffect, findEmitterObject, S32, 3, 3, "(emitterName) - Returns the first emitter of that name, or -1.")
{
  vsxParticleEmitter* emitter = object->findEmitter(argv[2]);
  // A miss gives -1 here, while addEmitter and getEmitterObject answer 0, so scripts must test for
  // the right value.
  return emitter ? S32(emitter->getId()) : -1;
}

ConsoleMethod(vsxParticleEffect, getEmitterObject, S32, 3, 3, "(emitterIndex) - Returns the emitter at that index.")
{
  // Parsed as signed so that a negative index is caught before the cast; -1 as U32 would be
  // 4294967295. With three emitters the accepted indices are 0 to 2.
  const S32 index = Con::parseInt(argv[2]);
  if (index < 0 || U32(index) >= object->getEmitterCount()) {
    Con::warnf("vsxParticleEffect::getEmitterId() - Invalid Emitter Index (%d)", index);
    return 0;
  }
  return S32(object->getEmitterId(U32(index)));
}

ConsoleMethod(vsxParticleEffect, moveEmitter, void, 4, 4, "(fromEmitterIndex, toEmitterIndex) - Moves an emitter in the list.")
{
  object->moveEmitter(Con::parseInt(argv[2]), Con::parseInt(argv[3]));
}

ConsoleMethod(vsxParticleEffect, playEffect, bool, 2, 3, "([resetParticles = true]) - Starts the effect.")
{
  return object->playEffect(argc > 2 ? Con::parseBool(argv[2]) : true);
}

ConsoleMethod(vsxParticleEffect, stopEffect, void, 2, 4, "([waitForParticles = true], [killEffect = false]) - Stops the effect.")
{
  // A callback may delete the effect while it stops, which stopEffect reports by returning false.
  // The result is dropped, so object must not be used after this call.
  object->stopEffect(argc > 2 ? Con::parseBool(argv[2]) : true, argc > 3 ? Con::parseBool(argv[3]) : false);
}

ConsoleMethod(vsxParticleEffect, getIsEffectPlaying, bool, 2, 2, "() - Whether the effect is playing.")
{
  return object->getIsEffectPlaying();
}

ConsoleMethod(vsxParticleEffect, setEffectLifeMode, void, 3, 4, "(lifeMode, [time]) - INFINITE, CYCLE, KILL or STOP.")
{
  // A name outside the table gives INFINITE and so ends in the last branch, which sets the time to
  // 0.
  const U32 mode = vsxParticleEffect::getLifeModeValue(argv[2]);
  if (mode == VSX_EFFECT_CYCLE || mode == VSX_EFFECT_KILL) {
    // Both checks return before anything is stored, so a rejected call leaves the old mode and
    // time in force.
    if (argc < 4) {
      Con::warnf("vsxParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
      return;
    }
    const F32 time = Con::parseFloat(argv[3]);
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negative times.
    if (!(time > 0.0f)) {
      Con::warnf("vsxParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!");
      return;
    }
    object->setEffectLifeMode(mode, time);
  } else if (mode == VSX_EFFECT_STOP) {
    // Without a time the effect keeps the time it has.
    object->setEffectLifeMode(mode, argc > 3 ? Con::parseFloat(argv[3]) : object->getEffectTime());
  } else {
    object->setEffectLifeMode(mode, 0.0f);
  }
}

ConsoleMethod(vsxParticleEffect, getEffectLifeMode, const char*, 2, 2, "() - Returns the life mode and its time.")
{
  const char* name = vsxParticleEffect::getLifeModeName(object->getEffectMode());
  if (!name[0])
    return "";
  // The text has to outlive this call, so it goes into a console return buffer instead of a local
  // array. A time of 2.5 follows the mode name as 2.500000.
  char* result = Con::getReturnBuffer(128);
  Platform::formatString(result, 128, "%s %f", name, object->getEffectTime());
  return result;
}

ConsoleMethod(vsxParticleEffect, setEffectCollisionStatus, void, 3, 3, "(status) - Whether the effect collides as a whole.")
{
  object->setUseEffectCollisions(Con::parseBool(argv[2]));
}

ConsoleMethod(vsxParticleEffect, getEffectCollisionStatus, bool, 2, 2, "() - Whether the effect collides as a whole.")
{
  return object->getUseEffectCollisions();
}

ConsoleMethod(vsxParticleEffect, moveEffectTo, const char*, 4, 4, "(moveTime, timeStep) - Plays the effect ahead to that time.")
{
  return object->stepAhead(Con::parseFloat(argv[2]), Con::parseFloat(argv[3]), false, 0);
}

ConsoleMethod(vsxParticleEffect, findParticlePeak, const char*, 5, 5, "(searchTime, timeStep, peakLimit) - Finds the moment of the most particles.")
{
  const S32 limit = Con::parseInt(argv[4]);
  // A negative limit becomes 0; cast directly, -1 would turn into a limit of over four billion.
  return object->stepAhead(Con::parseFloat(argv[2]), Con::parseFloat(argv[3]), true, limit < 0 ? 0 : U32(limit));
}

ConsoleMethod(vsxParticleEffect, loadEffect, bool, 3, 3, "(effectFile) - Loads the effect from a file.")
{
  return object->loadEffect(argv[2]);
}

ConsoleMethod(vsxParticleEffect, saveEffect, bool, 3, 3, "(effectFile) - Saves the effect to a file.")
{
  return object->saveEffect(argv[2]);
}
