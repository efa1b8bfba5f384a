/*
 * Runs a particle effect: a scene object that owns a list of emitters and plays, steps, draws,
 * collides and copies them as one. Construction sets up the graphs, onAdd loads a named effect
 * file, and postInit or playEffect starts playing. Each tick integrateObject ages the effect,
 * steps its visible emitters and applies the life mode. A waiting stop stops the emitters and lets
 * living particles run out; a later tick then makes the final stop, which may delete the effect.
 * Script callbacks can delete it too, so once stopEffect returns false no member may be touched.
 */
#include "VSX/particles/vsxParticleEffect.h"

#include "VSX/common/vsxDebugStats.h"
#include "VSX/particles/vsxParticleEmitter.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/common/vsxUtility.h"
#include "console/consoleTypes.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <cmath>

IMPLEMENT_CONOBJECT(vsxParticleEffect);

namespace {

// Each row holds name, maxTime, minValue, maxValue and default: emissionforce_base runs over times
// 0 to 1000, values -1000 to 1000, and starts at 5. A row's position is its graph's index in
// mGraphs, so reordering rows changes which graph an index means. Fewer rows than kGraphCount
// would still compile and leave null names at the end.
const vsxGraphBounds kEffectGraphs[vsxParticleEffect::kGraphCount] = {
    {"particlelife_scale", 1000, 0, 100, 1},   {"quantity_scale", 1000, 0, 100, 1},
    {"sizex_scale", 1000, 0, 100, 1},          {"sizey_scale", 1000, 0, 100, 1},
    {"speed_scale", 1000, 0, 100, 1},          {"spin_scale", 1000, -100, 100, 1},
    {"fixedforce_scale", 1000, -100, 100, 1},  {"randommotion_scale", 1000, 0, 100, 1},
    {"visibility_scale", 1000, 0, 100, 1},     {"emissionforce_base", 1000, -1000, 1000, 5},
    {"emissionforce_var", 1000, 0, 2000, 0},   {"emissionangle_base", 1000, -3600, 3600, 0},
    {"emissionangle_var", 1000, 0, 720, 0},    {"emissionarc_base", 1000, 0, 360, 360},
    {"emissionarc_var", 1000, 0, 720, 0},
};

const EnumTable::Enums kLifeModes[] = {
    {VSX_EFFECT_INFINITE, "INFINITE"},
    {VSX_EFFECT_CYCLE, "CYCLE"},
    {VSX_EFFECT_KILL, "KILL"},
    {VSX_EFFECT_STOP, "STOP"},
};

const U32 kEffectSignature = vsxStreamSignature('2', 'D', 'P', 'F');

vsxParticleEffect* self(void* object) { return static_cast<vsxParticleEffect*>(object); }

} // namespace

// The 4 must match the number of rows in kLifeModes. The two lookups below walk the array itself
// and would see an added mode even if this count were left behind.
const EnumTable gEffectLifeModeTable(4, kLifeModes);

// Ignores case, so "cycle" gives VSX_EFFECT_CYCLE. Null counts as an empty name, and a name that
// matches no label gives VSX_EFFECT_INFINITE.
U32 vsxParticleEffect::getLifeModeValue(const char* name)
{
  for (const EnumTable::Enums& e : kLifeModes)
    if (Platform::compareStringsNoCase(e.label, name ? name : "") == 0)
      return U32(e.index);
  return VSX_EFFECT_INFINITE;
}

// An unknown mode gives an empty string, which getLifeModeValue would turn into
// VSX_EFFECT_INFINITE.
const char* vsxParticleEffect::getLifeModeName(U32 mode)
{
  for (const EnumTable::Enums& e : kLifeModes)
    if (U32(e.index) == mode)
      return e.label;
  return "";
}

vsxParticleEffect::vsxParticleEffect()
    : vsxGraphOwner("vsxParticleEffect"), mEffectFile(StringTable::insert("")), mEffectPlaying(false),
      mEffectAge(0.0f), mEffectTime(0.0f), mWaitingForParticles(false), mKillEffect(false),
      mUseEffectCollisions(true), mNextEmitterNumber(1), mEffectMode(VSX_EFFECT_INFINITE)
{
  // Particles leave the effect's area, so the effect is drawn wherever the camera looks.
  mAlwaysInScope = true;
  mPickable = true;
  mStreamSignature = kEffectSignature;
  initialiseGraphs();
}

