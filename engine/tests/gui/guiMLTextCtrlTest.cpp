// The markup text control's layout, read from its lines and atoms: a table of tag texts (colours, fonts, margins,
// tab stops, wrapping, clipping, justification, breaks, dividers, bitmaps) with the lines they make; the cursor's
// geometry, positions under points, tags, and StripMLControlChars. The face "Edit Font" draws every character
// 6 pixels wide; its lines are 14 pixels high with the baseline at 11.
#include "gui/guiTextTestSupport.h"

#include "gui/controls/guiMLTextCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"

#include <string>

namespace {

// Each test makes one control named ML inside the 400 x 400 Content control and reads its lines,
// atoms or text. Script is the way in for creation, fields and callbacks; the C++ pointer is used
// for layout queries.
class MLTextTest : public GuiTest
{
protected:
  // The order matters: the face goes in before the profile that names it, and the pictures are on
  // disk before the resource manager is started again.
  void SetUp() override
  {
    GuiTest::SetUp();
    GuiTextTest::installEditFont();
    // Two pictures for the bitmap tags; the resources are catalogued again to find them.
    writePng("pic.png", 24, 20);
    writePng("wide.png", 200, 10);
    ResManager::destroy();
    startResources();
    // The colours here are what later tests expect from text without tags, such as 10 20 30 for
    // plain text and the cursor.
    script("new GuiControlProfile(MLProfile) { fontType = \"Edit Font\"; fontSize = 14; canKeyFocus = true;"
           "  fontColor = \"10 20 30\"; fontColorLink = \"0 0 200\"; fontColorLinkHL = \"0 200 0\"; };"
           "new GuiControl(Content) { extent = \"400 400\"; };"
           // Script functions outlive the test: callbacks that an earlier test defined are put back.
           "function ML::onResize(%this) {} function ML::onURL(%this) {}");
    canvas->setContent(find("Content"));
  }
  // Undoes SetUp in reverse, so the face is still installed while the base class tears down.
  void TearDown() override
  {
    GuiTest::TearDown();
    GuiTextTest::removeEditFont();
  }

  // Creates the control through script, which lets a test name a derived class, then lays the text
  // out at once so no frame has to be drawn. The height starts at 10 and is left to reflow.
  // Returns null if no control of that name and type is found.
  GuiMLTextCtrl* make(const std::string& text, S32 width = 120, const char* className = "GuiMLTextCtrl")
  {
    script(std::string("Content.add(new ") + className + "(ML) { profile = MLProfile; extent = \"" +
           std::to_string(width) + " 10\"; });");
    // The lookup is by name, so a test that calls make in a loop deletes the previous ML first.
    GuiMLTextCtrl* ml = find<GuiMLTextCtrl>("ML");
    if (ml)
    {
      ml->setText(text.c_str());
      ml->reflow();
    }
    return ml;
  }

  /// The layout as text: each line "y,height:" with its atoms "[x:text]" ("..." after a clipped atom), lines
  /// separated by " | ".
  static std::string describe(GuiMLTextCtrl* ml)
  {
    std::string out;
    const std::u16string& text = ml->getTextBuffer();
    for (const auto& line : ml->getLines())
    {
      // An empty string marks the first line; this holds because even a line without atoms writes
      // its "y,height:" part.
      if (!out.empty())
        out += " | ";
      out += std::to_string(line.y) + "," + std::to_string(line.height) + ":";
      for (const auto* atom : line.atoms)
      {
        out += "[" + std::to_string(atom->x) + ":";
        // An atom holds no characters of its own, only a start and length in the control's UTF-16
        // buffer. The cast to char keeps ASCII intact, which is enough for the texts in these
        // tables.
        for (U32 i = 0; i < atom->length; ++i)
          out += char(text[atom->textStart + i]);
        out += atom->isClipped ? "...]" : "]";
      }
    }
    return out;
  }
};

} // namespace

