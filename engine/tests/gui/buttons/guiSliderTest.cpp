// The slider: snapping of clicks and drags to its ticks (and not with Shift), clamping, the thumb's place, an
// empty range, the variable, Command and AltCommand, the drag callback, and the mouse lock it gives back when made
// inactive while held. Input goes through the canvas.
#include "gui/guiTestSupport.h"

#include "gui/controls/guiSliderCtrl.h"

#include <cmath>

namespace {

class GuiSliderTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    // 210 pixels wide: the track runs from x 5 over 200 pixels, so a click at 5 + 200 f asks for the value f.
    script("new GuiControl(Content) { extent = \"320 320\";"
           "  new GuiSliderCtrl(Slider) { position = \"0 0\"; extent = \"210 10\"; variable = \"$slider\";"
           "    command = \"$commands++;\"; altCommand = \"$changes++;\"; };"
           "  new RecordingCtrl(Other) { position = \"0 100\"; extent = \"100 30\"; };"
           "};"
           "function Slider::onMouseDragged(%this) { $drags++; }");
    canvas->setContent(find("Content"));
    slider = find<GuiSliderCtrl>("Slider");
    ASSERT_TRUE(slider->isAwake());
    for (const char* name : {"$commands", "$changes", "$drags"})
      Con::setIntVariable(name, 0);
  }
  void pressAt(F32 fraction, U8 modifier = 0)
  {
    moveTo(5 + S32(std::lround(200 * fraction)), 5);
    press(mouseButton(0, true, modifier));
  }
  void dragTo(F32 fraction)
  {
    moveTo(5 + S32(std::lround(200 * fraction)), 5);
  }
  void release() { press(mouseButton(0, false)); }
  void configure(const char* range, S32 ticks)
  {
    script(std::string("Slider.range = \"") + range + "\"; Slider.ticks = " + std::to_string(ticks) + ";");
  }

  GuiSliderCtrl* slider = nullptr;
};

} // namespace

TEST_F(GuiSliderTest, ClicksAndDragsSnapToTheTicksUnlessShiftIsHeld)
{
  struct Case
  {
    S32 ticks;
    F32 at;
    U8 modifier;
    bool drag; // pressed at 0, dragged to the point
    F32 value;
  } cases[] = {
    {3, 0.3f, 0, false, 0.25f},  {3, 0.4f, 0, false, 0.5f},     {3, 0.3f, SI_LSHIFT, false, 0.3f},
    {3, 0.9f, 0, true, 1.0f},    {3, 0.6f, 0, true, 0.5f},      {1, 0.3f, 0, false, 0.3f},
    {1, 0.3f, 0, true, 0.3f},    {2, 0.3f, 0, false, 1.0f / 3}, {2, 0.3f, 0, true, 1.0f / 3},
    {0, 0.42f, 0, false, 0.42f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.ticks) + " ticks at " + std::to_string(c.at) + (c.drag ? " dragged" : ""));
    configure("0 1", c.ticks);
    if (c.drag)
    {
      pressAt(0.0f, c.modifier);
      dragTo(c.at);
    }
    else
      pressAt(c.at, c.modifier);
    EXPECT_NEAR(slider->getValue(), c.value, 1e-4f);
    release();
  }
}

TEST_F(GuiSliderTest, ValuesAreClampedAndReported)
{
  configure("-2 2", 0);
  script("Slider.setValue(5);");
  EXPECT_FLOAT_EQ(slider->getValue(), 2.0f);
  EXPECT_EQ(Con::getIntVariable("$changes"), 1);
  EXPECT_EQ(Con::getVariable("$slider"), std::string("2"));
  EXPECT_EQ(SimTest::callMethod(slider, "getValue"), "2");
  script("Slider.setValue(-9);");
  EXPECT_FLOAT_EQ(slider->getValue(), -2.0f);

  // A press changes the value (AltCommand), a drag raises the callback, the release runs the Command.
  Con::setIntVariable("$changes", 0);
  pressAt(0.5f);
  dragTo(0.75f);
  dragTo(2.0f); // far beyond the end: clamped
  EXPECT_FLOAT_EQ(slider->getValue(), 2.0f);
  EXPECT_FALSE(slider->isDepressed()); // dragged off the slider
  dragTo(0.5f);
  EXPECT_TRUE(slider->isDepressed()); // and back on
  release();
  EXPECT_FALSE(slider->isDepressed());
  EXPECT_EQ(Con::getIntVariable("$changes"), 4);
  EXPECT_EQ(Con::getIntVariable("$drags"), 3);
  EXPECT_EQ(Con::getIntVariable("$commands"), 1);
}

TEST_F(GuiSliderTest, TheThumbFollowsTheValue)
{
  // Horizontal, 210 x 10 (too low to print its value): the thumb travels over 210 - (10 + 8) / 2 = 201 pixels.
  struct Case
  {
    const char* range;
    F32 value;
    RectI thumb;
  } cases[] = {
    {"0 1", 0.0f, RectI(-4, -5, 8, 20)},
    {"0 1", 0.5f, RectI(96, -5, 8, 20)},
    {"0 1", 1.0f, RectI(197, -5, 8, 20)},
    {"10 20", 15.0f, RectI(96, -5, 8, 20)},
    {"1 1", 1.0f, RectI(-4, -5, 8, 20)}, // an empty range: the thumb at the start, no NaN
    {"1 1", 7.0f, RectI(-4, -5, 8, 20)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.range) + " " + std::to_string(c.value));
    configure(c.range, 0);
    slider->setValue(c.value);
    EXPECT_EQ(slider->getThumb(), c.thumb);
    EXPECT_FALSE(std::isnan(slider->getValue()));
  }
  EXPECT_FALSE(slider->isDisplayingValue());

  // A click on a slider with an empty range keeps its one value.
  pressAt(0.7f);
  EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
  release();

  // Vertical (taller than wide): the thumb lies across the track and travels down its height.
  configure("0 1", 0);
  slider->resize(Point2I(0, 0), Point2I(20, 100));
  slider->setValue(0.5f);
  EXPECT_EQ(slider->getThumb(), RectI(-5, 46, 20, 8));
}

TEST_F(GuiSliderTest, ASliderMadeInactiveWhileHeldLetsTheMouseGo)
{
  pressAt(0.5f);
  ASSERT_EQ(canvas->getMouseLockedControl(), slider);
  slider->setActive(false);
  release();
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_EQ(Con::getIntVariable("$commands"), 0);
  takeTrace();
  click(10, 110);
  EXPECT_NE(takeTrace().find("Other.down1"), std::string::npos);
}
