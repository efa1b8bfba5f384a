// Shared libraries through the dynamic loader.
#include "platform/platformLibrary.h"

#include <dlfcn.h>

#include "console/console.h"

namespace Platform {

void* loadLibrary(const char* fileName)
{
  if (!fileName || !*fileName)
    return nullptr;
  // Local binding: the library's symbols never resolve the engine's own, nor the other way round.
  return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void freeLibrary(void* library)
{
  if (library)
    dlclose(library);
}

void* findLibrarySymbol(void* library, const char* name)
{
  if (!library || !name)
    return nullptr;
  return dlsym(library, name);
}

void* loadSystemLibrary(const char* what, const char* fileName)
{
  dlerror();
  void* library = loadLibrary(fileName);
  if (!library)
  {
    const char* why = dlerror();
    Con::errorf("Could not load the %s library %s: %s", what, fileName, why ? why : "not found");
  }
  return library;
}

void* findRequiredSymbol(void* library, const char* what, const char* fileName, const char* name)
{
  void* symbol = findLibrarySymbol(library, name);
  if (!symbol)
    Con::errorf("Could not load the %s library %s: it has no %s", what, fileName, name);
  return symbol;
}

} // namespace Platform