// Compares the whole layout as one string, so a wrong position, height, break or clip mark shows
// in the failure message together with its neighbours.
TEST_F(MLTextTest, TagTextsLayOutIntoLines)
{
  // At 6 pixels a character, width 60 takes the ten characters of "aaaa bbbb " with its space.
  // Right-justified "abc" starts at 120 - 18 = 102, centred at 102 / 2 = 51. A clip of 50 keeps
  // five letters and three dots, 48 pixels. The 24-pixel picture after "ab" moves "cd" to 12 + 24
  // = 36; being 20 high, it makes sbreak skip the line at 14 and go on at 28.
  const struct
  {
    const char* what;
    const char* text;
    S32 width;
    const char* layout;
  } cases[] = {
    {"plain text", "hello world", 120, "0,14:[0:hello world]"},
    {"wrapping at a space", "aaaa bbbb cccc", 60, "0,14:[0:aaaa bbbb ] | 14,14:[0:cccc]"},
    {"a word longer than the line breaks when it is first", "abcdefghijklmno", 60,
     "0,14:[0:abcdefghij] | 14,14:[0:klmno]"},
    {"a long word after other text moves down", "ab<color:ff0000>abcdefghijkl", 60,
     "0,14:[0:ab] | 14,14:[0:abcdefghij] | 28,14:[0:kl]"},
    {"newline", "ab\ncd", 120, "0,14:[0:ab] | 14,14:[0:cd]"},
    {"break tag", "ab<br>cd", 120, "0,14:[0:ab] | 14,14:[0:cd]"},
    {"an empty line keeps the font height", "a\n\nb", 120, "0,14:[0:a] | 14,14: | 28,14:[0:b]"},
    {"six-digit colour", "<color:FF0000>red", 120, "0,14:[0:red]"},
    {"four-digit colour is text", "<color:FF00>x", 120, "0,14:[0:<color:FF00>x]"},
    {"font size 0 is text", "<font:Edit Font:0>x", 120, "0,14:[0:<font:Edit Font:0>x]"},
    {"font size 65 is text", "<font:Edit Font:65>x", 120, "0,14:[0:<font:Edit Font:65>x]"},
    {"an unknown tag is text", "a<what>b", 120, "0,14:[0:a][6:<what>b]"},
    {"an unclosed tag is text", "a<color:ff0000", 120, "0,14:[0:a][6:<color:ff0000]"},
    {"left margin", "<lmargin:30>abc", 120, "0,14:[30:abc]"},
    {"left margin in percent", "<lmargin%:50>abc", 120, "0,14:[60:abc]"},
    {"a left margin past the width stops at it", "<lmargin:500>abc", 120, "0,14: | 14,14:"},
    {"right margin", "<rmargin:60>aaaa bbbb cccc", 120, "0,14:[0:aaaa bbbb ] | 14,14:[0:cccc]"},
    {"a tab without stops does not move", "a\tb", 120, "0,14:[0:a][6:b]"},
    {"tab stops", "<tab:30,60>a\tb\tc\td", 120, "0,14:[0:a][30:b][60:c][66:d]"},
    {"tab stops restart on each line", "<tab:30>a\tb\nc\td", 120, "0,14:[0:a][30:b] | 14,14:[0:c][30:d]"},
    {"clip", "<clip:50>abcdefghijklmnop</clip>", 120, "0,14:[0:abcde...]"},
    {"clip that fits", "<clip:50>abc</clip>def", 120, "0,14:[0:abc][18:def]"},
    {"clip of 0 does not clip", "<clip:0>abcdefghij", 30, "0,14:[0:abcde] | 14,14:[0:fghij]"},
    {"a negative clip is no clip", "<clip:-20>abcdefghij", 30, "0,14:[0:abcde] | 14,14:[0:fghij]"},
    {"right justified", "<just:right>abc", 120, "0,14:[102:abc]"},
    {"centred", "<just:center>abc", 120, "0,14:[51:abc]"},
    {"link", "see <a:www.example.com>here</a> now", 120, "0,14:[0:see ][24:here][48: now]"},
    {"style push and pop", "<spush><color:ff0000>a<spop>b", 120, "0,14:[0:a][6:b]"},
    {"a floating bitmap", "ab<bitmap:pic>cd\nef", 120, "0,14:[0:ab][36:cd] | 14,14:[0:ef]"},
    {"two floating bitmaps side by side", "ab<bitmap:pic><bitmap:pic>cd", 120, "0,14:[0:ab][60:cd]"},
    {"a kept-below bitmap starts under the others", "ab<bitmap:pic>cd<bitmapk:pic>ef", 120,
     "0,14:[0:ab][36:cd] | 14,14: | 28,14:[24:ef]"},
    {"a bitmap wider than the control is left out", "a<bitmap:wide>b", 120, "0,14:[0:a][6:b]"},
    {"a bitmap that does not load is left out", "a<bitmap:nothing>b", 120, "0,14:[0:a][6:b]"},
    {"sbreak goes below the bitmaps", "<bitmap:pic>ab<sbreak>cd", 120, "0,14:[24:ab] | 14,14: | 28,14:[0:cd]"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    GuiMLTextCtrl* ml = make(c.text, c.width);
    ASSERT_TRUE(ml);
    EXPECT_EQ(describe(ml), c.layout);
    // Frees the name ML, by which make finds the control of the next case.
    ml->deleteObject();
  }
}

TEST_F(MLTextTest, StylesCarryColoursFontsAndLinks)
{
  // Six digits give an opaque colour; eight add the alpha, so 80 in hex is 128. Upper and lower
  // case both work, in the tag name and the digits, and spop brings back the colour that spush
  // saved.
  const struct
  {
    const char* text;
    ColorI color;
  } colours[] = {
    {"<color:FF0000>x", ColorI(255, 0, 0, 255)},
    {"<color:ff000080>x", ColorI(255, 0, 0, 128)},
    {"<COLOR:00ff00>x", ColorI(0, 255, 0, 255)},
    {"x", ColorI(10, 20, 30, 255)},
    {"<color:ff0000><spush><color:00ff00><spop>x", ColorI(255, 0, 0, 255)},
  };
  for (const auto& c : colours)
  {
    SCOPED_TRACE(c.text);
    GuiMLTextCtrl* ml = make(c.text);
    // Style tags make no atom of their own, so one letter must give one line with one atom; the
    // asserts also guard the indexing below.
    ASSERT_EQ(ml->getLines().size(), 1u);
    ASSERT_EQ(ml->getLines()[0].atoms.size(), 1u);
    EXPECT_EQ(ml->getLines()[0].atoms[0]->style->color, c.color);
    ml->deleteObject();
  }

  // One letter follows each group of tags, so atoms 0 to 4 are a to e and each shows the style in
  // force at that point.
  GuiMLTextCtrl* ml = make("<font:Edit Font:20>a<font:../../evil:12>b<shadow:2:3><shadowcolor:00000080>c"
                           "<a:gamelink_x>d</a><linkcolor:112233><a:url>e</a>");
  const auto& atoms = ml->getLines()[0].atoms;
  ASSERT_EQ(atoms.size(), 5u);
  EXPECT_EQ(atoms[0]->style->font->size, 20u);
  // A face with path characters loads nothing: the text keeps the font it had.
  EXPECT_EQ(atoms[1]->style->font->size, 20u);
  EXPECT_EQ(atoms[2]->style->shadowOffset, Point2I(2, 3));
  EXPECT_EQ(atoms[2]->style->shadowColor, ColorI(0, 0, 0, 128));
  ASSERT_TRUE(atoms[3]->link && atoms[4]->link);
  // The address starting with "gamelink" sets the flag; the plain "url" does not.
  EXPECT_TRUE(atoms[3]->link->isGameLink);
  EXPECT_FALSE(atoms[4]->link->isGameLink);
  EXPECT_EQ(atoms[4]->style->linkColor, ColorI(0x11, 0x22, 0x33, 255));
  // Text outside a link carries a null link, so code that reads atoms has to check it first.
  EXPECT_EQ(atoms[2]->link, nullptr);
}

TEST_F(MLTextTest, AControlLoadsOnlyAFewFonts)
{
  std::string text;
  // Sizes 1 to 40 all lie within the accepted range (0 and 65 are treated as text in the layout
  // table), and atom i asks for size i + 1.
  for (int size = 1; size <= 40; ++size)
    text += "<font:Edit Font:" + std::to_string(size) + ">x";
  // Forty characters of 6 pixels need 240, so width 400 keeps them on the first line.
  GuiMLTextCtrl* ml = make(text, 400);
  const auto& atoms = ml->getLines()[0].atoms;
  ASSERT_EQ(atoms.size(), 40u);
  // The profile's font (size 14) is the first; fifteen more load, and later tags keep the last one loaded.
  EXPECT_EQ(atoms[15]->style->font->size, 16u);
  // This atom asked for 17. Sizes 1 to 16 already use up the sixteen fonts, because 14 among them
  // is the profile's own, so the tag leaves 16 in force.
  EXPECT_EQ(atoms[16]->style->font->size, 16u);
  EXPECT_EQ(atoms[39]->style->font->size, 16u);
}

TEST_F(MLTextTest, TheControlGrowsToItsTextAndTellsOnResize)
{
  script("function ML::onResize(%this, %width, %height) { $resized = %width SPC %height; }");
  GuiMLTextCtrl* ml = make("one\ntwo\nthree", 120);
  // Three lines of 14 pixels; the width stays as given, and the callback receives both numbers.
  EXPECT_EQ(ml->getExtent().y, 42);
  EXPECT_STREQ(Con::getVariable("$resized"), "120 42");
  ml->setText("one");
  ml->reflow();
  EXPECT_EQ(ml->getExtent().y, 14);
  // A callback that deletes the control ends the reflow.
  script("function ML::onResize(%this) { %this.delete(); }");
  ml->setText("gone");
  // From here ml points to a deleted object, so the check below looks the control up by name
  // instead.
  ml->reflow();
  EXPECT_FALSE(find("ML"));
}

TEST_F(MLTextTest, DuplicateTagsWarnOnce)
{
  // The capture starts before the control is made, since the warning comes while its text is being
  // laid out.
  ConsoleCapture capture;
  GuiMLTextCtrl* ml = make("<tag:1>a\n<tag:1>b\n<tag:2>c");
  EXPECT_EQ(capture.count("GuiMLTextCtrl - can't add duplicate line tags!"), 1u);
  ml->scrollToTag(5);
  EXPECT_TRUE(capture.contains("GuiMLTextCtrl::scrollToTag - tag id 5 not found!"));
}

TEST_F(MLTextTest, CursorGeometryAndPositionsUnderPoints)
{
  // The newline takes position 3, so cursor 3 stands after "c" at x 18 and cursor 4 starts the
  // second line at x 0. Position 7 is the end of the text.
  GuiMLTextCtrl* ml = make("abc\ndef", 120);
  const struct
  {
    S32 cursor;
    Point2I top;
  } carets[] = {{0, {0, 0}}, {2, {12, 0}}, {3, {18, 0}}, {4, {0, 14}}, {7, {18, 14}}};
  for (const auto& c : carets)
  {
    SCOPED_TRACE(c.cursor);
    ml->setCursorPosition(c.cursor);
    Point2I top, bottom;
    ColorI color;
    ml->getCursorPositionAndColor(top, bottom, color);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, Point2I(c.top.x, c.top.y + 14));
    EXPECT_EQ(color, ColorI(10, 20, 30, 255));
  }
  // Points left of a line give its start, points right of it its end: x 100 on the first line is
  // 3, before the newline. (13, 20) is column 2 of the second line, 4 + 2 = 6. Below the last line
  // the answer is the end of the text, whatever the x.
  const struct
  {
    Point2I point;
    U32 position;
  } points[] = {{{-5, 5}, 0}, {{7, 5}, 1}, {{100, 5}, 3}, {{13, 20}, 6}, {{5, 200}, 7}};
  for (const auto& p : points)
    EXPECT_EQ(ml->getTextPosition(p.point), p.position) << p.point.x << "," << p.point.y;

  // Clamping: below 0 and past the end both report it.
  EXPECT_TRUE(ml->setCursorPosition(-4));
  EXPECT_EQ(ml->getCursorPosition(), 0u);
  EXPECT_TRUE(ml->setCursorPosition(99));
  EXPECT_EQ(ml->getCursorPosition(), 7u);
  // False means that the position was within 0 to 7 and taken unchanged.
  EXPECT_FALSE(ml->setCursorPosition(5));
}

