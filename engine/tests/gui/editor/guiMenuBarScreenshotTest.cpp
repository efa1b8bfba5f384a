// What the menu bar itself draws, read back from the frame, with the mouse going through the canvas's own event
// path: the bar's fill, text titles laid out from the padding with their margins, a bitmap title's picture by
// state (normal, hovered, open), and the highlight frame of the hovered and the open title.
#include "../buttons/buttonDrawTestSupport.h"

namespace {

class MenuBarDrawTest : public ButtonDrawTest
{
protected:
  Frame drawBar()
  {
    canvas->preRender(); // lays the titles out
    return draw(find("Content"), ColorI(0, 0, 0));
  }
};

} // namespace

TEST_F(MenuBarDrawTest, TitlesBitmapsHoverAndOpen)
{
  GLTEST_NEED(mReason);
  const ColorI barFill(40, 40, 40), text(255, 255, 255), frameLine(0, 200, 0), openLine(200, 0, 200),
      openFill(0, 0, 120);
  const ColorI normal(250, 0, 0), pressed(0, 0, 250), hovered(250, 250, 0);
  // Bitmap row 0: normal, pressed, hovered, each 12 x 12.
  writeSheet("menus.png", {{Point2I(12, 12), normal}, {Point2I(12, 12), pressed}, {Point2I(12, 12), hovered}});
  script("new GuiControlProfile(BarProfile) { modal = true; fontType = \"blocks\"; fontSize = 20; opaque = true;"
         "  fillColor = \"40 40 40\"; fontColor = \"255 255 255\"; borderColor = \"0 200 0\";"
         "  borderColorHL = \"200 0 200\"; fillColorHL = \"0 0 120\"; bitmap = \"menus\"; };"
         "new GuiMenuBar(Bar) { profile = BarProfile; position = \"0 0\"; extent = \"300 24\"; Padding = 10; };");
  GuiControl* bar = find("Bar");
  ASSERT_NE(bar, nullptr);
  show(bar);
  script("Bar.addMenu(\"AB\", 1); Bar.addMenuItem(\"AB\", \"One\", 10);"
         "Bar.addMenu(\"CD\", 2); Bar.addMenuItem(\"CD\", \"Two\", 20);"
         "Bar.setMenuBitmapIndex(\"CD\", 0, true, true);");
  moveTo(600, 400);

  // "AB": 20 wide + 2 x 6 margins from x 10, 24 - 2 x 1 high; its text at x 16, centred in the height (line y 1,
  // glyphs 4 lower). "CD", bitmap only: 12 + 2 x 6 + 2 wide from x 42; its picture at x 48, centred in 24 + 2.
  Frame plain = drawBar();
  EXPECT_TRUE(Frame::same(plain.at(5, 5), barFill));
  EXPECT_TRUE(Frame::same(plain.at(299, 23), barFill));
  EXPECT_EQ(plain.bounds(text), RectI(16, 5, 18, 12));
  EXPECT_EQ(plain.bounds(normal), RectI(48, 7, 12, 12));
  EXPECT_EQ(plain.count(frameLine), 0u);
  EXPECT_EQ(plain.count(hovered) + plain.count(pressed), 0u);

  // Hovering a text title frames it, one pixel inside its bounds; the text stays in the font colour.
  moveTo(20, 10);
  Frame overText = drawBar();
  EXPECT_EQ(overText.bounds(frameLine), RectI(11, 1, 30, 20));
  EXPECT_EQ(overText.bounds(text), RectI(16, 5, 18, 12));
  EXPECT_EQ(overText.bounds(normal), RectI(48, 7, 12, 12));

  // Hovering the bitmap title shows its hovered picture and frames it instead.
  moveTo(50, 10);
  Frame overBitmap = drawBar();
  EXPECT_EQ(overBitmap.bounds(hovered), RectI(48, 7, 12, 12));
  EXPECT_EQ(overBitmap.count(normal), 0u);
  EXPECT_EQ(overBitmap.bounds(frameLine), RectI(43, 1, 24, 23));

  // Pressed, the title is open: its pressed picture, and the frame in the highlight colours.
  button(true);
  Frame open = drawBar();
  EXPECT_EQ(open.bounds(pressed), RectI(48, 7, 12, 12));
  EXPECT_EQ(open.bounds(openLine), RectI(43, 1, 24, 23));
  EXPECT_GT(open.count(openFill), 0u);
  EXPECT_EQ(open.count(frameLine), 0u);
  EXPECT_EQ(open.bounds(text), RectI(16, 5, 18, 12)); // no hover frame on the other title while one is open
  button(false);
  moveTo(600, 400);

  // Stored as a screen file and read back: the bar and its padding come back; its menus are the script's to add
  // again, and then the titles lie where they did.
  ASSERT_NE(saveAndLoad("Bar"), nullptr);
  EXPECT_STREQ(Con::evaluate("return Bar.Padding;", false), "10");
  EXPECT_EQ(drawBar().count(text), 0u);
  script("Bar.addMenu(\"AB\", 1); Bar.addMenuItem(\"AB\", \"One\", 10);"
         "Bar.addMenu(\"CD\", 2); Bar.addMenuItem(\"CD\", \"Two\", 20);"
         "Bar.setMenuBitmapIndex(\"CD\", 0, true, true);");
  EXPECT_TRUE(samePicture(drawBar(), plain));
}

TEST_F(MenuBarDrawTest, HiddenTitlesLeaveNoGap)
{
  GLTEST_NEED(mReason);
  script("new GuiControlProfile(BarProfile) { modal = true; fontType = \"blocks\"; fontSize = 20;"
         "  fontColor = \"255 255 255\"; };"
         "new GuiMenuBar(Bar) { profile = BarProfile; position = \"0 0\"; extent = \"300 24\"; };");
  show(find("Bar"));
  script("Bar.addMenu(\"A\", 1); Bar.addMenu(\"B\", 2); Bar.addMenu(\"C\", 3);");
  // Three one-letter titles, each 10 + 2 x 6 wide: glyphs at 6, 28 and 50.
  Frame all = drawBar();
  EXPECT_EQ(all.rowHits(10, ColorI(255, 255, 255)).size(), 24u);
  EXPECT_EQ(all.bounds(ColorI(255, 255, 255)), RectI(6, 5, 52, 12));
  script("Bar.setMenuVisible(\"B\", false);");
  Frame two = drawBar();
  EXPECT_EQ(two.rowHits(10, ColorI(255, 255, 255)).size(), 16u);
  EXPECT_EQ(two.bounds(ColorI(255, 255, 255)), RectI(6, 5, 30, 12));
}
