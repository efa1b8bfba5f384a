// The standard frames of controls, read back from the frame just drawn: the line styles of the profile's border,
// the bevelled boxes, and the frames cut from a profile's bitmap sheet (the sheet and its pieces made here).
#include "dgl/drawTestSupport.h"

#include "../platform/tempDir.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platformFiles.h"
#include "dgl/gTexManager.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiCursor.h"
#include "dgl/gFont.h"
#include "gui/core/guiDefaultControlRender.h"

#include <memory>
#include <string>
#include <utility>

namespace {

const ColorI Background(0, 0, 0);
const ColorI Fill(200, 0, 0);
const ColorI Border(0, 200, 0);
const ColorI BorderNA(0, 0, 200);
const ColorI BevelHL(200, 200, 0);
const ColorI BevelLL(0, 200, 200);
const ColorI Separator(255, 0, 255);

/// The colours of the nine pieces of the sheet, in sheet order.
const ColorI kPieces[9] = {ColorI(10, 20, 30),   ColorI(40, 50, 60),   ColorI(70, 80, 90),
                           ColorI(100, 110, 120), ColorI(130, 140, 150), ColorI(160, 170, 180),
                           ColorI(190, 200, 210), ColorI(220, 230, 240), ColorI(250, 240, 230)};

/// A sheet of solid pieces of the given widths, all 4 pixels high, in one row below a separator line.
GBitmap* sheet(const std::vector<S32>& widths)
{
  S32 width = -1;
  for (S32 w : widths)
    width += w + 1;
  GBitmap* bitmap = new GBitmap(U32(width), 5, false, GBitmap::RGBA);
  for (S32 y = 0; y < 5; ++y)
  {
    S32 x = 0;
    for (U32 i = 0; i <= widths.size(); ++i)
    {
      const S32 end = i < widths.size() ? x + widths[i] : width;
      for (; x < end; ++x)
      {
        const ColorI& c = y == 0 ? Separator : kPieces[i];
        U8* p = bitmap->getAddress(x, y);
        p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = 255;
      }
      if (x < width)
      {
        U8* p = bitmap->getAddress(x, y);
        p[0] = Separator.red, p[1] = Separator.green, p[2] = Separator.blue, p[3] = 255;
        ++x;
      }
    }
  }
  return bitmap;
}

/// A resource manager over a directory that is also the current one, for the tests that load image files.
struct Resources
{
  std::string oldDirectory = Platform::getCurrentDirectory();
  explicit Resources(const std::string& path)
  {
    Platform::setCurrentDirectory(path.c_str());
    ResManager::create();
    registerBitmapResourceTypes(ResManager::get());
    ResManager::get()->addPath(path.c_str());
  }
  ~Resources()
  {
    ResManager::destroy();
    Platform::setCurrentDirectory(oldDirectory.c_str());
  }
};

/// Writes a PNG of solid columns: the colours one after the other, each as wide as the list says.
void writeColumns(const std::string& file, S32 height, const std::vector<std::pair<S32, ColorI>>& columns)
{
  S32 width = 0;
  for (const auto& column : columns)
    width += column.first;
  GBitmap bitmap(U32(width), U32(height), false, GBitmap::RGB);
  S32 x = 0;
  for (const auto& [w, c] : columns)
    for (S32 end = x + w; x < end; ++x)
      for (S32 y = 0; y < height; ++y)
      {
        U8* p = bitmap.getAddress(x, y);
        p[0] = c.red, p[1] = c.green, p[2] = c.blue;
      }
  FileStream out;
  ASSERT_TRUE(out.open(file.c_str(), FileStream::Write));
  ASSERT_TRUE(bitmap.writePNG(out));
}

class GuiRenderTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
    mProfile = new GuiControlProfile;
    mProfile->mFillColor = Fill;
    mProfile->mBorderColor = Border;
    mProfile->mBorderColorNA = BorderNA;
    mProfile->mBevelColorHL = BevelHL;
    mProfile->mBevelColorLL = BevelLL;
  }
  void TearDown() override
  {
    delete mProfile;
    TextureManager::destroy();
    DrawTest::TearDown();
  }
  /// Gives the profile a sheet with pieces of these widths.
  void useSheet(const char* name, const std::vector<S32>& widths)
  {
    mProfile->mTextureHandle = TextureHandle(name, sheet(widths), false);
    mProfile->mBitmapArrayRects.clear();
    ASSERT_EQ(mProfile->constructBitmapArray(), S32(widths.size()));
  }

  GuiControlProfile* mProfile = nullptr;
};

using Probe = std::pair<Point2I, ColorI>;

} // namespace