vsxParticleEffect::~vsxParticleEffect()
{
  // An effect that was never registered still owns its emitters.
  for (EmitterEntry& entry : mEmitterList)
    if (vsxParticleEmitter* emitter = entry.emitter) {
      // Unlinked before deletion, so the emitter no longer points to an effect that is being
      // destroyed.
      emitter->setParentEffect(nullptr);
      if (emitter->isProperlyAdded() && !emitter->isRemoved())
        emitter->deleteObject();
    }
  mEmitterList.clear();
}

void vsxParticleEffect::initialiseGraphs()
{
  // setBounds also resets each graph to its one default key. The table receives pointers into
  // mGraphs, so the graphs must stay where they are for as long as the owner lives.
  for (U32 i = 0; i < kGraphCount; i++) {
    const vsxGraphBounds& b = kEffectGraphs[i];
    mGraphs[i].setBounds(b.maxTime, b.minValue, b.maxValue, b.defaultValue);
    registerGraph(b.name, &mGraphs[i]);
  }
}

// Stores the name itself and returns false on every path, whether or not anything was loaded. An
// empty name only clears the stored one; emitters and graphs stay.
bool vsxParticleEffect::setFieldEffectFile(void* object, const char* data)
{
  vsxParticleEffect* effect = self(object);
  effect->mEffectFile = StringTable::insert(data ? data : "");
  if (!data || !data[0])
    return false;
  // Before registration only the name is kept: onAdd loads it once the effect is in its scene.
  if (!effect->isProperlyAdded())
    return false;
  // A registered effect outside a scene joins the default scene before it loads. If there is no
  // default scene, only the name is kept.
  if (!effect->getSceneGraph()) {
    vsxSceneGraph* graph = vsxGetDefaultSceneGraph();
    if (!graph)
      return false;
    graph->addToScene(effect);
  }
  effect->loadEffect(data);
  return false;
}

bool vsxParticleEffect::setFieldEffectMode(void* object, const char* data)
{
  self(object)->mEffectMode = getLifeModeValue(data);
  return false;
}

bool vsxParticleEffect::setFieldEffectTime(void* object, const char* data)
{
  const F32 time = Con::parseFloat(data);
  // Written so that a negative time and one that is not a number both become 0.
  self(object)->mEffectTime = time > 0.0f ? time : 0.0f;
  return false;
}

// File, mode and time go through setters because their text needs loading, lookup or limiting;
// useEffectCollisions is written straight to its member.
void vsxParticleEffect::initPersistFields()
{
  typedef vsxParticleEffect O;
  const AbstractClassRep::GetDataNotify get = &defaultProtectedGetFn;
  addProtectedField("effectFile", TypeFilename, Offset(mEffectFile, O), &setFieldEffectFile, get);
  addField("useEffectCollisions", TypeBool, Offset(mUseEffectCollisions, O));
  addProtectedField("effectMode", TypeEnum, Offset(mEffectMode, O), &setFieldEffectMode, get, 1,
                    &gEffectLifeModeTable);
  addProtectedField("effectTime", TypeF32, Offset(mEffectTime, O), &setFieldEffectTime, get);
  Parent::initPersistFields();
}

bool vsxParticleEffect::onAdd()
{
  // The scene object's onAdd runs script callbacks, which may delete this object.
  DeleteGuard guard(this);
  if (!Parent::onAdd())
    return false;
  if (guard.isNull())
    return true;
  // An effect file named in the object's block loads now that the effect is in its scene.
  if (mEffectFile[0] && getSceneGraph())
    loadEffect(mEffectFile);
  return true;
}

void vsxParticleEffect::onRemove()
{
  // The emitters go with their effect.
  std::vector<EmitterEntry> list = mEmitterList;
  // Emptied before the emitters are deleted, so code that runs during a deletion finds no entry
  // for a dying emitter, and the destructor has nothing left to delete.
  mEmitterList.clear();
  for (EmitterEntry& entry : list)
    if (vsxParticleEmitter* emitter = entry.emitter) {
      emitter->setParentEffect(nullptr);
      emitter->deleteObject();
    }
  Parent::onRemove();
}

// ---- emitters ------------------------------------------------------------------------------------------------

