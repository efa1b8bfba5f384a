/*
 * Implements what the controls of the GUI tree share: registration, waking and sleeping, sizing,
 * focus, tab order, events, script callbacks and drawing. An awake parent wakes whatever is added
 * to it, and children both wake and fall asleep before the control that holds them. Repaints,
 * mouse locks and accelerators climb the parents to the canvas and are dropped when the tree does
 * not end in one, while pre-render, drawing and hit tests go down from parent to child. Script
 * callbacks may delete or move controls, so walks that can run them use copies of the child lists
 * held in SimObjectPtr and test each pointer again.
 */
#include "gui/core/guiControl.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mPixelMath.h"
#include "math/mathTypes.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformInput.h"
#include "platform/platformWindow.h"
#include "sim/actionMap.h"

#include <algorithm>
#include <deque>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(GuiControl);

// -1 means that no cursor has been pushed; getCursor pops the platform cursor when it finds
// another value and then puts -1 back.
S32 GuiControl::smCursorChanged = -1;
GuiEditorHooks* GuiControl::smEditorHooks = nullptr;
// Scratch state of the tab walks, shared by all controls. The forward walk sets smPrevResponder
// once it has met the current responder; the backward walk keeps its latest candidate in
// smCurResponder. The outermost call must reset them (firstCall), or a result of an earlier walk
// would leak into this one.
GuiControl* GuiControl::smPrevResponder = nullptr;
GuiControl* GuiControl::smCurResponder = nullptr;

namespace {

const EnumTable::Enums sHorizEnums[] = {
  {GuiControl::horizResizeRight, "right"},   {GuiControl::horizResizeWidth, "width"},
  {GuiControl::horizResizeLeft, "left"},     {GuiControl::horizResizeCenter, "center"},
  {GuiControl::horizResizeRelative, "relative"},
};
// The count is taken from the array, so a row added above is part of the table without another
// change.
const EnumTable sHorizTable(S32(sizeof(sHorizEnums) / sizeof(sHorizEnums[0])), sHorizEnums);

const EnumTable::Enums sVertEnums[] = {
  {GuiControl::vertResizeBottom, "bottom"},  {GuiControl::vertResizeHeight, "height"},
  {GuiControl::vertResizeTop, "top"},        {GuiControl::vertResizeCenter, "center"},
  {GuiControl::vertResizeRelative, "relative"},
};
const EnumTable sVertTable(S32(sizeof(sVertEnums) / sizeof(sVertEnums[0])), sVertEnums);

/// Controls whose wake failed during the current wake pass; deleted when the outermost pass ends, so that no
/// walk over a child list meets a control deleted under it.
std::vector<SimObjectPtr<GuiControl>> sFailedWakes;
// How many awaken calls are nested right now; back at 0, the outermost one deletes the controls in
// sFailedWakes.
U32 sAwakenDepth = 0;

S32 clampToS32(S64 value)
{
  // Sizes are computed in 64 bits and stored in 32: 3000000000 becomes 2147483647 here instead of
  // wrapping to a negative number.
  if (value > S64(0x7FFFFFFF))
    return 0x7FFFFFFF;
  if (value < -S64(0x80000000LL))
    return S32(-0x7FFFFFFF - 1);
  return S32(value);
}

/// One axis of the sizing rules: position and size of the control along the axis, the parent's old and new size.
void applySizing(S32 rule, S64& pos, S64& size, S64 oldParent, S64 newParent, S32 center, S32 stretch, S32 move,
                 S32 relative)
{
  // The caller passes the rule values of its axis, so one function serves both enums. A rule that
  // matches none of them (right, bottom) leaves position and size alone. With stretch, a parent
  // going from 640 to 800 makes a width of 100 into 260. With center, a parent of 100 and a
  // control of 131 give -31 >> 1 = -16, where a division would give -15.
  if (rule == center)
  {
    // Arithmetic shift: the floor of the half, also for a parent narrower than the control.
    pos = (newParent - size) >> 1;
  }
  else if (rule == stretch)
    size += newParent - oldParent;
  else if (rule == move)
    pos += newParent - oldParent;
  else if (rule == relative && oldParent != 0)
  {
    // In 64 bits, so that large positions or parents do not overflow; the divisions truncate toward zero.
    const S64 newPos = newParent * pos / oldParent;
    // The far edge is scaled and the new position subtracted, rather than the size scaled by
    // itself, so controls that share an edge still meet. With a parent going from 100 to 150,
    // position 33 and size 33 become 49 and 99 - 49 = 50; a neighbour that began at 66 now begins
    // at 99 as well.
    size = newParent * (pos + size) / oldParent - newPos;
    pos = newPos;
  }
}

/// The variable that names a language table: "I18N::" and the table name with each run of characters other than
/// letters and digits made one "_".
std::string langTableVariable(const char* name)
{
  // For example "core / menu" becomes "I18N::core_menu": the space, slash and space are one run
  // and give one "_". The loop stops when the whole name, prefix included, has 255 characters.
  std::string variable = "I18N::";
  bool inRun = false;
  for (const char* p = name; *p && variable.size() < 255; ++p)
  {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 can be.
    if (std::isalnum(static_cast<unsigned char>(*p)))
    {
      variable += *p;
      inRun = false;
    }
    else if (!inRun)
    {
      variable += '_';
      inRun = true;
    }
  }
  return variable;
}

} // namespace

//---------------------------------------------------------------------------------------------------------------

GuiControl::GuiControl()
{
  mBounds.set(0, 0, 64, 64);
  mMinExtent.set(8, 2);
  const char* empty = StringTable::insert("");
  // Text fields start as the empty string, not null, so they can be handed on as text even when no
  // script sets them.
  mConsoleVariable = mConsoleCommand = mAltConsoleCommand = mAcceleratorKey = empty;
  mTooltip = mLangTableName = empty;
  mScriptFile = CodeBlock::getCurrentCodeBlockName();
  setCanSaveDynamicFields(false);
  mNSLinkMask = LinkClass | LinkSuperClass;
}

GuiControl::~GuiControl()
{
  // A control deleted with its awake tree never went through onSleep: drop what waking took, silently. (One deleted
  // by its own "onSleep" has dropped it already.)
  if (mAwake)
  {
    // Cleared without calling onSleep: the object is being destroyed, so no script callback may
    // run on it any more.
    mAwake = false;
    if (GuiControlProfile* profile = mProfile)
      if (!mSleeping)
        profile->decRefCount();
  }
  assignCountedProfile(mProfile, nullptr);
  assignCountedProfile(mTooltipProfile, nullptr);
}

