/*
 * Pins the byte widths of the engine's integer types and arraySize's element count.
 */
#include "platform/types.h"

#include <gtest/gtest.h>

TEST(Types, FixedWidths)
{
  EXPECT_EQ(sizeof(U8), 1u);
  EXPECT_EQ(sizeof(U16), 2u);
  EXPECT_EQ(sizeof(U32), 4u);
  EXPECT_EQ(sizeof(U64), 8u);
  EXPECT_EQ(sizeof(UTF16), 2u);
  const int table[7] = {};
  EXPECT_EQ(arraySize(table), 7u);
}
