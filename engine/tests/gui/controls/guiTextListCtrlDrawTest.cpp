// What the text list draws, read back from the frame, with a font of solid blocks (every "a" is a 6 x 8 block on
// an 8-pixel advance, one pixel after its pen position, standing on the baseline 16 pixels down): the colours of
// normal, selected and inactive rows, and display columns clipped or hidden.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "gui/controls/guiTextListCtrl.h"
#include "gui/core/guiCanvas.h"

#include <string>
#include <vector>

namespace {

const ColorI Background(0, 0, 0);
const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);
const ColorI Blue(0, 0, 255);
const ColorI SelectFill(50, 50, 50);
const ColorI SelectBorder(200, 200, 0);

class GuiTextListDrawTest : public DrawTest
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
                  "new GuiControlProfile(ListProfile) { fontType = \"Blocks\"; fontSize = 20;"
                  "  fontColor = \"255 0 0\"; fontColorHL = \"0 255 0\"; fontColorNA = \"0 0 255\";"
                  "  fillColorHL = \"50 50 50\"; borderColorHL = \"200 200 0\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    content = new GuiControl;
    ASSERT_TRUE(content->registerObject("Content"));
    canvas->setContent(content);
    Con::evaluate("new GuiTextListCtrl(List) { profile = ListProfile; position = \"20 20\"; fitParentWidth = 0; };");
    Sim::findObject("List", list);
    content->addObject(list);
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
    begin(Background);
    content->onRender(content->getPosition(), RectI(0, 0, Width, Height));
    return readFrame();
  }

  /// The x of the pixels of a colour along the middle of the glyphs of row r (glyph rows 8 to 15 of the cell).
  static std::vector<S32> glyphRow(const Frame& frame, S32 r, const ColorI& color, S32 from = 0, S32 to = 300)
  {
    return frame.rowHits(20 + 22 * r + 12, color, from, to);
  }

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
  GuiTextListCtrl* list = nullptr;
};

} // namespace

// Rows 22 high (the font's 20 + 2); the text starts 4 pixels into the cell.
TEST_F(GuiTextListDrawTest, RowsAreDrawnInTheirStatesColours)
{
  GLTEST_NEED(mReason);
  list->addEntry(1, "aa");
  list->addEntry(2, "aaa");
  list->addEntry(3, "a");
  list->setEntryActive(3, false);
  list->setSelectedCell(Point2I(0, 1));
  ASSERT_EQ(list->getCellSize(), Point2I(3 * 8 + 8, 22));

  const Frame frame = draw();
  EXPECT_EQ(glyphRow(frame, 0, Red), (std::vector<S32>{25, 26, 27, 28, 29, 30, 33, 34, 35, 36, 37, 38}));
  EXPECT_EQ(glyphRow(frame, 1, Green).size(), 18u);
  EXPECT_EQ(glyphRow(frame, 2, Blue), (std::vector<S32>{25, 26, 27, 28, 29, 30}));
  // The selected row: a filled frame in the highlight colours over the cell (its top and bottom lines fall just
  // outside the cell and are clipped away).
  const S32 top = 20 + 22;
  EXPECT_TRUE(Frame::same(frame.at(20, top + 5), SelectBorder));
  EXPECT_TRUE(Frame::same(frame.at(20 + 31, top + 5), SelectBorder));
  EXPECT_TRUE(Frame::same(frame.at(22, top), SelectFill));
  EXPECT_TRUE(Frame::same(frame.at(22, top + 21), SelectFill));
  EXPECT_TRUE(Frame::same(frame.at(22, top - 1), Background));
  EXPECT_TRUE(Frame::same(frame.at(22, top + 22), Background));
  EXPECT_EQ(frame.count(SelectFill) + frame.count(Green) + frame.count(SelectBorder), U32(32 * 22));
}

// Display columns at 0 and 100: with clipping the first column's text ends 4 pixels before the second column's
// offset; without, it runs on under the second column; a negative offset hides a column.
TEST_F(GuiTextListDrawTest, ColumnsAreClippedOrHidden)
{
  GLTEST_NEED(mReason);
  Con::evaluate("List.columns = \"0 100\";");
  list->addEntry(1, "aaaaaaaaaaaaaaaaaaaa\ta");
  const S32 second = 20 + 100 + 4 + 1; // the second column's glyph: x 125 .. 130

  struct Case
  {
    const char* columns;
    bool clip;
    S32 lastFirst; // the last pixel of the first column's text
    bool secondShown;
  } cases[] = {
    {"0 100", true, 20 + 100 - 1 - 1, true},    // glyph 11 ends at 118; glyph 12 (121..126) is cut away
    {"0 100", false, 24 + 19 * 8 + 6, true},    // all 20 glyphs: the last ends at 182
    {"0 -1", true, 24 + 19 * 8 + 6, false},     // no room before the next column: no clipping at all
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.columns) + (c.clip ? " clipped" : ""));
    Con::setVariable("$columns", c.columns);
    Con::evaluate("List.columns = $columns;");
    Con::setBoolVariable("$clip", c.clip);
    Con::evaluate("List.clipColumnText = $clip;");
    list->setSize(list->getSize());
    const Frame frame = draw();
    const std::vector<S32> red = glyphRow(frame, 0, Red);
    ASSERT_FALSE(red.empty());
    if (c.clip && c.secondShown)
    {
      EXPECT_EQ(glyphRow(frame, 0, Red, 0, second), [&] {
        std::vector<S32> hits;
        for (S32 g = 0; g < 12; ++g)
          for (S32 x = 0; x < 6; ++x)
            hits.push_back(25 + 8 * g + x);
        return hits;
      }());
      EXPECT_EQ(glyphRow(frame, 0, Red, second, 400), (std::vector<S32>{125, 126, 127, 128, 129, 130}));
    }
    else
    {
      EXPECT_EQ(glyphRow(frame, 0, Red, 0, 183).back(), c.lastFirst);
    }
    // Nothing is drawn right of the first column's run, and a hidden column does not count in the row's width.
    EXPECT_TRUE(glyphRow(frame, 0, Red, 183, 400).empty());
    if (!c.secondShown)
    {
      EXPECT_EQ(list->getCellSize().x, 20 * 8 + 8);
    }
  }
}