// The profile field goes through setControlProfile, so that an awake control moves its count along.
bool GuiControl::setProfileField(void* object, const char* data)
{
  GuiControl* control = static_cast<GuiControl*>(object);
  GuiControlProfile* profile = nullptr;
  const bool named = data && *data;
  const bool found = named && Sim::findObject(data, profile);
  // A name that is empty or not found falls back to the default profile. If that is missing too,
  // the control keeps the profile it had.
  if (!found)
    Sim::findObject("GuiDefaultProfile", profile);
  if (profile)
    control->setControlProfile(profile);
  // A misspelt or missing profile would quietly look like the default one: say which, once the control is known.
  control->mMissingProfile = named && !found ? StringTable::insert(data, true) : nullptr;
  // Before registration the control has no id to report, so the warning waits until onAdd calls
  // warnMissingProfile.
  if (control->isProperlyAdded())
    control->warnMissingProfile();
  // False on every path, found or not: the field has already been set through setControlProfile.
  return false;
}

void GuiControl::warnMissingProfile()
{
  // Comparing pointers is enough because both names come from the string table, where equal
  // strings share one address. Setting the same wrong name twice in a row warns once; going from
  // one wrong name to another warns again.
  if (!mMissingProfile || mMissingProfile == mWarnedProfile)
    return;
  mWarnedProfile = mMissingProfile;
  char control[320];
  if (getName())
    std::snprintf(control, sizeof(control), "%s (%s)", getName(), getClassName());
  else
    std::snprintf(control, sizeof(control), "%s (%d)", getClassName(), S32(getId()));
  if (mProfile)
    Con::warnf("GuiControl - %s: the profile \"%s\" does not exist; %s is used instead.", control, mMissingProfile,
               mProfile->getName() ? mProfile->getName() : "the default profile");
  else
    Con::warnf("GuiControl - %s: the profile \"%s\" does not exist.", control, mMissingProfile);
}

void GuiControl::initPersistFields()
{
  Parent::initPersistFields();

  addGroup("Gui Editing");
  addField("isContainer", TypeBool, Offset(mIsContainer, GuiControl));
  endGroup("Gui Editing");

  addGroup("GuiControl");
  addProtectedField("Profile", TypeGuiProfile, Offset(mProfile, GuiControl), &setProfileField);
  addField("HorizSizing", TypeEnum, Offset(mHorizSizing, GuiControl), 1, &sHorizTable);
  addField("VertSizing", TypeEnum, Offset(mVertSizing, GuiControl), 1, &sVertTable);
  // Position and Extent are written straight into mBounds, past resize: children are not adjusted,
  // no repaint is marked, and an extent below the minimum stays so until onAdd or a later resize
  // raises it.
  addField("Position", TypePoint2I, Offset(mBounds.point, GuiControl));
  addField("Extent", TypePoint2I, Offset(mBounds.extent, GuiControl));
  addField("MinExtent", TypePoint2I, Offset(mMinExtent, GuiControl));
  addField("canSave", TypeBool, Offset(mCanSave, GuiControl));
  addField("Visible", TypeBool, Offset(mVisible, GuiControl));
  addDeprecatedField("Modal");
  addDeprecatedField("SetFirstResponder");
  addField("Variable", TypeString, Offset(mConsoleVariable, GuiControl));
  addField("Command", TypeString, Offset(mConsoleCommand, GuiControl));
  addField("AltCommand", TypeString, Offset(mAltConsoleCommand, GuiControl));
  addField("Accelerator", TypeString, Offset(mAcceleratorKey, GuiControl));
  endGroup("GuiControl");

  addGroup("ToolTip");
  addField("tooltipprofile", TypeGuiProfile, Offset(mTooltipProfile, GuiControl));
  addField("tooltip", TypeString, Offset(mTooltip, GuiControl));
  addField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl));
  endGroup("ToolTip");

  addGroup("Localization");
  addField("langTableMod", TypeString, Offset(mLangTableName, GuiControl));
  endGroup("Localization");
}

void GuiControl::callScript(const char* callback)
{
  // The test keeps classes and objects without this callback from being called for a method they
  // do not have.
  if (isMethod(callback))
    Con::executef(this, 1, callback);
}

//---------------------------------------------------------------------------------------------------------------
// Registration and the tree

bool GuiControl::onAdd()
{
  if (!Parent::onAdd())
    return false;
  warnMissingProfile();
  // An exact comparison of names: a class derived from GuiControl does not become a container
  // here.
  if (std::strcmp(getClassName(), "GuiControl") == 0)
    mIsContainer = true;
  // The fields may have set an extent below the minimum. With the default minimum of 8 by 2, an
  // extent of 4 by 1 becomes 8 by 2.
  mBounds.extent.x = std::max(mBounds.extent.x, mMinExtent.x);
  mBounds.extent.y = std::max(mBounds.extent.y, mMinExtent.y);
  if (SimGroup* group = Sim::getGuiGroup())
    group->addObject(this);
  // Called last, so the script sees the final extent and the group, and nothing of the control is
  // touched afterwards should the script delete it.
  callScript("onAdd");
  return true;
}

void GuiControl::onRemove()
{
  callScript("onRemove");
  // This walks up the parents, so it has to run while the control still hangs in the tree.
  clearFirstResponder();
  Parent::onRemove();
  if (GuiControl* parent = getParent())
    parent->onChildRemoved(this);
}

void GuiControl::write(Stream& stream, U32 tabStop, U32 flags)
{
  // One control with canSave off keeps its whole subtree from being written, even when write is
  // called directly on a descendant, because the test climbs to the top each time.
  for (GuiControl* control = this; control; control = control->getParent())
    if (!control->mCanSave)
      return;
  Parent::write(stream, tabStop, flags);
}

void GuiControl::addObject(SimObject* object)
{
  GuiControl* control = dynamic_cast<GuiControl*>(object);
  // Objects that are not controls are refused without a message. The rest of the file relies on
  // it: the walks over children cast to GuiControl without a check. Adding a control to the parent
  // it already has changes nothing.
  if (!control || control->getGroup() == this)
    return;
  // A control inside its own subtree would make a cycle of owners. (A control without children has none to be
  // inside of: building a deep tree downwards walks no chain of parents.)
  if ((control == this || !control->empty()) && control->controlIsChild(this))
  {
    if (control->getName())
      Con::errorf("GuiControl::addObject - %s cannot hold itself or one of its parents.", control->getName());
    else
      Con::errorf("GuiControl::addObject - %d cannot hold itself or one of its parents.", S32(control->getId()));
    return;
  }
  Parent::addObject(control);
  // The child's "onWake" may delete it, or this control.
  SimObjectPtr<GuiControl> self(this);
  SimObjectPtr<GuiControl> child(control);
  // Waking comes after the control has joined the group, since onWake copies the parent's layer
  // and anything that looks for the canvas needs the chain of parents.
  if (mAwake)
    control->awaken();
  if (self && child)
    onChildAdded(child);
}

