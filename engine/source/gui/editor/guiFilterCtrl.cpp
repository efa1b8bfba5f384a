/*
 * Keeps a list of evenly spaced knot values, lets the mouse or scripts change it, and draws the
 * smooth curve through it. A mouse press picks a knot, and dragging then moves that same knot up
 * or down. The knot list and the wanted count are separate fields: waking and pre-rendering bring
 * the list to the count, while set() makes the count follow the list. Drawing samples the curve
 * through getValue(), one pixel column at a time.
 */
#include "gui/editor/guiFilterCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mPixelMath.h"
#include "math/mMathFn.h"
#include "platform/GLFunctionTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(GuiFilterCtrl);

GuiFilterCtrl::GuiFilterCtrl()
{
  mFilter.setSize(U32(mControlPoints));
  identity();
}

void GuiFilterCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("controlPoints", TypeS32, Offset(mControlPoints, GuiFilterCtrl));
  addField("filter", TypeF32Vector, Offset(mFilter, GuiFilterCtrl));
}

void GuiFilterCtrl::identity()
{
  const U32 n = mFilter.size();
  // Seven knots get 0, 1/6, 2/6 and so on up to 1. A single knot gets 0, because n - 1 would be a
  // zero divisor.
  for (U32 i = 0; i < n; ++i)
    mFilter[i] = n > 1 ? F32(i) / F32(n - 1) : 0.0f;
}

void GuiFilterCtrl::set(const F32* values, U32 count)
{
  count = std::min(count, U32(MaxKnots));
  mFilter.setSize(count);
  for (U32 i = 0; i < count; ++i)
    mFilter[i] = values[i];
  // The count has to follow the list, or the next fitKnotCount() would see a mismatch and replace
  // these values with the diagonal.
  mControlPoints = S32(count);
  mCurKnot = std::min(mCurKnot, std::max(S32(count) - 1, 0));
  setUpdate();
}

bool GuiFilterCtrl::fitKnotCount()
{
  const S32 wanted = std::clamp(mControlPoints, S32(MinKnots), S32(MaxKnots));
  if (wanted != mControlPoints)
  {
    Con::warnf("GuiFilterCtrl: %d knots asked for, %d kept.", mControlPoints, wanted);
    mControlPoints = wanted;
  }
  if (S32(mFilter.size()) == mControlPoints)
    return false;
  // The old values are not resampled to the new count: going from 7 to 9 knots gives a fresh
  // diagonal, and the selected knot is pulled back into range if the list shrank.
  mFilter.setSize(U32(mControlPoints));
  identity();
  mCurKnot = std::min(mCurKnot, mControlPoints - 1);
  return true;
}

F32 GuiFilterCtrl::getValue(F32 t) const
{
  const S32 n = S32(mFilter.size());
  if (n < 2)
    return 0.0f;
  // Written as a negation so that a NaN, for which t > 0 is false, also becomes 0 before it can
  // reach the index arithmetic.
  if (!(t > 0.0f))
    t = 0.0f;
  // The last knot's segment is the last one: t = 1 lands at its far end instead of beyond the knots.
  const F32 x = std::min(t, 1.0f) * F32(n - 1);
  // With 7 knots, t = 0.5 gives x = 3, which is segment 3 at f = 0, exactly knot 3. For t = 1, x =
  // 6 is held to segment 5 at f = 1, exactly knot 6.
  const S32 i = std::min(S32(std::floor(x)), n - 2);
  const F32 f = x - F32(i);
  const F32 p1 = mFilter[U32(i)];
  const F32 p2 = mFilter[U32(i + 1)];
  // An end segment has no outer neighbour, so one is extended in a straight line: first knots of
  // 0.2 and 0.5 give p0 = -0.1.
  const F32 p0 = i == 0 ? p1 + (p1 - p2) : mFilter[U32(i - 1)];
  const F32 p3 = i + 2 == n ? p2 + (p2 - p1) : mFilter[U32(i + 2)];
  // A Catmull-Rom curve can swing past its knots between them, hence the clamp on the result.
  return std::clamp(mCatmullRom(f, p0, p1, p2, p3), 0.0f, 1.0f);
}

bool GuiFilterCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  fitKnotCount();
  return true;
}

void GuiFilterCtrl::onPreRender()
{
  // Picks up a "controlPoints" value changed while the control is awake; a redraw is requested
  // only when the list was rebuilt.
  if (fitKnotCount())
    setUpdate();
}

void GuiFilterCtrl::setKnotFromY(S32 y)
{
  if (mCurKnot < 0 || mCurKnot >= S32(mFilter.size()))
    return;
  const S32 h = mBounds.extent.y;
  // Local y grows downwards, so the top edge is 1 and the bottom 0: at height 200, y = 50 gives
  // 0.75. A pointer outside the control counts as being at the nearer edge.
  mFilter[U32(mCurKnot)] = h > 0 ? 1.0f - F32(std::min(h, std::max(y, 0))) / F32(h) : 0.0f;
}

void GuiFilterCtrl::onMouseDown(const GuiEvent& event)
{
  mouseLock();
  setFirstResponder();
  const Point2I p = globalToLocalCoord(event.mousePoint);
  const S32 n = S32(mFilter.size());
  if (n < 2)
    return;
  const F32 spacing = F32(mBounds.extent.x - 4) / F32(n - 1);
  S32 knot = 0;
  if (spacing > 0.0f)
  {
    // Half a spacing is added so that truncation picks the nearest knot: with a spacing of 20, x =
    // 47 gives 2.85 and knot 2, while x = 50 gives knot 3. The range is tested before the cast, so
    // the index stays within the list.
    const F32 at = (spacing * 0.5f + F32(p.x)) / spacing;
    knot = at >= F32(n - 1) ? n - 1 : (at > 0.0f ? S32(at) : 0);
  }
  mCurKnot = knot;
  setKnotFromY(p.y);
  setUpdate();
}

