// One compiled script unit: the code of one script file or one evaluated text, its constant tables and its
// line-break table; the list of live code blocks; the registry of script parsers by file extension.
#pragma once

#include "console/numericRuns.h"
#include "console/opcodes.h"
#include "core/stringTable.h"
#include "platform/types.h"

#include <string>
#include <vector>

class Stream;
class Namespace;

/// One in-memory code word. Words that name an identifier hold the interned string's address and the word
/// whose call has been resolved holds the namespace entry's address, so a word is as wide as a pointer.
/// Compiled-script files store every word in 32 bits (identifiers through fix-ups), see CodeBlock::read.
typedef U64 CodeWord;
static_assert(sizeof(void*) <= sizeof(CodeWord), "a code word must hold a pointer");

namespace Compiler {
/// An instruction word holds its opcode in the lower 32 bits. The upper half carries what the interpreter works
/// out when it first runs a block (see CodeBlock::assignVariableSlots); it is never stored in files.
inline U32 wordOpcode(CodeWord word) { return U32(word); }
inline U32 wordExtra(CodeWord word) { return U32(word >> 32); }
inline CodeWord withOpcode(CodeWord word, U32 opcode) { return (word & ~CodeWord(0xFFFFFFFFu)) | opcode; }
/// In the upper half of a FuncDecl word: the parameters have distinct names, so parameter i has slot i.
constexpr U32 kDistinctParams = 0x80000000u;
/// In the upper half of a FuncDecl word: the body uses no object, field, creation or documentation instruction
/// and keeps to itself (every jump lands on one of its instructions, it ends with a return), so a call of it
/// needs none of the state those instructions keep set up.
constexpr U32 kPlainBody = 0x40000000u;
/// In the upper half of a FuncDecl word: the function's slot count.
constexpr U32 kFunctionSlotMask = 0x3FFFFFFFu;
/// In the upper half of a SetCurVar word: the slot (low 24 bits, 1-based) and, above it, the variable instruction
/// that follows it (1 + its distance from LoadVarUInt) when the run may do both in one step.
constexpr U32 kSlotMask = 0x00FFFFFFu;
constexpr U32 kFusedShift = 24;
constexpr U32 kFusedMask = 0x7u;
/// In the upper half of a SetCurVar word: the slot is one of mGlobalSites (a "$" name).
constexpr U32 kGlobalSite = 0x40000000u;
/// In the upper half of a SetCurVar word whose fused instruction is LoadVarStr: a Push follows the load (the
/// variable is a call's argument), which the look-up may do in the same step.
constexpr U32 kPushAfter = 0x08000000u;
/// In the upper half of a SetCurVar word whose fused instruction is LoadVarStr: that LoadVarStr is marked
/// kAbsorbNext (the read or store of an object's field follows), which the look-up may go on to at once.
constexpr U32 kFieldStepAfter = 0x10000000u;
/// In the upper half of a SaveVar word (next: the matching drop of the value), a compare word (next: a
/// JmpIfFalse or JmpIfTrue), a LoadVarFlt word (next: a float arithmetic or compare) or a LoadImmedFlt word (next:
/// a "%" variable's look-up and float load feeding an arithmetic or compare) or a LoadImmedUInt word (next: the
/// same with an integer load and operation): the run does the next instruction(s) in the same step.
constexpr U32 kAbsorbNext = 0x1u;
/// (In the upper half of a UIntToStr word, kAbsorbNext marks the store of the text into an object's field that
/// follows it: see CodeBlock::assignVariableSlots.)
/// (In the upper half of a LoadVarStr word, kAbsorbNext marks the read or store of an object's field that
/// follows it.) In the upper half of a LoadVarStr word: the instruction after it is no SetCurObject.
constexpr U32 kNoObjectAfter = 0x2u;
/// In the upper half of a LoadVarFlt word, instead of kAbsorbNext: the float arithmetic that follows and the
/// SaveVarFlt after it are done in the same step.
constexpr U32 kSaveAfter = 0x2u;
/// In the upper half of a LoadVarFlt word, instead of kAbsorbNext: the float arithmetic that follows, the look-up
/// of the same variable name after it and that look-up's SaveVarFlt (the `%x = %x op e` shape) are done in the
/// same step.
constexpr U32 kSaveSameAfter = 0x4u;
/// In the upper half of a SaveVarFlt word marked kAbsorbNext that a `%v op constant` step saves (a loop's
/// `%i++`): right after its FltToNone the same variable is compared with a constant and the jump taken (`%i < n`),
/// which the step does at once.
constexpr U32 kTestAfter = 0x8u;
/// In the upper half of a PushFrame word: every argument of the call it begins is a number-only expression
/// turned into text for the call (FltToStr then Push), with no call, jump target or break position among them
/// (see CodeBlock::markNumberCalls).
constexpr U32 kNumberCall = 0x1u;
/// In the upper half of a PushFrame word marked kNumberCall: its first argument is a "%" variable's look-up marked
/// kPushAfter (the leading arguments that are variables may be taken in one step).
constexpr U32 kVariableArgument = 0x2u;
/// Xor, Mod, BitAnd, BitOr, Shr, Shl, And, Or: the operations on two integers.
inline bool isIntegerOperation(U32 op)
{
  return op == OP_XOR || op == OP_MOD || op == OP_BITAND || op == OP_BITOR || op == OP_SHR || op == OP_SHL ||
         op == OP_AND || op == OP_OR;
}
inline StringTableEntry codeToSTE(CodeWord word) { return reinterpret_cast<StringTableEntry>(uintptr_t(word)); }
inline CodeWord steToCode(StringTableEntry ste) { return CodeWord(reinterpret_cast<uintptr_t>(ste)); }
} // namespace Compiler

