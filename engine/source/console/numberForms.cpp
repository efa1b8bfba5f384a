// The number form of a script function (see numberForms.h): its translation from the compiled code and the loop
// that runs it.
#include "console/numberForms.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace NumberForms {

using namespace Compiler;

// (outside an unnamed namespace: Form, declared in the header, holds them)
enum Code : U8 {
  kConst,       // push value
  kParam,       // push parameter a
  kArith,       // Add, Sub, Mul, Div (a): the top is the left operand, the one below it the right
  kNeg,
  kCompare,     // CmpEq .. CmpNe (a) on the two top floats (left the top), the result pushed as an integer
  kNot,         // integer
  kNotFloat,    // float to integer
  kJumpIfNot,   // pops an integer
  kJumpIf,
  kJumpIfFloatNot,
  kJumpIfFloat,
  kJump,
  kArgument,    // the top float is the next argument of a call: a whole number of at most six digits, or give up
  kArgParam,    // parameter a pushed as the next argument
  kCall,        // callee with a arguments (the top floats); b: its result is pushed as a float, else dropped
  kReturn,      // the top float is the result
  kReturnParam, // parameter a (a whole number, as a call binds one from a number) is the result, as an integer
  kDropFloat,
  kDropInt,
  kGiveUp,      // (past the body's end)
  // the usual shapes of the steps above in one step (see fuseSteps)
  kParamArithConst,   // kConst value, kParam a, kArith b
  kParamCompareJump,  // kConst value, kParam a, kCompare b, then kJumpIf (c) or kJumpIfNot to target
};

struct Step
{
  Code code;
  U8 a = 0;
  U8 b = 0;
  U8 c = 0;
  U32 target = 0; // jumps: the step index they go to
  F64 value = 0;
  const Form* callee = nullptr;
};

struct Form
{
  enum State : U8 { Building, Ready, Failed };
  State state = Building;
  U32 params = 0;
  std::vector<Step> steps;
};

