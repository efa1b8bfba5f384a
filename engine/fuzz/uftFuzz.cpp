// Font cache files (".uft") from arbitrary bytes: every input either reads as a font or is refused cleanly.
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool startEngine()
{
  StringTable::create();
  Con::init();
  Con::setStdoutEcho(false);
  TextureManager::create();
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool started = startEngine();
  (void)started;
  if (size > (16u << 20))
    return 0;
  std::vector<uint8_t> bytes(data, data + size);
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  GFont font;
  if (font.read(stream))
  {
    // A font that read must also measure and write without trouble.
    font.getStrNWidthPrecise(u"The quick brown fox", 19);
    std::vector<uint8_t> out(size * 2 + 4096);
    MemStream written(U32(out.size()), out.data(), false, true);
    font.write(written);
  }
  return 0;
}
