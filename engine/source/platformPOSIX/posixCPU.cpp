// Processor probing and clock timing on Linux.
#include "platform/platformCPU.h"

#include <cstring>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define VORANT_HAVE_CPUID 1
#endif

namespace {

// Length of the clock measurement, a busy wait paid at every start. One millisecond of counter ticks, read
// against a nanosecond clock, still fixes the MHz figure within a fraction of a MHz: far closer than its
// rounding to 50 MHz steps needs.
constexpr F64 TimingWindowSeconds = 0.001;

F64 monotonicSeconds()
{
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return F64(ts.tv_sec) + F64(ts.tv_nsec) * 1e-9;
}

} // namespace

namespace Platform {

Processor::CpuidResult probeProcessor()
{
  Processor::CpuidResult result;
#ifdef VORANT_HAVE_CPUID
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
    return result;
  result.available = true;
  std::memcpy(result.vendor + 0, &ebx, 4);
  std::memcpy(result.vendor + 4, &edx, 4);
  std::memcpy(result.vendor + 8, &ecx, 4);
  result.vendor[12] = '\0';
  if (eax >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    result.signature = eax & 0xff0;
    result.features = edx;
  }
  const unsigned int highestExtended = __get_cpuid_max(0x80000000u, nullptr);
  if (highestExtended > 0x80000000u && __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx))
    result.features |= edx & 0x80000000u;
#endif
  return result;
}

U32 timeProcessorClock()
{
#ifdef VORANT_HAVE_CPUID
  // A window the scheduler interrupted (between reading the clock and the counter, say) measures the counter over
  // a shorter time than the clock says, and a loaded machine then reports a clock of a few megahertz. Such a window
  // overruns its length; it is measured again, and the shortest of a few tries is kept.
  U64 bestTicks = 0;
  F64 bestSeconds = 0.0, bestSpan = 0.0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const F64 start = monotonicSeconds();
    const U64 startTicks = __rdtsc();
    F64 now = start;
    while (now - start < TimingWindowSeconds)
      now = monotonicSeconds();
    const U64 endTicks = __rdtsc();
    const F64 span = monotonicSeconds() - start;
    if (attempt == 0 || span < bestSpan) {
      bestTicks = endTicks - startTicks;
      bestSeconds = now - start;
      bestSpan = span;
    }
    if (bestSpan < 2.0 * TimingWindowSeconds)
      break;
  }
  return Processor::timedMhz(bestTicks, bestSeconds);
#else
  return 0;
#endif
}

} // namespace Platform
