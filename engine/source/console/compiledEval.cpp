// The script interpreter: runs the code of a CodeBlock on an integer stack, a float stack and the string stack,
// calls native and script functions, creates objects and reads and writes variables and fields.
//
// Safety rules kept throughout:
// - every push and pop of the evaluation stacks is bounded; an overflow (runaway recursion, code that does not
//   balance its stacks) prints one console error and unwinds the script function activations back to the nearest
//   top-level code (a script file or evaluated text), restoring the stacks as they were when each activation
//   began; that code goes on with an empty result;
// - argument vectors are copied per call, so a nested call never rewrites the arguments of a running native;
// - the string stack never frees a buffer that a running call may still point into (see StringStack);
// - a bound call site re-resolves whenever the namespaces changed (packages, new definitions), so package
//   activation and deactivation are seen by code that already ran.
#include "component/dynamicConsoleMethodComponent.h"
#include "component/simComponent.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/numberForms.h"
#include "console/simBase.h"
#include "console/simDictionary.h"
#include "console/simObjectFieldNumbers.h"
#include "console/stringStack.h"
#include "console/telnetDebugger.h"
#include "core/stringTable.h"
#include "platform/platformStack.h"
#include "sim/netStringTable.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Compiler;

namespace {

// Before a native command runs: the numbers pushed without their texts get them written, except those at
// arguments the command reads only as whole numbers (Entry::mNumberArgs), which are noted in numbers instead
// (as many as it holds) and read as "" as text.
void writeArgumentsForNative(U32 numberArgs, U32 argc, const char** argv, Con::NativeNumbers& numbers)
{
  numbers.count = 0;
  const U32 base = gStringStack.argumentBase();
  const U32 pushed = gStringStack.getPushedCount();
  for (U32 i = 0; i < pushed; i++) {
    S32 value;
    if (!gStringStack.pendingNumberAt(base + i, value))
      continue;
    const U32 index = i + 1; // in argv
    if (index < argc && ((numberArgs >> index) & 1) && numbers.count < U32(Con::NativeNumbers::Max)) {
      numbers.text[numbers.count] = argv[index];
      numbers.value[numbers.count++] = value;
    } else {
      gStringStack.writePendingAt(base + i);
    }
  }
}

enum {
  IntStackSize = 1024,
  FloatStackSize = 1024,
  /// Nested script activations (script calls, evaluations, callbacks). Deeper runs are refused with an error.
  MaxExecDepth = 900,
  FieldIndexSize = 256,
  FieldValueSize = 1024,
  DocClassNameSize = 128,
};

/// Native stack a run of a block leaves free for what it calls before the next run checks again: native functions
/// and, for a file that runs itself, the reading, parsing and compiling of that file. A run that would start with
/// less left is refused with the depth error, so any stack size ends a runaway recursion with that error rather
/// than a crash. A run of a file takes about 13 KB of stack (17 KB with the sanitizers, whose frames are larger);
/// what is kept back is many times that, and at most a quarter of a small stack.
#if defined(__SANITIZE_ADDRESS__) || defined(VORANT_FUZZ)
constexpr U64 kNativeStackReserve = 2u << 20;
#else
constexpr U64 kNativeStackReserve = 512u << 10;
#endif

bool nativeStackLow()
{
  static const U64 reserve = std::min<U64>(kNativeStackReserve, Platform::getStackSize() / 4);
  return Platform::getStackRoomLeft() < reserve;
}

S64 gIntStack[IntStackSize];
F64 gFloatStack[FloatStackSize];
// Index of the top entry; entry 0 is never used so that an empty stack has top 0.
U32 gIntTop = 0;
U32 gFltTop = 0;

U32 gExecDepth = 0;
// Set by a stack fault; every activation returns at once until the outermost one clears it.
bool gUnwinding = false;

#if defined(VORANT_FUZZ)
bool gBudgetOn = false;
U64 gInstructionsLeft = 0;
#endif

char gCurFieldIndex[FieldIndexSize];
char gPrevFieldIndex[FieldIndexSize];

// ---- Bound call sites ------------------------------------------------------------------------------------------
// A resolved call of a function by name keeps its look-up here. The namespace word of the call instruction points
// at the record and its call-kind word carries kBoundMark in its upper half (words read from files are 32-bit, so a
// stored CallFunc of kind 0 from a file is never mistaken for a bound one). The record is checked against the
// namespace cache sequence on each call and looked up again when namespaces changed.
// A method call site (call kind 1) uses the same record, bound the same way: it remembers the namespace of the
// object it last called on (nsName stays unused) and is looked up again when that or the sequence changes.
// Namespaces are never freed while the run-time lives, so a remembered namespace cannot turn into another one.
struct CallSite
{
  StringTableEntry nsName;
  Namespace::Entry* entry;
  U32 sequence;
  Namespace* objectNs = nullptr;
  /// The target found again with entry (a function, or the method of objectNs): where its code starts when it is
  /// a plain function of the site's own block that a call starts in one step (see plainCallStart), else 0.
  U32 plainStart = 0;
  /// The number form of the function a call by name finds (see numberForms.h).
  NumberForms::SiteForm numberForm = NumberForms::SiteForm();
};
constexpr CodeWord kBoundMark = CodeWord(1) << 32;

U32 plainCallStart(const CodeBlock* block, const Namespace::Entry* entry);

std::unordered_map<CodeBlock*, std::vector<CallSite*>>& callSites()
{
  static std::unordered_map<CodeBlock*, std::vector<CallSite*>> sites;
  return sites;
}

void freeCallSites(CodeBlock* block)
{
  auto& sites = callSites();
  auto it = sites.find(block);
  if (it == sites.end())
    return;
  for (CallSite* site : it->second)
    delete site;
  sites.erase(it);
}

// Lowers a block's reference count, dropping its call-site records first when it is about to be deleted.
void releaseBlock(CodeBlock* block)
{
  if (block->refCount <= 1)
    freeCallSites(block);
  block->decRefCount();
}

// The namespace cache sequence: a bound call site is looked up again when it moved.
U32 namespaceSequence() { return Namespace::getCacheSequence(); }

Namespace::Entry* resolveFunction(StringTableEntry nsName, StringTableEntry fnName);

#if !defined(VORANT_FUZZ)
// The function a call by name (its words from the function name on) finds, as its call would find it.
Namespace::Entry* resolveCallWords(const CodeWord* words)
{
  const StringTableEntry nsName =
      (words[2] & kBoundMark) ? reinterpret_cast<const CallSite*>(uintptr_t(words[1]))->nsName : codeToSTE(words[1]);
  return resolveFunction(nsName, codeToSTE(words[0]));
}
#endif

// The method a call site (its words from the function name on) calls on an object of namespace `ns`, looked up
// and remembered in the site's record (made on the site's first call). The interpreter loop checks the record
// itself and comes here only when it is missing or out of date.
[[gnu::noinline]] Namespace::Entry* lookupMethod(CodeBlock* block, CodeWord* site, Namespace* ns,
                                                  StringTableEntry fnName)
{
  CallSite* record;
  if (site[2] & kBoundMark) {
    record = reinterpret_cast<CallSite*>(uintptr_t(site[1]));
  } else {
    record = new CallSite{nullptr, nullptr, 0, nullptr};
    callSites()[block].push_back(record);
    site[1] = CodeWord(reinterpret_cast<uintptr_t>(record));
    site[2] |= kBoundMark;
  }
  const U32 sequence = namespaceSequence();
  if (record->objectNs != ns || record->sequence != sequence) {
    record->entry = ns->lookup(fnName);
    record->objectNs = ns;
    record->sequence = namespaceSequence();
    record->plainStart = plainCallStart(block, record->entry);
  }
  return record->entry;
}

// Offers a method call to the behaviors and components of an object that routes calls: when the object answers
// that others handle the method (-2), they run first. 1 when the call was routed, 0 when not, -1 when the routed
// calls deleted the object.
[[gnu::noinline]] S32 routeMethodCall(SimObject* object, StringTableEntry fnName, U32 argc, const char** argv)
{
  S32 routing = 0;
  if (!object->handlesConsoleMethod(fnName, &routing) || routing != -2)
    return 0;
  DynamicConsoleMethodComponent* router = dynamic_cast<DynamicConsoleMethodComponent*>(object);
  if (!router)
    return 0;
  SimObjectPtr<SimObject> alive(object);
  router->callMethodArgList(argc, argv, false);
  return alive.isNull() ? -1 : 1;
}

Namespace::Entry* resolveFunction(StringTableEntry nsName, StringTableEntry fnName)
{
  Namespace* ns = nsName ? Namespace::find(nsName) : Namespace::global();
  return ns ? ns->lookup(fnName) : nullptr;
}

// ---- Numbers ---------------------------------------------------------------------------------------------------

// A text read as a 32-bit integer: decimal, low 32 bits kept.
// Texts that are a plain decimal integer of at most 15 digits (the usual script values) are read directly;
// anything else goes through the C library's readers, which give the same result for these texts.
U32 textToU32(const char* text)
{
  S64 value;
  if (gScriptFastPaths && ScriptNumbers::readDecimal(text, 15, value))
    return U32(U64(value));
  return U32(U64(std::strtoll(text, nullptr, 10)));
}

F64 textToF64(const char* text)
{
  S64 whole;
  if (gScriptFastPaths && ScriptNumbers::readDecimal(text, 15, whole) && !(whole == 0 && text[0] == '-'))
    return F64(whole);
  F64 value = std::strtod(text, nullptr);
  return std::isnan(value) ? 0.0 : value;
}

#if !defined(VORANT_FUZZ)
// What the caller of a script function that returned value as text (anything but a whole number of at most six
// digits) reads back as a number: the text is written where the call's result goes, as the return writes it, and
// read as StrToFlt reads it.
F64 numberReadBack(F64 value)
{
  gStringStack.setFloatValue(value);
  return textToF64(gStringStack.getStringValue());
}
#endif

// Float to integer with the cases C++ leaves undefined pinned: NaN gives 0, out-of-range values saturate.
S64 floatToS64(F64 value)
{
  // one range test for the usual values (NaN fails it too)
  if (value > -9223372036854775808.0 && value < 9223372036854775808.0)
    return S64(value);
  if (std::isnan(value))
    return 0;
  return value > 0 ? INT64_MAX : INT64_MIN;
}

// Variables keep floats in 32 bits; values beyond the F32 range become infinities.
F32 toF32(F64 value)
{
  // the usual values in one test; NaN and the values past the float range take the tests below
  if (std::fabs(value) <= F64(F32_MAX))
    return F32(value);
  if (value > F64(F32_MAX))
    return HUGE_VALF;
  if (value < -F64(F32_MAX))
    return -HUGE_VALF;
  return F32(value);
}

S64 modS64(S64 left, S64 right)
{
  if (right == 0 || right == -1)
    return 0; // x % -1 is 0; INT64_MIN % -1 would trap
  return left % right;
}

S64 shrS64(S64 left, S64 right)
{
  const U32 count = U32(right) & 0xFF;
  if (count >= 64)
    return left < 0 ? -1 : 0;
  return left >> count;
}

S64 shlS64(S64 left, S64 right)
{
  const U32 count = U32(right) & 0xFF;
  if (count >= 64)
    return 0;
  return S64(U64(left) << count);
}

// The float compares (CmpEq .. CmpNe) and the float arithmetic (Add .. Div) of the interpreter.
inline bool compareFloats(U32 op, F64 left, F64 right)
{
  switch (op) {
  case OP_CMPEQ: return left == right;
  case OP_CMPGR: return left > right;
  case OP_CMPGE: return left >= right;
  case OP_CMPLT: return left < right;
  case OP_CMPLE: return left <= right;
  default: return left != right;
  }
}

// The integer operations (Xor, Mod, BitAnd, BitOr, Shr, Shl, And, Or).
[[gnu::always_inline]] inline S64 integerOperation(U32 op, S64 left, S64 right)
{
  switch (op) {
  case OP_XOR: return left ^ right;
  case OP_MOD: return modS64(left, right);
  case OP_BITAND: return left & right;
  case OP_BITOR: return left | right;
  case OP_SHR: return shrS64(left, right);
  case OP_SHL: return shlS64(left, right);
  case OP_AND: return (left != 0 && right != 0) ? 1 : 0;
  default: return (left != 0 || right != 0) ? 1 : 0;
  }
}

inline F64 floatArithmetic(U32 op, F64 left, F64 right)
{
  // an addition (a loop's step, most sums) without the choice among the others
  if (op == OP_ADD)
    return left + right;
  switch (op) {
  case OP_ADD: return left + right;
  case OP_SUB: return left - right;
  case OP_MUL: return left * right;
  default: return left / right;
  }
}

// A variable's value as a float, exactly as getFloatValue gives it. A whole number the variable holds within
// 2^24 (where its 32-bit float is exact) is read from the integer itself, so a loop that saves a whole number and
// reads it back as a float next time round does not wait for the float the save also made.
inline F64 variableAsFloat(VariableDictionary::Entry* var)
{
  // the script's own values (a loop's float counter most often) are read here with one test of the type
  const S32 type = var->type;
  if (type <= VariableDictionary::Entry::TypeInternalString && !var->numbersStale) {
    if (type == VariableDictionary::Entry::TypeInternalInt && U32(var->ival) + 0x1000000u <= 0x2000000u)
      return F64(var->ival);
    return F64(var->fval);
  }
  return F64(var->getFloatValue());
}

// The steps of a translated run of number-only instructions (see numericRuns.h) on its registers: fr and ir are
// the float and integer stack entries from the lowest one the run reads, vars its variables. Returns where the
// code goes on: the run's jump target when it jumps, else the instruction after it.
[[gnu::noinline]] U32 runNumericSteps(const NumericRuns::Run& run, const NumericRuns::Step* const first,
                                      VariableDictionary::Entry* const* vars, F64* fr, S64* ir,
                                      const CodeWord* code)
{
  using namespace NumericRuns;
  static const void* const kStepDispatch[StepKindCount] = {
      &&S_FLOAT_CONST, &&S_INT_CONST, &&S_FLOAT_LOAD, &&S_INT_LOAD, &&S_FLOAT_SAVE, &&S_INT_SAVE,
      &&S_FLOAT_ADD, &&S_FLOAT_SUB, &&S_FLOAT_MUL, &&S_FLOAT_DIV, &&S_CMP_EQ, &&S_CMP_GR, &&S_CMP_GE,
      &&S_CMP_LT, &&S_CMP_LE, &&S_CMP_NE, &&S_INT_XOR, &&S_INT_MOD, &&S_INT_BITAND, &&S_INT_BITOR,
      &&S_INT_SHR, &&S_INT_SHL, &&S_INT_AND, &&S_INT_OR, &&S_INT_NOT, &&S_FLOAT_NOT, &&S_INT_COMPLEMENT,
      &&S_FLOAT_NEG, &&S_FLOAT_TO_INT, &&S_INT_TO_FLOAT, &&S_JUMP_IF_FLOAT_FALSE, &&S_JUMP_IF_FLOAT_TRUE,
      &&S_JUMP_IF_INT_FALSE, &&S_JUMP_IF_INT_TRUE, &&S_JUMP, &&S_END, &&S_VAR_ADD_CONST, &&S_VAR_SUB_CONST,
      &&S_VAR_MUL_CONST, &&S_VAR_DIV_CONST, &&S_VAR_ADD_REG, &&S_VAR_SUB_REG, &&S_VAR_MUL_REG, &&S_VAR_DIV_REG,
      &&S_VAR_ADD_CONST_SAVE, &&S_VAR_SUB_CONST_SAVE, &&S_VAR_MUL_CONST_SAVE, &&S_VAR_DIV_CONST_SAVE,
      &&S_VAR_EQ_CONST, &&S_VAR_GR_CONST, &&S_VAR_GE_CONST, &&S_VAR_LT_CONST, &&S_VAR_LE_CONST, &&S_VAR_NE_CONST,
      &&S_JUMP_VAR_EQ_CONST, &&S_JUMP_VAR_GR_CONST, &&S_JUMP_VAR_GE_CONST, &&S_JUMP_VAR_LT_CONST,
      &&S_JUMP_VAR_LE_CONST, &&S_JUMP_VAR_NE_CONST, &&S_INT_XOR_OF_FLOAT, &&S_INT_MOD_OF_FLOAT,
      &&S_INT_BITAND_OF_FLOAT, &&S_INT_BITOR_OF_FLOAT, &&S_INT_SHR_OF_FLOAT, &&S_INT_SHL_OF_FLOAT,
      &&S_INT_AND_OF_FLOAT, &&S_INT_OR_OF_FLOAT, &&S_INT_XOR_OF_FLOAT_SAVE, &&S_INT_MOD_OF_FLOAT_SAVE,
      &&S_INT_BITAND_OF_FLOAT_SAVE, &&S_INT_BITOR_OF_FLOAT_SAVE, &&S_INT_SHR_OF_FLOAT_SAVE,
      &&S_INT_SHL_OF_FLOAT_SAVE, &&S_INT_AND_OF_FLOAT_SAVE, &&S_INT_OR_OF_FLOAT_SAVE, &&S_INT_XOR_OF_LAST,
      &&S_INT_MOD_OF_LAST, &&S_INT_BITAND_OF_LAST, &&S_INT_BITOR_OF_LAST, &&S_INT_SHR_OF_LAST, &&S_INT_SHL_OF_LAST,
      &&S_INT_AND_OF_LAST, &&S_INT_OR_OF_LAST, &&S_INT_XOR_OF_LAST_SAVE, &&S_INT_MOD_OF_LAST_SAVE,
      &&S_INT_BITAND_OF_LAST_SAVE, &&S_INT_BITOR_OF_LAST_SAVE, &&S_INT_SHR_OF_LAST_SAVE, &&S_INT_SHL_OF_LAST_SAVE,
      &&S_INT_AND_OF_LAST_SAVE, &&S_INT_OR_OF_LAST_SAVE, &&S_INT_VAR_XOR_CONST,
      &&S_INT_VAR_MOD_CONST, &&S_INT_VAR_BITAND_CONST, &&S_INT_VAR_BITOR_CONST, &&S_INT_VAR_SHR_CONST,
      &&S_INT_VAR_SHL_CONST, &&S_INT_VAR_AND_CONST, &&S_INT_VAR_OR_CONST,
  };
#define VAR_INT(n) S64(vars[n]->getIntValue())
  static_assert(std::size(kStepDispatch) == NumericRuns::StepKindCount, "a handler for every step kind");
#define VAR_FLOAT(n) variableAsFloat(vars[n])
#define NEXT_STEP() goto* kStepDispatch[(++step)->kind]
  const NumericRuns::Step* step = first;
  F64 last = 0.0; // the float the step before made, kept for the ...OfLast steps
  goto* kStepDispatch[step->kind];
  S_FLOAT_CONST:
    fr[step->a] = last = step->value.f;
    NEXT_STEP();
  S_INT_CONST:
    ir[step->a] = step->value.i;
    NEXT_STEP();
  S_FLOAT_LOAD:
    fr[step->a] = last = variableAsFloat(vars[step->b]);
    NEXT_STEP();
  S_INT_LOAD:
    ir[step->a] = S64(vars[step->b]->getIntValue());
    NEXT_STEP();
  S_FLOAT_SAVE:
    vars[step->b]->setFloatValue(toF32(fr[step->a]));
    NEXT_STEP();
  S_INT_SAVE:
    vars[step->b]->setIntValue(S32(U32(U64(ir[step->a]))));
    NEXT_STEP();
  S_FLOAT_ADD:
    fr[step->a] = last = fr[step->b] + fr[step->c];
    NEXT_STEP();
  S_FLOAT_SUB:
    fr[step->a] = last = fr[step->b] - fr[step->c];
    NEXT_STEP();
  S_FLOAT_MUL:
    fr[step->a] = last = fr[step->b] * fr[step->c];
    NEXT_STEP();
  S_FLOAT_DIV:
    fr[step->a] = last = fr[step->b] / fr[step->c];
    NEXT_STEP();
  S_CMP_EQ:
    ir[step->a] = fr[step->b] == fr[step->c] ? 1 : 0;
    NEXT_STEP();
  S_CMP_GR:
    ir[step->a] = fr[step->b] > fr[step->c] ? 1 : 0;
    NEXT_STEP();
  S_CMP_GE:
    ir[step->a] = fr[step->b] >= fr[step->c] ? 1 : 0;
    NEXT_STEP();
  S_CMP_LT:
    ir[step->a] = fr[step->b] < fr[step->c] ? 1 : 0;
    NEXT_STEP();
  S_CMP_LE:
    ir[step->a] = fr[step->b] <= fr[step->c] ? 1 : 0;
    NEXT_STEP();
  S_CMP_NE:
    ir[step->a] = fr[step->b] != fr[step->c] ? 1 : 0;
    NEXT_STEP();
  S_INT_XOR:
    ir[step->a] = ir[step->b] ^ ir[step->c];
    NEXT_STEP();
  S_INT_MOD:
    ir[step->a] = modS64(ir[step->b], ir[step->c]);
    NEXT_STEP();
  S_INT_BITAND:
    ir[step->a] = ir[step->b] & ir[step->c];
    NEXT_STEP();
  S_INT_BITOR:
    ir[step->a] = ir[step->b] | ir[step->c];
    NEXT_STEP();
  S_INT_SHR:
    ir[step->a] = shrS64(ir[step->b], ir[step->c]);
    NEXT_STEP();
  S_INT_SHL:
    ir[step->a] = shlS64(ir[step->b], ir[step->c]);
    NEXT_STEP();
  S_INT_AND:
    ir[step->a] = (ir[step->b] != 0 && ir[step->c] != 0) ? 1 : 0;
    NEXT_STEP();
  S_INT_OR:
    ir[step->a] = (ir[step->b] != 0 || ir[step->c] != 0) ? 1 : 0;
    NEXT_STEP();
  S_INT_NOT:
    ir[step->a] = ir[step->b] == 0 ? 1 : 0;
    NEXT_STEP();
  S_FLOAT_NOT:
    ir[step->a] = fr[step->b] == 0.0 ? 1 : 0;
    NEXT_STEP();
  S_INT_COMPLEMENT:
    ir[step->a] = ~ir[step->b];
    NEXT_STEP();
  S_FLOAT_NEG:
    fr[step->a] = last = -fr[step->b];
    NEXT_STEP();
  S_FLOAT_TO_INT:
    ir[step->a] = floatToS64(fr[step->b]);
    NEXT_STEP();
  S_INT_TO_FLOAT:
    fr[step->a] = last = F64(ir[step->b]);
    NEXT_STEP();
  S_JUMP_IF_FLOAT_FALSE:
    if (fr[step->b] == 0.0)
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_IF_FLOAT_TRUE:
    if (fr[step->b] != 0.0)
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_IF_INT_FALSE:
    if (ir[step->b] == 0)
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_IF_INT_TRUE:
    if (ir[step->b] != 0)
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP:
  numericRunJumps:
#if !defined(VORANT_FUZZ)
    // A loop made of this one run: round again at once while the run still stands at its start (a breakpoint
    // set there is met as usual). Fuzz builds count every instruction, so they go back to the loop each time.
    if (step->target == run.startIp && run.loops && wordOpcode(code[run.startIp]) == OP_NUMERIC_RUN) {
      step = first;
      goto* kStepDispatch[step->kind];
    }
#else
    (void)code;
#endif
    return step->target;
  S_END:
    return run.endIp;
  S_VAR_ADD_CONST:
    fr[step->a] = last = VAR_FLOAT(step->b) + step->value.f;
    NEXT_STEP();
  S_VAR_SUB_CONST:
    fr[step->a] = last = VAR_FLOAT(step->b) - step->value.f;
    NEXT_STEP();
  S_VAR_MUL_CONST:
    fr[step->a] = last = VAR_FLOAT(step->b) * step->value.f;
    NEXT_STEP();
  S_VAR_DIV_CONST:
    fr[step->a] = last = VAR_FLOAT(step->b) / step->value.f;
    NEXT_STEP();
  S_VAR_ADD_REG:
    fr[step->a] = last = VAR_FLOAT(step->b) + fr[step->c];
    NEXT_STEP();
  S_VAR_SUB_REG:
    fr[step->a] = last = VAR_FLOAT(step->b) - fr[step->c];
    NEXT_STEP();
  S_VAR_MUL_REG:
    fr[step->a] = last = VAR_FLOAT(step->b) * fr[step->c];
    NEXT_STEP();
  S_VAR_DIV_REG:
    fr[step->a] = last = VAR_FLOAT(step->b) / fr[step->c];
    NEXT_STEP();
  S_VAR_ADD_CONST_SAVE: {
    const F64 result = VAR_FLOAT(step->b) + step->value.f;
    fr[step->a] = last = result;
    vars[step->c]->setFloatValue(toF32(result));
    NEXT_STEP();
  }
  S_VAR_SUB_CONST_SAVE: {
    const F64 result = VAR_FLOAT(step->b) - step->value.f;
    fr[step->a] = last = result;
    vars[step->c]->setFloatValue(toF32(result));
    NEXT_STEP();
  }
  S_VAR_MUL_CONST_SAVE: {
    const F64 result = VAR_FLOAT(step->b) * step->value.f;
    fr[step->a] = last = result;
    vars[step->c]->setFloatValue(toF32(result));
    NEXT_STEP();
  }
  S_VAR_DIV_CONST_SAVE: {
    const F64 result = VAR_FLOAT(step->b) / step->value.f;
    fr[step->a] = last = result;
    vars[step->c]->setFloatValue(toF32(result));
    NEXT_STEP();
  }
  S_VAR_EQ_CONST:
    ir[step->a] = VAR_FLOAT(step->b) == step->value.f ? 1 : 0;
    NEXT_STEP();
  S_VAR_GR_CONST:
    ir[step->a] = VAR_FLOAT(step->b) > step->value.f ? 1 : 0;
    NEXT_STEP();
  S_VAR_GE_CONST:
    ir[step->a] = VAR_FLOAT(step->b) >= step->value.f ? 1 : 0;
    NEXT_STEP();
  S_VAR_LT_CONST:
    ir[step->a] = VAR_FLOAT(step->b) < step->value.f ? 1 : 0;
    NEXT_STEP();
  S_VAR_LE_CONST:
    ir[step->a] = VAR_FLOAT(step->b) <= step->value.f ? 1 : 0;
    NEXT_STEP();
  S_VAR_NE_CONST:
    ir[step->a] = VAR_FLOAT(step->b) != step->value.f ? 1 : 0;
    NEXT_STEP();
  S_JUMP_VAR_EQ_CONST:
    if ((VAR_FLOAT(step->b) == step->value.f) == (step->c != 0))
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_VAR_GR_CONST:
    if ((VAR_FLOAT(step->b) > step->value.f) == (step->c != 0))
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_VAR_GE_CONST:
    if ((VAR_FLOAT(step->b) >= step->value.f) == (step->c != 0))
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_VAR_LT_CONST:
    if ((VAR_FLOAT(step->b) < step->value.f) == (step->c != 0))
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_VAR_LE_CONST:
    if ((VAR_FLOAT(step->b) <= step->value.f) == (step->c != 0))
      goto numericRunJumps;
    NEXT_STEP();
  S_JUMP_VAR_NE_CONST:
    if ((VAR_FLOAT(step->b) != step->value.f) == (step->c != 0))
      goto numericRunJumps;
    NEXT_STEP();
  S_INT_XOR_OF_FLOAT:
    ir[step->a] = floatToS64(fr[step->b]) ^ ir[step->c];
    NEXT_STEP();
  S_INT_MOD_OF_FLOAT:
    ir[step->a] = modS64(floatToS64(fr[step->b]), ir[step->c]);
    NEXT_STEP();
  S_INT_BITAND_OF_FLOAT:
    ir[step->a] = floatToS64(fr[step->b]) & ir[step->c];
    NEXT_STEP();
  S_INT_BITOR_OF_FLOAT:
    ir[step->a] = floatToS64(fr[step->b]) | ir[step->c];
    NEXT_STEP();
  S_INT_SHR_OF_FLOAT:
    ir[step->a] = shrS64(floatToS64(fr[step->b]), ir[step->c]);
    NEXT_STEP();
  S_INT_SHL_OF_FLOAT:
    ir[step->a] = shlS64(floatToS64(fr[step->b]), ir[step->c]);
    NEXT_STEP();
  S_INT_AND_OF_FLOAT:
    ir[step->a] = (floatToS64(fr[step->b]) != 0 && ir[step->c] != 0) ? 1 : 0;
    NEXT_STEP();
  S_INT_OR_OF_FLOAT:
    ir[step->a] = (floatToS64(fr[step->b]) != 0 || ir[step->c] != 0) ? 1 : 0;
    NEXT_STEP();
  S_INT_XOR_OF_FLOAT_SAVE:
    ir[step->a] = floatToS64(fr[step->b]) ^ ir[step->c];
    goto intSave;
  S_INT_MOD_OF_FLOAT_SAVE:
    ir[step->a] = modS64(floatToS64(fr[step->b]), ir[step->c]);
    goto intSave;
  S_INT_BITAND_OF_FLOAT_SAVE:
    ir[step->a] = floatToS64(fr[step->b]) & ir[step->c];
    goto intSave;
  S_INT_BITOR_OF_FLOAT_SAVE:
    ir[step->a] = floatToS64(fr[step->b]) | ir[step->c];
    goto intSave;
  S_INT_SHR_OF_FLOAT_SAVE:
    ir[step->a] = shrS64(floatToS64(fr[step->b]), ir[step->c]);
    goto intSave;
  S_INT_SHL_OF_FLOAT_SAVE:
    ir[step->a] = shlS64(floatToS64(fr[step->b]), ir[step->c]);
    goto intSave;
  S_INT_AND_OF_FLOAT_SAVE:
    ir[step->a] = (floatToS64(fr[step->b]) != 0 && ir[step->c] != 0) ? 1 : 0;
    goto intSave;
  S_INT_OR_OF_FLOAT_SAVE:
    ir[step->a] = (floatToS64(fr[step->b]) != 0 || ir[step->c] != 0) ? 1 : 0;
  intSave:
    vars[step->target]->setIntValue(S32(U32(U64(ir[step->a]))));
    NEXT_STEP();
  S_INT_VAR_XOR_CONST:
    ir[step->a] = VAR_INT(step->b) ^ step->value.i;
    NEXT_STEP();
  S_INT_VAR_MOD_CONST:
    ir[step->a] = modS64(VAR_INT(step->b), step->value.i);
    NEXT_STEP();
  S_INT_VAR_BITAND_CONST:
    ir[step->a] = VAR_INT(step->b) & step->value.i;
    NEXT_STEP();
  S_INT_VAR_BITOR_CONST:
    ir[step->a] = VAR_INT(step->b) | step->value.i;
    NEXT_STEP();
  S_INT_VAR_SHR_CONST:
    ir[step->a] = shrS64(VAR_INT(step->b), step->value.i);
    NEXT_STEP();
  S_INT_VAR_SHL_CONST:
    ir[step->a] = shlS64(VAR_INT(step->b), step->value.i);
    NEXT_STEP();
  S_INT_VAR_AND_CONST:
    ir[step->a] = (VAR_INT(step->b) != 0 && step->value.i != 0) ? 1 : 0;
    NEXT_STEP();
  S_INT_VAR_OR_CONST:
    ir[step->a] = (VAR_INT(step->b) != 0 || step->value.i != 0) ? 1 : 0;
    NEXT_STEP();
#undef VAR_INT
  S_INT_XOR_OF_LAST:
    ir[step->a] = floatToS64(last) ^ ir[step->c];
    NEXT_STEP();
  S_INT_MOD_OF_LAST:
    ir[step->a] = modS64(floatToS64(last), ir[step->c]);
    NEXT_STEP();
  S_INT_BITAND_OF_LAST:
    ir[step->a] = floatToS64(last) & ir[step->c];
    NEXT_STEP();
  S_INT_BITOR_OF_LAST:
    ir[step->a] = floatToS64(last) | ir[step->c];
    NEXT_STEP();
  S_INT_SHR_OF_LAST:
    ir[step->a] = shrS64(floatToS64(last), ir[step->c]);
    NEXT_STEP();
  S_INT_SHL_OF_LAST:
    ir[step->a] = shlS64(floatToS64(last), ir[step->c]);
    NEXT_STEP();
  S_INT_AND_OF_LAST:
    ir[step->a] = (floatToS64(last) != 0 && ir[step->c] != 0) ? 1 : 0;
    NEXT_STEP();
  S_INT_OR_OF_LAST:
    ir[step->a] = (floatToS64(last) != 0 || ir[step->c] != 0) ? 1 : 0;
    NEXT_STEP();
  S_INT_XOR_OF_LAST_SAVE:
    ir[step->a] = floatToS64(last) ^ ir[step->c];
    goto intSave;
  S_INT_MOD_OF_LAST_SAVE:
    ir[step->a] = modS64(floatToS64(last), ir[step->c]);
    goto intSave;
  S_INT_BITAND_OF_LAST_SAVE:
    ir[step->a] = floatToS64(last) & ir[step->c];
    goto intSave;
  S_INT_BITOR_OF_LAST_SAVE:
    ir[step->a] = floatToS64(last) | ir[step->c];
    goto intSave;
  S_INT_SHR_OF_LAST_SAVE:
    ir[step->a] = shrS64(floatToS64(last), ir[step->c]);
    goto intSave;
  S_INT_SHL_OF_LAST_SAVE:
    ir[step->a] = shlS64(floatToS64(last), ir[step->c]);
    goto intSave;
  S_INT_AND_OF_LAST_SAVE:
    ir[step->a] = (floatToS64(last) != 0 && ir[step->c] != 0) ? 1 : 0;
    goto intSave;
  S_INT_OR_OF_LAST_SAVE:
    ir[step->a] = (floatToS64(last) != 0 || ir[step->c] != 0) ? 1 : 0;
    goto intSave;
#undef VAR_FLOAT
#undef NEXT_STEP
}

// ---- Value components (%v.x, %obj.position.y) ------------------------------------------------------------------

S32 componentIndex(StringTableEntry field)
{
  if (!field || !field[0] || field[1])
    return -1;
  switch (field[0]) {
  case 'x': case 'X': return 0;
  case 'y': case 'Y': return 1;
  case 'z': case 'Z': return 2;
  default: return -1;
  }
}

// Word `index` of a space-separated value into out (at most FieldValueSize - 1 characters).
void getComponent(const char* value, S32 index, char* out)
{
  out[0] = 0;
  if (index < 0 || !value)
    return;
  const char* p = value;
  for (S32 i = 0; i < index; i++) {
    p = std::strchr(p, ' ');
    if (!p)
      return;
    p++;
  }
  const char* end = std::strchr(p, ' ');
  size_t len = end ? size_t(end - p) : std::strlen(p);
  if (len > FieldValueSize - 1)
    len = FieldValueSize - 1;
  std::memcpy(out, p, len);
  out[len] = 0;
}

// Replaces word `index` of value by part; false when the result would not fit.
bool setComponent(const char* value, S32 index, const char* part, char* out)
{
  const char* words[3] = {"", "", ""};
  size_t lens[3] = {0, 0, 0};
  S32 count = 0;
  const char* p = value ? value : "";
  const char* rest = "";
  if (*p) {
    while (count < 3) {
      const char* end = std::strchr(p, ' ');
      words[count] = p;
      lens[count] = end ? size_t(end - p) : std::strlen(p);
      count++;
      if (!end) {
        p = nullptr;
        break;
      }
      p = end + 1;
    }
    if (p)
      rest = p - 1; // the words after the third, with their separating space
  }
  words[index] = part;
  lens[index] = std::strlen(part);
  if (count < index + 1)
    count = index + 1;
  size_t total = 0;
  for (S32 i = 0; i < count; i++)
    total += lens[i] + (i ? 1 : 0);
  total += std::strlen(rest);
  if (total > FieldValueSize - 1)
    return false;
  char* o = out;
  for (S32 i = 0; i < count; i++) {
    if (i)
      *o++ = ' ';
    std::memcpy(o, words[i], lens[i]);
    o += lens[i];
  }
  std::strcpy(o, rest);
  return true;
}

// ---- Tracing ---------------------------------------------------------------------------------------------------

void appendText(char* buffer, size_t size, size_t& len, const char* text)
{
  while (*text && len + 1 < size)
    buffer[len++] = *text++;
  buffer[len] = 0;
}

// The common head of the trace lines: the word, "[package]" when given, "Namespace::" when named, the name.
size_t traceHead(char* line, size_t size, const char* word, StringTableEntry package, Namespace* ns,
                 const char* fnName)
{
  size_t len = 0;
  line[0] = 0;
  appendText(line, size, len, word);
  if (package) {
    appendText(line, size, len, "[");
    appendText(line, size, len, package);
    appendText(line, size, len, "]");
  }
  if (ns && ns->mName) {
    appendText(line, size, len, ns->mName);
    appendText(line, size, len, "::");
  }
  appendText(line, size, len, fnName);
  return len;
}

void traceEntering(StringTableEntry package, Namespace* ns, const char* fnName, U32 wanted, const char** argv)
{
  char line[1024];
  size_t len = traceHead(line, sizeof(line), "Entering ", package, ns, fnName);
  appendText(line, sizeof(line), len, "(");
  for (U32 i = 0; i < wanted; i++) {
    if (i)
      appendText(line, sizeof(line), len, ", ");
    appendText(line, sizeof(line), len, argv[i + 1]);
  }
  appendText(line, sizeof(line), len, ")");
  Con::printf("%s", line);
}

void traceLeaving(StringTableEntry package, Namespace* ns, const char* fnName, const char* result)
{
  char line[1024];
  size_t len = traceHead(line, sizeof(line), "Leaving ", package, ns, fnName);
  appendText(line, sizeof(line), len, "() - return ");
  appendText(line, sizeof(line), len, result);
  Con::printf("%s", line);
}

void setCurrentBlockNames(CodeBlock* block)
{
  if (!block || !block->name)
    return;
  Con::setCurrentFileNames(block->name, block->mRoot ? block->mRoot : "");
}

// ---- Hooks handed to the console -------------------------------------------------------------------------------

const char* hookCompileExec(StringTableEntry fileName, const char* text, bool noCalls, S32 frameSelector)
{
  CodeBlock* block = new CodeBlock;
  return block->compileExec(fileName, text, noCalls, frameSelector);
}

const char* hookExecFunction(CodeBlock* block, U32 offset, StringTableEntry functionName, Namespace* ns, S32 argc,
                             const char** argv, StringTableEntry package)
{
  return block->exec(offset, functionName, ns, U32(argc), argv, false, package, -1);
}

void hookAcquire(CodeBlock* block) { block->incRefCount(); }
void hookRelease(CodeBlock* block) { releaseBlock(block); }
char* hookReturnBuffer(U32 size) { return gStringStack.getReturnBuffer(size); }
char* hookArgBuffer(U32 size) { return gStringStack.getArgBuffer(size); }
void hookResetArgBuffer() { gStringStack.clearFunctionOffset(); }

struct HookInstaller
{
  HookInstaller()
  {
    Con::ScriptHooks hooks;
    hooks.compileExec = hookCompileExec;
    hooks.execFunction = hookExecFunction;
    hooks.acquireCode = hookAcquire;
    hooks.releaseCode = hookRelease;
    hooks.getReturnBuffer = hookReturnBuffer;
    hooks.getArgBuffer = hookArgBuffer;
    hooks.resetArgBuffer = hookResetArgBuffer;
    Con::setScriptHooks(hooks);
  }
} gHookInstaller;

// Joins an object's namespace chain with " -> " for the unknown-method report.
std::string namespaceChain(SimObject* object)
{
  std::string chain;
  for (Namespace* ns = object->getNamespace(); ns; ns = ns->mParent) {
    if (!chain.empty())
      chain += " -> ";
    chain += ns->mName ? ns->mName : "";
  }
  return chain;
}

SimObject* findObjectByIdCached(U32 id);

/// The object named by `text` when the text is a plain object id (one to nine digits, nothing else), which is
/// how scripts mostly hold objects; `handled` is false for any other text, which then goes through
/// Sim::findObject. The last id looked up is remembered with the id dictionaries' generation, so a loop that
/// works on one object takes the dictionary's lock only when objects have come or gone since.
SimObject* findObjectByNameCached(const char* text, bool& handled);

SimObject* findObjectByIdText(const char* text, bool& handled)
{
  U32 id = 0;
  const char* walk = text;
  while (*walk >= '0' && *walk <= '9' && walk - text < 9)
    id = id * 10 + U32(*walk++ - '0');
  if (walk == text)
    return findObjectByNameCached(text, handled);
  handled = *walk == 0;
  if (!handled)
    return nullptr;
  return findObjectByIdCached(id);
}

/// Objects found by plain names (datablocks, named controls and sets), remembered by the name's text with the
/// id dictionaries' generation and the objects' name generation: registering, unregistering, deleting or
/// renaming any object makes every remembered answer stale.
struct CachedObjectName
{
  U32 idGeneration;
  U32 nameGeneration;
  SimObject* object;
  char text[32];
};
enum { CachedObjectNames = 8 };
thread_local CachedObjectName gCachedObjectNames[CachedObjectNames];
/// The last name found, compared before the name is hashed: a loop calling methods of one named object (rows
/// added to a list by name) finds it with one comparison of the text.
thread_local CachedObjectName gLastObjectName;

/// The object named by `text` when the text is a plain name (not starting with a digit or '/', without '/' or
/// ' ', shorter than 32 characters): `handled` is true and the result is what Sim::findObject gives. Any other
/// text is left to the caller (`handled` false).
[[gnu::noinline]] SimObject* findObjectByNameCached(const char* text, bool& handled)
{
  const CachedObjectName& last = gLastObjectName;
  if (last.object && last.idGeneration == ObjectIdDictionary::getGeneration() &&
      last.nameGeneration == SimObject::getNameGeneration() && last.idGeneration != 0) {
    // The remembered text is a plain name, so an equal text is one too.
    U32 i = 0;
    while (text[i] && last.text[i] == text[i])
      i++;
    if (last.text[i] == text[i]) {
      handled = true;
      return last.object;
    }
  }
  handled = false;
  if (!text[0] || text[0] == '/')
    return nullptr;
  U32 length = 0;
  U32 hash = 0;
  for (; text[length]; length++) {
    const char c = text[length];
    if (c == '/' || c == ' ' || length == sizeof(CachedObjectName::text) - 1)
      return nullptr;
    hash = hash * 31 + U8(c);
  }
  handled = true;
  CachedObjectName& cached = gCachedObjectNames[hash % CachedObjectNames];
  const U32 idGeneration = ObjectIdDictionary::getGeneration();
  const U32 nameGeneration = SimObject::getNameGeneration();
  if (cached.object && cached.idGeneration == idGeneration && cached.nameGeneration == nameGeneration &&
      idGeneration != 0 && std::memcmp(cached.text, text, length + 1) == 0) {
    gLastObjectName = cached;
    return cached.object;
  }
  SimObject* object = Sim::findObject(text);
  cached.object = object;
  if (object) {
    cached.idGeneration = idGeneration;
    cached.nameGeneration = nameGeneration;
    std::memcpy(cached.text, text, length + 1);
    gLastObjectName = cached;
  }
  return object;
}

/// The object a SetCurObject finds for `text` (fast paths): an id or plain name through the caches, any other
/// text through Sim::findObject, and nothing for a text with a space (a value such as "1 2 3").
[[gnu::noinline]] SimObject* findObjectByHeldText(const char* text)
{
  bool handled;
  SimObject* object = findObjectByIdText(text, handled);
  if (handled)
    return object;
  return std::strchr(text, ' ') ? nullptr : Sim::findObject(text);
}

/// For a LoadVarStr of an object's text followed (at `code`) by SetCurObject, SetCurField and a store
/// (TerminateRewindStr, SaveFieldStr) or a LoadFieldStr: the object, when there is one; null otherwise.
[[gnu::noinline]] SimObject* objectOfTextFieldStep(const char* text, const CodeWord* code)
{
  if (wordOpcode(code[1]) != OP_SETCURFIELD)
    return nullptr;
  const U32 then = wordOpcode(code[3]);
  if (then != OP_LOADFIELD_STR && !(then == OP_TERMINATE_REWIND_STR && wordOpcode(code[4]) == OP_SAVEFIELD_STR))
    return nullptr;
  return findObjectByHeldText(text);
}

struct CachedObjectId
{
  U32 id;
  U32 generation;
  SimObject* object;
  char text[12]; // the id as the string stack writes it
  U32 textLength;
};
thread_local CachedObjectId gCachedObjectId = {0, 0, nullptr, {}, 0};

[[gnu::noinline]] SimObject* findObjectByIdUncached(U32 id, U32 generation)
{
  SimObject* object = Sim::findObjectById(id);
  gCachedObjectId.id = id;
  gCachedObjectId.generation = generation;
  gCachedObjectId.object = object;
  gCachedObjectId.textLength = U32(ScriptNumbers::formatInt(gCachedObjectId.text, S32(id)) - gCachedObjectId.text);
  return object;
}

/// The object registered with `id`, through a one-entry cache checked against the id dictionaries' generation
/// (always inline, as knownEntry).
__attribute__((always_inline)) inline SimObject* findObjectByIdCached(U32 id)
{
  const U32 generation = ObjectIdDictionary::getGeneration();
  if (gCachedObjectId.generation == generation && gCachedObjectId.id == id && generation != 0)
    return gCachedObjectId.object;
  return findObjectByIdUncached(id, generation);
}

[[gnu::noinline]] void copyFieldIndex()
{
  std::memcpy(gPrevFieldIndex, gCurFieldIndex, std::strlen(gCurFieldIndex) + 1);
}

/// A new field is named: the current field's index text becomes the previous one (a component access such as
/// %o.pos.y reads the field named before the current one) and the new field has no index yet. Inline with the
/// copy of an index (rare) kept apart.
__attribute__((always_inline)) inline void shiftFieldIndex()
{
  if (gCurFieldIndex[0])
    copyFieldIndex();
  else
    gPrevFieldIndex[0] = 0;
  gCurFieldIndex[0] = 0;
}

/// `%obj.field = value` with the object held by id: the value is the string-stack entry below the place where
/// the id text would have gone; the rewind that drops that text ends the value as usual.
// SimObjectFieldNumbers::knownEntry of `field` of `object` through the cache of the SetCurField word `fieldWord`
// of `block` that names it: a loop reading or storing a field of one object finds the entry found there last
// without hashing the name or asking the class again, while no entry was freed and no field rule changed since.
[[gnu::always_inline]] inline SimFieldDictionary::Entry* knownEntryOfSite(CodeBlock* block, CodeWord fieldWord,
                                                                        SimObject* object, StringTableEntry field)
{
  const U32 site = wordExtra(fieldWord) - 1; // no site (0) wraps past every index
  if (site >= block->mFieldSiteCount)
    return SimObjectFieldNumbers::knownEntry(object, field);
  CodeBlock::FieldSite& cached = block->mFieldSites[site];
  if (cached.object == object && cached.generation == SimFieldDictionary::smGeneration)
    return static_cast<SimFieldDictionary::Entry*>(cached.entry);
  SimFieldDictionary::Entry* const entry = SimObjectFieldNumbers::knownEntry(object, field);
  if (entry)
    cached = {object, entry, SimFieldDictionary::smGeneration};
  return entry;
}

[[gnu::noinline]] void storeFieldOfHeldObject(CodeBlock* block, CodeWord fieldWord, SimObject* object,
                                              StringTableEntry field)
{
  gStringStack.rewindTerminate();
  const char* const value = gStringStack.getStringValue();
  // a whole number the interpreter just wrote is kept beside the field's text, so reading it back needs no parse
  S32 number;
  U64 bytes, mask;
  if (gStringStack.knownNumberText(value, number, bytes, mask))
    SimObjectFieldNumbers::writePlain(object, field, knownEntryOfSite(block, fieldWord, object, field), value,
                                      gStringStack.getLength(), number, bytes, mask);
  else
    object->setDataFieldPlain(field, value, gStringStack.getLength());
}

// The object named by a method call's first argument when that is the text of the object id looked up last (a
// loop calling methods on one object) and no object came or went since: the text on the string stack is compared
// with the remembered one a word at a time instead of being read as a number. Null otherwise.
SimObject* lastObjectByIdText(const char* text)
{
  const U32 generation = ObjectIdDictionary::getGeneration();
  const CachedObjectId& cached = gCachedObjectId;
  if (cached.generation != generation || generation == 0 || !gStringStack.holds16(text))
    return nullptr;
  U64 known, given;
  std::memcpy(&known, cached.text, 8);
  std::memcpy(&given, text, 8);
  // the remembered text's terminator: ids of up to 7 digits are compared, longer ones go the usual way
  const U64 ones = 0x0101010101010101ull, highBits = 0x8080808080808080ull;
  const U64 zero = (known - ones) & ~known & highBits;
  if (!zero)
    return nullptr;
  const U32 len = U32(__builtin_ctzll(zero)) >> 3;
  const U64 mask = len >= 7 ? ~0ull : (1ull << (8 * (len + 1))) - 1;
  if ((known ^ given) & mask)
    return nullptr;
  return cached.object;
}

// Makes room for count variables in an activation record's own entries.
[[gnu::noinline]] void growOwnedLocals(FrameLocals& locals, U32 count)
{
  const U32 capacity = count < 8 ? 8 : count;
  VariableDictionary::Entry** owned = new VariableDictionary::Entry*[capacity];
  for (U32 i = 0; i < capacity; i++)
    owned[i] = i < locals.ownedCapacity ? locals.owned[i] : nullptr;
  delete[] locals.owned;
  locals.owned = owned;
  locals.ownedCapacity = capacity;
}

// The record's entry for slot i, named name; made on first use. (Its value is the caller's to set.)
[[gnu::always_inline]] inline VariableDictionary::Entry* ownedLocal(FrameLocals& locals, U32 i, StringTableEntry name)
{
  VariableDictionary::Entry* ent = locals.owned[i];
  if (!ent) {
    ent = locals.owned[i] = VariableDictionary::newLocalEntry(name);
    return ent;
  }
  ent->name = name;
  return ent;
}

// A parameter given a whole number the caller passed as a number: it holds that number, its text made only when read.
[[gnu::always_inline]] inline void bindWholeNumber(VariableDictionary::Entry* ent, S32 number)
{
  ent->type = VariableDictionary::Entry::TypeInternalInt;
  ent->dataPtr = nullptr;
  ent->ival = number;
  ent->fval = F32(number);
  ent->numbersStale = false;
}

// Binds the parameters of a call whose variables its activation holds (FrameLocals): parameter i takes slot i and
// the record's entry for it, given argument i as a fresh entry given setStringValue(text) would hold it.
// pendingBase is the string stack's start index of the first value when the values are the innermost frame's
// arguments (a call in the interpreter's loop), else ~0u.
void bindLocalParams(FrameLocals& locals, const CodeWord* names, U32 wanted, const char** values, U32 pendingBase)
{
  for (U32 i = 0; i < wanted; i++) {
    VariableDictionary::Entry* const ent = ownedLocal(locals, i, codeToSTE(names[i]));
    locals.slots[i] = ent;
    // an argument the caller made from a whole number binds as that number (its text reads the same), also one
    // whose text was never written
    S32 number;
    if ((pendingBase != ~0u && gStringStack.pendingNumberAt(pendingBase + i, number)) ||
        gStringStack.knownNumber(values[i], number)) {
      bindWholeNumber(ent, number);
      continue;
    }
    VariableDictionary::rebindParam(ent, values[i]);
  }
}

// bindLocalParams for a call in the interpreter's loop that made no argument vector: the values are the innermost
// string stack frame's arguments.
[[gnu::always_inline]] inline void bindFrameParams(FrameLocals& locals, const CodeWord* names, U32 wanted)
{
  const U32 base = gStringStack.argumentBase();
  for (U32 i = 0; i < wanted; i++) {
    VariableDictionary::Entry* const ent = ownedLocal(locals, i, codeToSTE(names[i]));
    locals.slots[i] = ent;
    S32 number;
    if (gStringStack.pendingNumberAt(base + i, number) ||
        gStringStack.knownNumber(gStringStack.argumentText(base + i), number)) {
      bindWholeNumber(ent, number);
      continue;
    }
    VariableDictionary::rebindParam(ent, gStringStack.argumentText(base + i));
  }
}

// Binds the parameters of a call in its frame's table (the slow paths, or parameters that share a name): each
// gets an entry, taking the argument's text.
[[gnu::noinline]] void bindTableParams(VariableDictionary* frame, const CodeWord* names, U32 wanted,
                                       const char** values)
{
  gStringStack.writePendingArguments();
  for (U32 i = 0; i < wanted; i++) {
    const StringTableEntry name = codeToSTE(names[i]);
    if (name)
      frame->add(name)->setStringValue(values[i]);
  }
}

// A variable first assigned in this call of a function whose variables its activation holds: the record's entry
// for the slot, reading as a new variable (empty text, no numbers).
VariableDictionary::Entry* newLocalOfSlot(FrameLocals& locals, U32 i, StringTableEntry name)
{
  VariableDictionary::Entry* const ent = ownedLocal(locals, i, name);
  ent->clearToNew();
  locals.slots[i] = ent;
  return ent;
}

// The "%" variable a SetCurVar names, found in the innermost frame (created there when create is set), when its
// slot was not filled: slot is its 1-based slot, or 0 when it has none. When the frame's variables are the ones
// its activation holds (locals), a variable with a slot has not been assigned in this call yet.
[[gnu::noinline]] VariableDictionary::Entry* frameVariable(VariableDictionary* frame, FrameLocals& locals,
                                                           StringTableEntry name, bool create, U32 slot)
{
  if (frame->locals == &locals && slot)
    return create ? newLocalOfSlot(locals, slot - 1, name) : nullptr;
  return create ? frame->add(name) : frame->lookup(name);
}

/// Whether value is a whole number that setFloatValue writes as an integer (below a million either way, not -0):
/// whole is then that integer.
[[gnu::always_inline]] inline bool wholeShortFloat(F64 value, S32& whole)
{
#if defined(__SSE2__)
  // as setFloatValue tests it: the truncating conversion gives 0x80000000 for NaN and values out of range
  whole = _mm_cvttsd_si32(_mm_set_sd(value));
  return F64(whole) == value && U32(whole) + 999999u <= 1999998u && !(whole == 0 && std::signbit(value));
#else
  if (!(value > -1000000.0 && value < 1000000.0))
    return false;
  whole = S32(value);
  return F64(whole) == value && !(whole == 0 && std::signbit(value));
#endif
}

// One running script activation: a function call or a run of top-level code. A run of exec starts with one
// activation; a script function of the same block that it calls is not run by a nested exec but by the same loop
// in the next record (fast paths only), and its return goes back to the record below. Records are numbered by
// gExecDepth, so the activations of a nested exec (a native calling back into scripts) follow on above.
struct Activation
{
  enum { InlineSlots = 32 };
  /// Takes the arguments a run starts with (argv is null for top-level code).
  void enter(const char* function, Namespace* ns, U32 count, const char** args, bool refuseCalls,
             StringTableEntry package, S32 frame)
  {
    functionName = function;
    thisNamespace = ns;
    argc = count;
    argv = args;
    noCalls = refuseCalls;
    packageName = package;
    frameSelector = frame;
  }

