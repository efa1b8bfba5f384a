// The tree view's item store and its moves, checked link by link and against the inspected sets' member order
// after each move; input through the canvas (modifier clicks, arrows, Alt and the arrows, drops near a row's
// middle); rows rebuilt at once outside a scroll control and every 31 frames; item ids past 16 bits and an item
// height of 0. What scripts see is checked by the script test guiTreeView.cs; what it draws by
// GuiTreeViewDrawTest.
#include "gui/guiTestSupport.h"

#include "gui/containers/frameSheet.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTreeViewCtrl.h"

#include <string>
#include <vector>

namespace {

using TreeItem = GuiTreeViewCtrl::Item;

class GuiTreeViewTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    std::vector<std::pair<Point2I, ColorI>> pieces;
    for (S32 i = 0; i < 13; ++i)
      pieces.emplace_back(Point2I(16, 16), FrameSheet::frameColour(i));
    writeBytes("treeSheet.png", FrameSheet::png(pieces));
    ResManager::get()->addPath(mDir.path().c_str());
    script("new GuiControlProfile(TreeProfile) { modal = true; canKeyFocus = true; fontType = \"Arial\";"
           "  fontSize = 12; bitmap = \"treeSheet\"; };"
           "new GuiControl(Content) { extent = \"640 480\"; };"
           "new GuiScrollCtrl(Scroll) { extent = \"300 400\"; hScrollBar = alwaysOff; vScrollBar = alwaysOff;"
           "  new GuiTreeViewCtrl(Tree) { profile = TreeProfile; destroyTreeOnSleep = false; }; };");
    canvas->setContent(find("Content"));
    find("Content")->addObject(find("Scroll"));
    tree = find<GuiTreeViewCtrl>("Tree");
    ASSERT_TRUE(tree && tree->isAwake());
    Con::setVariable("$heard", "");
  }
  void TearDown() override
  {
    // A test that picks an instant group must not send the next test's new objects into it (the suite's tests can
    // share a process).
    Con::setVariable("$instantGroup", "");
    GuiTest::TearDown();
  }

  /// The tree as "a(b c) d", each item by its text or its object's name; every link is checked on the way.
  std::string shape()
  {
    std::string text;
    walk(tree->getFirstRoot(), nullptr, text);
    return text;
  }
  void walk(const TreeItem* first, const TreeItem* parent, std::string& text)
  {
    const TreeItem* previous = nullptr;
    for (const TreeItem* item = first; item; previous = item, item = item->mNext)
    {
      EXPECT_EQ(item->mParent, parent) << name(item);
      EXPECT_EQ(item->mPrevious, previous) << name(item);
      EXPECT_EQ(tree->getItem(item->mId), item) << name(item);
      if (previous)
        text += " ";
      text += name(item);
      if (item->mChild)
      {
        text += "(";
        walk(item->mChild, item, text);
        text += ")";
      }
    }
  }
  static std::string name(const TreeItem* item)
  {
    if (!item->isInspectorData())
      return item->mText;
    return item->getObject() && item->getObject()->getName() ? item->getObject()->getName() : "?";
  }
  /// The names of a set's members in order.
  static std::string members(const char* setName)
  {
    SimSet* set = find<SimSet>(setName);
    std::string text;
    if (!set)
      return "(none)";
    for (SimObject* member : *set)
      text += std::string(text.empty() ? "" : " ") + (member->getName() ? member->getName() : "?");
    return text;
  }
  S32 itemOf(const char* objectName)
  {
    SimObject* object = Sim::findObject(objectName);
    return object ? tree->findItemByObjectId(S32(object->getId())) : -1;
  }
  S32 rowOf(const char* objectName) { return tree->getVisibleRow(tree->getItem(itemOf(objectName))); }
  S32 rowOfText(const char* text) { return tree->getVisibleRow(tree->getItem(tree->findItemByName(text))); }

  /// A point on a row (in canvas coordinates): x from the row's left, y from its middle.
  Point2I rowPoint(S32 row, S32 x, S32 dy = 0)
  {
    return tree->localToGlobalCoord(Point2I(x, row * tree->getItemHeight() + tree->getItemHeight() / 2 + dy));
  }
  /// A point on the text of a row's item.
  Point2I textPoint(S32 row)
  {
    const TreeItem* item = tree->getVisibleItems()[size_t(row)];
    return rowPoint(row, item->mTabLevel * 16 + 16 + 4);
  }
  void clickAt(Point2I at, U8 modifier = 0)
  {
    moveTo(at.x, at.y);
    press(mouseButton(0, true, modifier));
    press(mouseButton(0, false, modifier));
  }
  void typeKey(U16 code, U8 modifier = 0)
  {
    press(key(code, SI_MAKE, modifier));
    press(key(code, SI_BREAK, modifier));
  }
  /// Presses on a row's text, drags to a point dy from the middle of another row and lets go.
  void dragRow(S32 from, S32 to, S32 dy)
  {
    const Point2I start = textPoint(from);
    moveTo(start.x, start.y);
    press(mouseButton(0, true));
    const Point2I end = rowPoint(to, 60, dy);
    moveTo(end.x, end.y);
    press(mouseButton(0, false));
  }

  /// World { A { A1 } B C D }, opened editable with World and A expanded.
  void openWorld()
  {
    script("new SimGroup(World) { new SimGroup(A) { new ScriptObject(A1); }; new ScriptObject(B);"
           "  new ScriptObject(C); new ScriptObject(D); };");
    script("Tree.open(World);");
    tree->setItemExpanded(itemOf("World"), true);
    tree->buildVisibleTree();
    tree->setItemExpanded(itemOf("A"), true);
    tree->buildVisibleTree();
    ASSERT_EQ(shape(), "World(A(A1) B C D)");
  }

  GuiTreeViewCtrl* tree = nullptr;
};

} // namespace

