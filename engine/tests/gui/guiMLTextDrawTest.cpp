// The markup text controls in a real window (SDL's offscreen driver): what a frame shows of colour tags, shadows,
// dividers, the selection and the edit control's caret, and the clipboard through selection, copy and paste.
#include "gui/guiTextDrawSupport.h"

#include "gui/controls/guiMLTextCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"

#include <string>

namespace {

const ColorI kRed(255, 0, 0);
const ColorI kGreen(0, 255, 0);
const ColorI kBlue(0, 0, 255);
const ColorI kDivider(60, 60, 60);

/// The first x of a row with the colour, -1 when there is none.
S32 firstHit(const Frame& frame, S32 row, const ColorI& color)
{
  const std::vector<S32> hits = frame.rowHits(row, color);
  return hits.empty() ? -1 : hits.front();
}

class MLTextDrawTest : public TextDrawTest
{
protected:
  GuiMLTextCtrl* make(const std::string& text, const char* className = "GuiMLTextCtrl")
  {
    script("new GuiControlProfile(MLProfile) { fontType = \"Edit Font\"; fontSize = 14; canKeyFocus = true;"
           "  fontColor = \"255 255 255\"; fontColorHL = \"255 255 0\"; fillColorHL = \"60 60 60\";"
           "  cursorColor = \"0 255 0\"; };");
    script(std::string("Content.add(new ") + className +
           "(ML) { profile = MLProfile; position = \"20 20\"; extent = \"200 10\"; });");
    GuiMLTextCtrl* ml = find<GuiMLTextCtrl>("ML");
    if (ml)
      ml->setText(text.c_str());
    return ml;
  }
};

} // namespace

TEST_F(MLTextDrawTest, ColoursShadowsDividersAndTheSelection)
{
  GLTEST_NEED(mReason);
  GuiMLTextCtrl* ml = make("<spush><color:FF0000>red <spop><spush><shadow:2:2><shadowcolor:0000FF><color:00FF00>s<spop>\n"
                           "<div:1>div\ns\xC3\xA9lect");
  ASSERT_TRUE(ml);
  frame();
  // Glyphs are 5 x 10 blocks 6 apart, their top row one pixel below the line's top.
  Frame shown = readFrame();
  // (The made-up face draws a space as a block too.)
  EXPECT_EQ(shown.rowHits(25, kRed, 0, 300), (std::vector<S32>{20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 32, 33, 34,
                                                                 35, 36, 38, 39, 40, 41, 42}));
  // The shadowed "s" at x 44: green on top, its blue shadow two pixels right and down.
  EXPECT_EQ(shown.rowHits(25, kGreen, 0, 300), (std::vector<S32>{44, 45, 46, 47, 48}));
  EXPECT_EQ(shown.rowHits(25, kBlue, 0, 300), (std::vector<S32>{49, 50}));
  EXPECT_EQ(shown.rowHits(32, kBlue, 0, 300), (std::vector<S32>{46, 47, 48, 49, 50}));
  // The divider line fills the control's width behind its text, which keeps the profile's colour.
  EXPECT_EQ(shown.bounds(kDivider), RectI(20, 34, 200, 14));
  EXPECT_EQ(firstHit(shown, 40, kText), 20);

  // A drag over the first two characters of the last line selects them: a fill one pixel larger than the text,
  // the selected characters in the highlight colour.
  moveTo(21, 55);
  button(true);
  moveTo(33, 55);
  button(false);
  ASSERT_TRUE(ml->isSelectionActive());
  frame();
  shown = readFrame();
  EXPECT_EQ(shown.rowHits(55, kSelectedText, 0, 300), (std::vector<S32>{20, 21, 22, 23, 24, 26, 27, 28, 29, 30}));
  EXPECT_TRUE(Frame::same(shown.at(25, 55), kDivider));
  EXPECT_TRUE(Frame::same(shown.at(32, 61), kDivider));
  EXPECT_EQ(firstHit(shown, 55, kText), 32);

  // Ctrl+C copies the selection as UTF-8.
  SDL_SetClipboardText("");
  send(GuiTextTest::keyPress(KEY_A + 2, SI_LCTRL));
  EXPECT_EQ(clipboard(), "s\xC3\xA9");
  // Fully transparent text draws nothing.
  SimTest::callMethod(ml, "setAlpha", "0");
  frame();
  EXPECT_EQ(readFrame().count(kRed), 0u);
}

TEST_F(MLTextDrawTest, TheEditDrawsItsCaretAndPastesWhatFits)
{
  GLTEST_NEED(mReason);
  GuiMLTextCtrl* ml = make("abc", "GuiMLTextEditCtrl");
  ASSERT_TRUE(ml);
  ml->setFirstResponder();
  ml->setCursorPosition(2);
  frame();
  const Frame shown = readFrame();
  const RectI caret = shown.bounds(kCursor);
  EXPECT_EQ(caret.point.x, 32);
  EXPECT_EQ(caret.extent.x, 1);
  EXPECT_GE(caret.point.y, 20);
  EXPECT_LE(caret.point.y + caret.extent.y, 35);
  EXPECT_GE(caret.extent.y, 13);

  script("ML.maxChars = 10;");
  SDL_SetClipboardText("0123456789");
  send(GuiTextTest::keyPress(KEY_A + ('v' - 'a'), SI_LCTRL));
  EXPECT_EQ(textOf(ml), "ab012345c"); // the text keeps at most maxChars - 1 characters
}
