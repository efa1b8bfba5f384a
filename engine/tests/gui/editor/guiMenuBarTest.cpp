// The menu bar: building it from script (lookups by id and name, the messages for digit texts and missing menus,
// check groups, hidden menus), and its drop-down lists driven through the canvas: titles opening lists one layer
// above the bar, keys and clicks choosing or not, sliding to another title, submenus, accelerators, hovering,
// callbacks that delete the bar, and drop-down parts that delete in their onAdd.
#include "gui/guiTestSupport.h"

#include "console/simTestSupport.h"
#include "gui/editor/guiMenuBar.h"
#include "gui/editor/guiMenuDropDown.h"
#include "platform/tickable.h"

#include <string>

namespace {

class GuiMenuBarTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControlProfile(MenuProfile) { modal = true; canKeyFocus = true; fontType = \"Arial\";"
           "  fontSize = 12; };"
           "new GuiControl(Content) { extent = \"320 320\";"
           "  new GuiMenuBar(Bar) { profile = MenuProfile; extent = \"320 20\"; }; };"
           "Bar.addMenu(\"File\", 1);"
           "Bar.addMenuItem(\"File\", \"Open\", 10, \"ctrl o\");"
           "Bar.addMenuItem(\"File\", \"Save\", 11);"
           "Bar.addMenuItem(\"File\", \"-\", 12);"
           "Bar.addMenuItem(\"File\", \"Quit\", 13);"
           "Bar.addMenu(\"Edit\", 2);"
           "Bar.addMenuItem(\"Edit\", \"Cut\", 20);"
           "Bar.addMenuItem(\"Edit\", \"Recent\", 21);"
           "Bar.setMenuItemSubmenuState(\"Edit\", \"Recent\", true);"
           "Bar.addSubmenuItem(\"Edit\", \"Recent\", \"First\", 30);"
           "Bar.addSubmenuItem(\"Edit\", \"Recent\", \"Second\", 31);"
           "Bar.addMenuItem(\"Edit\", \"Empty\", 22);"
           "Bar.setMenuItemSubmenuState(\"Edit\", \"Empty\", true);"
           "function Bar::onMenuSelect(%this, %id, %text) { $heard = $heard @ \"menu:\" @ %id @ \":\" @ %text @ \" \"; }"
           "function Bar::onMenuItemSelect(%this, %menuId, %menuText, %id, %text)"
           "{ $heard = $heard @ \"item:\" @ %menuId @ \":\" @ %menuText @ \":\" @ %id @ \":\" @ %text @ \" \"; }"
           "function Bar::onSubmenuSelect(%this, %id, %text) { $heard = $heard @ \"sub:\" @ %id @ \" \"; }"
           "function Bar::onMouseInMenu(%this, %in) { $heard = $heard @ \"in:\" @ %in @ \" \"; }");
    content = find("Content");
    bar = find<GuiMenuBar>("Bar");
    canvas->setContent(content);
    canvas->preRender(); // lays the titles out
    Con::setVariable("$heard", "");
  }

  std::string heard()
  {
    std::string text = Con::getVariable("$heard");
    Con::setVariable("$heard", "");
    return text;
  }
  void type(U16 code, U8 modifier = 0)
  {
    press(key(code, SI_MAKE, modifier));
    press(key(code, SI_BREAK, modifier));
  }
  /// Lets the deferred deletion of closed drop-downs happen.
  static void settle() { Sim::advanceTime(1); }
  Point2I titleCentre(const char* menu)
  {
    const RectI& b = bar->findMenu(menu)->bounds;
    return bar->localToGlobalCoord(Point2I(b.point.x + b.extent.x / 2, b.point.y + b.extent.y / 2));
  }
  void openByClick(const char* menu)
  {
    const Point2I at = titleCentre(menu);
    click(at.x, at.y);
  }
  /// The centre of row r of the open list, in canvas coordinates.
  Point2I rowCentre(GuiMenuTextListCtrl* list, S32 r)
  {
    const Point2I at = list->localToGlobalCoord(Point2I(0, 0));
    return Point2I(at.x + 10, at.y + r * list->getCellSize().y + list->getCellSize().y / 2);
  }

  GuiControl* content = nullptr;
  GuiMenuBar* bar = nullptr;
};

} // namespace

