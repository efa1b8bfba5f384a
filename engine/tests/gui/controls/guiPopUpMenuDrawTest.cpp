// What pop-up menus and list boxes draw, read back from the frame: the chosen entry's colour box and text beside
// it, a text's second tab field right-aligned before the arrow, the arrow itself, in an open category list the
// heading's fill with the other rows indented under it, and a list box's colour swatches and selected rows.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "gui/controls/guiListBoxCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiPopUpCtrlEx.h"
#include "gui/controls/guiPopUpDropDown.h"
#include "gui/core/guiCanvas.h"

#include <vector>

namespace {

const ColorI Background(40, 40, 40);
const ColorI Black(0, 0, 0);
const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);
const ColorI Yellow(255, 255, 0);
const ColorI Cyan(0, 255, 255);
const ColorI Blue(0, 0, 200);
const ColorI Outline(0, 80, 0);
const ColorI Fill(0, 0, 80);

std::vector<S32> span(S32 from, S32 to)
{
  std::vector<S32> v;
  for (S32 x = from; x <= to; ++x)
    v.push_back(x);
  return v;
}

class GuiPopUpMenuDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    mFonts.start(mDir);
    // One glyph, "a": a block 6 x 8 whose top is 8 rows above the baseline, 16 rows below the line's top.
    mFonts.blocksFace(FontEnvironment::Blocks::OnlyA);
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                  "new GuiControlProfile(PopDraw) { fontType = \"Blocks\"; fontSize = 20; fontColor = \"255 255 0\";"
                  "  fontColorHL = \"0 255 255\"; fontColorNA = \"255 0 0\"; fillColorNA = \"0 0 80\";"
                  "  fillColorHL = \"0 0 200\"; borderColorNA = \"0 80 0\"; textOffset = \"4 0\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    content = new GuiControl;
    ASSERT_TRUE(content->registerObject("Content"));
    content->setControlProfile(nullptr);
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

  Frame drawAll()
  {
    begin(Background);
    const RectI all(0, 0, Width, Height);
    for (SimObject* object : *canvas)
      if (GuiControl* control = dynamic_cast<GuiControl*>(object))
        control->onRender(control->getPosition(), all);
    return readFrame();
  }

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

} // namespace

TEST_F(GuiPopUpMenuDrawTest, ColourBoxSecondFieldAndArrow)
{
  GLTEST_NEED(mReason);
  Con::evaluate("Content.add(new GuiPopUpMenuCtrl(Boxed) { profile = PopDraw; position = \"20 20\"; extent = \"100 30\"; });"
                "Boxed.add(\"a|0|255|0\", 1); Boxed.setSelected(1, false);"
                "Content.add(new GuiPopUpMenuCtrl(Fields) { profile = PopDraw; position = \"20 60\"; extent = \"100 30\"; });"
                "Fields.add(\"a\" TAB \"aa\", 2); Fields.setSelected(2, false);");
  const Frame frame = drawAll();

  // Closed controls: filled, outlined, and their text in the inactive font colour.
  EXPECT_EQ(frame.rowHits(20, Outline, 0, 200), span(20, 119));
  EXPECT_TRUE(Frame::same(frame.at(60, 24), Fill));

  // The colour box: 15 x 10 at (20 + 4, 20 + (30 - 10) / 2), green inside a black outline.
  EXPECT_EQ(frame.bounds(Green), RectI(25, 31, 13, 8));
  EXPECT_EQ(frame.count(Green), 13u * 8u);
  EXPECT_EQ(frame.bounds(Black), RectI(24, 30, 15, 10));
  EXPECT_EQ(frame.count(Black), 46u);
  // The text after it: x = 4 + 4 + 15, centred: y = (30 - 20) / 2; the glyph one pixel in, 8 rows down.
  EXPECT_EQ(frame.rowHits(36, Red, 0, 200), span(44, 49));
  EXPECT_EQ(frame.columnHits(44, Red, 20, 50), span(33, 40));

  // Two tab fields: the first at the text offset, the second ending 12 pixels before the right edge.
  std::vector<S32> want = span(25, 30);
  for (S32 x : span(93, 98))
    want.push_back(x);
  for (S32 x : span(101, 106))
    want.push_back(x);
  EXPECT_EQ(frame.rowHits(76, Red, 0, 200), want);

  // The arrow: a filled triangle pointing down, 9 pixels wide at y 20 + 15 - 4, 12 pixels from the right end.
  EXPECT_EQ(frame.rowHits(31, Yellow, 0, 200), span(108, 116));
  EXPECT_EQ(frame.rowHits(39, Yellow, 0, 200), span(112, 112));
  // Both controls have one: 9 + 9 + 7 + 7 + 5 + 5 + 3 + 3 + 1 pixels each.
  EXPECT_EQ(frame.count(Yellow), 2u * 49u);
}

