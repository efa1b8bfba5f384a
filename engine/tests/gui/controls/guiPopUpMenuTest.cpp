// Pop-up menus: where the list opens (below, above, shrunk), the index a closing row stands for after a reversed
// open, entry colours from schemes and the profile, "|" colour boxes, and the list driven through the canvas:
// clicks, releases, background clicks, Escape and Return, reversed lists, headings and hover reports of the
// category pop-up, and callbacks that delete the pop-up while its list is handling the event.
#include "gui/guiTestSupport.h"

#include "console/simTestSupport.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiPopUpCtrlEx.h"
#include "gui/controls/guiPopUpDropDown.h"

#include <string>

namespace {

typedef GuiPopUpMenuBase::Placement Placement;

class GuiPopUpMenuTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    Con::setVariable("$chosen", "");
    script("new GuiControlProfile(PopProfile) { modal = true; canKeyFocus = true; fontType = \"Arial\";"
           "  fontSize = 12; fontColor = \"1 2 3\"; fontColorHL = \"4 5 6\"; fontColorNA = \"7 8 9\";"
           "  fontColorSEL = \"10 11 12\"; };"
           "new GuiControl(Content) { extent = \"320 320\";"
           "  new GuiPopUpMenuCtrl(Pop) { profile = PopProfile; position = \"20 20\"; extent = \"100 20\";"
           "    variable = \"$chosen\"; };"
           "  new GuiPopUpMenuCtrlEx(Cat) { profile = PopProfile; position = \"150 20\"; extent = \"100 20\"; };"
           "};"
           "Pop.add(\"one\", 1); Pop.add(\"two\", 2); Pop.add(\"three\", 3);"
           "Cat.addCategory(\"Fruit\"); Cat.add(\"pear\", 4); Cat.add(\"plum\", 5);"
           "function Pop::onSelect(%this, %id, %text) { $heard = $heard @ \"select:\" @ %id @ \":\" @ %text @ \" \"; }"
           "function Pop::onCancel(%this) { $heard = $heard @ \"cancel \"; }"
           "function Cat::onSelect(%this, %id, %text) { $heard = $heard @ \"select:\" @ %id @ \" \"; }");
    pop = find<GuiPopUpMenuCtrl>("Pop");
    cat = find<GuiPopUpMenuCtrlEx>("Cat");
    canvas->setContent(find("Content"));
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
  /// Lets the deferred deletion of closed lists happen.
  static void settle() { Sim::advanceTime(1); }
  void clickOn(GuiControl* control)
  {
    const Point2I at = control->localToGlobalCoord(Point2I(control->getExtent().x / 2, control->getExtent().y / 2));
    click(at.x, at.y);
  }
  /// The centre of row r of an open list, in canvas coordinates.
  Point2I rowCentre(GuiTextListCtrl* list, S32 r)
  {
    const Point2I at = list->localToGlobalCoord(Point2I(0, 0));
    return Point2I(at.x + 10, at.y + r * list->getCellSize().y + list->getCellSize().y / 2);
  }
  void clickRow(GuiTextListCtrl* list, S32 r)
  {
    const Point2I at = rowCentre(list, r);
    click(at.x, at.y);
  }
  std::string rows(GuiTextListCtrl* list)
  {
    std::string text;
    for (U32 i = 0; i < list->getEntryCount(); ++i)
      text += std::string(i ? "," : "") + list->getEntry(i).text;
    return text;
  }

  GuiPopUpMenuCtrl* pop = nullptr;
  GuiPopUpMenuCtrlEx* cat = nullptr;
};

} // namespace

TEST(GuiPopUpMenuLayout, ListsOpenBelowAboveOrShrunk)
{
  struct Case
  {
    const char* what;
    S32 canvasHeight, top, height, rows, margin;
    Placement want;
  } cases[] = {
    {"room below", 480, 10, 20, 100, 2, {false, false, 30, 102}},
    {"just fits below", 480, 10, 20, 446, 2, {false, false, 30, 448}},
    {"more room above", 480, 440, 20, 100, 2, {true, false, 338, 102}},
    {"above, shrunk to the room above", 480, 300, 20, 1000, 2, {true, true, 0, 300}},
    {"below, shrunk to the room below", 480, 100, 20, 1000, 2, {false, true, 120, 358}},
    {"nothing fits: the larger room above", 40, 10, 20, 1000, 2, {true, true, 0, 10}},
    {"huge numbers do not wrap", 0x7FFFFFFF, 10, 20, 0x7FFFFFFF, 2, {false, true, 30, 0x7FFFFFFF - 32}},
  };
  for (const Case& c : cases)
  {
    const Placement got = GuiPopUpMenuBase::placeList(c.canvasHeight, c.top, c.height, c.rows, c.margin);
    EXPECT_EQ(got.above, c.want.above) << c.what;
    EXPECT_EQ(got.scrollToSel, c.want.scrollToSel) << c.what;
    EXPECT_EQ(got.top, c.want.top) << c.what;
    EXPECT_EQ(got.height, c.want.height) << c.what;
  }
}

