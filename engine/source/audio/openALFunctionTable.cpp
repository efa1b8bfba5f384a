#include "audio/openALFunctionTable.h"

#include "console/console.h"
#include "platform/platformLibrary.h"
#include "platform/platformState.h"

#include <string_view>

const char* const OpenALDefaultLibrary = "libopenal.so.1";

namespace {

// One stub per entry, each with the entry's own signature: a float or double query returns its 0.0 in the
// register the caller reads it from.
#define OPENAL_FUNCTION(returnType, name, params, stub) returnType stub_##name params stub
#include "audio/openALFunctionList.h"
#undef OPENAL_FUNCTION

} // namespace

// The stubs are in place from the start: the table is filled before any code runs.
constinit OpenALFunctionTable gOpenAL = {
#define OPENAL_FUNCTION(returnType, name, params, stub) &stub_##name,
#include "audio/openALFunctionList.h"
#undef OPENAL_FUNCTION
  nullptr,
};

static_assert(sizeof(OpenALFunctionTable) == (OpenALFunctionTable::EntryCount + 1) * sizeof(void*),
              "every entry of the list is one pointer of the table");

void OpenALFunctionTable::setStubs()
{
#define OPENAL_FUNCTION(returnType, name, params, stub) name = &stub_##name;
#include "audio/openALFunctionList.h"
#undef OPENAL_FUNCTION
  module = nullptr;
}

bool OpenALFunctionTable::load(const char* libraryName)
{
  unload();
  void* library = Platform::loadLibrary(libraryName ? libraryName : OpenALDefaultLibrary);
  if (!library)
    return false;

  // Resolve into a scratch table first, so that a failed load never leaves a half-filled table behind.
  OpenALFunctionTable loaded = *this;
  bool missing = false;
#define OPENAL_FUNCTION(returnType, name, params, stub)                                                          \
  if (std::string_view(#name) != "EAXSet" && std::string_view(#name) != "EAXGet")                                \
  {                                                                                                              \
    if (void* address = Platform::findLibrarySymbol(library, #name))                                             \
      loaded.name = reinterpret_cast<returnType(*) params>(address);                                             \
    else                                                                                                         \
    {                                                                                                            \
      Con::errorf(" Missing OpenAL function '%s'", #name);                                                       \
      missing = true;                                                                                            \
    }                                                                                                            \
  }
#include "audio/openALFunctionList.h"
#undef OPENAL_FUNCTION
  if (missing)
  {
    Platform::freeLibrary(library);
    return false;
  }

  // The EAX extension entries come through the library's own look-up; without them the load still stands.
  if (void* address = loaded.alGetProcAddress("EAXSet"))
    loaded.EAXSet = reinterpret_cast<decltype(loaded.EAXSet)>(address);
  else
    Con::errorf(" Missing OpenAL Extension function '%s'", "EAXSet");
  if (void* address = loaded.alGetProcAddress("EAXGet"))
    loaded.EAXGet = reinterpret_cast<decltype(loaded.EAXGet)>(address);
  else
    Con::errorf(" Missing OpenAL Extension function '%s'", "EAXGet");

  loaded.module = library;
  *this = loaded;
  PlatformState::get().openALModule = library;
  return true;
}

void OpenALFunctionTable::unload()
{
  void* library = module;
  setStubs();
  if (library)
  {
    Platform::freeLibrary(library);
    if (PlatformState::get().openALModule == library)
      PlatformState::get().openALModule = nullptr;
  }
}
