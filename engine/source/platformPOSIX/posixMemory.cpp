// The system allocator behind the engine's memory manager.
#include "platform/platformMemory.h"

#include <cstdlib>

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

} // namespace Platform