TEST_F(GuiMenuBarTest, MenusAndItemsAreFoundByIdOrName)
{
  GuiMenuBar::Menu* file = bar->findMenu("file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(bar->findMenu("1"), file);
  EXPECT_EQ(bar->findMenu("2")->text, "Edit");
  EXPECT_EQ(bar->findMenu("3"), nullptr);
  EXPECT_EQ(bar->findMenuItem(file, "SAVE")->id, 11);
  EXPECT_EQ(bar->findMenuItem(file, "13")->text, "Quit");
  EXPECT_EQ(bar->findSubmenuItem(bar->findMenu("Edit"), "recent", "31")->text, "Second");
  EXPECT_EQ(bar->findSubmenuItem(bar->findMenu("Edit"), "Cut", "First"), nullptr);
  // "-" is a separator: disabled.
  EXPECT_FALSE(bar->findMenuItem(file, "-")->enabled);
  EXPECT_TRUE(bar->findMenuItem(file, "Save")->enabled);

  // Renaming by id; digit texts and missing names are refused with their messages.
  struct Case
  {
    const char* call;
    const char* message; // null: none
  } cases[] = {
    {"Bar.setMenuText(2, \"Tools\");", nullptr},
    {"Bar.addMenu(\"3D\", 5);", "Cannot add menu 3D (id = 5).  First character of a menu's text cannot be a digit."},
    {"Bar.addMenuItem(File, \"1st\", 3);",
     "Cannot add menu item 1st (id = 3).  First character of a menu item's text cannot be a digit."},
    {"Bar.addSubmenuItem(Tools, Recent, \"2nd\", 3);",
     "Cannot add submenu item 2nd (id = 3).  First character of a menu item's text cannot be a digit."},
    {"Bar.addMenuItem(Nothing, Thing, 3);", "Cannot find menu Nothing for addMenuItem."},
    {"Bar.addSubmenuItem(Tools, Nothing, Thing, 3);", "Cannot find menuitem Nothing for addSubmenuItem."},
    {"Bar.addSubmenuItem(Tools, Cut, Thing, 3);",
     "GuiMenuBar::addSubmenuItem: Attempting to add menuitem 'Cut' to an invalid submenu"},
    {"Bar.setMenuText(File, \"9s\");",
     "Cannot name menu File to 9s.  First character of a menu's text cannot be a digit."},
    {"Bar.setMenuItemText(File, \"Save\", \"4x\");",
     "Cannot name menu item Save to 4x.  First character of a menu item's text cannot be a digit."},
    {"Bar.setMenuItemEnable(File, Nothing, 0);", "Cannot find menu item Nothing for setMenuItemEnable."},
    {"Bar.setMenuVisible(42, 0);", "Cannot find menu 42 for setMenuVisible."},
    {"Bar.removeMenuItem(File, Nothing);", "Cannot find menu item Nothing for removeMenuItem."},
    {"Bar.clearSubmenuItems(Tools, Cut);", "GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu"},
    {"Bar.setSubmenuItemChecked(Tools, Recent, Nothing, 1);",
     "Cannot find submenu item Nothing for setSubmenuItemChecked."},
  };
  for (const Case& c : cases)
  {
    ConsoleCapture capture;
    script(c.call);
    if (c.message)
      EXPECT_TRUE(capture.contains(c.message)) << c.call;
    else
      EXPECT_TRUE(ConsoleCapture::lines().empty()) << c.call << ConsoleCapture::lines().front();
  }
  EXPECT_EQ(bar->findMenu("2")->text, "Tools");
  EXPECT_EQ(bar->findMenu("3D"), nullptr);
  EXPECT_EQ(bar->findMenuItem(file, "1st"), nullptr);
  EXPECT_EQ(bar->findMenuItem(file, "Save")->text, "Save");

  // removeMenu takes the menu out of the bar.
  script("Bar.removeMenu(Tools);");
  EXPECT_EQ(bar->findMenu("Tools"), nullptr);
  EXPECT_EQ(bar->getMenus().size(), 1u);
}

TEST_F(GuiMenuBarTest, CheckGroupsAndHiddenMenus)
{
  script("Bar.addMenuItem(File, A, 40, \"\", 1); Bar.addMenuItem(File, B, 41, \"\", 1);"
         "Bar.addMenuItem(File, C, 42, \"\", 2);");
  GuiMenuBar::Menu* file = bar->findMenu("File");
  auto bitmaps = [&] {
    return std::to_string(bar->findMenuItem(file, "A")->bitmapIndex) + " " +
           std::to_string(bar->findMenuItem(file, "B")->bitmapIndex) + " " +
           std::to_string(bar->findMenuItem(file, "C")->bitmapIndex);
  };
  struct Step
  {
    const char* call;
    const char* bitmaps;
  } steps[] = {
    {"Bar.setMenuItemChecked(File, A, 1);", "0 -1 -1"},
    {"Bar.setMenuItemChecked(File, C, 1);", "0 -1 0"},  // another group: A stays
    {"Bar.setMenuItemChecked(File, B, 1);", "-1 0 0"},  // same group: A is cleared
    {"Bar.setMenuItemChecked(File, B, 0);", "-1 -1 0"},
    {"Bar.setMenuItemChecked(File, A, 1); Bar.setCheckmarkBitmapIndex(3); Bar.setMenuItemChecked(File, B, 1);",
     "0 3 0"}, // A shows another bitmap than the current checkmark: it stays
  };
  for (const Step& s : steps)
  {
    script(s.call);
    EXPECT_EQ(bitmaps(), s.bitmaps) << s.call;
  }

  // A hidden menu takes no room: the next title starts where it would have.
  const S32 fileX = file->bounds.point.x;
  script("Bar.Padding = 4; Bar.setMenuVisible(File, 0);");
  canvas->preRender();
  EXPECT_EQ(bar->findMenu("Edit")->bounds.point.x, 4);
  EXPECT_EQ(fileX, 0);
  EXPECT_EQ(bar->findHitMenu(Point2I(6, 5)), bar->findMenu("Edit"));
}

TEST_F(GuiMenuBarTest, ATitleClickOpensAListThatKeysChooseFrom)
{
  openByClick("File");
  EXPECT_EQ(heard(), "menu:1:File ");
  GuiMenuBackgroundCtrl* background = bar->getOpenBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getParent(), canvas);
  EXPECT_EQ(background->getLayer(), bar->getLayer() + 1);
  GuiMenuTextListCtrl* list = bar->getOpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getEntryCount(), 4u);
  EXPECT_TRUE(list->isFirstResponder());
  // The frame sits under the title.
  const RectI& title = bar->findMenu("File")->bounds;
  EXPECT_EQ(list->getParent()->getPosition(), Point2I(title.point.x, title.point.y + title.extent.y));
  EXPECT_EQ(list->getPosition(), Point2I(3, 3));

  // Down twice and Return: the second item.
  type(KEY_DOWN);
  type(KEY_DOWN);
  EXPECT_EQ(heard(), "");
  type(KEY_RETURN);
  EXPECT_EQ(heard(), "item:1:File:11:Save ");
  EXPECT_EQ(bar->getOpenBackground(), nullptr);
  EXPECT_EQ(bar->getMouseDownMenu(), nullptr);
  settle();
  EXPECT_EQ(canvas->size(), 1u);

  // Escape chooses nothing.
  openByClick("File");
  type(KEY_DOWN);
  type(KEY_ESCAPE);
  EXPECT_EQ(heard(), "menu:1:File ");
  EXPECT_EQ(bar->getOpenBackground(), nullptr);

  // A click outside the list chooses nothing either.
  openByClick("File");
  type(KEY_DOWN);
  click(300, 300);
  EXPECT_EQ(heard(), "menu:1:File ");
  EXPECT_EQ(bar->getOpenBackground(), nullptr);
  settle();
  EXPECT_EQ(canvas->size(), 1u);

  // The separator and a disabled item choose nothing; a click on a row chooses it.
  script("Bar.setMenuItemEnable(File, Quit, 0);");
  for (S32 row : {2, 3})
  {
    openByClick("File");
    const Point2I at = rowCentre(bar->getOpenList(), row);
    click(at.x, at.y);
    EXPECT_EQ(heard(), "menu:1:File ") << row;
    EXPECT_EQ(bar->getOpenBackground(), nullptr);
  }
  openByClick("File");
  const Point2I at = rowCentre(bar->getOpenList(), 0);
  click(at.x, at.y);
  EXPECT_EQ(heard(), "menu:1:File item:1:File:10:Open ");
  settle();
}

