// List boxes driven through the canvas: the selection rules of a click with and without Ctrl and Shift, with
// single and multiple selection, double clicks and the alternate command, drags, the last clicked item after
// items go, and callbacks that delete the list box or its items while it handles the click.
#include "gui/guiTestSupport.h"

#include "gui/controls/guiListBoxCtrl.h"

#include <string>

namespace {

class GuiListBoxTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\";"
           "  new GuiListBoxCtrl(List) { position = \"10 10\"; FitParentWidth = false; };"
           "};"
           "for ($i = 0; $i < 5; $i++) List.addItem(\"item\" @ $i);"
           "function List::onSelect(%this, %i, %t) { $heard = $heard @ \"sel:\" @ %i @ \" \"; }"
           "function List::onUnSelect(%this, %i, %t) { $heard = $heard @ \"unsel:\" @ %i @ \" \"; }"
           "function List::onDoubleClick(%this) { $heard = $heard @ \"double \"; }"
           "function List::onMouseDragged(%this) { $heard = $heard @ \"drag \"; }");
    list = find<GuiListBoxCtrl>("List");
    canvas->setContent(find("Content"));
    Con::setVariable("$heard", "");
  }

  std::string heard()
  {
    std::string text = Con::getVariable("$heard");
    Con::setVariable("$heard", "");
    return text;
  }
  Point2I rowCentre(S32 row)
  {
    return list->localToGlobalCoord(Point2I(5, row * list->getItemHeight() + list->getItemHeight() / 2));
  }
  /// A click on a row; clicks on the same spot in quick succession count up as double clicks.
  void clickRow(S32 row, U8 modifier = 0)
  {
    const Point2I at = rowCentre(row);
    moveTo(at.x, at.y);
    press(mouseButton(0, true, modifier));
    press(mouseButton(0, false, modifier));
  }
  std::string selected()
  {
    std::string text;
    for (S32 index : list->getSelectedIndices())
      text += std::to_string(index) + " ";
    return text;
  }

  GuiListBoxCtrl* list = nullptr;
};

} // namespace

TEST_F(GuiListBoxTest, ClicksSelectWithCtrlAndShift)
{
  ASSERT_GT(list->getItemHeight(), 2);
  EXPECT_EQ(list->getExtent().y, 5 * list->getItemHeight());

  struct Step
  {
    const char* what;
    S32 row;
    U8 modifier;
    const char* selected;
    const char* heard;
  } steps[] = {
    {"a plain click", 1, 0, "1 ", "sel:1 "},
    {"Ctrl adds", 3, SI_LCTRL, "1 3 ", "sel:3 "},
    {"a plain click on the first selected keeps both", 1, 0, "1 3 ", ""},
    {"Ctrl on a selected item removes it", 3, SI_LCTRL, "1 ", "unsel:3 "},
    {"Shift selects the range from the last clicked item", 4, SI_LSHIFT, "1 2 3 4 ", "sel:2 sel:3 sel:4 "},
    {"a plain click on another item leaves only it", 2, 0, "2 ", "sel:2 "},
    {"Shift upwards", 0, SI_RSHIFT, "0 1 2 ", "sel:0 sel:1 "},
  };
  for (const Step& s : steps)
  {
    clickRow(s.row, s.modifier);
    EXPECT_EQ(selected(), s.selected) << s.what;
    std::string text = heard();
    // Quick clicks on one spot are double clicks: those are looked at below.
    if (text.find("double ") != std::string::npos)
      text.erase(text.find("double "), 7);
    EXPECT_EQ(text, s.heard) << s.what;
    moveTo(300, 300);
  }

  // Below the items and above the control nothing happens.
  click(15, 5 * list->getItemHeight() + 15);
  EXPECT_EQ(selected(), "0 1 2 ");
}

TEST_F(GuiListBoxTest, DoubleClicksAndTheAlternateCommand)
{
  clickRow(2);
  EXPECT_EQ(heard(), "sel:2 ");
  clickRow(2);
  EXPECT_EQ(heard(), "double ");
  moveTo(300, 300);

  // Single selection: a double click on the selected row runs the alternate command too.
  script("List.setMultipleSelection(false); List.altCommand = \"$heard = $heard @ \\\"alt:\\\" @ $ThisControl.getId() @ \\\" \\\";\";");
  clickRow(4);
  EXPECT_EQ(heard(), "sel:4 ");
  clickRow(4);
  EXPECT_EQ(heard(), "double alt:" + std::to_string(list->getId()) + " ");
  EXPECT_EQ(selected(), "4 ");
  moveTo(300, 300);
  clickRow(1);
  EXPECT_EQ(selected(), "1 ");
  EXPECT_EQ(heard(), "sel:1 ");

  // A drag is reported.
  const Point2I at = rowCentre(1);
  moveTo(at.x, at.y);
  press(mouseButton(0, true));
  moveTo(at.x, at.y + 3);
  press(mouseButton(0, false));
  EXPECT_NE(heard().find("drag "), std::string::npos);
}

