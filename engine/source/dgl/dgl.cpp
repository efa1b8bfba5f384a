// The drawing layer's colours, lines and rectangles, clip rectangle, viewport and matrices.
#include "dgl/dgl.h"

#include "console/console.h"
#include "dgl/dglScissorClip.h"
#include "dgl/dglState.h"
#include "dgl/gTexManager.h"
#include "math/mMatrix.h"
#include "math/mPixelMath.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformWindow.h"

#include <algorithm>

namespace {

ColorI sModulation(255, 255, 255, 255);
ColorI sTextAnchor(255, 255, 255, 255);
ColorI sSavedText(255, 255, 255, 255);
RectI sClipRect;
RectI sViewport;
// Whether dglSetScissorClip turned the scissor test on (and dglSetClipRect must turn it off).
bool sScissorClip = false;

U8 channelToByte(F32 c)
{
  if (!(c > 0.0f)) // also NaN
    return 0;
  if (c >= 1.0f)
    return 255;
  return U8(c * 255.0f + 0.5f);
}

// Lines and rectangles draw untextured with alpha blending. An opaque colour blends to itself exactly (source
// times 1 plus destination times 0), so it is drawn without blending: the GL then need not read what lies
// below, and a software GL drops the earlier drawing that an opaque fill covers entirely.
void beginUntextured(const ColorI& color)
{
  if (color.alpha == 255)
    glDisable(GL_BLEND);
  else
  {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glDisable(GL_TEXTURE_2D);
  glColor4ub(color.red, color.green, color.blue, color.alpha);
}

// GL takes matrices column by column; MatrixF is row-major.
void transposed(const MatrixF& matrix, F32 out[16])
{
  for (U32 row = 0; row < 4; ++row)
    for (U32 col = 0; col < 4; ++col)
      out[col * 4 + row] = matrix.m[row * 4 + col];
}

S32 windowHeight()
{
  S32 width = 0, height = 0;
  Platform::getWindowSize(width, height);
  return height;
}

} // namespace

namespace DGLState {

ColorI& modulation() { return sModulation; }
ColorI& textAnchor() { return sTextAnchor; }
ColorI& savedText() { return sSavedText; }

ColorI toColorI(const ColorF& color)
{
  return ColorI(channelToByte(color.red), channelToByte(color.green), channelToByte(color.blue),
                channelToByte(color.alpha));
}

} // namespace DGLState

// ---- colours ----

void dglSetBitmapModulation(const ColorF& color)
{
  sModulation = DGLState::toColorI(color);
  sTextAnchor = sModulation;
}

void dglGetBitmapModulation(ColorF* color)
{
  color->set(sModulation.red / 255.0f, sModulation.green / 255.0f, sModulation.blue / 255.0f,
             sModulation.alpha / 255.0f);
}

void dglGetBitmapModulation(ColorI* color)
{
  *color = sModulation;
}

void dglClearBitmapModulation()
{
  sModulation.set(255, 255, 255, 255);
}

void dglSetTextAnchorColor(const ColorF& color)
{
  sTextAnchor = DGLState::toColorI(color);
}

// ---- lines and rectangles ----

void dglDrawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
  beginUntextured(color);
  glBegin(GL_LINES);
  glVertex2f(F32(x1) + 0.5f, F32(y1) + 0.5f);
  glVertex2f(F32(x2) + 0.5f, F32(y2) + 0.5f);
  glEnd();
}

void dglDrawLine(const Point2I& start, const Point2I& end, const ColorI& color)
{
  dglDrawLine(start.x, start.y, end.x, end.y, color);
}

void dglDrawRect(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
  // The outline through the four corner pixels, both corners included. Drawn as four one-pixel-wide fills
  // rather than a line loop through the pixel centres: where a line starts or ends exactly on a pixel centre,
  // rasterisers differ on whether that pixel is drawn (Mesa drops two corners), while fills cover exactly the
  // pixels whose centres they contain.
  const S32 left = std::min(upperLeft.x, lowerRight.x);
  const S32 right = std::max(upperLeft.x, lowerRight.x);
  const S32 top = std::min(upperLeft.y, lowerRight.y);
  const S32 bottom = std::max(upperLeft.y, lowerRight.y);
  // Corners at the end of the S32 range hold there (one pixel off where no window reaches).
  const S32 rightEnd = mAddSatS32(right, 1), topNext = mAddSatS32(top, 1);
  beginUntextured(color);
  glRecti(left, top, rightEnd, topNext);
  if (bottom > top)
    glRecti(left, bottom, rightEnd, mAddSatS32(bottom, 1));
  if (S64(bottom) - top > 1)
  {
    glRecti(left, topNext, mAddSatS32(left, 1), bottom);
    if (right > left)
      glRecti(right, topNext, rightEnd, bottom);
  }
}

