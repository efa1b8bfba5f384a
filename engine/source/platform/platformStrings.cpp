// String, character and formatting routines.
#include "platform/platformStrings.h"

#include "platform/platformAssert.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace Platform {

// Nothing is bounded here: destination must already be terminated and have room for both texts
// plus the terminator.
char* appendString(char* destination, const char* source) { return std::strcat(destination, source); }

char* appendStringN(char* destination, const char* source, std::size_t count)
{
  // The count limits what is taken from source, not the size of destination: with 6 characters
  // already there and a count of 4, the buffer needs 11 bytes.
  return std::strncat(destination, source, count);
}

S32 compareStrings(const char* a, const char* b) { return std::strcmp(a, b); }

S32 compareStringsUTF16(const UTF16* a, const UTF16* b)
{
  while (*a && *a == *b) {
    a++;
    b++;
  }
  // The loop stops at the first difference or at a shared terminator, so a prefix sorts first:
  // "ab" against "abc" gives 0 - 99 = -99.
  return S32(*a) - S32(*b);
}

char toLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }
char toUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }

S32 compareStringsNoCase(const char* a, const char* b)
{
  // The largest possible count leaves the terminator as the only thing that ends the comparison.
  return compareStringsNNoCase(a, b, std::size_t(-1));
}

S32 compareStringsN(const char* a, const char* b, std::size_t count) { return std::strncmp(a, b, count); }

S32 compareStringsNNoCase(const char* a, const char* b, std::size_t count)
{
  for (std::size_t i = 0; i < count; i++) {
    // Going through U8 makes bytes above 127 sort after ASCII even where char is signed.
    const U8 ca = U8(toLower(a[i]));
    const U8 cb = U8(toLower(b[i]));
    if (ca != cb)
      return S32(ca) - S32(cb);
    // Both characters are equal here, so one test covers both texts and keeps the loop from
    // reading past their ends.
    if (ca == 0)
      return 0;
  }
  return 0;
}

char* copyString(char* destination, const char* source) { return std::strcpy(destination, source); }

char* copyStringN(char* destination, const char* source, std::size_t count)
{
  // Written out rather than strncpy so that the compiler's truncation warnings do not fire at every caller.
  std::size_t i = 0;
  for (; i < count && source[i]; i++)
    destination[i] = source[i];
  for (; i < count; i++)
    destination[i] = 0;
  return destination;
}

char* copyStringBounded(char* destination, const char* source, std::size_t size)
{
  if (size == 0)
    return destination;
  std::size_t i = 0;
  // One byte stays reserved for the terminator: size 4 with "abcde" copies "abc" and leaves i at 3
  // for the zero.
  for (; i + 1 < size && source[i]; i++)
    destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

U32 stringLength(const char* text) { return U32(std::strlen(text)); }

char* upperString(char* text)
{
  for (char* p = text; *p; p++)
    *p = toUpper(*p);
  return text;
}

char* lowerString(char* text)
{
  for (char* p = text; *p; p++)
    *p = toLower(*p);
  return text;
}

char* findChar(char* text, int character) { return std::strchr(text, character); }
const char* findChar(const char* text, int character) { return std::strchr(text, character); }
char* findLastChar(char* text, int character) { return std::strrchr(text, character); }
const char* findLastChar(const char* text, int character) { return std::strrchr(text, character); }
U32 spanNotIn(const char* text, const char* set) { return U32(std::strcspn(text, set)); }
char* findString(char* text, const char* pattern) { return std::strstr(text, pattern); }
const char* findString(const char* text, const char* pattern) { return std::strstr(text, pattern); }

char* tokenize(char* text, const char* separators)
{
  // Holds where the next call resumes. Passing a new text drops whatever was left of the previous
  // one.
  static char* next = nullptr;
  char* p = text ? text : next;
  if (!p)
    return nullptr;
  // A whole run of separators is skipped, so no empty token comes back: "a,,b" split at "," gives
  // "a", then "b".
  p += std::strspn(p, separators);
  if (!*p) {
    next = nullptr;
    return nullptr;
  }
  char* end = p + std::strcspn(p, separators);
  if (*end) {
    *end = 0;
    next = end + 1;
  } else {
    // The token ended at the text's own terminator, so the next call with null returns null
    // instead of reading beyond it.
    next = nullptr;
  }
  return p;
}

namespace {
locale_t cLocale()
{
  // Made once on first use and kept for the life of the process, so callers must not free it.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return loc;
}
} // namespace

S32 parseInt(const char* text)
{
  if (!text)
    return 0;
  errno = 0;
  // Parsing in 64 bits lets the clamps below see the excess: "3000000000" becomes 2147483647. Even
  // longer numbers saturate in strtoll and clamp the same way.
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > S32_MAX)
    return S32_MAX;
  if (v < S32_MIN)
    return S32_MIN;
  return S32(v);
}