TEST_F(MLTextTest, StripMLControlCharsRemovesTheTagsItKnows)
{
  // Tags outside the known set stay as text, among them br, bitmapk, shadow and the eight-digit
  // colour. Control characters vanish without leaving a space, while UTF-8 bytes above 127 are
  // kept. The literal with \x01 is split in two because the hex escape would otherwise swallow the
  // "d" as another digit.
  const struct
  {
    std::string source;
    std::string stripped;
  } cases[] = {
    {"<font:Arial:12>Hi<br>", "Hi<br>"},
    {"<color:ff0000>red", "red"},
    {"<color:ff000080>x", "<color:ff000080>x"},
    {"<bitmap:pic>a<bitmapk:pic>b", "a<bitmapk:pic>b"},
    {"<a:www.example.com>link</a>", "link"},
    {"<just:center>mid<just:LEFT>", "mid"},
    {"<tab:10,20>t<lmargin%:5>m<rmargin:4>r<clip:3>c</clip><div:1>d<tag:2>", "tmrcd"},
    {"<spush><spop><sbreak>s", "s"},
    {"a\tb\nc\x01" "d", "abcd"},
    {"<shadow:1:1>sh<unknown>z", "<shadow:1:1>sh<unknown>z"},
    {"caf\xC3\xA9", "caf\xC3\xA9"},
    {std::string(100, 'x'), std::string(100, 'x')},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SimTest::call("StripMLControlChars", c.source.c_str()), c.stripped) << c.source;
}

