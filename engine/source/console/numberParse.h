// Locale-independent number reading for script text. The C library's readers follow the process locale and also
// accept hexadecimal floats, "inf" and "nan"; script numbers must read the same on every machine, so the
// compiler and the console convert through these instead.
#pragma once

#include "platform/types.h"

namespace NumberParse {

/// Reads the leading decimal number of text: optional spaces (space, tab, newline, carriage return, vertical
/// tab, form feed), an optional sign, digits with an optional "." and fraction (".5" and "5." count), and an
/// optional exponent ("e" or "E", optional sign, digits). Returns 0 when the text does not start with a number.
/// When end is given it receives the character after the number (text itself when there was none).
F64 parseFloat(const char* text, const char** end = nullptr);

/// Reads the leading decimal integer of text (optional spaces and sign, then digits) as the low 32 bits of its
/// value (so "4294967295" reads as -1); 0 when there is no number. end as above.
S32 parseInt(const char* text, const char** end = nullptr);

/// Reads exactly count decimal digits as the low 32 bits of their value.
U32 decimalDigits(const char* digits, U32 count);
/// Reads exactly count hexadecimal digits (either case) as the low 32 bits of their value.
U32 hexDigits(const char* digits, U32 count);

} // namespace NumberParse
