/*
 * Turns boxes, points and grid steps into new boxes and coordinates, keeping no state besides a
 * constant knob table shared by drawing, hit testing and edge lookup. In a sizing drag, hitKnob
 * yields the edges under the mouse, the editor remembers them, and sizeBox gets them back with
 * each new mouse position. The sizing and nudging code snaps through snapDown and snapUp, which
 * treat a step of zero or less as no grid.
 */
#include "gui/editor/guiEditGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace GuiEditGeometry {

namespace {

/// Positions and sizes are 32-bit; the sums behind them are taken in 64 bits and held to the 32-bit range, so that
/// controls placed at the ends of the range move without overflowing.
S32 clampS32(S64 v)
{
  return S32(std::clamp<S64>(v, std::numeric_limits<S32>::min(), std::numeric_limits<S32>::max()));
}

struct KnobInfo
{
  S32 column; ///< 0 left of the box, 1 centre, 2 right of it
  S32 row;    ///< 0 above the box, 1 middle, 2 below it
  S32 edges;
};

// The order here is both the knob index and the hit priority, so moving a row changes which knob
// wins where squares overlap.
const KnobInfo sKnobs[KnobCount] = {
  {0, 0, SizingLeft | SizingTop},  {1, 0, SizingTop},    {2, 0, SizingRight | SizingTop},
  {0, 2, SizingLeft | SizingBottom}, {1, 2, SizingBottom}, {2, 2, SizingRight | SizingBottom},
  {0, 1, SizingLeft},              {2, 1, SizingRight},
};

// For low = 10 and extent = 20 the last pixel is 29, so the three places are 6, 19 and 33. The
// shift rounds the centre down for negative sums too.
S32 knobCoordinate(S32 place, S32 low, S32 extent)
{
  const S64 high = S64(low) + extent - 1;
  switch (place)
  {
  case 0:
    return clampS32(S64(low) - KnobReach);
  case 1:
    return clampS32((S64(low) + high) >> 1);
  default:
    return clampS32(high + KnobReach);
  }
}

} // namespace

Point2I knobCentre(const RectI& box, S32 index)
{
  // An index out of range falls back to the nearest end of the table, whereas knobEdges answers
  // SizingNone for it.
  const KnobInfo& knob = sKnobs[std::clamp<S32>(index, 0, KnobCount - 1)];
  return Point2I(knobCoordinate(knob.column, box.point.x, box.extent.x),
                 knobCoordinate(knob.row, box.point.y, box.extent.y));
}

S32 knobEdges(S32 index)
{
  return index >= 0 && index < KnobCount ? sKnobs[index].edges : SizingNone;
}

// Knobs overlap on small boxes. With y = 10 and a height of 4, the top row is centred at 6 and the
// middle at 11, so a point at y = 9 in the left column hits both; the corner wins because it comes
// first.
S32 hitKnob(const RectI& box, const Point2I& point)
{
  for (S32 i = 0; i < KnobCount; ++i)
  {
    const Point2I centre = knobCentre(box, i);
    if (std::abs(S64(point.x) - centre.x) <= KnobReach && std::abs(S64(point.y) - centre.y) <= KnobReach)
      return sKnobs[i].edges;
  }
  return SizingNone;
}

S32 snapDown(S32 v, S32 step)
{
  if (step <= 0)
    return v;
  // Floor division: -3 on a grid of 8 goes to -8, not to 0.
  S64 remainder = S64(v) % step;
  if (remainder < 0)
    remainder += step;
  // Near the bottom of the range the multiple may not fit in 32 bits; the result is then the
  // lowest S32, which need not lie on the grid.
  return clampS32(S64(v) - remainder);
}

S32 snapUp(S32 v, S32 step)
{
  if (step <= 0)
    return v;
  S64 remainder = S64(v) % step;
  if (remainder < 0)
    remainder += step;
  return remainder == 0 ? v : clampS32(S64(v) + step - remainder);
}

// On a grid of 8, 10 nudged by 1 becomes 11 and then 16, and nudged by -1 becomes 9 and then 8.
// Without a grid the result is simply v + delta.
S32 nudge(S32 v, S32 delta, S32 step)
{
  const S32 moved = clampS32(S64(v) + delta);
  if (delta > 0)
    return snapUp(moved, step);
  if (delta < 0)
    return snapDown(moved, step);
  return moved;
}

S32 clampGridStep(S32 step)
{
  return step < 0 ? 0 : step;
}

