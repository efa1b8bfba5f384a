// The string stack of the script interpreter: the current string value, the saved starts of values being
// concatenated or passed as arguments, and the scratch space native functions build their results in.
#pragma once

#include "core/tVector.h"
#include "platform/types.h"

class StringStack
{
public:
  enum {
    MaxStackDepth = 1024,  ///< saved starts and saved frames
    MaxArgs = 20,          ///< arguments handed to a call (besides the function name)
    ReturnBufferSpace = 512,
    InitialBufferSize = 8192,
    InitialReturnBufferSize = 2048,
  };

  StringStack();
  ~StringStack();
  StringStack(const StringStack&) = delete;
  StringStack& operator=(const StringStack&) = delete;

  void setIntValue(S32 value);
  void setFloatValue(F64 value);
  /// Copies text (null: the empty string) to the current start. text may point into the stack itself.
  void setStringValue(const char* text);
  const char* getStringValue() { return mBuffer + mStart; }
  /// As setStringValue for a text of at most 15 characters that lies at or above the current start or wholly
  /// below it (a script function's result), reading it on the way: isInteger tells whether it is a plain
  /// decimal integer (an optional "-" and digits, "-0" excluded), and number then holds its value. False, with
  /// nothing changed, for any other text.
  bool setShortValueReadInteger(const char* text, S64& number, bool& isInteger)
  {
    char* const out = mBuffer + mStart;
    if (mStart + 16 > mBufferSize || (uintptr_t(text) < uintptr_t(out) && uintptr_t(text) + 16 > uintptr_t(out)))
      return false;
    // the length is found first (reading only): a longer text goes the general way untouched
    U32 n = 0;
    while (n < 15 && text[n])
      n++;
    if (text[n])
      return false;
    const U32 sign = text[0] == '-' ? 1 : 0;
    bool digits = n > sign;
    S64 value = 0;
    for (U32 i = 0; i < n; i++) {
      const char c = text[i];
      out[i] = c;
      if (i >= sign) {
        const U32 digit = U32(U8(c)) - U32('0');
        digits &= digit <= 9;
        value = value * 10 + S64(digit);
      }
    }
    out[n] = 0;
    mLen = n;
    isInteger = digits && !(sign && value == 0);
    number = sign ? -value : value;
    return true;
  }
  /// The current value interned without case.
  const char* getSTValue();
  U32 getLength() const { return mLen; }

  // The operations below return false (changing nothing) when the start or frame stack is full. The ones every
  // script call and concatenation runs are inline.
  bool advance()
  {
    if (mStartStackSize >= MaxStackDepth)
      return false;
    mStartOffsets[mStartStackSize++] = mStart;
    mStart += mLen;
    mLen = 0;
    return true;
  }
  bool advanceChar(char c)
  {
    if (mStartStackSize >= MaxStackDepth)
      return false;
    mStartOffsets[mStartStackSize++] = mStart;
    mStart += mLen;
    validateBufferSize(mStart + 2);
    mBuffer[mStart] = c;
    mBuffer[mStart + 1] = 0;
    mStart += 1;
    mLen = 0;
    return true;
  }
  void rewind();
  void rewindTerminate();
  /// Pops a start and compares the popped value with the current one ignoring case; leaves an empty value.
  bool compare();
  bool pushFrame()
  {
    if (mNumFrames >= MaxStackDepth || mStartStackSize >= MaxStackDepth)
      return false;
    mFrameOffsets[mNumFrames++] = mStartStackSize;
    mStartOffsets[mStartStackSize++] = mStart;
    mStart += ReturnBufferSpace;
    mLen = 0;
    validateBufferSize(mStart + 1);
    mBuffer[mStart] = 0;
    return true;
  }
  void popFrame()
  {
    if (!mNumFrames)
      return;
    mStartStackSize = mFrameOffsets[--mNumFrames];
    mStart = mStartOffsets[mStartStackSize];
    mLen = 0;
  }

  /// argv[0] = name, argv[1..] = the values pushed since the innermost frame (at most MaxArgs; more are dropped).
  /// argv must hold MaxArgs + 1 pointers. Pops the frame when asked.
  void getArgcArgv(const char* name, U32* argc, const char** argv, bool doPopFrame)
  {
    const U32 startStack = mNumFrames ? mFrameOffsets[mNumFrames - 1] + 1 : 0;
    U32 count = mStartStackSize > startStack ? mStartStackSize - startStack : 0;
    if (count > MaxArgs)
      count = MaxArgs;
    argv[0] = name;
    for (U32 i = 0; i < count; i++)
      argv[i + 1] = mBuffer + mStartOffsets[startStack + i];
    *argc = count + 1;
    if (doPopFrame)
      popFrame();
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
  void validateReturnBufferSize(U32 size);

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
  U32 mFrameOffsets[MaxStackDepth];
  Vector<char*> mRetired;
};

extern StringStack gStringStack;
