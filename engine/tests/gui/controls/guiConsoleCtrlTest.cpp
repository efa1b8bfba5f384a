// The console controls driven through the canvas's own input path: the log view following new lines at the
// bottom of its scroll control (and staying where the wheel left it), the input line's tab completion in both
// directions, its page keys reaching a scroll control beside it, and the watch line's value every frame.
#include "gui/guiTextTestSupport.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiConsole.h"
#include "gui/controls/guiConsoleEditCtrl.h"
#include "gui/controls/guiConsoleTextCtrl.h"
#include "sim/actionMap.h"

#include <string>

namespace {

class GuiConsoleCtrlTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    GuiTextTest::installEditFont();
    script("new GuiControlProfile(ConsoleTestProfile) { canKeyFocus = true; fontType = \"Edit Font\"; fontSize = 14; };"
           "new GuiControl(Content) { extent = \"320 320\"; };");
    canvas->setContent(find("Content"));
  }
  void TearDown() override
  {
    GuiTest::TearDown();
    GuiTextTest::removeEditFont();
  }

  static std::string editText(GuiConsoleEditCtrl* edit)
  {
    char text[1024];
    edit->getText(text, sizeof text);
    return text;
  }
  /// A frame's pre-render pass over the whole tree (what the canvas runs before drawing).
  void preRender() { canvas->preRender(); }
};

} // namespace

// 14-pixel rows in a 200 x 200 scroll control whose content area is 182 high (border and bars).
TEST_F(GuiConsoleCtrlTest, LogViewFollowsNewLinesOnlyWhileAtTheBottom)
{
  script("Content.add(new GuiScrollCtrl(LogScroll) { profile = ConsoleTestProfile; position = \"10 20\";"
         "  extent = \"200 200\"; new GuiConsole(LogView) { profile = ConsoleTestProfile; position = \"1 1\"; }; });");
  GuiScrollCtrl* scroll = find<GuiScrollCtrl>("LogScroll");
  GuiConsole* view = find<GuiConsole>("LogView");
  ASSERT_TRUE(scroll && view);
  // 0 while the view's end shows at the bottom of the content area, negative while it lies below.
  auto bottomGap = [&] {
    return (scroll->getContentPos().y + scroll->getContentExt().y) - (view->getPosition().y + view->getExtent().y);
  };

  Con::cls();
  for (int i = 0; i < 30; ++i)
    Con::printf("line %d", i);
  preRender();
  ConsoleLogEntry* entries = nullptr;
  U32 count = 0;
  Con::getLockLog(entries, count);
  Con::unlockLog();
  EXPECT_EQ(view->getSize(), Point2I(1, S32(count)));
  EXPECT_EQ(view->getCellSize().y, GuiTextTest::kFontHeight);
  EXPECT_EQ(view->getExtent().y, S32(count) * GuiTextTest::kFontHeight);
  EXPECT_EQ(bottomGap(), 0) << "a view that showed its end follows the new lines";

  for (int i = 0; i < 5; ++i)
    Con::warnf("more %d", i);
  preRender();
  EXPECT_EQ(bottomGap(), 0);

  // The wheel, over the view, scrolls it up; new lines then leave it where it is.
  moveTo(60, 80);
  InputEvent wheel = axis(SI_ZAXIS, 120.0f);
  press(wheel);
  press(wheel);
  const S32 scrolledTo = view->getPosition().y;
  ASSERT_LT(bottomGap(), 0) << "the view's end is below the content area";
  for (int i = 0; i < 5; ++i)
    Con::errorf("still more %d", i);
  preRender();
  EXPECT_EQ(view->getPosition().y, scrolledTo) << "a view scrolled up stays";
  EXPECT_LT(bottomGap(), 0);
  Con::getLockLog(entries, count);
  Con::unlockLog();
  EXPECT_EQ(view->getSize().y, S32(count)) << "yet it has a row for every line";

  // Back at the bottom by the wheel, it follows again.
  InputEvent down = axis(SI_ZAXIS, -120.0f);
  for (int i = 0; i < 10; ++i)
    press(down);
  ASSERT_EQ(bottomGap(), 0);
  Con::printf("the last line");
  preRender();
  EXPECT_EQ(bottomGap(), 0);
}

