// The canvas keeps one frame in flight: a frame is sent off at its end, and the next pass's work before drawing
// (here the pre-render pass; in the program also the ticks and scripts) runs while it may still be drawing. The
// canvas waits for it only before the new frame's drawing, and what it reads back is still the frame just drawn.
#include "guiDrawnCanvasTest.h"

#include <vector>

/// Notes, in each pass, whether the canvas's previous frame was still unwaited for.
class FramePacingProbeCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(FramePacingProbeCtrl);
  std::vector<bool> pendingAtPreRender, pendingAtRender;
  void onPreRender() override
  {
    Parent::onPreRender();
    if (GuiCanvas* root = getRoot())
      pendingAtPreRender.push_back(root->isFramePending());
  }
  void onRender(Point2I offset, const RectI& updateRect) override
  {
    Parent::onRender(offset, updateRect);
    if (GuiCanvas* root = getRoot())
      pendingAtRender.push_back(root->isFramePending());
  }
};

IMPLEMENT_CONOBJECT(FramePacingProbeCtrl);

namespace {

using GuiCanvasFramePacingTest = DrawnCanvasTest;

TEST_F(GuiCanvasFramePacingTest, ThePassBeforeDrawingOverlapsThePreviousFrameAndDrawingWaitsForIt)
{
  GLTEST_NEED(mReason);
  script("new GuiControl(PacingScreen) { profile = BackProfile; position = \"0 0\"; extent = \"640 480\"; };"
         "new GuiControlProfile(PacingRedProfile) { opaque = true; fillColor = \"255 0 0 255\"; };");
  auto* probe = new FramePacingProbeCtrl;
  probe->setControlProfile(find<GuiControlProfile>("PacingRedProfile"));
  ASSERT_TRUE(probe->registerObject("PacingProbe"));
  probe->resize(Point2I(100, 50), Point2I(40, 30));
  find("PacingScreen")->addObject(probe);
  show("PacingScreen");

  EXPECT_FALSE(canvas->isFramePending());
  for (int frame = 0; frame < 3; ++frame)
    canvas->renderFrame(false, true);
  EXPECT_TRUE(canvas->isFramePending());
  // A pre-render-only pass (frame skipping) leaves the frame in flight alone.
  canvas->renderFrame(true, true);
  EXPECT_TRUE(canvas->isFramePending());

  const std::vector<bool> wantPreRender = {false, true, true, true};
  const std::vector<bool> wantRender = {false, false, false};
  EXPECT_EQ(probe->pendingAtPreRender, wantPreRender);
  EXPECT_EQ(probe->pendingAtRender, wantRender);

  // Read back after a frame that was sent off and not waited for: the pixels are that frame's.
  canvas->renderFrame(false, false);
  EXPECT_TRUE(canvas->isFramePending());
  const Frame frame = readFrame();
  EXPECT_EQ(frame.bounds(ColorI(255, 0, 0)), RectI(100, 50, 40, 30));
}

} // namespace
