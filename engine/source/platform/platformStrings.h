// The engine's own names for string, character, conversion, formatting and sorting routines.
//
// Character classes and case mapping are ASCII-only and independent of the C locale; number parsing is too.
#pragma once

#include "platform/types.h"

#include <cstdarg>
#include <cstddef>

namespace Platform {

char* appendString(char* destination, const char* source);
/// Appends at most count characters of source, then a zero byte.
char* appendStringN(char* destination, const char* source, std::size_t count);

S32 compareStrings(const char* a, const char* b);
S32 compareStringsUTF16(const UTF16* a, const UTF16* b);
S32 compareStringsNoCase(const char* a, const char* b);
S32 compareStringsN(const char* a, const char* b, std::size_t count);
S32 compareStringsNNoCase(const char* a, const char* b, std::size_t count);

char* copyString(char* destination, const char* source);
/// Copies at most count characters and pads with zero bytes up to count. No terminator is added when source
/// has count characters or more.
char* copyStringN(char* destination, const char* source, std::size_t count);
/// Copies source into a buffer of `size` bytes, cutting it to fit, always terminated (nothing when size is 0).
char* copyStringBounded(char* destination, const char* source, std::size_t size);

U32 stringLength(const char* text);
char* upperString(char* text);
char* lowerString(char* text);
char toLower(char c);
char toUpper(char c);

char* findChar(char* text, int character);
const char* findChar(const char* text, int character);
char* findLastChar(char* text, int character);
const char* findLastChar(const char* text, int character);
U32 spanNotIn(const char* text, const char* set);
char* findString(char* text, const char* pattern);
const char* findString(const char* text, const char* pattern);

/// Splits text in place at separator characters; null continues the previous text. One shared state: main
/// thread only.
char* tokenize(char* text, const char* separators);

/// Leading decimal integer (after blanks, with an optional sign); 0 when none; clamped to the S32 range.
S32 parseInt(const char* text);
/// Leading decimal number; 0 when none. Never depends on the C locale.
F32 parseFloat(const char* text);
F64 parseDouble(const char* text);
/// True for "true" in any case and for text that parses as a number other than 0.
bool parseBool(const char* text);

bool isAlnum(int c);
bool isAlpha(int c);
bool isSpace(int c);
bool isDigit(int c);

/// Formatted output to the standard output.
S32 printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// printf formatting into buffer, writing at most size bytes with the terminator; longer output is cut.
char* formatString(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
char* formatStringV(char* buffer, std::size_t size, const char* format, va_list args);

/// Copies the texts one after another (the list ends with a null pointer), at most size - 1 characters in all,
/// and terminates the result.
char* concatStrings(char* buffer, std::size_t size, ...);

/// scanf on text. Counts the conversions of the format (each "%" not directly followed by another "%"); with
/// none or more than 20 nothing is scanned and the result is 0. Otherwise the number of items stored.
S32 scanString(const char* text, const char* format, ...);

/// A new copy of text made with new[] (free it with delete[]). The file and line name the caller.
char* duplicateString(const char* text, const char* file = nullptr, U32 line = 0);

void sortArray(void* base, std::size_t count, std::size_t elementSize, int (*compare)(const void*, const void*));

} // namespace Platform

/// Name of a font character-set index ("ansi", "symbol", ...); "" (after a fatal assertion) for an unknown one.
const char* getCharSetName(U32 charset);
