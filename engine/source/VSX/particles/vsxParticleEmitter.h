// A particle emitter: one of the ordered emitters of a particle effect. It creates particles over time, moves,
// sizes, spins, colours and kills them, lets them collide one by one with the scene and draws them as textured
// quads. What it emits is described by 32 keyed graphs: a _base/_var pair over the effect's age sets each
// property's starting value and a _life graph over the particle's own normalised age scales it while it lives.
//
// The emitter never ticks by itself: its effect (its parent) steps, interpolates, collides and draws it. Particles
// come from blocks of 16 nodes recycled through a free list; blocks stay until the emitter is destroyed.
#pragma once

#include "VSX/particles/vsxGraphField.h"
#include "VSX/common/vsxVector.h"
#include "console/simBase.h"
#include "core/tVector.h"
#include "math/mColor.h"
#include "math/mRect.h"

class vsxParticleEffect;
class vsxParticleImage;
struct vsxParticleAnimation;
class Stream;
struct vsxDebugStats;

enum vsxParticleOrientation : U32
{
  VSX_PARTICLE_ALIGNED = 0,
  VSX_PARTICLE_FIXED = 1,
  VSX_PARTICLE_RANDOM = 2,
};

enum vsxEmitterType : U32
{
  VSX_EMITTER_POINT = 0,
  VSX_EMITTER_LINEX = 1,
  VSX_EMITTER_LINEY = 2,
  VSX_EMITTER_AREA = 3,
};

/// One pool node. Everything is set to a defined value when the node is taken for a new particle.
struct vsxParticle
{
  vsxParticle* next = nullptr;
  /// Also the free-list link while the node is free.
  vsxParticle* prev = nullptr;
  /// Moved to a contact point by this tick's collision pass: its own movement is skipped.
  bool collided = false;
  F32 lifetime = 0.0f;
  F32 age = 0.0f;
  vsxVector position;
  vsxVector velocity;
  F32 rotation = 0.0f;
  vsxVector corners[4];
  /// The rotation combined with the size.
  vsxRotationMatrix quadMatrix;
  vsxVector lastSize;
  vsxVector size;
  F32 speed = 0.0f;
  F32 spin = 0.0f;
  F32 fixedForce = 0.0f;
  F32 randomMotion = 0.0f;
  vsxVector baseSize;
  F32 baseSpeed = 0.0f;
  F32 baseSpin = 0.0f;
  F32 baseFixedForce = 0.0f;
  F32 baseRandomMotion = 0.0f;
  ColorF colour{1.0f, 1.0f, 1.0f, 1.0f};
  vsxVector preTickPosition;
  vsxVector postTickPosition;
  vsxVector renderPosition;
  /// The animation an animated particle plays; kept with the node when it goes back to the pool.
  vsxParticleAnimation* animation = nullptr;
};

class vsxParticleEmitter : public SimObject, public vsxGraphOwner
{
  typedef SimObject Parent;

public:
  vsxParticleEmitter();
  ~vsxParticleEmitter() override;

  DECLARE_CONOBJECT(vsxParticleEmitter);

  /// Gives a target emitter this emitter's settings and graphs (not its name, visibility, particles or parent).
  void copyTo(SimObject* object) override;
  /// The emitter stream "2DPE" (see vsxParticleFiles.cpp).
  virtual bool loadStream(Stream& stream);
  virtual bool saveStream(Stream& stream, U32 key);
  /// An emitter file: read into this emitter, or written from it (which stops the effect first).
  bool loadEmitter(const char* file);
  bool saveEmitter(const char* file);

  // ---- called by the effect ---------------------------------------------------------------------------------
  /// Makes effect the parent and sets every default.
  void initialise(vsxParticleEffect* effect);
  /// The owning effect; null before initialise, after the effect let the emitter go, or once it is deleted.
  vsxParticleEffect* getParentEffect() const;
  void setParentEffect(vsxParticleEffect* effect);
  /// One tick of particle life and emission; time is the tick's time, elapsed its length.
  void integrateParticles(F32 time, F32 elapsed, vsxDebugStats* stats);
  void interpolateParticles(F32 delta);
  void renderParticles(const RectF& view);
  /// Moves the particles that would pass through something this tick to the contact; true when any did.
  bool checkParticleCollisions(vsxParticleEffect* effect, F32 elapsed);
  void playEmitter(bool resetParticles);
  void stopEmitter();
  void clearParticles();

