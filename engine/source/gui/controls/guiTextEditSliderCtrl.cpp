/*
 * Keeps a number in mValue and mirrors it as formatted text in the underlying text edit. Script
 * text goes through setText, which parses, clamps and shows it, while a press first reads the
 * edited text back so that typing counts. A press on an arrow steps the value once and records the
 * zone and time. Dragging past the upper or lower edge sets a signed rate instead. While a zone is
 * held, onRender turns that rate into further steps, so repeating advances with drawn frames until
 * onMouseUp ends it.
 */
#include "gui/controls/guiTextEditSliderCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "math/mathTypes.h"
#include "platform/GLFunctionTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(GuiTextEditSliderCtrl);

namespace {

const char* const kDefaultFormat = "%3.2f";

/// A filled triangle in a colour, untextured.
void fillTriangle(Point2I a, Point2I b, Point2I c, const ColorI& color)
{
  // Blending lets the colour's alpha count, and texturing is off because a bound texture would
  // tint the fill. Neither state is put back afterwards.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_TEXTURE_2D);
  glColor4ub(color.red, color.green, color.blue, color.alpha);
  glBegin(GL_TRIANGLES);
  glVertex2i(a.x, a.y);
  glVertex2i(b.x, b.y);
  glVertex2i(c.x, c.y);
  glEnd();
}

} // namespace

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
{
  mRange.set(0.0f, 1.0f);
  mFormat = StringTable::insert(kDefaultFormat);
}

GuiTextEditSliderCtrl::~GuiTextEditSliderCtrl() = default;

void GuiTextEditSliderCtrl::initPersistFields()
{
  Parent::initPersistFields();
  // Any string is accepted here. It is checked by safeFormat each time a value is shown, so a bad
  // format falls back without the field changing.
  addField("format", TypeString, Offset(mFormat, GuiTextEditSliderCtrl));
  addField("range", TypePoint2F, Offset(mRange, GuiTextEditSliderCtrl));
  addField("increment", TypeF32, Offset(mIncAmount, GuiTextEditSliderCtrl));
}

// The result is handed to snprintf with one double, so a conversion such as %s or %d, or a second
// one, would read an argument that is not there or has another type. "%5.1f" passes, while "%d",
// "%*f" and "%f %f" give the default.
const char* GuiTextEditSliderCtrl::safeFormat(const char* format)
{
  if (!format)
    return kDefaultFormat;
  U32 conversions = 0;
  for (const char* p = format; *p; ++p)
  {
    if (*p != '%')
      continue;
    ++p;
    if (*p == '%')
      continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
      ++p;
    // Widths and precisions of at most two digits keep the text short.
    for (int digits = 0; std::isdigit(static_cast<unsigned char>(*p)); ++digits, ++p)
      if (digits == 2)
        return kDefaultFormat;
    if (*p == '.')
    {
      ++p;
      for (int digits = 0; std::isdigit(static_cast<unsigned char>(*p)); ++digits, ++p)
        if (digits == 2)
          return kDefaultFormat;
    }
    if (*p == 'l')
      ++p;
    // The end of the string is tested on its own because strchr also finds the terminator. It also
    // stops a trailing '%' before the loop steps past the end.
    if (!*p || !std::strchr("fFeEgGaA", *p))
      return kDefaultFormat;
    ++conversions;
  }
  return conversions == 1 ? format : kDefaultFormat;
}

void GuiTextEditSliderCtrl::checkRange()
{
  // NaN compares false with both limits and would slip through, so it is tested by name and
  // becomes the lower limit.
  if (std::isnan(mValue) || mValue < mRange.x)
    mValue = mRange.x;
  else if (mValue > mRange.y)
    mValue = mRange.y;
}

void GuiTextEditSliderCtrl::showValue()
{
  char buffer[20];
  // Text longer than 19 characters is cut to fit. The base setText is called by name because this
  // class's own would parse the text and come back here without end.
  std::snprintf(buffer, sizeof(buffer), safeFormat(mFormat), double(mValue));
  GuiTextEditCtrl::setText(buffer);
}

F32 GuiTextEditSliderCtrl::valueOfText()
{
  char buffer[GuiTextCtrl::MaxTextBytes];
  getText(buffer, sizeof(buffer));
  return F32(std::atof(buffer));
}

void GuiTextEditSliderCtrl::setText(const char* text)
{
  // Null reads as empty text and so as 0, which is then clamped: with a range of 1 to 5, an empty
  // text shows 1.
  mValue = F32(std::atof(text ? text : ""));
  checkRange();
  showValue();
}

