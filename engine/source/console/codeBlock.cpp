// Code blocks: compiling script text (in memory or to a compiled-script file), reading compiled-script files,
// the code-block list, line look-ups and breakpoints, and the parser registry.
#include "console/codeBlock.h"

#include "console/ast.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/lexer.h"
#include "console/stringStack.h"
#include "core/replacingFileStream.h"
#include "core/stream.h"
#include "platform/platformAssert.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <unordered_map>
#include <cstring>
#include <strings.h>

using namespace Compiler;

int vscparse();

// The console's mod-name function may not be linked into every program that compiles scripts.
namespace Con {
StringTableEntry getModNameFromPath(const char* path) __attribute__((weak));
}

namespace {

CodeBlock* gCodeBlockList = nullptr;
CodeBlock* gCurrentBlock = nullptr;
ConsoleParser* gParserList = nullptr;
ConsoleParser* gDefaultParser = nullptr;

// Compiled-script bytes are written into a byte vector, little-endian.
void putU32(std::vector<U8>& out, U32 value)
{
  for (int i = 0; i < 4; i++)
    out.push_back(U8(value >> (8 * i)));
}

} // namespace

void (*CodeBlock::smDebuggerRemoveHook)(CodeBlock*) = nullptr;
void (*CodeBlock::smDebuggerBreaksHook)(CodeBlock*) = nullptr;

CodeBlock::CodeBlock()
{
  mRoot = StringTable::insert("");
}

CodeBlock::~CodeBlock()
{
  // unlink by identity: a newer block of the same name may have taken this one's place in the list
  removeFromCodeList();
  freeGlobalTables();
  delete[] functionStrings;
  delete[] functionFloats;
  delete[] code;
  delete[] lineBreakPairs;
  delete[] breakList;
  delete[] mFieldSites;
  if (gCurrentBlock == this)
    gCurrentBlock = nullptr;
}

