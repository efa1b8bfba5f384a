// What the GUI editor draws over the edited controls: the frames around the set being edited, guide lines and
// sizing knobs around each selected control, the rubber band, and the snap grid while something is dragged.
#include "gui/editor/guiEditCtrl.h"

#include "dgl/dgl.h"
#include "gui/editor/guiEditGeometry.h"
#include "platform/GLFunctionTable.h"

#include <algorithm>
#include <vector>

namespace {

const ColorI kAddSetFrameColour(50, 101, 152);
// Listed from the outermost frame inwards, so the border grows more opaque towards the set.
const U8 kAddSetFrameAlpha[5] = {160, 170, 180, 190, 200};
const ColorI kNearGuideColour(0, 255, 0, 153); // green at 0.6
const ColorI kFarGuideColour(0, 255, 0, 77);   // green at 0.3
const ColorI kWhite(255, 255, 255, 255);
const ColorI kBlack(0, 0, 0, 255);
const ColorI kInactiveKnobFill(128, 128, 128, 255);

} // namespace

// The order decides what covers what: set frames, guides, knobs and rubber band go down first and
// the child controls paint over them, while the grid comes last and shows on top. An inactive
// editor draws its children alone.
void GuiEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  if (!mActive)
  {
    renderChildControls(offset, updateRect);
    return;
  }
  renderAddSetFrame();

  std::vector<GuiControl*> selection = getSelection();
  for (GuiControl* control : selection)
    renderSelection(control, selection.size() > 1);

  if (mMouseDownMode == DragSelecting)
  {
    // The drag may run in any direction, so the corners are sorted: an anchor at (50, 40) and a
    // mouse at (20, 90) give (20, 40) to (50, 90). Both are editor-local; offset carries them to
    // the screen.
    const Point2I low(std::min(mSelectionAnchor.x, mLastMousePos.x), std::min(mSelectionAnchor.y, mLastMousePos.y));
    const Point2I high(std::max(mSelectionAnchor.x, mLastMousePos.x), std::max(mSelectionAnchor.y, mLastMousePos.y));
    dglDrawRect(low + offset, high + offset, kWhite);
  }

  renderChildControls(offset, updateRect);

  if (mMouseDownMode == MovingSelection || mMouseDownMode == SizingSelection)
    renderGrid();
}

void GuiEditCtrl::renderAddSetFrame()
{
  GuiControl* addSet = mCurrentAddSet;
  if (!addSet)
    return;
  const Point2I origin = addSet->localToGlobalCoord(Point2I(0, 0));
  const Point2I& extent = addSet->getExtent();
  for (S32 i = 0; i < 5; ++i)
  {
    // The outermost frame lies 5 pixels outside the set, each next one a pixel further in.
    const S32 out = 5 - i;
    ColorI colour = kAddSetFrameColour;
    colour.alpha = kAddSetFrameAlpha[i];
    // For a set at (100, 100) sized 200 x 50, the first frame is 210 x 60 at (95, 95) and the last
    // 202 x 52 at (99, 99).
    dglDrawRect(RectI(origin.x - out, origin.y - out, extent.x + 2 * out, extent.y + 2 * out), colour);
  }
}

void GuiEditCtrl::renderSelection(GuiControl* control, bool several)
{
  const Point2I origin = control->localToGlobalCoord(Point2I(0, 0));
  const RectI box(origin, control->getExtent());
  const S32 l = box.point.x, t = box.point.y;
  // The last pixel inside the box, not one past it: l = 10 with a width of 20 gives r = 29.
  const S32 r = l + box.extent.x - 1, b = t + box.extent.y - 1;
  const Point2I editorEnd = localToGlobalCoord(getExtent());
  const S32 ex = editorEnd.x, ey = editorEnd.y;

  // Near guides start at global 0 rather than at the editor's own edge, and are left out when the
  // control's edge lies at or before 0.
  if (l > 0 && t > 0)
  {
    dglDrawLine(0, t, l, t, kNearGuideColour);
    dglDrawLine(l, 0, l, t, kNearGuideColour);
  }
  if (l > 0 && b > 0)
    dglDrawLine(0, b, l, b, kNearGuideColour);
  if (r > 0 && t > 0)
    dglDrawLine(r, 0, r, t, kNearGuideColour);
  // Far guides run on to the editor's far edges and are dropped once the control's edge reaches
  // them.
  if (l < ex && b < ey)
    dglDrawLine(l, b, l, ey, kFarGuideColour);
  if (r < ex && b < ey)
  {
    dglDrawLine(r, b, r, ey, kFarGuideColour);
    dglDrawLine(r, b, ex, b, kFarGuideColour);
  }
  if (r < ex && t < ey)
    dglDrawLine(r, t, ex, t, kFarGuideColour);

  // onMouseDown tries the knobs only for a lone selection, so black-filled knobs belong to a
  // single control and white-filled ones to a group they cannot size.
  ColorI fill = several ? kWhite : kBlack;
  const ColorI outline = several ? kBlack : kWhite;
  if (!isFirstResponder())
    fill = kInactiveKnobFill;
  for (S32 i = 0; i < GuiEditGeometry::KnobCount; ++i)
  {
    const Point2I centre = GuiEditGeometry::knobCentre(box, i);
    dglDrawRectFill(RectI(centre.x - 3, centre.y - 3, 6, 6), fill);
    dglDrawRect(RectI(centre.x - 4, centre.y - 4, 8, 8), outline);
  }
}

void GuiEditCtrl::renderGrid()
{
  GuiControl* addSet = mCurrentAddSet;
  // A step of 0 means snapping is off, so there is no grid to show; it would also keep the loops
  // below from advancing.
  if (!addSet || mGridSnap.x <= 0 || mGridSnap.y <= 0)
    return;
  const Point2I step = GuiEditGeometry::drawnGridStep(mGridSnap);
  const Point2I origin = addSet->localToGlobalCoord(Point2I(0, 0));
  const Point2I& extent = addSet->getExtent();
  if (extent.x <= step.x || extent.y <= step.y)
    return;

  // Points at every positive multiple of the step inside the set, at pixel centres; only those inside the clip
  // rectangle are made, so that a huge set costs no more than the screen.
  const RectI& clip = dglGetClipRect();
  // Rounds up to a multiple but never below the first one: with a step of 8, from = 20 gives 24,
  // 16 stays 16, and -5 gives 8.
  auto firstMultiple = [](S64 from, S64 stepSize) {
    const S64 n = from <= stepSize ? 1 : (from + stepSize - 1) / stepSize;
    return n * stepSize;
  };
  const S64 xFirst = firstMultiple(S64(clip.point.x) - origin.x, step.x);
  const S64 yFirst = firstMultiple(S64(clip.point.y) - origin.y, step.y);
  const S64 xEnd = std::min<S64>(extent.x, S64(clip.point.x) + clip.extent.x - origin.x);
  const S64 yEnd = std::min<S64>(extent.y, S64(clip.point.y) + clip.extent.y - origin.y);
  std::vector<F32> points;
  for (S64 y = yFirst; y < yEnd; y += step.y)
    for (S64 x = xFirst; x < xEnd; x += step.x)
    {
      points.push_back(F32(origin.x + x) + 0.5f);
      points.push_back(F32(origin.y + y) + 0.5f);
    }
  if (points.empty())
    return;
  glDisable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  // GL reads the coordinates straight from the vector, so it must stay alive and unchanged until
  // glDrawArrays has run.
  glVertexPointer(2, GL_FLOAT, 0, points.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(50, 50, 254, 200);
  glDrawArrays(GL_POINTS, 0, GLsizei(points.size() / 2));
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_BLEND);
}
