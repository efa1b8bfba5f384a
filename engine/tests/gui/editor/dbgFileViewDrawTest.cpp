// What the debugger's source pane draws, read back from the frame, with a font of solid blocks (every printable
// character a 6 x 8 block on an 8-pixel advance, one pixel after its pen position, on the baseline 16 pixels down):
// the gutter's "-" for a breakable line in the font colour, "#" for a breakpoint in the highlight colour (its
// text too), "=>" at the current line, and the selected row's fill behind its text.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "gui/core/guiCanvas.h"
#include "gui/editor/dbgFileView.h"

#include <vector>

namespace {

const ColorI PaneBackground(0, 0, 0);
const ColorI PaneRed(255, 0, 0);
const ColorI PaneGreen(0, 255, 0);
const ColorI PaneBlue(0, 0, 255);

class DbgFileViewDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    mDir.writeFile("src.cs", "aa\naa\naa\n");
    mFonts.start(mDir);
    mFonts.blocksFace(FontEnvironment::Blocks::AllButBlank);
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                  "new GuiControlProfile(PaneProfile) { fontType = \"Blocks\"; fontSize = 20;"
                  "  fontColor = \"255 0 0\"; fontColorHL = \"0 255 0\"; fillColorHL = \"0 0 255\"; };"
                  "new DbgFileView(Pane) { profile = PaneProfile; position = \"20 20\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    content = new GuiControl;
    ASSERT_TRUE(content->registerObject("Content"));
    canvas->setContent(content);
    Sim::findObject("Pane", pane);
    content->addObject(pane);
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
    begin(PaneBackground);
    content->onRender(content->getPosition(), RectI(0, 0, Width, Height));
    return readFrame();
  }
  static std::vector<S32> blocks(S32 x0, S32 count)
  {
    std::vector<S32> xs;
    for (S32 g = 0; g < count; ++g)
      for (S32 x = 0; x < 6; ++x)
        xs.push_back(x0 + 8 * g + 1 + x);
    return xs;
  }

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
  DbgFileView* pane = nullptr;
};

} // namespace

// Rows 22 high; the gutter symbols at 4 and 12, the text at 44 pixels into the row.
TEST_F(DbgFileViewDrawTest, GutterSymbolsAndTheSelectedRow)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(pane->openFile("src.cs"));
  ASSERT_EQ(pane->getCellSize(), Point2I(2 * 8 + 44, 22));
  pane->setBreakPosition(1);
  pane->setBreakPosition(2);
  pane->setBreakPointStatus(2, true);
  pane->setCurrentLine(3, true);
  ASSERT_EQ(pane->getSelectedCell(), Point2I(0, 2));

  const Frame frame = draw();
  auto glyphRow = [&](S32 row, const ColorI& color, S32 from, S32 to) {
    return frame.rowHits(20 + 22 * row + 12, color, from, to);
  };
  // Line 1: "-" in the font colour, the text in the font colour.
  EXPECT_EQ(glyphRow(0, PaneRed, 0, 60), blocks(24, 1));
  EXPECT_EQ(glyphRow(0, PaneRed, 60, 200), blocks(64, 2));
  EXPECT_TRUE(glyphRow(0, PaneGreen, 0, 200).empty());
  // Line 2: "#" and the text in the highlight colour.
  EXPECT_EQ(glyphRow(1, PaneGreen, 0, 60), blocks(24, 1));
  EXPECT_EQ(glyphRow(1, PaneGreen, 60, 200), blocks(64, 2));
  EXPECT_TRUE(glyphRow(1, PaneRed, 0, 200).empty());
  // Line 3: "=>" in the highlight colour, no break symbol, and the row's fill behind the text from x + 42.
  EXPECT_EQ(glyphRow(2, PaneGreen, 0, 60), blocks(32, 2));
  EXPECT_EQ(glyphRow(2, PaneRed, 0, 200), blocks(64, 2));
  const S32 y = 20 + 44 + 12;
  EXPECT_TRUE(Frame::same(frame.at(61, y), PaneBackground));
  EXPECT_TRUE(Frame::same(frame.at(62, y), PaneBlue));
  EXPECT_TRUE(Frame::same(frame.at(71, y), PaneBlue));
  EXPECT_TRUE(Frame::same(frame.at(65, y), PaneRed));
  EXPECT_EQ(frame.rowHits(20 + 22 + 12, PaneBlue, 0, 200).size(), 0u);
}