// Roots keep their insertion order; removing an item frees it and its subtree, and new items take the freed ids,
// last freed first.
TEST_F(GuiTreeViewTest, ItemStoreIdsRootsAndLinks)
{
  const S32 a = tree->insertItem(0, "a", "");
  const S32 b = tree->insertItem(0, "b", "");
  const S32 c = tree->insertItem(a, "c", "");
  const S32 d = tree->insertItem(a, "d", "");
  const S32 e = tree->insertItem(c, "e", "");
  EXPECT_EQ(std::vector<S32>({a, b, c, d, e}), std::vector<S32>({1, 2, 3, 4, 5}));
  EXPECT_EQ(shape(), "a(c(e) d) b");
  EXPECT_EQ(tree->getFirstRoot()->mId, a);
  // Collapsed parents hide their children; a full build lists them too.
  EXPECT_EQ(tree->getVisibleItems().size(), 2u);
  tree->buildVisibleTree(true);
  EXPECT_EQ(tree->getVisibleItems().size(), 5u);

  EXPECT_TRUE(tree->removeItem(c));
  EXPECT_EQ(shape(), "a(d) b");
  EXPECT_EQ(tree->getItemCount(), 3);
  EXPECT_EQ(tree->getItem(e), nullptr);
  EXPECT_EQ(tree->insertItem(b, "f", ""), c);
  EXPECT_EQ(tree->insertItem(b, "g", ""), e);
  EXPECT_EQ(tree->insertItem(0, "h", ""), 6);
  EXPECT_EQ(shape(), "a(d) b(f g) h");
  // Removing the first root moves the root on.
  EXPECT_TRUE(tree->removeItem(a));
  EXPECT_EQ(shape(), "b(f g) h");
  EXPECT_EQ(tree->getFirstRoot()->mId, b);
}

// Items added one at a time after every shown row are shown without rebuilding the others; wherever an item goes
// (under a collapsed branch, before other rows, after a full build that lists collapsed branches too), the rows
// and the cell size are those a rebuild gives.
TEST_F(GuiTreeViewTest, ItemsAddedOneAtATimeShowAsARebuildShowsThem)
{
  auto rows = [&] {
    std::string text;
    for (const TreeItem* item : tree->getVisibleItems())
      text += item->mText + ":" + std::to_string(item->mTabLevel) + " ";
    return text + std::to_string(tree->getCellSize().x) + "x" + std::to_string(tree->getCellSize().y) + " " +
           std::to_string(tree->getExtent().y);
  };
  struct Step
  {
    const char* parent; // "" for a new root
    const char* text;
    const char* then;   // script after the insert, "" for none
  } steps[] = {
    {"", "alpha", ""},
    {"", "a much wider root item", ""},
    {"a much wider root item", "child", "Tree.expandItem(Tree.findItemByName(\"a much wider root item\"));"},
    {"a much wider root item", "second child", ""},
    {"second child", "grandchild", "Tree.expandItem(Tree.findItemByName(\"second child\"));"},
    {"second child", "another grandchild with a long name", ""},
    {"alpha", "under the first root", ""},
    {"alpha", "under the first root, expanded", "Tree.expandItem(Tree.findItemByName(\"alpha\"));"},
    {"alpha", "third under alpha", ""},
    {"", "last root", "Tree.buildVisibleTree(true);"},
    {"", "root after a full build", ""},
    {"root after a full build", "its child", ""},
  };
  for (const Step& step : steps) {
    const S32 parent = *step.parent ? tree->findItemByName(step.parent) : 0;
    ASSERT_GE(parent, 0) << step.parent;
    tree->insertItem(parent, step.text, "");
    const std::string added = rows();
    tree->buildVisibleTree(false);
    EXPECT_EQ(added, rows()) << step.text;
    if (*step.then)
      script(step.then);
  }
}