class CodeBlock
{
public:
  /// The version word at the start of every compiled-script file.
  static constexpr U32 kVersion = 41;

  StringTableEntry name = nullptr;     ///< relative script name (interned with case); null for console input
  StringTableEntry fullPath = nullptr; ///< full path of the script (interned)
  StringTableEntry modPath = nullptr;  ///< first directory below the main script directory

  char* globalStrings = nullptr;   ///< global string table; freed after the top-level code ran
  char* functionStrings = nullptr; ///< string table of the function bodies
  U32 globalStringsSize = 0;       ///< byte size of globalStrings (the block holds one more, a zero byte)
  U32 functionStringsSize = 0;     ///< byte size of functionStrings (the block holds one more, a zero byte)

  F64* globalFloats = nullptr;     ///< freed with globalStrings
  F64* functionFloats = nullptr;
  U32 globalFloatCount = 0;
  U32 functionFloatCount = 0;

  U32 codeSize = 0;                ///< number of code words
  CodeWord* code = nullptr;

  S32 refCount = 0;

  U32 lineBreakPairCount = 0;
  /// (line, ip) pairs in increasing ip order; after calcBreakList the first word of a pair is
  /// line * 256 + the opcode found at ip.
  U32* lineBreakPairs = nullptr;

  U32 breakListSize = 0;
  S32* breakList = nullptr;

  CodeBlock* nextFile = nullptr;    ///< next block of the code-block list
  StringTableEntry mRoot = nullptr; ///< top directory of the name (interned without case; empty when none)

  CodeBlock();
  ~CodeBlock();

  // --- the code-block list
  static CodeBlock* getCodeBlockList();
  static CodeBlock* find(StringTableEntry name);
  void addToCodeList();
  void removeFromCodeList();

  // --- the block the interpreter runs (set by the interpreter, restored when a call returns)
  static CodeBlock* getCurrentBlock();
  static void setCurrentBlock(CodeBlock* block);
  static StringTableEntry getCurrentCodeBlockName();
  static StringTableEntry getCurrentCodeBlockFullPath();
  static StringTableEntry getCurrentCodeBlockModName();

  void incRefCount();
  void decRefCount();

  // --- compiling and loading
  /// Compiles text to a compiled-script file at compiledPath. False on a syntax error or when the file
  /// cannot be written. The block keeps nothing.
  bool compile(const char* compiledPath, StringTableEntry scriptName, const char* text);
  /// Compiles text in memory and runs it; returns the result of the run (an empty string when nothing ran).
  const char* compileExec(StringTableEntry fileName, const char* text, bool noCalls, S32 frameSelector = -1);
  /// Reads a compiled-script file whose version word the caller has read already. The file is checked as
  /// untrusted input; a bad file is refused with a console error and false.
  bool read(StringTableEntry fileName, Stream& stream);
  /// As read, from the bytes that follow the version word.
  bool readFromBuffer(StringTableEntry fileName, const U8* data, U32 size);

