// The GUI editor drawn and read back: the five frames around the set being edited with their alphas, guide lines
// and knobs around the selection (black on white for one control, white on black for several, grey while the
// editor lacks the keyboard), the snap grid while something is dragged (steps below 6 widened), and the ruler's
// ticks following a scroll control.
#include "../guiDrawnCanvasTest.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiEditGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class GuiEditCtrlDraw : public DrawnCanvasTest
{
protected:
  void SetUp() override
  {
    DrawnCanvasTest::SetUp();
    if (!mReason.empty())
      return;
    startResources();
    script("new GuiControlProfile(EditorProfile) { modal = true; canKeyFocus = true; };"
           "new GuiControl(Back) { profile = BackProfile; extent = \"640 480\";"
           "   new GuiControl(EditRoot) { extent = \"640 480\";"
           "      new GuiControl(Panel) { position = \"300 200\"; extent = \"200 150\"; isContainer = true;"
           "         new GuiControl(Inner) { position = \"20 20\"; extent = \"40 30\"; };"
           "         new GuiControl(Other) { position = \"100 60\"; extent = \"40 30\"; };"
           "      };"
           "   };"
           "   new GuiEditCtrl(Editor) { extent = \"640 480\"; profile = EditorProfile; };"
           "};");
    show("Back");
    editor = find<GuiEditCtrl>("Editor");
    ASSERT_NE(editor, nullptr);
    script("Editor.setRoot(EditRoot); Editor.select(Inner);");
  }

  /// Blending of a colour at an alpha over black, within one step of rounding.
  static bool blendedOverBlack(const ColorI& pixel, const ColorI& colour, U32 alpha)
  {
    auto near = [alpha](U8 got, U8 channel) { return std::abs(S32(got) - S32(channel * alpha / 255.0f + 0.5f)) <= 1; };
    return near(pixel.red, colour.red) && near(pixel.green, colour.green) && near(pixel.blue, colour.blue);
  }
  /// The pixels of a knob that do not have its fill (the 6 x 6 inside) or outline (the 8 x 8 ring) colour.
  static S32 knobMismatches(const Frame& frame, const Point2I& centre, const ColorI& fill, const ColorI& outline)
  {
    S32 wrong = 0;
    for (S32 y = centre.y - 4; y <= centre.y + 3; ++y)
      for (S32 x = centre.x - 4; x <= centre.x + 3; ++x)
      {
        const bool ring = x == centre.x - 4 || x == centre.x + 3 || y == centre.y - 4 || y == centre.y + 3;
        wrong += Frame::same(frame.at(x, y), ring ? outline : fill) ? 0 : 1;
      }
    return wrong;
  }
  static bool isGridPoint(const ColorI& pixel)
  {
    return blendedOverBlack(pixel, ColorI(50, 50, 254), 200);
  }

  GuiEditCtrl* editor = nullptr;
};

} // namespace

