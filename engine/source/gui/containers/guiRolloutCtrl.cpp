#include "gui/containers/guiRolloutCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mPixelMath.h"
#include "math/mathTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiDefaultControlRender.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiRolloutCtrl);

namespace {

/// Pieces of the profile's bitmap array: a collapsed bar (0 to 2) and an expanded frame (3 to 11).
const S32 RolloutPieces = 12;
const S32 CollapsedBarIndex = 1; // pieces 0 to 2
const S32 ExpandedFrameStart = 3;
const S32 DefaultHeaderHeight = 20;

} // namespace

GuiRolloutCtrl::GuiRolloutCtrl()
{
  mBounds.set(0, 0, 200, 20);
  mCaption = StringTable::insert("", true);
  mCanSave = false;
  mIsContainer = true;
  setProcessTicks(true);
}

void GuiRolloutCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("Caption", TypeCaseString, Offset(mCaption, GuiRolloutCtrl));
  addField("Margin", TypePoint2I, Offset(mMargin, GuiRolloutCtrl));
  addField("DefaultHeight", TypeS32, Offset(mDefaultHeight, GuiRolloutCtrl));
  addProtectedField("Collapsed", TypeBool, Offset(mCollapsedField, GuiRolloutCtrl), &setCollapsed, &getCollapsed);
  addField("ClickCollapse", TypeBool, Offset(mCanCollapse, GuiRolloutCtrl));
}

bool GuiRolloutCtrl::setCollapsed(void* object, const char* data)
{
  GuiRolloutCtrl* rollout = static_cast<GuiRolloutCtrl*>(object);
  if (Con::parseBool(data))
    rollout->instantCollapse();
  else
    rollout->instantExpand();
  return false;
}

const char* GuiRolloutCtrl::getCollapsed(void* object, const char*)
{
  return static_cast<GuiRolloutCtrl*>(object)->mIsExpanded ? "0" : "1";
}

GuiControl* GuiRolloutCtrl::contentChild()
{
  return empty() ? nullptr : dynamic_cast<GuiControl*>(first());
}

bool GuiRolloutCtrl::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  // A profile given with the control already holds its bitmap, so the header and the frame come from its pieces
  // before the rollout ever wakes: content added, sizing and "Collapsed" written while asleep get the right
  // heights. A rollout without a profile takes the plain header until the default profile comes with the wake.
  readProfilePieces();
  calculateHeights();
  return true;
}

void GuiRolloutCtrl::readProfilePieces()
{
  GuiControlProfile* profile = mProfile;
  mHasBitmapArray = profile && profile->constructBitmapArray() > 0;
}

bool GuiRolloutCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // Read again: the profile may have come only now (the class's own or the default one) or been changed.
  readProfilePieces();
  calculateHeights();
  if (!mIsAnimating)
  {
    if (mIsExpanded)
      sizeToContents();
    else
      instantCollapse();
  }
  return true;
}

void GuiRolloutCtrl::calculateHeights()
{
  GuiControlProfile* profile = mProfile;
  S32 allowance = DefaultHeaderHeight;
  if (mHasBitmapArray && profile && profile->mBitmapArrayRects.size() >= U32(RolloutPieces))
  {
    const RectI* r = profile->mBitmapArrayRects.address();
    mHeader.set(0, 0, mBounds.extent.x, r[1].extent.y);
    allowance = r[3].extent.y + r[9].extent.y;
  }
  else
    mHeader.set(0, 0, mBounds.extent.x, DefaultHeaderHeight);

  const GuiControl* child = contentChild();
  // Summed in 64 bits and held to the pixel range: a child's height and the margins may be any field value.
  const S64 contentHeight = child ? S64(child->getExtent().y) + 2 * S64(mMargin.y) : S64(mDefaultHeight);
  mExpanded.set(0, 0, mBounds.extent.x, mClampToS32(S64(allowance) + contentHeight));
}

void GuiRolloutCtrl::instantExpand()
{
  mAnimateDestHeight = mExpanded.extent.y;
  mCollapsing = false;
  mIsExpanded = true;
  mIsAnimating = false;
  resize(mAddSat(mBounds.point, mExpanded.point), mExpanded.extent);
}

void GuiRolloutCtrl::instantCollapse()
{
  mAnimateDestHeight = mHeader.extent.y;
  mCollapsing = false;
  mIsExpanded = false;
  mIsAnimating = false;
  resize(mAddSat(mBounds.point, mHeader.point), mHeader.extent);
}

void GuiRolloutCtrl::sizeToContents()
{
  calculateHeights();
  if (empty())
    instantCollapse();
  else
    instantExpand();
}

void GuiRolloutCtrl::animateTo(S32 height)
{
  if (mIsAnimating)
    return;
  // Already there: nothing to animate, and the state stays as it is (a collapsed rollout asked to collapse stays
  // collapsed).
  if (mBounds.extent.y == height)
    return;
  mAnimateDestHeight = height;
  mCollapsing = mBounds.extent.y > height;
  mAnimateStep = S32(std::abs(S64(mBounds.extent.y) - height) / 2);
  mIsAnimating = true;
}