void justify(std::vector<RectI>& boxes, S32 mode)
{
  // The spacing modes divide by the number of boxes less one, so a single box must not get past
  // here.
  if (boxes.size() < 2 || mode < 0 || mode > 6)
    return;
  S64 left = std::numeric_limits<S64>::max(), top = left;
  S64 right = std::numeric_limits<S64>::min(), bottom = right;
  S64 widths = 0, heights = 0;
  for (const RectI& box : boxes)
  {
    left = std::min<S64>(left, box.point.x);
    top = std::min<S64>(top, box.point.y);
    right = std::max<S64>(right, S64(box.point.x) + box.extent.x);
    bottom = std::max<S64>(bottom, S64(box.point.y) + box.extent.y);
    widths += box.extent.x;
    heights += box.extent.y;
  }
  const S64 groupWidth = right - left, groupHeight = bottom - top;

  if (mode == 5 || mode == 6)
  {
    const bool vertical = mode == 5;
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    // Indices are sorted instead of boxes, so the caller's order survives; boxes at equal
    // positions keep their relative order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return vertical ? boxes[a].point.y < boxes[b].point.y : boxes[a].point.x < boxes[b].point.x;
    });
    // Boxes 10 wide at 0, 20 and 50 span 60 and fill 30, so the gap is 30 / 2 = 15 and they land
    // at 0, 25 and 50. The gap turns negative when the boxes take more room than the span.
    const S64 gap = ((vertical ? groupHeight - heights : groupWidth - widths)) / S64(boxes.size() - 1);
    S64 at = vertical ? top : left;
    for (size_t i : order)
    {
      RectI& box = boxes[i];
      (vertical ? box.point.y : box.point.x) = clampS32(at);
      at += (vertical ? box.extent.y : box.extent.x) + gap;
    }
    return;
  }

  for (RectI& box : boxes)
    switch (mode)
    {
    case 0:
      box.point.x = clampS32(left);
      break;
    case 1:
      box.point.x = clampS32(left + ((groupWidth - box.extent.x) >> 1));
      break;
    case 2:
      box.point.x = clampS32(right - box.extent.x);
      break;
    case 3:
      box.point.y = clampS32(top);
      break;
    case 4:
      box.point.y = clampS32(bottom - box.extent.y);
      break;
    }
}

RectI sizeBox(const RectI& box, const Point2I& minExtent, S32 edges, const Point2I& q, const Point2I& grid)
{
  S64 x = box.point.x, y = box.point.y, w = box.extent.x, h = box.extent.y;
  if (edges & SizingLeft)
  {
    x = q.x;
    w = S64(box.point.x) + box.extent.x - q.x;
    // The right edge holds while the minimum applies: x = 100, w = 50 and q.x = 120 give w = 30,
    // but a minimum of 40 makes that w = 40 at x = 110.
    if (w < minExtent.x)
    {
      w = minExtent.x;
      x = S64(box.point.x) + box.extent.x - minExtent.x;
    }
  }
  else if (edges & SizingRight)
  {
    w = S64(q.x) - x;
    if (grid.x > 0)
      w = snapDown(clampS32(w), grid.x);
    w = std::max<S64>(w, minExtent.x);
  }
  if (edges & SizingTop)
  {
    y = q.y;
    h = S64(box.point.y) + box.extent.y - q.y;
    if (h < minExtent.y)
    {
      h = minExtent.y;
      y = S64(box.point.y) + box.extent.y - minExtent.y;
    }
  }
  else if (edges & SizingBottom)
    h = std::max<S64>(S64(q.y) - y, minExtent.y);

  RectI sized(clampS32(x), clampS32(y), clampS32(w), clampS32(h));
  // Position and size are snapped on both axes whichever knob is dragged, so sizing the right edge
  // of a box at x = 13 on a grid of 8 also moves it to x = 8.
  if (grid.x > 0)
  {
    sized.point.x = snapDown(sized.point.x, grid.x);
    sized.extent.x = snapDown(sized.extent.x, grid.x);
  }
  if (grid.y > 0)
  {
    sized.point.y = snapDown(sized.point.y, grid.y);
    sized.extent.y = snapDown(sized.extent.y, grid.y);
  }
  // What the control's resize does with an extent below its minimum.
  sized.extent.x = std::max(sized.extent.x, minExtent.x);
  // The minimum wins over the grid: with a minimum of 20 and a step of 8, 20 snaps to 16 and is
  // raised to 20 again.
  sized.extent.y = std::max(sized.extent.y, minExtent.y);
  return sized;
}

Point2I drawnGridStep(const Point2I& grid)
{
  S32 factor = 1;
  // A step of (4, 16) is doubled to (8, 32), while an x step of 2 is still only 4 when doubled and
  // so becomes 8.
  if (grid.x < 6)
    factor = S64(grid.x) * 2 < 6 ? 4 : 2;
  return Point2I(clampS32(S64(grid.x) * factor), clampS32(S64(grid.y) * factor));
}

} // namespace GuiEditGeometry
