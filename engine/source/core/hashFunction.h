// General-purpose hashing and hash-table sizing.
#pragma once

#include "platform/types.h"

/// The lookup2 hash of `length` bytes, mixed with `initial`.
U32 hashLookup2(const void* bytes, U32 length, U32 initial);

/// The first prime of the table-size list (53, 97, 193, ... 4294967291) above n; 4294967291 when none is.
U32 getNextBinSize(U32 n);