// Item ids are 32-bit: past 32 767 items they stay positive and name their items.
TEST_F(GuiTreeViewTest, IdsBeyondSixteenBits)
{
  S32 last = 0;
  for (S32 p = 0; p < 200; ++p)
  {
    const S32 parent = tree->insertItem(0, "p", "");
    for (S32 c = 0; c < 200; ++c)
      last = tree->insertItem(parent, c == 199 && p == 199 ? "last" : "c", "");
  }
  EXPECT_EQ(last, 200 * 201);
  EXPECT_EQ(tree->getItemCount(), 200 * 201);
  ASSERT_NE(tree->getItem(last), nullptr);
  EXPECT_EQ(tree->getItem(last)->mText, "last");
  EXPECT_EQ(tree->findItemByName("last"), last);
  EXPECT_TRUE(tree->setItemSelected(last, true));
  EXPECT_EQ(tree->getSelectedItemList(), std::to_string(last) + " ");
}

// moveItemUp and moveItemDown, Alt and the arrows: the items move, and with them the objects in their sets.
TEST_F(GuiTreeViewTest, KeyMovesFollowTheSets)
{
  openWorld();
  struct Step
  {
    const char* action; // "up X", "down X", or "alt <key> X" (X selected, then Alt with the key)
    const char* shape;
    const char* world;
    const char* a;
  } steps[] = {
      {"up C", "World(A(A1) C B D)", "A C B D", "A1"},
      {"down A", "World(C A(A1) B D)", "C A B D", "A1"},
      {"alt right B", "World(C A(A1 B) D)", "C A D", "A1 B"},
      {"alt left B", "World(C A(A1) B D)", "C A B D", "A1"},
      {"alt up B", "World(C B A(A1) D)", "C B A D", "A1"},
      {"alt down B", "World(C A(A1) B D)", "C A B D", "A1"},
      {"alt right C", "World(C A(A1) B D)", "C A B D", "A1"}, // a first child has no sibling to go under
      {"alt left A1", "World(C A A1 B D)", "C A A1 B D", ""},
      {"alt left C", "World(C A A1 B D)", "C A A1 B D", ""}, // no grandparent
      {"down D", "World(C A A1 B D)", "C A A1 B D", ""},     // no next sibling
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.action);
    const std::string action = step.action;
    const std::string object = action.substr(action.rfind(' ') + 1);
    const S32 id = itemOf(object.c_str());
    ASSERT_GT(id, 0);
    if (action.rfind("up ", 0) == 0)
      tree->moveItemUp(id);
    else if (action.rfind("down ", 0) == 0)
      tree->moveItemDown(id);
    else
    {
      tree->clearSelection();
      tree->setItemSelected(id, true);
      tree->setFirstResponder();
      const U16 code = action.find("right") != std::string::npos  ? KEY_RIGHT
                       : action.find("left") != std::string::npos ? KEY_LEFT
                       : action.find("up") != std::string::npos   ? KEY_UP
                                                                  : KEY_DOWN;
      typeKey(code, SI_LALT);
      EXPECT_EQ(tree->getSelectedItems().size(), 1u);
    }
    EXPECT_EQ(shape(), step.shape);
    EXPECT_EQ(members("World"), step.world);
    EXPECT_EQ(members("A"), step.a);
  }
}

