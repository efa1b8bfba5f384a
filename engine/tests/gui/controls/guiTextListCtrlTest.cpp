// The text list inside a scroll control: keys through the canvas move the selection and scroll, the Delete key,
// the width it takes from the scroll control, and a callback that deletes the list. What scripts see of its rows
// is checked by the script test guiTextList.cs; what it draws by GuiTextListDrawTest.
#include "gui/guiTestSupport.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"

#include <string>

namespace {

class GuiTextListTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControlProfile(ListProfile) { modal = true; canKeyFocus = true; fontType = \"Arial\";"
           "  fontSize = 12; };"
           "new GuiControl(Content) { extent = \"320 320\"; };"
           "new GuiScrollCtrl(Scroll) { position = \"10 10\"; extent = \"200 100\"; hScrollBar = alwaysOff;"
           "  new GuiTextListCtrl(List) { position = \"1 1\"; profile = ListProfile; }; };");
    content = find("Content");
    canvas->setContent(content);
    content->addObject(find("Scroll"));
    list = find<GuiTextListCtrl>("List");
    scroll = find<GuiScrollCtrl>("Scroll");
    for (int i = 0; i < 20; ++i)
      list->addEntry(100 + i, ("row " + std::to_string(i)).c_str());
    Con::setVariable("$heard", "");
    script("function List::onSelect(%this, %id, %text) { $heard = $heard @ \"select:\" @ %id @ \" \"; }"
           "function List::onDeleteKey(%this, %id) { $heard = $heard @ \"delete:\" @ %id @ \" \"; }");
  }

  void type(U16 code)
  {
    press(key(code, SI_MAKE));
    press(key(code, SI_BREAK));
  }

  GuiControl* content = nullptr;
  GuiTextListCtrl* list = nullptr;
  GuiScrollCtrl* scroll = nullptr;
};

} // namespace

TEST_F(GuiTextListTest, RowsFillTheScrollControlsWidth)
{
  const S32 rowHeight = list->getCellSize().y;
  EXPECT_GT(rowHeight, 2);
  // One column fits the scroll control's content (198 less the vertical bar).
  EXPECT_EQ(list->getCellSize().x, 182);
  EXPECT_EQ(list->getExtent(), Point2I(182, 20 * rowHeight));
  EXPECT_TRUE(scroll->isVBarEnabled());

  // Without fitting the parent it is as wide as its widest row plus 8.
  script("List.fitParentWidth = false;");
  list->setSize(list->getSize());
  GuiControlProfile* profile = list->getControlProfile();
  const S32 widest = S32(profile->getFont()->getStrWidth(reinterpret_cast<const UTF8*>("row 19")));
  EXPECT_EQ(list->getCellSize().x, widest + 8);
  // A second display column at 100 widens every row by its offset; a hidden (negative) column counts nothing.
  list->setEntry(100, "wide\tx");
  script("List.columns = \"0 100\";");
  list->setSize(list->getSize());
  EXPECT_EQ(list->getCellSize().x,
            100 + S32(profile->getFont()->getStrWidth(reinterpret_cast<const UTF8*>("x"))) + 8);
  script("List.columns = \"0 -1\";");
  list->setSize(list->getSize());
  EXPECT_EQ(list->getCellSize().x, widest + 8);
}

// Without fitting the parent the list is as wide as its widest row, which it remembers while rows are added: rows
// added, inserted, changed and removed, and a change of columns, each leave the width of the rows there are then.
TEST_F(GuiTextListTest, WidthFollowsTheWidestRowAsRowsComeAndGo)
{
  script("List.fitParentWidth = false;");
  list->clear();
  GFont* text = list->getControlProfile()->getFont();
  auto width = [text](const char* row) { return S32(text->getStrWidth(reinterpret_cast<const UTF8*>(row))) + 8; };
  EXPECT_EQ(list->getCellSize().x, 1 + 8);
  list->addEntry(1, "ab");
  EXPECT_EQ(list->getCellSize().x, width("ab"));
  list->addEntry(2, "abcdefgh");
  list->addEntry(3, "abc");
  EXPECT_EQ(list->getCellSize().x, width("abcdefgh"));
  list->insertEntry(4, "abcdefghijklmnop", 0);
  EXPECT_EQ(list->getCellSize().x, width("abcdefghijklmnop"));
  list->removeEntry(4);
  EXPECT_EQ(list->getCellSize().x, width("abcdefgh"));
  list->setEntry(2, "a");
  EXPECT_EQ(list->getCellSize().x, width("abc"));
  script("List.columns = \"0 50\";");
  list->addEntry(5, "a\tb");
  EXPECT_EQ(list->getCellSize().x, 50 + width("b"));
  script("List.columns = \"0\";");
  list->addEntry(6, "ab");
  EXPECT_EQ(list->getCellSize().x, width("abc"));
  list->clear();
  EXPECT_EQ(list->getCellSize().x, 1 + 8);
}

