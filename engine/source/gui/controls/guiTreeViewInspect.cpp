// The tree view's second use: the objects of an inspected set hierarchy as items, built as sets are expanded, and
// the moves of an editable tree (Alt and the arrows, dragging, moving up and down, deleting) that move the objects
// between the sets in the order of the items.
#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "platform/platformInput.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>


//---------------------------------------------------------------------------------------------------------------
// Tree links

void GuiTreeViewCtrl::unlink(Item* item)
{
  // The head of a sibling list has no mPrevious, so the pointer to fix is then the parent's mChild
  // or, for a root, mRoot. The item's own mChild is left alone, so its whole subtree travels with
  // it to wherever it is linked next.
  if (item->mPrevious)
    item->mPrevious->mNext = item->mNext;
  else if (item->mParent)
    item->mParent->mChild = item->mNext;
  else if (mRoot == item)
    mRoot = item->mNext;
  if (item->mNext)
    item->mNext->mPrevious = item->mPrevious;
  // These links are gone after this, so callers must read the old parent and any neighbour they
  // need before unlinking.
  item->mParent = item->mNext = item->mPrevious = nullptr;
}

// Expects an item that is already unlinked: its old parent, previous and next links are
// overwritten without repairing the neighbours they pointed to. The same holds for the other link
// methods.
void GuiTreeViewCtrl::linkAfter(Item* item, Item* after)
{
  item->mParent = after->mParent;
  item->mPrevious = after;
  item->mNext = after->mNext;
  // The follower has to be redirected while after->mNext still points to it, so this comes before
  // the assignment below.
  if (after->mNext)
    after->mNext->mPrevious = item;
  after->mNext = item;
}

void GuiTreeViewCtrl::linkBefore(Item* item, Item* before)
{
  item->mParent = before->mParent;
  item->mNext = before;
  item->mPrevious = before->mPrevious;
  // Without a previous sibling, `before` was the head of its list, so the item takes over that
  // role in the parent or in mRoot.
  if (before->mPrevious)
    before->mPrevious->mNext = item;
  else if (before->mParent)
    before->mParent->mChild = item;
  else
    mRoot = item;
  before->mPrevious = item;
}

void GuiTreeViewCtrl::linkAsFirstChild(Item* item, Item* parent)
{
  item->mParent = parent;
  item->mPrevious = nullptr;
  item->mNext = parent->mChild;
  if (parent->mChild)
    parent->mChild->mPrevious = item;
  parent->mChild = item;
}

// Walks the whole sibling list to find its end, so the cost grows with the number of children.
void GuiTreeViewCtrl::linkAsLastChild(Item* item, Item* parent)
{
  if (!parent->mChild)
  {
    linkAsFirstChild(item, parent);
    return;
  }
  Item* last = parent->mChild;
  while (last->mNext)
    last = last->mNext;
  linkAfter(item, last);
}

//---------------------------------------------------------------------------------------------------------------
// Inspected objects

void GuiTreeViewCtrl::inspectObject(SimSet* set, bool okToEdit)
{
  // The set is held through a SimObjectPtr because the script callback below may delete it; the
  // pointer is then null and the tree stays empty.
  SimObjectPtr<SimSet> inspected(set);
  destroyTree();
  if (okToEdit)
    mTreeState |= IsEditable;
  else
    mTreeState &= ~U32(IsEditable);
  // The script may delete this control as well, so no member may be touched after the callback
  // until this pointer has been tested.
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  const char* answer = raise("onDefineIcons");
  if (!self)
    return;
  // A true answer means that the script has set up the icons itself; otherwise the default list is
  // loaded.
  if (!Con::parseBool(answer))
    buildIconTable(nullptr);
  if (inspected)
    addInspectorItem(nullptr, inspected);
}