// A font taller than the control: the text is centred on the control (8 rows of glyph from 20 + (10 - 20) / 2 + 8)
// and cut at its bottom edge, not thrown far outside it.
TEST_F(GuiPopUpMenuDrawTest, TextTallerThanTheControlIsCentredOnIt)
{
  GLTEST_NEED(mReason);
  Con::evaluate("Content.add(new GuiPopUpMenuCtrl(Low) { profile = PopDraw; position = \"20 20\"; extent = \"100 10\"; });"
                "Low.add(\"a\", 1); Low.setSelected(1, false);");
  const Frame frame = drawAll();
  EXPECT_EQ(frame.columnHits(25, Red), span(23, 29));
  EXPECT_EQ(frame.count(Red), 6u * 7u);
}

TEST_F(GuiPopUpMenuDrawTest, CategoryRowsAreFilledAndTheOthersIndented)
{
  GLTEST_NEED(mReason);
  Con::evaluate("Content.add(new GuiPopUpMenuCtrlEx(Cat) { profile = PopDraw; position = \"20 20\"; extent = \"100 30\"; });"
                "Cat.addCategory(\"a\"); Cat.add(\"a\", 4);"
                "Cat.forceOnAction();");
  GuiPopUpMenuCtrlEx* cat = nullptr;
  ASSERT_TRUE(Sim::findObject("Cat", cat));
  ASSERT_TRUE(cat->isOpen());
  GuiTextListCtrl* list = cat->getTextList();
  const Point2I at = list->localToGlobalCoord(Point2I(0, 0));
  const Point2I cell = list->getCellSize();
  ASSERT_EQ(cell.y, 22);
  const Frame frame = drawAll();

  // The heading: its whole row in the highlight fill, its text in the highlight font colour, not indented.
  EXPECT_EQ(frame.bounds(Blue), RectI(at.x, at.y, cell.x, cell.y));
  EXPECT_EQ(frame.count(Blue), U32(cell.x * cell.y - 6 * 8));
  EXPECT_EQ(frame.rowHits(at.y + 12, Cyan, at.x, at.x + cell.x), span(at.x + 5, at.x + 10));
  // The row under it: indented by 8 and in the plain colour of an unchosen entry.
  EXPECT_EQ(frame.rowHits(at.y + 22 + 12, Red, at.x, at.x + cell.x), span(at.x + 13, at.x + 18));
  Con::evaluate("Cat.forceClose();");
}

TEST_F(GuiPopUpMenuDrawTest, ListBoxSwatchesAndSelectedRows)
{
  GLTEST_NEED(mReason);
  Con::evaluate("new GuiControlProfile(ListDraw) { fontType = \"Blocks\"; fontSize = 20; fontColor = \"255 0 0\";"
                "  fillColor = \"0 0 200\"; };"
                "Content.add(new GuiListBoxCtrl(Box) { profile = ListDraw; position = \"20 20\"; FitParentWidth = false; });"
                "Box.addItem(\"a\", \"0 1 0\"); Box.addItem(\"a\"); Box.setSelected(1);");
  GuiListBoxCtrl* box = nullptr;
  ASSERT_TRUE(Sim::findObject("Box", box));
  // Rows as high as the font and 2, as wide as the widest text and 6.
  ASSERT_EQ(box->getItemHeight(), 22);
  ASSERT_EQ(box->getItemWidth(), 14);
  ASSERT_EQ(box->getExtent(), Point2I(14, 44));
  const Frame frame = drawAll();

  // The swatch: 5 x 5 of the colour centred at (20 + 3, 20 + 8), in a 7 x 7 black frame; the text moves right by
  // 6 and is drawn 2 pixels into its rectangle, centred in the row's height, and is cut at the control's edge.
  EXPECT_EQ(frame.bounds(Green), RectI(21, 26, 5, 5));
  EXPECT_EQ(frame.count(Green), 25u);
  EXPECT_EQ(frame.bounds(Black), RectI(20, 25, 7, 7));
  EXPECT_EQ(frame.count(Black), 24u);
  EXPECT_EQ(frame.rowHits(33, Red, 0, 100), span(29, 33));
  EXPECT_EQ(frame.columnHits(30, Red, 20, 42), span(29, 36));

  // The selected row: its rectangle filled, the text 2 pixels in.
  EXPECT_EQ(frame.bounds(Blue), RectI(20, 42, 14, 22));
  EXPECT_EQ(frame.count(Blue), 14u * 22u - 6u * 8u);
  EXPECT_EQ(frame.rowHits(55, Red, 0, 100), span(23, 28));
}
