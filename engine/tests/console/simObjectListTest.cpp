// The member list of a set against a plain vector doing the same: appends, removals and insertions at both ends
// and in the middle (the list moves whichever side is shorter and reuses the room freed in front), look-ups from
// both ends, copies and clearing.
#include "console/simObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {
SimObject* fake(U32 n)
{
  // Distinct pointer values that are never followed.
  return reinterpret_cast<SimObject*>(std::uintptr_t(n) * 16 + 16);
}

void expectSame(const SimObjectList& list, const std::vector<SimObject*>& model)
{
  ASSERT_EQ(list.size(), model.size());
  EXPECT_TRUE(std::equal(list.begin(), list.end(), model.begin()));
  if (!model.empty()) {
    EXPECT_EQ(list.first(), model.front());
    EXPECT_EQ(list.last(), model.back());
  }
}
} // namespace

TEST(SimObjectList, FollowsAVectorThroughEveryKindOfChange)
{
  std::mt19937 random(7u);
  SimObjectList list;
  std::vector<SimObject*> model;
  U32 next = 0;
  // Phases: mostly appending, then mostly taking from the front, then the back, then anywhere.
  for (int phase = 0; phase < 4; phase++) {
    for (int step = 0; step < 4000; step++) {
      const U32 roll = U32(random() % 10);
      const bool grow = phase == 0 ? roll < 8 : roll < 4;
      if (grow || model.empty()) {
        if (roll % 3 == 0 && !model.empty()) {
          const U32 at = U32(random() % (model.size() + 1));
          list.insert(at, fake(next));
          model.insert(model.begin() + at, fake(next));
        } else {
          list.push_back(fake(next));
          model.push_back(fake(next));
        }
        next++;
        continue;
      }
      U32 at;
      if (phase == 1)
        at = U32(random() % std::min<size_t>(3, model.size()));
      else if (phase == 2)
        at = U32(model.size() - 1 - random() % std::min<size_t>(3, model.size()));
      else
        at = U32(random() % model.size());
      EXPECT_EQ(list.indexOf(model[at]), S32(at));
      list.erase(at);
      model.erase(model.begin() + at);
    }
    SCOPED_TRACE(phase);
    expectSame(list, model);
  }
  // Look-ups: members from either end, and what is not there.
  for (U32 i = 0; i < model.size(); i += 97) {
    EXPECT_EQ(list.indexOf(model[i]), S32(i));
    EXPECT_EQ(list.find_next(model[i]), S32(i));
  }
  EXPECT_EQ(list.indexOf(fake(next + 1)), -1);
  EXPECT_FALSE(list.contains(fake(next + 1)));

  const SimObjectList copy = list;
  expectSame(copy, model);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.indexOf(model.front()), -1);
  expectSame(copy, model);
}

TEST(SimObjectList, AListEmptiedFromTheFrontKeepsItsRoom)
{
  SimObjectList list;
  for (U32 i = 0; i < 1000; i++)
    list.push_back(fake(i));
  // A queue: one off the front, one on the back, many times over; the freed front room is used again.
  for (U32 i = 1000; i < 100000; i++) {
    list.erase(0);
    list.push_back(fake(i));
  }
  EXPECT_LE(list.capacity(), 4000u);
  ASSERT_EQ(list.size(), 1000u);
  EXPECT_EQ(list[0], fake(99000));
  EXPECT_EQ(list[999], fake(99999));
}
