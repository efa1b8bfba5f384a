/*
 * Runs the root of the GUI: a stack of window-sized layers, lowest first, that routes input, holds
 * the focus, mouse capture and accelerators, and draws frames. Platform events are recorded in
 * mLastEvent and passed to the first responder, the capturing control or the control under the
 * cursor. setContent, pushDialog and popDialog change the stack, then mark the canvas dirty,
 * rebuild accelerators and search again for the control under the mouse. A frame passes through
 * drawFrame and then endFrame. Calls into controls may delete the canvas, hence the guards named
 * self that are tested after them.
 */
#include "gui/core/guiCanvas.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "game/game.h"
#include "gui/core/guiCursor.h"
#include "math/mPixelMath.h"
#include "platform/GLFunctionTable.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "platform/timeManager.h"
#include "platform/video.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT(GuiCanvas);

GuiCanvas* Canvas = nullptr;

namespace {

S32 truncate(F32 value)
{
  return Con::floatToInt(value);
}

/// Both bits of a shift, ctrl or alt pair when either is set: accelerators do not tell left from right.
U32 widenModifier(U32 modifier)
{
  // Each mask holds the left and the right bit, so one of them passes the test and the OR sets
  // both. A left shift press thus compares equal to an accelerator stored with the full SI_SHIFT
  // mask.
  if (modifier & SI_SHIFT)
    modifier |= SI_SHIFT;
  if (modifier & SI_CTRL)
    modifier |= SI_CTRL;
  if (modifier & SI_ALT)
    modifier |= SI_ALT;
  return modifier;
}

/// The bounding box of two rectangles, each taken by its corner and its far corner (empty ones too).
RectI boundingBox(const RectI& a, const RectI& b)
{
  // in 64 bits: a control may reach past the 32-bit range
  const S64 left = std::min(a.point.x, b.point.x);
  // An empty rectangle still counts by its corner: one at (0, 0) joined with one at (50, 50) of
  // size 10 by 10 gives (0, 0) with size 60 by 60.
  const S64 top = std::min(a.point.y, b.point.y);
  // The cast comes before the addition, which would otherwise overflow: a corner at 2147483000
  // with extent 1000 ends at 2147484000, above the 32-bit maximum of 2147483647. The final width
  // and height are clamped back into range.
  const S64 right = std::max(S64(a.point.x) + a.extent.x, S64(b.point.x) + b.extent.x);
  const S64 bottom = std::max(S64(a.point.y) + a.extent.y, S64(b.point.y) + b.extent.y);
  return RectI(S32(left), S32(top), RectI::clampToS32(right - left), RectI::clampToS32(bottom - top));
}

/// The buffer frames are drawn into: the back buffer of a double-buffered window, else the front one.
GLenum frameBuffer(bool renderFront)
{
  if (renderFront)
    return GL_FRONT;
  GLint doubleBuffered = 0;
  // Asks the current GL context, so it has to be called with one bound. The zero set beforehand
  // makes the front buffer the answer if the query writes nothing.
  glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
  return doubleBuffered ? GL_BACK : GL_FRONT;
}

} // namespace

GuiCanvas::GuiCanvas()
{
  mBounds.set(0, 0, 320, 320);
  // The canvas is the root of every awake tree: awake from the start.
  mAwake = true;
  mDoubleClickWidth = Input::getDoubleClickWidth();
  mDoubleClickHeight = Input::getDoubleClickHeight();
  mDoubleClickTime = Input::getDoubleClickTime();
  mHoverControlStart = Platform::getRealMilliseconds();
  mHoverPosition = getCursorPos();
}

GuiCanvas::~GuiCanvas()
{
  // Clears the global only when it points at this canvas, so destroying another one leaves it
  // alone.
  if (Canvas == this)
    Canvas = nullptr;
}

//---------------------------------------------------------------------------------------------------------------
// Layers

GuiControl* GuiCanvas::getContent()
{
  return empty() ? nullptr : static_cast<GuiControl*>(at(0));
}

void GuiCanvas::removeObject(SimObject* object)
{
  // A dialog that pushed the arrow cursor for its modal profile gives it back however it leaves the canvas.
  auto pushed = std::find(mCursorPushers.begin(), mCursorPushers.end(), object);
  if (pushed != mCursorPushers.end())
  {
    // pushDialog enters a control in this list at most once, so one removal undoes exactly one
    // pushCursor. A control that is not in the list pops nothing.
    mCursorPushers.erase(pushed);
    Input::popCursor();
  }
  Parent::removeObject(object);
}

// Collects accelerators from the top layer downwards. With stopAtModal it goes on through
// non-modal layers and ends after the first modal one, so layers beneath a modal dialog contribute
// no keys; without it only the top layer is used. As entries are searched in order, an upper layer
// wins when two share a key.
void GuiCanvas::rebuildAccelerators(bool stopAtModal)
{
  mAcceleratorMap.clear();
  // The index is tested before it is decremented, so an empty canvas makes no pass and the
  // unsigned value is never used after wrapping.
  for (U32 i = size(); i-- > 0;)
  {
    // Building a child's map may shorten the list, so the index is checked again before it is
    // used.
    if (i >= size())
      continue;
    GuiControl* child = static_cast<GuiControl*>(at(S32(i)));
    child->buildAcceleratorMap();
    GuiControlProfile* profile = child->getControlProfile();
    if (!stopAtModal || (profile && profile->mModal))
      break;
  }
}

