// The tree view from script: script items inserted, edited, linked, expanded and removed with their console
// errors, item ids handed out again, texts to the root, the selection lists, inspected groups and sets built as
// they are expanded, deleting the selection, and a tree saved by the object writer and loaded back. The tree is
// not woken here (its profile's bitmap needs a display): what it draws and how it takes input are checked by the
// unit tests.
exec("harness/check.cs");

new GuiControlProfile(TreeProfile) { fontType = "Arial"; fontSize = 14; };
new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };

function readAll(%name)
{
   %s = new FileStreamObject();
   %text = "";
   if (%s.open(%name, "read"))
      while (!%s.isEOS())
      {
         %line = %s.readLine();
         if (%line !$= "" || !%s.isEOS())
            %text = %text @ %line @ "|";
      }
   %s.delete();
   return %text;
}

// Runs a statement and gives its result and the console errors it printed: "result|error|error|".
$treeLogCount = 0;
function errorsOf(%statement)
{
   $treeLogCount++;
   %file = "treeErrors" @ $treeLogCount @ ".log";
   new ConsoleLogger(TreeLog, %file);
   TreeLog.level = "error";
   eval("$result = " @ %statement @ ";");
   TreeLog.detach();
   TreeLog.delete();
   return $result @ "|" @ readAll(%file);
}

// ---- inserting, links and ids ---------------------------------------------------------------------------------

$alpha = Tree.insertItem(0, "alpha", "va");
$beta = Tree.insertItem(0, "beta", "vb");
$child = Tree.insertItem($alpha, "child", "vc");
$leaf = Tree.insertItem($child, "leaf");
check("ids in insertion order", $alpha SPC $beta SPC $child SPC $leaf, "1 2 3 4");
check("roots in insertion order", Tree.getFirstRootItem() SPC Tree.getNextSibling($alpha) SPC
      Tree.getPrevSibling($beta), $alpha SPC $beta SPC $alpha);
check("links", Tree.getChild($alpha) SPC Tree.getParent($child) SPC Tree.getChild($leaf) SPC Tree.getParent($alpha),
      $child SPC $alpha SPC "0 0");
check("text and value", Tree.getItemText($child) SPC Tree.getItemValue($child) SPC "[" @ Tree.getItemValue($leaf) @ "]",
      "child vc []");
check("item count", Tree.getItemCount(), 4);
check("text to the root", Tree.getTextToRoot($leaf, "/"), "alpha/child/leaf");
check("text to the root without a delimiter", Tree.getTextToRoot($leaf, ""), "alphachildleaf");
check("findItemByName is exact", Tree.findItemByName("child") SPC Tree.findItemByName("CHILD"), $child SPC 0);

// The texts come back as they were written, even when a name that differs only in letter case is interned.
new ScriptObject(mixedcase);
$mixed = Tree.insertItem(0, "MixedCase");
check("text to the root keeps letter case", Tree.getTextToRoot($mixed, ":"), "MixedCase");
Tree.removeItem($mixed);
mixedcase.delete();

// Editing and removing; a freed id is handed to the next new item.
check("editItem", Tree.editItem($child, "kid", "vk") SPC Tree.getItemText($child) SPC Tree.getItemValue($child),
      "1 kid vk");
check("removing an item takes its children", Tree.removeItem($child) SPC Tree.getItemCount() SPC
      Tree.getChild($alpha), "1 2 0");
$again = Tree.insertItem($alpha, "again");
$again2 = Tree.insertItem($alpha, "again2");
check("freed ids are used again", $again SPC $again2, "3 4");
check("removeAllChildren", Tree.removeAllChildren($alpha) @ Tree.getItemCount() SPC Tree.getChild($alpha), "2 0");
Tree.clear();
check("clear empties the tree", Tree.getItemCount() SPC Tree.getFirstRootItem(), "0 0");
check("ids start again after clear", Tree.insertItem(0, "one") SPC Tree.insertItem(0, "two"), "1 2");

// ---- misuse: results and exact console errors -----------------------------------------------------------------