// The rectangle (10, 10, 20, 10): left 10, top 10, right 29, bottom 19. Each case probes the middle of every line
// the style draws and a point inside.
TEST_F(GuiRenderTest, BorderStylesAndBoxesDrawTheirLines)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    const char* what;
    S32 border;             // a border style, or
    void (*box)(const RectI&, GuiControlProfile*); // a box function
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"outline", 1, nullptr, {{{10, 15}, Border}, {{29, 15}, Border}, {{20, 10}, Border}, {{20, 19}, Border},
                               {{20, 15}, Background}}},
      {"style 2", 2, nullptr, {{{11, 14}, BevelHL}, {{20, 11}, BevelHL}, {{29, 15}, BevelHL}, {{20, 19}, BevelHL},
                               {{20, 10}, BorderNA}, {{10, 15}, BorderNA}, {{20, 18}, BorderNA},
                               {{28, 14}, BorderNA}, {{20, 15}, Background}}},
      {"style 3", 3, nullptr, {{{20, 19}, BevelHL}, {{29, 15}, BevelHL}, {{20, 18}, Fill}, {{28, 14}, Fill},
                               {{10, 15}, BorderNA}, {{20, 10}, BorderNA}, {{11, 14}, BevelLL},
                               {{20, 11}, BevelLL}, {{20, 15}, Background}}},
      {"style 4", 4, nullptr, {{{10, 15}, BevelHL}, {{20, 10}, BevelHL}, {{20, 19}, BevelLL}, {{29, 15}, BevelLL},
                               {{20, 18}, Border}, {{28, 14}, Border}, {{20, 15}, Background}}},
      {"filled border", 5, nullptr, {{{10, 15}, Border}, {{29, 15}, Border}, {{20, 10}, Border}, {{20, 19}, Border},
                                     {{11, 11}, Fill}, {{20, 15}, Fill}}},
      {"no border", 0, nullptr, {{{10, 10}, Background}, {{20, 15}, Background}}},
      {"unknown style", 7, nullptr, {{{10, 10}, Background}, {{20, 15}, Background}}},
      {"raised box", 0, renderRaisedBox,
       {{{10, 15}, BevelHL}, {{20, 10}, BevelHL}, {{20, 19}, BevelLL}, {{29, 15}, BevelLL}, {{20, 18}, Border},
        {{28, 14}, Border}, {{20, 15}, Fill}}},
      {"lowered box", 0, renderLoweredBox,
       {{{20, 19}, BevelHL}, {{29, 15}, BevelHL}, {{20, 10}, BevelLL}, {{10, 15}, BevelLL}, {{20, 11}, Border},
        {{11, 14}, Border}, {{20, 15}, Fill}}},
      {"slightly lowered box", 0, renderSlightlyLoweredBox,
       {{{20, 19}, BevelHL}, {{29, 15}, BevelHL}, {{10, 15}, Border}, {{20, 10}, Border}, {{20, 15}, Fill}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    begin(Background);
    mProfile->mBorder = c.border;
    if (c.box)
      c.box(RectI(10, 10, 20, 10), mProfile);
    else
      renderBorder(RectI(10, 10, 20, 10), mProfile);
    const Frame frame = readFrame();
    for (const Probe& probe : c.probes)
      EXPECT_TRUE(Frame::same(frame.at(probe.first.x, probe.first.y), probe.second))
          << probe.first.x << "," << probe.first.y;
    // Nothing outside the rectangle.
    EXPECT_TRUE(Frame::same(frame.at(9, 15), Background));
    EXPECT_TRUE(Frame::same(frame.at(30, 15), Background));
    EXPECT_TRUE(Frame::same(frame.at(20, 20), Background));
  }
}

