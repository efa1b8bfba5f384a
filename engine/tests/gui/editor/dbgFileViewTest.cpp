// The debugger's source pane under the canvas, fed through its own event path: gutter clicks that ask script to
// set or clear breakpoints, the variable under the cursor reported to DbgSetCursorWatch and a double click on it
// asking for a watch, text selected by dragging, breakpoint flags kept when the same file is opened again, and
// lines far longer than 255 characters. What scripts see of the pane is checked by guiDebuggerView/main.cs.
#include "gui/guiTestSupport.h"

#include "gui/editor/dbgFileView.h"

#include <string>

namespace {

class DbgFileViewTest : public GuiTest
{
protected:
  void SetUp() override
  {
    // Written before the resource manager catalogues the directory.
    writeBytes("dbg/main.cs", "function f(%a)\n{\n\techo($pref::Video::mode @ %a);\n   foo();\n}\n");
    writeBytes("dbg/other.cs", "one\ntwo\n");
    longLine = std::string(1500, 'x') + " %longVariable_name " + std::string(1000, 'y') + " needle";
    writeBytes("dbg/long.cs", "short\n" + longLine + "\n");
    GuiTest::SetUp();
    script("new GuiControlProfile(DbgProfile) { modal = true; canKeyFocus = true; fontType = \"Arial\";"
           "  fontSize = 12; };"
           "new GuiControl(DbgScreen) { extent = \"640 480\"; };"
           "new DbgFileView(Source) { profile = DbgProfile; position = \"10 10\"; };"
           "function Source::onSetBreakPoint(%this, %line) { $heard = $heard @ \"set:\" @ %line @ \" \"; }"
           "function Source::onRemoveBreakPoint(%this, %line) { $heard = $heard @ \"remove:\" @ %line @ \" \"; }"
           "function Source::onSetWatch(%this, %name) { $heard = $heard @ \"watch:\" @ %name @ \" \"; }"
           "function DbgSetCursorWatch(%name) { $cursor = $cursor @ \"[\" @ %name @ \"]\"; }");
    GuiControl* screen = find("DbgScreen");
    canvas->setContent(screen);
    view = find<DbgFileView>("Source");
    screen->addObject(view);
    ASSERT_TRUE(view->isAwake());
    ASSERT_TRUE(view->openFile("dbg/main.cs"));
    font = view->getControlProfile()->getFont();
    ASSERT_TRUE(font);
    Con::setVariable("$heard", "");
    Con::setVariable("$cursor", "");
  }
  static std::string take(const char* variable)
  {
    std::string text = Con::getVariable(variable);
    Con::setVariable(variable, "");
    return text;
  }
  S32 width(const std::string& text) { return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text.c_str()))); }
  /// The canvas point over character `index` of row `row`.
  Point2I charPoint(S32 row, const std::string& before)
  {
    return Point2I(10 + DbgFileView::TextOffset + width(before) + 1, 10 + row * view->getCellSize().y + 3);
  }
  Point2I gutterPoint(S32 row) { return Point2I(10 + 6, 10 + row * view->getCellSize().y + 3); }
  void clickAt(Point2I p) { click(p.x, p.y); }

  DbgFileView* view = nullptr;
  GFont* font = nullptr;
  std::string longLine;
};

} // namespace

TEST_F(DbgFileViewTest, OpeningSplitsLinesAndKeepsFlagsOfTheSameFile)
{
  ASSERT_EQ(view->getLineCount(), 5u);
  EXPECT_EQ(view->getLine(2).text, "   echo($pref::Video::mode @ %a);");
  EXPECT_EQ(view->getCellSize().y, S32(font->getHeight()) + 2);
  EXPECT_EQ(view->getCellSize().x, width(view->getLine(2).text) + DbgFileView::TextOffset);
  EXPECT_EQ(view->getSize(), Point2I(1, 5));

  view->setBreakPosition(2);
  view->setBreakPosition(3);
  view->setBreakPointStatus(3, true);
  // Lines outside 1..count change nothing.
  view->setBreakPosition(0);
  view->setBreakPosition(6);
  view->setBreakPointStatus(U32(-1), true);
  auto flags = [&] {
    std::string text;
    for (U32 i = 0; i < view->getLineCount(); ++i)
      text += std::string(view->getLine(i).breakable ? "b" : "-") + (view->getLine(i).breakpoint ? "B" : "-") + " ";
    return text;
  };
  EXPECT_EQ(flags(), "-- b- bB -- -- ");

  // The same file again is not reloaded: the flags stay. Another file drops them.
  EXPECT_TRUE(view->openFile("dbg/main.cs"));
  EXPECT_EQ(flags(), "-- b- bB -- -- ");
  EXPECT_FALSE(view->openFile("dbg/missing.cs"));
  EXPECT_EQ(flags(), "-- b- bB -- -- ");
  EXPECT_TRUE(view->openFile("dbg/other.cs"));
  EXPECT_EQ(view->getLineCount(), 2u);
  EXPECT_EQ(flags(), "-- -- ");
}

