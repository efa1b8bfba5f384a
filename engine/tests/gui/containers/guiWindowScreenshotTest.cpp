// What a window draws, read back from the frame: the title pieces of a window holding the focus and of one that
// does not, the borders and corners, the client area's fill, the title text and the three buttons.
#include "../buttons/buttonDrawTestSupport.h"

#include "frameSheet.h"
#include "gui/containers/guiWindowCtrl.h"

#include <fstream>

using FrameSheet::frameColour;

TEST_F(ButtonDrawTest, WindowFrameTitleAndClientArea)
{
  GLTEST_NEED(mReason);
  {
    std::ofstream out(mDir / "frame.png", std::ios::binary);
    out << FrameSheet::windowFrame();
  }
  ResManager::get()->addPath(mDir.path().c_str());
  script("new GuiControlProfile(FrameProfile) { bitmap = \"frame\"; fontType = \"blocks\"; fontSize = 20;"
         "  fillColor = \"10 10 10\"; fontColor = \"255 255 255\"; };"
         "new GuiWindowCtrl(Win) { profile = FrameProfile; position = \"100 100\"; extent = \"200 150\";"
         "  text = \"AB\"; };"
         "new GuiControlProfile(FocusProfile) { canKeyFocus = true; tab = true; };"
         "new GuiControl(Elsewhere) { profile = FocusProfile; position = \"400 400\"; extent = \"10 10\"; };");
  GuiWindowCtrl* window = find<GuiWindowCtrl>("Win");
  show(window);
  show(find("Elsewhere"));
  ASSERT_TRUE(window->isAwake());
  ASSERT_EQ(canvas->getFirstResponder(), nullptr);

  struct Probe
  {
    Point2I at;
    ColorI colour;
  };
  auto check = [](const Frame& frame, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
      EXPECT_TRUE(Frame::same(frame.at(p.at.x, p.at.y), p.colour)) << p.at.x << "," << p.at.y;
  };

  // Holding the focus (nobody else has it): title pieces 12, 13 and 14.
  const Frame focused = draw(window);
  check(focused, {
                     {Point2I(100, 100), frameColour(12)}, // title left end, under the text's first row
                     {Point2I(200, 108), frameColour(14)}, // title middle
                     {Point2I(200, 170), ColorI(10, 10, 10)}, // the client area
                     {Point2I(105, 170), frameColour(18)},    // left border
                     {Point2I(295, 170), frameColour(19)},    // right border
                     {Point2I(105, 245), frameColour(20)},    // bottom corners and edge
                     {Point2I(200, 245), frameColour(21)},
                     {Point2I(295, 245), frameColour(22)},
                     {Point2I(290, 108), frameColour(0)},     // close, maximize and minimize (left-justified:
                     {Point2I(270, 108), frameColour(3)},     // at the right end)
                     {Point2I(252, 108), frameColour(9)},
                 });
  EXPECT_EQ(focused.bounds(ColorI(255, 255, 255)), RectI(100, 104, 18, 12));
  EXPECT_EQ(focused.bounds(ColorI(10, 10, 10)), RectI(116, 116, 168, 118));

  // Another control holds the focus: title pieces 15, 16 and 17.
  find("Elsewhere")->setFirstResponder();
  ASSERT_EQ(canvas->getFirstResponder(), find("Elsewhere"));
  const Frame unfocused = draw(window);
  check(unfocused, {
                       {Point2I(200, 108), frameColour(17)},
                       {Point2I(200, 170), ColorI(10, 10, 10)},
                   });
  EXPECT_EQ(unfocused.count(frameColour(14)), 0u);
}
