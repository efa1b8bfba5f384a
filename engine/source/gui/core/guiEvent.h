// The record the canvas hands to every control handler: the last key's character, modifiers and key code, the
// cursor in canvas coordinates and the click count of the last press.
#pragma once

#include "math/mPoint.h"
#include "platform/types.h"

struct GuiEvent
{
  U16 ascii = 0;          ///< the character of the last key event
  U8 modifier = 0;        ///< InputModifier bits as the platform delivered them
  U8 keyCode = 0;         ///< KeyCode of the last key event
  Point2I mousePoint;     ///< canvas (global) coordinates
  U8 mouseClickCount = 0; ///< 1 for a single press, 2 for a double press, ...
};