void CodeBlock::assignVariableSlots()
{
  if (mSlotsAssigned)
    return;
  mSlotsAssigned = true;

  std::unordered_map<StringTableEntry, U32> topSlots, functionSlots, globalSlots;
  std::unordered_map<StringTableEntry, U32>* slots = &topSlots;
  U32 functionIp = 0, functionEnd = 0, bodyStart = 0;
  bool inFunction = false;
  // Whether the body seen so far is plain (see kPlainBody): its instruction starts, its jump targets and its
  // last instruction are checked when it closes.
  bool plainSoFar = false;
  U32 lastOp = OP_COUNT;
  std::vector<bool> bodyStarts;
  std::vector<U32> bodyJumps;

  // complete: the walk reached the body's end exactly, on an instruction boundary
  auto closeFunction = [&](bool complete) {
    U32 extra = U32(functionSlots.size()) & kFunctionSlotMask;
    bool plain = plainSoFar && complete && lastOp == OP_RETURN;
    for (U32 i = 0; plain && i < bodyJumps.size(); i++)
      plain = bodyJumps[i] >= bodyStart && bodyJumps[i] < functionEnd && bodyStarts[bodyJumps[i] - bodyStart];
    if (plain)
      extra |= kPlainBody;
    code[functionIp] |= CodeWord(extra) << 32;
    inFunction = false;
    slots = &topSlots;
  };

  U32 ip = 0;
  // the starts of the two instructions before the current one (codeSize: none)
  U32 before1 = codeSize, before2 = codeSize;
  U32 fieldSites = 0;
  // the save of the last `%v op constant` step that saves its result (a loop's `%i++`), and %v's name
  U32 stepSave = codeSize;
  StringTableEntry stepName = nullptr;
  while (ip < codeSize) {
    if (inFunction && ip >= functionEnd)
      closeFunction(ip == functionEnd);
    U32 op = wordOpcode(code[ip]);
    if (op == OP_BREAK) {
      // a breakpoint set when the block was loaded: the instruction under it decides the operands
      U32 line;
      findBreakLine(ip, line, op);
    }
    if (op >= OP_BREAK || ip + 1 + kOperandCount[op] > codeSize)
      break; // not code this walk understands: what is numbered so far stays, the rest runs unnumbered
    if (op == OP_FUNC_DECL) {
      if (inFunction)
        closeFunction(false);
      const U32 paramCount = U32(code[ip + 6]);
      if (U64(ip) + 7 + paramCount > codeSize)
        break;
      functionSlots.clear();
      functionIp = ip;
      functionEnd = U32(code[ip + 5]);
      bool distinct = true;
      for (U32 i = 0; i < paramCount; i++) {
        StringTableEntry param = codeToSTE(code[ip + 7 + i]);
        if (!param || !functionSlots.emplace(param, U32(functionSlots.size())).second)
          distinct = false;
      }
      if (distinct)
        code[ip] |= CodeWord(kDistinctParams) << 32;
      // a declaration without a body ends where it stands
      inFunction = functionEnd > ip;
      slots = inFunction ? &functionSlots : &topSlots;
      ip += 7 + paramCount;
      bodyStart = ip;
      plainSoFar = inFunction && functionEnd > bodyStart && functionEnd <= codeSize;
      lastOp = OP_COUNT;
      bodyStarts.assign(plainSoFar ? functionEnd - bodyStart : 0, false);
      bodyJumps.clear();
      before1 = before2 = codeSize;
      stepSave = codeSize;
      continue;
    }
    if (op == OP_SETCURVAR || op == OP_SETCURVAR_CREATE) {
      StringTableEntry name = codeToSTE(code[ip + 1]);
      U32 slot = 0;
      const bool global = name && name[0] == '$';
      if (global)
        slot = globalSlots.emplace(name, U32(globalSlots.size())).first->second + 1;
      else if (name)
        slot = slots->emplace(name, U32(slots->size())).first->second + 1;
      if (slot && slot <= kSlotMask) {
        U32 extra = slot | (global ? kGlobalSite : 0);
        // a load or save right after it (not a place a breakpoint can stop at) runs in the same step
        if (ip + 2 < codeSize) {
          const U32 next = wordOpcode(code[ip + 2]);
          U32 line, saved;
          findBreakLine(ip + 2, line, saved);
          if (next >= OP_LOADVAR_UINT && next <= OP_SAVEVAR_STR && saved == OP_COUNT) {
            extra |= (next - OP_LOADVAR_UINT + 1) << kFusedShift;
            // `f(%x)`: the loaded text pushed as an argument at once (the Push no break position either)
            if (next == OP_LOADVAR_STR && ip + 3 < codeSize && wordOpcode(code[ip + 3]) == OP_PUSH) {
              findBreakLine(ip + 3, line, saved);
              if (saved == OP_COUNT)
                extra |= kPushAfter;
            }
          }
        }
        code[ip] |= CodeWord(extra) << 32;
      }
    }
    if (op == OP_LOADVAR_FLT && ip + 1 < codeSize) {
      // a float load whose value is the left operand of the arithmetic or compare right after it
      const U32 next = wordOpcode(code[ip + 1]);
      U32 line, saved;
      findBreakLine(ip + 1, line, saved);
      if (((next >= OP_ADD && next <= OP_DIV) || (next >= OP_CMPEQ && next <= OP_CMPNE)) && saved == OP_COUNT) {
        // arithmetic whose result is saved back at once (the `%x += e` shape) takes the other mark
        U32 mark = kAbsorbNext;
        if (next >= OP_ADD && next <= OP_DIV && ip + 2 < codeSize && wordOpcode(code[ip + 2]) == OP_SAVEVAR_FLT) {
          findBreakLine(ip + 2, line, saved);
          if (saved == OP_COUNT)
            mark = kSaveAfter;
        }
        // the `%x = %x op e` shape: the result saved back through a look-up of the same name (which finds the
        // variable the load read, nothing running between them)
        if (next >= OP_ADD && next <= OP_DIV && before1 == ip - 2 && ip + 4 < codeSize) {
          const U32 loadLookup = wordOpcode(code[before1]);
          const U32 saveLookup = wordOpcode(code[ip + 2]);
          const StringTableEntry name = codeToSTE(code[ip - 1]);
          U32 lookupSaved, saveSaved;
          findBreakLine(ip + 2, line, lookupSaved);
          findBreakLine(ip + 4, line, saveSaved);
          if ((loadLookup == OP_SETCURVAR || loadLookup == OP_SETCURVAR_CREATE) &&
              (saveLookup == OP_SETCURVAR || saveLookup == OP_SETCURVAR_CREATE) && name &&
              codeToSTE(code[ip + 3]) == name && wordOpcode(code[ip + 4]) == OP_SAVEVAR_FLT &&
              lookupSaved == OP_COUNT && saveSaved == OP_COUNT)
            mark = kSaveSameAfter;
        }
        code[ip] |= CodeWord(mark) << 32;
        // `%v op constant`: a float constant loaded right before the variable's slot look-up (fused with this
        // load, no break position at it) is taken as the right operand in the same step
        if (before1 == ip - 2 && before2 == ip - 4 && wordOpcode(code[before2]) == OP_LOADIMMED_FLT) {
          const U32 lookup = wordOpcode(code[before1]);
          const U32 lookupExtra = wordExtra(code[before1]);
          findBreakLine(before1, line, saved);
          if ((lookup == OP_SETCURVAR || lookup == OP_SETCURVAR_CREATE) && !(lookupExtra & kGlobalSite) &&
              (lookupExtra & kSlotMask) &&
              ((lookupExtra >> kFusedShift) & kFusedMask) == OP_LOADVAR_FLT - OP_LOADVAR_UINT + 1 &&
              saved == OP_COUNT) {
            code[before2] |= CodeWord(kAbsorbNext) << 32;
            if (mark == kSaveAfter || mark == kSaveSameAfter) {
              stepSave = mark == kSaveAfter ? ip + 2 : ip + 4;
              stepName = codeToSTE(code[before1 + 1]);
            }
          }
        }
      }
    }
    if (op == OP_LOADVAR_UINT && ip + 1 < codeSize && before1 == ip - 2 && before2 == ip - 4 &&
        wordOpcode(code[before2]) == OP_LOADIMMED_UINT) {
      // `%v op constant` of an integer operation: an integer constant loaded right before the variable's slot
      // look-up (fused with this load) is taken as the right operand of the operation after the load
      const U32 next = wordOpcode(code[ip + 1]);
      const U32 lookup = wordOpcode(code[before1]);
      const U32 lookupExtra = wordExtra(code[before1]);
      U32 line, saved, lookupSaved;
      findBreakLine(ip + 1, line, saved);
      findBreakLine(before1, line, lookupSaved);
      if (isIntegerOperation(next) && saved == OP_COUNT && lookupSaved == OP_COUNT &&
          (lookup == OP_SETCURVAR || lookup == OP_SETCURVAR_CREATE) && !(lookupExtra & kGlobalSite) &&
          (lookupExtra & kSlotMask) && ((lookupExtra >> kFusedShift) & kFusedMask) == 1)
        code[before2] |= CodeWord(kAbsorbNext) << 32;
    }
    if (op == OP_FLT_TO_UINT && ip + 1 < codeSize) {
      // a number made integer as the left operand of the integer operation right after it
      const U32 next = wordOpcode(code[ip + 1]);
      U32 line, saved;
      findBreakLine(ip + 1, line, saved);
      if (isIntegerOperation(next) && saved == OP_COUNT)
        code[ip] |= CodeWord(kAbsorbNext) << 32;
    }
    if ((op >= OP_CMPEQ && op <= OP_CMPNE) || (op >= OP_SAVEVAR_UINT && op <= OP_SAVEVAR_STR)) {
      // the instruction that follows a compare or a save is folded into it when it is the usual partner
      const U32 nextIp = ip + 1;
      if (nextIp < codeSize) {
        const U32 next = wordOpcode(code[nextIp]);
        bool partner;
        if (op <= OP_CMPNE)
          partner = next == OP_JMPIFNOT || next == OP_JMPIF;
        else
          partner = next == (op == OP_SAVEVAR_UINT  ? OP_UINT_TO_NONE
                             : op == OP_SAVEVAR_FLT ? OP_FLT_TO_NONE
                                                    : OP_STR_TO_NONE);
        U32 line, saved;
        findBreakLine(nextIp, line, saved);
        if (partner && saved == OP_COUNT && nextIp + 1 + kOperandCount[next] <= codeSize) {
          code[ip] |= CodeWord(kAbsorbNext) << 32;
          // `%i++` then `%i < n` (a loop's step and test): the save of the step's variable, its FltToNone, then
          // a `%v op constant` compare of the same name with its jump; the step's save is marked to do the test
          const U32 save = stepSave;
          if (op <= OP_CMPNE && stepName && save < codeSize && save + 7 == ip &&
              wordOpcode(code[save]) == OP_SAVEVAR_FLT && (wordExtra(code[save]) & kAbsorbNext) &&
              wordOpcode(code[save + 2]) == OP_LOADIMMED_FLT && (wordExtra(code[save + 2]) & kAbsorbNext) &&
              codeToSTE(code[save + 5]) == stepName && wordOpcode(code[save + 6]) == OP_LOADVAR_FLT &&
              (wordExtra(code[save + 6]) & kAbsorbNext))
            code[save] |= CodeWord(kTestAfter) << 32;
        }
      }
    }
    if (op == OP_SETCURFIELD && wordOpcode(code[ip]) == OP_SETCURFIELD && fieldSites < kSlotMask)
      code[ip] |= CodeWord(++fieldSites) << 32;
    if (op == OP_LOADVAR_STR && ip + 5 < codeSize) {
      // an object's field named without an index right after the object's text is loaded (SetCurObject,
      // SetCurField, then a LoadField or TerminateRewindStr and SaveFieldStr), none of them a break position: the
      // field may be read or stored in the same step
      const U32 then = wordOpcode(code[ip + 4]);
      bool field = wordOpcode(code[ip + 1]) == OP_SETCUROBJECT && wordOpcode(code[ip + 2]) == OP_SETCURFIELD &&
                   ((then >= OP_LOADFIELD_UINT && then <= OP_LOADFIELD_STR) ||
                    (then == OP_TERMINATE_REWIND_STR && wordOpcode(code[ip + 5]) == OP_SAVEFIELD_STR));
      for (U32 at : {ip + 1, ip + 2, ip + 4, ip + 5}) {
        U32 line, saved;
        findBreakLine(at, line, saved);
        field = field && saved == OP_COUNT;
      }
      if (field) {
        code[ip] |= CodeWord(kAbsorbNext) << 32;
        // the look-up of a "%" variable fused with this load goes on to the field step itself
        if (before1 == ip - 2 && wordOpcode(code[before1]) == OP_SETCURVAR &&
            ((wordExtra(code[before1]) >> kFusedShift) & kFusedMask) == OP_LOADVAR_STR - OP_LOADVAR_UINT + 1 &&
            !(wordExtra(code[before1]) & (kGlobalSite | kPushAfter)))
          code[before1] |= CodeWord(kFieldStepAfter) << 32;
      }
      // a text that is no object's (an argument, a value): the instruction after it (under a breakpoint, the one
      // the breakpoint stands for) is no SetCurObject
      U32 line, next;
      findBreakLine(ip + 1, line, next);
      if (next == OP_COUNT)
        next = wordOpcode(code[ip + 1]);
      if (next != OP_SETCUROBJECT)
        code[ip] |= CodeWord(kNoObjectAfter) << 32;
    }
    if (op == OP_UINT_TO_STR && ip + 9 < codeSize) {
      // `%obj.field = <integer expression>`: the store's instructions after the number's text (AdvanceStr, the
      // object variable's SetCurVar and LoadVarStr, SetCurObject, SetCurField, TerminateRewindStr, SaveFieldStr;
      // the other words are their operands), none of them a break position, may be done with it in one step
      static const U32 kStore[9] = {OP_ADVANCE_STR,  OP_SETCURVAR,  OP_COUNT, OP_LOADVAR_STR,         OP_SETCUROBJECT,
                                    OP_SETCURFIELD, OP_COUNT, OP_TERMINATE_REWIND_STR, OP_SAVEFIELD_STR};
      bool store = true;
      for (U32 k = 0; k < 9 && store; k++) {
        if (kStore[k] == OP_COUNT)
          continue;
        U32 line, saved;
        findBreakLine(ip + 1 + k, line, saved);
        store = wordOpcode(code[ip + 1 + k]) == kStore[k] && saved == OP_COUNT;
      }
      if (store)
        code[ip] |= CodeWord(kAbsorbNext) << 32;
    }
    if (inFunction && plainSoFar) {
      if (op == OP_FUNC_DECL || (op >= OP_CREATE_OBJECT && op <= OP_END_OBJECT) ||
          (op >= OP_SETCUROBJECT && op <= OP_SAVEFIELD_STR) || op == OP_DOCBLOCK_STR || ip < bodyStart ||
          ip >= functionEnd) {
        plainSoFar = false;
      } else {
        bodyStarts[ip - bodyStart] = true;
        if (op >= OP_JMPIFFNOT && op <= OP_JMP)
          bodyJumps.push_back(U32(code[ip + 1]));
        lastOp = op;
      }
    }
    before2 = before1;
    before1 = ip;
    ip += 1 + kOperandCount[op];
  }
  if (inFunction)
    closeFunction(ip == functionEnd);
  mTopSlotCount = U32(topSlots.size());
  mGlobalSites.assign(globalSlots.size(), GlobalSite());
  delete[] mFieldSites;
  mFieldSites = fieldSites ? new FieldSite[fieldSites] : nullptr;
  mFieldSiteCount = fieldSites;
  markNumberCalls();
  translateNumericRuns();
}

