// The display controls of start-up and tool screens, drawn on a canvas and read back: the splash fade over time,
// a clicked or keyed splash, the separator line, a large chunked picture, a progress bar, a graph's samples, a
// video's pictures and its background after the end, and the vector field test bed's tint.
#include "guiDrawnCanvasTest.h"

#include "gui/editor/guiGraphCtrl.h"
#include "gui/editor/guiImageList.h"
#include "gui/game/guiChunkedBitmapCtrl.h"
#include "gui/game/guiFadeinBitmapCtrl.h"
#include "gui/guiTheoraCtrl.h"

#include <gtest/gtest.h>

using TheoraTest::TestClock;

namespace {

const ColorI kBlack(0, 0, 0);
const ColorI kWhite(255, 255, 255);

class GuiDisplayDraw : public DrawnCanvasTest
{
};

/// Whether a pixel within one pixel of (x, y) has the colour: lines may land a pixel to either side.
bool colourNear(const Frame& frame, S32 x, S32 y, const ColorI& colour)
{
  for (S32 dy = -1; dy <= 1; ++dy)
    for (S32 dx = -1; dx <= 1; ++dx)
      if (Frame::same(frame.at(x + dx, y + dy), colour))
        return true;
  return false;
}

} // namespace

// The overlay's alpha over the phases, with the times the fields may hold.
class FadePhases : public SimTest
{
};

TEST_F(FadePhases, OverlayAlphaFollowsThePhases)
{
  struct Case
  {
    S32 fadein, wait, fadeout;
    U32 elapsed;
    U32 alpha;
    bool done;
  } cases[] = {
      {1000, 2000, 1000, 0, 255, false},    {1000, 2000, 1000, 500, 127, false},
      {1000, 2000, 1000, 999, 0, false},    {1000, 2000, 1000, 1000, 0, false},
      {1000, 2000, 1000, 2999, 0, false},   {1000, 2000, 1000, 3500, 127, false},
      {1000, 2000, 1000, 4000, 255, true},  {1000, 2000, 0, 3000, 0, true},
      // Negative times are empty phases, not huge unsigned ones.
      {-5, 2000, 1000, 0, 0, false},        {1000, -2000, 1000, 1500, 127, false},
      {1000, 2000, -1, 3000, 0, true},      {0, 0, 0, 0, 0, true},
      // Elapsed times near the end of the clock's range.
      {1000, 2000, 1000, 0xFFFFFFFFu, 255, true},
  };
  for (const Case& c : cases)
  {
    Con::evaluate(("$fade = new GuiFadeinBitmapCtrl() { fadeinTime = " + std::to_string(c.fadein) +
                   "; waitTime = " + std::to_string(c.wait) + "; fadeoutTime = " + std::to_string(c.fadeout) +
                   "; };").c_str());
    GuiFadeinBitmapCtrl* made = nullptr;
    ASSERT_TRUE(Sim::findObject(Con::getVariable("$fade"), made));
    GuiFadeinBitmapCtrl& fade = *made;
    EXPECT_EQ(fade.overlayAlpha(c.elapsed), c.alpha) << c.fadein << " " << c.wait << " " << c.fadeout << " at "
                                                      << c.elapsed;
    EXPECT_EQ(fade.isDone(), c.done) << c.elapsed;
    made->deleteObject();
  }
}

