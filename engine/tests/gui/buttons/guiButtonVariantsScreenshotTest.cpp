// What the button variants and the slider draw, read back from the frame: a bitmap button with only its normal and
// held pictures, the check box's pictures by state, the border button's outlines, the icon button's caption, the
// toolbox button's caption held, and the slider's thumb, track and ticks.
#include "buttonDrawTestSupport.h"

#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/guiSliderCtrl.h"

namespace {

const ColorI kBlack(0, 0, 0);
const ColorI kWhite(255, 255, 255);

GuiEvent at(S32 x, S32 y)
{
  GuiEvent e;
  e.mousePoint.set(x, y);
  return e;
}

} // namespace

TEST_F(ButtonDrawTest, BitmapButtonWithOnlyNormalAndHeldPictures)
{
  GLTEST_NEED(mReason);
  const ColorI normal(10, 200, 30), held(220, 40, 90);
  writeSolidPng("art/go_n.png", 8, 8, normal);
  writeSolidPng("art/go_d.png", 8, 8, held);
  script("new GuiBitmapButtonCtrl(Go) { position = \"40 40\"; extent = \"60 30\"; bitmap = \"art/go\"; };");
  GuiBitmapButtonCtrl* button = find<GuiBitmapButtonCtrl>("Go");
  show(button);

  // Stretched over the whole button, in every state; highlighted and inactive show the normal picture.
  const RectI whole(40, 40, 60, 30);
  EXPECT_EQ(draw(button).bounds(normal), whole);
  EXPECT_EQ(draw(button).count(normal), 60u * 30u);
  button->onMouseEnter(at(50, 50));
  EXPECT_EQ(draw(button).count(normal), 60u * 30u);
  button->onMouseDown(at(50, 50));
  EXPECT_EQ(draw(button).count(held), 60u * 30u);
  button->onMouseUp(at(50, 50));
  button->setActive(false);
  EXPECT_EQ(draw(button).count(normal), 60u * 30u);
}

TEST_F(ButtonDrawTest, CheckBoxPicturesByState)
{
  GLTEST_NEED(mReason);
  // Four boxes, 10 x 10: off, on, off held, on held.
  const ColorI boxes[4] = {ColorI(200, 0, 0), ColorI(0, 200, 0), ColorI(0, 0, 200), ColorI(200, 200, 0)};
  writeSheet("boxes.png", {{Point2I(10, 10), boxes[0]},
                           {Point2I(10, 10), boxes[1]},
                           {Point2I(10, 10), boxes[2]},
                           {Point2I(10, 10), boxes[3]}});
  script("new GuiControlProfile(BoxProfile) { fontType = \"blocks\"; fontSize = 20; bitmap = \"boxes\";"
         "  fontColor = \"255 255 255\"; fontColorHL = \"0 255 255\"; };"
         "new GuiCheckBoxCtrl(Box) { profile = BoxProfile; position = \"20 100\"; extent = \"140 30\"; text = \"A\";"
         "  useInactiveState = true; };");
  GuiCheckBoxCtrl* box = find<GuiCheckBoxCtrl>("Box");
  show(box);

  // The box sits at the left edge, centred in the height: y 100 + (30 - 10) / 2.
  const RectI boxRect(20, 110, 10, 10);
  Frame off = draw(box);
  EXPECT_EQ(off.bounds(boxes[0]), boxRect);
  // The caption starts 2 pixels after the box: x 20 + 12, the glyph 4 pixels below the centred line.
  EXPECT_EQ(off.bounds(kWhite), RectI(32, 100 + 5 + 4, 8, 12));

  box->setStateOn(1);
  EXPECT_EQ(draw(box).bounds(boxes[1]), boxRect);
  box->onMouseEnter(at(25, 115));
  box->onMouseDown(at(25, 115));
  Frame heldOn = draw(box);
  EXPECT_EQ(heldOn.bounds(boxes[3]), boxRect);
  EXPECT_EQ(heldOn.bounds(ColorI(0, 255, 255)), RectI(32, 109, 8, 12)); // the highlight colour, not moved
  box->onMouseUp(at(200, 200));
  box->onMouseLeave(at(200, 200));

  // setStateOn(-1) on a box that is on: inactive, drawn with the third picture.
  box->setStateOn(1);
  box->setStateOn(-1);
  EXPECT_TRUE(box->getStateOn());
  EXPECT_EQ(draw(box).bounds(boxes[2]), boxRect);
}