void GuiCanvas::setContent(GuiControl* control)
{
  // Setting the content that is already at the bottom does nothing: the dialogs above it stay and
  // no callbacks run.
  if (!control || (!empty() && at(0) == control))
    return;
  // Waking and putting controls to sleep, the focus and the mouse run script callbacks, which may delete the new
  // content, the old one or the canvas itself: each step checks what it goes on with.
  SimObjectPtr<GuiCanvas> self(this);
  SimObjectPtr<GuiControl> content(control);

  // The old content and the dialogs of layer 0 go back to the GuiGroup; dialogs of other layers stay. Those that
  // leave are listed first: a callback may delete or move any of them, or bring one back.
  std::vector<SimObjectPtr<GuiControl>> leaving;
  for (SimObject* object : *this)
  {
    GuiControl* child = static_cast<GuiControl*>(object);
    if (child != control && child->getLayer() == 0)
      leaving.emplace_back(child);
  }
  for (SimObjectPtr<GuiControl>& child : leaving)
  {
    // Skips a control that an earlier callback deleted or moved to another group; removing it here
    // would take it from a place it no longer has.
    if (!child || child->getGroup() != this)
      continue;
    removeObject(child);
    if (!self)
      return;
    // Put to sleep, it goes back to the GuiGroup unless its callbacks deleted it or put it somewhere else.
    if (child && !child->getGroup())
      if (SimGroup* group = Sim::getGuiGroup())
        group->addObject(child);
  }
  if (!content)
    return;

  if (GuiControl* responder = control->findFirstTabable())
  {
    responder->setFirstResponder();
    if (!self || !content)
      return;
  }

  // The new content has to be child 0, since getContent reads that slot. With a dialog D of layer
  // 5 still present, adding C gives D, C, and the reorder turns this into C, D. A single child is
  // already in place, hence the size test.
  if (empty() || at(0) != control)
  {
    addObject(control);
    if (!self)
      return;
    if (content && control->getGroup() == this && size() >= 2)
      reorderChild(control, at(0));
  }

  resetUpdateRegions();
  rebuildAccelerators(true);
  // The leave and enter callbacks run in here, so self is tested again before the layers are
  // fitted.
  refreshMouseControl();
  if (self)
    fitChildrenToWindow();
}

// Puts a control on the stack above the layers up to and including its own, gives it the focus
// and, for a modal profile, pushes a cursor that removeObject later pops.
void GuiCanvas::pushDialog(GuiControl* control, S32 layer)
{
  if (!control)
    return;
  SimObjectPtr<GuiCanvas> self(this);
  SimObjectPtr<GuiControl> dialog(control);
  control->setLayer(layer);
  addObject(control);
  if (!self || !dialog || control->getGroup() != this)
    return;

  // addObject is expected to leave the control last, so only a higher layer needs a move: with
  // layers 0, 2, 5, a dialog pushed on layer 2 goes in just before the 5 and after the existing 2.
  // If none is higher, it stays on top.
  for (U32 i = 0; i < size(); ++i)
  {
    GuiControl* child = static_cast<GuiControl*>(at(S32(i)));
    if (child != control && child->getLayer() > layer)
    {
      reorderChild(control, child);
      break;
    }
  }

  control->onDialogPush();
  if (!self || !dialog)
    return;
  if (GuiControl* responder = control->findFirstTabable())
  {
    responder->setFirstResponder();
    if (!self)
      return;
  }

  resetUpdateRegions();
  // Only the top layer's accelerators are kept, which is not always the control just pushed, since
  // a higher layer may lie above it.
  mAcceleratorMap.clear();
  if (!empty())
    static_cast<GuiControl*>(last())->buildAcceleratorMap();
  refreshMouseControl();

  if (!self || !dialog || control->getGroup() != this)
    return;
  GuiControlProfile* profile = control->getControlProfile();
  // The search keeps a dialog that is pushed again while on the canvas from pushing a second
  // cursor, which its single removal could not give back.
  if (profile && profile->mModal &&
      std::find(mCursorPushers.begin(), mCursorPushers.end(), control) == mCursorPushers.end())
  {
    Input::pushCursor(0);
    mCursorPushers.push_back(control);
  }
}

// Takes off the given dialog, or the topmost child when control is null. That may be the content
// itself if nothing lies above it.
void GuiCanvas::popDialog(GuiControl* control)
{
  if (empty())
    return;
  GuiControl* dialog = control;
  if (dialog)
  {
    // Only a dialog that is on the canvas is popped (and only then is a cursor given back).
    if (dialog->getGroup() != this)
      return;
  }
  else
    dialog = static_cast<GuiControl*>(last());

  SimObjectPtr<GuiCanvas> self(this);
  SimObjectPtr<GuiControl> popped(dialog);
  dialog->onDialogPop();
  if (!self)
    return;
  // onDialogPop may already have deleted the dialog or moved it elsewhere; in both cases there is
  // nothing left to remove.
  if (popped && dialog->getGroup() == this)
  {
    removeObject(dialog);
    if (!self)
      return;
    // The GuiGroup takes the dialog only if no callback has given it another group during the
    // removal.
    if (popped && dialog->getGroup() == nullptr)
      if (SimGroup* group = Sim::getGuiGroup())
        group->addObject(dialog);
  }

  // Focus returns to the responder that the new top layer remembers. If that layer has none, the
  // focus is left as it is; only an empty canvas clears it.
  if (empty())
    setFirstResponder(nullptr);
  else if (GuiControl* responder = static_cast<GuiControl*>(last())->getFirstResponder())
    responder->setFirstResponder();
  if (!self)
    return;

  resetUpdateRegions();
  mAcceleratorMap.clear();
  if (!empty())
    static_cast<GuiControl*>(last())->buildAcceleratorMap();
  refreshMouseControl();
}