TEST_F(MLTextTest, TextLimitsAndAlpha)
{
  GuiMLTextCtrl* ml = make("");
  // With limit 4, setText cuts "abcdef" to "abcd". The added piece is not summed with the text
  // present: "gh" is accepted after "abcd", while the four characters of "defg" are refused after
  // "ab". Limit 0 lets nothing in and -1 sets no limit.
  const struct
  {
    const char* maxChars;
    const char* set;
    const char* add;
    const char* result;
  } cases[] = {
    {"-1", "abc", "def", "abcdef"},
    {"0", "abc", "def", ""},
    {"4", "abcdef", "gh", "abcdgh"},
    {"4", "ab", "defg", "ab"},
  };
  for (const auto& c : cases)
  {
    // The limit is set before the text because setText applies it. The control is shared by all
    // rows; setText replaces what the row before left.
    script(std::string("ML.maxChars = ") + c.maxChars + ";");
    SimTest::callMethod(ml, "setText", c.set);
    SimTest::callMethod(ml, "addText", c.add, "1");
    EXPECT_EQ(SimTest::callMethod(ml, "getText"), c.result) << c.maxChars << " " << c.set << " " << c.add;
  }
}

//---------------------------------------------------------------------------------------------------------------
// Input

/// A markup edit that counts its refusals.
class DeniedCountingMLEdit : public GuiMLTextEditCtrl
{
  typedef GuiMLTextEditCtrl Parent;

public:
  DECLARE_CONOBJECT(DeniedCountingMLEdit);
  // One count shared by all instances, so a test sets it to 0 before it types.
  static int& denied()
  {
    static int count = 0;
    return count;
  }

protected:
  // The parent's version is not called; a refusal only adds to the count.
  void playDeniedSound() override { ++denied(); }
};