// Appends the object below the parent, or puts it in front of the existing roots when there is no
// parent.
void GuiTreeViewCtrl::addInspectorItem(Item* parent, SimObject* object)
{
  Item* item = createItem(classIcon(object->getClassName()));
  item->mState |= Item::InspectorData;
  // Being a SimSet is what makes an item a virtual parent, whether or not the set has members yet.
  if (dynamic_cast<SimSet*>(object))
    item->mState |= Item::VirtualParent;
  item->mObject = object;
  // The width is measured from the displayed text, which for inspector items comes from the
  // object, so the flag and mObject must be set first.
  refreshTextWidth(item);
  if (parent)
    linkAsLastChild(item, parent);
  else
  {
    item->mNext = mRoot;
    if (mRoot)
      mRoot->mPrevious = item;
    mRoot = item;
  }
  // A child of a collapsed parent adds no row, so the visible rows need no rebuild for it.
  if (!parent || isExpanded(parent))
    mTreeState |= RebuildVisible;
  buildVisibleTree();
}

// Adds items only for members that are not shown yet and never removes any for objects that have
// left the set, so it can run repeatedly on the same item.
bool GuiTreeViewCtrl::onVirtualParentBuild(Item* item, bool forceFull)
{
  if (!item->isInspectorData())
    return true;
  SimObject* object = item->getObject();
  if (!object)
  {
    // The object has been deleted. The item is freed here, so a caller that gets false must not
    // use it again.
    removeItem(item->mId);
    return false;
  }
  if (!isExpanded(item) && !forceFull)
    return true;
  SimSet* set = dynamic_cast<SimSet*>(object);
  if (!set || set->empty())
    return true;

  // The objects already shown below the item, and those of the item and its ancestors: a set that holds one of
  // its ancestors would otherwise be built without end.
  std::unordered_set<SimObject*> shown;
  for (Item* at = item; at; at = at->mParent)
    if (at->getObject())
      shown.insert(at->getObject());
  // Walks the subtree in depth-first order without recursion: down to a child if there is one,
  // otherwise up until a next sibling exists. Reaching the item itself ends the walk. All depths
  // count, so a member that sits under a script item below this one is not added a second time.
  for (Item* at = item->mChild; at && at != item;)
  {
    if (at->getObject())
      shown.insert(at->getObject());
    if (at->mChild)
      at = at->mChild;
    else
    {
      while (at != item && !at->mNext)
        at = at->mParent;
      at = at == item ? nullptr : at->mNext;
    }
  }
  // The loop runs over a copy, so changes to the set while items are added and rows rebuilt cannot
  // invalidate the iteration.
  const std::vector<SimObject*> members(set->begin(), set->end());
  for (SimObject* member : members)
    if (member && !shown.count(member))
    {
      addInspectorItem(item, member);
      // Recording the member at once also keeps an object that the set lists twice from getting
      // two items.
      shown.insert(member);
    }
  return true;
}

bool GuiTreeViewCtrl::onVirtualParentExpand(Item*)
{
  return true;
}

bool GuiTreeViewCtrl::onVirtualParentCollapse(Item*)
{
  return true;
}

// Script items are passed over on the way up, but the first inspector item decides: if its object
// is no set, or is gone, the result is null even when a set lies further up.
SimSet* GuiTreeViewCtrl::setOf(const Item* item)
{
  for (const Item* at = item; at; at = at->mParent)
    if (at->isInspectorData())
      return dynamic_cast<SimSet*>(at->getObject());
  return nullptr;
}

// Puts the former last member back at the end after the removal, in case the removal filled the
// gap with it. With A B C D and B removed, such a fill gives A D C, and moving D to the end
// restores A C D. Nothing needs restoring when the object was itself the last.
void GuiTreeViewCtrl::removeKeepingOrder(SimSet* set, SimObject* object)
{
  SimObject* last = set->last();
  set->removeObject(object);
  if (last && last != object && set->isMember(last))
    set->reorderChild(last, nullptr);
}

// Used when a script item moves: it has no object, but the inspector items below it belong to the
// set around it and must change sets with it. Does nothing unless both sets exist.
void GuiTreeViewCtrl::moveDescendantObjects(Item* item, SimSet* from, SimSet* to)
{
  if (!from || !to)
    return;
  // Gives the next item in tree order that is not below `at`, or null once the climb arrives back
  // at the moved item.
  auto pastSubtree = [item](Item* at) -> Item* {
    while (at != item && !at->mNext)
      at = at->mParent;
    return at == item ? nullptr : at->mNext;
  };
  for (Item* at = item->mChild; at;)
  {
    if (at->isInspectorData())
    {
      if (SimObject* object = at->getObject())
      {
        removeKeepingOrder(from, object);
        to->addObject(object);
      }
      // Objects further down belong to the set of this inspector item, not to `from`, so its
      // subtree is skipped.
      at = pastSubtree(at);
    }
    else
      at = at->mChild ? at->mChild : pastSubtree(at);
  }
}

