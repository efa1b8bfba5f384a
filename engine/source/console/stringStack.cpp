#include "console/stringStack.h"

#include "console/consoleInternal.h"
#include "core/stringTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

StringStack gStringStack;

static_assert(U32(StringStack::MaxValueLength) == U32(Con::MaxScriptStringLength), "one limit for script strings");

StringStack::StringStack()
{
  mBufferSize = InitialBufferSize;
  mBuffer = new char[mBufferSize];
  mBuffer[0] = 0;
  mReturnBufferSize = InitialReturnBufferSize;
  mReturnBuffer = new char[mReturnBufferSize];
  mReturnBuffer[0] = 0;
  mFrameOffsets[0] = U32(-1);
}

StringStack::~StringStack()
{
  releaseRetired();
  delete[] mBuffer;
  delete[] mReturnBuffer;
}

namespace
{
// The most the buffers grow to: far more than a few values of the longest length, and clear of the 32-bit
// offsets' end. A buffer that cannot grow fails the operation asking for it with std::bad_alloc (a native's call
// fails with a console error).
constexpr U64 kMaxStackBuffer = 0x7FFF0000ull;

char* allocateBuffer(U64 wanted, U64 needed, U32& size)
{
  // Twice the old size if that can be had, else just what is needed.
  for (const U64 attempt : {wanted, needed}) {
    if (attempt > kMaxStackBuffer)
      continue;
    if (char* block = new (std::nothrow) char[attempt]) {
      size = U32(attempt);
      return block;
    }
  }
  throw std::bad_alloc();
}
} // namespace

void StringStack::growBuffer(U32 size)
{
  // Grow geometrically so that building a long text by many small appends copies it only a few times.
  U64 newSize = U64(size) + 2048;
  if (newSize < U64(mBufferSize) * 2)
    newSize = U64(mBufferSize) * 2;
  U32 allocated = 0;
  char* grown = allocateBuffer(newSize, U64(size) + 2048, allocated);
  std::memcpy(grown, mBuffer, mBufferSize);
  mRetired.push_back(mBuffer);
  mNumberText = nullptr;
  mBuffer = grown;
  mBufferSize = allocated;
}

void StringStack::validateReturnBufferSize(U32 size)
{
  if (size <= mReturnBufferSize)
    return;
  U32 allocated = 0;
  char* grown = allocateBuffer(U64(size) + 2048, U64(size) + 2048, allocated);
  std::memcpy(grown, mReturnBuffer, mReturnBufferSize);
  mRetired.push_back(mReturnBuffer);
  mReturnBuffer = grown;
  mReturnBufferSize = allocated;
}

void StringStack::releaseRetired()
{
  mNumberText = nullptr;
  for (char* old : mRetired)
    delete[] old;
  mRetired.clear();
}

// The text is built in a register and stored with one 8-byte store, and the note takes the register: reading
// the text back as one word right after writing it byte by byte would wait for those stores to reach the cache.
inline void StringStack::writeShortNumber(char* out, S32 value)
{
  // the bytes of a text of 1 to 7 characters and its terminator (little-endian: the lowest length + 1 bytes)
  static constexpr U64 kTextMasks[8] = {0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF,
                                        0xFFFFFFFFFFFFFF, ~0ull};
  U64 word;
  U32 length;
  if (__builtin_expect(U32(value) < 10, 1)) {
    word = U64('0' + value);
    length = 1;
  } else {
    // the same numbers come back again and again (an object id, a counter's next value read back): their text is
    // remembered by value in a small table, which is cheaper than making it again
    FormattedNumber& known = mFormatted[U32(value) & (FormattedNumbers - 1)];
    if (known.value == value) {
      word = known.word;
      length = known.length;
    } else {
      length = ScriptNumbers::shortDecimalWord(value, word);
      known.value = value;
      known.length = length;
      known.word = word;
    }
  }
  std::memcpy(out, &word, 8);
  mLen = length;
  mNumberBytes = word;
  mNumberText = out;
  mNumberMask = kTextMasks[length];
  mNumber = value;
}

// The number writers call nothing on their common path (a short whole number written in place with the fast
// paths on), so that they need no saved registers; everything else goes to the general versions after them.
void StringStack::setIntValueGeneral(S32 value)
{
  mDeferred = false;
  if (!gScriptFastPaths || mStart + 32 > mBufferSize || !ScriptNumbers::isShortDecimal(value))
    return setIntValueOther(value);
  writeShortNumber(mBuffer + mStart, value);
}

__attribute__((noinline)) void StringStack::setIntValueOther(S32 value)
{
  mDeferred = false;
  validateBufferSize(mStart + 32);
  char* out = mBuffer + mStart;
  if (!gScriptFastPaths) {
    mLen = U32(ScriptNumbers::formatInt(out, value) - out);
    return;
  }
  if (ScriptNumbers::isShortDecimal(value)) {
    writeShortNumber(out, value);
    return;
  }
  mLen = U32(ScriptNumbers::formatDecimal(out, value) - out);
}