void GuiFilterCtrl::onMouseDragged(const GuiEvent& event)
{
  mouseLock();
  setFirstResponder();
  // Only the height is read, so moving sideways during a drag does not switch to another knot.
  setKnotFromY(globalToLocalCoord(event.mousePoint).y);
  setUpdate();
}

void GuiFilterCtrl::onMouseUp(const GuiEvent&)
{
  mouseUnlock();
  // The command runs on release, once the drag has finished, and not for each step of the drag.
  if (mConsoleCommand && *mConsoleCommand)
    Con::evaluate(mConsoleCommand, false);
}

void GuiFilterCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  // The control may be anywhere and of any size: places are worked out in 64 bits and held to the pixel range,
  // and the curve is drawn over the columns in the update rectangle only.
  const S64 x = offset.x, y = offset.y;
  const S64 w = mBounds.extent.x, h = mBounds.extent.y;
  auto vertex = [](S64 vx, S64 vy) { glVertex2i(mClampToS32(vx), mClampToS32(vy)); };
  const RectI rect(offset, mBounds.extent);
  dglDrawRectFill(rect, ColorI(255, 255, 255, 255));
  dglDrawRect(rect, ColorI(0, 0, 0, 255));

  glColor3f(0.9f, 0.9f, 0.9f);
  glBegin(GL_LINES);
  vertex(x + 2, y + h - 2);
  vertex(x + w - 2, y + 2);
  glEnd();

  glColor3f(0.4f, 0.4f, 0.4f);
  glBegin(GL_LINE_STRIP);
  // Curves narrower than the 2-pixel margins have nothing to draw.
  const S64 span = w - 4;
  // Column j is drawn at x + 2 + j, so the loop starts one pixel left of the update rectangle and
  // runs slightly past its right side, which lets the line strip cross both edges. With a span of
  // zero or less the loop does not run, so the division by span is never reached.
  const S64 first = std::max<S64>(0, S64(updateRect.point.x) - x - 3);
  const S64 last = std::min<S64>(span, S64(updateRect.point.x) + updateRect.extent.x - x);
  for (S64 j = first; j < last; ++j)
  {
    const F32 value = getValue(F32(j) / F32(span));
    vertex(x + 2 + j, y + 2 + mSaturateS32((1.0f - value) * F32(h - 4)));
  }
  glEnd();

  const S32 n = S32(mFilter.size());
  if (n >= 2)
    for (S32 i = 0; i < n; ++i)
    {
      // The corner leaves out the curve's 2-pixel margin, which puts the middle of the 5 by 5
      // square on the curve.
      const S32 kx = mClampToS32(x + mSaturateS32(F32(w - 4) / F32(n - 1) * F32(i)));
      const S32 ky = mClampToS32(y + mSaturateS32(F32(h - 4) - F32(h - 4) * mFilter[U32(i)]));
      dglDrawRectFill(RectI(kx, ky, 5, 5), ColorI(255, 0, 0, 255));
    }

  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2,
              "() Use the getValue method to get all the values in the filter.\n"
              "@return Returns a n-tuple floating-point vector of values for each knot (left to right)")
{
  const Vector<F32>& knots = object->getKnots();
  char* buffer = Con::getReturnBuffer(512);
  buffer[0] = 0;
  size_t length = 0;
  for (U32 i = 0; i < knots.size(); ++i)
  {
    char piece[64];
    const int n = std::snprintf(piece, sizeof(piece), "%1.5f ", double(knots[i]));
    // The terminator needs a byte as well, hence >= and not >. A value from 0 to 1 takes 8
    // characters with its space, so 63 knots use 504 of the 512 bytes.
    if (n < 0 || length + size_t(n) >= 512)
    {
      Con::errorf("GuiFilterCtrl::getValue - the values do not fit the result.");
      break;
    }
    std::memcpy(buffer + length, piece, size_t(n) + 1);
    length += size_t(n);
  }
  return buffer;
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20,
              "( knots ) Sets the knot value for each knot by position.\n"
              "@param knots a vector containing the knot positions for each knot. Each knot has a value between 0.0 "
              "and 1.0.\n@return No return value")
{
  F32 values[GuiFilterCtrl::MaxKnots];
  U32 count = 0;
  // A single argument is a space-separated list of up to 63 values; otherwise each argument is one
  // value, and the limit of 20 arguments leaves room for 18.
  if (argc == 3)
  {
    char text[1024];
    std::snprintf(text, sizeof(text), "%s", argv[2]);
    char* cursor = text;
    while (count < U32(GuiFilterCtrl::MaxKnots))
    {
      while (*cursor == ' ')
        ++cursor;
      if (!*cursor)
        break;
      values[count++] = F32(std::atof(cursor));
      while (*cursor && *cursor != ' ')
        ++cursor;
    }
  }
  else
    for (S32 i = 2; i < argc && count < U32(GuiFilterCtrl::MaxKnots); ++i)
      values[count++] = F32(std::atof(argv[i]));
  if (count < U32(GuiFilterCtrl::MinKnots))
  {
    Con::errorf("GuiFilterCtrl::setValue - a curve needs at least 2 knots.");
    return;
  }
  object->set(values, count);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2,
              "() Resets the filter and places all knots on a line following a 45 degree angle from 0.0 (bottom) on "
              "the left to 1.0 (top) on the right.\n@return No return value")
{
  object->identity();
  // identity() changes only the values, so the redraw has to be requested here.
  object->setUpdate();
}