void CodeBlock::markNumberCalls()
{
  // the instruction starts and the jump targets, in one walk as the interpreter would step (a breakpoint set
  // already stands for the instruction under it)
  std::vector<U8> starts(codeSize, 0), targets(codeSize, 0);
  for (U32 ip = 0; ip < codeSize;) {
    U32 op = wordOpcode(code[ip]);
    if (op == OP_BREAK) {
      U32 line;
      findBreakLine(ip, line, op);
    }
    if (op >= OP_BREAK || ip + 1 + kOperandCount[op] > codeSize)
      break;
    starts[ip] = 1;
    if (op == OP_FUNC_DECL) {
      const U64 paramCount = code[ip + 6];
      if (ip + 7 + paramCount > codeSize)
        break;
      ip += 7 + U32(paramCount);
      continue;
    }
    if (op >= OP_JMPIFFNOT && op <= OP_JMP && U32(code[ip + 1]) < codeSize)
      targets[U32(code[ip + 1])] = 1;
    ip += 1 + kOperandCount[op];
  }
  for (U32 frameIp = 0; frameIp < codeSize; frameIp++) {
    if (!starts[frameIp])
      continue;
    U32 line, saved;
    findBreakLine(frameIp, line, saved);
    if ((saved == OP_COUNT ? wordOpcode(code[frameIp]) : saved) != OP_PUSH_FRAME)
      continue;
    U32 args = 0;
    bool numbersOnly = true;
    U32 ip = frameIp + 1;
    U32 before = frameIp; // the instruction before ip
    for (; ip < codeSize; before = ip, ip += 1 + kOperandCount[wordOpcode(code[ip])]) {
      const U32 op = wordOpcode(code[ip]);
      findBreakLine(ip, line, saved);
      // (an instruction start of the walk above is a known opcode with its operands inside the code)
      if (!starts[ip] || targets[ip] || saved != OP_COUNT || op >= OP_COUNT)
        numbersOnly = false;
      else if (op == OP_CALLFUNC_RESOLVE || op == OP_CALLFUNC)
        break;
      else if (op == OP_FLT_TO_STR)
        // the argument's text pushed at once: its Push is checked as the next instruction
        numbersOnly = ip + 1 < codeSize && wordOpcode(code[ip + 1]) == OP_PUSH && ++args <= StringStack::MaxArgs;
      else if (op == OP_LOADVAR_STR)
        // a variable's text pushed at once by its look-up (kPushAfter), which keeps a whole number as the number
        // and pushes any other value in the call's frame
        numbersOnly = before + 2 == ip && wordOpcode(code[before]) == OP_SETCURVAR &&
                      (wordExtra(code[before]) & kPushAfter) && ++args <= StringStack::MaxArgs;
      else if (op == OP_PUSH)
        numbersOnly = before + 1 == ip &&
                      (wordOpcode(code[before]) == OP_FLT_TO_STR || wordOpcode(code[before]) == OP_LOADVAR_STR);
      else
        numbersOnly = op == OP_LOADIMMED_FLT || op == OP_LOADIMMED_UINT || op == OP_SETCURVAR ||
                      op == OP_LOADVAR_FLT || op == OP_LOADVAR_UINT || (op >= OP_CMPEQ && op <= OP_NEG) ||
                      op == OP_FLT_TO_UINT || op == OP_UINT_TO_FLT;
      if (!numbersOnly)
        break;
    }
    // a call by name (kind 0) or a method call (kind 1) with its operands in the code
    if (numbersOnly && ip + 3 < codeSize && (code[ip + 3] & 0xFFFFFFFFu) <= 1) {
      code[frameIp] |= CodeWord(kNumberCall) << 32;
      if (wordOpcode(code[frameIp + 1]) == OP_SETCURVAR &&
          (wordExtra(code[frameIp + 1]) & (kPushAfter | kGlobalSite)) == kPushAfter)
        code[frameIp] |= CodeWord(kVariableArgument) << 32;
    }
  }
}

