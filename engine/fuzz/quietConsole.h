// For fuzz targets that need the console and nothing else of the engine: the console, started once, prints
// nothing (the loaders report broken files through it, thousands of times a second).
#pragma once

#include "console/console.h"
#include "core/stringTable.h"

namespace Fuzz {

inline void startQuietConsole()
{
  static const bool started = [] {
    StringTable::create();
    Con::init();
    Con::setStdoutEcho(false);
    return true;
  }();
  (void)started;
}

} // namespace Fuzz
