/*
 * Calls the math console functions by name with text arguments, as a script would, and checks the
 * text that comes back. Each request goes through one helper that runs it on the console; exact
 * answers are compared as strings, while rounded ones are split into numbers and compared within a
 * tolerance. The random seed and the processor's property flags are global state shared with other
 * tests, so the random test seeds before it draws, and the extension test saves the flags and puts
 * them back at the end.
 */
#include "console/consoleTestSupport.h"
#include "math/mMath.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "platform/platformCPU.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

namespace {

// The first argument is the function's name. The console is ensured on each call, so a test can
// run alone or in any order, and the returned string is a copy that later calls cannot change.
std::string call(std::initializer_list<const char*> args)
{
  ConsoleTest::ensureConsole();
  std::vector<const char*> argv(args);
  return Con::execute(S32(argv.size()), argv.data());
}

std::vector<F64> numbers(const std::string& text)
{
  std::istringstream in(text);
  std::vector<F64> out;
  F64 v;
  // Reading stops at the first token that is not a number, so stray text shows up as a wrong
  // count.
  while (in >> v)
    out.push_back(v);
  return out;
}

void expectNumbers(const std::string& text, std::initializer_list<F64> expected, F64 tol, const std::string& what)
{
  const std::vector<F64> got = numbers(text);
  // Guards the indexing below. A failure here leaves this helper only; the calling test goes on
  // with its next check.
  ASSERT_EQ(got.size(), expected.size()) << what << ": " << text;
  size_t i = 0;
  for (F64 e : expected) {
    EXPECT_NEAR(got[i], e, tol) << what << ": " << text << " [" << i << "]";
    i++;
  }
}

} // namespace

