/*
 * Places child controls in a row or column and fits the container to them. Removals, reorders,
 * resizes and waking lead to updateStack, which picks an axis and hands over to stackVertically or
 * stackHorizontally. Those resize the children, which can call back into this control, so
 * mResizing turns nested restacks into no-ops. mLaidOut remembers what the last forward layout was
 * made from, letting appendChild place one new child alone. Callbacks may delete the stack, hence
 * the self-clearing references checked before members are touched again.
 */
#include "gui/containers/guiStackCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mPixelMath.h"

#include <algorithm>
#include <vector>

IMPLEMENT_CONOBJECT(GuiStackControl);

namespace {

const EnumTable::Enums sStackingEnums[] = {
  {GuiStackControl::stackingTypeVert, "Vertical"},
  {GuiStackControl::stackingTypeHoriz, "Horizontal"},
  {GuiStackControl::stackingTypeDyn, "Dynamic"},
};
const EnumTable sStackingTable(S32(sizeof(sStackingEnums) / sizeof(sStackingEnums[0])), sStackingEnums);

const EnumTable::Enums sHorizStackEnums[] = {
  {GuiStackControl::horizStackLeft, "Left to Right"},
  {GuiStackControl::horizStackRight, "Right to Left"},
};
const EnumTable sHorizStackTable(S32(sizeof(sHorizStackEnums) / sizeof(sHorizStackEnums[0])), sHorizStackEnums);

const EnumTable::Enums sVertStackEnums[] = {
  {GuiStackControl::vertStackTop, "Top to Bottom"},
  {GuiStackControl::vertStackBottom, "Bottom to Top"},
};
const EnumTable sVertStackTable(S32(sizeof(sVertStackEnums) / sizeof(sVertStackEnums[0])), sVertStackEnums);

} // namespace

GuiStackControl::GuiStackControl()
{
  mMinExtent.set(24, 24);
  mIsContainer = true;
}

void GuiStackControl::initPersistFields()
{
  // The stacking fields come first, so that an editor lists them before the common ones.
  addGroup("Stacking");
  addField("StackingType", TypeEnum, Offset(mStackingType, GuiStackControl), 1, &sStackingTable);
  addField("HorizStacking", TypeEnum, Offset(mHorizStacking, GuiStackControl), 1, &sHorizStackTable);
  addField("VertStacking", TypeEnum, Offset(mVertStacking, GuiStackControl), 1, &sVertStackTable);
  addField("Padding", TypeS32, Offset(mPadding, GuiStackControl));
  endGroup("Stacking");
  Parent::initPersistFields();
}

bool GuiStackControl::reorderChild(SimObject* object, SimObject* target)
{
  mLaidOut.valid = false;
  if (!Parent::reorderChild(object, target))
    return false;
  updateStack();
  return true;
}

// appendChild is tried first because it costs one placement; when it declines, the whole stack is
// laid out. With mResizing set both do nothing, so the child is added but not placed.
void GuiStackControl::addObject(SimObject* object)
{
  SimObjectPtr<GuiStackControl> self(this);
  Parent::addObject(object);
  if (self && !appendChild(object))
    updateStack();
}

void GuiStackControl::removeObject(SimObject* object)
{
  // Taking a child out can move the ones after it, so the remembered end is dropped, and before
  // the parent call, during which other code may run.
  mLaidOut.valid = false;
  // The child's "onSleep" may delete this control.
  SimObjectPtr<GuiStackControl> self(this);
  Parent::removeObject(object);
  if (self)
    updateStack();
}

// The end is where the next child would start, gap included: three children 20 high with padding 5
// give 75. The last object is noted even when hidden, since appendChild compares the raw list.
void GuiStackControl::rememberLayout(S64 end)
{
  mLaidOut.valid = true;
  mLaidOut.count = size();
  mLaidOut.last = empty() ? nullptr : last();
  const GuiControl* lastControl = dynamic_cast<const GuiControl*>(mLaidOut.last);
  mLaidOut.lastBounds = lastControl ? lastControl->getBounds() : RectI();
  mLaidOut.extent = mBounds.extent;
  mLaidOut.padding = mPadding;
  mLaidOut.stackingType = mStackingType;
  mLaidOut.order = mStackingType == stackingTypeVert ? mVertStacking : mHorizStacking;
  mLaidOut.end = end;
}

