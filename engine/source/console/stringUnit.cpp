#include "console/stringUnit.h"

#include <cstring>

namespace StringUnits {

namespace {
// Moves p just beyond the separator that ends the current unit; false when there is no next unit.
bool skipUnit(const char*& p, const char* set)
{
  if (*p == 0)
    return false;
  const size_t n = std::strcspn(p, set);
  if (p[n] == 0)
    return false;
  p += n + 1;
  return true;
}
} // namespace

std::string_view unitAt(const char* string, U32 index, const char* set)
{
  const char* p = string;
  for (U32 i = 0; i < index; i++)
    if (!skipUnit(p, set))
      return {};
  return std::string_view(p, std::strcspn(p, set));
}

std::string_view unitRange(const char* string, U32 start, U32 end, const char* set)
{
  if (end < start)
    return {};
  const char* p = string;
  for (U32 i = 0; i < start; i++)
    if (!skipUnit(p, set))
      return {};
  const char* first = p;
  S64 remaining = end; // counts down past start; 64 bits so that it can go below 0
  for (;;) {
    remaining--;
    p += std::strcspn(p, set);
    if (*p == 0)
      return std::string_view(first, size_t(p - first));
    p++;
    // A list that ends with a separator has no empty unit after it: the range ends before that separator.
    if (remaining < S64(start) || *p == 0)
      return std::string_view(first, size_t(p - 1 - first));
  }
}

U32 unitCount(const char* string, const char* set)
{
  if (*string == 0)
    return 0;
  U32 count = 0;
  const char* p = string;
  for (; *p; p++)
    if (std::strchr(set, *p))
      count++;
  if (!std::strchr(set, p[-1]))
    count++;
  return count;
}

std::string setUnit(const char* string, U32 index, const char* replacement, const char* set)
{
  const char* p = string;
  U32 padCount = 0;
  for (U32 i = 0; i < index; i++) {
    const size_t n = std::strcspn(p, set);
    if (p[n] == 0) {
      p += n;
      padCount = index - i;
      break;
    }
    p += n + 1;
  }
  if (padCount > MaxPadding)
    return std::string(string);
  const char pad = set[0];
  if (pad == 0)
    padCount = 0;

  const size_t oldUnit = std::strcspn(p, set);
  std::string out;
  out.reserve(size_t(p - string) + padCount + std::strlen(replacement) + std::strlen(p + oldUnit));
  out.append(string, size_t(p - string));
  out.append(padCount, pad);
  out.append(replacement);
  out.append(p + oldUnit);
  return out;
}

std::string removeUnit(const char* string, U32 index, const char* set)
{
  const char* p = string;
  for (U32 i = 0; i < index; i++) {
    const size_t n = std::strcspn(p, set);
    if (p[n] == 0)
      return std::string(string);
    p += n + 1;
  }
  std::string out(string, size_t(p - string));
  const size_t n = std::strcspn(p, set);
  if (p[n] == 0) {
    // The last unit: drop the separator in front of it too, unless it is also the first.
    if (index != 0 && !out.empty())
      out.pop_back();
    return out;
  }
  out.append(p + n + 1);
  return out;
}

} // namespace StringUnits