  // ---- particles --------------------------------------------------------------------------------------------
  U32 getActiveParticleCount() const { return mActiveParticleCount; }
  U32 getParticlePoolSize() const { return mParticleBlocks.size() * kParticleBlockSize; }
  /// The oldest live particle and the one after a particle (null after the newest).
  vsxParticle* getOldestParticle() const { return mActiveParticleCount ? mActiveParticles.next : nullptr; }
  vsxParticle* getNextParticle(vsxParticle* p) const { return p->next == &mActiveParticles ? nullptr : p->next; }
  /// Takes a node from the pool, appends it as the newest particle and initialises it.
  vsxParticle* createParticle();
  void freeParticle(vsxParticle* particle);

  // ---- settings ---------------------------------------------------------------------------------------------
  bool getVisible() const { return mVisible; }
  void setVisible(bool visible);
  StringTableEntry getEmitterName() const { return mEmitterName; }
  void setEmitterName(const char* name);
  bool getFixedAspect() const { return mFixedAspect; }
  void setFixedAspect(bool on) { mFixedAspect = on; }
  F32 getFixedForceAngle() const { return mFixedForceAngle; }
  const vsxVector& getFixedForceDirection() const { return mFixedForceDirection; }
  void setFixedForceAngle(F32 degrees);
  U32 getParticleOrientationMode() const { return mParticleOrientationMode; }
  void setParticleOrientationMode(U32 mode) { mParticleOrientationMode = mode; }
  F32 getAlignAngleOffset() const { return mAlignAngleOffset; }
  void setAlignAngleOffset(F32 degrees) { mAlignAngleOffset = degrees; }
  bool getKeepAligned() const { return mKeepAligned; }
  void setKeepAligned(bool on) { mKeepAligned = on; }
  F32 getRandomAngleOffset() const { return mRandomAngleOffset; }
  void setRandomAngleOffset(F32 degrees) { mRandomAngleOffset = degrees; }
  F32 getRandomArc() const { return mRandomArc; }
  void setRandomArc(F32 degrees) { mRandomArc = degrees; }
  F32 getFixedAngleOffset() const { return mFixedAngleOffset; }
  void setFixedAngleOffset(F32 degrees) { mFixedAngleOffset = degrees; }
  U32 getEmitterType() const { return mEmitterType; }
  void setEmitterType(U32 type) { mEmitterType = type; }
  /// Static-frame particles: false (with a warning) for an image map that is not valid or a frame it lacks.
  bool setImageMap(const char* name, U32 frame);
  StringTableEntry getImageMapName() const { return mImageMapName; }
  U32 getFrame() const { return mFrame; }
  /// Animated particles: false when the animation does not play.
  bool setAnimationName(const char* name);
  StringTableEntry getAnimationName() const { return mAnimationName; }
  bool getUsingAnimation() const { return mUsingAnimation; }
  const vsxVector& getPivotPoint() const { return mPivotPoint; }
  const vsxVector* getPivotCorners() const { return mPivotCorners; }
  void setPivotPoint(const vsxVector& pivot);
  bool getUseEffectEmission() const { return mUseEffectEmission; }
  void setUseEffectEmission(bool on) { mUseEffectEmission = on; }
  bool getLinkEmissionRotation() const { return mLinkEmissionRotation; }
  void setLinkEmissionRotation(bool on) { mLinkEmissionRotation = on; }
  bool getIntenseParticles() const { return mIntenseParticles; }
  void setIntenseParticles(bool on) { mIntenseParticles = on; }
  bool getSingleParticle() const { return mSingleParticle; }
  void setSingleParticle(bool on);
  bool getAttachPositionToEmitter() const { return mAttachPositionToEmitter; }
  void setAttachPositionToEmitter(bool on);
  bool getAttachRotationToEmitter() const { return mAttachRotationToEmitter; }
  void setAttachRotationToEmitter(bool on) { mAttachRotationToEmitter = on; }
  bool getFirstInFrontOrder() const { return mFirstInFrontOrder; }
  void setFirstInFrontOrder(bool on) { mFirstInFrontOrder = on; }
  bool getBlendStatus() const { return mBlendStatus; }
  U32 getSrcBlendFactor() const { return mSrcBlendFactor; }
  U32 getDstBlendFactor() const { return mDstBlendFactor; }
  void setBlending(bool on, U32 source, U32 destination);
  bool getEmitterCollisionStatus() const { return mEmitterCollisionStatus; }
  void setEmitterCollisionStatus(bool on) { mEmitterCollisionStatus = on; }
  F32 getEmissionAccumulator() const { return mEmissionAccumulator; }
  bool getPauseEmission() const { return mPauseEmission; }