bool GuiStackControl::appendChild(SimObject* object)
{
  // The restack this stands for would place every earlier child exactly where it is: nothing it depends on has
  // changed since the last one (the children before, the stack's extent, the fields, the last child's bounds).
  const LaidOut& before = mLaidOut;
  const bool vertical = mStackingType == stackingTypeVert && mVertStacking == vertStackTop;
  const bool horizontal = mStackingType == stackingTypeHoriz && mHorizStacking == horizStackLeft;
  if (mResizing || !before.valid || (!vertical && !horizontal) || size() != before.count + 1 || last() != object)
    return false;
  const GuiControl* previous = before.count ? dynamic_cast<const GuiControl*>((*this)[before.count - 1]) : nullptr;
  // Catches changes that trigger no restack by themselves, such as setPadding, and a last child
  // swapped or moved since.
  if ((before.count ? (*this)[before.count - 1] : nullptr) != before.last ||
      (previous && previous->getBounds() != before.lastBounds) || mBounds.extent != before.extent ||
      mPadding != before.padding || mStackingType != before.stackingType ||
      (vertical ? mVertStacking : mHorizStacking) != before.order)
    return false;

  mResizing = true;
  SimObjectPtr<GuiStackControl> self(this);
  S64 end = before.end;
  SimObjectPtr<GuiControl> child(dynamic_cast<GuiControl*>(object));
  if (child && child->isVisible())
  {
    if (vertical)
      child->resize(Point2I(0, mClampToS32(end)), Point2I(mBounds.extent.x, child->getExtent().y));
    else
      child->resize(Point2I(mClampToS32(end), 0), Point2I(child->getExtent().x, mBounds.extent.y));
    // True although nothing was noted: the caller must not go on to updateStack on a deleted
    // stack.
    if (!self)
      return true;
    // The extent is read back, as the child may settle on another than asked for. With an end of
    // 50, height 20 and padding 5, the child sits at 50 and the end becomes 75.
    if (child)
      end += S64(vertical ? child->getExtent().y : child->getExtent().x) + mPadding;
    const S32 total = mClampToS32(end);
    // Height follows the children both ways, width only grows. The restack inside resize returns
    // at once, as mResizing is still set.
    if (vertical && total != mBounds.extent.y)
      resize(mBounds.point, Point2I(mBounds.extent.x, std::max(total, mMinExtent.y)));
    else if (horizontal && total > mBounds.extent.x)
      resize(mBounds.point, Point2I(total, mBounds.extent.y));
    if (!self)
      return true;
  }
  mResizing = false;
  rememberLayout(end);
  return true;
}

// setUpdate runs on both the old and the new bounds, so the area left behind is redrawn too. The
// parent is told before the children are placed, and its reaction may delete this stack.
void GuiStackControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiStackControl> self(this);
  setUpdate();
  mBounds.point = newPosition;
  mBounds.extent.set(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
  if (GuiControl* parent = getParent())
    parent->childResized(this);
  if (!self)
    return;
  setUpdate();
  updateStack();
}

void GuiStackControl::childResized(GuiControl*)
{
  updateStack();
}

bool GuiStackControl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  updateStack();
  return true;
}

void GuiStackControl::updateStack()
{
  if (mResizing)
    return;
  mResizing = true;
  // Cleared up front: only a finished top-down or left-to-right layout sets it again, so mirrored,
  // dynamic and broken-off ones leave nothing to append to.
  mLaidOut.valid = false;
  SimObjectPtr<GuiStackControl> self(this);

  bool vertical = false, horizontal = false;
  if (mStackingType == stackingTypeVert)
    vertical = true;
  else if (mStackingType == stackingTypeHoriz)
    horizontal = true;
  else if (mStackingType == stackingTypeDyn)
  {
    // Along the longer side; a square stack is left as it is.
    vertical = mBounds.extent.x < mBounds.extent.y;
    horizontal = mBounds.extent.x > mBounds.extent.y;
  }
  if (vertical)
    stackVertically(mVertStacking == vertStackBottom);
  else if (horizontal)
    stackHorizontally(mHorizStacking == horizStackRight);

  if (self)
    mResizing = false;
}

