// Effect and emitter streams and their files. An effect stream is the scene-object stream, then "2DPF" with the
// effect's graphs, settings and an embedded "2DPE" stream per emitter; an emitter file is one "2DPE" stream.
//
// Files come from anywhere: counts and enumerations are checked before use, an emitter that fails to load stops
// the load (what follows it could not be read in step), and file names are expanded into strings that grow.
#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/particles/vsxParticleEmitter.h"
#include "VSX/particles/vsxParticleImage.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformStrings.h"

#include <string>

namespace {

/// Bytes of one particle record without an animation.
const U64 kParticleRecordBytes = 136;

// Reads x, then y, as writePoint writes them. The && stops at the first failed read, so a false
// return can leave x changed and y not.
bool readPoint(Stream& s, vsxVector& v) { return s.read(v.x) && s.read(v.y); }
bool writePoint(Stream& s, const vsxVector& v) { return s.write(v.x) && s.write(v.y); }

} // namespace

// ---- emitter stream ------------------------------------------------------------------------------------------

struct vsxParticleEmitterStream
{
  // What the versioned stream helpers hand through to the load and save functions of the table
  // below.
  struct Context
  {
    // Identifies one save pass and goes on to the graphs and animation controllers. The load
    // functions ignore it, so loading passes 0.
    U32 key;
  };

  // Reads one record in the order writeParticle writes it. Everything goes into a local first, so
  // a stream that ends early adds no half-filled particle to the emitter. The fixed part adds up
  // to kParticleRecordBytes: 28 bytes up to the rotation, 32 for the corners, 16 for the matrix
  // and 56 for sizes, speeds and base values make 132, which leaves 4 for the colour.
  static bool readParticle(vsxParticleEmitter& e, Stream& s)
  {
    vsxParticle record;
    F32 quad[4];
    if (!s.read(record.lifetime) || !s.read(record.age) || !readPoint(s, record.position) ||
        !readPoint(s, record.velocity) || !s.read(record.rotation))
      return false;
    for (vsxVector& corner : record.corners)
      if (!readPoint(s, corner))
        return false;
    for (F32& q : quad)
      if (!s.read(q))
        return false;
    if (!readPoint(s, record.lastSize) || !readPoint(s, record.size) || !s.read(record.speed) ||
        !s.read(record.spin) || !s.read(record.fixedForce) || !s.read(record.randomMotion) ||
        !readPoint(s, record.baseSize) || !s.read(record.baseSpeed) || !s.read(record.baseSpin) ||
        !s.read(record.baseFixedForce) || !s.read(record.baseRandomMotion) || !s.readColorF(record.colour))
      return false;

    // The assignment below overwrites the whole node, so what the stream does not carry is saved
    // first: the list links, the animation controller the node may own, and the three tick
    // positions. Without this the list would break and the controller would be lost.
    vsxParticle* p = e.createParticle();
    vsxParticleAnimation* animation = p->animation;
    vsxParticle* next = p->next;
    vsxParticle* prev = p->prev;
    const vsxVector preTick = p->preTickPosition, postTick = p->postTickPosition, render = p->renderPosition;
    *p = record;
    p->next = next;
    p->prev = prev;
    p->animation = animation;
    // The stream holds the four matrix elements themselves, in the order m00, m01, m10, m11, so
    // nothing is recomputed from the rotation.
    p->quadMatrix = vsxRotationMatrix(quad[0], quad[1], quad[2], quad[3]);
    p->preTickPosition = preTick;
    p->postTickPosition = postTick;
    p->renderPosition = render;
    // For an animated emitter a controller stream follows each record. The emitter's flag decides
    // this, so load() must have set it before the first particle is read.
    if (e.mUsingAnimation)
      return e.mImage->loadParticleAnimation(s, p);
    return true;
  }

