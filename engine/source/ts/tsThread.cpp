/*
 * Plays a sequence by moving a position, a fraction of the sequence's length, and turning it into
 * two keyframes and a blend fraction between them. Elapsed time enters at advanceTime, which
 * scales it to a fraction for advancePos; that moves any transition first, then the position,
 * fires the triggers passed if the sequence makes a path, and selects the keyframes last. Starting
 * a sequence directly or through a transition also ends by selecting keyframes, so they match the
 * position. Dirty flags and trigger states go to the owning instance.
 */
#include "ts/tsThread.h"

#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

namespace {
/// Truncation toward zero into an S32, defined for every float.
S32 truncateToS32(F32 value)
{
  // NaN is the one value unequal to itself. It must be caught here because it would fail both
  // range tests below and reach the cast, which is undefined for it.
  if (!(value == value))
    return 0;
  // This is the largest float below 2^31, so every value that gets past both limits fits an S32.
  if (value >= 2147483520.0f)
    return 0x7FFFFF80;
  if (value <= -2147483520.0f)
    return -0x7FFFFF80;
  return S32(value);
}
} // namespace

TSThread::TSThread(TSShapeInstance* shapeInstance) : owner(shapeInstance) {}

void TSThread::selectKeyframes(F32 position, const TSSequence& seq, S32* key1, S32* key2, F32* fraction)
{
  const S32 count = seq.numKeyframes;
  S32 k1 = 0, k2 = 0;
  F32 f = 0.0f;
  if (!(position == position))
    position = 0.0f;
  if (count > 0)
  {
    if (seq.isCyclic())
    {
      // A cyclic sequence has as many intervals as keyframes, the last leading back to the first.
      // With 4 keyframes, position 0.875 gives q = 3.5, so keyframes 3 and 0 blend by 0.5.
      // Position 1.0 gives q = 4, which is held at keyframe 3 with fraction 1.
      if (position < 0.0f)
        position = 0.0f;
      const F32 q = position * F32(count);
      k1 = truncateToS32(q);
      if (k1 > count - 1)
        k1 = count - 1;
      f = q - F32(k1);
      if (f > 1.0f)
        f = 1.0f;
      k2 = k1 == count - 1 ? 0 : k1 + 1;
    }
    else if (position >= 1.0f)
    {
      k1 = k2 = count - 1;
      f = 0.0f;
    }
    else
    {
      if (position < 0.0f)
        position = 0.0f;
      // Without wrapping there is one interval fewer: 5 keyframes at position 0.625 give q = 2.5,
      // halfway between keyframes 2 and 3.
      const F32 q = position * F32(count - 1);
      k1 = truncateToS32(q);
      f = q - F32(k1);
      k2 = k1 + 1 < count ? k1 + 1 : count - 1;
    }
  }
  if (key1)
    *key1 = k1;
  if (key2)
    *key2 = k2;
  if (fraction)
    *fraction = f;
}

void TSThread::selectKeyframes()
{
  if (sequence)
    selectKeyframes(pos, *sequence, &keyNum1, &keyNum2, &keyPos);
}

void TSThread::setSequence(S32 index, F32 position)
{
  owner->clearTransition(this);
  // This points into the shape's vector, so it holds only while that vector is not reallocated.
  // The index must be valid, as it is not checked.
  sequence = &owner->getShape()->sequences[size_t(index)];
  sequenceIndex = index;
  priority = sequence->priority;
  makePath = sequence->testFlags(TSSequence::MakePath);
  pos = position == position ? position : 0.0f;
  if (sequence->isCyclic() && pos > 0.9999f)
    pos = 0.9999f;
  selectKeyframes();
}

void TSThread::transitionToSequence(S32 index, F32 position, F32 duration, bool continuePlay)
{
  TransitionData& t = transitionData;
  if (sequence)
  {
    if (t.inTransition)
    {
      t.oldRotationNodes.overlap(sequence->rotationMatters);
      t.oldTranslationNodes.overlap(sequence->translationMatters);
      t.oldScaleNodes.overlap(sequence->scaleMatters);
    }
    else
    {
      t.oldRotationNodes = sequence->rotationMatters;
      t.oldTranslationNodes = sequence->translationMatters;
      t.oldScaleNodes = sequence->scaleMatters;
    }
  }
  // The old position and sequence must be saved before they are overwritten below; advancePos
  // returns to them when a transition is rewound past its start.
  t.oldPos = pos;
  t.oldSequence = sequenceIndex;
  t.duration = duration == duration ? duration : 0.0f;
  t.pos = 0.0f;
  // Multiplying later steps by this sign makes a transition begun in reverse still progress from 0
  // to 1; changing the sign of the time scale midway rewinds it.
  t.direction = timeScale > 0.0f ? 1.0f : -1.0f;
  t.targetScale = continuePlay ? 1.0f : 0.0f;
  t.inTransition = true;

  sequence = &owner->getShape()->sequences[size_t(index)];
  sequenceIndex = index;
  priority = sequence->priority;
  makePath = sequence->testFlags(TSSequence::MakePath);
  pos = position == position ? position : 0.0f;
  if (sequence->isCyclic() && pos > 0.9999f)
    pos = 0.9999f;
  selectKeyframes();
}

F32 TSThread::getDuration() const
{
  if (transitionData.inTransition)
    return transitionData.duration;
  return sequence ? sequence->duration : 0.0f;
}

