// The texts of a text list's rows, kept end to end in a few growing blocks: adding a row copies its text there
// instead of allocating for it. A text given up (a row removed or changed) leaves its bytes unused until the
// list packs its texts again, which it does when more of them are unused than used.
#pragma once

#include "platform/types.h"

#include <cstring>
#include <memory>
#include <vector>

class GuiTextListTexts
{
public:
  /// A copy of the length bytes of the text, followed by a terminating 0. The copy stays where it is until
  /// clear, or until these texts are replaced by packed ones.
  /// Inline: a list adds one text for every row added.
  const char* add(const char* text, U32 length)
  {
    const U64 size = U64(length) + 1;
    if (size > mLeft)
      startBlock(size);
    char* copy = mFree;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    mFree += size;
    mLeft -= size;
    mUsed += size;
    return copy;
  }
  /// The bytes of a text of that length are no longer used.
  void release(U32 length);
  /// Whether packing the texts that are still used would give back most of the bytes held.
  bool wantsPacking() const { return mUnused > kPackAbove && mUnused > mUsed; }
  /// Frees every text.
  void clear();

  U64 usedBytes() const { return mUsed; }
  U64 unusedBytes() const { return mUnused; }

private:
  /// A new last block with room for at least size bytes.
  void startBlock(U64 size);

  enum : U32
  {
    kFirstBlock = 256,
    kLargestBlock = 64 * 1024,
    kPackAbove = 16 * 1024,
  };
  std::vector<std::unique_ptr<char[]>> mBlocks;
  char* mFree = nullptr; ///< the first free byte of the last block
  U64 mLeft = 0;        ///< the free bytes there
  U64 mNextBlock = kFirstBlock;
  U64 mUsed = 0;   ///< bytes of texts in use, terminators included
  U64 mUnused = 0; ///< bytes of texts given up
};