TEST_F(GuiMenuBarTest, HiddenItemsTakeNoRow)
{
  script("Bar.setMenuItemVisible(File, Save, 0);");
  openByClick("File");
  ASSERT_NE(bar->getOpenList(), nullptr);
  EXPECT_EQ(bar->getOpenList()->getEntryCount(), 3u);
  heard();
  // The second row is the third item (the separator), the third row the fourth.
  const Point2I at = rowCentre(bar->getOpenList(), 2);
  click(at.x, at.y);
  EXPECT_EQ(heard(), "item:1:File:13:Quit ");
  settle();

  // A menu without visible items does not open.
  script("Bar.addMenu(Bare, 3); Bar.addMenuItem(Bare, Ghost, 50); Bar.setMenuItemVisible(Bare, Ghost, 0);");
  canvas->preRender();
  openByClick("Bare");
  EXPECT_EQ(heard(), "menu:3:Bare ");
  EXPECT_EQ(bar->getOpenBackground(), nullptr);
  EXPECT_EQ(bar->getMouseDownMenu(), nullptr);
}

TEST_F(GuiMenuBarTest, TheMouseSlidesFromOneOpenMenuToAnother)
{
  openByClick("File");
  moveTo(titleCentre("File").x + 1, titleCentre("File").y);
  EXPECT_EQ(bar->getMouseDownMenu(), bar->findMenu("File"));
  const Point2I edit = titleCentre("Edit");
  moveTo(edit.x, edit.y);
  EXPECT_EQ(heard(), "menu:1:File menu:2:Edit ");
  EXPECT_EQ(bar->getMouseDownMenu(), bar->findMenu("Edit"));
  ASSERT_NE(bar->getOpenList(), nullptr);
  EXPECT_EQ(bar->getOpenList()->getEntryCount(), 3u);
  settle();
  EXPECT_EQ(canvas->size(), 2u); // the content and Edit's drop-down

  // Pressing on a title, dragging into the list and releasing on a row chooses it.
  type(KEY_ESCAPE);
  settle();
  heard();
  const Point2I file = titleCentre("File");
  moveTo(file.x, file.y);
  press(mouseButton(0, true));
  const Point2I row = rowCentre(bar->getOpenList(), 1);
  moveTo(row.x, row.y);
  press(mouseButton(0, false));
  EXPECT_EQ(heard(), "menu:1:File item:1:File:11:Save ");
  settle();
}

