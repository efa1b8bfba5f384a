// The SDL library table: every SDL call of the engine goes through one process-wide table of function pointers,
// filled when the engine first needs SDL (the first window, message box or clipboard use). Nothing links against
// SDL: a run that never opens a window does not load it, nor the display and sound-server libraries it brings
// with it.
//
// Include this header instead of <SDL2/SDL.h>: it brings SDL's types and constants and turns the SDL function
// names the engine uses (sdlLibraryList.h) into calls through the table. Until the library is loaded each entry
// points at a stand-in that loads it and then makes the call; SDL_WasInit's stand-in answers that nothing is
// started without loading anything. Should the library be missing, the stand-ins answer zero (and nothing
// starts), after one console error.
#pragma once

#include <SDL2/SDL.h>

#ifdef SDL_CreateWindow
#error "sdlLibrary.h must be included before anything that redefines SDL function names"
#endif

struct SdlFunctionTable
{
#define SDL_ENTRY(name) decltype(&::SDL_##name) name;
#include "platformSDL/sdlLibraryList.h"
#undef SDL_ENTRY
};

extern SdlFunctionTable gSdl;

namespace SdlLibrary {
/// The file the table is filled from.
inline constexpr const char* kFileName = "libSDL2-2.0.so.0";
/// Loads the library and fills the table, once; true when the table holds SDL's own functions.
bool load();
/// Whether the table holds SDL's own functions (without trying to load them).
bool isLoaded();
} // namespace SdlLibrary

#include "platformSDL/sdlLibraryCalls.h"
