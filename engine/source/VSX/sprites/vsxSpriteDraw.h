// The drawing both sprite classes share: one textured quad over the object's world quad, with the object's
// blending. The quad's corners are the object's world corners (flips and rotation applied), so a flipped sprite
// shows its texture mirrored.
#pragma once

#include "VSX/sprites/vsxQuadBatch.h"

class vsxSceneObject;

/// The blending and colour an object draws with, as a quad-batch state (what vsxSceneObject::setBlendOptions
/// gives the GL).
vsxQuadBatch::State vsxGetSpriteState(const vsxSceneObject& object);

/// Draws the area (left, top, right, bottom texture coordinates) of the texture over the object: queued in the
/// sprite batch while sprites batch, else at once as an immediate-mode quad. Both give the same pixels.
void vsxDrawSpriteQuad(vsxSceneObject& object, const TextureHandle& texture, const F32 area[4]);

/// Draws what the sprite batch holds when the object's debug overlays are about to draw directly.
void vsxFlushSpritesBeforeOverlays(const vsxSceneObject& object);
