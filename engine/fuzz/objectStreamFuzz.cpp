// Binary object streams (loadObject): a record restores into registered objects or into nothing at all. Every
// object it makes is deleted again, so the object system stays small from one input to the next.
#include "console/console.h"
#include "console/simBase.h"
#include "core/memStream.h"
#include "core/stringTable.h"

#include <cstdint>
#include <vector>

namespace
{
bool startObjectSystem()
{
  StringTable::create();
  Con::init();
  Con::setStdoutEcho(false);
  Sim::init();
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool ready = startObjectSystem();
  (void)ready;
  if (size > (1u << 20))
    return 0;
  std::vector<U8> bytes(data, data + size);
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  if (SimObject* object = Sim::restoreObjectStream(&stream))
    object->deleteObject();
  return 0;
}
