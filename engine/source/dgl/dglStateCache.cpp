/*
 * Passes GL state calls through one gate, change(), which lets a call out when its kind is unknown
 * or its value differs from the record. Each setter compares first, then stores the new value and
 * calls the GL.
 */
#include "dgl/dglStateCache.h"

#include <cstring>

void DGLStateCache::reset()
{
  // Clearing the bits is what forgets the state; the values below equal GL's initial ones but are
  // not relied on until their bit is set. The call counters keep running.
  mKnown = 0;
  mTexture2D = false;
  mBlend = false;
  mBinding = 0;
  mBlendSource = GL_ONE;
  mBlendDestination = GL_ZERO;
  mTexEnvMode = GL_MODULATE;
  mColor[0] = mColor[1] = mColor[2] = mColor[3] = 1.0f;
}

bool DGLStateCache::change(U32 what, bool same)
{
  if ((mKnown & what) && same) {
    mCallsSkipped++;
    return false;
  }
  // Only the bit is set here; the setter must store the value itself after a true result, or later
  // comparisons would use an old one.
  mKnown |= what;
  mCallsMade++;
  return true;
}

void DGLStateCache::setTexture2D(bool enabled)
{
  if (!change(KnowTexture2D, mTexture2D == enabled))
    return;
  mTexture2D = enabled;
  if (enabled)
    glEnable(GL_TEXTURE_2D);
  else
    glDisable(GL_TEXTURE_2D);
}

void DGLStateCache::setBlend(bool enabled)
{
  if (!change(KnowBlend, mBlend == enabled))
    return;
  mBlend = enabled;
  if (enabled)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
}

void DGLStateCache::bindTexture2D(GLuint name)
{
  if (!change(KnowBinding, mBinding == name))
    return;
  mBinding = name;
  glBindTexture(GL_TEXTURE_2D, name);
}

void DGLStateCache::setBlendFunc(GLenum source, GLenum destination)
{
  // Both factors share one bit, so a change in either sends both.
  if (!change(KnowBlendFunc, mBlendSource == source && mBlendDestination == destination))
    return;
  mBlendSource = source;
  mBlendDestination = destination;
  glBlendFunc(source, destination);
}

void DGLStateCache::setTexEnvMode(GLint mode)
{
  if (!change(KnowTexEnv, mTexEnvMode == mode))
    return;
  mTexEnvMode = mode;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void DGLStateCache::setColor(F32 red, F32 green, F32 blue, F32 alpha)
{
  // Bit-for-bit comparison: a colour that only compares equal (0.0 and -0.0) is still sent.
  const F32 next[4] = {red, green, blue, alpha};
  bool same = true;
  for (U32 i = 0; i < 4; i++)
    same = same && memcmp(&next[i], &mColor[i], sizeof(F32)) == 0;
  if (!change(KnowColor, same))
    return;
  for (U32 i = 0; i < 4; i++)
    mColor[i] = next[i];
  glColor4f(red, green, blue, alpha);
}
