// The text edit in a real window (SDL's offscreen driver): where clicks put the cursor (also in password mode),
// drag scrolling, the clipboard, the window's text input while edits hold the focus, the spinner's repeat over
// sim time, and what a frame shows: the focused fill, the selection, the selected text and the blinking cursor.
#include "gui/guiTextDrawSupport.h"

#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "platform/timeManager.h"

#include <string>

namespace {

class TextEditDrawTest : public TextDrawTest
{
protected:
  GuiTextEditCtrl* makeEdit(const std::string& fields, const char* name = "Edit", const char* position = "20 20")
  {
    script(std::string("Content.add(new GuiTextEditCtrl(") + name + ") { profile = EditProfile; position = \"" +
           position + "\"; extent = \"200 24\"; " + fields + " });");
    return find<GuiTextEditCtrl>(name);
  }
};

} // namespace

TEST_F(TextEditDrawTest, ClicksPutTheCursorUnderTheMouse)
{
  GLTEST_NEED(mReason);
  // The text starts 3 pixels into the control at x 20; each character advances 6 (the mask "#" 10).
  const struct
  {
    const char* fields;
    S32 x;
    S32 cursor;
  } cases[] = {
    {"", 22, 0},             // inside, before the text
    {"", 28, 0},             // within the first character
    {"", 29, 1},             // past its advance
    {"", 36, 2},
    {"", 200, 6},            // past the end of the text
    {"password = true; passwordMask = \"#\";", 48, 2},
    {"password = true; passwordMask = \"#x\";", 48, 2}, // only the mask's first character counts
    {"password = true; passwordMask = \"\";", 48, 4},   // an empty mask draws "*"
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.fields) + " x " + std::to_string(c.x));
    GuiTextEditCtrl* edit = makeEdit(std::string("text = \"abcdef\"; ") + c.fields);
    ASSERT_TRUE(edit);
    frame();
    click(c.x, 30);
    EXPECT_EQ(edit->getCursorPos(), c.cursor);
    EXPECT_EQ(canvas->getFirstResponder(), edit);
    edit->deleteObject();
  }
}

TEST_F(TextEditDrawTest, DoubleClickSelectsAllAndDraggingLeftScrollsACharacterAFrame)
{
  GLTEST_NEED(mReason);
  GuiTextEditCtrl* edit = makeEdit("text = \"abcdef\";");
  ASSERT_TRUE(edit);
  frame();
  click(40, 30);
  click(40, 30);
  EXPECT_EQ(edit->getSelectionStart(), 0);
  EXPECT_EQ(edit->getSelectionEnd(), 6);
  Platform::advanceTime(1000); // the next press is no double click

  moveTo(200, 30);
  button(true);
  EXPECT_EQ(edit->getCursorPos(), 6);
  moveTo(5, 30);
  EXPECT_EQ(edit->getCursorPos(), 6);
  for (S32 expected : {5, 4, 3})
  {
    frame();
    EXPECT_EQ(edit->getCursorPos(), expected);
  }
  // Back inside, the drag selects from where it began.
  moveTo(30, 30);
  EXPECT_EQ(edit->getCursorPos(), 1);
  EXPECT_EQ(edit->getSelectionStart(), 1);
  EXPECT_EQ(edit->getSelectionEnd(), 6);
  button(false);
  frame();
  EXPECT_EQ(edit->getCursorPos(), 1);
}

