// Lines, rectangles, the clip rectangle and the viewport, read back from the frame just drawn; and the colour
// and matrix state that needs no pixels.
#include "dgl/drawTestSupport.h"

#include "dgl/dglScissorClip.h"

#include "math/mMatrix.h"

#include <limits>

namespace {

const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);
const ColorI Blue(0, 0, 255);
const ColorI White(255, 255, 255);

std::vector<S32> span(S32 first, S32 last)
{
  std::vector<S32> v;
  for (S32 i = first; i <= last; ++i)
    v.push_back(i);
  return v;
}

} // namespace

TEST(DrawColors, ModulationAndAnchorAreClampedAndRounded)
{
  dglSetBitmapModulation(ColorF(0.5f, 1.5f, -1.0f, 0.2f));
  ColorI modulation;
  dglGetBitmapModulation(&modulation);
  EXPECT_EQ(modulation, ColorI(128, 255, 0, 51)); // 0.5 x 255 + 0.5 = 128.0; 0.2 x 255 + 0.5 = 51.5
  ColorF asFloat;
  dglGetBitmapModulation(&asFloat);
  EXPECT_FLOAT_EQ(asFloat.red, 128 / 255.0f);

  // A NaN channel is treated as 0 rather than converted blindly.
  dglSetBitmapModulation(ColorF(std::numeric_limits<F32>::quiet_NaN(), 1, 1, 1));
  dglGetBitmapModulation(&modulation);
  EXPECT_EQ(modulation, ColorI(0, 255, 255, 255));

  dglSetTextAnchorColor(ColorF(0, 0, 1, 1));
  dglGetBitmapModulation(&modulation);
  EXPECT_EQ(modulation, ColorI(0, 255, 255, 255)); // the anchor alone changed
  dglClearBitmapModulation();
  dglGetBitmapModulation(&modulation);
  EXPECT_EQ(modulation, ColorI(255, 255, 255, 255));
}

TEST_F(DrawTest, RectanglesOutlineAndFillTheSamePixels)
{
  GLTEST_NEED(mReason);
  begin();
  dglDrawRect(RectI(10, 10, 5, 5), Red);
  dglDrawRectFill(RectI(30, 10, 5, 5), Green);
  dglDrawRectFill(Point2I(50, 10), Point2I(55, 15), Blue); // corners 50 and 55: pixels 50..54
  dglDrawRect(Point2I(70, 10), Point2I(80, 14), White);
  const Frame frame = readFrame();

  // The outline covers 10..14 on each side and leaves the inside alone.
  EXPECT_EQ(frame.bounds(Red), RectI(10, 10, 5, 5));
  EXPECT_EQ(frame.rowHits(10, Red), span(10, 14));
  EXPECT_EQ(frame.rowHits(14, Red), span(10, 14));
  EXPECT_EQ(frame.rowHits(12, Red), (std::vector<S32>{10, 14}));
  EXPECT_EQ(frame.columnHits(10, Red), span(10, 14));
  EXPECT_EQ(frame.count(Red), 16u);

  EXPECT_EQ(frame.bounds(Green), RectI(30, 10, 5, 5));
  EXPECT_EQ(frame.count(Green), 25u);
  EXPECT_EQ(frame.bounds(Blue), RectI(50, 10, 5, 5));
  EXPECT_EQ(frame.count(Blue), 25u);
  // The corner form includes both corners.
  EXPECT_EQ(frame.bounds(White), RectI(70, 10, 11, 5));
}

TEST_F(DrawTest, NarrowOutlinesCoverEachPixelOnce)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    RectI rect;
    U32 pixels;
  };
  const Case cases[] = {
    {RectI(100, 100, 1, 1), 1}, {RectI(110, 100, 2, 2), 4},  {RectI(120, 100, 1, 5), 5},
    {RectI(130, 100, 5, 1), 5}, {RectI(140, 100, 3, 3), 8},
  };
  for (const Case& c : cases)
  {
    begin();
    // Half-transparent: a pixel drawn twice would come out brighter than one drawn once.
    dglDrawRect(c.rect, ColorI(255, 255, 255, 128));
    const Frame frame = readFrame();
    const ColorI once = frame.at(c.rect.point.x, c.rect.point.y);
    EXPECT_EQ(frame.bounds(once), c.rect) << c.rect.extent.x << "x" << c.rect.extent.y;
    EXPECT_EQ(frame.count(once), c.pixels) << c.rect.extent.x << "x" << c.rect.extent.y;
  }
}

