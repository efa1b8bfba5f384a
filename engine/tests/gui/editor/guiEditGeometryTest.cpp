// The GUI editor's arithmetic over tables: the knob hit test, snapping for nudges on both sides of zero, the
// alignment and spacing modes, sizing by a knob with min extents and the grid, the drawn grid's spacing and the
// ruler's ticks.
#include "gui/editor/guiEditGeometry.h"
#include "gui/editor/guiEditorRuler.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// A named namespace keeps the using-directive to this file when test sources are compiled in batches.
namespace guiEditGeometryTests {

using namespace GuiEditGeometry;

TEST(GuiEditGeometry, KnobsAreNineByNineSquaresTestedInOrder)
{
  // Box 100..139 across, 50..69 down: centres at 119 and 59, knobs 4 pixels outside.
  const RectI box(100, 50, 40, 20);
  struct Case
  {
    Point2I point;
    S32 edges;
  } cases[] = {
    {{96, 46}, SizingLeft | SizingTop},     {{119, 46}, SizingTop},   {{143, 46}, SizingRight | SizingTop},
    {{96, 73}, SizingLeft | SizingBottom},  {{119, 73}, SizingBottom}, {{143, 73}, SizingRight | SizingBottom},
    {{96, 59}, SizingLeft},                 {{143, 59}, SizingRight},
    // The corners of a knob's square still hit, one pixel beyond does not.
    {{92, 42}, SizingLeft | SizingTop},     {{100, 50}, SizingLeft | SizingTop},
    {{91, 46}, SizingNone},                 {{96, 41}, SizingNone},   {{147, 63}, SizingRight},
    {{148, 59}, SizingNone},
    // Inside the box, between knobs.
    {{119, 59}, SizingNone},                {{108, 46}, SizingNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hitKnob(box, c.point), c.edges) << c.point.x << "," << c.point.y;

  // On a tiny box the squares overlap: the first knob of the order wins.
  const RectI tiny(0, 0, 2, 2); // knobs at x -4, 0, 5 and y -4, 0, 5
  EXPECT_EQ(hitKnob(tiny, Point2I(-2, -4)), SizingLeft | SizingTop);
  EXPECT_EQ(hitKnob(tiny, Point2I(2, -4)), SizingTop);
  EXPECT_EQ(hitKnob(tiny, Point2I(2, 2)), SizingBottom);              // before bottom-right and right
  EXPECT_EQ(hitKnob(tiny, Point2I(-2, 2)), SizingLeft | SizingBottom); // before left
}

TEST(GuiEditGeometry, SnappingFloorsOnBothSidesOfZero)
{
  struct Snap
  {
    S32 v, step, down, up;
  } snaps[] = {
    {10, 8, 8, 16}, {16, 8, 16, 16}, {0, 8, 0, 0},     {-3, 8, -8, 0}, {-8, 8, -8, -8},
    {-9, 8, -16, -8}, {7, 8, 0, 8},  {5, 0, 5, 5},     {5, -4, 5, 5},
  };
  for (const Snap& s : snaps)
  {
    EXPECT_EQ(snapDown(s.v, s.step), s.down) << s.v << " step " << s.step;
    EXPECT_EQ(snapUp(s.v, s.step), s.up) << s.v << " step " << s.step;
  }

  struct Nudge
  {
    S32 v, delta, step, expected;
  } nudges[] = {
    {10, 1, 8, 16},  {10, -1, 8, 8},  {16, 1, 8, 24}, {16, -1, 8, 8},  {8, 8, 8, 16},
    {-3, 1, 8, 0},   {-3, -1, 8, -8}, {-9, -1, 8, -16}, {-16, 1, 8, -8}, {-1, 1, 8, 0},
    {10, 1, 0, 11},  {10, 0, 8, 10},  {10, -25, 8, -16},
    // At the ends of the range the position holds instead of wrapping.
    {std::numeric_limits<S32>::max(), 1, 8, std::numeric_limits<S32>::max()},
    {std::numeric_limits<S32>::min(), -1, 8, std::numeric_limits<S32>::min()},
  };
  for (const Nudge& n : nudges)
    EXPECT_EQ(nudge(n.v, n.delta, n.step), n.expected) << n.v << " by " << n.delta << " step " << n.step;

  EXPECT_EQ(clampGridStep(-5), 0);
  EXPECT_EQ(clampGridStep(0), 0);
  EXPECT_EQ(clampGridStep(8), 8);
}

TEST(GuiEditGeometry, JustifyModes)
{
  // A group 10..100 across (90 wide, widths 70) and 10..90 down (80 high, heights 51).
  const std::vector<RectI> group = {RectI(10, 10, 20, 10), RectI(50, 40, 30, 11), RectI(80, 60, 20, 30)};
  struct Case
  {
    S32 mode;
    std::vector<Point2I> positions;
  } cases[] = {
    {0, {{10, 10}, {10, 40}, {10, 60}}},
    {1, {{45, 10}, {40, 40}, {45, 60}}},
    {2, {{80, 10}, {70, 40}, {80, 60}}}, // right edges exactly at 100
    {3, {{10, 10}, {50, 10}, {80, 10}}},
    {4, {{10, 80}, {50, 79}, {80, 60}}}, // bottom edges exactly at 90
    {5, {{10, 10}, {50, 34}, {80, 59}}}, // gaps of (80 - 51) / 2 = 14
    {6, {{10, 10}, {40, 40}, {80, 60}}}, // gaps of (90 - 70) / 2 = 10
    {7, {{10, 10}, {50, 40}, {80, 60}}},
    {-1, {{10, 10}, {50, 40}, {80, 60}}},
  };
  for (const Case& c : cases)
  {
    std::vector<RectI> boxes = group;
    justify(boxes, c.mode);
    for (size_t i = 0; i < boxes.size(); ++i)
    {
      EXPECT_EQ(boxes[i].point, c.positions[i]) << "mode " << c.mode << " box " << i;
      EXPECT_EQ(boxes[i].extent, group[i].extent) << "mode " << c.mode << " box " << i;
    }
    // Doing it again changes nothing: the group does not drift.
    std::vector<RectI> again = boxes;
    justify(again, c.mode);
    for (size_t i = 0; i < boxes.size(); ++i)
      EXPECT_EQ(again[i], boxes[i]) << "mode " << c.mode << " again, box " << i;
  }

  // Spacing keeps the order of equal coordinates and puts the boxes back in their own slots.
  std::vector<RectI> tied = {RectI(0, 50, 10, 10), RectI(20, 0, 10, 10), RectI(40, 50, 10, 40)};
  justify(tied, 5); // order: second, first, third; gap (90 - 60) / 2 = 15
  EXPECT_EQ(tied[1].point.y, 0);
  EXPECT_EQ(tied[0].point.y, 25);
  EXPECT_EQ(tied[2].point.y, 50);

  // A single box is left alone.
  std::vector<RectI> single = {RectI(5, 5, 10, 10)};
  justify(single, 2);
  EXPECT_EQ(single[0], RectI(5, 5, 10, 10));
}

TEST(GuiEditGeometry, SizingHoldsMinExtentsAndSnaps)
{
  // A box 40..139 across and 40..89 down with a min extent of 20 x 10.
  const RectI box(40, 40, 100, 50);
  const Point2I minExtent(20, 10);
  struct Case
  {
    S32 edges;
    Point2I q;
    Point2I grid;
    RectI expected;
  } cases[] = {
    {SizingRight, {200, 0}, {0, 0}, RectI(40, 40, 160, 50)},
    {SizingRight, {50, 0}, {0, 0}, RectI(40, 40, 20, 50)},   // held to the min width
    {SizingLeft, {60, 0}, {0, 0}, RectI(60, 40, 80, 50)},
    {SizingLeft, {200, 0}, {0, 0}, RectI(120, 40, 20, 50)},  // past the right edge: min width, right edge kept
    {SizingTop, {0, 100}, {0, 0}, RectI(40, 80, 100, 10)},   // past the bottom: min height, bottom kept
    {SizingBottom, {0, 45}, {0, 0}, RectI(40, 40, 100, 10)},
    {SizingBottom, {0, 120}, {0, 0}, RectI(40, 40, 100, 80)},
    {SizingRight | SizingBottom, {96, 88}, {8, 8}, RectI(40, 40, 56, 48)},
    {SizingLeft | SizingTop, {16, 16}, {8, 8}, RectI(16, 16, 120, 72)},
    // Snapped after the min rule: the width snaps down to 16 and the min width takes it back to 20.
    {SizingLeft, {128, 0}, {8, 8}, RectI(120, 40, 20, 48)},
    {SizingRight | SizingTop, {4, 3}, {0, 0}, RectI(40, 3, 20, 87)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sizeBox(box, minExtent, c.edges, c.q, c.grid), c.expected)
      << "edges " << c.edges << " to " << c.q.x << "," << c.q.y << " grid " << c.grid.x;
}

TEST(GuiEditGeometry, DrawnGridAndRulerTicks)
{
  struct Step
  {
    Point2I grid, drawn;
  } steps[] = {
    {{2, 2}, {8, 8}}, {{3, 3}, {6, 6}}, {{6, 6}, {6, 6}}, {{1, 1}, {4, 4}}, {{8, 8}, {8, 8}}, {{2, 5}, {8, 20}},
  };
  for (const Step& s : steps)
    EXPECT_EQ(drawnGridStep(s.grid), s.drawn) << s.grid.x << "," << s.grid.y;

  struct Tick
  {
    S64 v;
    S32 start;
  } ticks[] = {{0, 1}, {100, 1}, {-100, 1}, {20, 4}, {-40, 4}, {10, 6}, {-30, 6}, {5, -1}, {-7, -1}, {110, 6}};
  for (const Tick& t : ticks)
    EXPECT_EQ(GuiEditorRuler::tickStart(t.v), t.start) << t.v;
}

} // namespace guiEditGeometryTests
