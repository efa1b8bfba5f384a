/*
 * Turns a scene object's blend settings and world quad into one textured quad, either queued in
 * the shared sprite batch or sent to the GL at once. The batched path carries blending as a state
 * value, the immediate path sets it in the GL. Since queued quads are drawn later, the flush has
 * to run before an object's debug lines.
 */
#include "VSX/sprites/vsxSpriteDraw.h"

#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "platform/GLFunctionTable.h"

vsxQuadBatch::State vsxGetSpriteState(const vsxSceneObject& object)
{
  vsxQuadBatch::State state;
  state.blend = object.getBlendingEnabled();
  if (state.blend) {
    // A factor that is no GL blend factor stands for the usual alpha blending, as in setBlendOptions. The usual
    // factors themselves (most sprites) need no look-up.
    const S32 source = object.getSrcBlendFactor();
    const S32 destination = object.getDstBlendFactor();
    // A usual factor is not written here, so the state keeps the value it was constructed with.
    if (source != GL_SRC_ALPHA)
      state.sourceFactor = vsxSceneObject::isSrcBlendFactor(source) ? U32(source) : U32(GL_SRC_ALPHA);
    if (destination != GL_ONE_MINUS_SRC_ALPHA)
      state.destinationFactor =
          vsxSceneObject::isDstBlendFactor(destination) ? U32(destination) : U32(GL_ONE_MINUS_SRC_ALPHA);
    const ColorF& color = object.getBlendColor();
    state.color[0] = color.red;
    state.color[1] = color.green;
    state.color[2] = color.blue;
    state.color[3] = color.alpha;
  }
  return state;
}

void vsxDrawSpriteQuad(vsxSceneObject& object, const TextureHandle& texture, const F32 area[4])
{
  const vsxVector* quad = object.getWorldQuad();
  if (vsxQuadBatch::getSpriteBatching()) {
    // Bound on the first batched call and reused by each later one.
    static vsxQuadBatch& batch = vsxQuadBatch::getSpriteBatch();
    batch.addQuad(quad, texture, area, vsxGetSpriteState(object));
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture.getGLName());
  // Modulating multiplies the texture by the current colour, so the object's blend colour tints
  // it.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  object.setBlendOptions();
  const F32 left = area[0], top = area[1], right = area[2], bottom = area[3];
  glBegin(GL_QUADS);
  glTexCoord2f(left, top);
  glVertex2f(quad[0].x, quad[0].y);
  glTexCoord2f(right, top);
  glVertex2f(quad[1].x, quad[1].y);
  glTexCoord2f(right, bottom);
  glVertex2f(quad[2].x, quad[2].y);
  glTexCoord2f(left, bottom);
  glVertex2f(quad[3].x, quad[3].y);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void vsxFlushSpritesBeforeOverlays(const vsxSceneObject& object)
{
  const vsxSceneGraph* graph = object.getSceneGraph();
  if (!graph)
    return;
  // Mode 0 (the scene's banner) draws nothing per object; any other bit draws lines over the sprite.
  const U32 mask = object.getDebugMask() | graph->getDebugMask();
  // Clearing bit 0 ignores mode 0: a mask of 1 gives 0 and flushes nothing, 5 gives 4 and flushes
  // if quads are pending. Without the flush, queued sprites would later cover the lines.
  if ((mask & ~1u) != 0 && vsxQuadBatch::anyPending())
    vsxQuadBatch::flushAll(true);
}