TEST_F(DrawTest, LinesRunBetweenPixelCentres)
{
  GLTEST_NEED(mReason);
  begin();
  dglDrawLine(20, 40, 30, 40, Red);                    // horizontal
  dglDrawLine(Point2I(40, 20), Point2I(40, 30), Green); // vertical
  dglDrawLine(100, 100, 110, 110, Blue);               // diagonal
  const Frame frame = readFrame();

  // The first pixel is drawn and the segment runs up to the last one; GL's rule leaves the last pixel of an
  // open segment undrawn, so nothing lies beyond it.
  EXPECT_EQ(frame.rowHits(40, Red), span(20, 29));
  EXPECT_EQ(frame.bounds(Red).extent.y, 1);
  EXPECT_EQ(frame.columnHits(40, Green), span(20, 29));
  EXPECT_EQ(frame.bounds(Green).extent.x, 1);
  for (S32 i = 0; i < 10; ++i)
    EXPECT_TRUE(Frame::same(frame.at(100 + i, 100 + i), Blue)) << i;
  EXPECT_EQ(frame.count(Blue), 10u);
}

TEST_F(DrawTest, BlendingMixesTranslucentColours)
{
  GLTEST_NEED(mReason);
  begin(ColorI(0, 0, 0));
  dglDrawRectFill(RectI(0, 0, 10, 10), ColorI(255, 255, 255, 128));
  const Frame frame = readFrame();
  const ColorI mixed = frame.at(5, 5);
  EXPECT_NEAR(mixed.red, 128, 1);
  EXPECT_NEAR(mixed.green, 128, 1);
}

TEST_F(DrawTest, ClipRectangleMapsScreenPixelsAndCutsOffTheRest)
{
  GLTEST_NEED(mReason);
  begin();
  // Screen coordinates stay screen coordinates inside the clip rectangle; drawing outside it is cut off.
  const RectI clip(100, 50, 60, 40);
  dglSetClipRect(clip);
  EXPECT_EQ(dglGetClipRect(), clip);
  dglDrawRectFill(RectI(0, 0, Width, Height), Red);
  dglDrawRectFill(RectI(110, 60, 5, 5), Green);
  const Frame frame = readFrame();
  EXPECT_EQ(frame.bounds(Red), clip);
  EXPECT_EQ(frame.bounds(Green), RectI(110, 60, 5, 5));

  // The GL viewport is the rectangle in window coordinates (bottom-left origin).
  GLint viewport[4];
  dglSetClipRect(RectI(10, 20, 100, 50));
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 10);
  EXPECT_EQ(viewport[1], Height - 70);
  EXPECT_EQ(viewport[2], 100);
  EXPECT_EQ(viewport[3], 50);
}

