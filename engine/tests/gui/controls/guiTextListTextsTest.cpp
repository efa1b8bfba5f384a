// The text list's text store: copies made one after another through the growing blocks, texts that fill a block
// to its last byte, texts longer than any block, and the counts of used and unused bytes.
#include "gui/controls/guiTextListTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GuiTextListTexts, CopiesStayWhereTheyAreAsBlocksAreAdded)
{
  // Lengths around the block sizes (the first block holds 256 bytes, terminators included), a text larger than
  // the largest block, and empty texts between them.
  const std::vector<U32> lengths = {0, 10, 244, 0, 255, 1, 511, 0, 1023, 70000, 3, 65535, 0, 300};
  GuiTextListTexts texts;
  std::vector<std::string> wanted;
  std::vector<const char*> copies;
  U64 used = 0;
  for (size_t i = 0; i < lengths.size(); ++i)
  {
    // Each source is followed by more bytes: only the given length is copied.
    std::string source(lengths[i], char('a' + i % 26));
    wanted.push_back(source);
    source += "tail";
    copies.push_back(texts.add(source.c_str(), lengths[i]));
    used += lengths[i] + 1;
    SCOPED_TRACE(i);
    EXPECT_EQ(texts.usedBytes(), used);
  }
  for (size_t i = 0; i < copies.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(copies[i]), wanted[i]);
  }

  texts.release(lengths[9]);
  EXPECT_EQ(texts.usedBytes(), used - lengths[9] - 1);
  EXPECT_EQ(texts.unusedBytes(), U64(lengths[9]) + 1);
  EXPECT_TRUE(texts.wantsPacking());
  texts.clear();
  EXPECT_EQ(texts.usedBytes(), 0u);
  EXPECT_EQ(std::string(texts.add("again", 5)), "again");
}

} // namespace
