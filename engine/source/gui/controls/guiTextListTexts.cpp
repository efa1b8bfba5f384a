#include "gui/controls/guiTextListTexts.h"

#include <algorithm>
#include <cstring>

void GuiTextListTexts::startBlock(U64 size)
{
  // Blocks double up to a limit, so a short list holds little and a long one few blocks; a text longer than a
  // block gets a block of its own size.
  const U64 blockSize = std::max(mNextBlock, size);
  mBlocks.emplace_back(new char[blockSize]);
  mFree = mBlocks.back().get();
  mLeft = blockSize;
  mNextBlock = std::min<U64>(mNextBlock * 2, kLargestBlock);
}

void GuiTextListTexts::release(U32 length)
{
  const U64 size = U64(length) + 1;
  mUsed -= std::min(mUsed, size);
  mUnused += size;
}

void GuiTextListTexts::clear()
{
  mBlocks.clear();
  mFree = nullptr;
  mLeft = 0;
  mNextBlock = kFirstBlock;
  mUsed = 0;
  mUnused = 0;
}
