// What the scroll control draws, read back from the frame: its bars built from a sheet of 37 solid pieces (each of
// its own colour and size, so every piece's place shows), pressed and disabled pictures, and the plain boxes drawn
// for a profile without the pieces. Presses come through the canvas.
#include "dgl/drawTestSupport.h"

#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <vector>

namespace {

const ColorI Background(0, 0, 0);
const ColorI Separator(255, 0, 255);

/// The colour of piece i of the sheet.
ColorI pieceColor(S32 i)
{
  return ColorI(U8(20 + i * 6), U8(250 - i * 5), U8(60 + (i % 4) * 40));
}

/// The sizes of the pieces: arrows 12 long, thumb caps 3 and 5, thumb middles and troughs 4, bars 16 thick.
Point2I pieceSize(S32 i)
{
  if (i < 6)
    return {16, 12};
  if (i < 9)
    return {16, 3};
  if (i < 12 || (i >= 15 && i < 18))
    return {16, 4};
  if (i < 15)
    return {16, 5};
  if (i < 24)
    return {12, 16};
  if (i < 27)
    return {3, 16};
  if (i < 30 || (i >= 33 && i < 36))
    return {4, 16};
  if (i < 33)
    return {5, 16};
  return {16, 16};
}

/// One row of the 37 pieces below a separator line, a separator column between them.
GBitmap* barSheet()
{
  S32 width = 0;
  for (S32 i = 0; i < GuiScrollCtrl::BmpCount; ++i)
    width += pieceSize(i).x + 1;
  const S32 height = 17;
  GBitmap* bitmap = new GBitmap(U32(width), U32(height), false, GBitmap::RGBA);
  for (S32 y = 0; y < height; ++y)
    for (S32 x = 0; x < width; ++x)
    {
      U8* p = bitmap->getAddress(x, y);
      p[0] = Separator.red, p[1] = Separator.green, p[2] = Separator.blue, p[3] = 255;
    }
  S32 x0 = 0;
  for (S32 i = 0; i < GuiScrollCtrl::BmpCount; ++i)
  {
    const Point2I size = pieceSize(i);
    const ColorI c = pieceColor(i);
    for (S32 y = 1; y <= size.y; ++y)
      for (S32 x = x0; x < x0 + size.x; ++x)
      {
        U8* p = bitmap->getAddress(x, y);
        p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = 255;
      }
    x0 += size.x + 1;
  }
  return bitmap;
}

class GuiScrollDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                  "new GuiControlProfile(BarsProfile) { modal = true; };"
                  "new GuiControlProfile(PlainProfile) { modal = true; fillColor = \"200 0 0\";"
                  "  fillColorHL = \"0 0 200\"; fillColorNA = \"90 90 90\"; bevelColorHL = \"255 255 0\";"
                  "  bevelColorLL = \"0 255 255\"; borderColor = \"0 200 0\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    content = new GuiControl;
    ASSERT_TRUE(content->registerObject("Content"));
    canvas->setContent(content);
  }
  void TearDown() override
  {
    if (canvas)
      canvas->deleteObject();
    TextureManager::destroy();
    DrawTest::TearDown();
  }

  /// A 200 x 150 scroll control at (20, 30) with one child of the given extent.
  GuiScrollCtrl* makeScroll(const char* profile, Point2I child)
  {
    if (std::string(profile) == "BarsProfile")
    {
      GuiControlProfile* bars = nullptr;
      Sim::findObject("BarsProfile", bars);
      bars->mTextureHandle = TextureHandle("scrollBars", barSheet(), false);
    }
    const std::string text = std::string("new GuiScrollCtrl(Scroll) { profile = ") + profile +
                             "; position = \"20 30\"; extent = \"200 150\"; new GuiControl() { position = \"1 1\"; extent = \"" +
                             std::to_string(child.x) + " " + std::to_string(child.y) + "\"; }; };";
    Con::evaluate(text.c_str());
    GuiScrollCtrl* scroll = nullptr;
    Sim::findObject("Scroll", scroll);
    content->addObject(scroll);
    return scroll;
  }

  Frame draw()
  {
    begin(Background);
    content->onRender(content->getPosition(), RectI(0, 0, Width, Height));
    return readFrame();
  }

  void pressAt(S32 x, S32 y)
  {
    MouseMoveEvent move;
    move.xPos = x;
    move.yPos = y;
    canvas->processMouseMoveEvent(&move);
    InputEvent e;
    e.deviceType = MouseDeviceType;
    e.objType = SI_BUTTON;
    e.objInst = KEY_BUTTON0;
    e.action = SI_MAKE;
    e.fValue = 1.0f;
    canvas->processInputEvent(&e);
  }

  void release()
  {
    InputEvent e;
    e.deviceType = MouseDeviceType;
    e.objType = SI_BUTTON;
    e.objInst = KEY_BUTTON0;
    e.action = SI_BREAK;
    canvas->processInputEvent(&e);
  }

  /// Each piece's bounding box in the frame (empty for a piece not drawn).
  static void expectPieces(const Frame& frame, const std::vector<std::pair<S32, RectI>>& pieces)
  {
    for (const auto& [piece, rect] : pieces)
      EXPECT_EQ(frame.bounds(pieceColor(piece)), rect) << "piece " << piece;
  }

  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