namespace {

// The forms made under the current namespace sequence and breakpoint generation, by function (looked up only,
// never walked). All go when either moves on, so a form never outlives what it was made from.
std::unordered_map<const Namespace::Entry*, std::unique_ptr<Form>> gForms;
U32 gFormsSequence = ~0u;
U32 gFormsBreaks = ~0u;

Form* formOf(Namespace::Entry* entry, CallResolver resolve);

// The most parameters a function with a form has.
constexpr U32 kMaxParams = 8;

// The interpreter's test of a float that setFloatValue would write as an integer (below a million either way,
// not -0), which is what a number call keeps as a number and a number result returns as one.
inline bool wholeShort(F64 value, S32& whole)
{
  if (!(value > -1000000.0 && value < 1000000.0))
    return false;
  whole = S32(value);
  return F64(whole) == value && !(whole == 0 && std::signbit(value));
}

// Does the usual shapes of a few steps as one (`%n op constant`, `if (%n < constant)`) where no jump lands inside
// them. A fused step gives up wherever its steps would (it checks the room they would take).
void fuseSteps(Form& form)
{
  std::vector<Step>& steps = form.steps;
  const U32 count = U32(steps.size());
  std::vector<U8> target(count + 1, 0);
  for (const Step& step : steps)
    if (step.code >= kJumpIfNot && step.code <= kJump)
      target[step.target] = 1;
  std::vector<Step> fused;
  std::vector<U32> newIndex(count + 1, 0);
  for (U32 i = 0; i < count;) {
    newIndex[i] = U32(fused.size());
    const Step& at = steps[i];
    if (at.code == kConst && i + 2 < count && steps[i + 1].code == kParam && !target[i + 1] && !target[i + 2]) {
      const Step& third = steps[i + 2];
      if (third.code == kArith) {
        Step one;
        one.code = kParamArithConst;
        one.a = steps[i + 1].a;
        one.b = third.a;
        one.value = at.value;
        fused.push_back(one);
        i += 3;
        continue;
      }
      if (third.code == kCompare && i + 3 < count && !target[i + 3] &&
          (steps[i + 3].code == kJumpIf || steps[i + 3].code == kJumpIfNot)) {
        Step one;
        one.code = kParamCompareJump;
        one.a = steps[i + 1].a;
        one.b = third.a;
        one.c = steps[i + 3].code == kJumpIf;
        one.value = at.value;
        one.target = steps[i + 3].target;
        fused.push_back(one);
        i += 4;
        continue;
      }
    }
    fused.push_back(at);
    i++;
  }
  newIndex[count] = U32(fused.size());
  for (Step& step : fused)
    if ((step.code >= kJumpIfNot && step.code <= kJump) || step.code == kParamCompareJump)
      step.target = newIndex[step.target];
  steps.swap(fused);
}

// Translates the body of entry (a plain function of distinct parameters, see kPlainBody) into form; false when
// any of its instructions is not one a form does.
bool translate(Namespace::Entry* entry, Form& form, CallResolver resolve)
{
  if (entry->mType != Namespace::Entry::ScriptFunctionType || !entry->mCode || !entry->mFunctionOffset)
    return false;
  const CodeBlock* const block = entry->mCode;
  const U32 start = entry->mFunctionOffset;
  if (!block->mSlotsAssigned || start + 6 > block->codeSize)
    return false;
  const CodeWord* const code = block->code;
  const U32 declExtra = wordExtra(code[start - 1]);
  if ((declExtra & (kDistinctParams | kPlainBody)) != (kDistinctParams | kPlainBody))
    return false;
  const U64 params = code[start + 5];
  const U64 end = code[start + 4];
  if (params > kMaxParams || start + 6 + params > end || end > block->codeSize)
    return false;
  form.params = U32(params);
  const U32 body = start + 6 + U32(params);

  std::vector<S32> stepAt(end - body + 1, -1); // the step an instruction starts (jump targets)
  std::vector<U32> jumpTargets;                 // by step: the ip a jump goes to
  bool inCall = false;
  U32 arguments = 0;
  auto opAt = [&](U32 ip) { return ip < end ? wordOpcode(block->compiledWord(ip)) : U32(OP_COUNT); };
  auto add = [&](U32 ip, Step step) {
    stepAt[ip - body] = S32(form.steps.size());
    form.steps.push_back(step);
  };
  for (U32 ip = body; ip < end;) {
    const CodeWord word = block->compiledWord(ip);
    const U32 op = wordOpcode(word);
    if (op >= OP_COUNT || ip + 1 + kOperandCount[op] > end)
      return false; // (a breakpoint, or damaged code)
    Step step;
    U32 next = ip + 1 + kOperandCount[op];
    switch (op) {
    case OP_LOADIMMED_FLT: {
      const U64 index = code[ip + 1];
      if (index >= block->functionFloatCount)
        return false;
      step.code = kConst;
      step.value = block->functionFloats[index];
      break;
    }
    case OP_SETCURVAR: {
      // a parameter read as a float, or as a text that is pushed as an argument or returned
      const U32 extra = wordExtra(word);
      const U32 slot = extra & kSlotMask;
      if ((extra & kGlobalSite) || slot == 0 || slot > params)
        return false;
      step.a = U8(slot - 1);
      const U32 load = opAt(next);
      if (load == OP_LOADVAR_FLT) {
        step.code = kParam;
        next++;
      } else if (load == OP_LOADVAR_STR && opAt(next + 1) == OP_PUSH && inCall) {
        step.code = kArgParam;
        arguments++;
        next += 2;
      } else if (load == OP_LOADVAR_STR && opAt(next + 1) == OP_RETURN) {
        step.code = kReturnParam;
        next += 2;
      } else {
        return false;
      }
      break;
    }
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_DIV:
      step.code = kArith;
      step.a = U8(op);
      break;
    case OP_NEG:
      step.code = kNeg;
      break;
    case OP_CMPEQ:
    case OP_CMPGR:
    case OP_CMPGE:
    case OP_CMPLT:
    case OP_CMPLE:
    case OP_CMPNE:
      step.code = kCompare;
      step.a = U8(op);
      break;
    case OP_NOT:
      step.code = kNot;
      break;
    case OP_NOTF:
      step.code = kNotFloat;
      break;
    case OP_JMPIFNOT:
    case OP_JMPIF:
    case OP_JMPIFFNOT:
    case OP_JMPIFF:
    case OP_JMP: {
      // forward only: a form's body runs through once
      const U64 target = code[ip + 1];
      if (target <= ip || target >= end || inCall)
        return false;
      step.code = op == OP_JMPIFNOT ? kJumpIfNot
                  : op == OP_JMPIF  ? kJumpIf
                  : op == OP_JMPIFFNOT ? kJumpIfFloatNot
                  : op == OP_JMPIFF ? kJumpIfFloat
                                    : kJump;
      jumpTargets.resize(form.steps.size() + 1, 0);
      jumpTargets[form.steps.size()] = U32(target);
      break;
    }
    case OP_PUSH_FRAME:
      // a call whose arguments are all numbers (kNumberCall), none of them a call
      if (inCall || !(wordExtra(word) & kNumberCall))
        return false;
      inCall = true;
      arguments = 0;
      stepAt[ip - body] = S32(form.steps.size()); // (a jump to it goes on with the call's first step)
      ip = next;
      continue;
    case OP_FLT_TO_STR:
      if (opAt(next) == OP_PUSH && inCall) {
        step.code = kArgument;
        arguments++;
      } else if (opAt(next) == OP_RETURN && !inCall) {
        step.code = kReturn;
      } else {
        return false;
      }
      next++;
      break;
    case OP_CALLFUNC_RESOLVE:
    case OP_CALLFUNC: {
      if (!inCall || U32(code[ip + 3]) != 0 || arguments > 255)
        return false;
      Namespace::Entry* const target = resolve(code + ip + 1);
      const Form* const callee = target ? formOf(target, resolve) : nullptr;
      if (!callee || callee->state == Form::Failed || callee->params != arguments)
        return false;
      const U32 taker = opAt(next);
      if (taker != OP_STR_TO_FLT && taker != OP_STR_TO_NONE)
        return false;
      step.code = kCall;
      step.a = U8(arguments);
      step.b = taker == OP_STR_TO_FLT;
      step.callee = callee;
      inCall = false;
      next++;
      break;
    }
    case OP_FLT_TO_NONE:
      step.code = kDropFloat;
      break;
    case OP_UINT_TO_NONE:
      step.code = kDropInt;
      break;
    case OP_RETURN:
      // a return of whatever the value is (the one the compiler puts at a body's end): given up if reached
      if (inCall)
        return false;
      step.code = kGiveUp;
      break;
    default:
      return false;
    }
    add(ip, step);
    ip = next;
  }
  if (inCall)
    return false;
  stepAt[end - body] = S32(form.steps.size());
  Step last;
  last.code = kGiveUp;
  form.steps.push_back(last);
  for (U32 i = 0; i < jumpTargets.size(); i++) {
    const Code c = form.steps[i].code;
    if (c < kJumpIfNot || c > kJump)
      continue;
    const S32 to = stepAt[jumpTargets[i] - body];
    if (to < 0)
      return false; // into the middle of a step
    form.steps[i].target = U32(to);
  }
  fuseSteps(form);
  return true;
}

Form* formOf(Namespace::Entry* entry, CallResolver resolve)
{
  std::unique_ptr<Form>& slot = gForms[entry];
  if (slot)
    return slot.get(); // (one being made is taken as it will be: a call to it checks its state when it runs)
  slot.reset(new Form);
  Form* const form = slot.get();
  form->state = translate(entry, *form, resolve) ? Form::Ready : Form::Failed;
  if (form->state == Form::Failed)
    form->steps.clear();
  return form;
}

struct Run
{
  F64* floats;
  U32 floatSize;
  S64* ints;
  U32 intSize;
  U32 depthLeft;
  ReadBack readBack;
};

// Runs form at nesting level `level` (1: the call the interpreter made) with its arguments at args, its values
// above floatTop and intTop. False when it gives up.
bool runForm(const Form& form, const F64* const arguments, U32 level, U32 floatTop, U32 intTop, const Run& run, F64& result,
             bool& integer)
{
  // (the arguments stay where they are, below this call's values: its stacks start above them)
  const F64* const args = arguments;
  F64* const floats = run.floats;
  S64* const ints = run.ints;
  const U32 floatSize = run.floatSize, intSize = run.intSize;
  const U32 floatBase = floatTop, intBase = intTop;
  const Step* const first = form.steps.data();
  const Step* step = first;
  for (;;) {
    switch (step->code) {
    case kConst:
      if (floatTop + 1 >= floatSize)
        return false;
      floats[++floatTop] = step->value;
      break;
    case kParam:
    case kArgParam:
      if (floatTop + 1 >= floatSize)
        return false;
      floats[++floatTop] = args[step->a];
      break;
    case kArith: {
      if (floatTop < floatBase + 2)
        return false;
      const F64 left = floats[floatTop], right = floats[floatTop - 1];
      floatTop--;
      F64 value;
      switch (step->a) {
      case OP_ADD: value = left + right; break;
      case OP_SUB: value = left - right; break;
      case OP_MUL: value = left * right; break;
      default: value = left / right; break;
      }
      floats[floatTop] = value;
      break;
    }
    case kNeg:
      if (floatTop < floatBase + 1)
        return false;
      floats[floatTop] = -floats[floatTop];
      break;
    case kCompare: {
      if (floatTop < floatBase + 2 || intTop + 1 >= intSize)
        return false;
      const F64 left = floats[floatTop], right = floats[floatTop - 1];
      floatTop -= 2;
      bool value;
      switch (step->a) {
      case OP_CMPEQ: value = left == right; break;
      case OP_CMPGR: value = left > right; break;
      case OP_CMPGE: value = left >= right; break;
      case OP_CMPLT: value = left < right; break;
      case OP_CMPLE: value = left <= right; break;
      default: value = left != right; break;
      }
      ints[++intTop] = value ? 1 : 0;
      break;
    }
    case kNot:
      if (intTop < intBase + 1)
        return false;
      ints[intTop] = ints[intTop] == 0 ? 1 : 0;
      break;
    case kNotFloat:
      if (floatTop < floatBase + 1 || intTop + 1 >= intSize)
        return false;
      ints[intTop + 1] = floats[floatTop] == 0.0 ? 1 : 0;
      floatTop--;
      intTop++;
      break;
    case kJumpIfNot:
    case kJumpIf:
      if (intTop < intBase + 1)
        return false;
      if ((ints[intTop--] != 0) == (step->code == kJumpIf)) {
        step = first + step->target;
        continue;
      }
      break;
    case kJumpIfFloatNot:
    case kJumpIfFloat:
      if (floatTop < floatBase + 1)
        return false;
      if ((floats[floatTop--] != 0.0) == (step->code == kJumpIfFloat)) {
        step = first + step->target;
        continue;
      }
      break;
    case kJump:
      step = first + step->target;
      continue;
    case kParamArithConst: {
      // (the room of the constant and the parameter pushed one after the other)
      if (floatTop + 2 >= floatSize)
        return false;
      const F64 left = args[step->a], right = step->value;
      F64 value;
      switch (step->b) {
      case OP_ADD: value = left + right; break;
      case OP_SUB: value = left - right; break;
      case OP_MUL: value = left * right; break;
      default: value = left / right; break;
      }
      floats[++floatTop] = value;
      break;
    }
    case kParamCompareJump: {
      if (floatTop + 2 >= floatSize || intTop + 1 >= intSize)
        return false;
      const F64 left = args[step->a], right = step->value;
      bool value;
      switch (step->b) {
      case OP_CMPEQ: value = left == right; break;
      case OP_CMPGR: value = left > right; break;
      case OP_CMPGE: value = left >= right; break;
      case OP_CMPLT: value = left < right; break;
      case OP_CMPLE: value = left <= right; break;
      default: value = left != right; break;
      }
      if (value == bool(step->c)) {
        step = first + step->target;
        continue;
      }
      break;
    }
    case kArgument: {
      S32 whole;
      if (floatTop < floatBase + 1 || !wholeShort(floats[floatTop], whole))
        return false;
      break;
    }
    case kCall: {
      // (the arguments are the top floats, as the interpreter keeps a number call's; they stay there while the
      // callee runs above them, so it gives up a little before the interpreter's stack would overflow, never after)
      const U32 count = step->a;
      if (floatTop < floatBase + count || level >= run.depthLeft || step->callee->state != Form::Ready)
        return false;
      F64 value;
      bool whole;
      if (!runForm(*step->callee, floats + floatTop + 1 - count, level + 1, floatTop, intTop, run, value, whole))
        return false;
      floatTop -= count;
      if (step->b) {
        if (floatTop + 1 >= floatSize)
          return false;
        // a parameter, or a whole number of at most six digits, comes back as the number; anything else as its
        // text
        S32 number;
        floats[++floatTop] = whole || wholeShort(value, number) ? value : run.readBack(value);
      }
      break;
    }
    case kReturn:
      if (floatTop < floatBase + 1)
        return false;
      result = floats[floatTop];
      integer = false;
      return true;
    case kReturnParam:
      result = args[step->a];
      integer = true;
      return true;
    case kDropFloat:
      if (floatTop < floatBase + 1)
        return false;
      floatTop--;
      break;
    case kDropInt:
      if (intTop < intBase + 1)
        return false;
      intTop--;
      break;
    default:
      return false;
    }
    step++;
  }
}

} // namespace

bool call(SiteForm& site, Namespace::Entry* entry, U32 sequence, CallResolver resolve, ReadBack readBack,
          const F64* args, U32 count, U32 depthLeft, const Stacks& stacks, F64& result, bool& integer)
{
  const U32 breaks = CodeBlock::smBreakGeneration;
  if (site.sequence != sequence || site.breaks != breaks) {
    if (gFormsSequence != sequence || gFormsBreaks != breaks) {
      gForms.clear();
      gFormsSequence = sequence;
      gFormsBreaks = breaks;
    }
    const Form* const form = formOf(entry, resolve);
    site.form = form->state == Form::Ready ? form : nullptr;
    site.sequence = sequence;
    site.breaks = breaks;
  }
  const Form* const form = site.form;
  if (!form || form->params != count || depthLeft == 0)
    return false;
  const Run run{stacks.floats, stacks.floatSize, stacks.ints, stacks.intSize, depthLeft, readBack};
  return runForm(*form, args, 1, stacks.floatTop, stacks.intTop, run, result, integer);
}

} // namespace NumberForms