// Highlighting a row with a submenu opens it beside the row; another row closes it; near the right edge it opens
// on the left.
TEST_F(GuiMenuBarTest, SubmenusOpenBesideTheirRow)
{
  openByClick("Edit");
  heard();
  GuiMenuTextListCtrl* list = bar->getOpenList();
  ASSERT_NE(list, nullptr);
  Point2I at = rowCentre(list, 1);
  moveTo(at.x, at.y);
  EXPECT_EQ(heard(), "sub:21 ");
  GuiMenuTextListCtrl* sub = bar->getOpenSubmenuList();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->mIsSubmenu);
  EXPECT_EQ(sub->getEntryCount(), 2u);
  const Point2I listAt = list->localToGlobalCoord(Point2I(0, 0));
  EXPECT_EQ(sub->getParent()->getPosition(),
            Point2I(listAt.x + list->getExtent().x, 1 * list->getCellSize().y + listAt.y - 6));
  EXPECT_EQ(sub->getParent()->getParent()->getLayer(), bar->getLayer() + 1);

  // Choosing in the submenu tells the owning menu and the submenu item.
  const Point2I second = rowCentre(sub, 1);
  moveTo(second.x, second.y);
  click(second.x, second.y);
  EXPECT_EQ(heard(), "item:2:Edit:31:Second ");
  EXPECT_EQ(bar->getOpenBackground(), nullptr);
  settle();
  EXPECT_EQ(canvas->size(), 1u);

  // A submenu item without submenu items: the open submenu closes and none opens.
  openByClick("Edit");
  list = bar->getOpenList();
  at = rowCentre(list, 1);
  moveTo(at.x, at.y);
  ASSERT_NE(bar->getOpenSubmenuList(), nullptr);
  at = rowCentre(list, 2);
  moveTo(at.x, at.y);
  EXPECT_EQ(bar->getOpenSubmenuList(), nullptr);
  EXPECT_EQ(heard(), "menu:2:Edit sub:21 ");
  type(KEY_ESCAPE);
  settle();

  // Near the right edge the submenu opens on the left of the list.
  script("Bar.Padding = 250;");
  canvas->preRender();
  openByClick("Edit");
  list = bar->getOpenList();
  ASSERT_NE(list, nullptr);
  at = rowCentre(list, 1);
  moveTo(at.x, at.y);
  sub = bar->getOpenSubmenuList();
  ASSERT_NE(sub, nullptr);
  const Point2I listAt2 = list->localToGlobalCoord(Point2I(0, 0));
  EXPECT_EQ(sub->getParent()->getPosition().x,
            listAt2.x + list->getExtent().x - sub->getExtent().x - list->getCellSize().x - 6);
  type(KEY_ESCAPE);
  settle();
}