// When the object has no item yet, its group is made visible first, by recursion up the groups
// until one with an item is found, and is then expanded so that its children get built. Fails when
// the chain of groups ends without reaching an item.
bool GuiTreeViewCtrl::scrollVisibleByObjectId(S32 objectId)
{
  S32 id = findItemByObjectId(objectId);
  if (id < 0)
  {
    SimObject* object = Sim::findObjectById(SimObjectId(objectId));
    if (!object || !object->getGroup())
      return false;
    const S32 groupId = S32(object->getGroup()->getId());
    if (!scrollVisibleByObjectId(groupId))
      return false;
    const S32 groupItem = findItemByObjectId(groupId);
    if (groupItem < 0)
      return false;
    setItemExpanded(groupItem, true);
    buildVisibleTree();
    // Looked up again because the item may exist only since the rebuild; it is still absent if the
    // group's item did not produce it.
    id = findItemByObjectId(objectId);
    if (id < 0)
      return false;
  }
  scrollVisible(id);
  return true;
}

void GuiTreeViewCtrl::instantGroupSelect(Item* item)
{
  SimObject* object = item->getObject();
  if (!item->isInspectorData() || !object)
    return;
  // The id is read before the callback, since the script may free the item.
  const S32 itemId = item->mId;
  if (SimGroup* group = dynamic_cast<SimGroup*>(object))
  {
    char text[32];
    std::snprintf(text, sizeof text, "%d", S32(group->getId()));
    Con::setIntVariable("$instantGroup", S32(group->getId()));
    SimObjectPtr<GuiTreeViewCtrl> self(this);
    raise("onInstantGroupSelected", 1, text);
    if (!self)
      return;
  }
  mInstantGroup = itemId;
  setUpdate();
}

//---------------------------------------------------------------------------------------------------------------
// Locking and deleting

void GuiTreeViewCtrl::lockSelection(bool lock)
{
  // Works on a copy, so a change to the selection while objects are being locked does not disturb
  // the loop.
  const std::vector<Item*> selected = mSelectedItems;
  for (Item* item : selected)
    if (item->isInspectorData() && item->getObject())
      item->getObject()->setLocked(lock);
}

// With selected items, the items and their objects are removed; without any, mSelectedIds is taken
// as object ids and those objects are deleted directly. Callbacks and object deletion may destroy
// this control, hence the repeated tests of `self`.
void GuiTreeViewCtrl::deleteSelection()
{
  SimObjectPtr<GuiTreeViewCtrl> self(this);
  raise("onDeleteSelection");
  if (!self)
    return;
  if (!mSelectedItems.empty())
  {
    // Ids are kept instead of pointers because each removal below can free other items of the
    // list.
    std::vector<S32> ids;
    for (const Item* item : mSelectedItems)
      ids.push_back(item->mId);
    // Everything selected is deselected here: ids left in the list would select the items that the rebuilds
    // below make again, or new items that take a freed id.
    mSelectedItems.clear();
    mSelectedIds.clear();
    for (S32 id : ids)
    {
      // An item removed with an ancestor selected before it is gone from the table.
      Item* item = getItem(id);
      if (!item)
        continue;
      item->mState &= ~U32(Item::Selected);
      setItemSelected(id, false);
      if (!self)
        return;
      // Deselecting can run script that frees the item, so it is fetched anew. Root items are
      // deselected but never removed.
      item = getItem(id);
      if (!item || !item->mParent)
        continue;
      // The object goes first: removing the item rebuilds the rows, which would show the object again while its
      // set still holds it.
      if (item->isInspectorData())
      {
        SimObject* object = item->getObject();
        if (object && object->isProperlyAdded() && !object->isDeleted())
        {
          object->deleteObject();
          if (!self)
            return;
        }
      }
      // Deleting the object may already have taken the item with it.
      if (getItem(id))
        removeItem(id);
    }
  }
  else
  {
    const std::vector<S32> ids = mSelectedIds;
    for (S32 id : ids)
    {
      SimObject* object = Sim::findObjectById(SimObjectId(id));
      if (object)
      {
        object->deleteObject();
        if (!self)
          return;
      }
    }
  }
  mSelectedItems.clear();
  mSelectedIds.clear();
  raise("onObjectDeleteCompleted");
}

