// The root of the GUI and the one surface that fills the main window. Its children are the screen's layers:
// child 0 is the content control, the children above it are dialogs in ascending order of their layer. The canvas
// owns the keyboard focus (its first responder), mouse capture, the control under the cursor, the cursor itself,
// double-click counting, the accelerator map, the repaint regions and the tool-tip timing, and it draws each frame
// of the whole tree.
//
// There is one canvas, named "Canvas"; the global Canvas points at it while it exists.
#pragma once

#include "dgl/dglFrameFence.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiCursor.h"
#include "math/mPoint.h"

#include <vector>

struct InputEvent;
struct MouseMoveEvent;

class GuiCanvas : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiCanvas();
  ~GuiCanvas() override;

  DECLARE_CONOBJECT(GuiCanvas);

  // ---- frames ----
  virtual void findMouseControl(const GuiEvent& event);
  virtual void refreshMouseControl();
  /// One frame: the pre-render pass and, unless preRenderOnly, every layer, the tool tip and the cursor, then
  /// endFrame.
  virtual void renderFrame(bool preRenderOnly, bool bufferSwap = true);
  virtual void repaint();
  virtual void addUpdateRegion(S32 x, S32 y, S32 width, S32 height);
  /// Whether the region marked for the next frame already holds the rectangle, so that adding it would leave the
  /// region as it is.
  bool updateRegionCovers(S32 x, S32 y, S32 width, S32 height) const
  {
    const RectI& r = mCurUpdateRect;
    return r.extent.x != 0 && x >= r.point.x && y >= r.point.y &&
           S64(x) + width <= S64(r.point.x) + r.extent.x && S64(y) + height <= S64(r.point.y) + r.extent.y;
  }
  virtual void resetUpdateRegions();
  virtual void buildUpdateUnion(RectI* updateUnion);
  virtual void swapBuffers();
  /// Ends a frame whose commands are recorded but not sent off yet: waits until there is room for it among the
  /// frames the driver still draws (profiler zone "glFinish"; see DGLFrameFence), swaps when asked, then sends
  /// this frame off to draw while the next pass runs and records its commands. So the frames before draw while
  /// this one is recorded, and no more than DGLFrameFence::FramesInFlight frames sent off are ever unfinished.
  void endFrame(bool bufferSwap);
  /// True while a frame sent off has not been waited for yet.
  bool isFramePending() const { return mFrameFence.isPending(); }

  // ---- layers ----
  virtual void setContent(GuiControl* control);
  virtual GuiControl* getContent();
  virtual void pushDialog(GuiControl* control, S32 layer = 0);
  virtual void popDialog(GuiControl* control = nullptr);
  virtual void popLayer(S32 layer = 0);

  // ---- cursor ----
  virtual void setRenderFront(bool front) { mRenderFront = front; }
  virtual void setCursor(GuiCursor* cursor);
  virtual bool isCursorON() { return mCursorEnabled; }
  virtual void setCursorON(bool on);
  virtual void setCursorPos(const Point2I& pt);
  virtual Point2I getCursorPos();
  virtual void showCursor(bool state);
  virtual bool isCursorShown() { return mShowCursor; }

  // ---- input ----
  virtual bool processInputEvent(const InputEvent* event);
  virtual void processMouseMoveEvent(const MouseMoveEvent* event);
  virtual void mouseLock(GuiControl* lockingControl);
  virtual void mouseUnlock(GuiControl* lockingControl);
  virtual GuiControl* getMouseControl() { return mMouseControl; }
  virtual GuiControl* getMouseLockedControl() { return mMouseCapturedControl; }
  virtual bool mouseButtonDown() { return mMouseButtonDown; }
  virtual bool mouseRightButtonDown() { return mMouseRightButtonDown; }
  virtual void checkLockMouseMove(const GuiEvent& event);
  virtual void rootMouseUp(const GuiEvent& event);
  virtual void rootMouseDown(const GuiEvent& event);
  virtual void rootMouseMove(const GuiEvent& event);
  virtual void rootMouseDragged(const GuiEvent& event);
  virtual void rootRightMouseDown(const GuiEvent& event);
  virtual void rootRightMouseUp(const GuiEvent& event);
  virtual void rootRightMouseDragged(const GuiEvent& event);
  virtual void rootMiddleMouseDown(const GuiEvent& event);
  virtual void rootMiddleMouseUp(const GuiEvent& event);
  virtual void rootMiddleMouseDragged(const GuiEvent& event);
  virtual void rootMouseWheelUp(const GuiEvent& event);
  virtual void rootMouseWheelDown(const GuiEvent& event);
  virtual bool tabNext();
  virtual bool tabPrev();
  virtual void addAcceleratorKey(GuiControl* control, U32 index, U32 keyCode, U32 modifier);

  /// A dialog that pushed the arrow cursor gives it back however it leaves the canvas.
  void removeObject(SimObject* object) override;
  void setFirstResponder(GuiControl* firstResponder) override;
  using GuiControl::setFirstResponder;

  // ---- state the console methods and tests read ----
  const GuiEvent& getLastEvent() const { return mLastEvent; }
  GuiCursor* getDefaultCursor() const { return mDefaultCursor; }
  void setDoubleClickTime(U32 ms) { mDoubleClickTime = ms; }
  void setDoubleClickSize(S32 width, S32 height)
  {
    mDoubleClickWidth = width;
    mDoubleClickHeight = height;
  }
  U32 getAcceleratorCount() const { return U32(mAcceleratorMap.size()); }
  /// The canvas bounds and every layer sized to the window's client size (nothing while it has none).
  void fitChildrenToWindow();