TEST_F(GuiEditCtrlDraw, FramesGuidesAndKnobs)
{
  GLTEST_NEED(mReason);
  const ColorI white(255, 255, 255), black(0, 0, 0), grey(128, 128, 128);
  // Inner lies at 320..359 across and 220..249 down on the screen.
  const RectI inner(320, 220, 40, 30);

  Frame frame = draw();
  // The five frames around Panel (300..499, 200..349): 5 to 1 pixels outside, alpha 160 to 200 inwards.
  const ColorI frameColour(50, 101, 152);
  const U32 alphas[5] = {160, 170, 180, 190, 200};
  for (S32 i = 0; i < 5; ++i)
  {
    EXPECT_TRUE(blendedOverBlack(frame.at(295 + i, 300), frameColour, alphas[i])) << "left frame " << i;
    EXPECT_TRUE(blendedOverBlack(frame.at(504 - i, 300), frameColour, alphas[i])) << "right frame " << i;
    EXPECT_TRUE(blendedOverBlack(frame.at(400, 195 + i), frameColour, alphas[i])) << "top frame " << i;
    EXPECT_TRUE(blendedOverBlack(frame.at(400, 354 - i), frameColour, alphas[i])) << "bottom frame " << i;
  }
  EXPECT_TRUE(Frame::same(frame.at(294, 300), black));
  EXPECT_TRUE(Frame::same(frame.at(300, 300), black));

  // Guide lines: brighter towards the screen's top-left, dimmer towards its bottom-right.
  EXPECT_TRUE(blendedOverBlack(frame.at(100, 220), ColorI(0, 255, 0), 153));
  EXPECT_TRUE(blendedOverBlack(frame.at(320, 100), ColorI(0, 255, 0), 153));
  EXPECT_TRUE(blendedOverBlack(frame.at(100, 249), ColorI(0, 255, 0), 153));
  EXPECT_TRUE(blendedOverBlack(frame.at(359, 100), ColorI(0, 255, 0), 153));
  EXPECT_TRUE(blendedOverBlack(frame.at(320, 420), ColorI(0, 255, 0), 77));
  EXPECT_TRUE(blendedOverBlack(frame.at(359, 420), ColorI(0, 255, 0), 77));
  EXPECT_TRUE(blendedOverBlack(frame.at(600, 249), ColorI(0, 255, 0), 77));
  EXPECT_TRUE(blendedOverBlack(frame.at(600, 220), ColorI(0, 255, 0), 77));

  // The editor does not have the keyboard yet: grey knobs outlined in white.
  for (S32 i = 0; i < GuiEditGeometry::KnobCount; ++i)
    EXPECT_EQ(knobMismatches(frame, GuiEditGeometry::knobCentre(inner, i), grey, white), 0) << "knob " << i;

  editor->setFirstResponder();
  ASSERT_TRUE(editor->isFirstResponder());
  frame = draw();
  for (S32 i = 0; i < GuiEditGeometry::KnobCount; ++i)
    EXPECT_EQ(knobMismatches(frame, GuiEditGeometry::knobCentre(inner, i), black, white), 0) << "knob " << i;

  // Two selected: white knobs outlined in black, on both controls.
  script("Editor.addSelection(Other.getId());");
  frame = draw();
  const RectI other(400, 260, 40, 30);
  for (S32 i = 0; i < GuiEditGeometry::KnobCount; ++i)
  {
    EXPECT_EQ(knobMismatches(frame, GuiEditGeometry::knobCentre(inner, i), white, black), 0) << "knob " << i;
    EXPECT_EQ(knobMismatches(frame, GuiEditGeometry::knobCentre(other, i), white, black), 0) << "knob " << i;
  }

  // A rubber band over the edited set is outlined in white, from where the press was to the mouse.
  moveTo(310, 300);
  press(true);
  moveTo(420, 340);
  frame = draw();
  EXPECT_EQ(frame.bounds(white), RectI(310, 300, 111, 41));
  EXPECT_TRUE(Frame::same(frame.at(360, 300), white));
  EXPECT_TRUE(Frame::same(frame.at(360, 320), black));
  press(false);

  // Edit mode off: nothing of the editor is drawn.
  script("Editor.toggle();");
  frame = draw();
  EXPECT_EQ(frame.count(white), 0u);
  EXPECT_TRUE(Frame::same(frame.at(295, 300), black));
}

TEST_F(GuiEditCtrlDraw, GridWhileDraggingWidensSmallSteps)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    S32 grid, drawnStep;
  } cases[] = {{2, 8}, {3, 6}, {8, 8}};
  for (const Case& c : cases)
  {
    editor->setSnapToGrid(c.grid);
    const Frame still = draw();
    U32 points = 0;
    for (S32 y = 0; y < still.height; ++y)
      for (S32 x = 0; x < still.width; ++x)
        points += isGridPoint(still.at(x, y)) ? 1 : 0;
    EXPECT_EQ(points, 0u) << "no grid before a drag";
    moveTo(330, 230);
    press(true); // on the selected control: a move starts, with the grid shown
    ASSERT_EQ(editor->getMouseMode(), GuiEditCtrl::MovingSelection);
    const Frame frame = draw();
    // Across Panel (300..499) on a row of grid points: every positive multiple of the step below 200.
    const S32 row = 200 + c.drawnStep * (100 / c.drawnStep);
    std::vector<S32> hits;
    for (S32 x = 295; x < 510; ++x)
      if (isGridPoint(frame.at(x, row)))
        hits.push_back(x);
    std::vector<S32> expected;
    for (S32 x = c.drawnStep; x < 200; x += c.drawnStep)
      expected.push_back(300 + x);
    EXPECT_EQ(hits, expected) << "grid " << c.grid;
    // Between the rows there are none.
    S32 between = 0;
    for (S32 x = 295; x < 510; ++x)
      between += isGridPoint(frame.at(x, row + 1)) ? 1 : 0;
    EXPECT_EQ(between, 0) << "grid " << c.grid;
    press(false);
  }
}

