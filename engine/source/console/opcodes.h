// The instruction set of compiled script code, shared by code generation, compiled-script files and the
// interpreter. The numbers are part of the compiled-script file format: never renumber or reorder them.
#pragma once

#include "platform/types.h"

namespace Compiler {

enum Opcode : U32 {
  OP_FUNC_DECL = 0,           // name, namespace, package, has-body, end ip, parameter count, parameter names
  OP_CREATE_OBJECT = 1,       // parent name, datablock flag, internal-name flag, message flag, failure ip
  OP_ADD_OBJECT = 2,          // root flag
  OP_END_OBJECT = 3,          // root flag
  OP_JMPIFFNOT = 4,           // JmpIfFloatFalse: target
  OP_JMPIFNOT = 5,            // JmpIfFalse: target
  OP_JMPIFF = 6,              // JmpIfFloatTrue: target
  OP_JMPIF = 7,               // JmpIfTrue: target
  OP_JMPIFNOT_NP = 8,         // JmpIfFalseNoPop: target
  OP_JMPIF_NP = 9,            // JmpIfTrueNoPop: target
  OP_JMP = 10,                // target
  OP_RETURN = 11,
  OP_CMPEQ = 12,
  OP_CMPGR = 13,
  OP_CMPGE = 14,
  OP_CMPLT = 15,
  OP_CMPLE = 16,
  OP_CMPNE = 17,
  OP_XOR = 18,
  OP_MOD = 19,
  OP_BITAND = 20,
  OP_BITOR = 21,
  OP_NOT = 22,
  OP_NOTF = 23,
  OP_ONESCOMPLEMENT = 24,
  OP_SHR = 25,
  OP_SHL = 26,
  OP_AND = 27,
  OP_OR = 28,
  OP_ADD = 29,
  OP_SUB = 30,
  OP_MUL = 31,
  OP_DIV = 32,
  OP_NEG = 33,
  OP_SETCURVAR = 34,          // name
  OP_SETCURVAR_CREATE = 35,   // name
  OP_SETCURVAR_ARRAY = 36,
  OP_SETCURVAR_ARRAY_CREATE = 37,
  OP_LOADVAR_UINT = 38,
  OP_LOADVAR_FLT = 39,
  OP_LOADVAR_STR = 40,
  OP_SAVEVAR_UINT = 41,
  OP_SAVEVAR_FLT = 42,
  OP_SAVEVAR_STR = 43,
  OP_SETCUROBJECT = 44,
  OP_SETCUROBJECT_NEW = 45,
  OP_SETCUROBJECT_INTERNAL = 46, // recursive flag
  OP_SETCURFIELD = 47,        // name
  OP_SETCURFIELD_ARRAY = 48,
  OP_LOADFIELD_UINT = 49,
  OP_LOADFIELD_FLT = 50,
  OP_LOADFIELD_STR = 51,
  OP_SAVEFIELD_UINT = 52,
  OP_SAVEFIELD_FLT = 53,
  OP_SAVEFIELD_STR = 54,
  OP_STR_TO_UINT = 55,
  OP_STR_TO_FLT = 56,
  OP_STR_TO_NONE = 57,
  OP_FLT_TO_UINT = 58,
  OP_FLT_TO_STR = 59,
  OP_FLT_TO_NONE = 60,
  OP_UINT_TO_FLT = 61,
  OP_UINT_TO_STR = 62,
  OP_UINT_TO_NONE = 63,
  OP_LOADIMMED_UINT = 64,     // value
  OP_LOADIMMED_FLT = 65,      // float table index
  OP_TAG_TO_STR = 66,         // string table offset
  OP_LOADIMMED_STR = 67,      // string table offset
  OP_DOCBLOCK_STR = 68,       // string table offset
  OP_LOADIMMED_IDENT = 69,    // identifier
  OP_CALLFUNC_RESOLVE = 70,   // name, namespace, call kind
  OP_CALLFUNC = 71,           // name, namespace or resolved entry, call kind
  OP_ADVANCE_STR = 72,
  OP_ADVANCE_STR_APPENDCHAR = 73, // character
  OP_ADVANCE_STR_COMMA = 74,
  OP_ADVANCE_STR_NUL = 75,
  OP_REWIND_STR = 76,
  OP_TERMINATE_REWIND_STR = 77,
  OP_COMPARE_STR = 78,
  OP_PUSH = 79,
  OP_PUSH_FRAME = 80,
  OP_BREAK = 81,

  OP_COUNT = 82,              // also the "no opcode" answer of a line look-up
};

/// An opcode that lives only in memory, never in a file: the first word of a run of number-only instructions that
/// the interpreter does as one translated step (see CodeBlock::translateNumericRuns). The upper half of its word
/// numbers the run; the words of the run stay as compiled.
constexpr U32 OP_NUMERIC_RUN = 100;

/// Number of operand words that follow each opcode. FuncDecl has 6 fixed operands followed by one word per
/// parameter (its sixth operand).
inline constexpr U8 kOperandCount[OP_COUNT] = {
  6, 5, 1, 1, 1, 1, 1, 1, 1, 1, // 0-9
  1, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 10-19
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 20-29
  0, 0, 0, 0, 1, 1, 0, 0, 0, 0, // 30-39
  0, 0, 0, 0, 0, 0, 1, 1, 0, 0, // 40-49
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 50-59
  0, 0, 0, 0, 1, 1, 1, 1, 1, 1, // 60-69
  3, 3, 0, 1, 0, 0, 0, 0, 0, 0, // 70-79
  0, 0,                         // 80-81
};

/// The opcode names as a disassembly prints them.
inline constexpr const char* kOpcodeName[OP_COUNT] = {
  "FuncDecl", "CreateObject", "AddObject", "EndObject", "JmpIfFloatFalse", "JmpIfFalse", "JmpIfFloatTrue",
  "JmpIfTrue", "JmpIfFalseNoPop", "JmpIfTrueNoPop", "Jmp", "Return", "CmpEq", "CmpGreater", "CmpGreaterEq",
  "CmpLess", "CmpLessEq", "CmpNotEq", "Xor", "Mod", "BitAnd", "BitOr", "Not", "NotFloat", "OnesComplement",
  "Shr", "Shl", "And", "Or", "Add", "Sub", "Mul", "Div", "Neg", "SetCurVar", "SetCurVarCreate",
  "SetCurVarArray", "SetCurVarArrayCreate", "LoadVarUInt", "LoadVarFlt", "LoadVarStr", "SaveVarUInt",
  "SaveVarFlt", "SaveVarStr", "SetCurObject", "SetCurObjectNew", "SetCurObjectInternal", "SetCurField",
  "SetCurFieldArray", "LoadFieldUInt", "LoadFieldFlt", "LoadFieldStr", "SaveFieldUInt", "SaveFieldFlt",
  "SaveFieldStr", "StrToUInt", "StrToFlt", "StrToNone", "FltToUInt", "FltToStr", "FltToNone", "UIntToFlt",
  "UIntToStr", "UIntToNone", "LoadImmedUInt", "LoadImmedFlt", "TagToStr", "LoadImmedStr", "DocBlockStr",
  "LoadImmedIdent", "CallFuncResolve", "CallFunc", "AdvanceStr", "AdvanceStrAppendChar", "AdvanceStrComma",
  "AdvanceStrNul", "RewindStr", "TerminateRewindStr", "CompareStr", "Push", "PushFrame", "Break",
};

} // namespace Compiler