void CodeBlock::freeGlobalTables()
{
  delete[] globalStrings;
  globalStrings = nullptr;
  globalStringsSize = 0;
  delete[] globalFloats;
  globalFloats = nullptr;
  globalFloatCount = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The code-block list

CodeBlock* CodeBlock::getCodeBlockList() { return gCodeBlockList; }

CodeBlock* CodeBlock::find(StringTableEntry name)
{
  for (CodeBlock* walk = gCodeBlockList; walk; walk = walk->nextFile)
    if (walk->name == name)
      return walk;
  return nullptr;
}

void CodeBlock::addToCodeList()
{
  for (CodeBlock* walk = gCodeBlockList; walk; walk = walk->nextFile) {
    if (walk != this && walk->name == name) {
      walk->removeFromCodeList();
      break;
    }
  }
  removeFromCodeList();
  nextFile = gCodeBlockList;
  gCodeBlockList = this;
}

void CodeBlock::removeFromCodeList()
{
  CodeBlock** link = &gCodeBlockList;
  while (*link && *link != this)
    link = &(*link)->nextFile;
  if (!*link)
    return;
  *link = nextFile;
  nextFile = nullptr;
  clearAllBreaks();
  if (smDebuggerRemoveHook)
    smDebuggerRemoveHook(this);
}

CodeBlock* CodeBlock::getCurrentBlock() { return gCurrentBlock; }
void CodeBlock::setCurrentBlock(CodeBlock* block) { gCurrentBlock = block; }
StringTableEntry CodeBlock::getCurrentCodeBlockName() { return gCurrentBlock ? gCurrentBlock->name : nullptr; }
StringTableEntry CodeBlock::getCurrentCodeBlockFullPath()
{
  return gCurrentBlock ? gCurrentBlock->fullPath : nullptr;
}
StringTableEntry CodeBlock::getCurrentCodeBlockModName() { return gCurrentBlock ? gCurrentBlock->modPath : nullptr; }

void CodeBlock::incRefCount() { refCount++; }

void CodeBlock::decRefCount()
{
  if (--refCount == 0)
    delete this;
}

// ---------------------------------------------------------------------------------------------------------------
// Naming

static bool startsWithDir(const char* path, const char* dir, const char** rest)
{
  if (!dir || !dir[0])
    return false;
  size_t n = std::strlen(dir);
  if (strncasecmp(path, dir, n) != 0)
    return false;
  if (path[n] == '/') {
    *rest = path + n + 1;
    return true;
  }
  if (n > 0 && dir[n - 1] == '/') {
    *rest = path + n;
    return true;
  }
  return false;
}

void CodeBlock::setNames(StringTableEntry fileName)
{
  const char* relative = fileName;
  fullPath = Platform::isFullPath(fileName) ? StringTable::insert(fileName, true) : nullptr;
  const char* rest = nullptr;
  if (startsWithDir(fileName, Platform::getMainScriptDirectory(), &rest))
    relative = rest;
  else if (startsWithDir(fileName, Platform::getCurrentDirectory(), &rest))
    relative = rest;
  name = StringTable::insert(relative, true);
  if (!fullPath) {
    char buffer[1024];
    Platform::makeFullPathName(fileName, buffer, sizeof(buffer), nullptr);
    fullPath = StringTable::insert(buffer, true);
  }
  modPath = &Con::getModNameFromPath ? Con::getModNameFromPath(fileName) : nullptr;
  const char* slash = std::strchr(name, '/');
  mRoot = slash ? StringTable::insertN(name, U32(slash - name)) : StringTable::insert("");
}

// ---------------------------------------------------------------------------------------------------------------
// Parsing and code generation

namespace {

// Parses text with the parser registered for scriptName's extension. False when there was a syntax error.
bool parseText(const char* scriptName, const char* text)
{
  gSyntaxError = false;
  consoleAllocReset();
  setStatementList(nullptr);
  ConsoleParser* parser = ConsoleParser::getParserForFile(scriptName);
  AssertISV(parser, "CodeBlock::compile - no parser available!");
  if (!parser)
    return false;
  parser->setScanBuffer(text, scriptName);
  parser->restart(nullptr);
  parser->parse();
  return !gSyntaxError;
}

} // namespace

bool CodeBlock::generate()
{
  resetTables();
  gBreakLineCount = 0;
  gCompilingBlock = this;

  StmtNode* root = getStatementList();
  resetNesting();
  U32 size = precompileBlock(root, 0);
  if (gNestingTooDeep) {
    gCompilingBlock = nullptr;
    return false;
  }
  codeSize = size + 1;
  lineBreakPairCount = gBreakLineCount;

  delete[] code;
  delete[] lineBreakPairs;
  code = new CodeWord[codeSize];
  std::memset(code, 0, sizeof(CodeWord) * codeSize);
  lineBreakPairs = lineBreakPairCount ? new U32[lineBreakPairCount * 2] : nullptr;

  gBreakLineCount = 0;
  U32 end = compileBlock(root, code, 0, 0, 0);
  bool ok = end + 1 == codeSize && gBreakLineCount == lineBreakPairCount;
  if (end < codeSize)
    code[end] = OP_RETURN;
  gCompilingBlock = nullptr;
  return ok;
}

bool CodeBlock::compileToBuffer(StringTableEntry scriptName, const char* text, U8*& outData, U32& outSize)
{
  outData = nullptr;
  outSize = 0;
  IdentHook savedHook = gIdentHook;
  gIdentHook = compileIdentHook;
  bool parsed = parseText(scriptName, text);
  if (!parsed) {
    consoleAllocReset();
    gIdentHook = savedHook;
    return false;
  }

  CodeBlock block;
  // the size pass fills the tables; they are written before the emit pass
  resetTables();
  gBreakLineCount = 0;
  gCompilingBlock = &block;
  StmtNode* root = getStatementList();
  resetNesting();
  U32 size = precompileBlock(root, 0);
  if (gNestingTooDeep) {
    // refused like a syntax error (reported by the size pass)
    gCompilingBlock = nullptr;
    consoleAllocReset();
    gIdentHook = savedHook;
    return false;
  }
  block.codeSize = size + 1;
  block.lineBreakPairCount = gBreakLineCount;
  block.code = new CodeWord[block.codeSize];
  std::memset(block.code, 0, sizeof(CodeWord) * block.codeSize);
  block.lineBreakPairs = block.lineBreakPairCount ? new U32[block.lineBreakPairCount * 2] : nullptr;

  std::vector<U8> out;
  putU32(out, kVersion);
  gGlobalStringTable.write(out);
  gFunctionStringTable.write(out);
  gGlobalFloatTable.write(out);
  gFunctionFloatTable.write(out);
  U32 stringsWritten = gGlobalStringTable.totalLen;

  gBreakLineCount = 0;
  U32 end = compileBlock(root, block.code, 0, 0, 0);
  if (end + 1 != block.codeSize)
    Con::errorf("CodeBlock::compile - precompile size mismatch, a precompile/compile function pair is probably "
                "mismatched.");
  if (end < block.codeSize)
    block.code[end] = OP_RETURN;
  gCompilingBlock = nullptr;
  // every identifier was entered into the global strings by the size pass, so the strings already written
  // hold the text of every fix-up
  AssertFatal(gGlobalStringTable.totalLen == stringsWritten, "identifier missing from the size pass");

  putU32(out, block.codeSize);
  putU32(out, block.lineBreakPairCount);
  for (U32 i = 0; i < block.codeSize; i++) {
    CodeWord word = block.code[i];
    AssertFatal(word <= 0xFFFFFFFFull, "CodeBlock::compile - a code word does not fit in 32 bits");
    if (word < 0xFF) {
      out.push_back(U8(word));
    } else {
      out.push_back(0xFF);
      putU32(out, U32(word));
    }
  }
  for (U32 i = 0; i < block.lineBreakPairCount * 2; i++)
    putU32(out, block.lineBreakPairs[i]);
  gIdentTable.write(out);

  consoleAllocReset();
  gIdentHook = savedHook;

  outSize = U32(out.size());
  outData = new U8[outSize];
  std::memcpy(outData, out.data(), outSize);
  return true;
}

bool CodeBlock::compile(const char* compiledPath, StringTableEntry scriptName, const char* text)
{
  U8* data = nullptr;
  U32 size = 0;
  if (!compileToBuffer(scriptName, text, data, size))
    return false;
  ReplacingFileStream file;
  bool ok = file.open(compiledPath, ReplacingFileStream::Replace,
                      ReplacingFileStream::NoSync | ReplacingFileStream::ExistingFolder |
                        ReplacingFileStream::Unlisted);
  if (ok) {
    file.write(size, data);
    ok = file.commit();
  }
  delete[] data;
  return ok;
}

const char* CodeBlock::compileExec(StringTableEntry fileName, const char* text, bool noCalls, S32 frameSelector)
{
  gIdentHook = evalIdentHook;
  consoleAllocReset();
  if (fileName) {
    setNames(fileName);
    addToCodeList();
  }

  // A text with a syntax error runs nothing, as a script compiled to a file runs nothing.
  bool parsed = parseText(fileName, text);
  if (!parsed || !getStatementList()) {
    consoleAllocReset();
    delete this;
    return "";
  }

  bool ok = generate();
  if (!ok && gNestingTooDeep) {
    // refused like a syntax error: nothing runs
    resetTables();
    consoleAllocReset();
    delete this;
    return "";
  }

  globalStringsSize = gGlobalStringTable.totalLen;
  globalStrings = gGlobalStringTable.build();
  functionStringsSize = gFunctionStringTable.totalLen;
  functionStrings = gFunctionStringTable.build();
  globalFloatCount = U32(gGlobalFloatTable.values.size());
  globalFloats = gGlobalFloatTable.build();
  functionFloatCount = U32(gFunctionFloatTable.values.size());
  functionFloats = gFunctionFloatTable.build();
  consoleAllocReset();

  if (lineBreakPairCount && name)
    calcBreakList();
  else
    encodeBreakPairs();

  if (!ok) {
    Con::errorf("precompile size mismatch");
    // code whose passes disagree is not run
    delete this;
    return "";
  }
  return exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr, frameSelector);
}

