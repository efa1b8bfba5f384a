// One sequence playing on a shape instance: where it is in the sequence, how fast it goes, the two key frames
// around its position, and the transition when it blends over from another sequence.
#pragma once

#include "ts/tsBitSet.h"

class TSShapeInstance;
class TSSequence;

class TSThread
{
  friend class TSShapeInstance;

public:
  explicit TSThread(TSShapeInstance* owner);

  /// Puts the thread on a sequence at a position (at most 0.9999 on a cyclic sequence), ending any transition.
  void setSequence(S32 sequenceIndex, F32 position);
  /// Blends over to a sequence from the current pose in duration seconds; without continue-playing the new
  /// sequence stays at its start position until the transition ends.
  void transitionToSequence(S32 sequenceIndex, F32 position, F32 duration, bool continuePlay);

  /// The transition's duration while in transition, else the sequence's.
  F32 getDuration() const;
  /// Moves on by elapsed seconds times the time scale.
  void advanceTime(F32 elapsed);
  /// Moves on by a step in units of the sequence (or of the transition while in one).
  void advancePos(F32 delta);

  /// The two keys around a position of a sequence and the fraction between them; keys always lie inside the
  /// sequence's key frames.
  static void selectKeyframes(F32 position, const TSSequence& sequence, S32* key1, S32* key2, F32* keyPos);

  const TSSequence* getSequence() const { return sequence; }
  S32 getSequenceIndex() const { return sequenceIndex; }
  F32 getPos() const { return pos; }
  F32 getTimeScale() const { return timeScale; }
  void setTimeScale(F32 scale) { timeScale = scale; }
  bool isInTransition() const { return transitionData.inTransition; }
  S32 getKey1() const { return keyNum1; }
  S32 getKey2() const { return keyNum2; }
  F32 getKeyPos() const { return keyPos; }
  F32 getTransitionPos() const { return transitionData.pos; }
  S32 getPriority() const { return priority; }

private:
  void selectKeyframes();
  void fireTriggers(F32 start, F32 end);
  void fireTriggerSpan(S32 loops, F32 start, F32 end);

  S32 priority = 0;
  TSShapeInstance* owner;
  const TSSequence* sequence = nullptr;
  S32 sequenceIndex = -1;
  F32 pos = 0.0f;
  F32 timeScale = 1.0f;
  S32 keyNum1 = 0;
  S32 keyNum2 = 0;
  F32 keyPos = 0.0f;

  struct TransitionData
  {
    bool inTransition = false;
    F32 duration = 0.0f;
    F32 pos = 0.0f;
    F32 direction = 1.0f;
    F32 targetScale = 1.0f;
    TSBitSet oldRotationNodes;
    TSBitSet oldTranslationNodes;
    TSBitSet oldScaleNodes;
    S32 oldSequence = -1;
    F32 oldPos = 0.0f;
  } transitionData;

  struct PathData
  {
    F32 start = 0.0f;
    F32 end = 0.0f;
    S32 loop = 0;
  } path;
  bool makePath = false;
};