TEST_F(GuiEditCtrlDraw, RulerTicksFollowTheScrollControl)
{
  GLTEST_NEED(mReason);
  script("new GuiControlProfile(PlainScroll) { modal = true; border = 0; };"
         "new GuiScrollCtrl(Scroller) { profile = PlainScroll; position = \"0 0\"; extent = \"200 200\";"
         "   hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOff\";"
         "   new GuiControl(Content) { extent = \"1000 1000\"; };"
         "};"
         "new GuiControl(RulerScreen) { profile = BackProfile; extent = \"640 480\";"
         "   new GuiEditorRuler(Across) { position = \"0 400\"; extent = \"300 12\"; refCtrl = \"Scroller\"; };"
         "   new GuiEditorRuler(Down) { position = \"600 0\"; extent = \"12 300\"; refCtrl = \"Scroller\"; };"
         "};"
         "RulerScreen.add(Scroller);"
         "Scroller.setScrollPosition(25, 130);");
  show("RulerScreen");
  Frame frame = draw();
  GuiScrollCtrl* scroller = find<GuiScrollCtrl>("Scroller");
  ASSERT_NE(scroller, nullptr);
  // Scrolled by 25 and 130 (the content sits inside the scroll control's one-pixel border).
  ASSERT_EQ(scroller->getChildPos().x, 1 - 25);
  ASSERT_EQ(scroller->getChildPos().y, 1 - 130);
  const ColorI black(0, 0, 0), white(255, 255, 255);

  // Across: ruler value = column - the content's x; ticks reach from 1 (every 100), 4 (every 20) or 6 (every
  // 10) down to 9.
  const Point2I content = scroller->getChildPos();
  struct Tick
  {
    S32 value, start;
  } across[] = {{30, 6}, {40, 4}, {50, 6}, {100, 1}, {200, 1}, {120, 4}, {31, -1}, {25, -1}, {299, -1}};
  for (const Tick& t : across)
  {
    const S32 column = t.value + content.x;
    const std::vector<S32> hits = frame.columnHits(column, black, 400, 412);
    std::vector<S32> expected;
    for (S32 y = t.start; t.start >= 0 && y < 10; ++y)
      expected.push_back(400 + y);
    EXPECT_EQ(hits, expected) << "value " << t.value;
  }
  EXPECT_TRUE(Frame::same(frame.at(31 + content.x, 405), white));

  // Down: the same along the rows, ticks running across from the left.
  Tick down[] = {{130, 6}, {140, 4}, {200, 1}, {300, 1}, {160, 4}, {150, 6}, {135, -1}};
  for (const Tick& t : down)
  {
    const S32 row = t.value + content.y;
    const std::vector<S32> hits = frame.rowHits(row, black, 600, 612);
    std::vector<S32> expected;
    for (S32 x = t.start; t.start >= 0 && x < 10; ++x)
      expected.push_back(600 + x);
    EXPECT_EQ(hits, expected) << "value " << t.value;
  }

  // Scrolled back to the start, the ticks follow.
  script("Scroller.setScrollPosition(0, 0);");
  frame = draw();
  const S32 zero = scroller->getChildPos().x;
  EXPECT_EQ(frame.columnHits(zero, black, 400, 412).size(), 9u); // value 0: a long tick
  EXPECT_EQ(frame.columnHits(zero + 20, black, 400, 412).size(), 6u);
}