bool vsxParticleEffect::listsEmitter(const vsxParticleEmitter* emitter) const
{
  for (const EmitterEntry& entry : mEmitterList)
    if (entry.emitter == emitter)
      return true;
  return false;
}

// Null asks for a new emitter, which is registered, initialised and named here; a given emitter
// keeps its name and only changes parent. A playing effect is stopped at once first. Returns null
// when the emitter is refused, when registration fails or when the stop callback deleted the
// effect.
vsxParticleEmitter* vsxParticleEffect::addEmitter(vsxParticleEmitter* emitter)
{
  if (emitter) {
    // One effect drives an emitter, and lists it once: two would step and draw it twice a tick, and one of them
    // would go on using it after the other deleted it.
    vsxParticleEffect* owner = emitter->getParentEffect();
    // A parent that no longer lists the emitter does not block it, so an emitter with a stale
    // parent can still be taken over.
    if (listsEmitter(emitter) || (owner && owner != this && owner->listsEmitter(emitter))) {
      Con::warnf("vsxParticleEffect::addEmitter() - Emitter is already in an effect! (%d)", emitter->getId());
      return nullptr;
    }
  }
  if (mEffectPlaying && !stopEffect(false, false))
    return nullptr;

  if (!emitter) {
    emitter = new vsxParticleEmitter;
    if (!emitter->registerObject()) {
      delete emitter;
      return nullptr;
    }
    emitter->initialise(this);
    char name[32];
    // The counter goes up with each new emitter and does not drop on removal: after Emitter_1 and
    // Emitter_2, removing the second still makes the next one Emitter_3.
    Platform::formatString(name, sizeof(name), "Emitter_%d", mNextEmitterNumber++);
    emitter->setEmitterName(name);
  } else {
    emitter->setParentEffect(this);
  }
  EmitterEntry entry;
  entry.id = emitter->getId();
  entry.emitter = emitter;
  mEmitterList.push_back(entry);
  return emitter;
}

// With deleteEmitter false the emitter lives on without a parent and can be added to an effect
// again; from then on this effect no longer deletes it.
void vsxParticleEffect::removeEmitter(SimObjectId id, bool deleteEmitter)
{
  U32 index = 0;
  while (index < mEmitterList.size() && mEmitterList[index].id != id)
    index++;
  if (index == mEmitterList.size()) {
    Con::warnf("vsxParticleEffect::removeEmitter() - Invalid Emitter Id! (%d)", S32(id));
    return;
  }
  if (mEffectPlaying && !stopEffect(false, false))
    return;
  // The callback may have changed the list.
  index = 0;
  while (index < mEmitterList.size() && mEmitterList[index].id != id)
    index++;
  if (index == mEmitterList.size())
    return;
  // Copied out first, because the erase destroys the entry that holds it.
  SimObjectPtr<vsxParticleEmitter> emitter = mEmitterList[index].emitter;
  mEmitterList.erase(mEmitterList.begin() + index);
  if (vsxParticleEmitter* e = emitter) {
    e->setParentEffect(nullptr);
    if (deleteEmitter)
      e->deleteObject();
  }
}

void vsxParticleEffect::clearEmitters()
{
  // Stopped without the callback's chance to change the list: the emitters go whatever it does.
  if (!stopEffect(false, false))
    return;
  // Taken after the stop, so emitters the stop callback added are deleted as well.
  std::vector<EmitterEntry> list = mEmitterList;
  mEmitterList.clear();
  for (EmitterEntry& entry : list)
    if (vsxParticleEmitter* emitter = entry.emitter) {
      emitter->setParentEffect(nullptr);
      emitter->deleteObject();
    }
}

// Null for an index past the end, and also for an entry whose emitter is null.
vsxParticleEmitter* vsxParticleEffect::getEmitter(U32 index) const
{
  return index < mEmitterList.size() ? (vsxParticleEmitter*)mEmitterList[index].emitter : nullptr;
}

vsxParticleEmitter* vsxParticleEffect::findEmitter(const char* name) const
{
  // Names are compared as interned pointers, so the searched name must go through the string table
  // first. The first match in list order wins.
  const StringTableEntry interned = StringTable::insert(name ? name : "");
  for (const EmitterEntry& entry : mEmitterList)
    if (vsxParticleEmitter* emitter = entry.emitter)
      if (emitter->getEmitterName() == interned)
        return emitter;
  return nullptr;
}