void GuiControl::removeObject(SimObject* object)
{
  GuiControl* control = dynamic_cast<GuiControl*>(object);
  if (mAwake && control)
  {
    // The "onSleep" callbacks may delete the control (which leaves this group as it goes), this control, or move
    // the control elsewhere: then there is nothing left to take out.
    SimObjectPtr<GuiControl> self(this);
    SimObjectPtr<GuiControl> child(control);
    // Sleeping comes before the control leaves the group: onSleep gives up focus and mouse lock
    // through the parents, which could not be reached afterwards.
    control->sleep();
    if (!self || !child || control->getGroup() != this)
      return;
  }
  Parent::removeObject(object);
}

// Whether the object is of the class or one derived from it, by the class records: every repaint request walks
// up the tree, and a cast, which compares type names along the way, at each step cost more than the rest of it.
static bool isOfClass(SimObject* object, AbstractClassRep* base)
{
  if (!object)
    return false;
  // the walk of AbstractClassRep::isSubclassOf, here where the compiler can see it: a control's parent is most
  // often its base class or one step from it
  for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
    if (rep == base)
      return true;
  return false;
}

GuiControl* GuiControl::getParent()
{
  SimGroup* group = getGroup();
  // The class test makes the static cast valid. A group that is not a control, such as a plain
  // SimGroup, counts as no parent, and this ends each walk up the tree.
  return isOfClass(group, GuiControl::getStaticClassRep()) ? static_cast<GuiControl*>(group) : nullptr;
}

GuiCanvas* GuiControl::getRoot()
{
  GuiControl* top = this;
  for (GuiControl* parent = getParent(); parent; parent = parent->getParent())
    top = parent;
  // A control without a parent has no root, and this includes the canvas itself: getRoot called on
  // the canvas gives null. A tree whose top is some other control gives null as well.
  if (top == this)
    return nullptr;
  return isOfClass(top, GuiCanvas::getStaticClassRep()) ? static_cast<GuiCanvas*>(top) : nullptr;
}

Point2I GuiControl::localToGlobalCoord(const Point2I& src)
{
  // The control's own position is part of the sum: a point (1, 1) in a control at (10, 5) inside a
  // dialog at (100, 50), on a canvas at (0, 0), becomes (111, 56). The additions saturate, so
  // extreme positions do not wrap.
  Point2I ret = src;
  for (GuiControl* control = this; control; control = control->getParent())
    ret = mAddSat(ret, control->mBounds.point);
  return ret;
}

Point2I GuiControl::globalToLocalCoord(const Point2I& src)
{
  Point2I ret = src;
  for (GuiControl* control = this; control; control = control->getParent())
    ret = mSubSat(ret, control->mBounds.point);
  return ret;
}

std::vector<SimObjectPtr<GuiControl>> GuiControl::getChildSnapshot()
{
  // The entries become null when their object is deleted, so a walk over the copy tests each one
  // before using it. Children added during the walk are not in the copy.
  std::vector<SimObjectPtr<GuiControl>> children;
  children.reserve(size());
  for (SimObject* object : *this)
    children.emplace_back(static_cast<GuiControl*>(object));
  return children;
}

bool GuiControl::registerParts(GuiControl* const* parts, U32 count, SimObject* owner, GuiCanvas* canvas)
{
  // Registers the parts in order and keeps them if each part, the owner and the canvas are still
  // there at the end; otherwise it takes back what it made and returns false. Registration can run
  // scripts, so these pointers are tested again before every step.
  SimObjectPtr<SimObject> self(owner);
  SimObjectPtr<GuiCanvas> root(canvas);
  std::vector<SimObjectPtr<GuiControl>> alive(parts, parts + count);
  const auto allAlive = [&] { return std::all_of(alive.begin(), alive.end(), [](const auto& p) { return bool(p); }); };
  U32 registered = 0;
  bool failed = false;
  while (registered < count && self && root && alive[registered])
  {
    if (!parts[registered]->registerObject())
    {
      // a registration that fails leaves the part unregistered, for this code to delete
      delete parts[registered];
      failed = true;
      break;
    }
    ++registered;
  }
  if (!failed && registered == count && self && root && allAlive())
    return true;
  // Registered parts go through deleteObject, parts not yet registered through plain delete, and
  // the part whose registration failed is skipped because it is already deleted. With four parts
  // and a failure at index 2, parts 0 and 1 are deleted as objects, 2 is skipped and 3 is deleted
  // directly.
  for (U32 i = 0; i < count; ++i)
    if (i < registered)
    {
      if (alive[i])
        alive[i]->deleteObject();
    }
    else if (!failed || i > registered)
      delete parts[i];
  return false;
}

bool GuiControl::controlIsChild(GuiControl* child)
{
  // The walk begins at the control itself, so a control counts as its own child; null gives false.
  for (GuiControl* control = child; control; control = control->getParent())
    if (control == this)
      return true;
  return false;
}

void GuiControl::setSizing(S32 horz, S32 vert)
{
  // The rules are just stored here. They take effect the next time the parent changes size and
  // calls parentResized.
  mHorizSizing = horz;
  mVertSizing = vert;
}

//---------------------------------------------------------------------------------------------------------------
// Wake and sleep

void GuiControl::awaken()
{
  SimObjectPtr<GuiControl> self(this);
  ++sAwakenDepth;
  // Children wake first, so that by the time onWake looks for the first control to focus, those
  // below it are awake and can be chosen.
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child && !child->isAwake())
      child->awaken();
  // (the wake raises the script's "onWake", which may delete the control)
  if (self && !mAwake)
  {
    const bool woke = onWake();
    // onWake also returns false for a control that is awake already, so a false result counts as a
    // failure only while mAwake is still off.
    if (self && !woke && !mAwake)
    {
      Con::errorf("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : "");
      sFailedWakes.emplace_back(this);
    }
  }
  if (--sAwakenDepth == 0 && !sFailedWakes.empty())
  {
    // The list is moved out before anything is deleted: deleting runs scripts, which may start
    // another wake pass that fills sFailedWakes again.
    std::vector<SimObjectPtr<GuiControl>> failed;
    failed.swap(sFailedWakes);
    // A control that was deleted or did wake since its failure is left alone.
    for (SimObjectPtr<GuiControl>& control : failed)
      if (control && !control->isAwake())
        control->deleteObject();
  }
}

