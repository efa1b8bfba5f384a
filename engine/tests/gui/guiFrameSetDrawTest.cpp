// A frame set drawn and read back: its dividers as filled rectangles, shortened at both ends by the fudge factor,
// and none at all while its borders are switched off.
#include "guiDrawnCanvasTest.h"

#include <gtest/gtest.h>

class GuiFrameSetDraw : public DrawnCanvasTest
{
};

TEST_F(GuiFrameSetDraw, DividersAreShortenedByTheFudgeFactor)
{
  GLTEST_NEED(mReason);
  startResources();
  script("new GuiControl(Back) { profile = BackProfile;"
         "   new GuiFrameSetCtrl(Frames) { position = \"20 20\"; extent = \"200 100\"; columns = \"0 100\";"
         "      rows = \"0 50\"; borderWidth = 4; fudgeFactor = 5; borderColor = \"255 0 0 255\";"
         "      autoBalance = true; };"
         "};");
  // Shown, the screen is fitted to the window; kept in proportion, the frame set's offsets stay.
  show("Back");
  const ColorI red(255, 0, 0), black(0, 0, 0);
  Frame frame = draw();
  // The vertical divider: x 116..119 (offset 100 less the width), y 25..114; the horizontal one: x 25..214,
  // y 66..69.
  EXPECT_EQ(frame.bounds(red), RectI(25, 25, 190, 90));
  struct Probe
  {
    S32 x, y;
    bool red;
  } probes[] = {
      {116, 25, true},  {119, 114, true}, {115, 60, false}, {120, 60, false}, {117, 24, false}, {117, 115, false},
      {25, 66, true},   {214, 69, true},  {24, 67, false},  {215, 67, false}, {60, 65, false},  {60, 70, false},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Frame::same(frame.at(p.x, p.y), p.red ? red : black))
        << p.x << "," << p.y << " is " << S32(frame.at(p.x, p.y).red) << " " << S32(frame.at(p.x, p.y).green);
  EXPECT_EQ(frame.count(red), U32(4 * 90 + 190 * 4 - 16));

  script("Frames.borderEnable = \"alwaysOff\";");
  EXPECT_EQ(draw().count(red), 0u);
}
