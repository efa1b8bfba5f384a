// Runs of number-only instructions (constants, "%" and "$" variables read and written as numbers, arithmetic,
// compares, conversions, a closing jump) translated once per code block into steps on registers: the interpreter
// does a whole run in one dispatch, with its constants ready, its variables found once and no stack traffic
// between the steps. The code words stay as compiled; only the run's first word names the run.
#pragma once

#include "platform/types.h"

namespace NumericRuns {

/// Registers of each kind (float, integer) one run may use: stack values taken over at the start, values made
/// inside it and values left behind.
constexpr U32 kMaxRegisters = 16;
/// Distinct variables one run may name.
constexpr U32 kMaxVariables = 8;
/// Marks "no variable" in Run::lastVariable.
constexpr U8 kNoVariable = 0xFF;

enum StepKind : U8 {
  FloatConst,   // f[a] = value.f
  IntConst,     // i[a] = value.i
  FloatLoad,    // f[a] = variable b as a float
  IntLoad,      // i[a] = variable b as an integer
  FloatSave,    // variable b = f[a] (rounded to 32 bits)
  IntSave,      // variable b = i[a] (low 32 bits)
  FloatAdd,     // f[a] = f[b] op f[c]
  FloatSub,
  FloatMul,
  FloatDiv,
  CompareEq,    // i[a] = f[b] op f[c]
  CompareGr,
  CompareGe,
  CompareLt,
  CompareLe,
  CompareNe,
  IntXor,       // i[a] = i[b] op i[c]
  IntMod,
  IntBitAnd,
  IntBitOr,
  IntShr,
  IntShl,
  IntAnd,
  IntOr,
  IntNot,       // i[a] = !i[b]
  FloatNot,     // i[a] = !f[b]
  IntComplement,// i[a] = ~i[b]
  FloatNeg,     // f[a] = -f[b]
  FloatToInt,   // i[a] = f[b]
  IntToFloat,   // f[a] = i[b]
  JumpIfFloatFalse, // to value.target when f[b] is 0
  JumpIfFloatTrue,
  JumpIfIntFalse,   // to value.target when i[b] is 0
  JumpIfIntTrue,
  Jump,             // to value.target
  End,              // on at the run's end
  // Fused steps, made from the ones above where a run's shape allows (each in the operation order above).
  VarAddConst,      // f[a] = variable b op value.f
  VarSubConst,
  VarMulConst,
  VarDivConst,
  VarAddReg,        // f[a] = variable b op f[c]
  VarSubReg,
  VarMulReg,
  VarDivReg,
  VarAddConstSave,  // f[a] = variable b op value.f, and variable c = f[a] (rounded to 32 bits)
  VarSubConstSave,
  VarMulConstSave,
  VarDivConstSave,
  VarEqConst,       // i[a] = variable b op value.f
  VarGrConst,
  VarGeConst,
  VarLtConst,
  VarLeConst,
  VarNeConst,
  JumpVarEqConst,   // to target when (variable b op value.f) is c (1: true, 0: false)
  JumpVarGrConst,
  JumpVarGeConst,
  JumpVarLtConst,
  JumpVarLeConst,
  JumpVarNeConst,
  IntXorOfFloat,    // i[a] = int(f[b]) op i[c]
  IntModOfFloat,
  IntBitAndOfFloat,
  IntBitOrOfFloat,
  IntShrOfFloat,
  IntShlOfFloat,
  IntAndOfFloat,
  IntOrOfFloat,
  IntXorOfFloatSave, // i[a] = int(f[b]) op i[c], and variable `target` = i[a] (low 32 bits)
  IntModOfFloatSave,
  IntBitAndOfFloatSave,
  IntBitOrOfFloatSave,
  IntShrOfFloatSave,
  IntShlOfFloatSave,
  IntAndOfFloatSave,
  IntOrOfFloatSave,
  IntXorOfLast,     // as IntXorOfFloat .. IntOrOfFloatSave, with f[b] the value the step before just made
  IntModOfLast,
  IntBitAndOfLast,
  IntBitOrOfLast,
  IntShrOfLast,
  IntShlOfLast,
  IntAndOfLast,
  IntOrOfLast,
  IntXorOfLastSave,
  IntModOfLastSave,
  IntBitAndOfLastSave,
  IntBitOrOfLastSave,
  IntShrOfLastSave,
  IntShlOfLastSave,
  IntAndOfLastSave,
  IntOrOfLastSave,
  IntVarXorConst,   // i[a] = variable b as an integer op value.i
  IntVarModConst,
  IntVarBitAndConst,
  IntVarBitOrConst,
  IntVarShrConst,
  IntVarShlConst,
  IntVarAndConst,
  IntVarOrConst,
  StepKindCount,
};

/// One step. Register and variable numbers are small; constants and targets are ready to use.
struct Step
{
  U8 kind;
  U8 a;
  U8 b;
  U8 c;
  U32 target; ///< the jump target of a jump step; the saved variable of an ...OfFloatSave step
  union {
    F64 f;
    S64 i;
  } value;
};
static_assert(sizeof(Step) == 16, "a step is two words");

/// A variable a run names: a "%" variable's slot in its function (or the top-level code), or an index into
/// CodeBlock::mGlobalSites for a "$" name.
struct Variable
{
  U32 slot;
  bool global;
};

/// One translated run.
struct Run
{
  U64 original;      ///< the first instruction's word as it was before the run was made (run when a variable
                     ///< is not found yet or the stacks have no room)
  U32 firstStep;     ///< into CodeBlock::mNumericSteps
  U32 firstVariable; ///< into CodeBlock::mNumericVariables
  U32 endIp;         ///< the instruction after the run
  U32 startIp;       ///< the run's first instruction
  bool loops;        ///< a jump back to startIp may go straight on with the steps (the run leaves the stacks
                     ///< as deep as it found them)
  U8 variableCount;
  U8 lastVariable;   ///< the variable the run leaves current (kNoVariable when it names none)
  U8 floatsIn;       ///< float stack values the run takes at its start (registers 0..floatsIn-1)
  U8 intsIn;
  U8 floatsOut;      ///< float registers 0..floatsOut-1 go back onto the float stack at the end
  U8 intsOut;
};

} // namespace NumericRuns