// Frames from the sheet into (100, 100, 60, 40): corners of their own size, edges stretched between them.
TEST_F(GuiRenderTest, BitmapFramesPutTheirPiecesAtTheCornersAndStretchTheEdges)
{
  GLTEST_NEED(mReason);
  const RectI target(100, 100, 60, 40);
  const S32 l = 100, t = 100, r = 159, b = 139;

  // Eight pieces (style -1): no middle. Pieces 0 TL, 1 T, 2 TR, 3 L, 4 R, 5 BL, 6 B, 7 BR; the left corner is 4
  // pixels wide and the right one 6, so the top edge runs from x + 4 over W - 10 pixels.
  useSheet("eightPieces", {4, 4, 6, 4, 4, 4, 4, 6});
  mProfile->mBorder = -1;
  begin(Background);
  renderBorder(target, mProfile);
  Frame frame = readFrame();
  EXPECT_EQ(frame.bounds(kPieces[0]), RectI(l, t, 4, 4));
  EXPECT_EQ(frame.bounds(kPieces[2]), RectI(r - 5, t, 6, 4));
  EXPECT_EQ(frame.bounds(kPieces[1]), RectI(l + 4, t, 50, 4));
  EXPECT_EQ(frame.bounds(kPieces[3]), RectI(l, t + 4, 4, 32));
  EXPECT_EQ(frame.bounds(kPieces[4]), RectI(r - 3, t + 4, 4, 32));
  EXPECT_EQ(frame.bounds(kPieces[5]), RectI(l, b - 3, 4, 4));
  EXPECT_EQ(frame.bounds(kPieces[6]), RectI(l + 4, b - 3, 50, 4));
  EXPECT_EQ(frame.bounds(kPieces[7]), RectI(r - 5, b - 3, 6, 4));
  EXPECT_TRUE(Frame::same(frame.at(130, 120), Background));

  // Nine pieces (style -2): TL, T, TR, L, M, R, BL, B, BR, the middle stretched over the inside.
  useSheet("ninePieces", {4, 4, 4, 4, 4, 4, 4, 4, 4});
  mProfile->mBorder = -2;
  begin(Background);
  renderBorder(target, mProfile);
  frame = readFrame();
  EXPECT_EQ(frame.bounds(kPieces[0]), RectI(l, t, 4, 4));
  EXPECT_EQ(frame.bounds(kPieces[1]), RectI(l + 4, t, 52, 4));
  EXPECT_EQ(frame.bounds(kPieces[3]), RectI(l, t + 4, 4, 32));
  EXPECT_EQ(frame.bounds(kPieces[4]), RectI(l + 4, t + 4, 52, 32));
  EXPECT_EQ(frame.bounds(kPieces[5]), RectI(r - 3, t + 4, 4, 32));
  EXPECT_EQ(frame.bounds(kPieces[8]), RectI(r - 3, b - 3, 4, 4));

  // Style -1 with nine pieces is the eight-piece frame: the fifth piece is then the right edge.
  mProfile->mBorder = -1;
  begin(Background);
  renderBorder(target, mProfile);
  frame = readFrame();
  EXPECT_EQ(frame.bounds(kPieces[4]), RectI(r - 3, t + 4, 4, 32));
  EXPECT_TRUE(Frame::same(frame.at(130, 120), Background));

  // Fixed frames (style -3): a left cap, a stretched middle and a right cap from pieces 3n - 3 to 3n - 1; the
  // target's height is not used. n = 2 takes pieces 3, 4 and 5.
  mProfile->mBorder = -3;
  begin(Background);
  renderBorder(target, mProfile);
  renderFixedBitmapBordersFilled(RectI(100, 200, 60, 40), 2, mProfile);
  frame = readFrame();
  EXPECT_EQ(frame.bounds(kPieces[0]), RectI(l, t, 4, 4));
  EXPECT_EQ(frame.bounds(kPieces[1]), RectI(l + 4, t, 52, 4));
  EXPECT_EQ(frame.bounds(kPieces[2]), RectI(r - 3, t, 4, 4));
  EXPECT_EQ(frame.bounds(kPieces[3]), RectI(100, 200, 4, 4));
  EXPECT_EQ(frame.bounds(kPieces[4]), RectI(104, 200, 52, 4));
  EXPECT_EQ(frame.bounds(kPieces[5]), RectI(156, 200, 4, 4));

  // The indexed nine-piece frame starts where it is told; too few pieces draw nothing.
  begin(Background);
  renderSizableBitmapBordersFilledIndex(target, 1, mProfile); // needs pieces 1..9: the sheet has 9
  renderSizableBitmapBordersFilled(target, 2, mProfile);      // needs 18
  renderFixedBitmapBordersFilled(target, 4, mProfile);        // needs 12
  frame = readFrame();
  EXPECT_EQ(frame.count(Background), U32(Width * Height));

  // Seven pieces: style -1 falls back to the nine-piece form, which needs nine, and draws nothing.
  useSheet("sevenPieces", {4, 4, 4, 4, 4, 4, 4});
  mProfile->mBorder = -1;
  begin(Background);
  renderBorder(target, mProfile);
  frame = readFrame();
  EXPECT_EQ(frame.count(Background), U32(Width * Height));
}