TEST_F(GuiDisplayDraw, TheSplashFadesInWaitsAndFadesOut)
{
  GLTEST_NEED(mReason);
  writeSolidPng("white.png", 64, 64, kWhite);
  startResources();
  script("new GuiFadeinBitmapCtrl(Fade) { bitmap = \"white\"; };");
  show("Fade");
  auto *fade = find<GuiFadeinBitmapCtrl>("Fade");
  ASSERT_TRUE(fade);

  struct Step
  {
    U32 advance;
    U8 grey;
    bool done;
  } steps[] = {{0, 0, false}, {500, 128, false}, {1500, 255, false}, {2500, 0, true}};
  for (const Step& step : steps)
  {
    TestClock::advance(step.advance);
    const Frame frame = draw();
    const ColorI c = frame.at(320, 240);
    EXPECT_NEAR(c.red, step.grey, 1) << "after " << step.advance;
    EXPECT_TRUE(Frame::same(frame.at(0, 0), c) && Frame::same(frame.at(639, 479), c))
        << frame.at(0, 0).red << " " << frame.at(639, 479).red << " " << c.red;
    EXPECT_EQ(fade->isDone(), step.done);
  }
  // Waking again restarts the fade.
  script("new GuiControl(Elsewhere);");
  show("Elsewhere");
  show("Fade");
  EXPECT_FALSE(fade->isDone());
  EXPECT_TRUE(Frame::same(draw().at(320, 240), kBlack));
}

TEST_F(GuiDisplayDraw, AClickOrAKeyOnTheSplashCallsClick)
{
  GLTEST_NEED(mReason);
  startResources();
  script("$clicks = 0;"
         "function Splash::click(%this) { $clicks++; }"
         "new GuiControlProfile(SplashProfile) { canKeyFocus = true; modal = true; };"
         "new GuiFadeinBitmapCtrl(Fade) { class = \"Splash\"; profile = SplashProfile; };");
  show("Fade");
  find("Fade")->setFirstResponder();
  draw();
  moveTo(100, 100);
  press(true);
  press(false);
  EXPECT_EQ(Con::getIntVariable("$clicks"), 1);
  pressKey(KEY_SPACE, true);
  pressKey(KEY_SPACE, false);
  EXPECT_EQ(Con::getIntVariable("$clicks"), 2);
}

TEST_F(GuiDisplayDraw, TheSeparatorDrawsItsLineAndItsChildrenOnce)
{
  GLTEST_NEED(mReason);
  startResources();
  script("new GuiControlProfile(LineProfile) { fillColor = \"200 0 0\"; borderColor = \"0 200 0\";"
         "   bevelColorHL = \"0 0 200\"; };"
         "new GuiControlProfile(HalfRedProfile) { opaque = true; fillColor = \"255 0 0 128\"; };"
         "new GuiControl(Back) { profile = BackProfile;"
         "   new GuiSeparatorCtrl(Line) { profile = LineProfile; position = \"100 50\"; };"
         "   new GuiSeparatorCtrl(Across) { profile = LineProfile; position = \"200 50\"; extent = \"100 20\";"
         "      Type = \"Horizontal\"; BorderMargin = 5; };"
         "   new GuiSeparatorCtrl(Holder) { profile = LineProfile; position = \"400 50\"; Invisible = true;"
         "      new GuiControl(Inside) { profile = HalfRedProfile; position = \"0 0\"; extent = \"4 4\"; };"
         "   };"
         "};");
  show("Back");
  const Frame frame = draw();

  // A new separator: a 2-pixel line down the middle of its 12 x 35, 2 pixels from its top and bottom.
  RectI line(0, 0, 0, 0);
  for (S32 y = 40; y < 100; ++y)
    for (S32 x = 95; x < 120; ++x)
      if (!Frame::same(frame.at(x, y), kBlack))
        line = line.extent.x == 0 ? RectI(x, y, 1, 1) : RectI(std::min(line.point.x, x), std::min(line.point.y, y),
                                                              std::max(line.point.x + line.extent.x, x + 1) - std::min(line.point.x, x),
                                                              std::max(line.point.y + line.extent.y, y + 1) - std::min(line.point.y, y));
  EXPECT_EQ(line, RectI(106, 52, 2, 31));
  // The line is a slightly lowered box: the dark edge left and top, the light one right and bottom.
  EXPECT_TRUE(Frame::same(frame.at(106, 60), ColorI(0, 200, 0)));
  EXPECT_TRUE(Frame::same(frame.at(107, 60), ColorI(0, 0, 200)));

  // Across the middle, 5 pixels from each end.
  EXPECT_TRUE(Frame::same(frame.at(204, 61), kBlack));
  EXPECT_FALSE(Frame::same(frame.at(205, 61), kBlack));
  EXPECT_FALSE(Frame::same(frame.at(294, 61), kBlack));
  EXPECT_TRUE(Frame::same(frame.at(295, 61), kBlack));

  // The child's half-transparent red over black, blended once (twice would be about 192).
  EXPECT_NEAR(frame.at(401, 51).red, 128, 2);
  // An invisible separator draws no line.
  EXPECT_TRUE(Frame::same(frame.at(406, 70), kBlack));
}

