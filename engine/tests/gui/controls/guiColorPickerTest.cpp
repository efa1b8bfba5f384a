// The colour picker driven through the canvas's own input path and read back: the colour it picks under its
// selector in each ramp (which it reads from the frame it has just drawn), the selector kept inside its area,
// the Pallet and Dropper modes, and the ramps' pixels at known columns.
#include "../buttons/buttonDrawTestSupport.h"

#include "gui/controls/guiColorPicker.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

/// The picker of these tests: 140 x 30 at (100, 100). Its ramps cover x 101..239 and y 101..129; the selector
/// keeps to x 1..137 and y 1..28 of the control, and the pixel read for selector (x, y) is (101 + x, 100 + y),
/// in the gap the selector's lines leave.
class GuiColorPickerTest : public ButtonDrawTest
{
protected:
  GuiColorPickerCtrl* makePicker(const std::string& fields)
  {
    script("new GuiColorPickerCtrl(Picker) { position = \"100 100\"; extent = \"140 30\"; " + fields + " };");
    GuiColorPickerCtrl* picker = find<GuiColorPickerCtrl>("Picker");
    if (picker)
      show(picker);
    return picker;
  }
  void moveMouse(S32 x, S32 y) { CanvasMouse::moveTo(canvas, x, y); }
  void button(bool make) { CanvasMouse::button(canvas, make); }
  void clickAt(S32 x, S32 y)
  {
    moveMouse(x, y);
    button(true);
    button(false);
  }
  Frame drawAll() { return draw(find("Content")); }

  static ::testing::AssertionResult near(const ColorF& got, const ColorF& want, F32 tolerance)
  {
    if (std::fabs(got.red - want.red) <= tolerance && std::fabs(got.green - want.green) <= tolerance &&
        std::fabs(got.blue - want.blue) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.red << " " << got.green << " " << got.blue << ", want "
                                         << want.red << " " << want.green << " " << want.blue;
  }
  static ::testing::AssertionResult near(const ColorI& got, const ColorI& want, S32 tolerance)
  {
    if (std::abs(got.red - want.red) <= tolerance && std::abs(got.green - want.green) <= tolerance &&
        std::abs(got.blue - want.blue) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.red) << " " << int(got.green) << " " << int(got.blue)
                                         << ", want " << int(want.red) << " " << int(want.green) << " "
                                         << int(want.blue);
  }
};

/// The colour a smooth ramp from a to b has at the centre of pixel x of a span starting at from, length long.
ColorI pickerRampAt(const ColorI& a, const ColorI& b, S32 from, S32 length, S32 x)
{
  const F32 t = (F32(x - from) + 0.5f) / F32(length);
  auto mix = [t](U8 p, U8 q) { return U8(std::lround(p + (F32(q) - F32(p)) * t)); };
  return ColorI(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue));
}

} // namespace

TEST_F(GuiColorPickerTest, BlendSquarePicksTheBaseColourTopRightAndBlackAtTheBottom)
{
  GLTEST_NEED(mReason);
  GuiColorPickerCtrl* picker = makePicker("DisplayMode = \"BlendColor\"; BaseColor = \"1 0 0 1\";");
  ASSERT_TRUE(picker);

  // A press at the top-right corner: the selector is kept inside its area.
  clickAt(239, 100);
  EXPECT_EQ(picker->getSelectorPos(), Point2I(137, 1));
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(1, 0, 0), 0.03f)) << "about red";
  EXPECT_EQ(picker->getPickColor().alpha, 1.0f);
  char value[128];
  std::snprintf(value, sizeof value, "%f %f %f %f", picker->getPickColor().red, picker->getPickColor().green,
                picker->getPickColor().blue, 1.0);
  EXPECT_STREQ(picker->getScriptValue(), value) << "the value is the picked colour";

  // Pressed at the top, dragged below the control: the bottom row, black.
  moveMouse(170, 105);
  button(true);
  moveMouse(170, 300);
  button(false);
  EXPECT_EQ(picker->getSelectorPos(), Point2I(70, 28));
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(0, 0, 0), 0.08f)) << "about black";

  // Another base colour, and updateColor: the next frame reads the pixel again.
  script("Picker.setValue(\"0 0 1 1\"); Picker.setSelectorPos(\"137 1\");");
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(0, 0, 1), 0.03f)) << "about blue";
  script("Picker.BaseColor = \"0 1 0 1\"; Picker.updateColor();");
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(0, 1, 0), 0.03f)) << "about green";
}

