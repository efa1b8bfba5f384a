#include "math/mRandom.h"
#include "platform/gameInterface.h"
#include "platform/tempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

TEST(Random, LcgKnownSequence)
{
  MRandomLCG g(1);
  EXPECT_EQ(g.next(), 16807u);
  EXPECT_EQ(g.next(), 282475249u);
  EXPECT_EQ(g.next(), 1622650073u);
  EXPECT_EQ(g.getSeed(), 1622650073);

  // The 10000th value from seed 1 of the minimal standard generator.
  MRandomLCG h(1);
  U32 v = 0;
  for (int i = 0; i < 10000; i++)
    v = h.next();
  EXPECT_EQ(v, 1043618065u);
}

TEST(Random, UnusableSeedsAreReduced)
{
  // 0 would stay 0 forever and a negative state would leave [0, 1) for randF.
  const S32 seeds[] = {0, -1, -16807, S32_MIN, -2147483647};
  for (S32 s : seeds) {
    MRandomLCG g(s);
    EXPECT_GT(g.getSeed(), 0) << s;
    U32 previous = 0;
    for (int i = 0; i < 1000; i++) {
      const U32 v = g.next();
      EXPECT_GT(v, 0u);
      EXPECT_LT(v, 0x7FFFFFFFu);
      EXPECT_NE(v, previous);
      previous = v;
    }
    MRandomLCG f(s);
    for (int i = 0; i < 1000; i++) {
      const F32 x = f.randF();
      ASSERT_GT(x, 0.0f) << s;
      ASSERT_LT(x, 1.0f) << s;
    }
  }
}

TEST(Random, Ranges)
{
  MRandomLCG g(42);
  const S32 before = g.getSeed();
  EXPECT_EQ(g.randRange(5, 5), 5);
  EXPECT_EQ(g.getSeed(), before); // no draw

  MRandomLCG a(7), b(7);
  for (int i = 0; i < 200; i++) {
    const S32 r = a.randRange(10, 1);
    EXPECT_EQ(r, b.randRange(1, 10));
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 10);
  }

  // The full 32-bit range has a span that wraps to 0.
  MRandomLCG c(99);
  for (int i = 0; i < 100; i++)
    (void)c.randRange(S32_MIN, S32_MAX);
  MRandomLCG d(99);
  EXPECT_EQ(d.randRange(S32_MIN, S32_MAX), S32(U32(S32_MIN) + MRandomLCG(99).next()));

  MRandomLCG e(3);
  for (int i = 0; i < 100; i++) {
    const F32 f = e.randF(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
}

TEST(Random, UnseededGeneratorsFollowTheSeedSequence)
{
  MRandomLCG a, b;
  EXPECT_NE(a.getSeed(), b.getSeed());
  EXPECT_GE(b.getSeed(), 1);
  EXPECT_LE(b.getSeed(), 0x7FFF);
}

TEST(Random, R250)
{
  MRandomR250 a(12345), b(12345), c(54321);
  bool differs = false;
  for (int i = 0; i < 600; i++) { // more than two passes over the register
    const U32 x = a.next();
    EXPECT_EQ(x, b.next());
    EXPECT_LT(x, 0x80000000u);
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);

  const MRandomR250 fresh(777);
  EXPECT_EQ(fresh.getSeed(), 777);
  EXPECT_NE(fresh.word(3) & 0x80000000u, 0u);
  EXPECT_NE(fresh.word(10) & 0x40000000u, 0u);
  EXPECT_EQ(fresh.word(10) & 0x80000000u, 0u);

  // The first value is word 0 XOR word 103, shifted right by one.
  MRandomR250 g(777);
  EXPECT_EQ(g.next(), (fresh.word(0) ^ fresh.word(103)) >> 1);

  // Seed 0 does not leave the register empty.
  MRandomR250 z(0);
  U32 orAll = 0;
  for (int i = 0; i < 250; i++)
    orAll |= z.next();
  EXPECT_NE(orAll, 0u);
}

TEST(Random, GlobalSeed)
{
  setGlobalRandomSeed(1);
  EXPECT_EQ(gGlobalRandom.getSeed(), 1);
  EXPECT_EQ(gGlobalRandom.next(), 16807u);
}

TEST(Random, GlobalSeedGoesThroughTheJournal)
{
  TempDir dir;
  const std::string path = dir / "random.jrn";
  U32 recorded[3];
  {
    GameInterface game;
    game.saveJournal(path.c_str());
    setGlobalRandomSeed(4242);
    for (U32& v : recorded)
      v = gGlobalRandom.next();
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4); // exactly one 32-bit value

  {
    GameInterface game;
    game.playJournal(path.c_str());
    setGlobalRandomSeed(1); // replaced by the recorded seed
    EXPECT_EQ(gGlobalRandom.getSeed(), 4242);
    for (U32 v : recorded)
      EXPECT_EQ(gGlobalRandom.next(), v);
  }
}
