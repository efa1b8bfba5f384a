// The game's window-active state, its activation handlers, and the console-bound settings of the time step.
#pragma once

#include "platform/types.h"

namespace Game {

/// The window may be drawn (distinct from the platform's own record of window activation). Initially true.
extern bool windowActive;

/// The main window was resized or restored, or the display changed: input back on, drawing allowed again.
void activate();
/// The window was deactivated or minimised: input off; drawing stops only when clearActive is true.
void deactivate(bool clearActive);

} // namespace Game

/// Bound to "timeScale": factor from real elapsed time to simulation delta.
extern F32 gTimeScale;
/// Bound to "timeAdvance": when not 0, the fixed simulation delta (ms) of every time event.
extern S32 gTimeAdvance;
/// Bound to "frameSkip": when not 0, only every frameSkip-th rendered pass draws fully.
extern S32 gFrameSkip;
/// Bound to "Video::numTexelsLoaded".
extern S32 gTexelsLoaded;
