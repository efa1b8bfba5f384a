// Math start-up: installs the portable routines, then whatever the processor's features select. Every
// processor-specific routine of this engine is the portable one, so the feature lines report the choice and
// the installation is the same for every mask.
#include "math/mMath.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformCPU.h"
#include "platform/platformStrings.h"

namespace Math {

void init(U32 mask)
{
  const U32 properties = Processor::gInfo.properties;
  // A mask of 0 stands for everything the processor has. Any other mask is cut down to the
  // features present, so asking for SSE on a processor without it drops that bit.
  const U32 flags = mask ? (mask & properties) : properties;

  Con::printf("Math Init:");
  Con::printf("   Installing Standard C extensions");
  mInstallLibrary_C();
  Con::printf("   Installing Assembly extensions");
  // These two pointers are set after mInstallLibrary_C, so their values here are the ones that
  // stay.
  mMulDivS32 = mulDivSigned;
  mMulDivU32 = mulDivUnsigned;
  if (flags & Processor::PropFPU)
    Con::printf("   Installing FPU extensions");
  // 3DNow is looked at only when MMX is selected too, so a mask with 3DNow but no MMX reports
  // neither.
  if (flags & Processor::PropMMX) {
    Con::printf("   Installing MMX extensions");
    if (flags & Processor::Prop3DNow)
      Con::printf("   Installing 3DNow extensions");
  }
  if (flags & Processor::PropSSE)
    Con::printf("   Installing SSE extensions");
  Con::printf(" ");
}

} // namespace Math

ConsoleFunction(mathInit, void, 1, 10, "( [extension, ...] ) Installs the math routines for the given processor "
                                       "extensions (C, FPU, MMX, 3DNOW, SSE or DETECT); with none, or with DETECT, "
                                       "for everything the processor has.")
{
  if (argc == 1) {
    Math::init(0);
    return;
  }
  struct Extension {
    const char* name;
    U32 bit;
  };
  static const Extension extensions[] = {
      {"C", Processor::PropC},     {"FPU", Processor::PropFPU}, {"MMX", Processor::PropMMX},
      {"3DNOW", Processor::Prop3DNow}, {"SSE", Processor::PropSSE},
  };
  // Starting with the C bit keeps the mask from being 0. Otherwise a call with nothing but unknown
  // names would reach init with 0 and select everything.
  U32 mask = Processor::PropC;
  for (S32 i = 1; i < argc; i++) {
    // DETECT wins wherever it stands in the list: names before it are dropped and those after it
    // are not read.
    if (Platform::compareStringsNoCase(argv[i], "DETECT") == 0) {
      Math::init(0);
      return;
    }
    bool known = false;
    for (const Extension& e : extensions)
      if (Platform::compareStringsNoCase(argv[i], e.name) == 0) {
        mask |= e.bit;
        known = true;
        break;
      }
    if (!known)
      Con::printf("Error: MathInit(): ignoring unknown math extension '%s'", argv[i]);
  }
  Math::init(mask);
}
