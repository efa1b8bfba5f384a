// The array control: where cells lie, how clicks, mouse moves and keys change the selection and the highlighted
// cell, and what scripts hear of it. Drawing of cells is checked with a canvas made without a window.
#include "gui/guiTestSupport.h"

#include "gui/controls/guiArrayCtrl.h"

namespace {

/// An array control that counts the highlight notifications it receives.
class CountingArrayCtrl : public GuiArrayCtrl
{
public:
  void onCellHighlighted(Point2I cell) override
  {
    ++highlights;
    lastHighlight = cell;
  }
  int highlights = 0;
  Point2I lastHighlight{-2, -2};
};

class GuiArrayTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\"; };");
    content = find("Content");
    canvas->setContent(content);
    grid = new CountingArrayCtrl;
    ASSERT_TRUE(grid->registerObject("Grid"));
    content->addObject(grid);
    grid->setPositionDirect(Point2I(10, 20));
    grid->setSize(grid->getSize()); // 400 x 900: every cell can be hit
    ASSERT_TRUE(grid->isAwake());
    Con::setVariable("$selected", "");
  }

  GuiEvent mouseAt(S32 x, S32 y, U8 clicks = 1)
  {
    GuiEvent e;
    e.mousePoint.set(x, y);
    e.mouseClickCount = clicks;
    return e;
  }
  GuiEvent keyEvent(U8 code)
  {
    GuiEvent e;
    e.keyCode = code;
    return e;
  }

  GuiControl* content = nullptr;
  CountingArrayCtrl* grid = nullptr;
};

} // namespace

TEST_F(GuiArrayTest, SetSizeFitsTheCellsAndHeaders)
{
  grid->setSize(Point2I(3, 4));
  EXPECT_EQ(grid->getExtent(), Point2I(240, 120));
  EXPECT_EQ(grid->getSize(), Point2I(3, 4));
  grid->setHeaderDim(Point2I(15, 25));
  grid->setCellSize(Point2I(10, 12));
  grid->setSize(Point2I(7, 2));
  EXPECT_EQ(grid->getExtent(), Point2I(7 * 10 + 15, 2 * 12 + 25));
}

TEST_F(GuiArrayTest, CellUnderAPoint)
{
  // The grid sits at (10, 20) in the content; headers 15 wide and 25 high; cells 80 x 30.
  grid->setHeaderDim(Point2I(15, 25));
  struct Case
  {
    Point2I global;
    Point2I cell;
  } cases[] = {
    {{25, 45}, {0, 0}},       // the first pixel of the first cell
    {{104, 74}, {0, 0}},      // its last pixel
    {{105, 75}, {1, 1}},      // the next cell on both axes
    {{24, 45}, {-1, 0}},      // in the row header
    {{25, 44}, {0, -1}},      // in the column header
    {{0, 0}, {-1, -1}},       // left of and above the control
    {{25 + 80 * 9, 45}, {9, 0}}, // beyond the columns: a cell outside the grid
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid->cellUnderPoint(c.global), c.cell) << c.global.x << "," << c.global.y;

  // Cells without width or height hold no point, and the walk over them to draw ends at once.
  grid->setCellSize(Point2I(0, 0));
  EXPECT_EQ(grid->cellUnderPoint(Point2I(200, 200)), Point2I(-1, -1));
  grid->setCellSize(Point2I(40, 0));
  EXPECT_EQ(grid->cellUnderPoint(Point2I(25 + 41, 100)), Point2I(1, -1));
  grid->onRender(Point2I(10, 20), RectI(0, 0, 320, 320));
}

TEST_F(GuiArrayTest, SelectionRaisesOnSelectAndTheCommand)
{
  script("function Grid::onSelect(%this, %x, %y) { $selected = $selected @ %x @ \",\" @ %y @ \";\"; }");
  script("Grid.command = \"$command = $ThisControl;\";");
  EXPECT_TRUE(grid->selectCell(2, 3));
  EXPECT_EQ(grid->getSelectedCell(), Point2I(2, 3));
  EXPECT_STREQ(Con::getVariable("$selected"), "2,3;");
  EXPECT_EQ(std::string(Con::getVariable("$command")), idText(grid));

  // A cell outside the grid clears the selection and tells nobody.
  for (Point2I outside : {Point2I(5, 0), Point2I(0, 30), Point2I(-1, 2)})
  {
    grid->selectCell(1, 1);
    Con::setVariable("$selected", "");
    EXPECT_FALSE(grid->selectCell(outside.x, outside.y));
    EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1));
    EXPECT_STREQ(Con::getVariable("$selected"), "");
  }
}

TEST_F(GuiArrayTest, ClicksSelectAndADoubleClickOnTheSelectedCellRunsTheAltCommand)
{
  script("Grid.altCommand = \"$alt++;\";");
  Con::setIntVariable("$alt", 0);
  // Clicks through the canvas reach the grid: (10, 20) + cell (1, 2) of 80 x 30.
  click(10 + 85, 20 + 65);
  EXPECT_EQ(grid->getSelectedCell(), Point2I(1, 2));

  grid->onMouseDown(mouseAt(10 + 85, 20 + 65, 2));
  EXPECT_EQ(Con::getIntVariable("$alt"), 1);
  // A double click that moves the selection does not run it.
  grid->onMouseDown(mouseAt(10 + 5, 20 + 5, 2));
  EXPECT_EQ(grid->getSelectedCell(), Point2I(0, 0));
  EXPECT_EQ(Con::getIntVariable("$alt"), 1);
  // A click beside the grid changes nothing.
  grid->setSize(Point2I(2, 2));
  grid->onMouseDown(mouseAt(10 + 5, 20 + 95, 1));
  EXPECT_EQ(grid->getSelectedCell(), Point2I(0, 0));
  // An inactive grid ignores clicks.
  grid->setActive(false);
  grid->onMouseDown(mouseAt(10 + 85, 20 + 5, 1));
  EXPECT_EQ(grid->getSelectedCell(), Point2I(0, 0));
}