  // How it was entered.
  const char* functionName;
  Namespace* thisNamespace;
  U32 argc;
  const char** argv;
  bool noCalls;
  StringTableEntry packageName;
  S32 frameSelector;
  // What its end restores.
  CodeBlock* saveCodeBlock;
  bool sameBlock;
  /// A function whose body is plain (kPlainBody): it cannot have begun an object creation, so leaving it skips
  /// their cleanup. (Its entry still clears the object and field state: skipping those stores was measured to
  /// cost the object and field instructions of every other run more than it saved.)
  bool plainBody;
  bool pushedFrame;
  bool pushedOwnFrame; // the pushed frame is ownFrame
  /// Its parameters were bound from numbers on the float stack (a call marked kNumberCall): no string stack frame
  /// was pushed for it, so it runs from its caller's current start and its value there is the call's result.
  bool numberCall;
  bool toldDebugger; // the remote debugger was told of this call and is told of its return
  U32 entryIntTop;
  U32 entryFltTop;
  StringStack::Mark entryMark;
  SimObject* entryThis;
  // Its constant tables and the array of its variable slots when they do not fit inlineSlots (the slots
  // themselves are in locals).
  VariableDictionary::Entry** heapSlots;
  const char* curStrings;
  F64* curFloats;
  // The interpreter's state between instructions. The objects are held by plain pointers with their ids: when
  // any object has been destroyed since they were taken (SimObject::smDestroyedCount moved on from objectsSeen),
  // they are found again by id before use (see refreshHeldObjects).
  SimObject* curObject;
  SimObject* prevObject;
  SimObjectId curObjectId;
  SimObjectId prevObjectId;
  U32 objectsSeen;
  // The objects of "->" look-ups whose name is still being computed (the name's own code may hold other objects
  // or delete this one), by id, innermost last.
  enum { MaxPendingOwners = 8 };
  U32 pendingOwnerCount;
  SimObjectId pendingOwners[MaxPendingOwners];
  // The object being created: a callback run while it is built (a field's value, onAdd, preload) may delete it,
  // and then this becomes null. A creation inside another's field values (`f = new ...`) keeps the outer one's
  // object and failure ip on gCreations until it ends; creationBase is where this run's entries start.
  SimObjectPtr<SimObject> curNewObject;
  U32 creationBase;
  StringTableEntry curField;
  StringTableEntry prevField;
  const char* pendingDoc;
  const char* pendingClassDoc;
  VariableDictionary::Entry* curVar;
  U32 createFailJump;
  const char* runningName;
  // While it waits for a function it called in the same loop: where it goes on and the this object it restores.
  U32 resumeIp;
  SimObject* saveThis;
  char pendingClassName[DocClassNameSize];
  VariableDictionary::Entry* inlineSlots[InlineSlots];
  /// The call frame this record pushes for the function calls it runs (fast paths), kept from one to the next.
  VariableDictionary* ownFrame = nullptr;
  /// Its variable slots (inlineSlots, or heapSlots when there are more) and its own entries, kept from one call
  /// to the next: the variables of the function it runs when it holds them instead of its frame (fast paths,
  /// distinct parameter names).
  FrameLocals locals;
  /// The function whose number call (enterNumberCall) this record last started, with the binding sequence then;
  /// null once anything else has entered it. While both still hold, the fields that depend only on the function
  /// are as that start left them and the next number call of it does not write them again.
  const Namespace::Entry* numberEntry = nullptr;
  U32 numberSequence = 0;
};
Activation gActivations[MaxExecDepth];

/// Notes where a clean unwind of the run entering \a act puts the number stacks, the string stack and the this object
/// back.
[[gnu::always_inline]] inline void noteUnwindPoint(Activation* act)
{
  act->entryIntTop = gIntTop;
  act->entryFltTop = gFltTop;
  act->entryMark = gStringStack.mark();
  act->entryThis = gEvalState.thisObject;
}

/// An object creation waiting while one inside its field values is made.
struct PendingCreation
{
  SimObjectPtr<SimObject> object;
  U32 failJump;
};
std::vector<PendingCreation> gCreations;

/// Finds the held objects again by id when any object has been destroyed since they were taken (a callback run in
/// between may have deleted one of them).
inline void refreshHeldObjects(Activation* act)
{
  if (__builtin_expect(act->objectsSeen != SimObject::smDestroyedCount, false)) {
    if (act->curObject)
      act->curObject = act->curObjectId ? Sim::findObjectById(act->curObjectId) : nullptr;
    if (act->prevObject)
      act->prevObject = act->prevObjectId ? Sim::findObjectById(act->prevObjectId) : nullptr;
    act->objectsSeen = SimObject::smDestroyedCount;
  }
}

/// Deletes the object this run started to create and never registered; a field may have put it in a group or
/// set already.
inline void dropUnfinishedObject(Activation* act)
{
  if (act->curNewObject && !act->curNewObject->isProperlyAdded()) {
    SimObject* const unfinished = act->curNewObject;
    act->curNewObject = nullptr;
    if (SimGroup* group = unfinished->getGroup())
      group->removeObject(unfinished);
    delete unfinished;
  }
  act->curNewObject = nullptr;
}

/// A creation begins: the one it interrupts (if any) waits on gCreations.
inline void beginCreation(Activation* act, SimObject* object, U32 failJump)
{
  if (gCreations.capacity() == 0)
    gCreations.reserve(32);
  gCreations.push_back(PendingCreation{act->curNewObject, act->createFailJump});
  act->curNewObject = object;
  act->createFailJump = failJump;
}

/// The current creation is over (ended, or failed and jumped past its end): the interrupted one goes on. An
/// object still unregistered here (only a damaged file ends a creation without adding its object) is dropped.
inline void endCreation(Activation* act)
{
  dropUnfinishedObject(act);
  if (gCreations.size() > act->creationBase) {
    act->curNewObject = gCreations.back().object;
    act->createFailJump = gCreations.back().failJump;
    gCreations.pop_back();
  } else {
    act->curNewObject = nullptr;
    act->createFailJump = 0;
  }
}

/// The run ends: objects it was still building are dropped, innermost first.
inline void dropUnfinishedCreations(Activation* act)
{
  while (gCreations.size() > act->creationBase)
    endCreation(act);
  dropUnfinishedObject(act);
  act->createFailJump = 0;
}

/// `object` becomes the current object and the current one the previous (always inline: a few stores on the
/// paths that name an object's field, where the call cost as much again).
__attribute__((always_inline)) inline void holdObject(Activation* act, SimObject* object)
{
  refreshHeldObjects(act);
  act->prevObject = act->curObject;
  act->prevObjectId = act->curObjectId;
  act->curObject = object;
  act->curObjectId = object ? object->getId() : 0;
}

/// A SetCurObject not followed by a SetCurField starts a "->" look-up: its object waits, by id, while the name
/// is computed (a full list keeps its oldest entries; only damaged code nests that deep).
inline void holdPendingOwner(Activation* act)
{
  if (act->pendingOwnerCount < Activation::MaxPendingOwners)
    act->pendingOwners[act->pendingOwnerCount++] = act->curObject ? act->curObjectId : 0;
}

/// Where the code of entry starts when it is a function of block that enterPlainCall can start (fast paths): a
/// plain body (kPlainBody), parameters of distinct names and variables that fit the record's inline slots. 0 for
/// any other target.
[[gnu::noinline]] U32 plainCallStart(const CodeBlock* block, const Namespace::Entry* entry)
{
  if (!gScriptFastPaths || !entry || entry->mType != Namespace::Entry::ScriptFunctionType || entry->mCode != block)
    return 0;
  const U32 start = entry->mFunctionOffset;
  if (!start || start + 6 > block->codeSize)
    return 0;
  const U32 declExtra = wordExtra(block->code[start - 1]);
  if ((declExtra & (kDistinctParams | kPlainBody)) != (kDistinctParams | kPlainBody) ||
      (declExtra & kFunctionSlotMask) > Activation::InlineSlots)
    return 0;
  return start;
}

// A call marked kNumberCall whose arguments are being worked out (fast paths): the float stack top when it began,
// else -1. Its string stack frame is not pushed, and each argument that is a whole number of at most seven
// characters stays on the float stack above that top; any other argument, or a call that cannot take them so,
// pushes the frame and the arguments so far as the call's code would have (openNumberCallFrame). No call, jump or
// breakpoint lies among a marked call's arguments, so at most one such call is open at a time.
S32 gNumberCallBase = -1;

// Binds the parameters of a plain call whose arguments are whole numbers left on the float stack (values).
[[gnu::always_inline]] inline void bindNumberParams(FrameLocals& locals, const CodeWord* names, U32 wanted,
                                                   const F64* values)
{
  for (U32 i = 0; i < wanted; i++) {
    VariableDictionary::Entry* const ent = ownedLocal(locals, i, codeToSTE(names[i]));
    locals.slots[i] = ent;
    bindWholeNumber(ent, S32(values[i]));
  }
}

/// The string stack frame of a call marked kNumberCall that goes the usual way after all: the frame is pushed now
/// and the arguments kept on the float stack since numberBase (whole numbers of at most seven characters) are
/// pushed as pushNumber pushes them, as the call's code would have done. False when the string stack is full.
[[gnu::noinline]] bool openNumberCallFrame(U32 numberBase)
{
  if (!gStringStack.pushFrame())
    return false;
  for (U32 k = numberBase + 1; k <= gFltTop; k++)
    if (!gStringStack.pushNumber(S32(gFloatStack[k])))
      return false;
  gFltTop = numberBase;
  return true;
}

/// Set when a function called with its arguments bound from the float stack has returned to its caller's record
/// (returnedUnframed) until the caller takes the result: no string stack frame is popped for it.
bool gUnframedReturn = false;

/// A function called with its arguments bound from the float stack (kNumberCall) returns: it ran from its caller's
/// current start with no frame of its own, so its value there is the call's result (a number without its text
/// too), unless damaged code left the string stack elsewhere, which is put back here with the value copied down.
[[gnu::noinline]] void returnedUnframed(const StringStack::Mark& entry)
{
  gUnframedReturn = true;
  if (gStringStack.isAtMark(entry))
    return;
  gStringStack.settle();
  const char* const result = gStringStack.getStringValue();
  gStringStack.restore(entry);
  gStringStack.setStringValue(result);
}

/// openNumberCallFrame for the open number call (gNumberCallBase), which it closes.
[[gnu::noinline]] bool openPendingNumberCall()
{
  const U32 numberBase = U32(gNumberCallBase);
  gNumberCallBase = -1;
  return openNumberCallFrame(numberBase);
}

/// Starts a call of a plain function (kPlainBody) of the running block whose parameters have distinct names and
/// whose variables fit the record's inline slots, from the call op of the record `caller`: the next record takes
/// it, with only what such a body uses set up, and its parameters are bound straight from the innermost string
/// stack frame's arguments, or, FromNumbers (a call marked kNumberCall), from the whole numbers on the
/// float stack above numberBase, with no string stack frame. (Out of the interpreter's loop: inline there, its
/// registers cost the other instructions more than the call.) Returns the callee's record; the caller sets its own
/// locals from it.
template <bool FromNumbers>
[[gnu::always_inline]] inline Activation* startPlainCall(Activation* caller, StringTableEntry fnName,
                                                        Namespace::Entry* entry, U32 wanted, const char** argvMark,
                                                        S32 numberBase)
{
  const CodeWord* const codeWords = entry->mCode->code;
  const U32 start = entry->mFunctionOffset;
  const U32 slotCount = wordExtra(codeWords[start - 1]) & kFunctionSlotMask;
  Activation* const act = caller + 1;
  // A record that last started a number call of the same function, with no definition changed since, holds all
  // that depends on the function alone (the usual case of a recursive function): only the rest is written.
  const U32 sequence = namespaceSequence();
  const bool prepared =
      FromNumbers && act->numberEntry == entry && act->numberSequence == sequence && act->functionName == fnName;
  // (argv only marks a function call from here on: the arguments are bound below)
  if (prepared) {
    act->argc = wanted + 1;
    act->argv = argvMark;
  } else {
    act->enter(fnName, entry->mNamespace, wanted + 1, argvMark, false, entry->mPackage, -1);
    act->saveCodeBlock = entry->mCode;
    act->sameBlock = true;
  }
  gExecDepth++;
  // the arguments on the float stack are the call's: they are taken off before the unwind point is noted (they
  // are read below, from where they stay until the next push)
  const bool fromNumbers = FromNumbers;
  if (fromNumbers) {
    gFltTop = U32(numberBase);
    // it runs from the caller's current start, beginning with an empty value as in a frame of its own (a
    // function that ends without writing a text gives the empty text)
    gStringStack.emptyValue();
  }
  noteUnwindPoint(act);
  if (!prepared) {
    act->numberCall = fromNumbers;
    act->pushedFrame = true;
    act->pushedOwnFrame = true;
    act->toldDebugger = false;
    act->plainBody = true;
    act->heapSlots = nullptr;
    act->locals.slots = act->inlineSlots;
    act->locals.count = slotCount;
    act->curStrings = entry->mCode->functionStrings;
    act->curFloats = entry->mCode->functionFloats;
    act->runningName = fnName ? fnName : "";
    act->numberEntry = fromNumbers ? entry : nullptr;
    act->numberSequence = sequence;
  }
  VariableDictionary::Entry** const slots = act->inlineSlots;
  if (slotCount <= 4) {
    slots[0] = slots[1] = slots[2] = slots[3] = nullptr;
  } else {
    for (U32 i = 0; i < slotCount; i++)
      slots[i] = nullptr;
  }
  FrameLocals& locals = act->locals;
  VariableDictionary* const frame = gEvalState.pushOwnedFrame(act->ownFrame, fnName, entry->mNamespace);
  frame->locals = &locals;
  if (fromNumbers)
    bindNumberParams(locals, codeWords + start + 6, wanted, gFloatStack + numberBase + 1);
  else
    bindFrameParams(locals, codeWords + start + 6, wanted);
  // A plain body has no object, field, creation or documentation instruction, and nothing else reads the
  // record's state of those: it is left as the record's last run left it (no creation pending, which every end
  // of a run sees to). The field indexes are shared by all runs: a call clears them as any entry does.
  gCurFieldIndex[0] = 0;
  gPrevFieldIndex[0] = 0;
  return act;
}

[[gnu::noinline]] Activation* enterPlainCall(Activation* caller, StringTableEntry fnName, Namespace::Entry* entry,
                                             U32 wanted, const char** argvMark)
{
  return startPlainCall<false>(caller, fnName, entry, wanted, argvMark, -1);
}

/// enterPlainCall for a call marked kNumberCall whose arguments are the whole numbers on the float stack above
/// numberBase.
[[gnu::noinline]] Activation* enterNumberCall(Activation* caller, StringTableEntry fnName, Namespace::Entry* entry,
                                              U32 wanted, const char** argvMark, S32 numberBase)
{
  return startPlainCall<true>(caller, fnName, entry, wanted, argvMark, numberBase);
}

#if !defined(VORANT_FUZZ)
/// What a call run as its number form gave: nothing (it ran in the interpreter after all), a short whole number
/// (deferred on the string stack, the number also in hand) or a text (the string stack's value).
enum class NumberFormRun { NotRun, Number, Text };

/// Runs the number call of entry from site (its arguments on the float stack above numberCall) as the function's
/// number form when it has one (see numberForms.h), and leaves its result as the function's own return would: a
/// short whole number deferred (number), anything else as its text (text). (Out of the interpreter's loop, whose
/// registers it would cost the other instructions.)
[[gnu::noinline]] NumberFormRun runNumberForm(CallSite* site, Namespace::Entry* entry,
                                              S32 numberCall, S32& number, const char*& text)
{
  F64 result;
  bool integer;
  const NumberForms::Stacks stacks{gFloatStack, gFltTop, FloatStackSize, gIntStack, gIntTop, IntStackSize};
  if (!NumberForms::call(site->numberForm, entry, namespaceSequence(), resolveCallWords, numberReadBack,
                         gFloatStack + numberCall + 1, gFltTop - U32(numberCall), MaxExecDepth - gExecDepth, stacks,
                         result, integer))
    return NumberFormRun::NotRun;
  // (as the function's own return gives it: see numberReturned, and execFinished for a text)
  gFltTop = U32(numberCall);
  gCurFieldIndex[0] = 0;
  gPrevFieldIndex[0] = 0;
  if (integer) {
    number = S32(result);
    if (ScriptNumbers::isShortDecimal(number) && gStringStack.deferNumber(number))
      return NumberFormRun::Number;
    gStringStack.setIntValue(number);
  } else if (wholeShortFloat(result, number) && gStringStack.deferNumber(number)) {
    return NumberFormRun::Number;
  } else {
    gStringStack.setFloatValue(result);
  }
  text = gStringStack.getStringValue();
  return NumberFormRun::Text;
}
#endif

} // namespace