void StringStack::setFloatValue(F64 value)
{
  mDeferred = false;
#if defined(__SSE2__)
  if (gScriptFastPaths && mStart + 32 <= mBufferSize) {
    // the truncating conversion gives 0x80000000 for NaN and values out of range (defined for the instruction,
    // unlike a cast); a whole number converts back to itself, and the range is then one unsigned compare
    const S32 whole = _mm_cvttsd_si32(_mm_set_sd(value));
    if (F64(whole) == value && U32(whole) + 999999u <= 1999998u && !(whole == 0 && std::signbit(value))) {
      writeShortNumber(mBuffer + mStart, whole);
      return;
    }
  }
#else
  if (gScriptFastPaths && mStart + 32 <= mBufferSize && value > -1000000.0 && value < 1000000.0) {
    const S32 whole = S32(value);
    if (F64(whole) == value && !(whole == 0 && std::signbit(value))) {
      writeShortNumber(mBuffer + mStart, whole);
      return;
    }
  }
#endif
  setFloatValueOther(value);
}

__attribute__((noinline)) void StringStack::setFloatValueOther(F64 value)
{
  validateBufferSize(mStart + 32);
  char* out = mBuffer + mStart;
  if (gScriptFastPaths && value > -1000000.0 && value < 1000000.0) {
    // whole numbers below a million print as integers (as formatFloat does); the text and its place are noted,
    // so that a call binding it as an argument or reading it back as a result can take the number
    const S32 whole = S32(value);
    if (F64(whole) == value && !(whole == 0 && std::signbit(value))) {
      writeShortNumber(out, whole);
      return;
    }
  }
  mLen = U32(ScriptNumbers::formatFloat(out, value) - out);
}

void StringStack::setStringValue(const char* text)
{
  mDeferred = false;
  if (!text) {
    validateBufferSize(mStart + 1);
    mBuffer[mStart] = 0;
    mLen = 0;
    return;
  }
  char* const out = mBuffer + mStart;
  if (gScriptFastPaths && mStart + 16 <= mBufferSize) {
    // a short text is copied directly; a longer one (maybe left half copied) goes through memmove whole
    const S32 shortLen = copyShortText(out, text);
    if (shortLen >= 0) {
      mLen = U32(shortLen);
      return;
    }
  }
  const size_t len = std::strlen(text);
  if (len > MaxValueLength) {
    refuseLongValue(len);
    return;
  }
  // text may lie in the current buffer; growing keeps the old buffer alive, so the pointer stays readable
  validateBufferSize(mStart + U32(len) + 1);
  std::memmove(mBuffer + mStart, text, len + 1);
  mLen = U32(len);
}

const char* StringStack::getSTValue()
{
  settle();
  return StringTable::insert(mBuffer + mStart);
}

__attribute__((noinline)) void StringStack::writeDeferred()
{
  mDeferred = false;
  writeShortNumber(mBuffer + mStart, mDeferredNumber);
}



void StringStack::rewindMeasure()
{
  // a number pushed without its text (only a compiled file made by hand rewinds over an argument) is written first
  if (mStartJoins[mStartStackSize] == kJoinPending)
    writePending(mStartStackSize); // the start just popped
  mLen = U32(std::strlen(mBuffer + mStart));
  if (mLen > MaxValueLength)
    refuseLongValue(mLen);
}

__attribute__((noinline, cold)) void StringStack::refuseLongValue(U64 length)
{
  Con::errorf(ConsoleLogEntry::Script,
              "A script string of %llu characters is refused: a string holds at most %u. It is left empty.",
              static_cast<unsigned long long>(length), U32(MaxValueLength));
  mDeferred = false;
  mBuffer[mStart] = 0;
  mLen = 0;
}

void StringStack::writePending(U32 k)
{
  // the same text setIntValue writes, in the 8 bytes pushNumber kept for it
  const S32 value = mPendingValue[k];
  U64 word;
  U32 length;
  if (U32(value) < 10) {
    word = U64('0' + value);
    length = 1;
  } else {
    length = ScriptNumbers::shortDecimalWord(value, word);
  }
  std::memcpy(mBuffer + mStartOffsets[k], &word, 8);
  mStartJoins[k] = length | kJoinCut;
}

bool StringStack::compare()
{
  settle();
  if (!mStartStackSize)
    return false;
  if (mStartJoins[mStartStackSize - 1] == kJoinPending)
    writePending(mStartStackSize - 1);
  const U32 oldStart = mStart;
  mStart = mStartOffsets[--mStartStackSize];
  const bool equal = strcasecmp(mBuffer + mStart, mBuffer + oldStart) == 0;
  mLen = 0;
  mBuffer[mStart] = 0;
  return equal;
}




char* StringStack::getReturnBuffer(U32 size)
{
  // (a native building a result longer than a value may hold fails its call: see MaxValueLength)
  if (size > U32(MaxValueLength) + 1)
    throw std::bad_alloc();
  settle();
  if (size > ReturnBufferSpace) {
    validateReturnBufferSize(size);
    return mReturnBuffer;
  }
  validateBufferSize(mStart + size);
  return mBuffer + mStart;
}

char* StringStack::getArgBuffer(U32 size)
{
  if (size > U32(MaxValueLength) + 1)
    throw std::bad_alloc();
  settle();
  validateBufferSize(mStart + mFunctionOffset + size);
  char* ret = mBuffer + mStart + mFunctionOffset;
  mFunctionOffset += size;
  return ret;
}

void StringStack::restore(const Mark& m)
{
  mDeferred = false;
  mStart = m.start;
  mLen = m.len;
  mStartStackSize = m.startStackSize;
  mNumFrames = m.numFrames;
  mFunctionOffset = 0;
}
