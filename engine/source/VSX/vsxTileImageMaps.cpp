// Image maps and animations as tiles use them. This engine build has no image-map or animation datablock class
// yet: no name denotes one, so static and animated tiles are refused with their datablock messages.
#include "VSX/vsxTileImageMaps.h"

SimObject* vsxFindTileImageMap(const char*) { return nullptr; }
U32 vsxGetTileImageMapFrameCount(SimObject*) { return 0; }
void vsxLockTileImageMap(SimObject*) {}
void vsxUnlockTileImageMap(SimObject*) {}
bool vsxBindTileImageFrame(SimObject*, U32, vsxTileFrameArea&) { return false; }
SimObject* vsxFindTileAnimation(const char*) { return nullptr; }
