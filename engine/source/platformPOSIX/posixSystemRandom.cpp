// Random words from the kernel's generator.
#include "platform/platformWindow.h"
#include "platform/timeManager.h"

#include <sys/random.h>

#include <cstdio>

U32 Platform::getSystemRandomU32()
{
  U32 value = 0;
  if (::getrandom(&value, sizeof(value), 0) == ssize_t(sizeof(value)))
    return value;
  // getrandom only fails before the kernel's pool is ready or on very old kernels: fall back to the device.
  if (FILE* device = std::fopen("/dev/urandom", "rb")) {
    const size_t got = std::fread(&value, sizeof(value), 1, device);
    std::fclose(device);
    if (got == 1)
      return value;
  }
  return Platform::getRealMilliseconds() * 2654435761u;
}
