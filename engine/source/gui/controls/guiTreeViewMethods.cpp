// The tree view's console methods.
#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Copies the text into the console's return buffer, because the std::string it comes from may be a
// temporary that dies before the script reads the result. The requested size includes the
// terminating null: "12" takes 3 bytes.
const char* treeReturnText(const std::string& text)
{
  char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

/// The id of the first child of a parent whose value equals the text (letter case aside), 0 when none.
S32 treeChildByValue(GuiTreeViewCtrl* tree, S32 parentId, const char* value)
{
  // An unknown parent id gives 0, the same answer as a parent with no matching child, and nothing
  // is logged.
  const GuiTreeViewCtrl::Item* parent = tree->getItem(parentId);
  if (!parent)
    return 0;
  // Looks at direct children only, in sibling order, so with duplicate values the first one wins
  // and grandchildren are not found.
  for (const GuiTreeViewCtrl::Item* child = parent->mChild; child; child = child->mNext)
  {
    // An inspector item is matched by the id of its object, written in decimal, which is also what
    // getItemValue returns for it. If its object is null, the stored mValue is compared instead.
    const std::string own = child->isInspectorData() && child->getObject()
                                ? std::to_string(child->getObject()->getId())
                                : child->mValue;
    // Comparing the lengths first keeps std::equal from reading past the end of value, as it is
    // given no end for the second range. "Ab" against "abc" stops here, since 2 is not 3.
    if (own.size() == std::strlen(value) &&
        std::equal(own.begin(), own.end(), value, [](char a, char b) {
          // Folds only the letters A to Z, so the result does not depend on the locale. Taking the
          // byte as unsigned char leaves bytes above 127 unchanged.
          auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
          return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
        }))
      return child->mId;
  }
  return 0;
}

// Shared body of the four navigation methods: link 0 is the first child, 1 the parent, 2 the next
// sibling, and anything else the previous sibling. The method name is used only in the error
// message.
S32 treeLinkedId(GuiTreeViewCtrl* tree, const char* idText, const char* method, int link)
{
  const GuiTreeViewCtrl::Item* item = tree->getItem(Con::parseInt(idText));
  if (!item)
  {
    // Both an unknown item and a missing neighbour give 0; only the unknown item is reported on
    // the console.
    Con::errorf("GuiTreeViewCtrl::%s: invalid item id!", method);
    return 0;
  }
  const GuiTreeViewCtrl::Item* linked = link == 0   ? item->mChild
                                        : link == 1 ? item->mParent
                                        : link == 2 ? item->mNext
                                                    : item->mPrevious;
  return linked ? linked->mId : 0;
}

} // namespace

// Here and below, argv[0] is the method name and argv[1] the object, so script arguments start at
// argv[2]. The two numbers bound argc with those two included: 3, 3 means exactly one argument.
ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3,
              "(name) Find item by name\n@param name The name of the desired object.\n@return Returns the ID of the "
              "object, or -1 on failure (not found).")
{
  return object->findItemByName(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 4, 8,
              "(TreeItemId parent, name, value, icon, normalImage=0, expandedImage=0) Adds item to tree control.\n"
              "@param parent The new item's parent.\n@param name The name of the new item.\n@param value The new "
              "item's value.\n@param icon The new item's icon\n@return Returns the new item's ID.")
{
  // Only parent and name are required. Each later argument is read only after argc shows it is
  // there: a call with parent, name and value has argc 5, so value is argv[4] while icon becomes
  // "" and both image numbers 0.
  return object->insertItem(Con::parseInt(argv[2]), argv[3], argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "",
                            argc > 6 ? Con::parseInt(argv[6]) : 0, argc > 7 ? Con::parseInt(argv[7]) : 0);
}

ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3,
              "([bool lock]) Set whether the selection is to be locked.@param lock Boolean flag for whether or not "
              "the current selected object should be locked\n@return No return value.")
{
  // Called without an argument it locks; unlocking takes an explicit false.
  object->lockSelection(argc > 2 ? Con::parseBool(argv[2]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2, "() Clear selection\n@return No return value.")
{
  object->clearSelection();
}

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2, "() Delete all selected items.\n@return No return value.\n")
{
  object->deleteSelection();
}

ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3,
              "(string ID) Select an item@param ID The ID of the item to select.\n@return No return value.")
{
  object->addSelection(Con::parseInt(argv[2]));
}

// Adds the matching child of the given parent to the selection. A value that matches no child
// leaves the selection as it is, without a message.
ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4, "(TreeItemId parent, value)")
{
  const S32 id = treeChildByValue(object, Con::parseInt(argv[2]), argv[3]);
  if (id)
    object->addSelection(id);
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3,
              "(string ID) Deselects given item.\n@param ID The ID of the item to deselect.\n@return No return value.")
{
  object->removeSelection(Con::parseInt(argv[2]));
}