void TSThread::advanceTime(F32 elapsed)
{
  const F32 step = timeScale * elapsed;
  if (!std::isfinite(step) || step == 0.0f)
    return;
  const F32 duration = getDuration();
  // The direction times itself is 1, so advancePos adds a whole 1.0 to the transition position and
  // ends it, whichever way time runs.
  if (transitionData.inTransition && !(duration > 0.0f))
  {
    // A transition without duration is over at the first step.
    advancePos(transitionData.direction);
    return;
  }
  if (!(duration > 0.0f))
    return; // a sequence without duration does not move
  const F32 delta = step / duration;
  if (std::isfinite(delta))
    advancePos(delta);
}

void TSThread::advancePos(F32 delta)
{
  if (!sequence || !std::isfinite(delta))
    return;
  if (std::fabs(delta) > 0.00001f)
    owner->setDirty(sequence->dirtyFlags | (transitionData.inTransition ? U32(TSShapeInstance::TransformDirty) : 0u));

  if (transitionData.inTransition)
  {
    transitionData.pos += delta * transitionData.direction;
    if (transitionData.pos < 0.0f || transitionData.pos >= 1.0f)
    {
      const bool backwards = transitionData.pos < 0.0f;
      const S32 oldSequence = transitionData.oldSequence;
      const F32 oldPos = transitionData.oldPos;
      owner->clearTransition(this);
      if (backwards && oldSequence >= 0)
        owner->setSequence(this, oldSequence, oldPos);
    }
    const F32 duration = sequence->duration;
    // The step was a fraction of the transition and becomes one of the sequence: 0.5 of a 0.2
    // second transition is 0.1 seconds, or 0.05 of a 2 second sequence. A targetScale of 0 holds
    // the new sequence still meanwhile.
    delta = duration > 0.0f ? delta * transitionData.targetScale * transitionData.duration / duration : 0.0f;
    if (!std::isfinite(delta))
      delta = 0.0f;
  }

  if (makePath)
  {
    path.start = pos;
    pos += delta;
    if (sequence->isCyclic())
    {
      // Whole loops are split off for the triggers: 2.25 becomes 0.25 with 2 loops, and -0.25
      // becomes 0.75 with -1.
      F32 loops = std::trunc(pos);
      if (pos < 0.0f)
        loops -= 1.0f;
      pos -= loops;
      if (pos < 0.0f)
        pos += 1.0f;
      // A tiny negative position such as -1e-9 rounds to exactly 1.0 once 1 is added, so it is
      // brought back to 0 here.
      if (pos >= 1.0f)
        pos -= 1.0f;
      path.loop = truncateToS32(loops);
    }
    else
    {
      pos = pos < 0.0f ? 0.0f : (pos > 1.0f ? 1.0f : pos);
      path.loop = 0;
    }
    path.end = pos;
    if (sequence->numTriggers > 0)
      fireTriggerSpan(path.loop, path.start, path.end);
  }
  else
  {
    pos += delta;
    if (sequence->isCyclic())
    {
      pos -= std::trunc(pos);
      if (pos < 0.0f)
        pos += 1.0f;
      if (pos >= 1.0f)
        pos -= 1.0f;
    }
    else
      pos = pos < 0.0f ? 0.0f : (pos > 1.0f ? 1.0f : pos);
  }
  selectKeyframes();
}

void TSThread::fireTriggerSpan(S32 loops, F32 start, F32 end)
{
  if (loops == 0)
    fireTriggers(start, end);
  else if (loops == 1)
  {
    fireTriggers(start, 1.0f);
    fireTriggers(0.0f, end);
  }
  else if (loops == -1)
  {
    fireTriggers(start, 0.0f);
    fireTriggers(1.0f, end);
  }
  else if (loops > 1)
  {
    // After several loops one full cycle is enough, ordered to finish at the end position. With an
    // end of 0.25, the triggers from 0.25 to 1 fire first and then those from 0 to 0.25, each
    // once.
    fireTriggers(end, 1.0f);
    fireTriggers(0.0f, end);
  }
  else
  {
    fireTriggers(end, 0.0f);
    fireTriggers(1.0f, end);
  }
}

// Finds the first trigger at or after each bound, which relies on ascending positions, and fires
// those between. For triggers at 0.2, 0.5 and 0.8, going from 0.2 to 0.8 fires the first two;
// going back from 0.8 to 0.2 fires the same two in reverse order. Starting prev at -1 lets a bound
// of 0 match the first trigger.
void TSThread::fireTriggers(F32 a, F32 b)
{
  const std::vector<TSShape::Trigger>& triggers = owner->getShape()->triggers;
  const S32 first = sequence->firstTrigger;
  const S32 count = sequence->numTriggers;
  S32 startIndex = count, endIndex = count;
  F32 prev = -1.0f;
  for (S32 i = 0; i < count; i++)
  {
    const F32 at = triggers[size_t(first + i)].pos;
    if (startIndex == count && prev < a && a <= at)
      startIndex = i;
    if (endIndex == count && prev < b && b <= at)
      endIndex = i;
    prev = at;
  }
  enum : U32
  {
    StateOn = 1u << 31,
    InvertOnReverse = 1u << 30,
    StateMask = InvertOnReverse - 1,
  };
  if (endIndex < startIndex)
  {
    for (S32 i = startIndex - 1; i >= endIndex; i--)
    {
      const U32 state = triggers[size_t(first + i)].state;
      // The inequality acts as an exclusive or: played backwards, a trigger with InvertOnReverse
      // turns its state off where forward play turns it on, and the other way round.
      owner->setTriggerState(state & StateMask, ((state & StateOn) != 0) != ((state & InvertOnReverse) != 0));
    }
  }
  else
  {
    for (S32 i = startIndex; i < endIndex; i++)
    {
      const U32 state = triggers[size_t(first + i)].state;
      owner->setTriggerState(state & StateMask, (state & StateOn) != 0);
    }
  }
}
