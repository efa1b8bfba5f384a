// The drawing layer's textured quads: a source rectangle of a texture's bitmap stretched, flipped and turned
// into a destination rectangle.
#include "dgl/dgl.h"

#include "dgl/dglState.h"
#include "dgl/gTexManager.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "platform/GLFunctionTable.h"

#include <cmath>
#include <utility>

// Draws bitmaps as immediate-mode quads in screen pixels. The whole-bitmap and source-rectangle
// forms only build rectangles and end in dglDrawBitmapStretchSR, while the tiled and rotated forms
// send their own vertices. The stretched and tiled paths read the shared modulation colour without
// changing it, test for empty sizes before touching the GL, and leave lighting, blending and 2D
// texturing off. dglDrawBitmapRotated sets up nothing, so its caller must have the texture, colour
// and blending ready.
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
    // GL_BLEND mixes the vertex colour with the environment colour by the texel's colour. Both are
    // the modulation here, so an RGBA texture shapes the quad through its alpha alone.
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
  // Summed in F64 because position plus extent could overflow S32. A source 100 wide at x 0 in a
  // texture 128 wide gives right = 100 / 128 = 0.78125, which keeps the padding out.
  F32 right = F32(F64(source.point.x) + source.extent.x) / textureWidth;
  F32 top = F32(source.point.y) / textureHeight;
  F32 bottom = F32(F64(source.point.y) + source.extent.y) / textureHeight;
  // Swapping the coordinates instead of the corners mirrors the image and leaves the destination
  // in place.
  if (flip & GFlip_X)
    std::swap(left, right);
  if (flip & GFlip_Y)
    std::swap(top, bottom);

  const F32 x0 = F32(destination.point.x);
  const F32 y0 = F32(destination.point.y);
  // The far edges are exclusive: x 10 with extent 5 gives x1 = 15 and covers pixels 10 to 14.
  const F32 x1 = F32(F64(destination.point.x) + destination.extent.x);
  const F32 y1 = F32(F64(destination.point.y) + destination.extent.y);
  // Bottom left, bottom right, top right, top left.
  Point3F corners[4] = {Point3F(x0, y1, 0.0f), Point3F(x1, y1, 0.0f), Point3F(x1, y0, 0.0f), Point3F(x0, y0, 0.0f)};
  if (spinAngle != 0.0f)
  {
    // Turned about the rectangle's centre; each corner keeps its texture coordinate.
    const MatrixF rotation(Point3F(0.0f, 0.0f, mDegToRad(spinAngle)));
    const Point3F centre(x0 + F32(destination.extent.x) * 0.5f, y0 + F32(destination.extent.y) * 0.5f, 0.0f);
    for (Point3F& corner : corners)
    {
      // The matrix turns about the origin, so the corner is made relative to the centre first and
      // moved back afterwards. For a 40 x 20 rectangle at (10, 20) the centre is (30, 30), and the
      // bottom left corner (10, 40) becomes (-20, 10) before the turn.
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
    // The environment colour outlives the call, so it goes back to GL's initial value. The
    // environment mode is not put back; code that needs a certain mode has to set it.
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, none);
  }
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

void dglDrawBitmap(const TextureHandle& texture, const Point2I& at, U32 flip)
{
  // getWidth and getHeight give the bitmap's own size, not the padded texture's, so one texel
  // lands on one pixel.
  const RectI whole(0, 0, S32(texture.getWidth()), S32(texture.getHeight()));
  dglDrawBitmapStretchSR(texture, RectI(at, whole.extent), whole, flip);
}

void dglDrawBitmapStretch(const TextureHandle& texture, const RectI& destination, U32 flip, F32 spinAngle,
                          bool useEnvColor)
{
  const RectI whole(0, 0, S32(texture.getWidth()), S32(texture.getHeight()));
  dglDrawBitmapStretchSR(texture, destination, whole, flip, spinAngle, useEnvColor);
}

