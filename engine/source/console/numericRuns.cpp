// Translating runs of number-only instructions into register steps (see numericRuns.h), once per code block on
// its first run. The interpreter's handler of OP_NUMERIC_RUN does a run's steps.
//
// A run models the evaluation stacks: each float (integer) stack position the run touches is one register,
// numbered from the lowest position it reads, so the registers are the stack entries themselves and a run leaves
// the stacks exactly as the instructions one by one would. A run is made only where nothing can come between its
// instructions: inside it there is no break position (where the debugger may stop) and no jump target, its first
// instruction is not one that the instruction before it does in the same step, and every variable it names is
// looked up through a slot, so a variable not found yet sends the run back to its compiled words.
#include "console/codeBlock.h"

#include <vector>

using namespace Compiler;
using namespace NumericRuns;

namespace {

enum : U8 {
  kStart = 1,     // an instruction starts here
  kTarget = 2,    // some jump lands here
  kBreak = 4,     // a break position
  kAbsorbed = 8,  // the instruction before does this one in its own step
  kInFunction = 16,
};

// How many instructions after this one it does in its own step, by the marks assignVariableSlots put beside it.
U32 absorbedAfter(U32 op, U32 extra)
{
  switch (op) {
  case OP_SETCURVAR:
  case OP_SETCURVAR_CREATE:
    return (extra & kPushAfter) ? 2 : ((extra >> kFusedShift) & kFusedMask) ? 1 : 0;
  case OP_LOADVAR_FLT:
    return (extra & kSaveSameAfter) ? 3 : (extra & kSaveAfter) ? 2 : (extra & kAbsorbNext) ? 1 : 0;
  case OP_LOADIMMED_FLT:
  case OP_LOADIMMED_UINT:
    return (extra & kAbsorbNext) ? 3 : 0;
  case OP_SAVEVAR_UINT:
  case OP_SAVEVAR_FLT:
  case OP_SAVEVAR_STR:
  case OP_CMPEQ:
  case OP_CMPGR:
  case OP_CMPGE:
  case OP_CMPLT:
  case OP_CMPLE:
  case OP_CMPNE:
  case OP_FLT_TO_UINT:
    return (extra & kAbsorbNext) ? 1 : 0;
  case OP_UINT_TO_STR:
    return (extra & kAbsorbNext) ? 7 : 0; // the store into a field after it
  case OP_LOADVAR_STR:
    return (extra & kAbsorbNext) ? 3 : 0; // the field read or store after it (its first three instructions)

  default:
    return 0;
  }
}

// The stack positions one run touches, relative to the stack top at its start (position -1 is the top entry then).
struct StackModel
{
  S32 depth = 0;
  S32 lowest = 0;  // the lowest position read
  S32 highest = 0; // one above the highest position written

