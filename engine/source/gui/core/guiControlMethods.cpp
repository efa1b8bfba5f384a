// The script methods of GuiControl.
#include "console/console.h"
#include "gui/core/guiControl.h"
#include "math/mPixelMath.h"

#include <cstdio>

namespace {

// Writes a point as the two-word string "x y" that scripts split by word, in a buffer taken from
// the console, so callers free nothing. The 64 bytes are ample: two 32-bit numbers of at most 11
// characters, a space and the terminator need 24.
char* formatPoint(const Point2I& point)
{
  char* ret = Con::getReturnBuffer(64);
  std::snprintf(ret, 64, "%d %d", point.x, point.y);
  return ret;
}

} // namespace

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "(bool canSave) Whether the control is written when saved.")
{
  // Script arguments start at argv[2], after the method's name and the object, which is why a
  // method with one argument declares 3 as its minimum and maximum count.
  object->setCanSave(Con::parseBool(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4,
              "(int x, int y) Whether the point, in the parent's coordinates, lies in the control.")
{
  return object->pointInControl(Point2I(Con::parseInt(argv[2]), Con::parseInt(argv[3])));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "(GuiControl ctrl) Adds a child control.")
{
  // The typed lookup leaves the pointer null when no such control is found, and the call then does
  // nothing, without a warning.
  GuiControl* control = nullptr;
  if (Sim::findObject(argv[2], control))
    object->addObject(control);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4,
              "(child1, child2) Moves child1 just before child2; both must be children of the control.")
{
  // Both lookups must succeed before anything moves; one unknown name leaves the order as it was.
  SimObject* first = Sim::findObject(argv[2]);
  SimObject* second = Sim::findObject(argv[3]);
  if (first && second)
    object->reorderChild(first, second);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "() The parent control's id, 0 at the top.")
{
  GuiControl* parent = object->getParent();
  return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(value) Sets the control's value.")
{
  object->setScriptValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "() The control's value.")
{
  // A null value becomes an empty string, so the console is not handed a null pointer.
  const char* value = object->getScriptValue();
  return value ? value : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(bool active) Whether the control takes input.")
{
  object->setActive(Con::parseBool(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "() Whether the control takes input.")
{
  return object->isActive();
}

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(bool visible) Shows or hides the control.")
{
  object->setVisible(Con::parseBool(argv[2]));
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3,
              "(bool isFirst) Gives the control the keyboard focus, or takes it away.")
{
  object->makeFirstResponder(Con::parseBool(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "() Whether the control is shown.")
{
  return object->isVisible();
}

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "() Whether the control is in a canvas tree and awake.")
{
  return object->isAwake();
}

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(GuiControlProfile p) Gives the control another profile.")
{
  // A name that finds no profile keeps the current one. This differs from writing a TypeGuiProfile
  // field, where an unknown name selects GuiDefaultProfile.
  GuiControlProfile* profile = nullptr;
  if (Sim::findObject(argv[2], profile))
    object->setControlProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(int x, int y, int w, int h) Moves and sizes the control.")
{
  object->resize(Point2I(Con::parseInt(argv[2]), Con::parseInt(argv[3])),
                 Point2I(Con::parseInt(argv[4]), Con::parseInt(argv[5])));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "() The position in the parent's coordinates.")
{
  return formatPoint(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "() The centre in the parent's coordinates.")
{
  // Halving is integer division, so an odd extent rounds down: position 10 and width 101 give 10 +
  // 50 = 60. The saturating add stops at the limits of S32 instead of overflowing.
  const Point2I& pos = object->getPosition();
  const Point2I& ext = object->getExtent();
  return formatPoint(Point2I(mAddSatS32(pos.x, ext.x / 2), mAddSatS32(pos.y, ext.y / 2)));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "(int x, int y) Moves the control's centre to the point.")
{
  const Point2I& ext = object->getExtent();
  // Subtracts the same rounded half that getCenter adds, so the two agree: centre 60 with width
  // 101 gives back position 10. It goes through GuiControl::setPosition, whereas the script method
  // setPosition calls setPositionDirect.
  object->setPosition(
    Point2I(mSubSatS32(Con::parseInt(argv[2]), ext.x / 2), mSubSatS32(Con::parseInt(argv[3]), ext.y / 2)));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "() The centre in canvas coordinates.")
{
  // The control's own origin, converted to canvas coordinates, is its top-left corner there; half
  // the extent is then added as in getCenter.
  const Point2I global = object->localToGlobalCoord(Point2I(0, 0));
  const Point2I& ext = object->getExtent();
  return formatPoint(Point2I(mAddSatS32(global.x, ext.x / 2), mAddSatS32(global.y, ext.y / 2)));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "() The position in canvas coordinates.")
{
  return formatPoint(object->localToGlobalCoord(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4,
              "(int x, int y) Moves the control to a point in canvas coordinates (without a resize).")
{
  // In local coordinates the target is the distance from the control's present corner, so adding
  // it to the position in the parent gives the new position. With the parent at canvas x 100 and
  // the control at 10, target 150 becomes local 40 and the new position is 50. The conversion
  // depends on the present position and so must come before the move.
  const Point2I local = object->globalToLocalCoord(Point2I(Con::parseInt(argv[2]), Con::parseInt(argv[3])));
  const Point2I& pos = object->getPosition();
  object->setPositionDirect(mAddSat(pos, local));
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4,
              "(int x, int y) Moves the control (without a resize; nothing is told or repainted).")
{
  object->setPositionDirect(Point2I(Con::parseInt(argv[2]), Con::parseInt(argv[3])));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "() The control's width and height.")
{
  return formatPoint(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "(int w, int h) Resizes the control.")
{
  object->setExtent(Point2I(Con::parseInt(argv[2]), Con::parseInt(argv[3])));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "() The smallest width and height of the control.")
{
  return formatPoint(object->getMinExtent());
}

ConsoleMethod(GuiControl, findHitControl, S32, 4, 4,
              "(int x, int y) The id of the control hit at the point (in the control's coordinates), 0 when none.")
{
  // The point is relative to this control, while pointInControl takes the parent's coordinates:
  // for a control at 10 20, the parent's point 15 25 is 5 5 here.
  GuiControl* hit = object->findHitControl(Point2I(Con::parseInt(argv[2]), Con::parseInt(argv[3])), -1);
  return hit ? S32(hit->getId()) : 0;
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "() Gives the control the keyboard focus.")
{
  object->setFirstResponder();
}

ConsoleMethod(GuiControl, getScriptFile, const char*, 2, 2, "() The script file that created the control.")
{
  StringTableEntry file = object->getScriptFile();
  return file ? file : "";
}