void GuiTextEditSliderCtrl::onMouseDown(const GuiEvent& event)
{
  // Typed text does not reach mValue by itself, so the press takes it over before stepping.
  mValue = valueOfText();
  mMouseDownTime = Sim::getCurrentTime();
  GuiControl* parent = getParent();
  if (!parent)
    return;
  const Point2I global = parent->localToGlobalCoord(mBounds.point);
  if (event.mousePoint.x <= global.x + mBounds.extent.x - ArrowZoneWidth)
  {
    Parent::onMouseDown(event);
    return;
  }
  // The exact middle belongs to the up arrow: with the top at 100 and a height of 20, y = 110
  // steps up and 111 steps down.
  if (event.mousePoint.y > global.y + mBounds.extent.y / 2)
  {
    mTextAreaHit = ArrowDown;
    mValue -= mIncAmount;
    mIncCounterRate = -0.15f;
  }
  else
  {
    mTextAreaHit = ArrowUp;
    mValue += mIncAmount;
    mIncCounterRate = 0.15f;
  }
  checkRange();
  showValue();
  mouseLock();
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiEvent& event)
{
  // A held arrow keeps its zone and its timing wherever the mouse moves.
  if (mTextAreaHit == ArrowUp || mTextAreaHit == ArrowDown)
    return;
  mTextAreaHit = Slider;
  GuiControl* parent = getParent();
  if (!parent)
    return;
  const Point2I global = parent->localToGlobalCoord(mBounds.point);
  const S32 height = mBounds.extent.y;
  F32 distance = F32(DragDistance);
  const S32 y = event.mousePoint.y;
  if (y < global.y)
  {
    if (global.y < DragDistance)
      distance = F32(global.y);
    // The rate grows with the distance above the edge: with the top at 300 and a distance of 100,
    // y = 250 gives 1 - (250 - 200) / 100 = 0.5. When less room lies above, the distance shrinks
    // so that full speed is still reached at the canvas edge. With no room, the rate is 1 and the
    // division is skipped.
    mIncCounterRate = global.y <= 0 ? 1.0f : 1.0f - F32(y - (global.y - distance)) / distance;
  }
  else if (y <= global.y + height)
  {
    // Back inside the control, the value stops changing and the drag goes to the text edit.
    mTextAreaHit = None;
    Parent::onMouseDragged(event);
    return;
  }
  else
  {
    GuiCanvas* root = getRoot();
    const S32 canvasHeight = root ? root->getExtent().y : global.y + height + DragDistance;
    const S32 below = canvasHeight - height - global.y;
    if (below < DragDistance)
      distance = F32(below);
    mIncCounterRate = below > 0 ? -F32(y - height - global.y) / distance : -1.0f;
  }
  mIncCounterRate = std::max(-1.0f, std::min(mIncCounterRate, 1.0f));
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiEvent& event)
{
  SimObjectPtr<GuiControl> self(this);
  mIncCounterRate = 0.0f;
  mouseUnlock();
  Parent::onMouseUp(event);
  if (!self)
    return;
  if (!cursorInControl() && mConsoleCommand && *mConsoleCommand)
  {
    // The command is copied because the script it runs may change the field or delete the control,
    // which is also why self is tested again afterwards.
    const std::string command(mConsoleCommand);
    Con::evaluate(command.c_str(), false);
  }
  if (self)
    mTextAreaHit = None;
}

void GuiTextEditSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  if (mTextAreaHit != None)
  {
    const S32 held = S32(Sim::getCurrentTime() - mMouseDownTime);
    if (held > RepeatDelayMs || mTextAreaHit == Slider)
    {
      if (mTextAreaHit != Slider)
      {
        // The rate rises by 0.15 for each 750 ms held: 0.15 from just after 750 ms, 0.30 at 1500
        // ms, and the limit of 1 from the seventh period.
        const S32 steps = held / RepeatDelayMs;
        if (steps >= 1)
        {
          const F32 rate = 0.15f * F32(steps) * (mTextAreaHit == ArrowUp ? 1.0f : -1.0f);
          mIncCounterRate = std::max(-1.0f, std::min(rate, 1.0f));
        }
      }
      // The counter gathers fractions of a step per frame. At 0.15 it reaches 1.05 on the seventh
      // frame, the value moves by one increment and 0.05 carries over, so a frame never adds more
      // than one increment.
      mIncCounter += mIncCounterRate;
      if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
      {
        mValue = mIncCounterRate > 0.0f ? mValue + mIncAmount : mValue - mIncAmount;
        mIncCounter = mIncCounter > 0.0f ? mIncCounter - 1.0f : mIncCounter + 1.0f;
        checkRange();
        showValue();
      }
    }
  }

  // The text is drawn after the step so that this frame already shows the new value, and the
  // arrows go on top of it.
  Parent::onRender(offset, updateRect);

  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  // The arrows sit inside the window (the control is drawn), a few pixels from its right edge and its middle;
  // the edge and middle are held two dozen pixels inside the S32 range so that those few pixels cannot overflow.
  const auto inner = [](S64 v) { return S32(std::clamp<S64>(v, S64(S32_MIN) + 32, S64(S32_MAX) - 32)); };
  const S32 height = inner(mBounds.extent.y);
  const S32 zone = inner(S64(offset.x) + mBounds.extent.x - ArrowZoneWidth);
  const S32 middle = inner(S64(offset.y) + height / 2);
  dglDrawRectFill(Point2I(zone + 1, offset.y + 1), Point2I(zone + 13, offset.y + height - 1), profile->mFillColor);
  dglDrawLine(zone, offset.y, zone, offset.y + height, profile->mFontColors[0]);
  dglDrawLine(zone, middle, zone + ArrowZoneWidth, middle, profile->mFontColors[0]);

  const ColorI black(0, 0, 0);
  const S32 upPressed = mTextAreaHit == ArrowUp ? 1 : 0;
  const S32 downPressed = mTextAreaHit == ArrowDown ? 1 : 0;
  fillTriangle(Point2I(zone + 7, offset.y + 2 - upPressed), Point2I(zone + 11, middle - 1 + upPressed),
               Point2I(zone + 3, middle - 1 + upPressed), black);
  fillTriangle(Point2I(zone + 7, offset.y + height - 2 + downPressed), Point2I(zone + 11, middle + 2 - downPressed),
               Point2I(zone + 3, middle + 2 - downPressed), black);
}
