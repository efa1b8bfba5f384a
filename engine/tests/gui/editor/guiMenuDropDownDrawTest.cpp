// What a menu's drop-down list draws, read back from the frame: separator rows as a grey line over a white one
// across the row, and the arrow of a row that opens a submenu, in the text colour at the row's right end.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "gui/core/guiCanvas.h"
#include "gui/editor/guiMenuDropDown.h"

#include <vector>

namespace {

const ColorI Background(0, 0, 0);
const ColorI Red(255, 0, 0);
const ColorI Grey(128, 128, 128);
const ColorI White(255, 255, 255);

class GuiMenuDropDownDrawTest : public DrawTest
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
                  "new GuiControlProfile(MenuProfile) { fontType = \"Blocks\"; fontSize = 20;"
                  "  fontColor = \"255 0 0\"; };");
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

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

} // namespace

// A list at (20, 20) with cells 60 x 22 (the font's 20 + 2): a separator, then a row that opens a submenu.
TEST_F(GuiMenuDropDownDrawTest, SeparatorsAndSubmenuArrows)
{
  GLTEST_NEED(mReason);
  Con::evaluate("new GuiMenuTextListCtrl(List) { profile = MenuProfile; position = \"20 20\"; columns = \"-1 1 40\"; };");
  GuiMenuTextListCtrl* list = nullptr;
  ASSERT_TRUE(Sim::findObject("List", list));
  list->setCellSize(Point2I(60, 22));
  GuiMenuTextListCtrl::RowMarks plain, submenu;
  submenu.submenu = true;
  list->addRow(0, "\t-\t", plain);
  list->addRow(1, "\taa\t", submenu);
  content->addObject(list);
  ASSERT_EQ(list->getCellSize(), Point2I(60, 22));

  begin(Background);
  content->onRender(content->getPosition(), RectI(0, 0, Width, Height));
  const Frame frame = readFrame();

  std::vector<S32> across;
  for (S32 x = 20; x < 80; ++x)
    across.push_back(x);
  EXPECT_EQ(frame.rowHits(31, Grey), across);
  EXPECT_EQ(frame.rowHits(32, White), across);
  EXPECT_EQ(frame.count(Grey), 60u);
  EXPECT_EQ(frame.count(White), 60u);

  // The second row's text two blocks from x 20 + 1 + 4, and the arrow: its tip 4 pixels before the cell's end on
  // the middle row (y 42 + 11), its back 12 pixels before the end, 9 rows high.
  EXPECT_EQ(frame.rowHits(42 + 12, Red, 0, 60), (std::vector<S32>{26, 27, 28, 29, 30, 31, 34, 35, 36, 37, 38, 39}));
  const S32 mid = 42 + 11;
  EXPECT_EQ(frame.columnHits(68, Red, 42, 64).size(), 9u);
  EXPECT_EQ(frame.columnHits(68, Red, 42, 64).front(), mid - 4);
  EXPECT_TRUE(Frame::same(frame.at(76, mid), Red));
  EXPECT_TRUE(Frame::same(frame.at(77, mid), Background));
  EXPECT_TRUE(Frame::same(frame.at(72, mid - 4), Background));
}
