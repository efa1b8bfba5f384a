/*
 * Draws a colour field with a movable selector and takes the picked colour from the screen rather
 * than computing it. Mouse events and script move the selector, which only marks the position as
 * changed and asks for a repaint. The next render draws the field, reads the pixel at the selector
 * into the pick colour and, if asked to, runs the action. The pick colour is thus as fresh as the
 * last render after a move. The palette mode has no selector drawing or read-back and stands for
 * its base colour; the dropper mode draws nothing itself and reads what lies beneath.
 */
#include "gui/controls/guiColorPicker.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformWindow.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_CONOBJECT(GuiColorPickerCtrl);

namespace {

// These strings are the values scripts give the DisplayMode field, so their spelling is part of
// the script interface.
const EnumTable::Enums sPickModeEnums[] = {
  {GuiColorPickerCtrl::pPallet, "Pallet"},
  {GuiColorPickerCtrl::pHorizColorRange, "HorizColor"},
  {GuiColorPickerCtrl::pVertColorRange, "VertColor"},
  {GuiColorPickerCtrl::pHorizColorBrightnessRange, "HorizBrightnessColor"},
  {GuiColorPickerCtrl::pVertColorBrightnessRange, "VertBrightnessColor"},
  {GuiColorPickerCtrl::pBlendColorRange, "BlendColor"},
  {GuiColorPickerCtrl::pHorizAlphaRange, "HorizAlpha"},
  {GuiColorPickerCtrl::pVertAlphaRange, "VertAlpha"},
  {GuiColorPickerCtrl::pDropperBackground, "Dropper"},
};
const EnumTable sPickModeTable(S32(sizeof(sPickModeEnums) / sizeof(sPickModeEnums[0])), sPickModeEnums);

/// The hue stops: white twice, then magenta round to red, then black. The colour ranges use the seven from
/// magenta on, the brightness ranges all nine.
const ColorI sHueStops[9] = {
  ColorI(255, 255, 255), ColorI(255, 255, 255), ColorI(255, 0, 255), ColorI(0, 0, 255), ColorI(0, 255, 255),
  ColorI(0, 255, 0),     ColorI(255, 255, 0),   ColorI(255, 0, 0),   ColorI(0, 0, 0),
};
// Skipping the two whites leaves seven stops, magenta to black, which make six segments; the last
// runs from red to black.
const ColorI* const sColorRangeStops = sHueStops + 2;
constexpr U32 kColorRangeStopCount = 7;
constexpr U32 kBrightnessRangeStopCount = 9;

const ColorF sClear(0.0f, 0.0f, 0.0f, 0.0f);
const ColorF sBlack(0.0f, 0.0f, 0.0f, 1.0f);
const ColorF sWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ColorI sSelectorColor(255, 255, 255, 191);

ColorF toColorF(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

void beginSmoothFill()
{
  // Smooth shading interpolates the vertex colours, and texturing is off so that no bound texture
  // mixes with them. Blending lets the clear-to-black overlays darken what is already drawn. This
  // must run before glBegin, as OpenGL rejects these state changes inside a begin/end pair.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
}

void vertex(const ColorF& colour, S32 x, S32 y)
{
  glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
  glVertex2i(x, y);
}

/// A rectangle whose colour runs between its four corners' colours.
void blendBox(const RectI& r, const ColorF& topLeft, const ColorF& topRight, const ColorF& bottomRight,
              const ColorF& bottomLeft)
{
  // The corners go round the rectangle in order, starting at the top left; swapping two of them
  // would make the quad cross itself.
  beginSmoothFill();
  const S32 right = r.point.x + r.extent.x;
  const S32 bottom = r.point.y + r.extent.y;
  glBegin(GL_QUADS);
  vertex(topLeft, r.point.x, r.point.y);
  vertex(topRight, right, r.point.y);
  vertex(bottomRight, right, bottom);
  vertex(bottomLeft, r.point.x, bottom);
  glEnd();
}

/// The rectangle split into equal segments, one for each pair of neighbouring stops, each running from its first
/// stop to its second (left to right, or top to bottom); the last segment reaches the far edge.
void blendRange(const RectI& r, bool vertical, const ColorI* stops, U32 stopCount)
{
  const S32 segments = S32(stopCount) - 1;
  // An area 139 wide with seven stops gives 138 / 6 = 23 per segment, and the last one, running to
  // the far edge, gets 24. If the area is too short the length is 0: the earlier segments collapse
  // and the last pair of stops fills it all.
  const S32 length = ((vertical ? r.extent.y : r.extent.x) - 1) / segments;
  const S32 start = vertical ? r.point.y : r.point.x;
  const S32 end = start + (vertical ? r.extent.y : r.extent.x);
  beginSmoothFill();
  glBegin(GL_QUADS);
  for (S32 i = 0; i < segments; ++i)
  {
    const S32 from = start + i * length;
    const S32 to = i + 1 == segments ? end : from + length;
    const ColorF first = toColorF(stops[i]);
    const ColorF second = toColorF(stops[i + 1]);
    if (vertical)
    {
      vertex(first, r.point.x, from);
      vertex(first, r.point.x + r.extent.x, from);
      vertex(second, r.point.x + r.extent.x, to);
      vertex(second, r.point.x, to);
    }
    else
    {
      vertex(first, from, r.point.y);
      vertex(second, to, r.point.y);
      vertex(second, to, r.point.y + r.extent.y);
      vertex(first, from, r.point.y + r.extent.y);
    }
  }
  glEnd();
}

/// The colour drawn at a point of the canvas, read back from the buffer being drawn into. Drawing still queued is
/// finished first; the point is scaled from window to drawable pixels (they differ on scaling screens) and kept
/// inside the frame buffer.
ColorF readCanvasPixel(const Point2I& point)
{
  S32 windowWidth = 0, windowHeight = 0;
  Platform::getWindowSize(windowWidth, windowHeight);
  S32 drawableWidth = 0, drawableHeight = 0;
  Platform::getDrawableSize(drawableWidth, drawableHeight);
  // Sizes of zero would divide by zero below and leave no pixel to read, so black is returned
  // instead.
  if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
    return sBlack;

  const S64 x = S64(point.x) * drawableWidth / windowWidth;
  const S64 y = S64(point.y) * drawableHeight / windowHeight;
  const S32 column = S32(std::clamp<S64>(x, 0, drawableWidth - 1));
  // OpenGL counts rows from the bottom. With a window of 800 by 600 and a drawable of 1600 by
  // 1200, the point 100, 50 scales to 200, 100 and is read at column 200, row 1200 - 100 - 1 =
  // 1099.
  const S32 row = S32(std::clamp<S64>(S64(drawableHeight) - y - 1, 0, drawableHeight - 1));

  glFlush();
  // The pixel was just drawn into the draw buffer and may not be on display yet, so reading is
  // pointed at that buffer. The read buffer and pack alignment are saved and put back, so other
  // code that reads pixels finds its own settings.
  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  GLint readBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glReadBuffer(GLenum(drawBuffer));
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  U8 rgba[4] = {0, 0, 0, 255};
  glReadPixels(column, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glReadBuffer(GLenum(readBuffer));
  // The alpha read is ignored and the result is opaque. The alpha ranges therefore report their
  // value as a grey level in red, green and blue.
  return ColorF(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1.0f);
}

} // namespace

GuiColorPickerCtrl::GuiColorPickerCtrl()
{
  mBounds.extent.set(140, 30);
  mActive = true;
}

void GuiColorPickerCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("ColorPicker");
  addField("BaseColor", TypeColorF, Offset(mBaseColor, GuiColorPickerCtrl));
  // A value set here lasts only until the next read-back overwrites it.
  addField("PickColor", TypeColorF, Offset(mPickColor, GuiColorPickerCtrl));
  addField("SelectorGap", TypeS32, Offset(mSelectorGap, GuiColorPickerCtrl));
  addField("DisplayMode", TypeEnum, Offset(mDisplayMode, GuiColorPickerCtrl), 1, &sPickModeTable);
  addField("ActionOnMove", TypeBool, Offset(mActionOnMove, GuiColorPickerCtrl));
  endGroup("ColorPicker");
}

// ---- value -----------------------------------------------------------------------------------------------------

const char* GuiColorPickerCtrl::getScriptValue()
{
  // Rendering never updates the pick colour in palette mode, so the base colour is the value
  // there.
  const ColorF& colour = mDisplayMode == pPallet ? mBaseColor : mPickColor;
  char* buffer = Con::getReturnBuffer(256);
  // The buffer holds even the largest floats: 47 characters each with sign and six decimals, 191
  // with the spaces.
  std::snprintf(buffer, 256, "%f %f %f %f", colour.red, colour.green, colour.blue, colour.alpha);
  return buffer;
}

void GuiColorPickerCtrl::setScriptValue(const char* value)
{
  if (!value)
    return;
  // Components the text does not give keep their values.
  F32 c[4] = {mBaseColor.red, mBaseColor.green, mBaseColor.blue, mBaseColor.alpha};
  std::sscanf(value, "%f %f %f %f", &c[0], &c[1], &c[2], &c[3]);
  // The value always goes to the base colour, so outside palette mode getScriptValue does not give
  // it back. Among the selector modes only the blend range draws with it, as its top right corner.
  mBaseColor = ColorF(c[0], c[1], c[2], c[3]);
  setUpdate();
}

// ---- selector --------------------------------------------------------------------------------------------------

void GuiColorPickerCtrl::setSelectorPos(const Point2I& pos)
{
  // A control of 140 by 30 allows x from 1 to 137 and y from 1 to 28. The render reads one pixel
  // further right, at 2 to 138, so the sample stays off the border. The dropper has no border and
  // uses the whole control.
  const RectI area = mDisplayMode == pDropperBackground
                       ? RectI(0, 0, getExtent().x, getExtent().y)
                       : RectI(1, 1, getExtent().x - 3, getExtent().y - 2);
  auto clampInto = [](S32 v, S32 start, S32 size) {
    // A size below 1 counts as 1, so in a tiny control the selector rests at the area's start.
    const S32 last = start + std::max(size, 1) - 1;
    return std::max(start, std::min(v, last));
  };
  mSelectorPos.set(clampInto(pos.x, area.point.x, area.extent.x), clampInto(pos.y, area.point.y, area.extent.y));
  // Set even if the clamped position is the old one, so calling this again also forces a new
  // read-back.
  mPositionChanged = true;
  setUpdate();
}

void GuiColorPickerCtrl::drawSelector(const RectI& bounds, const Point2I& selector, S32 kind)
{
  // Kind 0 is the horizontal line, any other kind the vertical one. Both lines break around the
  // selector because the pixel there is read back after they are drawn; without the gap their
  // translucent white could tint the picked colour.
  const S32 gap = 2 * mSelectorGap;
  const S32 left = bounds.point.x;
  const S32 top = bounds.point.y;
  const S32 right = bounds.point.x + bounds.extent.x - 1;
  const S32 bottom = bounds.point.y + bounds.extent.y - 1;
  if (kind == 0)
  {
    if (selector.x == left)
      return;
    // The selector passed in lies one row below the stored position, while the read-back uses the
    // stored row; one less puts the line on that row.
    const S32 y = selector.y - 1;
    dglDrawLine(left, y, selector.x - gap, y, sSelectorColor);
    dglDrawLine(selector.x + gap, y, right, y, sSelectorColor);
  }
  else
  {
    if (selector.y != top)
      dglDrawLine(selector.x, top, selector.x, selector.y - gap - 1, sSelectorColor);
    if (selector.y != bottom)
      dglDrawLine(selector.x, selector.y + gap, selector.x, bottom, sSelectorColor);
  }
}

// ---- drawing ---------------------------------------------------------------------------------------------------

void GuiColorPickerCtrl::renderColorBox(const RectI& bounds)
{
  if (mProfile && mProfile->mBorder)
    dglDrawRect(bounds, mProfile->mBorderColor);

  const RectI inner(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 1, bounds.extent.y - 1);
  const Point2I selector(bounds.point.x + mSelectorPos.x + 1, bounds.point.y + mSelectorPos.y + 1);

  switch (mDisplayMode)
  {
  case pPallet:
    // Clamping keeps the byte conversion in range, and the added half rounds to nearest: 0.5
    // becomes 128, and 1.0 gives 255.5, cut to 255.
    dglDrawRectFill(inner, ColorI(U8(std::clamp(mBaseColor.red, 0.0f, 1.0f) * 255.0f + 0.5f),
                                  U8(std::clamp(mBaseColor.green, 0.0f, 1.0f) * 255.0f + 0.5f),
                                  U8(std::clamp(mBaseColor.blue, 0.0f, 1.0f) * 255.0f + 0.5f),
                                  U8(std::clamp(mBaseColor.alpha, 0.0f, 1.0f) * 255.0f + 0.5f)));
    break;
  case pHorizColorRange:
    blendRange(inner, false, sColorRangeStops, kColorRangeStopCount);
    drawSelector(bounds, selector, 1);
    break;
  case pVertColorRange:
    blendRange(inner, true, sColorRangeStops, kColorRangeStopCount);
    drawSelector(bounds, selector, 0);
    break;
  case pHorizColorBrightnessRange:
  {
    blendRange(inner, false, sHueStops, kBrightnessRangeStopCount);
    const RectI shade(inner.point.x, inner.point.y + 1, inner.extent.x, inner.extent.y - 2);
    // The overlay runs from clear at the top to black at the bottom, so x picks the hue and y the
    // darkness.
    blendBox(shade, sClear, sClear, sBlack, sBlack);
    // Blending gets close to black only at the very edge; this two-row strip makes pure black
    // pickable. In a control 30 high it covers rows 28 and 29.
    dglDrawRect(RectI(shade.point.x, shade.point.y + shade.extent.y - 1, shade.extent.x, 2), ColorI(0, 0, 0));
    drawSelector(bounds, selector, 0);
    drawSelector(bounds, selector, 1);
    break;
  }
  case pVertColorBrightnessRange:
    blendRange(inner, true, sHueStops, kBrightnessRangeStopCount);
    // Here the hue runs downwards, so the darkening goes from left to right.
    blendBox(inner, sClear, sBlack, sBlack, sClear);
    drawSelector(bounds, selector, 0);
    drawSelector(bounds, selector, 1);
    break;
  case pBlendColorRange:
    // White to the base colour along the top and black along the bottom gives the tints and shades
    // of one hue.
    blendBox(inner, sWhite, mBaseColor, sBlack, sBlack);
    drawSelector(bounds, selector, 0);
    drawSelector(bounds, selector, 1);
    break;
  case pHorizAlphaRange:
    blendBox(inner, sBlack, sWhite, sWhite, sBlack);
    drawSelector(bounds, selector, 1);
    break;
  case pVertAlphaRange:
    blendBox(inner, sBlack, sBlack, sWhite, sWhite);
    drawSelector(bounds, selector, 0);
    break;
  default: // Dropper: nothing of its own
    break;
  }
}

void GuiColorPickerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  renderColorBox(RectI(offset, getExtent()));

