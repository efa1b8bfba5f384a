// Storage routine shared by every Vector instance.
#include "core/tVector.h"

#include "core/rawMemory.h"

bool VectorResize(U32* capacity, U32* count, void** array, U32 newCount, U32 elementSize)
{
  if (newCount == 0) {
    CoreMemory::free(*array);
    *array = nullptr;
    *count = 0;
    *capacity = 0;
    return true;
  }
  // Whole blocks of 16 elements; computed in 64 bits so that neither the element count nor the byte size can wrap.
  const U64 blocks = (U64(newCount) + 15u) / 16u;
  U64 newCapacity = blocks * 16u;
  if (newCapacity > U32_MAX)
    newCapacity = U32_MAX;
  const U64 bytes = newCapacity * U64(elementSize ? elementSize : 1);
  void* grown = CoreMemory::realloc(*array, std::size_t(bytes));
  AssertISV(grown != nullptr, "VectorResize: out of memory");
  if (!grown)
    return false;
  *array = grown;
  *count = newCount;
  *capacity = U32(newCapacity);
  return true;
}