// Pops one dialog per call, the topmost with exactly this layer number. It returns straight after
// popDialog because the child list may have changed by then.
void GuiCanvas::popLayer(S32 layer)
{
  for (U32 i = size(); i-- > 0;)
  {
    GuiControl* child = static_cast<GuiControl*>(at(S32(i)));
    if (child->getLayer() == layer)
    {
      popDialog(child);
      return;
    }
  }
}

void GuiCanvas::fitChildrenToWindow()
{
  S32 width = 0, height = 0;
  Platform::getWindowSize(width, height);
  // A minimised window reports no size. Keeping the old bounds avoids shrinking every layer to
  // nothing and having to lay them all out again.
  if (width == 0 || height == 0)
    return;
  mBounds.set(0, 0, width, height);
  const Point2I origin(0, 0), extent(width, height);
  // Most frames find every layer fitted already: the copy of the children is made only when one is not.
  bool fitted = true;
  for (SimObject* object : *this)
  {
    const GuiControl* child = static_cast<const GuiControl*>(object);
    fitted = fitted && child->getPosition() == origin && child->getExtent() == extent;
  }
  if (!fitted)
  {
    // A resized control's callbacks may delete the canvas.
    SimObjectPtr<GuiCanvas> self(this);
    // Walks a snapshot because resize callbacks may add, remove or delete children, which would
    // upset a walk over the live list. Entries for deleted controls read as null and are skipped.
    for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    {
      if (child && (child->getPosition() != origin || child->getExtent() != extent))
        child->resize(origin, extent);
      if (!self)
        return;
    }
  }
  resetUpdateRegions();
}

//---------------------------------------------------------------------------------------------------------------
// Cursor

void GuiCanvas::setCursor(GuiCursor* cursor)
{
  mDefaultCursor = cursor;
  if (mShowCursor)
    Input::setCursorState(false);
}

void GuiCanvas::setCursorON(bool on)
{
  // While off, mouse events and Tab navigation are ignored. The control under the mouse is
  // forgotten without a leave call, so the next search after switching on sends it a fresh enter.
  mCursorEnabled = on;
  if (!on)
    mMouseControl = nullptr;
}

void GuiCanvas::setCursorPos(const Point2I& pt)
{
  // Sets the canvas's own position and the platform's pointer together, so that the next motion
  // starts from the same place in both.
  mCursorPt.set(F32(pt.x), F32(pt.y));
  Input::setCursorPos(pt.x, pt.y);
}

Point2I GuiCanvas::getCursorPos()
{
  return Point2I(truncate(mCursorPt.x), truncate(mCursorPt.y));
}

void GuiCanvas::showCursor(bool state)
{
  mShowCursor = state;
  Input::setCursorState(state);
}

//---------------------------------------------------------------------------------------------------------------
// Input

void GuiCanvas::countClick(bool& pressedBefore)
{
  const U32 now = Platform::getVirtualMilliseconds();
  if (!pressedBefore)
  {
    pressedBefore = true;
    mLastMouseClickCount = 1;
  }
  else if (now - mLastMouseDownTime > mDoubleClickTime)
    mLastMouseClickCount = 1;
  else if (mLastMouseClickCount < 255)
    ++mLastMouseClickCount;
  mLastMouseDownTime = now;
  mLastEvent.mouseClickCount = mLastMouseClickCount;
}

void GuiCanvas::dispatchMotion()
{
  // Passes on a copy, because a handler may cause mLastEvent to be rewritten or the canvas to be
  // deleted. With several buttons held, left takes precedence over right, and right over middle.
  const GuiEvent event = mLastEvent;
  if (mMouseButtonDown)
    rootMouseDragged(event);
  else if (mMouseRightButtonDown)
    rootRightMouseDragged(event);
  else if (mMouseMiddleButtonDown)
    rootMiddleMouseDragged(event);
  else
    rootMouseMove(event);
}

