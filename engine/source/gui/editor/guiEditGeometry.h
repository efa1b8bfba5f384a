// The arithmetic of the GUI editor, kept apart from the control so that it can be checked on its own: the eight
// sizing knobs around a box, snapping to the grid, the alignment and spacing of a group of boxes, a box resized
// by one of its knobs, and the spacing of the drawn grid.
#pragma once

#include "math/mPoint.h"
#include "math/mRect.h"

#include <vector>

namespace GuiEditGeometry {

/// Which edges a sizing knob moves.
enum SizingEdge : S32
{
  SizingNone = 0,
  SizingLeft = 1,
  SizingRight = 2,
  SizingTop = 4,
  SizingBottom = 8,
};

enum : S32
{
  KnobCount = 8,
  /// Knob centres lie this far outside the box; a point hits a knob within this distance on both axes.
  KnobReach = 4,
};

/// Centre of knob i (0..7, in hit-test order: top-left, top, top-right, bottom-left, bottom, bottom-right, left,
/// right) around a box.
Point2I knobCentre(const RectI& box, S32 index);
/// The sizing edges of knob i.
S32 knobEdges(S32 index);
/// The edges of the first knob, in hit-test order, whose 9 x 9 square holds the point; SizingNone when none.
S32 hitKnob(const RectI& box, const Point2I& point);

/// v lowered onto the grid (the largest multiple of step not above v); v itself when step is not positive.
S32 snapDown(S32 v, S32 step);
/// v raised onto the grid (the smallest multiple of step not below v); v itself when step is not positive.
S32 snapUp(S32 v, S32 step);
/// A coordinate after a nudge by delta: moved onto the grid in the direction of the nudge (up for a positive
/// delta, down for a negative one); untouched when delta or step is 0.
S32 nudge(S32 v, S32 delta, S32 step);
/// A grid step as the editor keeps it: negative sizes turn snapping off.
S32 clampGridStep(S32 step);

/// Aligns (modes 0 to 4) or spaces evenly (modes 5 and 6) a group of boxes; each keeps its extent. Other modes
/// and groups of fewer than two boxes are left alone. 0 left edges, 1 horizontal centres, 2 right edges, 3 top
/// edges, 4 bottom edges, 5 even vertical gaps, 6 even horizontal gaps.
void justify(std::vector<RectI>& boxes, S32 mode);

/// A box resized by dragging the knob with the given edges to q (in the box's parent coordinates, already on the
/// grid), held to the min extent with the opposite edge fixed, then snapped to the grid on each axis with a step.
RectI sizeBox(const RectI& box, const Point2I& minExtent, S32 edges, const Point2I& q, const Point2I& grid);

/// The distance between drawn grid points: the grid step, doubled when the x step is below 6, four times the step
/// when even that is below 6; the x step decides for both axes.
Point2I drawnGridStep(const Point2I& grid);

} // namespace GuiEditGeometry
