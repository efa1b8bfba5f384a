// HTTP responses as a server might send them, cut into blocks at places the input chooses (its first two bytes
// seed the block sizes, up to the socket layer's 1500 bytes each), read by one HTTP object from status line to
// the end of the connection. The sanitizers check the line splitting, the chunk bookkeeping and the saved
// partial lines; the line length limit keeps memory bounded whatever the input.
#include "fuzzSupport.h"

#include "game/net/httpObject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static HTTPObject* object = nullptr;
  if (!object) {
    object = new HTTPObject;
    object->registerObject();
  }
  if (size < 2)
    return 0;
  U32 seed = U32(data[0]) | U32(data[1]) << 8;
  data += 2;
  size -= 2;

  object->beginResponse();
  for (size_t at = 0; at < size;) {
    seed = seed * 1103515245u + 12345u;
    const size_t block = std::min<size_t>(1 + (seed >> 16) % 1500, size - at);
    object->processReceive(data + at, U32(block));
    at += block;
  }
  object->onDisconnect();
  return 0;
}