TEST_F(TextEditDrawTest, CopyCutAndPasteGoThroughTheClipboard)
{
  GLTEST_NEED(mReason);
  GuiTextEditCtrl* edit = makeEdit("text = \"h\xC3\xA9llo world\";");
  ASSERT_TRUE(edit);
  edit->setFirstResponder();
  GuiTextTest::sendKeys(canvas, u"<S-L><S-L><S-L><S-L><S-L><S-L><C-c>");
  EXPECT_EQ(clipboard(), " world");
  EXPECT_EQ(edit->getSelectionEnd(), 0);
  GuiTextTest::sendKeys(canvas, u"<Home><S-R><S-R><C-x>");
  EXPECT_EQ(clipboard(), "h\xC3\xA9");
  EXPECT_EQ(textOf(edit), "llo world");
  GuiTextTest::sendKeys(canvas, u"<End><C-v>");
  EXPECT_EQ(textOf(edit), "llo worldh\xC3\xA9");
  GuiTextTest::sendKeys(canvas, u"<C-z>");
  EXPECT_EQ(textOf(edit), "llo world");

  // A paste is cut to what maxLength leaves: 10 characters into a text 4 short of it.
  SDL_SetClipboardText("0123456789");
  script("Edit.maxLength = 10;");
  edit->setText("abcdef");
  GuiTextTest::sendKeys(canvas, u"<C-v>");
  EXPECT_EQ(textOf(edit), "abcdef0123");
  GuiTextTest::sendKeys(canvas, u"<C-v>");
  EXPECT_EQ(textOf(edit), "abcdef0123");

  // A password is neither copied nor cut.
  script("Edit.password = true; Edit.maxLength = 100;");
  edit->setText("secret");
  GuiTextTest::sendKeys(canvas, u"<S-Home><C-c><C-x>");
  EXPECT_EQ(clipboard(), "0123456789");
  EXPECT_EQ(textOf(edit), "secret");

  // A numbers-only edit keeps what could have been typed.
  edit->deleteObject();
  script("Content.add(new GuiTextEditCtrl(Numbers) { profile = NumberProfile; extent = \"200 24\"; });");
  GuiTextEditCtrl* numbers = find<GuiTextEditCtrl>("Numbers");
  ASSERT_TRUE(numbers);
  numbers->setFirstResponder();
  SDL_SetClipboardText("a-1b-2");
  GuiTextTest::sendKeys(canvas, u"<C-v>");
  EXPECT_EQ(textOf(numbers), "-12");
}

TEST_F(TextEditDrawTest, TextInputStaysOnWhileAnEditHasTheFocus)
{
  GLTEST_NEED(mReason);
  script("$validated = 0;");
  GuiTextEditCtrl* first = makeEdit("validate = \"$validated++;\";", "First", "20 20");
  GuiTextEditCtrl* second = makeEdit("", "Second", "20 60");
  ASSERT_TRUE(first && second);
  second->setFirstResponder();
  EXPECT_TRUE(SDL_IsTextInputActive());
  // Shift+Tab to the first edit and Tab back: each edit that loses the focus is validated once, and the window's
  // text input is on throughout.
  send(GuiTextTest::keyPress(KEY_TAB, SI_LSHIFT));
  EXPECT_EQ(canvas->getFirstResponder(), first);
  EXPECT_TRUE(SDL_IsTextInputActive());
  send(GuiTextTest::keyPress(KEY_TAB));
  EXPECT_EQ(canvas->getFirstResponder(), second);
  EXPECT_TRUE(SDL_IsTextInputActive());
  EXPECT_STREQ(Con::getVariable("$validated"), "1");
}

