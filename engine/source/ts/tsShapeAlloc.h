// The reader of a shape file's block: three parts of 32-bit words, 16-bit values and bytes, each read front to
// back by its own cursor, with the guards that mark the sections. Every read is checked against the end of its
// part: a read beyond it gives zeros and marks the read as failed, and the loader then refuses the file.
#pragma once

#include "platform/types.h"

#include <cstring>

class TSShapeAlloc
{
public:
  /// Starts reading the three parts (counts are in values of each part's size).
  void beginRead(const U8* words, U32 wordCount, const U8* halves, U32 halfCount, const U8* bytes, U32 byteCount);

  S32 read32();
  U32 readU32() { return U32(read32()); }
  F32 readF32()
  {
    const U32 bits = readU32();
    F32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  S16 read16();
  U8 read8();

  /// Where the next n values of a part are, moving past them; null (and the read failed) when fewer remain.
  /// The values may be unaligned for their type: copy them out with the copy operations.
  const U8* skip32(U64 n);
  const U8* skip16(U64 n);
  const U8* skip8(U64 n);

  /// Copies n values into the caller's array (which holds room for n); false when fewer remain.
  bool copyOut32(void* out, U64 n);
  bool copyOut16(void* out, U64 n);
  bool copyOut8(void* out, U64 n);

  /// True while n more values of each kind remain (counts read from the file are checked this way before any
  /// room is made for them).
  bool has32(U64 n) const { return n <= U64(mEnd32 - mAt32); }
  bool has16(U64 n) const { return n <= U64(mEnd16 - mAt16); }
  bool has8(U64 n) const { return n <= U64(mEnd8 - mAt8); }

  /// Takes the guard from each part and compares it with the number of guards before it.
  void readGuard();
  /// How many guards did not hold their expected values.
  U32 getGuardMismatches() const { return mGuardMismatches; }

  /// Marks the read as failed with a reason (the first reason is kept).
  void fail(const char* reason);
  bool failed() const { return mFailed; }
  const char* getFailure() const { return mFailure; }

private:
  const U8* mWords = nullptr;
  const U8* mHalves = nullptr;
  const U8* mBytes = nullptr;
  U32 mAt32 = 0, mEnd32 = 0;
  U32 mAt16 = 0, mEnd16 = 0;
  U32 mAt8 = 0, mEnd8 = 0;
  U32 mGuards = 0;
  U32 mGuardMismatches = 0;
  bool mFailed = false;
  const char* mFailure = "";
};