// Drops: 3 pixels from a row's middle (the limit is 20 / 5 = 4) go onto the item, 5 pixels above or below go
// beside it; a group dropped on its own descendant stays; a read-only tree moves nothing.
TEST_F(GuiTreeViewTest, DropsAboveBelowAndOnto)
{
  openWorld();
  struct Step
  {
    const char* dragged;
    const char* target;
    S32 dy;
    const char* shape;
    const char* world;
    const char* a;
  } steps[] = {
      {"D", "B", -5, "World(A(A1) D B C)", "A D B C", "A1"},
      {"D", "A", 3, "World(A(D A1) B C)", "A B C", "D A1"},
      {"D", "A1", -3, "World(A(D A1) B C)", "A B C", "D A1"}, // onto an object that holds nothing: it stays
      {"C", "A1", 5, "World(A(D A1) C B)", "A C B", "D A1"},   // below a last child: after its parent
      {"B", "A", 5, "World(A(B D A1) C)", "A C", "B D A1"},    // below an expanded parent: its first child
      {"A", "D", 0, "World(A(B D A1) C)", "A C", "B D A1"},    // a group onto its own member
      {"A1", "A", -5, "World(A1 A(B D) C)", "A1 A C", "B D"},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(std::string(step.dragged) + " to " + step.target + " " + std::to_string(step.dy));
    tree->clearSelection();
    dragRow(rowOf(step.dragged), rowOf(step.target), step.dy);
    EXPECT_EQ(shape(), step.shape);
    EXPECT_EQ(members("World"), step.world);
    EXPECT_EQ(members("A"), step.a);
    EXPECT_EQ(tree->getDropPosition(), GuiTreeViewCtrl::DropOnto);
  }

  script("Tree.open(World, false);");
  tree->setItemExpanded(itemOf("World"), true);
  tree->buildVisibleTree();
  const std::string before = shape();
  dragRow(rowOf("A1"), rowOf("A"), 5);
  EXPECT_EQ(shape(), before);
  EXPECT_EQ(members("World"), "A1 A C");
}

// Script items move by the same rules, without objects.
TEST_F(GuiTreeViewTest, ScriptItemsDropAndMove)
{
  script("Tree.open(0);"); // the root group, only to make the tree editable
  tree->removeItem(0);
  const S32 top = tree->insertItem(0, "top", "");
  const S32 x = tree->insertItem(top, "x", "");
  tree->insertItem(top, "y", "");
  tree->insertItem(top, "z", "");
  tree->setItemExpanded(top, true);
  tree->buildVisibleTree();
  EXPECT_EQ(shape(), "top(x y z)");
  dragRow(rowOfText("z"), rowOfText("x"), -5);
  EXPECT_EQ(shape(), "top(z x y)");
  dragRow(rowOfText("z"), rowOfText("y"), 0);
  EXPECT_EQ(shape(), "top(x y(z))");
  // The dragged item stays the one selected item.
  ASSERT_EQ(tree->getSelectedItems().size(), 1u);
  EXPECT_EQ(tree->getSelectedItems().front()->mText, "z");
  EXPECT_EQ(tree->getItem(x)->mNext->mText, "y");
}

// Ctrl toggles single items, Shift adds the rows between the newest selection and the mouse (each once), a plain
// click selects one item, a double click on the text runs AltCommand.
TEST_F(GuiTreeViewTest, ModifierClicks)
{
  script("function Tree::onSelect(%this, %id) { $heard = $heard @ \"select:\" @ %id @ \" \"; }"
         "Tree.altCommand = \"$alt = $alt + 1;\";");
  const S32 a = tree->insertItem(0, "a", "");
  tree->insertItem(a, "a1", "");
  tree->insertItem(a, "a2", "");
  tree->insertItem(0, "b", "");
  tree->insertItem(0, "c", "");
  tree->setItemExpanded(a, true);
  tree->buildVisibleTree();
  auto list = [&] { return tree->getSelectedItemList(); };

  clickAt(textPoint(0));
  EXPECT_EQ(list(), "1 ");
  EXPECT_EQ(std::string(Con::getVariable("$heard")), "select:1 ");
  clickAt(textPoint(3), SI_LCTRL);
  EXPECT_EQ(list(), "4 1 ");
  clickAt(textPoint(0), SI_LCTRL);
  EXPECT_EQ(list(), "4 ");
  clickAt(textPoint(4), SI_LSHIFT);
  EXPECT_EQ(list(), "5 4 ");
  clickAt(textPoint(1), SI_LSHIFT); // from the newest (row 4) up to row 1: rows 1 to 3, b once
  EXPECT_EQ(list(), "3 2 5 4 ");
  EXPECT_EQ(tree->getSelectedItems().size(), 4u);

  clickAt(textPoint(3));
  EXPECT_EQ(list(), "3 2 5 4 "); // a plain click on a selected item keeps the others
  clickAt(textPoint(2));
  EXPECT_EQ(list(), "3 2 5 4 ");
  tree->clearSelection();
  clickAt(textPoint(4));
  EXPECT_EQ(list(), "5 ");
  clickAt(textPoint(0), SI_LSHIFT); // above the newest: rows 0 to 3
  EXPECT_EQ(list(), "4 3 2 1 5 ");

  Con::setIntVariable("$alt", 0);
  tree->clearSelection();
  clickAt(textPoint(3));
  clickAt(textPoint(3));
  EXPECT_EQ(Con::getIntVariable("$alt"), 1);
}