  if (mPositionChanged)
  {
    // Cleared before the action runs, so that a selector move made by the action's script still
    // gets its read-back in the next render.
    mPositionChanged = false;
    if (mDisplayMode != pPallet)
    {
      // The colour under the selector as this control (and what lies beneath it) drew it, before the children.
      mPickColor = readCanvasPixel(Point2I(offset.x + mSelectorPos.x + 1, offset.y + mSelectorPos.y));
      if (mActionOnMove)
      {
        // The action may delete the control in the middle of its render; the children must then
        // not be drawn.
        SimObjectPtr<GuiColorPickerCtrl> self(this);
        onAction();
        if (!self)
          return;
      }
    }
  }
  renderChildControls(offset, updateRect);
}

// ---- mouse -----------------------------------------------------------------------------------------------------

void GuiColorPickerCtrl::onMouseDown(const GuiEvent& event)
{
  if (!mActive || mDisplayMode == pDropperBackground)
    return;
  // Locking the mouse keeps the drag coming here when the pointer leaves the control;
  // setSelectorPos then holds the selector at the edge.
  mouseLock(this);
  if (mProfile && mProfile->mCanKeyFocus)
    setFirstResponder();
  if (mDisplayMode != pPallet)
    setSelectorPos(globalToLocalCoord(event.mousePoint));
  mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiEvent& event)
{
  // The dropper follows a drag without a press of its own, since onMouseDown ignores that mode.
  if (mActive && mDisplayMode != pPallet && (mMouseDown || mDisplayMode == pDropperBackground))
    setSelectorPos(globalToLocalCoord(event.mousePoint));
  // With ActionOnMove set, the render runs the main action for each move instead, once the new
  // colour is known.
  if (!mActionOnMove)
    execAltConsoleCallback();
}

