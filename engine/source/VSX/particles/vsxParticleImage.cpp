#include "VSX/particles/vsxParticleImage.h"

#include "VSX/sprites/vsxAnimationController.h"
#include "VSX/sprites/vsxImageMapDatablock.h"
#include "VSX/particles/vsxParticleEmitter.h"
#include "console/console.h"
#include "platform/GLFunctionTable.h"

// Static frames come from an image map held with its texture lock; animated particles each play the emitter's
// animation through a controller of their own, which the emitter's controller validated first.
struct vsxParticleImage::Source
{
  vsxImageMapRef imageMap;
  U32 frame = 0;
  vsxAnimationController controller;
};

struct vsxParticleAnimation
{
  vsxAnimationController controller;
};

vsxParticleImage::vsxParticleImage() : mSource(new Source) {}

vsxParticleImage::~vsxParticleImage() { delete mSource; }

bool vsxParticleImage::setImageMap(const char* name, U32 frame)
{
  vsxImageMapDatablock* map = dynamic_cast<vsxImageMapDatablock*>(Sim::findObject(name));
  if (!vsxBaseDatablock::isValidDatablock(map)) {
    Con::warnf("vsxParticleEmitter::setImageMap() - vsxImageMapDatablock Datablock is invalid! (%s)", name);
    return false;
  }
  if (frame >= map->getFrameCount()) {
    Con::warnf("vsxParticleEmitter::setImageMap() - Invalid Frame #%d for vsxImageMapDatablock Datablock! (%s)",
               S32(frame), name);
    return false;
  }
  mSource->imageMap.set(map);
  mSource->frame = frame;
  return true;
}

void vsxParticleImage::clearImageMap() { mSource->imageMap.release(); }

bool vsxParticleImage::hasImageMap() const
{
  return mSource->imageMap.isValid() && mSource->frame < mSource->imageMap->getFrameCount();
}

bool vsxParticleImage::playEmitterAnimation(const char* name)
{
  return mSource->controller.playAnimation(name, false, -1, false);
}

bool vsxParticleImage::hasEmitterAnimation() const { return mSource->controller.hasAnimation(); }

bool vsxParticleImage::loadEmitterAnimation(Stream& stream) { return mSource->controller.loadStream(stream); }

bool vsxParticleImage::saveEmitterAnimation(Stream& stream, U32 key)
{
  return mSource->controller.saveStream(stream, key);
}

void vsxParticleImage::playParticleAnimation(vsxParticle* particle, const char* name)
{
  // A node keeps its controller while it goes back to the pool, so particles are not allocated one by one.
  if (!particle->animation)
    particle->animation = new vsxParticleAnimation;
  particle->animation->controller.playAnimation(name, false, -1, false);
}

void vsxParticleImage::updateParticleAnimation(vsxParticle* particle, F32 elapsed)
{
  if (particle->animation)
    particle->animation->controller.updateAnimation(elapsed);
}

void vsxParticleImage::destroyParticleAnimation(vsxParticle* particle)
{
  delete particle->animation;
  particle->animation = nullptr;
}

bool vsxParticleImage::loadParticleAnimation(Stream& stream, vsxParticle* particle)
{
  if (!particle->animation)
    particle->animation = new vsxParticleAnimation;
  return particle->animation->controller.loadStream(stream);
}

bool vsxParticleImage::saveParticleAnimation(Stream& stream, vsxParticle* particle, U32 key)
{
  // A particle that never played writes the stream of an empty controller.
  if (!particle->animation)
    particle->animation = new vsxParticleAnimation;
  return particle->animation->controller.saveStream(stream, key);
}

void vsxParticleImage::beginDraw(DrawState& state)
{
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (state.intense) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  } else if (state.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GLenum(state.srcFactor), GLenum(state.dstFactor));
  } else {
    glDisable(GL_BLEND);
  }
  glEnable(GL_TEXTURE_2D);
  if (!state.usingAnimation && hasImageMap()) {
    // A frame's page can change when the map is compiled again, so the frame is looked up at every draw.
    vsxImageMapDatablock* map = mSource->imageMap;
    const S32 frame = S32(mSource->frame);
    glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(frame).getGLName());
    const vsxImageMapFrameArea& area = map->getFrameArea(frame);
    state.left = area.left;
    state.top = area.top;
    state.right = area.right;
    state.bottom = area.bottom;
  }
  if (state.attachPosition) {
    glTranslatef(state.effectRenderPosition.x, state.effectRenderPosition.y, 0.0f);
    if (state.attachRotation)
      glRotatef(state.effectRenderRotation, 0.0f, 0.0f, 1.0f);
  }
  state.lastTexture = 0;
  state.lastColour[0] = state.lastColour[1] = state.lastColour[2] = -1.0f;
  state.lastColour[3] = 1.0f;
  // One run of quads for all particles, broken only where an animated particle needs another texture (a texture
  // cannot be bound inside a run).
  glBegin(GL_QUADS);
}

void vsxParticleImage::drawParticle(DrawState& state, const vsxParticle* p)
{
  if (state.usingAnimation) {
    // Only a particle whose own animation has a frame is drawn: an empty controller has no texture.
    if (!p->animation || !p->animation->controller.hasAnimation())
      return;
    const vsxAnimationController& controller = p->animation->controller;
    const U32 texture = controller.getFrameTexture().getGLName();
    if (texture != state.lastTexture) {
      glEnd();
      glBindTexture(GL_TEXTURE_2D, texture);
      glBegin(GL_QUADS);
      state.lastTexture = texture;
    }
    const vsxImageMapFrameArea& area = controller.getFrameArea();
    state.left = area.left;
    state.top = area.top;
    state.right = area.right;
    state.bottom = area.bottom;
  }
  const ColorF& c = p->colour;
  if (c.red != state.lastColour[0] || c.green != state.lastColour[1] || c.blue != state.lastColour[2] ||
      c.alpha != state.lastColour[3]) {
    glColor4f(c.red, c.green, c.blue, c.alpha);
    state.lastColour[0] = c.red;
    state.lastColour[1] = c.green;
    state.lastColour[2] = c.blue;
    state.lastColour[3] = c.alpha;
  }
  glTexCoord2f(state.left, state.top);
  glVertex2f(p->corners[0].x, p->corners[0].y);
  glTexCoord2f(state.right, state.top);
  glVertex2f(p->corners[1].x, p->corners[1].y);
  glTexCoord2f(state.right, state.bottom);
  glVertex2f(p->corners[2].x, p->corners[2].y);
  glTexCoord2f(state.left, state.bottom);
  glVertex2f(p->corners[3].x, p->corners[3].y);
}

void vsxParticleImage::endDraw(DrawState&)
{
  glEnd();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glPopMatrix();
}