U32 Con::scriptRunDepth()
{
  return gExecDepth;
}

#if defined(VORANT_FUZZ)
void Con::setInstructionBudget(U64 instructions)
{
  gBudgetOn = instructions != 0;
  gInstructionsLeft = instructions;
}
#endif

// ---------------------------------------------------------------------------------------------------------------

const char* CodeBlock::exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                            bool noCalls, StringTableEntry packageName, S32 frameSelector)
{
  if (gUnwinding)
    return "";
  // Local copies: the compiler cannot tell that the stack writes below leave the block's members alone.
  CodeWord* const codeWords = code;
  const U32 codeEnd = codeSize;
  if (gExecDepth >= MaxExecDepth || nativeStackLow()) {
    Con::errorf(ConsoleLogEntry::Script, "%s: script calls nested too deeply; unwinding.", getFileLine(ip));
    gUnwinding = true;
    if (!argv) {
      // top-level code that never ran still gives up its global tables and the caller's reference
      incRefCount();
      releaseBlock(this);
    }
    return "";
  }

  // This run's first activation; the script functions of this block that it calls follow it in the records.
  Activation* const baseAct = &gActivations[gExecDepth];
  Activation* act = baseAct;
  act->enter(functionName, thisNamespace, argc, argv, noCalls, packageName, frameSelector);
  // A run of the block that is running already (a script function calling one from its own file) needs no
  // reference of its own and no change of the current block: the outer run holds both until this one returns.
  act->saveCodeBlock = getCurrentBlock();
  act->sameBlock = gScriptFastPaths && act->saveCodeBlock == this;
  if (!act->sameBlock)
    incRefCount();
  if (gScriptFastPaths && !mSlotsAssigned)
    assignVariableSlots();

  // The running activation's variable slots, constants and current variable: kept here, in the activation's
  // record while it calls a function in this loop.
  VariableDictionary::Entry** slots;
  U32 slotCount;
  const char* curStrings;
  F64* curFloats;
  VariableDictionary::Entry* curVar;
  // What a script function called in this loop returned.
  const char* callResult;
  char fieldValue[FieldValueSize];
  // Argument vectors of the call in progress live here, not in a shared array, so nested runs cannot rewrite
  // the arguments a running native still reads. A function called in this loop binds its parameters from it
  // before it makes any call of its own.
  const char* callArgv[StringStack::MaxArgs + 1];
  // A whole number kept on the float stack as an argument of the open number call (see gNumberCallBase).
  F64 numberArgument;
  // A whole number a script function called in this loop returned without its text.
  S32 returnedNumber;

beginActivation:
  gExecDepth++;
  act->numberEntry = nullptr;
  noteUnwindPoint(act);
  // (side by side: the two flags are cleared by one store)
  act->pushedFrame = false;
  act->pushedOwnFrame = false;
  act->toldDebugger = false;
  act->numberCall = false;

  {
    // Variable entries this activation has found, by the slots numbered at load time (fast paths only): a
    // variable instruction whose slot is filled skips the dictionary look-up.
    slotCount = 0;
    bool distinctParams = false;
    act->plainBody = false;
    if (gScriptFastPaths && mSlotsAssigned) {
      if (act->argv) {
        const U32 declExtra = wordExtra(codeWords[ip - 1]);
        slotCount = declExtra & kFunctionSlotMask;
        distinctParams = (declExtra & kDistinctParams) != 0;
        act->plainBody = (declExtra & kPlainBody) != 0;
      } else {
        slotCount = mTopSlotCount;
      }
    }
    slots = act->inlineSlots;
    act->heapSlots = nullptr;
    if (slotCount > Activation::InlineSlots) {
      act->heapSlots = new VariableDictionary::Entry*[slotCount];
      slots = act->heapSlots;
    }
    if (slotCount <= 4) {
      // most functions have a few variables: four inline slots are emptied with two stores and no loop (the
      // ones past slotCount are not used)
      static_assert(Activation::InlineSlots >= 4, "four inline slots");
      slots[0] = slots[1] = slots[2] = slots[3] = nullptr;
    } else {
      for (U32 i = 0; i < slotCount; i++)
        slots[i] = nullptr;
    }
    act->locals.slots = slots;
    act->locals.count = slotCount;

    if (act->argv) {
      // A function call: ip is the FuncDecl name operand.
      StringTableEntry fnName = codeToSTE(codeWords[ip]);
      const U32 paramCount = U32(codeWords[ip + 5]);
      U32 wanted = act->argc ? act->argc - 1 : 0;
      if (wanted > paramCount)
        wanted = paramCount;
      if (gEvalState.traceOn)
        traceEntering(act->packageName, act->thisNamespace, fnName, wanted, act->argv);
      VariableDictionary* frame;
      if (gScriptFastPaths) {
        frame = gEvalState.pushOwnedFrame(act->ownFrame, fnName, act->thisNamespace);
        act->pushedOwnFrame = true;
      } else {
        frame = gEvalState.pushCallFrame(fnName, act->thisNamespace);
      }
      act->pushedFrame = true;
      if (distinctParams && wanted <= slotCount) {
        // The variables stay in this record, found by slot: no table entries, no names hashed. distinctParams
        // is only set on the fast paths, where the frame is the record's own one, pushed with an empty table. (A
        // function called in this loop takes the innermost frame's arguments; the first activation of a run
        // takes arguments whose texts are written.)
        FrameLocals& locals = act->locals;
        if (locals.ownedCapacity < slotCount)
          growOwnedLocals(locals, slotCount);
        frame->locals = &locals;
        bindLocalParams(locals, codeWords + ip + 6, wanted, act->argv + 1,
                        act != baseAct ? gStringStack.argumentBase() : ~0u);
      } else {
        bindTableParams(frame, codeWords + ip + 6, wanted, act->argv + 1);
      }
      ip = ip + 6 + paramCount;
      curStrings = functionStrings;
      curFloats = functionFloats;
    } else {
      curStrings = globalStrings;
      curFloats = globalFloats;
      if (act->frameSelector < 0) {
        gEvalState.pushFrame(nullptr, nullptr);
        act->pushedFrame = true;
      } else if (gEvalState.stack.size()) {
        S32 index = S32(gEvalState.stack.size()) - 1 - act->frameSelector;
        gEvalState.pushFrameRef(index < 0 ? 0 : index);
        act->pushedFrame = true;
      }
    }
    act->curStrings = curStrings;
    act->curFloats = curFloats;
  }

  // A connected debugger follows the frames of the calls (not the frame-sharing runs of its own evaluations).
  if (__builtin_expect(gDebuggerReportsCalls, false) && act->frameSelector < 0 && TelDebugger) {
    act->toldDebugger = true;
    TelDebugger->pushStackFrame();
  }

  if (!act->sameBlock) {
    setCurrentBlock(this);
    if (act->saveCodeBlock != this)
      setCurrentBlockNames(this);
  }

  // Per-activation state.
  act->curObject = nullptr;
  act->prevObject = nullptr;
  act->objectsSeen = SimObject::smDestroyedCount;
  act->pendingOwnerCount = 0;
  act->curNewObject = nullptr;
  act->curField = nullptr;
  act->prevField = nullptr;
  act->pendingDoc = nullptr;
  act->pendingClassDoc = nullptr;
  act->pendingClassName[0] = 0;
  curVar = nullptr;
  act->createFailJump = 0;
  act->creationBase = U32(gCreations.size());
  gCurFieldIndex[0] = 0;
  gPrevFieldIndex[0] = 0;
  act->runningName = act->functionName ? act->functionName : "";

#define FAULT(what)                                                                                              \
  do {                                                                                                           \
    if (!gUnwinding)                                                                                             \
      Con::errorf(ConsoleLogEntry::Script, "%s: script %s; unwinding.", getFileLine(ip), what);                  \
    gUnwinding = true;                                                                                           \
    gNumberCallBase = -1; /* (a fault among a number call's arguments leaves it open) */                         \
    goto execFinished;                                                                                           \
  } while (0)
#define PUSH_INT(v)                                                                                              \
  do {                                                                                                           \
    if (gIntTop + 1 >= IntStackSize)                                                                             \
      FAULT("integer stack overflow");                                                                           \
    gIntStack[++gIntTop] = (v);                                                                                  \
  } while (0)
#define PUSH_FLT(v)                                                                                              \
  do {                                                                                                           \
    if (gFltTop + 1 >= FloatStackSize)                                                                           \
      FAULT("float stack overflow");                                                                             \
    gFloatStack[++gFltTop] = (v);                                                                                \
  } while (0)
#define NEED_INT(n)                                                                                              \
  do {                                                                                                           \
    if (gIntTop < (n))                                                                                           \
      FAULT("integer stack underflow");                                                                          \
  } while (0)
#define NEED_FLT(n)                                                                                              \
  do {                                                                                                           \
    if (gFltTop < (n))                                                                                           \
      FAULT("float stack underflow");                                                                            \
  } while (0)
// A call that returns while unwinding ends a function activation at once; top-level code (a script file, an
// evaluated text) stops the unwind there and goes on with an empty result.
#define CATCH_UNWIND()                                                                                           \
  do {                                                                                                           \
    if (gUnwinding) {                                                                                            \
      if (act->argv) {                                                                                           \
        gUnframedReturn = false; /* (the result of a number call is not taken) */                                \
        goto execFinished;                                                                                       \
      }                                                                                                          \
      gUnwinding = false;                                                                                        \
    }                                                                                                            \
  } while (0)
// The variable of a "%" SetCurVar word's slot when the slot is filled, else null.
#define FILLED_SLOT(word)                                                                                        \
  ((wordExtra(word) & kSlotMask) - 1 < slotCount ? slots[(wordExtra(word) & kSlotMask) - 1] : nullptr)
// What a SetCurVar does besides finding its variable: the variable becomes the current one and no object, field or
// documentation text is pending any more.
#define BECOME_CURRENT_VARIABLE(var)                                                                             \
  do {                                                                                                           \
    curVar = (var);                                                                                              \
    act->curObject = nullptr;                                                                                    \
    act->prevObject = nullptr;                                                                                   \
    act->prevField = nullptr;                                                                                    \
    act->pendingDoc = nullptr;                                                                                   \
  } while (0)
#if defined(VORANT_FUZZ)
#define SPEND_INSTRUCTION()                                                                                      \
  do {                                                                                                           \
    if (gBudgetOn && gInstructionsLeft-- == 0) {                                                                 \
      gInstructionsLeft = 0;                                                                                     \
      FAULT("instruction budget spent");                                                                         \
    }                                                                                                            \
  } while (0)
#else
#define SPEND_INSTRUCTION() ((void)0)
#endif
#define STR_OK(expr)                                                                                             \
  do {                                                                                                           \
    if (!(expr))                                                                                                 \
      FAULT("string stack overflow");                                                                            \
  } while (0)
// A whole number's text wanted as a call's argument (the next instruction pushes it) is pushed as the number,
// its text written only if something reads it; any other value's text is written at once.
#define INT_TEXT(value)                                                                                          \
  do {                                                                                                           \
    const S32 intText = (value);                                                                                 \
    if (gScriptFastPaths && wordOpcode(codeWords[ip]) == OP_PUSH && ScriptNumbers::isShortDecimal(intText)) {    \
      STR_OK(gStringStack.pushNumber(intText));                                                                  \
      ip++;                                                                                                      \
    } else {                                                                                                     \
      gStringStack.setIntValue(intText);                                                                         \
    }                                                                                                            \
  } while (0)
// The string stack frame of the open number call and its arguments so far, pushed now (see gNumberCallBase).
#define OPEN_NUMBER_CALL_FRAME()                                                                                 \
  do {                                                                                                           \
    if (gNumberCallBase >= 0)                                                                                    \
      STR_OK(openPendingNumberCall());                                                                           \
  } while (0)
// The caller's frame notes the call it stands at (for backtraces and look-ups by name) as the call starts.
#define NOTE_CALL_IN_FRAME()                                                                                     \
  do {                                                                                                           \
    if (VariableDictionary* const frame = gEvalState.topFrame()) {                                               \
      frame->code = this;                                                                                        \
      frame->ip = callIp;                                                                                        \
    }                                                                                                            \
  } while (0)
// A plain callee is about to take the next record: the caller's record keeps what it resumes with.
#define SAVE_CALLER_FOR_PLAIN_CALL()                                                                             \
  do {                                                                                                           \
    act->saveThis = gEvalState.thisObject;                                                                       \
    act->resumeIp = ip + 3;                                                                                      \
    act->curVar = curVar;                                                                                        \
  } while (0)
// A plain callee's record is entered: its body runs from the instruction after its parameter list.
#define RUN_PLAIN_CALLEE_BODY(start, paramCount, calleeSlots)                                                    \
  do {                                                                                                           \
    ip = (start) + 6 + (paramCount);                                                                             \
    slots = act->locals.slots;                                                                                   \
    slotCount = (calleeSlots);                                                                                   \
    curStrings = functionStrings;                                                                                \
    curFloats = functionFloats;                                                                                  \
    curVar = nullptr;                                                                                            \
    NEXT();                                                                                                      \
  } while (0)
// A number call of the script function or method calleeEntry (found under calleeSequence) on a record that last
// started it so: everything that depends on the function alone is still in place, so only the arguments, the unwind
// point, the frame and the parameters (bindNumberParams, its slots written through the array at hand) are set
// before its body runs in this loop. Falls through when the record last ran anything else.
#define REPEATED_NUMBER_CALL(calleeEntry, calleeSequence)                                                          \
  do {                                                                                                           \
    Activation* const callee = act + 1;                                                                          \
    const U32 frames = gEvalState.stack.size();                                                                  \
    if (callee->numberEntry == (calleeEntry) && callee->numberSequence == (calleeSequence) &&                    \
        callee->functionName == fnName && calleeSlots <= 4 && frames < gEvalState.stack.capacity()) {            \
      callee->argc = wanted + 1;                                                                                 \
      callee->argv = callArgv;                                                                                   \
      gExecDepth++;                                                                                              \
      gFltTop = U32(numberCall);                                                                                 \
      gStringStack.emptyValue();                                                                                 \
      noteUnwindPoint(callee);                                                                                   \
      VariableDictionary::Entry** const calleeSlotArray = callee->inlineSlots;                                   \
      calleeSlotArray[0] = calleeSlotArray[1] = calleeSlotArray[2] = calleeSlotArray[3] = nullptr;               \
      /* (the record's own frame, made when it first ran; the stack has room for it) */                          \
      VariableDictionary* const frame = callee->ownFrame;                                                        \
      gEvalState.stack.setSize(frames + 1);                                                                      \
      gEvalState.stack.address()[frames] = frame;                                                                \
      frame->scopeName = fnName;                                                                                 \
      frame->scopeNamespace = (calleeEntry)->mNamespace;                                                         \
      frame->locals = &callee->locals;                                                                           \
      const CodeWord* const names = codeWords + start + 6;                                                       \
      const F64* const values = gFloatStack + numberCall + 1;                                                    \
      for (U32 i = 0; i < wanted; i++) {                                                                         \
        VariableDictionary::Entry* const ent = ownedLocal(callee->locals, i, codeToSTE(names[i]));               \
        calleeSlotArray[i] = ent;                                                                                \
        bindWholeNumber(ent, S32(values[i]));                                                                    \
      }                                                                                                          \
      gCurFieldIndex[0] = 0;                                                                                     \
      gPrevFieldIndex[0] = 0;                                                                                    \
      act = callee;                                                                                              \
      RUN_PLAIN_CALLEE_BODY(start, paramCount, calleeSlots);                                                     \
    }                                                                                                            \
  } while (0)
// INT_TEXT for a value that may be returned at once (`return %n;`), as FLOAT_TEXT_OR_RESULT below.
#define INT_TEXT_OR_RESULT(value)                                                                                \
  do {                                                                                                           \
    const S32 resultInt = (value);                                                                               \
    if (wordOpcode(codeWords[ip]) == OP_RETURN && gScriptFastPaths && ScriptNumbers::isShortDecimal(resultInt) && \
        gStringStack.deferNumber(resultInt))                                                                     \
      goto numberReturned;                                                                                       \
    INT_TEXT(resultInt);                                                                                         \
  } while (0)
#define FLOAT_TEXT(value)                                                                                        \
  do {                                                                                                           \
    const F64 floatText = (value);                                                                               \
    S32 wholeText;                                                                                               \
    if (gScriptFastPaths && wordOpcode(codeWords[ip]) == OP_PUSH && wholeShortFloat(floatText, wholeText)) {     \
      if (gNumberCallBase >= 0) {                                                                                \
        numberArgument = F64(wholeText);                                                                         \
        goto keepNumberArgument;                                                                                 \
      }                                                                                                          \
      STR_OK(gStringStack.pushNumber(wholeText));                                                                \
      ip++;                                                                                                      \
    } else {                                                                                                     \
      OPEN_NUMBER_CALL_FRAME();                                                                                  \
      gStringStack.setFloatValue(floatText);                                                                     \
    }                                                                                                            \
  } while (0)
// FLOAT_TEXT for a value that may be returned at once (`return %n + 1;`): a whole number the next instruction
// returns becomes the result without its text, which is written only if the caller reads it as text (most take
// it as a number or store it in a variable).
#define FLOAT_TEXT_OR_RESULT(value)                                                                              \
  do {                                                                                                           \
    const F64 resultValue = (value);                                                                             \
    S32 wholeResult;                                                                                             \
    if (wordOpcode(codeWords[ip]) == OP_RETURN && gScriptFastPaths && wholeShortFloat(resultValue, wholeResult) && \
        gStringStack.deferNumber(wholeResult))                                                                   \
      goto numberReturned;                                                                                       \
    FLOAT_TEXT(resultValue);                                                                                     \
  } while (0)

  // Dispatch: every handler jumps straight to the next instruction's handler through this table (one indirect
  // jump per handler predicts better than one shared jump). The switch below only gives the handlers their
  // structure; opcodes above the table's range end the run like a return.
  // The table has 128 entries (every value of the low seven bits of an opcode): OP_COUNT and above all end the run.
#define DEFAULT8 &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT
  static_assert(OP_COUNT + 6 + 5 * 8 == 128, "the dispatch table covers seven opcode bits");
  static const void* const kDispatch[128] = {
      &&L_OP_FUNC_DECL, &&L_OP_CREATE_OBJECT, &&L_OP_ADD_OBJECT, &&L_OP_END_OBJECT, &&L_OP_JMPIFFNOT,
      &&L_OP_JMPIFNOT, &&L_OP_JMPIFF, &&L_OP_JMPIF, &&L_OP_JMPIFNOT_NP, &&L_OP_JMPIF_NP, &&L_OP_JMP, &&L_OP_RETURN,
      &&L_OP_CMPEQ, &&L_OP_CMPGR, &&L_OP_CMPGE, &&L_OP_CMPLT, &&L_OP_CMPLE, &&L_OP_CMPNE, &&L_OP_XOR, &&L_OP_MOD,
      &&L_OP_BITAND, &&L_OP_BITOR, &&L_OP_NOT, &&L_OP_NOTF, &&L_OP_ONESCOMPLEMENT, &&L_OP_SHR, &&L_OP_SHL,
      &&L_OP_AND, &&L_OP_OR, &&L_OP_ADD, &&L_OP_SUB, &&L_OP_MUL, &&L_OP_DIV, &&L_OP_NEG, &&L_OP_SETCURVAR,
      &&L_OP_SETCURVAR_CREATE, &&L_OP_SETCURVAR_ARRAY, &&L_OP_SETCURVAR_ARRAY_CREATE, &&L_OP_LOADVAR_UINT,
      &&L_OP_LOADVAR_FLT, &&L_OP_LOADVAR_STR, &&L_OP_SAVEVAR_UINT, &&L_OP_SAVEVAR_FLT, &&L_OP_SAVEVAR_STR,
      &&L_OP_SETCUROBJECT, &&L_OP_SETCUROBJECT_NEW, &&L_OP_SETCUROBJECT_INTERNAL, &&L_OP_SETCURFIELD,
      &&L_OP_SETCURFIELD_ARRAY, &&L_OP_LOADFIELD_UINT, &&L_OP_LOADFIELD_FLT, &&L_OP_LOADFIELD_STR,
      &&L_OP_SAVEFIELD_UINT, &&L_OP_SAVEFIELD_FLT, &&L_OP_SAVEFIELD_STR, &&L_OP_STR_TO_UINT, &&L_OP_STR_TO_FLT,
      &&L_OP_STR_TO_NONE, &&L_OP_FLT_TO_UINT, &&L_OP_FLT_TO_STR, &&L_OP_FLT_TO_NONE, &&L_OP_UINT_TO_FLT,
      &&L_OP_UINT_TO_STR, &&L_OP_UINT_TO_NONE, &&L_OP_LOADIMMED_UINT, &&L_OP_LOADIMMED_FLT, &&L_OP_TAG_TO_STR,
      &&L_OP_LOADIMMED_STR, &&L_OP_DOCBLOCK_STR, &&L_OP_LOADIMMED_IDENT, &&L_OP_CALLFUNC_RESOLVE, &&L_OP_CALLFUNC,
      &&L_OP_ADVANCE_STR, &&L_OP_ADVANCE_STR_APPENDCHAR, &&L_OP_ADVANCE_STR_COMMA, &&L_OP_ADVANCE_STR_NUL,
      &&L_OP_REWIND_STR, &&L_OP_TERMINATE_REWIND_STR, &&L_OP_COMPARE_STR, &&L_OP_PUSH, &&L_OP_PUSH_FRAME,
      &&L_OP_BREAK, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, DEFAULT8,
      &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT, &&L_OP_NUMERIC_RUN, &&L_DEFAULT, &&L_DEFAULT, &&L_DEFAULT,
      DEFAULT8, DEFAULT8, DEFAULT8,
  };
  static_assert(OP_NUMERIC_RUN == OP_COUNT + 6 + 8 + 4, "the translated run's place in the dispatch table");
#undef DEFAULT8
  U32 instruction;
  CodeWord curWord; // the current instruction's word: opcode and what the load-time numbering put beside it
  S32 uintText;     // the number a UIntToStr writes as text
// Every block ends with a return and every jump target is an instruction of the block (checked when a block is
// read from a file, made so by the compiler), so going on to the next instruction needs no end-of-code test; only
// the jump over a function body, which may end the block, tests it.
#define NEXT()                                                                                                   \
  do {                                                                                                           \
    SPEND_INSTRUCTION();                                                                                         \
    curWord = codeWords[ip++];                                                                                   \
    instruction = U32(curWord);                                                                                  \
    goto* kDispatch[instruction & 127];                                                                          \
  } while (0)

  for (;;) {
    if (ip >= codeEnd)
      goto execFinished;
    SPEND_INSTRUCTION();
    curWord = codeWords[ip++];
    instruction = U32(curWord);
  breakContinue:
    goto* kDispatch[instruction & 127];
    switch (instruction) {
    case OP_FUNC_DECL:
    L_OP_FUNC_DECL: {
      if (!act->noCalls) {
        StringTableEntry fnName = codeToSTE(codeWords[ip]);
        StringTableEntry fnNamespace = codeToSTE(codeWords[ip + 1]);
        StringTableEntry fnPackage = codeToSTE(codeWords[ip + 2]);
        const bool hasBody = U32(codeWords[ip + 3]) != 0;
        Namespace::unlinkPackages();
        Namespace* ns = Namespace::find(fnNamespace, fnPackage);
        ns->addFunction(fnName, this, hasBody ? ip : 0, act->pendingDoc);
        if (act->pendingClassDoc && fnNamespace && !strcasecmp(act->pendingClassName, fnNamespace)) {
          ns->mUsage = StringTable::insert(act->pendingClassDoc, true);
          act->pendingClassDoc = nullptr;
        }
        Namespace::relinkPackages();
      }
      act->pendingDoc = nullptr;
      ip = U32(codeWords[ip + 4]);
      if (ip >= codeEnd)
        goto execFinished;
      NEXT();
    }

    case OP_CREATE_OBJECT:
    L_OP_CREATE_OBJECT: {
      StringTableEntry parentName = codeToSTE(codeWords[ip]);
      const bool isDataBlock = U32(codeWords[ip + 1]) != 0;
      const bool isInternal = U32(codeWords[ip + 2]) != 0;
      const bool isMessage = U32(codeWords[ip + 3]) != 0;
      const U32 failJump = U32(codeWords[ip + 4]);
      // (a failure jumps past the creation's end and leaves the creation this one is inside of, if any, as it was)
      if (act->noCalls) {
        gStringStack.popFrame();
        ip = failJump;
        break;
      }
      U32 objArgc;
      gStringStack.getArgcArgv(nullptr, &objArgc, callArgv, false);
      // argv[0] of the frame is the class name: shift so that callArgv[0] is the first pushed string
      const char** objArgv = callArgv + 1;
      objArgc = objArgc - 1;
      if (objArgc < 2) {
        gStringStack.popFrame();
        ip = failJump;
        break;
      }
      const char* className = objArgv[0];
      const char* objectName = objArgv[1];

      if (isDataBlock) {
        SimDataBlockGroup* dbGroup = Sim::getDataBlockGroup();
        SimObject* existing = dbGroup && objectName[0] ? dbGroup->findObject(objectName) : nullptr;
        if (existing) {
          if (strcasecmp(existing->getClassName(), className)) {
            Con::errorf(ConsoleLogEntry::General, "Cannot re-declare data block %s with a different class.",
                        objectName);
            gStringStack.popFrame();
            ip = failJump;
            break;
          }
          beginCreation(act, existing, failJump);
          gStringStack.popFrame();
          ip += 5;
          break;
        }
      }

      ConsoleObject* created = ConsoleObject::create(className);
      if (!created) {
        Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-conobject class %s.",
                    getFileLine(ip - 1), className);
        gStringStack.popFrame();
        ip = failJump;
        break;
      }
      if (isDataBlock) {
        SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(created);
        if (!dataBlock) {
          Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-datablock class %s.",
                      getFileLine(ip - 1), className);
          delete created;
          gStringStack.popFrame();
          ip = failJump;
          break;
        }
        dataBlock->assignId();
      }
      SimObject* object = dynamic_cast<SimObject*>(created);
      if (!object) {
        Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-SimObject class %s.",
                    getFileLine(ip - 1), className);
        delete created;
        gStringStack.popFrame();
        ip = failJump;
        break;
      }
      if (!isMessage && parentName && parentName[0]) {
        SimObject* parent = Sim::findObject(parentName);
        if (parent)
          object->assignFieldsFrom(parent);
        else
          Con::errorf(ConsoleLogEntry::General, "%s: Unable to find parent object %s for %s.",
                      getFileLine(ip - 1), parentName, className);
      }
      if (objectName[0]) {
        if (isMessage) {
          // no class of this engine is a message
          Con::errorf(ConsoleLogEntry::General, "%s: Attempting to use newmsg on non-message type %s",
                      getFileLine(ip - 1), className);
          delete object;
          gStringStack.popFrame();
          ip = failJump;
          break;
        } else if (isInternal) {
          object->setInternalName(objectName);
        } else {
          object->assignName(objectName);
        }
      }
      if (!object->processArguments(S32(objArgc - 2), objArgv + 2)) {
        delete object;
        gStringStack.popFrame();
        ip = failJump;
        break;
      }
      if (!isDataBlock) {
        object->setModStaticFields(true);
        object->setModDynamicFields(true);
      }
      beginCreation(act, object, failJump);
      gStringStack.popFrame();
      ip += 5;
      NEXT();
    }

    case OP_ADD_OBJECT:
    L_OP_ADD_OBJECT: {
      const bool placeAtRoot = U32(codeWords[ip++]) != 0;
      // With no creation going on in this run (only in a damaged file) there is nothing to add.
      if (gCreations.size() == act->creationBase)
        NEXT();
      // Deleted while its fields were set (a datablock declared again whose initialiser deletes it): the
      // creation fails.
      if (!act->curNewObject) {
        ip = act->createFailJump;
        endCreation(act);
        break;
      }
      if (!act->curNewObject->isProperlyAdded()) {
        // A failed registration leaves the object unregistered (which clears the reference) for this code to
        // delete; an onAdd that deletes the object clears it too, and the creation fails as well.
        SimObject* const object = act->curNewObject;
        if (!object->registerObject()) {
          Con::warnf(ConsoleLogEntry::General, "%s: Register object failed for object %s of class %s.",
                     getFileLine(ip - 2), object->getName() ? object->getName() : "", object->getClassName());
          act->curNewObject = nullptr;
          delete object;
          ip = act->createFailJump;
          endCreation(act);
          break;
        }
        if (!act->curNewObject) {
          ip = act->createFailJump;
          endCreation(act);
          break;
        }
      }
      if (SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(act->curNewObject.getObject())) {
        char errorBuffer[256];
        errorBuffer[0] = 0;
        const bool preloaded = dataBlock->preload(true, errorBuffer);
        if (!act->curNewObject) {
          // deleted by its own preload
          ip = act->createFailJump;
          endCreation(act);
          break;
        }
        if (!preloaded) {
          Con::errorf(ConsoleLogEntry::General, "%s: preload failed for %s: %s.", getFileLine(ip - 2),
                      act->curNewObject->getName() ? act->curNewObject->getName() : "", errorBuffer);
          act->curNewObject = nullptr;
          dataBlock->deleteObject();
          ip = act->createFailJump;
          endCreation(act);
          break;
        }
      }
      // the id is the creation's value even if a group's callback deletes the object while it is placed
      const S64 id = S64(act->curNewObject->getId());
      if (!placeAtRoot || !act->curNewObject->getGroup()) {
        SimGroup* target = nullptr;
        // A sub-object goes into the group it is written in, even when its own onAdd already put it into a group
        // (controls join the GuiGroup when they are registered).
        bool intoContainer = false;
        if (!placeAtRoot) {
          NEED_INT(1);
          SimObject* container = Sim::findObjectById(SimObjectId(U32(gIntStack[gIntTop])));
          if (SimGroup* group = dynamic_cast<SimGroup*>(container)) {
            target = group;
            intoContainer = true;
          } else if (SimComponent* owner = dynamic_cast<SimComponent*>(container)) {
            // An object written inside a component becomes one of its components and lives in the instant
            // group, as a root object does.
            SimComponent* component = dynamic_cast<SimComponent*>(act->curNewObject.getObject());
            if (!component || !owner->addComponent(component))
              Con::errorf(ConsoleLogEntry::General, "%s: Unable to add component %s, template not loaded?",
                          getFileLine(ip - 2), act->curNewObject->getName() ? act->curNewObject->getName() : "");
            target = dynamic_cast<SimGroup*>(Sim::findObject(Con::getVariable("$instantGroup")));
          } else if (SimSet* set = dynamic_cast<SimSet*>(container)) {
            set->addObject(act->curNewObject);
          }
        } else {
          target = dynamic_cast<SimGroup*>(Sim::findObject(Con::getVariable("$instantGroup")));
        }
        if (!target)
          target = Sim::getRootGroup();
        if (target && act->curNewObject && (intoContainer || !act->curNewObject->getGroup()))
          target->addObject(act->curNewObject);
      }
      if (placeAtRoot) {
        NEED_INT(1);
        gIntStack[gIntTop] = id;
      } else {
        PUSH_INT(id);
      }
      NEXT();
    }

    case OP_END_OBJECT:
    L_OP_END_OBJECT: {
      const bool placeAtRoot = U32(codeWords[ip++]) != 0;
      if (!placeAtRoot) {
        NEED_INT(1);
        gIntTop--;
      }
      endCreation(act);
      NEXT();
    }

    case OP_JMPIFFNOT:
    L_OP_JMPIFFNOT:
      NEED_FLT(1);
      if (gFloatStack[gFltTop--] == 0.0) {
        ip = U32(codeWords[ip]);
        break;
      }
      ip++;
      NEXT();
    case OP_JMPIFNOT:
    L_OP_JMPIFNOT:
      NEED_INT(1);
      if (gIntStack[gIntTop--] == 0) {
        ip = U32(codeWords[ip]);
        break;
      }
      ip++;
      NEXT();
    case OP_JMPIFF:
    L_OP_JMPIFF:
      NEED_FLT(1);
      if (gFloatStack[gFltTop--] != 0.0) {
        ip = U32(codeWords[ip]);
        break;
      }
      ip++;
      NEXT();
    case OP_JMPIF:
    L_OP_JMPIF:
      NEED_INT(1);
      if (gIntStack[gIntTop--] != 0) {
        ip = U32(codeWords[ip]);
        break;
      }
      ip++;
      NEXT();
    case OP_JMPIFNOT_NP:
    L_OP_JMPIFNOT_NP:
      NEED_INT(1);
      if (gIntStack[gIntTop] == 0) {
        ip = U32(codeWords[ip]);
        break;
      }
      gIntTop--;
      ip++;
      NEXT();
    case OP_JMPIF_NP:
    L_OP_JMPIF_NP:
      NEED_INT(1);
      if (gIntStack[gIntTop] != 0) {
        ip = U32(codeWords[ip]);
        break;
      }
      gIntTop--;
      ip++;
      NEXT();
    case OP_JMP:
    L_OP_JMP:
      ip = U32(codeWords[ip]);
      NEXT();

    case OP_RETURN:
    L_OP_RETURN:
      goto execFinished;

    case OP_CMPEQ:
    L_OP_CMPEQ:
    case OP_CMPGR:
    L_OP_CMPGR:
    case OP_CMPGE:
    L_OP_CMPGE:
    case OP_CMPLT:
    L_OP_CMPLT:
    case OP_CMPLE:
    L_OP_CMPLE:
    case OP_CMPNE:
    L_OP_CMPNE: {
      NEED_FLT(2);
      const F64 left = gFloatStack[gFltTop];
      const F64 right = gFloatStack[gFltTop - 1];
      gFltTop -= 2;
      const bool result = compareFloats(instruction, left, right);
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths) {
        // the conditional jump that follows: branch on the result without pushing it
        const bool jumpIfTrue = wordOpcode(codeWords[ip]) == OP_JMPIF;
        if (result == jumpIfTrue)
          ip = U32(codeWords[ip + 1]);
        else
          ip += 2;
        NEXT();
      }
      PUSH_INT(result ? 1 : 0);
      NEXT();
    }

    case OP_XOR:
    L_OP_XOR:
    case OP_MOD:
    L_OP_MOD:
    case OP_BITAND:
    L_OP_BITAND:
    case OP_BITOR:
    L_OP_BITOR:
    case OP_SHR:
    L_OP_SHR:
    case OP_SHL:
    L_OP_SHL:
    case OP_AND:
    L_OP_AND:
    case OP_OR:
    L_OP_OR: {
      NEED_INT(2);
      const S64 left = gIntStack[gIntTop];
      const S64 right = gIntStack[gIntTop - 1];
      gIntTop--;
      gIntStack[gIntTop] = integerOperation(instruction, left, right);
      NEXT();
    }

    case OP_NOT:
    L_OP_NOT:
      NEED_INT(1);
      gIntStack[gIntTop] = gIntStack[gIntTop] == 0 ? 1 : 0;
      NEXT();
    case OP_NOTF:
    L_OP_NOTF: {
      NEED_FLT(1);
      const F64 value = gFloatStack[gFltTop--];
      PUSH_INT(value == 0.0 ? 1 : 0);
      NEXT();
    }
    case OP_ONESCOMPLEMENT:
    L_OP_ONESCOMPLEMENT:
      NEED_INT(1);
      gIntStack[gIntTop] = ~gIntStack[gIntTop];
      NEXT();

    case OP_ADD:
    L_OP_ADD:
    case OP_SUB:
    L_OP_SUB:
    case OP_MUL:
    L_OP_MUL:
    case OP_DIV:
    L_OP_DIV: {
      NEED_FLT(2);
      const F64 left = gFloatStack[gFltTop];
      const F64 right = gFloatStack[gFltTop - 1];
      if (U32(codeWords[ip]) == OP_FLT_TO_STR && gScriptFastPaths) {
        // the result is wanted as text (an argument, a result): written at once instead of through the stack
        gFltTop -= 2;
        ip++;
        FLOAT_TEXT_OR_RESULT(floatArithmetic(instruction, left, right));
        NEXT();
      }
      gFltTop--;
      gFloatStack[gFltTop] = floatArithmetic(instruction, left, right);
      NEXT();
    }
    case OP_NEG:
    L_OP_NEG:
      NEED_FLT(1);
      gFloatStack[gFltTop] = -gFloatStack[gFltTop];
      NEXT();

    case OP_SETCURVAR:
    L_OP_SETCURVAR:
    case OP_SETCURVAR_CREATE:
    L_OP_SETCURVAR_CREATE:
    case OP_SETCURVAR_ARRAY:
    L_OP_SETCURVAR_ARRAY:
    case OP_SETCURVAR_ARRAY_CREATE:
    L_OP_SETCURVAR_ARRAY_CREATE: {
      // Only SetCurVar and SetCurVarCreate carry a slot (upper half of the word, fast paths only). A filled
      // slot is the variable: no look-up, and a load or save right after it runs at once.
      const U32 extra = gScriptFastPaths ? wordExtra(curWord) : 0;
      const U32 site = extra & kSlotMask;
      if (site) {
        VariableDictionary::Entry* hit = nullptr;
        if (extra & kGlobalSite) {
          if (site <= mGlobalSites.size()) {
            const GlobalSite& global = mGlobalSites[site - 1];
            if (global.generation == gEvalState.globalVars.hashTable->generation)
              hit = static_cast<VariableDictionary::Entry*>(global.entry);
          }
        } else if (site <= slotCount) {
          hit = slots[site - 1];
        }
        if (hit) {
          BECOME_CURRENT_VARIABLE(hit);
          ip++;
          const U32 fused = (extra >> kFusedShift) & kFusedMask;
          if (!fused)
            NEXT();
          if (extra & kPushAfter) {
            if (hit->type == VariableDictionary::Entry::TypeInternalInt && ScriptNumbers::isShortDecimal(hit->ival)) {
              if (gNumberCallBase >= 0) {
                // an argument of the open number call: kept on the float stack, its LoadVarStr and Push stepped over
                PUSH_FLT(F64(hit->ival));
                ip += 2;
                NEXT();
              }
              // an argument held as a whole number: pushed as the number, as its LoadVarStr and Push would
              STR_OK(gStringStack.pushNumber(hit->ival));
              ip += 2;
              NEXT();
            }
            // any other value of a number call's argument is pushed as text, in the call's frame
            OPEN_NUMBER_CALL_FRAME();
          }
          curWord = codeWords[ip++];
          instruction = fused + OP_LOADVAR_UINT - 1;
          // (a variable holding an object's id whose field its LoadVarStr reads or stores: that step at once)
          if ((extra & kFieldStepAfter) && hit->type == VariableDictionary::Entry::TypeInternalInt && hit->ival >= 0)
            goto fieldOfHeldId;
          goto* kDispatch[instruction];
        }
      }
      StringTableEntry varName;
      if (instruction == OP_SETCURVAR || instruction == OP_SETCURVAR_CREATE)
        varName = codeToSTE(codeWords[ip++]);
      else
        varName = gStringStack.getSTValue();
      const bool create = instruction == OP_SETCURVAR_CREATE || instruction == OP_SETCURVAR_ARRAY_CREATE;
      curVar = nullptr;
      if (varName) {
        if (varName[0] == '$') {
          curVar = create ? gEvalState.globalVars.add(varName) : gEvalState.globalVars.lookup(varName);
        } else if (gEvalState.stack.size()) {
          const U32 localSlot = site && !(extra & kGlobalSite) && site <= slotCount ? site : 0;
          curVar = frameVariable(gEvalState.stack.last(), act->locals, varName, create, localSlot);
        }
        if (curVar && site) {
          if (extra & kGlobalSite) {
            if (site <= mGlobalSites.size())
              mGlobalSites[site - 1] = {curVar, gEvalState.globalVars.hashTable->generation};
          } else if (site <= slotCount) {
            slots[site - 1] = curVar;
          }
        }
      }
      if (!curVar) {
        if (create) {
          Con::warnf(ConsoleLogEntry::Script, "Accessing local variable in global scope... failed: %s",
                     varName ? varName : "");
        } else if (Con::getBoolVariable("$Con::warnUndefinedVariables", false)) {
          Con::warnf(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", varName ? varName : "");
        }
      }
      // the text of a number call's argument loaded next goes into the call's frame
      if (gNumberCallBase >= 0 && ip < codeEnd && wordOpcode(codeWords[ip]) == OP_LOADVAR_STR)
        STR_OK(openPendingNumberCall());
      act->curObject = nullptr;
      act->prevObject = nullptr;
      act->prevField = nullptr;
      act->pendingDoc = nullptr;
      NEXT();
    }

    case OP_LOADVAR_UINT:
    L_OP_LOADVAR_UINT:
      PUSH_INT(curVar ? S64(curVar->getIntValue()) : 0);
      NEXT();
    case OP_LOADVAR_FLT:
    L_OP_LOADVAR_FLT:
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths) {
        // The arithmetic or compare that follows (marked at load time) takes the value as its left operand: an
        // arithmetic is done here on the right operand in place; a compare gets the value pushed and is entered
        // at once.
        const F64 left = curVar ? F64(curVar->getFloatValue()) : 0.0;
        curWord = codeWords[ip++];
        instruction = U32(curWord);
        NEED_FLT(1);
        F64& right = gFloatStack[gFltTop];
        if (instruction >= OP_ADD && instruction <= OP_DIV) {
          right = floatArithmetic(instruction, left, right);
          NEXT();
        }
        PUSH_FLT(left);
        goto* kDispatch[instruction & 127];
      }
      if ((wordExtra(curWord) & (kSaveAfter | kSaveSameAfter)) && gScriptFastPaths) {
        // The same with the SaveVarFlt after the arithmetic (`%x += e`, `%i++`): the result also goes back into
        // the variable, and the drop of its value that may follow the save is done too. With kSaveSameAfter
        // (`%x = %x op e`) a look-up of the variable's own name comes before the save: it would find the variable
        // just read, so it is stepped over (it goes the usual way when there was none to read).
        const U32 marks = wordExtra(curWord);
        const F64 left = curVar ? F64(curVar->getFloatValue()) : 0.0;
        curWord = codeWords[ip++];
        instruction = U32(curWord);
        NEED_FLT(1);
        F64& right = gFloatStack[gFltTop];
        if (instruction < OP_ADD || instruction > OP_DIV) {
          PUSH_FLT(left);
          goto* kDispatch[instruction & 127];
        }
        right = floatArithmetic(instruction, left, right);
        if (marks & kSaveSameAfter) {
          if (!curVar || curVar->name != codeToSTE(codeWords[ip + 1]))
            NEXT();
          ip += 2;
        }
        curWord = codeWords[ip++];
        if (curVar)
          curVar->setFloatValue(toF32(right));
        if (wordExtra(curWord) & kAbsorbNext) {
          gFltTop--;
          ip++;
        }
        NEXT();
      }
      PUSH_FLT(curVar ? F64(curVar->getFloatValue()) : 0.0);
      NEXT();
    case OP_LOADVAR_STR:
    L_OP_LOADVAR_STR:
      // a number is written straight into the string stack (the same text its variable would give)
      if (gScriptFastPaths && curVar && curVar->type == VariableDictionary::Entry::TypeInternalInt) {
        if (wordExtra(curWord) & kNoObjectAfter) {
          // a plain value (marked at load time): no object look-up can follow; `return %n;` returns the number
          INT_TEXT_OR_RESULT(curVar->ival);
          NEXT();
        }
        if (curVar->ival >= 0 && (wordExtra(curWord) & kAbsorbNext)) {
          // An object held by id whose field is read or stored right after (the shape marked at load time, no
          // break position in it): done in one step, as below without the checks of the opcodes.
        fieldOfHeldId:
          SimObject* const object = findObjectByIdCached(U32(curVar->ival));
          holdObject(act, object);
          if (object) {
            const U32 then = wordOpcode(codeWords[ip + 3]);
            ip++;
            if (then == OP_TERMINATE_REWIND_STR)
              goto storeFieldOfFoundObject;
            if (then != OP_LOADFIELD_STR)
              gStringStack.setTextOfKnownLength(gCachedObjectId.text, gCachedObjectId.textLength);
            goto loadFieldOfFoundObject;
          }
          gStringStack.setIntValue(curVar->ival);
          ip++;
          NEXT();
        }
        if (curVar->ival >= 0 && ip < codeEnd && wordOpcode(codeWords[ip]) == OP_SETCUROBJECT) {
          // An object held by id (the usual way): the SetCurObject that follows takes the number itself rather
          // than reading it back from the text (which is still written where it stays the current value). A
          // breakpoint on an instruction changes its opcode, so the checks below never step over one.
          SimObject* const object = findObjectByIdCached(U32(curVar->ival));
          holdObject(act, object);
          if (object && ip + 4 < codeEnd && wordOpcode(codeWords[ip + 1]) == OP_SETCURFIELD) {
            // A field of it named without an index and then stored or loaded: done in one step. The id text is
            // not written where the rewind of a store or the value of a text load would replace it at once.
            const U32 then = wordOpcode(codeWords[ip + 3]);
            if (then == OP_TERMINATE_REWIND_STR && wordOpcode(codeWords[ip + 4]) == OP_SAVEFIELD_STR) {
              ip++;
              goto storeFieldOfFoundObject;
            }
            if (then >= OP_LOADFIELD_UINT && then <= OP_LOADFIELD_STR) {
              if (then != OP_LOADFIELD_STR)
                // the id text, made once per cached id
                gStringStack.setTextOfKnownLength(gCachedObjectId.text, gCachedObjectId.textLength);
              ip++;
              goto loadFieldOfFoundObject;
            }
          }
          gStringStack.setIntValue(curVar->ival);
          ip++;
          if (ip < codeEnd && wordOpcode(codeWords[ip]) != OP_SETCURFIELD)
            holdPendingOwner(act);
          NEXT();
        }
        INT_TEXT(curVar->ival);
      } else if (gScriptFastPaths && curVar && curVar->type == VariableDictionary::Entry::TypeInternalFloat) {
        FLOAT_TEXT(F64(curVar->fval));
      } else if (gScriptFastPaths && curVar && curVar->type == VariableDictionary::Entry::TypeInternalString &&
                 ip + 4 < codeEnd && wordOpcode(codeWords[ip]) == OP_SETCUROBJECT) {
        // An object held by its text (%this, a name): a field of it stored or read as text right after is done
        // here, and the text is not copied where the next step would drop or replace it at once.
        if (SimObject* const object = objectOfTextFieldStep(curVar->getStringValue(), codeWords + ip)) {
          holdObject(act, object);
          ip++;
          if (wordOpcode(codeWords[ip + 2]) == OP_LOADFIELD_STR)
            goto loadFieldOfFoundObject;
          goto storeFieldOfFoundObject;
        }
        // anything else (no such object, a number read) goes step by step from the text
        gStringStack.setStringValue(curVar->getStringValue());
      } else {
        gStringStack.setStringValue(curVar ? curVar->getStringValue() : "");
      }
      NEXT();
    case OP_SAVEVAR_UINT:
    L_OP_SAVEVAR_UINT:
      NEED_INT(1);
      if (curVar)
        curVar->setIntValue(S32(U32(U64(gIntStack[gIntTop]))));
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths) {
        gIntTop--; // the UIntToNone that follows
        ip++;
      }
      NEXT();
    case OP_SAVEVAR_FLT:
    L_OP_SAVEVAR_FLT:
      NEED_FLT(1);
      if (curVar)
        curVar->setFloatValue(toF32(gFloatStack[gFltTop]));
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths) {
        gFltTop--; // the FltToNone that follows
        ip++;
      }
      NEXT();
    case OP_SAVEVAR_STR:
    L_OP_SAVEVAR_STR: {
      S32 number;
      if (gStringStack.deferredNumber(number)) {
        // `%x = f();`: a function's result still without its text (see scriptCallReturned) goes into a local
        // variable holding the script's own value as the number (what storing its text would keep), and the text
        // stays unwritten when the statement drops the value; anything else reads the text
        if (curVar && curVar->type <= VariableDictionary::Entry::TypeInternalString && curVar->name &&
            curVar->name[0] != '$' && wordOpcode(codeWords[ip]) == OP_STR_TO_NONE) {
          curVar->holdWholeNumber(number);
          ip++; // the StrToNone
          NEXT();
        }
        gStringStack.settle();
      }
      if (curVar)
        curVar->setStringValue(gStringStack.getStringValue());
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths)
        ip++; // the StrToNone that follows does nothing
      NEXT();
    }

    case OP_SETCUROBJECT:
    L_OP_SETCUROBJECT: {
      const char* value = gStringStack.getStringValue();
      if (wordOpcode(codeWords[ip]) != OP_SETCURFIELD) {
        // the object of a "->" look-up
        holdObject(act, std::strchr(value, ' ') ? nullptr : Sim::findObject(value));
        holdPendingOwner(act);
        NEXT();
      }
      if (gScriptFastPaths) {
        bool handled;
        SimObject* object = findObjectByIdText(value, handled);
        if (!handled)
          object = std::strchr(value, ' ') ? nullptr : Sim::findObject(value);
        holdObject(act, object);
        if (act->curObject && ip + 3 < codeEnd) {
          // A field of it named without an index and then stored or loaded: done in one step (the object's
          // text stays written as before; opcodes are checked, so a breakpoint is never stepped over).
          const U32 then = wordOpcode(codeWords[ip + 2]);
          if (then == OP_TERMINATE_REWIND_STR && wordOpcode(codeWords[ip + 3]) == OP_SAVEFIELD_STR)
            goto storeFieldOfFoundObject;
          if (then >= OP_LOADFIELD_UINT && then <= OP_LOADFIELD_STR)
            goto loadFieldOfFoundObject;
        }
        NEXT();
      }
      holdObject(act, std::strchr(value, ' ') ? nullptr : Sim::findObject(value));
      NEXT();
    }
    storeFieldOfFoundObject: {
      // curObject was just found and ip is at a SetCurField (no index) followed by TerminateRewindStr and
      // SaveFieldStr: the value on the string stack is stored into the field in one step.
      act->prevField = act->curField;
      shiftFieldIndex();
      act->curField = codeToSTE(codeWords[ip + 1]);
      storeFieldOfHeldObject(this, codeWords[ip], act->curObject, act->curField);
      ip += 4;
      if (ip < codeEnd && wordOpcode(codeWords[ip]) == OP_STR_TO_NONE)
        ip++; // the drop of the stored value does nothing
      NEXT();
    }
    loadFieldOfFoundObject: {
      // curObject was just found and ip is at a SetCurField (no index) followed by a LoadField*: the field is
      // read in one step.
      act->prevField = act->curField;
      shiftFieldIndex();
      act->curField = codeToSTE(codeWords[ip + 1]);
      const U32 load = wordOpcode(codeWords[ip + 2]);
      const CodeWord fieldWord = codeWords[ip];
      ip += 3;
      // a field stored as a whole number gives that number without a parse; read as text, its text is written
      // with the number's note, so that passing it on takes the number along as well
      S32 number;
      bool haveNumber;
      const char* fieldText = SimObjectFieldNumbers::readPlainOf(
          act->curObject, act->curField, knownEntryOfSite(this, fieldWord, act->curObject, act->curField), number,
          haveNumber);
      if (load == OP_LOADFIELD_STR) {
        if (haveNumber)
          gStringStack.setIntValue(number);
        else
          gStringStack.setStringValue(fieldText);
      } else if (load == OP_LOADFIELD_FLT) {
        PUSH_FLT(haveNumber ? F64(number) : textToF64(fieldText));
      } else {
        PUSH_INT(S64(haveNumber ? U32(number) : textToU32(fieldText)));
      }
      NEXT();
    }
    case OP_SETCUROBJECT_NEW:
    L_OP_SETCUROBJECT_NEW:
      refreshHeldObjects(act);
      act->curObject = act->curNewObject;
      act->curObjectId = act->curObject ? act->curObject->getId() : 0;
      NEXT();
    case OP_SETCUROBJECT_INTERNAL:
    L_OP_SETCUROBJECT_INTERNAL: {
      const bool recursive = U32(codeWords[ip++]) != 0;
      S64 found = 0;
      // the object the look-up started with (the name's code may have held others since, or deleted it)
      SimObject* owner;
      if (act->pendingOwnerCount) {
        const SimObjectId ownerId = act->pendingOwners[--act->pendingOwnerCount];
        owner = ownerId ? Sim::findObjectById(ownerId) : nullptr;
      } else {
        refreshHeldObjects(act);
        owner = act->curObject;
      }
      if (owner) {
        if (SimSet* set = dynamic_cast<SimSet*>(owner)) {
          SimObject* member = set->findObjectByInternalName(gStringStack.getStringValue(), recursive);
          found = member ? S64(member->getId()) : 0;
        } else {
          Con::errorf(ConsoleLogEntry::Script, "%s: Attempt to use -> on non-group %s of class %s.",
                      getFileLine(ip - 2), owner->getName() ? owner->getName() : "", owner->getClassName());
        }
      }
      PUSH_INT(found);
      NEXT();
    }

    case OP_SETCURFIELD:
    L_OP_SETCURFIELD:
      act->prevField = act->curField;
      if (gScriptFastPaths) {
        // the indexes are read only as texts: copying up to the terminator is enough (mostly none at all)
        shiftFieldIndex();
      } else {
        std::memcpy(gPrevFieldIndex, gCurFieldIndex, FieldIndexSize);
        gCurFieldIndex[0] = 0;
      }
      act->curField = codeToSTE(codeWords[ip++]);
      NEXT();
    case OP_SETCURFIELD_ARRAY:
    L_OP_SETCURFIELD_ARRAY: {
      const char* index = gStringStack.getStringValue();
      if (gScriptFastPaths) {
        // the index is read only as text: copying up to its end is enough (strncpy pads the whole buffer)
        U32 length = 0;
        for (; length < FieldIndexSize - 1 && index[length]; length++)
          gCurFieldIndex[length] = index[length];
        gCurFieldIndex[length] = 0;
        NEXT();
      }
      std::strncpy(gCurFieldIndex, index, FieldIndexSize - 1);
      gCurFieldIndex[FieldIndexSize - 1] = 0;
      NEXT();
    }

    case OP_LOADFIELD_UINT:
    L_OP_LOADFIELD_UINT:
    case OP_LOADFIELD_FLT:
    L_OP_LOADFIELD_FLT:
    case OP_LOADFIELD_STR:
    L_OP_LOADFIELD_STR: {
      const char* value;
      refreshHeldObjects(act);
      if (act->curObject) {
        if (gScriptFastPaths && !gCurFieldIndex[0])
          value = act->curObject->getDataFieldPlain(act->curField);
        else
          value = act->curObject->getDataField(act->curField, gCurFieldIndex[0] ? gCurFieldIndex : nullptr);
      } else {
        const char* whole =
            (act->prevObject && act->prevField)
                ? act->prevObject->getDataField(act->prevField, gPrevFieldIndex[0] ? gPrevFieldIndex : nullptr)
                : gStringStack.getStringValue();
        getComponent(whole, componentIndex(act->curField), fieldValue);
        value = fieldValue;
      }
      if (instruction == OP_LOADFIELD_UINT)
        PUSH_INT(S64(textToU32(value)));
      else if (instruction == OP_LOADFIELD_FLT)
        PUSH_FLT(textToF64(value));
      else
        gStringStack.setStringValue(value);
      NEXT();
    }

    case OP_SAVEFIELD_UINT:
    L_OP_SAVEFIELD_UINT:
    case OP_SAVEFIELD_FLT:
    L_OP_SAVEFIELD_FLT:
    case OP_SAVEFIELD_STR:
    L_OP_SAVEFIELD_STR: {
      if (instruction == OP_SAVEFIELD_UINT) {
        NEED_INT(1);
        gStringStack.setIntValue(S32(U32(U64(gIntStack[gIntTop]))));
      } else if (instruction == OP_SAVEFIELD_FLT) {
        NEED_FLT(1);
        gStringStack.setFloatValue(gFloatStack[gFltTop]);
      }
      const char* value = gStringStack.getStringValue();
      refreshHeldObjects(act);
      if (act->curObject) {
        if (gScriptFastPaths && !gCurFieldIndex[0])
          act->curObject->setDataFieldPlain(act->curField, value, U32(std::strlen(value)));
        else
          act->curObject->setDataField(act->curField, gCurFieldIndex[0] ? gCurFieldIndex : nullptr, value);
      } else {
        const S32 index = componentIndex(act->curField);
        if (index >= 0) {
          if (act->prevObject && act->prevField) {
            const char* whole =
                act->prevObject->getDataField(act->prevField, gPrevFieldIndex[0] ? gPrevFieldIndex : nullptr);
            if (setComponent(whole, index, value, fieldValue))
              act->prevObject->setDataField(act->prevField, gPrevFieldIndex[0] ? gPrevFieldIndex : nullptr, fieldValue);
          } else if (curVar) {
            if (setComponent(curVar->getStringValue(), index, value, fieldValue))
              curVar->setStringValue(fieldValue);
          }
        }
        act->prevObject = nullptr;
      }
      NEXT();
    }

    case OP_STR_TO_UINT:
    L_OP_STR_TO_UINT:
      PUSH_INT(S64(textToU32(gStringStack.getStringValue())));
      NEXT();
    case OP_STR_TO_FLT:
    L_OP_STR_TO_FLT:
      PUSH_FLT(textToF64(gStringStack.getStringValue()));
      NEXT();
    case OP_STR_TO_NONE:
    L_OP_STR_TO_NONE:
      NEXT();
    case OP_FLT_TO_UINT:
    L_OP_FLT_TO_UINT: {
      NEED_FLT(1);
      const F64 value = gFloatStack[gFltTop--];
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths) {
        // The integer operation that follows (marked at load time only before one, with no break position at it)
        // takes the converted value as its left operand and works on its right operand in place, without the push
        // and pop in between.
        const S64 left = floatToS64(value);
        curWord = codeWords[ip++];
        instruction = U32(curWord);
        NEED_INT(1);
        S64& right = gIntStack[gIntTop];
        right = integerOperation(instruction, left, right);
        NEXT();
      }
      PUSH_INT(floatToS64(value));
      NEXT();
    }
    case OP_FLT_TO_STR:
    L_OP_FLT_TO_STR:
      NEED_FLT(1);
      FLOAT_TEXT_OR_RESULT(gFloatStack[gFltTop--]);
      NEXT();
    case OP_FLT_TO_NONE:
    L_OP_FLT_TO_NONE:
      NEED_FLT(1);
      gFltTop--;
      NEXT();
    case OP_UINT_TO_FLT:
    L_OP_UINT_TO_FLT: {
      NEED_INT(1);
      const S64 value = gIntStack[gIntTop--];
      PUSH_FLT(F64(value));
      NEXT();
    }
    case OP_UINT_TO_STR:
    L_OP_UINT_TO_STR:
      NEED_INT(1);
      uintText = S32(U32(U64(gIntStack[gIntTop--])));
    uintTextOfResult:
      gStringStack.setIntValue(uintText);
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths) {
        // `%obj.field = <integer expression>` (the store's shape marked at load time, no break position in it)
        // with the object held by id in a local variable whose slot is filled, and a dynamic field of that name
        // already there: the number's text just written is stored into the field here, as the steps after it
        // would store it (AdvanceStr, the variable's SetCurVar and LoadVarStr, SetCurObject, SetCurField,
        // TerminateRewindStr, SaveFieldStr), and they are stepped over; the interpreter's state and the string
        // stack end as they leave them (the number's text the current value).
        const CodeWord lookup = codeWords[ip + 1];
        const U32 lookupExtra = wordExtra(lookup);
        VariableDictionary::Entry* const holder = !(lookupExtra & kGlobalSite) ? FILLED_SLOT(lookup) : nullptr;
        // (a short number's text was just written with its note, which the store takes along)
        const S32 number = uintText;
        U64 bytes, mask;
        if (holder && holder->type == VariableDictionary::Entry::TypeInternalInt && holder->ival >= 0 &&
            gStringStack.canAdvance() && ScriptNumbers::isShortDecimal(number)) {
          gStringStack.numberNoteOfLastWrite(bytes, mask);
          SimObject* const object = findObjectByIdCached(U32(holder->ival));
          const StringTableEntry field = codeToSTE(codeWords[ip + 6]);
          SimFieldDictionary::Entry* const entry =
              object ? knownEntryOfSite(this, codeWords[ip + 5], object, field) : nullptr;
          if (entry && SimObjectFieldNumbers::storeNumber(entry, gStringStack.getLength(), number, bytes, mask)) {
            BECOME_CURRENT_VARIABLE(holder);
            holdObject(act, object);
            act->prevField = act->curField;
            shiftFieldIndex();
            act->curField = field;
            ip += 9;
            if (ip < codeEnd && wordOpcode(codeWords[ip]) == OP_STR_TO_NONE)
              ip++; // the drop of the stored value does nothing
          }
        }
      }
      NEXT();
    case OP_UINT_TO_NONE:
    L_OP_UINT_TO_NONE:
      NEED_INT(1);
      gIntTop--;
      NEXT();

    case OP_LOADIMMED_UINT:
    L_OP_LOADIMMED_UINT:
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths)
        goto variableIntOpConstant;
      PUSH_INT(S64(U32(codeWords[ip++])));
      NEXT();
    variableIntOpConstant: {
      // `%v op constant` of an integer operation (marked at load time): the constant, the SetCurVar of %v, its
      // LoadVarUInt and the operation in one step, once the variable's slot is filled
      VariableDictionary::Entry* const var = FILLED_SLOT(codeWords[ip + 1]);
      if (!var) {
        PUSH_INT(S64(U32(codeWords[ip++])));
        NEXT();
      }
      BECOME_CURRENT_VARIABLE(var);
      const S64 left = S64(var->getIntValue());
      const S64 right = S64(U32(codeWords[ip]));
      instruction = wordOpcode(codeWords[ip + 4]);
      ip += 5;
      const S64 result = integerOperation(instruction, left, right);
      if (wordOpcode(codeWords[ip]) == OP_UINT_TO_STR) {
        // the result wanted as text (a field's or an argument's value): made at once, not through the stack
        curWord = codeWords[ip++];
        uintText = S32(U32(U64(result)));
        goto uintTextOfResult;
      }
      PUSH_INT(result);
      NEXT();
    }
    case OP_LOADIMMED_FLT:
    L_OP_LOADIMMED_FLT:
      if ((wordExtra(curWord) & kAbsorbNext) && gScriptFastPaths)
        goto variableOpConstant;
      PUSH_FLT(curFloats[U32(codeWords[ip++])]);
      NEXT();
    variableOpConstant: {
      // `%v op constant` (marked at load time): the constant, the SetCurVar of %v, its LoadVarFlt and the
      // arithmetic or compare after it in one step, once the variable's slot is filled. As the LoadVarFlt's own
      // marks say, the arithmetic's result may also be saved back into %v, and a compare may take its jump.
      VariableDictionary::Entry* const var = FILLED_SLOT(codeWords[ip + 1]);
      if (!var) {
        PUSH_FLT(curFloats[U32(codeWords[ip++])]);
        NEXT();
      }
      BECOME_CURRENT_VARIABLE(var);
      // the variable is read first: nothing else needs to be kept across a text it may have to read
      const F64 left = F64(var->getFloatValue());
      const F64 right = curFloats[U32(codeWords[ip])];
      const U32 loadMarks = wordExtra(codeWords[ip + 3]);
      curWord = codeWords[ip + 4];
      instruction = U32(curWord);
      ip += 5;
      if (instruction >= OP_ADD && instruction <= OP_DIV) {
        const F64 result = floatArithmetic(instruction, left, right);
        if (loadMarks & (kSaveAfter | kSaveSameAfter)) {
          // (with kSaveSameAfter the look-up of %v's own name before the save is stepped over)
          if (loadMarks & kSaveSameAfter)
            ip += 2;
          curWord = codeWords[ip++];
          var->setFloatValue(toF32(result));
          if (wordExtra(curWord) & kAbsorbNext) {
            ip++; // the FltToNone after the save
            if (wordExtra(curWord) & kTestAfter) {
              // A loop's `%i++` and its test `%i < n` (marked at load time): the test's `%v op constant` step
              // with its jump runs here, with the variable in hand, unless a breakpoint stands on it.
              const CodeWord test = codeWords[ip];
              if (wordOpcode(test) == OP_LOADIMMED_FLT) {
                SPEND_INSTRUCTION();
                const F64 value = F64(var->getFloatValue());
                const F64 bound = curFloats[U32(codeWords[ip + 1])];
                const U32 compare = wordOpcode(codeWords[ip + 5]);
                const bool truth = compare == OP_CMPLT ? value < bound : compareFloats(compare, value, bound);
                ip = truth == (wordOpcode(codeWords[ip + 6]) == OP_JMPIF) ? U32(codeWords[ip + 7]) : ip + 8;
              }
            }
            NEXT();
          }
        }
        if (U32(codeWords[ip]) == OP_FLT_TO_STR) {
          // the result is wanted as text (an argument, a result): written at once instead of through the stack
          ip++;
          FLOAT_TEXT_OR_RESULT(result);
          NEXT();
        }
        PUSH_FLT(result);
        NEXT();
      }
      const bool truth = compareFloats(instruction, left, right);
      if (wordExtra(curWord) & kAbsorbNext) {
        const bool jumpIfTrue = wordOpcode(codeWords[ip]) == OP_JMPIF;
        ip = truth == jumpIfTrue ? U32(codeWords[ip + 1]) : ip + 2;
        NEXT();
      }
      PUSH_INT(truth ? 1 : 0);
      NEXT();
    }
    case OP_TAG_TO_STR:
    L_OP_TAG_TO_STR: {
      rewriteOpcode(ip - 1, OP_LOADIMMED_STR);
      char* text = const_cast<char*>(curStrings) + U32(codeWords[ip]);
      if (text[0] != 1) {
        const U32 id = NetStringTable::addGlobalString(text);
        text[0] = 1;
        std::snprintf(text + 1, 7, "%u", id);
      }
      gStringStack.setStringValue(text);
      ip++;
      NEXT();
    }
    case OP_LOADIMMED_STR:
    L_OP_LOADIMMED_STR:
      gStringStack.setStringValue(curStrings + U32(codeWords[ip++]));
      NEXT();
    case OP_DOCBLOCK_STR:
    L_OP_DOCBLOCK_STR: {
      const char* text = curStrings + U32(codeWords[ip++]);
      const char* tag = std::strstr(text, "@class");
      if (!tag) {
        tag = std::strstr(text, "\\class");
      }
      if (tag) {
        // skip the tag word and one character after it, then take the class name
        const char* p = tag + (tag[0] == '@' ? 6 : 6);
        if (*p)
          p++;
        size_t len = 0;
        while (p[len] && p[len] != ' ' && p[len] != '\n' && len < DocClassNameSize - 1)
          len++;
        std::memcpy(act->pendingClassName, p, len);
        act->pendingClassName[len] = 0;
        act->pendingClassDoc = p + len;
      } else {
        act->pendingDoc = text;
      }
      NEXT();
    }
    case OP_LOADIMMED_IDENT:
    L_OP_LOADIMMED_IDENT: {
      StringTableEntry ident = codeToSTE(codeWords[ip++]);
      gStringStack.setStringValue(ident ? ident : "");
      NEXT();
    }

    case OP_CALLFUNC_RESOLVE:
    L_OP_CALLFUNC_RESOLVE:
    case OP_CALLFUNC:
    L_OP_CALLFUNC: {
      StringTableEntry fnName = codeToSTE(codeWords[ip]);
      const U32 callType = U32(codeWords[ip + 2]);
      const U32 callIp = ip - 1;
      Namespace::Entry* entry = nullptr;

      if (callType == 0) {
        CallSite* site = nullptr;
        if (instruction == OP_CALLFUNC && (codeWords[ip + 2] & kBoundMark))
          site = reinterpret_cast<CallSite*>(uintptr_t(codeWords[ip + 1]));
        if (site) {
          const U32 sequence = namespaceSequence();
          if (site->sequence != sequence) {
            site->entry = resolveFunction(site->nsName, fnName);
            site->sequence = namespaceSequence();
            site->plainStart = plainCallStart(this, site->entry);
          }
          entry = site->entry;
        } else {
          StringTableEntry nsName = codeToSTE(codeWords[ip + 1]);
          entry = resolveFunction(nsName, fnName);
          if (entry) {
            // bind the call site
            site = new CallSite{nsName, entry, namespaceSequence()};
            site->plainStart = plainCallStart(this, entry);
            callSites()[this].push_back(site);
            codeWords[ip + 1] = CodeWord(reinterpret_cast<uintptr_t>(site));
            codeWords[ip + 2] = CodeWord(callType) | kBoundMark;
            codeWords[callIp] = OP_CALLFUNC;
          }
        }
        if (!entry) {
          OPEN_NUMBER_CALL_FRAME();
          const char* nsName =
              site ? (site->nsName ? site->nsName : "") : (codeToSTE(codeWords[ip + 1]) ? codeToSTE(codeWords[ip + 1]) : "");
          Con::warnf(ConsoleLogEntry::General, "%s: Unable to find function %s%s%s", getFileLine(callIp), nsName,
                     nsName[0] ? "::" : "", fnName);
          gStringStack.popFrame();
          gStringStack.setStringValue("");
          ip += 3;
          break;
        }
        if (site && site->plainStart && !act->noCalls && !gEvalState.traceOn && !gDebuggerReportsCalls &&
            gExecDepth < MaxExecDepth) {
          // A plain function of this block whose variables its record holds (the usual script function, known
          // when the site found it): it starts here in the next record, with only what such a body uses set up,
          // its parameters bound straight from the arguments on the string stack (no argument vector is made), or
          // for a number call (numberCall, see gNumberCallBase) from the float stack, with no string stack frame.
          const U32 start = site->plainStart;
          const U32 calleeSlots = wordExtra(codeWords[start - 1]) & kFunctionSlotMask;
          if (act[1].locals.ownedCapacity >= calleeSlots) {
            NOTE_CALL_IN_FRAME();
            const U32 paramCount = U32(codeWords[start + 5]);
            // the arguments of a call marked kNumberCall are still on the float stack (see gNumberCallBase)
            const S32 numberCall = gNumberCallBase;
            gNumberCallBase = -1;
            U32 wanted;
            if (numberCall >= 0) {
              wanted = gFltTop - U32(numberCall);
            } else {
              wanted = gStringStack.getPushedCount();
              if (wanted > StringStack::MaxArgs)
                wanted = StringStack::MaxArgs;
            }
            if (wanted > paramCount)
              wanted = paramCount;
            SAVE_CALLER_FOR_PLAIN_CALL();
            if (numberCall >= 0) {
#if !defined(VORANT_FUZZ)
              // A function whose whole body is number work, calling only such functions, runs as its number
              // form when it can (see numberForms.h): the result comes back as a number returned without its text.
              if (NumberForms::mayHaveForm(site->numberForm, namespaceSequence())) {
                const NumberFormRun ran = runNumberForm(site, entry, numberCall, returnedNumber, callResult);
                if (ran != NumberFormRun::NotRun) {
                  ip += 3;
                  if (ran == NumberFormRun::Number)
                    goto numberCameBack;
                  gUnframedReturn = true;
                  goto scriptCallReturned;
                }
              }
#endif
              // A number call of the function the next record last started so (a recursive function calls
              // itself so): everything that depends on the function alone is still in place, and the rest is
              // done here, in the loop. Anything else goes through enterNumberCall.
              REPEATED_NUMBER_CALL(entry, namespaceSequence());
              act = enterNumberCall(act, fnName, entry, wanted, callArgv, numberCall);
            } else {
              act = enterPlainCall(act, fnName, entry, wanted, callArgv);
            }
            RUN_PLAIN_CALLEE_BODY(start, paramCount, calleeSlots);
          }
        }
      } else if (callType == 1 && gScriptFastPaths && (codeWords[ip + 2] & kBoundMark) && !act->noCalls &&
                 !gEvalState.traceOn && !gDebuggerReportsCalls && gExecDepth < MaxExecDepth) {
        // A plain method of this block called on an object given by its id as a number (`%obj.m(...)` with %obj
        // holding the id), found by this site on the object's namespace last time and still current: it starts
        // as a plain function does, %this bound to the id as a number (its text written only when read), the
        // object looked up once, no argument vector made; a call marked kNumberCall binds its arguments from the
        // float stack, with no string stack frame. Anything else goes the usual way below.
        const CallSite* const site = reinterpret_cast<const CallSite*>(uintptr_t(codeWords[ip + 1]));
        const S32 numberCall = gNumberCallBase;
        U32 pushed;
        S32 objectId = -1;
        if (numberCall >= 0) {
          pushed = gFltTop - U32(numberCall);
          if (pushed != 0)
            objectId = S32(gFloatStack[numberCall + 1]);
        } else {
          const U32 base = gStringStack.argumentBase();
          pushed = gStringStack.getPushedCount();
          if (pushed == 0 || !gStringStack.pendingNumberAt(base, objectId))
            objectId = -1;
        }
        if (site->plainStart && objectId >= 0) {
          SimObject* const object = findObjectByIdCached(U32(objectId));
          const U32 start = site->plainStart;
          const U32 calleeSlots = wordExtra(codeWords[start - 1]) & kFunctionSlotMask;
          if (object && object->getNamespace() == site->objectNs && site->sequence == namespaceSequence() &&
              !object->routesMethods() && act[1].locals.ownedCapacity >= calleeSlots) {
            NOTE_CALL_IN_FRAME();
            const U32 paramCount = U32(codeWords[start + 5]);
            U32 wanted = pushed;
            if (wanted > StringStack::MaxArgs)
              wanted = StringStack::MaxArgs;
            if (wanted > paramCount)
              wanted = paramCount;
            SAVE_CALLER_FOR_PLAIN_CALL();
            gEvalState.thisObject = object;
            if (numberCall >= 0) {
              gNumberCallBase = -1;
              // A number call of the method the next record last started so (a loop calling one method):
              // what depends on the method alone is still in place, and the rest is done here, in the loop, as
              // enterNumberCall would do it.
              REPEATED_NUMBER_CALL(site->entry, site->sequence);
              act = enterNumberCall(act, fnName, site->entry, wanted, callArgv, numberCall);
            } else {
              act = enterPlainCall(act, fnName, site->entry, wanted, callArgv);
            }
            RUN_PLAIN_CALLEE_BODY(start, paramCount, calleeSlots);
          }
        }
      }
      // (a number call going the usual way: its frame and arguments are pushed now)
      OPEN_NUMBER_CALL_FRAME();

      NOTE_CALL_IN_FRAME();

      // numbers pushed without their text stay so for a script function of this block called in this loop, which
      // binds them as numbers; for anything else their texts are written first
      U32 callArgc;
      gStringStack.getArgcArgvUnwritten(fnName, &callArgc, callArgv, false);

      SimObject* const saveThis = gEvalState.thisObject;
      bool isMethod = false;
      bool routedCall = false;
      if (callType == 1) {
        isMethod = true;
        SimObject* object = nullptr;
        if (callArgc > 1) {
          bool handled = false;
          S32 pendingId;
          if (gStringStack.pendingArgument(0, callArgv[1], pendingId)) {
            // an id pushed as a number: what the lookup of its text gives
            if (pendingId >= 0) {
              object = findObjectByIdCached(U32(pendingId));
              handled = true;
            } else {
              gStringStack.writePendingArguments();
            }
          }
          if (handled) {
          } else if (gScriptFastPaths) {
            object = lastObjectByIdText(callArgv[1]);
            if (object)
              handled = true;
            else
              object = findObjectByIdText(callArgv[1], handled);
          }
          if (!handled)
            object = Sim::findObject(callArgv[1]);
        }
        if (!object) {
          gStringStack.writePendingArguments();
          Con::warnf(ConsoleLogEntry::General, "%s: Unable to find object: '%s' attempting to call function '%s'",
                     getFileLine(callIp), callArgc > 1 ? callArgv[1] : "", fnName);
          gStringStack.popFrame();
          gStringStack.setStringValue("");
          ip += 3;
          break;
        }
        gEvalState.thisObject = object;
        if (object->routesMethods() && !act->noCalls) [[unlikely]] {
          gStringStack.writePendingArguments();
          const S32 routed = routeMethodCall(object, fnName, callArgc, callArgv);
          if (routed < 0) {
            // the routed calls deleted the object: its own method is not looked for
            gStringStack.popFrame();
            gStringStack.setStringValue("");
            gEvalState.thisObject = saveThis;
            ip += 3;
            break;
          }
          routedCall = routed > 0;
        }
        Namespace* objectNs = object->getNamespace();
        if (gScriptFastPaths && objectNs) {
          const CallSite* site = (codeWords[ip + 2] & kBoundMark)
                                     ? reinterpret_cast<const CallSite*>(uintptr_t(codeWords[ip + 1]))
                                     : nullptr;
          if (site && site->objectNs == objectNs && site->sequence == namespaceSequence())
            entry = site->entry;
          else
            entry = lookupMethod(this, codeWords + ip, objectNs, fnName);
        } else
          entry = objectNs ? objectNs->lookup(fnName) : nullptr;
      } else if (callType == 2) {
        Namespace* parent = act->thisNamespace ? act->thisNamespace->mParent : nullptr;
        entry = parent ? parent->lookup(fnName) : nullptr;
      }

      if (!entry || act->noCalls) {
        if (!act->noCalls && !routedCall) {
          Con::warnf(ConsoleLogEntry::General, "%s: Unknown command %s.", getFileLine(callIp), fnName);
          if (isMethod) {
            SimObject* object = gEvalState.thisObject;
            Con::warnf(ConsoleLogEntry::General, "  Object %s(%d) %s",
                       object->getName() ? object->getName() : "", S32(object->getId()),
                       namespaceChain(object).c_str());
          }
        }
        gStringStack.popFrame();
        gStringStack.setStringValue("");
        gEvalState.thisObject = saveThis;
        ip += 3;
        break;
      }

      ip += 3;
      if (entry->mType == Namespace::Entry::ScriptFunctionType) {
        act->saveThis = saveThis;
        if (gScriptFastPaths && entry->mCode == this && entry->mFunctionOffset && !gEvalState.traceOn &&
            gExecDepth < MaxExecDepth) {
          // A function of this block runs in this loop, in the next record: the caller's state stays in its own
          // record and the callee starts as a new run would.
          act->resumeIp = ip;
          act->curVar = curVar;
          Activation* const callee = act + 1;
          callee->enter(fnName, entry->mNamespace, callArgc, callArgv, false, entry->mPackage, -1);
          callee->saveCodeBlock = this;
          callee->sameBlock = true;
          act = callee;
          ip = entry->mFunctionOffset;
          goto beginActivation;
        }
        callResult = "";
        gStringStack.writePendingArguments();
        if (entry->mFunctionOffset && entry->mCode)
          callResult = entry->mCode->exec(entry->mFunctionOffset, fnName, entry->mNamespace, callArgc, callArgv,
                                          false, entry->mPackage, -1);
        goto scriptCallReturned;
      }

      const char* nsName = entry->mNamespace && entry->mNamespace->mName ? entry->mNamespace->mName : "";
      if (entry->mToolOnly) {
        Con::errorf(ConsoleLogEntry::Script,
                    "%s: %s::%s - attempting to call tools only function from outside of tools.",
                    getFileLine(callIp), nsName, fnName);
        gStringStack.popFrame();
        gStringStack.setStringValue("");
        gEvalState.thisObject = saveThis;
        break;
      }
      // The most is checked against what the script wrote, not the MaxArgs that reach the callee: a call with
      // more arguments than the function takes is refused rather than silently cut short.
      if ((entry->mMinArgs && S32(callArgc) < entry->mMinArgs) ||
          (entry->mMaxArgs && S32(gStringStack.getPushedCount() + 1) > entry->mMaxArgs)) {
        Con::warnf(ConsoleLogEntry::Script, "%s: %s::%s - wrong number of arguments.", getFileLine(callIp), nsName,
                   fnName);
        Con::warnf(ConsoleLogEntry::Script, "%s: usage: %s", getFileLine(callIp),
                   entry->mUsage ? entry->mUsage : "");
        gStringStack.popFrame();
        gStringStack.setStringValue("");
        gEvalState.thisObject = saveThis;
        break;
      }

      // The arguments' texts: whole numbers at arguments the command reads only as numbers are handed over as
      // numbers for this call (a nested one hands over its own and puts these back).
      Con::NativeNumbers numbers;
      const Con::NativeNumbers* const outerNumbers = Con::gNativeNumbers;
      if (!entry->mNumberArgs) {
        gStringStack.writePendingArguments();
      } else {
        writeArgumentsForNative(entry->mNumberArgs, callArgc, callArgv, numbers);
        if (numbers.count)
          Con::gNativeNumbers = &numbers;
      }
      SimObject* const callThis = gEvalState.thisObject;
      const U32 next = ip < codeEnd ? U32(codeWords[ip]) : OP_COUNT;
      // A native that cannot get the memory for what it builds fails its call with a console error (one that
      // came up through a nested script run goes on up: that run's state is not whole).
      const U32 nativeDepth = gExecDepth;
#define GUARDED_NATIVE(result, failed, call)                                                                     \
  do {                                                                                                           \
    try {                                                                                                        \
      result = (call);                                                                                           \
    } catch (const std::bad_alloc&) {                                                                            \
      if (gExecDepth != nativeDepth)                                                                             \
        throw;                                                                                                   \
      Con::reportNativeOutOfMemory(nsName, fnName);                                                              \
      result = (failed);                                                                                         \
    }                                                                                                            \
  } while (0)
      switch (entry->mType) {
      case Namespace::Entry::StringCallbackType: {
        const char* result;
        GUARDED_NATIVE(result, "", entry->cb.mStringCallbackFunc(callThis, S32(callArgc), callArgv));
        Con::gNativeNumbers = outerNumbers;
        gStringStack.clearFunctionOffset();
        CATCH_UNWIND();
        gStringStack.popFrame();
        gStringStack.setStringValue(result ? result : "");
        break;
      }
      case Namespace::Entry::IntCallbackType:
      case Namespace::Entry::BoolCallbackType: {
        S64 result;
        if (entry->mType == Namespace::Entry::IntCallbackType)
          GUARDED_NATIVE(result, 0, entry->cb.mIntCallbackFunc(callThis, S32(callArgc), callArgv));
        else
          GUARDED_NATIVE(result, 0, entry->cb.mBoolCallbackFunc(callThis, S32(callArgc), callArgv) ? 1 : 0);
        Con::gNativeNumbers = outerNumbers;
        gStringStack.clearFunctionOffset();
        CATCH_UNWIND();
        gStringStack.popFrame();
        if (next == OP_STR_TO_UINT) {
          ip++;
          PUSH_INT(result);
        } else if (next == OP_STR_TO_FLT) {
          ip++;
          PUSH_FLT(F64(result));
        } else if (next == OP_STR_TO_NONE) {
          ip++;
        } else {
          gStringStack.setIntValue(S32(result));
        }
        break;
      }
      case Namespace::Entry::FloatCallbackType: {
        F64 result;
        GUARDED_NATIVE(result, 0.0, entry->cb.mFloatCallbackFunc(callThis, S32(callArgc), callArgv));
        Con::gNativeNumbers = outerNumbers;
        gStringStack.clearFunctionOffset();
        CATCH_UNWIND();
        gStringStack.popFrame();
        if (next == OP_STR_TO_UINT) {
          ip++;
          PUSH_INT(floatToS64(result));
        } else if (next == OP_STR_TO_FLT) {
          ip++;
          PUSH_FLT(result);
        } else if (next == OP_STR_TO_NONE) {
          ip++;
        } else {
          gStringStack.setFloatValue(result);
        }
        break;
      }
      case Namespace::Entry::VoidCallbackType: {
        bool called;
        GUARDED_NATIVE(called, false, (entry->cb.mVoidCallbackFunc(callThis, S32(callArgc), callArgv), true));
        (void)called;
        Con::gNativeNumbers = outerNumbers;
        gStringStack.clearFunctionOffset();
        CATCH_UNWIND();
        if (next != OP_STR_TO_NONE)
          Con::warnf(ConsoleLogEntry::General, "%s: Call to %s in %s uses result of void function call.",
                     getFileLine(callIp), fnName, act->runningName);
        gStringStack.popFrame();
        gStringStack.setStringValue("");
        break;
      }
#undef GUARDED_NATIVE
      default:
        Con::gNativeNumbers = outerNumbers;
        gStringStack.popFrame();
        gStringStack.setStringValue("");
        break;
      }
      gEvalState.thisObject = saveThis;
      NEXT();
    }

    case OP_ADVANCE_STR:
    L_OP_ADVANCE_STR:
      STR_OK(gStringStack.advance());
      NEXT();
    case OP_ADVANCE_STR_APPENDCHAR:
    L_OP_ADVANCE_STR_APPENDCHAR:
      STR_OK(gStringStack.advanceChar(char(U32(codeWords[ip++]))));
      NEXT();
    case OP_ADVANCE_STR_COMMA:
    L_OP_ADVANCE_STR_COMMA:
      STR_OK(gStringStack.advanceChar('_'));
      NEXT();
    case OP_ADVANCE_STR_NUL:
    L_OP_ADVANCE_STR_NUL:
      STR_OK(gStringStack.advanceChar(0));
      NEXT();
    case OP_REWIND_STR:
    L_OP_REWIND_STR:
      gStringStack.rewind();
      NEXT();
    case OP_TERMINATE_REWIND_STR:
    L_OP_TERMINATE_REWIND_STR:
      gStringStack.rewindTerminate();
      NEXT();
    case OP_COMPARE_STR:
    L_OP_COMPARE_STR: {
      const bool equal = gStringStack.compare();
      PUSH_INT(equal ? 1 : 0);
      NEXT();
    }
    case OP_PUSH:
    L_OP_PUSH:
      STR_OK(gStringStack.advanceChar(0));
      NEXT();
    case OP_PUSH_FRAME:
    L_OP_PUSH_FRAME:
      if ((wordExtra(curWord) & kNumberCall) && gScriptFastPaths) {
        // a call whose arguments are all numbers: its frame waits (see gNumberCallBase)
        gNumberCallBase = S32(gFltTop);
        if (!(wordExtra(curWord) & kVariableArgument))
          NEXT();
        // Its leading arguments that are local variables holding short whole numbers (`%obj.m(%n)`: a look-up
        // marked kPushAfter, its LoadVarStr and Push) are kept on the float stack here, one after another, as
        // their look-ups would keep them; the first argument that is anything else goes on step by step.
        VariableDictionary::Entry* argument = nullptr;
        while (wordOpcode(codeWords[ip]) == OP_SETCURVAR &&
               (wordExtra(codeWords[ip]) & (kPushAfter | kGlobalSite)) == kPushAfter &&
               gFltTop + 1 < FloatStackSize) {
          VariableDictionary::Entry* const var = FILLED_SLOT(codeWords[ip]);
          if (!var || var->type != VariableDictionary::Entry::TypeInternalInt ||
              !ScriptNumbers::isShortDecimal(var->ival))
            break;
          SPEND_INSTRUCTION();
          gFloatStack[++gFltTop] = F64(var->ival);
          argument = var;
          ip += 4; // SetCurVar and its name, LoadVarStr, Push
        }
        if (argument)
          BECOME_CURRENT_VARIABLE(argument);
        NEXT();
      }
      STR_OK(gStringStack.pushFrame());
      NEXT();
    keepNumberArgument:
      // an argument of the open number call: kept on the float stack as the number, its Push stepped over
      ip++;
      PUSH_FLT(numberArgument);
      NEXT();

    case OP_BREAK:
    L_OP_BREAK: {
      if (gEvalState.stack.size()) {
        gEvalState.stack.last()->code = this;
        gEvalState.stack.last()->ip = ip - 1;
      }
      U32 line, saved;
      findBreakLine(ip - 1, line, saved);
      if ((saved >= OP_COUNT && saved != OP_NUMERIC_RUN) || saved == OP_BREAK)
        goto execFinished;
      if (line && TelDebugger)
        TelDebugger->executionStopped(this, line);
      instruction = saved;
      goto breakContinue;
    }

    L_OP_NUMERIC_RUN: {
      // A translated run of number-only instructions (see numericRuns.h): its variables are found through their
      // slots, its registers are the stack entries from the lowest one it reads, and its steps run one after
      // another without going back to the dispatch. A variable not found yet or stacks without room for its
      // registers: the compiled words run instead, one by one.
      using namespace NumericRuns;
      const Run& run = mNumericRuns[wordExtra(curWord)];
      VariableDictionary::Entry* vars[kMaxVariables];
      if (!gScriptFastPaths)
        goto numericRunByWords;
      {
        const Variable* variable = mNumericVariables.data() + run.firstVariable;
        for (U32 k = 0; k < run.variableCount; k++, variable++) {
          VariableDictionary::Entry* entry = nullptr;
          if (variable->global) {
            const GlobalSite& global = mGlobalSites[variable->slot];
            if (global.generation == gEvalState.globalVars.hashTable->generation)
              entry = static_cast<VariableDictionary::Entry*>(global.entry);
          } else if (variable->slot < slotCount) {
            entry = slots[variable->slot];
          }
          if (!entry)
            goto numericRunByWords;
          vars[k] = entry;
        }
      }
      if (gFltTop < run.floatsIn || gIntTop < run.intsIn || gFltTop + kMaxRegisters + 1 >= FloatStackSize ||
          gIntTop + kMaxRegisters + 1 >= IntStackSize)
        goto numericRunByWords;
      ip = runNumericSteps(run, &mNumericSteps[run.firstStep], vars, gFloatStack + (gFltTop + 1 - run.floatsIn),
                           gIntStack + (gIntTop + 1 - run.intsIn), codeWords);
      gFltTop = gFltTop - run.floatsIn + run.floatsOut;
      gIntTop = gIntTop - run.intsIn + run.intsOut;
      if (run.lastVariable != kNoVariable)
        BECOME_CURRENT_VARIABLE(vars[run.lastVariable]);
      NEXT();
    numericRunByWords:
      curWord = run.original;
      instruction = wordOpcode(curWord);
      goto* kDispatch[instruction & 127];
    }

    default:
    L_DEFAULT:
      // an unknown opcode ends the run like a return
      goto execFinished;
    }
  }

  // A script function has returned callResult to the activation that called it (from a nested exec or from a
  // later record of this loop).
