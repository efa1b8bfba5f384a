/*
 * A window that can be moved, resized, minimized, maximized and closed inside its parent control,
 * drawn from the pieces of its profile's bitmap. Waking comes first, because it takes the button
 * size and title height from that bitmap, and button places, hit tests and resize strips derive
 * from them. A mouse press stores the bounds and sets flags, dragging turns the distance from the
 * press into new bounds, and the release carries out the flagged button. Maximizing and minimizing
 * share mStandardBounds, the place and size to come back to. Ctrl+Tab walks the sibling windows by
 * the mTabIndex worked out at wake.
 */
#include "gui/containers/guiWindowCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "math/mathTypes.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <vector>

IMPLEMENT_CONOBJECT(GuiWindowCtrl);

namespace {

/// Platform cursor shapes of the resize strips.
const S32 kCursorResizeHorizontal = 3;
const S32 kCursorResizeVertical = 4;
const S32 kCursorResizeDiagonal = 8;

/// The width of a minimized strip and the step between strips.
const S32 kStripWidth = 98;
// The two units beyond kStripWidth are the gap between neighbouring strips.
const S32 kStripStep = 100;

} // namespace

GuiWindowCtrl::GuiWindowCtrl()
{
  mMinSize.set(50, 50);
  mCloseCommand = StringTable::insert("");
  // Starting places for the default width of 100; positionButtons() replaces them once the window
  // is awake and the real button size is known.
  mCloseButton.set(80, 2, 16, 16);
  mMaximizeButton.set(62, 2, 16, 16);
  mMinimizeButton.set(44, 2, 16, 16);
  mBounds.extent.set(100, 200);
  mActive = true;
  mIsContainer = true;
}

GuiWindowCtrl::~GuiWindowCtrl() = default;

// The can... flags gate both the drawing of a button and its reaction to a press, except canMove,
// which only gates dragging by the title. minSize limits dragging an edge; restoring, maximizing
// and minimizing do not consult it. closeCommand is evaluated as console script when the close
// button is released.
void GuiWindowCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("resizeWidth", TypeBool, Offset(mResizeWidth, GuiWindowCtrl));
  addField("resizeHeight", TypeBool, Offset(mResizeHeight, GuiWindowCtrl));
  addField("canMove", TypeBool, Offset(mCanMove, GuiWindowCtrl));
  addField("canClose", TypeBool, Offset(mCanClose, GuiWindowCtrl));
  addField("canMinimize", TypeBool, Offset(mCanMinimize, GuiWindowCtrl));
  addField("canMaximize", TypeBool, Offset(mCanMaximize, GuiWindowCtrl));
  addField("minSize", TypePoint2I, Offset(mMinSize, GuiWindowCtrl));
  addField("closeCommand", TypeString, Offset(mCloseCommand, GuiWindowCtrl));
}

//---------------------------------------------------------------------------------------------------------------
// Wake, layout, state

bool GuiWindowCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  // The rest of the setup touches members, so it is skipped when the check no longer holds, and
  // that is not reported as a failed wake.
  if (!wake.held())
    return true;
  const S32 pieces = mProfile->constructBitmapArray();
  if (pieces < FramePieceCount)
  {
    // No frame to draw the window with: the wake fails, and the GUI lets the window go with its children.
    Con::errorf("GuiWindowCtrl::onWake - the bitmap of profile %s gives %d of the %d pieces of a window frame.",
                mProfile->getName() ? mProfile->getName() : "", pieces, S32(FramePieceCount));
    // Parent::onWake() has already succeeded here, so it is undone before the failure is returned.
    onSleep();
    return false;
  }
  // The buttons' size is kept: a profile changed while awake must not move them onto pieces it lacks.
  mButtonSize = mProfile->mBitmapArrayRects[0].extent;
  // The whole layout scales with the first button piece: a height of 16 gives a title of 20 and
  // resize strips of 10 along the right and bottom edges.
  mTitleHeight = mButtonSize.y + 4;
  mResizeRightWidth = mResizeBottomHeight = mTitleHeight / 2;
  positionButtons();

  // Only a window with a first responder takes part in the Ctrl+Tab order; the others keep -1. The
  // index is the number of earlier siblings that have a responder too, so of windows A, B and C
  // where B has none, A gets 0 and C gets 1.
  mTabIndex = -1;
  GuiControl* parent = getParent();
  if (parent && mFirstResponder)
  {
    mTabIndex = 0;
    for (SimObject* object : *parent)
    {
      if (object == this)
        break;
      GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(object);
      if (sibling && sibling->getFirstResponder())
        ++mTabIndex;
    }
  }
  return true;
}