// Gutter clicks ask script: a breakable line without a breakpoint "onSetBreakPoint", one with "onRemoveBreakPoint",
// with the 1-based line; a line that is not breakable asks nothing; the flags change only when script says so.
TEST_F(DbgFileViewTest, GutterClicksRaiseTheBreakpointCallbacks)
{
  view->setBreakPosition(2);
  view->setBreakPosition(3);
  view->setBreakPointStatus(3, true);
  clickAt(gutterPoint(1));
  clickAt(gutterPoint(2));
  clickAt(gutterPoint(0));
  EXPECT_EQ(take("$heard"), "set:2 remove:3 ");
  EXPECT_FALSE(view->getLine(1).breakpoint);
  EXPECT_TRUE(view->getLine(2).breakpoint);

  // The gutter selects nothing; inactive, the pane asks nothing either.
  EXPECT_EQ(view->getSelectedCell(), Point2I(-1, -1));
  view->setActive(false);
  clickAt(gutterPoint(1));
  EXPECT_EQ(take("$heard"), "");
}

// Hovering: the variable under the cursor goes to DbgSetCursorWatch once when it changes (the empty name while
// there is none or no current line); a double click on it asks for a watch and highlights it.
TEST_F(DbgFileViewTest, VariablesUnderTheCursorAndDoubleClicks)
{
  const Point2I onPref = charPoint(2, "   echo($pref::Vid");
  moveTo(onPref.x, onPref.y);
  view->preRender();
  EXPECT_EQ(take("$cursor"), "[]") << "no current line yet";
  EXPECT_EQ(view->getMouseOverVariable(), "$pref::Video::mode");

  view->setCurrentLine(1, true);
  take("$heard");
  const Point2I onFunction = charPoint(2, "   ec");
  moveTo(onFunction.x, onFunction.y);
  view->preRender();
  EXPECT_EQ(take("$cursor"), "[]");
  EXPECT_EQ(view->getMouseOverVariable(), "");
  moveTo(onPref.x + 1, onPref.y);
  view->preRender();
  EXPECT_EQ(take("$cursor"), "[$pref::Video::mode]");
  view->preRender();
  EXPECT_EQ(take("$cursor"), "") << "the same name again";

  const Point2I onLocal = charPoint(2, "   echo($pref::Video::mode @ %");
  moveTo(onLocal.x, onLocal.y);
  view->preRender();
  EXPECT_EQ(take("$cursor"), "[%a]");

  // A double click on the variable: the first click selects the row, the second asks for the watch.
  moveTo(onPref.x, onPref.y);
  view->preRender();
  clickAt(onPref);
  EXPECT_EQ(take("$heard"), "");
  clickAt(onPref);
  EXPECT_EQ(take("$heard"), "watch:$pref::Video::mode ");
  EXPECT_EQ(view->getHighlightStart(), 8);
  EXPECT_EQ(view->getHighlightEnd(), 26);
}

// Dragging from a character selects up to the character under the mouse, either way, and to the end (plus one)
// beyond the text; the mouse is held from the press to the release.
TEST_F(DbgFileViewTest, DraggingSelectsText)
{
  const std::string line = view->getLine(3).text; // "   foo();"
  const Point2I anchor = charPoint(3, "   f");  // character 4
  moveTo(anchor.x, anchor.y);
  press(mouseButton(0, true));
  EXPECT_EQ(canvas->getMouseLockedControl(), view);
  EXPECT_EQ(view->getSelectedCell(), Point2I(0, 3));

  struct Case
  {
    Point2I to;
    S32 start, end;
  } cases[] = {
    {charPoint(3, "   foo("), 4, 8},
    {charPoint(3, " "), 1, 5},
    {Point2I(anchor.x + 400, anchor.y), 4, S32(line.size()) + 1},
    {Point2I(anchor.x, anchor.y + 60), 4, 5}, // over another row: the selected row's character under x
  };
  for (const Case& c : cases)
  {
    moveTo(c.to.x, c.to.y);
    EXPECT_EQ(view->getHighlightStart(), c.start) << c.to.x;
    EXPECT_EQ(view->getHighlightEnd(), c.end) << c.to.x;
  }
  press(mouseButton(0, false));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  moveTo(anchor.x + 30, anchor.y);
  EXPECT_EQ(view->getHighlightEnd(), 5) << "no selection after the release";
}

// A line of over 2500 characters: the variable in its middle is found under the cursor and by a double click,
// and the search finds text near its end.
TEST_F(DbgFileViewTest, LongLinesAreHandledWhole)
{
  ASSERT_TRUE(view->openFile("dbg/long.cs"));
  ASSERT_EQ(view->getLine(1).text, longLine);
  view->setCurrentLine(1, true);
  // The pane is as wide as its longest line; the canvas is not: move the pane so the variable is on screen.
  const S32 before = width(std::string(1500, 'x') + " %long");
  view->resize(Point2I(300 - before, 10), view->getExtent());
  const Point2I on(300 + DbgFileView::TextOffset + 1, 10 + view->getCellSize().y + 3);
  moveTo(on.x, on.y);
  view->preRender();
  EXPECT_EQ(view->getMouseOverVariable(), "%longVariable_name");
  EXPECT_EQ(take("$cursor"), "[%longVariable_name]");

  EXPECT_TRUE(view->findString("NEEDLE"));
  EXPECT_EQ(view->getHighlightStart(), S32(longLine.size()) - 6);
  EXPECT_EQ(view->getHighlightEnd(), S32(longLine.size()));
  EXPECT_FALSE(view->findString("needle"));
}
