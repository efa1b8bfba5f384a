// Names and values written as script text by the writers whose files are run again later (exported variables,
// saved objects, saved key maps): each piece is written so that running the file gives back exactly that name
// or value, and nothing else runs.
#pragma once

#include "platform/types.h"

#include <string>

namespace ScriptText {

/// Appends text as a string literal, quotes included, that the script compiler reads back byte for byte.
void appendQuoted(std::string& out, const char* text);
std::string quoted(const char* text);

/// True for a name the compiler reads as one word: a letter or "_", then letters, digits and "_", and not a word
/// of the language (keywords, true, false, NL, TAB, SPC).
bool isPlainName(const char* text);

/// Appends the name of a global variable ("$" included) as script that names exactly that variable: the name
/// itself when it reads as one variable, else the longest part that does with the rest as a string index
/// ($Score["Ann Lee"] is the variable "$ScoreAnn Lee"). False, and nothing appended, for a name that cannot be
/// written so (no letter or "_" after the "$").
bool appendVariableName(std::string& out, const char* name);

/// The console warning for a piece a writer leaves out: `what` names the writer and the kind of piece, the name
/// is shown escaped (and shortened when long).
void warnLeftOut(const char* what, const char* name);

} // namespace ScriptText
