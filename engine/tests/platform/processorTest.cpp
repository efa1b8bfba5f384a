/*
 * Checks how processor identity, features, clock and report text are derived, using made-up inputs
 * so that the results do not depend on the machine. A canned identification result goes through
 * identify, while the clock tests feed tick counts and speeds to timedMhz and roundClock, and
 * reportLines turns such figures into text. Only the last test runs init on the real processor.
 */
#include "platform/platformCPU.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Processor;

// Marks the result as available, since identify ignores the other fields without that.
CpuidResult canned(const char* vendor, U32 signature, U32 features = 0)
{
  CpuidResult r;
  r.available = true;
  std::strncpy(r.vendor, vendor, 12);
  r.signature = signature;
  r.features = features;
  return r;
}

// Unsigned ones, because bit 31 is the sign bit of a signed 32-bit value.
constexpr U32 FeatFPU = 1u << 0, FeatTSC = 1u << 4, FeatMMX = 1u << 23, FeatSSE = 1u << 25, Feat3DNow = 1u << 31;

TEST(Processor, NameTable)
{
  // In a signature the family is the hex digit under 0xF00 and the model the one under 0xF0: 0x6b0
  // is family 6, model 11. The same number means different chips by vendor: 0x540 is a Pentium
  // MMX, a K6 or a GXm. An unlisted vendor gets the generic name.
  struct Case {
    const char* vendor;
    U32 signature;
    const char* name;
  } cases[] = {
      {"GenuineIntel", 0x400, "Intel 486 class"},
      {"GenuineIntel", 0x4f0, "Intel 486 class"},
      {"GenuineIntel", 0x510, "Intel Pentium"},
      {"GenuineIntel", 0x530, "Intel Pentium"},
      {"GenuineIntel", 0x540, "Intel Pentium MMX"},
      {"GenuineIntel", 0x500, "Intel (unknown, Pentium family)"},
      {"GenuineIntel", 0x550, "Intel (unknown, Pentium family)"},
      {"GenuineIntel", 0x610, "Intel Pentium Pro"},
      {"GenuineIntel", 0x630, "Intel Pentium II"},
      {"GenuineIntel", 0x650, "Intel Pentium II"},
      {"GenuineIntel", 0x660, "Intel Pentium Celeron"},
      {"GenuineIntel", 0x670, "Intel Pentium III"},
      {"GenuineIntel", 0x680, "Intel Pentium III"},
      {"GenuineIntel", 0x6a0, "Intel Pentium III"},
      {"GenuineIntel", 0x6b0, "Intel Pentium III"},
      {"GenuineIntel", 0x690, "Intel (unknown, Pentium Pro/II/III family)"},
      {"GenuineIntel", 0x6e0, "Intel (unknown, Pentium Pro/II/III family)"},
      {"GenuineIntel", 0xf20, "Intel Pentium 4"},
      {"GenuineIntel", 0x700, "Intel (unknown)"},
      {"genuineintel", 0x510, "Intel Pentium"},  // vendor compared ignoring case
      {"AuthenticAMD", 0x500, "AMD K5"},
      {"AuthenticAMD", 0x530, "AMD K5"},
      {"AuthenticAMD", 0x540, "AMD K6"},
      {"AuthenticAMD", 0x570, "AMD K6"},
      {"AuthenticAMD", 0x580, "AMD K6-2"},
      {"AuthenticAMD", 0x590, "AMD K6-3"},
      {"AuthenticAMD", 0x5f0, "AMD K6-3"},
      {"AuthenticAMD", 0x620, "AMD Athlon"},
      {"AuthenticAMD", 0xf10, "AMD (unknown)"},
      {"CyrixInstead", 0x440, "Cyrix Media GX"},
      {"CyrixInstead", 0x520, "Cyrix 6x86"},
      {"CyrixInstead", 0x540, "Cyrix GXm"},
      {"CyrixInstead", 0x600, "Cyrix 6x86mx/MII"},
      {"CyrixInstead", 0x610, "Cyrix (unknown)"},
      {"CentaurHauls", 0x660, "Unknown x86 Compatible"},
      {"", 0, "Unknown x86 Compatible"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(identify(canned(c.vendor, c.signature)).name, c.name) << c.vendor << " " << std::hex << c.signature;
}

TEST(Processor, FeatureBits)
{
  // Setting all five bits shows which ones a vendor may not claim: 3DNow is dropped for Intel, and
  // both SSE and 3DNow for Cyrix. PropC is set even with no features.
  const U32 all = FeatFPU | FeatTSC | FeatMMX | FeatSSE | Feat3DNow;
  struct Case {
    const char* vendor;
    U32 features;
    U32 properties;
  } cases[] = {
      {"GenuineIntel", 0, PropC},
      {"GenuineIntel", all, PropC | PropFPU | PropRDTSC | PropMMX | PropSSE},  // Intel has no 3DNow
      {"AuthenticAMD", all, PropC | PropFPU | PropRDTSC | PropMMX | PropSSE | Prop3DNow},
      {"AuthenticAMD", Feat3DNow, PropC | Prop3DNow},
      {"CyrixInstead", all, PropC | PropFPU | PropRDTSC | PropMMX},  // SSE only counted for Intel and AMD
      {"SomeOtherCPU", FeatFPU | FeatSSE, PropC | PropFPU},
  };
  for (const Case& c : cases)
    EXPECT_EQ(identify(canned(c.vendor, 0x600, c.features)).properties, c.properties) << c.vendor;

  CpuidResult none;  // no identification instruction: everything is ignored
  std::strcpy(none.vendor, "GenuineIntel");
  // Filled in on purpose: as the result is not marked available, neither the vendor nor the bits
  // may count.
  none.features = all;
  const Identity id = identify(none);
  EXPECT_STREQ(id.name, UnknownName);
  EXPECT_EQ(id.properties, U32(PropC));
}

TEST(Processor, ClockRounding)
{
  // A timed speed goes to a nearby nominal one: 665 to 667, 1640 to 1650, 120 to 133. A figure
  // such as 733 that is already nominal stays, and 1 falls to 0.
  struct Case {
    U32 timed;
    U32 mhz;
  } cases[] = {
      {1666, 1666}, {665, 667}, {666, 667}, {667, 667}, {1650, 1650}, {1640, 1650}, {1000, 1000},
      {2995, 3000}, {3001, 3000}, {733, 733}, {120, 133}, {99, 100}, {1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(roundClock(c.timed), c.mhz) << c.timed;
}

TEST(Processor, TimedMhz)
{
  // 1,000,000,000 ticks in one second are 1000 MHz, and times 1.001 that is 1001. 150,000,000
  // ticks in 0.05 s are 3000 MHz, which becomes 3003.
  EXPECT_EQ(timedMhz(1000000000ull, 1.0), 1001u);  // 1 GHz carries the 1001/1000 correction
  EXPECT_EQ(timedMhz(150000000ull, 0.05), 3003u);  // a short window scales to the same figure
  EXPECT_EQ(timedMhz(0, 0.05), 0u);
  EXPECT_EQ(timedMhz(1000, 0.0), 0u);               // no measured time: not timed
  EXPECT_EQ(timedMhz(~0ull, 1e-9), 65535u);          // saturates instead of overflowing 16 bits
}

TEST(Processor, ReportLines)
{
  using Lines = std::vector<std::string>;
  // From 1000 MHz up the speed prints in Ghz with two decimals, 1666 as 1.67. The "timed at" line
  // appears only when rounding changed the figure, as with 665 to 667, and PropC adds no line.
  EXPECT_EQ(reportLines("Intel Pentium III", 1666, roundClock(1666), PropC),
            (Lines{"   Intel Pentium III, ~1.67 Ghz", " "}));
  EXPECT_EQ(reportLines("AMD Athlon", 665, roundClock(665), PropC | PropFPU | PropMMX | Prop3DNow | PropSSE),
            (Lines{"   AMD Athlon, ~667 Mhz", "     (timed at roughly 665 Mhz)", "   FPU detected", "   MMX detected",
                   "   3DNow detected", "   SSE detected", " "}));
  EXPECT_EQ(reportLines("X", 2990, roundClock(2990), PropC),
            (Lines{"   X, ~3.00 Ghz", "     (timed at roughly 2.99 Ghz)", " "}));
  EXPECT_EQ(reportLines(UnknownName, 0, UnknownMhz, PropC), (Lines{"   Unknown x86 Compatible, (Unknown) Mhz", " "}));
}

TEST(Processor, InitOnThisMachine)
{
  init();
  EXPECT_TRUE(gInfo.properties & PropC);
  EXPECT_NE(gInfo.name, nullptr);
  EXPECT_GT(gInfo.mhz, 0u);
}

} // namespace