//---------------------------------------------------------------------------------------------------------------
// Moving up and down

void GuiTreeViewCtrl::moveItemUp(S32 id)
{
  Item* item = getItem(id);
  if (!item)
  {
    Con::errorf("GuiTreeViewCtrl::moveItemUp: invalid item id!");
    return;
  }
  Item* previous = item->mPrevious;
  if (!previous || !item->mParent)
  {
    Con::errorf("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
    return;
  }
  unlink(item);
  linkBefore(item, previous);
  SimObject* object = item->getObject();
  // Read after relinking, since unlink clears mParent and linkBefore sets it again.
  SimSet* set = setOf(item->mParent);
  // Script items have no place in the set, so the nearest following inspector sibling serves as
  // the mark. Moving C up in A, B, C gives the items A, C, B, and C's object is put before B's.
  if (object && set)
    for (Item* below = item->mNext; below; below = below->mNext)
      if (below->isInspectorData())
      {
        if (below->getObject())
          set->reorderChild(object, below->getObject());
        break;
      }
  buildVisibleTree();
}

// The counterpart of moveItemUp. Here the nearest inspector sibling above is put before the moved
// object: moving A down in A, B, C gives B, A, C by placing B's object before A's.
void GuiTreeViewCtrl::moveItemDown(S32 id)
{
  Item* item = getItem(id);
  if (!item)
  {
    Con::errorf("GuiTreeViewCtrl::moveItemDown: invalid item id!");
    return;
  }
  Item* next = item->mNext;
  if (!next)
  {
    Con::errorf("GuiTreeViewCtrl::moveItemDown: no next sibling?");
    return;
  }
  if (!item->mParent)
    return;
  unlink(item);
  linkAfter(item, next);
  SimObject* object = item->getObject();
  SimSet* set = setOf(item->mParent);
  if (object && set)
    for (Item* above = item->mPrevious; above; above = above->mPrevious)
      if (above->isInspectorData())
      {
        if (above->getObject())
          set->reorderChild(above->getObject(), object);
        break;
      }
  buildVisibleTree();
}

//---------------------------------------------------------------------------------------------------------------
// Alt and the arrows

bool GuiTreeViewCtrl::onAltArrow(U8 keyCode)
{
  // Needs a non-empty selection; front() is the newest selected item, and only that one is moved.
  Item* item = mSelectedItems.front();
  const S32 itemId = item->mId;
  switch (keyCode)
  {
  case KEY_LEFT: outdent(item); break;
  case KEY_UP:
    if (item->mPrevious)
      moveItemUp(itemId);
    break;
  case KEY_RIGHT: indent(item); break;
  case KEY_DOWN:
    // Moving the next sibling up has the same effect as moving this item down.
    if (item->mNext)
      moveItemUp(item->mNext->mId);
    break;
  default: return false;
  }
  // The arrow keys count as handled even when no move was possible; other keys return false above.
  scrollVisible(getItem(itemId));
  return true;
}

// Makes the item the next sibling of its parent: X in G > P > X ends up directly after P in G. A
// child of a root is left where it is, so the item never becomes a root.
void GuiTreeViewCtrl::outdent(Item* item)
{
  Item* parent = item->mParent;
  Item* grandParent = parent ? parent->mParent : nullptr;
  if (!parent || !grandParent)
    return;
  SimObject* object = item->getObject();
  // Both sets are found before the links change, because afterwards the item no longer leads to
  // its old parent.
  SimSet* oldSet = setOf(parent);
  SimSet* newSet = setOf(grandParent);
  // An object that would leave its set for none stays where it is: it would drop out of its group.
  if (object && oldSet && !newSet)
    return;
  unlink(item);
  linkAfter(item, parent);
  if (object)
  {
    if (oldSet)
      removeKeepingOrder(oldSet, object);
    if (newSet)
    {
      newSet->addObject(object);
      // The object was added without regard to the item's position, so it is put before the next
      // inspector sibling; with none after it, it stays where addObject left it.
      for (Item* after = item->mNext; after; after = after->mNext)
        if (after->isInspectorData())
        {
          if (after->getObject())
            newSet->reorderChild(object, after->getObject());
          break;
        }
    }
  }
  else if (newSet)
    moveDescendantObjects(item, oldSet, newSet);
  buildVisibleTree();
}

// Makes the item the last child of its previous sibling. If that sibling is an inspector item
// whose object is no set, newSet is null and an item whose object has a set stays put.
void GuiTreeViewCtrl::indent(Item* item)
{
  Item* previous = item->mPrevious;
  if (!previous || !item->mParent)
    return;
  SimObject* object = item->getObject();
  SimSet* oldSet = setOf(item->mParent);
  SimSet* newSet = setOf(previous);
  if (object && oldSet && !newSet)
    return;
  unlink(item);
  linkAsLastChild(item, previous);
  // Without this the item would vanish from view below a collapsed parent.
  if (!isExpanded(previous))
    setExpandedState(previous, true);
  if (object)
  {
    if (oldSet)
      removeKeepingOrder(oldSet, object);
    if (newSet)
      newSet->addObject(object);
  }
  else
    moveDescendantObjects(item, oldSet, newSet);
  buildVisibleTree();
}

//---------------------------------------------------------------------------------------------------------------
// Dragging and dropping

void GuiTreeViewCtrl::onMouseDragged(const GuiEvent& event)
{
  if (!mSupportMouseDragging || !mActive || !mAwake || !mVisible || mSelectedItems.empty())
    return;
  // Calls the base class directly, past this class's own onMouseMove, to bring mMouseOverCell up
  // to date for the drag.
  GuiArrayCtrl::onMouseMove(event);
  mouseLock();
  mCurrentDragCell = mMouseOverCell.y;
  mDragging = true;
  // The rows may have changed since the last drag event, so the old index is checked before its
  // highlight is cleared.
  if (mPreviousDragCell >= 0 && mPreviousDragCell < S32(mVisibleItems.size()))
    clearHover(mVisibleItems[size_t(mPreviousDragCell)]);

  const S32 height = getItemHeight();
  const Point2I local = globalToLocalCoord(event.mousePoint);
  // Distance from the middle of the row, in 64 bits so that the product cannot overflow. With
  // height 20 and cell 3 the middle is at 70 and the tolerance is 4: y from 66 to 74 drops onto
  // the row, 65 drops above it and 75 below.
  const S64 offset = S64(local.y) - (S64(mCurrentDragCell) * height + height / 2);
  if ((offset < 0 ? -offset : offset) > height / 5)
  {
    mDropPosition = offset < 0 ? DropAbove : DropBelow;
    setUpdate();
    return;
  }
  mDropPosition = DropOnto;
  // Remembered only for a drop onto a row, the one case that sets the highlight cleared by the
  // next drag event.
  mPreviousDragCell = mCurrentDragCell;
  Item* item = nullptr;
  U32 flags = 0;
  if (hitTest(event.mousePoint, item, flags) && item)
  {
    if (flags & OnImage)
      item->mState |= Item::MouseOverBmp;
    if (flags & OnText)
      item->mState |= Item::MouseOverText;
    repaintItem(item);
  }
  setUpdate();
}

void GuiTreeViewCtrl::onMouseUp(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  // Unlocked before the selection is looked at, so that the lock from dragging is released even if
  // the selection has become empty meanwhile.
  mouseUnlock();
  if (mSelectedItems.empty())
  {
    mDropPosition = DropOnto;
    mDragging = false;
    return;
  }
  if (mDragging)
  {
    mDragging = false;
    if (isEditable())
    {
      // Takes the row from the point of release, not from the last drag event.
      GuiArrayCtrl::onMouseMove(event);
      if (mMouseOverCell.y != mLastDropCell)
      {
        mLastDropCell = mMouseOverCell.y;
        Item* target = nullptr;
        U32 flags = 0;
        if (hitTest(event.mousePoint, target, flags) && target)
          dropSelection(target);
      }
    }
  }
  // Reset only now because dropSelection reads it.
  mDropPosition = DropOnto;
  setUpdate();
}

// Moves every selected item that has a parent to a place given by the target and mDropPosition,
// then moves the objects between sets to match.
void GuiTreeViewCtrl::dropSelection(Item* target)
{
  clearHover(target);
  for (const Item* selected : mSelectedItems)
    if (selected == target)
      return;
  // Moving an item below its own descendant would tie the links into a loop, so a target anywhere
  // under a selected item cancels the whole drop.
  for (const Item* at = target->mParent; at; at = at->mParent)
    if (at->isSelected())
      return;
  S32 position = mDropPosition;
  // When drops onto leaves are not allowed, the target's parent receives the items instead.
  if (!mDragToItemAllowed && position == DropOnto && !isParent(target))
  {
    if (!target->mParent)
      return;
    target = target->mParent;
  }
  // A drop above the first root has nowhere to go.
  if (position == DropAbove && !target->mPrevious && !target->mParent)
    return;

  const S32 targetId = target->mId;
  std::vector<S32> ids;
  for (const Item* item : mSelectedItems)
    ids.push_back(item->mId);
  // Ids run from newest to oldest and each item is linked directly beside the target, so A, B and
  // C selected in that order and dropped below a childless T that has a next sibling end up as T,
  // A, B, C.
  for (S32 id : ids)
  {
    Item* item = getItem(id);
    target = getItem(targetId);
    if (!item || !target || !item->mParent)
      continue;

    // Where the item goes: its new parent and the item it is linked beside.
    enum
    {
      FirstChild,
      Before,
      After
    } how;
    // A drop below an expanded parent goes in as its first child, since that is the row shown
    // right under it. Below a last child the item leaves the group and follows the parent: with G
    // > P > A, B, a drop below B lands after P in G. This is not done where it would make the item
    // a root.
    Item* anchor = target;
    if (position == DropOnto)
      how = FirstChild;
    else if (position == DropAbove)
      how = Before;
    else if (isParent(target) && isExpanded(target))
      how = FirstChild;
    else if (!target->mNext && target->mParent && target->mParent->mParent)
    {
      how = After;
      anchor = target->mParent;
    }
    else
      how = After;
    Item* newParent = how == FirstChild ? anchor : anchor->mParent;

    // Taken before unlink clears the item's parent.
    Item* oldParent = item->mParent;
    SimSet* oldSet = setOf(oldParent);
    SimSet* newSet = setOf(newParent);
    SimObject* object = item->getObject();
    // An object that would leave its set for none stays where it is: it would drop out of its group.
    if (object && oldSet && !newSet)
      continue;

    clearHover(item);
    unlink(item);
    if (how == FirstChild)
      linkAsFirstChild(item, anchor);
    else if (how == Before)
      linkBefore(item, anchor);
    else
      linkAfter(item, anchor);
    if (newParent && !isExpanded(newParent))
      setExpandedState(newParent, true);

    // Within the same parent the object stays in its set and only its order changes below.
    if (object && newParent != oldParent)
    {
      if (oldSet)
        removeKeepingOrder(oldSet, object);
      if (newSet)
        newSet->addObject(object);
    }
    if (!object)
      moveDescendantObjects(item, oldSet, newSet);
    if (object && newSet)
    {
      // The next sibling's object serves as the mark if there is one. Otherwise the previous
      // sibling's object is put before the moved one, which leaves the moved one right behind it.
      if (item->mNext && item->mNext->getObject())
        newSet->reorderChild(object, item->mNext->getObject());
      else if (item->mPrevious && item->mPrevious->getObject())
        newSet->reorderChild(item->mPrevious->getObject(), object);
      else if (!item->mNext && !item->mPrevious)
        break;
    }
  }
  scrollVisible(getItem(targetId));
}