// A sheet whose first column is all separator has no rows of pieces at all.
TEST_F(GuiRenderTest, ASheetWithASeparatorColumnFirstHasNoPieces)
{
  GLTEST_NEED(mReason);
  GBitmap* bitmap = sheet({4, 4, 4});
  // Shift the pieces one pixel right: column 0 becomes separator from top to bottom.
  for (S32 y = 0; y < 5; ++y)
    for (S32 x = S32(bitmap->getWidth()) - 1; x >= 0; --x)
    {
      U8* p = bitmap->getAddress(x, y);
      const U8* from = x > 0 ? bitmap->getAddress(x - 1, y) : nullptr;
      for (S32 c = 0; c < 4; ++c)
        p[c] = from ? from[c] : (c == 3 ? 255 : (&Separator.red)[c]);
    }
  mProfile->mTextureHandle = TextureHandle("separatorFirst", bitmap, false);
  EXPECT_EQ(mProfile->constructBitmapArray(), 0);
}

// The canvas draws a cursor at the cursor position less its hot spot; the render offset moves it further by a
// fraction of its size.
TEST_F(GuiRenderTest, CursorsAreDrawnBackByTheirRenderOffset)
{
  GLTEST_NEED(mReason);
  GBitmap* arrow = new GBitmap(32, 16, false, GBitmap::RGBA);
  for (S32 y = 0; y < 16; ++y)
    for (S32 x = 0; x < 32; ++x)
    {
      U8* p = arrow->getAddress(x, y);
      p[0] = kPieces[8].red, p[1] = kPieces[8].green, p[2] = kPieces[8].blue, p[3] = 255;
    }
  // The cursor loads its bitmap from a file the first time it draws.
  TempDir dir;
  {
    FileStream out;
    ASSERT_TRUE(out.open((dir / "arrow.png").c_str(), FileStream::Write));
    ASSERT_TRUE(arrow->writePNG(out));
    delete arrow;
  }
  Resources resources(dir.path());
  std::unique_ptr<GuiCursor> cursor(new GuiCursor);
  cursor->mBitmapName = StringTable::insert("arrow");
  cursor->mRenderOffset.set(0.5f, 0.5f);
  begin(Background);
  cursor->render(Point2I(100, 100));
  EXPECT_EQ(readFrame().bounds(kPieces[8]), RectI(84, 92, 32, 16));
  EXPECT_EQ(cursor->getExtent(), Point2I(32, 16));
}

// A bitmap control stretches its picture over itself, or with wrap tiles it from its scroll offset; without a
// picture it outlines itself in the border colour.
TEST_F(GuiRenderTest, BitmapControlsStretchOrTileFromTheirScrollOffset)
{
  GLTEST_NEED(mReason);
  TempDir dir;
  const ColorI Red(255, 0, 0), Green(0, 255, 0);
  writeColumns(dir / "halves.png", 16, {{32, Red}, {32, Green}});
  Resources resources(dir.path());

  std::unique_ptr<GuiBitmapCtrl> control(new GuiBitmapCtrl);
  control->setControlProfile(mProfile);
  control->setBounds(RectI(0, 0, 128, 16));
  control->setBitmap("halves");
  ASSERT_FALSE(control->getTexture().isNull());

  // Stretched: each half covers half the control.
  begin(Background);
  control->onRender(Point2I(0, 10), RectI(0, 0, Width, Height));
  Frame frame = readFrame();
  for (S32 x : {0, 62})
    EXPECT_TRUE(Frame::same(frame.at(x, 15), Red)) << x;
  for (S32 x : {65, 127})
    EXPECT_TRUE(Frame::same(frame.at(x, 15), Green)) << x;
  EXPECT_TRUE(Frame::same(frame.at(0, 9), Background));
  EXPECT_TRUE(Frame::same(frame.at(0, 26), Background));

  // Tiled from (300, 0): the offset plus half the bitmap, wrapped at 256, is 76; 76 mod 64 = 12 pixels scrolled.
  control->setDataField(StringTable::insert("wrap"), nullptr, "1");
  control->setValue(300, 0);
  EXPECT_EQ(control->getStartPoint(), Point2I(76, 8));
  begin(Background);
  control->onRender(Point2I(0, 10), RectI(0, 0, Width, Height));
  frame = readFrame();
  std::vector<S32> greens = frame.rowHits(15, Green, 0, 128);
  ASSERT_FALSE(greens.empty());
  EXPECT_EQ(greens.front(), 20);                    // texel 32 of the first tile
  EXPECT_TRUE(Frame::same(frame.at(52, 15), Red));  // texel 0 of the second tile
  EXPECT_TRUE(Frame::same(frame.at(84, 15), Green)); // texel 32 of the second tile
  EXPECT_TRUE(Frame::same(frame.at(116, 15), Red)); // the third tile
  // Negative offsets wrap into 0..255 as well.
  control->setValue(-40, -9);
  EXPECT_EQ(control->getStartPoint(), Point2I(248, 255));

  // No picture: the outline in the border colour.
  control->setBitmap("");
  begin(Background);
  control->onRender(Point2I(0, 10), RectI(0, 0, Width, Height));
  frame = readFrame();
  EXPECT_EQ(frame.bounds(Border), RectI(0, 10, 128, 16));
  EXPECT_TRUE(Frame::same(frame.at(60, 18), Background));
}

