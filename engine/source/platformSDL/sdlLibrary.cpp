// The SDL library table: the stand-ins that load SDL on first use, and the loader.
#include "platformSDL/sdlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

#include "console/console.h"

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
  void* handle = dlopen(kFileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
  {
    gFailed = true;
    const char* why = dlerror();
    Con::errorf("Could not load the SDL library %s: %s", kFileName, why ? why : "not found");
    return false;
  }
  // Every entry is found before any is used, so the table is never half SDL's and half stand-ins.
  SdlFunctionTable loaded;
  const char* missing = nullptr;
#define SDL_ENTRY(name)                                                                                            \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(handle, "SDL_" #name));                              \
  if (!loaded.name && !missing)                                                                                    \
    missing = "SDL_" #name;
#include "platformSDL/sdlLibraryList.h"
#undef SDL_ENTRY
  if (missing)
  {
    gFailed = true;
    Con::errorf("Could not load the SDL library %s: it has no %s", kFileName, missing);
    dlclose(handle);
    return false;
  }
  // The library stays loaded to the end of the process: SDL keeps threads and handlers of its own.
  gSdl = loaded;
  gLoaded = true;
  return true;
}

} // namespace SdlLibrary
