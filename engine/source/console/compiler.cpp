// Compiler state shared by the parser and code generation: the node arena, the syntax-error reporter, the
// constant tables and identifier fix-ups.
#include "console/compiler.h"

#include "console/ast.h"
#include "console/console.h"
#include "console/lexer.h"
#include "console/numberParse.h"
#include "platform/platformAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Compiler {

// ---------------------------------------------------------------------------------------------------------------
// Node arena. Nodes hold pointers and doubles, so every allocation is 16-byte aligned; a request larger than a
// chunk (a long string literal) gets a block of its own. Everything is freed together.

namespace {

struct ArenaBlock
{
  ArenaBlock* next;
  U32 size;
  U32 used;
  alignas(16) U8 data[1];
};

constexpr U32 kArenaChunk = 16376;
ArenaBlock* gArenaHead = nullptr;

ArenaBlock* newBlock(U32 size)
{
  void* mem = std::malloc(offsetof(ArenaBlock, data) + size);
  AssertFatal(mem, "compiler arena: out of memory");
  ArenaBlock* block = static_cast<ArenaBlock*>(mem);
  block->size = size;
  block->used = 0;
  return block;
}

} // namespace

void* consoleAlloc(U32 size)
{
  size = (size + 15u) & ~15u;
  if (!size)
    size = 16;
  if (size > kArenaChunk) {
    // a block of its own, linked behind the current one so the current one stays in use
    ArenaBlock* big = newBlock(size);
    big->used = size;
    if (gArenaHead) {
      big->next = gArenaHead->next;
      gArenaHead->next = big;
    } else {
      big->next = nullptr;
      gArenaHead = big;
    }
    return big->data;
  }
  if (!gArenaHead || gArenaHead->size - gArenaHead->used < size) {
    ArenaBlock* block = newBlock(kArenaChunk);
    block->next = gArenaHead;
    gArenaHead = block;
  }
  void* result = gArenaHead->data + gArenaHead->used;
  gArenaHead->used += size;
  return result;
}

void consoleAllocReset()
{
  while (gArenaHead) {
    ArenaBlock* next = gArenaHead->next;
    std::free(gArenaHead);
    gArenaHead = next;
  }
}

char* arenaCopy(const char* text, U32 len)
{
  char* copy = static_cast<char*>(consoleAlloc(len + 1));
  std::memcpy(copy, text, len);
  copy[len] = 0;
  return copy;
}

// ---------------------------------------------------------------------------------------------------------------
// The tree being built

static StmtNode* gStatementList = nullptr;
StmtNode* getStatementList() { return gStatementList; }
void setStatementList(StmtNode* list) { gStatementList = list; }

// ---------------------------------------------------------------------------------------------------------------
// Syntax errors

bool gSyntaxError = false;
static U32 gScriptErrorHash = 1000;

std::string errorExcerpt(const char* text, U32 textLength, U32 readPos)
{
  if (readPos > textLength)
    readPos = textLength;
  // back part: at most 1015 characters, stopping after a line end that lies more than 256 characters back
  U32 back = readPos;
  while (back > 0 && readPos - back < 1015) {
    char c = text[back - 1];
    if ((c == '\n' || c == '\r') && readPos - (back - 1) > 256)
      break;
    back--;
  }
  U32 backLen = readPos - back;
  // forward part: after the marked character, up to the end or a line end more than 256 characters on
  U32 forwardMax = backLen >= 1014 ? 0 : (1014 - backLen < 511 ? 1014 - backLen : 511);
  U32 fwdStart = readPos < textLength ? readPos + 1 : textLength;
  U32 fwd = fwdStart;
  while (fwd < textLength && fwd - fwdStart < forwardMax) {
    char c = text[fwd];
    if ((c == '\n' || c == '\r') && fwd - fwdStart > 256)
      break;
    fwd++;
  }
  std::string out(text + back, backLen);
  out += "##";
  if (readPos < textLength)
    out += text[readPos];
  out += "##";
  out.append(text + fwdStart, fwd - fwdStart);
  // a carriage return not followed by a newline reads as a newline
  for (size_t i = 0; i < out.size(); i++)
    if (out[i] == '\r' && (i + 1 >= out.size() || out[i + 1] != '\n'))
      out[i] = '\n';
  return out;
}

// Adds "<file> Line: <line> - Syntax error." to "$ScriptError" and moves "$ScriptErrorHash" on.
static void noteScriptError(const char* file, S32 line)
{
  const char* previous = Con::getVariable("$ScriptError");
  std::string value;
  char lineText[1200];
  std::snprintf(lineText, sizeof(lineText), "%s Line: %d - Syntax error.", file, line);
  if (previous && previous[0]) {
    value = previous;
    value += "\n";
  }
  value += lineText;
  Con::setVariable("$ScriptError", value.c_str());
  Con::setIntVariable("$ScriptErrorHash", S32(gScriptErrorHash++));
}