const RectI None(0, 0, 0, 0);

} // namespace

// Bars 16 thick, arrows 12 long, thumbs at least 8: the control at (20, 30) has its vertical bar at x 203 and its
// horizontal bar at y 162; the child (400 x 400) is larger than the content (182 x 132) both ways.
TEST_F(GuiScrollDrawTest, BarsAreBuiltFromTheSheetsPieces)
{
  GLTEST_NEED(mReason);
  GuiScrollCtrl* scroll = makeScroll("BarsProfile", {400, 400});
  ASSERT_TRUE(scroll->hasBarBitmaps());
  EXPECT_EQ(scroll->getBarThickness(), 16);
  EXPECT_EQ(scroll->getArrowLength(), 12);
  EXPECT_EQ(scroll->getBaseThumbSize(), 8);
  EXPECT_EQ(scroll->getVThumbSize(), 35); // 107 x 132 / 400
  EXPECT_EQ(scroll->getHThumbSize(), 71); // 158 x 182 / 400

  expectPieces(draw(), {
                           {0, RectI(203, 31, 16, 12)},   // up arrow
                           {15, RectI(203, 78, 16, 71)},  // the trough below the thumb (none above it)
                           {6, RectI(203, 43, 16, 3)},    // thumb: top cap, stretched middle, bottom cap
                           {9, RectI(203, 46, 16, 27)},
                           {12, RectI(203, 73, 16, 5)},
                           {3, RectI(203, 149, 16, 12)},  // down arrow, where the trough ends
                           {18, RectI(21, 162, 12, 16)},  // left arrow
                           {24, RectI(33, 162, 3, 16)},
                           {27, RectI(36, 162, 63, 16)},
                           {30, RectI(99, 162, 5, 16)},
                           {33, RectI(104, 162, 86, 16)},
                           {21, RectI(190, 162, 12, 16)}, // right arrow
                           {36, RectI(203, 162, 16, 16)}, // corner
                           {1, None}, {2, None}, {16, None}, {17, None}, {7, None}, {10, None}, {13, None},
                           {8, None}, {11, None}, {14, None},
                       });
}