  // Counterpart of readParticle: the two must keep the same fields in the same order, and
  // kParticleRecordBytes must follow any change to the fixed part.
  static bool writeParticle(vsxParticleEmitter& e, Stream& s, vsxParticle* p, U32 key)
  {
    if (!s.write(p->lifetime) || !s.write(p->age) || !writePoint(s, p->position) || !writePoint(s, p->velocity) ||
        !s.write(p->rotation))
      return false;
    for (const vsxVector& corner : p->corners)
      if (!writePoint(s, corner))
        return false;
    const vsxRotationMatrix& m = p->quadMatrix;
    if (!s.write(m.m00) || !s.write(m.m01) || !s.write(m.m10) || !s.write(m.m11) || !writePoint(s, p->lastSize) ||
        !writePoint(s, p->size) || !s.write(p->speed) || !s.write(p->spin) || !s.write(p->fixedForce) ||
        !s.write(p->randomMotion) || !writePoint(s, p->baseSize) || !s.write(p->baseSpeed) ||
        !s.write(p->baseSpin) || !s.write(p->baseFixedForce) || !s.write(p->baseRandomMotion) ||
        !s.writeColorF(p->colour))
      return false;
    // Without animation the record ends here and counts as written; otherwise the particle's
    // controller stream is appended.
    return !e.mUsingAnimation || e.mImage->saveParticleAnimation(s, p, key);
  }

  // Reads all three layouts in one pass. The parts added by versions 2 and 3 sit in the middle of
  // the stream and are skipped for older ones, where the emitter keeps the values it already has.
  // A false return leaves the fields read so far in place.
  static bool load(vsxParticleEmitter& e, Stream& s, S32 version)
  {
    e.clearParticles();
    if (!e.loadGraphs(s))
      return false;
    // One buffer serves the emitter name and later the animation or image map name; the string
    // table keeps the text after the buffer is reused.
    char text[256];
    if (!vsxReadStreamString(s, text))
      return false;
    e.mEmitterName = StringTable::insert(text);

    for (vsxVector& corner : e.mPivotCorners)
      if (!readPoint(s, corner))
        return false;
    // Read into locals so that an unknown value never reaches the emitter. They are unsigned, so a
    // stored -1 reads as 4294967295 and fails the upper bound check, and no lower one is needed.
    U32 orientation = 0, type = 0;
    // The pause flag occurs twice in this block, here and at its end, and save() writes it twice
    // as well. The second value is the one that stays; dropping either read would shift everything
    // after it.
    if (!s.read(e.mEmissionAccumulator) || !s.read(e.mPauseEmission) || !s.read(e.mFixedAspect) ||
        !readPoint(s, e.mFixedForceDirection) || !s.read(e.mFixedForceAngle) || !s.read(orientation) ||
        !s.read(e.mAlignAngleOffset) || !s.read(e.mKeepAligned) || !s.read(e.mRandomAngleOffset) ||
        !s.read(e.mRandomArc) || !s.read(e.mFixedAngleOffset) || !s.read(type) || !readPoint(s, e.mPivotPoint) ||
        !s.read(e.mUseEffectEmission) || !s.read(e.mLinkEmissionRotation) || !s.read(e.mIntenseParticles) ||
        !s.read(e.mSingleParticle) || !s.read(e.mAttachPositionToEmitter) || !s.read(e.mAttachRotationToEmitter) ||
        !s.read(e.mFirstInFrontOrder) || !s.read(e.mPauseEmission))
      return false;
    if (orientation > VSX_PARTICLE_RANDOM) {
      Con::warnf("vsxParticleEmitter::loadStream() - Invalid Particle Orientation! (%u)", orientation);
      return false;
    }
    if (type > VSX_EMITTER_AREA) {
      Con::warnf("vsxParticleEmitter::loadStream() - Invalid Emitter Type! (%u)", type);
      return false;
    }
    e.mParticleOrientationMode = orientation;
    e.mEmitterType = type;

    if (version >= 2) {
      bool blend = false;
      U32 source = 0, destination = 0;
      if (!s.read(blend) || !s.read(source) || !s.read(destination))
        return false;
      // The name lookups give an empty string for a factor they do not know, so an empty first
      // character marks an invalid value. Both factors are checked before either is applied.
      if (!vsxSceneObject::getSrcBlendFactorName(S32(source))[0] ||
          !vsxSceneObject::getDstBlendFactorName(S32(destination))[0]) {
        Con::warnf("vsxParticleEmitter::loadStream() - Invalid Blend Factors! (%u / %u)", source, destination);
        return false;
      }
      e.setBlending(blend, source, destination);
    }
    if (version >= 3 && !s.read(e.mEmitterCollisionStatus))
      return false;

    bool usingAnimation = false;
    if (!s.read(usingAnimation))
      return false;
    // Set before the particles are read, because readParticle uses it to tell whether a controller
    // stream follows each record.
    e.mUsingAnimation = usingAnimation;
    if (usingAnimation) {
      // The controller's stream comes first and the animation name after it. The name is only
      // stored here; playback state comes from the controller stream.
      if (!e.mImage->loadEmitterAnimation(s) || !vsxReadStreamString(s, text))
        return false;
      e.mAnimationName = StringTable::insert(text);
    } else {
      U32 frame = 0;
      if (!vsxReadStreamString(s, text) || !s.read(frame))
        return false;
      // The result is not looked at: name and frame have both been consumed, so the stream is
      // still in step and the load can go on without a usable image.
      e.setImageMap(text, frame);
    }

    U32 count = 0;
    // The count is checked against the bytes left before any particle is created. The product is
    // taken in 64 bits: 40000000 records need 5440000000 bytes, which in 32 bits would wrap to
    // 1145032704 and could pass. Animated records are longer, so this is a lower bound.
    if (!s.read(count) || !vsxStreamHasBytes(s, U64(count) * kParticleRecordBytes))
      return false;
    for (U32 i = 0; i < count; i++)
      if (!readParticle(e, s))
        return false;
    return true;
  }

