// Material lists of shape data, in the text and the binary form: whatever the bytes, the read ends, and every name
// it keeps is a plain string with an empty texture slot beside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "dgl/materialList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static bool started = false;
  if (!started)
  {
    started = true;
    StringTable::create();
    Con::init();
    Con::setStdoutEcho(false);
  }
  if (size > 0x7FFFFFFF)
    return 0;
  std::vector<uint8_t> copy(data, data + size);
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  MaterialList list;
  list.read(stream);
  size_t total = 0;
  for (U32 i = 0; i < list.size(); i++)
  {
    total += std::strlen(list.getMaterialName(i));
    if (!list.getMaterial(i).isNull())
      __builtin_trap();
  }
  return total > size ? 1 : 0;
}