// The cells widen to the widest new line (6 pixels a character plus 6) and never narrow.
TEST_F(GuiConsoleCtrlTest, LogViewCellsWidenForNewLines)
{
  script("Content.add(new GuiConsole(LogView) { profile = ConsoleTestProfile; });");
  GuiConsole* view = find<GuiConsole>("LogView");
  Con::cls();
  Con::printf("abcdefghij");
  preRender();
  EXPECT_EQ(view->getCellSize().x, 10 * GuiTextTest::kAdvance + 6);
  EXPECT_EQ(view->getExtent().x, 10 * GuiTextTest::kAdvance + 6);
  Con::printf("abc");
  preRender();
  EXPECT_EQ(view->getCellSize().x, 10 * GuiTextTest::kAdvance + 6);
  Con::printf("abcdefghijklmnopqrst");
  preRender();
  EXPECT_EQ(view->getCellSize().x, 20 * GuiTextTest::kAdvance + 6);
  // An emptied log leaves no rows.
  Con::cls();
  preRender();
  EXPECT_EQ(view->getSize().y, 0);
}

// Of the names beginning with "ech" (the built-in echo and echoInputState, and two script functions), plain Tab
// starts from the alphabetically last and steps backwards; Shift+Tab starts from the first and steps forwards.
TEST_F(GuiConsoleCtrlTest, TabCompletesScriptNamesInBothDirections)
{
  script("function echoAardvark() {} function echoZebra() {}"
         "Content.add(new GuiConsoleEditCtrl(ConsoleLine) { profile = ConsoleTestProfile; extent = \"300 20\"; });");
  GuiConsoleEditCtrl* edit = find<GuiConsoleEditCtrl>("ConsoleLine");
  ASSERT_TRUE(edit);
  edit->setFirstResponder();

  struct Step
  {
    const char16_t* keys;
    const char* text;
  } steps[] = {
    {u"<Tab>", ""}, // an empty line stays empty
    {u"ech<Tab>", "echoZebra"},
    {u"<Tab>", "echoInputState"},
    {u"<Tab>", "echoAardvark"},
    {u"<Tab>", "echo"},
    {u"<C-u>ech<S-Tab>", "echo"},
    {u"<S-Tab>", "echoAardvark"},
    {u"<S-Tab>", "echoInputState"},
    {u"<C-u>x = ech<Tab>", "x = echoZebra"}, // the word before the cursor
    {u"<C-u>nothingLikeThis<Tab>", "nothingLikeThis"},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(std::string(step.text));
    GuiTextTest::sendKeys(canvas, step.keys);
    EXPECT_EQ(editText(edit), step.text);
    EXPECT_EQ(edit->getCursorPos(), S32(std::string(step.text).size()));
  }

  // A completion in the middle of the line puts the cursor after the completed word.
  GuiTextTest::sendKeys(canvas, u"<C-u>ech(1)<L><L><L><Tab>");
  EXPECT_EQ(editText(edit), "echoZebra");
  EXPECT_EQ(edit->getCursorPos(), 9);
}

TEST_F(GuiConsoleCtrlTest, PageKeysScrollTheFirstScrollControlBesideTheLine)
{
  // The scroll control sits inside a plain sibling: the walk goes depth first.
  script("Content.add(new GuiControl(Holder) { extent = \"200 200\";"
         "  new GuiScrollCtrl(PagedScroll) { extent = \"200 200\";"
         "    new GuiControl(Tall) { position = \"1 1\"; extent = \"100 1000\"; }; }; });"
         "Content.add(new GuiConsoleEditCtrl(ConsoleLine) { profile = ConsoleTestProfile; position = \"0 250\";"
         "  extent = \"300 20\"; text = \"typed\"; });");
  GuiConsoleEditCtrl* edit = find<GuiConsoleEditCtrl>("ConsoleLine");
  GuiControl* tall = find("Tall");
  ASSERT_TRUE(edit && tall);
  edit->setFirstResponder();
  EXPECT_EQ(tall->getPosition().y, 1);

  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_PAGE_DOWN)));
  const S32 afterPageDown = tall->getPosition().y;
  EXPECT_LT(afterPageDown, 1) << "Page Down scrolled the sibling";
  EXPECT_TRUE(edit->isFirstResponder()) << "the line keeps the keyboard";
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_PAGE_UP)));
  EXPECT_EQ(tall->getPosition().y, 1);
  EXPECT_EQ(editText(edit), "typed");

  // The scroll control found first is remembered; once it is gone, another is looked for.
  script("PagedScroll.delete();"
         "Content.add(new GuiScrollCtrl(OtherScroll) { position = \"0 50\"; extent = \"100 100\";"
         "  new GuiControl(OtherTall) { position = \"1 1\"; extent = \"50 800\"; }; });");
  press(GuiTextTest::keyPress(KEY_PAGE_DOWN));
  EXPECT_LT(find("OtherTall")->getPosition().y, 1);

  // Without any scroll control the keys edit text, and the line stops looking for one.
  script("OtherScroll.delete();");
  edit->setCursorPos(2);
  press(GuiTextTest::keyPress(KEY_PAGE_DOWN));
  EXPECT_STREQ(edit->getDataField(StringTable::insert("useSiblingScroller"), nullptr), "0");
  EXPECT_EQ(editText(edit), "typed");
}

