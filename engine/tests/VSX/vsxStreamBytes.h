// Hand-built stream fixtures: bytes appended value by value, little-endian, exactly as the stored formats lay
// them out (nothing here goes through the engine's writers).
#pragma once

#include "platform/types.h"

#include <cstring>
#include <string>
#include <vector>

// Each append method adds to the end of one byte vector and returns the object, so a chain of
// calls reads in stream order; nothing is padded or checked, and get() hands out the vector
// itself, not a copy.
class StreamBytes
{
public:
  StreamBytes& tag(const char* fourChars)
  {
    for (int i = 0; i < 4; i++)
      mBytes.push_back(U8(fourChars[i]));
    return *this;
  }
  StreamBytes& u32(U32 v)
  {
    // Shifting puts the low byte first whatever the host's byte order: 0x0302 becomes 02 03 00 00.
    for (int i = 0; i < 4; i++)
      mBytes.push_back(U8(v >> (8 * i)));
    return *this;
  }
  StreamBytes& s32(S32 v) { return u32(U32(v)); }
  StreamBytes& f32(F32 v)
  {
    U32 bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
  }
  StreamBytes& f32x2(F32 x, F32 y) { return f32(x).f32(y); }
  StreamBytes& b(bool v)
  {
    mBytes.push_back(v ? 1 : 0);
    return *this;
  }
  StreamBytes& u8(U8 v)
  {
    mBytes.push_back(v);
    return *this;
  }
  StreamBytes& str(const std::string& text)
  {
    // The length takes a single byte, so text must stay within 255 bytes; an empty string is just
    // a zero byte.
    mBytes.push_back(U8(text.size()));
    mBytes.insert(mBytes.end(), text.begin(), text.end());
    return *this;
  }
  StreamBytes& bytes(const std::vector<U8>& more)
  {
    mBytes.insert(mBytes.end(), more.begin(), more.end());
    return *this;
  }

  const std::vector<U8>& get() const { return mBytes; }
  size_t size() const { return mBytes.size(); }

private:
  std::vector<U8> mBytes;
};
