// Unicode conversion.
#include "core/unicode.h"

#include "core/frameAllocator.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"

#include <cstring>

namespace {

// Sequence length by lead byte >> 1: 0 for continuation bytes (0x80-0xBF) and the invalid 0xFE/0xFF.
constexpr U8 kSequenceLength[128] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x00-0x3F
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x40-0x7F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x80-0xBF
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 0, // 0xC0-0xFF
};
// The payload bits of a lead byte, by sequence length: 0xE2 begins three bytes and carries 0xE2 &
// 0x0F = 2. Entry 0 is a filler, since length 0 is handled before the lookup.
constexpr U8 kLeadMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
// The smallest code point that needs a sequence of each length; anything below it is an overlong form.
constexpr U32 kMinForLength[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

inline U32 sequenceLength(U8 byte) { return kSequenceLength[byte >> 1]; }
// Compares all bits above the low ten, so exactly 0xD800 to 0xDBFF match; the low test likewise
// takes 0xDC00 to 0xDFFF.
inline bool isHighSurrogate(U32 u) { return (u >> 10) == (0xD800 >> 10); }
inline bool isLowSurrogate(U32 u) { return (u >> 10) == (0xDC00 >> 10); }

} // namespace

// Supplementary code points are replaced, not encoded: U+1F600 becomes kReplacementChar. So do
// lone surrogate values, which are no characters.
UTF32 clampToBMP(UTF32 codePoint)
{
  if (codePoint > 0xFFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return kReplacementChar;
  return codePoint;
}

// The bytes E2 82 AC give 2, then 0x82, then 0x20AC, with length 3. A broken sequence reports
// length 1, so the caller resumes at the very next byte and always moves forward.
UTF32 oneUTF8toUTF32(const UTF8* bytes, U32* length)
{
  PROFILE_SCOPE(oneUTF8toUTF32);
  const U8* b = reinterpret_cast<const U8*>(bytes);
  U32 walked = 1;
  UTF32 result;
  if (b[0] < 0x80) {
    result = b[0];
  } else {
    const U32 n = sequenceLength(b[0]);
    if (n == 0) {
      result = kReplacementChar;
    } else {
      U32 cp = b[0] & kLeadMask[n];
      bool ok = true;
      for (U32 i = 1; i < n; i++) {
        // Anything but a continuation byte (the terminator included) breaks the sequence.
        if (sequenceLength(b[i]) != 0) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (b[i] & 0x3F);
      }
      if (!ok) {
        result = kReplacementChar;
      } else {
        // A complete sequence is consumed whole even when its value is refused: the overlong C0 80
        // gives one replacement character and length 2.
        walked = n;
        result = cp < kMinForLength[n] ? kReplacementChar : clampToBMP(cp);
      }
    }
  }
  if (length)
    *length = walked;
  return result;
}

UTF32 oneUTF16toUTF32(const UTF16* units, U32* length)
{
  PROFILE_SCOPE(oneUTF16toUTF32);
  const U32 u = units[0];
  U32 walked = 1;
  UTF32 result;
  if (isHighSurrogate(u)) {
    // Reading the next unit is within bounds for terminated text, as the terminator is no low
    // surrogate.
    if (isLowSurrogate(units[1])) {
      walked = 2;
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Every pair lies above 0xFFFF, so
      // clampToBMP() turns it into one replacement character for both units.
      result = clampToBMP(0x10000 + ((u & 0x3FF) << 10) + (U32(units[1]) & 0x3FF));
    } else {
      result = kReplacementChar;
    }
  } else if (isLowSurrogate(u)) {
    result = kReplacementChar;
  } else {
    result = u;
  }
  if (length)
    *length = walked;
  return result;
}

// Writes one to three bytes and no terminator.
U32 oneUTF32toUTF8(UTF32 codePoint, UTF8* threeBytes)
{
  PROFILE_SCOPE(oneUTF32toUTF8);
  U32 cp = clampToBMP(codePoint);
  AssertFatal(cp <= 0xFFFF, "Error converting to UTF-8 in oneUTF32toUTF8(). isAboveBMP() should have caught this!");
  const U32 n = cp < 0x80 ? 1 : (cp < 0x800 ? 2 : 3);
  static const U8 marker[4] = {0, 0x00, 0xC0, 0xE0};
  U8* out = reinterpret_cast<U8*>(threeBytes);
  // Fills from the last byte backwards, six bits at a time: 0x20AC gives AC, then 82, and the
  // remaining 2 joins the marker as E2.
  for (U32 i = n - 1; i > 0; i--) {
    out[i] = U8(0x80 | (cp & 0x3F));
    cp >>= 6;
  }
  out[0] = U8(marker[n] | cp);
  return n;
}

// dstLen counts units, terminator included. Text that does not fit is cut off silently, and a null
// source gives an empty string. The result excludes the terminator.
U32 convertUTF8toUTF16(const UTF8* src, UTF16* dst, U32 dstLen)
{
  PROFILE_SCOPE(convertUTF8toUTF16);
  if (dstLen == 0)
    return 0;
  U32 i = 0;
  // The last unit is kept for the terminator.
  while (src && *src && i < dstLen - 1) {
    U32 walked;
    dst[i++] = UTF16(oneUTF8toUTF32(src, &walked));
    src += walked;
  }
  dst[i] = 0;
  return i;
}

U32 convertUTF16toUTF8(const UTF16* src, UTF8* dst, U32 dstLen)
{
  PROFILE_SCOPE(convertUTF16toUTF8);
  if (dstLen == 0)
    return 0;
  U32 written = 0;
  // Goes on only with room for the longest character, three bytes, plus the terminator, so a
  // character is never cut in half.
  while (src && *src && written + 3 < dstLen) {
    U32 walked;
    const UTF32 cp = oneUTF16toUTF32(src, &walked);
    written += oneUTF32toUTF8(cp, dst + written);
    src += walked;
  }
  dst[written] = 0;
  return written;
}

// The caller owns the result and frees it with delete[].
UTF16* convertUTF8toUTF16_create(const UTF8* text)
{
  PROFILE_SCOPE(convertUTF8toUTF16_create);
  if (!text)
    return nullptr;
  // One unit per byte is enough, since each step of the conversion consumes at least one byte and
  // writes one unit.
  const U64 room = U64(std::strlen(text)) + 1;
  AssertFatal(room <= U32_MAX, "convertUTF8toUTF16_create: text too long");
  FrameTemp<UTF16> scratch{U32(room)};
  const U32 n = convertUTF8toUTF16(text, scratch, U32(room));
  UTF16* result = new UTF16[n + 1];
  std::memcpy(result, scratch.address(), (n + 1) * sizeof(UTF16));
  return result;
}

UTF8* convertUTF16toUTF8_create(const UTF16* text)
{
  PROFILE_SCOPE(convertUTF16toUTF8_create);
  if (!text)
    return nullptr;
  // Three bytes per unit is the worst case. Two units give room for 7, which just satisfies the
  // converter's check before the second one: 3 + 3 < 7.
  const U64 room = U64(UTF16Length(text)) * 3 + 1;
  AssertFatal(room <= U32_MAX, "convertUTF16toUTF8_create: text too long");
  FrameTemp<UTF8> scratch{U32(room)};
  const U32 n = convertUTF16toUTF8(text, scratch, U32(room));
  UTF8* result = new UTF8[n + 1];
  std::memcpy(result, scratch.address(), n + 1);
  return result;
}

// Counts units, so a surrogate pair counts as two; null counts as 0.
U32 UTF16Length(const UTF16* text)
{
  if (!text)
    return 0;
  U32 n = 0;
  while (text[n])
    n++;
  return n;
}

const UTF16* UTF16FindFirst(const UTF16* text, UTF16 unit)
{
  if (!text)
    return nullptr;
  for (const UTF16* p = text;; p++) {
    // The match is tested before the end, so searching for 0 finds the terminator.
    if (*p == unit)
      return p;
    if (*p == 0)
      return nullptr;
  }
}

const UTF16* UTF16FindLast(const UTF16* text, UTF16 unit)
{
  if (!text)
    return nullptr;
  const UTF16* found = nullptr;
  for (const UTF16* p = text;; p++) {
    if (*p == unit)
      found = p;
    if (*p == 0)
      return found;
  }
}

// Stops at the terminator when the text has fewer than n code points. The bytes are not validated,
// so the count relies on well-formed text.
const UTF8* UTF8Advance(const UTF8* text, U32 n)
{
  if (!text)
    return nullptr;
  const U8* p = reinterpret_cast<const U8*>(text);
  // Step past n code points: a code point is its lead byte and the continuation bytes after it.
  while (*p && n > 0) {
    p++;
    while (*p >= 0x80 && *p <= 0xBF)
      p++;
    n--;
  }
  return reinterpret_cast<const UTF8*>(p);
}