// Uses the same lookup as addChildSelectionByValue, so a given parent and value resolve to the
// same item in both as long as the tree has not changed.
ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4,
              "removeChildSelectionByValue(TreeItemId parent, value)")
{
  const S32 id = treeChildByValue(object, Con::parseInt(argv[2]), argv[3]);
  if (id)
    object->removeSelection(id);
}

ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(TreeItemId item, [bool select=true]) Selects item.")
{
  // A missing second argument means select; passing false deselects through the same call.
  return object->setItemSelected(Con::parseInt(argv[2]), argc > 3 ? Con::parseBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(TreeItemId item, [bool expand=true])")
{
  return object->setItemExpanded(Con::parseInt(argv[2]), argc > 3 ? Con::parseBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, bool, 3, 3,
              "(TreeItemId item) Make the given item visible.\n@param ID of the desired item.\n@return No return value.")
{
  return object->scrollVisible(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3,
              "(string icons) Icons should be designated by the bitmap/png file names (minus the file extensions) and "
              "separated by colons (:). This list should be synchronized with the Icons enum.\n@param icons The list "
              "of icons to add sepated by colons.\n@return Returns true on success, false otherwise.")
{
  return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4,
              "(SimSet obj, bool okToEdit=true) Set the root of the tree view to the specified object, or to the root "
              "set.")
{
  SimSet* set = nullptr;
  // When the lookup fails, the tree shows the root group, so a mistyped name opens the whole
  // object hierarchy and not an empty tree.
  if (!Sim::findObject(argv[2], set))
    set = Sim::getRootGroup();
  object->inspectObject(set, argc > 3 ? Con::parseBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(TreeItemId item)")
{
  const S32 id = Con::parseInt(argv[2]);
  const GuiTreeViewCtrl::Item* item = object->getItem(id);
  if (!item)
  {
    Con::errorf("GuiTreeViewCtrl::getItemText: invalid item id!");
    return "";
  }
  // Inspector items are refused here with an error and an empty string; for them, getItemValue
  // still answers with the object's id.
  if (item->isInspectorData())
  {
    Con::errorf("Tried to get the text for item %d, which is InspectorData!", id);
    return "";
  }
  return treeReturnText(item->mText);
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(TreeItemId item)")
{
  const GuiTreeViewCtrl::Item* item = object->getItem(Con::parseInt(argv[2]));
  if (!item)
  {
    Con::errorf("GuiTreeViewCtrl::getItemValue: invalid item id!");
    return "";
  }
  // For an inspector item the value is the object's id in decimal, or an empty string when the
  // object is null. Unlike an invalid item id, that case logs no error.
  if (item->isInspectorData())
    return item->getObject() ? treeReturnText(std::to_string(item->getObject()->getId())) : "";
  return treeReturnText(item->mValue);
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(TreeItemId item, string newText, string newValue)")
{
  return object->editItem(Con::parseInt(argv[2]), argv[3], argv[4]);
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3, "(TreeItemId item)")
{
  return object->removeItem(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "removeAllChildren(TreeItemId parent)")
{
  object->removeAllChildren(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() - empty tree")
{
  // Item id 0 stands for the whole tree here, not for a single item.
  object->removeItem(0);
}

ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "Get id for root item.")
{
  // An empty tree has no first root and gives 0, the value the navigation methods also use for "no
  // item".
  return object->getFirstRoot() ? object->getFirstRoot()->mId : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(TreeItemId item)")
{
  // Gives the first child only; a script reaches the others by calling getNextSibling until it
  // returns 0.
  return treeLinkedId(object, argv[2], "getChild", 0);
}

ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 3, 3, "Build the visible tree")
{
  object->buildVisibleTree(Con::parseBool(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(TreeItemId item)")
{
  // An item without a parent gives 0, which ends a script's walk up the tree.
  return treeLinkedId(object, argv[2], "getParent", 1);
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(TreeItemId item)")
{
  return treeLinkedId(object, argv[2], "getNextSibling", 2);
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(TreeItemId item)")
{
  return treeLinkedId(object, argv[2], "getPrevSibling", 3);
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "() @return Returns the number of items in control")
{
  return object->getItemCount();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "() @return Returns the ID of the selected item.")
{
  return object->getSelectedItemId();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2,
              "() @return Returns the currently selected simObject in inspector mode or -1")
{
  return object->getSelectedObjectId();
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(TreeItemId item)")
{
  object->moveItemUp(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "")
{
  // The container's size is unsigned and is narrowed to the console's signed integer type.
  return S32(object->getSelectedItems().size());
}

ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(TreeItemId item)")
{
  object->moveItemDown(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 4, 4,
              "(TreeItemId item,Delimiter=none) gets the text from the current node to the root, concatenating at "
              "each branch upward, with a specified delimiter optionally")
{
  // The argument count is fixed at four, so a script that wants no delimiter passes an empty
  // string.
  return treeReturnText(object->getTextToRoot(Con::parseInt(argv[2]), argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2,
              "returns a space seperated list of mulitple item ids")
{
  // The list is built as a temporary string, so it too has to be copied into the return buffer.
  return treeReturnText(object->getSelectedItemList());
}

ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(find item by object id and returns the mId)")
{
  return object->findItemByObjectId(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisibleByObjectId, bool, 3, 3,
              "(show item by object id. returns true if sucessful.)")
{
  return object->scrollVisibleByObjectId(Con::parseInt(argv[2]));
}