void reportError(const char* format, ...)
{
  gSyntaxError = true;
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof(message), format, args);
  va_end(args);

  StringTableEntry file = ScriptLexer::getCurrentFile();
  if (!file) {
    Con::errorf(ConsoleLogEntry::Script, "%s", message);
    return;
  }
  S32 line = ScriptLexer::getCurrentLine();
  Con::errorf(ConsoleLogEntry::Script, "%s Line: %d - %s", file, line, message);

  std::string excerpt =
    errorExcerpt(ScriptLexer::getScanText(), ScriptLexer::getScanTextLength(), ScriptLexer::getTokenStart());
  Con::warnf(ConsoleLogEntry::Script, ">>> Advanced script error report.  Line %d.", line);
  Con::warnf(ConsoleLogEntry::Script, ">>> Some error context, with ## on sides of error halt:");
  Con::errorf(ConsoleLogEntry::Script, "%s", excerpt.c_str());
  Con::warnf(ConsoleLogEntry::Script, ">>> Error report complete.\n");

  noteScriptError(file, line);
}

void reportNestingError(StringTableEntry file, S32 line)
{
  gSyntaxError = true;
  Con::errorf(ConsoleLogEntry::Script, "%s Line: %d - nested too deeply (more than %u levels of expressions and "
              "blocks).", file ? file : "", line, kMaxNesting);
  noteScriptError(file ? file : "", line);
}

// ---------------------------------------------------------------------------------------------------------------
// Constants

F64 stringToNumber(const char* text, StringTableEntry fileName, S32 line)
{
  F64 value = NumberParse::parseFloat(text);
  if (value != 0)
    return value;
  if (!strcasecmp(text, "true"))
    return 1;
  if (strcasecmp(text, "false") && fileName)
    Con::warnf(ConsoleLogEntry::General, "%s (%d): string always evaluates to 0.", fileName, line);
  return 0;
}

U32 conversionOp(TypeReq src, TypeReq dst)
{
  if (src == TypeReqString) {
    switch (dst) {
    case TypeReqUInt: return OP_STR_TO_UINT;
    case TypeReqFloat: return OP_STR_TO_FLT;
    case TypeReqNone: return OP_STR_TO_NONE;
    default: break;
    }
  } else if (src == TypeReqFloat) {
    switch (dst) {
    case TypeReqUInt: return OP_FLT_TO_UINT;
    case TypeReqString: return OP_FLT_TO_STR;
    case TypeReqNone: return OP_FLT_TO_NONE;
    default: break;
    }
  } else if (src == TypeReqUInt) {
    switch (dst) {
    case TypeReqFloat: return OP_UINT_TO_FLT;
    case TypeReqString: return OP_UINT_TO_STR;
    case TypeReqNone: return OP_UINT_TO_NONE;
    default: break;
    }
  }
  // no conversion between equal types; a "None" value has nothing to convert
  return OP_COUNT;
}

// ---------------------------------------------------------------------------------------------------------------
// Constant tables

CompilerStringTable gGlobalStringTable;
CompilerStringTable gFunctionStringTable;
CompilerStringTable* gCurrentStringTable = &gGlobalStringTable;
CompilerFloatTable gGlobalFloatTable;
CompilerFloatTable gFunctionFloatTable;
CompilerFloatTable* gCurrentFloatTable = &gGlobalFloatTable;
CompilerIdentTable gIdentTable;

void setCurrentStringTable(CompilerStringTable* table) { gCurrentStringTable = table; }
void setCurrentFloatTable(CompilerFloatTable* table) { gCurrentFloatTable = table; }

static void putU32(std::vector<U8>& out, U32 value)
{
  for (int i = 0; i < 4; i++)
    out.push_back(U8(value >> (8 * i)));
}

namespace {

// The key of a constant text: its tag flag, then the text, folded to lower case (as strcasecmp compares) when
// asked.
std::string constantKey(const char* text, size_t length, bool tag, bool fold)
{
  std::string key;
  key.reserve(length + 1);
  key.push_back(tag ? 't' : 's');
  key.append(text, length);
  if (fold)
    for (size_t i = 1; i < key.size(); i++)
      if (key[i] >= 'A' && key[i] <= 'Z')
        key[i] = char(key[i] - 'A' + 'a');
  return key;
}

} // namespace

U32 CompilerStringTable::add(const char* str, bool caseSens, bool tag)
{
  // The first entry that is equal (or equal ignoring case, when so asked) with the same tag flag is shared.
  const U32 textLen = U32(std::strlen(str));
  std::string exactKey = constantKey(str, textLen, tag, false);
  std::string foldedKey = constantKey(str, textLen, tag, true);
  const auto& map = caseSens ? exact : folded;
  auto found = map.find(caseSens ? exactKey : foldedKey);
  if (found != map.end())
    return found->second;
  Entry e;
  e.string = arenaCopy(str, textLen);
  e.start = totalLen;
  e.len = textLen + 1;
  if (tag && e.len < 7)
    e.len = 7;
  e.tag = tag;
  totalLen += e.len;
  entries.push_back(e);
  exact.emplace(std::move(exactKey), e.start);
  folded.emplace(std::move(foldedKey), e.start); // an earlier entry of the same folded text stays first
  return e.start;
}

