#include "core/stringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The buckets' hash counts every byte: texts that share a long tail or a long head, or differ only in a number,
// spread over the buckets as evenly as texts that share nothing. (hashString keeps only a text's last 32 bytes,
// so texts sharing a tail of that length would all fall into one chain.) Its case folding matches hashString's.
TEST_F(StringTableTest, BucketHashSpreadsTextsThatShareAHeadOrATail)
{
  const std::string tail32(32, '.');
  const std::string tail150 = " says the server at " + std::string(130, '=');
  const std::string head150(150, '#');
  struct Case
  {
    const char* name;
    std::string head, tail;
  };
  const Case cases[] = {
    {"a 32-byte tail", "tag", tail32},
    {"a 150-byte tail", "chat ", tail150},
    {"a 150-byte head", head150, ""},
    {"the number alone", "", ""},
  };
  constexpr U32 Texts = 20000;
  constexpr U32 Buckets = 2128; // the tagged strings' table; the string table's own sizes are 4n - 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (U32 buckets : {Buckets, 4 * 4096u - 1}) {
      std::vector<U32> load(buckets, 0);
      for (U32 i = 0; i < Texts; ++i)
        ++load[StringTable::bucketHash((c.head + std::to_string(i) + c.tail).c_str()) % buckets];
      const U32 fullest = *std::max_element(load.begin(), load.end());
      // Spread at random, 20,000 texts give about 9.4 a bucket of 2,128 and rarely more than 25 in the fullest;
      // the bound is far above that, and far below the whole lot in one chain.
      EXPECT_LE(fullest, 4 * Texts / buckets + 10) << buckets << " buckets";
    }
  }

  EXPECT_EQ(StringTable::bucketHash("Hello World"), StringTable::bucketHash("hELLO wORLD"));
  EXPECT_NE(StringTable::bucketHash("Hello"), StringTable::bucketHash("Hellp"));
  EXPECT_EQ(StringTable::bucketHashN("Hello world", 5), StringTable::bucketHash("hello"));
  EXPECT_EQ(StringTable::bucketHashN("Hi", 100), StringTable::bucketHash("hi"));
  EXPECT_EQ(StringTable::bucketHash(nullptr), 0u);

  // Interning goes by it: texts sharing a tail all stay distinct and are found again, in either case.
  std::vector<StringTableEntry> entries;
  for (U32 i = 0; i < Texts; ++i)
    entries.push_back(StringTable::insert(("Tag" + std::to_string(i) + tail32).c_str()));
  for (U32 i = 0; i < Texts; i += 997)
    EXPECT_EQ(StringTable::lookup(("TAG" + std::to_string(i) + tail32).c_str()), entries[i]);
  EXPECT_EQ(StringTable::getNodeCount(), Texts);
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