// Returns true when the event is used up and false when it may go on to other consumers. It also
// returns true when a responder's callback deleted the canvas, since nothing may touch its members
// after that.
bool GuiCanvas::processInputEvent(const InputEvent* event)
{
  if (!event)
    return false;
  // The handlers run script callbacks, which may delete the canvas: it is checked after each one that returns
  // without having taken the event, and the handlers get a copy of the event rather than the canvas's own.
  SimObjectPtr<GuiCanvas> self(this);
  if (GuiControl* responder = mFirstResponder)
    if (responder->onInputEvent(*event) || !self)
      return true;

  if (event->deviceType == KeyboardDeviceType)
  {
    mLastEvent.ascii = event->ascii;
    mLastEvent.modifier = event->modifier;
    // Controls see only the low 8 bits of the key code, while the accelerator search compares the
    // full objInst.
    mLastEvent.keyCode = U8(event->objInst);
    const U32 modifier = widenModifier(event->modifier);

    auto findAccelerator = [&]() -> S32 {
      // Entries of deleted controls stay until the map is rebuilt; they match nothing.
      for (U32 i = 0; i < mAcceleratorMap.size(); ++i)
        if (mAcceleratorMap[i].control && mAcceleratorMap[i].keyCode == event->objInst &&
            mAcceleratorMap[i].modifier == modifier)
          return S32(i);
      return -1;
    };

    // A key press is offered first to the focused control, then to Tab navigation and last to the
    // accelerators, so a text field can keep a key that is also an accelerator.
    if (event->action == SI_MAKE)
    {
      if (GuiControl* responder = mFirstResponder)
      {
        const GuiEvent keyEvent = mLastEvent;
        if (responder->onKeyDown(keyEvent) || !self)
          return true;
      }
      if (mCursorEnabled && event->objInst == KEY_TAB && !empty())
      {
        if (event->modifier & SI_SHIFT)
        {
          if (tabPrev())
            return true;
        }
        else if (event->modifier == 0)
        {
          if (tabNext())
            return true;
        }
      }
      const S32 found = findAccelerator();
      if (found < 0)
        return false;
      // The handler may rebuild the map: take what it needs first.
      SimObjectPtr<GuiControl> control(mAcceleratorMap[U32(found)].control);
      const U32 index = mAcceleratorMap[U32(found)].index;
      if (control)
        control->acceleratorKeyPress(index);
      return true;
    }
    if (event->action == SI_BREAK)
    {
      if (GuiControl* responder = mFirstResponder)
      {
        const GuiEvent keyEvent = mLastEvent;
        if (responder->onKeyUp(keyEvent) || !self)
          return true;
      }
      const S32 found = findAccelerator();
      if (found < 0)
        return false;
      SimObjectPtr<GuiControl> control(mAcceleratorMap[U32(found)].control);
      const U32 index = mAcceleratorMap[U32(found)].index;
      if (control)
        control->acceleratorKeyRelease(index);
      return true;
    }
    // Repeats go the other way round from presses: an accelerator takes them first, and the
    // focused control gets them only when none matches. The event counts as used either way.
    if (event->action == SI_REPEAT)
    {
      const S32 found = findAccelerator();
      if (found >= 0)
      {
        SimObjectPtr<GuiControl> control(mAcceleratorMap[U32(found)].control);
        const U32 index = mAcceleratorMap[U32(found)].index;
        if (control)
          control->acceleratorKeyPress(index);
        return true;
      }
      if (GuiControl* responder = mFirstResponder)
      {
        const GuiEvent keyEvent = mLastEvent;
        responder->onKeyRepeat(keyEvent);
      }
      return true;
    }
    return false;
  }

  // With the cursor off, mouse input is left to the other consumers of the event.
  if (event->deviceType != MouseDeviceType || !mCursorEnabled)
    return false;

  mLastEvent.modifier = event->modifier;
  if (event->objType == SI_BUTTON)
  {
    mLastEvent.mousePoint = getCursorPos();
    // Set on release as well as on press. processMouseMoveEvent measures from here to decide
    // whether the cursor has strayed too far for a double click.
    mMouseDownPoint = mCursorPt;
    const bool make = event->action == SI_MAKE;
    switch (event->objInst)
    {
    case KEY_BUTTON0:
      if (make)
      {
        countClick(mLeftMouseLast);
        const GuiEvent mouseEvent = mLastEvent;
        rootMouseDown(mouseEvent);
      }
      else
      {
        const GuiEvent mouseEvent = mLastEvent;
        rootMouseUp(mouseEvent);
      }
      return true;
    case KEY_BUTTON0 + 1:
      if (make)
      {
        countClick(mRightMouseLast);
        const GuiEvent mouseEvent = mLastEvent;
        rootRightMouseDown(mouseEvent);
      }
      else
      {
        const GuiEvent mouseEvent = mLastEvent;
        rootRightMouseUp(mouseEvent);
      }
      return true;
    case KEY_BUTTON0 + 2:
      if (make)
      {
        countClick(mMiddleMouseLast);
        const GuiEvent mouseEvent = mLastEvent;
        rootMiddleMouseDown(mouseEvent);
      }
      else
      {
        const GuiEvent mouseEvent = mLastEvent;
        rootMiddleMouseUp(mouseEvent);
      }
      return true;
    default:
      return false;
    }
  }

  if (event->objType == SI_XAXIS || event->objType == SI_YAXIS)
  {
    const bool horizontal = event->objType == SI_XAXIS;
    F32& coordinate = horizontal ? mCursorPt.x : mCursorPt.y;
    // The last pixel inside is the extent less one. In a canvas 800 wide, a cursor at 798 moved by
    // 5 pixels would reach 803 and stops at 799. The outer max keeps the result at 0 even when the
    // extent is 0.
    const S32 limit = (horizontal ? mBounds.extent.x : mBounds.extent.y) - 1;
    const S32 before = truncate(coordinate);
    S32 moved = truncate(coordinate + mPixelsPerMickey * event->fValue);
    moved = std::max(0, std::min(moved, limit));
    coordinate = F32(moved);
    // Motion that does not reach another whole pixel, or pushes against an edge, is used up
    // without calling any control.
    if (moved == before)
      return true;
    mLastEvent.mousePoint = getCursorPos();
    // While a journal is played back, the platform's pointer is made to follow the recorded
    // position.
    if (gGame && gGame->isJournalReading())
      Input::setCursorPos(mLastEvent.mousePoint.x, mLastEvent.mousePoint.y);
    dispatchMotion();
    return true;
  }

  if (event->objType == SI_ZAXIS)
  {
    mLastEvent.mousePoint = getCursorPos();
    const GuiEvent wheelEvent = mLastEvent;
    // Only the sign of the movement is used, and a value of exactly 0 counts as up.
    if (event->fValue < 0.0f)
      rootMouseWheelDown(wheelEvent);
    else
      rootMouseWheelUp(wheelEvent);
    // The wheel also reaches the action maps.
    return false;
  }
  return false;
}