TEST(GuiPopUpMenuLayout, ClosingRowsOfAReversedListCountBack)
{
  struct Case
  {
    S32 row, revOffset, index;
  } cases[] = {
    {-1, 4, -1}, // nothing chosen
    {0, 4, 4},   // the top row of a reversed list of five is the last entry
    {4, 4, 0},
    {5, 4, 5},   // a row added while open comes after the reversed ones
    {2, 0, 2},   // a list opened the right way round
    {0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GuiPopUpMenuBase::rowToIndex(c.row, c.revOffset), c.index) << c.row << " " << c.revOffset;
}

TEST_F(GuiPopUpMenuTest, ColourBoxesAreCutFromTheText)
{
  struct Case
  {
    const char* text;
    const char* shown;
    bool box;
    ColorI colour;
    U16 hotKey;
  } cases[] = {
    {"red|255|0|0", "red", true, ColorI(255, 0, 0, 255), 0},
    {"some|1|2", "some", true, ColorI(1, 2, 0, 255), 0},
    {"empty|", "empty", true, ColorI(0, 0, 0, 255), 0},
    {"|9|8|7", "", true, ColorI(9, 8, 7, 255), 0},
    {"odd|x|300|7|5", "odd", true, ColorI(0, 44, 7, 255), 0}, // parts read as atoi, then to a byte
    {"plain", "plain", false, ColorI(0, 0, 0, 0), 0},
    {"~Open", "~Open", false, ColorI(0, 0, 0, 0), 'O'},
  };
  pop->clear();
  S32 id = 100;
  for (const Case& c : cases)
  {
    pop->addEntry(c.text, id);
    const GuiPopUpMenuBase::PopUpEntry& e = pop->getEntry(pop->getEntryCount() - 1);
    EXPECT_EQ(e.text, c.shown) << c.text;
    EXPECT_EQ(e.usesColorBox, c.box) << c.text;
    EXPECT_EQ(e.hotKey, c.hotKey) << c.text;
    ColorI got(0, 0, 0, 0);
    EXPECT_EQ(pop->getColoredBox(got, id), c.box) << c.text;
    if (c.box)
    {
      EXPECT_EQ(got, c.colour) << c.text;
    }
    ++id;
  }
  pop->addEntry(nullptr, 5);
  EXPECT_EQ(pop->getEntryCount(), U32(sizeof cases / sizeof cases[0]));
}

TEST_F(GuiPopUpMenuTest, EntryColoursComeFromSchemesOrTheProfile)
{
  script("Pop.addScheme(7, \"200 0 0\", \"0 200 0\", \"0 0 200\");"
         "Pop.addScheme(7, \"1 1 1\", \"1 1 1\", \"1 1 1\");" // a second scheme 7 is never found
         "Pop.addScheme(0, \"9 9 9\", \"9 9 9\", \"9 9 9\");" // 0 is no scheme
         "Pop.add(\"schemed\", 10, 7); Pop.add(\"missing\", 11, 8); Pop.add(\"partial\", 12, 9);"
         "Pop.addScheme(9, \"5\", \"5 6\", \"\");");
  struct Case
  {
    S32 id;
    bool selected, highlighted;
    ColorI want;
  } cases[] = {
    {10, false, false, ColorI(200, 0, 0, 255)},  {10, false, true, ColorI(0, 200, 0, 255)},
    {10, true, true, ColorI(0, 0, 200, 255)},    {11, false, false, ColorI(7, 8, 9, 255)},
    {11, false, true, ColorI(4, 5, 6, 255)},     {11, true, false, ColorI(10, 11, 12, 255)},
    {1, false, false, ColorI(7, 8, 9, 255)},     {12, false, false, ColorI(5, 0, 0, 255)},
    {12, false, true, ColorI(5, 6, 0, 255)},     {12, true, false, ColorI(0, 0, 0, 255)},
  };
  for (const Case& c : cases)
  {
    ColorI got;
    ASSERT_TRUE(pop->getFontColor(got, c.id, c.selected, c.highlighted)) << c.id;
    EXPECT_EQ(got, c.want) << c.id << " " << c.selected << c.highlighted;
  }
  ColorI none;
  EXPECT_FALSE(pop->getFontColor(none, 42, false, false));

  // Clearing keeps the schemes for entries added later; a heading without a scheme takes the highlight colour.
  script("Pop.clear(); Pop.add(\"again\", 10, 7);");
  ColorI got;
  ASSERT_TRUE(pop->getFontColor(got, 10, false, false));
  EXPECT_EQ(got, ColorI(200, 0, 0, 255));
  ASSERT_TRUE(cat->getFontColor(got, -1, false, false));
  EXPECT_EQ(got, ColorI(4, 5, 6, 255));
  ASSERT_TRUE(cat->getFontColor(got, 4, false, false));
  EXPECT_EQ(got, ColorI(7, 8, 9, 255));
}

TEST_F(GuiPopUpMenuTest, AClickOpensAndAReleaseOnARowChooses)
{
  clickOn(pop);
  ASSERT_TRUE(pop->isOpen());
  GuiPopupTextListCtrl* list = dynamic_cast<GuiPopupTextListCtrl*>(pop->getTextList());
  ASSERT_NE(list, nullptr);
  GuiControl* background = pop->getBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_STREQ(background->getClassName(), "GuiPopUpBackgroundCtrl");
  EXPECT_EQ(background->getParent(), canvas);
  EXPECT_EQ(background->getLayer(), 99);
  EXPECT_EQ(background->getExtent(), canvas->getExtent());
  EXPECT_EQ(rows(list), "one,two,three");
  EXPECT_EQ(list->getSelectedRow(), -1);
  // Below the control, as wide as it.
  GuiScrollCtrl* scroll = pop->getScrollCtrl();
  EXPECT_EQ(scroll->getPosition(), Point2I(20, 40));
  EXPECT_EQ(scroll->getExtent().x, 100);
  EXPECT_TRUE(canvas->getFirstResponder() == list);

  // A press on a row chooses nothing; the release does.
  const Point2I at = rowCentre(list, 1);
  moveTo(at.x, at.y);
  press(mouseButton(0, true));
  EXPECT_TRUE(pop->isOpen());
  EXPECT_EQ(heard(), "");
  press(mouseButton(0, false));
  EXPECT_FALSE(pop->isOpen());
  EXPECT_EQ(heard(), "select:2:two ");
  EXPECT_STREQ(pop->getText(), "two");
  EXPECT_STREQ(Con::getVariable("$chosen"), "2");
  EXPECT_EQ(pop->getSelected(), 2);
  EXPECT_EQ(canvas->size(), 1u);
  settle();

  // The variable holds the id: drawing and waking again keep the entry's text, and a new id shows its entry.
  canvas->preRender();
  EXPECT_STREQ(pop->getText(), "two");
  script("$chosen = 3; Content.remove(Pop); Content.add(Pop);");
  EXPECT_STREQ(pop->getText(), "three");
  EXPECT_EQ(pop->getSelected(), 3);
  EXPECT_STREQ(Con::getVariable("$chosen"), "3");
  script("$chosen = 2; Content.remove(Pop); Content.add(Pop);");
  EXPECT_STREQ(pop->getText(), "two");

  // Opened again, the current entry is the list's selected row; a click on the background reports it.
  clickOn(pop);
  list = dynamic_cast<GuiPopupTextListCtrl*>(pop->getTextList());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getSelectedRow(), 1);
  click(300, 300);
  EXPECT_FALSE(pop->isOpen());
  EXPECT_EQ(heard(), "select:2:two ");
  settle();
}

