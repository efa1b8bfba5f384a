// Lists kept inside plain strings: units separated by any character of a separator set (words by
// " \t\n", fields by "\t\n", records by "\n"). Every separator character ends exactly one unit, so two
// separators in a row enclose an empty unit; a string that ends with a separator has no empty unit after it.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

namespace StringUnits {

/// setUnit pads a list that is too short with separators; an index that would need more than this many
/// padding units leaves the list unchanged.
constexpr U32 MaxPadding = 1000000;

/// Unit number index, or an empty view. The view points into string.
std::string_view unitAt(const char* string, U32 index, const char* set);
/// Units start to end with the separators between them (never the separator after the last), or an
/// empty view. The view points into string.
std::string_view unitRange(const char* string, U32 start, U32 end, const char* set);
/// Number of units.
U32 unitCount(const char* string, const char* set);
/// The list with unit index replaced, padded with the first separator when it has too few units.
std::string setUnit(const char* string, U32 index, const char* replacement, const char* set);
/// The list without unit index, or the input unchanged when it has no such unit.
std::string removeUnit(const char* string, U32 index, const char* set);

} // namespace StringUnits