// Arrows move a single selection through the rows; Left and Right collapse and expand.
TEST_F(GuiTreeViewTest, ArrowNavigation)
{
  const S32 a = tree->insertItem(0, "a", "");
  const S32 a1 = tree->insertItem(a, "a1", "");
  const S32 a2 = tree->insertItem(a, "a2", "");
  const S32 b = tree->insertItem(0, "b", "");
  tree->setItemExpanded(a, true);
  tree->buildVisibleTree();
  clickAt(textPoint(1));
  ASSERT_EQ(tree->getSelectedItemId(), a1);
  struct Step
  {
    U16 key;
    S32 selected;
    bool aExpanded;
    size_t rows;
  } steps[] = {
      {KEY_DOWN, a2, true, 4},  {KEY_DOWN, b, true, 4},  {KEY_UP, a2, true, 4}, {KEY_LEFT, a, true, 4},
      {KEY_LEFT, a, false, 2},  {KEY_DOWN, b, false, 2}, {KEY_UP, a, false, 2}, {KEY_RIGHT, a, true, 4},
      {KEY_RIGHT, a1, true, 4}, {KEY_UP, a, true, 4},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.key);
    typeKey(step.key);
    EXPECT_EQ(tree->getSelectedItemList(), std::to_string(step.selected) + " ");
    EXPECT_EQ(tree->isExpanded(tree->getItem(a)), step.aExpanded);
    EXPECT_EQ(tree->getVisibleItems().size(), step.rows);
  }
}

// A click on a parent's expander shows its children at once, also when the tree is in no scroll control.
TEST_F(GuiTreeViewTest, ExpansionShowsAtOnceOutsideAScrollControl)
{
  find("Content")->addObject(tree);
  ASSERT_TRUE(tree->isAwake());
  const S32 a = tree->insertItem(0, "a", "");
  tree->insertItem(a, "a1", "");
  ASSERT_EQ(tree->getVisibleItems().size(), 1u);
  clickAt(rowPoint(0, 5));
  EXPECT_TRUE(tree->isExpanded(tree->getItem(a)));
  EXPECT_EQ(tree->getVisibleItems().size(), 2u);
  clickAt(rowPoint(0, 5));
  EXPECT_EQ(tree->getVisibleItems().size(), 1u);
}

// A member added to an inspected group by script shows by the 31st frame; an Alt-click makes a group the instant
// group.
TEST_F(GuiTreeViewTest, InspectedGroupsRefreshAndInstantGroup)
{
  openWorld();
  script("new ScriptObject(E); World.add(E);");
  for (S32 frame = 0; frame < 30; ++frame)
    tree->onPreRender();
  EXPECT_EQ(itemOf("E"), -1);
  tree->onPreRender();
  EXPECT_GT(itemOf("E"), 0);
  EXPECT_EQ(shape(), "World(A(A1) B C D E)");

  script("function Tree::onInstantGroupSelected(%this, %id) { $heard = $heard @ \"instant:\" @ %id @ \" \"; }");
  clickAt(textPoint(rowOf("A")), SI_LALT);
  const std::string groupId = std::to_string(Sim::findObject("A")->getId());
  EXPECT_EQ(std::string(Con::getVariable("$instantGroup")), groupId);
  EXPECT_EQ(std::string(Con::getVariable("$heard")), "instant:" + groupId + " ");
  EXPECT_EQ(tree->getInstantGroupItemId(), itemOf("A"));
}