TEST_F(GuiMenuBarTest, AMenuNearTheBottomOpensUpwards)
{
  bar->resize(Point2I(0, 300), Point2I(320, 20));
  canvas->preRender();
  openByClick("File");
  ASSERT_NE(bar->getOpenList(), nullptr);
  GuiControl* frame = bar->getOpenList()->getParent();
  EXPECT_EQ(frame->getPosition().y + frame->getExtent().y, 300);
  type(KEY_ESCAPE);
  settle();
}

TEST_F(GuiMenuBarTest, AcceleratorsChooseTheirItem)
{
  type(U16(KEY_A + 14), SI_LCTRL);
  EXPECT_EQ(heard(), "menu:1:File item:1:File:10:Open ");
  // Disabled, the item says nothing after its menu; a hidden menu's accelerators do nothing.
  script("Bar.setMenuItemEnable(File, Open, 0);");
  type(U16(KEY_A + 14), SI_LCTRL);
  EXPECT_EQ(heard(), "menu:1:File ");
  script("Bar.setMenuVisible(File, 0);");
  type(U16(KEY_A + 14), SI_LCTRL);
  EXPECT_EQ(heard(), "");
}

// Resting on the titles for 30 ticks is reported once on the next tick; leaving afterwards is reported too.
TEST_F(GuiMenuBarTest, RestingOnTheMenusIsReportedOnce)
{
  const Point2I file = titleCentre("File");
  moveTo(file.x, file.y);
  for (int i = 0; i < 30; ++i)
    ITickable::advanceTime(U32(ITickable::TickMs));
  EXPECT_EQ(heard(), "");
  ITickable::advanceTime(U32(ITickable::TickMs));
  EXPECT_EQ(heard(), "in:1 ");
  for (int i = 0; i < 40; ++i)
    ITickable::advanceTime(U32(ITickable::TickMs));
  EXPECT_EQ(heard(), "");
  moveTo(200, 200);
  EXPECT_EQ(heard(), "in:0 ");
  // Leaving before the limit says nothing.
  moveTo(file.x, file.y);
  ITickable::advanceTime(U32(ITickable::TickMs));
  moveTo(200, 200);
  EXPECT_EQ(heard(), "");
}