void GuiControl::sleep()
{
  // mSleeping is set while the "onSleep" script runs, so a script that calls sleep again does not
  // start a second round.
  if (!mAwake || mSleeping)
    return;
  SimObjectPtr<GuiControl> self(this);
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child && child->isAwake())
      child->sleep();
  // Tested again because a child's callback may have deleted this control or put it to sleep in
  // the meantime.
  if (self && mAwake && !mSleeping)
    onSleep();
}

namespace {

// The copies of children lists that the frame's walks go over (a control may be deleted on the way), kept from
// frame to frame so that a steady frame takes no memory from the system. The walks nest (a child walks its own
// children inside its parent's walk), so each nesting level has a list of its own; a deque keeps the outer lists
// in place when a deeper one is added.
class PooledChildren
{
public:
  explicit PooledChildren(GuiControl* parent)
  {
    // sDepth is the index of the next free list. A new list is made only when a walk nests deeper
    // than any before it.
    if (sLists.size() <= sDepth)
      sLists.emplace_back();
    mList = &sLists[sDepth++];
    mList->clear();
    for (SimObject* object : *parent)
      mList->emplace_back(static_cast<GuiControl*>(object));
  }
  ~PooledChildren()
  {
    // clear drops the pointers but keeps the vector's memory, which the next walk at this depth
    // uses again.
    mList->clear();
    --sDepth;
  }
  // A copy would lower sDepth a second time when destroyed, and two walks would then share one
  // list.
  PooledChildren(const PooledChildren&) = delete;
  PooledChildren& operator=(const PooledChildren&) = delete;

  size_t size() const { return mList->size(); }
  GuiControl* operator[](size_t i) const { return (*mList)[i]; }

private:
  std::vector<SimObjectPtr<GuiControl>>* mList;
  static std::deque<std::vector<SimObjectPtr<GuiControl>>> sLists;
  static size_t sDepth;
};

std::deque<std::vector<SimObjectPtr<GuiControl>>> PooledChildren::sLists;
size_t PooledChildren::sDepth = 0;

} // namespace

void GuiControl::preRender()
{
  // A sleeping control ends the pass for its whole subtree. Awake ones let their children prepare
  // first and then prepare themselves.
  if (!mAwake)
    return;
  SimObjectPtr<GuiControl> self(this);
  const PooledChildren children(this);
  for (size_t i = 0; i < children.size(); ++i)
    if (GuiControl* child = children[i])
      child->preRender();
  if (self)
    onPreRender();
}

bool GuiControl::onWake()
{
  if (mAwake)
    return false;
  // Forgetting the cached language table makes getGUIString look it up again after each wake.
  mLangTable = nullptr;

  if (!mProfile)
  {
    // The class's own profile: "GuiButtonCtrl" looks for "GuiButtonProfile", a class without "Ctrl" for its
    // whole name followed by "Profile"; then the default profile.
    std::string name = getClassName();
    // The name is cut at the first "Ctrl", so "GuiCtrlArrayCtrl" would look for "GuiProfile". A
    // name that starts with "Ctrl" is kept whole, as cutting it would leave nothing.
    const size_t ctrl = name.find("Ctrl");
    if (ctrl != std::string::npos && ctrl > 0)
      name.resize(ctrl);
    name += "Profile";
    GuiControlProfile* profile = nullptr;
    if (!Sim::findObject(name.c_str(), profile))
      Sim::findObject("GuiDefaultProfile", profile);
    if (!profile)
    {
      // Nothing can be drawn without a profile: the wake fails and the tree lets the control go.
      Con::errorf("GuiControl::onWake - %s (%d) has no profile: neither %s nor GuiDefaultProfile exists.",
                  getClassName(), S32(getId()), name.c_str());
      return false;
    }
    assignCountedProfile(mProfile, profile);
  }

  mAwake = true;
  ++mWakeCount;
  // Controls inside a dialog take over its layer. A direct child of the canvas keeps its own,
  // because there the layer belongs to the child and not to the canvas.
  if (GuiControl* parent = getParent())
    if (!dynamic_cast<GuiCanvas*>(parent))
      mLayer = parent->mLayer;
  // This runs after mAwake is set, since findFirstTabable passes over sleeping controls and this
  // control may be the one it picks. A responder that is still known from before is kept.
  if (!mFirstResponder)
    mFirstResponder = findFirstTabable();
  // One count for each wake. It is given back by onSleep, or by the destructor when the control is
  // deleted awake.
  mProfile->incRefCount();
  // The script hears of the wake before the wake of the control's own class. The callback may delete the control
  // or put it back to sleep: nothing of it is touched after, and each class checks (WakeCheck) before its own wake.
  callScript("onWake");
  return true;
}

void GuiControl::onSleep()
{
  if (!mAwake || mSleeping)
    return;
  if (GuiControlProfile* profile = mProfile)
    profile->decRefCount();
  // Focus and mouse lock are given up before the script is told, so an "onSleep" callback finds
  // the control without them.
  clearFirstResponder();
  mouseUnlock();
  // The script hears of the sleep while the control is still awake. The callback may delete it: classes whose own
  // sleep follows the base's check that it is still there.
  SimObjectPtr<GuiControl> self(this);
  // The flag stops a nested sleep and tells the destructor that the profile's count was already
  // dropped above.
  mSleeping = true;
  callScript("onSleep");
  if (!self)
    return;
  mSleeping = false;
  mAwake = false;
}

void GuiControl::inspectPreApply()
{
  if (smEditorHooks)
    smEditorHooks->controlInspectPreApply(this);
  // Together with inspectPostApply this puts the control through onSleep before its fields change
  // and through onWake after, so the wake works with the new values. mAwake is turned back on in
  // between because inspectPostApply reads it to know that a wake is due. The canvas is left out
  // of both halves.
  if (mAwake && !dynamic_cast<GuiCanvas*>(this))
  {
    SimObjectPtr<GuiControl> self(this);
    onSleep();
    if (self)
      mAwake = true;
  }
}

void GuiControl::inspectPostApply()
{
  SimObjectPtr<GuiControl> self(this);
  if (mAwake && !dynamic_cast<GuiCanvas*>(this))
  {
    // onWake refuses a control that is marked awake, so the flag has to go first.
    mAwake = false;
    onWake();
  }
  if (self && smEditorHooks)
    smEditorHooks->controlInspectPostApply(this);
}

void GuiControl::setControlProfile(GuiControlProfile* profile)
{
  GuiControlProfile* old = mProfile;
  if (profile == old)
    return;
  // Waking took a count on the profile set at that time, and sleeping drops one from the profile
  // set then. The count therefore has to move to the new profile while the control is awake; a
  // sleeping control holds none.
  if (mAwake)
  {
    if (profile)
      profile->incRefCount();
    if (old)
      old->decRefCount();
  }
  assignCountedProfile(mProfile, profile);
}