  // Writes the version 3 layout, with the blend settings and collision status always included. The
  // order must match load(); a new field needs a new version there and a new row in the table, or
  // existing files would be read out of step.
  static bool save(vsxParticleEmitter& e, Stream& s, U32 key)
  {
    if (!e.saveGraphs(s, key) || !vsxWriteStreamString(s, e.mEmitterName))
      return false;
    for (const vsxVector& corner : e.mPivotCorners)
      if (!writePoint(s, corner))
        return false;
    if (!s.write(e.mEmissionAccumulator) || !s.write(e.mPauseEmission) || !s.write(e.mFixedAspect) ||
        !writePoint(s, e.mFixedForceDirection) || !s.write(e.mFixedForceAngle) ||
        !s.write(e.mParticleOrientationMode) || !s.write(e.mAlignAngleOffset) || !s.write(e.mKeepAligned) ||
        !s.write(e.mRandomAngleOffset) || !s.write(e.mRandomArc) || !s.write(e.mFixedAngleOffset) ||
        !s.write(e.mEmitterType) || !writePoint(s, e.mPivotPoint) || !s.write(e.mUseEffectEmission) ||
        !s.write(e.mLinkEmissionRotation) || !s.write(e.mIntenseParticles) || !s.write(e.mSingleParticle) ||
        !s.write(e.mAttachPositionToEmitter) || !s.write(e.mAttachRotationToEmitter) ||
        !s.write(e.mFirstInFrontOrder) || !s.write(e.mPauseEmission) || !s.write(e.mBlendStatus) ||
        !s.write(e.mSrcBlendFactor) || !s.write(e.mDstBlendFactor) || !s.write(e.mEmitterCollisionStatus) ||
        !s.write(e.mUsingAnimation))
      return false;
    if (e.mUsingAnimation) {
      if (!e.mImage->saveEmitterAnimation(s, key) || !vsxWriteStreamString(s, e.mAnimationName))
        return false;
    } else if (!vsxWriteStreamString(s, e.mImageMapName) || !s.write(e.mFrame)) {
      return false;
    }
    // The reader takes exactly this many records, so the count must equal the number of particles
    // the walk below visits.
    if (!s.write(e.mActiveParticleCount))
      return false;
    for (vsxParticle* p = e.getOldestParticle(); p; p = e.getNextParticle(p))
      if (!writeParticle(e, s, p, key))
        return false;
    return true;
  }