TEST_F(DrawTest, OpaqueFillsDrawWhatBlendingWithThemWould)
{
  GLTEST_NEED(mReason);
  // Over a background of translucent stripes, an opaque fill and outline drawn by the drawing layer (without
  // blending) against the same drawn with blending on.
  auto background = [] {
    begin(ColorI(10, 20, 30));
    for (S32 i = 0; i < 16; ++i)
      dglDrawRectFill(RectI(i * 20, 0, 20, 200), ColorI(U8(i * 16), U8(255 - i * 16), U8(i * 7), U8(40 + i * 13)));
  };
  const ColorI opaque(201, 77, 3, 255);
  background();
  dglDrawRectFill(RectI(15, 30, 250, 100), opaque);
  dglDrawRect(RectI(5, 140, 300, 40), opaque);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  const Frame unblended = readFrame();

  background();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(opaque.red, opaque.green, opaque.blue, opaque.alpha);
  glRecti(15, 30, 265, 130);
  glRecti(5, 140, 305, 141);
  glRecti(5, 179, 305, 180);
  glRecti(5, 141, 6, 179);
  glRecti(304, 141, 305, 179);
  const Frame blended = readFrame();
  EXPECT_EQ(unblended.count(opaque), 250u * 100u + 2u * 300u + 2u * 38u);
  EXPECT_TRUE(unblended.rgba == blended.rgba);

  // A translucent colour still blends.
  dglDrawRectFill(RectI(0, 0, 4, 4), ColorI(255, 255, 255, 128));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(DrawTest, ScissorClipDrawsWhatTheClipRectangleDrawsWithoutAViewportChange)
{
  GLTEST_NEED(mReason);
  // What a list cell draws: a highlight that reaches a pixel past the cell above and below, an outline, lines
  // and a fill running off the cell's right edge; once clipped by a viewport of the cell, once by the scissor
  // inside a viewport of the whole list.
  const RectI list(20, 30, 300, 200);
  const RectI cell(20, 78, 300, 16);
  auto drawCell = [&] {
    dglDrawRectFill(RectI(cell.point.x, cell.point.y - 1, cell.extent.x, cell.extent.y + 2), Blue);
    dglDrawRect(RectI(cell.point.x, cell.point.y - 1, cell.extent.x, cell.extent.y + 2), White);
    dglDrawLine(10, 70, 400, 100, Red);
    dglDrawRectFill(RectI(250, 80, 200, 9), Green);
  };
  begin();
  dglSetClipRect(cell);
  drawCell();
  const Frame byViewport = readFrame();

  begin();
  dglSetClipRect(list);
  dglSetScissorClip(cell);
  EXPECT_EQ(dglGetClipRect(), cell);
  RectI viewport;
  dglGetViewport(&viewport);
  EXPECT_EQ(viewport, list); // the viewport stays
  drawCell();
  const Frame byScissor = readFrame();
  EXPECT_EQ(byScissor.bounds(Blue), RectI(21, 78, 298, 16)); // inside the outline's sides, cut to the cell
  EXPECT_TRUE(byScissor.rgba == byViewport.rgba);

  // The end of a scissor clip, and any clip rectangle, lift the scissor again.
  dglEndScissorClip();
  EXPECT_EQ(dglGetClipRect(), list);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  dglSetScissorClip(cell);
  dglSetClipRect(list);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  begin();
  dglSetClipRect(list);
  dglSetScissorClip(cell);
  dglSetClipRect(list);
  dglDrawRectFill(RectI(0, 0, Width, Height), Red);
  EXPECT_EQ(readFrame().bounds(Red), list);

  // A rectangle reaching outside the viewport (or empty) cannot be cut by the scissor alone: it becomes the
  // viewport, as the clip rectangle would.
  const RectI wider(10, 10, 100, 100);
  dglSetClipRect(list);
  dglSetScissorClip(wider);
  dglGetViewport(&viewport);
  EXPECT_EQ(viewport, wider);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  dglSetScissorClip(RectI(30, 40, 0, 5));
  dglGetViewport(&viewport);
  EXPECT_EQ(viewport, RectI(30, 40, 0, 5));
}

TEST_F(DrawTest, ViewportIsRememberedAndGivenToGLBottomUp)
{
  GLTEST_NEED(mReason);
  begin();
  const RectI rect(10, 20, 100, 50);
  dglSetViewport(rect);
  RectI back;
  dglGetViewport(&back);
  EXPECT_EQ(back, rect);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[1], Height - 20 - 50);
  EXPECT_EQ(viewport[2], 100);

  // Unit square projection inside the viewport: a full-view fill lands exactly on the viewport's pixels.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glColor4ub(0, 0, 255, 255);
  glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
  EXPECT_EQ(readFrame().bounds(Blue), rect);
}

TEST_F(DrawTest, MatricesTravelRowMajorAndFrustumSwapsAxes)
{
  GLTEST_NEED(mReason);
  MatrixF m(true);
  m(0, 3) = 5.0f; // a translation in row-major form
  m(1, 0) = 2.0f;
  glMatrixMode(GL_MODELVIEW);
  dglLoadMatrix(&m);
  MatrixF back;
  dglGetModelview(&back);
  for (U32 i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(back.m[i], m.m[i]) << i;
  GLfloat gl[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  EXPECT_FLOAT_EQ(gl[12], 5.0f); // GL keeps the translation in the last column

  dglMultMatrix(&m); // m x m
  dglGetModelview(&back);
  EXPECT_FLOAT_EQ(back(0, 3), 10.0f);
  EXPECT_FLOAT_EQ(back(1, 3), 10.0f);
  EXPECT_FLOAT_EQ(back(1, 0), 4.0f);

  // An orthographic frustum (here one that maps every axis to itself) followed by the axis swap: world z
  // becomes GL's y, world y its -z.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  dglSetFrustum(-1, 1, -1, 1, 1, -1, true);
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  const GLfloat expected[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  for (U32 i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(gl[i], expected[i]) << i;

  EXPECT_GE(dglGetMaxTextureSize(), 1024);
  EXPECT_EQ(dglDoesSupportARBMultitexture(), gGLState.has_ARB_multitexture);
  Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", true);
  EXPECT_FALSE(dglDoesSupportARBMultitexture());
  Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", false);
}