void GuiCanvas::processMouseMoveEvent(const MouseMoveEvent* event)
{
  if (!event || !mCursorEnabled)
    return;
  mLastEvent.modifier = event->modifier;
  // Moves the cursor part of the way to the reported position: from 100 towards 140 with a factor
  // of 0.5 it reaches 120, and with a factor of 1 it lands on 140.
  mCursorPt.x += (F32(event->xPos) - mCursorPt.x) * mPixelsPerMickey;
  mCursorPt.y += (F32(event->yPos) - mCursorPt.y) * mPixelsPerMickey;

  // The variable defaults to true, so the cursor may leave the canvas bounds unless the preference
  // is switched off.
  if (!Con::getBoolVariable("$pref::Gui::noClampVorantCursorToWindow", true))
  {
    mCursorPt.x = F32(std::max(0, std::min(truncate(mCursorPt.x), mBounds.extent.x - 1)));
    mCursorPt.y = F32(std::max(0, std::min(truncate(mCursorPt.y), mBounds.extent.y - 1)));
  }
  mLastEvent.mousePoint = getCursorPos();

  // Moving beyond the double-click rectangle starts the click count afresh.
  if (std::abs(truncate(mMouseDownPoint.x - mCursorPt.x)) > mDoubleClickWidth ||
      std::abs(truncate(mMouseDownPoint.y - mCursorPt.y)) > mDoubleClickHeight)
    mLeftMouseLast = mRightMouseLast = mMiddleMouseLast = false;

  dispatchMotion();
}

// A captured mouse sends the event to the capturing control without any search. Otherwise the
// control under the cursor is brought up to date first, which may run callbacks, so null is
// returned if the canvas was deleted.
GuiControl* GuiCanvas::mouseTarget(const GuiEvent& event)
{
  if (GuiControl* locked = mMouseCapturedControl)
    return locked;
  SimObjectPtr<GuiCanvas> self(this);
  findMouseControl(event);
  return self ? mMouseControl.getObject() : nullptr;
}

void GuiCanvas::findMouseControl(const GuiEvent& event)
{
  if (empty())
  {
    mMouseControl = nullptr;
    return;
  }
  // Held by a guarded pointer, since the old control's leave callback may delete the new one;
  // mMouseControl then becomes null and no enter is sent.
  SimObjectPtr<GuiControl> hit(findHitControl(event.mousePoint, -1));
  if (hit == mMouseControl)
    return;
  SimObjectPtr<GuiCanvas> self(this);
  if (GuiControl* old = mMouseControl)
  {
    old->onMouseLeave(event);
    if (!self)
      return;
  }
  mMouseControl = hit;
  if (hit)
    hit->onMouseEnter(event);
}

void GuiCanvas::refreshMouseControl()
{
  // Searches with the current cursor position instead of the one in the last event, for use after
  // the layers have changed without the mouse moving.
  GuiEvent event = mLastEvent;
  event.mousePoint = getCursorPos();
  findMouseControl(event);
}

// Needs a captured mouse. Only the capturing control hears of the cursor crossing its border:
// moving from it to a neighbour sends it a leave, coming back sends it an enter, and moves between
// two other controls just update mMouseControl.
void GuiCanvas::checkLockMouseMove(const GuiEvent& event)
{
  GuiControl* hit = findHitControl(event.mousePoint, -1);
  if (hit == mMouseControl)
    return;
  SimObjectPtr<GuiControl> newMouseControl(hit);
  SimObjectPtr<GuiCanvas> self(this);
  GuiControl* locked = mMouseCapturedControl;
  if (mMouseControl == locked)
    locked->onMouseLeave(event);
  else if (hit == locked)
    locked->onMouseEnter(event);
  if (self)
    mMouseControl = newMouseControl;
}

void GuiCanvas::mouseLock(GuiControl* lockingControl)
{
  // The first lock holds: another control's request is ignored until the holder unlocks.
  if (mMouseCapturedControl || !lockingControl)
    return;
  mMouseCapturedControl = lockingControl;
  GuiControl* mouseControl = mMouseControl;
  if (mouseControl && mouseControl != lockingControl)
  {
    GuiEvent event = mLastEvent;
    event.mousePoint = getCursorPos();
    mouseControl->onMouseLeave(event);
  }
}