// Both indices must be valid before the move, and to is the final position: with A, B, C, D,
// moving 0 to 2 gives B, C, A, D. The order matters because renderObject draws from the last entry
// to the first.
void vsxParticleEffect::moveEmitter(S32 from, S32 to)
{
  const S32 count = S32(mEmitterList.size());
  if (from < 0 || from >= count) {
    Con::warnf("vsxParticleEffect::moveEmitter() - Invalid From-Emitter-Index (%d)", from);
    return;
  }
  if (to < 0 || to >= count) {
    Con::warnf("vsxParticleEffect::moveEmitter() - Invalid To-Emitter-Index (%d)", to);
    return;
  }
  const EmitterEntry entry = mEmitterList[U32(from)];
  mEmitterList.erase(mEmitterList.begin() + from);
  // After the erase the list is one shorter, so the highest allowed to equals its end and appends
  // the entry.
  mEmitterList.insert(mEmitterList.begin() + to, entry);
}

// ---- playing -------------------------------------------------------------------------------------------------

void vsxParticleEffect::startPlaying(bool resetParticles)
{
  mEffectAge = 0.0f;
  for (EmitterEntry& entry : mEmitterList)
    if (vsxParticleEmitter* emitter = entry.emitter)
      emitter->playEmitter(resetParticles);
  mWaitingForParticles = false;
  mKillEffect = false;
  mEffectPlaying = true;
  // A pending safe delete waits for the effect, which goes on being ticked.
  mSafeDeleteReady = false;
}

// Also restarts an effect that is already playing, with its age back at 0 and any waiting stop or
// kill cancelled.
bool vsxParticleEffect::playEffect(bool resetParticles)
{
  if (mEmitterList.empty()) {
    Con::warnf("vsxParticleEffect::playEffect() - Cannot Play; no emitters!");
    return false;
  }
  if (!getSceneGraph()) {
    Con::warnf("vsxParticleEffect::playEffect() - Cannot Play; not in a scene!");
    return false;
  }
  startPlaying(resetParticles);
  return true;
}

// With waitForParticles this only begins the stop and returns true; otherwise it clears the
// particles, runs the callback and, with kill, deletes the effect. False means the effect may be
// gone.
bool vsxParticleEffect::stopEffect(bool waitForParticles, bool kill)
{
  // An idle effect has nothing to stop, but with kill set it must go on to be deleted.
  if (!mEffectPlaying && !kill)
    return true;
  if (waitForParticles) {
    for (EmitterEntry& entry : mEmitterList)
      if (vsxParticleEmitter* emitter = entry.emitter)
        emitter->stopEmitter();
    // From here integrateObject finishes the job: on a tick that counts no particles it calls
    // stopEffect(false, mKillEffect).
    mWaitingForParticles = true;
    // Set but not cleared here, so a later waiting stop without kill does not cancel a deletion
    // already asked for.
    if (kill)
      mKillEffect = true;
    return true;
  }

  for (EmitterEntry& entry : mEmitterList)
    if (vsxParticleEmitter* emitter = entry.emitter)
      emitter->clearParticles();
  mEffectAge = 0.0f;
  // The flags must drop before safeDelete runs below: it returns at once while mKillEffect is set,
  // and begins another waiting stop while mEffectPlaying is.
  mKillEffect = false;
  mWaitingForParticles = false;
  mEffectPlaying = false;
  mSafeDeleteReady = true;
  // The callback may delete the effect: nothing here touches it afterwards.
  if (!callScript("onStopEffect"))
    return false;
  if (kill) {
    DeleteGuard guard(this);
    safeDelete();
    return !guard.isNull();
  }
  return true;
}

void vsxParticleEffect::safeDelete()
{
  // A deletion is already waiting for the last particles.
  if (mKillEffect)
    return;
  if (mEffectPlaying) {
    // Puts the deletion off until the particles have run out; the final stop then comes back to
    // this method with the effect no longer playing.
    stopEffect(true, true);
    return;
  }
  Parent::safeDelete();
}

void vsxParticleEffect::postInit()
{
  DeleteGuard guard(this);
  playEffect(true);
  if (guard.isNull())
    return;
  Parent::postInit();
}

