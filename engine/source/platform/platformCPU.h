// Processor record: the name, clock estimate and feature bits of the machine's processor.
// Processor::init fills it once at start-up; the math start-up reads the feature bits to choose its routines.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace Processor {

/// Feature bits of Info::properties.
enum Property : U32 {
  PropC = 1,       ///< portable implementations (always set)
  PropFPU = 2,     ///< floating-point unit
  PropMMX = 4,
  Prop3DNow = 8,
  PropSSE = 16,
  PropRDTSC = 32,  ///< time-stamp counter
};

/// The one processor record.
struct Info {
  const char* name;  ///< interned display name; "Unknown x86 Compatible" until identified
  U32 mhz;           ///< clock estimate in MHz
  U32 properties;    ///< Property bits
};

/// The record filled by init(); before that it holds the unknown processor with only PropC.
extern Info gInfo;

constexpr const char* UnknownName = "Unknown x86 Compatible";
/// The clock figure recorded when the processor cannot be timed.
constexpr U32 UnknownMhz = 200;

/// What the identification instruction reported (canned in tests).
struct CpuidResult {
  bool available = false;  ///< false: no identification instruction; the rest is ignored
  char vendor[13] = {};    ///< 12-character vendor text of leaf 0 (EBX, EDX, ECX)
  U32 signature = 0;       ///< leaf 1 EAX & 0xff0: family in bits 8-11, model in bits 4-7
  U32 features = 0;        ///< leaf 1 EDX, plus bit 31 of leaf 0x80000001 EDX when that leaf exists
};

struct Identity {
  const char* name;  ///< static text
  U32 properties;
};

/// Name and feature bits for the given identification result; a pure function.
Identity identify(const CpuidResult& cpuid);

/// Rounds a timed clock figure to the nearest multiple of 50 or of 66.67 MHz, whichever is closer
/// (ties go to the 66.67 series; 666 is reported as 667).
U32 roundClock(U32 timed);

/// Converts counter ticks over a measured span of seconds to the timed MHz figure, with the same
/// 1001/1000 correction and rounding the start-up always used; saturates to 0..65535.
U32 timedMhz(U64 ticks, F64 seconds);

/// The report lines printed by init() (without "Processor Init:"): the clock line(s) and one line per
/// feature, then " ". `timed` 0 means the clock could not be timed.
std::vector<std::string> reportLines(const char* name, U32 timed, U32 mhz, U32 properties);

/// Probes and times the processor, fills gInfo and prints the report to the console.
void init();

} // namespace Processor

namespace Platform {
/// Runs the identification instruction (leafs 0, 1 and 0x80000000/1).
Processor::CpuidResult probeProcessor();
/// Measures the time-stamp counter rate over a short window; returns the timed MHz figure, or 0
/// when the processor has no usable counter.
U32 timeProcessorClock();
} // namespace Platform
