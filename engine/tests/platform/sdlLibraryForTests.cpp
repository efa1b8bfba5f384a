// The tests call SDL directly as well as through the engine's table: the table is filled before any test runs,
// so that both sides see one library and one state (a window a test opens itself is one the engine sees open).
#include "platformSDL/sdlLibrary.h"

namespace {
const bool gSdlLoaded = SdlLibrary::load();
}