void GuiCanvas::mouseUnlock(GuiControl* lockingControl)
{
  if (!lockingControl || mMouseCapturedControl != lockingControl)
    return;
  GuiEvent event = mLastEvent;
  event.mousePoint = getCursorPos();
  SimObjectPtr<GuiControl> hit(findHitControl(event.mousePoint, -1));
  // The capture ends before the enter callback runs, so that callback can lock the mouse for its
  // own control.
  mMouseCapturedControl = nullptr;
  if (hit && hit != lockingControl)
  {
    mMouseControl = hit;
    hit->onMouseEnter(event);
  }
}

void GuiCanvas::rootMouseDown(const GuiEvent& event)
{
  mMouseButtonDown = true;
  if (GuiControl* locked = mMouseCapturedControl)
  {
    locked->onMouseDown(event);
    return;
  }
  // From the top layer down: the first hit that is active or has a modal profile takes the press.
  for (U32 i = size(); i-- > 0;)
  {
    // The hit search may run code that shortens the child list, so the index is checked on every
    // pass.
    if (i >= size())
      continue;
    GuiControl* child = static_cast<GuiControl*>(at(S32(i)));
    GuiControl* hit = child->findHitControl(event.mousePoint, -1);
    if (!hit)
      continue;
    GuiControlProfile* profile = hit->getControlProfile();
    // An inactive control with a non-modal profile lets the press through to the layer below; an
    // inactive one with a modal profile still swallows it.
    if (hit->isActive() || (profile && profile->mModal))
    {
      hit->onMouseDown(event);
      return;
    }
  }
}

void GuiCanvas::rootMouseUp(const GuiEvent& event)
{
  // The button state is cleared before the handler runs, so motion dispatched from within it is no
  // longer taken for a drag.
  mMouseButtonDown = false;
  if (GuiControl* target = mouseTarget(event))
    target->onMouseUp(event);
}

void GuiCanvas::rootMouseMove(const GuiEvent& event)
{
  if (mMouseCapturedControl)
  {
    SimObjectPtr<GuiCanvas> self(this);
    checkLockMouseMove(event);
    if (!self)
      return;
    // Read again, because the enter or leave callback may have released the capture or deleted the
    // control. The move is then dropped, not sent to another control.
    if (GuiControl* locked = mMouseCapturedControl)
      locked->onMouseMove(event);
    return;
  }
  if (GuiControl* target = mouseTarget(event))
    target->onMouseMove(event);
}

void GuiCanvas::rootMouseDragged(const GuiEvent& event)
{
  if (mMouseCapturedControl)
  {
    SimObjectPtr<GuiCanvas> self(this);
    checkLockMouseMove(event);
    if (!self)
      return;
    // As for plain moves, the capture is read afresh after the callbacks, and a drag whose holder
    // let go is dropped.
    if (GuiControl* locked = mMouseCapturedControl)
      locked->onMouseDragged(event);
    return;
  }
  if (GuiControl* target = mouseTarget(event))
    target->onMouseDragged(event);
}

void GuiCanvas::rootRightMouseDown(const GuiEvent& event)
{
  mMouseRightButtonDown = true;
  // Goes to the capturing control or the one control under the cursor. Unlike rootMouseDown it
  // does not look through lower layers when that control is inactive.
  if (GuiControl* target = mouseTarget(event))
    target->onRightMouseDown(event);
}

void GuiCanvas::rootRightMouseUp(const GuiEvent& event)
{
  mMouseRightButtonDown = false;
  if (GuiControl* target = mouseTarget(event))
    target->onRightMouseUp(event);
}

void GuiCanvas::rootRightMouseDragged(const GuiEvent& event)
{
  if (mMouseCapturedControl)
  {
    SimObjectPtr<GuiCanvas> self(this);
    checkLockMouseMove(event);
    if (!self)
      return;
    if (GuiControl* locked = mMouseCapturedControl)
      locked->onRightMouseDragged(event);
    return;
  }
  if (GuiControl* target = mouseTarget(event))
    target->onRightMouseDragged(event);
}

void GuiCanvas::rootMiddleMouseDown(const GuiEvent& event)
{
  mMouseMiddleButtonDown = true;
  if (GuiControl* target = mouseTarget(event))
    target->onMiddleMouseDown(event);
}

void GuiCanvas::rootMiddleMouseUp(const GuiEvent& event)
{
  mMouseMiddleButtonDown = false;
  if (GuiControl* target = mouseTarget(event))
    target->onMiddleMouseUp(event);
}

void GuiCanvas::rootMiddleMouseDragged(const GuiEvent& event)
{
  if (mMouseCapturedControl)
  {
    SimObjectPtr<GuiCanvas> self(this);
    checkLockMouseMove(event);
    if (!self)
      return;
    if (GuiControl* locked = mMouseCapturedControl)
      locked->onMiddleMouseDragged(event);
    return;
  }
  if (GuiControl* target = mouseTarget(event))
    target->onMiddleMouseDragged(event);
}