// ---- ticks ---------------------------------------------------------------------------------------------------

void vsxParticleEffect::integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  DeleteGuard guard(this);
  Parent::integrateObject(sceneTime, elapsed, stats);
  if (guard.isNull())
    return;
  PROFILE_SCOPE(VSX_vsxParticleEffect_integrateObject);

  U32 particles = 0;
  if (mEffectPlaying) {
    mEffectAge += elapsed;
    for (EmitterEntry& entry : mEmitterList) {
      vsxParticleEmitter* emitter = entry.emitter;
      // Hidden emitters are neither stepped nor counted. A waiting effect can therefore end while
      // a hidden emitter still holds particles, which the final stop clears.
      if (emitter && emitter->getVisible()) {
        emitter->integrateParticles(sceneTime, elapsed, stats);
        particles += emitter->getActiveParticleCount();
      }
    }
  }

  // Skipped while a stop is waiting, or an expired KILL or STOP would ask for it again on each
  // tick.
  if (!mWaitingForParticles && mEffectPlaying) {
    switch (mEffectMode) {
    case VSX_EFFECT_CYCLE:
      // With an effect time of 2 and ticks of 0.5, the age reaches 2 on the fourth tick and the
      // effect restarts from age 0.
      if (mEffectTime <= mEffectAge)
        playEffect(true);
      break;
    case VSX_EFFECT_KILL:
      if (mEffectTime <= mEffectAge)
        stopEffect(true, true);
      break;
    case VSX_EFFECT_STOP:
      if (mEffectTime <= mEffectAge)
        stopEffect(true, false);
      break;
    default: break;
    }
  }

  // Uses the count taken before the mode was applied, so a mode that expires on a tick without
  // particles finishes on that same tick. Nothing may follow, as the effect can be deleted here.
  if (mWaitingForParticles && particles == 0)
    stopEffect(false, mKillEffect);
}

void vsxParticleEffect::interpolateTick(F32 delta)
{
  Parent::interpolateTick(delta);
  // The preference turns off interpolation for particles only; the effect object itself has
  // already been interpolated.
  if (!mEffectPlaying || Con::getBoolVariable("$pref::VSX::disableParticleInterpolation", false))
    return;
  for (EmitterEntry& entry : mEmitterList) {
    vsxParticleEmitter* emitter = entry.emitter;
    if (emitter && emitter->getVisible())
      emitter->interpolateParticles(delta);
  }
}

void vsxParticleEffect::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  if (mEffectPlaying) {
    // The first emitter ends on top.
    for (size_t i = mEmitterList.size(); i-- > 0;) {
      vsxParticleEmitter* emitter = mEmitterList[i].emitter;
      if (emitter && emitter->getVisible())
        emitter->renderParticles(viewPort);
    }
  }
  Parent::renderObject(viewPort, viewIntersection);
}

// Collides either as one object or through its particles, as mUseEffectCollisions decides. The
// particle branch checks each visible emitter that has collisions on, without stopping at the
// first hit, and runs the callback at most once, after the loop, since script may change the list.
bool vsxParticleEffect::checkCollisionSend(F32 elapsed, vsxCollisionStatus& status, vsxDebugStats* stats)
{
  if (mUseEffectCollisions)
    return Parent::checkCollisionSend(elapsed, status, stats);
  PROFILE_SCOPE(VSX_vsxParticleEffect_checkCollisionSend);
  bool hit = false;
  for (EmitterEntry& entry : mEmitterList) {
    vsxParticleEmitter* emitter = entry.emitter;
    if (emitter && emitter->getVisible() && emitter->getEmitterCollisionStatus() &&
        emitter->checkParticleCollisions(this, elapsed))
      hit = true;
  }
  if (hit)
    callScript("onParticleCollision");
  return false;
}

// ---- copies --------------------------------------------------------------------------------------------------

void vsxParticleEffect::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  vsxParticleEffect* target = dynamic_cast<vsxParticleEffect*>(object);
  if (!target)
    return;
  target->mUseEffectCollisions = mUseEffectCollisions;
  target->mEffectMode = mEffectMode;
  target->mEffectTime = mEffectTime;
  for (EmitterEntry& entry : mEmitterList)
    if (vsxParticleEmitter* emitter = entry.emitter)
      if (vsxParticleEmitter* copy = target->addEmitter(nullptr))
        emitter->copyTo(copy);
  // Copying merges keys: those the target has at other times remain.
  for (U32 i = 0; i < kGraphCount; i++)
    mGraphs[i].copyTo(target->mGraphs[i]);
  if (mEffectPlaying && target->getSceneGraph())
    target->playEffect(true);
}