// Keys go to the list as first responder: the arrows move the selection without "onSelect" and scroll by a row;
// End and Home jump and scroll to the ends; Delete names the selected row's id.
TEST_F(GuiTextListTest, KeysMoveTheSelectionAndScroll)
{
  const S32 row = list->getCellSize().y;
  const S32 range = 20 * row - 98; // the list's height less the content's
  list->setFirstResponder();
  ASSERT_TRUE(list->isFirstResponder());
  list->setSelectedCell(Point2I(0, 0));
  EXPECT_STREQ(Con::getVariable("$heard"), "select:100 ");
  Con::setVariable("$heard", "");

  struct Case
  {
    U16 key;
    S32 selected;
    S32 scrolled;
  } cases[] = {
    {KEY_DOWN, 1, row},    {KEY_RIGHT, 2, 2 * row}, {KEY_UP, 1, row},    {KEY_LEFT, 0, 0},
    {KEY_LEFT, 0, 0},      {KEY_END, 19, range},    {KEY_DOWN, 19, range}, {KEY_HOME, 0, 0},
  };
  for (const Case& c : cases)
  {
    type(c.key);
    EXPECT_EQ(list->getSelectedRow(), c.selected) << c.key;
    EXPECT_EQ(scroll->getChildRelPos().y, c.scrolled) << c.key;
  }
  EXPECT_STREQ(Con::getVariable("$heard"), "");

  type(KEY_DOWN);
  type(KEY_DELETE);
  EXPECT_STREQ(Con::getVariable("$heard"), "delete:101 ");
  script("List.altCommand = \"$alt = List.getSelectedId();\";");
  type(KEY_RETURN);
  EXPECT_EQ(Con::getIntVariable("$alt"), 101);

  // Inactive, the list swallows keys and does nothing.
  list->setActive(false);
  GuiEvent e;
  e.keyCode = KEY_DOWN;
  EXPECT_TRUE(list->onKeyDown(e));
  EXPECT_EQ(list->getSelectedRow(), 1);
}

TEST_F(GuiTextListTest, ClicksSelectRowsAndCallbacksMayDeleteTheList)
{
  const S32 row = list->getCellSize().y;
  click(50, 11 + row * 3 + 2);
  EXPECT_EQ(list->getSelectedRow(), 3);
  EXPECT_STREQ(Con::getVariable("$heard"), "select:103 ");

  // A selection callback that deletes the list, and a Delete-key callback that does: nothing is touched after.
  script("function List::onSelect(%this, %id, %text) { %this.delete(); }");
  script("List.command = \"$command = 1;\";");
  Con::setVariable("$command", "0");
  click(50, 11 + row + 2);
  EXPECT_EQ(find("List"), nullptr);
  EXPECT_STREQ(Con::getVariable("$command"), "0");

  script("new GuiTextListCtrl(Other) { profile = ListProfile; };"
         "function Other::onDeleteKey(%this, %id) { %this.delete(); }"
         "Scroll.add(Other); Other.addRow(1, \"one\"); Other.setSelectedRow(0);");
  GuiTextListCtrl* other = find<GuiTextListCtrl>("Other");
  ASSERT_NE(other, nullptr);
  other->setFirstResponder();
  type(KEY_DELETE);
  EXPECT_EQ(find("Other"), nullptr);
}