//---------------------------------------------------------------------------------------------------------------
// Size and position

void GuiControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  const Point2I actualExtent(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
  // With the size unchanged this is a plain move: children keep their places, which are relative
  // to this control, and neither childResized nor a repaint request follows.
  if (actualExtent == mBounds.extent)
  {
    mBounds.point = newPosition;
    return;
  }
  SimObjectPtr<GuiControl> self(this);
  // Marks the area the control covers now. The second setUpdate below marks the new area, so that
  // both the uncovered and the newly covered parts are drawn again.
  setUpdate();
  const Point2I oldExtent = mBounds.extent;
  // The children are resized while mBounds still has the old extent, so both extents are passed
  // along; a child must work from these and not read the parent's bounds.
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child)
      child->parentResized(oldExtent, actualExtent);
  if (!self)
    return;
  mBounds.set(newPosition.x, newPosition.y, actualExtent.x, actualExtent.y);
  if (GuiControl* parent = getParent())
    parent->childResized(this);
  if (self)
    setUpdate();
}

void GuiControl::setPosition(const Point2I& point)
{
  resize(point, mBounds.extent);
}

void GuiControl::setExtent(const Point2I& extent)
{
  resize(mBounds.point, extent);
}

void GuiControl::setBounds(const RectI& bounds)
{
  resize(bounds.point, bounds.extent);
}

void GuiControl::setLeft(S32 x)
{
  resize(Point2I(x, mBounds.point.y), mBounds.extent);
}

void GuiControl::setTop(S32 y)
{
  resize(Point2I(mBounds.point.x, y), mBounds.extent);
}

void GuiControl::setWidth(S32 w)
{
  // Like the other setters here this goes through resize, so the minimum applies: setWidth(3) with
  // a minimum of 8 gives 8.
  resize(mBounds.point, Point2I(w, mBounds.extent.y));
}

void GuiControl::setHeight(S32 h)
{
  resize(mBounds.point, Point2I(mBounds.extent.x, h));
}

void GuiControl::childResized(GuiControl*) {}

void GuiControl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
  S64 x = mBounds.point.x, y = mBounds.point.y;
  S64 w = mBounds.extent.x, h = mBounds.extent.y;
  // The "left" and "top" rules are passed as the moving rule: they keep the distance to the right
  // or bottom edge. A control at x = 500 in a parent going from 640 to 800 ends up at 660 with its
  // width unchanged.
  applySizing(mHorizSizing, x, w, oldParentExtent.x, newParentExtent.x, horizResizeCenter, horizResizeWidth,
              horizResizeLeft, horizResizeRelative);
  applySizing(mVertSizing, y, h, oldParentExtent.y, newParentExtent.y, vertResizeCenter, vertResizeHeight,
              vertResizeTop, vertResizeRelative);
  resize(Point2I(clampToS32(x), clampToS32(y)), Point2I(clampToS32(w), clampToS32(h)));
}

void GuiControl::setVisible(bool value)
{
  mVisible = value;
  setUpdate();
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child)
      child->clearFirstResponder();
  // Hiding or showing is reported like a change of size, which lets a parent class that arranges
  // its children lay them out again. The base childResized does nothing.
  if (GuiControl* parent = getParent())
    parent->childResized(this);
}

void GuiControl::setActive(bool value)
{
  mActive = value;
  // An inactive control gives up the focus, provided that it is the one its parent has recorded.
  if (!mActive)
    clearFirstResponder();
  if (mVisible && mAwake)
    setUpdate();
}

void GuiControl::getScrollLineSizes(U32* rowHeight, U32* columnWidth)
{
  *rowHeight = 30;
  *columnWidth = 30;
}

bool GuiControl::pointInControl(const Point2I& parentCoordPoint)
{
  // The differences are taken in 64 bits so that they cannot overflow. The left and top edges
  // belong to the control, the right and bottom ones do not: at x = 10 with a width of 20 it holds
  // 10 to 29.
  const S64 x = S64(parentCoordPoint.x) - mBounds.point.x;
  const S64 y = S64(parentCoordPoint.y) - mBounds.point.y;
  return x >= 0 && y >= 0 && x < mBounds.extent.x && y < mBounds.extent.y;
}

GuiControl* GuiControl::findHitControl(const Point2I& pt, S32 initialLayer)
{
  // Goes from the last child to the first, the reverse of the drawing order, so the control drawn
  // on top is found first.
  for (U32 i = size(); i-- > 0;)
  {
    GuiControl* child = static_cast<GuiControl*>(at(S32(i)));
    if (!child)
      continue;
    // A negative layer means no limit. The recursion below passes -1, so the limit applies to the
    // direct children of the control first asked, which on the canvas are the dialogs.
    if (initialLayer >= 0 && child->mLayer > initialLayer)
      continue;
    if (!child->mVisible || !child->pointInControl(pt))
      continue;
    const Point2I local(pt.x - child->mBounds.point.x, pt.y - child->mBounds.point.y);
    GuiControl* hit = child->findHitControl(local, -1);
    // A control may be transparent to the mouse (no hit): the controls beneath it are tried.
    if (!hit)
      continue;
    // A hit whose profile is missing or not modal does not count, and the next child beneath is
    // tried. When no child gives a usable hit the answer is this control itself, whose own profile
    // the caller one level up then tests.
    GuiControlProfile* profile = hit->mProfile;
    if (profile && profile->mModal)
      return hit;
  }
  return this;
}

//---------------------------------------------------------------------------------------------------------------
// Repaint, mouse lock, focus

void GuiControl::setUpdate()
{
  setUpdateRegion(Point2I(0, 0), mBounds.extent);
}

void GuiControl::setUpdateRegion(Point2I pos, Point2I ext)
{
  // One walk up the parents finds both the top control (the canvas, as getRoot) and the offset of pos on it (as
  // localToGlobalCoord): a resize marks regions several times, and each walk tests every parent's class.
  Point2I global = mAddSat(pos, mBounds.point);
  GuiControl* top = this;
  for (GuiControl* parent = getParent(); parent; parent = parent->getParent())
  {
    global = mAddSat(global, parent->mBounds.point);
    top = parent;
  }
  // A control that hangs under no canvas is not on the screen, so there is nothing to mark. The
  // first test also covers the canvas itself, which has no parent.
  if (top == this || !isOfClass(top, GuiCanvas::getStaticClassRep()))
    return;
  static_cast<GuiCanvas*>(top)->addUpdateRegion(global.x, global.y, ext.x, ext.y);
}

