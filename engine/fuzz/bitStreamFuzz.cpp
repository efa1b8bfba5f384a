// Bit streams as packets arrive: the input's first bytes are a list of reads, the rest is the packet. Every read
// stays within the buffer whatever the packet holds; ranged reads answer inside their range.
#include "core/bitStream.h"
#include "math/mPoint.h"
#include "platform/event.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

/// Reads the next byte of the read list (0 once it is spent).
struct Script
{
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  U8 next() { return at < size ? data[at++] : 0; }
  U32 next32()
  {
    U32 v = 0;
    for (int i = 0; i < 4; ++i)
      v |= U32(next()) << (8 * i);
    return v;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  // Byte 0: how many bytes of read list follow. The packet is the rest, copied so overruns show.
  const size_t scriptSize = std::min<size_t>(data[0], size - 1);
  Script script{data + 1, scriptSize};
  std::vector<U8> packet(data + 1 + scriptSize, data + size);
  BitStream stream(packet.data(), S32(packet.size()));
  char stringBuffer[256] = {};
  char text[256 + 8];
  bool prefixOn = false;

  for (int step = 0; step < 256 && script.at < script.size; ++step)
  {
    switch (script.next() % 16)
    {
    case 0: stream.readFlag(); break;
    case 1: stream.readInt(S32(script.next() % 33)); break;
    case 2: {
      U32 a = script.next32(), b = script.next32();
      if (a > b)
        std::swap(a, b);
      const U32 v = stream.readRangedU32(a, b);
      if (v < a || v > b)
        __builtin_trap();
      break;
    }
    case 3: {
      S32 a = S32(script.next32()), b = S32(script.next32());
      if (a > b)
        std::swap(a, b);
      const S32 v = stream.readRangedS32(a, b);
      if (v < a || v > b)
        __builtin_trap();
      break;
    }
    case 4: stream.readFloat(S32(script.next() % 33)); break;
    case 5: stream.readSignedFloat(S32(script.next() % 33)); break;
    case 6: {
      const F32 v = stream.readRangedF32(-10.0f, 10.0f, S32(script.next() % 33));
      if (!(v >= -10.0f && v <= 10.0f))
        __builtin_trap();
      break;
    }
    case 7: {
      Point3F normal;
      stream.readNormalVector(&normal, S32(script.next() % 24));
      break;
    }
    case 8: stream.readString(text); break;
    case 9:
      prefixOn = !prefixOn;
      stream.setStringBuffer(prefixOn ? stringBuffer : nullptr);
      break;
    case 10: stream.readClassId(script.next() % 4, script.next() % 4); break;
    case 11: stream.setCurPos(script.next32() % U32(packet.size() * 8 + 16)); break;
    case 12: {
      U8 bytes[64];
      stream.read(U32(script.next() % sizeof(bytes)), bytes);
      break;
    }
    case 13: {
      U8 bits[9];
      stream.readBits(S32(script.next() % 65), bits);
      break;
    }
    case 14: stream.setPosition(script.next32()); break;
    case 15: {
      // a packet is parsed and its remainder checked as a receiver does
      (void)stream.getRemainingByteCount();
      (void)stream.isValid();
      break;
    }
    }
  }
  return 0;
}
