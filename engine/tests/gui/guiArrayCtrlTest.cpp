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

//---------------------------------------------------------------------------------------------------------------

#include "../dgl/drawTestSupport.h"

class GuiArrayDrawTest : public DrawTest
{
};

TEST_F(GuiArrayDrawTest, CellsAndRowHeadersAreDrawnInTheirColours)
{
  GLTEST_NEED(mReason);
  GuiControl* parent = new GuiControl;
  ASSERT_TRUE(parent->registerObject());
  GuiArrayCtrl* grid = new GuiArrayCtrl;
  ASSERT_TRUE(grid->registerObject());
  parent->addObject(grid);
  grid->setPositionDirect(Point2I(10, 20));
  grid->setHeaderDim(Point2I(15, 0));
  grid->setSize(Point2I(3, 2));
  grid->selectCell(2, 1);

  const ColorI background(50, 50, 50);
  begin(background);
  grid->onRender(Point2I(10, 20), RectI(0, 0, Width, Height));
  const Frame frame = readFrame();

  const ColorI green(0, 255, 0), red(255, 0, 0);
  // The row headers: a green strip at the parent's left edge, one cell high per row.
  EXPECT_EQ(frame.bounds(green), RectI(0, 20, 15, 60));
  struct Cell
  {
    S32 x, y;
    ColorI colour;
  } cells[] = {
    {0, 0, ColorI(0, 0, 0)},     {1, 0, ColorI(255, 0, 255)}, {2, 0, ColorI(0, 0, 0)},
    {0, 1, ColorI(0, 255, 255)}, {1, 1, ColorI(255, 255, 0)}, {2, 1, red}, // the selected cell
  };
  for (const Cell& c : cells)
  {
    const S32 left = 25 + c.x * 80, top = 20 + c.y * 30;
    for (Point2I p : {Point2I(left, top), Point2I(left + 79, top + 29), Point2I(left + 40, top + 15)})
      EXPECT_TRUE(Frame::same(frame.at(p.x, p.y), c.colour)) << c.x << "," << c.y << " at " << p.x << "," << p.y;
  }
  EXPECT_EQ(frame.bounds(red), RectI(25 + 160, 50, 80, 30));
  // Nothing beyond the grid.
  EXPECT_TRUE(Frame::same(frame.at(25 + 240, 20), background));
  EXPECT_TRUE(Frame::same(frame.at(30, 80), background));

  // Only the update rectangle is drawn; the cell under the mouse is blue.
  grid->onMouseMove([] {
    GuiEvent e;
    e.mousePoint.set(25 + 85, 25);
    return e;
  }());
  begin(background);
  grid->onRender(Point2I(10, 20), RectI(100, 20, 30, 10));
  const Frame part = readFrame();
  EXPECT_EQ(part.bounds(ColorI(0, 0, 255)), RectI(105, 20, 25, 10));
  EXPECT_EQ(part.count(ColorI(0, 0, 255)), 25u * 10u);
  parent->deleteObject();
}

namespace {

/// Records the cells it is asked to draw and the clip rectangle each one is drawn in.
class RecordingGrid : public GuiArrayCtrl
{
public:
  struct Drawn
  {
    Point2I cell;
    RectI clip;
  };
  std::vector<Drawn> drawn;
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override
  {
    drawn.push_back({cell, dglGetClipRect()});
    GuiArrayCtrl::renderCell(offset, cell, selected, mouseOver);
  }
};

} // namespace

TEST_F(GuiArrayDrawTest, OnlyTheCellsInTheUpdateRectangleAreVisitedEachClippedToItself)
{
  GLTEST_NEED(mReason);
  GuiControl* parent = new GuiControl;
  ASSERT_TRUE(parent->registerObject());
  RecordingGrid* grid = new RecordingGrid;
  ASSERT_TRUE(grid->registerObject());
  parent->addObject(grid);
  grid->setSize(Point2I(3, 2000000));

  // Cells of 80 x 30 from (10, -30 000 000): the update rectangle (95, 50) - (215, 100) shows the rows whose
  // cells reach into it: row 1 000 001 (-30 000 000 + 1 000 001 x 30 = 30 .. 59) to 1 000 003 (90 .. 119), and
  // columns 1 (90 .. 169) and 2 (170 .. 249).
  const Point2I origin(10, -30000000);
  const RectI update(95, 50, 120, 50);
  const ColorI background(50, 50, 50);
  begin(background);
  grid->onRender(origin, update);
  const Frame frame = readFrame();
  std::vector<Point2I> cells;
  for (const RecordingGrid::Drawn& d : grid->drawn)
  {
    cells.push_back(d.cell);
    RectI expected(origin.x + d.cell.x * 80, origin.y + d.cell.y * 30, 80, 30);
    expected.intersect(update);
    EXPECT_EQ(d.clip, expected) << d.cell.x << "," << d.cell.y;
  }
  const std::vector<Point2I> want = {{1, 1000001}, {2, 1000001}, {1, 1000002},
                                     {2, 1000002}, {1, 1000003}, {2, 1000003}};
  EXPECT_EQ(cells, want);
  // Each cell's colour fills exactly its part of the update rectangle: cell (1, 1000002), odd and even, is
  // (255, 0, 255) in 95 .. 169 x 60 .. 89.
  EXPECT_EQ(frame.bounds(ColorI(255, 0, 255)), RectI(95, 60, 75, 30));
  EXPECT_TRUE(Frame::same(frame.at(94, 60), background));
  EXPECT_TRUE(Frame::same(frame.at(100, 100), background));
  // Drawing leaves no scissor behind for whatever is drawn next.
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(dglGetClipRect(), update);

  // An update rectangle above the first row or below the last visits nothing.
  grid->drawn.clear();
  grid->onRender(Point2I(10, 200), RectI(0, 0, 100, 150));
  grid->onRender(Point2I(10, -60000000), RectI(0, 0, 100, 150));
  EXPECT_TRUE(grid->drawn.empty());
  parent->deleteObject();
}