  // reads `count` entries from the top; false when the registers would not cover them
  bool read(S32 count)
  {
    if (depth - count < lowest)
      lowest = depth - count;
    return highest - lowest <= S32(kMaxRegisters);
  }
  bool push()
  {
    depth++;
    if (depth > highest)
      highest = depth;
    return highest - lowest <= S32(kMaxRegisters);
  }
  // the register of the entry `below` places under the top (0: the top)
  U8 reg(S32 below) const { return U8(depth - 1 - below - lowest); }
};

bool between(U8 kind, StepKind low, StepKind high) { return kind >= low && kind <= high; }

// Joins the usual shapes of a run's steps into single steps. Registers above the stack top after a step are never
// read again, so a fused step leaves out writing them.
std::vector<Step> fuseSteps(const std::vector<Step>& steps)
{
  std::vector<Step> out;
  const size_t size = steps.size();
  for (size_t n = 0; n < size;) {
    const Step& s0 = steps[n];
    if (n + 2 < size && s0.kind == FloatConst && steps[n + 1].kind == FloatLoad) {
      // `variable op constant`: the constant below, the variable on top, the result in the constant's place
      const Step& s1 = steps[n + 1];
      const Step& s2 = steps[n + 2];
      if (s2.b == s1.a && s2.c == s0.a) {
        Step fused{};
        fused.b = s1.b;
        fused.value = s0.value;
        fused.a = s2.a;
        if (between(s2.kind, FloatAdd, FloatDiv) && s2.a == s0.a) {
          fused.kind = U8(VarAddConst + (s2.kind - FloatAdd));
          out.push_back(fused);
          n += 3;
          continue;
        }
        if (between(s2.kind, CompareEq, CompareNe)) {
          fused.kind = U8(VarEqConst + (s2.kind - CompareEq));
          out.push_back(fused);
          n += 3;
          continue;
        }
      }
    }
    if (n + 2 < size && s0.kind == IntConst && steps[n + 1].kind == IntLoad) {
      // the same with an integer operation
      const Step& s1 = steps[n + 1];
      const Step& s2 = steps[n + 2];
      if (between(s2.kind, IntXor, IntOr) && s2.b == s1.a && s2.c == s0.a && s2.a == s0.a) {
        Step fused{};
        fused.kind = U8(IntVarXorConst + (s2.kind - IntXor));
        fused.a = s2.a;
        fused.b = s1.b;
        fused.value = s0.value;
        out.push_back(fused);
        n += 3;
        continue;
      }
    }
    if (n + 1 < size) {
      const Step& s1 = steps[n + 1];
      // `variable op value`: the value below, the variable on top
      if (s0.kind == FloatLoad && between(s1.kind, FloatAdd, FloatDiv) && s1.b == s0.a && s1.a == s1.c) {
        Step fused{};
        fused.kind = U8(VarAddReg + (s1.kind - FloatAdd));
        fused.a = s1.a;
        fused.b = s0.b;
        fused.c = s1.c;
        out.push_back(fused);
        n += 2;
        continue;
      }
      // an integer operation on a number made integer
      if (s0.kind == FloatToInt && between(s1.kind, IntXor, IntOr) && s1.b == s0.a && s1.a == s1.c) {
        Step fused{};
        fused.kind = U8(IntXorOfFloat + (s1.kind - IntXor));
        fused.a = s1.a;
        fused.b = s0.b;
        fused.c = s1.c;
        out.push_back(fused);
        n += 2;
        continue;
      }
    }
    out.push_back(s0);
    n++;
  }
  // Second round: the save of such a result, the jump on such a compare.
  std::vector<Step> joined;
  for (size_t n = 0; n < out.size(); n++) {
    const Step& s0 = out[n];
    if (n + 1 < out.size()) {
      const Step& s1 = out[n + 1];
      if (between(s0.kind, VarAddConst, VarDivConst) && s1.kind == FloatSave && s1.a == s0.a) {
        Step fused = s0;
        fused.kind = U8(VarAddConstSave + (s0.kind - VarAddConst));
        fused.c = s1.b;
        joined.push_back(fused);
        n++;
        continue;
      }
      if (between(s0.kind, IntXorOfFloat, IntOrOfFloat) && s1.kind == IntSave && s1.a == s0.a) {
        Step fused = s0;
        fused.kind = U8(IntXorOfFloatSave + (s0.kind - IntXorOfFloat));
        fused.target = s1.b;
        joined.push_back(fused);
        n++;
        continue;
      }
      if (between(s0.kind, VarEqConst, VarNeConst) && (s1.kind == JumpIfIntTrue || s1.kind == JumpIfIntFalse) &&
          s1.b == s0.a) {
        Step fused = s0;
        fused.kind = U8(JumpVarEqConst + (s0.kind - VarEqConst));
        fused.c = s1.kind == JumpIfIntTrue ? 1 : 0;
        fused.target = s1.target;
        joined.push_back(fused);
        n++;
        continue;
      }
    }
    joined.push_back(s0);
  }
  // Third round: an integer operation on the number the step before made takes it straight from that step.
  for (size_t n = 1; n < joined.size(); n++) {
    Step& step = joined[n];
    const Step& before = joined[n - 1];
    const bool makesFloat = before.kind == FloatConst || before.kind == FloatLoad || between(before.kind, FloatAdd, FloatDiv) ||
                            before.kind == FloatNeg || before.kind == IntToFloat ||
                            between(before.kind, VarAddConst, VarDivConstSave);
    if (!makesFloat || step.b != before.a)
      continue;
    if (between(step.kind, IntXorOfFloat, IntOrOfFloat))
      step.kind = U8(IntXorOfLast + (step.kind - IntXorOfFloat));
    else if (between(step.kind, IntXorOfFloatSave, IntOrOfFloatSave))
      step.kind = U8(IntXorOfLastSave + (step.kind - IntXorOfFloatSave));
  }
  return joined;
}

} // namespace