// Holding the trough above the thumb draws it pressed and the trough below normal; below the thumb the reverse.
TEST_F(GuiScrollDrawTest, AHeldTroughIsDrawnPressed)
{
  GLTEST_NEED(mReason);
  GuiScrollCtrl* scroll = makeScroll("BarsProfile", {400, 400});
  scroll->scrollTo(0, 1000); // 268: the thumb at the end of the track
  pressAt(20 + 190, 30 + 50);
  ASSERT_EQ(scroll->getCurHitRegion(), GuiScrollCtrl::UpPage);
  EXPECT_EQ(scroll->getChildRelPos().y, 268 - 102); // one page: the content less a row
  EXPECT_EQ(scroll->getVThumbPos(), 13 + 72 * 166 / 268);
  expectPieces(draw(), {
                           {16, RectI(203, 43, 16, 44)},
                           {15, RectI(203, 122, 16, 27)},
                           {6, RectI(203, 87, 16, 3)},
                           {0, RectI(203, 31, 16, 12)},
                       });
  release();

  // Below the thumb.
  scroll->scrollTo(0, 0);
  pressAt(20 + 190, 30 + 100);
  ASSERT_EQ(scroll->getCurHitRegion(), GuiScrollCtrl::DownPage);
  const Frame frame = draw();
  EXPECT_EQ(frame.bounds(pieceColor(15)).extent.x, 16);
  EXPECT_EQ(frame.bounds(pieceColor(15)).point.y, 43);
  EXPECT_EQ(frame.bounds(pieceColor(16)).point.y + frame.bounds(pieceColor(16)).extent.y, 149);
}

// A child that fits: disabled arrows and troughs along the whole track, and no thumb.
TEST_F(GuiScrollDrawTest, DisabledBarsHaveNoThumb)
{
  GLTEST_NEED(mReason);
  makeScroll("BarsProfile", {100, 100});
  expectPieces(draw(), {
                           {2, RectI(203, 31, 16, 12)},
                           {17, RectI(203, 43, 16, 107)},
                           {5, RectI(203, 150, 16, 12)},
                           {20, RectI(21, 162, 12, 16)},
                           {35, RectI(33, 162, 158, 16)},
                           {23, RectI(191, 162, 12, 16)},
                           {0, None}, {3, None}, {15, None}, {6, None}, {9, None}, {12, None}, {24, None},
                           {27, None}, {30, None}, {33, None},
                       });
}

// Without the pieces the bars keep the 16-pixel sizes and are drawn as plain boxes: bevelled arrows and thumb
// (fill red, light yellow edge top and left), grey troughs, blue while a trough is held.
TEST_F(GuiScrollDrawTest, AProfileWithoutPiecesDrawsPlainBars)
{
  GLTEST_NEED(mReason);
  GuiScrollCtrl* scroll = makeScroll("PlainProfile", {400, 400});
  EXPECT_FALSE(scroll->hasBarBitmaps());
  EXPECT_EQ(scroll->getBarThickness(), 16);
  EXPECT_EQ(scroll->getArrowLength(), 16);
  const ColorI Fill(200, 0, 0), HL(0, 0, 200), NA(90, 90, 90), BevelHL(255, 255, 0);
  // The vertical bar at x 203..218: up arrow y 31..46, a track of 99 from 47, the thumb 99 x 132 / 400 = 32 long
  // at its start; the horizontal thumb covers x 37..104.
  Frame frame = draw();
  struct Probe
  {
    Point2I at;
    ColorI color;
  } probes[] = {
    {{210, 38}, Fill}, {{203, 38}, BevelHL}, {{210, 31}, BevelHL}, // up arrow
    {{210, 60}, Fill}, {{203, 60}, BevelHL},                       // thumb
    {{210, 120}, NA},                                              // trough below it
    {{210, 170}, NA},                                              // corner
    {{150, 170}, NA},                                              // horizontal trough
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Frame::same(frame.at(p.at.x, p.at.y), p.color)) << p.at.x << "," << p.at.y;
  EXPECT_EQ(scroll->getVThumbSize(), 32);

  pressAt(20 + 190, 30 + 100);
  ASSERT_EQ(scroll->getCurHitRegion(), GuiScrollCtrl::DownPage);
  frame = draw();
  const S32 thumbEnd = 30 + scroll->getVThumbPos() + scroll->getVThumbSize();
  EXPECT_TRUE(Frame::same(frame.at(210, thumbEnd + 2), HL));
  EXPECT_TRUE(Frame::same(frame.at(210, 30 + scroll->getVThumbPos() - 2), NA));
}