  // Adapters that give load() and save() the signature the version table needs, each load fixing
  // its version number.
  static bool load1(vsxParticleEmitter& e, Stream& s, Context&) { return load(e, s, 1); }
  static bool load2(vsxParticleEmitter& e, Stream& s, Context&) { return load(e, s, 2); }
  static bool load3(vsxParticleEmitter& e, Stream& s, Context&) { return load(e, s, 3); }
  static bool save3(vsxParticleEmitter& e, Stream& s, Context& c) { return save(e, s, c.key); }
};

namespace {
// One row per layout that can be read. Only the newest has a save function, so an emitter loaded
// from version 1 or 2 is written back as version 3.
const vsxStreamVersion<vsxParticleEmitter, vsxParticleEmitterStream::Context> kEmitterVersions[] = {
    {1, true, &vsxParticleEmitterStream::load1, nullptr},
    {2, false, &vsxParticleEmitterStream::load2, nullptr},
    {3, false, &vsxParticleEmitterStream::load3, &vsxParticleEmitterStream::save3},
};
} // namespace

bool vsxParticleEmitter::loadStream(Stream& stream)
{
  vsxParticleEmitterStream::Context context{0};
  return vsxLoadVersionedStream(*this, stream, "vsxParticleEmitter", mStreamSignature, kEmitterVersions, context);
}

// Writes the emitter once per save pass: a second call with the same key succeeds without writing
// anything. A caller that wants a complete stream must therefore bring a new key, as the file
// functions do with getNextSerialiseKey().
bool vsxParticleEmitter::saveStream(Stream& stream, U32 key)
{
  if (key == mLastSaveKey)
    return true;
  mLastSaveKey = key;
  vsxParticleEmitterStream::Context context{key};
  // The 3 is the version written and must name a table row that has a save function.
  return vsxSaveVersionedStream(*this, stream, "vsxParticleEmitter", mStreamSignature, 3, kEmitterVersions, context);
}

// ---- effect stream -------------------------------------------------------------------------------------------

struct vsxParticleEffectStream
{
  struct Context
  {
    U32 key;
  };

  // Replaces the effect's emitters and settings with those in the stream. Graphs come first, then
  // the emitters, then the playing state, so that state is only restored once every emitter has
  // loaded.
  static bool load(vsxParticleEffect& e, Stream& s, S32 version)
  {
    // Stopping runs "onStopEffect", which may delete the effect.
    vsxSceneObject::DeleteGuard guard(&e);
    e.clearEmitters();
    // From here on members are touched, so a deleted effect has to leave at once.
    if (guard.isNull())
      return false;
    if (!e.loadGraphs(s))
      return false;
    if (version >= 2 && !s.read(e.mUseEffectCollisions))
      return false;
    U32 count = 0;
    // An emitter stream takes at least its header and graph count.
    if (!s.read(count) || !vsxStreamHasBytes(s, U64(count) * 12))
      return false;
    for (U32 i = 0; i < count; i++) {
      // Passing null asks the effect for a new emitter, which then fills itself from its embedded
      // stream.
      vsxParticleEmitter* emitter = e.addEmitter(nullptr);
      if (!emitter) {
        Con::warnf("vsxParticleEmitter::loadStream - Unable to properly add emitter from disk");
        return false;
      }
      if (!emitter->loadStream(s))
        return false;
      // An emitter without a name gets one from its position in the stream, counting named ones
      // too: if only the third is nameless it becomes "Emitter_2". The longest result, 8
      // characters plus 11 for a number and the terminator, fits the 32 bytes.
      if (!emitter->getEmitterName()[0]) {
        char name[32];
        Platform::formatString(name, sizeof(name), "Emitter_%d", S32(i));
        emitter->setEmitterName(name);
      }
    }
    U32 mode = 0;
    if (!s.read(e.mEffectPlaying) || !s.read(e.mEffectAge) || !s.read(e.mWaitingForParticles) ||
        !s.read(e.mKillEffect) || !s.read(mode) || !s.read(e.mEffectTime))
      return false;
    // Checked through a local, like the emitter's enumerations, so the effect's mode keeps its
    // former value when the number is out of range.
    if (mode > VSX_EFFECT_STOP) {
      Con::warnf("vsxParticleEffect::loadStream() - Invalid Effect Mode! (%u)", mode);
      return false;
    }
    e.mEffectMode = mode;
    // A playing effect keeps being ticked until it stops, also with a safe delete pending.
    e.mSafeDeleteReady = !e.mEffectPlaying;
    return true;
  }

