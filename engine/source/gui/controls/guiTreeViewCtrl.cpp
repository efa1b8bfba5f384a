/*
 * Keeps a tree of items and shows it as a grid of one column with one row for each shown item.
 * Items sit in a store indexed by id and are linked by parent, child and sibling pointers;
 * buildVisibleTree flattens those links into the row list that drawing, hit tests and the mouse
 * code read, so a change to links or expansion shows once the rows are built again. An item either
 * holds its own text or stands for a sim object, whose name and expanded flag are then read from
 * the object. Script callbacks may delete items or the control itself, so code that goes on after
 * one checks a guarded pointer first and finds its item again by id.
 */
#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(GuiTreeViewCtrl);

// Paths are separated by colons, and a path's position is its index in the icon table. These five
// names fill slots 0 to 4; the colon at the end does not add a sixth.
const char* const GuiTreeViewCtrl::DefaultIconList =
    "common/gui/images/default:common/gui/images/simgroup:common/gui/images/simgroupClosed:"
    "common/gui/images/simgroupSelected:common/gui/images/simgroupSelectedClosed:";

// Matches the whole name with case, in table order. A null or unknown name gets DefaultIcon, so
// insertItem can pass on whatever icon name it was given. renderCell skips an index whose slot
// holds no texture.
S32 GuiTreeViewCtrl::classIcon(const char* className)
{
  static const struct
  {
    const char* name;
    S32 icon;
  } table[] = {
      {"SimGroup", 1},          {"AudioEmitter", 5},   {"Camera", 6},
      {"fxFoliageReplicator", 7}, {"fxLight", 8},      {"fxShapeReplicator", 9},
      {"fxSunLight", 10},       {"Interior", 12},      {"InteriorInstance", 12},
      {"Lightning", 13},        {"MissionArea", 16},   {"ParticleEmitter", 17},
      {"ParticleEmitterNode", 17}, {"Path", 18},       {"PathMarker", 19},
      {"Marker", 19},           {"PhysicalZone", 20},  {"Precipitation", 21},
      {"Item", 22},             {"Sky", 23},           {"TSStatic", 24},
      {"Sun", 25},              {"Terrain", 26},       {"TerrainBlock", 26},
      {"Trigger", 27},          {"Water", 28},         {"WaterBlock", 28},
  };
  if (className)
    for (const auto& entry : table)
      if (std::strcmp(entry.name, className) == 0)
        return entry.icon;
  return GuiTreeViewCtrl::DefaultIcon;
}

