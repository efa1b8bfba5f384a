// Huffman-coded strings as a bit stream carries them: any bytes decode to a string no longer than the limit (or
// are refused), and a decoded string codes and decodes back to itself.
#include "core/bitStream.h"
#include "core/huffman.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  // The first byte picks the length limit, the rest is the stream.
  const S32 maxLen = data[0];
  std::vector<U8> bytes(data + 1, data + size);
  BitStream in(bytes.data(), S32(bytes.size()));

  char text[256 + 8];
  std::memset(text, 0x55, sizeof(text));
  HuffmanStringCoder& coder = HuffmanStringCoder::get();
  if (!coder.readBuffer(in, text, maxLen))
    return 0;
  const size_t length = strnlen(text, sizeof(text));
  if (length > size_t(maxLen))
    __builtin_trap(); // longer than the limit it was read with

  U8 packet[512] = {};
  BitStream out(packet, sizeof(packet));
  coder.writeBuffer(out, text, maxLen);
  char again[256 + 8];
  BitStream back(packet, sizeof(packet));
  if (!out.isValid() || !coder.readBuffer(back, again, maxLen) || std::strcmp(text, again) != 0)
    __builtin_trap(); // a decoded string must survive its own round trip
  return 0;
}