// Six segments of 23 pixels from x 101: magenta, blue, cyan, green, yellow, red, the last stretched to x 239.
TEST_F(GuiColorPickerTest, HueBarPicksTheStopUnderTheSelector)
{
  GLTEST_NEED(mReason);
  GuiColorPickerCtrl* picker = makePicker("DisplayMode = \"HorizColor\";");
  ASSERT_TRUE(picker);
  struct Case
  {
    S32 selectorX; // a press at 100 + this; the pixel read is 101 + this
    ColorF stop;
  } cases[] = {
    {1, ColorF(1, 0, 1)},  // x 102, at the magenta end of the first segment
    {23, ColorF(0, 0, 1)}, // x 124, where blue begins
    {46, ColorF(0, 1, 1)}, // x 147, cyan
    {69, ColorF(0, 1, 0)}, // x 170, green
    {92, ColorF(1, 1, 0)}, // x 193, yellow
    {115, ColorF(1, 0, 0)}, // x 216, red
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.selectorX);
    clickAt(100 + c.selectorX, 115);
    ASSERT_EQ(picker->getSelectorPos().x, c.selectorX);
    drawAll();
    EXPECT_TRUE(near(picker->getPickColor(), c.stop, 0.08f));
  }
}

TEST_F(GuiColorPickerTest, DraggingPastTheEdgeKeepsTheLastColumn)
{
  GLTEST_NEED(mReason);
  GuiColorPickerCtrl* picker = makePicker("DisplayMode = \"HorizAlpha\"; altCommand = \"$dragged++;\";");
  ASSERT_TRUE(picker);
  Con::setIntVariable("$dragged", 0);
  moveMouse(150, 110);
  button(true);
  moveMouse(400, 110);
  EXPECT_EQ(picker->getSelectorPos(), Point2I(137, 10));
  moveMouse(600, 110);
  EXPECT_EQ(picker->getSelectorPos(), Point2I(137, 10));
  moveMouse(10, 110);
  EXPECT_EQ(picker->getSelectorPos(), Point2I(1, 10)) << "and the first column past the left edge";
  button(false);
  EXPECT_EQ(Con::getIntVariable("$dragged"), 3) << "the alt command at every drag event";
  // The alpha ramp runs from black on the left to white on the right.
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(0, 0, 0), 0.02f));
  script("Picker.setSelectorPos(\"500 -4\");");
  EXPECT_EQ(picker->getSelectorPos(), Point2I(137, 1));
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(1, 1, 1), 0.02f));
}

TEST_F(GuiColorPickerTest, PalletShowsAndReportsTheBaseColour)
{
  GLTEST_NEED(mReason);
  GuiColorPickerCtrl* picker = makePicker("BaseColor = \"0.2 0.4 0.6 1\"; command = \"$picked++;\";");
  ASSERT_TRUE(picker);
  ASSERT_EQ(picker->getDisplayMode(), GuiColorPickerCtrl::pPallet);
  Con::setIntVariable("$picked", 0);
  clickAt(180, 120);
  EXPECT_EQ(picker->getSelectorPos(), Point2I(0, 0)) << "a press does not move the selector";
  EXPECT_EQ(Con::getIntVariable("$picked"), 1) << "but the release is an action";
  const Frame frame = drawAll();
  EXPECT_TRUE(near(frame.at(150, 115), ColorI(51, 102, 153), 1));
  EXPECT_EQ(frame.bounds(frame.at(150, 115)), RectI(101, 101, 139, 29));
  EXPECT_STREQ(picker->getScriptValue(), "0.200000 0.400000 0.600000 1.000000");
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(0, 0, 0), 0.0f)) << "nothing is read in Pallet mode";

  // A value of fewer than four numbers leaves the other components as they were.
  picker->setScriptValue("1 0.5");
  EXPECT_STREQ(picker->getScriptValue(), "1.000000 0.500000 0.600000 1.000000");
  picker->setScriptValue("");
  EXPECT_STREQ(picker->getScriptValue(), "1.000000 0.500000 0.600000 1.000000");
}