// ---------------------------------------------------------------------------------------------------------------
// Reading compiled-script files. The file is untrusted: every length, count, instruction pointer, jump target
// and fix-up position is checked before the block is used.

namespace {

// Break positions keep their line times 256 plus an opcode in one 32-bit word.
constexpr U32 kMaxLine = 1u << 24;

struct ByteReader
{
  const U8* data;
  U32 size;
  U32 pos = 0;
  bool ok = true;

  bool has(U64 n) const { return ok && U64(pos) + n <= size; }
  U8 u8()
  {
    if (!has(1)) {
      ok = false;
      return 0;
    }
    return data[pos++];
  }
  U32 u32()
  {
    if (!has(4)) {
      ok = false;
      return 0;
    }
    U32 v = U32(data[pos]) | (U32(data[pos + 1]) << 8) | (U32(data[pos + 2]) << 16) | (U32(data[pos + 3]) << 24);
    pos += 4;
    return v;
  }
  F64 f64()
  {
    U64 lo = u32();
    U64 hi = u32();
    U64 bits = lo | (hi << 32);
    F64 v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
  }
};

// Operand positions (relative to the opcode word) that hold identifiers; required ones must not be null.
struct IdentSlot
{
  U32 offset;
  bool required;
};

U32 identSlots(const CodeWord* code, U32 ip, IdentSlot* slots)
{
  switch (code[ip]) {
  case OP_FUNC_DECL: {
    U32 n = 0;
    slots[n++] = {1, true};
    slots[n++] = {2, false};
    slots[n++] = {3, false};
    return n;
  }
  case OP_CREATE_OBJECT: slots[0] = {1, true}; return 1;
  case OP_SETCURVAR:
  case OP_SETCURVAR_CREATE:
  case OP_SETCURFIELD:
  case OP_LOADIMMED_IDENT: slots[0] = {1, true}; return 1;
  case OP_CALLFUNC_RESOLVE:
  case OP_CALLFUNC:
    slots[0] = {1, true};
    slots[1] = {2, false};
    return 2;
  default: return 0;
  }
}

struct Verifier
{
  const CodeWord* code;
  U32 codeSize;
  U32 globalStringsSize, functionStringsSize, globalFloatCount, functionFloatCount;
  // per word: 0 = operand, 1 = instruction start; region per word: 0 top level, else function number
  std::vector<U8> start;
  std::vector<U32> region;
  std::vector<U8> identPos; // 0 no, 1 optional identifier, 2 required identifier
  std::vector<U8> breakPos; // 1 where a line break (a statement) begins
  const char* error = nullptr;

  bool fail(const char* why)
  {
    if (!error)
      error = why;
    return false;
  }

  bool decode()
  {
    start.assign(codeSize, 0);
    region.assign(codeSize, 0);
    identPos.assign(codeSize, 0);
    U32 ip = 0;
    U32 currentRegion = 0, regionEnd = 0, functions = 0;
    while (ip < codeSize) {
      if (currentRegion && ip == regionEnd)
        currentRegion = 0;
      CodeWord op = code[ip];
      if (op >= OP_BREAK)
        return fail("bad opcode");
      U64 len = 1 + kOperandCount[op];
      if (op == OP_FUNC_DECL) {
        if (U64(ip) + 7 > codeSize)
          return fail("truncated function declaration");
        len = 7 + U64(code[ip + 6]);
      }
      if (U64(ip) + len > codeSize)
        return fail("instruction runs past the end of the code");
      start[ip] = 1;
      for (U64 k = 0; k < len; k++)
        region[ip + k] = currentRegion;
      IdentSlot slots[3];
      U32 n = identSlots(code, ip, slots);
      for (U32 k = 0; k < n; k++)
        identPos[ip + slots[k].offset] = slots[k].required ? 2 : 1;
      if (op == OP_FUNC_DECL) {
        for (U64 k = 7; k < len; k++)
          identPos[ip + k] = 2;
        if (currentRegion)
          return fail("function declared inside a function");
        U64 end = code[ip + 5];
        if (end <= ip + len || end > codeSize)
          return fail("bad function end");
        currentRegion = ++functions;
        regionEnd = U32(end);
        for (U64 k = 0; k < len; k++)
          region[ip + k] = 0;
      }
      ip += U32(len);
    }
    if (currentRegion && regionEnd != codeSize)
      return fail("bad function end");
    return true;
  }