void dglDrawRect(const RectI& rect, const ColorI& color)
{
  const Point2I lowerRight(mClampToS32(S64(rect.point.x) + rect.extent.x - 1),
                           mClampToS32(S64(rect.point.y) + rect.extent.y - 1));
  dglDrawRect(rect.point, lowerRight, color);
}

void dglDrawRectFill(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
  beginUntextured(color);
  glRecti(upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y);
}

void dglDrawRectFill(const RectI& rect, const ColorI& color)
{
  dglDrawRectFill(rect.point, mAddSat(rect.point, rect.extent), color);
}

// ---- view and matrices ----

void dglSetClipRect(const RectI& rect)
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(rect.point.x, F64(rect.point.x) + rect.extent.x, rect.extent.y, 0, 0, 1);
  glTranslatef(0.0f, F32(-rect.point.y), 0.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(rect.point.x, mClampToS32(S64(windowHeight()) - rect.point.y - rect.extent.y), rect.extent.x,
             rect.extent.y);
  // The clip rectangle is the viewport too: dglGetViewport reports it, so a control that sets a viewport of its
  // own can put this one back.
  sViewport = rect;
  sClipRect = rect;
  if (sScissorClip)
  {
    glDisable(GL_SCISSOR_TEST);
    sScissorClip = false;
  }
}

void dglSetScissorClip(const RectI& rect)
{
  const S64 right = S64(rect.point.x) + rect.extent.x, bottom = S64(rect.point.y) + rect.extent.y;
  const bool inside = rect.extent.x > 0 && rect.extent.y > 0 && rect.point.x >= sViewport.point.x &&
                      rect.point.y >= sViewport.point.y && right <= S64(sViewport.point.x) + sViewport.extent.x &&
                      bottom <= S64(sViewport.point.y) + sViewport.extent.y;
  if (!inside)
  {
    dglSetClipRect(rect);
    return;
  }
  // Enabled every time: code outside the drawing layer may have turned the test off in between.
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.point.x, mClampToS32(S64(windowHeight()) - bottom), rect.extent.x, rect.extent.y);
  sScissorClip = true;
  sClipRect = rect;
}

void dglEndScissorClip()
{
  if (sScissorClip)
  {
    glDisable(GL_SCISSOR_TEST);
    sScissorClip = false;
  }
  sClipRect = sViewport;
}

const RectI& dglGetClipRect()
{
  return sClipRect;
}

void dglSetViewport(const RectI& rect)
{
  sViewport = rect;
  glViewport(rect.point.x, mClampToS32(S64(windowHeight()) - rect.point.y - rect.extent.y), rect.extent.x,
             rect.extent.y);
}

void dglGetViewport(RectI* rect)
{
  *rect = sViewport;
}

void dglSetFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho)
{
  if (ortho)
    glOrtho(left, right, bottom, top, nearPlane, farPlane);
  else
    glFrustum(left, right, bottom, top, nearPlane, farPlane);
  // The engine's world is z-up; GL looks down -z with y up.
  static const F32 axisSwap[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  glMultMatrixf(axisSwap);
}

void dglLoadMatrix(const MatrixF* matrix)
{
  F32 m[16];
  transposed(*matrix, m);
  glLoadMatrixf(m);
}

void dglMultMatrix(const MatrixF* matrix)
{
  F32 m[16];
  transposed(*matrix, m);
  glMultMatrixf(m);
}

void dglGetModelview(MatrixF* matrix)
{
  F32 m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  for (U32 row = 0; row < 4; ++row)
    for (U32 col = 0; col < 4; ++col)
      matrix->m[row * 4 + col] = m[col * 4 + row];
}

// ---- driver facts ----

S32 dglGetMaxTextureSize()
{
  // Before any display device is active there is no GL to ask: the size is not known yet.
  if (!TextureManager::isGLAvailable())
    return 0;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return S32(size);
}

bool dglDoesSupportARBMultitexture()
{
  return gGLState.has_ARB_multitexture && !Con::getBoolVariable("$pref::OpenGL::disableARBMultitexture");
}

bool dglDoesSupportPalettedTexture()
{
  return gGLState.has_EXT_paletted_texture && !Con::getBoolVariable("$pref::OpenGL::disableEXTPalettedTexture");
}

bool dglDoesSupportARBTextureCompression()
{
  return gGLState.has_ARB_texture_compression &&
         !Con::getBoolVariable("$pref::OpenGL::disableARBTextureCompression");
}

bool dglDoesSupportCompiledVertexArray()
{
  return gGLState.has_EXT_compiled_vertex_array &&
         !Con::getBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray");
}

bool dglDoesSupportTexEnvCombine()
{
  return gGLState.has_EXT_texture_env_combine && !Con::getBoolVariable("$pref::OpenGL::disableEXTTexEnvCombine");
}
