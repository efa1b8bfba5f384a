/*
 * Converts decimal and hexadecimal text to numbers, keeping no state between calls. The two signed
 * readers skip spaces and a sign and scan the digits themselves. The float reader hands only the
 * scanned span to std::from_chars, and if the result does not fit, the span's decimal order
 * decides between infinity and zero. The two fixed-count readers check nothing and rely on the
 * caller's count.
 */
#include "console/numberParse.h"

#include <charconv>
#include <cstring>

namespace NumberParse {

static bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal order of magnitude of a number text that did not fit a double: >= 0 means too large, < 0 too small.
static S64 magnitudeOf(const char* start, const char* end)
{
  S64 position = 0; // order of the first non-zero digit
  bool seenPoint = false, found = false;
  S64 intDigits = 0, leadingFractionZeros = 0;
  const char* p = start;
  for (; p < end && *p != 'e' && *p != 'E'; p++) {
    if (*p == '.') {
      seenPoint = true;
      continue;
    }
    // Leading zeros carry no magnitude, but those after the point push the first digit down:
    // "0.00123" counts two, giving position -3.
    if (!found && *p == '0') {
      if (seenPoint)
        leadingFractionZeros++;
      continue;
    }
    if (!found) {
      found = true;
      if (seenPoint)
        position = -(leadingFractionZeros + 1);
    }
    if (found && !seenPoint)
      intDigits++;
  }
  if (found && intDigits > 0)
    position = intDigits - 1;
  S64 exponent = 0;
  if (p < end) {
    p++;
    bool neg = false;
    if (*p == '+' || *p == '-')
      neg = *p++ == '-';
    // The cap keeps a long exponent from overflowing S64; it stops growing below 1000000000.
    for (; p < end; p++)
      if (exponent < 100000000)
        exponent = exponent * 10 + (*p - '0');
    if (neg)
      exponent = -exponent;
  }
  return position + exponent;
}

F64 parseFloat(const char* text, const char** end)
{
  if (end)
    *end = text;
  if (!text)
    return 0;
  const char* p = text;
  while (isSpace(*p))
    p++;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  // The span starts after the sign because from_chars rejects a leading '+'.
  const char* start = p;
  bool digits = false;
  while (isDigit(*p)) {
    p++;
    digits = true;
  }
  if (*p == '.') {
    const char* q = p + 1;
    bool fraction = false;
    while (isDigit(*q)) {
      q++;
      fraction = true;
    }
    if (digits || fraction) {
      p = q;
      digits = true;
    }
  }
  if (!digits)
    return 0;
  // An exponent counts only with a digit in it, so "2e+" reads as 2 and end points at the 'e'.
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-')
      q++;
    if (isDigit(*q)) {
      while (isDigit(*q))
        q++;
      p = q;
    }
  }
  F64 value = 0;
  // from_chars reads the same digits exactly rounded and never looks at the locale. A result out of range
  // leaves value at 0 for underflow; overflow is taken as infinity, as the C reader gives.
  std::from_chars_result r = std::from_chars(start, p, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range)
    value = magnitudeOf(start, p) >= 0 ? __builtin_inf() : 0.0;
  if (end)
    *end = p;
  return negative ? -value : value;
}

S32 parseInt(const char* text, const char** end)
{
  if (end)
    *end = text;
  if (!text)
    return 0;
  const char* p = text;
  while (isSpace(*p))
    p++;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  if (!isDigit(*p))
    return 0;
  // Unsigned arithmetic makes overflow wrap: "4294967296" gives 0.
  U32 value = 0;
  while (isDigit(*p))
    value = value * 10u + U32(*p++ - '0');
  if (end)
    *end = p;
  return S32(negative ? 0u - value : value);
}

U32 decimalDigits(const char* digits, U32 count)
{
  // The loop does not stop at a terminator, so count digits must be there.
  U32 value = 0;
  for (U32 i = 0; i < count; i++)
    value = value * 10u + U32(digits[i] - '0');
  return value;
}

U32 hexDigits(const char* digits, U32 count)
{
  U32 value = 0;
  for (U32 i = 0; i < count; i++) {
    char c = digits[i];
    // Whatever is not 0-9 or a-f is taken as A-F; "1F" gives 1 * 16 + 15 = 31.
    U32 d = (c >= '0' && c <= '9') ? U32(c - '0') : (c >= 'a' && c <= 'f') ? U32(c - 'a' + 10) : U32(c - 'A' + 10);
    value = (value << 4) | d;
  }
  return value;
}

} // namespace NumberParse