void GuiRolloutCtrl::processTick()
{
  if (!mIsAnimating)
    return;
  if (mAnimateStep == 0)
    mAnimateStep = 1;

  S32 height = mBounds.extent.y;
  bool ended = false;
  if (mCollapsing)
  {
    if (height < mAnimateDestHeight || S64(height) - mAnimateStep < mAnimateDestHeight)
      height = mAnimateDestHeight;
    if (height == mAnimateDestHeight)
      ended = true;
    else
      height -= mAnimateStep;
  }
  else
  {
    if (height > mAnimateDestHeight || S64(height) + mAnimateStep > mAnimateDestHeight)
      height = mAnimateDestHeight;
    if (height == mAnimateDestHeight)
      ended = true;
    else
      height += mAnimateStep;
  }
  mBounds.extent.y = height;

  SimObjectPtr<GuiRolloutCtrl> self(this);
  if (ended)
  {
    mIsAnimating = false;
    mIsExpanded = !mCollapsing;
    callScript(mCollapsing ? "onCollapsed" : "onExpanded");
    if (!self)
      return;
    calculateHeights();
  }

  if (GuiControl* parent = getParent())
  {
    SimObjectPtr<GuiControl> parentRef(parent);
    parent->childResized(this);
    if (!self || !parentRef)
      return;
    if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentRef->getParent()))
      scroll->scrollRectVisible(mBounds);
  }
}

void GuiRolloutCtrl::addObject(SimObject* object)
{
  SimObjectPtr<GuiRolloutCtrl> self(this);
  Parent::addObject(object);
  if (self)
    sizeToContents();
}

void GuiRolloutCtrl::removeObject(SimObject* object)
{
  // The child's "onSleep" may delete this control.
  SimObjectPtr<GuiRolloutCtrl> self(this);
  Parent::removeObject(object);
  if (self)
    calculateHeights();
}

void GuiRolloutCtrl::childResized(GuiControl*)
{
  calculateHeights();
}

void GuiRolloutCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiRolloutCtrl> self(this);
  Parent::resize(newPosition, newExtent);
  if (!self)
    return;
  calculateHeights();
  if (GuiControl* child = contentChild())
  {
    // The content keeps its own height; only its place and width follow the rollout.
    mChildRect.set(mMargin.x, mAddSatS32(mHeader.extent.y, mMargin.y),
                   mClampToS32(mBounds.extent.x - 2 * S64(mMargin.x)), child->getExtent().y);
    child->resize(mChildRect.point, mChildRect.extent);
  }
}

void GuiRolloutCtrl::onMouseDown(const GuiEvent&)
{
  mouseLock();
}

void GuiRolloutCtrl::onMouseUp(const GuiEvent& event)
{
  const Point2I pt = globalToLocalCoord(event.mousePoint);
  if (mCanCollapse && mHeader.pointInRect(pt) && !mIsAnimating && isMouseLocked())
  {
    if (mIsExpanded)
      animateTo(mHeader.extent.y);
    else
      animateTo(mExpanded.extent.y);
  }
  if (isMouseLocked())
    mouseUnlock();
}

void GuiRolloutCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile || !profile->getFont() || profile->mBitmapArrayRects.size() < U32(RolloutPieces))
    return;

  const RectI bounds(offset, mBounds.extent);
  dglClearBitmapModulation();
  if (mIsExpanded)
    renderSizableBitmapBordersFilledIndex(bounds, ExpandedFrameStart, profile);
  else
    renderFixedBitmapBordersFilled(bounds, CollapsedBarIndex, profile);

  ColorF previous;
  dglGetBitmapModulation(&previous);
  const ColorI& text = profile->fontColor();
  dglSetBitmapModulation(ColorF(text.red / 255.0f, text.green / 255.0f, text.blue / 255.0f, text.alpha / 255.0f));
  renderJustifiedText(Point2I(offset.x + mHeader.point.x + profile->mTextOffset.x,
                              offset.y + mHeader.point.y + profile->mTextOffset.y),
                      mHeader.extent, mCaption);
  dglSetBitmapModulation(previous);

  // The content shows only while expanded.
  SimObjectPtr<GuiRolloutCtrl> self(this);
  if (GuiControl* child = contentChild())
  {
    if (!mIsExpanded && child->isVisible())
      child->setVisible(false);
    else if (mIsExpanded && !child->isVisible())
      child->setVisible(true);
  }
  if (self)
    renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "() @return Returns true if object is expanded, false otherwise")
{
  return object->isExpanded();
}

ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "() Collapses control.\n @return No return value.")
{
  object->collapse();
}

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "() Expands control\n @return No return value.")
{
  object->expand();
}

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2,
              "() Collapses control without animation.\n @return No return value.")
{
  object->instantCollapse();
}

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2,
              "() Expands control without animation.\n @return No return value.")
{
  object->instantExpand();
}

ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2,
              "() Resizes control to fit its contents\n @return No return value.")
{
  object->sizeToContents();
}