bool GuiControl::cursorInControl()
{
  GuiCanvas* root = getRoot();
  if (!root)
    return false;
  const Point2I cursor = root->getCursorPos();
  const Point2I global = localToGlobalCoord(Point2I(0, 0));
  // The same half-open rectangle as in pointInControl, here in canvas coordinates.
  return cursor.x >= global.x && cursor.y >= global.y && cursor.x < global.x + mBounds.extent.x &&
         cursor.y < global.y + mBounds.extent.y;
}

bool GuiControl::isMouseLocked()
{
  GuiCanvas* root = getRoot();
  return root && root->getMouseLockedControl() == this;
}

void GuiControl::mouseLock()
{
  if (GuiCanvas* root = getRoot())
    root->mouseLock(this);
}

void GuiControl::mouseLock(GuiControl* lockingControl)
{
  // The canvas is found from this control, but the lock goes to the control passed in, so one
  // control can lock the mouse for another.
  if (GuiCanvas* root = getRoot())
    root->mouseLock(lockingControl);
}

void GuiControl::mouseUnlock()
{
  if (GuiCanvas* root = getRoot())
    root->mouseUnlock(this);
}

bool GuiControl::isFirstResponder()
{
  GuiCanvas* root = getRoot();
  return root && root->getFirstResponder() == this;
}

void GuiControl::clearFirstResponder()
{
  // Each parent keeps a responder of its own. The walk clears those that name this control and
  // stops at the first that names another, so a focus held elsewhere in the tree is not disturbed.
  for (GuiControl* parent = getParent(); parent; parent = parent->getParent())
  {
    if (parent->mFirstResponder != this)
      break;
    parent->mFirstResponder = nullptr;
  }
}

void GuiControl::setFirstResponder(GuiControl* firstResponder)
{
  // The request climbs through every parent up to the top, and each level records the control if
  // its profile accepts key focus. Null or a control that refuses focus leaves the record here as
  // it was but is still passed up.
  if (firstResponder)
  {
    GuiControlProfile* profile = firstResponder->mProfile;
    if (profile && profile->mCanKeyFocus)
      mFirstResponder = firstResponder;
  }
  if (GuiControl* parent = getParent())
    parent->setFirstResponder(firstResponder);
}

void GuiControl::setFirstResponder()
{
  GuiControlProfile* profile = mProfile;
  GuiControl* parent = getParent();
  if (mAwake && mVisible && profile && profile->mCanKeyFocus && parent)
  {
    // Moving the focus may run code that deletes this control, so it is tested before the repaint
    // is marked.
    SimObjectPtr<GuiControl> self(this);
    parent->setFirstResponder(this);
    if (self)
      setUpdate();
  }
}

void GuiControl::makeFirstResponder(bool value)
{
  if (value)
    setFirstResponder();
  else
    clearFirstResponder();
}

void GuiControl::onLoseFirstResponder()
{
  setUpdate();
}

//---------------------------------------------------------------------------------------------------------------
// Tab order

bool GuiControl::isTabable() const
{
  GuiControlProfile* profile = mProfile;
  return profile && profile->mTabable;
}

GuiControl* GuiControl::findFirstTabable()
{
  // Children are searched before the control itself, so the deepest tabable control of the first
  // branch wins. Each level on the way back records it as its own responder; where nothing is
  // found below, the record stays.
  for (U32 i = 0; i < size(); ++i)
  {
    GuiControl* child = static_cast<GuiControl*>(at(S32(i)));
    if (GuiControl* found = child->findFirstTabable())
    {
      mFirstResponder = found;
      return found;
    }
  }
  if (isTabable() && mAwake && mVisible)
    return this;
  return nullptr;
}

GuiControl* GuiControl::findLastTabable(bool firstCall)
{
  if (firstCall)
    smCurResponder = nullptr;
  if (isTabable())
    smCurResponder = this;
  // This walk does not stop at a match. Each tabable control overwrites smCurResponder, a parent
  // before its children, so what is left at the end is the last one in tree order.
  for (U32 i = 0; i < size(); ++i)
    static_cast<GuiControl*>(at(S32(i)))->findLastTabable(false);
  mFirstResponder = smCurResponder;
  return smCurResponder;
}

GuiControl* GuiControl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
  if (firstCall)
    smPrevResponder = nullptr;
  // The walk first looks for the current responder and then takes the next control able to get the
  // focus. With siblings A, B and C and the focus on B, A is passed over because smPrevResponder
  // is still null, B sets it and C is returned. With the focus on C the result is null and the
  // caller has to wrap around.
  if (curResponder == this)
    smPrevResponder = this;
  else if (smPrevResponder && isTabable() && mAwake && mVisible && mActive)
    return this;

  GuiControl* found = nullptr;
  for (U32 i = 0; i < size() && !found; ++i)
    found = static_cast<GuiControl*>(at(S32(i)))->findNextTabable(curResponder, false);
  mFirstResponder = found;
  return found;
}

GuiControl* GuiControl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
  if (firstCall)
    smCurResponder = nullptr;
  // Candidates are remembered until the current responder turns up, and the last one before it is
  // the answer. With A, B and C and the focus on B, A is remembered and returned; with the focus
  // on A nothing was remembered and the result is null.
  if (curResponder == this)
    return smCurResponder;
  if (isTabable() && mAwake && mVisible && mActive)
    smCurResponder = this;

  GuiControl* found = nullptr;
  for (U32 i = 0; i < size() && !found; ++i)
    found = static_cast<GuiControl*>(at(S32(i)))->findPrevTabable(curResponder, false);
  mFirstResponder = found;
  return found;
}

GuiControl* GuiControl::findTabableWrappingInside(GuiControl* curResponder, bool firstCall, bool forward)
{
  if (firstCall)
    (forward ? smPrevResponder : smCurResponder) = nullptr;
  // A responder outside this subtree, or none at all, gives null and leaves the recorded responder
  // alone.
  if (!curResponder || !controlIsChild(curResponder))
    return nullptr;
  GuiControl* found = nullptr;
  for (U32 i = 0; i < size() && !found; ++i)
  {
    GuiControl* child = static_cast<GuiControl*>(at(S32(i)));
    found = forward ? child->findNextTabable(curResponder, false) : child->findPrevTabable(curResponder, false);
  }
  // The search ran off the end, so it starts over from the other side: with A, B and C and the
  // focus on C, going forward gives A, and from A going backward gives C.
  if (!found)
    found = forward ? findFirstTabable() : findLastTabable();
  mFirstResponder = found;
  return found;
}

//---------------------------------------------------------------------------------------------------------------
// Accelerators, keys and actions

