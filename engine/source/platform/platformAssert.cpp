// Day-one assertion engine: warnings go to stderr; fatal assertions print and end the process.
#include "platform/platformAssert.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace PlatformAssert {

bool processAssert(Type type, const char* file, U32 line, const char* message)
{
  const char* kind = type == Warning ? "Warning" : (type == Fatal_ISV ? "Fatal-ISV" : "Fatal");
  std::fprintf(stderr, "%s: (%s @ %u) %s\n", kind, file ? file : "?", line, message ? message : "");
  if (type == Warning)
    return false;
  std::fflush(nullptr);
  _exit(1);
}

} // namespace PlatformAssert