scriptCallReturned:
  gEvalState.thisObject = act->saveThis;
  CATCH_UNWIND();
  if (gScriptFastPaths) {
    // a number returned without its text becomes the caller's value as it is: a caller reading it as a number
    // takes it, and its text is written only if something reads that
    // (only the steps below, a store into a variable, a statement's drop and a return leave it so: anything
    // else may read the text, which is written here)
    if (gUnframedReturn ? gStringStack.deferredNumber(returnedNumber)
                        : gStringStack.popFrameKeepingNumber(returnedNumber)) {
      gUnframedReturn = false;
    numberCameBack:
      const S32 number = returnedNumber;
      const U32 next = ip < codeEnd ? wordOpcode(codeWords[ip]) : U32(OP_COUNT);
      if (next == OP_STR_TO_FLT) {
        ip++;
        PUSH_FLT(F64(number));
      } else if (next == OP_STR_TO_UINT && number >= 0) {
        ip++;
        PUSH_INT(S64(number));
      } else if (next == OP_SETCURVAR_CREATE || next == OP_SETCURVAR) {
        // `%x = f();` with %x's slot filled: its SetCurVar, SaveVarStr and the statement's StrToNone in one step
        // (as SaveVarStr stores it: the variable takes the number)
        const CodeWord lookup = codeWords[ip];
        VariableDictionary::Entry* const var = !(wordExtra(lookup) & kGlobalSite) ? FILLED_SLOT(lookup) : nullptr;
        if (var && var->type <= VariableDictionary::Entry::TypeInternalString && ip + 3 < codeEnd &&
            wordOpcode(codeWords[ip + 2]) == OP_SAVEVAR_STR && wordOpcode(codeWords[ip + 3]) == OP_STR_TO_NONE) {
          BECOME_CURRENT_VARIABLE(var);
          var->holdWholeNumber(number);
          ip += 4;
          NEXT();
        }
        // (any other store is stepped through: SaveVarStr writes the text where it is needed)
        if (!(ip + 2 < codeEnd && wordOpcode(codeWords[ip + 2]) == OP_SAVEVAR_STR))
          gStringStack.settle();
      } else if (!(next == OP_STR_TO_NONE || next == OP_RETURN)) {
        gStringStack.settle();
      }
      NEXT();
    }
  }
  if (!gUnframedReturn)
    gStringStack.popFrame();
  gUnframedReturn = false;
  if (gScriptFastPaths) {
    // a whole number comes down as its note: its text is not read, and a caller reading it as a number takes it
    S32 number;
    if (gStringStack.setNumberFromAbove(callResult, number)) {
      if (ip < codeEnd && U32(codeWords[ip]) == OP_STR_TO_FLT) {
        ip++;
        PUSH_FLT(F64(number));
      }
      NEXT();
    }
  }
  if (gScriptFastPaths && gStringStack.setValueFromAbove(callResult)) {
    if (ip < codeEnd && U32(codeWords[ip]) == OP_STR_TO_FLT) {
      // the caller reads the result as a number: converted here instead of being dispatched (a copied text is
      // never the noted number, which came down above)
      ip++;
      PUSH_FLT(textToF64(gStringStack.getStringValue()));
    }
    NEXT();
  }
  gStringStack.setStringValue(callResult);
  NEXT();

  // A whole number is returned without its text (deferred on the string stack). A function called with its
  // arguments bound from the float stack hands it straight to its caller, which takes it as scriptCallReturned
  // takes a number (onto the float stack, into a variable, dropped): what the usual return below, resumeCaller
  // and returnedUnframed do for it, without their tests for what such a call never is (its record always runs a
  // plain body in its own frame, unknown to the debugger, with inline slots, in the same block as its caller).
  // Anything else returns the usual way.