Tree.clear();
$p = Tree.insertItem(0, "p");
$q = Tree.insertItem($p, "q");
$r = Tree.insertItem($p, "r");
$gone = Tree.insertItem(0, "gone");
Tree.removeItem($gone);
%cases =
   "Tree.insertItem(99, \"x\")|0|GuiTreeViewCtrl::insertItem: invalid parent id!|" NL
   "Tree.insertItem(-1, \"x\")|0|GuiTreeViewCtrl::insertItem: invalid parent id!|" NL
   "Tree.insertItem($gone, \"x\")|0|GuiTreeViewCtrl::insertItem: parent item invalid!|" NL
   "Tree.editItem(99, \"a\", \"b\")|0|GuiTreeViewCtrl::editItem: invalid item id!|" NL
   "Tree.removeItem(99)|0|" NL
   "Tree.expandItem(99)|0|GuiTreeViewCtrl::setItemExpanded: invalid item id!|" NL
   "Tree.expandItem($p)|1|" NL
   "Tree.expandItem($p, false)|1|" NL
   "Tree.getItemText(99)||GuiTreeViewCtrl::getItemText: invalid item id!|" NL
   "Tree.getItemValue(99)||GuiTreeViewCtrl::getItemValue: invalid item id!|" NL
   "Tree.getChild(99)|0|GuiTreeViewCtrl::getChild: invalid item id!|" NL
   "Tree.getParent(99)|0|GuiTreeViewCtrl::getParent: invalid item id!|" NL
   "Tree.getNextSibling(99)|0|GuiTreeViewCtrl::getNextSibling: invalid item id!|" NL
   "Tree.getPrevSibling($gone)|0|GuiTreeViewCtrl::getPrevSibling: invalid item id!|" NL
   "Tree.getTextToRoot(99, \"/\")||GuiTreeViewCtrl::getTextToRoot: invalid start item id!|" NL
   "Tree.moveItemUp(99)||GuiTreeViewCtrl::moveItemUp: invalid item id!|" NL
   "Tree.moveItemUp($q)||GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!|" NL
   "Tree.moveItemDown(99)||GuiTreeViewCtrl::moveItemDown: invalid item id!|" NL
   "Tree.moveItemDown($r)||GuiTreeViewCtrl::moveItemDown: no next sibling?|" NL
   "Tree.findItemByObjectId(123456)|-1|" NL
   "Tree.selectItem(99)|0|";
for (%i = 0; %i < getRecordCount(%cases); %i++)
{
   %c = getRecord(%cases, %i);
   %statement = getSubStr(%c, 0, strpos(%c, "|"));
   check(%statement, errorsOf(%statement), getSubStr(%c, strlen(%statement) + 1, 1000));
}
check("nothing moved", Tree.getChild($p) SPC Tree.getNextSibling($q), $q SPC $r);
check("moveItemDown and moveItemUp", Tree.moveItemDown($q) @ Tree.getChild($p) SPC Tree.moveItemUp($q) @
      Tree.getChild($p), $r SPC $q);

// Image indices are bytes: larger ones are refused (the item comes without the image).
check("image index out of range", errorsOf("Tree.insertItem(0, \"pic\", \"\", \"\", 300, 2)"),
      "4|GuiTreeViewCtrl::insertItem: image index 300 is out of range (0-255)!|");

// ---- selection ---------------------------------------------------------------------------------------------------

$heard = "";
function Tree::onSelect(%this, %id) { $heard = $heard @ "select:" @ %id @ " "; }
function Tree::onInspect(%this, %id) { $heard = $heard @ "inspect:" @ %id @ " "; }
function Tree::onUnSelect(%this, %id) { $heard = $heard @ "unselect:" @ %id @ " "; }
function Tree::onClearSelection(%this) { $heard = $heard @ "clear "; }

Tree.clearSelection();
$heard = "";
Tree.selectItem($q);
Tree.selectItem($p);
check("selecting raises onSelect, and onInspect for leaves", $heard, "select:" @ $q @ " inspect:" @ $q @ " select:" @ $p @ " ");
check("both selected, newest first", Tree.getSelectedItemsCount() SPC Tree.getSelectedItemList(), "2 " @ $p SPC $q @ " ");
check("the last selected item", Tree.getSelectedItem() SPC Tree.getSelectedObject(), $p SPC -1);
$heard = "";
Tree.selectItem($p, false);
check("deselecting", $heard SPC Tree.getSelectedItemList(), "unselect:" @ $p @ "  " @ $q @ " ");

// Without multiple selections, selecting one item lets the others go.
Tree.MultipleSelections = false;
Tree.selectItem($r);
check("single selection", Tree.getSelectedItemsCount() SPC Tree.getSelectedItemList(), "1 " @ $r @ " ");
Tree.addSelection($q);
check("single selection through addSelection", Tree.getSelectedItemList(), $q @ " ");
Tree.MultipleSelections = true;
$heard = "";
Tree.clearSelection();
check("clearSelection", Tree.getSelectedItemsCount() SPC $heard, "0 unselect:" @ $q @ " clear ");