TEST_F(TextEditDrawTest, AFrameShowsFillSelectionAndBlinkingCursor)
{
  GLTEST_NEED(mReason);
  GuiTextEditCtrl* edit = makeEdit("text = \"abcdef\";");
  ASSERT_TRUE(edit);
  frame();
  Frame unfocused = readFrame();
  EXPECT_TRUE(Frame::same(unfocused.at(150, 22), kFill));
  EXPECT_EQ(unfocused.count(kSelection), 0u);

  edit->setFirstResponder();
  GuiTextTest::sendKeys(canvas, u"<S-L><S-L>"); // selects "ef", the cursor before "e"
  // Frames until the cursor blinks on.
  Frame shown;
  bool cursorSeen = false;
  for (int i = 0; i < 12 && !cursorSeen; ++i)
  {
    Platform::advanceTime(130);
    frame();
    shown = readFrame();
    cursorSeen = shown.count(kCursor) > 0;
  }
  ASSERT_TRUE(cursorSeen);
  EXPECT_TRUE(Frame::same(shown.at(150, 22), kFillFocused));

  // Characters start at x 23 and advance 6; the text's top row is at y 25 + 11 - 10 = 26.
  const S32 row = 30;
  EXPECT_EQ(shown.rowHits(row, kText, 20, 220), (std::vector<S32>{23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 35, 36, 37, 38,
                                                                    39, 41, 42, 43, 44, 45}));
  // The selection fills the control's height under "ef" (x 47 to 58), the selected glyphs drawn over it.
  EXPECT_EQ(shown.bounds(kSelection), RectI(47, 20, 12, 23));
  // (The cursor line covers the first column of "e".)
  EXPECT_EQ(shown.rowHits(row, kSelectedText, 20, 220), (std::vector<S32>{48, 49, 50, 51, 53, 54, 55, 56, 57}));
  // The cursor: a line at x 47 from the text's top, one font height long; it hides at the next blink.
  const RectI cursor = shown.bounds(kCursor);
  EXPECT_EQ(cursor.point.x, 47);
  EXPECT_EQ(cursor.extent.x, 1);
  EXPECT_GE(cursor.point.y, 25);
  EXPECT_LE(cursor.point.y + cursor.extent.y, 25 + GuiTextTest::kFontHeight + 1);
  bool cursorHidden = false;
  for (int i = 0; i < 12 && !cursorHidden; ++i)
  {
    Platform::advanceTime(130);
    frame();
    cursorHidden = readFrame().count(kCursor) == 0;
  }
  EXPECT_TRUE(cursorHidden);
}

TEST_F(TextEditDrawTest, ALongTextScrollsToKeepTheCursorInView)
{
  GLTEST_NEED(mReason);
  GuiTextEditCtrl* edit = makeEdit("");
  ASSERT_TRUE(edit);
  edit->setFirstResponder();
  GuiTextTest::sendKeys(canvas, std::u16string(50, u'w'));
  frame();
  Frame end = readFrame();
  // 50 characters are 300 pixels: the end of the text stays inside the control's right edge.
  const RectI text = end.bounds(kText);
  EXPECT_LE(text.point.x + text.extent.x, 220);
  EXPECT_GE(text.point.x + text.extent.x, 200);
  GuiTextTest::sendKeys(canvas, u"<Home>");
  frame();
  frame();
  EXPECT_EQ(readFrame().bounds(kText).point.x, 23);
}

TEST_F(TextEditDrawTest, HoldingASpinnerArrowRepeatsFasterOverSimTime)
{
  GLTEST_NEED(mReason);
  script("Content.add(new GuiTextEditSliderCtrl(Spin) { profile = EditProfile; position = \"100 100\";"
         "  extent = \"100 20\"; range = \"0 1000\"; increment = 1; format = \"%g\"; });");
  GuiTextEditSliderCtrl* spin = find<GuiTextEditSliderCtrl>("Spin");
  ASSERT_TRUE(spin);
  moveTo(195, 102);
  button(true);
  EXPECT_EQ(textOf(spin), "1");
  // One step at the press, none in the first 750 ms, then the rate grows by 0.15 a frame every 750 ms.
  const struct
  {
    U32 untilMs;
    const char* value;
  } steps[] = {{750, "1"}, {1500, "4"}, {2250, "12"}};
  U32 now = Sim::getCurrentTime();
  const U32 start = now;
  for (const auto& step : steps)
  {
    while (now - start < step.untilMs)
    {
      now += 32;
      Sim::advanceToTime(now);
      frame();
    }
    EXPECT_EQ(textOf(spin), step.value) << step.untilMs;
  }
  // The pressed up arrow is drawn: black in its middle, the zone's fill around it.
  Frame shown = readFrame();
  EXPECT_TRUE(Frame::same(shown.at(193, 106), ColorI(0, 0, 0)));
  EXPECT_TRUE(Frame::same(shown.at(188, 115), kFill) || Frame::same(shown.at(188, 115), kFillFocused));
  button(false);
  EXPECT_EQ(spin->getRate(), 0.0f);
  const std::string after = textOf(spin);
  now += 32;
  Sim::advanceToTime(now);
  frame();
  EXPECT_EQ(textOf(spin), after);
}