void GuiWindowCtrl::onSleep()
{
  Parent::onSleep();
}

// A left-justified caption leaves the right side to the buttons, any other alignment puts them on
// the left. With a width of 200, a text offset of 4 and buttons 16 wide, the first case places
// close at 180, maximize at 162 and minimize at 144; the second places close at 4, minimize at 22
// and maximize at 40. While asleep or without a profile the old places stay.
void GuiWindowCtrl::positionButtons()
{
  GuiControlProfile* profile = mProfile;
  if (!mAwake || !profile)
    return;
  const S32 w = mButtonSize.x, h = mButtonSize.y;
  const S32 y = profile->mTextOffset.y;
  if (profile->mAlignment == GuiControlProfile::LeftJustify)
  {
    const S32 x = mBounds.extent.x - profile->mTextOffset.x - w;
    mCloseButton.set(x, y, w, h);
    mMaximizeButton.set(x - (w + 2), y, w, h);
    mMinimizeButton.set(x - 2 * (w + 2), y, w, h);
  }
  else
  {
    const S32 x = profile->mTextOffset.x;
    mCloseButton.set(x, y, w, h);
    mMinimizeButton.set(x + (w + 2), y, w, h);
    mMaximizeButton.set(x + 2 * (w + 2), y, w, h);
  }
}

void GuiWindowCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  // The buttons may hang on the right edge, so each change of size must place them again. The
  // object pointer turns null if the window is deleted during the parent's resize, and then no
  // member may be touched.
  SimObjectPtr<GuiControl> self(this);
  Parent::resize(newPosition, newExtent);
  if (self)
    positionButtons();
}

// The children of a minimized window are not drawn, so they must not receive hits either; the
// strip answers for them.
GuiControl* GuiWindowCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
  if (mMinimized)
    return this;
  return Parent::findHitControl(pt, initialLayer);
}

// A hidden window counts as not minimized and so holds no strip slot. The index is written only
// when the result is true, so callers set their own value beforehand.
bool GuiWindowCtrl::isMinimized(S32& index) const
{
  if (mMinimized && mVisible)
  {
    index = mMinimizeIndex;
    return true;
  }
  return false;
}

// Moves the window among its siblings and hands the focus back to the control that last held it
// here. The window may be gone after the focus change, hence the test before setUpdate();
// onMouseDown() makes the same test after calling this.
void GuiWindowCtrl::selectWindow()
{
  SimObjectPtr<GuiControl> self(this);
  if (GuiControl* parent = getParent())
    parent->reorderChild(this, nullptr);
  if (GuiControl* responder = mFirstResponder)
    responder->setFirstResponder();
  if (self)
    setUpdate();
}

void GuiWindowCtrl::restore()
{
  GuiControl* parent = getParent();
  if (!parent)
    return;
  const Point2I& parentExtent = parent->getExtent();
  Point2I position = mStandardBounds.point;
  // The parent may have shrunk since the bounds were stored. A window 300 wide stored at 600 comes
  // back at 500 in a parent 800 wide; one wider than its parent ends at 0, because the lower limit
  // is applied last.
  position.x = std::max(std::min(position.x, parentExtent.x - mStandardBounds.extent.x), 0);
  position.y = std::max(std::min(position.y, parentExtent.y - mStandardBounds.extent.y), 0);
  resize(position, mStandardBounds.extent);
}

