// The tab book: the tabs' layout on each side (rows filled, balanced and wrapped), the page area, clicks on tabs
// through the canvas and the "onTabSelected" they raise, the hovered tab, tab settings taken at the next frame,
// Tab kept inside a page, and the GUI editor's hooks with a stand-in editor. Captions are measured in the test
// face "blocks" (ten pixels a character) or made irrelevant by a large smallest tab.
#include "../buttons/buttonDrawTestSupport.h"
#include "gui/guiTestSupport.h"

#include "gui/containers/guiTabBookCtrl.h"
#include "gui/controls/guiTabPageCtrl.h"

namespace {

/// A book of pages with the given captions, on the content.
GuiTabBookCtrl* makeBook(const std::string& fields, const std::vector<std::string>& captions)
{
  std::string text = "new GuiTabBookCtrl(Book) { " + fields;
  for (size_t i = 0; i < captions.size(); ++i)
    text += " new GuiTabPageCtrl(Page" + std::to_string(i) + ") { text = \"" + captions[i] + "\"; };";
  text += " }; Content.addGuiControl(Book);";
  Con::evaluate(text.c_str(), false);
  GuiTabBookCtrl* book = nullptr;
  Sim::findObject("Book", book);
  return book;
}

std::vector<RectI> tabRects(GuiTabBookCtrl* book)
{
  std::vector<RectI> rects;
  for (const GuiTabBookCtrl::TabHeaderInfo& tab : book->getPages())
    rects.push_back(tab.tabRect);
  return rects;
}

} // namespace

// ---- layout, measured in the "blocks" face ------------------------------------------------------------------------

TEST_F(ButtonDrawTest, TabBookLayoutOnEverySide)
{
  GLTEST_NEED(mReason);
  const std::vector<std::string> five(5, "0123456789"); // 100 pixels: tabs of 114 with the margins
  struct Case
  {
    const char* fields;
    std::vector<std::string> captions;
    std::vector<RectI> tabs;
    RectI tabRect, pageRect;
  } cases[] = {
    {"extent = \"400 300\";", five,
     {RectI(0, 0, 133, 24), RectI(133, 0, 133, 24), RectI(266, 0, 133, 24), RectI(0, 24, 114, 24),
      RectI(114, 24, 114, 24)},
     RectI(0, 0, 400, 48), RectI(0, 48, 400, 252)},
    {"extent = \"400 300\"; TabPosition = \"Bottom\";", five,
     {RectI(0, 276, 133, 24), RectI(133, 276, 133, 24), RectI(266, 276, 133, 24), RectI(0, 252, 114, 24),
      RectI(114, 252, 114, 24)},
     RectI(0, 252, 400, 48), RectI(0, 0, 400, 252)},
    {"extent = \"300 400\"; TabPosition = \"Left\";", five,
     {RectI(0, 0, 24, 133), RectI(0, 133, 24, 133), RectI(0, 266, 24, 133), RectI(24, 0, 24, 114),
      RectI(24, 114, 24, 114)},
     RectI(0, 0, 48, 400), RectI(48, 0, 252, 400)},
    {"extent = \"300 400\"; TabPosition = \"Right\";", five,
     {RectI(276, 0, 24, 133), RectI(276, 133, 24, 133), RectI(276, 266, 24, 133), RectI(252, 0, 24, 114),
      RectI(252, 114, 24, 114)},
     RectI(252, 0, 48, 400), RectI(0, 0, 252, 400)},
    // Short captions still make 64-pixel tabs.
    {"extent = \"400 300\";", {"A", "", "BC"},
     {RectI(0, 0, 64, 24), RectI(64, 0, 64, 24), RectI(128, 0, 64, 24)}, RectI(0, 0, 400, 24),
     RectI(0, 24, 400, 276)},
    // A book narrower than any tab: one tab a row, no row balanced empty.
    {"extent = \"40 300\";", {"0123456789", "0123456789", "0123456789"},
     {RectI(0, 0, 40, 24), RectI(0, 24, 40, 24), RectI(0, 48, 114, 24)}, RectI(0, 0, 40, 72),
     RectI(0, 72, 40, 228)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fields);
    GuiTabBookCtrl* book = makeBook(c.fields, c.captions);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(tabRects(book), c.tabs);
    EXPECT_EQ(book->getTabRect(), c.tabRect);
    EXPECT_EQ(book->getPageRect(), c.pageRect);
    // Every page fills the page area; the last one added is shown.
    for (const GuiTabBookCtrl::TabHeaderInfo& tab : book->getPages())
    {
      EXPECT_EQ(tab.page->getBounds(), c.pageRect);
      EXPECT_EQ(tab.page->isVisible(), tab.page == book->getActivePage());
    }
    book->deleteObject();
  }
}