// The dropper draws nothing of its own: the selector follows the mouse and picks what lies beneath.
TEST_F(GuiColorPickerTest, DropperPicksWhatIsDrawnBeneath)
{
  GLTEST_NEED(mReason);
  script("new GuiControlProfile(UnderFill) { opaque = true; fillColor = \"30 160 90\"; };"
         "Content.add(new GuiControl(Under) { profile = UnderFill; position = \"100 100\"; extent = \"70 30\"; });");
  GuiColorPickerCtrl* picker = makePicker("DisplayMode = \"Dropper\"; altCommand = \"$dropped++;\";");
  ASSERT_TRUE(picker);
  Con::setIntVariable("$dropped", 0);
  moveMouse(130, 110);
  EXPECT_EQ(picker->getSelectorPos(), Point2I(30, 10));
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(30 / 255.0f, 160 / 255.0f, 90 / 255.0f), 0.005f));
  moveMouse(200, 110); // beyond the fill: the black background
  drawAll();
  EXPECT_TRUE(near(picker->getPickColor(), ColorF(0, 0, 0), 0.005f));
  button(true);
  button(false);
  EXPECT_EQ(Con::getIntVariable("$dropped"), 1) << "a release in dropper mode runs the alt command";
}

// The ramps' pixels in the frame: the hue bar's segments and the blend square's corners.
TEST_F(GuiColorPickerTest, RampsAreDrawnAtKnownColumns)
{
  GLTEST_NEED(mReason);
  GuiColorPickerCtrl* picker = makePicker("DisplayMode = \"HorizColor\"; position = \"100 100\";");
  ASSERT_TRUE(picker);
  picker->setSelectorPos(Point2I(1, 28)); // out of the way, at the bottom left
  Frame frame = drawAll();
  const ColorI stops[7] = {ColorI(255, 0, 255), ColorI(0, 0, 255), ColorI(0, 255, 255), ColorI(0, 255, 0),
                           ColorI(255, 255, 0), ColorI(255, 0, 0), ColorI(0, 0, 0)};
  for (S32 segment = 0; segment < 6; ++segment)
  {
    const S32 from = 101 + 23 * segment;
    const S32 length = segment == 5 ? 240 - from : 23;
    for (S32 x : {from, from + length / 2, from + length - 1})
    {
      SCOPED_TRACE("column " + std::to_string(x));
      EXPECT_TRUE(near(frame.at(x, 115), pickerRampAt(stops[segment], stops[segment + 1], from, length, x), 2));
    }
  }
  EXPECT_TRUE(Frame::same(frame.at(100, 115), ColorI(0, 0, 0))) << "the left column is left alone";
  EXPECT_TRUE(Frame::same(frame.at(241, 115), ColorI(0, 0, 0)));

  // The blend square: white top left, the base colour top right, black along the bottom.
  script("Picker.DisplayMode = \"BlendColor\"; Picker.BaseColor = \"0 0 1 1\";");
  frame = drawAll();
  EXPECT_TRUE(near(frame.at(101, 101), ColorI(255, 255, 255), 12));
  EXPECT_TRUE(near(frame.at(239, 101), ColorI(0, 0, 255), 12));
  EXPECT_TRUE(near(frame.at(170, 129), ColorI(0, 0, 0), 6));
  EXPECT_TRUE(Frame::same(frame.at(170, 130), ColorI(0, 0, 0))) << "the bottom row of the control is left alone";
}

// The action may delete the picker: while the frame is drawn (ActionOnMove) or on the release that runs it.
TEST_F(GuiColorPickerTest, AnActionThatDeletesThePickerIsSafe)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(makePicker("DisplayMode = \"HorizColor\"; ActionOnMove = true; command = \"Picker.delete();\";"));
  script("Picker.setSelectorPos(\"20 10\");");
  drawAll();
  EXPECT_EQ(find("Picker"), nullptr);

  ASSERT_TRUE(makePicker("DisplayMode = \"BlendColor\"; command = \"Picker.delete();\";"));
  clickAt(150, 110);
  EXPECT_EQ(find("Picker"), nullptr);
  moveMouse(160, 120);
  button(true);
  button(false);
  drawAll();
}
