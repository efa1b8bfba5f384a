// The script scanner: turns script text into the tokens the parser consumes.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

#include <string>

namespace ScriptLexer {

/// Starts scanning text (NUL-terminated, kept by the caller until the parse ends) named fileName (null for
/// console input): position 0, line 1.
void setScanBuffer(const char* text, const char* fileName);
/// Resets the scanner's buffered input before a parse.
void restart(void* input);
StringTableEntry getCurrentFile();
S32 getCurrentLine();

/// The next token for the parser (its value in the parser's value slot); 0 at the end of the input, -1 after
/// a string with a malformed escape.
int nextToken();

/// The text being scanned, its length and the read position (the index of the next character the scanner
/// would take in).
const char* getScanText();
U32 getScanTextLength();
U32 getReadPosition();
/// The index of the first character of the last token scanned (the text's length after its end): the token the
/// parser halted on, around which the syntax-error excerpt is built.
U32 getTokenStart();

/// True when the word (a run of identifier characters) reads as something other than a name: a keyword, one of
/// the concatenation words NL, TAB and SPC, or true and false.
bool isReservedWord(const char* word, U32 length);

/// Developer aid: the tokens of text, one per line ("<kind> <value>"), scanned without a parse.
std::string dumpTokens(const char* text);

} // namespace ScriptLexer