TEST_F(ButtonDrawTest, TabBookFillsItsTabsByState)
{
  GLTEST_NEED(mReason);
  script("new GuiControlProfile(TabProfile) { fontType = \"blocks\"; fontSize = 20; fillColor = \"200 0 0\";"
         "  fillColorHL = \"0 200 0\"; fillColorNA = \"0 0 200\"; fontColor = \"255 255 255\"; };");
  GuiTabBookCtrl* book = makeBook("profile = TabProfile; position = \"10 10\"; extent = \"400 300\";",
                                  {"A", "B", "C"});
  book->selectPage(S32(1));
  GuiEvent over;
  over.mousePoint.set(10 + 140, 10 + 5);
  book->onMouseMove(over);
  ASSERT_EQ(book->getHoverTab(), book->getPages()[2].page);

  const Frame frame = draw(book);
  // The page area is the book's fill; the tabs: B active (fill), C hovered (fillHL), A neither (fillNA).
  EXPECT_TRUE(Frame::same(frame.at(10 + 60, 10 + 20), ColorI(0, 0, 200)));
  EXPECT_TRUE(Frame::same(frame.at(10 + 124, 10 + 20), ColorI(200, 0, 0)));
  EXPECT_TRUE(Frame::same(frame.at(10 + 188, 10 + 20), ColorI(0, 200, 0)));
  EXPECT_TRUE(Frame::same(frame.at(10 + 300, 10 + 100), ColorI(200, 0, 0)));
  // Captions in the font colour, placed by the text offset at the left of their tab, centred in its height.
  EXPECT_EQ(frame.bounds(ColorI(255, 255, 255)), RectI(10, 10 + 2 + 4, 128 + 8, 12));

  GuiEvent away;
  book->onMouseLeave(away);
  EXPECT_EQ(book->getHoverTab(), nullptr);
}

// ---- input, callbacks and the editor, through the canvas ------------------------------------------------------

namespace {

class GuiTabBookTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"800 600\"; };"
           "function Book::onTabSelected(%this, %text) { $selected = $selected @ %text @ \" \"; }");
    canvas->setContent(find("Content"));
    Con::setVariable("$selected", "");
    // Tabs of 150 pixels whatever the captions measure.
    book = makeBook("position = \"0 0\"; extent = \"600 400\"; MinTabWidth = 150;", {"One", "Two", "Three"});
    ASSERT_NE(book, nullptr);
    Con::setVariable("$selected", "");
  }
  GuiTabBookCtrl* book = nullptr;
};

/// An editor that records what the controls hand it.
class StandInEditor : public GuiEditorHooks
{
public:
  void controlInspectPreApply(GuiControl*) override {}
  void controlInspectPostApply(GuiControl*) override {}
  void select(GuiControl* control) override { selected.push_back(control); }
  SimSet* getCurrentAddSet() override { return addSet; }
  std::vector<GuiControl*> selected;
  SimSet* addSet = nullptr;
};

} // namespace