// A snapshot rather than a live walk, because resizing a child can run code that changes the child
// list. Objects that are not controls are left out.
std::vector<SimObjectPtr<GuiControl>> GuiStackControl::visibleChildren()
{
  std::vector<SimObjectPtr<GuiControl>> children;
  for (SimObject* object : *this)
  {
    GuiControl* child = dynamic_cast<GuiControl*>(object);
    if (child && child->isVisible())
      children.emplace_back(child);
  }
  return children;
}

// From the bottom, the layout is the top-down one mirrored inside the stack: the first child sits at the bottom
// edge and the padding after each child lies above it.
void GuiStackControl::stackVertically(bool fromBottom)
{
  SimObjectPtr<GuiStackControl> self(this);
  std::vector<SimObjectPtr<GuiControl>> children = visibleChildren();

  // Summed in 64 bits so that large extents and paddings do not wrap; positions are clamped to 32
  // bits only when used.
  S64 y = 0;
  for (SimObjectPtr<GuiControl>& child : children)
  {
    if (!self)
      return;
    if (!child)
      continue;
    const S32 height = child->getExtent().y;
    child->resize(Point2I(0, mClampToS32(y)), Point2I(mBounds.extent.x, height));
    if (child)
      y += S64(child->getExtent().y) + mPadding;
  }
  if (!self)
    return;
  // The gap after the last child is part of the height, and a stack without visible children
  // shrinks to mMinExtent.y.
  const S32 total = S32(std::max<S64>(std::min<S64>(y, 0x7FFFFFFF), -0x7FFFFFFF));
  if (total != mBounds.extent.y)
    resize(mBounds.point, Point2I(mBounds.extent.x, std::max(total, mMinExtent.y)));
  // A dynamic stack is not remembered: its new size may turn the axis at the next restack.
  if (self && !fromBottom && mStackingType == stackingTypeVert)
    rememberLayout(y);
  if (!self || !fromBottom)
    return;

  // Mirror the places inside the stack's final height.
  for (SimObjectPtr<GuiControl>& child : children)
    if (child)
    {
      // In a 75 high stack, children 20 high at 0, 25 and 50 move to 55, 30 and 5, which leaves
      // the first one on the bottom edge.
      const Point2I& at = child->getPosition();
      child->resize(Point2I(at.x, mClampToS32(S64(mBounds.extent.y) - at.y - child->getExtent().y)),
                    child->getExtent());
    }
}

// From the right, mirrored the same way inside the stack's final width.
void GuiStackControl::stackHorizontally(bool fromRight)
{
  SimObjectPtr<GuiStackControl> self(this);
  std::vector<SimObjectPtr<GuiControl>> children = visibleChildren();

  S64 x = 0;
  for (SimObjectPtr<GuiControl>& child : children)
  {
    if (!self)
      return;
    if (!child)
      continue;
    const S32 width = child->getExtent().x;
    child->resize(Point2I(mClampToS32(x), 0), Point2I(width, mBounds.extent.y));
    if (child)
      x += S64(child->getExtent().x) + mPadding;
  }
  if (!self)
    return;
  const S32 total = S32(std::max<S64>(std::min<S64>(x, 0x7FFFFFFF), -0x7FFFFFFF));
  // Horizontally the stack only ever grows.
  if (total > mBounds.extent.x)
    resize(mBounds.point, Point2I(total, mBounds.extent.y));
  if (self && !fromRight && mStackingType == stackingTypeHoriz)
    rememberLayout(x);
  if (!self || !fromRight)
    return;

  for (SimObjectPtr<GuiControl>& child : children)
    if (child)
    {
      // Slack ends up on the left: in a 200 wide stack, 60 wide children at 0 and 70 move to 140
      // and 70.
      const Point2I& at = child->getPosition();
      child->resize(Point2I(mClampToS32(S64(mBounds.extent.x) - at.x - child->getExtent().x), at.y),
                    child->getExtent());
    }
}

ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "%stackCtrl.updateStack() - Restacks controls it owns")
{
  object->updateStack();
}