  bool isTarget(CodeWord target, U32 fromRegion) const
  {
    return target < codeSize && start[target] && region[target] == fromRegion;
  }

  // The compiler jumps backwards only at the end of a loop, conditionally, to the loop's body: either right after
  // the loop's own test, whose jump leaves the loop just behind this one (for, while), or to the start of the
  // loop statement (do). Anything else is damage that could turn straight code into an endless loop.
  bool isLoopBack(U32 ip, CodeWord target) const
  {
    if (target >= 2 && start[target - 2] && (code[target - 2] == OP_JMPIFNOT || code[target - 2] == OP_JMPIFFNOT) &&
        code[target - 1] == CodeWord(ip) + 2)
      return true;
    return target < breakPos.size() && breakPos[target];
  }

  bool checkOperands()
  {
    for (U32 ip = 0; ip < codeSize; ip++) {
      if (!start[ip])
        continue;
      CodeWord op = code[ip];
      U32 r = region[ip];
      U32 strings = r ? functionStringsSize : globalStringsSize;
      U32 floats = r ? functionFloatCount : globalFloatCount;
      switch (op) {
      case OP_JMPIFFNOT:
      case OP_JMPIFNOT:
      case OP_JMPIFNOT_NP:
      case OP_JMPIF_NP:
      case OP_JMP:
        if (!isTarget(code[ip + 1], r))
          return fail("bad jump target");
        if (code[ip + 1] <= ip)
          return fail("jump backwards");
        break;
      case OP_JMPIFF:
      case OP_JMPIF:
        if (!isTarget(code[ip + 1], r))
          return fail("bad jump target");
        if (code[ip + 1] <= ip && !isLoopBack(ip, code[ip + 1]))
          return fail("backward jump that ends no loop");
        break;
      case OP_FUNC_DECL: {
        U32 end = U32(code[ip + 5]);
        if (end < codeSize && !start[end])
          return fail("bad function end");
        if (code[end - 1] != OP_RETURN || !start[end - 1])
          return fail("function does not end with a return");
        break;
      }
      case OP_CREATE_OBJECT:
        if (!isTarget(code[ip + 5], r) || code[ip + 5] <= ip)
          return fail("bad object failure target");
        break;
      case OP_LOADIMMED_STR:
      case OP_DOCBLOCK_STR:
        if (code[ip + 1] >= strings)
          return fail("string offset out of range");
        break;
      case OP_TAG_TO_STR:
        // a tagged text is rewritten in place with its tag id: it owns at least 7 bytes
        if (code[ip + 1] >= strings || strings - code[ip + 1] < 7)
          return fail("tagged string offset out of range");
        break;
      case OP_LOADIMMED_FLT:
        if (code[ip + 1] >= floats)
          return fail("float index out of range");
        break;
      case OP_CALLFUNC_RESOLVE:
      case OP_CALLFUNC:
        if (code[ip + 3] > 2)
          return fail("bad call kind");
        break;
      default: break;
      }
    }
    if (code[codeSize - 1] != OP_RETURN || !start[codeSize - 1] || region[codeSize - 1] != 0)
      return fail("code does not end with a return");
    return true;
  }
};

} // namespace

bool CodeBlock::read(StringTableEntry fileName, Stream& stream)
{
  // the rest of the stream is the file after its version word
  U32 position = stream.getPosition();
  U32 total = stream.getStreamSize();
  if (!stream.hasCapability(Stream::StreamPosition) || position > total) {
    Con::errorf("CodeBlock::read - %s: bad compiled script file (unreadable stream).", fileName ? fileName : "<input>");
    return false;
  }
  U32 size = total - position;
  U8* data = new U8[size ? size : 1];
  bool ok = size == 0 || stream.read(size, data);
  if (!ok) {
    Con::errorf("CodeBlock::read - %s: bad compiled script file (read failed).", fileName ? fileName : "<input>");
    delete[] data;
    return false;
  }
  ok = readFromBuffer(fileName, data, size);
  delete[] data;
  return ok;
}

