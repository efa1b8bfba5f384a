// What tiles need of image maps and animations, in one place: finding them by name, their frame counts, the
// texture lock a tile holds while it shows a frame, and a frame's texture page (bound at once, or named for drawing
// that binds later).
#pragma once

#include "console/simBase.h"

class vsxAnimationController;

/// A frame's texture area: left, top, right and bottom texture coordinates, and whether every texel of its page
/// is opaque (alpha 1).
struct vsxTileFrameArea
{
  F32 left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
  bool opaque = false;
};

/// The valid image map (vsxImageMapDatablock) of that name or id, or null.
SimObject* vsxFindTileImageMap(const char* name);
U32 vsxGetTileImageMapFrameCount(SimObject* imageMap);
/// One texture lock taken or given back (what an image-map reference holds).
void vsxLockTileImageMap(SimObject* imageMap);
void vsxUnlockTileImageMap(SimObject* imageMap);
/// Binds the texture page of a frame (clamped into the image map's frames) and gives its area; false when there
/// is nothing to draw.
bool vsxBindTileImageFrame(SimObject* imageMap, U32 frame, vsxTileFrameArea& area);

/// The GL texture name of a frame's page (the frame clamped into the image map's frames) and its area, for
/// drawing that binds later; false when there is nothing to draw.
bool vsxGetTileImageFrame(SimObject* imageMap, U32 frame, U32& texture, vsxTileFrameArea& area);

/// The valid animation datablock (vsxAnimationDatablock) of that name or id, or null.
SimObject* vsxFindTileAnimation(const char* name);
/// Binds the texture page of an animation's current frame and gives its area; false when the controller plays
/// nothing that can be drawn.
bool vsxBindTileAnimationFrame(const vsxAnimationController& controller, vsxTileFrameArea& area);
/// The GL texture name of an animation's current frame page and its area; false as above.
bool vsxGetTileAnimationFrame(const vsxAnimationController& controller, U32& texture, vsxTileFrameArea& area);
