// Math library start-up.
#pragma once

#include "platform/types.h"

namespace Math {

/// Installs the math routines that the processor allows and reports them on the console. mask selects
/// processor features (Processor::Property bits); 0 means everything the processor has.
void init(U32 mask = 0);

/// a × b / c with a 64-bit intermediate product; the quotient saturates to the result range and a zero
/// divisor gives 0.
S32 mulDivSigned(S32 a, S32 b, S32 c);
U32 mulDivUnsigned(U32 a, U32 b, U32 c);

} // namespace Math