bool CodeBlock::readFromBuffer(StringTableEntry fileName, const U8* data, U32 size)
{
  ByteReader in{data, size};
  const char* error = nullptr;

  // constant tables
  U32 gLen = in.u32();
  if (!in.has(gLen))
    error = "global strings truncated";
  char* gStrings = nullptr;
  if (!error) {
    gStrings = new char[U64(gLen) + 1];
    std::memcpy(gStrings, data + in.pos, gLen);
    gStrings[gLen] = 0;
    in.pos += gLen;
  }
  U32 fLen = error ? 0 : in.u32();
  char* fStrings = nullptr;
  if (!error && !in.has(fLen))
    error = "function strings truncated";
  if (!error) {
    fStrings = new char[U64(fLen) + 1];
    std::memcpy(fStrings, data + in.pos, fLen);
    fStrings[fLen] = 0;
    in.pos += fLen;
  }
  U32 gFloatCount = error ? 0 : in.u32();
  F64* gFloats = nullptr;
  if (!error && !in.has(U64(gFloatCount) * 8))
    error = "global floats truncated";
  if (!error && gFloatCount) {
    gFloats = new F64[gFloatCount];
    for (U32 i = 0; i < gFloatCount; i++)
      gFloats[i] = in.f64();
  }
  U32 fFloatCount = error ? 0 : in.u32();
  F64* fFloats = nullptr;
  if (!error && !in.has(U64(fFloatCount) * 8))
    error = "function floats truncated";
  if (!error && fFloatCount) {
    fFloats = new F64[fFloatCount];
    for (U32 i = 0; i < fFloatCount; i++)
      fFloats[i] = in.f64();
  }

  // code and line breaks
  U32 words = error ? 0 : in.u32();
  U32 pairs = error ? 0 : in.u32();
  if (!error && !in.ok)
    error = "header truncated";
  // every word takes at least one byte and every pair eight
  if (!error && (words == 0 || !in.has(U64(words) + U64(pairs) * 8)))
    error = "code truncated";
  CodeWord* newCode = nullptr;
  U32* newPairs = nullptr;
  if (!error) {
    newCode = new CodeWord[words];
    for (U32 i = 0; i < words && in.ok; i++) {
      U8 b = in.u8();
      newCode[i] = b == 0xFF ? CodeWord(in.u32()) : CodeWord(b);
    }
    if (pairs) {
      newPairs = new U32[U64(pairs) * 2];
      for (U64 i = 0; i < U64(pairs) * 2; i++)
        newPairs[i] = in.u32();
    }
    if (!in.ok)
      error = "code truncated";
  }

  Verifier verifier{newCode, words, gLen, fLen, gFloatCount, fFloatCount, {}, {}, {}, {}, nullptr};
  if (!error && !verifier.decode())
    error = verifier.error;

  if (!error) {
    // identifier words are 0 in the file; only fix-ups fill them
    for (U32 ip = 0; ip < words && !error; ip++)
      if (verifier.identPos[ip] && newCode[ip] != 0)
        error = "identifier word is not empty";
    for (U32 i = 1; i < pairs && !error; i++)
      if (newPairs[i * 2 + 1] < newPairs[i * 2 - 1])
        error = "line breaks out of order";
    verifier.breakPos.assign(words, 0);
    for (U32 i = 0; i < pairs && !error; i++) {
      U32 ip = newPairs[i * 2 + 1];
      if (ip >= words || !verifier.start[ip])
        error = "bad line break position";
      // a break position keeps line * 256 + its opcode in 32 bits
      else if (newPairs[i * 2] >= kMaxLine)
        error = "bad line number";
      else
        verifier.breakPos[ip] = 1;
    }
  }
  if (!error && !verifier.checkOperands())
    error = verifier.error;

  // identifier fix-ups
  std::vector<std::pair<U32, std::vector<U32>>> fixups;
  if (!error) {
    U32 identCount = in.u32();
    for (U32 i = 0; i < identCount && !error; i++) {
      U32 offset = in.u32();
      U32 count = in.u32();
      if (!in.ok || !in.has(U64(count) * 4)) {
        error = "identifier table truncated";
        break;
      }
      StringTableEntry ste = offset < gLen ? StringTable::insert(gStrings + offset) : StringTable::insert("");
      fixups.emplace_back(offset, std::vector<U32>());
      for (U32 k = 0; k < count; k++) {
        U32 ip = in.u32();
        if (ip >= words || !verifier.identPos[ip]) {
          error = "bad identifier position";
          break;
        }
        newCode[ip] = steToCode(ste);
        fixups.back().second.push_back(ip);
      }
    }
    if (!error && !in.ok)
      error = "identifier table truncated";
    if (!error && in.pos != size)
      error = "unexpected data after the end";
    for (U32 ip = 0; ip < words && !error; ip++)
      if (verifier.identPos[ip] == 2 && newCode[ip] == 0)
        error = "identifier missing";
  }

  if (error) {
    Con::errorf("CodeBlock::read - %s: bad compiled script file (%s).", fileName ? fileName : "<input>", error);
    delete[] gStrings;
    delete[] fStrings;
    delete[] gFloats;
    delete[] fFloats;
    delete[] newCode;
    delete[] newPairs;
    return false;
  }

  globalStrings = gStrings;
  globalStringsSize = gLen;
  functionStrings = fStrings;
  functionStringsSize = fLen;
  globalFloats = gFloats;
  globalFloatCount = gFloatCount;
  functionFloats = fFloats;
  functionFloatCount = fFloatCount;
  code = newCode;
  codeSize = words;
  lineBreakPairs = newPairs;
  lineBreakPairCount = pairs;
  mReadFixups = std::move(fixups);

  if (fileName) {
    setNames(fileName);
    addToCodeList();
  }
  if (lineBreakPairCount)
    calcBreakList();
  return true;
}

bool CodeBlock::serialize(std::vector<U8>& out) const
{
  if (!code || !globalStrings)
    return false;
  putU32(out, kVersion);
  putU32(out, globalStringsSize);
  out.insert(out.end(), globalStrings, globalStrings + globalStringsSize);
  putU32(out, functionStringsSize);
  out.insert(out.end(), functionStrings, functionStrings + functionStringsSize);
  auto putFloats = [&out](const F64* values, U32 count) {
    putU32(out, count);
    for (U32 i = 0; i < count; i++) {
      U64 bits;
      std::memcpy(&bits, &values[i], sizeof(bits));
      putU32(out, U32(bits));
      putU32(out, U32(bits >> 32));
    }
  };
  putFloats(globalFloats, globalFloatCount);
  putFloats(functionFloats, functionFloatCount);
  putU32(out, codeSize);
  putU32(out, lineBreakPairCount);
  std::vector<U8> isIdent(codeSize, 0);
  for (const auto& f : mReadFixups)
    for (U32 ip : f.second)
      isIdent[ip] = 1;
  for (U32 i = 0; i < codeSize; i++) {
    CodeWord word = isIdent[i] ? 0 : code[i];
    if (word > 0xFFFFFFFFull)
      return false;
    if (word < 0xFF) {
      out.push_back(U8(word));
    } else {
      out.push_back(0xFF);
      putU32(out, U32(word));
    }
  }
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    U32 line = lineBreakPairs[i * 2];
    putU32(out, mBreakPairsEncoded ? line >> 8 : line);
    putU32(out, lineBreakPairs[i * 2 + 1]);
  }
  putU32(out, U32(mReadFixups.size()));
  for (const auto& f : mReadFixups) {
    putU32(out, f.first);
    putU32(out, U32(f.second.size()));
    for (U32 ip : f.second)
      putU32(out, ip);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Lines and breakpoints

void CodeBlock::encodeBreakPairs()
{
  if (mBreakPairsEncoded)
    return;
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    U32 ip = lineBreakPairs[i * 2 + 1];
    U32 op = ip < codeSize ? U32(code[ip]) & 0xFF : OP_RETURN;
    lineBreakPairs[i * 2] = (lineBreakPairs[i * 2] << 8) | op;
  }
  mBreakPairsEncoded = true;
}

void CodeBlock::calcBreakList()
{
  if (mBreakPairsEncoded)
    return;
  // Lines come in ip order, not line order (a loop's test follows its body); runs and skips are worked out in 64
  // bits and kept when they fit the list's 32-bit entries.
  std::vector<S32> list;
  S64 last = 0;
  S64 skip = 0, run = 0;
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    S64 line = S64(lineBreakPairs[i * 2]);
    if (run && line == last + 1) {
      run++;
    } else {
      if (run) {
        list.push_back(S32(skip));
        list.push_back(S32(run));
      }
      skip = line - last - 1;
      run = 1;
    }
    last = line;
  }
  if (run) {
    list.push_back(S32(skip));
    list.push_back(S32(run));
  }
  delete[] breakList;
  breakListSize = U32(list.size());
  breakList = breakListSize ? new S32[breakListSize] : nullptr;
  for (U32 i = 0; i < breakListSize; i++)
    breakList[i] = list[i];

  encodeBreakPairs();
  if (smDebuggerBreaksHook)
    smDebuggerBreaksHook(this);
}

void CodeBlock::findBreakLine(U32 ip, U32& line, U32& instruction)
{
  U32 lo = 0, hi = lineBreakPairCount;
  while (lo < hi) {
    U32 mid = lo + (hi - lo) / 2;
    U32 p = lineBreakPairs[mid * 2 + 1];
    if (p == ip) {
      U32 word = lineBreakPairs[mid * 2];
      if (mBreakPairsEncoded) {
        line = word >> 8;
        instruction = word & 0xFF;
      } else {
        line = word;
        instruction = ip < codeSize ? U32(code[ip]) : OP_COUNT;
      }
      return;
    }
    if (p < ip)
      lo = mid + 1;
    else
      hi = mid;
  }
  line = 0;
  instruction = OP_COUNT;
}