CodeWord CodeBlock::compiledWord(U32 ip) const
{
  const CodeWord word = code[ip];
  if (wordOpcode(word) == OP_NUMERIC_RUN && wordExtra(word) < mNumericRuns.size())
    return mNumericRuns[wordExtra(word)].original;
  return word;
}

void CodeBlock::translateNumericRuns()
{
  if (!code || !codeSize || !mNumericRuns.empty())
    return;

  // The instructions in order, their real opcodes (under a breakpoint: the one it stands for) and what may come
  // between them.
  std::vector<U8> info(codeSize, 0);
  std::vector<U32> starts;
  std::vector<U32> opcodes;
  {
    U32 ip = 0, functionEnd = 0;
    bool inFunction = false;
    while (ip < codeSize) {
      if (inFunction && ip >= functionEnd)
        inFunction = false;
      U32 op = wordOpcode(code[ip]);
      U32 line, saved;
      findBreakLine(ip, line, saved);
      if (saved != OP_COUNT) {
        info[ip] |= kBreak;
        if (op == OP_BREAK)
          op = saved;
      }
      if (op >= OP_BREAK || ip + 1 + kOperandCount[op] > codeSize)
        break; // not code this walk understands: the rest stays as it is
      info[ip] |= kStart | (inFunction ? kInFunction : 0);
      starts.push_back(ip);
      opcodes.push_back(op);
      auto markTarget = [&](CodeWord target) {
        if (target < codeSize)
          info[target] |= kTarget;
      };
      if (op == OP_FUNC_DECL) {
        const U32 paramCount = U32(code[ip + 6]);
        if (U64(ip) + 7 + paramCount > codeSize)
          break;
        functionEnd = U32(code[ip + 5]);
        markTarget(functionEnd);
        inFunction = functionEnd > ip;
        ip += 7 + paramCount;
        continue;
      }
      if (op >= OP_JMPIFFNOT && op <= OP_JMP)
        markTarget(code[ip + 1]);
      else if (op == OP_CREATE_OBJECT)
        markTarget(code[ip + 5]);
      ip += 1 + kOperandCount[op];
    }
  }
  const U32 count = U32(starts.size());
  for (U32 k = 0; k < count; k++) {
    const U32 after = absorbedAfter(opcodes[k], wordExtra(code[starts[k]]));
    for (U32 j = 1; j <= after && k + j < count; j++)
      info[starts[k + j]] |= kAbsorbed;
  }

  for (U32 k = 0; k < count;) {
    if (info[starts[k]] & kAbsorbed) {
      k++;
      continue;
    }
    const U32 first = k;
    const bool inFunction = (info[starts[k]] & kInFunction) != 0;
    const F64* const floatTable = inFunction ? functionFloats : globalFloats;
    const U32 floatCount = inFunction ? functionFloatCount : globalFloatCount;

    // The state of one walk over the run's instructions. With `steps` given, each instruction also appends its
    // steps, numbering the registers from the lowest positions the whole run touches (floatBase, intBase).
    struct Walk
    {
      StackModel floats, ints;
      std::vector<Variable> variables;
      S32 current = -1; // the current variable's index
      bool closed = false;
      std::vector<Step>* steps = nullptr;
      S32 floatBase = 0, intBase = 0;
    };
    auto variableIndex = [&](Walk& walk, CodeWord word) -> S32 {
      const U32 extra = wordExtra(word);
      const U32 slot = extra & kSlotMask;
      if (!slot)
        return -1;
      const Variable wanted{slot - 1, (extra & kGlobalSite) != 0};
      for (U32 v = 0; v < walk.variables.size(); v++)
        if (walk.variables[v].slot == wanted.slot && walk.variables[v].global == wanted.global)
          return S32(v);
      if (walk.variables.size() >= kMaxVariables)
        return -1;
      walk.variables.push_back(wanted);
      return S32(walk.variables.size() - 1);
    };
    // instruction j's stack effect (and steps); false where the run must end before it
    auto apply = [&](Walk& walk, U32 j) -> bool {
      const U32 ip = starts[j];
      const U32 op = opcodes[j];
      StackModel& fl = walk.floats;
      StackModel& in = walk.ints;
      Step step{};
      bool emit = true;
      auto freg = [&](S32 below) { return U8(fl.depth - 1 - below - walk.floatBase); };
      auto ireg = [&](S32 below) { return U8(in.depth - 1 - below - walk.intBase); };
      switch (op) {
      case OP_LOADIMMED_UINT:
        if (!in.push())
          return false;
        step.kind = IntConst;
        step.a = ireg(0);
        step.value.i = S64(U32(code[ip + 1]));
        break;
      case OP_LOADIMMED_FLT:
        if (!floatTable || U32(code[ip + 1]) >= floatCount || !fl.push())
          return false;
        step.kind = FloatConst;
        step.a = freg(0);
        step.value.f = floatTable[U32(code[ip + 1])];
        break;
      case OP_SETCURVAR:
      case OP_SETCURVAR_CREATE: {
        // only as the look-up of the number load or save right after it
        if (j + 1 >= count || (info[starts[j + 1]] & (kBreak | kTarget)))
          return false;
        const U32 next = opcodes[j + 1];
        if (next != OP_LOADVAR_UINT && next != OP_LOADVAR_FLT && next != OP_SAVEVAR_UINT && next != OP_SAVEVAR_FLT)
          return false;
        const S32 v = variableIndex(walk, code[ip]);
        if (v < 0)
          return false;
        walk.current = v;
        emit = false;
        break;
      }
      case OP_LOADVAR_UINT:
        if (walk.current < 0 || !in.push())
          return false;
        step.kind = IntLoad;
        step.a = ireg(0);
        step.b = U8(walk.current);
        break;
      case OP_LOADVAR_FLT:
        if (walk.current < 0 || !fl.push())
          return false;
        step.kind = FloatLoad;
        step.a = freg(0);
        step.b = U8(walk.current);
        break;
      case OP_SAVEVAR_UINT:
        if (walk.current < 0 || !in.read(1))
          return false;
        step.kind = IntSave;
        step.a = ireg(0);
        step.b = U8(walk.current);
        break;
      case OP_SAVEVAR_FLT:
        if (walk.current < 0 || !fl.read(1))
          return false;
        step.kind = FloatSave;
        step.a = freg(0);
        step.b = U8(walk.current);
        break;
      case OP_ADD:
      case OP_SUB:
      case OP_MUL:
      case OP_DIV:
        // the left operand is the top entry, the right one below it; the result takes the lower place
        if (!fl.read(2))
          return false;
        step.kind = U8(FloatAdd + (op - OP_ADD));
        step.b = freg(0);
        step.c = freg(1);
        fl.depth--;
        step.a = freg(0);
        break;
      case OP_CMPEQ:
      case OP_CMPGR:
      case OP_CMPGE:
      case OP_CMPLT:
      case OP_CMPLE:
      case OP_CMPNE:
        if (!fl.read(2))
          return false;
        step.kind = U8(CompareEq + (op - OP_CMPEQ));
        step.b = freg(0);
        step.c = freg(1);
        fl.depth -= 2;
        if (!in.push())
          return false;
        step.a = ireg(0);
        break;
      case OP_XOR:
      case OP_MOD:
      case OP_BITAND:
      case OP_BITOR:
        if (!in.read(2))
          return false;
        step.kind = U8(IntXor + (op - OP_XOR));
        step.b = ireg(0);
        step.c = ireg(1);
        in.depth--;
        step.a = ireg(0);
        break;
      case OP_SHR:
      case OP_SHL:
      case OP_AND:
      case OP_OR:
        if (!in.read(2))
          return false;
        step.kind = U8(IntShr + (op - OP_SHR));
        step.b = ireg(0);
        step.c = ireg(1);
        in.depth--;
        step.a = ireg(0);
        break;
      case OP_NOT:
      case OP_ONESCOMPLEMENT:
        if (!in.read(1))
          return false;
        step.kind = op == OP_NOT ? IntNot : IntComplement;
        step.a = step.b = ireg(0);
        break;
      case OP_NEG:
        if (!fl.read(1))
          return false;
        step.kind = FloatNeg;
        step.a = step.b = freg(0);
        break;
      case OP_NOTF:
      case OP_FLT_TO_UINT:
        if (!fl.read(1))
          return false;
        step.kind = op == OP_NOTF ? FloatNot : FloatToInt;
        step.b = freg(0);
        fl.depth--;
        if (!in.push())
          return false;
        step.a = ireg(0);
        break;
      case OP_UINT_TO_FLT:
        if (!in.read(1))
          return false;
        step.kind = IntToFloat;
        step.b = ireg(0);
        in.depth--;
        if (!fl.push())
          return false;
        step.a = freg(0);
        break;
      case OP_FLT_TO_NONE:
        if (!fl.read(1))
          return false;
        fl.depth--;
        emit = false;
        break;
      case OP_UINT_TO_NONE:
        if (!in.read(1))
          return false;
        in.depth--;
        emit = false;
        break;
      case OP_JMPIFFNOT:
      case OP_JMPIFF:
        if (!fl.read(1))
          return false;
        step.kind = op == OP_JMPIFFNOT ? JumpIfFloatFalse : JumpIfFloatTrue;
        step.b = freg(0);
        step.target = U32(code[ip + 1]);
        fl.depth--;
        walk.closed = true;
        break;
      case OP_JMPIFNOT:
      case OP_JMPIF:
        if (!in.read(1))
          return false;
        step.kind = op == OP_JMPIFNOT ? JumpIfIntFalse : JumpIfIntTrue;
        step.b = ireg(0);
        step.target = U32(code[ip + 1]);
        in.depth--;
        walk.closed = true;
        break;
      case OP_JMP:
        step.kind = Jump;
        step.target = U32(code[ip + 1]);
        walk.closed = true;
        break;
      default:
        return false;
      }
      if (emit && walk.steps)
        walk.steps->push_back(step);
      return true;
    };

    // First walk: how far the run goes (to the first instruction it cannot take, a break position, a jump
    // target or its closing jump).
    U32 end = first;
    {
      Walk walk;
      for (U32 j = first; j < count && !walk.closed; j++) {
        if (j > first && (info[starts[j]] & (kBreak | kTarget)))
          break;
        if (!apply(walk, j))
          break;
        end = j + 1;
      }
    }
    // Worth it only where it stands for several dispatches of the compiled words (an instruction that the one
    // before does in its own step costs none), or where it is a whole loop, which then goes round inside the run.
    bool worth = end - first >= 3;
    if (worth) {
      U32 dispatches = 0;
      for (U32 j = first; j < end; j++)
        if (!(info[starts[j]] & kAbsorbed) || j == first)
          dispatches++;
      const U32 lastOp = opcodes[end - 1];
      const bool wholeLoop =
          lastOp >= OP_JMPIFFNOT && lastOp <= OP_JMP && U32(code[starts[end - 1] + 1]) == starts[first];
      worth = dispatches >= 3 || wholeLoop;
    }
    if (!worth) {
      k = first + 1;
      continue;
    }
    // Second walk: the stack positions the taken instructions touch. Third: the steps.
    Walk span;
    for (U32 j = first; j < end; j++)
      apply(span, j);
    Walk build;
    std::vector<Step> steps;
    build.steps = &steps;
    build.floatBase = span.floats.lowest;
    build.intBase = span.ints.lowest;
    for (U32 j = first; j < end; j++)
      apply(build, j);
    steps = fuseSteps(steps);
    Step last{};
    last.kind = End;
    steps.push_back(last);

    Run run{};
    const U32 at = starts[first];
    U32 line, saved;
    findBreakLine(at, line, saved);
    run.original = wordOpcode(code[at]) == OP_BREAK ? withOpcode(code[at], saved) : code[at];
    run.firstStep = U32(mNumericSteps.size());
    run.firstVariable = U32(mNumericVariables.size());
    run.endIp = starts[end - 1] + 1 + kOperandCount[opcodes[end - 1]];
    run.startIp = starts[first];
    run.loops = span.floats.depth == 0 && span.ints.depth == 0;
    run.variableCount = U8(build.variables.size());
    run.lastVariable = build.current < 0 ? kNoVariable : U8(build.current);
    run.floatsIn = U8(-span.floats.lowest);
    run.intsIn = U8(-span.ints.lowest);
    run.floatsOut = U8(span.floats.depth - span.floats.lowest);
    run.intsOut = U8(span.ints.depth - span.ints.lowest);
    mNumericSteps.insert(mNumericSteps.end(), steps.begin(), steps.end());
    mNumericVariables.insert(mNumericVariables.end(), build.variables.begin(), build.variables.end());
    const U32 index = U32(mNumericRuns.size());
    mNumericRuns.push_back(run);

    // The first word names the run. A breakpoint set there stays set; the break position's saved instruction
    // becomes the run, so a stop there goes on with it.
    const U32 shown = wordOpcode(code[at]) == OP_BREAK ? OP_BREAK : OP_NUMERIC_RUN;
    code[at] = (CodeWord(index) << 32) | shown;
    if (saved != OP_COUNT)
      setBreakPairOpcode(at, OP_NUMERIC_RUN);
    k = end;
  }
}