// ---- stepping ahead ------------------------------------------------------------------------------------------

const char* vsxParticleEffect::stepAhead(F32 totalTime, F32 timeStep, bool findPeak, U32 peakLimit)
{
  const char* prefix = findPeak ? "vsxParticleEffect::findParticlePeak()" : "vsxParticleEffect::MoveEffectTo()";
  if (mEmitterList.empty()) {
    Con::warnf("%s - Cannot Play; no emitters!", prefix);
    return "false";
  }
  if (!getSceneGraph()) {
    Con::warnf("%s - Cannot Play; not in a scene!", prefix);
    return "false";
  }
  // Written so that a time that is not a number is refused too.
  if (!(totalTime >= 0.0f) || !std::isfinite(totalTime)) {
    Con::warnf(findPeak ? "%s - Search-Time is invalid!" : "%s - Move-Time is invalid!", prefix);
    return "false";
  }
  // A step must go forward: a negative one would make the step count wrap to billions.
  if (!(timeStep >= 0.0001f) || timeStep > totalTime) {
    Con::warnf("%s - Time-Step is invalid!", prefix);
    return "false";
  }
  // For a time of 1 and a step of 0.375 this gives 2 full steps and a rest of 0.25, so the
  // emitters are stepped to 0.375, 0.75 and 1.
  const F64 stepCount = std::floor(F64(totalTime) / F64(timeStep));
  if (stepCount > F64(kMaxStepAheadSteps)) {
    Con::warnf("%s - Too many Time-Steps! (%.0f; at most %u)", prefix, stepCount, kMaxStepAheadSteps);
    return "false";
  }

  startPlaying(true);
  const U32 steps = U32(stepCount);
  const F32 rest = totalTime - timeStep * F32(steps);
  vsxDebugStats record;
  F32 time = 0.0f;
  U32 peakCount = 0;
  F32 peakTime = 0.0f;

  auto step = [&](F32 length) {
    // Zeroed before each step so that the figure returned belongs to that step alone.
    record.particlesUsed = 0;
    for (EmitterEntry& entry : mEmitterList)
      if (vsxParticleEmitter* emitter = entry.emitter)
        emitter->integrateParticles(time, length, &record);
    return record.particlesUsed;
  };

  char* result = Con::getReturnBuffer(32);
  // Long runs of big steps fill every emitter to its cap: the particles updated on the way are counted, and a run
  // that goes past the budget stops where it is.
  U64 work = 0;
  for (U32 i = 0; i < steps; i++) {
    // Tested before a step, so the last one may overshoot the budget. Each step adds one beyond
    // its particles, so empty steps count as work too.
    if (work > kMaxStepAheadWork) {
      Con::warnf("%s - Too much work! (stopped after %u of %u Time-Steps; at most %llu particle updates)", prefix, i,
                 steps, (unsigned long long)kMaxStepAheadWork);
      if (findPeak)
        stopEffect(false, false);
      return "false";
    }
    time += timeStep;
    const U32 count = step(timeStep);
    work += U64(count) + 1;
    if (count > peakCount) {
      // The search ends at the first step over the limit and reports the best one before it: with
      // a limit of 100 and counts of 40, 90 and 120, the answer is 90 at the second step's time.
      if (findPeak && count > peakLimit) {
        if (!stopEffect(false, false))
          return "false";
        Platform::formatString(result, 32, "%s %d %f", "true", S32(peakCount), peakTime);
        return result;
      }
      peakCount = count;
      peakTime = time;
    }
  }
  time += rest;
  // Runs even when the rest is 0. A count over the limit is ignored here, so the earlier peak
  // stands.
  const U32 count = step(rest);
  if (count > peakCount && (!findPeak || count <= peakLimit)) {
    peakCount = count;
    peakTime = time;
  }
  if (findPeak && !stopEffect(false, false))
    return "false";
  Platform::formatString(result, 32, "%s %d %f", "true", S32(peakCount), peakTime);
  return result;
}