TEST_F(ButtonDrawTest, BorderIconAndToolboxButtons)
{
  GLTEST_NEED(mReason);
  const ColorI line(0, 255, 255);
  script("new GuiControlProfile(LineProfile) { fontType = \"blocks\"; fontSize = 20; fontColor = \"255 255 255\";"
         "  fontColorHL = \"0 255 255\"; fontColorNA = \"128 128 128\"; fillColorNA = \"0 0 90\";"
         "  borderColorNA = \"90 0 0\"; };"
         "new GuiBorderButtonCtrl(Border) { profile = LineProfile; position = \"10 10\"; extent = \"40 30\"; };"
         "new GuiIconButtonCtrl(Icon) { profile = LineProfile; position = \"100 10\"; extent = \"100 30\";"
         "  text = \"AB\"; };"
         "new GuiToolboxButtonCtrl(Tool) { profile = LineProfile; position = \"300 10\"; extent = \"60 40\";"
         "  text = \"T\"; };");
  GuiButtonBaseCtrl* border = find<GuiButtonBaseCtrl>("Border");
  show(border);
  EXPECT_EQ(draw(border).count(line), 0u);
  border->onMouseEnter(at(20, 20));
  Frame hover = draw(border);
  EXPECT_EQ(hover.bounds(line), RectI(12, 12, 36, 26)); // inset by 2
  border->onMouseDown(at(20, 20));
  Frame held = draw(border);
  EXPECT_EQ(held.bounds(line), RectI(10, 10, 40, 30));
  EXPECT_TRUE(Frame::same(held.at(11, 11), line));
  EXPECT_FALSE(Frame::same(held.at(13, 20), line));
  border->onMouseUp(at(20, 20));
  border->setActive(false);
  EXPECT_EQ(draw(border).count(line), 0u);

  // The icon button without an icon: the default caption place ("Left") draws none; centred it is centred.
  GuiButtonBaseCtrl* icon = find<GuiButtonBaseCtrl>("Icon");
  show(icon);
  Frame plain = draw(icon);
  EXPECT_EQ(plain.count(kWhite), 0u);
  EXPECT_TRUE(Frame::same(plain.at(150, 20), ColorI(0, 0, 90)));
  EXPECT_TRUE(Frame::same(plain.at(100, 10), ColorI(90, 0, 0)));
  script("Icon.textLocation = \"Center\";");
  EXPECT_EQ(draw(icon).bounds(kWhite), RectI(100 + 40, 10 + 5 + 4, 18, 12));

  // The toolbox button without a normal picture draws its caption, a pixel further while held.
  GuiButtonBaseCtrl* tool = find<GuiButtonBaseCtrl>("Tool");
  show(tool);
  const RectI caption = draw(tool).bounds(kWhite);
  EXPECT_EQ(caption, RectI(300, 10 + 10 + 4, 8, 12));
  tool->onMouseDown(at(310, 20));
  EXPECT_EQ(draw(tool).bounds(kWhite), RectI(caption.point + Point2I(1, 1), caption.extent));
}

TEST_F(ButtonDrawTest, SliderThumbTrackAndTicks)
{
  GLTEST_NEED(mReason);
  const ColorI fill(200, 100, 0);
  script("new GuiControlProfile(SliderProfile) { fontType = \"blocks\"; fontSize = 20; fillColor = \"200 100 0\";"
         "  bevelColorHL = \"200 100 0\"; bevelColorLL = \"200 100 0\"; borderColor = \"200 100 0\"; };"
         "new GuiSliderCtrl(Slide) { profile = SliderProfile; position = \"20 20\"; extent = \"210 30\";"
         "  ticks = 3; };");
  GuiSliderCtrl* slider = find<GuiSliderCtrl>("Slide");
  show(slider);
  ASSERT_FALSE(slider->isDisplayingValue()); // 30 < 20 + 16

  // The thumb, 8 x 20, centred across the track at y 20 + 15 - 10, along it at 5 + trunc(t x 201) - 4.
  for (const auto& [value, left] : {std::pair<F32, S32>(0.0f, 20 + 5 - 4), {0.5f, 20 + 5 + 100 - 4},
                                    {1.0f, 20 + 5 + 201 - 4}})
  {
    SCOPED_TRACE(value);
    slider->setValue(value);
    Frame frame = draw(slider, kWhite);
    EXPECT_EQ(frame.bounds(fill), RectI(left, 25, 8, 20));
  }

  // The track: a black line at the middle from x 25 to 225; ticks 0 to 4 at 25 + trunc(i x 199 / 4), 10 long.
  slider->setValue(1.0f);
  Frame frame = draw(slider, kWhite);
  EXPECT_TRUE(Frame::same(frame.at(60, 35), kBlack));
  for (S32 x : {25, 25 + 49, 25 + 99, 25 + 149})
    EXPECT_EQ(frame.columnHits(x, kBlack, 20, 50).size(), 11u) << x;

  // No tick count breaks the drawing: -1 draws only the ends, a huge one at most one tick a pixel.
  for (S32 ticks : {-1, 0, 2000000000})
  {
    SCOPED_TRACE(ticks);
    script("Slide.ticks = " + std::to_string(ticks) + ";");
    Frame f = draw(slider, kWhite);
    EXPECT_TRUE(Frame::same(f.at(60, 35), kBlack));
    EXPECT_EQ(f.columnHits(25, kBlack, 20, 50).size(), 11u);
  }

  // Tall enough, the value is printed under the thumb.
  slider->resize(Point2I(20, 20), Point2I(210, 40));
  find("Content")->removeObject(slider);
  script("SliderProfile.fontColor = \"0 0 255\";");
  show(slider);
  EXPECT_TRUE(slider->isDisplayingValue());
  slider->setValue(0.5f);
  EXPECT_GT(draw(slider, kWhite).count(ColorI(0, 0, 255)), 0u);
}