TEST_F(GuiArrayTest, RightClickReportsTheCellAndThePoint)
{
  script("function Grid::onRightMouseDown(%this, %x, %y, %pt) { $right = %x @ \"|\" @ %y @ \"|\" @ %pt; }");
  grid->onRightMouseDown(mouseAt(10 + 165, 20 + 35));
  EXPECT_STREQ(Con::getVariable("$right"), "2|1|175 55");
  Con::setVariable("$right", "none");
  grid->onRightMouseDown(mouseAt(10 + 165, 20 + 35 + 30 * 40));
  EXPECT_STREQ(Con::getVariable("$right"), "none");
}

TEST_F(GuiArrayTest, MouseMovesTrackTheHighlightedCell)
{
  grid->onMouseEnter(mouseAt(10 + 5, 20 + 5));
  EXPECT_EQ(grid->getMouseOverCell(), Point2I(0, 0));
  EXPECT_EQ(grid->highlights, 1);

  // Every move tells, also within the same cell.
  grid->onMouseMove(mouseAt(10 + 6, 20 + 6));
  grid->onMouseMove(mouseAt(10 + 7, 20 + 7));
  EXPECT_EQ(grid->highlights, 3);
  grid->onMouseDragged(mouseAt(10 + 85, 20 + 5));
  EXPECT_EQ(grid->getMouseOverCell(), Point2I(1, 0));
  EXPECT_EQ(grid->lastHighlight, Point2I(1, 0));

  // Off the grid the highlight goes.
  grid->setSize(Point2I(2, 2));
  grid->onMouseMove(mouseAt(10 + 5, 20 + 65));
  EXPECT_EQ(grid->getMouseOverCell(), Point2I(-1, -1));
  EXPECT_EQ(grid->lastHighlight, Point2I(-1, -1));

  grid->onMouseMove(mouseAt(10 + 5, 20 + 5));
  grid->onMouseLeave(mouseAt(0, 0));
  EXPECT_EQ(grid->getMouseOverCell(), Point2I(-1, -1));
  EXPECT_EQ(grid->lastHighlight, Point2I(-1, -1));
}

TEST_F(GuiArrayTest, KeysMoveTheSelection)
{
  // A 3 x 10 grid in a parent 100 pixels high with 30-pixel cells: a page is 2 rows.
  content->resize(Point2I(0, 0), Point2I(320, 100));
  grid->setSize(Point2I(3, 10));
  struct Case
  {
    Point2I from;
    U8 key;
    Point2I to;
  } cases[] = {
    {{-1, -1}, KEY_DOWN, {0, 0}},  // no selection: the first cell
    {{-1, -1}, KEY_LEFT, {0, 0}},
    {{1, 1}, KEY_DOWN, {1, 2}},
    {{1, 1}, KEY_UP, {1, 0}},
    {{1, 1}, KEY_LEFT, {0, 1}},
    {{1, 1}, KEY_RIGHT, {2, 1}},
    {{2, 9}, KEY_RIGHT, {2, 9}},   // clamped at the edges
    {{0, 0}, KEY_UP, {0, 0}},
    {{1, 3}, KEY_PAGE_DOWN, {1, 5}},
    {{1, 3}, KEY_PAGE_UP, {1, 1}},
    {{1, 9}, KEY_PAGE_DOWN, {1, 9}},
    {{2, 5}, KEY_HOME, {0, 0}},
    {{2, 5}, KEY_END, {0, 9}},
  };
  for (const Case& c : cases)
  {
    grid->selectCell(c.from.x, c.from.y);
    EXPECT_TRUE(grid->onKeyDown(keyEvent(c.key)));
    EXPECT_EQ(grid->getSelectedCell(), c.to) << "from " << c.from.x << "," << c.from.y << " key " << int(c.key);
  }

  // A parent lower than two cells pages by one row.
  content->resize(Point2I(0, 0), Point2I(320, 40));
  grid->selectCell(0, 0);
  grid->onKeyDown(keyEvent(KEY_PAGE_DOWN));
  EXPECT_EQ(grid->getSelectedCell(), Point2I(0, 1));

  // An empty grid takes the key and selects nothing.
  grid->setSize(Point2I(0, 0));
  grid->selectCell(-1, -1);
  EXPECT_TRUE(grid->onKeyDown(keyEvent(KEY_DOWN)));
  EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1));

  // Other keys go to the parent; an inactive grid swallows every key.
  EXPECT_FALSE(grid->onKeyDown(keyEvent(KEY_A)));
  grid->setActive(false);
  EXPECT_TRUE(grid->onKeyDown(keyEvent(KEY_A)));
}