numberReturned:
  if (act->numberCall && !gUnwinding && !gEvalState.traceOn) {
    VariableDictionary* const owned = act->ownFrame;
    const U32 frames = gEvalState.stack.size();
    if (frames && gEvalState.stack.address()[frames - 1] == owned && owned->locals &&
        gStringStack.isAtMark(act->entryMark)) {
      gEvalState.stack.setSize(frames - 1);
      owned->code = nullptr;
      owned->ip = 0;
      owned->locals = nullptr;
      gExecDepth--;
      act--;
      ip = act->resumeIp;
      slots = act->locals.slots;
      slotCount = act->locals.count;
      curStrings = act->curStrings;
      curFloats = act->curFloats;
      curVar = act->curVar;
      gEvalState.thisObject = act->saveThis;
      gStringStack.deferredNumber(returnedNumber);
      // (read as a number or stored into a local variable, the commonest cases, without the other cases' tests)
      const U32 taker = ip < codeEnd ? wordOpcode(codeWords[ip]) : U32(OP_COUNT);
      if (taker == OP_STR_TO_FLT) {
        ip++;
        PUSH_FLT(F64(returnedNumber));
        NEXT();
      }
      if (taker == OP_SETCURVAR_CREATE || taker == OP_SETCURVAR) {
        const CodeWord lookup = codeWords[ip];
        VariableDictionary::Entry* const var = !(wordExtra(lookup) & kGlobalSite) ? FILLED_SLOT(lookup) : nullptr;
        if (var && var->type <= VariableDictionary::Entry::TypeInternalString && ip + 3 < codeEnd &&
            wordOpcode(codeWords[ip + 2]) == OP_SAVEVAR_STR && wordOpcode(codeWords[ip + 3]) == OP_STR_TO_NONE) {
          BECOME_CURRENT_VARIABLE(var);
          var->holdWholeNumber(returnedNumber);
          ip += 4;
          NEXT();
        }
      }
      goto numberCameBack;
    }
  }
  goto execFinished;

