// Processor identification, clock rounding and the start-up report.
#include "platform/platformCPU.h"

#include "console/console.h"
#include "core/stringTable.h"

#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <strings.h>

namespace Processor {

Info gInfo = {UnknownName, 0, PropC};

namespace {

bool vendorIs(const CpuidResult& cpuid, const char* vendor)
{
  return strcasecmp(cpuid.vendor, vendor) == 0;
}

const char* intelName(U32 family, U32 model)
{
  switch (family) {
  case 4:
    return "Intel 486 class";
  case 5:
    if (model >= 1 && model <= 3)
      return "Intel Pentium";
    if (model == 4)
      return "Intel Pentium MMX";
    return "Intel (unknown, Pentium family)";
  case 6:
    switch (model) {
    case 1:
      return "Intel Pentium Pro";
    case 3:
    case 5:
      return "Intel Pentium II";
    case 6:
      return "Intel Pentium Celeron";
    case 7:
    case 8:
    case 10:
    case 11:
      return "Intel Pentium III";
    default:
      return "Intel (unknown, Pentium Pro/II/III family)";
    }
  case 15:
    return "Intel Pentium 4";
  default:
    return "Intel (unknown)";
  }
}

const char* amdName(U32 family, U32 model)
{
  if (family == 5) {
    // The tests run upwards, so each one covers only the models the earlier ones left: 4 to 7 are
    // K6, and 9 and above are K6-3.
    if (model <= 3)
      return "AMD K5";
    if (model <= 7)
      return "AMD K6";
    if (model == 8)
      return "AMD K6-2";
    return "AMD K6-3";
  }
  if (family == 6)
    return "AMD Athlon";
  return "AMD (unknown)";
}

// Expects the signature already masked with 0xff0, so family and model are matched together: 0x540
// is family 5, model 4.
const char* cyrixName(U32 signature)
{
  switch (signature) {
  case 0x440:
    return "Cyrix Media GX";
  case 0x520:
    return "Cyrix 6x86";
  case 0x540:
    return "Cyrix GXm";
  case 0x600:
    return "Cyrix 6x86mx/MII";
  default:
    return "Cyrix (unknown)";
  }
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof(buffer), fmt, args);
  va_end(args);
  return buffer;
}

void printLine(const char* line)
{
  // Passed as an argument, not as the format, so a percent sign in the line is printed as it
  // stands.
  Con::printf("%s", line);
}

} // namespace

Identity identify(const CpuidResult& cpuid)
{
  Identity id = {UnknownName, PropC};
  if (!cpuid.available)
    return id;

  const U32 f = cpuid.features;
  if (f & (1u << 0))
    id.properties |= PropFPU;
  if (f & (1u << 4))
    id.properties |= PropRDTSC;
  if (f & (1u << 23))
    id.properties |= PropMMX;

  // A signature of 0x680 gives family 6 and model 8, which intelName turns into "Intel Pentium
  // III".
  const U32 family = (cpuid.signature >> 8) & 0xf;
  const U32 model = (cpuid.signature >> 4) & 0xf;
  if (vendorIs(cpuid, "GenuineIntel")) {
    if (f & (1u << 25))
      id.properties |= PropSSE;
    id.name = intelName(family, model);
  } else if (vendorIs(cpuid, "AuthenticAMD")) {
    if (f & (1u << 25))
      id.properties |= PropSSE;
    // Read only for AMD, so the same bit from another vendor does not count as 3DNow.
    if (f & (1u << 31))
      id.properties |= Prop3DNow;
    id.name = amdName(family, model);
  } else if (vendorIs(cpuid, "CyrixInstead")) {
    id.name = cyrixName(cpuid.signature & 0xff0);
  }
  return id;
}

U32 roundClock(U32 timed)
{
  const S64 t = timed;
  // Works in thirds of a MHz to stay in integers: 730 becomes 2190, rounds to 2200 and gives 733.
  // The nearest multiple of 50 is 750, which is further away, so 733 wins.
  const S64 r66 = ((t * 3 + 100) / 200 * 200) / 3;
  const S64 r50 = (t + 25) / 50 * 50;
  if (std::llabs(r50 - t) < std::llabs(r66 - t))
    return U32(r50);
  return r66 == 666 ? 667 : U32(r66);
}

U32 timedMhz(U64 ticks, F64 seconds)
{
  // Written as a negation so that a NaN span is rejected along with zero and negative ones.
  if (!(seconds > 0.0))
    return 0;
  // The added 0.5 makes the cast below round to nearest: 7,000,000 ticks in 0.01 seconds give
  // 700.7, then 701.2, and so 701.
  const F64 mhz = F64(ticks) / seconds * 1001.0 / 1000.0 / 1000000.0 + 0.5;
  if (!(mhz >= 0.0))
    return 0;
  // Has to come before the cast, since converting a floating-point value that does not fit in U32
  // is undefined.
  if (mhz >= 65535.0)
    return 65535;
  return U32(mhz);
}

std::vector<std::string> reportLines(const char* name, U32 timed, U32 mhz, U32 properties)
{
  std::vector<std::string> lines;
  if (timed != 0) {
    if (mhz < 1000)
      lines.push_back(format("   %s, ~%d Mhz", name, int(mhz)));
    else
      lines.push_back(format("   %s, ~%.2f Ghz", name, mhz / 1000.0));
    // The raw figure is shown only when rounding changed it: 730 timed and 733 rounded print both,
    // 750 and 750 just one line.
    if (mhz != timed) {
      if (timed < 1000)
        lines.push_back(format("     (timed at roughly %d Mhz)", int(timed)));
      else
        lines.push_back(format("     (timed at roughly %.2f Ghz)", timed / 1000.0));
    }
  } else {
    lines.push_back(format("   %s, (Unknown) Mhz", name));
  }
  if (properties & PropFPU)
    lines.push_back("   FPU detected");
  if (properties & PropMMX)
    lines.push_back("   MMX detected");
  if (properties & Prop3DNow)
    lines.push_back("   3DNow detected");
  if (properties & PropSSE)
    lines.push_back("   SSE detected");
  lines.push_back(" ");
  return lines;
}

void init()
{
  printLine("Processor Init:");
  const Identity id = identify(Platform::probeProcessor());
  // gInfo outlives this call, so it holds the pointer that the string table returns.
  gInfo.name = StringTable::insert(id.name, true);
  gInfo.properties = id.properties;
  gInfo.mhz = 0;

  U32 timed = 0;
  // Timing needs both the counter and floating point; otherwise timed stays 0.
  if ((id.properties & PropRDTSC) && (id.properties & PropFPU))
    timed = Platform::timeProcessorClock();
  // The record gets UnknownMhz as a usable figure, while timed is still 0, which makes reportLines
  // print "(Unknown) Mhz" instead of 200.
  gInfo.mhz = timed != 0 ? roundClock(timed) : UnknownMhz;

  for (const std::string& line : reportLines(gInfo.name, timed, gInfo.mhz, gInfo.properties))
    printLine(line.c_str());
}

} // namespace Processor
