// The system allocator behind the engine's memory manager.
#include "platform/platformMemory.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace Platform {

void* rawMalloc(std::size_t size)
{
  // Pages keep their blocks 16-byte aligned, so the system memory must be too.
  void* ptr = nullptr;
  if (posix_memalign(&ptr, Memory::Alignment, size ? size : 1) != 0)
    return nullptr;
  return ptr;
}

void rawFree(void* ptr)
{
  std::free(ptr);
}

void* rawRealloc(void* ptr, std::size_t size)
{
  return std::realloc(ptr, size);
}

void configureSystemAllocator()
{
  // glibc adapts its two thresholds as a program frees large blocks, but it trims the top of the heap as soon as
  // more than the trim threshold lies free there, and Mesa's software rasteriser frees a buffer of a few hundred
  // kilobytes at every change of the viewport. Fixed here at the values glibc's own adaptation reaches at most on
  // a 64-bit system: blocks below 32 MB come from the heap, and up to 64 MB may lie free at its top. A player who
  // tunes the allocator through the environment keeps the settings given there.
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && (std::strstr(tunables, "malloc.trim_threshold") || std::strstr(tunables, "malloc.mmap_threshold")))
    return;
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

} // namespace Platform