TEST(MathConsole, Vectors)
{
  struct Case {
    std::initializer_list<const char*> call;
    const char* result;
  };
  // Missing components read as 0, so "1 2" plus "1" is "2 2 0", and the box "2 4" runs from (2, 4,
  // 0) to the origin with its centre at (1, 2, 0). A zero vector normalizes to itself instead of
  // dividing by its length.
  const Case cases[] = {
      {{"VectorAdd", "1 2", "1"}, "2 2 0"},
      {{"VectorSub", "1 2 3", "3 2 1"}, "-2 0 2"},
      {{"VectorScale", "1 -2 3", "2"}, "2 -4 6"},
      {{"VectorNormalize", "0 0 0"}, "0 0 0"},
      {{"VectorNormalize", "3 0 4"}, "0.6 0 0.8"},
      {{"VectorNormalize", ""}, "0 0 0"},
      {{"VectorCross", "1 0 0", "0 1 0"}, "0 0 1"},
      {{"VectorDot", "1 2 3", "4 5 6"}, "32"},
      {{"VectorDist", "1 1 1", "4 5 1"}, "5"},
      {{"VectorLen", "3 4"}, "5"},
      {{"getBoxCenter", "0 0 0 2 4 6"}, "1 2 3"},
      {{"getBoxCenter", "2 4"}, "1 2 0"},
      {{"VectorOrthoBasis", "0 0 1 0"}, "1 0 0 0 1 0 0 0 1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call(c.call), c.result) << *c.call.begin();
}

TEST(MathConsole, Matrices)
{
  // MatrixCreate takes its angle in degrees but returns radians: 90 comes back as half of pi. The
  // transforms passed to the functions below carry radians already.
  expectNumbers(call({"MatrixCreate", "1 2 3", "0 0 1 90"}), {1, 2, 3, 0, 0, 1, M_PI_D / 2}, 1e-5, "create");
  // Missing numbers read as 0: no position, no rotation.
  expectNumbers(call({"MatrixCreate", "", ""}), {0, 0, 0, 0, 0, 0, 0}, 0, "create empty");

  const std::string quarter = "0 0 0 0 0 1 1.5707963";
  // Rotation about z by a quarter turn maps x onto -y in this convention, and the translation is added
  // by MulPoint but not by MulVector.
  expectNumbers(call({"MatrixMulVector", quarter.c_str(), "1 0 0"}), {0, -1, 0}, 1e-5, "mulV");
  // (1, 0, 0) turns to (0, -1, 0), and adding (10, 20, 30) gives (10, 19, 30).
  expectNumbers(call({"MatrixMulPoint", "10 20 30 0 0 1 1.5707963", "1 0 0"}), {10, 19, 30}, 1e-5, "mulP");
  expectNumbers(call({"MatrixMulPoint", "1 2 3", "1 1 1"}), {2, 3, 4}, 1e-6, "mulP short transform");

  // Two quarter turns about z make a half turn; translations compose as A·B.
  expectNumbers(call({"MatrixMultiply", "1 0 0 0 0 1 1.5707963", "0 1 0 0 0 1 1.5707963"}),
                {1 + 1, 0, 0, 0, 0, 1, M_PI_D}, 1e-4, "multiply");

  const std::vector<F64> fromEuler = numbers(call({"MatrixCreateFromEuler", "0 0 1.5707963"}));
  ASSERT_EQ(fromEuler.size(), 7u);
  EXPECT_EQ(fromEuler[0], 0);
  // The sign of the axis is left open; its length along z is what counts.
  EXPECT_NEAR(std::fabs(fromEuler[5]), 1.0, 1e-5);
  EXPECT_NEAR(fromEuler[6], M_PI_D / 2, 1e-5);
}

TEST(MathConsole, Solvers)
{
  struct Case {
    std::initializer_list<const char*> call;
    // The number of real roots comes first, then the roots in ascending order, padded with 0 up to
    // the degree. A double root counts once: 1 2 1 gives one root, -1. A leading 0 drops to the
    // lower degree, so 0 2 -4 is solved as 2x - 4 = 0 and gives 2.
    std::initializer_list<F64> result;
  };
  const Case cases[] = {
      {{"mSolveQuadratic", "1", "-3", "2"}, {2, 1, 2}},
      {{"mSolveQuadratic", "1", "2", "1"}, {1, -1, 0}},
      {{"mSolveQuadratic", "1", "0", "1"}, {0, 0, 0}},
      {{"mSolveQuadratic", "0", "2", "-4"}, {1, 2, 0}},
      {{"mSolveQuadratic", "0", "0", "5"}, {0, 0, 0}},
      {{"mSolveCubic", "1", "-6", "11", "-6"}, {3, 1, 2, 3}},
      {{"mSolveCubic", "0", "1", "-3", "2"}, {2, 1, 2, 0}},
      {{"mSolveQuartic", "1", "0", "-5", "0", "4"}, {4, -2, -1, 1, 2}},
      {{"mSolveQuartic", "1", "0", "0", "0", "1"}, {0, 0, 0, 0, 0}},
      {{"mSolveQuartic", "1", "-1", "-7", "1", "6"}, {4, -2, -1, 1, 3}},
  };
  for (const Case& c : cases)
    expectNumbers(call(c.call), c.result, 1e-4, *c.call.begin());
}

TEST(MathConsole, Scalars)
{
  struct Case {
    std::initializer_list<const char*> call;
    const char* result;
  };
  // Answers are compared as text, so pi has to print as 3.14159. Floor and ceil clamp to the S32
  // range and turn nan into 0; mFloatLength gives nine decimals both for 12 and for -1.
  const Case cases[] = {
      // Values of 0.5 and above round up, all others down (not to the nearest integer).
      {{"mRound", "2.5"}, "3"},
      {{"mRound", "-2.5"}, "-3"},
      {{"mRound", "1.2"}, "2"},
      {{"mRound", "0.3"}, "0"},
      {{"mRound", "-0.7"}, "-1"},
      {{"mFloor", "-1.5"}, "-2"},
      {{"mCeil", "1.2"}, "2"},
      {{"mFloor", "1e30"}, "2147483647"},
      {{"mCeil", "-1e30"}, "-2147483648"},
      {{"mFloor", "nan"}, "0"},
      {{"mFloatLength", "3.14159", "2"}, "3.14"},
      {{"mFloatLength", "3.14159", "0"}, "3"},
      {{"mFloatLength", "1.5", "12"}, "1.500000000"},
      {{"mFloatLength", "1.5", "-1"}, "1.500000000"},
      {{"mAbs", "-4.5"}, "4.5"},
      {{"mSqrt", "16"}, "4"},
      {{"mPow", "2", "10"}, "1024"},
      {{"mLog", "1"}, "0"},
      {{"mSin", "0"}, "0"},
      {{"mCos", "0"}, "1"},
      {{"mTan", "0"}, "0"},
      {{"mAsin", "1"}, "1.5708"},
      {{"mAcos", "1"}, "0"},
      {{"mAtan", "1", "0"}, "1.5708"},
      {{"mRadToDeg", "3.14159265"}, "180"},
      {{"mDegToRad", "180"}, "3.14159"},
      {{"mClamp", "5", "0", "1"}, "1"},
      {{"mClamp", "-5", "0", "1"}, "0"},
      {{"mClamp", "0.25", "0", "1"}, "0.25"},
  };
  // The message reads a second element, so each row needs at least one argument after the name.
  for (const Case& c : cases)
    EXPECT_EQ(call(c.call), c.result) << *c.call.begin() << " " << *(c.call.begin() + 1);
}

TEST(MathConsole, Random)
{
  call({"setRandomSeed", "1"});
  EXPECT_EQ(call({"getRandomSeed"}), "1");
  EXPECT_EQ(call({"getRandom", "5", "5"}), "5");
  // A single argument is the upper limit, and a negative one yields 0.
  EXPECT_EQ(call({"getRandom", "-3"}), "0");
  for (int i = 0; i < 200; i++) {
    const F64 f = std::atof(call({"getRandom"}).c_str());
    EXPECT_GT(f, 0.0);
    EXPECT_LE(f, 1.0);
    // The limits are given in reverse on purpose: both orders must work, with 1 and 10 included.
    const int r = std::atoi(call({"getRandom", "10", "1"}).c_str());
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 10);
  }

  // Reseeding repeats the sequence.
  call({"setRandomSeed", "1234"});
  // The declarators run left to right, so a is the first draw and b the second, the order checked
  // after reseeding.
  const std::string a = call({"getRandom", "1000"}), b = call({"getRandom", "1000"});
  call({"setRandomSeed", "1234"});
  EXPECT_EQ(call({"getRandom", "1000"}), a);
  EXPECT_EQ(call({"getRandom", "1000"}), b);

  // The full integer range does not divide by zero.
  call({"getRandom", "-2147483648", "2147483647"});

  // A seed that the generator cannot use is replaced; the sequence still moves and stays inside [0, 1].
  call({"setRandomSeed", "0"});
  EXPECT_NE(call({"getRandomSeed"}), "0");
  call({"setRandomSeed", "-1"});
  const F64 f = std::atof(call({"getRandom"}).c_str());
  EXPECT_GT(f, 0.0);
  EXPECT_LT(f, 1.0);
}

TEST(MathConsole, MathInitReportsTheChosenExtensions)
{
  ConsoleTest::ensureConsole();
  const U32 saved = Processor::gInfo.properties;
  // Claims every extension, so the expected lines do not depend on the machine running the test.
  Processor::gInfo.properties = Processor::PropC | Processor::PropFPU | Processor::PropMMX | Processor::Prop3DNow |
                                Processor::PropSSE;
  struct Case {
    std::initializer_list<const char*> call;
    bool fpu, mmx, threeDNow, sse;
  };
  // Without arguments everything the flags offer is installed. Names limit the choice, in either
  // letter case, and DETECT brings back the full set even after SSE was named.
  const Case cases[] = {
      {{"mathInit"}, true, true, true, true},
      {{"mathInit", "MMX"}, false, true, false, false},
      {{"mathInit", "mmx", "3dnow"}, false, true, true, false},
      {{"mathInit", "SSE", "DETECT"}, true, true, true, true},
      {{"mathInit", "C"}, false, false, false, false},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps lines of an earlier mathInit from satisfying this one.
    ConsoleTest::Capture capture;
    call(c.call);
    EXPECT_TRUE(capture.contains("Math Init:"));
    EXPECT_TRUE(capture.contains("   Installing Standard C extensions"));
    // Compared with the flag rather than just expected, so an extension installed without being
    // asked for fails too.
    EXPECT_EQ(capture.contains("   Installing FPU extensions"), c.fpu);
    EXPECT_EQ(capture.contains("   Installing MMX extensions"), c.mmx);
    EXPECT_EQ(capture.contains("   Installing 3DNow extensions"), c.threeDNow);
    EXPECT_EQ(capture.contains("   Installing SSE extensions"), c.sse);
  }
  {
    ConsoleTest::Capture capture;
    call({"mathInit", "AVX"});
    EXPECT_TRUE(capture.contains("Error: MathInit(): ignoring unknown math extension 'AVX'"));
  }
  // Restored before the last init, so that call no longer sees the made-up flags.
  Processor::gInfo.properties = saved;
  Math::init(0);
  // Whatever was chosen, the library computes.
  F32 r[2];
  // The result is the root count; r needs room for both roots, 1 and 2.
  EXPECT_EQ(mSolveQuadraticEq(1, -3, 2, r), 2u);
}