// Rows added, inserted and removed one at a time in a scroll control: the list resizes itself in place there, and
// must leave what the general resize leaves. A twin list with a child of its own (which sends it the general way)
// gets the same steps; after each step both lists' bounds, both scroll controls' layouts and the region each
// step marked for redrawing are the same. The vertical bar comes and goes on the way, on a long list the thumb
// keeps its least size, and removing rows from a list scrolled to its end pulls it back down. Rows added while
// scrolled, after a field the layout reads changed without a new layout, after the controls above moved and after
// the scroll controls changed parents must also land where the general way puts them (the in-place resize keeps
// the last layout and the parents it walked).
TEST_F(GuiTextListTest, GrowingAndShrinkingInAScrollControlLeavesWhatAResizeLeaves)
{
  script("new GuiScrollCtrl(TwinScroll) { position = \"10 10\"; extent = \"200 100\"; hScrollBar = alwaysOff;"
         "  vScrollBar = dynamic;"
         "  new GuiTextListCtrl(Twin) { position = \"1 1\"; profile = ListProfile;"
         "    new GuiControl(TwinChild) { extent = \"4 4\"; }; }; };"
         "Scroll.vScrollBar = dynamic;");
  GuiScrollCtrl* twinScroll = find<GuiScrollCtrl>("TwinScroll");
  GuiTextListCtrl* twin = find<GuiTextListCtrl>("Twin");
  ASSERT_NE(twin, nullptr);
  content->addObject(twinScroll);
  list->clear();
  scroll->computeSizes();
  twinScroll->computeSizes();

  RectI marked[2];
  auto step = [&](const char* what, auto&& change) {
    GuiTextListCtrl* lists[2] = {list, twin};
    for (int i = 0; i < 2; ++i)
    {
      // Three frames' unions empty the canvas's remembered regions; the fourth is what this step marked.
      RectI drop;
      for (int frame = 0; frame < 3; ++frame)
        canvas->buildUpdateUnion(&drop);
      change(lists[i]);
      canvas->buildUpdateUnion(&marked[i]);
    }
    SCOPED_TRACE(what);
    EXPECT_EQ(list->getBounds(), twin->getBounds());
    EXPECT_EQ(marked[0], marked[1]);
    EXPECT_EQ(scroll->getContentExt(), twinScroll->getContentExt());
    EXPECT_EQ(scroll->hasVScrollBar(), twinScroll->hasVScrollBar());
    EXPECT_EQ(scroll->isVBarEnabled(), twinScroll->isVBarEnabled());
    EXPECT_EQ(scroll->getChildExt(), twinScroll->getChildExt());
    EXPECT_EQ(scroll->getChildRelPos(), twinScroll->getChildRelPos());
    // (the bar's pieces are placed only while it is shown, the thumb only while it is enabled)
    if (scroll->hasVScrollBar())
    {
      EXPECT_EQ(scroll->getVTrackRect(), twinScroll->getVTrackRect());
    }
    if (scroll->isVBarEnabled())
    {
      EXPECT_EQ(scroll->getVThumbPos(), twinScroll->getVThumbPos());
      EXPECT_EQ(scroll->getVThumbSize(), twinScroll->getVThumbSize());
    }
  };

  for (int i = 0; i < 12; ++i)
    step("add", [i](GuiTextListCtrl* l) { l->addEntry(i, ("row " + std::to_string(i)).c_str()); });
  EXPECT_TRUE(scroll->hasVScrollBar());
  for (int i = 0; i < 40; ++i)
    step("add until the thumb is at its least size", [i](GuiTextListCtrl* l) { l->addEntry(20 + i, "long"); });
  EXPECT_EQ(scroll->getVThumbSize(), scroll->getBaseThumbSize());
  step("insert", [](GuiTextListCtrl* l) { l->insertEntry(99, "top", 0); });
  step("scroll to the end", [](GuiTextListCtrl* l) { static_cast<GuiScrollCtrl*>(l->getParent())->scrollTo(0, 1000); });
  EXPECT_GT(scroll->getChildRelPos().y, 0);
  for (int i = 0; i < 3; ++i)
    step("add while scrolled", [i](GuiTextListCtrl* l) { l->addEntry(50 + i, "scrolled"); });
  step("scroll to the middle", [](GuiTextListCtrl* l) { static_cast<GuiScrollCtrl*>(l->getParent())->scrollTo(0, 40); });
  step("add in the middle", [](GuiTextListCtrl* l) { l->addEntry(60, "middle"); });
  script("Scroll.childMargin = \"3 2\"; TwinScroll.childMargin = \"3 2\";");
  step("add after the margin changed", [](GuiTextListCtrl* l) { l->addEntry(61, "margin"); });
  content->resize(Point2I(7, 5), content->getExtent());
  step("add after the parent moved", [](GuiTextListCtrl* l) { l->addEntry(62, "moved"); });
  script("new GuiControl(Holder) { position = \"30 20\"; extent = \"250 250\"; };"
         "new GuiControl(TwinHolder) { position = \"30 20\"; extent = \"250 250\"; };"
         "Content.add(Holder); Content.add(TwinHolder); Holder.add(Scroll); TwinHolder.add(TwinScroll);");
  step("add in a new parent", [](GuiTextListCtrl* l) { l->addEntry(63, "held"); });
  step("add again in the new parent", [](GuiTextListCtrl* l) { l->addEntry(64, "held"); });
  script("Content.add(Scroll); Content.add(TwinScroll);");
  step("add back in the first parent", [](GuiTextListCtrl* l) { l->addEntry(65, "back"); });
  step("scroll to the end again", [](GuiTextListCtrl* l) { static_cast<GuiScrollCtrl*>(l->getParent())->scrollTo(0, 1000); });
  while (list->getEntryCount() > 3)
    step("remove the last", [](GuiTextListCtrl* l) { l->removeEntryByIndex(S32(l->getEntryCount()) - 1); });
  EXPECT_FALSE(scroll->hasVScrollBar());
  EXPECT_EQ(scroll->getChildRelPos().y, 0);
  step("clear", [](GuiTextListCtrl* l) { l->clear(); });
}
