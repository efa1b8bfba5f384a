/*
 * Turns a list of frame numbers and the time of one pass into what a player needs: a checked frame
 * list and the time each entry stays up. Registration runs through onAdd, which finds the image
 * map by name and then calls calculateAnimation; a refusal by either step keeps the datablock from
 * being registered. calculateAnimation can be run again from script after a field changes, and it
 * works from the image map that onAdd found, so a new imageMap name has no effect on it.
 */
#include "VSX/sprites/vsxAnimationDatablock.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/sprites/vsxImageMapDatablock.h"
#include "console/consoleTypes.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_CO_DATABLOCK_V1(vsxAnimationDatablock);

vsxAnimationDatablock::vsxAnimationDatablock()
    : mImageMapName(StringTable::insert("")), mAnimationFrames(StringTable::insert("")), mAnimationTime(1.0f),
      mAnimationCycle(true), mRandomStart(false), mStartFrame(0), mAnimationPingPong(false),
      mAnimationReverse(false), mFrameInterval(0.0f)
{
}

vsxAnimationDatablock::~vsxAnimationDatablock()
{
  mFrameList.clear();
  mImageMapObject = nullptr;
}

void vsxAnimationDatablock::initPersistFields()
{
  Parent::initPersistFields();
  typedef vsxAnimationDatablock O;
  addField("imageMap", TypeString, Offset(mImageMapName, O));
  addField("animationFrames", TypeString, Offset(mAnimationFrames, O));
  addField("animationTime", TypeF32, Offset(mAnimationTime, O));
  addField("animationCycle", TypeBool, Offset(mAnimationCycle, O));
  addField("randomStart", TypeBool, Offset(mRandomStart, O));
  addField("startFrame", TypeS32, Offset(mStartFrame, O));
  addField("animationPingPong", TypeBool, Offset(mAnimationPingPong, O));
  addField("animationReverse", TypeBool, Offset(mAnimationReverse, O));
}

// Not-a-number and infinity fail the first test, zero and negative times the second.
bool vsxAnimationDatablock::isPlayableTime(F32 seconds) { return std::isfinite(seconds) && seconds > 0.0f; }

bool vsxAnimationDatablock::onAdd()
{
  vsxImageMapDatablock* map = nullptr;
  if (!Sim::findObject(mImageMapName, map))
    map = nullptr;
  // Stored before the checks because calculateAnimation reads the map from this member.
  mImageMapObject = map;
  if (!vsxBaseDatablock::isValidDatablock(map)) {
    Con::warnf("vsxAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)",
               map ? (map->getName() ? map->getName() : map->getIdString()) : "UNKNOWN!");
    // Forgets the refused map, so a later calculateAnimation call stops at its null test.
    mImageMapObject = nullptr;
    return false;
  }
  if (!calculateAnimation())
    return false;
  return Parent::onAdd();
}

bool vsxAnimationDatablock::calculateAnimation()
{
  // Cleared before the first test, so the failing paths leave an empty list. The frame interval is
  // written on success alone.
  mFrameList.clear();
  vsxImageMapDatablock* map = mImageMapObject;
  if (!map)
    return false;
  const char* name = getName() ? getName() : "";
  const char* mapName = map->getName() ? map->getName() : "";

  const U32 frameCount = map->getFrameCount();
  const vsxStringElements frames(mAnimationFrames);
  const U32 elements = frames.count();
  // Listed frames keep their order and their repeats: "0 1 1 2" gives four entries, with frame 1
  // in two of them. An empty list of elements means the whole image map in frame order instead.
  if (elements > 0) {
    for (U32 i = 0; i < elements; i++) {
      // The leading decimal integer of the element (0 when there is none), compared as unsigned so that negative
      // numbers are skipped as well.
      const S32 value = S32(strtol(frames.get(i), nullptr, 10));
      if (U32(value) < frameCount)
        mFrameList.push_back(value);
      else
        Con::printf("vsxAnimationDatablock::calculateAnimation() - Skipping invalid frame #%d for animation (%s) "
                    "using imageMap (%s) which only has frame(s) #0 to #%d!",
                    value, name, mapName, S32(frameCount) - 1);
    }
    if (mFrameList.empty()) {
      Con::warnf("vsxAnimationController::calculateAnimation() - Invalid vsxAnimationDatablock datablock (%s) - "
                 "Animation has no valid frames!",
                 name);
      return false;
    }
  } else {
    for (U32 i = 0; i < frameCount; i++)
      mFrameList.push_back(S32(i));
    if (mFrameList.empty())
      return false;
  }

  // A pass of no time (or a negative or endless one) cannot be played: every update would divide by it.
  if (!isPlayableTime(mAnimationTime)) {
    Con::warnf("vsxAnimationDatablock::calculateAnimation() - Invalid animation time (%g) for animation (%s); it "
               "must be above zero!",
               mAnimationTime, name);
    mFrameList.clear();
    return false;
  }
  // The list cannot be empty here, as both branches above have returned in that case. Four entries
  // in a pass of 1 second give an interval of 0.25 seconds.
  mFrameInterval = mAnimationTime / F32(mFrameList.size());
  return true;
}

ConsoleMethod(vsxAnimationDatablock, calculateAnimation, void, 2, 2,
              "() - Calculates the animation from the number of frames and the time steps.")
{
  object->calculateAnimation();
}