TEST_F(GuiDisplayDraw, AChunkedPictureIsStretchedToTheControlsEdges)
{
  GLTEST_NEED(mReason);
  const ColorI colour(40, 160, 220);
  writeSolidPng("backdrop.png", 600, 300, colour);
  startResources();
  script("new GuiControl(Back) { profile = BackProfile;"
         "   new GuiChunkedBitmapCtrl(Backdrop) { position = \"10 20\"; extent = \"300 150\"; bitmap = \"backdrop\"; };"
         "   new GuiChunkedBitmapCtrl(Tiled) { position = \"320 20\"; extent = \"300 150\"; bitmap = \"backdrop\";"
         "      tile = true; };"
         "};");
  show("Back");
  auto* chunked = find<GuiChunkedBitmapCtrl>("Backdrop");
  ASSERT_TRUE(chunked);
  // 3 x 2 chunks of 256 pixels.
  EXPECT_EQ(chunked->getTexture().getTextureCountWidth(), 3u);
  EXPECT_EQ(chunked->getTexture().getTextureCountHeight(), 2u);
  const Frame frame = draw();
  // Stretched: exactly the control's rectangle, up to its right edge (the tiled copy starts 10 pixels on).
  EXPECT_EQ(frame.bounds(colour).point, Point2I(10, 20));
  for (S32 x = 10; x < 310; ++x)
    ASSERT_TRUE(Frame::same(frame.at(x, 100), colour)) << x;
  EXPECT_TRUE(Frame::same(frame.at(310, 100), kBlack));
  EXPECT_TRUE(Frame::same(frame.at(100, 169), colour));
  EXPECT_TRUE(Frame::same(frame.at(100, 170), kBlack));
  // Tiled at its own size: the first tile covers the whole control.
  EXPECT_TRUE(Frame::same(frame.at(619, 169), colour));

  // Asleep, the control holds no chunks; a new picture while awake is taken at once.
  script("Backdrop.setBitmap(\"\");");
  EXPECT_TRUE(chunked->getTexture().isNull());
  EXPECT_TRUE(Frame::same(draw().at(100, 100), kBlack));
}

TEST_F(GuiDisplayDraw, AProgressBarFillsItsShare)
{
  GLTEST_NEED(mReason);
  startResources();
  script("new GuiControlProfile(BarProfile) { fillColor = \"0 200 0\"; border = 1; borderColor = \"200 0 0\"; };"
         "new GuiControl(Back) { profile = BackProfile;"
         "   new GuiProgressCtrl(Bar) { profile = BarProfile; position = \"20 20\"; extent = \"200 20\"; };"
         "};");
  show("Back");
  const ColorI green(0, 200, 0), red(200, 0, 0);
  struct Case
  {
    const char* value;
    S32 width;
  } cases[] = {{"0.5", 100}, {"1.7", 200}, {"-1", 0}, {"0.25", 50}};
  for (const Case& c : cases)
  {
    script(std::string("Bar.setValue(\"") + c.value + "\");");
    const Frame frame = draw();
    // The fill, under the outline of the whole rectangle.
    EXPECT_EQ(frame.rowHits(30, green).size(), size_t(std::max(0, std::min(c.width, 199) - 1))) << c.value;
    EXPECT_TRUE(Frame::same(frame.at(20, 30), red)) << frame.at(20, 30).red << " " << frame.at(20, 30).green << " " << frame.at(21, 30).red << " " << frame.at(19, 30).red;
    EXPECT_TRUE(Frame::same(frame.at(219, 30), red));
    if (c.width > 2 && c.width < 199)
    {
      EXPECT_TRUE(Frame::same(frame.at(20 + c.width - 1, 30), green)) << c.value;
    }
  }
}

