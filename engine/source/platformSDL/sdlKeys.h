// Translation of SDL keyboard scancodes into the engine's key codes and modifier bits, and the cursor and
// relative-motion helpers that the event pump shares with the input code.
#pragma once

#include "platform/platformInput.h"

namespace SDLInput {

/// The engine key code of an SDL scancode; 0 for keys the engine does not number.
KeyCode keyCodeFromScancode(S32 scancode);

/// The modifier bit that a modifier key sets while it is down (SI_LSHIFT ... SI_RALT), or 0 for other keys.
U32 modifierBitOfKey(KeyCode key);

/// The system cursor shows while its display count is not negative. showCursor raises the count until it is
/// not negative, hideCursor lowers it until it is negative (Input::setCursorState moves it one step).
void showCursor();
void hideCursor();

/// While the mouse is locked with SDL's relative mode, motion arrives as distances and becomes axis moves.
bool isRelativeMouseMode();
void postRelativeMotion(S32 dx, S32 dy);

/// The joystick manager of the Input front end: made by Input::init, gone with Input::destroy.
void initInputManager();
void destroyInputManager();

} // namespace SDLInput
