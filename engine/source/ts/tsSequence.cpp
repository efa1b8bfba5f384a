/*
 * Reads one sequence record, whose stored layout depends on the file version, into a single
 * in-memory layout. The fields come in a fixed order, so each version test decides how many bytes
 * are taken, and a wrong one would shift every field after it. Once the masks are in, the
 * animation kinds are derived from them, and the result reports mask and stream failures together.
 */
#include "ts/tsSequence.h"

#include "core/stream.h"

bool TSSequence::read(Stream& stream, S32 version, bool readNameIndex)
{
  if (readNameIndex)
    stream.read(nameIndex);
  flags = 0;
  if (version > 21)
    stream.read(flags);
  if (version >= 17)
    stream.read(numKeyframes);
  else
  {
    // Old files store the key frames as a range of the old key-frame table.
    S32 first = 0, last = 0;
    stream.read(first);
    stream.read(last);
    oldFirstKeyframe = first;
    // Subtracting as unsigned lets extreme values wrap instead of overflowing a signed type; a
    // range from 12 to 20 gives 8 key frames.
    numKeyframes = S32(U32(last) - U32(first));
  }
  stream.read(duration);
  if (version < 22)
  {
    U8 blend = 0, cyclic = 0, makePath = 0;
    stream.read(blend);
    stream.read(cyclic);
    stream.read(makePath);
    flags |= (blend ? U32(Blend) : 0u) | (cyclic ? U32(Cyclic) : 0u) | (makePath ? U32(MakePath) : 0u);
  }
  stream.read(priority);
  stream.read(firstGroundFrame);
  stream.read(numGroundFrames);
  if (version > 21)
  {
    stream.read(baseRotation);
    stream.read(baseTranslation);
    stream.read(baseScale);
    stream.read(baseObjectState);
    stream.read(baseDecalState);
  }
  else
  {
    stream.read(baseRotation);
    // Older records store one base for both tables, just as they store one mask for both below.
    baseTranslation = baseRotation;
    stream.read(baseObjectState);
    stream.read(baseDecalState);
  }
  firstTrigger = numTriggers = 0;
  if (version > 8)
  {
    stream.read(firstTrigger);
    stream.read(numTriggers);
  }
  toolBegin = 0.0f;
  if (version > 7)
    stream.read(toolBegin);

  bool masks = rotationMatters.read(stream);
  if (version > 21)
  {
    masks = masks && translationMatters.read(stream) && scaleMatters.read(stream);
  }
  else
  {
    translationMatters = rotationMatters;
    scaleMatters.clearAll();
  }
  // Files before version 17 carry two extra masks, here and after the last one, read only to move
  // the stream past them.
  TSBitSet dropped;
  if (version < 17)
    masks = masks && dropped.read(stream);
  if (version > 10)
    masks = masks && decalMatters.read(stream);
  if (version > 5)
    masks = masks && iflMatters.read(stream);
  // After a failed mask the remaining ones are not read, because the stream position can no longer
  // be relied on.
  masks = masks && visMatters.read(stream) && frameMatters.read(stream) && matFrameMatters.read(stream);
  if (version < 17)
    masks = masks && dropped.read(stream);

  computeAnimationKinds();
  return masks && stream.getStatus() == Stream::Ok;
}

void TSSequence::computeAnimationKinds()
{
  // Starting from zero lets this run again after the masks change.
  dirtyFlags = 0;
  if (rotationMatters.testAll() || translationMatters.testAll() || scaleMatters.testAll())
    dirtyFlags |= TransformAnim;
  if (visMatters.testAll())
    dirtyFlags |= VisibilityAnim;
  if (frameMatters.testAll())
    dirtyFlags |= FrameAnim;
  if (matFrameMatters.testAll())
    dirtyFlags |= MatFrameAnim;
  if (decalMatters.testAll())
    dirtyFlags |= DecalAnim;
  if (iflMatters.testAll())
    dirtyFlags |= IflAnim;
}
