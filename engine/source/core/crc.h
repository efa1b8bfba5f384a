// CRC-32 (the reflected IEEE 802.3 polynomial 0xEDB88320).
//
// No final inversion is applied: started from 0xFFFFFFFF, the result is the bitwise complement of the usual
// CRC-32 value. Passing a previous result as the start value continues a checksum over more data.
#pragma once

#include "platform/types.h"

class Stream;

enum : U32 { InitialCRC = 0xFFFFFFFFu };

U32 calculateCRC(const void* buffer, U32 length, U32 crc = InitialCRC);

/// The checksum of a whole stream: seeks to 0, reads it in blocks of 4096 bytes, then seeks back to 0.
U32 calculateCRCStream(Stream* stream, U32 crc = InitialCRC);
