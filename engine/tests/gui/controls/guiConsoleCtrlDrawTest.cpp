// What the console controls draw, read back from the frame, with a font of solid blocks (every "a" a 6 x 8 block
// on an 8-pixel advance, one pixel after its pen position, standing on the baseline 16 pixels down a 20-pixel
// line): log rows in the colours of their levels, also when drawing a row logs more lines, and the watch line's
// white box with its value.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "gui/controls/guiConsole.h"
#include "gui/controls/guiConsoleTextCtrl.h"
#include "gui/core/guiCanvas.h"

#include <string>
#include <vector>

/// A log view whose first drawn row prints many lines: the log's storage grows and moves while the frame is drawn.
class ConsoleViewLoggingWhileDrawn : public GuiConsole
{
  typedef GuiConsole Parent;

public:
  DECLARE_CONOBJECT(ConsoleViewLoggingWhileDrawn);
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override
  {
    if (!mLogged)
    {
      mLogged = true;
      for (int i = 0; i < 500; ++i)
        Con::printf("printed while drawing %d", i);
    }
    Parent::renderCell(offset, cell, selected, mouseOver);
  }

private:
  bool mLogged = false;
};

IMPLEMENT_CONOBJECT(ConsoleViewLoggingWhileDrawn);

namespace {

const ColorI ConsoleDrawBackground(0, 0, 0);
const ColorI ConsoleDrawRed(255, 0, 0);
const ColorI ConsoleDrawGreen(0, 255, 0);
const ColorI ConsoleDrawBlue(0, 0, 255);
const ColorI ConsoleDrawWhite(255, 255, 255);

class GuiConsoleDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    mFonts.start(mDir);
    mFonts.blocksFace(FontEnvironment::Blocks::OnlyA);
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                  "new GuiControlProfile(LogProfile) { fontType = \"Blocks\"; fontSize = 20;"
                  "  fontColor = \"255 0 0\"; fontColorHL = \"0 255 0\"; fontColorNA = \"0 0 255\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    content = new GuiControl;
    ASSERT_TRUE(content->registerObject("Content"));
    canvas->setContent(content);
  }
  void TearDown() override
  {
    if (canvas)
      canvas->deleteObject();
    if (mReason.empty())
      mFonts.stop();
    DrawTest::TearDown();
  }

  Frame draw()
  {
    content->preRender();
    begin(ConsoleDrawBackground);
    content->onRender(content->getPosition(), RectI(0, 0, Width, Height));
    return readFrame();
  }

  /// The x of a colour's pixels along the middle of the glyphs of log row r (the view at (20, 20), 20-pixel rows).
  static std::vector<S32> logRow(const Frame& frame, S32 r, const ColorI& color)
  {
    return frame.rowHits(20 + 20 * r + 12, color, 0, 300);
  }

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

} // namespace

// The text starts 3 pixels into the row: the first block covers x 24..29, the next 32..37.
TEST_F(GuiConsoleDrawTest, LogRowsTakeTheirLevelsColours)
{
  GLTEST_NEED(mReason);
  Con::evaluate("Content.add(new GuiConsole(LogView) { profile = LogProfile; position = \"20 20\"; });");
  Con::cls();
  Con::printf("aa");
  Con::warnf("aaa");
  Con::errorf("a");
  const Frame frame = draw();
  EXPECT_EQ(logRow(frame, 0, ConsoleDrawRed), (std::vector<S32>{24, 25, 26, 27, 28, 29, 32, 33, 34, 35, 36, 37}));
  const std::vector<S32> warning = logRow(frame, 1, ConsoleDrawGreen);
  ASSERT_EQ(warning.size(), 18u);
  EXPECT_EQ(warning.front(), 24);
  EXPECT_EQ(logRow(frame, 2, ConsoleDrawBlue), (std::vector<S32>{24, 25, 26, 27, 28, 29}));
  // Nothing else is drawn: the rows hold only their glyphs.
  EXPECT_EQ(frame.count(ConsoleDrawRed), 2u * 6 * 8);
  EXPECT_EQ(frame.count(ConsoleDrawGreen), 3u * 6 * 8);
  EXPECT_EQ(frame.count(ConsoleDrawBlue), 1u * 6 * 8);
}

// Lines printed while the rows are drawn move the log's storage; the rows after them still show their own lines.
TEST_F(GuiConsoleDrawTest, RowsStayRightWhenDrawingLogsLines)
{
  GLTEST_NEED(mReason);
  Con::evaluate("Content.add(new ConsoleViewLoggingWhileDrawn(LogView) { profile = LogProfile; position = \"20 20\"; });");
  Con::cls();
  Con::printf("a");
  Con::warnf("aa");
  Con::errorf("aaa");
  const Frame frame = draw();
  EXPECT_EQ(logRow(frame, 0, ConsoleDrawRed).size(), 6u);
  EXPECT_EQ(logRow(frame, 1, ConsoleDrawGreen).size(), 12u);
  EXPECT_EQ(logRow(frame, 2, ConsoleDrawBlue).size(), 18u);
}

// A 100 x 30 box at (20, 200): white, with the value in the font colour 2 pixels in (blocks 23..28 and 31..36).
TEST_F(GuiConsoleDrawTest, WatchLineDrawsItsValueOnWhite)
{
  GLTEST_NEED(mReason);
  Con::setVariable("$watchedText", "aa");
  Con::evaluate("Content.add(new GuiConsoleTextCtrl(Watch) { profile = LogProfile; position = \"20 200\";"
                "  extent = \"100 30\"; expression = \"$watchedText\"; });");
  Frame frame = draw();
  EXPECT_EQ(frame.rowHits(212, ConsoleDrawRed), (std::vector<S32>{23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 35, 36}));
  EXPECT_EQ(frame.bounds(ConsoleDrawWhite), RectI(20, 200, 100, 30));
  EXPECT_EQ(frame.count(ConsoleDrawWhite) + frame.count(ConsoleDrawRed), 100u * 30);

  // The next frame shows the variable's new value.
  Con::setVariable("$watchedText", "a");
  frame = draw();
  EXPECT_EQ(frame.rowHits(212, ConsoleDrawRed), (std::vector<S32>{23, 24, 25, 26, 27, 28}));
}
