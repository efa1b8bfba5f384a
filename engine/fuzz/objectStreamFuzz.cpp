// Binary object streams (loadObject): a record restores into registered objects or into nothing at all, and
// never into part of an object. Every object an input makes is deleted again, so the object system stays small
// from one input to the next.
#include "fuzzSupport.h"

#include "core/memStream.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::vector<U8> bytes(data, data + size);
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  Fuzz::ScriptBudget budget;
  if (SimObject* object = Sim::restoreObjectStream(&stream))
    object->deleteObject();
  return 0;
}