#undef FAULT
#undef NEXT
#undef PUSH_INT
#undef PUSH_FLT
#undef NEED_INT
#undef NEED_FLT
#undef STR_OK
#undef INT_TEXT
#undef OPEN_NUMBER_CALL_FRAME
#undef NOTE_CALL_IN_FRAME
#undef SAVE_CALLER_FOR_PLAIN_CALL
#undef RUN_PLAIN_CALLEE_BODY
#undef REPEATED_NUMBER_CALL
#undef FLOAT_TEXT
#undef FLOAT_TEXT_OR_RESULT
#undef INT_TEXT_OR_RESULT
#undef SPEND_INSTRUCTION
#undef FILLED_SLOT
#undef BECOME_CURRENT_VARIABLE
#undef CATCH_UNWIND

execFinished:
  // The usual return of a function called in this loop: a plain body in its record's own frame, with no unwind,
  // debugger, trace or heap slots to see to, goes back to its caller's record at once. (The this object is the
  // caller's again at scriptCallReturned.)
  if (act != baseAct && act->plainBody && act->pushedOwnFrame && !gUnwinding && !act->toldDebugger &&
      !gEvalState.traceOn && !act->heapSlots) {
    // its own frame, still innermost and holding no table entries (its variables stayed in the record), is
    // popped here; any other goes the usual way
    VariableDictionary* const owned = act->ownFrame;
    const U32 frames = gEvalState.stack.size();
    if (frames && gEvalState.stack.address()[frames - 1] == owned && owned->locals) {
      gEvalState.stack.setSize(frames - 1);
      owned->code = nullptr;
      owned->ip = 0;
      owned->locals = nullptr;
    } else {
      gEvalState.popOwnedFrame(owned);
    }
    gExecDepth--;
    // a number returned without its text comes down as it is (scriptCallReturned)
    S32 number;
    callResult = gStringStack.deferredNumber(number) ? "" : gStringStack.getStringValue();
    act--;
    goto resumeCaller;
  }
  // a number returned without its text is written for whatever reads the result here
  gStringStack.settle();
  // objects still being built (an unwind, or a damaged file that never adds them) are dropped
  if (!act->plainBody)
    dropUnfinishedCreations(act);
  if (gUnwinding) {
    gIntTop = act->entryIntTop;
    gFltTop = act->entryFltTop;
    gStringStack.restore(act->entryMark);
    gStringStack.setStringValue("");
    // the unwind stops at top-level code
    if (!act->argv)
      gUnwinding = false;
  }
  gEvalState.thisObject = act->entryThis;
  if (__builtin_expect(act->toldDebugger, false) && TelDebugger)
    TelDebugger->popStackFrame();
  if (act->pushedOwnFrame)
    gEvalState.popOwnedFrame(act->ownFrame);
  else if (act->pushedFrame)
    gEvalState.popFrame();
  if (!act->argv)
    freeGlobalTables();
  else if (gEvalState.traceOn)
    traceLeaving(act->packageName, act->thisNamespace, act->runningName, gStringStack.getStringValue());
  if (!act->sameBlock) {
    setCurrentBlock(act->saveCodeBlock);
    if (act->saveCodeBlock && act->saveCodeBlock != this)
      setCurrentBlockNames(act->saveCodeBlock);
  }
  if (!act->plainBody)
    act->curNewObject = nullptr;
  gExecDepth--;
  if (gExecDepth == 0) {
    gUnwinding = false;
    if (gStringStack.isIdle())
      gStringStack.releaseRetired();
  }
  callResult = gStringStack.getStringValue();
  if (!act->sameBlock)
    releaseBlock(this);
  delete[] act->heapSlots;
  if (act != baseAct) {
    // a function called in this loop returns to its caller's record
    act--;
  resumeCaller:
    ip = act->resumeIp;
    slots = act->locals.slots;
    slotCount = act->locals.count;
    curStrings = act->curStrings;
    curFloats = act->curFloats;
    curVar = act->curVar;
    if (act[1].numberCall) [[unlikely]]
      returnedUnframed(act[1].entryMark);
    goto scriptCallReturned;
  }
  return callResult;
}
