/*
 * Emits, ages, moves, collides and draws the particles of one emitter, with the clock, position
 * and scale graphs of its parent effect. Particles come from pool blocks and move between a free
 * list and a circular active list. A tick updates or frees the living particles before it emits
 * new ones. checkParticleCollisions has to come before that, because updateParticle reads the
 * collided flag it sets. For drawing, interpolateParticles blends the last two tick positions and
 * renderParticles hands the particles to the image object. Without a parent effect nothing is
 * emitted, updated or drawn.
 */
#include "VSX/particles/vsxParticleEmitter.h"

#include "VSX/common/vsxDebugStats.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/particles/vsxParticleImage.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/console.h"
#include "math/mMathFn.h"

#include <cmath>

IMPLEMENT_CONOBJECT(vsxParticleEmitter);

namespace {

/// The emitter graphs in table order, with their bounds.
const vsxGraphBounds kEmitterGraphs[vsxParticleEmitter::kGraphCount] = {
    {"particlelife_base", 1000, 0, 1000, 2},
    {"particlelife_var", 1000, 0, 2000, 0},
    {"quantity_base", 1000, 0, 1000, 10},
    {"quantity_var", 1000, 0, 2000, 0},
    {"sizex_base", 1000, 0, 1000, 2},
    {"sizex_var", 1000, 0, 2000, 0},
    {"sizex_life", 1, -100, 100, 1},
    {"sizey_base", 1000, 0, 1000, 2},
    {"sizey_var", 1000, 0, 2000, 0},
    {"sizey_life", 1, -100, 100, 1},
    {"speed_base", 1000, 0, 1000, 10},
    {"speed_var", 1000, 0, 2000, 0},
    {"speed_life", 1, -100, 100, 1},
    {"spin_base", 1000, -3600, 3600, 0},
    {"spin_var", 1000, 0, 2000, 0},
    {"spin_life", 1, -100, 100, 1},
    {"fixedforce_base", 1000, -1000, 1000, 0},
    {"fixedforce_var", 1000, 0, 2000, 0},
    {"fixedforce_life", 1, -100, 100, 1},
    {"randommotion_base", 1000, 0, 1000, 0},
    {"randommotion_var", 1000, 0, 2000, 0},
    {"randommotion_life", 1, -100, 100, 1},
    {"emissionforce_base", 1000, -1000, 1000, 5},
    {"emissionforce_var", 1000, 0, 2000, 0},
    {"emissionangle_base", 1000, -3600, 3600, 0},
    {"emissionangle_var", 1000, 0, 720, 0},
    {"emissionarc_base", 1000, 0, 360, 360},
    {"emissionarc_var", 1000, 0, 720, 0},
    {"red_life", 1, 0, 1, 1},
    {"green_life", 1, 0, 1, 1},
    {"blue_life", 1, 0, 1, 1},
    {"visibility_life", 1, 0, 1, 1},
};

const U32 kEmitterSignature = vsxStreamSignature('2', 'D', 'P', 'E');
// The numeric values of the OpenGL blend factors in the names; together they give ordinary alpha
// blending, which is the default of a new emitter.
const U32 GL_SRC_ALPHA_VALUE = 770;
const U32 GL_ONE_MINUS_SRC_ALPHA_VALUE = 771;

/// Clamps into low..high; a value that is not a number gives low.
F32 clampTo(F32 value, F32 low, F32 high)
{
  if (!(value >= low))
    return low;
  return value > high ? high : value;
}

// The limits come from the graph's bounds, not from its keys, so a scaled result can pass the
// highest key but not the bounds.
F32 clampToRange(F32 value, const vsxGraphField& range)
{
  return clampTo(value, range.getMinValue(), range.getMaxValue());
}

// Brings an angle within one full turn of zero: 450 gives 90.
F32 wrapDegrees(F32 degrees) { return mFmod(degrees, 360.0f); }

/// random(low, high) over an ordered range, or low without a draw when the range has no width.
F32 randomBetween(F32 a, F32 b)
{
  const F32 low = a < b ? a : b;
  const F32 high = a < b ? b : a;
  return low == high ? low : vsxGetRandomF(low, high);
}

bool isFinite(const vsxVector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

vsxParticleEmitter::vsxParticleEmitter()
    : vsxGraphOwner("vsxParticleEmitter"), mEmitterName(StringTable::insert("")), mEmissionAccumulator(0.0f),
      mPauseEmission(false), mVisible(true), mFreeParticles(nullptr), mActiveParticleCount(0), mFixedAspect(true),
      mFixedForceDirection(0.0f, -1.0f), mFixedForceAngle(0.0f), mParticleOrientationMode(VSX_PARTICLE_FIXED),
      mAlignAngleOffset(0.0f), mKeepAligned(false), mRandomAngleOffset(0.0f), mRandomArc(360.0f),
      mFixedAngleOffset(0.0f), mEmitterType(VSX_EMITTER_POINT), mFrame(0), mImageMapName(StringTable::insert("")),
      mAnimationName(StringTable::insert("")), mUsingAnimation(false), mPivotPoint(0.5f, 0.5f),
      mUseEffectEmission(true), mLinkEmissionRotation(false), mIntenseParticles(false), mSingleParticle(false),
      mAttachPositionToEmitter(false), mAttachRotationToEmitter(false), mFirstInFrontOrder(false),
      mBlendStatus(true), mSrcBlendFactor(GL_SRC_ALPHA_VALUE), mDstBlendFactor(GL_ONE_MINUS_SRC_ALPHA_VALUE),
      mEmitterCollisionStatus(true), mLastSaveKey(1), mStreamSignature(kEmitterSignature)
{
  // The list head is a sentinel in a ring. Pointing at itself means empty, and linking or
  // unlinking a particle then needs no null checks. From the head, prev is the newest particle and
  // next the oldest.
  mActiveParticles.next = &mActiveParticles;
  mActiveParticles.prev = &mActiveParticles;
  // The graphs are there from the start, so an emitter that no effect initialised still answers by name.
  for (U32 i = 0; i < kGraphCount; i++) {
    // A table row holds the name, the longest time, the lowest and highest value and the default.
    // The _life graphs end at time 1 because they are read at age divided by lifetime; the others
    // are read at the effect's age. Row order must match the EG_ indices, since mGraphs is indexed
    // by them.
    const vsxGraphBounds& b = kEmitterGraphs[i];
    mGraphs[i].setBounds(b.maxTime, b.minValue, b.maxValue, b.defaultValue);
    registerGraph(b.name, &mGraphs[i]);
  }
  mImage = new vsxParticleImage;
  // The corners are derived from the pivot, so they have to be filled once before the first
  // particle is drawn.
  updatePivotCorners();
}

vsxParticleEmitter::~vsxParticleEmitter()
{
  // Nodes keep their animation when they are freed and reused, so the whole of each block is
  // walked here, not just the living particles. The image object destroys those animations and
  // therefore has to be deleted last.
  clearParticles();
  for (vsxParticle* block : mParticleBlocks) {
    for (U32 i = 0; i < kParticleBlockSize; i++)
      mImage->destroyParticleAnimation(&block[i]);
    delete[] block;
  }
  mParticleBlocks.clear();
  delete mImage;
}

void vsxParticleEmitter::initialise(vsxParticleEffect* effect)
{
  // Sets the parent and puts the settings below back to their defaults. The graphs, the living
  // particles and the emission accumulator are not touched. The force angle and the pivot go
  // through their setters because a direction and four corners are derived from them.
  mParentEffect = effect;
  mFixedAspect = true;
  setFixedForceAngle(0.0f);
  mFixedAngleOffset = 0.0f;
  mAlignAngleOffset = 0.0f;
  mRandomAngleOffset = 0.0f;
  mRandomArc = 360.0f;
  mParticleOrientationMode = VSX_PARTICLE_FIXED;
  mKeepAligned = false;
  mEmitterType = VSX_EMITTER_POINT;
  setPivotPoint(vsxVector(0.5f, 0.5f));
  mUsingAnimation = false;
  mImage->clearImageMap();
  mLinkEmissionRotation = mIntenseParticles = mSingleParticle = false;
  mAttachPositionToEmitter = mAttachRotationToEmitter = mFirstInFrontOrder = false;
  mUseEffectEmission = true;
  mBlendStatus = true;
  mSrcBlendFactor = GL_SRC_ALPHA_VALUE;
  mDstBlendFactor = GL_ONE_MINUS_SRC_ALPHA_VALUE;
}

vsxParticleEffect* vsxParticleEmitter::getParentEffect() const { return mParentEffect; }

void vsxParticleEmitter::setParentEffect(vsxParticleEffect* effect) { mParentEffect = effect; }

// ---- settings ------------------------------------------------------------------------------------------------

void vsxParticleEmitter::setVisible(bool visible)
{
  mVisible = visible;
  if (!visible)
    clearParticles();
}

void vsxParticleEmitter::setEmitterName(const char* name) { mEmitterName = StringTable::insert(name ? name : ""); }

void vsxParticleEmitter::setFixedForceAngle(F32 degrees)
{
  // Angle 0 points along negative y and 90 along positive x, the same convention emission angles
  // use. The direction is kept as a unit vector so that updateParticle needs no trigonometry for
  // it.
  mFixedForceAngle = degrees;
  F32 s, c;
  mSinCos(mDegToRad(degrees), s, c);
  mFixedForceDirection.set(s, -c);
}

void vsxParticleEmitter::updatePivotCorners()
{
  // The corners of a unit quad relative to the pivot, in ring order. A pivot of (0.5, 0.5) gives
  // -0.5 to 0.5 on both axes; a pivot of (0, 0) gives 0 to 1, so the quad hangs from its first
  // corner. Particle size and rotation are applied later through quadMatrix.
  const F32 px = mPivotPoint.x, py = mPivotPoint.y;
  mPivotCorners[0].set(-px, -py);
  mPivotCorners[1].set(1.0f - px, -py);
  mPivotCorners[2].set(1.0f - px, 1.0f - py);
  mPivotCorners[3].set(-px, 1.0f - py);
}

void vsxParticleEmitter::setPivotPoint(const vsxVector& pivot)
{
  mPivotPoint = pivot;
  updatePivotCorners();
}

void vsxParticleEmitter::setSingleParticle(bool on)
{
  mSingleParticle = on;
  // Particles emitted in the other mode must go: in single mode age does not end a particle, so a
  // leftover stream would stay on screen.
  clearParticles();
}

void vsxParticleEmitter::setAttachPositionToEmitter(bool on)
{
  vsxParticleEffect* effect = mParentEffect;
  // Positions are relative to the effect while attached and in the scene's space otherwise, so
  // living particles are converted on a change. With the effect at (10, 5), a particle at (12, 5)
  // becomes (2, 0). The comparison keeps a repeated call from subtracting the offset twice.
  if (effect && on != mAttachPositionToEmitter) {
    const vsxVector offset = effect->getPosition();
    for (vsxParticle* p = getOldestParticle(); p; p = getNextParticle(p))
      p->position = on ? p->position - offset : p->position + offset;
  }
  mAttachPositionToEmitter = on;
}

void vsxParticleEmitter::setBlending(bool on, U32 source, U32 destination)
{
  mBlendStatus = on;
  mSrcBlendFactor = source;
  mDstBlendFactor = destination;
}

bool vsxParticleEmitter::setImageMap(const char* name, U32 frame)
{
  if (!name || !name[0])
    return false;
  // Nothing in the emitter changes until the image object has accepted the map, so a refusal
  // leaves the old settings and particles in place.
  if (!mImage->setImageMap(name, frame))
    return false;
  mUsingAnimation = false;
  mImageMapName = StringTable::insert(name);
  mFrame = frame;
  clearParticles();
  return true;
}

bool vsxParticleEmitter::setAnimationName(const char* name)
{
  // As with the image map, the name and the flag change after the animation is accepted.
  // initialiseParticle reads the stored name to start the animation of a new particle.
  if (!mImage->playEmitterAnimation(name))
    return false;
  mUsingAnimation = true;
  mAnimationName = StringTable::insert(name ? name : "");
  return true;
}

bool vsxParticleEmitter::hasImageSource() const
{
  // Only the source in use counts: an image map that is still set does not help while animation is
  // switched on. renderParticles draws nothing when this is false.
  return mUsingAnimation ? mImage->hasEmitterAnimation() : mImage->hasImageMap();
}

void vsxParticleEmitter::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  vsxParticleEmitter* target = dynamic_cast<vsxParticleEmitter*>(object);
  if (!target)
    return;
  // Copies settings and graphs, not living particles. A target that is not an emitter gets only
  // what the parent class copies.
  target->mFixedAspect = mFixedAspect;
  target->mFixedForceDirection = mFixedForceDirection;
  target->mFixedForceAngle = mFixedForceAngle;
  target->mParticleOrientationMode = mParticleOrientationMode;
  target->mAlignAngleOffset = mAlignAngleOffset;
  target->mKeepAligned = mKeepAligned;
  target->mRandomAngleOffset = mRandomAngleOffset;
  target->mRandomArc = mRandomArc;
  target->mFixedAngleOffset = mFixedAngleOffset;
  target->mEmitterType = mEmitterType;
  if (mImageMapName[0])
    target->setImageMap(mImageMapName, mFrame);
  if (mAnimationName[0])
    target->setAnimationName(mAnimationName);
  // Has to follow the two calls above, since setImageMap clears this flag and setAnimationName
  // sets it. An emitter that has both names would otherwise end up with animation on, whatever the
  // source uses.
  target->mUsingAnimation = mUsingAnimation;
  // Through the setter, so that the target's corners are rebuilt along with its pivot.
  target->setPivotPoint(mPivotPoint);
  target->mUseEffectEmission = mUseEffectEmission;
  target->mLinkEmissionRotation = mLinkEmissionRotation;
  target->mIntenseParticles = mIntenseParticles;
  target->mSingleParticle = mSingleParticle;
  target->mAttachPositionToEmitter = mAttachPositionToEmitter;
  target->mAttachRotationToEmitter = mAttachRotationToEmitter;
  target->mFirstInFrontOrder = mFirstInFrontOrder;
  target->mBlendStatus = mBlendStatus;
  target->mSrcBlendFactor = mSrcBlendFactor;
  target->mDstBlendFactor = mDstBlendFactor;
  target->mEmitterCollisionStatus = mEmitterCollisionStatus;
  for (U32 i = 0; i < kGraphCount; i++)
    mGraphs[i].copyTo(target->mGraphs[i]);
}

// ---- the particle pool ---------------------------------------------------------------------------------------

void vsxParticleEmitter::createParticleBlock()
{
  // Blocks stay allocated until the destructor, so pointers to particles remain valid while the
  // pool grows.
  vsxParticle* block = new vsxParticle[kParticleBlockSize];
  mParticleBlocks.push_back(block);
  for (U32 i = 0; i < kParticleBlockSize; i++) {
    // Free particles are chained through prev alone. Each one points to its successor in the
    // block, and the last to whatever was free before, so the whole block joins the front of the
    // free list.
    block[i].prev = i + 1 < kParticleBlockSize ? &block[i + 1] : mFreeParticles;
  }
  mFreeParticles = &block[0];
}

vsxParticle* vsxParticleEmitter::createParticle()
{
  // The pool grows only when the free list is empty, so later emission reuses dead particles
  // first.
  if (!mFreeParticles)
    createParticleBlock();
  vsxParticle* p = mFreeParticles;
  mFreeParticles = p->prev;

  // Every field starts from a defined value, whatever the node held before; the node keeps its animation.
  vsxParticleAnimation* animation = p->animation;
  *p = vsxParticle();
  p->animation = animation;
  // Linked in just before the sentinel, which makes it the newest. The list therefore stays in
  // order of creation, and drawing order depends on that.
  p->prev = mActiveParticles.prev;
  p->next = &mActiveParticles;
  mActiveParticles.prev->next = p;
  mActiveParticles.prev = p;
  mActiveParticleCount++;
  initialiseParticle(p);
  return p;
}

void vsxParticleEmitter::freeParticle(vsxParticle* p)
{
  // From here on prev is the free-list link and no longer leads to an older active particle. Loops
  // that may free a particle must read its prev beforehand.
  p->prev->next = p->next;
  p->next->prev = p->prev;
  p->next = nullptr;
  p->prev = mFreeParticles;
  mFreeParticles = p;
  mActiveParticleCount--;
}

void vsxParticleEmitter::clearParticles()
{
  while (mActiveParticleCount)
    freeParticle(mActiveParticles.prev);
}

void vsxParticleEmitter::playEmitter(bool resetParticles)
{
  // Time gathered before a restart must not count towards emission. Particles already alive
  // survive when resetParticles is false.
  mEmissionAccumulator = 0.0f;
  if (resetParticles)
    clearParticles();
  mPauseEmission = false;
}

void vsxParticleEmitter::stopEmitter()
{
  // Stops new particles; a stream that is already out keeps being updated and dies by age.
  mPauseEmission = true;
  // A single particle never dies by itself.
  if (mSingleParticle)
    clearParticles();
}

// ---- one tick ------------------------------------------------------------------------------------------------

void vsxParticleEmitter::integrateParticles(F32, F32 elapsed, vsxDebugStats* stats)
{
  vsxParticleEffect* effect = mParentEffect;
  if (!effect)
    return;

  // Runs from newest to oldest. Particles created further down are not aged in this tick; they had
  // their first update, with no time step, when they were created.
  for (vsxParticle* p = mActiveParticles.prev; p != &mActiveParticles;) {
    vsxParticle* older = p->prev;
    p->age += elapsed;
    // A lifetime of zero frees even a single particle, which keeps the division in the other
    // branch from dividing by zero. If emission is not paused, the single particle is then
    // replaced below in the same tick.
    if ((!mSingleParticle && p->lifetime < p->age) || p->lifetime == 0.0f)
      freeParticle(p);
    else
      updateParticle(p, p->age / p->lifetime, elapsed);
    p = older;
  }

  if (!mPauseEmission) {
    if (mSingleParticle) {
      if (mActiveParticleCount == 0)
        createParticle();
    } else {
      const F32 t = effect->getEffectAge();
      // The accumulator holds seconds, not particles. At 10 per second and ticks of 0.03, nothing
      // is due until it reaches 0.12; then floor(1.2) gives one particle, 0.1 is paid off and 0.02
      // carries over.
      mEmissionAccumulator += elapsed;
      const F32 base = mGraphs[EG_QUANTITY_BASE].getGraphValue(t);
      const F32 half = mGraphs[EG_QUANTITY_VAR].getGraphValue(t) * 0.5f;
      const F32 scale = Con::getFloatVariable("$pref::VSX::particleEngineQuantityScale", 1.0f) *
                        effect->graph(FG_QUANTITY_SCALE).getGraphValue(t);
      // The variation is a full width around the base: base 10 and variation 4 give 8 to 12 before
      // scaling. The scaled rate is held within the bounds of the base graph.
      const F32 quantity = clampToRange((vsxGetRandomF(-half, half) + base) * scale, mGraphs[EG_QUANTITY_BASE]);
      if (!(quantity > 0.0f) || !std::isfinite(quantity) || !std::isfinite(mEmissionAccumulator)) {
        // Nothing is owed while nothing is emitted: time kept now would come out later as one burst.
        mEmissionAccumulator = 0.0f;
      } else {
        F64 owed = std::floor(F64(mEmissionAccumulator) * F64(quantity));
        // At the rate in force a tick emits what its own time accounts for, plus the one particle carried over;
        // more means the accumulator held time no rate covered, which is dropped instead of burst.
        const F64 allowed = std::min(std::floor(F64(quantity) * F64(elapsed)) + 1.0, F64(kMaxEmissionPerTick));
        // Suppose 0.5 seconds have built up at a low rate and the rate jumps to 100 with a tick of
        // 0.032. 53 particles would be due, but floor(3.2) + 1 allows 4, and the rest of the time
        // is discarded.
        if (owed > allowed) {
          owed = allowed;
          mEmissionAccumulator = 0.0f;
        } else if (owed > 0.0) {
          mEmissionAccumulator = std::max(0.0f, mEmissionAccumulator - F32(owed) / quantity);
        }
        if (mFabs(mEmissionAccumulator) < 0.0001f)
          mEmissionAccumulator = 0.0f;
        // Particles refused at the active limit are lost, not postponed, because their time has
        // already been taken off the accumulator.
        for (U32 n = U32(owed); n > 0 && mActiveParticleCount < kMaxActiveParticles; n--)
          createParticle();
      }
    }
  }

  if (stats) {
    // Added rather than assigned, so several emitters can report into the same statistics.
    stats->particlesFree += getParticlePoolSize();
    stats->particlesUsed += mActiveParticleCount;
  }
}

void vsxParticleEmitter::initialiseParticle(vsxParticle* p)
{
  vsxParticleEffect* effect = mParentEffect;
  if (!effect)
    return;
  const F32 t = effect->getEffectAge();
  p->collided = false;

  // Position.
  const vsxVector effectBase = mAttachPositionToEmitter ? vsxVector(0.0f, 0.0f) : vsxVector(effect->getPosition());
  if (mSingleParticle || mEmitterType == VSX_EMITTER_POINT) {
    p->position = effectBase;
  } else if (mEmitterType <= VSX_EMITTER_AREA) {
    const vsxVector half = effect->getHalfSize();
    // Corners of the effect's box around its centre. The line types take the middle of one axis
    // and a random point on the other; the area type takes a random point on both.
    const vsxVector c0(-half.x, -half.y), c1(half.x, -half.y), c3(-half.x, half.y);
    vsxVector local;
    if (mEmitterType == VSX_EMITTER_LINEX) {
      local.y = (c0.y + c3.y) * 0.5f;
      local.x = randomBetween(c0.x, c1.x);
    } else if (mEmitterType == VSX_EMITTER_LINEY) {
      local.x = (c0.x + c1.x) * 0.5f;
      local.y = randomBetween(c0.y, c3.y);
    } else {
      local.y = randomBetween(c0.y, c3.y);
      local.x = randomBetween(c0.x, c1.x);
    }
    vsxRotationMatrix m;
    // With position and rotation both attached, the effect's rotation is left out of the stored
    // offset; both attach flags and the effect's render rotation are passed on at drawing time.
    if (!(mAttachPositionToEmitter && mAttachRotationToEmitter))
      m = effect->getParentPhysics().getRotationMatrix();
    p->position = effectBase + local.mulMatrix(m);
  }

  // Life and starting values.
  p->age = 0.0f;
  p->lifetime = vsxGraphField::getScaledBaseVariationValue(mGraphs[EG_PARTICLELIFE_BASE], mGraphs[EG_PARTICLELIFE_VAR],
                                                           effect->graph(FG_PARTICLELIFE_SCALE), t);
  p->baseSize.x = vsxGraphField::getScaledBaseVariationValue(mGraphs[EG_SIZEX_BASE], mGraphs[EG_SIZEX_VAR],
                                                             effect->graph(FG_SIZEX_SCALE), t);
  // A fixed aspect reuses the width, random part included. A second draw would give a different
  // height.
  p->baseSize.y = mFixedAspect ? p->baseSize.x
                               : vsxGraphField::getScaledBaseVariationValue(mGraphs[EG_SIZEY_BASE], mGraphs[EG_SIZEY_VAR],
                                                                            effect->graph(FG_SIZEY_SCALE), t);
  p->size.set(-1.0f, -1.0f);
  if (!mSingleParticle)
    p->baseSpeed = vsxGraphField::getScaledBaseVariationValue(mGraphs[EG_SPEED_BASE], mGraphs[EG_SPEED_VAR],
                                                              effect->graph(FG_SPEED_SCALE), t);
  p->baseSpin = vsxGraphField::getScaledBaseVariationValue(mGraphs[EG_SPIN_BASE], mGraphs[EG_SPIN_VAR],
                                                           effect->graph(FG_SPIN_SCALE), t);
  p->baseFixedForce = vsxGraphField::getScaledBaseVariationValue(mGraphs[EG_FIXEDFORCE_BASE], mGraphs[EG_FIXEDFORCE_VAR],
                                                                 effect->graph(FG_FIXEDFORCE_SCALE), t);
  if (!mSingleParticle)
    p->baseRandomMotion = vsxGraphField::getScaledBaseVariationValue(
        mGraphs[EG_RANDOMMOTION_BASE], mGraphs[EG_RANDOMMOTION_VAR], effect->graph(FG_RANDOMMOTION_SCALE), t);

  // Emission direction.
  F32 theta = 0.0f;
  if (!mSingleParticle) {
    // The effect's graphs or the emitter's own supply the direction. g[0] to g[5] rely on the six
    // emission graphs being neighbours in both tables, so neither order may change.
    vsxGraphField* g = mUseEffectEmission ? &effect->graph(FG_EMISSIONFORCE_BASE) : &mGraphs[EG_EMISSIONFORCE_BASE];
    // Both tables keep force, angle and arc as consecutive base/variation pairs.
    const F32 force = vsxGraphField::getBaseVariationValue(g[0], g[1], t);
    F32 angle = vsxGraphField::getBaseVariationValue(g[2], g[3], t);
    const F32 arc = vsxGraphField::getBaseVariationValue(g[4], g[5], t);
    if (mLinkEmissionRotation)
      angle += effect->getRotation();
    // The arc is centred on the angle: angle 90 and arc 60 give 60 to 120 degrees.
    theta = wrapDegrees(vsxGetRandomF(angle - arc * 0.5f, angle + arc * 0.5f));
    F32 s, c;
    mSinCos(mDegToRad(theta), s, c);
    // At 90 degrees a force of 5 gives (5, 0), at 0 degrees (0, -5). A single particle skips this
    // block and is not moved by updateParticle.
    p->velocity.set(s * force, -c * force);
  }

  switch (mParticleOrientationMode) {
  case VSX_PARTICLE_ALIGNED: p->rotation = wrapDegrees(theta - mAlignAngleOffset); break;
  case VSX_PARTICLE_FIXED: p->rotation = wrapDegrees(mFixedAngleOffset); break;
  case VSX_PARTICLE_RANDOM:
    p->rotation = wrapDegrees(vsxGetRandomF(mRandomAngleOffset - mRandomArc * 0.5f, mRandomAngleOffset + mRandomArc * 0.5f));
    break;
  default: break;
  }

  const vsxGraphField& visibility = mGraphs[EG_VISIBILITY_LIFE];
  p->colour.red = clampToRange(mGraphs[EG_RED_LIFE].getGraphValue(0.0f), mGraphs[EG_RED_LIFE]);
  p->colour.green = clampToRange(mGraphs[EG_GREEN_LIFE].getGraphValue(0.0f), mGraphs[EG_GREEN_LIFE]);
  p->colour.blue = clampToRange(mGraphs[EG_BLUE_LIFE].getGraphValue(0.0f), mGraphs[EG_BLUE_LIFE]);
  p->colour.alpha = clampToRange(
      visibility.getGraphValue(0.0f) * effect->graph(FG_VISIBILITY_SCALE).getGraphValue(0.0f), visibility);

  if (mUsingAnimation)
    mImage->playParticleAnimation(p, mAnimationName);

  // Sizes are clamped to zero or more, so -1 cannot match and the first update is sure to build
  // quadMatrix, even for a particle that does not spin.
  p->lastSize.set(-1.0f, -1.0f);
  // Has to precede the update, which copies postTickPosition into the other two. A new particle
  // would otherwise be interpolated from a place it never was.
  p->renderPosition = p->postTickPosition = p->preTickPosition = p->position;
  // A zero step fills in size, colour and corners without moving the particle, so it can be drawn
  // before its first full tick.
  updateParticle(p, 0.0f, 0.0f);
}

void vsxParticleEmitter::updateParticle(vsxParticle* p, F32 t, F32 dt)
{
  vsxParticleEffect* effect = mParentEffect;
  if (!effect)
    return;
  // Last tick's end becomes this tick's start; the new end is stored at the bottom, and
  // interpolateParticles blends between the two.
  p->preTickPosition = p->postTickPosition;
  p->renderPosition = p->postTickPosition;

  // The _life graphs are factors on the value drawn at birth: a base size of 2 with a life value
  // of 0.5 gives 1. The result is clamped to the bounds of the matching base graph.
  p->size.x = clampToRange(mGraphs[EG_SIZEX_LIFE].getGraphValue(t) * p->baseSize.x, mGraphs[EG_SIZEX_BASE]);
  p->size.y = mFixedAspect ? p->size.x
                           : clampToRange(mGraphs[EG_SIZEY_LIFE].getGraphValue(t) * p->baseSize.y, mGraphs[EG_SIZEY_BASE]);
  p->speed = clampToRange(mGraphs[EG_SPEED_LIFE].getGraphValue(t) * p->baseSpeed, mGraphs[EG_SPEED_BASE]);
  if (mParticleOrientationMode != VSX_PARTICLE_ALIGNED || !mKeepAligned)
    p->spin = mGraphs[EG_SPIN_LIFE].getGraphValue(t) * p->baseSpin;
  p->fixedForce =
      clampToRange(mGraphs[EG_FIXEDFORCE_LIFE].getGraphValue(t) * p->baseFixedForce, mGraphs[EG_FIXEDFORCE_BASE]);
  p->randomMotion = clampToRange(mGraphs[EG_RANDOMMOTION_LIFE].getGraphValue(t) * p->baseRandomMotion,
                                 mGraphs[EG_RANDOMMOTION_BASE]);

  const vsxGraphField& visibility = mGraphs[EG_VISIBILITY_LIFE];
  p->colour.red = clampToRange(mGraphs[EG_RED_LIFE].getGraphValue(t), mGraphs[EG_RED_LIFE]);
  p->colour.green = clampToRange(mGraphs[EG_GREEN_LIFE].getGraphValue(t), mGraphs[EG_GREEN_LIFE]);
  p->colour.blue = clampToRange(mGraphs[EG_BLUE_LIFE].getGraphValue(t), mGraphs[EG_BLUE_LIFE]);
  p->colour.alpha =
      clampToRange(visibility.getGraphValue(t) * effect->graph(FG_VISIBILITY_SCALE).getGraphValue(t), visibility);

  if (mUsingAnimation)
    mImage->updateParticleAnimation(p, dt);

  if (!mSingleParticle) {
    if (mFabs(p->randomMotion) >= 0.0001f) {
      const F32 h = p->randomMotion * 0.5f;
      const F32 rx = vsxGetRandomF(-h, h);
      const F32 ry = vsxGetRandomF(-h, h);
      p->velocity += vsxVector(rx * dt, ry * dt);
    }
    // Forces change the velocity before the move, so they already count in this tick's position.
    // Speed is not folded into the velocity; it scales only the step below.
    if (mFabs(p->fixedForce) >= 0.0001f)
      p->velocity += mFixedForceDirection * p->fixedForce * dt;
    // A collided particle was already placed at its contact point by checkParticleCollisions.
    // Moving it again would carry it past the surface.
    if (!p->collided)
      p->position += p->velocity * p->speed * dt;
  }

  bool recompute = false;
  if (mParticleOrientationMode == VSX_PARTICLE_ALIGNED && mKeepAligned) {
    // Recovers the emission angle from the velocity: (5, 0) gives 90, and (-5, 0) gives -90, which
    // becomes 270.
    F32 d = mRadToDeg(mAtan(p->velocity.x, -p->velocity.y));
    if (d < 0.0f)
      d += 360.0f;
    p->rotation = -d - mAlignAngleOffset;
    recompute = true;
  } else {
    const bool spinning = mFabs(p->spin) >= 0.0001f;
    if (spinning)
      p->rotation = wrapDegrees(p->rotation + p->spin * dt);
    // The matrix depends on rotation and size alone, so it is kept while neither changes. The
    // corners are rebuilt each time regardless, because the position may have moved.
    if (spinning || p->size != p->lastSize) {
      recompute = true;
      p->lastSize = p->size;
    }
  }
  if (recompute) {
    vsxRotationMatrix r;
    r.setAngle(p->rotation);
    r.transpose().scaleColumns(p->size, p->quadMatrix);
  }

  vsxTransformQuad(p->quadMatrix, mPivotCorners, p->position, p->corners);
  p->postTickPosition = p->position;
}

void vsxParticleEmitter::interpolateParticles(F32 delta)
{
  for (vsxParticle* p = mActiveParticles.prev; p != &mActiveParticles; p = p->prev) {
    // delta is the part of the tick still to come: 1 gives the old position and 0 the new one.
    // Going from 10 to 20 with delta 0.25 gives 17.5.
    p->renderPosition = p->preTickPosition * delta + p->postTickPosition * (1.0f - delta);
    vsxTransformQuad(p->quadMatrix, mPivotCorners, p->renderPosition, p->corners);
  }
}

bool vsxParticleEmitter::checkParticleCollisions(vsxParticleEffect* effect, F32 elapsed)
{
  if (!effect || effect != mParentEffect)
    return false;
  vsxSceneGraph* graph = effect->getSceneGraph();
  if (!graph)
    return false;
  const vsxPhysics& body = effect->getParentPhysics();
  const F32 restitution = body.getRestitution();
  const U32 groups = effect->getCollisionGroups();
  const U32 layers = effect->getCollisionLayers();
  const S32 response = body.getCollisionResponseMode();

  bool hit = false;
  for (vsxParticle* p = mActiveParticles.prev; p != &mActiveParticles;) {
    // Read before the collision response, because the kill response puts the particle on the free
    // list and overwrites prev.
    vsxParticle* older = p->prev;
    // The flag holds for one check; a particle that hits nothing this time moves normally again.
    p->collided = false;
    const vsxVector end = p->position + p->velocity * p->speed * elapsed;
    // A particle whose values are not numbers cannot be cast through the scene's bins.
    if (isFinite(p->position) && isFinite(end) && graph->pickLine(p->position, end, groups, layers, false, effect) &&
        !graph->getPickResults().empty()) {
      const vsxSceneObject* nearest = graph->getPickResults()[0];
      const F32 f = nearest->getLinePickFraction();
      const vsxVector n = nearest->getLinePickNormal();
      // The hit fraction shortens the path to the contact point. From 0 to 10 with a fraction of
      // 0.4, the particle stops at 4.
      p->position += (end - p->position) * f;
      hit = true;
      bool freed = false;
      switch (response) {
      case VSX_RESPONSE_BOUNCE: {
        const F32 d = p->velocity.dot(n);
        // Mirrors the part of the velocity along the normal. With restitution 1, velocity (3, 4)
        // and normal (0, -1), the dot product is -4 and the result is (3, -4).
        if (mFabs(d) >= 0.0001f)
          p->velocity -= n * (2.0f * d) * restitution;
        break;
      }
      case VSX_RESPONSE_CLAMP: {
        const F32 d = p->velocity.dot(n);
        // Removes the part along the normal so that the particle slides: (3, 4) against normal (0,
        // -1) becomes (3, 0).
        if (mFabs(d) >= 0.0001f)
          p->velocity -= n * d;
        break;
      }
      case VSX_RESPONSE_STICKY: p->velocity.set(0.0f, 0.0f); break;
      case VSX_RESPONSE_KILL:
        freeParticle(p);
        freed = true;
        break;
      default: break;
      }
      if (!freed)
        p->collided = true;
    }
    p = older;
  }
  // The pick results belong to the scene graph and are shared, so the particles' hits are not left
  // behind for later users.
  graph->clearPickResults();
  return hit;
}

void vsxParticleEmitter::renderParticles(const RectF&)
{
  vsxParticleEffect* effect = mParentEffect;
  if (!effect || mActiveParticleCount == 0 || !hasImageSource())
    return;
  vsxParticleImage::DrawState state;
  state.intense = mIntenseParticles;
  state.blend = mBlendStatus;
  state.srcFactor = mSrcBlendFactor;
  state.dstFactor = mDstBlendFactor;
  state.usingAnimation = mUsingAnimation;
  state.attachPosition = mAttachPositionToEmitter;
  state.attachRotation = mAttachRotationToEmitter;
  state.effectRenderPosition = effect->getRenderPosition();
  state.effectRenderRotation = effect->getRenderRotation();
  state.frame = mFrame;
  mImage->beginDraw(state);
  // What is drawn later covers what came before. This branch goes from newest to oldest and leaves
  // the oldest particle on top; the other one leaves the newest on top.
  if (mFirstInFrontOrder) {
    for (vsxParticle* p = mActiveParticles.prev; p != &mActiveParticles; p = p->prev)
      mImage->drawParticle(state, p);
  } else {
    for (vsxParticle* p = mActiveParticles.next; p != &mActiveParticles; p = p->next)
      mImage->drawParticle(state, p);
  }
  mImage->endDraw(state);
}
