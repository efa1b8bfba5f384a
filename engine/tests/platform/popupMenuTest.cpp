// The menu model as scripts see it: the id sequence of items and submenus, checks, radio groups and enable
// state, "onSelectItem" on the menu that owns the chosen item, the menu bar, popups with no native menu, and the
// ownership of submenus.
#include "console/simTestSupport.h"
#include "platform/platformState.h"
#include "platform/popupMenu.h"

#include <gtest/gtest.h>

namespace {

// Runs menus through console script. Each test starts with menu numbering reset and an empty $sel,
// where a script handler shared by the menus logs selections.
class PopupMenuTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    // Ids are derived from the order in which menus are created, so expected values such as 101
    // hold only if numbering starts over for each test.
    PopupMenu::resetMenuNumbers();
    // Appends "[name position text]" for each selection, so one string shows which menus were
    // called and in what order.
    Con::evaluate("$sel = \"\";"
                  "function PopupMenu::onSelectItem(%this, %pos, %text)"
                  "{ $sel = $sel @ \"[\" @ %this.getName() @ \" \" @ %pos @ \" \" @ %text @ \"]\"; return true; }");
  }
  void TearDown() override
  {
    // The chooser is set through a static call and would otherwise carry over into the next test.
    PopupMenu::setPopupChooser(nullptr);
    SimTest::TearDown();
  }
  static std::string eval(const char* script) { return Con::evaluate(script); }
  // Null if no object has the name or it is not a PopupMenu, which is how the tests see that a
  // menu was deleted.
  static PopupMenu* menu(const char* name) { return dynamic_cast<PopupMenu*>(Sim::findObject(name)); }
  static std::string selections() { return Con::getVariable("$sel"); }

  // The chooser is a plain function without a context argument, so the id it returns is passed in
  // through this static.
  static S32 sChosen;
  static S32 choose(PopupMenu*, S32, S32) { return sChosen; }
};
S32 PopupMenuTest::sChosen = 0;

} // namespace

TEST_F(PopupMenuTest, ItemIdsFollowTheMenuNumber)
{
  // Steps build on one another. The n-th menu created numbers its items from (n - 1) * 100 + 1:
  // FileMenu from 1, EditMenu from 101, RecentMenu from 201. An insert returns the new id, or -1
  // when it is refused.
  struct Step
  {
    const char* script;
    const char* result;
  } steps[] = {
    {"new PopupMenu(FileMenu); return FileMenu.insertItem(0, \"Open\", \"Ctrl O\");", "1"},
    {"return FileMenu.insertItem(1, \"Save\");", "2"},
    {"return FileMenu.insertItem(2);", "3"}, // a separator takes an id too
    {"new PopupMenu(EditMenu); return EditMenu.insertItem(0, \"Undo\");", "101"},
    {"return EditMenu.insertItem(-1, \"Redo\");", "102"},
    {"new PopupMenu(RecentMenu); return FileMenu.insertSubMenu(3, \"Recent\", RecentMenu);", "4"},
    // The item after a submenu has an id of its own.
    {"return FileMenu.insertItem(5, \"Quit\");", "5"},
    {"return RecentMenu.insertItem(0, \"a.txt\");", "201"},
    {"return FileMenu.insertSubMenu(0, \"Again\", RecentMenu);", "-1"},
    {"return FileMenu.insertSubMenu(0, \"Nothing\", NoSuchMenu);", "-1"},
    {"return RecentMenu.insertSubMenu(0, \"Loop\", FileMenu);", "-1"}, // a menu inside itself
    {"return FileMenu.insertSubMenu(0, \"Self\", FileMenu);", "-1"},
  };
  ConsoleCapture capture;
  for (const Step& s : steps)
    EXPECT_EQ(eval(s.script), s.result) << s.script;
  EXPECT_TRUE(capture.contains("PopupMenu::insertSubMenu - Attempting to add submenu twice"));
  EXPECT_TRUE(capture.contains("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu"));

  PopupMenu* file = menu("FileMenu");
  ASSERT_NE(file, nullptr);
  const auto& items = file->getItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, "Open\tCtrl O");
  // Title and accelerator are joined by a tab, which stays even with no accelerator.
  EXPECT_EQ(items[1].text, "Save\t");
  EXPECT_TRUE(items[2].separator);
  EXPECT_EQ(items[3].subMenu.getObject(), menu("RecentMenu"));
  EXPECT_TRUE(file->canHandleID(201)) << "a menu answers for its submenus' ids";
  EXPECT_FALSE(file->canHandleID(101));
}