protected:
  /// Records a frame: the pre-render pass and, unless preRenderOnly, the layers, tool tip and cursor, without
  /// ending it. False when no frame was recorded (pre-render only, or no window size), so none is to end.
  bool drawFrame(bool preRenderOnly);
  /// Waits until every frame sent off before is drawn (profiler zone "glFinish").
  void waitForPreviousFrame();

private:
  struct AccKeyMap
  {
    SimObjectPtr<GuiControl> control;
    U32 index = 0;
    U32 keyCode = 0;
    U32 modifier = 0;
  };

  void countClick(bool& pressedBefore);
  void dispatchMotion();
  /// The mouse-locked control, else the control under the cursor (after a fresh hit test).
  GuiControl* mouseTarget(const GuiEvent& event);
  void rebuildAccelerators(bool stopAtModal);
  // The canvas draws the tooltip of the control under the cursor; a control draws its own with the other one.
  using GuiControl::renderTooltip;
  void renderTooltip();

  bool mCursorEnabled = true;
  bool mShowCursor = true;
  bool mRenderFront = false;
  DGLFrameFence mFrameFence;
  F32 mPixelsPerMickey = 1.0f;
  Point2F mCursorPt;
  SimObjectPtr<GuiCursor> mDefaultCursor;
  SimObjectPtr<GuiCursor> mLastCursor;
  Point2I mLastCursorPt;
  bool mLastCursorEnabled = false;

  SimObjectPtr<GuiControl> mMouseCapturedControl;
  SimObjectPtr<GuiControl> mMouseControl;
  bool mMouseButtonDown = false;
  bool mMouseRightButtonDown = false;
  bool mMouseMiddleButtonDown = false;
  GuiEvent mLastEvent;

  U8 mLastMouseClickCount = 0;
  U32 mLastMouseDownTime = 0;
  bool mLeftMouseLast = false;
  bool mRightMouseLast = false;
  bool mMiddleMouseLast = false;
  Point2F mMouseDownPoint;
  S32 mDoubleClickWidth = 4;
  S32 mDoubleClickHeight = 4;
  U32 mDoubleClickTime = 500;

  std::vector<AccKeyMap> mAcceleratorMap;
  /// Dialogs on the canvas that pushed the platform's arrow cursor (their profile was modal when pushed).
  std::vector<SimObject*> mCursorPushers;

  RectI mOldUpdateRects[2];
  RectI mCurUpdateRect;

  SimObjectPtr<GuiControl> mHoverControl;
  U32 mHoverControlStart = 0;
  Point2I mHoverPosition;
  bool mHoverPositionSet = false;
  bool mTooltipShown = false;
  U32 mHoverLeftControlTime = 0;
};

/// The canvas while it exists.
extern GuiCanvas* Canvas;