  /// Compiles text into the bytes of a compiled-script file, version word included. False on a syntax error.
  static bool compileToBuffer(StringTableEntry scriptName, const char* text, U8*& outData, U32& outSize);

  /// Runs code (the interpreter). See the interpreter for the meaning of the arguments.
  const char* exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                   bool noCalls, StringTableEntry packageName, S32 frameSelector = -1);

  // --- lines and breakpoints
  const char* getFileLine(U32 ip);
  /// Line and saved opcode of a break position; line 0 and OP_COUNT when ip is none.
  void findBreakLine(U32 ip, U32& line, U32& instruction);
  U32 findFirstBreakLine(U32 line);
  bool setBreakpoint(U32 line);
  /// Moves on whenever a breakpoint of any block is set or cleared (what is made from a block's code with none,
  /// such as a function's number form, is made again).
  static U32 smBreakGeneration;
  void clearBreakpoint(U32 line);
  void setAllBreaks();
  void clearAllBreaks();
  void calcBreakList();
  /// The line of the statement that holds ip: the line of the last break position at or before it (0 when
  /// there is none). Used for the lines of the debugger's stack, whose callers stand on a call inside a line.
  U32 findStatementLine(U32 ip);
  /// An instruction that rewrites itself when it first runs: at a break position that holds a Break, the new
  /// opcode is kept as the one the Break stands for, so the breakpoint stays; elsewhere the word is rewritten.
  void rewriteOpcode(U32 ip, U32 opcode);
  /// "var a, var b" for the parameters of the function whose FuncDecl name operand is at ip.
  void getFunctionArgs(char buffer[1024], U32 ip);

  /// Writes the bytes of a compiled-script file (version word first) for a block made by readFromBuffer, before
  /// its code has run or been patched (developer aid: tests compare it with the bytes that were read).
  bool serialize(std::vector<U8>& out) const;

  /// A readable listing of the code, one instruction a line (developer aid and tests).
  std::string disassemble() const;

  /// Hooks of the remote debugger: told when a block goes away and asked to re-apply its breakpoints.
  static void (*smDebuggerRemoveHook)(CodeBlock* block);
  static void (*smDebuggerBreaksHook)(CodeBlock* block);

  /// Numbers the variables of each function body and of the top-level code (once, before the first run), so
  /// that a run can keep the variable entries it has found in an array instead of looking names up again:
  /// - SetCurVar and SetCurVarCreate of a "%" name: upper half = 1 + the name's slot in its function (or in the
  ///   top-level code); of a "$" name: upper half = 1 + an index into mGlobalSites; when the next instruction
  ///   loads or saves the variable and is no break position, its kind is kept beside the slot (kFusedShift);
  /// - SaveVar followed by its value's drop, a compare followed by JmpIfFalse or JmpIfTrue, LoadVarFlt
  ///   followed by Add, Sub, Mul, Div or a compare, and FltToUInt followed by an integer operation (Xor, Mod,
  ///   BitAnd, BitOr, Shr, Shl, And, Or): kAbsorbNext; a LoadVarFlt whose arithmetic is followed by
  ///   SaveVarFlt (no break position there) gets kSaveAfter instead, and one whose arithmetic is followed by a
  ///   SetCurVar or SetCurVarCreate of the name it was loaded by and a SaveVarFlt (no break position among them)
  ///   gets kSaveSameAfter; a LoadImmedFlt right before such a
  ///   LoadVarFlt's fused SetCurVar of a "%" name (no break position at it) gets kAbsorbNext: the constant is the
  ///   right operand of that arithmetic or compare, all done in one step; likewise a LoadImmedUInt before such a
  ///   look-up fused with a LoadVarUInt that feeds an integer operation (no break position at it); a UIntToStr
  ///   followed by the store of its text into a field of an object held in a variable (AdvanceStr, SetCurVar,
  ///   LoadVarStr, SetCurObject, SetCurField, TerminateRewindStr, SaveFieldStr, no break position among them):
  ///   kAbsorbNext; a LoadVarStr followed by SetCurObject, SetCurField and the read or store of the field (no
  ///   break position among them): kAbsorbNext; a LoadVarStr followed by anything but a SetCurObject:
  ///   kNoObjectAfter;
  /// - SetCurField: upper half = 1 + an index into mFieldSites;
  /// - FuncDecl: upper half = the function's slot count, with kDistinctParams when its parameters (which
  ///   take the first slots in order) have distinct names and kPlainBody when its body is plain (see there).
  /// Names that are computed at run time (arrays) and every other dynamic access still go through the
  /// variable dictionaries, which stay the one place variables live.
  void assignVariableSlots();
  bool mSlotsAssigned = false;
  U32 mTopSlotCount = 0;
  /// A global variable found by one SetCurVar site, valid while the global table's generation is unchanged.
  struct GlobalSite
  {
    void* entry = nullptr; ///< VariableDictionary::Entry of the global table
    U32 generation = 0;
  };
  std::vector<GlobalSite> mGlobalSites;
  /// The dynamic field one SetCurField site found last (upper half of its word = 1 + an index into
  /// mFieldSites): the object and the entry of its field, valid while SimFieldDictionary's generation is unchanged.
  struct FieldSite
  {
    void* object = nullptr; ///< SimObject
    void* entry = nullptr;  ///< SimFieldDictionary::Entry of that object's fields
    U32 generation = 0;
  };
  FieldSite* mFieldSites = nullptr; // owned; an array read in the interpreter's loop, so no vector's size sum
  U32 mFieldSiteCount = 0;

  /// Translates the runs of number-only instructions into register steps (after assignVariableSlots, whose slots
  /// and marks it reads): a run starts where control can enter it whole (no instruction before it takes it over)
  /// and goes on while its instructions are neither break positions nor jump targets; its first word becomes
  /// OP_NUMERIC_RUN with the run's number in the upper half. The other words stay as they were, so a jump that
  /// lands after a run's start, the debugger's breakpoints and the fall back to the compiled words all still work.
  void translateNumericRuns();
  /// Marks the PushFrame of each call by name or method call whose arguments are all number-only expressions
  /// whose value is turned into text for the call (FltToStr then Push) or variables whose look-up pushes their
  /// text (SetCurVar marked kPushAfter, LoadVarStr, Push), with no other call, no jump target and no break
  /// position after the PushFrame up to the call, and at most StringStack::MaxArgs arguments: kNumberCall. The
  /// interpreter may then keep such arguments (whole numbers) on the float stack and bind them straight into a
  /// script function's parameters, without the string stack's frame or their texts.
  void markNumberCalls();
  std::vector<NumericRuns::Run> mNumericRuns;
  std::vector<NumericRuns::Step> mNumericSteps;
  std::vector<NumericRuns::Variable> mNumericVariables;
  /// The word at ip as it was compiled: a run's first word gives back the instruction it stands for.
  CodeWord compiledWord(U32 ip) const;

  /// Frees the global string and float tables (after the top-level code has run; functions use only the
  /// function tables).
  void freeGlobalTables();