TEST_F(PopupMenuTest, TheHundredthItemDoesNotTakeTheNextMenusIds)
{
  // Big is filled before Next gets an item. Counting straight on would give Big's 101st item the
  // id 101, the one Next needs for its first.
  eval("function fillBig() { for (%i = 0; %i < 120; %i++) Big.insertItem(%i, \"item\" @ %i); }"
       "new PopupMenu(Big); new PopupMenu(Next); fillBig(); $next = Next.insertItem(0, \"n\");");
  PopupMenu* big = menu("Big");
  PopupMenu* next = menu("Next");
  ASSERT_TRUE(big && next);
  EXPECT_EQ(big->getItems()[98].id, 99);
  std::vector<S32> ids;
  for (const PopupMenu::Item& item : big->getItems())
  {
    EXPECT_FALSE(next->canHandleID(item.id)) << item.id;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), item.id), 0) << item.id;
    ids.push_back(item.id);
  }
  EXPECT_STREQ(Con::getVariable("$next"), "101");
  // The item at position 110 is looked up by the id it was given, and the script must get the
  // position, not the id.
  EXPECT_TRUE(big->handleSelect(big->getItems()[110].id, nullptr));
  EXPECT_EQ(selections(), "[Big 110 item110\t]");
}

TEST_F(PopupMenuTest, ChecksRadioGroupsAndEnableState)
{
  eval("new PopupMenu(View); View.insertItem(0, v0); View.insertItem(1, v1); View.insertItem(2, v2);"
       "View.insertItem(3, v3);");
  struct Step
  {
    const char* script;
    // From 0101, choosing 2 in the radio range 0 to 2 clears 1 and sets 2, giving 0011; position 3
    // lies outside the range and keeps its check.
    const char* checks; // isItemChecked of positions 0..3 afterwards
  } steps[] = {
    {"View.checkItem(1, true);", "0100"},
    {"View.checkItem(3, 1);", "0101"},
    {"View.checkRadioItem(0, 2, 2);", "0011"},
    {"View.checkRadioItem(0, 2, 0);", "1001"},
    {"View.checkRadioItem(0, 2, 3);", "1001"}, // outside its range: nothing changes
    {"View.checkItem(3, false); View.checkItem(9, true);", "1000"},
  };
  for (const Step& s : steps)
  {
    eval(s.script);
    std::string got;
    for (int i = 0; i < 4; ++i)
      got += eval((std::string("return View.isItemChecked(") + std::to_string(i) + ");").c_str());
    EXPECT_EQ(got, s.checks) << s.script;
  }

  // A greyed item calls nothing; enabled again, it is chosen.
  eval("View.enableItem(2, false);");
  // This is the first menu, so position 2 has id 3.
  EXPECT_FALSE(menu("View")->handleSelect(3, nullptr));
  EXPECT_EQ(selections(), "");
  eval("View.enableItem(2, true);");
  EXPECT_TRUE(menu("View")->handleSelect(3, nullptr));
  EXPECT_EQ(selections(), "[View 2 v2\t]");

  ConsoleCapture capture;
  EXPECT_FALSE(menu("View")->handleSelect(50, nullptr));
  EXPECT_TRUE(capture.contains("PopupMenu::handleSelect - Could not find menu item position for ID 50 ... this "
                               "shouldn't happen!"));
}