// Callbacks that delete the bar: while choosing, while opening, and while a submenu opens.
TEST_F(GuiMenuBarTest, CallbacksMayDeleteTheBar)
{
  script("function Bar::onMenuItemSelect(%this) { %this.delete(); }");
  openByClick("File");
  type(KEY_DOWN);
  type(KEY_RETURN);
  EXPECT_EQ(find("Bar"), nullptr);
  settle();
  EXPECT_EQ(canvas->size(), 1u);

  script("new GuiMenuBar(Bar2) { profile = MenuProfile; extent = \"320 20\"; }; Content.add(Bar2);"
         "Bar2.addMenu(File, 1); Bar2.addMenuItem(File, Open, 10);"
         "function Bar2::onMenuSelect(%this) { %this.delete(); }");
  canvas->preRender();
  click(5, 5);
  EXPECT_EQ(find("Bar2"), nullptr);
  EXPECT_EQ(canvas->size(), 1u);

  script("new GuiMenuBar(Bar3) { profile = MenuProfile; extent = \"320 20\"; }; Content.add(Bar3);"
         "Bar3.addMenu(File, 1); Bar3.addMenuItem(File, Recent, 10); Bar3.setMenuItemSubmenuState(File, Recent, 1);"
         "Bar3.addSubmenuItem(File, Recent, One, 11);"
         "function Bar3::onSubmenuSelect(%this) { %this.delete(); }");
  canvas->preRender();
  click(5, 5);
  GuiMenuBar* bar3 = find<GuiMenuBar>("Bar3");
  ASSERT_NE(bar3, nullptr);
  ASSERT_NE(bar3->getOpenList(), nullptr);
  const Point2I at = rowCentre(bar3->getOpenList(), 0);
  moveTo(at.x, at.y);
  EXPECT_EQ(find("Bar3"), nullptr);
  // The drop-down left behind closes on the next click and goes away.
  click(300, 300);
  settle();
  EXPECT_EQ(canvas->size(), 1u);
}

