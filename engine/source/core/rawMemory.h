// Raw storage for the foundation containers and allocators.
//
// With the engine allocator build option the storage comes from the engine heap (Memory::alloc/realloc/free);
// otherwise from the system allocator, so that the sanitizer builds see every container buffer. Either way
// blocks are 16-byte aligned on this platform.
#pragma once

#include <cstddef>
#include <cstdlib>

#if defined(VORANT_GLOBAL_ALLOCATOR) && !defined(VORANT_SANITIZE)
#include "platform/platformMemory.h"
#endif

namespace CoreMemory {

inline void* alloc(std::size_t size)
{
#if defined(VORANT_GLOBAL_ALLOCATOR) && !defined(VORANT_SANITIZE)
  return Memory::alloc(size ? size : 1, true);
#else
  return std::malloc(size ? size : 1);
#endif
}

inline void* realloc(void* ptr, std::size_t size)
{
#if defined(VORANT_GLOBAL_ALLOCATOR) && !defined(VORANT_SANITIZE)
  return Memory::realloc(ptr, size ? size : 1);
#else
  return std::realloc(ptr, size ? size : 1);
#endif
}

inline void free(void* ptr)
{
#if defined(VORANT_GLOBAL_ALLOCATOR) && !defined(VORANT_SANITIZE)
  if (ptr)
    Memory::free(ptr);
#else
  std::free(ptr);
#endif
}

} // namespace CoreMemory
