// Image maps and animations as tiles use them.
#include "VSX/tiles/vsxTileImageMaps.h"
#include "VSX/sprites/vsxAnimationController.h"
#include "VSX/sprites/vsxImageMapDatablock.h"
#include "platform/GLFunctionTable.h"

namespace {

vsxImageMapDatablock* asImageMap(SimObject* object) { return dynamic_cast<vsxImageMapDatablock*>(object); }

} // namespace

SimObject* vsxFindTileImageMap(const char* name)
{
  vsxImageMapDatablock* map = nullptr;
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

bool vsxBindTileImageFrame(SimObject* imageMap, U32 frame, vsxTileFrameArea& area)
{
  vsxImageMapDatablock* map = asImageMap(imageMap);
  if (!map || map->getFrameCount() == 0)
    return false;
  const S32 index = frame < map->getFrameCount() ? S32(frame) : S32(map->getFrameCount() - 1);
  glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(index).getGLName());
  const vsxImageMapFrameArea& frameArea = map->getFrameArea(index);
  area.left = frameArea.left;
  area.top = frameArea.top;
  area.right = frameArea.right;
  area.bottom = frameArea.bottom;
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
  const vsxImageMapFrameArea& frameArea = controller.bindFrameTexture();
  area.left = frameArea.left;
  area.top = frameArea.top;
  area.right = frameArea.right;
  area.bottom = frameArea.bottom;
  return true;
}