TEST_F(GuiDisplayDraw, AGraphPlotsItsSamples)
{
  GLTEST_NEED(mReason);
  startResources();
  script("new GuiControl(Back) { profile = BackProfile;"
         "   new GuiGraphCtrl(Graph) { position = \"50 50\"; extent = \"200 100\"; };"
         "};"
         "Graph.addDatum(1, 10);"
         "Graph.setGraphType(2, \"BAR\");"
         "Graph.addDatum(2, 5);"
         "Graph.addDatum(2, 0);"
         "Graph.matchScale(1, 2);");
  show("Back");
  const Frame frame = draw();
  // The graph's update rectangle is washed with half-transparent white.
  const ColorI wash = frame.at(200, 60);
  EXPECT_NEAR(wash.red, 128, 1);
  EXPECT_EQ(frame.bounds(wash), RectI(50, 50, 200, 100));
  // Plot 1's newest sample 10 at the top of its scale: y = 100 - (int)(10 * 100 / 10.5) = 5.
  EXPECT_TRUE(colourNear(frame, 50, 55, ColorI(255, 0, 0)));
  // Plot 2 (green) as bars on the same scale: the second sample (5) stands from y 100 - 47 = 53 down, one pixel
  // wide; the newest (0) has no height.
  EXPECT_TRUE(Frame::same(frame.at(50, 120), ColorI(0, 255, 0)));
  EXPECT_TRUE(Frame::same(frame.at(50, 104), ColorI(0, 255, 0)));
  EXPECT_FALSE(Frame::same(frame.at(50, 101), ColorI(0, 255, 0)));
  EXPECT_TRUE(Frame::same(frame.at(60, 120), wash));
}

TEST_F(GuiDisplayDraw, AVideoShowsItsPicturesThenItsBackground)
{
  GLTEST_NEED(mReason);
  TheoraTest::VideoSpec spec;
  spec.frames = 4;
  mDir.writeFile("clip.ogv", TheoraTest::encodeVideo(spec));
  startResources();
  script("new GuiControl(Back) { profile = BackProfile;"
         "   new GuiTheoraCtrl(Video) { position = \"0 0\"; extent = \"128 32\"; theoraFile = \"clip.ogv\";"
         "      backgroundColor = \"0 0 255 255\"; };"
         "};");
  show("Back");
  auto* video = find<GuiTheoraCtrl>("Video");
  ASSERT_TRUE(video);
  TheoraTexture& texture = video->getTheoraTexture();
  ASSERT_TRUE(texture.isReady());
  ASSERT_TRUE(TheoraTest::eventually([&] { return TheoraTextureTestAccess::frontFrame(texture) == 0; }));

  // Picture 0 shows the number 1: only the last of the eight stripes is bright, stretched twice as wide.
  Frame frame = draw();
  EXPECT_GT(frame.at(120, 16).red, 200);
  EXPECT_LT(frame.at(20, 16).red, 40);
  EXPECT_EQ(frame.count(ColorI(0, 0, 255)), 0u);
  EXPECT_FALSE(video->isDone());

  // After the last picture the control shows its background and is done.
  TestClock::advance(1000);
  ASSERT_TRUE(TheoraTest::eventually([&] { return !texture.isPlaying(); }));
  frame = draw();
  EXPECT_EQ(frame.bounds(ColorI(0, 0, 255)), RectI(0, 0, 128, 32));
  EXPECT_TRUE(video->isDone());

  // Asleep and awake again it stays on its background: an opened video is not restarted.
  script("new GuiControl(Elsewhere);");
  show("Elsewhere");
  show("Back");
  EXPECT_TRUE(video->isDone());
  EXPECT_EQ(draw().bounds(ColorI(0, 0, 255)), RectI(0, 0, 128, 32));
}