U32 CompilerStringTable::addIntString(S32 value)
{
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%d", value);
  return add(buf, true, false);
}

U32 CompilerStringTable::addFloatString(F64 value)
{
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%g", value);
  return add(buf, true, false);
}

void CompilerStringTable::reset()
{
  entries.clear();
  exact.clear();
  folded.clear();
  totalLen = 0;
}

char* CompilerStringTable::build()
{
  char* block = new char[totalLen + 1];
  std::memset(block, 0, totalLen + 1);
  for (const Entry& e : entries)
    std::memcpy(block + e.start, e.string, std::strlen(e.string) + 1);
  return block;
}

void CompilerStringTable::write(std::vector<U8>& out)
{
  putU32(out, totalLen);
  for (const Entry& e : entries) {
    U32 textLen = U32(std::strlen(e.string)) + 1;
    for (U32 i = 0; i < e.len; i++)
      out.push_back(i < textLen ? U8(e.string[i]) : 0);
  }
}

U32 CompilerFloatTable::add(F64 value)
{
  // Equal values share an entry (0 and -0 are equal; a NaN equals nothing, so each gets its own).
  const bool comparable = value == value;
  U64 bits = 0;
  if (comparable) {
    const F64 key = value == 0 ? 0.0 : value;
    std::memcpy(&bits, &key, sizeof(bits));
    auto found = index.find(bits);
    if (found != index.end())
      return found->second;
  }
  values.push_back(value);
  const U32 at = U32(values.size() - 1);
  if (comparable)
    index.emplace(bits, at);
  return at;
}

void CompilerFloatTable::reset()
{
  values.clear();
  index.clear();
}

F64* CompilerFloatTable::build()
{
  if (values.empty())
    return nullptr;
  F64* block = new F64[values.size()];
  std::memcpy(block, values.data(), values.size() * sizeof(F64));
  return block;
}

void CompilerFloatTable::write(std::vector<U8>& out)
{
  putU32(out, U32(values.size()));
  for (F64 v : values) {
    U64 bits;
    std::memcpy(&bits, &v, sizeof(bits));
    putU32(out, U32(bits));
    putU32(out, U32(bits >> 32));
  }
}

void CompilerIdentTable::add(StringTableEntry ste, U32 ip)
{
  U32 offset = gGlobalStringTable.add(ste, false, false);
  auto found = byOffset.find(offset);
  if (found != byOffset.end()) {
    entries[found->second].ips.push_back(ip);
    return;
  }
  byOffset.emplace(offset, U32(entries.size()));
  Entry e;
  e.offset = offset;
  e.ips.push_back(ip);
  entries.push_back(std::move(e));
}

void CompilerIdentTable::reset()
{
  entries.clear();
  byOffset.clear();
}

void CompilerIdentTable::write(std::vector<U8>& out)
{
  putU32(out, U32(entries.size()));
  for (const Entry& e : entries) {
    putU32(out, e.offset);
    putU32(out, U32(e.ips.size()));
    for (U32 ip : e.ips)
      putU32(out, ip);
  }
}

void precompileIdent(StringTableEntry ident)
{
  if (ident)
    gGlobalStringTable.add(ident, true, false);
}

CodeWord evalIdentHook(StringTableEntry ident, U32) { return steToCode(ident); }

CodeWord compileIdentHook(StringTableEntry ident, U32 ip)
{
  if (ident)
    gIdentTable.add(ident, ip);
  return 0;
}

IdentHook gIdentHook = evalIdentHook;

void resetTables()
{
  setCurrentStringTable(&gGlobalStringTable);
  setCurrentFloatTable(&gGlobalFloatTable);
  gGlobalStringTable.reset();
  gFunctionStringTable.reset();
  gGlobalFloatTable.reset();
  gFunctionFloatTable.reset();
  gIdentTable.reset();
}

U32 gBreakLineCount = 0;
CodeBlock* gCompilingBlock = nullptr;

void addBreakLine(S32 line, U32 ip)
{
  // the size pass counted the slots; a slot beyond them would mean the two passes disagree
  if (gCompilingBlock && gCompilingBlock->lineBreakPairs && gBreakLineCount < gCompilingBlock->lineBreakPairCount) {
    gCompilingBlock->lineBreakPairs[gBreakLineCount * 2] = U32(line);
    gCompilingBlock->lineBreakPairs[gBreakLineCount * 2 + 1] = ip;
  }
  gBreakLineCount++;
}

} // namespace Compiler