void GuiControl::registerOwnAccelerator()
{
  if (!mAcceleratorKey || !*mAcceleratorKey)
    return;
  EventDescriptor descriptor;
  // A key text that cannot be read is skipped without a message, and the control then has no
  // accelerator.
  if (!ActionMap::createEventDescriptor(mAcceleratorKey, &descriptor))
    return;
  if (GuiCanvas* root = getRoot())
    root->addAcceleratorKey(this, 0, descriptor.eventCode, descriptor.flags);
}

void GuiControl::buildAcceleratorMap()
{
  // The control's own key is registered before those of its children, so entries reach the canvas
  // in tree order.
  registerOwnAccelerator();
  for (U32 i = 0; i < size(); ++i)
    static_cast<GuiControl*>(at(S32(i)))->buildAcceleratorMap();
}

void GuiControl::acceleratorKeyPress(U32)
{
  // An accelerator counts as the control's action, and onAction ignores it when the control is
  // inactive.
  onAction();
}

void GuiControl::acceleratorKeyRelease(U32) {}

bool GuiControl::onKeyDown(const GuiEvent& event)
{
  GuiControl* parent = getParent();
  // A key nobody has handled climbs from parent to parent until an override answers true. At the
  // top the answer is false, meaning the key was not used.
  return parent ? parent->onKeyDown(event) : false;
}

bool GuiControl::onKeyUp(const GuiEvent& event)
{
  GuiControl* parent = getParent();
  return parent ? parent->onKeyUp(event) : false;
}

bool GuiControl::onKeyRepeat(const GuiEvent& event)
{
  // The call is virtual, so a class that overrides just onKeyDown handles held keys too.
  return onKeyDown(event);
}

void GuiControl::onAction()
{
  if (!mActive)
    return;
  // Either the command text or the "onAction" method runs, not both: a control with a command does
  // not get the method call.
  if (mConsoleCommand && *mConsoleCommand)
    execConsoleCallback();
  else
    Con::executef(this, 1, "onAction");
}

void GuiControl::onMessage(GuiControl*, S32) {}

void GuiControl::onDialogPush()
{
  callScript("onDialogPush");
}

void GuiControl::onDialogPop()
{
  callScript("onDialogPop");
}

void GuiControl::messageSiblings(S32 message)
{
  GuiControl* parent = getParent();
  if (!parent)
    return;
  // Goes over a copy of the parent's children, since a sibling's onMessage may delete or add
  // controls. The sender is skipped.
  for (SimObjectPtr<GuiControl>& sibling : parent->getChildSnapshot())
    if (sibling && sibling != this)
      sibling->onMessage(this, message);
}

void GuiControl::setConsoleCommand(const char* command)
{
  mConsoleCommand = StringTable::insert(command ? command : "", true);
}

const char* GuiControl::execConsoleCallback()
{
  if (!mConsoleCommand || !*mConsoleCommand)
    return "";
  // Set right before the command runs so that its text can refer to this control. The variable is
  // global: if the command sets off another control's command, it holds that control's id from
  // then on.
  Con::setVariable("$ThisControl", getIdString());
  return Con::evaluate(mConsoleCommand, false);
}

const char* GuiControl::execAltConsoleCallback()
{
  if (!mAltConsoleCommand || !*mAltConsoleCommand)
    return "";
  Con::setVariable("$ThisControl", getIdString());
  return Con::evaluate(mAltConsoleCommand, false);
}