void dglDrawBitmapTiled(const TextureHandle& texture, const Point2I& firstCell, U32 columns, U32 rows)
{
  const U32 width = texture.getWidth(), height = texture.getHeight();
  const U32 textureWidth = texture.getTextureWidth(), textureHeight = texture.getTextureHeight();
  if (!columns || !rows || !width || !height || !textureWidth || !textureHeight)
    return;

  const ColorI& modulation = DGLState::modulation();
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture.getGLName());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(modulation.red, modulation.green, modulation.blue, modulation.alpha);

  const F32 left = F32(firstCell.x), top = F32(firstCell.y);
  if (width == textureWidth && height == textureHeight) {
    // The texture holds the bitmap and nothing else: it repeats by itself over one quad.
    GLint wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    // Wrap modes belong to the texture object, not to this draw, so they are read here and
    // restored after the quad; otherwise other users of the texture would inherit GL_REPEAT.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const F32 right = left + F32(columns) * F32(width), bottom = top + F32(rows) * F32(height);
    glBegin(GL_TRIANGLE_FAN);
    // One unit of texture coordinate is one copy: 3 columns of a bitmap 64 wide run from 0 to 3
    // across 192 pixels.
    glTexCoord2f(0.0f, F32(rows));
    glVertex2f(left, bottom);
    glTexCoord2f(F32(columns), F32(rows));
    glVertex2f(right, bottom);
    glTexCoord2f(F32(columns), 0.0f);
    glVertex2f(right, top);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, top);
    glEnd();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
  } else {
    // A padded texture cannot repeat the bitmap alone: one quad per copy, copies scaled up when too many.
    const F64 cells = F64(columns) * F64(rows);
    // The square root is a starting guess that cannot overshoot, since both directions shrink by
    // the same scale. The product is taken in F64 because columns times rows can exceed 32 bits.
    U64 scale = cells > dglMaxTiledCopies ? U64(std::floor(std::sqrt(cells / dglMaxTiledCopies))) : 1;
    if (scale < 1)
      scale = 1;
    // Rounding up, or a long thin grid, can still leave too many copies. For 1000 x 100 the guess
    // is 2, giving 500 x 50 = 25000; scale 3 gives 334 x 34 = 11356 and ends the loop. The last
    // copies may reach past the requested cells, here 334 x 3 = 1002 columns.
    while (((columns + scale - 1) / scale) * ((rows + scale - 1) / scale) > dglMaxTiledCopies)
      scale++;
    const U32 drawnColumns = U32((columns + scale - 1) / scale), drawnRows = U32((rows + scale - 1) / scale);
    const F32 cellWidth = F32(width * scale), cellHeight = F32(height * scale);
    const F32 s = F32(width) / F32(textureWidth), t = F32(height) / F32(textureHeight);
    glBegin(GL_QUADS);
    for (U32 j = 0; j < drawnRows; j++) {
      // Positions come from the index rather than a running sum, so rounding errors do not build
      // up across the grid.
      const F32 y0 = top + F32(j) * cellHeight, y1 = y0 + cellHeight;
      for (U32 i = 0; i < drawnColumns; i++) {
        const F32 x0 = left + F32(i) * cellWidth, x1 = x0 + cellWidth;
        glTexCoord2f(0.0f, t);
        glVertex2f(x0, y1);
        glTexCoord2f(s, t);
        glVertex2f(x1, y1);
        glTexCoord2f(s, 0.0f);
        glVertex2f(x1, y0);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(x0, y0);
      }
    }
    glEnd();
  }
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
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
  // The coordinates span the entire texture, including any padding, because no bitmap size is
  // known here.
  const F32 texCoords[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
  glBegin(GL_TRIANGLE_FAN);
  for (U32 i = 0; i < 4; ++i)
  {
    Point3F p;
    // The corners surround the origin, so the turn comes first and the shift to the centre second;
    // the other order would swing the square around the screen's origin.
    rotation.mulP(corners[i], &p);
    glTexCoord2f(texCoords[i][0], texCoords[i][1]);
    glVertex2f(p.x + centre.x, p.y + centre.y);
  }
  glEnd();
}