TEST_F(GuiConsoleCtrlTest, KeysOfTheGlobalMapPassTheLineToThatMap)
{
  // A console opened and closed by the key left of 1, as a game binds it; the global map is the first active one.
  script("$consoleKeyMapMade = ActiveActionMapSet.getCount() == 0;"
         "if ($consoleKeyMapMade) new ActionMap(ConsoleKeyTestMap).push();"
         "$consoleKeyMap = ActiveActionMapSet.getObject(0);"
         "$consoleKeyMap.bind(keyboard, \"tilde\", consoleKeyTestToggle);"
         "function consoleKeyTestToggle(%down) { if (%down) $toggles++; }"
         "$toggles = 0;"
         "Content.add(new GuiConsoleEditCtrl(KeyLine) { profile = ConsoleTestProfile; position = \"0 250\";"
         "  extent = \"300 20\"; });");
  GuiConsoleEditCtrl* edit = find<GuiConsoleEditCtrl>("KeyLine");
  ASSERT_TRUE(edit);
  edit->setFirstResponder();
  ASSERT_TRUE(edit->isFirstResponder());

  struct KeyCase
  {
    U16 code;
    U16 ascii;
    U8 modifier;
    bool typed;
  } keys[] = {{KEY_TILDE, '`', 0, false}, {KEY_TILDE, '~', SI_LSHIFT, false}, {KEY_A, 'a', 0, true}};
  S32 expectedToggles = 0;
  std::string expectedText;
  for (const KeyCase& k : keys)
  {
    InputEvent e = GuiTextTest::keyPress(k.code, k.modifier);
    e.ascii = k.ascii;
    // The canvas does not take the bound key: the game hands it on to the global map.
    EXPECT_EQ(press(e), k.typed) << k.ascii;
    if (!k.typed)
    {
      EXPECT_TRUE(ActionMap::handleEventGlobal(&e)) << k.ascii;
      ++expectedToggles;
      e.action = U8(SI_BREAK);
      e.fValue = 0.0f;
      ActionMap::handleEventGlobal(&e);
    }
    else
      expectedText += char(k.ascii);
    EXPECT_EQ(Con::getIntVariable("$toggles"), expectedToggles) << k.ascii;
    EXPECT_EQ(editText(edit), expectedText) << k.ascii;
  }

  // Unbound, the key is typed like any other.
  script("$consoleKeyMap.unbind(keyboard, \"tilde\");");
  InputEvent e = GuiTextTest::keyPress(KEY_TILDE);
  e.ascii = '`';
  EXPECT_TRUE(press(e));
  EXPECT_EQ(editText(edit), "a`");
  script("if ($consoleKeyMapMade) { $consoleKeyMap.pop(); $consoleKeyMap.delete(); }");
}

TEST_F(GuiConsoleCtrlTest, WatchLineShowsTheExpressionsValueEachFrame)
{
  script("new GuiControlProfile(WatchSizedProfile : ConsoleTestProfile) { autoSizeWidth = true; autoSizeHeight = true; };"
         "Content.add(new GuiConsoleTextCtrl(Watch) { profile = ConsoleTestProfile; extent = \"100 30\";"
         "  expression = \"$watched\"; });"
         "Content.add(new GuiConsoleTextCtrl(SizedWatch) { profile = WatchSizedProfile; extent = \"100 30\";"
         "  expression = \"$watched @ \\\"!\\\"\"; });");
  GuiConsoleTextCtrl* watch = find<GuiConsoleTextCtrl>("Watch");
  GuiConsoleTextCtrl* sized = find<GuiConsoleTextCtrl>("SizedWatch");
  ASSERT_TRUE(watch && sized);

  const char* values[] = {"first", "12", "a longer value"};
  for (const char* value : values)
  {
    SCOPED_TRACE(value);
    Con::setVariable("$watched", value);
    preRender();
    EXPECT_EQ(watch->getResult(), value);
    EXPECT_EQ(watch->getExtent(), Point2I(100, 30)) << "no auto-size: the size stays";
    EXPECT_EQ(sized->getResult(), std::string(value) + "!");
    EXPECT_EQ(sized->getExtent(),
              Point2I(S32(std::string(value).size() + 1) * GuiTextTest::kAdvance + 4, GuiTextTest::kFontHeight + 4));
  }
  // The script value is the expression; setting it changes the expression.
  EXPECT_STREQ(watch->getScriptValue(), "$watched");
  watch->setScriptValue("1 + 2");
  preRender();
  EXPECT_EQ(watch->getResult(), "3");
}
