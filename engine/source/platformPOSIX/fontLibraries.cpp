// The font library table and its loader.
#include "platformPOSIX/fontLibraries.h"

#include "platform/platformLibrary.h"

FontFunctionTable gFontFunctions;

namespace FontLibraries {

namespace {
bool gLoaded = false;
bool gFailed = false;
} // namespace

bool load()
{
  if (gLoaded)
    return true;
  if (gFailed)
    return false;
  gFailed = true;
  // Loaded to the end of the process: faces and configurations may outlive any one font.
  void* const FreeType = Platform::loadSystemLibrary("font", kFreeTypeFile);
  void* const Fontconfig = FreeType ? Platform::loadSystemLibrary("font", kFontconfigFile) : nullptr;
  if (!Fontconfig)
    return false;
  // Every entry is found before any is used.
  FontFunctionTable loaded;
  bool complete = true;
#define FONT_ENTRY(library, name)                                                                                  \
  loaded.name##Entry = reinterpret_cast<decltype(loaded.name##Entry)>(Platform::findRequiredSymbol(                \
    library, "font", library == FreeType ? kFreeTypeFile : kFontconfigFile, #name));                               \
  complete = complete && loaded.name##Entry;
  VORANT_FONT_FUNCTIONS(FONT_ENTRY)
#undef FONT_ENTRY
  if (!complete)
    return false;
  gFontFunctions = loaded;
  gFailed = false;
  gLoaded = true;
  return true;
}

} // namespace FontLibraries