private:
  void setNames(StringTableEntry fileName);
  /// Builds the in-memory code of the parsed tree (tables, code, line breaks); false when the two passes
  /// disagree.
  bool generate();
  /// Stores the opcode at each break position into its pair (line * 256 + opcode).
  void encodeBreakPairs();
  /// The instruction a break position stands for becomes opcode (once the pairs hold their opcodes).
  void setBreakPairOpcode(U32 ip, U32 opcode);
  bool mBreakPairsEncoded = false;
  /// The identifier fix-ups of a block read from a file: (offset in the global strings, ips).
  std::vector<std::pair<U32, std::vector<U32>>> mReadFixups;
};

/// One entry of the registry of script parsers, chosen by the file extension of the script.
struct ConsoleParser
{
  typedef StringTableEntry (*GetCurrentFileFn)();
  typedef S32 (*GetCurrentLineFn)();
  typedef S32 (*ParseFn)();
  typedef void (*RestartFn)(void* input);
  typedef void (*SetScanBufferFn)(const char* text, const char* fileName);

  ConsoleParser* next = nullptr;
  const char* ext = nullptr;
  GetCurrentFileFn getCurrentFile = nullptr;
  GetCurrentLineFn getCurrentLine = nullptr;
  ParseFn parse = nullptr;
  RestartFn restart = nullptr;
  SetScanBufferFn setScanBuffer = nullptr;

  static bool addConsoleParser(const char* ext, GetCurrentFileFn gcf, GetCurrentLineFn gcl, ParseFn parse,
                               RestartFn restart, SetScanBufferFn ssb, bool isDefault = false);
  static ConsoleParser* getParserForFile(const char* fileName);
  static void freeConsoleParserList();
};
