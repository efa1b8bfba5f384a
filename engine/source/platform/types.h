// Fixed-width types and small helpers that every module of the engine uses.
// Stored formats (files, streams, journals, packets) use these types only; never long, size_t or a pointer.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::int8_t S8;
typedef std::uint8_t U8;
typedef std::int16_t S16;
typedef std::uint16_t U16;
typedef std::int32_t S32;
typedef std::uint32_t U32;
typedef std::int64_t S64;
typedef std::uint64_t U64;
typedef float F32;
typedef double F64;

/// One UTF-8 code unit and one UTF-16 code unit (never wchar_t, which is 4 bytes here).
typedef char UTF8;
typedef char16_t UTF16;
typedef char32_t UTF32;

static_assert(sizeof(F32) == 4 && sizeof(F64) == 8, "IEEE float sizes expected");

constexpr S8 S8_MIN = INT8_MIN;
constexpr S8 S8_MAX = INT8_MAX;
constexpr U8 U8_MAX = UINT8_MAX;
constexpr S16 S16_MIN = INT16_MIN;
constexpr S16 S16_MAX = INT16_MAX;
constexpr U16 U16_MAX = UINT16_MAX;
constexpr S32 S32_MIN = INT32_MIN;
constexpr S32 S32_MAX = INT32_MAX;
constexpr U32 U32_MAX = UINT32_MAX;
constexpr F32 F32_MAX = 3.402823466e+38F;
constexpr F32 F32_MIN = 1.175494351e-38F;

/// Number of elements of a C array.
template <class T, std::size_t N>
constexpr U32 arraySize(const T (&)[N]) { return U32(N); }

#define VORANT_VERSION_NUMBER 1430
#define VORANT_VERSION_STRING "1.4.3"
#define VORANT_PRODUCT_NAME "Vorant"