// Tiny pictures tile the whole control: a one-pixel picture (its texture is just that pixel, repeated by the
// texture itself) and a three-pixel one (a padded texture, one quad per copy), each copy in its place.
TEST_F(GuiRenderTest, TinyWrappedBitmapsTileTheWholeControl)
{
  GLTEST_NEED(mReason);
  TempDir dir;
  const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255);
  writeColumns(dir / "dot.png", 1, {{1, Red}});
  writeColumns(dir / "three.png", 3, {{1, Red}, {1, Green}, {1, Blue}});
  Resources resources(dir.path());

  std::unique_ptr<GuiBitmapCtrl> control(new GuiBitmapCtrl);
  control->setControlProfile(mProfile);
  control->setBounds(RectI(0, 0, 128, 16));
  control->setDataField(StringTable::insert("wrap"), nullptr, "1");

  control->setBitmap("dot");
  begin(Background);
  control->onRender(Point2I(0, 10), RectI(0, 0, Width, Height));
  Frame frame = readFrame();
  // one copy more than fits each way, as the tiling always draws (the canvas's clip cuts it off)
  EXPECT_EQ(frame.bounds(Red), RectI(0, 10, 129, 17));
  for (S32 x : {0, 1, 63, 127})
    EXPECT_TRUE(Frame::same(frame.at(x, 20), Red)) << x;

  control->setBitmap("three");
  control->setValue(0, 0);
  const Point2I start = control->getStartPoint();
  begin(Background);
  control->onRender(Point2I(0, 10), RectI(0, 0, Width, Height));
  frame = readFrame();
  const ColorI colours[3] = {Red, Green, Blue};
  for (S32 x = 0; x < 128; x++)
    EXPECT_TRUE(Frame::same(frame.at(x, 20), colours[((x + start.x) % 3 + 3) % 3])) << x;
}

// Text in a control's space: at the left, the right or the middle as the profile says, but at the left whenever
// it is wider than the space.
TEST_F(GuiRenderTest, TextIsPlacedAsTheProfileJustifiesIt)
{
  GLTEST_NEED(mReason);
  TempDir dir;
  Resources resources(dir.path());
  Con::setVariable("$GUI::fontCacheDirectory", dir.path().c_str());
  mProfile->mFontType = StringTable::insert("Arial");
  mProfile->mFontSize = 20;
  mProfile->mFontColors[0] = ColorI(255, 255, 255);
  mProfile->incRefCount();
  GFont* font = mProfile->getFont();
  if (!font)
    GTEST_SKIP() << "no system font";
  std::unique_ptr<GuiControl> control(new GuiControl);
  control->setControlProfile(mProfile);

  // The leftmost column with ink.
  auto inkStart = [](const Frame& frame) {
    for (S32 x = 0; x < frame.width; ++x)
      for (S32 y = 0; y < frame.height; ++y)
        if (!Frame::same(frame.at(x, y), Background))
          return x;
    return -1;
  };
  auto drawn = [&](GuiControlProfile::Alignment alignment, const char* text, S32 width) {
    mProfile->mAlignment = alignment;
    begin(Background);
    control->renderJustifiedText(Point2I(100, 100), Point2I(width, 40), text);
    return inkStart(readFrame());
  };
  const S32 textWidth = S32(font->getStrWidth("MMMM"));
  ASSERT_LT(textWidth, 200);
  const S32 left = drawn(GuiControlProfile::LeftJustify, "MMMM", 200);
  ASSERT_GE(left, 100);
  EXPECT_EQ(drawn(GuiControlProfile::RightJustify, "MMMM", 200), left + 200 - textWidth);
  EXPECT_EQ(drawn(GuiControlProfile::CenterJustify, "MMMM", 200), left + (200 - textWidth) / 2);
  EXPECT_EQ(drawn(GuiControlProfile::RightJustify, "MMMM", textWidth - 1), left);
  EXPECT_EQ(drawn(GuiControlProfile::CenterJustify, "MMMM", textWidth - 1), left);
  mProfile->decRefCount();
  Con::setVariable("$GUI::fontCacheDirectory", "");
}