// The expanded state of an inspected set is kept on the set itself: a tree opened again, or a second tree showing
// the same sets, finds them open or closed as the last click left them.
TEST_F(GuiTreeViewTest, ExpandedSetsStayAsTheyWereLeftForEveryTree)
{
  openWorld();
  clickAt(rowPoint(rowOf("A"), 16 + 5)); // A's expander
  ASSERT_EQ(tree->getVisibleItems().size(), 5u);

  script("new GuiTreeViewCtrl(Other) { profile = TreeProfile; destroyTreeOnSleep = false; position = \"320 0\";"
         "  extent = \"300 200\"; };"
         "Content.add(Other); Other.open(World);");
  GuiTreeViewCtrl* other = find<GuiTreeViewCtrl>("Other");
  ASSERT_TRUE(other && other->isAwake());
  auto rows = [](GuiTreeViewCtrl* view) {
    std::string text;
    for (const TreeItem* item : view->getVisibleItems())
      text += std::string(text.empty() ? "" : " ") + name(item);
    return text;
  };
  EXPECT_EQ(rows(other), "World A B C D");

  // Opened there, A is open here too once this tree is built again.
  clickAt(other->localToGlobalCoord(Point2I(16 + 5, other->getItemHeight() + other->getItemHeight() / 2)));
  EXPECT_EQ(rows(other), "World A A1 B C D");
  script("Tree.open(World);");
  EXPECT_EQ(rows(tree), "World A A1 B C D");
  // And closed there, it is closed here at the next build.
  clickAt(other->localToGlobalCoord(Point2I(5, other->getItemHeight() / 2)));
  EXPECT_EQ(rows(other), "World");
  tree->buildVisibleTree();
  EXPECT_EQ(rows(tree), "World");
}

// An item height of 0 is taken as 1: rows, hit tests and drags divide by it.
TEST_F(GuiTreeViewTest, ZeroItemHeight)
{
  script("Tree.itemHeight = 0;");
  const S32 a = tree->insertItem(0, "a", "");
  tree->insertItem(0, "b", "");
  tree->buildVisibleTree();
  EXPECT_EQ(tree->getCellSize().y, 1);
  clickAt(tree->localToGlobalCoord(Point2I(30, 0)));
  EXPECT_EQ(tree->getSelectedItemId(), a);
  dragRow(0, 1, 0);
  typeKey(KEY_DOWN);
}

// The Delete key deletes the selection; a selected item whose group went first is passed over.
TEST_F(GuiTreeViewTest, DeleteKeyDeletesTheSelection)
{
  openWorld();
  clickAt(textPoint(rowOf("A1")));
  clickAt(textPoint(rowOf("A")), SI_LCTRL);
  clickAt(textPoint(rowOf("C")), SI_LCTRL);
  typeKey(KEY_DELETE);
  EXPECT_EQ(Sim::findObject("A"), nullptr);
  EXPECT_EQ(Sim::findObject("A1"), nullptr);
  EXPECT_EQ(Sim::findObject("C"), nullptr);
  EXPECT_EQ(shape(), "World(B D)");
  EXPECT_EQ(members("World"), "B D");
  EXPECT_TRUE(tree->getSelectedItems().empty());
}

// Without DragToItemAllowed a drop onto a leaf goes onto its parent (as the first child).
TEST_F(GuiTreeViewTest, DropOntoALeafWithoutDragToItem)
{
  openWorld();
  script("Tree.DragToItemAllowed = false;");
  dragRow(rowOf("D"), rowOf("B"), 0);
  EXPECT_EQ(shape(), "World(D A(A1) B C)");
  EXPECT_EQ(members("World"), "D A B C");
}

// scrollVisibleByObjectId builds the way down to an object not shown yet, group by group; an object outside the
// inspected hierarchy is not found.
TEST_F(GuiTreeViewTest, ScrollVisibleByObjectIdBuildsTheWay)
{
  script("new SimGroup(World) { new SimGroup(A) { new ScriptObject(A1); }; new ScriptObject(B); };"
         "new ScriptObject(Outside); Tree.open(World);");
  EXPECT_EQ(itemOf("A1"), -1);
  EXPECT_TRUE(tree->scrollVisibleByObjectId(S32(Sim::findObject("A1")->getId())));
  EXPECT_EQ(shape(), "World(A(A1) B)");
  EXPECT_GE(rowOf("A1"), 0);
  EXPECT_FALSE(tree->scrollVisibleByObjectId(S32(Sim::findObject("Outside")->getId())));
  EXPECT_FALSE(tree->scrollVisibleByObjectId(999999));
}
