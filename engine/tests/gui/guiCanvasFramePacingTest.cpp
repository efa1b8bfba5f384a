// The canvas lets the driver hold two frames: a frame is sent off at its end, and the next pass's work (here the
// pre-render pass; in the program also the ticks and scripts) and the recording of the next frame's drawing run
// while it may still be drawing. Only before sending off a frame while two are unfinished does the canvas wait,
// for the older of them; what it reads back is still the frame just drawn.
#include "guiDrawnCanvasTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

/// The calls that pace frames, in the order the canvas makes them; the drawing itself goes to the real driver.
std::string gCanvasPacingTrace;
std::uintptr_t gCanvasPacingSerial = 0;

GLsync canvasPacingFenceSync(GLenum, GLbitfield)
{
  gCanvasPacingTrace += "fence ";
  return reinterpret_cast<GLsync>(++gCanvasPacingSerial);
}
GLenum canvasPacingClientWaitSync(GLsync sync, GLbitfield, GLuint64)
{
  gCanvasPacingTrace += "wait" + std::to_string(reinterpret_cast<std::uintptr_t>(sync)) + " ";
  return GL_CONDITION_SATISFIED;
}
void canvasPacingDeleteSync(GLsync) {}
void canvasPacingFlush()
{
  gCanvasPacingTrace += "flush ";
  gGLFunctionTable.glFlushLoaded();
}
void canvasPacingFinish()
{
  gCanvasPacingTrace += "finish ";
  gGLFunctionTable.glFinishLoaded();
}
int canvasPacingSwapBuffers(GLDeviceContext dc)
{
  gCanvasPacingTrace += "swap ";
  return gGLFunctionTable.wglSwapBuffersLoaded(dc);
}

} // namespace

/// Notes, in each pass, whether the canvas's previous frame was still unwaited for, and where its passes come in
/// the trace of pacing calls.
class FramePacingProbeCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(FramePacingProbeCtrl);
  std::vector<bool> pendingAtPreRender, pendingAtRender;
  void onPreRender() override
  {
    Parent::onPreRender();
    gCanvasPacingTrace += "pre ";
    if (GuiCanvas* root = getRoot())
      pendingAtPreRender.push_back(root->isFramePending());
  }
  void onRender(Point2I offset, const RectI& updateRect) override
  {
    Parent::onRender(offset, updateRect);
    gCanvasPacingTrace += "draw ";
    if (GuiCanvas* root = getRoot())
      pendingAtRender.push_back(root->isFramePending());
  }
};

IMPLEMENT_CONOBJECT(FramePacingProbeCtrl);

namespace {

class GuiCanvasFramePacingTest : public DrawnCanvasTest
{
protected:
  void SetUp() override
  {
    DrawnCanvasTest::SetUp();
    mSavedSync = gGLState.has_ARB_sync;
    gCanvasPacingTrace.clear();
    gCanvasPacingSerial = 0;
  }
  void TearDown() override
  {
    // The canvas goes first: a fence token it still holds is deleted through the trace, not by the driver.
    if (canvas)
      canvas->deleteObject();
    canvas = nullptr;
    GLFunctionTable& t = gGLFunctionTable;
    t.glFenceSyncActive = t.glFenceSyncLoaded;
    t.glClientWaitSyncActive = t.glClientWaitSyncLoaded;
    t.glDeleteSyncActive = t.glDeleteSyncLoaded;
    t.glFlushActive = t.glFlushLoaded;
    t.glFinishActive = t.glFinishLoaded;
    t.wglSwapBuffersActive = t.wglSwapBuffersLoaded;
    gGLState.has_ARB_sync = mSavedSync;
    DrawnCanvasTest::TearDown();
  }