F64 parseDouble(const char* text)
{
  if (!text)
    return 0.0;
  // The "C" locale keeps "." as the decimal point, so "1.5" does not turn into 1 under a locale
  // that writes a comma.
  return strtod_l(text, nullptr, cLocale());
}

F32 parseFloat(const char* text)
{
  if (!text)
    return 0.0f;
  return strtof_l(text, nullptr, cLocale());
}

bool parseBool(const char* text)
{
  if (!text)
    return false;
  if (compareStringsNoCase(text, "true") == 0)
    return true;
  // Words other than "true" parse as 0 and so give false, while "0.5" gives true.
  return parseDouble(text) != 0.0;
}

bool isAlnum(int c) { return isAlpha(c) || isDigit(c); }
bool isAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

S32 printf(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const int n = std::vprintf(format, args);
  va_end(args);
  return S32(n);
}

char* formatStringV(char* buffer, std::size_t size, const char* format, va_list args)
{
  if (size == 0)
    return buffer;
  // The call uses up args; a caller that needs the list again must va_copy it first.
  std::vsnprintf(buffer, size, format, args);
  return buffer;
}

char* formatString(char* buffer, std::size_t size, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  formatStringV(buffer, size, format, args);
  va_end(args);
  return buffer;
}

char* concatStrings(char* buffer, std::size_t size, ...)
{
  if (size == 0)
    return buffer;
  std::size_t used = 0;
  va_list args;
  va_start(args, size);
  // The list must end with a real null pointer, or va_arg reads past the last argument.
  while (const char* text = va_arg(args, const char*)) {
    for (; *text && used + 1 < size; text++)
      buffer[used++] = *text;
    // Once the buffer is full the remaining texts are not read: size 6 with "abc" and "def" gives
    // "abcde".
    if (used + 1 >= size)
      break;
  }
  va_end(args);
  buffer[used] = 0;
  return buffer;
}

S32 scanString(const char* text, const char* format, ...)
{
  if (!text || !format)
    return 0;
  U32 conversions = 0;
  for (const char* p = format; *p; p++)
    if (*p == '%' && p[1] != '%')
      conversions++;
  if (conversions == 0 || conversions > 20)
    return 0;
  va_list args;
  va_start(args, format);
  const int n = std::vsscanf(text, format, args);
  va_end(args);
  // vsscanf returns a negative value when the input ends before the first conversion; callers see
  // that as 0 items.
  return n < 0 ? 0 : S32(n);
}

char* duplicateString(const char* text, const char* file, U32 line)
{
  (void)file;
  (void)line;
  // Null is copied as an empty text, so the caller still gets an array to delete[].
  if (!text)
    text = "";
  const std::size_t len = std::strlen(text);
  char* copy = new char[len + 1];
  std::memcpy(copy, text, len + 1);
  return copy;
}

void sortArray(void* base, std::size_t count, std::size_t elementSize, int (*compare)(const void*, const void*))
{
  // qsort moves elements as raw bytes and keeps no order among equal ones, so elements must be
  // trivially copyable.
  if (count > 1)
    std::qsort(base, count, elementSize, compare);
}

} // namespace Platform

const char* getCharSetName(U32 charset)
{
  // The position in the table is the character-set index, from 0 for "ansi" to 18 for "baltic";
  // inserting a name in the middle would shift the ones after it.
  static const char* const names[] = {"ansi",   "symbol",  "shiftjis", "hangeul",    "hangul",     "gb2312",
                                      "chinesebig5", "oem", "johab",    "hebrew",     "arabic",     "greek",
                                      "turkish", "vietnamese", "thai", "easteurope", "russian",    "mac",
                                      "baltic"};
  if (charset < arraySize(names))
    return names[charset];
  AssertFatal(false, "getCharSetName - unknown charset! Update table in getCharSetName().");
  return "";
}