void GuiColorPickerCtrl::onMouseMove(const GuiEvent& event)
{
  // Only the dropper tracks plain hovering; the other modes need a press first.
  if (mActive && mDisplayMode == pDropperBackground)
    setSelectorPos(globalToLocalCoord(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseUp(const GuiEvent&)
{
  SimObjectPtr<GuiColorPickerCtrl> self(this);
  if (mActive && mMouseDown && mDisplayMode != pDropperBackground)
  {
    // Cleared before the action, which may delete the control. A release without a press that
    // began here runs no action.
    mMouseDown = false;
    onAction();
  }
  else if (mActive && mDisplayMode == pDropperBackground)
    execAltConsoleCallback();
  // The action may have deleted the control.
  if (self)
    mouseUnlock();
}

void GuiColorPickerCtrl::onMouseEnter(const GuiEvent&)
{
  mMouseOver = true;
}

void GuiColorPickerCtrl::onMouseLeave(const GuiEvent&)
{
  mMouseOver = false;
}

// ---- console methods -------------------------------------------------------------------------------------------

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2,
              "() Gets the current position of the selector\n@return Returns the position of the selector as "
              "space-separted x,y coordinates.")
{
  char* buffer = Con::getReturnBuffer(64);
  // Two 32-bit numbers with signs, a space and the terminator need 24 characters at most.
  std::snprintf(buffer, 64, "%d %d", object->getSelectorPos().x, object->getSelectorPos().y);
  return buffer;
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3,
              "(\"x y\")Sets the current position of the selector@param The coordinates with space-separated "
              "formating.\n@return No return value.")
{
  Point2I pos(0, 0);
  // Numbers missing from the text stay 0 and are then clamped: "7" gives 7, 0, which becomes 7, 1
  // in a mode with a border, if the control is wide enough.
  std::sscanf(argv[2], "%d %d", &pos.x, &pos.y);
  object->setSelectorPos(pos);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2,
              "() Forces update of pick color\n@return No return value.")
{
  object->updateColor();
}