// Makes the class known to the console, so that make can create it by name with a script "new".
IMPLEMENT_CONOBJECT(DeniedCountingMLEdit);

TEST_F(MLTextTest, LinksRaiseOnURLWhenPressedAndReleasedOverThem)
{
  script("$url = \"\"; function ML::onURL(%this, %url) { $url = %url; }");
  GuiMLTextCtrl* ml = make("see <a:www.example.com>here</a> now", 120);
  // Moves the control off the origin, so the test also covers the change from canvas to control
  // coordinates. The click at x 40 is x 30 in the control, inside the link.
  ml->resize(Point2I(10, 10), ml->getExtent());
  // "here" is at x 24 to 48 of the control, which sits at (10, 10).
  click(40, 15);
  EXPECT_STREQ(Con::getVariable("$url"), "www.example.com");
  // Pressed on the link but released off it: nothing.
  script("$url = \"\";");
  moveTo(40, 15);
  press(mouseButton(0, true));
  moveTo(100, 15);
  press(mouseButton(0, false));
  EXPECT_STREQ(Con::getVariable("$url"), "");
  // A callback that deletes the control.
  script("function ML::onURL(%this, %url) { %this.delete(); }");
  click(40, 15);
  EXPECT_FALSE(find("ML"));
}

TEST_F(MLTextTest, DraggingSelects)
{
  GuiMLTextCtrl* ml = make("abcdef", 120);
  ml->resize(Point2I(10, 10), ml->getExtent());
  // x 7 in the control is cursor position 1 and x 25 is position 4.
  moveTo(10 + 7, 15);
  press(mouseButton(0, true));
  moveTo(10 + 25, 15);
  press(mouseButton(0, false));
  EXPECT_TRUE(ml->isSelectionActive());
  EXPECT_EQ(ml->getSelectionStart(), 1u);
  // The selection's end is inclusive: 1 to 3 covers "bcd", and the cursor stands after it at 4.
  EXPECT_EQ(ml->getSelectionEnd(), 3u);
  EXPECT_EQ(ml->getCursorPosition(), 4u);
  // A click clears it.
  click(12, 15);
  EXPECT_FALSE(ml->isSelectionActive());
}

