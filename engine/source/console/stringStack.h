// The string stack of the script interpreter: the current string value, the saved starts of values being
// concatenated or passed as arguments, and the scratch space native functions build their results in.
#pragma once

#include "core/tVector.h"
#include "platform/types.h"

#include <cstring>

/// Whether the interpreter's fast paths are on (see consoleInternal.h).
extern bool gScriptFastPaths;

class StringStack
{
public:
  enum {
    MaxStackDepth = 1024,  ///< saved starts and saved frames
    MaxArgs = 20,          ///< arguments handed to a call (besides the function name)
    MaxCountedArgs = 100,  ///< arguments a call pushes and counts (more than the most any native takes, 99)
    ReturnBufferSpace = 512,
    InitialBufferSize = 8192,
    InitialReturnBufferSize = 2048,
    /// The longest text a value holds (Con::MaxScriptStringLength). A concatenation or a native's result that
    /// would be longer is refused with a console error and the value is left empty, and a native asking for a
    /// longer result buffer fails its call (std::bad_alloc, which the interpreter turns into a console error):
    /// no script can take the memory the game needs, or run the stack's 32-bit offsets over.
    MaxValueLength = 64 * 1024 * 1024,
  };

  StringStack();
  ~StringStack();
  StringStack(const StringStack&) = delete;
  StringStack& operator=(const StringStack&) = delete;

  /// A single digit (the most common number written: counters, remainders, flags) is written here, inline in the
  /// interpreter's loop, as writeShortNumber writes it; any other number goes through setIntValueGeneral.
  void setIntValue(S32 value)
  {
    if (gScriptFastPaths && U32(value) < 10 && mStart + 32 <= mBufferSize) {
      mDeferred = false;
      char* const out = mBuffer + mStart;
      const U64 word = U64('0' + value); // the digit, its terminator and zero bytes
      std::memcpy(out, &word, 8);
      mLen = 1;
      mNumberBytes = word;
      mNumberText = out;
      mNumberMask = 0xFFFF; // the digit and its terminator
      mNumber = value;
      return;
    }
    setIntValueGeneral(value);
  }
  void setIntValueGeneral(S32 value);
  void setFloatValue(F64 value);
  /// Copies a text of at most 15 characters and its terminator to out in one pass that stops at its end, and
  /// returns its length. A longer text, or one whose first 16 bytes overlap out's, gives -1 (out may then hold a
  /// part of it: the callers copy such texts whole their own way).
  static S32 copyShortText(char* out, const char* text)
  {
    if (uintptr_t(text) < uintptr_t(out) + 16 && uintptr_t(text) + 16 > uintptr_t(out))
      return -1;
    for (U32 n = 0; n < 16; n++) {
      const char c = text[n];
      out[n] = c;
      if (!c)
        return S32(n);
    }
    return -1;
  }
  /// Copies text (null: the empty string) to the current start. text may point into the stack itself.
  void setStringValue(const char* text);
  const char* getStringValue() { return mBuffer + mStart; }