void GuiWindowCtrl::maximize()
{
  GuiControl* parent = getParent();
  if (!parent)
    return;
  // A second call undoes the first. The flag is cleared here, since restore() only sets the bounds
  // and serves minimize() as well.
  if (mMaximized)
  {
    restore();
    mMaximized = false;
    return;
  }
  // Bounds are stored only from the normal state. A minimized window's current bounds are those of
  // its strip, and storing them would lose the size to come back to.
  if (!mMinimized)
    mStandardBounds = mBounds;
  else
    mMinimized = false;
  resize(Point2I(0, 0), parent->getExtent());
  mMaximized = true;
}

void GuiWindowCtrl::minimize()
{
  GuiControl* parent = getParent();
  if (!parent)
    return;
  if (mMinimized)
  {
    restore();
    mMinimized = false;
    return;
  }
  const Point2I& parentExtent = parent->getExtent();
  // A parent without room for one strip leaves the window as it is; this is tested before any flag
  // or stored bounds change.
  if (parentExtent.x < kStripStep || parentExtent.y < mTitleHeight + 3)
    return;
  // As in maximize(), full-size bounds are not stored. A maximized window that is minimized and
  // then restored therefore returns to its normal bounds, not to the maximized state.
  if (!mMaximized)
    mStandardBounds = mBounds;
  else
    mMaximized = false;

  // The slots the minimized sibling windows hold; the table has room for every sibling, so the lowest free
  // slot is always inside it.
  std::vector<bool> taken(parent->size() + 1, false);
  for (SimObject* object : *parent)
  {
    GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(object);
    S32 index = -1;
    // The index of a sibling can exceed the table when children were removed after it was
    // minimized; such a slot is too high to matter for the search.
    if (sibling && sibling != this && sibling->isMinimized(index) && index >= 0 && size_t(index) < taken.size())
      taken[size_t(index)] = true;
  }
  S32 slot = 0;
  while (size_t(slot) < taken.size() && taken[size_t(slot)])
    ++slot;

  // As many strips a row as fit inside the parent's width, at least one.
  const S32 columns = std::max(1, (parentExtent.x - 2) / kStripStep);
  // Slots fill from the left and rows stack upwards from the parent's bottom edge. A parent 800
  // wide has 7 columns, so slot 8 lands in column 1 of the second row, at x = 102, and with a
  // title height of 20 its top is 46 above the bottom.
  const Point2I position((slot % columns) * kStripStep + 2,
                         parentExtent.y - (slot / columns + 1) * (mTitleHeight + 2) - 2);
  resize(position, Point2I(kStripWidth, mTitleHeight));
  mMinimizeIndex = slot;
  mMinimized = true;
}

//---------------------------------------------------------------------------------------------------------------
// Mouse

void GuiWindowCtrl::onMouseDown(const GuiEvent& event)
{
  SimObjectPtr<GuiControl> self(this);
  setUpdate();
  // Dragging adds the full distance from the press to these stored bounds instead of summing small
  // steps, so a window held at a limit follows the cursor again at the right place.
  mOrigBounds = mBounds;
  mMouseDownPosition = event.mousePoint;
  const Point2I local = globalToLocalCoord(event.mousePoint);
  selectWindow();
  if (!self)
    return;

  // Button places and the title count only in the title's height; the resize strips only below it.
  // The buttons are tested first, so a press on an enabled button never starts a move.
  if (local.y < mTitleHeight)
  {
    if (mCanClose && mCloseButton.pointInRect(local))
      mPressClose = true;
    else if (mCanMaximize && mMaximizeButton.pointInRect(local))
      mPressMaximize = true;
    else if (mCanMinimize && mMinimizeButton.pointInRect(local))
      mPressMinimize = true;
    else
      mMouseMovingWin = mCanMove;
  }
  else
  {
    mMouseMovingWin = false;
    // Both flags can be set at once, which makes the bottom right corner resize in both
    // directions. With a width of 200 and a strip of 10, the width follows the mouse for presses
    // at x above 190.
    mMouseResizeWidth = mResizeWidth && local.x > mBounds.extent.x - mResizeRightWidth;
    mMouseResizeHeight = mResizeHeight && local.y > mBounds.extent.y - mResizeBottomHeight;
  }

  // The lock is taken only for an action of the window itself, and onMouseUp() gives it back. Any
  // other press goes on to the child under the cursor.
  if (mPressClose || mPressMaximize || mPressMinimize || mMouseMovingWin || mMouseResizeWidth || mMouseResizeHeight)
    mouseLock();
  else
  {
    GuiControl* hit = findHitControl(local);
    if (hit && hit != this)
      hit->onMouseDown(event);
  }
}