TEST_F(GuiPopUpMenuTest, KeysOpenChooseAndCancel)
{
  pop->setFirstResponder();
  ASSERT_TRUE(canvas->getFirstResponder() == pop);
  type(KEY_RETURN);
  ASSERT_TRUE(pop->isOpen());
  type(KEY_DOWN);
  type(KEY_DOWN);
  type(KEY_RETURN);
  EXPECT_FALSE(pop->isOpen());
  EXPECT_EQ(heard(), "select:2:two ");
  EXPECT_TRUE(canvas->getFirstResponder() == pop) << "the pop-up takes the keys back";
  settle();

  // Escape closes with no entry chosen: the text stays, the script hears "onCancel".
  type(KEY_RETURN);
  ASSERT_TRUE(pop->isOpen());
  type(KEY_ESCAPE);
  EXPECT_FALSE(pop->isOpen());
  EXPECT_EQ(heard(), "cancel ");
  EXPECT_EQ(pop->getSelIndex(), -1);
  EXPECT_STREQ(pop->getText(), "two");
  settle();

  // Return with a modifier does not open.
  type(KEY_RETURN, SI_LSHIFT);
  EXPECT_FALSE(pop->isOpen());
}

TEST_F(GuiPopUpMenuTest, NearTheBottomTheListOpensAboveReversed)
{
  // At the very bottom of the canvas: the list opens above whatever the font's height.
  const S32 bottom = canvas->getExtent().y - 20;
  pop->setPosition(Point2I(20, bottom));
  script("Pop.reverseTextList = true; Pop.setSelected(1, false);");
  clickOn(pop);
  GuiTextListCtrl* list = pop->getTextList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(rows(list), "three,two,one");
  EXPECT_EQ(list->getSelectedRow(), 2) << "the current entry stays selected";
  EXPECT_EQ(pop->getRevOffset(), 2);
  GuiScrollCtrl* scroll = pop->getScrollCtrl();
  EXPECT_EQ(scroll->getPosition().y + scroll->getExtent().y, bottom);
  clickRow(list, 0);
  EXPECT_EQ(heard(), "select:3:three ");
  EXPECT_EQ(pop->getSelected(), 3);
  settle();

  // After a reversed open, setSelected picks the entry with the id, not its mirror.
  script("Pop.setSelected(1);");
  EXPECT_EQ(heard(), "select:1:one ");
  EXPECT_EQ(pop->getSelected(), 1);

  // Without reversal an upward list shows no selected row; a click outside chooses nothing.
  script("Pop.reverseTextList = false;");
  clickOn(pop);
  list = pop->getTextList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(rows(list), "one,two,three");
  EXPECT_EQ(list->getSelectedRow(), -1);
  click(300, 10);
  EXPECT_EQ(heard(), "cancel ");
  EXPECT_EQ(pop->getSelIndex(), -1);
  EXPECT_STREQ(pop->getText(), "one");
  settle();
}