  /// Makes value, a whole number of at most seven characters (isShortDecimal), the current value without writing
  /// its text (fast paths: a function's result, which its caller most often takes as a number or stores in a
  /// variable). Until settle writes the text (as setIntValue writes it) the value reads as the empty text: the
  /// interpreter settles it wherever its code may read it as text (the inline readers do not look, to stay
  /// small). Anything that replaces the current value or moves the start drops the number. False, changing
  /// nothing, without room for the text.
  bool deferNumber(S32 value)
  {
    if (mStart + 32 > mBufferSize)
      return false;
    mDeferred = true;
    mDeferredNumber = value;
    mNumberText = nullptr; // the bytes at the current start are not the noted number's any more
    mBuffer[mStart] = 0;
    mLen = 0;
    return true;
  }
  /// Makes the current value empty where it stands, as a pushed frame starts (a script function called with no
  /// frame of its own, whose value there becomes the call's result, starts so).
  void emptyValue()
  {
    mDeferred = false;
    mLen = 0;
    mBuffer[mStart] = 0;
  }
  /// Whether the current value is a number whose text is not written yet (deferNumber): value is then that number.
  bool deferredNumber(S32& value) const
  {
    value = mDeferredNumber;
    return mDeferred;
  }
  /// popFrame for a call whose result is a number whose text is not written yet: true when it is, the number
  /// then being the current value below the frame, still without its text; false, changing nothing, otherwise.
  bool popFrameKeepingNumber(S32& value)
  {
    if (!mDeferred)
      return false;
    value = mDeferredNumber;
    popFrame();
    // the start only moved down: the text still has room there
    mDeferred = true;
    mDeferredNumber = value;
    mBuffer[mStart] = 0;
    return true;
  }
  /// Writes the text of a number deferNumber left unwritten.
  void settle()
  {
    if (__builtin_expect(mDeferred, false))
      writeDeferred();
  }
  /// As setStringValue for a text of known length lying outside the buffer, whose first 8 bytes can be read: a
  /// text of at most 7 characters is copied as one word (fast paths), any other the usual way.
  [[gnu::always_inline]] void setTextOfKnownLength(const char* text, U32 len)
  {
    if (gScriptFastPaths && len < 8 && mStart + 8 <= mBufferSize) {
      mDeferred = false;
      std::memcpy(mBuffer + mStart, text, 8);
      mLen = len;
      return;
    }
    setStringValue(text);
  }
  /// As setStringValue for a text of at most 15 characters lying at least 16 bytes above the current start in
  /// the buffer (a script function's result): its 16 bytes are read and copied as two words, the length found
  /// from them. False, with nothing changed, for any other text.
  bool setValueFromAbove(const char* text)
  {
    char* const out = mBuffer + mStart;
    if (uintptr_t(text) < uintptr_t(out) + 16 || uintptr_t(text) + 16 > uintptr_t(mBuffer) + mBufferSize)
      return false;
    U64 low, high;
    std::memcpy(&low, text, 8);
    std::memcpy(&high, text + 8, 8);
    U32 len;
    if (!shortTextLength(low, high, len))
      return false;
    mDeferred = false;
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 8);
    mLen = len;
    if (text == mNumberText)
      mNumberText = out;
    return true;
  }
  /// As setValueFromAbove for the text of the whole number setIntValue or setFloatValue wrote last, still
  /// unchanged at its place (knownNumber): the noted word (the text, its terminator and zero bytes) is written at
  /// the current start, the note moves along, and number is its value. False, with nothing changed, for any
  /// other text. text is not null; it is read only for the check (the word comes from the note).
  bool setNumberFromAbove(const char* text, S32& number)
  {
    if (text != mNumberText)
      return false;
    U64 bytes;
    std::memcpy(&bytes, text, 8);
    if (((bytes ^ mNumberBytes) & mNumberMask) != 0 || mStart + 8 > mBufferSize)
      return false;
    char* const out = mBuffer + mStart;
    mDeferred = false;
    // the mask covers the text and its terminator: 8 * (length + 1) bits from the lowest
    mLen = (U32(64 - __builtin_clzll(mNumberMask)) >> 3) - 1;
    mNumberText = out;
    number = mNumber;
    std::memcpy(out, &mNumberBytes, 8); // last: the members need not be read again after it
    return true;
  }
  /// Whether the 16 bytes from text lie in the buffer (text is a value on this stack and can be read a word at a
  /// time).
  bool holds16(const char* text) const
  {
    return uintptr_t(text) >= uintptr_t(mBuffer) && uintptr_t(text) + 16 <= uintptr_t(mBuffer) + mBufferSize;
  }
  /// The length of a text from its first 16 bytes, read as two words in memory order: false when none of them
  /// is its end (the text is longer than 15 characters).
  static bool shortTextLength(U64 low, U64 high, U32& len)
  {
    // the lowest zero byte has the lowest high bit set here; bytes above it may be marked wrongly, never below
    const U64 ones = 0x0101010101010101ull, highBits = 0x8080808080808080ull;
    U64 zero = (low - ones) & ~low & highBits;
    if (zero) {
      len = U32(__builtin_ctzll(zero)) >> 3;
      return true;
    }
    zero = (high - ones) & ~high & highBits;
    if (!zero)
      return false;
    len = 8 + (U32(__builtin_ctzll(zero)) >> 3);
    return true;
  }
  /// The current value interned without case.
  const char* getSTValue();
  U32 getLength() const { return mLen; }

  // The operations below return false (changing nothing) when the start or frame stack is full. The ones every
  // script call and concatenation runs are inline.
  /// Whether advance (or advanceChar) would succeed now.
  bool canAdvance() const { return mStartStackSize < MaxStackDepth; }
  bool advance()
  {
    if (mStartStackSize >= MaxStackDepth)
      return false;
    mDeferred = false;
    mStartJoins[mStartStackSize] = mLen;
    mStartOffsets[mStartStackSize++] = mStart;
    mStart += mLen;
    mLen = 0;
    return true;
  }
  bool advanceChar(char c)
  {
    if (mStartStackSize >= MaxStackDepth)
      return false;
    mDeferred = false;
    // a terminator between the two values cuts the joined text at the lower one's end
    mStartJoins[mStartStackSize] = c ? mLen + 1 : (mLen | kJoinCut);
    mStartOffsets[mStartStackSize++] = mStart;
    const U32 at = mStart + mLen;
    validateBufferSize(at + 2);
    // the members first: a character store may alias them (the compiler would read them again after it)
    char* const out = mBuffer + at;
    mStart = at + 1;
    mLen = 0;
    out[0] = c;
    out[1] = 0;
    return true;
  }
  /// Pops a start: the value there runs on through the current one (or up to the character between them when
  /// that is a terminator).
  void rewind()
  {
    mDeferred = false;
    if (!mStartStackSize)
      return;
    const U32 join = mStartJoins[--mStartStackSize];
    mStart = mStartOffsets[mStartStackSize];
    // the lengths of the two values add up (fast paths); otherwise, and for a frame's start, the text is measured
    if (gScriptFastPaths && join < kJoinPending) {
      mLen = (join & kJoinCut) ? (join & ~kJoinCut) : join + mLen;
      if (__builtin_expect(mLen > MaxValueLength, false))
        refuseLongValue(mLen);
    } else {
      rewindMeasure();
    }
  }
  /// Ends the lower value where the current one starts and pops its start.
  void rewindTerminate()
  {
    mDeferred = false; // the lower value ends where the current one starts: the current one is dropped
    mBuffer[mStart] = 0;
    if (!mStartStackSize)
      return;
    const U32 join = mStartJoins[--mStartStackSize];
    mStart = mStartOffsets[mStartStackSize];
    if (gScriptFastPaths && join < kJoinPending)
      mLen = join & ~kJoinCut;
    else
      rewindMeasure();
  }
  /// Pops a start and compares the popped value with the current one ignoring case; leaves an empty value.
  bool compare();
  /// Whether pushFrame would succeed now.
  bool canPushFrame() const { return (mNumFrames | mStartStackSize) < MaxStackDepth; }
  bool pushFrame()
  {
    // both counts are below MaxStackDepth, a power of two, exactly when their bitwise or is
    static_assert((MaxStackDepth & (MaxStackDepth - 1)) == 0, "MaxStackDepth is a power of two");
    if ((mNumFrames | mStartStackSize) >= MaxStackDepth)
      return false;
    mFrameOffsets[++mNumFrames] = mStartStackSize;
    // The value below the frame is replaced by the call's result when the frame is popped: a number without its
    // text stays so, as a pushed number does (only a rewind over the frame's start, which a compiled file made by
    // hand may do, writes its text).
    mPendingValue[mStartStackSize] = mDeferredNumber;
    mStartJoins[mStartStackSize] = mDeferred ? kJoinPending : kJoinUnknown;
    mDeferred = false;
    mStartOffsets[mStartStackSize++] = mStart;
    mStart += ReturnBufferSpace;
    mLen = 0;
    validateBufferSize(mStart + 1);
    mBuffer[mStart] = 0;
    return true;
  }
  void popFrame()
  {
    mDeferred = false;
    if (!mNumFrames)
      return;
    mStartStackSize = mFrameOffsets[mNumFrames--];
    mStart = mStartOffsets[mStartStackSize];
    mLen = 0;
  }

  /// Pushes a whole number of at most seven characters (isShortDecimal) as the next argument of the call being
  /// built, as writing its text and advanceChar(0) would, but without making the text (fast paths): a script
  /// function of the running block called in the same loop binds the number itself (pendingArgument), and the
  /// text is written in its place (8 bytes kept for it) only when something reads it (writePendingArguments,
  /// getArgcArgv, a rewind or compare over it). False, changing nothing, when the start stack is full.
  [[gnu::always_inline]] bool pushNumber(S32 value)
  {
    if (mStartStackSize >= MaxStackDepth)
      return false;
    const U32 index = mStartStackSize;
    const U32 at = mStart;
    validateBufferSize(at + 10);
    mDeferred = false; // the pushed number replaces the current value
    mStartJoins[index] = kJoinPending;
    mStartOffsets[index] = at;
    mPendingValue[index] = value;
    mStartStackSize = index + 1;
    mStart = at + 8;
    mLen = 0;
    // until its text is written the argument reads empty, and the next value starts empty
    mBuffer[at] = 0;
    mBuffer[at + 8] = 0;
    return true;
  }
  /// Whether argument `index` (from 0) of the innermost frame is a number pushed by pushNumber whose text is not
  /// written yet and which text points at: value is then that number.
  bool pendingArgument(U32 index, const char* text, S32& value) const
  {
    const U32 k = mFrameOffsets[mNumFrames] + 1 + index;
    if (k >= mStartStackSize || mStartJoins[k] != kJoinPending || mBuffer + mStartOffsets[k] != text)
      return false;
    value = mPendingValue[k];
    return true;
  }
  /// The start index of the innermost frame's first argument.
  U32 argumentBase() const { return mFrameOffsets[mNumFrames] + 1; }
  /// The text at start index k (argumentBase() + an argument's index), as getArgcArgvUnwritten gives it.
  const char* argumentText(U32 k) const { return mBuffer + mStartOffsets[k]; }
  /// pendingArgument for start index k (argumentBase() + the argument's index) of an argument vector known to be
  /// the innermost frame's, as getArgcArgvUnwritten gave it.
  bool pendingNumberAt(U32 k, S32& value) const
  {
    if (mStartJoins[k] != kJoinPending)
      return false;
    value = mPendingValue[k];
    return true;
  }
  /// Writes the text of the number pushNumber left at start index k, if it is still unwritten.
  void writePendingAt(U32 k)
  {
    if (mStartJoins[k] == kJoinPending)
      writePending(k);
  }
  /// Writes the texts of the innermost frame's arguments that pushNumber left unwritten (before a native or a
  /// nested run reads them).
  void writePendingArguments()
  {
    for (U32 k = mFrameOffsets[mNumFrames] + 1; k < mStartStackSize; k++)
      if (mStartJoins[k] == kJoinPending)
        writePending(k);
  }

  /// The number of values pushed since the innermost frame, counting those beyond MaxArgs that getArgcArgv drops
  /// (a call pushes at most MaxCountedArgs).
  U32 getPushedCount() const
  {
    const U32 startStack = mFrameOffsets[mNumFrames] + 1;
    return mStartStackSize > startStack ? mStartStackSize - startStack : 0;
  }

  /// argv[0] = name, argv[1..] = the values pushed since the innermost frame (at most MaxArgs; more are dropped).
  /// argv must hold MaxArgs + 1 pointers. Pops the frame when asked. Every argument's text is written.
  void getArgcArgv(const char* name, U32* argc, const char** argv, bool doPopFrame)
  {
    writePendingArguments();
    getArgcArgvUnwritten(name, argc, argv, doPopFrame);
  }
  /// getArgcArgv leaving the numbers pushed by pushNumber unwritten (see pendingArgument).
  void getArgcArgvUnwritten(const char* name, U32* argc, const char** argv, bool doPopFrame)
  {
    const U32 startStack = mFrameOffsets[mNumFrames] + 1; // 0 without a frame (the entry below the first)
    U32 count = mStartStackSize > startStack ? mStartStackSize - startStack : 0;
    if (count > MaxArgs)
      count = MaxArgs;
    // the buffer is read before the first store to argv, which the compiler must assume may change it
    const char* const base = mBuffer;
    const U32* const offsets = mStartOffsets + startStack;
    argv[0] = name;
    // calls mostly pass one or two arguments: those are set before the general loop is reached
    if (count) {
      argv[1] = base + offsets[0];
      if (count > 1) {
        argv[2] = base + offsets[1];
        for (U32 i = 2; i < count; i++)
          argv[i + 1] = base + offsets[i];
      }
    }
    *argc = count + 1;
    if (doPopFrame)
      popFrame();
  }

  /// Whether text is the short text of the whole number setIntValue or setFloatValue wrote last, still unchanged
  /// at its place (or copied down with setValueFromAbove): value is then that number (what reading the text
  /// would give).
  bool knownNumber(const char* text, S32& value) const
  {
    if (text != mNumberText)
      return false;
    U64 bytes;
    // text is the note's own buffer here, eight bytes long; inlined next to a short literal that cannot be it,
    // GCC's optimiser still reports the read as outside that literal.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
    std::memcpy(&bytes, text, 8);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    if (((bytes ^ mNumberBytes) & mNumberMask) != 0)
      return false;
    value = mNumber;
    return true;
  }

  /// knownNumber, also giving the noted first 8 bytes of the text (the text, its terminator, then zero bytes)
  /// and the mask of the bytes that count.
  bool knownNumberText(const char* text, S32& value, U64& bytes, U64& mask) const
  {
    if (!knownNumber(text, value))
      return false;
    bytes = mNumberBytes;
    mask = mNumberMask;
    return true;
  }

  /// The note setIntValue leaves for a short whole number (isShortDecimal) it wrote with the fast paths on, read
  /// straight after that write: what knownNumberText gives for the text just written, without the checks.
  void numberNoteOfLastWrite(U64& bytes, U64& mask) const
  {
    bytes = mNumberBytes;
    mask = mNumberMask;
  }

  char* getReturnBuffer(U32 size);
  char* getArgBuffer(U32 size);
  void clearFunctionOffset() { mFunctionOffset = 0; }

  /// The positions that a clean unwind restores.
  struct Mark
  {
    U32 start, len, startStackSize, numFrames;
  };
  Mark mark() const { return {mStart, mLen, mStartStackSize, mNumFrames}; }
  /// Whether the start, the start stack and the frames are where they were at m (the length aside).
  bool isAtMark(const Mark& m) const
  {
    return mStart == m.start && mStartStackSize == m.startStackSize && mNumFrames == m.numFrames;
  }
  void restore(const Mark& m);

  /// Frees the buffers that were replaced by larger ones. Only safe while nobody can hold a pointer into them
  /// (the interpreter calls it when the outermost script run has returned and no frame is open).
  void releaseRetired();
  bool isIdle() const { return mNumFrames == 0 && mStartStackSize == 0 && mFunctionOffset == 0; }

