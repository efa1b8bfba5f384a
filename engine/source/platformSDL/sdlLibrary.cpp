// The SDL library table: the stand-ins that load SDL on first use, and the loader.
#include "platformSDL/sdlLibrary.h"

#include <type_traits>

#include "platform/platformLibrary.h"

namespace {

bool gLoaded = false;
bool gFailed = false;

/// The stand-in of the entry at Member, with the entry's own argument list: loads SDL and calls the real
/// function, or answers zero when SDL cannot be loaded.
template <auto Member, class F = std::remove_reference_t<decltype(gSdl.*Member)>>
struct LoadOnCall;
template <auto Member, class R, class... A>
struct LoadOnCall<Member, R (*)(A...)>
{
  static R call(A... args)
  {
    if (SdlLibrary::load())
      return (gSdl.*Member)(args...);
    if constexpr (!std::is_void_v<R>)
      return R{};
  }
};

/// Before SDL is loaded no part of it is started.
constexpr Uint32 nothingStarted(Uint32)
{
  return 0;
}

constexpr SdlFunctionTable standIns()
{
  SdlFunctionTable table{};
#define SDL_ENTRY(name) table.name = &LoadOnCall<&SdlFunctionTable::name>::call;
#include "platformSDL/sdlLibraryList.h"
#undef SDL_ENTRY
  table.WasInit = &nothingStarted;
  return table;
}

} // namespace

// Filled before any code runs, so that even a static constructor may call SDL.
constinit SdlFunctionTable gSdl = standIns();

namespace SdlLibrary {

bool isLoaded()
{
  return gLoaded;
}

bool load()
{
  if (gLoaded)
    return true;
  if (gFailed)
    return false;
  gFailed = true;
  // Loaded to the end of the process: SDL keeps threads and handlers of its own.
  void* library = Platform::loadSystemLibrary("SDL", kFileName);
  if (!library)
    return false;
  // Every entry is found before any is used, so the table is never half SDL's and half stand-ins.
  SdlFunctionTable loaded;
  bool complete = true;
#define SDL_ENTRY(name)                                                                                            \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(                                                           \
    Platform::findRequiredSymbol(library, "SDL", kFileName, "SDL_" #name));                                        \
  complete = complete && loaded.name;
#include "platformSDL/sdlLibraryList.h"
#undef SDL_ENTRY
  if (!complete)
    return false;
  gSdl = loaded;
  gFailed = false;
  gLoaded = true;
  // The engine's own handlers turn SIGINT and SIGTERM into its quit request, windowed or not; SDL leaves them be.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return true;
}

} // namespace SdlLibrary
