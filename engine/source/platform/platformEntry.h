// The process entry's hand-over to the game: the platform's process-wide resources are made around the run.
#pragma once

#include "platform/types.h"

namespace Platform {

/// Makes the glyph rasteriser's shared state, clears the stored window size, runs the game object with the
/// arguments and releases the rasteriser again. Returns the game's exit status (1 when there is no game).
S32 runGame(S32 argc, const char** argv);

} // namespace Platform
