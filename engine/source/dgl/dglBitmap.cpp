// The drawing layer's textured quads: a source rectangle of a texture's bitmap stretched, flipped and turned
// into a destination rectangle.
#include "dgl/dgl.h"

#include "dgl/dglState.h"
#include "dgl/gTexManager.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "platform/GLFunctionTable.h"

#include <utility>

void dglDrawBitmapStretchSR(const TextureHandle& texture, const RectI& destination, const RectI& source, U32 flip,
                            F32 spinAngle, bool useEnvColor)
{
  if (destination.extent.x < 1 || destination.extent.y < 1)
    return;
  // Texture coordinates are the source rectangle over the texture's power-of-two size; a handle without a
  // texture has no size and draws nothing.
  const F32 textureWidth = F32(texture.getTextureWidth());
  const F32 textureHeight = F32(texture.getTextureHeight());
  if (!(textureWidth > 0.0f) || !(textureHeight > 0.0f))
    return;

  const ColorI& modulation = DGLState::modulation();
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture.getGLName());
  if (useEnvColor)
  {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    const GLfloat color[4] = {modulation.red / 255.0f, modulation.green / 255.0f, modulation.blue / 255.0f,
                              modulation.alpha / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
  }
  else
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  F32 left = F32(source.point.x) / textureWidth;
  F32 right = F32(source.point.x + source.extent.x) / textureWidth;
  F32 top = F32(source.point.y) / textureHeight;
  F32 bottom = F32(source.point.y + source.extent.y) / textureHeight;
  if (flip & GFlip_X)
    std::swap(left, right);
  if (flip & GFlip_Y)
    std::swap(top, bottom);

  const F32 x0 = F32(destination.point.x);
  const F32 y0 = F32(destination.point.y);
  const F32 x1 = F32(destination.point.x + destination.extent.x);
  const F32 y1 = F32(destination.point.y + destination.extent.y);
  // Bottom left, bottom right, top right, top left.
  Point3F corners[4] = {Point3F(x0, y1, 0.0f), Point3F(x1, y1, 0.0f), Point3F(x1, y0, 0.0f), Point3F(x0, y0, 0.0f)};
  if (spinAngle != 0.0f)
  {
    // Turned about the rectangle's centre; each corner keeps its texture coordinate.
    const MatrixF rotation(Point3F(0.0f, 0.0f, mDegToRad(spinAngle)));
    const Point3F centre(x0 + F32(destination.extent.x) * 0.5f, y0 + F32(destination.extent.y) * 0.5f, 0.0f);
    for (Point3F& corner : corners)
    {
      Point3F local(corner.x - centre.x, corner.y - centre.y, 0.0f);
      rotation.mulP(local);
      corner.set(local.x + centre.x, local.y + centre.y, 0.0f);
    }
  }

  glColor4ub(modulation.red, modulation.green, modulation.blue, modulation.alpha);
  glBegin(GL_TRIANGLE_FAN);
  glTexCoord2f(left, bottom);
  glVertex2f(corners[0].x, corners[0].y);
  glTexCoord2f(right, bottom);
  glVertex2f(corners[1].x, corners[1].y);
  glTexCoord2f(right, top);
  glVertex2f(corners[2].x, corners[2].y);
  glTexCoord2f(left, top);
  glVertex2f(corners[3].x, corners[3].y);
  glEnd();

  if (useEnvColor)
  {
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, none);
  }
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

void dglDrawBitmap(const TextureHandle& texture, const Point2I& at, U32 flip)
{
  const RectI whole(0, 0, S32(texture.getWidth()), S32(texture.getHeight()));
  dglDrawBitmapStretchSR(texture, RectI(at, whole.extent), whole, flip);
}

void dglDrawBitmapStretch(const TextureHandle& texture, const RectI& destination, U32 flip, F32 spinAngle,
                          bool useEnvColor)
{
  const RectI whole(0, 0, S32(texture.getWidth()), S32(texture.getHeight()));
  dglDrawBitmapStretchSR(texture, destination, whole, flip, spinAngle, useEnvColor);
}

void dglDrawBitmapSR(const TextureHandle& texture, const Point2I& at, const RectI& source, U32 flip)
{
  dglDrawBitmapStretchSR(texture, RectI(at, source.extent), source, flip);
}

void dglDrawBitmapRotated(const Point2F& centre, F32 size, F32 angle)
{
  const F32 s = size * 0.5f;
  const MatrixF rotation(Point3F(0.0f, 0.0f, angle));
  const Point3F corners[4] = {Point3F(-s, -s, 0.0f), Point3F(-s, s, 0.0f), Point3F(s, s, 0.0f), Point3F(s, -s, 0.0f)};
  const F32 texCoords[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
  glBegin(GL_TRIANGLE_FAN);
  for (U32 i = 0; i < 4; ++i)
  {
    Point3F p;
    rotation.mulP(corners[i], &p);
    glTexCoord2f(texCoords[i][0], texCoords[i][1]);
    glVertex2f(p.x + centre.x, p.y + centre.y);
  }
  glEnd();
}