TEST_F(MLTextTest, TypingIntoTheEditStopsBeforeMaxChars)
{
  DeniedCountingMLEdit::denied() = 0;
  GuiMLTextCtrl* ml = make("", 200, "DeniedCountingMLEdit");
  script("ML.maxChars = 10;");
  // Typed keys go to the first responder, so the edit has to be it before any are sent.
  ml->setFirstResponder();
  GuiTextTest::sendKeys(canvas, u"abcdefghijkl");
  // Typing stops one short of the limit: nine characters go in with maxChars 10, and j, k and l
  // are each refused, which gives the count of 3.
  EXPECT_EQ(SimTest::callMethod(ml, "getText"), "abcdefghi");
  EXPECT_EQ(DeniedCountingMLEdit::denied(), 3);
  // With no limit typing goes on.
  script("ML.maxChars = -1;");
  GuiTextTest::sendKeys(canvas, u"jkl");
  EXPECT_EQ(SimTest::callMethod(ml, "getText"), "abcdefghijkl");
  script("ML.maxChars = 0;");
  // For typing, 0 means no limit, unlike setText, which takes nothing at 0.
  GuiTextTest::sendKeys(canvas, u"m");
  EXPECT_EQ(SimTest::callMethod(ml, "getText"), "abcdefghijklm");
  // A text set longer than the limit takes nothing more, and the limit cannot go negative.
  script("ML.maxChars = 5; ML.setText(\"12345\");");
  ml->setCursorPosition(5);
  GuiTextTest::sendKeys(canvas, u"6");
  EXPECT_EQ(SimTest::callMethod(ml, "getText"), "12345");
}

TEST_F(MLTextTest, EditKeysMoveDeleteAndKeepTheColumn)
{
  GuiMLTextCtrl* ml = make("", 200, "DeniedCountingMLEdit");
  ml->setFirstResponder();
  // The text is 16 characters long: the first line starts at 0, "ab" at 7 and the last line at 10,
  // with newlines at 6 and 9.
  GuiTextTest::sendKeys(canvas, u"abcdef<Ret>ab<Ret>abcdef");
  EXPECT_EQ(SimTest::callMethod(ml, "getText"), "abcdef\nab\nabcdef");
  // Brings the lines up to date with the typed text before the keys that move between lines are
  // tried.
  ml->reflow();
  GuiTextTest::sendKeys(canvas, u"<L><L>"); // column 4 of the last line
  EXPECT_EQ(ml->getCursorPosition(), 14u);
  GuiTextTest::sendKeys(canvas, u"<Up>");
  EXPECT_EQ(ml->getCursorPosition(), 9u); // the end of "ab"
  GuiTextTest::sendKeys(canvas, u"<Up>");
  EXPECT_EQ(ml->getCursorPosition(), 4u); // back in column 4 of the first line
  GuiTextTest::sendKeys(canvas, u"<Up>");
  EXPECT_EQ(ml->getCursorPosition(), 4u); // nothing above the first line
  // Passing through the short line again does not lose the column: 4, then 9, then 10 + 4 = 14.
  GuiTextTest::sendKeys(canvas, u"<Down><Down>");
  EXPECT_EQ(ml->getCursorPosition(), 14u);
  GuiTextTest::sendKeys(canvas, u"<Down>");
  EXPECT_EQ(ml->getCursorPosition(), 14u);
  GuiTextTest::sendKeys(canvas, u"<Home>");
  EXPECT_EQ(ml->getCursorPosition(), 10u);
  GuiTextTest::sendKeys(canvas, u"<End>");
  EXPECT_EQ(ml->getCursorPosition(), 16u);
  // At the end of the text Delete has nothing to remove; Backspace then takes the "f".
  GuiTextTest::sendKeys(canvas, u"<Del><BS>");
  EXPECT_EQ(SimTest::callMethod(ml, "getText"), "abcdef\nab\nabcde");
  ml->setCursorPosition(0);
  // At position 0 Backspace removes nothing, and the tab is inserted as a character instead of
  // moving the focus.
  GuiTextTest::sendKeys(canvas, u"<BS>\t");
  EXPECT_EQ(SimTest::callMethod(ml, "getText"), "\tabcdef\nab\nabcde");
  script("ML.escapeCommand = \"$escaped = 1;\"; $escaped = 0;");
  // The key counts as handled, and the control's escapeCommand has run by the time press returns.
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_ESCAPE)));
  EXPECT_STREQ(Con::getVariable("$escaped"), "1");
}
