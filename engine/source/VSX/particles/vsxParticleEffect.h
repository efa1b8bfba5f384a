// A particle effect: the scene object that shows particles. It owns an ordered list of emitters and 15 keyed
// graphs over its own age (nine _scale graphs that multiply the starting values of every emitter's particles, and
// the emission force, angle and arc pairs emitters may take from it). It plays, drains and stops, ends itself by
// one of four life modes, can be stepped ahead in time, lets its particles collide one by one or collides as a
// whole, and is saved to and loaded from effect files.
#pragma once

#include "VSX/particles/vsxGraphField.h"
#include "VSX/object/vsxSceneObject.h"

#include <vector>

class vsxParticleEmitter;

enum vsxEffectLifeMode : U32
{
  VSX_EFFECT_INFINITE = 0,
  VSX_EFFECT_CYCLE = 1,
  VSX_EFFECT_KILL = 2,
  VSX_EFFECT_STOP = 3,
};

/// Indices of the effect graphs, in table order.
enum vsxEffectGraph : U32
{
  FG_PARTICLELIFE_SCALE,
  FG_QUANTITY_SCALE,
  FG_SIZEX_SCALE,
  FG_SIZEY_SCALE,
  FG_SPEED_SCALE,
  FG_SPIN_SCALE,
  FG_FIXEDFORCE_SCALE,
  FG_RANDOMMOTION_SCALE,
  FG_VISIBILITY_SCALE,
  FG_EMISSIONFORCE_BASE,
  FG_EMISSIONFORCE_VAR,
  FG_EMISSIONANGLE_BASE,
  FG_EMISSIONANGLE_VAR,
  FG_EMISSIONARC_BASE,
  FG_EMISSIONARC_VAR,
};

class vsxParticleEffect : public vsxSceneObject, public vsxGraphOwner
{
  typedef vsxSceneObject Parent;

public:
  /// One list entry: the emitter's id and a reference that clears itself when the emitter is deleted.
  struct EmitterEntry
  {
    SimObjectId id;
    SimObjectPtr<vsxParticleEmitter> emitter;
  };

  vsxParticleEffect();
  ~vsxParticleEffect() override;

  DECLARE_CONOBJECT(vsxParticleEffect);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  void copyTo(SimObject* object) override;
  void postInit() override;
  void safeDelete() override;
  bool checkCollisionSend(F32 elapsed, vsxCollisionStatus& status, vsxDebugStats* stats) override;
  void interpolateTick(F32 delta) override;
  void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                  bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  // ---- emitters ---------------------------------------------------------------------------------------------
  /// A new emitter (null) or an existing one that no other effect lists; the emitter, or null when refused.
  vsxParticleEmitter* addEmitter(vsxParticleEmitter* emitter);
  void removeEmitter(SimObjectId id, bool deleteEmitter);
  /// Stops at once, deletes every listed emitter and empties the list.
  void clearEmitters();
  U32 getEmitterCount() const { return U32(mEmitterList.size()); }
  /// The emitter of a list entry; null when it no longer exists or the index is out of range.
  vsxParticleEmitter* getEmitter(U32 index) const;
  SimObjectId getEmitterId(U32 index) const { return index < mEmitterList.size() ? mEmitterList[index].id : 0; }
  /// The first listed emitter of that name, or null.
  vsxParticleEmitter* findEmitter(const char* name) const;
  /// Whether the emitter is in this effect's list.
  bool listsEmitter(const vsxParticleEmitter* emitter) const;
  void moveEmitter(S32 from, S32 to);

  // ---- playing ----------------------------------------------------------------------------------------------
  bool playEffect(bool resetParticles);
  /// Returns false when the effect is gone afterwards (a callback deleted it).
  bool stopEffect(bool waitForParticles, bool killEffect);
  bool getIsEffectPlaying() const { return mEffectPlaying; }
  bool getWaitingForParticles() const { return mWaitingForParticles; }
  bool getKillEffect() const { return mKillEffect; }
  F32 getEffectAge() const { return mEffectAge; }
  U32 getEffectMode() const { return mEffectMode; }
  F32 getEffectTime() const { return mEffectTime; }
  void setEffectLifeMode(U32 mode, F32 time)
  {
    mEffectMode = mode;
    mEffectTime = time;
  }
  bool getUseEffectCollisions() const { return mUseEffectCollisions; }
  void setUseEffectCollisions(bool on) { mUseEffectCollisions = on; }
  StringTableEntry getEffectFile() const { return mEffectFile; }

  /// Steps the effect ahead from its start; the script result ("true peak time", or "false").
  const char* stepAhead(F32 totalTime, F32 timeStep, bool findPeak, U32 peakLimit);
  /// The most steps one stepping-ahead call takes.
  static constexpr U32 kMaxStepAheadSteps = 100000;
  /// Particle updates one moveEffectTo or findParticlePeak may make at most.
  static constexpr U64 kMaxStepAheadWork = 2000000;

  // ---- files ------------------------------------------------------------------------------------------------
  bool loadEffect(const char* file);
  bool saveEffect(const char* file);

  vsxGraphField& graph(U32 index) { return mGraphs[index]; }
  static constexpr U32 kGraphCount = 15;

  /// The life mode of a name (any case; INFINITE for a name outside the table), and the name of a mode ("" for
  /// a value outside it).
  static U32 getLifeModeValue(const char* name);
  static const char* getLifeModeName(U32 mode);

private:
  friend struct vsxParticleEffectStream;

  void initialiseGraphs();
  /// The start playEffect and stepping ahead share.
  void startPlaying(bool resetParticles);

  static bool setFieldEffectFile(void* object, const char* data);
  static bool setFieldEffectMode(void* object, const char* data);
  static bool setFieldEffectTime(void* object, const char* data);

  StringTableEntry mEffectFile;
  std::vector<EmitterEntry> mEmitterList;
  bool mEffectPlaying;
  F32 mEffectAge;
  F32 mEffectTime;
  bool mWaitingForParticles;
  bool mKillEffect;
  bool mUseEffectCollisions;
  S32 mNextEmitterNumber;
  vsxGraphField mGraphs[kGraphCount];
  U32 mEffectMode;
};

extern const EnumTable gEffectLifeModeTable;
