// Conversion between UTF-8, UTF-16 and code points.
//
// Only the Basic Multilingual Plane is handled: a code point above 0xFFFF, a surrogate code point and any
// malformed sequence (bad lead or continuation bytes, an overlong form) become the replacement character 0xFFFD.
// Destinations are never written beyond their given length and results are always terminated (a destination
// length of 0 writes nothing).
#pragma once

#include "platform/types.h"

constexpr UTF32 kReplacementChar = 0xFFFD;

/// Decodes one UTF-8 sequence; *length (when given) receives the bytes it took (at least 1 unless at the end).
UTF32 oneUTF8toUTF32(const UTF8* bytes, U32* length = nullptr);
/// Decodes one UTF-16 unit or surrogate pair; *length receives 1 or 2.
UTF32 oneUTF16toUTF32(const UTF16* units, U32* length = nullptr);
/// Encodes one code point (clamped to the BMP) as 1 to 3 bytes without a terminator; returns the count.
U32 oneUTF32toUTF8(UTF32 codePoint, UTF8* threeBytes);
/// The code point, or 0xFFFD for a surrogate or a value above 0xFFFF.
UTF32 clampToBMP(UTF32 codePoint);

/// Converts into at most dstLen units, the terminator included; returns the units written without it.
U32 convertUTF8toUTF16(const UTF8* src, UTF16* dst, U32 dstLen);
/// Converts into at most dstLen bytes, the terminator included; a character is written only while 3 bytes and
/// the terminator are sure to fit. Returns the bytes written without the terminator.
U32 convertUTF16toUTF8(const UTF16* src, UTF8* dst, U32 dstLen);

/// New converted strings (free them with delete[]); null text gives null.
UTF16* convertUTF8toUTF16_create(const UTF8* text);
UTF8* convertUTF16toUTF8_create(const UTF16* text);

U32 UTF16Length(const UTF16* text);
/// First / last occurrence of unit, or null; asking for 0 gives the terminator's position.
const UTF16* UTF16FindFirst(const UTF16* text, UTF16 unit);
const UTF16* UTF16FindLast(const UTF16* text, UTF16 unit);
/// The position n code points further on (continuation bytes are not counted), stopping at the terminator.
const UTF8* UTF8Advance(const UTF8* text, U32 n);
