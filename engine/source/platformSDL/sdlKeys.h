// Translation of SDL keyboard scancodes into the engine's key codes and modifier bits.
#pragma once

#include "platform/platformInput.h"

namespace SDLInput {

/// The engine key code of an SDL scancode; 0 for keys the engine does not number.
KeyCode keyCodeFromScancode(S32 scancode);

/// The modifier bit that a modifier key sets while it is down (SI_LSHIFT ... SI_RALT), or 0 for other keys.
U32 modifierBitOfKey(KeyCode key);

} // namespace SDLInput
