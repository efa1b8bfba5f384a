#include "core/stringTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class StringTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StringTable::destroy();
    StringTable::create();
  }
  void TearDown() override
  {
    StringTable::destroy();
    StringTable::create();
  }
};

TEST_F(StringTableTest, CaseInsensitiveInterning)
{
  StringTableEntry foo = StringTable::insert("Foo");
  EXPECT_EQ(StringTable::insert("foo"), foo);
  EXPECT_STREQ(foo, "Foo");
  EXPECT_EQ(StringTable::lookup("FOO"), foo);
  EXPECT_EQ(StringTable::lookup("foo", true), nullptr);
  EXPECT_EQ(StringTable::lookup("Foo", true), foo);

  // A case-sensitive insert of another spelling adds its own entry.
  StringTableEntry lower = StringTable::insert("foo", true);
  EXPECT_NE(lower, foo);
  EXPECT_STREQ(lower, "foo");
  EXPECT_EQ(StringTable::lookup("foo", true), lower);
  EXPECT_EQ(StringTable::getNodeCount(), 2u);

  EXPECT_EQ(StringTable::lookup("bar"), nullptr);
  EXPECT_EQ(StringTable::insert(""), StringTable::insert(nullptr));
}

TEST_F(StringTableTest, GrowsThroughBucketSizesKeepingPointers)
{
  std::vector<std::string> names;
  std::vector<StringTableEntry> entries;
  EXPECT_EQ(StringTable::getBucketCount(), 29u);
  for (U32 i = 0; i < 500; i++) {
    names.push_back("name_" + std::to_string(i));
    entries.push_back(StringTable::insert(names.back().c_str()));
    if (i == 57) {
      EXPECT_EQ(StringTable::getBucketCount(), 29u) << "58 strings fit 29 buckets";
    }
    if (i == 58) {
      EXPECT_EQ(StringTable::getBucketCount(), 115u) << "the 59th string grows the table";
    }
  }
  EXPECT_EQ(StringTable::getBucketCount(), 459u);
  for (U32 i = 0; i < names.size(); i++) {
    EXPECT_EQ(StringTable::lookup(names[i].c_str()), entries[i]);
    EXPECT_STREQ(entries[i], names[i].c_str());
    // Entries are never moved: the pointer the caller got still spells the name after every resize.
  }
}

TEST_F(StringTableTest, LengthLimitedForms)
{
  StringTableEntry abc = StringTable::insert("abc");
  EXPECT_EQ(StringTable::lookupN("abcdef", 3), abc);
  EXPECT_EQ(StringTable::lookupN("ABCdef", 3), abc);
  EXPECT_EQ(StringTable::lookupN("abcdef", 3, true), abc);
  StringTable::destroy();
  StringTable::create();
  StringTable::insert("abcd");
  EXPECT_EQ(StringTable::lookupN("abcdef", 3), nullptr);

  StringTableEntry ab = StringTable::insertN("abxyz", 2);
  EXPECT_STREQ(ab, "ab");
  EXPECT_EQ(StringTable::lookup("AB"), ab);
  // A length past the text's end stops at its terminator.
  EXPECT_EQ(StringTable::insertN("ab", 50), ab);

  // Long names have no length limit and no fixed buffer to overrun.
  std::string longName(1000, 'q');
  longName += "tail";
  StringTableEntry lng = StringTable::insertN(longName.c_str(), U32(longName.size()));
  EXPECT_EQ(std::strlen(lng), longName.size());
  EXPECT_EQ(StringTable::lookup(longName.c_str()), lng);
}

TEST_F(StringTableTest, HashFoldsCase)
{
  EXPECT_EQ(StringTable::hashString("Hello"), StringTable::hashString("hELLO"));
  EXPECT_NE(StringTable::hashString("Hello"), StringTable::hashString("Hellp"));
  EXPECT_EQ(StringTable::hashStringN("Hello world", 5), StringTable::hashString("hello"));
  EXPECT_EQ(StringTable::hashStringN("Hi", 100), StringTable::hashString("hi"));
  // h = (h * 2) ^ fold[b], fold[b] = lower(b)^2 mod 256: "a" = 97^2 mod 256 = 193; "ab" = 386 ^ (98^2 mod 256).
  EXPECT_EQ(StringTable::hashString("a"), 193u);
  EXPECT_EQ(StringTable::hashString("Ab"), (193u << 1) ^ ((98u * 98u) & 0xFFu));
  EXPECT_EQ(StringTable::hashString(""), 0u);
  // Bytes above 127 index the table as unsigned values.
  EXPECT_EQ(StringTable::hashString("\xE9"), (0xE9u * 0xE9u) & 0xFFu);
}