TEST_F(GuiDisplayDraw, TheVectorFieldTestBedTintsItsRectangle)
{
  GLTEST_NEED(mReason);
  writeSolidPng("common/TestMap.png", 64, 64, kWhite);
  startResources();
  script("new GuiControl(Back) { profile = BackProfile;"
         "   new GuiVectorFieldCtrl(Field) { position = \"10 10\"; extent = \"100 50\"; };"
         "   new GuiVectorFieldCtrl(Other) { position = \"200 10\"; extent = \"100 50\"; };"
         "};");
  show("Back");
  Frame frame = draw();
  // A tenth of half-bright green added to black.
  const ColorI tint = frame.at(50, 30);
  EXPECT_EQ(tint.red, 0);
  EXPECT_NEAR(tint.green, 13, 1);
  EXPECT_EQ(frame.bounds(tint), RectI(10, 10, 290, 50));
  EXPECT_TRUE(Frame::same(frame.at(150, 30), kBlack));
}

TEST_F(GuiDisplayDraw, TheVectorFieldTestBedShowsNothingWithoutItsPicture)
{
  GLTEST_NEED(mReason);
  startResources();
  script("new GuiControl(Back) { profile = BackProfile;"
         "   new GuiVectorFieldCtrl(Field) { position = \"10 10\"; extent = \"100 50\"; };"
         "};");
  show("Back");
  EXPECT_EQ(draw().count(kBlack), U32(Width * Height));
}

// Image ids: counted from 1, never reused after a removal, started again after a clear.
TEST_F(GuiDisplayDraw, ImageListIds)
{
  writeSolidPng("iconFirst.png", 8, 8, kWhite);
  writeSolidPng("iconSecond.png", 8, 8, kBlack);
  startResources();
  script("new GuiImageList(Icons);");
  struct Step
  {
    const char* call;
    const char* result;
  } steps[] = {
      {"Icons.insert(\"iconFirst\")", "1"},          {"Icons.insert(\"iconSecond\")", "2"},
      {"Icons.count()", "2"},                {"Icons.getIndex(\"ICONSECOND\")", "2"},
      {"Icons.getImage(1)", "iconFirst"},            {"Icons.remove(1)", "1"},
      {"Icons.remove(1)", "0"},              {"Icons.getImage(1)", ""},
      {"Icons.insert(\"iconFirst\")", "3"},          {"Icons.insert(\"iconFirst\")", "4"},
      {"Icons.getIndex(\"iconFirst\")", "3"},        {"Icons.insert(\"missing\")", "-1"},
      {"Icons.insert(\"\")", "-1"},          {"Icons.insert(\"iconSecond\")", "5"},
      {"Icons.clear()", "1"},                {"Icons.count()", "0"},
      {"Icons.insert(\"iconSecond\")", "1"},          {"Icons.getIndex(\"iconFirst\")", "-1"},
  };
  for (const Step& step : steps)
  {
    const char* result = Con::evaluate((std::string("return ") + step.call + ";").c_str(), false);
    EXPECT_STREQ(result, step.result) << step.call;
  }
  // The list holds its textures while it lives and lets them go with it.
  auto* icons = find<GuiImageList>("Icons");
  ASSERT_TRUE(icons);
  EXPECT_FALSE(icons->getTextureHandle(1).isNull());
  TextureObject* held = icons->getTextureHandle(1).getObject();
  ASSERT_TRUE(held);
  const S32 holds = held->refCount;
  icons->deleteObject();
  bool stillHeld = false;
  for (TextureObject* o = TextureManager::getFirstObject(); o; o = o->next)
    stillHeld = stillHeld || (o == held && o->refCount >= holds);
  EXPECT_FALSE(stillHeld);
}