void GuiControl::setVariable(const char* value)
{
  // A control without a variable name ignores the value; the integer and float versions below do
  // the same.
  if (mConsoleVariable && *mConsoleVariable)
    Con::setVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value)
{
  if (mConsoleVariable && *mConsoleVariable)
    Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value)
{
  if (mConsoleVariable && *mConsoleVariable)
    Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::getVariable()
{
  if (mConsoleVariable && *mConsoleVariable)
    return Con::getVariable(mConsoleVariable);
  // Null says that no variable is named, which a caller can tell apart from a variable whose value
  // is empty.
  return nullptr;
}

const char* GuiControl::getScriptValue()
{
  return nullptr;
}

void GuiControl::setScriptValue(const char*) {}

const char* GuiControl::getGUIString(S32 id)
{
  // A language table answers through its "getString" method; "" means it has no such string.
  auto lookUp = [id](SimObject* table) -> const char* {
    // 16 characters are enough for any S32: "-2147483648" takes 11 and the terminator.
    char idText[16];
    std::snprintf(idText, sizeof(idText), "%d", id);
    const char* text = Con::executef(table, 2, "getString", idText);
    return text && *text ? text : nullptr;
  };
  // The nearest control, starting with this one, that has a table or names one gives the answer.
  // If its table lacks the string the result is null; tables named further up are not tried.
  for (GuiControl* control = this; control; control = control->getParent())
  {
    if (SimObject* table = control->mLangTable)
      return lookUp(table);
    if (control->mLangTableName && *control->mLangTableName)
    {
      const std::string variable = langTableVariable(control->mLangTableName);
      // The variable holds the object id of the table. When it is not set the id is 0, no table is
      // found and the result is null.
      SimObject* table = Sim::findObjectById(SimObjectId(Con::getIntVariable(variable.c_str(), 0)));
      if (!table || !AbstractClassRep::isSubclassOf(table->getClassName(), "LangTable"))
        return nullptr;
      // Cached on the control that names the table, so other controls beneath it find it there as
      // well, until onWake clears it.
      control->mLangTable = table;
      return lookUp(table);
    }
  }
  return nullptr;
}

//---------------------------------------------------------------------------------------------------------------
// Events

bool GuiControl::onInputEvent(const InputEvent&)
{
  return false;
}

void GuiControl::onMouseUp(const GuiEvent&) {}
void GuiControl::onMouseDown(const GuiEvent&) {}

void GuiControl::onMouseMove(const GuiEvent& event)
{
  // Moves that no class handles climb the tree, and a hidden or sleeping control on the way ends
  // the climb.
  if (!mVisible || !mAwake)
    return;
  if (GuiControl* parent = getParent())
    parent->onMouseMove(event);
}

void GuiControl::onMouseDragged(const GuiEvent&) {}
void GuiControl::onMouseEnter(const GuiEvent&) {}
void GuiControl::onMouseLeave(const GuiEvent&) {}

bool GuiControl::onMouseWheelUp(const GuiEvent& event)
{
  // True means handled: the wheel event ends at a hidden or sleeping control instead of reaching
  // the parents behind it.
  if (!mVisible || !mAwake)
    return true;
  GuiControl* parent = getParent();
  return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiControl::onMouseWheelDown(const GuiEvent& event)
{
  if (!mVisible || !mAwake)
    return true;
  GuiControl* parent = getParent();
  return parent ? parent->onMouseWheelDown(event) : false;
}

void GuiControl::onRightMouseDown(const GuiEvent&) {}
void GuiControl::onRightMouseUp(const GuiEvent&) {}
void GuiControl::onRightMouseDragged(const GuiEvent&) {}
void GuiControl::onMiddleMouseDown(const GuiEvent&) {}
void GuiControl::onMiddleMouseUp(const GuiEvent&) {}
void GuiControl::onMiddleMouseDragged(const GuiEvent&) {}

bool GuiControl::onMouseDownEditor(const GuiEvent&, Point2I)
{
  return false;
}

bool GuiControl::onMouseUpEditor(const GuiEvent&, Point2I)
{
  return false;
}

bool GuiControl::onRightMouseDownEditor(const GuiEvent&, Point2I)
{
  return false;
}

bool GuiControl::onMouseDraggedEditor(const GuiEvent&, Point2I)
{
  return false;
}

void GuiControl::onChildRemoved(GuiControl*) {}
void GuiControl::onChildAdded(GuiControl*) {}
void GuiControl::onPreRender() {}

void GuiControl::getCursor(GuiCursor*&, bool&, const GuiEvent&)
{
  // While this control holds the mouse the pushed cursor stays, so it does not change in the
  // middle of a drag. Resetting to -1 makes sure the pushed cursor is popped once.
  if (smCursorChanged != -1 && !isMouseLocked())
  {
    Input::popCursor();
    smCursorChanged = -1;
  }
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

void GuiControl::onRender(Point2I offset, const RectI& updateRect)
{
  const RectI ctrlRect(offset, mBounds.extent);
  // Fill and border come before the children, which therefore appear on top of them. offset is the
  // control's position on the canvas, not within its parent.
  if (GuiControlProfile* profile = mProfile)
  {
    if (profile->mOpaque)
      dglDrawRectFill(ctrlRect, profile->mFillColor);
    if (profile->mBorder)
      renderBorder(ctrlRect, profile);
  }
  renderChildControls(offset, updateRect);
}

void GuiControl::renderChildControls(Point2I offset, const RectI& updateRect)
{
  // Walked over a copy: a render may delete a control.
  const PooledChildren children(this);
  for (size_t i = 0; i < children.size(); ++i)
  {
    GuiControl* child = children[i];
    if (!child || !child->mVisible)
      continue;
    const Point2I childPosition = mAddSat(offset, child->mBounds.point);
    RectI childClip(childPosition, child->mBounds.extent);
    // intersect also narrows childClip to the part to be drawn, so a child outside the update area
    // is skipped. An update area of 100 by 100 at (0, 0) and a 50 by 50 child at (80, 80) leave a
    // clip of 20 by 20 at (80, 80).
    if (childClip.intersect(updateRect))
    {
      // Clip and culling are set anew for each child because the sibling drawn before may have
      // changed them.
      dglSetClipRect(childClip);
      glDisable(GL_CULL_FACE);
      child->onRender(childPosition, childClip);
    }
  }
}

void GuiControl::renderJustifiedText(Point2I offset, Point2I extent, const char* text)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  if (!font || !text)
    return;
  const S32 textWidth = S32(font->getStrWidth(text));
  Point2I start(0, 0);
  // A text wider than the space starts at the left edge whatever the justification.
  if (textWidth <= extent.x)
  {
    // For a text 40 wide in a space of 100, right alignment starts it at 60 and centering at 30;
    // any other alignment leaves it at 0.
    if (profile->mAlignment == GuiControlProfile::RightJustify)
      start.x = extent.x - textWidth;
    else if (profile->mAlignment == GuiControlProfile::CenterJustify)
      start.x = (extent.x - textWidth) / 2;
  }
  // Centered vertically with no lower limit: a font 16 high in a space of 10 starts at -3 and
  // sticks out evenly above and below.
  start.y = mClampToS32((S64(extent.y) - S32(font->getHeight())) / 2);
  dglDrawText(font, mAddSat(offset, start), text, profile->mFontColors, 9);
}

bool GuiControl::renderTooltip(Point2I cursorPos, const char* tipText)
{
  if (!mAwake)
    return false;
  // A text passed in takes precedence over the control's own tooltip field. Without either, false
  // is returned and nothing is drawn.
  const char* text = tipText && *tipText ? tipText : mTooltip;
  if (!text || !*text)
    return false;
  GuiCanvas* root = getRoot();
  if (!root)
    return false;

  // Without a tooltip profile the control's own is taken and kept in the field, so later tips use
  // it too.
  if (!mTooltipProfile)
    assignCountedProfile(mTooltipProfile, mProfile);
  GuiControlProfile* tipProfile = mTooltipProfile;
  GFont* font = tipProfile ? tipProfile->getFont() : nullptr;
  if (!font)
    return false;

  const S32 textWidth = S32(font->getStrWidth(text));
  const S32 fontHeight = S32(font->getHeight());
  // The extra 8 and 4 pixels leave a margin of 4 at each side of the text and 2 above and below.
  const Point2I boxExtent(textWidth + 8, fontHeight + 4);
  Point2I boxPos(cursorPos.x, cursorPos.y + 22);

  S32 windowWidth = 0, windowHeight = 0;
  Platform::getWindowSize(windowWidth, windowHeight);
  // Near the right edge the box is pushed back to end 5 pixels inside the window: with a window
  // 800 wide, the cursor at 780 and a box of 100, it starts at 695.
  if (windowWidth < cursorPos.x + boxExtent.x + 5)
    boxPos.x = windowWidth - boxExtent.x - 5;
  // Near the bottom the box flips above the cursor instead of sliding up over it: in a window 600
  // high with the cursor at 590 and a box of 18, y goes from 612 to 567.
  if (windowHeight < boxPos.y + boxExtent.y + 5)
    boxPos.y = cursorPos.y - boxExtent.y - 5;

  // The clip is saved and put back at the end, so the caller goes on drawing with the one it had
  // set.
  const RectI oldClip = dglGetClipRect();
  const RectI box(boxPos, boxExtent);
  dglSetClipRect(box);
  dglDrawRectFill(box, tipProfile->mFillColor);
  dglDrawRect(box, tipProfile->mBorderColor);
  const ColorI& fontColor = tipProfile->mFontColors[0];
  dglSetBitmapModulation(ColorF(fontColor.red / 255.0f, fontColor.green / 255.0f, fontColor.blue / 255.0f,
                                fontColor.alpha / 255.0f));
  GuiControlProfile* ownProfile = mProfile;
  dglDrawText(font,
              Point2I(boxPos.x + (boxExtent.x - textWidth) / 2, boxPos.y + (boxExtent.y - fontHeight) / 2), text,
              ownProfile ? ownProfile->mFontColors : nullptr, 9);
  dglSetClipRect(oldClip);
  return true;
}