  static bool save(vsxParticleEffect& e, Stream& s, U32 key)
  {
    if (!e.saveGraphs(s, key) || !s.write(e.mUseEffectCollisions))
      return false;
    // List entries can be null. They are left out of the count and skipped by the same test below,
    // so a list of three with one null writes 2 and then two streams.
    U32 count = 0;
    for (vsxParticleEffect::EmitterEntry& entry : e.mEmitterList)
      if (entry.emitter)
        count++;
    if (!s.write(count))
      return false;
    for (vsxParticleEffect::EmitterEntry& entry : e.mEmitterList)
      if (vsxParticleEmitter* emitter = entry.emitter)
        if (!emitter->saveStream(s, key))
          return false;
    return s.write(e.mEffectPlaying) && s.write(e.mEffectAge) && s.write(e.mWaitingForParticles) &&
           s.write(e.mKillEffect) && s.write(e.mEffectMode) && s.write(e.mEffectTime);
  }

  static bool load1(vsxParticleEffect& e, Stream& s, Context&) { return load(e, s, 1); }
  static bool load2(vsxParticleEffect& e, Stream& s, Context&) { return load(e, s, 2); }
  static bool save2(vsxParticleEffect& e, Stream& s, Context& c) { return save(e, s, c.key); }
};

namespace {
// Version 1 lacks only the effect collision flag; saving always uses version 2.
const vsxStreamVersion<vsxParticleEffect, vsxParticleEffectStream::Context> kEffectVersions[] = {
    {1, false, &vsxParticleEffectStream::load1, nullptr},
    {2, false, &vsxParticleEffectStream::load2, &vsxParticleEffectStream::save2},
};
} // namespace

bool vsxParticleEffect::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                                   bool copying)
{
  // The guard is set before the parent's load and asked after it, since the signature and
  // everything the effect's own part fills are members.
  DeleteGuard guard(this);
  if (!Parent::loadStream(stream, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  vsxParticleEffectStream::Context context{0};
  return vsxLoadVersionedStream(*this, stream, "vsxParticleEffect", mStreamSignature, kEffectVersions, context);
}

bool vsxParticleEffect::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // Tested before the parent's part is written, so a repeat within one save pass adds neither part
  // to the stream.
  if (serialiseKey == getLastSaveKey())
    return true;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  vsxParticleEffectStream::Context context{serialiseKey};
  return vsxSaveVersionedStream(*this, stream, "vsxParticleEffect", mStreamSignature, 2, kEffectVersions, context);
}

// ---- files ---------------------------------------------------------------------------------------------------

bool vsxParticleEffect::loadEffect(const char* file)
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph) {
    Con::warnf("vsxParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!");
    return false;
  }
  const std::string path = vsxExpandStreamPath(file);
  ResManager* resources = ResManager::get();
  // A missing resource manager is handled as a file that could not be opened.
  Stream* stream = resources ? resources->openStream(path.c_str()) : nullptr;
  if (!stream) {
    Con::warnf("vsxParticleEffect::loadEffect() - Could not Open File '%s' for Effect Load.", path.c_str());
    return false;
  }
  vsxLoadedObjects none;
  DeleteGuard guard(this);
  const bool loaded = loadStream(*stream, graph, none, false);
  // The stream belongs to the resource manager, so it is closed on every outcome, before the
  // checks that may return and even if the effect is gone.
  resources->closeStream(stream);
  if (guard.isNull())
    return false;
  if (!loaded) {
    Con::warnf("vsxParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!");
    return false;
  }
  // Done after the load, so it replaces whatever lifetime the load left. The path remembered next
  // is the expanded one, and only a successful load changes it.
  setLifetime(0.0f);
  mEffectFile = StringTable::insert(path.c_str());
  return true;
}

