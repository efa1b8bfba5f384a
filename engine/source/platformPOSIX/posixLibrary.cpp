// Shared libraries through the dynamic loader.
#include "platform/platformLibrary.h"

#include <dlfcn.h>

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

} // namespace Platform
