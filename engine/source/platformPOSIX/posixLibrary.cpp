// Shared libraries through the dynamic loader.
#include "platform/platformLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"

namespace Platform {

bool librariesStayLoaded()
{
  static const bool stay = [] {
    const char* unload = std::getenv("VORANT_UNLOAD_LIBRARIES");
    return !(unload && std::strcmp(unload, "1") == 0);
  }();
  return stay;
}

int libraryLoadFlags()
{
  // Local binding: the library's symbols never resolve the engine's own, nor the other way round.
  return RTLD_NOW | RTLD_LOCAL | (librariesStayLoaded() ? RTLD_NODELETE : 0);
}

void keepLoadedLibrariesToExit()
{
  if (!librariesStayLoaded())
    return;
  // Gather the names first: the loader's list is locked while it is walked, and dlopen takes that lock too.
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && info->dlpi_name[0] == '/')
          static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names)
  {
    // Marks a library that is already loaded as never to be unmapped; its handle count is left as it was.
    if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
      dlclose(handle);
  }
}

void* loadLibrary(const char* fileName)
{
  if (!fileName || !*fileName)
    return nullptr;
  return dlopen(fileName, libraryLoadFlags());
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