private:
  /// Makes the buffer at least size bytes. A larger buffer is new memory: the old one is kept (retired) so that
  /// argument vectors and results handed out earlier stay readable.
  void validateBufferSize(U32 size)
  {
    if (size > mBufferSize)
      growBuffer(size);
  }
  void growBuffer(U32 size);
  /// Writes the text of the number pushNumber left unwritten at start index k; the start then joins as one made
  /// by advanceChar(0).
  void writePending(U32 k);
  /// Writes the text of the number deferNumber left unwritten (settle).
  void writeDeferred();
  void validateReturnBufferSize(U32 size);
  void setIntValueOther(S32 value);
  void setFloatValueOther(F64 value);

  char* mBuffer;
  U32 mBufferSize;
  char* mReturnBuffer;
  U32 mReturnBufferSize;
  U32 mStart = 0;
  U32 mLen = 0;
  U32 mStartStackSize = 0;
  U32 mNumFrames = 0;
  U32 mFunctionOffset = 0;
  U32 mStartOffsets[MaxStackDepth];
  /// For each saved start: the length of the value there up to the start above it (the lower value, and the
  /// character between them if there is one), with kJoinCut when that character is a terminator (the joined
  /// text ends there), or kJoinUnknown for a frame's start. A rewind adds the lengths instead of measuring.
  U32 mStartJoins[MaxStackDepth];
  static constexpr U32 kJoinCut = 0x80000000u;
  static constexpr U32 kJoinUnknown = 0xFFFFFFFFu;
  static constexpr U32 kJoinPending = 0xFFFFFFFEu;
  /// The length of the current value, measured.
  void rewindMeasure();
  /// Leaves the current value, `length` characters long, empty with a console error (see MaxValueLength).
  void refuseLongValue(U64 length);
  /// The start stack size when each frame was pushed, from index 1 (the innermost frame at mNumFrames). Index 0
  /// holds U32(-1), so that the arguments without any frame start at 0 with no test.
  U32 mFrameOffsets[MaxStackDepth + 1];
  Vector<char*> mRetired;
  /// Writes a whole number of at most seven characters at out (which holds 8 bytes) as the current value and
  /// notes it.
  void writeShortNumber(char* out, S32 value);
  // The last whole number setIntValue or setFloatValue wrote (fast paths only): where, its first 8 bytes (the
  // text and its terminator, then zero bytes), the mask of the bytes that count and its value. A result copied
  // down by setValueFromAbove or setNumberFromAbove takes the note along. Cleared when buffers are replaced or
  // freed, so the 8 bytes from mNumberText always lie in the buffer.
  const char* mNumberText = nullptr;
  /// The current value is mDeferredNumber, its text not written yet (deferNumber).
  bool mDeferred = false;
  S32 mDeferredNumber = 0;
  U64 mNumberBytes = 0;
  U64 mNumberMask = 0;
  S32 mNumber = 0;
  /// Texts of whole numbers written before (of at least two characters), by value: the text's first 8 bytes as
  /// writeShortNumber stores them and its length. Value 0 (one character) is never looked up, so an empty entry
  /// matches nothing.
  struct FormattedNumber
  {
    S32 value = 0;
    U32 length = 0;
    U64 word = 0;
  };
  enum { FormattedNumbers = 16 };
  FormattedNumber mFormatted[FormattedNumbers];
  /// The numbers pushed by pushNumber, by start index: the join of such a start is kJoinPending while the text
  /// is not written. (A start pushed again later gets a join of its own, so a popped one needs no clearing.)
  S32 mPendingValue[MaxStackDepth];
};

extern StringStack gStringStack;