TEST_F(GuiListBoxTest, TheLastClickedItemGoesWithItsItem)
{
  clickRow(3);
  EXPECT_EQ(list->getLastClickedIndex(), 3);
  script("List.deleteItem(3);");
  EXPECT_EQ(list->getLastClickedIndex(), -1);
  moveTo(300, 300);
  // Without a last clicked item, Shift only adds the item.
  clickRow(1, SI_LSHIFT);
  EXPECT_EQ(selected(), "1 ");
  script("List.clearItems(); List.addItem(\"again\");");
  EXPECT_EQ(list->getLastClickedIndex(), -1);
  moveTo(300, 300);
  clickRow(0, SI_LSHIFT);
  EXPECT_EQ(selected(), "0 ");
}

TEST_F(GuiListBoxTest, CallbacksMayDeleteTheListOrItsItems)
{
  struct Case
  {
    const char* what;
    const char* setup;
    S32 clicks;
    U8 modifier;
  } cases[] = {
    {"onSelect deletes the list", "function List::onSelect(%this, %i, %t) { %this.delete(); }", 1, 0},
    {"onSelect empties the list", "function List::onSelect(%this, %i, %t) { %this.clearItems(); }", 1, 0},
    {"a Shift range deletes the list", "function List::onSelect(%this, %i, %t) { if (%i == 2) %this.delete(); }", 2,
     SI_LSHIFT},
    {"onDoubleClick deletes the list", "function List::onDoubleClick(%this) { %this.delete(); }", 2, 0},
    {"onUnSelect deletes the list", "function List::onUnSelect(%this, %i, %t) { %this.delete(); }", 2, SI_LCTRL},
    {"the alternate command deletes the list",
     "List.setMultipleSelection(false); List.altCommand = \"List.delete();\";", 2, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    script("if (isObject(List)) List.delete();"
           "Content.add(new GuiListBoxCtrl(List) { position = \"10 10\"; FitParentWidth = false; });"
           "for ($i = 0; $i < 5; $i++) List.addItem(\"item\" @ $i);"
           "function List::onSelect(%this, %i, %t) {} function List::onUnSelect(%this, %i, %t) {}"
           "function List::onDoubleClick(%this) {}");
    list = find<GuiListBoxCtrl>("List");
    const Point2I first = rowCentre(0), second = rowCentre(3);
    script(c.setup);
    moveTo(first.x, first.y);
    press(mouseButton(0, true));
    press(mouseButton(0, false));
    const Point2I at = c.modifier == SI_LSHIFT ? second : first;
    for (S32 i = 1; i < c.clicks; ++i)
    {
      moveTo(at.x, at.y);
      press(mouseButton(0, true, c.modifier));
      press(mouseButton(0, false, c.modifier));
    }
    moveTo(300, 300);
    if (GuiListBoxCtrl* still = find<GuiListBoxCtrl>("List"))
    {
      EXPECT_LE(still->getSelCount(), still->getItemCount());
    }
  }
}

// The list is as wide as its widest item: an item added at the end has only its own text measured, and after an
// item goes, changes its text or is inserted before others, the next item added measures them all again.
TEST_F(GuiListBoxTest, TheWidthFollowsTheWidestItem)
{
  GFont* font = list->getControlProfile()->getFont();
  ASSERT_TRUE(font);
  auto widthOf = [&](const char* text) { return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))) + 6; };
  const char* longest = "a much longer item than the others";
  struct Step
  {
    const char* script;
    const char* widest;
  } steps[] = {
    {"List.clearItems(); List.addItem(\"item\"); List.addItem(\"a wider item\");", "a wider item"},
    {"List.addItem(\"a much longer item than the others\");", longest},
    {"List.addItem(\"x\");", longest},
    {"List.deleteItem(2); List.addItem(\"y\");", "a wider item"},
    {"List.setItemText(0, \"a much longer item than the others\"); List.addItem(\"z\");", longest},
    {"List.deleteItem(0); List.insertItem(\"w\", 0);", "a wider item"},
  };
  for (const Step& step : steps) {
    script(step.script);
    EXPECT_EQ(list->getExtent().x, widthOf(step.widest)) << step.script;
  }
}