namespace {

// Scales each channel from 0-255 to 0-1: 255 becomes 1.0 and 51 becomes 0.2.
ColorF treeModulation(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

// Removes every element equal to the value and keeps the order of the rest. A value that is not in
// the list changes nothing, so callers need not look first.
template <class T>
void eraseValue(std::vector<T>& list, const T& value)
{
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <class T>
bool containsValue(const std::vector<T>& list, const T& value)
{
  return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

GuiTreeViewCtrl::GuiTreeViewCtrl()
{
  // One column and no rows; buildVisibleTree sets the row count later.
  mSize.set(1, 0);
  mActive = true;
}

// An item is in just one of three places: its slot in the store, the free list or the retired
// list. destroyItem empties the slot before it chains the item into the free list, so nothing is
// deleted twice here.
GuiTreeViewCtrl::~GuiTreeViewCtrl()
{
  for (Item* item : mItems)
    delete item;
  while (mFreeList)
  {
    // The link has to be read before the item that holds it is deleted.
    Item* next = mFreeList->mNext;
    delete mFreeList;
    mFreeList = next;
  }
  for (Item* item : mRetired)
    delete item;
}

void GuiTreeViewCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("TreeView");
  addField("tabSize", TypeS32, Offset(mTabSize, GuiTreeViewCtrl));
  addField("textOffset", TypeS32, Offset(mTextOffset, GuiTreeViewCtrl));
  addField("fullRowSelect", TypeBool, Offset(mFullRowSelect, GuiTreeViewCtrl));
  // onWake overwrites this value when the profile asks for automatic height.
  addField("itemHeight", TypeS32, Offset(mItemHeight, GuiTreeViewCtrl));
  // Also governs waking: when set, onWake empties the tree and has the script fill it and define
  // its icons.
  addField("destroyTreeOnSleep", TypeBool, Offset(mDestroyOnSleep, GuiTreeViewCtrl));
  addField("MouseDragging", TypeBool, Offset(mSupportMouseDragging, GuiTreeViewCtrl));
  // When off, addSelection clears the old selection before it selects an item by its id.
  addField("MultipleSelections", TypeBool, Offset(mMultipleSelections, GuiTreeViewCtrl));
  addField("DeleteObjectAllowed", TypeBool, Offset(mDeleteObjectAllowed, GuiTreeViewCtrl));
  addField("DragToItemAllowed", TypeBool, Offset(mDragToItemAllowed, GuiTreeViewCtrl));
  endGroup("TreeView");
}

// If a script callback of this control is still running, destroyTree only retires the items, and
// leaveCallback or the destructor deletes them later.
void GuiTreeViewCtrl::onRemove()
{
  destroyTree();
  Parent::onRemove();
}

//---------------------------------------------------------------------------------------------------------------
// Script callbacks

const char* GuiTreeViewCtrl::raise(const char* callback, S32 argc, const char* a, const char* b, const char* c)
{
  // The callback may delete this control, and the guard then reads as null. From that point not
  // even the depth counter may be touched, so the method returns at once. Callers that go on using
  // members after raise need a guard of their own.
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  ++mCallbackDepth;
  const char* result = "";
  // The count given to executef includes the callback's name: argc 2 passes 3. Any argc outside 0
  // to 2 passes all three arguments.
  switch (argc)
  {
  case 0: result = Con::executef(this, 1, callback); break;
  case 1: result = Con::executef(this, 2, callback, a); break;
  case 2: result = Con::executef(this, 3, callback, a, b); break;
  default: result = Con::executef(this, 4, callback, a, b, c); break;
  }
  if (!self)
    return "";
  leaveCallback();
  return result ? result : "";
}

// Callbacks can nest, so retired items are deleted only when the outermost one returns. Going from
// depth 2 to 1 keeps them, since the outer caller may still hold pointers; going from 1 to 0 frees
// them.
void GuiTreeViewCtrl::leaveCallback()
{
  if (--mCallbackDepth == 0 && !mRetired.empty())
  {
    for (Item* item : mRetired)
      delete item;
    mRetired.clear();
  }
}

void GuiTreeViewCtrl::runAltCommand()
{
  if (mAltConsoleCommand && *mAltConsoleCommand)
  {
    // Does the same depth counting as raise, because the evaluated command can just as well
    // destroy the tree or the control.
    ++mCallbackDepth;
    SimObjectPtr<GuiTreeViewCtrl> self(this);
    Con::evaluate(mAltConsoleCommand, false);
    if (self)
      leaveCallback();
  }
}

//---------------------------------------------------------------------------------------------------------------
// Item store

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::getItem(S32 id) const
{
  // Ids start at 1 and item n sits in slot n - 1: with three slots, ids 1 to 3 are looked up while
  // 0 and 4 give null. The slot of a removed item is null too, so callers must check the result
  // even for an id that was once valid.
  if (id < 1 || id > S32(mItems.size()))
    return nullptr;
  return mItems[size_t(id - 1)];
}

// Returns a blank item that is not linked into the tree; the caller links it. Freed items are used
// first and keep their id: after item 4 is removed, the next new item is number 4 again. An id
// kept across a removal may therefore name a different item.
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::createItem(S32 icon)
{
  Item* item;
  if (mFreeList)
  {
    item = mFreeList;
    mFreeList = item->mNext;
    // destroyItem left this slot null, so the item goes back where its id points.
    mItems[size_t(item->mId - 1)] = item;
  }
  else
  {
    item = new Item;
    mItems.push_back(item);
    // Taken after the push, so the id is the slot index plus one.
    item->mId = S32(mItems.size());
  }
  item->mState = 0;
  item->mTabLevel = 0;
  item->mParent = item->mChild = item->mNext = item->mPrevious = nullptr;
  // Icon 0 stands for no choice and becomes the default.
  item->mIcon = icon ? icon : DefaultIcon;
  item->mTextWidth = 0;
  item->mNormalImage = item->mExpandedImage = 0;
  item->mText.clear();
  item->mValue.clear();
  item->mObject = nullptr;
  ++mItemCount;
  return item;
}

void GuiTreeViewCtrl::destroyItem(Item* item)
{
  // The object of an inspector item is only let go: a set does not own its members, so removing the items of a
  // set that went away must not take other objects with it. deleteSelection deletes what the user chose.
  item->mObject = nullptr;
  item->mText.clear();
  item->mValue.clear();
  // The neighbours, the parent's first child and the root are mended while the item's own links
  // are still intact; clearing the links first would cut off the siblings after it.
  if (item->mPrevious)
    item->mPrevious->mNext = item->mNext;
  if (item->mNext)
    item->mNext->mPrevious = item->mPrevious;
  if (item->mParent && item->mParent->mChild == item)
    item->mParent->mChild = item->mNext;
  if (mRoot == item)
    mRoot = item->mNext;
  // The child link is dropped without being followed. Children must already be gone, as
  // destroyChildren sees to, or they would keep pointing to a freed parent.
  item->mParent = item->mNext = item->mPrevious = item->mChild = nullptr;
  item->mState = 0;
  // The id stays in the item, because createItem uses it to find this slot again.
  mItems[size_t(item->mId - 1)] = nullptr;
  // Both lists hold raw pointers, and the item's memory will be reused, so an entry left behind
  // would later show up as some other item.
  eraseValue(mSelectedItems, item);
  eraseValue(mVisibleItems, item);
  // From here mNext links the free list and no longer names a sibling.
  item->mNext = mFreeList;
  mFreeList = item;
  --mItemCount;
}

// Works from the deepest level up, so each item is childless when destroyed. The item passed in
// stays, and its child pointer ends up null because destroyItem moves it on with each first child
// removed.
void GuiTreeViewCtrl::destroyChildren(Item* item)
{
  Item* child = item->mChild;
  while (child)
  {
    // Read in advance, because destroyItem reuses mNext for the free list.
    Item* next = child->mNext;
    destroyChildren(child);
    destroyItem(child);
    child = next;
  }
}

void GuiTreeViewCtrl::destroyTree()
{
  // While a script callback runs, the code that raised it may still hold item pointers: the items are kept until
  // the callback has returned.
  auto drop = [this](Item* item) {
    item->mObject = nullptr;
    if (mCallbackDepth > 0)
      mRetired.push_back(item);
    else
      delete item;
  };
  for (Item* item : mItems)
    if (item)
      drop(item);
  // Free items go as well: their ids belong to the store that is emptied next, and createItem
  // would use such an id to index past its end.
  while (mFreeList)
  {
    Item* next = mFreeList->mNext;
    drop(mFreeList);
    mFreeList = next;
  }
  // Ids start again at 1 after this. mSelectedIds is left alone, so syncSelection can select
  // matching rows again once the tree has been refilled.
  mItems.clear();
  mVisibleItems.clear();
  mSelectedItems.clear();
  mRoot = nullptr;
  mItemCount = 0;
  mSelectedItem = 0;
  mInstantGroup = 0;
  mMaxWidth = 0;
  mMouseOverCell.set(-1, -1);
}

S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* iconName,
                                S32 normalImage, S32 expandedImage)
{
  // Parent 0 means the top level. The range test must come before the slot is read, and a slot in
  // range can still be empty when its item was removed. Both failures return 0, which is never an
  // item's id.
  if (parentId < 0 || parentId > S32(mItems.size()))
  {
    Con::errorf("GuiTreeViewCtrl::insertItem: invalid parent id!");
    return 0;
  }
  Item* parent = nullptr;
  if (parentId != 0)
  {
    parent = mItems[size_t(parentId - 1)];
    if (!parent)
    {
      Con::errorf("GuiTreeViewCtrl::insertItem: parent item invalid!");
      return 0;
    }
  }
  // Image indices are single bytes: larger ones (or negative ones) would name another image.
  auto checkImage = [](S32& image) {
    if (image < 0 || image > MaxImageIndex)
    {
      Con::errorf("GuiTreeViewCtrl::insertItem: image index %d is out of range (0-%d)!", image, S32(MaxImageIndex));
      image = 0;
    }
  };
  // A bad image index does not stop the insertion: it is reported and replaced with 0.
  checkImage(normalImage);
  checkImage(expandedImage);

  // The icon name is looked up as a class name, not as a path.
  Item* item = createItem(classIcon(iconName));
  item->mText = text ? text : "";
  item->mValue = value ? value : "";
  item->mNormalImage = normalImage;
  item->mExpandedImage = expandedImage;
  // Needs the text, so it comes after the assignment.
  refreshTextWidth(item);

  // Rows already built stay as they are when the new item comes after all of them.
  const bool rowsCurrent = !(mTreeState & (RebuildVisible | BuildingVisTree));
  if (!parent)
  {
    if (!mRoot)
      mRoot = item;
    else
    {
      // Top-level items have no parent holding them, so the end is found by walking the siblings
      // from the root.
      Item* last = mRoot;
      while (last->mNext)
        last = last->mNext;
      last->mNext = item;
      item->mPrevious = last;
    }
    mTreeState |= RebuildVisible;
  }
  else
  {
    linkAsLastChild(item, parent);
    // A child added under a collapsed parent changes no row, so the list is not marked for
    // rebuilding on its account.
    if (isExpanded(parent))
      mTreeState |= RebuildVisible;
  }
  // Tries the cheap way first, but only when the rows were up to date before this insertion; an
  // older pending change still needs the full build.
  if ((mTreeState & RebuildVisible) && rowsCurrent && appendVisibleItem(item))
    mTreeState &= ~U32(RebuildVisible);
  // During a build this call returns at once and the flag stays set, so the next insertion does a
  // full build.
  if (mTreeState & RebuildVisible)
    buildVisibleTree();
  return item->mId;
}

bool GuiTreeViewCtrl::editItem(S32 id, const char* text, const char* value)
{
  Item* item = getItem(id);
  if (!item)
  {
    Con::errorf("GuiTreeViewCtrl::editItem: invalid item id!");
    return false;
  }
  // The text of such an item is made from its object each time it is needed, so there is nothing
  // here to edit.
  if (item->isInspectorData())
  {
    Con::errorf("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", id);
    return false;
  }
  item->mText = text ? text : "";
  item->mValue = value ? value : "";
  refreshTextWidth(item);
  // A new text can change the widest row, and with it the cell size.
  buildVisibleTree();
  return true;
}

bool GuiTreeViewCtrl::removeItem(S32 id)
{
  // Id 0 stands for the whole tree, as parent 0 stands for the top level in insertItem.
  if (id == 0)
  {
    destroyTree();
    buildVisibleTree();
    return true;
  }
  Item* item = getItem(id);
  if (!item)
    return false;
  // Children go first, because destroyItem does not follow the child link.
  destroyChildren(item);
  destroyItem(item);
  buildVisibleTree();
  return true;
}

void GuiTreeViewCtrl::removeAllChildren(S32 id)
{
  Item* item = getItem(id);
  if (!item)
    return;
  destroyChildren(item);
  buildVisibleTree();
}

// The flag has two homes: the object itself for an inspector item, the item's state bits for the
// others. An inspector item whose object is gone counts as collapsed.
bool GuiTreeViewCtrl::isExpanded(const Item* item) const
{
  if (!item)
    return false;
  if (item->isInspectorData())
  {
    SimObject* object = item->getObject();
    return object && object->isExpanded();
  }
  return (item->mState & Item::Expanded) != 0;
}

// Changes only the flag; the rows follow at the next buildVisibleTree.
void GuiTreeViewCtrl::setExpandedState(Item* item, bool expand)
{
  if (item->isInspectorData())
  {
    // Kept on the object, so that a tree built again, or another tree showing the same sets, finds them as
    // they were left.
    if (SimObject* object = item->getObject())
      object->setExpanded(expand);
    return;
  }
  if (expand)
    item->mState |= Item::Expanded;
  else
    item->mState &= ~U32(Item::Expanded);
}

// Expanding opens the item and each of its ancestors, so that it can be seen, while collapsing
// touches the item alone. If the item is already in the wanted state nothing happens, to its
// ancestors either. The rows are not rebuilt here.
bool GuiTreeViewCtrl::setItemExpanded(S32 id, bool expand)
{
  Item* item = getItem(id);
  if (!item)
  {
    Con::errorf("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
    return false;
  }
  if (isExpanded(item) == expand)
    return true;
  if (expand)
  {
    for (Item* at = item; at; at = at->mParent)
    {
      // The hook runs before the flag changes, so it still finds the item in its old state.
      if (at->isVirtualParent())
        onVirtualParentExpand(at);
      setExpandedState(at, true);
    }
  }
  else
  {
    if (item->isVirtualParent())
      onVirtualParentCollapse(item);
    setExpandedState(item, false);
  }
  return true;
}

// Tells whether the item can be opened, which is not the same as having child items now. A virtual
// parent may have its children built later: one without an object always counts, one with an
// object counts when its set has members. Otherwise a real child decides.
bool GuiTreeViewCtrl::isParent(const Item* item) const
{
  if (!item)
    return false;
  if (item->isVirtualParent())
  {
    if (!item->isInspectorData())
      return true;
    SimSet* set = dynamic_cast<SimSet*>(item->getObject());
    if (set && !set->empty())
      return true;
  }
  return item->mChild != nullptr;
}

// Searches in id order, not tree order, so of several items with the same text the lowest id wins.
// Returns 0 when nothing matches, unlike findItemByObjectId, which returns -1.
S32 GuiTreeViewCtrl::findItemByName(const char* name) const
{
  if (!name)
    return 0;
  for (const Item* item : mItems)
    if (item && !item->isInspectorData() && !item->mText.empty() && item->mText == name)
      return item->mId;
  return 0;
}

S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId) const
{
  for (const Item* item : mItems)
    if (item && item->getObject() && S32(item->getObject()->getId()) == objectId)
      return item->mId;
  return -1;
}

std::string GuiTreeViewCtrl::getTextToRoot(S32 id, const char* delimiter) const
{
  const Item* item = getItem(id);
  if (!item)
  {
    Con::errorf("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
    return std::string();
  }
  if (item->isInspectorData())
  {
    Con::errorf("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
    return std::string();
  }
  std::vector<const Item*> chain;
  // Collected from the item up to the root, so the text is put together from the back of the list.
  for (const Item* at = item; at; at = at->mParent)
    chain.push_back(at);
  std::string text;
  const char* delim = delimiter ? delimiter : "";
  // The decrement inside the test lets the unsigned index stop at 0 without wrapping. For a chain
  // of three it runs 2, 1, 0, and index 2, the root, gets no delimiter in front: "a", "b" and "c"
  // with "/" give "a/b/c".
  for (size_t i = chain.size(); i-- > 0;)
  {
    if (i + 1 != chain.size())
      text += delim;
    text += chain[i]->mText;
  }
  // Keeps the result within a 1024-byte buffer, counting the terminator.
  if (text.size() > 1023)
    text.resize(1023);
  return text;
}

// For object 1234 of class Item, the name Box gives "1234: Item - Box"; without a name, the
// internal name Box gives "1234: Item [Box]"; with neither it is "1234: Item". Longer texts are
// cut to fit the buffer. An object that is gone gives an empty text.
std::string GuiTreeViewCtrl::getDisplayText(const Item* item) const
{
  if (!item->isInspectorData())
    return item->mText;
  SimObject* object = item->getObject();
  if (!object)
    return std::string();
  char buffer[1024];
  const char* className = object->getClassName() ? object->getClassName() : "";
  if (object->getName() && *object->getName())
    std::snprintf(buffer, sizeof buffer, "%d: %s - %s", S32(object->getId()), className, object->getName());
  else if (object->getInternalName() && *object->getInternalName())
    std::snprintf(buffer, sizeof buffer, "%d: %s [%s]", S32(object->getId()), className, object->getInternalName());
  else
    std::snprintf(buffer, sizeof buffer, "%d: %s", S32(object->getId()), className);
  return buffer;
}

// Measured from the displayed text, so a renamed object gets a new width at the next refresh.
// Without a profile or font the width is 0.
S32 GuiTreeViewCtrl::textWidth(const Item* item) const
{
  GFont* font = mProfile ? mProfile->getFont() : nullptr;
  if (!font)
    return 0;
  const std::string text = getDisplayText(item);
  return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text.c_str())));
}

void GuiTreeViewCtrl::refreshTextWidth(Item* item)
{
  item->mTextWidth = textWidth(item);
}

//---------------------------------------------------------------------------------------------------------------
// Icons

bool GuiTreeViewCtrl::buildIconTable(const char* list)
{
  // Null selects the default list. A list that comes with further fields after a tab is cut at the
  // first tab.
  std::string names = list ? list : DefaultIconList;
  const size_t tab = names.find('\t');
  if (tab != std::string::npos)
    names.resize(tab);
  size_t start = 0;
  for (S32 index = 0; index < IconCount && start <= names.size(); ++index)
  {
    size_t end = names.find(':', start);
    if (end == std::string::npos)
      end = names.size();
    // A colon at the very end leaves no further name: "a:b:" fills two slots. Slots past the end
    // of the list keep the textures they had.
    if (end == names.size() && start == names.size())
      break;
    const std::string name = names.substr(start, end - start);
    // An empty name between two colons clears its slot but still counts: in "a::b" the name b
    // lands in slot 2.
    mIconTable[index] = name.empty() ? TextureHandle() : TextureHandle(name.c_str(), SingleLevelKeepTexture, false);
    start = end + 1;
  }
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// The visible list

void GuiTreeViewCtrl::buildVisibleTree(bool forceFull)
{
  // Building can lead back here, since buildItem calls removeItem for an item whose object is
  // gone. The inner call must not restart the list that the outer one is filling.
  if (mTreeState & BuildingVisTree)
    return;
  mTreeState |= BuildingVisTree;
  // Cleared before the walk, so that a change made during the build can set it again.
  mTreeState &= ~U32(RebuildVisible);
  mMaxWidth = 0;
  mVisibleItems.clear();
  for (Item* item = mRoot; item;)
  {
    // buildItem may remove the item, and its mNext would then lead into the free list.
    Item* next = item->mNext;
    buildItem(item, 0, forceFull);
    item = next;
  }
  // The cell is one unit wider than the widest row, except at the largest integer, where adding
  // one would overflow.
  setCellSize(Point2I(mMaxWidth < 0x7FFFFFFF ? mMaxWidth + 1 : mMaxWidth, getItemHeight()));
  setSize(Point2I(1, S32(mVisibleItems.size())));
  // The hovered row may have vanished with a collapse or removal.
  if (mMouseOverCell.y >= S32(mVisibleItems.size()))
    mMouseOverCell.set(-1, -1);
  // Runs once the rows are complete, because it matches the wanted ids against them.
  syncSelection();
  mTreeState &= ~U32(BuildingVisTree);
}

// Adds the item and then its shown descendants, depth first, so the list is in the order the rows
// appear on screen. An inactive or hidden control gets no rows.
void GuiTreeViewCtrl::buildItem(Item* item, S32 level, bool forceFull)
{
  if (!item || !mActive || !mVisible || !mProfile)
    return;
  // The object was deleted behind the tree's back. Removing the item takes its children along,
  // which is why the loops that call buildItem fetch the next sibling beforehand.
  if (item->isInspectorData() && !item->getObject())
  {
    removeItem(item->mId);
    return;
  }
  // When the hook refuses, neither the item nor anything below it gets a row.
  if (item->isVirtualParent() && !onVirtualParentBuild(item, forceFull))
    return;
  item->mTabLevel = level;
  mVisibleItems.push_back(item);
  noteRowWidth(item, level);
  // A full build goes on into collapsed items too.
  if (!isExpanded(item) && !forceFull)
    return;
  for (Item* child = item->mChild; child;)
  {
    Item* next = child->mNext;
    buildItem(child, level + 1, forceFull);
    child = next;
  }
}

void GuiTreeViewCtrl::noteRowWidth(Item* item, S32 level)
{
  if (!mProfile->getFont())
    return;
  refreshTextWidth(item);
  // The row needs its text, one tab and one item height per level, and the first bitmap. With text
  // 60, level 2, tab size 10, bitmap 16 and item height 20 that is 60 + 30 + 16 + 60 = 166. The
  // sum is made in 64 bits and clamped, so large script values cannot wrap to a negative width.
  const S64 rect0 = mProfile->mBitmapArrayRects.empty() ? 0 : mProfile->mBitmapArrayRects[0].extent.x;
  const S64 width = S64(item->mTextWidth) + S64(level + 1) * mTabSize + rect0 + S64(level + 1) * getItemHeight();
  const S32 clamped = S32(std::min<S64>(std::max<S64>(width, 0), 0x7FFFFFFF));
  mMaxWidth = std::max(mMaxWidth, clamped);
}

// A tree filled one item at a time (the last root, or the last child of the last expanded branch) would otherwise
// rebuild every row for every item added. The result is the rebuild's: the same rows, widths and sizes.
bool GuiTreeViewCtrl::appendVisibleItem(Item* item)
{
  // Wanted ids force the full build, because only that runs syncSelection. An item with a later
  // sibling or with children cannot simply go at the end.
  if (!mActive || !mVisible || !mProfile || !mSelectedIds.empty() || item->mNext || item->mChild)
    return false;
  // The item follows every visible row when each of its ancestors is expanded and the last of its siblings.
  S32 level = 0;
  for (Item* up = item->mParent; up; up = up->mParent, ++level)
    if (!isExpanded(up) || up->mNext || up->isVirtualParent() || up->isInspectorData())
      return false;
  // And the rows must end with the item just before it in tree order (a full build, which lists collapsed
  // branches too, does not): its previous sibling's last shown descendant, else its parent.
  const Item* before = item->mPrevious;
  // Steps down through the last child of each open branch. It stops at virtual parents and
  // inspector items, whose children depend on the build hook or the object.
  if (before)
    while (before->mChild && isExpanded(before) && !before->isVirtualParent() && !before->isInspectorData())
    {
      const Item* child = before->mChild;
      while (child->mNext)
        child = child->mNext;
      before = child;
    }
  else
    before = item->mParent;
  // With nothing before it, the item must be the very first row; otherwise the last row has to be
  // the item found above.
  if (mVisibleItems.empty() ? before != nullptr : mVisibleItems.back() != before)
    return false;
  item->mTabLevel = level;
  mVisibleItems.push_back(item);
  noteRowWidth(item, level);
  setCellSize(Point2I(mMaxWidth < 0x7FFFFFFF ? mMaxWidth + 1 : mMaxWidth, getItemHeight()));
  setSize(Point2I(1, S32(mVisibleItems.size())));
  return true;
}

// Selects rows that appeared after their id was asked for. It only adds, it never deselects.
void GuiTreeViewCtrl::syncSelection()
{
  for (Item* item : mVisibleItems)
  {
    SimObject* object = item->getObject();
    const S32 objectId = object ? S32(object->getId()) : 0;
    // The wanted list mixes item ids and object ids, so both are tried.
    const bool wanted = containsValue(mSelectedIds, item->mId) || (object && containsValue(mSelectedIds, objectId));
    if (!wanted)
      continue;
    bool present = false;
    // Two rows may show the same object; one entry in the selection is enough for it.
    for (const Item* selected : mSelectedItems)
      if (selected->mId == item->mId || (object && selected->getObject() == object))
        present = true;
    if (present)
      continue;
    item->mState |= Item::Selected;
    // The newest entry stands at the front, which the shift click uses as its anchor.
    mSelectedItems.insert(mSelectedItems.begin(), item);
  }
}

S32 GuiTreeViewCtrl::getVisibleRow(const Item* item) const
{
  for (size_t i = 0; i < mVisibleItems.size(); ++i)
    if (mVisibleItems[i] == item)
      return S32(i);
  return -1;
}

// Opens the ancestors so that the item has a row, rebuilds, then scrolls to it. False does not
// mean nothing happened: without a scroll control as parent, the expansion and the rebuild are
// already done.
bool GuiTreeViewCtrl::scrollVisible(Item* item)
{
  if (!item)
    return false;
  for (Item* at = item; at; at = at->mParent)
  {
    if (at->isVirtualParent() && !at->isInspectorData())
      onVirtualParentExpand(at);
    if (at != item && !isExpanded(at))
      setExpandedState(at, true);
  }
  // The rows follow the expansion at once, inside a scroll control or not.
  buildVisibleTree();
  GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
  if (!scroll)
  {
    Con::warnf("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
    return false;
  }
  const S32 row = getVisibleRow(item);
  if (row < 0)
  {
    Con::errorf("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
    return false;
  }
  const S32 height = getItemHeight();
  // Row 5 with height 20 starts at 100. The product is made in 64 bits, and the top is held low
  // enough that top plus height still fits in 32.
  const S64 top = S64(row) * height;
  scroll->scrollRectVisible(RectI(0, S32(std::min<S64>(top, 0x7FFFFFFF - height)), mMaxWidth, height));
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// Selection

bool GuiTreeViewCtrl::setItemSelected(S32 id, bool select)
{
  // The number is first taken as an item id and only then as an object id, so when both exist the
  // item wins.
  Item* item = getItem(id);
  if (!item)
    for (Item* candidate : mItems)
      if (candidate && candidate->getObject() && S32(candidate->getObject()->getId()) == id)
      {
        item = candidate;
        break;
      }
  if (!item)
    return false;

  SimObjectPtr<GuiTreeViewCtrl> self(this);
  // Only the id is kept across the callbacks; the item pointer may not outlive them.
  const S32 itemId = item->mId;
  if (select)
  {
    if (!containsValue(mSelectedIds, id))
      mSelectedIds.insert(mSelectedIds.begin(), id);
    addSelection(id);
    if (!self)
      return true;
    if (Item* now = getItem(itemId))
      onItemSelected(now);
  }
  else
  {
    SimObject* object = item->getObject();
    // The selection may have been recorded under either id, so both are erased. If one stayed,
    // syncSelection would select the row again at the next build.
    eraseValue(mSelectedIds, id);
    if (object)
      eraseValue(mSelectedIds, S32(object->getId()));
    item->mState &= ~U32(Item::Selected);
    eraseValue(mSelectedItems, item);
    char text[32];
    // The object is read here, before the callback, which may delete it.
    std::snprintf(text, sizeof text, "%d", object ? S32(object->getId()) : itemId);
    raise("onUnSelect", 1, text);
  }
  if (self)
    setUpdate();
  return true;
}

void GuiTreeViewCtrl::addSelection(S32 id)
{
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  Item* item = getItem(id);
  if (item)
  {
    if (!mMultipleSelections)
    {
      clearSelection();
      if (!self)
        return;
      // Clearing raises callbacks that may have removed the item.
      item = getItem(id);
      if (!item)
        return;
    }
    if (!containsValue(mSelectedIds, id))
      mSelectedIds.insert(mSelectedIds.begin(), id);
  }
  else
  {
    for (Item* candidate : mItems)
      if (candidate && candidate->getObject() && S32(candidate->getObject()->getId()) == id)
      {
        item = candidate;
        break;
      }
    if (item && item->isSelected())
      return;
    // Nothing has this id yet. It is remembered, and syncSelection selects the row once it exists.
    if (!item)
    {
      if (!mMultipleSelections)
      {
        clearSelection();
        if (!self)
          return;
      }
      if (!containsValue(mSelectedIds, id))
        mSelectedIds.insert(mSelectedIds.begin(), id);
      return;
    }
  }

  const S32 itemId = item->mId;
  item->mState |= Item::Selected;
  scrollVisible(item);
  // scrollVisible rebuilds the rows, and a rebuild can remove items, so the pointer is fetched
  // again.
  item = getItem(itemId);
  if (!item)
    return;
  // The rebuild's syncSelection may already have put the item in the list.
  bool present = false;
  for (const Item* selected : mSelectedItems)
    if (selected->mId == itemId)
      present = true;
  if (!present)
    mSelectedItems.insert(mSelectedItems.begin(), item);
  if (SimObject* object = item->getObject())
  {
    char text[32];
    std::snprintf(text, sizeof text, "%d", S32(object->getId()));
    raise("onAddSelection", 1, text);
  }
}

// Unlike setItemSelected with false, this raises onRemoveSelection instead of onUnSelect, and
// nothing at all for an item without an object.
void GuiTreeViewCtrl::removeSelection(S32 id)
{
  eraseValue(mSelectedIds, id);
  Item* item = getItem(id);
  if (!item)
    for (Item* candidate : mItems)
      if (candidate && candidate->getObject() && S32(candidate->getObject()->getId()) == id)
      {
        item = candidate;
        break;
      }
  if (!item)
    return;
  SimObject* object = item->getObject();
  if (object)
    eraseValue(mSelectedIds, S32(object->getId()));
  item->mState &= ~U32(Item::Selected);
  eraseValue(mSelectedItems, item);
  if (object)
  {
    char text[32];
    std::snprintf(text, sizeof text, "%d", S32(object->getId()));
    raise("onRemoveSelection", 1, text);
  }
}

void GuiTreeViewCtrl::clearSelection()
{
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  while (!mSelectedItems.empty())
  {
    Item* item = mSelectedItems.front();
    // Goes through setItemSelected, so the script gets onUnSelect for each item; onClearSelection
    // follows once at the end, even when nothing was selected.
    setItemSelected(item->mId, false);
    if (!self)
      return;
    // Whatever the callbacks did, the item leaves the list: the loop always ends.
    if (!mSelectedItems.empty() && mSelectedItems.front() == item)
    {
      item->mState &= ~U32(Item::Selected);
      mSelectedItems.erase(mSelectedItems.begin());
    }
  }
  mSelectedItems.clear();
  // Ids that never had a row are dropped too, or syncSelection would bring them back.
  mSelectedIds.clear();
  raise("onClearSelection");
}

void GuiTreeViewCtrl::onItemSelected(Item* item)
{
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  const S32 itemId = item->mId;
  // Worked out before the callbacks, after which the item may be gone. Only items that are not
  // parents raise onInspect after onSelect.
  const bool parent = isParent(item);
  char text[32];
  if (item->isInspectorData())
  {
    if (SimObject* object = item->getObject())
    {
      std::snprintf(text, sizeof text, "%d", S32(object->getId()));
      raise("onSelect", 1, text);
      if (!self)
        return;
      if (!parent)
        raise("onInspect", 1, text);
    }
  }
  else
  {
    std::snprintf(text, sizeof text, "%d", itemId);
    raise("onSelect", 1, text);
    if (!self)
      return;
    if (!parent)
      raise("onInspect", 1, text);
  }
  if (self)
    mSelectedItem = itemId;
}

// Gives -1 when nothing is selected, when the item holds only text, or when its object is gone.
S32 GuiTreeViewCtrl::getSelectedObjectId() const
{
  const Item* item = getItem(mSelectedItem);
  if (item && item->isInspectorData() && item->getObject())
    return S32(item->getObject()->getId());
  return -1;
}

std::string GuiTreeViewCtrl::getSelectedItemList() const
{
  std::string list;
  for (S32 id : mSelectedIds)
  {
    char piece[32];
    const int length = std::snprintf(piece, sizeof piece, "%d ", id);
    // Counts the terminator as well, so the text fits in 1024 bytes. An id is added whole or not
    // at all: at 1020 characters, the four of "345 " would make 1025 and the loop stops.
    if (list.size() + size_t(length) + 1 > 1024)
    {
      Con::errorf("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
      break;
    }
    list += piece;
  }
  return list;
}

//---------------------------------------------------------------------------------------------------------------
// Wake, sleep and frames

bool GuiTreeViewCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  if (!mProfile || mProfile->constructBitmapArray() <= 0)
  {
    Con::errorf("GuiTreeViewCtrl::onWake - the profile of %s (%d) has no bitmap array.", getName() ? getName() : "",
                S32(getId()));
    // The base is already awake at this point and has to be put back to sleep before the failure
    // is returned. The tree itself is left as it is.
    Parent::onSleep();
    return false;
  }
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  if (mDestroyOnSleep)
  {
    destroyTree();
    // The script fills the emptied tree here, before its rows are built below.
    raise("onWake");
    if (!self)
      return false;
    // A true answer means the script has set up its own icons; otherwise the default list is
    // loaded.
    const char* answer = raise("onDefineIcons");
    if (!self)
      return false;
    if (!Con::parseBool(answer))
      buildIconTable(nullptr);
  }
  if (mProfile && mProfile->mAutoSizeHeight)
  {
    // Takes the taller of the font and the first bitmap, so neither is cut: 14 and 16 give 16.
    S32 height = mProfile->getFont() ? S32(mProfile->getFont()->getHeight()) : 0;
    if (!mProfile->mBitmapArrayRects.empty())
      height = std::max(height, mProfile->mBitmapArrayRects[0].extent.y);
    mItemHeight = height;
  }
  buildVisibleTree();
  return true;
}

void GuiTreeViewCtrl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  // Comes after the base call, so the script's handler still finds the whole tree.
  if (mDestroyOnSleep)
    destroyTree();
}

void GuiTreeViewCtrl::onPreRender()
{
  Parent::onPreRender();
  if (!mRoot)
    return;
  // Rebuilds on every 31st frame. Objects can be deleted, renamed or regrouped without the tree
  // being told, and this is how such changes reach the rows.
  if (++mRenderFrame > 30)
  {
    buildVisibleTree();
    mRenderFrame = 0;
  }
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

void GuiTreeViewCtrl::renderCell(Point2I offset, Point2I cell, bool, bool)
{
  if (cell.y < 0 || cell.y >= S32(mVisibleItems.size()))
    return;
  Item* item = mVisibleItems[size_t(cell.y)];
  GuiControlProfile* profile = mProfile;
  // The object may have died since the last build; its row stays blank until the next one drops
  // it.
  if (!profile || (item->isInspectorData() && !item->getObject()))
    return;

  const Vector<RectI>& rects = profile->mBitmapArrayRects;
  const S32 rectCount = S32(rects.size());
  const TextureHandle& sheet = profile->mTextureHandle;
  // A profile with fewer pieces than the indices used here just leaves the missing ones out.
  auto drawPiece = [&](S32 index, Point2I at) {
    if (index >= 0 && index < rectCount && sheet)
      dglDrawBitmapSR(sheet, at, rects[U32(index)]);
  };
  const S32 itemHeight = getItemHeight();
  dglClearBitmapModulation();

  // 1. the vertical lines of the ancestors that have siblings below
  if (mTreeState & ShowTreeLines)
  {
    // Starts at the item's own column and moves one tab left per ancestor: at level 2 the parent's
    // line is drawn at one tab and the grandparent's at none.
    S32 x = offset.x + item->mTabLevel * mTabSize;
    Item* ancestor = item->mParent;
    for (S32 level = item->mTabLevel; level > 0 && ancestor; --level, ancestor = ancestor->mParent)
    {
      x -= mTabSize;
      if (ancestor->mNext)
        drawPiece(11, Point2I(x, offset.y));
    }
  }

  // 2. and 3. the hover mark and the expander glyph
  S32 x = offset.x + item->mTabLevel * mTabSize;
  const S32 y = offset.y;
  const bool parent = isParent(item);
  const bool expanded = isExpanded(item);
  if (parent && (item->mState & Item::MouseOverBmp))
    drawPiece(12, Point2I(x, y));
  S32 glyph;
  if (parent)
  {
    // The base tells the item's place: 0 for a lone first root, 1 for a first root with a sibling
    // below, 2 for a last item, 3 for one in the middle. Expanded adds 3 and collapsed adds 7, so
    // an open last child uses piece 5 and a closed lone root piece 7.
    const S32 base = (item->mParent || item->mPrevious) ? (item->mNext ? 3 : 2) : (item->mNext ? 1 : 0);
    glyph = base + (expanded ? 3 : 7);
  }
  else
    glyph = item->mNext ? 2 : 1;
  S32 glyphWidth = 0;
  if (glyph < rectCount)
  {
    drawPiece(glyph, Point2I(x, y));
    glyphWidth = rects[U32(glyph)].extent.x;
  }

  // 4. icons, each after its own width, centred in the row when it is lower
  auto drawIcon = [&](S32 index) {
    // Index 0 is never drawn, so it serves as "no image" for text items.
    if (index <= 0 || index >= IconCount || !mIconTable[index])
      return;
    const TextureHandle& icon = mIconTable[index];
    x += S32(icon.getWidth());
    S32 iconY = y;
    // An icon of height 16 in a row of 20 leaves 4 and moves down by 2; one taller than the row
    // starts at its top.
    const S32 room = itemHeight - S32(icon.getHeight());
    if (room > 1)
      iconY += room / 2;
    dglClearBitmapModulation();
    dglDrawBitmap(icon, Point2I(x, iconY));
  };
  if (item->isInspectorData())
  {
    SimObject* object = item->getObject();
    // Locked and hidden marks come before the item's own icon, and both can appear. The object is
    // known to exist here because of the test at the top.
    if (object->isLocked())
      drawIcon(IconLocked);
    if (object->isHidden())
      drawIcon(IconHidden);
    const bool group = dynamic_cast<SimGroup*>(object) != nullptr;
    if (item->mId == mInstantGroup && group)
      drawIcon(expanded ? IconOpenInstantGroup : IconClosedInstantGroup);
    else if (parent)
      drawIcon(group && expanded ? IconOpenGroup : IconClosedGroup);
    else
      drawIcon(item->mIcon);
  }
  else
    drawIcon(expanded ? item->mExpandedImage : item->mNormalImage);

  // 5. and 6. the text over its highlight
  x += glyphWidth;
  GFont* font = profile->getFont();
  if (!font)
    return;
  // The highlight below uses the width, and the object's name may have changed since the last
  // build.
  refreshTextWidth(item);
  const std::string text = getDisplayText(item);
  const RectI highlight(x + mTextOffset, y, item->mTextWidth + 2 * mTextOffset, mCellSize.y);
  ColorI colour = profile->mFontColors[0];
  // Selection wins over hover. The instant group's text colour, set afterwards, wins over both but
  // leaves the highlight as it is.
  if (item->isSelected())
  {
    dglDrawRectFill(highlight, profile->mFillColorHL);
    colour = profile->mFontColors[3];
  }
  else if (item->mState & Item::MouseOverText)
  {
    dglDrawRectFill(highlight, profile->mFontColors[2]);
    colour = profile->mFontColors[1];
  }
  if (item->mId == mInstantGroup)
    colour = profile->mFontColors[1];
  Point2I at(x + mTextOffset + 2, y);
  const S32 room = itemHeight - S32(font->getHeight());
  if (room > 1)
    at.y += room / 2;
  dglSetBitmapModulation(treeModulation(colour));
  dglDrawText(font, at, reinterpret_cast<const UTF8*>(text.c_str()), profile->mFontColors, 9);
  // Reset so that the text colour does not tint whatever is drawn next.
  dglClearBitmapModulation();
}

void GuiTreeViewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  // The marker is drawn after the base so that it lies on top of the rows.
  Parent::onRender(offset, updateRect);
  dglSetClipRect(updateRect);
  if (mSupportMouseDragging && (mDropPosition == DropAbove || mDropPosition == DropBelow))
    renderDropMarker(offset);
}

void GuiTreeViewCtrl::renderDropMarker(Point2I offset)
{
  // Dropping above uses the top edge of the target row, dropping below that of the next one: for
  // row 4 with height 20 and no offset, 80 or 100.
  const S64 row = mDropPosition == DropAbove ? mCurrentDragCell : S64(mCurrentDragCell) + 1;
  const S64 y64 = S64(offset.y) + row * getItemHeight();
  const S32 y = S32(std::max<S64>(-0x7FFFFFFF, std::min<S64>(y64, 0x7FFFFFFF)));
  glLineWidth(2.0f);
  dglDrawLine(offset.x, y, offset.x + 250, y, ColorI(128, 128, 128, 255));
  // The marker's head is a plain grey square: no texture is bound for it.
  glDisable(GL_TEXTURE_2D);
  glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
  dglDrawBitmapRotated(Point2F(F32(offset.x + 125), F32(y)), 6.0f, 0.0f);
  glLineWidth(1.0f);
}

void GuiTreeViewCtrl::repaintItem(const Item* item)
{
  // An item without a row, such as one under a collapsed branch, needs no repaint.
  const S32 row = getVisibleRow(item);
  if (row >= 0)
    updateCell(Point2I(0, row));
}

void GuiTreeViewCtrl::clearHover(Item* item)
{
  if (!item)
    return;
  item->mState &= ~U32(Item::MouseOverBmp | Item::MouseOverText);
  repaintItem(item);
}

//---------------------------------------------------------------------------------------------------------------
// Mouse

bool GuiTreeViewCtrl::hitTest(const Point2I& globalPoint, Item*& item, U32& flags)
{
  item = nullptr;
  flags = 0;
  const Point2I pt = globalToLocalCoord(globalPoint);
  // Keeps the divisions below from dividing by zero before a cell size is set.
  const S32 cellHeight = mCellSize.y < 1 ? 1 : mCellSize.y;
  const S32 cellWidth = mCellSize.x < 1 ? 1 : mCellSize.x;
  // Integer division rounds towards zero, so -5 / 20 would land in row 0; points above or to the
  // left are made -1 instead.
  const S32 row = pt.y < 0 ? -1 : pt.y / cellHeight;
  const S32 column = pt.x < 0 ? -1 : pt.x / cellWidth;
  if (!cellInGrid(Point2I(column, row)))
    return false;
  flags |= OnRow;
  if (row >= S32(mVisibleItems.size()))
    return false;
  item = mVisibleItems[size_t(row)];
  // The row is split from left to right into indent, image and text. At level 2 with tab size 10,
  // an image 16 wide, text offset 4 and text width 50, x below 20 is indent, 20 to 35 image and 36
  // to 89 text. Further right only OnRow is set.
  S32 x = item->mTabLevel * mTabSize;
  if (pt.x < x)
  {
    flags |= OnIndent;
    return true;
  }
  static const Vector<RectI> noRects;
  const Vector<RectI>& rects = mProfile ? mProfile->mBitmapArrayRects : noRects;
  S32 image;
  if (item->isInspectorData())
    image = isExpanded(item) ? 3 : 7;
  else
    image = isExpanded(item) ? item->mExpandedImage : item->mNormalImage;
  if (image >= 0 && image < S32(rects.size()))
    x += rects[U32(image)].extent.x;
  if (pt.x < x)
  {
    flags |= OnImage;
    return true;
  }
  if (pt.x < x + mTextOffset + item->mTextWidth)
    flags |= OnText;
  return true;
}

void GuiTreeViewCtrl::onMouseMove(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  // The old mark is removed while mMouseOverCell still names the old row; the base call that
  // follows may change it.
  if (mMouseOverCell.y >= 0 && mMouseOverCell.y < S32(mVisibleItems.size()))
    clearHover(mVisibleItems[size_t(mMouseOverCell.y)]);
  Parent::onMouseMove(event);
  Item* item = nullptr;
  U32 flags = 0;
  if (!hitTest(event.mousePoint, item, flags) || !item)
    return;
  if (flags & OnImage)
    item->mState |= Item::MouseOverBmp;
  if (flags & OnText)
    item->mState |= Item::MouseOverText;
  repaintItem(item);
}

void GuiTreeViewCtrl::onMouseEnter(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  Parent::onMouseEnter(event);
  // Marks the row under the pointer at once, without waiting for the first movement.
  onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  if (mMouseOverCell.y >= 0 && mMouseOverCell.y < S32(mVisibleItems.size()))
    clearHover(mVisibleItems[size_t(mMouseOverCell.y)]);
  Parent::onMouseLeave(event);
}

// Works in three steps: the modifier keys decide what happens to the selection, a double click on
// the text runs the alternate command, and last the branch is opened or closed. Each step may run
// script, so the control is checked and the item looked up again in between.
void GuiTreeViewCtrl::onMouseDown(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
  {
    Parent::onMouseDown(event);
    return;
  }
  if (mProfile && mProfile->mCanKeyFocus)
    setFirstResponder();
  mLastDropCell = -1;
  mDropPosition = DropOnto;

  Item* item = nullptr;
  U32 flags = 0;
  if (!hitTest(event.mousePoint, item, flags) || !item)
    return;
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  const S32 itemId = item->mId;
  char text[32];

  if (event.modifier & SI_CTRL)
  {
    SimObject* object = item->getObject();
    // Read before the selection changes, because the callbacks may delete the object.
    const S32 objectId = object ? S32(object->getId()) : 0;
    const bool inspector = item->isInspectorData() && object;
    const bool wasSelected = item->isSelected();
    if (wasSelected)
      removeSelection(itemId);
    else
      addSelection(itemId);
    if (!self)
      return;
    if (inspector)
    {
      std::snprintf(text, sizeof text, "%d", objectId);
      raise(wasSelected ? "onRemoveSelection" : "onAddSelection", 1, text);
      if (!self)
        return;
    }
  }
  else if ((event.modifier & SI_SHIFT) && !mSelectedItems.empty())
  {
    // The range runs from the newest selected item to the clicked one and leaves out the anchor
    // itself: with the anchor on row 5, a click on row 2 takes 2, 3 and 4, and one on row 7 takes
    // 6 and 7. An anchor without a row counts as row 0.
    S32 anchor = getVisibleRow(mSelectedItems.front());
    if (anchor < 0)
      anchor = 0;
    const S32 mouseRow = getVisibleRow(item);
    std::vector<S32> rows;
    if (mouseRow < anchor)
      for (S32 r = mouseRow; r < anchor; ++r)
        rows.push_back(r);
    else
      for (S32 r = anchor + 1; r <= mouseRow; ++r)
        rows.push_back(r);
    // The rows' items by id: what the callbacks do may change the rows.
    std::vector<S32> ids;
    for (S32 r : rows)
      if (r >= 0 && r < S32(mVisibleItems.size()))
        ids.push_back(mVisibleItems[size_t(r)]->mId);
    for (S32 id : ids)
    {
      Item* rowItem = getItem(id);
      // Skips items already selected, and those an earlier callback removed.
      if (!rowItem || rowItem->isSelected())
        continue;
      SimObject* object = rowItem->getObject();
      const S32 objectId = object ? S32(object->getId()) : 0;
      const bool inspector = rowItem->isInspectorData();
      addSelection(id);
      if (!self)
        return;
      if (inspector && object)
      {
        std::snprintf(text, sizeof text, "%d", objectId);
        raise("onAddSelection", 1, text);
        if (!self)
          return;
      }
    }
  }
  else if (event.modifier & SI_ALT)
    instantGroupSelect(item);
  else if (!(flags & OnImage))
  {
    // Clicking an item that is already selected keeps the whole selection, and a click on the
    // image does not get here at all.
    if (!item->isSelected())
    {
      clearSelection();
      if (!self)
        return;
      setItemSelected(itemId, true);
      if (!self)
        return;
    }
  }

  item = getItem(itemId);
  if (!item)
    return;
  if ((flags & OnText) && event.mouseClickCount >= 2)
  {
    runAltCommand();
    if (!self)
      return;
    item = getItem(itemId);
    if (!item)
      return;
  }
  // With full row selection a click anywhere in the row toggles the branch, otherwise only one on
  // the image does.
  if (isParent(item) && (mFullRowSelect || (flags & OnImage)))
  {
    const bool expand = !isExpanded(item);
    if (item->isVirtualParent() && !item->isInspectorData() && expand)
      onVirtualParentExpand(item);
    setExpandedState(item, expand);
    // Also rebuilds the rows, so the toggled branch shows at once.
    scrollVisible(item);
  }
}

void GuiTreeViewCtrl::onRightMouseDown(const GuiEvent& event)
{
  if (!mActive)
  {
    Parent::onRightMouseDown(event);
    return;
  }
  Item* item = nullptr;
  U32 flags = 0;
  if (!hitTest(event.mousePoint, item, flags) || !item)
    return;
  char id[32];
  char point[64];
  std::snprintf(id, sizeof id, "%d", item->mId);
  std::snprintf(point, sizeof point, "%d %d", event.mousePoint.x, event.mousePoint.y);
  if (item->isInspectorData() && item->getObject())
  {
    char object[32];
    std::snprintf(object, sizeof object, "%d", S32(item->getObject()->getId()));
    // The object's id is passed as a third argument only when there is an object. The callback is
    // the last thing done, so no guard is needed after it.
    raise("onRightMouseDown", 3, id, point, object);
  }
  else
    raise("onRightMouseDown", 2, id, point);
}

// Does not pass the click on to the base, so the middle button does nothing here.
void GuiTreeViewCtrl::onMiddleMouseDown(const GuiEvent&) {}

//---------------------------------------------------------------------------------------------------------------
// Keys

bool GuiTreeViewCtrl::onKeyDown(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return true;
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  // Return and Delete are dealt with before the script hears of a key; other keys without a
  // modifier are reported first and then still move the selection.
  if (event.modifier == 0)
  {
    if (event.keyCode == KEY_RETURN)
    {
      runAltCommand();
      return true;
    }
    if (event.keyCode == KEY_DELETE && mDeleteObjectAllowed)
    {
      if (!mSelectedItems.empty())
        deleteSelection();
      return true;
    }
    char modifier[32];
    char code[32];
    std::snprintf(modifier, sizeof modifier, "%d", 0);
    std::snprintf(code, sizeof code, "%d", S32(event.keyCode));
    raise("onKeyDown", 2, modifier, code);
    if (!self)
      return true;
  }
  // Moving needs one clear starting point, so with none or several selected the key is taken and
  // nothing moves.
  if (mSelectedItems.size() != 1)
    return true;

  if ((event.modifier & SI_ALT) && isEditable() &&
      (event.keyCode == KEY_LEFT || event.keyCode == KEY_UP || event.keyCode == KEY_RIGHT ||
       event.keyCode == KEY_DOWN))
    return onAltArrow(event.keyCode);

  // Read after the callback above, which may have changed the selection.
  Item* item = mSelectedItems.front();
  const S32 itemId = item->mId;
  Item* target = nullptr;
  switch (event.keyCode)
  {
  case KEY_LEFT:
    // The first press closes an open item and the next one moves to the parent. A closed item at
    // the top level has nowhere to go, and false is returned.
    if (isExpanded(item))
    {
      if (item->isVirtualParent())
        onVirtualParentCollapse(item);
      setExpandedState(item, false);
      buildVisibleTree();
    }
    else if (item->mParent)
      target = item->mParent;
    else
      return false;
    break;
  case KEY_UP:
    if (item->mPrevious)
    {
      target = item->mPrevious;
      // The row above is the last shown descendant of the previous sibling, so this goes down
      // through the last child of each open branch.
      while (isExpanded(target) && target->mChild)
      {
        target = target->mChild;
        while (target->mNext)
          target = target->mNext;
      }
    }
    else if (item->mParent)
      target = item->mParent;
    else
      return false;
    break;
  case KEY_RIGHT:
    // The first press opens the item and the next one moves to its first child.
    if (!isParent(item))
      return false;
    if (isExpanded(item))
    {
      // A virtual parent's children may not be built yet.
      if (!item->mChild)
        buildVisibleTree();
      item = getItem(itemId);
      if (!item || !item->mChild)
        return false;
      target = item->mChild;
    }
    else
    {
      if (item->isVirtualParent())
        onVirtualParentExpand(item);
      setExpandedState(item, true);
      buildVisibleTree();
    }
    break;
  case KEY_DOWN:
    if (isParent(item) && isExpanded(item))
    {
      if (!item->mChild)
        buildVisibleTree();
      item = getItem(itemId);
      if (!item)
        return true;
      target = item->mChild;
    }
    if (!target)
    {
      // With no child to enter, climbs to the nearest level that has a next sibling: from the last
      // child of A, followed by B, this leads to B. At the end of the tree there is none and false
      // is returned.
      Item* at = item;
      while (at && !at->mNext)
        at = at->mParent;
      if (!at)
        return false;
      target = at->mNext;
    }
    break;
  default:
    return Parent::onKeyDown(event);
  }

  // Without a target the branch was only opened or closed, and the same item is kept in view.
  S32 shown = itemId;
  if (target)
  {
    // Taken before the selection calls, whose callbacks may remove the target.
    const S32 targetId = target->mId;
    setItemSelected(itemId, false);
    if (!self)
      return true;
    setItemSelected(targetId, true);
    if (!self)
      return true;
    shown = targetId;
  }
  // Looked up again after the callbacks; scrollVisible accepts null and then does nothing.
  scrollVisible(getItem(shown));
  return true;
}