// A part of a drop-down whose onAdd deletes that part, the bar or the bar's parent: the drop-down is not shown, the
// parts left go with nothing leaked, and the canvas goes on taking clicks.
TEST_F(GuiMenuBarTest, DropDownPartsMayDeleteInTheirOnAdd)
{
  script("function partAdded(%this, %class)"
         "{ if (%class !$= $partClass || $partVictim $= \"\") return; %victim = $partVictim; $partVictim = \"\";"
         "  $heard = $heard @ \"added \"; if (%victim $= \"self\") %this.delete(); else %victim.delete(); }"
         "function GuiMenuTextListCtrl::onAdd(%this) { partAdded(%this, GuiMenuTextListCtrl); }"
         "function GuiMenuBackgroundCtrl::onAdd(%this) { partAdded(%this, GuiMenuBackgroundCtrl); }"
         "function GuiSubmenuBackgroundCtrl::onAdd(%this) { partAdded(%this, GuiSubmenuBackgroundCtrl); }");
  struct Case
  {
    const char* part;
    const char* victim; // "self", or the name of the object to delete
    bool submenu;       // the part is made for the submenu of Edit's "Recent" row
  } cases[] = {
    {"GuiMenuTextListCtrl", "self", false},       {"GuiMenuTextListCtrl", "Bar", false},
    {"GuiMenuTextListCtrl", "Content", false},    {"GuiMenuBackgroundCtrl", "self", false},
    {"GuiMenuBackgroundCtrl", "Bar", false},      {"GuiMenuBackgroundCtrl", "Content", false},
    {"GuiMenuTextListCtrl", "self", true},        {"GuiMenuTextListCtrl", "Bar", true},
    {"GuiSubmenuBackgroundCtrl", "self", true},   {"GuiSubmenuBackgroundCtrl", "Bar", true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.part) + (c.submenu ? " of the submenu" : "") + " deleting " + c.victim);
    if (!find("Content"))
    {
      script("new GuiControl(Content) { extent = \"320 320\"; };");
      canvas->setContent(find("Content"));
    }
    if (!find("Bar"))
    {
      script("Content.add(new GuiMenuBar(Bar) { profile = MenuProfile; extent = \"320 20\"; });"
             "Bar.addMenu(Edit, 2); Bar.addMenuItem(Edit, Cut, 20); Bar.addMenuItem(Edit, Recent, 21);"
             "Bar.setMenuItemSubmenuState(Edit, Recent, true); Bar.addSubmenuItem(Edit, Recent, First, 30);");
      bar = find<GuiMenuBar>("Bar");
      canvas->preRender();
    }
    Con::setVariable("$partClass", c.part);
    Con::setVariable("$partVictim", c.submenu ? "" : c.victim);
    openByClick("Edit");
    if (c.submenu)
    {
      ASSERT_NE(bar->getOpenList(), nullptr);
      Con::setVariable("$partVictim", c.victim);
      const Point2I at = rowCentre(bar->getOpenList(), 1);
      moveTo(at.x, at.y);
    }
    EXPECT_NE(heard().find("added"), std::string::npos);
    const bool barLeft = find("Bar") != nullptr;
    EXPECT_EQ(barLeft, std::string(c.victim) == "self");
    // A menu whose drop-down failed is not open; a submenu's leaves its menu open (a later hover tries again).
    if (barLeft) {
      EXPECT_EQ(bar->getOpenList() != nullptr, c.submenu);
    }
    click(300, 300);
    settle();
    EXPECT_EQ(canvas->size(), find("Content") ? 1u : 0u) << "no drop-down layer is left";
  }
}

// The drop-down classes made on their own, without a bar, take input without harm.
TEST_F(GuiMenuBarTest, DropDownPartsSurviveWithoutABar)
{
  script("new GuiMenuBackgroundCtrl(LoneBackground) { extent = \"100 100\"; };"
         "new GuiSubmenuBackgroundCtrl(LoneSubmenu);"
         "new GuiMenuTextListCtrl(LoneList) { profile = MenuProfile; };"
         "LoneBackground.add(LoneList); Content.add(LoneBackground); LoneList.addRow(1, \"one\");");
  GuiMenuTextListCtrl* list = find<GuiMenuTextListCtrl>("LoneList");
  ASSERT_NE(list, nullptr);
  GuiEvent e;
  e.mousePoint = list->localToGlobalCoord(Point2I(5, 5));
  list->onMouseDown(e);
  list->onMouseUp(e);
  list->onCellHighlighted(Point2I(0, 0));
  e.keyCode = KEY_RETURN;
  EXPECT_TRUE(list->onKeyDown(e));
  find("LoneBackground")->onMouseDown(e);
  find("LoneBackground")->onMouseMove(e);
  EXPECT_FALSE(find("LoneSubmenu")->pointInControl(Point2I(1, 1)));
}