TEST_F(GuiPopUpMenuTest, CallbacksMayDeleteThePopUp)
{
  struct Case
  {
    const char* what;
    const char* setup;
    const char* listCommand; // the open list's own command
    bool escape;             // closed by Escape instead of a row's release
  } cases[] = {
    {"onSelect deletes it", "function Pop::onSelect(%this, %id, %text) { %this.delete(); }", "", false},
    {"onCancel deletes it", "function Pop::onCancel(%this) { %this.delete(); }", "", true},
    {"the command deletes it", "Pop.command = \"Pop.delete();\";", "", false},
    {"the list's command deletes it", "", "Pop.delete();", false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    script("if (isObject(Pop)) Pop.delete();"
           "Content.add(new GuiPopUpMenuCtrl(Pop) { profile = PopProfile; position = \"20 20\"; extent = \"100 20\"; });"
           "Pop.add(\"one\", 1); Pop.add(\"two\", 2);"
           "function Pop::onSelect(%this, %id, %text) {} function Pop::onCancel(%this) {}");
    script(c.setup);
    pop = find<GuiPopUpMenuCtrl>("Pop");
    ASSERT_NE(pop, nullptr);
    clickOn(pop);
    GuiTextListCtrl* list = pop->getTextList();
    ASSERT_NE(list, nullptr);
    list->setDataField(StringTable::insert("command"), nullptr, c.listCommand);
    if (c.escape)
      type(KEY_ESCAPE);
    else
      clickRow(list, 1);
    EXPECT_EQ(find("Pop"), nullptr);
    settle();
    EXPECT_EQ(canvas->size(), 1u) << "the list is gone";
  }
  // Deleted while open: the list goes with it, and the script hears nothing.
  script("Content.add(new GuiPopUpMenuCtrl(Pop) { profile = PopProfile; extent = \"100 20\"; }); Pop.add(\"a\", 1);"
         "function Pop::onSelect(%this, %id, %text) { $heard = \"select\"; }");
  pop = find<GuiPopUpMenuCtrl>("Pop");
  clickOn(pop);
  ASSERT_TRUE(pop->isOpen());
  script("Pop.delete();");
  EXPECT_EQ(canvas->size(), 1u);
  settle();
  EXPECT_EQ(heard(), "");
  click(10, 10);
}

TEST_F(GuiPopUpMenuTest, HeadingsStayOpenAndHoverIsReported)
{
  script("function Cat::onHotTrackItem(%this, %id) { $heard = $heard @ \"hot:\" @ %id @ \" \"; }");
  clickOn(cat);
  GuiTextListCtrl* list = cat->getTextList();
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->getClassName(), "GuiPopupTextListCtrlEx");
  EXPECT_STREQ(cat->getBackground()->getClassName(), "GuiPopUpBackgroundCtrlEx");

  Point2I at = rowCentre(list, 1);
  moveTo(at.x, at.y);
  at = rowCentre(list, 0);
  moveTo(at.x, at.y);
  at = rowCentre(list, 2);
  moveTo(at.x, at.y + list->getCellSize().y * 3); // below the rows: over the background, not the list
  moveTo(at.x, at.y);
  EXPECT_EQ(heard(), "hot:4 hot:-1 hot:5 ");

  // A release on the heading keeps the list open; on a row it chooses.
  clickRow(list, 0);
  EXPECT_TRUE(cat->isOpen());
  EXPECT_EQ(heard(), "hot:-1 ");
  clickRow(list, 2);
  EXPECT_FALSE(cat->isOpen());
  EXPECT_EQ(heard(), "hot:5 select:5 ");
  settle();
}