void GuiWindowCtrl::onMouseDragged(const GuiEvent& event)
{
  GuiCanvas* root = getRoot();
  if (!root)
    return;
  GuiControl* parent = getParent();
  const Point2I delta(event.mousePoint.x - mMouseDownPosition.x, event.mousePoint.y - mMouseDownPosition.y);
  Point2I newPosition = mBounds.point;
  Point2I newExtent = mBounds.extent;
  bool changed = false;
  if (mMouseMovingWin && parent)
  {
    const Point2I& parentExtent = parent->getExtent();
    // Keeps the window inside the parent; one larger than the parent is held at 0, since that
    // limit is applied last.
    newPosition.x = std::max(std::min(mOrigBounds.point.x + delta.x, parentExtent.x - mBounds.extent.x), 0);
    newPosition.y = std::max(std::min(mOrigBounds.point.y + delta.y, parentExtent.y - mBounds.extent.y), 0);
    changed = true;
  }
  else if (mPressClose || mPressMaximize || mPressMinimize)
  {
    // Nothing moves, but onRender() picks a button's picture by whether the cursor is still on it,
    // so each drag needs a redraw.
    setUpdate();
    return;
  }
  else if ((mMouseResizeWidth || mMouseResizeHeight) && parent)
  {
    const Point2I& parentExtent = parent->getExtent();
    if (mMouseResizeWidth)
      newExtent.x = std::max(std::max(std::min(mOrigBounds.extent.x + delta.x, parentExtent.x), mMinSize.x), 0);
    if (mMouseResizeHeight)
      newExtent.y = std::max(std::max(std::min(mOrigBounds.extent.y + delta.y, parentExtent.y), mMinSize.y), 0);
    changed = true;
  }
  if (!changed)
    return;
  // The area being left has to be marked before resize(), while mBounds still describes it.
  const Point2I oldGlobal = localToGlobalCoord(Point2I(0, 0));
  root->addUpdateRegion(oldGlobal.x, oldGlobal.y, mBounds.extent.x, mBounds.extent.y);
  resize(newPosition, newExtent);
}

void GuiWindowCtrl::onMouseUp(const GuiEvent& event)
{
  // The flags are copied and cleared, and the mouse unlocked, before anything else: the window
  // must not stay in a pressed state if it has no parent, and the close command may leave no
  // window to clear them on.
  const bool closing = mPressClose, maximizing = mPressMaximize, minimizing = mPressMinimize;
  mPressClose = mPressMaximize = mPressMinimize = false;
  mouseUnlock();
  mMouseMovingWin = mMouseResizeWidth = mMouseResizeHeight = false;
  if (!getParent())
    return;
  const Point2I local = globalToLocalCoord(event.mousePoint);
  // A button acts only if the release is on it as well, so sliding off before letting go cancels
  // the press.
  if (closing && mCloseButton.pointInRect(local))
  {
    // The command may delete the window: nothing of it is touched afterwards.
    if (mCloseCommand && *mCloseCommand)
      Con::evaluate(mCloseCommand, false);
    return;
  }
  if (maximizing && mMaximizeButton.pointInRect(local))
    maximize();
  else if (minimizing && mMinimizeButton.pointInRect(local))
    minimize();
}