  /// The graph of a name in this emitter's table (see the table in the .cpp).
  vsxGraphField& graph(U32 index) { return mGraphs[index]; }

  static constexpr U32 kParticleBlockSize = 16;
  static constexpr U32 kGraphCount = 32;
  /// The most particles one tick emits, and the most one emitter keeps alive. A valid effect stays far below
  /// both (at most 1000 a second times a scale of 100); an effect file that asks for more gets this many.
  static constexpr U32 kMaxEmissionPerTick = 10000;
  static constexpr U32 kMaxActiveParticles = 100000;

private:
  friend struct vsxParticleEmitterStream;

  void createParticleBlock();
  void initialiseParticle(vsxParticle* p);
  void updateParticle(vsxParticle* p, F32 normalisedAge, F32 elapsed);
  void updatePivotCorners();
  /// Whether the particles have something to draw with.
  bool hasImageSource() const;

  SimObjectPtr<vsxParticleEffect> mParentEffect;
  StringTableEntry mEmitterName;
  vsxVector mPivotCorners[4];
  F32 mEmissionAccumulator;
  bool mPauseEmission;
  bool mVisible;

  Vector<vsxParticle*> mParticleBlocks;
  vsxParticle* mFreeParticles;
  vsxParticle mActiveParticles;
  U32 mActiveParticleCount;

  vsxGraphField mGraphs[kGraphCount];

  bool mFixedAspect;
  vsxVector mFixedForceDirection;
  F32 mFixedForceAngle;
  U32 mParticleOrientationMode;
  F32 mAlignAngleOffset;
  bool mKeepAligned;
  F32 mRandomAngleOffset;
  F32 mRandomArc;
  F32 mFixedAngleOffset;
  U32 mEmitterType;
  /// The image map, the emitter's animation controller and the drawing.
  vsxParticleImage* mImage;
  U32 mFrame;
  StringTableEntry mImageMapName;
  StringTableEntry mAnimationName;
  bool mUsingAnimation;
  vsxVector mPivotPoint;
  bool mUseEffectEmission;
  bool mLinkEmissionRotation;
  bool mIntenseParticles;
  bool mSingleParticle;
  bool mAttachPositionToEmitter;
  bool mAttachRotationToEmitter;
  bool mFirstInFrontOrder;
  bool mBlendStatus;
  U32 mSrcBlendFactor;
  U32 mDstBlendFactor;
  bool mEmitterCollisionStatus;

  U32 mLastSaveKey;
  U32 mStreamSignature;
};

/// Indices of the emitter graphs, in table order.
enum vsxEmitterGraph : U32
{
  EG_PARTICLELIFE_BASE,
  EG_PARTICLELIFE_VAR,
  EG_QUANTITY_BASE,
  EG_QUANTITY_VAR,
  EG_SIZEX_BASE,
  EG_SIZEX_VAR,
  EG_SIZEX_LIFE,
  EG_SIZEY_BASE,
  EG_SIZEY_VAR,
  EG_SIZEY_LIFE,
  EG_SPEED_BASE,
  EG_SPEED_VAR,
  EG_SPEED_LIFE,
  EG_SPIN_BASE,
  EG_SPIN_VAR,
  EG_SPIN_LIFE,
  EG_FIXEDFORCE_BASE,
  EG_FIXEDFORCE_VAR,
  EG_FIXEDFORCE_LIFE,
  EG_RANDOMMOTION_BASE,
  EG_RANDOMMOTION_VAR,
  EG_RANDOMMOTION_LIFE,
  EG_EMISSIONFORCE_BASE,
  EG_EMISSIONFORCE_VAR,
  EG_EMISSIONANGLE_BASE,
  EG_EMISSIONANGLE_VAR,
  EG_EMISSIONARC_BASE,
  EG_EMISSIONARC_VAR,
  EG_RED_LIFE,
  EG_GREEN_LIFE,
  EG_BLUE_LIFE,
  EG_VISIBILITY_LIFE,
};
