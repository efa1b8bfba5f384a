// The native stack of the calling thread: how much of it is left, so that deep recursion (a script that runs
// itself, nested evaluations) can stop with an error before the stack runs out.
#pragma once

#include "platform/types.h"

namespace Platform {

/// Bytes of native stack left below the caller's frame before the thread's stack limit. A very large figure when
/// the limit cannot be told.
U64 getStackRoomLeft();
/// The size of the calling thread's stack: what it was made with, or for the main thread the stack size limit
/// the process started with. A very large figure when it cannot be told.
U64 getStackSize();

} // namespace Platform
