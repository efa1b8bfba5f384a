/*
 * Walks the three parts of a shape block with separate cursors, checking each read against the end
 * of its part. The caller's buffers are not copied, so they must stay valid until reading is done.
 * Failures don't stop the caller: single reads give zero, skips give null, and the first reason is
 * kept for the loader to check.
 */
#include "ts/tsShapeAlloc.h"

void TSShapeAlloc::beginRead(const U8* words, U32 wordCount, const U8* halves, U32 halfCount, const U8* bytes,
                             U32 byteCount)
{
  mWords = words;
  mHalves = halves;
  mBytes = bytes;
  mAt32 = mAt16 = mAt8 = 0;
  mEnd32 = wordCount;
  mEnd16 = halfCount;
  mEnd8 = byteCount;
  mGuards = 0;
  mGuardMismatches = 0;
  mFailed = false;
  mFailure = "";
}

void TSShapeAlloc::fail(const char* reason)
{
  if (!mFailed)
  {
    mFailed = true;
    mFailure = reason;
  }
}

S32 TSShapeAlloc::read32()
{
  if (mAt32 >= mEnd32)
  {
    fail("the 32-bit part ends early");
    return 0;
  }
  // The index is widened before the multiplication, as a 32-bit byte offset would wrap from word
  // 0x40000000 on.
  const U8* at = mWords + U64(mAt32++) * 4;
  return S32(U32(at[0]) | U32(at[1]) << 8 | U32(at[2]) << 16 | U32(at[3]) << 24);
}

S16 TSShapeAlloc::read16()
{
  if (mAt16 >= mEnd16)
  {
    fail("the 16-bit part ends early");
    return 0;
  }
  const U8* at = mHalves + U64(mAt16++) * 2;
  // The bytes are joined as unsigned and then converted, so FF FF gives -1.
  return S16(U16(at[0] | at[1] << 8));
}

U8 TSShapeAlloc::read8()
{
  if (mAt8 >= mEnd8)
  {
    fail("the 8-bit part ends early");
    return 0;
  }
  return mBytes[mAt8++];
}

const U8* TSShapeAlloc::skip32(U64 n)
{
  if (!has32(n))
  {
    fail("the 32-bit part ends early");
    // Moving the cursor to the end makes later reads of this part fail too, instead of returning
    // values from the wrong place.
    mAt32 = mEnd32;
    return nullptr;
  }
  const U8* at = mWords + U64(mAt32) * 4;
  // The narrowing loses nothing, because has32 has limited n to what remains. This also keeps the
  // cursor at or below the end, which the subtraction in has32 relies on.
  mAt32 += U32(n);
  return at;
}

const U8* TSShapeAlloc::skip16(U64 n)
{
  if (!has16(n))
  {
    fail("the 16-bit part ends early");
    mAt16 = mEnd16;
    return nullptr;
  }
  const U8* at = mHalves + U64(mAt16) * 2;
  mAt16 += U32(n);
  return at;
}

const U8* TSShapeAlloc::skip8(U64 n)
{
  if (!has8(n))
  {
    fail("the 8-bit part ends early");
    mAt8 = mEnd8;
    return nullptr;
  }
  const U8* at = mBytes + mAt8;
  mAt8 += U32(n);
  return at;
}

// The block is little-endian, as is every machine this engine runs on: the copies are plain byte copies.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the shape block is read as little-endian values");

bool TSShapeAlloc::copyOut32(void* out, U64 n)
{
  const U8* at = skip32(n);
  // A zero count skips the copy, so the caller may pass a null array for an empty table.
  if (at && n)
    std::memcpy(out, at, size_t(n) * 4);
  return at != nullptr;
}

bool TSShapeAlloc::copyOut16(void* out, U64 n)
{
  const U8* at = skip16(n);
  if (at && n)
    std::memcpy(out, at, size_t(n) * 2);
  return at != nullptr;
}

bool TSShapeAlloc::copyOut8(void* out, U64 n)
{
  const U8* at = skip8(n);
  if (at && n)
    std::memcpy(out, at, size_t(n));
  return at != nullptr;
}

void TSShapeAlloc::readGuard()
{
  // Each part holds the same running number cut to its own width: guard 300 is 300 as a word and
  // as a half, and 44 as a byte. A mismatch is only counted; the read fails here only when a part
  // runs out.
  const U32 expected = mGuards++;
  const S32 word = read32();
  const S16 half = read16();
  const U8 byte = read8();
  if (U32(word) != expected || U16(half) != U16(expected) || byte != U8(expected))
    mGuardMismatches++;
}
