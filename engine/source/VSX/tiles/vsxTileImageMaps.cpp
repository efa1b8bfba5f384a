// Image maps and animations as tiles use them.
#include "VSX/tiles/vsxTileImageMaps.h"
#include "VSX/sprites/vsxAnimationController.h"
#include "VSX/sprites/vsxImageMapDatablock.h"
#include "platform/GLFunctionTable.h"

namespace {

// Null and objects of any other class both come out of the dynamic_cast as null, so the functions
// below need a single test for either case.
vsxImageMapDatablock* asImageMap(SimObject* object) { return dynamic_cast<vsxImageMapDatablock*>(object); }

} // namespace

SimObject* vsxFindTileImageMap(const char* name)
{
  vsxImageMapDatablock* map = nullptr;
  // The order matters: the lookup runs only for a non-empty name, and the validity check only once
  // the lookup has filled in map.
  if (!name || !name[0] || !Sim::findObject(name, map) || !vsxBaseDatablock::isValidDatablock(map))
    return nullptr;
  return map;
}

U32 vsxGetTileImageMapFrameCount(SimObject* imageMap)
{
  vsxImageMapDatablock* map = asImageMap(imageMap);
  return map ? map->getFrameCount() : 0;
}

void vsxLockTileImageMap(SimObject* imageMap)
{
  if (vsxImageMapDatablock* map = asImageMap(imageMap))
    map->lockTextures();
}

void vsxUnlockTileImageMap(SimObject* imageMap)
{
  if (vsxImageMapDatablock* map = asImageMap(imageMap))
    map->unlockTextures();
}

bool vsxGetTileImageFrame(SimObject* imageMap, U32 frame, U32& texture, vsxTileFrameArea& area)
{
  vsxImageMapDatablock* map = asImageMap(imageMap);
  if (!map || map->getFrameCount() == 0)
    return false;
  // A frame past the end shows the last one: with 4 frames, a request for frame 9 gives index 3.
  // The count was tested for zero above, so count - 1 cannot wrap.
  const S32 index = frame < map->getFrameCount() ? S32(frame) : S32(map->getFrameCount() - 1);
  const TextureHandle& page = map->getFrameTexture(index);
  texture = page.getGLName();
  area.opaque = page.isOpaque();
  const vsxImageMapFrameArea& frameArea = map->getFrameArea(index);
  area.left = frameArea.left;
  area.top = frameArea.top;
  area.right = frameArea.right;
  area.bottom = frameArea.bottom;
  return true;
}

bool vsxBindTileImageFrame(SimObject* imageMap, U32 frame, vsxTileFrameArea& area)
{
  U32 texture = 0;
  // On failure nothing is bound and area keeps the caller's values, because the lookup writes its
  // outputs only after its own checks have passed.
  if (!vsxGetTileImageFrame(imageMap, frame, texture, area))
    return false;
  glBindTexture(GL_TEXTURE_2D, texture);
  return true;
}

SimObject* vsxFindTileAnimation(const char* name)
{
  vsxAnimationDatablock* animation = nullptr;
  if (!name || !name[0] || !Sim::findObject(name, animation) || !vsxBaseDatablock::isValidDatablock(animation))
    return nullptr;
  return animation;
}

bool vsxBindTileAnimationFrame(const vsxAnimationController& controller, vsxTileFrameArea& area)
{
  if (!controller.hasAnimation())
    return false;
  // One controller call both binds the page and returns the area, so the two belong to the same
  // frame.
  const vsxImageMapFrameArea& frameArea = controller.bindFrameTexture();
  area.left = frameArea.left;
  area.top = frameArea.top;
  area.right = frameArea.right;
  area.bottom = frameArea.bottom;
  return true;
}

bool vsxGetTileAnimationFrame(const vsxAnimationController& controller, U32& texture, vsxTileFrameArea& area)
{
  // A controller without an animation leaves texture and area untouched, so callers must look at
  // the result before using either.
  if (!controller.hasAnimation())
    return false;
  texture = controller.getFrameTexture().getGLName();
  area.opaque = controller.getFrameTexture().isOpaque();
  const vsxImageMapFrameArea& frameArea = controller.getFrameArea();
  area.left = frameArea.left;
  area.top = frameArea.top;
  area.right = frameArea.right;
  area.bottom = frameArea.bottom;
  return true;
}