TEST_F(GuiTabBookTest, ClickingATabShowsItsPage)
{
  EXPECT_EQ(book->getActivePage(), find("Page2"));
  click(10, 10);
  EXPECT_EQ(book->getActivePage(), find("Page0"));
  EXPECT_TRUE(find("Page0")->isVisible());
  EXPECT_FALSE(find("Page2")->isVisible());
  click(160, 10);
  EXPECT_EQ(Con::getVariable("$selected"), std::string("One Two "));
  click(500, 10); // beyond the last tab: nothing
  click(100, 200); // the page area: nothing
  EXPECT_EQ(book->getActivePage(), find("Page1"));

  // Hovering follows the cursor over the strip (none beyond the tabs) and ends when the cursor goes onto a page.
  moveTo(310, 10);
  EXPECT_EQ(book->getHoverTab(), find("Page2"));
  moveTo(500, 10);
  EXPECT_EQ(book->getHoverTab(), nullptr);
  moveTo(310, 10);
  moveTo(310, 200);
  EXPECT_EQ(book->getHoverTab(), nullptr);
}

TEST_F(GuiTabBookTest, TabSettingsApplyAtTheNextFrame)
{
  EXPECT_EQ(book->getPageRect(), RectI(0, 24, 600, 376));
  script("Book.TabHeight = 30;");
  EXPECT_EQ(book->getPageRect(), RectI(0, 24, 600, 376));
  canvas->preRender();
  EXPECT_EQ(book->getPageRect(), RectI(0, 30, 600, 370));
  EXPECT_EQ(find("Page0")->getBounds(), RectI(0, 30, 600, 370));
  script("Book.TabPosition = \"Bottom\";");
  canvas->preRender();
  EXPECT_EQ(book->getPageRect(), RectI(0, 0, 600, 370));
  EXPECT_EQ(book->getTabRect(), RectI(0, 370, 600, 30));
}

TEST_F(GuiTabBookTest, TabStaysInsideThePage)
{
  script("Page2.addGuiControl(new RecordingCtrl(FieldA) { profile = FocusProfile; position = \"10 10\"; });"
         "Page2.addGuiControl(new RecordingCtrl(FieldB) { profile = FocusProfile; position = \"100 10\"; });"
         "Page0.addGuiControl(new RecordingCtrl(Hidden) { profile = FocusProfile; position = \"10 10\"; });");
  find("FieldA")->setFirstResponder();
  for (const char* expected : {"FieldB", "FieldA", "FieldB"})
  {
    press(key(KEY_TAB, SI_MAKE));
    press(key(KEY_TAB, SI_BREAK));
    EXPECT_EQ(canvas->getFirstResponder(), find(expected)) << expected;
  }
}

TEST_F(GuiTabBookTest, TheEditorHooksSelectTabsAndPages)
{
  StandInEditor editor;
  GuiEvent onFirstTab;
  onFirstTab.mousePoint.set(10, 10);
  GuiEvent onPage;
  onPage.mousePoint.set(100, 200);

  // No editor awake: the hook declines.
  EXPECT_FALSE(book->onMouseDownEditor(onFirstTab, Point2I(0, 0)));

  GuiControl::smEditorHooks = &editor;
  EXPECT_TRUE(book->onMouseDownEditor(onFirstTab, Point2I(0, 0)));
  EXPECT_EQ(book->getActivePage(), find("Page0"));
  EXPECT_TRUE(editor.selected.empty()); // the book is not the editor's add set
  EXPECT_FALSE(book->onMouseDownEditor(onPage, Point2I(0, 0)));

  // With the book as the add set, the editor selects the page shown; an offset moves the controls.
  editor.addSet = book;
  GuiEvent shifted;
  shifted.mousePoint.set(50 + 160, 40 + 10);
  EXPECT_TRUE(book->onMouseDownEditor(shifted, Point2I(50, 40)));
  ASSERT_EQ(editor.selected.size(), 1u);
  EXPECT_EQ(editor.selected[0], find("Page1"));

  // A page hands itself to the editor and declines the event.
  EXPECT_FALSE(find("Page1")->onMouseDownEditor(onPage, Point2I(0, 0)));
  ASSERT_EQ(editor.selected.size(), 2u);
  EXPECT_EQ(editor.selected[1], find("Page1"));
  GuiControl::smEditorHooks = nullptr;
}