// Ids that name nothing are kept in the list; the list stops before its 1024 bytes.
for (%i = 0; %i < 300; %i++)
   Tree.addSelection(100000 + %i);
%list = errorsOf("Tree.getSelectedItemList()");
%text = getSubStr(%list, 0, strpos(%list, "|"));
check("the list stops before 1024 bytes", strlen(%text) < 1024 && getWordCount(%text) == 146, 1);
check("newest first", getWord(%text, 0) SPC getWord(%text, 145), "100299 100154");
check("the list says it stopped", getSubStr(%list, strlen(%text) + 1, 1000),
      "GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list|");
Tree.clearSelection();

// Callbacks may empty the tree, or delete it, while it walks its selection.
Tree.clear();
Tree.selectItem(Tree.insertItem(0, "c1"));
Tree.selectItem(Tree.insertItem(0, "c2"));
function Tree::onUnSelect(%this, %id) { %this.clear(); }
Tree.clearSelection();
check("a callback that clears the tree", Tree.getItemCount() SPC Tree.getSelectedItemsCount(), "0 0");
function Tree::onUnSelect(%this, %id) { $heard = $heard @ "unselect:" @ %id @ " "; }
new GuiTreeViewCtrl(Doomed) { profile = TreeProfile; };
function Doomed::onSelect(%this, %id) { %this.delete(); }
Doomed.selectItem(Doomed.insertItem(0, "x"));
check("a callback that deletes the tree", isObject(Doomed), 0);

// Selection by value among a parent's children.
Tree.clear();
$top = Tree.insertItem(0, "top");
$one = Tree.insertItem($top, "one", "Apple");
$two = Tree.insertItem($top, "two", "Pear");
Tree.addChildSelectionByValue($top, "pear");
check("addChildSelectionByValue ignores letter case", Tree.getSelectedItemList(), $two @ " ");
Tree.removeChildSelectionByValue($top, "PEAR");
check("removeChildSelectionByValue", Tree.getSelectedItemsCount(), 0);

// ---- inspected objects ----------------------------------------------------------------------------------------

Tree.clear();
new SimGroup(World) {
   new SimGroup(Inner) {
      new ScriptObject(Deep1);
      new ScriptObject(Deep2);
   };
   new ScriptObject(Thing);
   new SimGroup(EmptyGroup);
};
Tree.open(World);
$world = Tree.getFirstRootItem();
check("open shows the set as one collapsed item", Tree.getItemCount() SPC Tree.getItemValue($world) SPC
      Tree.getChild($world), "1 " @ World.getId() @ " 0");
check("an inspector item's text is not to be read", errorsOf("Tree.getItemText(" @ $world @ ")"),
      "|Tried to get the text for item " @ $world @ ", which is InspectorData!|");
check("nor edited", errorsOf("Tree.editItem(" @ $world @ ", \"a\", \"b\")"),
      "0|GuiTreeViewCtrl::editItem: item " @ $world @ " is inspector data and may not be modified!|");
check("nor walked to the root", errorsOf("Tree.getTextToRoot(" @ $world @ ", \"/\")"),
      "|GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items|");

// Expanding builds one level: the inner group stays collapsed until it is expanded itself.
Tree.expandItem($world);
Tree.buildVisibleTree(false);
$inner = Tree.findItemByObjectId(Inner.getId());
$thing = Tree.findItemByObjectId(Thing.getId());
$empty = Tree.findItemByObjectId(EmptyGroup.getId());
check("members in set order", Tree.getChild($world) SPC Tree.getNextSibling($inner) SPC Tree.getNextSibling($thing),
      $inner SPC $thing SPC $empty);
check("the nested group is not built yet", Tree.getItemCount() SPC Tree.getChild($inner) SPC
      Tree.findItemByObjectId(Deep1.getId()), "4 0 -1");
Tree.expandItem($inner);
Tree.buildVisibleTree(false);
check("expanding it builds its members", Tree.getItemCount() SPC Tree.getItemValue(Tree.getChild($inner)),
      "6 " @ Deep1.getId());
Tree.expandItem($empty);
Tree.buildVisibleTree(false);
check("an empty set has no children", Tree.getChild($empty) SPC Tree.getItemCount(), "0 6");

// A member added by script comes with the next build.
new ScriptObject(Later);
World.add(Later);
Tree.buildVisibleTree(false);
check("a new member appears", Tree.getItemValue(Tree.getNextSibling($empty)), Later.getId());