  /// The probe, drawn red on a black screen that is the canvas's content.
  FramePacingProbeCtrl* showProbe()
  {
    script("new GuiControl(PacingScreen) { profile = BackProfile; position = \"0 0\"; extent = \"640 480\"; };"
           "if (!isObject(PacingRedProfile))"
           "  new GuiControlProfile(PacingRedProfile) { opaque = true; fillColor = \"255 0 0 255\"; };");
    auto* probe = new FramePacingProbeCtrl;
    probe->setControlProfile(find<GuiControlProfile>("PacingRedProfile"));
    EXPECT_TRUE(probe->registerObject("PacingProbe"));
    probe->resize(Point2I(100, 50), Point2I(40, 30));
    find("PacingScreen")->addObject(probe);
    show("PacingScreen");
    return probe;
  }
  /// Fences, flushes, finishes and swaps go through the trace (fences are only tokens the driver never sees);
  /// with sync false the driver offers no fence objects.
  void traceCalls(bool sync)
  {
    GLFunctionTable& t = gGLFunctionTable;
    t.glFenceSyncActive = &canvasPacingFenceSync;
    t.glClientWaitSyncActive = &canvasPacingClientWaitSync;
    t.glDeleteSyncActive = &canvasPacingDeleteSync;
    t.glFlushActive = &canvasPacingFlush;
    t.glFinishActive = &canvasPacingFinish;
    t.wglSwapBuffersActive = &canvasPacingSwapBuffers;
    gGLState.has_ARB_sync = sync;
    gCanvasPacingTrace.clear();
    gCanvasPacingSerial = 0;
  }

  bool mSavedSync = false;
};

TEST_F(GuiCanvasFramePacingTest, TheOlderFrameInFlightIsWaitedForAfterRecordingAndBeforeSendingOff)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    const char* name;
    bool sync;
    bool swap;
    const char* trace;
  };
  // The first two frames have nothing to wait for; each later one is recorded first, then the older of the two
  // frames in flight is waited for, then this one is swapped (when asked), fenced and flushed. A pre-render-only
  // pass in between (frame skipping) neither waits nor sends anything.
  const Case cases[] = {
    {"fences", true, true,
     "pre draw swap fence flush "
     "pre draw swap fence flush "
     "pre "
     "pre draw wait1 swap fence flush "},
    {"fences, no swap", true, false,
     "pre draw fence flush "
     "pre draw fence flush "
     "pre "
     "pre draw wait1 fence flush "},
    // Without fence objects the wait is a glFinish of the frame before, before each frame is sent.
    {"glFinish", false, true,
     "pre draw swap flush "
     "pre draw finish swap flush "
     "pre "
     "pre draw finish swap flush "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A canvas of its own for each case: nothing is pending when it starts.
    if (canvas)
      canvas->deleteObject();
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("Canvas"));
    canvas->showCursor(false);
    showProbe();
    traceCalls(c.sync);
    canvas->renderFrame(false, c.swap);
    canvas->renderFrame(false, c.swap);
    canvas->renderFrame(true, c.swap);
    canvas->renderFrame(false, c.swap);
    EXPECT_EQ(gCanvasPacingTrace, c.trace);
    EXPECT_TRUE(canvas->isFramePending());
  }
}

TEST_F(GuiCanvasFramePacingTest, RecordingOverlapsThePreviousFrameAndTheReadBackIsTheFrameJustDrawn)
{
  GLTEST_NEED(mReason);
  FramePacingProbeCtrl* probe = showProbe();

  EXPECT_FALSE(canvas->isFramePending());
  for (int frame = 0; frame < 3; ++frame)
    canvas->renderFrame(false, true);
  EXPECT_TRUE(canvas->isFramePending());
  // A pre-render-only pass (frame skipping) leaves the frame in flight alone.
  canvas->renderFrame(true, true);
  EXPECT_TRUE(canvas->isFramePending());

  // From the second frame on, both the pass before drawing and the drawing itself run while the frame before
  // has not been waited for.
  const std::vector<bool> wantPreRender = {false, true, true, true};
  const std::vector<bool> wantRender = {false, true, true};
  EXPECT_EQ(probe->pendingAtPreRender, wantPreRender);
  EXPECT_EQ(probe->pendingAtRender, wantRender);

  // Read back after a frame that was sent off and not waited for: the pixels are that frame's.
  canvas->renderFrame(false, false);
  EXPECT_TRUE(canvas->isFramePending());
  const Frame frame = readFrame();
  EXPECT_EQ(frame.bounds(ColorI(255, 0, 0)), RectI(100, 50, 40, 30));

  // With two frames in flight that differ, the read-back is the newer one's.
  probe->resize(Point2I(300, 200), Point2I(20, 10));
  canvas->renderFrame(false, false);
  EXPECT_TRUE(canvas->isFramePending());
  EXPECT_EQ(readFrame().bounds(ColorI(255, 0, 0)), RectI(300, 200, 20, 10));
}

} // namespace
