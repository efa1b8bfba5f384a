// Shared state of the script compiler: the node arena, the syntax-error reporter, the constant tables,
// identifier fix-ups and the helpers code generation uses. One compilation at a time, main thread only.
#pragma once

#include "console/codeBlock.h"
#include "core/stringTable.h"
#include "platform/types.h"

#include <string>
#include <unordered_map>
#include <vector>

struct StmtNode;
class Stream;

namespace Con {
/// Turns the escapes of a script string literal into bytes, in place. False on a malformed escape (the text is
/// then partly converted).
bool collapseEscape(char* text);
/// Writes source with escapes; dest must hold 4 * strlen(source) + 1 bytes.
void expandEscape(char* dest, const char* source);
} // namespace Con

namespace Compiler {

/// Requested and produced result types of expressions.
enum TypeReq { TypeReqNone = 0, TypeReqUInt = 1, TypeReqFloat = 2, TypeReqString = 3 };

/// Call kinds of a call instruction.
enum CallKind { FunctionCall = 0, MethodCall = 1, ParentCall = 2 };

// --- node arena: every node and every string of a tree; emptied before and after each compilation
void* consoleAlloc(U32 size);
void consoleAllocReset();
/// Copies len bytes of text into the arena and terminates them.
char* arenaCopy(const char* text, U32 len);

// --- the tree of the text being compiled
StmtNode* getStatementList();
void setStatementList(StmtNode* list);

// --- syntax errors
extern bool gSyntaxError;
/// Reports a syntax error (the parser and the lexer call it): message, file and line, context excerpt,
/// "$ScriptError" and "$ScriptErrorHash".
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Reports a tree nested deeper than the code generator takes (see kMaxNesting) as a syntax error at the file and
/// line of the node where the limit was passed.
void reportNestingError(StringTableEntry file, S32 line);
/// Builds the context excerpt around position pos of text (the "##" marks the character at pos).
std::string errorExcerpt(const char* text, U32 textLength, U32 pos);

/// Converts text to a number as constants do: its leading number; when that is 0, 1 for "true" (any case),
/// else 0 with a warning naming the file and line unless the text is "false" or no file is given.
F64 stringToNumber(const char* text, StringTableEntry fileName, S32 line);

U32 conversionOp(TypeReq src, TypeReq dst);

// --- constant tables
struct CompilerStringTable
{
  struct Entry
  {
    char* string;
    U32 start;
    U32 len;
    bool tag;
  };
  std::vector<Entry> entries;
  U32 totalLen = 0;
  /// The offset of the first entry of each text (tag flag first, then the text), and of each text folded to
  /// lower case: add finds an equal constant without searching the list.
  std::unordered_map<std::string, U32> exact;
  std::unordered_map<std::string, U32> folded;

  U32 add(const char* str, bool caseSens = true, bool tag = false);
  U32 addIntString(S32 value);
  U32 addFloatString(F64 value);
  void reset();
  /// One block of totalLen bytes (plus a terminating zero) with every text at its offset; delete[] it.
  char* build();
  void write(std::vector<U8>& out);
};

struct CompilerFloatTable
{
  std::vector<F64> values;
  /// The index of the first entry of each value (by its bits; both zeros as one), so add does not search.
  std::unordered_map<U64, U32> index;
  U32 add(F64 value);
  void reset();
  F64* build();
  void write(std::vector<U8>& out);
};

struct CompilerIdentTable
{
  struct Entry
  {
    U32 offset;
    std::vector<U32> ips;
  };
  std::vector<Entry> entries;
  std::unordered_map<U32, U32> byOffset; ///< entry index of each string offset
  void add(StringTableEntry ste, U32 ip);
  void reset();
  void write(std::vector<U8>& out);
};

extern CompilerStringTable* gCurrentStringTable;
extern CompilerStringTable gGlobalStringTable;
extern CompilerStringTable gFunctionStringTable;
extern CompilerFloatTable* gCurrentFloatTable;
extern CompilerFloatTable gGlobalFloatTable;
extern CompilerFloatTable gFunctionFloatTable;
extern CompilerIdentTable gIdentTable;

inline CompilerStringTable& getCurrentStringTable() { return *gCurrentStringTable; }
inline CompilerFloatTable& getCurrentFloatTable() { return *gCurrentFloatTable; }
void setCurrentStringTable(CompilerStringTable* table);
void setCurrentFloatTable(CompilerFloatTable* table);

/// Adds an identifier to the global string table so the fix-up table can name it (null is ignored).
void precompileIdent(StringTableEntry ident);

/// How identifier words are filled: in memory the word holds the interned pointer; for a file it holds 0
/// and a fix-up is recorded.
typedef CodeWord (*IdentHook)(StringTableEntry ident, U32 ip);
extern IdentHook gIdentHook;
CodeWord evalIdentHook(StringTableEntry ident, U32 ip);
CodeWord compileIdentHook(StringTableEntry ident, U32 ip);
inline CodeWord identWord(StringTableEntry ident, U32 ip) { return gIdentHook(ident, ip); }

/// Empties all four constant tables and the fix-ups and makes the global tables current.
void resetTables();

// --- break lines
extern U32 gBreakLineCount;
extern CodeBlock* gCompilingBlock;
/// Records (line, ip) in the next slot of the line-break table of the block being compiled.
void addBreakLine(S32 line, U32 ip);

} // namespace Compiler