// A set that goes away takes its items, not the objects its members stand for (a set does not own them).
new SimSet(Bag);
Bag.add(Deep2);
Bag.add(Thing);
World.add(Bag);
Tree.buildVisibleTree(false);
$bag = Tree.findItemByObjectId(Bag.getId());
Tree.expandItem($bag);
Tree.buildVisibleTree(false);
check("the set's members are shown under it too", Tree.getItemValue(Tree.getChild($bag)), Deep2.getId());
%count = Tree.getItemCount();
$bagId = Bag.getId();
Bag.delete();
Tree.buildVisibleTree(false);
check("the set's items are gone", Tree.findItemByObjectId($bagId) SPC Tree.getItemCount(), "-1 " @ (%count - 3));
check("its members live on", isObject(Deep2) SPC isObject(Thing) SPC (Deep2.getGroup() == Inner.getId()), "1 1 1");

// Locking the selection writes the objects' "locked" field.
Tree.selectItem($thing);
Tree.lockSelection();
check("lockSelection", Thing.locked, "true");
Tree.lockSelection(false);
check("lockSelection(false)", Thing.locked, "false");
Tree.clearSelection();

// deleteSelection: the root item stays with its object; selected items go with their objects; a selected item
// whose ancestor is deleted before it is passed over.
function Tree::onDeleteSelection(%this) { $heard = $heard @ "delete "; }
function Tree::onObjectDeleteCompleted(%this) { $heard = $heard @ "deleted "; }
$heard = "";
Tree.selectItem($world);
Tree.deleteSelection();
check("a root item is kept", isObject(World) SPC Tree.getFirstRootItem() SPC Tree.getSelectedItemsCount(),
      "1 " @ $world @ " 0");
$deep1 = Tree.findItemByObjectId(Deep1.getId());
$innerId = Inner.getId();
$thingId = Thing.getId();
Tree.selectItem($deep1);
Tree.selectItem($inner);
$heard = "";
Tree.deleteSelection();
check("deleting a group and its selected member", isObject(Inner) SPC isObject(Deep1) SPC isObject(Thing) SPC
      Tree.findItemByObjectId($innerId) SPC Tree.getSelectedItemsCount(), "0 0 1 -1 0");
check("deleteSelection callbacks", $heard, "delete unselect:" @ $innerId @ " deleted ");
Tree.selectItem($thing);
Tree.deleteSelection();
check("a member goes with its object", isObject($thingId) SPC Tree.findItemByObjectId($thingId), "0 -1");

// getSelectedObject names the object of the last selected inspector item.
$laterItem = Tree.findItemByObjectId(Later.getId());
Tree.selectItem($laterItem);
check("getSelectedObject", Tree.getSelectedObject(), Later.getId());
Tree.clear();
World.delete();

// ---- saved and loaded back ------------------------------------------------------------------------------------

new GuiControl(Screen) {
   extent = "400 300";
   new GuiScrollCtrl(SavedScroll) { extent = "200 100";
      new GuiTreeViewCtrl(SavedTree) { tabSize = 12; textOffset = 3; fullRowSelect = true; itemHeight = 18;
         destroyTreeOnSleep = false; MouseDragging = false; MultipleSelections = false;
         DeleteObjectAllowed = false; DragToItemAllowed = false; };
   };
};
SavedTree.insertItem(0, "row");
Screen.save("saved/treeView.gui");
Screen.delete();
exec("saved/treeView.gui");
check("loaded back", isObject(SavedTree) && SavedTree.getGroup() == SavedScroll.getId(), 1);
check("fields", SavedTree.tabSize SPC SavedTree.textOffset SPC SavedTree.fullRowSelect SPC SavedTree.itemHeight SPC
      SavedTree.destroyTreeOnSleep SPC SavedTree.MouseDragging SPC SavedTree.MultipleSelections SPC
      SavedTree.DeleteObjectAllowed SPC SavedTree.DragToItemAllowed, "12 3 1 18 0 0 0 0 0");
check("items are made by script, not saved", SavedTree.getItemCount(), 0);
%defaults = new GuiTreeViewCtrl();
check("defaults", %defaults.tabSize SPC %defaults.textOffset SPC %defaults.fullRowSelect SPC %defaults.itemHeight SPC
      %defaults.destroyTreeOnSleep SPC %defaults.MouseDragging SPC %defaults.MultipleSelections SPC
      %defaults.DeleteObjectAllowed SPC %defaults.DragToItemAllowed, "16 2 0 20 1 1 1 1 1");
%defaults.delete();
Screen.delete();

finishChecks();
