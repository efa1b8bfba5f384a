/*
 * Pins the behaviour of the engine's Vector: how capacity grows, which calls keep or free the
 * storage, and how elements move on insert, erase, copy and merge. Capacity is expected in steps
 * of 16 elements. Several cases pass the vector its own elements or itself, where growing or
 * shifting could spoil the source before it is read.
 */
#include "core/tVector.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {
// The elements have no terminator, so the string is built from the iterator range.
std::string chars(const Vector<char>& v) { return std::string(v.begin(), v.end()); }

Vector<char> make(const char* text)
{
  Vector<char> v;
  for (const char* p = text; *p; p++)
    v.push_back(*p);
  return v;
}
} // namespace

TEST(Vector, CapacityGrowsInSteps)
{
  Vector<U32> v;
  EXPECT_EQ(v.capacity(), 0u);
  EXPECT_EQ(v.address(), nullptr);
  for (U32 i = 0; i < 16; i++)
    v.push_back(i);
  EXPECT_EQ(v.capacity(), 16u);
  v.push_back(16);
  EXPECT_EQ(v.capacity(), 32u);
  EXPECT_EQ(v.size(), 17u);
  for (U32 i = 0; i < 17; i++)
    EXPECT_EQ(v[i], i);

  // 40 rounds up to the next multiple of 16, which is 48.
  v.reserve(40);
  EXPECT_EQ(v.capacity(), 48u);
  EXPECT_EQ(v.size(), 17u);
  v.reserve(10); // never shrinks
  EXPECT_EQ(v.capacity(), 48u);
}

TEST(Vector, SetSizeKeepsStorageResizeFreesIt)
{
  Vector<U32> v;
  v.setSize(20);
  EXPECT_EQ(v.capacity(), 32u);
  v.setSize(0);
  EXPECT_EQ(v.size(), 0u);
  EXPECT_EQ(v.capacity(), 32u);
  EXPECT_NE(v.address(), nullptr);
  // Unlike setSize(0) above, resize(0) gives the storage back.
  v.resize(0);
  EXPECT_EQ(v.capacity(), 0u);
  EXPECT_EQ(v.address(), nullptr);
}

TEST(Vector, EraseInsertAndPushFront)
{
  Vector<char> v = make("abc");
  Vector<char> w = v;
  // Fills the gap with the last element instead of shifting the rest, so "abc" becomes "cb".
  v.erase_fast(U32(0));
  EXPECT_EQ(chars(v), "cb");
  w.erase(U32(0));
  EXPECT_EQ(chars(w), "bc");

  Vector<char> x = make("ab");
  // Opens a slot without giving it a value, so x[1] is checked only after it is assigned.
  x.insert(1);
  ASSERT_EQ(x.size(), 3u);
  EXPECT_EQ(x[0], 'a');
  EXPECT_EQ(x[2], 'b');
  x[1] = 'X';
  EXPECT_EQ(chars(x), "aXb");

  x.push_front('0');
  x.insert(x.end(), 'z');
  EXPECT_EQ(chars(x), "0aXbz");
  x.pop_front();
  x.pop_back();
  EXPECT_EQ(chars(x), "aXb");
  EXPECT_EQ(x.first(), 'a');
  EXPECT_EQ(x.last(), 'b');

  // Plain integer literals and other integer types select the index forms.
  Vector<char> idx = make("abcd");
  // "abcd" becomes "bcd", then "dc" through the fast form, then "c".
  idx.erase(0);
  idx.erase_fast(std::size_t(0));
  idx.erase(idx.begin());
  EXPECT_EQ(chars(idx), "c");

  Vector<char> one = make("q");
  one.erase_fast(U32(0)); // the last element itself
  EXPECT_TRUE(one.empty());
}

TEST(Vector, PushingOwnElementAcrossGrowth)
{
  // push_back of a reference into the vector itself must survive the reallocation that the push causes.
  Vector<U64> v;
  // Sixteen elements fill the first step, so the next push has to reallocate.
  for (U64 i = 0; i < 16; i++)
    v.push_back(i * 1000);
  v.push_back(v[3]);
  EXPECT_EQ(v.last(), 3000u);
  // There is spare room now, but moving every element up could overwrite the referenced one before
  // it is copied.
  v.push_front(v[16]);
  EXPECT_EQ(v.first(), 3000u);
}

TEST(Vector, CopyAssignMergeCompact)
{
  struct Rec
  {
    U32 a;
    F32 b;
    U8 pad[28];
  };
  // The constructor argument reserves room and adds no elements: 5 rounds up to capacity 16 with
  // size 0.
  Vector<Rec> v(5);
  EXPECT_EQ(v.capacity(), 16u);
  EXPECT_TRUE(v.empty());
  for (U32 i = 0; i < 33; i++)
    v.push_back(Rec{i, F32(i) * 0.5f, {}});
  Vector<Rec> copy;
  copy = v;
  ASSERT_EQ(copy.size(), 33u);
  EXPECT_EQ(copy[32].a, 32u);
  EXPECT_NE(copy.address(), v.address());

  Vector<Rec> moved(std::move(copy));
  EXPECT_EQ(moved.size(), 33u);
  EXPECT_EQ(copy.size(), 0u);
  EXPECT_EQ(copy.address(), nullptr);
  copy = std::move(moved);
  EXPECT_EQ(copy[32].a, 32u);

  Vector<Rec> empty;
  copy = empty;
  EXPECT_EQ(copy.size(), 0u);
  EXPECT_EQ(copy.address(), nullptr);

  Vector<char> m = make("ab");
  m.merge(make("cd"));
  // The source grows during its own merge, so the count to copy must be fixed beforehand.
  m.merge(m);
  EXPECT_EQ(chars(m), "abcdabcd");
  EXPECT_EQ(m.find_next('c'), 2);
  EXPECT_EQ(m.find_next('c', 3), 6);
  EXPECT_EQ(m.find_next('z'), -1);

  v.setSize(3);
  // Shrinks the capacity to the smallest step that holds the elements: 3 need 16, none need 0.
  v.compact();
  EXPECT_EQ(v.capacity(), 16u);
  EXPECT_EQ(v[2].a, 2u);
  v.clear();
  v.compact();
  EXPECT_EQ(v.capacity(), 0u);
}
