// The font library table and its loader.
#include "platformPOSIX/fontLibraries.h"

#include <dlfcn.h>

#include "console/console.h"

FontFunctionTable gFontFunctions;

namespace FontLibraries {

namespace {
bool gLoaded = false;
bool gFailed = false;

void* open(const char* file)
{
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
  {
    const char* why = dlerror();
    Con::errorf("Could not load the font library %s: %s", file, why ? why : "not found");
  }
  return handle;
}
} // namespace

bool load()
{
  if (gLoaded)
    return true;
  if (gFailed)
    return false;
  gFailed = true;
  void* freeType = open(kFreeTypeFile);
  void* fontconfig = freeType ? open(kFontconfigFile) : nullptr;
  if (!freeType || !fontconfig)
  {
    if (freeType)
      dlclose(freeType);
    return false;
  }
  // Every entry is found before any is used.
  FontFunctionTable loaded;
  const char* missing = nullptr;
  const char* missingFrom = nullptr;
  void* const FreeType = freeType;
  void* const Fontconfig = fontconfig;
#define FONT_ENTRY(library, name)                                                                                  \
  loaded.name##Entry = reinterpret_cast<decltype(loaded.name##Entry)>(dlsym(library, #name));                      \
  if (!loaded.name##Entry && !missing)                                                                             \
  {                                                                                                                \
    missing = #name;                                                                                               \
    missingFrom = library == FreeType ? kFreeTypeFile : kFontconfigFile;                                           \
  }
  VORANT_FONT_FUNCTIONS(FONT_ENTRY)
#undef FONT_ENTRY
  if (missing)
  {
    Con::errorf("Could not load the font library %s: it has no %s", missingFrom, missing);
    dlclose(fontconfig);
    dlclose(freeType);
    return false;
  }
  // Loaded to the end of the process: faces and configurations may outlive any one font.
  gFontFunctions = loaded;
  gFailed = false;
  gLoaded = true;
  return true;
}

} // namespace FontLibraries