TEST_F(PopupMenuTest, MenuBarRoutesToTheMenuThatOwnsTheItem)
{
  eval("new PopupMenu(BarFile); BarFile.insertItem(0, \"New\");"
       "new PopupMenu(BarRecent); BarRecent.insertItem(0, \"one\"); BarRecent.insertItem(1, \"two\");"
       "BarFile.insertSubMenu(1, \"Recent\", BarRecent);"
       "new PopupMenu(BarHelp); BarHelp.insertItem(0, \"About\");"
       "BarFile.attachToMenuBar(0, \"File\"); BarHelp.attachToMenuBar(1, \"Help\");");
  const auto& bar = PopupMenu::getMenuBar();
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].title, "File");
  EXPECT_EQ(bar[0].id, 0);
  // The bar entry carries the menu's number, not its place on the bar: BarRecent was created
  // second and took 1, so BarHelp has 2.
  EXPECT_EQ(bar[1].id, 2);

  // BarRecent is not on the bar itself; id 102 is reached through BarFile, which holds it as a
  // submenu.
  EXPECT_TRUE(PopupMenu::selectFromMenuBar(102));
  EXPECT_TRUE(PopupMenu::selectFromMenuBar(1));
  EXPECT_TRUE(PopupMenu::selectFromMenuBar(201));
  EXPECT_FALSE(PopupMenu::selectFromMenuBar(555));
  EXPECT_EQ(selections(), "[BarRecent 1 two\t][BarFile 0 New\t][BarHelp 0 About\t]");

  eval("BarHelp.removeFromMenuBar();");
  EXPECT_EQ(PopupMenu::getMenuBar().size(), 1u);
  eval("BarFile.delete();");
  EXPECT_TRUE(PopupMenu::getMenuBar().empty()) << "a deleted menu leaves the bar";
  EXPECT_EQ(menu("BarRecent"), nullptr) << "its submenus go with it";
}

TEST_F(PopupMenuTest, PopupsShowNothingHereAndReturnWhatWasChosen)
{
  eval("new PopupMenu(Ctx) { isPopup = true; }; Ctx.insertItem(0, \"Cut\"); Ctx.insertItem(1, \"Paste\");");
  EXPECT_TRUE(menu("Ctx")->isPopup());
  EXPECT_EQ(eval("return Ctx.showPopup();"), "0");
  EXPECT_EQ(eval("return Ctx.showPopup(10, 20);"), "0");
  EXPECT_EQ(selections(), "");

  PopupMenu::setPopupChooser(&choose);
  // The chooser returns an item id. Id 2 is the item at position 1, "Paste"; with 0 no handler
  // runs.
  sChosen = 2;
  EXPECT_EQ(eval("return Ctx.showPopup(-1, -1);"), "1");
  EXPECT_FALSE(PlatformState::get().menuActive);
  sChosen = 0; // dismissed
  EXPECT_EQ(eval("return Ctx.showPopup();"), "0");
  EXPECT_EQ(selections(), "[Ctx 1 Paste\t]");
}

TEST_F(PopupMenuTest, ASubmenuSharedByTwoMenusIsDeletedOnce)
{
  // Two different menus may hold the same submenu, though one menu may not hold it twice. Deleting
  // A deletes Shared, so B must drop its reference before its own deletion.
  eval("new PopupMenu(A); new PopupMenu(B); new PopupMenu(Shared); Shared.insertItem(0, \"x\");"
       "A.insertSubMenu(0, \"S\", Shared); B.insertSubMenu(0, \"S\", Shared);");
  PopupMenu* b = menu("B");
  ASSERT_NE(b, nullptr);
  eval("A.delete();");
  EXPECT_EQ(menu("Shared"), nullptr);
  EXPECT_EQ(b->getSubMenus()->size(), 0u);
  EXPECT_EQ(b->getItems()[0].subMenu.getObject(), nullptr) << "the item that opened it forgets it";
  EXPECT_FALSE(b->handleSelect(301, nullptr));
  eval("B.delete();");
  EXPECT_EQ(menu("B"), nullptr);

  // A submenu deleted by script leaves its parent's set and items.
  eval("new PopupMenu(P); new PopupMenu(C); P.insertSubMenu(0, \"C\", C); C.delete(); $id = P.insertItem(1, \"y\");");
  EXPECT_EQ(menu("P")->getSubMenus()->size(), 0u);
  // The item that opened C stays in the list until it is removed here. Position 7 does not exist
  // and is ignored, so "y" remains.
  eval("P.removeItem(0); P.removeItem(7);");
  EXPECT_EQ(menu("P")->getItems().size(), 1u);
}

TEST_F(PopupMenuTest, MessagesReachTheScript)
{
  // The object's name serves as the script namespace in which the handler is found.
  eval("new PopupMenu(Listener);"
       "function Listener::onMessageReceived(%this, %queue, %event, %data) { $msg = %queue SPC %event SPC %data; return true; }");
  PopupMenu* listener = menu("Listener");
  ASSERT_NE(listener, nullptr);
  EXPECT_TRUE(listener->onMessageReceived(StringTable::insert("Q"), "ev", "da"));
  EXPECT_STREQ(Con::getVariable("$msg"), "Q ev da");
}