bool vsxParticleEffect::saveEffect(const char* file)
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph) {
    Con::warnf("vsxParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!");
    return false;
  }
  const std::string path = vsxExpandStreamPath(file);
  // Tested before the effect is stopped, so a path that cannot be written leaves a playing effect
  // alone.
  if (!vsxCanWriteStreamFile(path.c_str())) {
    Con::warnf("vsxParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.", path.c_str());
    return false;
  }
  // Stopping can run script that deletes the effect, so a false result returns without touching a
  // member.
  if (!stopEffect(false, false))
    return false;
  // The effect is first written to memory and the file only afterwards, so an error while
  // serialising leaves an existing file as it was.
  vsxMemoryStream stream;
  if (!saveStream(stream, graph->getNextSerialiseKey(), 1)) {
    Con::warnf("vsxParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!");
    return false;
  }
  // Tells the two failures apart for the warning: false means the file never opened, true that
  // writing to it failed.
  bool opened = false;
  if (!vsxWriteStreamFile(path.c_str(), stream.getBytes(), opened)) {
    if (opened)
      Con::warnf("vsxParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!");
    else
      Con::warnf("vsxParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.", path.c_str());
    return false;
  }
  // The callback comes last, and no member is used after it, so a script may do what it likes with
  // the effect.
  callScript("onEffectSaved");
  return true;
}

// Replaces this emitter's settings and particles from a file holding a single emitter stream. The
// emitter must already belong to an effect.
bool vsxParticleEmitter::loadEmitter(const char* file)
{
  vsxParticleEffect* effect = mParentEffect;
  if (!effect) {
    Con::warnf("vsxParticleEmitter::loadEmitter() - The emitter is not part of a Scene!");
    return false;
  }
  const std::string path = vsxExpandStreamPath(file);
  ResManager* resources = ResManager::get();
  Stream* stream = resources ? resources->openStream(path.c_str()) : nullptr;
  if (!stream) {
    Con::warnf("vsxParticleEmitter::loadEmitter() - Could not Open File '%s' for Emitter Load.", path.c_str());
    return false;
  }
  const bool loaded = loadStream(*stream);
  resources->closeStream(stream);
  if (!loaded) {
    Con::warnf("vsxParticleEmitter::loadEmitter() - Error Loading Emitter!");
    return false;
  }
  return true;
}

// Saves only this emitter, but stops the whole effect first. The scene graph is reached through
// the parent effect and supplies the new save key, so both must exist.
bool vsxParticleEmitter::saveEmitter(const char* file)
{
  vsxParticleEffect* effect = mParentEffect;
  vsxSceneGraph* graph = effect ? effect->getSceneGraph() : nullptr;
  if (!graph) {
    Con::warnf("vsxParticleEmitter::saveEmitter() - The emitter is not part of a Scene!");
    return false;
  }
  const std::string path = vsxExpandStreamPath(file);
  if (!vsxCanWriteStreamFile(path.c_str())) {
    Con::warnf("vsxParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.", path.c_str());
    return false;
  }
  // The pointer becomes null when the emitter is deleted. Stopping the effect can cause that, so
  // it is checked before the emitter is written, even when the stop itself succeeded.
  SimObjectPtr<vsxParticleEmitter> alive(this);
  if (!effect->stopEffect(false, false) || !alive)
    return false;
  vsxMemoryStream stream;
  if (!saveStream(stream, graph->getNextSerialiseKey())) {
    Con::warnf("vsxParticleEmitter::saveEmitter() - Error Saving Emitter!");
    return false;
  }
  bool opened = false;
  if (!vsxWriteStreamFile(path.c_str(), stream.getBytes(), opened)) {
    if (opened)
      Con::warnf("vsxParticleEmitter::saveEmitter() - Error Saving Emitter!");
    else
      Con::warnf("vsxParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.", path.c_str());
    return false;
  }
  return true;
}
