// Mouse input for GUI tests, sent through the canvas's own event path as the platform layer delivers it: the
// pointer moved to a window point, the left button pressed or released, and a click (both at a point).
#pragma once

#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"

namespace CanvasMouse {

inline void moveTo(GuiCanvas* canvas, S32 x, S32 y)
{
  MouseMoveEvent e;
  e.xPos = x;
  e.yPos = y;
  canvas->processMouseMoveEvent(&e);
}

inline void button(GuiCanvas* canvas, bool down)
{
  InputEvent e;
  e.deviceType = MouseDeviceType;
  e.objType = SI_BUTTON;
  e.objInst = U16(KEY_BUTTON0);
  e.action = U8(down ? SI_MAKE : SI_BREAK);
  e.fValue = down ? 1.0f : 0.0f;
  canvas->processInputEvent(&e);
}

inline void click(GuiCanvas* canvas, S32 x, S32 y)
{
  moveTo(canvas, x, y);
  button(canvas, true);
  button(canvas, false);
}

} // namespace CanvasMouse