void GuiCanvas::rootMouseWheelUp(const GuiEvent& event)
{
  if (GuiControl* target = mouseTarget(event))
    target->onMouseWheelUp(event);
}

void GuiCanvas::rootMouseWheelDown(const GuiEvent& event)
{
  if (GuiControl* target = mouseTarget(event))
    target->onMouseWheelDown(event);
}

//---------------------------------------------------------------------------------------------------------------
// Focus, tabs and accelerators

void GuiCanvas::setFirstResponder(GuiControl* firstResponder)
{
  // The old responder is noted before the change and told afterwards, when mFirstResponder already
  // holds the new one. Setting the same control again sends no notice.
  SimObjectPtr<GuiControl> old(mFirstResponder);
  if (firstResponder)
    Parent::setFirstResponder(firstResponder);
  else
    mFirstResponder = nullptr;
  if (old && old != mFirstResponder)
    old->onLoseFirstResponder();
}

// Moves the focus within the top layer only, wrapping from the last control to the first. It
// returns false when there is nowhere else to go, for instance with a single tabable control that
// has the focus, and the key then goes on to the accelerators.
bool GuiCanvas::tabNext()
{
  if (empty())
    return false;
  GuiControl* top = static_cast<GuiControl*>(last());
  GuiControl* next = top->findNextTabable(mFirstResponder, true);
  if (!next)
    next = top->findFirstTabable();
  if (!next || next == mFirstResponder)
    return false;
  next->setFirstResponder();
  return true;
}

bool GuiCanvas::tabPrev()
{
  if (empty())
    return false;
  GuiControl* top = static_cast<GuiControl*>(last());
  GuiControl* prev = top->findPrevTabable(mFirstResponder, true);
  if (!prev)
    prev = top->findLastTabable(true);
  if (!prev || prev == mFirstResponder)
    return false;
  // Moving the focus tells the old responder once, through setFirstResponder.
  prev->setFirstResponder();
  return true;
}

void GuiCanvas::addAcceleratorKey(GuiControl* control, U32 index, U32 keyCode, U32 modifier)
{
  if (keyCode == 0 || !control)
    return;
  AccKeyMap entry;
  entry.control = control;
  entry.index = index;
  entry.keyCode = keyCode;
  // Stored as given, while processInputEvent compares it with a widened modifier. An entry for
  // shift therefore matches only if it carries both the left and the right bit.
  entry.modifier = modifier;
  mAcceleratorMap.push_back(entry);
}

//---------------------------------------------------------------------------------------------------------------
// Frames

void GuiCanvas::addUpdateRegion(S32 x, S32 y, S32 width, S32 height)
{
  const RectI region(x, y, width, height);
  // A width of 0 marks the pending region as empty. Without this test, the zeroed rectangle left
  // by buildUpdateUnion would stretch each new region to the origin.
  if (mCurUpdateRect.extent.x != 0)
    mCurUpdateRect = boundingBox(mCurUpdateRect, region);
  else
    mCurUpdateRect = region;
}

void GuiCanvas::resetUpdateRegions()
{
  mOldUpdateRects[0] = mBounds;
  mOldUpdateRects[1] = mBounds;
  mCurUpdateRect = mBounds;
}

// Joins the pending region with those of the two frames before, then shifts the history: the newer
// old one moves to slot 0, the pending one to slot 1, and the pending one is emptied for the next
// frame.
void GuiCanvas::buildUpdateUnion(RectI* updateUnion)
{
  *updateUnion = boundingBox(boundingBox(mOldUpdateRects[0], mOldUpdateRects[1]), mCurUpdateRect);
  mOldUpdateRects[0] = mOldUpdateRects[1];
  mOldUpdateRects[1] = mCurUpdateRect;
  mCurUpdateRect.set(0, 0, 0, 0);
}

void GuiCanvas::swapBuffers()
{
  PROFILE_SCOPE(SwapBuffers);
  if (!mRenderFront)
    Video::swapBuffers();
}

void GuiCanvas::repaint()
{
  // Done even when the window is inactive, so the whole canvas stays marked for the next frame
  // that is drawn.
  resetUpdateRegions();
  if (Game::windowActive)
    renderFrame(false, true);
}

void GuiCanvas::renderTooltip()
{
  GuiControl* mouseControl = mMouseControl;
  if (!mouseControl)
    return;
  const U32 now = Platform::getRealMilliseconds();
  if (mouseControl == mHoverControl)
  {
    // A negative hover time counts as 0. The tooltip appears after resting that long on the
    // control, or without the wait if another tooltip went away within the same span: with 1000
    // ms, one hidden 300 ms ago lets the next show straight away.
    const U32 hoverTime = U32(std::max(0, mouseControl->getHoverTime()));
    if (!mTooltipShown &&
        (now - mHoverControlStart >= hoverTime || now - mHoverLeftControlTime <= hoverTime))
    {
      // The position is fixed when the tooltip first appears, so it does not follow the cursor
      // while it stays shown.
      mHoverPosition = getCursorPos();
      mHoverPositionSet = true;
    }
    if (mHoverPositionSet || mTooltipShown)
      mTooltipShown = mouseControl->renderTooltip(mHoverPosition, nullptr);
  }
  else
  {
    if (mTooltipShown)
    {
      mHoverLeftControlTime = now;
      mTooltipShown = false;
    }
    // The first frame over a new control only starts its timer; the tooltip is considered from the
    // next frame on.
    mHoverPositionSet = false;
    mHoverControl = mouseControl;
    mHoverControlStart = now;
  }
}

void GuiCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
  if (drawFrame(preRenderOnly))
    endFrame(bufferSwap);
}

// Returns true only when a frame was drawn and should go to endFrame. No window, a pre-render-only
// pass and a canvas deleted on the way all give false, so renderFrame then touches no member.
bool GuiCanvas::drawFrame(bool preRenderOnly)
{
  S32 width = 0, height = 0;
  Platform::getWindowSize(width, height);
  // Without a window (minimised, or not made yet) there is nothing to draw into.
  if (width == 0 || height == 0)
    return false;

  {
    PROFILE_SCOPE(CanvasPreRender);
    SimObjectPtr<GuiCanvas> self(this);
    glDrawBuffer(frameBuffer(mRenderFront));
    fitChildrenToWindow();
    if (!self)
      return false;
    preRender();
    if (!self)
      return false;
  }
  if (preRenderOnly)
    return false;

  // Marks the full canvas again, so the union built below covers all of it and not just the areas
  // around the cursor.
  resetUpdateRegions();
  {
    PROFILE_SCOPE(CanvasRenderControls);

    // Hidden (hideCursor), the canvas draws no cursor of its own whatever the controls say.
    GuiCursor* cursor = nullptr;
    bool show = mShowCursor;
    // The capturing control decides the cursor even when the mouse is over another one, so the
    // cursor does not change in the middle of a drag.
    if (GuiControl* target = mMouseCapturedControl ? mMouseCapturedControl.getObject() : mMouseControl.getObject())
      target->getCursor(cursor, show, mLastEvent);
    if (!cursor)
      cursor = mDefaultCursor;

    const Point2I cursorPos = getCursorPos();
    if (mLastCursorEnabled && mLastCursor)
    {
      const Point2I& hot = mLastCursor->getHotSpot();
      const Point2I& ext = mLastCursor->getExtent();
      // Covers the place the cursor was last drawn, with 2 pixels to spare on each side. At (100,
      // 100), a 32 by 32 cursor with hot spot (4, 4) gives a region at (94, 94) of size 36 by 36.
      addUpdateRegion(mLastCursorPt.x - hot.x - 2, mLastCursorPt.y - hot.y - 2, ext.x + 4, ext.y + 4);
    }
    if (show && cursor)
    {
      const Point2I& hot = cursor->getHotSpot();
      const Point2I& ext = cursor->getExtent();
      addUpdateRegion(cursorPos.x - hot.x - 2, cursorPos.y - hot.y - 2, ext.x + 4, ext.y + 4);
    }
    mLastCursor = cursor;
    mLastCursorPt = cursorPos;
    mLastCursorEnabled = show;

    RectI updateUnion;
    buildUpdateUnion(&updateUnion);
    RectI visible = updateUnion;
    if (visible.intersect(RectI(0, 0, width, height)))
    {
      // A control's drawing may run a script callback that deletes the canvas: the frame ends there, unshown.
      SimObjectPtr<GuiCanvas> self(this);
      // Goes from the lowest layer to the highest, so that later ones paint over earlier ones. The
      // snapshot keeps the walk valid if drawing changes the child list.
      for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
      {
        if (!child)
          continue;
        // Set again for each layer, as the drawing of the one before may have left a narrower clip
        // rectangle or culling switched on.
        dglSetClipRect(updateUnion);
        glDisable(GL_CULL_FACE);
        child->onRender(child->getPosition(), updateUnion);
        if (!self)
          return false;
      }

      renderTooltip();

      // The tooltip may have changed the clip rectangle as well. The cursor comes last so that it
      // lies over everything else, and a small red square stands in when there is no cursor
      // object.
      dglSetClipRect(updateUnion);
      if (mCursorEnabled && show)
      {
        if (GuiCursor* drawn = cursor)
        {
          const Point2I& hot = drawn->getHotSpot();
          drawn->render(mSubSat(cursorPos, hot));
        }
        else
          dglDrawRectFill(RectI(cursorPos.x, cursorPos.y, 2, 2), ColorI(255, 0, 0, 255));
      }
    }
  }

  return true;
}

void GuiCanvas::endFrame(bool bufferSwap)
{
  // Frames sent off before may still be drawing in the GL: the ticks, scripts and pre-render pass of this pass,
  // and the recording of this frame's commands, ran beside them. Only now, before this frame is sent off (the
  // swap sends it too), does the canvas wait, for the oldest of them when there is no room for this one, so that
  // the driver never holds more than DGLFrameFence::FramesInFlight frames.
  {
    PROFILE_SCOPE(glFinish);
    mFrameFence.waitForRoom();
  }
  if (bufferSwap)
    swapBuffers();
  // Recorded after the swap, so the fence covers this frame's commands, and also when no swap was
  // asked for.
  mFrameFence.frameSubmitted();
}

void GuiCanvas::waitForPreviousFrame()
{
  PROFILE_SCOPE(glFinish);
  mFrameFence.waitForPreviousFrame();
}