// Leaves the cursor arguments alone and pushes a platform cursor instead. smCursorChanged
// remembers the shape pushed, or -1 for none, so repeated calls over the same strip push nothing
// further and each push is matched by one pop.
void GuiWindowCtrl::getCursor(GuiCursor*&, bool&, const GuiEvent& lastGuiEvent)
{
  GuiControl* parent = getParent();
  // mBounds is relative to the parent, so the mouse point is brought into the parent's coordinates
  // before the two are compared.
  const Point2I point = parent ? parent->globalToLocalCoord(lastGuiEvent.mousePoint) : lastGuiEvent.mousePoint;
  const S32 left = mBounds.point.x, top = mBounds.point.y;
  const S32 right = left + mBounds.extent.x, bottom = top + mBounds.extent.y;
  const bool insideX = point.x >= left && point.x < right;
  const bool insideY = point.y >= top && point.y < bottom;
  const bool onRight = insideY && point.x >= right - mResizeRightWidth && point.x < right;
  const bool onBottom = insideX && point.y >= bottom - mResizeBottomHeight && point.y < bottom;

  S32 wanted = -1;
  // The corner has to come first, as it also satisfies both of the single-edge tests below.
  if (onRight && onBottom && mResizeWidth && mResizeHeight)
    wanted = kCursorResizeDiagonal;
  else if (onBottom && mResizeHeight)
    wanted = kCursorResizeVertical;
  else if (onRight && mResizeWidth)
    wanted = kCursorResizeHorizontal;

  if (wanted != -1)
  {
    if (smCursorChanged != wanted)
    {
      // Going straight from one strip to another swaps the shape: the old one is popped first, so
      // at most one is outstanding.
      if (smCursorChanged != -1)
        Input::popCursor();
      Input::pushCursor(wanted);
      smCursorChanged = wanted;
    }
  }
  else if (smCursorChanged != -1)
  {
    Input::popCursor();
    smCursorChanged = -1;
  }
}

//---------------------------------------------------------------------------------------------------------------
// Keys and tab order

bool GuiWindowCtrl::onKeyDown(const GuiEvent& event)
{
  if (!mVisible || !mActive || !mAwake)
    return true;
  // The search goes by mTabIndex, not by place among the children, because selectWindow() changes
  // that place and would upset the cycle. The window with the next index is chosen, or the one
  // with index 0 after the last. A window with index -1 goes on to 0. If no other window
  // qualifies, the key is left to the parent class.
  if (event.keyCode == KEY_TAB && (event.modifier & SI_CTRL))
  {
    if (GuiControl* parent = getParent())
    {
      GuiWindowCtrl* next = nullptr;
      GuiWindowCtrl* first = nullptr;
      for (SimObject* object : *parent)
      {
        GuiWindowCtrl* window = dynamic_cast<GuiWindowCtrl*>(object);
        if (!window)
          continue;
        if (!next && window->mTabIndex == mTabIndex + 1)
          next = window;
        if (!first && window->mTabIndex == 0)
          first = window;
      }
      if (next)
      {
        next->selectWindow();
        return true;
      }
      if (first && first != this)
      {
        first->selectWindow();
        return true;
      }
    }
  }
  return Parent::onKeyDown(event);
}

// Both tab directions use the same helper; its last argument is true for the next control and
// false for the previous one.
GuiControl* GuiWindowCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
  return findTabableWrappingInside(curResponder, firstCall, true);
}

GuiControl* GuiWindowCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
  return findTabableWrappingInside(curResponder, firstCall, false);
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

bool GuiWindowCtrl::holdsFocus()
{
  GuiCanvas* root = getRoot();
  GuiControl* responder = root ? root->getFirstResponder() : nullptr;
  // With no responder at all the window is drawn as focused.
  return !responder || controlIsChild(responder);
}

void GuiWindowCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  // The highest piece used below is 22, so a profile with too few pieces must be turned away
  // before any is indexed.
  if (!profile || !font || profile->mBitmapArrayRects.size() < U32(FramePieceCount))
  {
    Parent::onRender(offset, updateRect);
    return;
  }
  const Vector<RectI>& r = profile->mBitmapArrayRects;
  const TextureHandle& texture = profile->mTextureHandle;
  const S32 W = mBounds.extent.x, H = mBounds.extent.y;
  // The title has two sets of three pieces, from 12 with focus and from 15 without: left corner,
  // right corner, then the middle at t + 2. The pieces from 18 on, the sides and the bottom, serve
  // both.
  const S32 t = holdsFocus() ? 12 : 15;

  // The client area.
  dglDrawRectFill(RectI(offset.x + r[18].extent.x, offset.y + r[t + 2].extent.y, W - r[18].extent.x - r[19].extent.x,
                        H - r[21].extent.y - r[t + 2].extent.y),
                  profile->mFillColor);

  // The frame.
  dglClearBitmapModulation();
  dglDrawBitmapSR(texture, offset, r[t]);
  dglDrawBitmapSR(texture, Point2I(offset.x + W - r[t + 1].extent.x, offset.y), r[t + 1]);
  const RectI& middle = r[t + 2];
  dglDrawBitmapStretchSR(texture,
                         RectI(offset.x + r[t].extent.x, offset.y, W - r[t].extent.x - r[t + 1].extent.x,
                               middle.extent.y),
                         RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
  dglDrawBitmapStretchSR(texture,
                         RectI(offset.x, offset.y + r[t].extent.y, r[18].extent.x,
                               H - r[t].extent.y - r[20].extent.y),
                         r[18]);
  dglDrawBitmapStretchSR(texture,
                         RectI(offset.x + W - r[19].extent.x, offset.y + r[t + 1].extent.y, r[19].extent.x,
                               H - r[t + 1].extent.y - r[22].extent.y),
                         r[19]);
  dglDrawBitmapSR(texture, Point2I(offset.x, offset.y + H - r[20].extent.y), r[20]);
  dglDrawBitmapSR(texture, Point2I(offset.x + W - r[22].extent.x, offset.y + H - r[22].extent.y), r[22]);
  const RectI& bottom = r[21];
  dglDrawBitmapStretchSR(texture,
                         RectI(offset.x + r[20].extent.x, offset.y + H - bottom.extent.y,
                               W - r[20].extent.x - r[22].extent.x, bottom.extent.y),
                         RectI(bottom.point.x + 1, bottom.point.y, bottom.extent.x - 2, bottom.extent.y));

  // The title.
  const S32 clientWidth = W - r[18].extent.x - r[19].extent.x;
  const S32 textWidth = S32(font->getStrWidth(mText));
  S32 x = 0;
  // A caption wider than the space between the side pieces starts at the left whatever the
  // alignment. Otherwise, 192 of space and a text of 92 give 100 for right and 50 for centre,
  // before the text offset is added.
  if (textWidth <= clientWidth)
  {
    if (profile->mAlignment == GuiControlProfile::RightJustify)
      x = clientWidth - textWidth;
    else if (profile->mAlignment == GuiControlProfile::CenterJustify)
      x = (clientWidth - textWidth) / 2;
  }
  const ColorI& color = profile->mFontColors[0];
  dglSetBitmapModulation(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
  dglDrawText(font, Point2I(offset.x + x + profile->mTextOffset.x, offset.y + profile->mTextOffset.y), mText,
              profile->mFontColors, 9);

  // The buttons: a pressed one shows its second picture while the cursor is on it.
  GuiCanvas* root = getRoot();
  const Point2I cursor = root ? globalToLocalCoord(root->getCursorPos()) : Point2I(-1, -1);
  // Drops the title's font colour, which would otherwise tint the buttons.
  dglClearBitmapModulation();
  if (mCanClose)
  {
    const S32 index = (mPressClose && mCloseButton.pointInRect(cursor)) ? 1 : 0;
    dglDrawBitmapSR(texture, offset + mCloseButton.point, r[index]);
  }
  if (mCanMaximize)
  {
    // Each button state starts at a multiple of 3, with the pressed picture one after it. Pieces 6
    // and 7 are shared: they stand on the maximize button while maximized and on the minimize
    // button while minimized, where a press restores the window.
    const S32 index = (mMaximized ? 6 : 3) + ((mPressMaximize && mMaximizeButton.pointInRect(cursor)) ? 1 : 0);
    dglDrawBitmapSR(texture, offset + mMaximizeButton.point, r[index]);
  }
  if (mCanMinimize)
  {
    const S32 index = (mMinimized ? 6 : 9) + ((mPressMinimize && mMinimizeButton.pointInRect(cursor)) ? 1 : 0);
    dglDrawBitmapSR(texture, offset + mMinimizeButton.point, r[index]);
  }

  if (!mMinimized)
    renderChildControls(offset, updateRect);
}