const char* CodeBlock::getFileLine(U32 ip)
{
  static char buffer[256];
  // Messages name the statement being run; only the debugger needs an exact break position.
  U32 line = findStatementLine(ip);
  std::snprintf(buffer, sizeof(buffer), "%s (%d)", name ? name : "<input>", S32(line));
  return buffer;
}

static U32 pairLine(const CodeBlock* block, U32 i, bool encoded)
{
  U32 word = block->lineBreakPairs[i * 2];
  return encoded ? word >> 8 : word;
}

U32 CodeBlock::findFirstBreakLine(U32 line)
{
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    U32 l = pairLine(this, i, mBreakPairsEncoded);
    if (l >= line)
      return l;
  }
  return 0;
}

U32 CodeBlock::smBreakGeneration = 0;

bool CodeBlock::setBreakpoint(U32 line)
{
  smBreakGeneration++;
  if (!mBreakPairsEncoded)
    return false;
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    if (pairLine(this, i, true) == line) {
      CodeWord& word = code[lineBreakPairs[i * 2 + 1]];
      word = withOpcode(word, OP_BREAK);
      return true;
    }
  }
  return false;
}

void CodeBlock::clearBreakpoint(U32 line)
{
  smBreakGeneration++;
  if (!mBreakPairsEncoded)
    return;
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    if (pairLine(this, i, true) == line) {
      CodeWord& word = code[lineBreakPairs[i * 2 + 1]];
      word = withOpcode(word, lineBreakPairs[i * 2] & 0xFF);
      return;
    }
  }
}

U32 CodeBlock::findStatementLine(U32 ip)
{
  U32 lo = 0, hi = lineBreakPairCount;
  while (lo < hi) {
    U32 mid = lo + (hi - lo) / 2;
    if (lineBreakPairs[mid * 2 + 1] <= ip)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo ? pairLine(this, lo - 1, mBreakPairsEncoded) : 0;
}

void CodeBlock::setBreakPairOpcode(U32 ip, U32 opcode)
{
  if (!mBreakPairsEncoded)
    return;
  U32 lo = 0, hi = lineBreakPairCount;
  while (lo < hi) {
    U32 mid = lo + (hi - lo) / 2;
    const U32 p = lineBreakPairs[mid * 2 + 1];
    if (p == ip) {
      lineBreakPairs[mid * 2] = (lineBreakPairs[mid * 2] & ~0xFFu) | (opcode & 0xFF);
      return;
    }
    if (p < ip)
      lo = mid + 1;
    else
      hi = mid;
  }
}

void CodeBlock::rewriteOpcode(U32 ip, U32 opcode)
{
  if (ip >= codeSize)
    return;
  if (wordOpcode(code[ip]) == OP_BREAK && mBreakPairsEncoded) {
    setBreakPairOpcode(ip, opcode);
    return;
  }
  code[ip] = opcode;
}

void CodeBlock::setAllBreaks()
{
  smBreakGeneration++;
  if (!mBreakPairsEncoded)
    return;
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    CodeWord& word = code[lineBreakPairs[i * 2 + 1]];
    word = withOpcode(word, OP_BREAK);
  }
}

void CodeBlock::clearAllBreaks()
{
  smBreakGeneration++;
  if (!mBreakPairsEncoded)
    return;
  for (U32 i = 0; i < lineBreakPairCount; i++) {
    CodeWord& word = code[lineBreakPairs[i * 2 + 1]];
    word = withOpcode(word, lineBreakPairs[i * 2] & 0xFF);
  }
}

void CodeBlock::getFunctionArgs(char buffer[1024], U32 ip)
{
  buffer[0] = 0;
  if (ip + 5 >= codeSize)
    return;
  U32 argc = U32(code[ip + 5]);
  size_t len = 0;
  for (U32 i = 0; i < argc && ip + 6 + i < codeSize; i++) {
    StringTableEntry var = codeToSTE(code[ip + 6 + i]);
    const char* shown = (var && var[0]) ? var + 1 : "JUNK";
    int n = std::snprintf(buffer + len, 1024 - len, "%svar %s", i ? ", " : "", shown);
    if (n < 0 || size_t(n) >= 1024 - len)
      break;
    len += size_t(n);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Disassembly (developer aid)

std::string CodeBlock::disassemble() const
{
  std::string out;
  char buf[512];
  U32 ip = 0;
  while (ip < codeSize) {
    U32 op = U32(compiledWord(ip));
    if (op >= OP_COUNT) {
      std::snprintf(buf, sizeof(buf), "%5u: ??? %u\n", ip, op);
      out += buf;
      ip++;
      continue;
    }
    U32 operands = kOperandCount[op];
    if (op == OP_FUNC_DECL && ip + 6 < codeSize)
      operands = 6 + U32(code[ip + 6]);
    std::snprintf(buf, sizeof(buf), "%5u: %s", ip, kOpcodeName[op]);
    out += buf;
    IdentSlot slots[3];
    U32 n = identSlots(code, ip, slots);
    for (U32 k = 1; k <= operands && ip + k < codeSize; k++) {
      bool ident = op == OP_FUNC_DECL ? (k <= 3 || k >= 7) : false;
      for (U32 s = 0; s < n; s++)
        if (slots[s].offset == k)
          ident = true;
      if (ident) {
        StringTableEntry ste = codeToSTE(code[ip + k]);
        out += ste ? std::string(" '") + ste + "'" : std::string(" null");
      } else {
        std::snprintf(buf, sizeof(buf), " %llu", (unsigned long long)code[ip + k]);
        out += buf;
      }
    }
    out += '\n';
    ip += 1 + operands;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Parser registry

bool ConsoleParser::addConsoleParser(const char* ext, GetCurrentFileFn gcf, GetCurrentLineFn gcl, ParseFn parse,
                                     RestartFn restart, SetScanBufferFn ssb, bool isDefault)
{
  ConsoleParser* entry = new ConsoleParser;
  entry->ext = ext;
  entry->getCurrentFile = gcf;
  entry->getCurrentLine = gcl;
  entry->parse = parse;
  entry->restart = restart;
  entry->setScanBuffer = ssb;
  entry->next = gParserList;
  gParserList = entry;
  if (isDefault)
    gDefaultParser = entry;
  return true;
}

static S32 parseScript() { return vscparse(); }

// The script language's own parser is the default for every extension.
static void registerScriptParser()
{
  if (!gDefaultParser)
    ConsoleParser::addConsoleParser("cs", ScriptLexer::getCurrentFile, ScriptLexer::getCurrentLine, parseScript,
                                    ScriptLexer::restart, ScriptLexer::setScanBuffer, true);
}

ConsoleParser* ConsoleParser::getParserForFile(const char* fileName)
{
  registerScriptParser();
  const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
  if (dot) {
    for (ConsoleParser* walk = gParserList; walk; walk = walk->next)
      if (!strcasecmp(walk->ext, dot + 1))
        return walk;
  }
  return gDefaultParser;
}

void ConsoleParser::freeConsoleParserList()
{
  while (gParserList) {
    ConsoleParser* next = gParserList->next;
    delete gParserList;
    gParserList = next;
  }
  gDefaultParser = nullptr;
}
