// The Theora decoder table and its loader.
#include "platformPOSIX/theoraLibrary.h"

#include "platform/platformLibrary.h"

// Looks up the decoder's functions by name into a local table, publishes it only when every entry
// was found, and remembers either outcome for later calls.
TheoraFunctionTable gTheoraFunctions;

namespace TheoraLibrary {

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
  // Set before the attempt, so both early returns below leave the failure remembered and later
  // calls do not try again.
  gFailed = true;
  // Loaded to the end of the process.
  void* library = Platform::loadSystemLibrary("video", kFileName);
  if (!library)
    return false;
  TheoraFunctionTable loaded;
  bool complete = true;
// The lookup stands outside the check, so after one missing name the rest are still looked up.
#define THEORA_ENTRY(name)                                                                                         \
  loaded.name##Entry = reinterpret_cast<decltype(loaded.name##Entry)>(                                             \
    Platform::findRequiredSymbol(library, "video", kFileName, #name));                                             \
  complete = complete && loaded.name##Entry;
  VORANT_THEORA_FUNCTIONS(THEORA_ENTRY)
#undef THEORA_ENTRY
  if (!complete)
    return false;
  gTheoraFunctions = loaded;
  gFailed = false;
  gLoaded = true;
  return true;
}

} // namespace TheoraLibrary
