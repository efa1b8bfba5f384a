// Code generation: the size pass (precompile: counts words and fills the constant tables) and the emit pass
// (compile: writes the words). Each precompile counts exactly the words its compile writes, for every
// requested type; CodeBlock reports a disagreement.
#include "console/ast.h"

#include "console/console.h"
#include "console/scriptGrammar.h"
#include "console/stringStack.h"

#include <cmath>
#include <vector>

using namespace Compiler;

namespace {

// A conversion word is appended when the produced type differs from the requested one.
inline U32 convSize(TypeReq produced, TypeReq requested) { return produced != requested ? 1 : 0; }

// Writes at most one word, so its size must be counted with convSize for the same pair of types.
// The returned position is the next free word, as with the other emit functions here.
inline U32 emitConv(CodeWord* code, U32 ip, TypeReq produced, TypeReq requested)
{
  if (produced != requested)
    code[ip++] = conversionOp(produced, requested);
  return ip;
}

// The word's own position is passed to identWord along with the identifier, so an identifier has
// to be emitted where it will finally stand. The size passes count it as one word.
inline U32 emitIdent(CodeWord* code, U32 ip, StringTableEntry ident)
{
  code[ip] = identWord(ident, ip);
  return ip + 1;
}

// Float constants that become immediate integers: truncated toward zero into 64 bits (NaN gives 0, values out of
// range saturate), then the low 32 bits.
U32 floatToImmediate(F64 value)
{
  // NaN fails both range comparisons below, so without this test it would reach the cast, where
  // the conversion is undefined.
  if (std::isnan(value))
    return 0;
  // As a double this literal rounds up to 2^63, the first value that does not fit, so >= is the
  // exact bound. Saturating here gives 0xFFFFFFFF after the cut to 32 bits, while the negative
  // limit gives 0.
  if (value >= 9223372036854775807.0)
    return U32(U64(INT64_MAX));
  if (value <= -9223372036854775808.0)
    return U32(U64(INT64_MIN));
  // For example, -1.5 truncates to -1 and becomes 0xFFFFFFFF, and 4294967297.0 keeps only its low
  // 32 bits and becomes 1.
  return U32(U64(S64(value)));
}

} // namespace

// --- call arguments
// A call hands its callee the first StringStack::MaxArgs values pushed in its frame and drops the rest; up to
// StringStack::MaxCountedArgs are pushed all the same, so that a call with more arguments than a native takes is
// refused by its count. Values beyond those are still evaluated, in order, but not pushed: a call with thousands
// of arguments then behaves the same and cannot overflow the string stack's fixed start stack.

static U32 precompileArgument(ExprNode* arg, U32& pushed)
{
  // The test must match the one in compileArgument, and both passes must start from the same
  // pushed count. Otherwise the two would disagree on which argument gets an OP_PUSH word and on
  // the type asked of it.
  if (pushed >= StringStack::MaxCountedArgs)
    return arg->precompile(TypeReqNone);
  pushed++;
  return arg->precompile(TypeReqString) + 1;
}

// The counter belongs to the caller and runs across the whole argument list. An argument past the
// limit is compiled for TypeReqNone, so it leaves no value that would need a push.
static U32 compileArgument(ExprNode* arg, CodeWord* code, U32 ip, U32& pushed)
{
  if (pushed >= StringStack::MaxCountedArgs)
    return arg->compile(code, ip, TypeReqNone);
  pushed++;
  ip = arg->compile(code, ip, TypeReqString);
  code[ip++] = OP_PUSH;
  return ip;
}

// --- statements

void StmtNode::addBreakCount() { gBreakLineCount++; }
// A line entry needs a matching addBreakCount in the size pass. The precompile and compile methods
// of a statement therefore have to take the same branches around these two calls.
void StmtNode::addBreakLine(U32 ip) { Compiler::addBreakLine(dbgLineNumber, ip); }

// --- nesting

bool Compiler::gNestingTooDeep = false;
// Number of NestingLevel objects alive at the moment. They are created in the size pass;
// compileBlock and the compile methods do not count levels.
static U32 gNestingDepth = 0;

// gNestingTooDeep stays set once a limit has been hit, so it must be cleared before another tree
// is measured, or that tree would count as too deep from the start and its own error would go
// unreported.
void Compiler::resetNesting()
{
  gNestingDepth = 0;
  gNestingTooDeep = false;
}

Compiler::NestingLevel::NestingLevel(const StmtNode* node) : tooDeep(++gNestingDepth > kMaxNesting)
{
  // Once the limit is passed, sibling subtrees can hit it again; the flag keeps the error to one
  // report until resetNesting.
  if (tooDeep && !gNestingTooDeep) {
    gNestingTooDeep = true;
    reportNestingError(node ? node->dbgFileName : nullptr, node ? node->dbgLineNumber : 0);
  }
}

Compiler::NestingLevel::~NestingLevel() { gNestingDepth--; }

// When the level is too deep the subtree is skipped, so its sizes, types and table indexes are
// never set. The 0 returned is then not a real size, and the tree must not go on to the emit pass;
// gNestingTooDeep records this.
U32 ExprNode::precompile(TypeReq type)
{
  NestingLevel level(this);
  return level.tooDeep ? 0 : precompileExpr(type);
}

// loopCount is the number of loops around the block within the current function, and a null block
// has size 0. Statements in one block share a single nesting level, so a long list does not get
// deeper.
U32 precompileBlock(StmtNode* block, U32 loopCount)
{
  NestingLevel level(block);
  if (level.tooDeep)
    return 0;
  U32 sum = 0;
  for (StmtNode* walk = block; walk; walk = walk->next)
    sum += walk->precompileStmt(loopCount);
  return sum;
}

// Must visit the statements in the order used by precompileBlock. The continue and break points
// are absolute word positions, both 0 outside a loop.
U32 compileBlock(StmtNode* block, CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint)
{
  for (StmtNode* walk = block; walk; walk = walk->next)
    ip = walk->compileStmt(codeStream, ip, continuePoint, breakPoint);
  return ip;
}

// Inside a loop the two words are OP_JMP and its target. The warning is given here and not
// repeated by compileStmt, which simply writes nothing.
U32 BreakStmtNode::precompileStmt(U32 loopCount)
{
  if (loopCount) {
    addBreakCount();
    return 2;
  }
  Con::warnf(ConsoleLogEntry::General, "%s (%d): break outside of loop... ignoring.", dbgFileName, dbgLineNumber);
  return 0;
}

U32 BreakStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32 breakPoint)
{
  // a loop's break point is never 0: the loop's own code comes before it
  if (breakPoint) {
    addBreakLine(ip);
    code[ip++] = OP_JMP;
    code[ip++] = breakPoint;
  }
  return ip;
}

U32 ContinueStmtNode::precompileStmt(U32 loopCount)
{
  if (loopCount) {
    addBreakCount();
    return 2;
  }
  Con::warnf(ConsoleLogEntry::General, "%s (%d): continue outside of loop... ignoring.", dbgFileName,
             dbgLineNumber);
  return 0;
}

U32 ContinueStmtNode::compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
  // The break point is used as the sign of being in a loop for continue as well. This matches the
  // loopCount test in the size pass, since a loop's break point lies at least the two words of its
  // closing jump after its start.
  if (breakPoint) {
    addBreakLine(ip);
    code[ip++] = OP_JMP;
    code[ip++] = continuePoint;
  }
  return ip;
}

// The value of an expression statement is not wanted, so TypeReqNone is requested. A lone variable
// then takes 0 words, yet its line entry is still counted here and added in compileStmt.
U32 ExprNode::precompileStmt(U32)
{
  addBreakCount();
  return precompile(TypeReqNone);
}

U32 ExprNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
  addBreakLine(ip);
  return compile(code, ip, TypeReqNone);
}

// The extra word is OP_RETURN. A returned value is always requested as a string, whatever type the
// expression prefers.
U32 ReturnStmtNode::precompileStmt(U32)
{
  addBreakCount();
  return 1 + (expr ? expr->precompile(TypeReqString) : 0);
}

U32 ReturnStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
  addBreakLine(ip);
  if (expr)
    ip = expr->compile(code, ip, TypeReqString);
  code[ip++] = OP_RETURN;
  return ip;
}

// --- switch rewriting: each case's values become (s == e1) || ((s == e2) || ...)

ExprNode* IfStmtNode::getSwitchOR(ExprNode* left, ExprNode* list, bool string)
{
  // ((s == e1) || (s == e2)) || ...: a chain that leans to the left, as a written one does, so that a case may
  // list any number of values (see BinaryExprNode).
  auto test = [&](StmtNode* value) -> ExprNode* {
    // Case values are linked through the statement list pointer, so the cast relies on the list
    // holding expressions only. The same left node goes into each test, so its code is generated,
    // and may be run, once for each value.
    ExprNode* expr = static_cast<ExprNode*>(value);
    return string ? static_cast<ExprNode*>(StreqExprNode::alloc(left, expr, true))
                  : static_cast<ExprNode*>(IntBinaryExprNode::alloc(opEQ, left, expr));
  };
  // The list must hold at least one value, as its first entry is read without a check.
  ExprNode* result = test(list);
  for (StmtNode* walk = list->next; walk; walk = walk->next)
    result = IntBinaryExprNode::alloc(opOR, result, test(walk));
  return result;
}

// Before this call testExpr holds the list of a case's values; afterwards it holds the finished
// test. It must therefore run once, and before the size pass. The walk follows elseBlock only
// while propagate is set, so an else block that is not another case is left alone.
void IfStmtNode::propagateSwitchExpr(ExprNode* left, bool string)
{
  for (IfStmtNode* walk = this; walk; walk = walk->propagate ? static_cast<IfStmtNode*>(walk->elseBlock) : nullptr)
    walk->testExpr = walk->getSwitchOR(left, walk->testExpr, string);
}

U32 IfStmtNode::precompileStmt(U32 loopCount)
{
  addBreakCount();
  // The choice is stored because compileStmt must request the same type and pick the matching
  // jump. A test with no preference, such as a plain variable, is evaluated as a float.
  integer = testExpr->getPreferredType() == TypeReqUInt;
  U32 exprSize = testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat);
  U32 ifSize = precompileBlock(ifBlock, loopCount);
  if (elseBlock) {
    U32 elseSize = precompileBlock(elseBlock, loopCount);
    // The 4 words are the conditional jump with its target and the OP_JMP with its target that
    // skips the else part. With a test of 3 words, an if block of 5 and an else block of 4,
    // elseOffset is 12 and endifOffset is 16.
    elseOffset = exprSize + ifSize + 4;
    endifOffset = elseOffset + elseSize;
  } else {
    // Without an else part only the conditional jump is needed: a test of 3 and a block of 5 end
    // at offset 10.
    elseOffset = endifOffset = exprSize + ifSize + 2;
  }
  return endifOffset;
}

U32 IfStmtNode::compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
  // The stored offsets count from the statement's first word, so targets ahead can be written at
  // once, without going back to fill them in.
  U32 start = ip;
  addBreakLine(ip);
  ip = testExpr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
  code[ip++] = integer ? OP_JMPIFNOT : OP_JMPIFFNOT;
  if (elseBlock) {
    code[ip++] = start + elseOffset;
    ip = compileBlock(ifBlock, code, ip, continuePoint, breakPoint);
    code[ip++] = OP_JMP;
    code[ip++] = start + endifOffset;
    ip = compileBlock(elseBlock, code, ip, continuePoint, breakPoint);
  } else {
    code[ip++] = start + endifOffset;
    ip = compileBlock(ifBlock, code, ip, continuePoint, breakPoint);
  }
  return ip;
}

// The code is laid out as init, test and exit jump, body, end expression, test again and jump
// back. A do loop leaves out the first test. The test is measured once, but its size is counted
// for each copy that is written.
U32 LoopStmtNode::precompileStmt(U32 loopCount)
{
  addBreakCount();
  U32 initSize = initExpr ? initExpr->precompile(TypeReqNone) : 0;
  integer = testExpr->getPreferredType() == TypeReqUInt;
  U32 testSize = testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat);
  U32 endLoopSize = endLoopExpr ? endLoopExpr->precompile(TypeReqNone) : 0;
  U32 blockSize = precompileBlock(loopBlock, loopCount + 1);
  // With init 4, test 5, body 10 and end expression 6, the body starts at 11, continue goes to 21
  // and break to 34. As a do loop the same parts give 4, 14 and 27.
  loopBlockStartOffset = isDoLoop ? initSize : initSize + testSize + 2;
  continueOffset = loopBlockStartOffset + blockSize;
  breakOffset = continueOffset + endLoopSize + testSize + 2;
  return breakOffset;
}

U32 LoopStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
  U32 start = ip;
  addBreakLine(ip);
  // The points of an enclosing loop are ignored and replaced for the body, so break and continue
  // act on the innermost loop.
  U32 continueIp = start + continueOffset;
  U32 breakIp = start + breakOffset;
  TypeReq testType = integer ? TypeReqUInt : TypeReqFloat;
  if (initExpr)
    ip = initExpr->compile(code, ip, TypeReqNone);
  if (!isDoLoop) {
    ip = testExpr->compile(code, ip, testType);
    code[ip++] = integer ? OP_JMPIFNOT : OP_JMPIFFNOT;
    code[ip++] = breakIp;
  }
  ip = compileBlock(loopBlock, code, ip, continueIp, breakIp);
  // This is where continueIp points, so a continue still runs the end expression and the test
  // before the next round.
  if (endLoopExpr)
    ip = endLoopExpr->compile(code, ip, TypeReqNone);
  ip = testExpr->compile(code, ip, testType);
  code[ip++] = integer ? OP_JMPIF : OP_JMPIFF;
  // Jumps to the first word of the body, past the init code and the first test, as the test just
  // above has already decided on another round.
  code[ip++] = start + loopBlockStartOffset;
  return ip;
}

// --- function declarations

U32 FunctionDeclStmtNode::precompileStmt(U32)
{
  // constants of the body go to the function tables, which outlive the top-level code of the block
  setCurrentStringTable(&gFunctionStringTable);
  // Both tables have to be switched before the body is measured, because the constant nodes store
  // indexes into whichever table is current at that time.
  setCurrentFloatTable(&gFunctionFloatTable);

  argc = 0;
  for (StmtNode* walk = args; walk; walk = walk->next)
    argc++;

  precompileIdent(fnName);
  precompileIdent(nameSpace);
  precompileIdent(package);
  // parameter names are identifier words too: they need their text in the global strings before the file's
  // string tables are written
  for (StmtNode* walk = args; walk; walk = walk->next)
    precompileIdent(static_cast<VarNode*>(walk)->varName);

  // The loop count starts again at 0, so a break in the body cannot refer to a loop around the
  // declaration. compileStmt passes 0 for both jump points to match.
  U32 bodySize = precompileBlock(stmts, 0);
  // Counts the line entry of the closing OP_RETURN, which compileStmt adds after the body.
  addBreakCount();

  setCurrentStringTable(&gGlobalStringTable);
  setCurrentFloatTable(&gGlobalFloatTable);

  // The 8 fixed words are the opcode, three identifiers, the body flag, the end position, the
  // argument count and the closing OP_RETURN. Two parameters and a body of 10 words give 20.
  endOffset = bodySize + argc + 8;
  return endOffset;
}

U32 FunctionDeclStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
  U32 start = ip;
  code[ip++] = OP_FUNC_DECL;
  ip = emitIdent(code, ip, fnName);
  ip = emitIdent(code, ip, nameSpace);
  ip = emitIdent(code, ip, package);
  code[ip++] = stmts ? 1 : 0;
  code[ip++] = start + endOffset;
  code[ip++] = argc;
  for (StmtNode* walk = args; walk; walk = walk->next)
    ip = emitIdent(code, ip, static_cast<VarNode*>(walk)->varName);
  ip = compileBlock(stmts, code, ip, 0, 0);
  // This return is written after any body, even an empty one or one that already ends in a return,
  // so control cannot run on into the code behind the function.
  addBreakLine(ip);
  code[ip++] = OP_RETURN;
  return ip;
}

// --- expressions

U32 ConditionalExprNode::precompileExpr(TypeReq type)
{
  // Both branches are asked for the same type, so whichever one runs leaves the same kind of value
  // at the join and no conversion is needed there. The 4 extra words are two jumps with their
  // targets.
  integer = testExpr->getPreferredType() == TypeReqUInt;
  return testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat) + trueExpr->precompile(type) +
         falseExpr->precompile(type) + 4;
}

U32 ConditionalExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  ip = testExpr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
  code[ip++] = integer ? OP_JMPIFNOT : OP_JMPIFFNOT;
  // No offsets are kept from the size pass here: the target word is reserved and filled in once
  // the start of the false branch is known.
  U32 jumpToFalse = ip++;
  ip = trueExpr->compile(code, ip, type);
  code[ip++] = OP_JMP;
  U32 jumpToEnd = ip++;
  code[jumpToFalse] = ip;
  ip = falseExpr->compile(code, ip, type);
  code[jumpToEnd] = ip;
  return ip;
}

// Only the true branch is consulted. The false branch is made to fit by the type requested of it.
TypeReq ConditionalExprNode::getPreferredType() { return trueExpr->getPreferredType(); }

// --- binary operators: a chain of left operands in a loop

namespace {

/// The nodes of the chains being generated, each with the type asked of it: one stack shared by nested chains
/// (a right operand may hold a chain of its own), each using the entries above where it began.
struct ChainLink
{
  BinaryExprNode* node;
  TypeReq type;
};
// Must be back at its old size when a chain is finished, since an outer chain still reads its own
// entries below.
std::vector<ChainLink> gChain;

} // namespace

// Following the left operands in a loop keeps a long chain such as a + b + c + ... from using
// native stack or nesting levels for each operator. Only the innermost left operand and the right
// operands go through precompile, which counts a level.
U32 BinaryExprNode::precompileExpr(TypeReq type)
{
  const size_t base = gChain.size();
  U32 size = 0;
  BinaryExprNode* node = this;
  for (;;) {
    size += node->precompileBefore(type);
    // The node is pushed after precompileBefore has returned, by which time any chain inside the
    // right operand has removed its own entries.
    gChain.push_back({node, type});
    // leftType must come after precompileBefore: for integer operators that call is what sets
    // subType.
    type = node->leftType();
    BinaryExprNode* next = dynamic_cast<BinaryExprNode*>(node->left);
    if (!next) {
      size += node->left->precompile(type);
      break;
    }
    node = next;
  }
  // Runs from the innermost operator outwards. The entries stay in place during the calls and are
  // read by index, because a nested chain may grow the vector and move its storage.
  for (size_t i = gChain.size(); i-- > base;)
    size += gChain[i].node->precompileAfter(gChain[i].type);
  gChain.resize(base);
  return size;
}

// Makes the same walk as precompileExpr, relying on the types and operands stored there. For (a -
// b) - c the words come out as c, b, a, the inner OP_SUB and then the outer OP_SUB.
U32 BinaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  const size_t base = gChain.size();
  BinaryExprNode* node = this;
  for (;;) {
    ip = node->compileBefore(code, ip, type);
    gChain.push_back({node, type});
    type = node->leftType();
    BinaryExprNode* next = dynamic_cast<BinaryExprNode*>(node->left);
    if (!next) {
      ip = node->left->compile(code, ip, type);
      break;
    }
    node = next;
  }
  for (size_t i = gChain.size(); i-- > base;)
    ip = gChain[i].node->compileAfter(code, ip, gChain[i].type);
  gChain.resize(base);
  return ip;
}

// Arithmetic: the right operand first, then the left, both as floats.
U32 FloatBinaryExprNode::precompileBefore(TypeReq) { return right->precompile(TypeReqFloat); }
// One operator word, plus a conversion when the caller wants something other than a float.
U32 FloatBinaryExprNode::precompileAfter(TypeReq type) { return 1 + convSize(TypeReqFloat, type); }
TypeReq FloatBinaryExprNode::leftType() { return TypeReqFloat; }
U32 FloatBinaryExprNode::compileBefore(CodeWord* code, U32 ip, TypeReq)
{
  return right->compile(code, ip, TypeReqFloat);
}

U32 FloatBinaryExprNode::compileAfter(CodeWord* code, U32 ip, TypeReq type)
{
  U32 operand = OP_ADD;
  switch (op) {
  case '+': operand = OP_ADD; break;
  case '-': operand = OP_SUB; break;
  case '*': operand = OP_MUL; break;
  case '/': operand = OP_DIV; break;
  default: break;
  }
  code[ip++] = operand;
  return emitConv(code, ip, TypeReqFloat, type);
}

TypeReq FloatBinaryExprNode::getPreferredType() { return TypeReqFloat; }

// subType is the type asked of the operands, not of the result, which is an unsigned integer for
// all these operators. Comparisons take floats, so 1.5 < 1.7 is not decided on truncated values.
// Both fields are set in the size pass and reused when emitting.
void IntBinaryExprNode::getSubTypeOperand()
{
  subType = TypeReqUInt;
  switch (op) {
  case '^': operand = OP_XOR; break;
  case '%': operand = OP_MOD; break;
  case '&': operand = OP_BITAND; break;
  case '|': operand = OP_BITOR; break;
  case opSHL: operand = OP_SHL; break;
  case opSHR: operand = OP_SHR; break;
  case opAND: operand = OP_AND; break;
  case opOR: operand = OP_OR; break;
  case '<': operand = OP_CMPLT; subType = TypeReqFloat; break;
  case '>': operand = OP_CMPGR; subType = TypeReqFloat; break;
  case opLE: operand = OP_CMPLE; subType = TypeReqFloat; break;
  case opGE: operand = OP_CMPGE; subType = TypeReqFloat; break;
  case opEQ: operand = OP_CMPEQ; subType = TypeReqFloat; break;
  case opNE: operand = OP_CMPNE; subType = TypeReqFloat; break;
  default: break;
  }
}

// "&&" and "||" short-circuit: the left operand, a jump that keeps the deciding value as the result, the right
// operand. The other operators take the right operand first, then the left.
static bool isShortCircuit(S32 op) { return op == opAND || op == opOR; }

U32 IntBinaryExprNode::precompileBefore(TypeReq)
{
  getSubTypeOperand();
  // The right operand of a short-circuit operator is counted in precompileAfter, because its code
  // follows the left operand.
  return isShortCircuit(op) ? 0 : right->precompile(subType);
}

U32 IntBinaryExprNode::precompileAfter(TypeReq type)
{
  // The 2 words are the conditional jump and its target; no operator word is written. If both
  // operands take 2 words and a float is requested, the whole expression takes 2 + 2 + 2 + 1 = 7.
  if (isShortCircuit(op))
    return 2 + right->precompile(TypeReqUInt) + convSize(TypeReqUInt, type);
  return 1 + convSize(TypeReqUInt, type);
}

TypeReq IntBinaryExprNode::leftType() { return isShortCircuit(op) ? TypeReqUInt : subType; }

U32 IntBinaryExprNode::compileBefore(CodeWord* code, U32 ip, TypeReq)
{
  return isShortCircuit(op) ? ip : right->compile(code, ip, subType);
}

U32 IntBinaryExprNode::compileAfter(CodeWord* code, U32 ip, TypeReq type)
{
  if (isShortCircuit(op)) {
    code[ip++] = op == opAND ? OP_JMPIFNOT_NP : OP_JMPIF_NP;
    U32 jumpIp = ip++;
    ip = right->compile(code, ip, TypeReqUInt);
    // The target lies in front of the conversion word, so the result is converted whether or not
    // the right operand was skipped.
    code[jumpIp] = ip;
  } else {
    code[ip++] = operand;
  }
  return emitConv(code, ip, TypeReqUInt, type);
}

TypeReq IntBinaryExprNode::getPreferredType() { return TypeReqUInt; }

U32 StreqExprNode::precompileBefore(TypeReq) { return 0; }
U32 StreqExprNode::precompileAfter(TypeReq type)
{
  // Counts OP_ADVANCE_STR_NUL, the right operand, OP_COMPARE_STR, an OP_NOT for the "not equal"
  // form and a possible conversion.
  return 1 + right->precompile(TypeReqString) + 1 + (eq ? 0 : 1) + convSize(TypeReqUInt, type);
}
TypeReq StreqExprNode::leftType() { return TypeReqString; }
U32 StreqExprNode::compileBefore(CodeWord*, U32 ip, TypeReq) { return ip; }

U32 StreqExprNode::compileAfter(CodeWord* code, U32 ip, TypeReq type)
{
  // The left string has to be set aside before the right operand is built, because both are made
  // on the string stack.
  code[ip++] = OP_ADVANCE_STR_NUL;
  ip = right->compile(code, ip, TypeReqString);
  code[ip++] = OP_COMPARE_STR;
  if (!eq)
    code[ip++] = OP_NOT;
  return emitConv(code, ip, TypeReqUInt, type);
}

TypeReq StreqExprNode::getPreferredType() { return TypeReqUInt; }

U32 StrcatExprNode::precompileBefore(TypeReq) { return 0; }
U32 StrcatExprNode::precompileAfter(TypeReq type)
{
  // Joining with a separator takes one word more, as the character follows its opcode. The other
  // fixed word is OP_REWIND_STR.
  return (appendChar ? 2 : 1) + right->precompile(TypeReqString) + 1 + convSize(TypeReqString, type);
}
TypeReq StrcatExprNode::leftType() { return TypeReqString; }
U32 StrcatExprNode::compileBefore(CodeWord*, U32 ip, TypeReq) { return ip; }

U32 StrcatExprNode::compileAfter(CodeWord* code, U32 ip, TypeReq type)
{
  if (appendChar) {
    code[ip++] = OP_ADVANCE_STR_APPENDCHAR;
    code[ip++] = U32(appendChar);
  } else {
    code[ip++] = OP_ADVANCE_STR;
  }
  ip = right->compile(code, ip, TypeReqString);
  code[ip++] = OP_REWIND_STR;
  return emitConv(code, ip, TypeReqString, type);
}

TypeReq StrcatExprNode::getPreferredType() { return TypeReqString; }

U32 CommaCatExprNode::precompileBefore(TypeReq type)
{
  // The warning belongs to the size pass, so compiling does not repeat it. The conversion is still
  // generated.
  if (type == TypeReqUInt || type == TypeReqFloat)
    Con::warnf(ConsoleLogEntry::General, "%s (%d): converting comma string to a number... probably wrong.",
               dbgFileName, dbgLineNumber);
  return 0;
}

U32 CommaCatExprNode::precompileAfter(TypeReq type)
{
  return 1 + right->precompile(TypeReqString) + 1 + convSize(TypeReqString, type);
}

TypeReq CommaCatExprNode::leftType() { return TypeReqString; }
U32 CommaCatExprNode::compileBefore(CodeWord*, U32 ip, TypeReq) { return ip; }

U32 CommaCatExprNode::compileAfter(CodeWord* code, U32 ip, TypeReq type)
{
  code[ip++] = OP_ADVANCE_STR_COMMA;
  ip = right->compile(code, ip, TypeReqString);
  code[ip++] = OP_REWIND_STR;
  return emitConv(code, ip, TypeReqString, type);
}

TypeReq CommaCatExprNode::getPreferredType() { return TypeReqString; }

U32 IntUnaryExprNode::precompileExpr(TypeReq type)
{
  integer = true;
  TypeReq prefType = expr->getPreferredType();
  // An operand that prefers float or string is negated as a float, because 0.5 taken as an integer
  // would become 0 and count as false. Operands without a preference, and those of other
  // operators, are requested as integers.
  if (op == '!' && (prefType == TypeReqFloat || prefType == TypeReqString))
    integer = false;
  return expr->precompile(integer ? TypeReqUInt : TypeReqFloat) + 1 + convSize(TypeReqUInt, type);
}

U32 IntUnaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  ip = expr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
  if (op == '!')
    code[ip++] = integer ? OP_NOT : OP_NOTF;
  else
    code[ip++] = OP_ONESCOMPLEMENT;
  return emitConv(code, ip, TypeReqUInt, type);
}

TypeReq IntUnaryExprNode::getPreferredType() { return TypeReqUInt; }

U32 FloatUnaryExprNode::precompileExpr(TypeReq type)
{
  return expr->precompile(TypeReqFloat) + 1 + convSize(TypeReqFloat, type);
}

U32 FloatUnaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  ip = expr->compile(code, ip, TypeReqFloat);
  code[ip++] = OP_NEG;
  return emitConv(code, ip, TypeReqFloat, type);
}

TypeReq FloatUnaryExprNode::getPreferredType() { return TypeReqFloat; }

U32 VarNode::precompileExpr(TypeReq type)
{
  // Nothing is loaded when no value is wanted, and an array index is not evaluated either. compile
  // has to return early in the same case, since the name is not registered here.
  if (type == TypeReqNone)
    return 0;
  precompileIdent(varName);
  // An array element takes 6 words besides its index: opcode and name, advance, rewind,
  // OP_SETCURVAR_ARRAY and the load. A plain variable takes 3. No conversion is counted because
  // the load opcode is picked by the requested type.
  return arrayIndex ? arrayIndex->precompile(TypeReqString) + 6 : 3;
}

U32 VarNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  if (type == TypeReqNone)
    return ip;
  if (arrayIndex) {
    code[ip++] = OP_LOADIMMED_IDENT;
    ip = emitIdent(code, ip, varName);
    code[ip++] = OP_ADVANCE_STR;
    ip = arrayIndex->compile(code, ip, TypeReqString);
    code[ip++] = OP_REWIND_STR;
    code[ip++] = OP_SETCURVAR_ARRAY;
  } else {
    code[ip++] = OP_SETCURVAR;
    ip = emitIdent(code, ip, varName);
  }
  switch (type) {
  case TypeReqUInt: code[ip++] = OP_LOADVAR_UINT; break;
  case TypeReqFloat: code[ip++] = OP_LOADVAR_FLT; break;
  default: code[ip++] = OP_LOADVAR_STR; break;
  }
  return ip;
}

// With no preference of its own, a variable leaves the choice of type to the expression that uses
// it.
TypeReq VarNode::getPreferredType() { return TypeReqNone; }

U32 IntNode::precompileExpr(TypeReq type)
{
  if (type == TypeReqNone)
    return 0;
  // index refers to the string table or the float table depending on the type, so compile must be
  // given the same type as this call. An integer request needs no table, as the value itself
  // becomes the word.
  if (type == TypeReqString)
    index = getCurrentStringTable().addIntString(value);
  else if (type == TypeReqFloat)
    index = getCurrentFloatTable().add(value);
  return 2;
}

U32 IntNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  switch (type) {
  case TypeReqUInt:
    code[ip++] = OP_LOADIMMED_UINT;
    code[ip++] = U32(value);
    break;
  case TypeReqString:
    code[ip++] = OP_LOADIMMED_STR;
    code[ip++] = index;
    break;
  case TypeReqFloat:
    code[ip++] = OP_LOADIMMED_FLT;
    code[ip++] = index;
    break;
  default: break;
  }
  return ip;
}

TypeReq IntNode::getPreferredType() { return TypeReqUInt; }

U32 FloatNode::precompileExpr(TypeReq type)
{
  if (type == TypeReqNone)
    return 0;
  // Follows the same scheme as IntNode, except that an integer request is truncated by
  // floatToImmediate when emitting.
  if (type == TypeReqString)
    index = getCurrentStringTable().addFloatString(value);
  else if (type == TypeReqFloat)
    index = getCurrentFloatTable().add(value);
  return 2;
}

U32 FloatNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  switch (type) {
  case TypeReqUInt:
    code[ip++] = OP_LOADIMMED_UINT;
    code[ip++] = floatToImmediate(value);
    break;
  case TypeReqString:
    code[ip++] = OP_LOADIMMED_STR;
    code[ip++] = index;
    break;
  case TypeReqFloat:
    code[ip++] = OP_LOADIMMED_FLT;
    code[ip++] = index;
    break;
  default: break;
  }
  return ip;
}

TypeReq FloatNode::getPreferredType() { return TypeReqFloat; }

U32 StrConstNode::precompileExpr(TypeReq type)
{
  // A doc block is handled before the type is looked at, so it produces its 2 words even for
  // TypeReqNone, where an ordinary string constant produces none.
  if (doc) {
    index = getCurrentStringTable().add(str, true, false);
    return 2;
  }
  switch (type) {
  case TypeReqString: index = getCurrentStringTable().add(str, true, tag); return 2;
  // The text is turned into a number here and kept in fVal, so that compile writes the value
  // without parsing again.
  case TypeReqUInt: fVal = stringToNumber(str, dbgFileName, dbgLineNumber); return 2;
  case TypeReqFloat:
    fVal = stringToNumber(str, dbgFileName, dbgLineNumber);
    index = getCurrentFloatTable().add(fVal);
    return 2;
  default: return 0;
  }
}

U32 StrConstNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  if (doc) {
    code[ip++] = OP_DOCBLOCK_STR;
    code[ip++] = index;
    return ip;
  }
  switch (type) {
  case TypeReqString:
    code[ip++] = tag ? OP_TAG_TO_STR : OP_LOADIMMED_STR;
    code[ip++] = index;
    break;
  case TypeReqUInt:
    code[ip++] = OP_LOADIMMED_UINT;
    code[ip++] = floatToImmediate(fVal);
    break;
  case TypeReqFloat:
    code[ip++] = OP_LOADIMMED_FLT;
    code[ip++] = index;
    break;
  default: break;
  }
  return ip;
}

TypeReq StrConstNode::getPreferredType() { return TypeReqString; }

U32 ConstantNode::precompileExpr(TypeReq type)
{
  switch (type) {
  // As a string, a constant is emitted as an identifier word and not as a string table index, so
  // it is index that stays unused here.
  case TypeReqString: precompileIdent(value); return 2;
  case TypeReqUInt: fVal = stringToNumber(value, dbgFileName, dbgLineNumber); return 2;
  case TypeReqFloat:
    fVal = stringToNumber(value, dbgFileName, dbgLineNumber);
    index = getCurrentFloatTable().add(fVal);
    return 2;
  default: return 0;
  }
}

U32 ConstantNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  switch (type) {
  case TypeReqString:
    code[ip++] = OP_LOADIMMED_IDENT;
    ip = emitIdent(code, ip, value);
    break;
  case TypeReqUInt:
    code[ip++] = OP_LOADIMMED_UINT;
    code[ip++] = floatToImmediate(fVal);
    break;
  case TypeReqFloat:
    code[ip++] = OP_LOADIMMED_FLT;
    code[ip++] = index;
    break;
  default: break;
  }
  return ip;
}

TypeReq ConstantNode::getPreferredType() { return TypeReqString; }

U32 AssignExprNode::precompileExpr(TypeReq type)
{
  // The variable is saved in the type the value prefers, failing that in the type the caller
  // wants, and failing that as a string. So $a = $b used as a statement is stored as a string.
  subType = expr->getPreferredType();
  if (subType == TypeReqNone)
    subType = type;
  if (subType == TypeReqNone)
    subType = TypeReqString;
  precompileIdent(varName);
  U32 size = expr->precompile(subType);
  // The 5 words are the opcode and name, advance, rewind and the array lookup. With a string value
  // of 2 words, an index of 2 and TypeReqNone requested, the total is 2 + 2 + 5 + 2 + 1 + 1 = 13,
  // the last two being the save and the conversion.
  if (arrayIndex) {
    // the value is kept on the string stack while the name is built above it
    size += (subType == TypeReqString ? 2 : 0) + 5 + arrayIndex->precompile(TypeReqString);
  } else {
    size += 2;
  }
  return size + 1 + convSize(subType, type);
}

U32 AssignExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  // The value comes before the variable is selected, because evaluating it may select other
  // variables of its own.
  ip = expr->compile(code, ip, subType);
  if (arrayIndex) {
    if (subType == TypeReqString)
      code[ip++] = OP_ADVANCE_STR;
    code[ip++] = OP_LOADIMMED_IDENT;
    ip = emitIdent(code, ip, varName);
    code[ip++] = OP_ADVANCE_STR;
    ip = arrayIndex->compile(code, ip, TypeReqString);
    code[ip++] = OP_REWIND_STR;
    code[ip++] = OP_SETCURVAR_ARRAY_CREATE;
    // Returns from the array name to the value set aside earlier, which OP_SAVEVAR_STR is to
    // store. Numeric values are not put on the string stack, so they need neither this word nor
    // the advance.
    if (subType == TypeReqString)
      code[ip++] = OP_TERMINATE_REWIND_STR;
  } else {
    code[ip++] = OP_SETCURVAR_CREATE;
    ip = emitIdent(code, ip, varName);
  }
  switch (subType) {
  case TypeReqUInt: code[ip++] = OP_SAVEVAR_UINT; break;
  case TypeReqFloat: code[ip++] = OP_SAVEVAR_FLT; break;
  default: code[ip++] = OP_SAVEVAR_STR; break;
  }
  return emitConv(code, ip, subType, type);
}

TypeReq AssignExprNode::getPreferredType() { return expr->getPreferredType(); }

// subType and operand are not worked out here, so they must be set before this pass. The 3 words
// are the load, the operator and the save.
U32 AssignOpExprNode::precompileExpr(TypeReq type)
{
  precompileIdent(varName);
  U32 size = expr->precompile(subType);
  size += arrayIndex ? arrayIndex->precompile(TypeReqString) + 5 : 2;
  return size + 3 + convSize(subType, type);
}

U32 AssignOpExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  ip = expr->compile(code, ip, subType);
  if (arrayIndex) {
    code[ip++] = OP_LOADIMMED_IDENT;
    ip = emitIdent(code, ip, varName);
    code[ip++] = OP_ADVANCE_STR;
    ip = arrayIndex->compile(code, ip, TypeReqString);
    code[ip++] = OP_REWIND_STR;
    code[ip++] = OP_SETCURVAR_ARRAY_CREATE;
  } else {
    code[ip++] = OP_SETCURVAR_CREATE;
    ip = emitIdent(code, ip, varName);
  }
  bool isFloat = subType == TypeReqFloat;
  // The variable is loaded after the right-hand value, which gives the operator the same order of
  // operands as in FloatBinaryExprNode: right first, then left.
  code[ip++] = isFloat ? OP_LOADVAR_FLT : OP_LOADVAR_UINT;
  code[ip++] = operand;
  code[ip++] = isFloat ? OP_SAVEVAR_FLT : OP_SAVEVAR_UINT;
  return emitConv(code, ip, subType, type);
}

TypeReq AssignOpExprNode::getPreferredType() { return subType; }

// Tag nodes produce no code.
U32 TTagSetStmtNode::precompileStmt(U32) { return 0; }
U32 TTagSetStmtNode::compileStmt(CodeWord*, U32 ip, U32, U32) { return ip; }
U32 TTagDerefNode::precompileExpr(TypeReq) { return 0; }
U32 TTagDerefNode::compile(CodeWord*, U32 ip, TypeReq) { return ip; }
TypeReq TTagDerefNode::getPreferredType() { return TypeReqNone; }
U32 TTagExprNode::precompileExpr(TypeReq) { return 0; }
U32 TTagExprNode::compile(CodeWord*, U32 ip, TypeReq) { return ip; }
TypeReq TTagExprNode::getPreferredType() { return TypeReqNone; }

// The first word is OP_PUSH_FRAME; the 4 others are the call opcode, two identifiers and the call
// type. A call with two integer constants takes 1 + 3 + 3 + 4 = 11 words, and 12 as a statement
// because of the conversion.
U32 FuncCallExprNode::precompileExpr(TypeReq type)
{
  precompileIdent(funcName);
  precompileIdent(nameSpace);
  U32 size = 1;
  U32 pushed = 0;
  for (StmtNode* walk = args; walk; walk = walk->next)
    size += precompileArgument(static_cast<ExprNode*>(walk), pushed);
  return size + 4 + convSize(TypeReqString, type);
}

U32 FuncCallExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  code[ip++] = OP_PUSH_FRAME;
  U32 pushed = 0;
  for (StmtNode* walk = args; walk; walk = walk->next)
    ip = compileArgument(static_cast<ExprNode*>(walk), code, ip, pushed);
  // Either opcode is followed by the same three words, so the choice does not affect the size.
  code[ip++] = callType == FunctionCall ? OP_CALLFUNC_RESOLVE : OP_CALLFUNC;
  ip = emitIdent(code, ip, funcName);
  ip = emitIdent(code, ip, nameSpace);
  code[ip++] = callType;
  return emitConv(code, ip, TypeReqString, type);
}

TypeReq FuncCallExprNode::getPreferredType() { return TypeReqString; }

U32 SlotAccessNode::precompileExpr(TypeReq type)
{
  // When no value is wanted, neither the object nor the index expression is evaluated, so any
  // calls inside them do not run.
  if (type == TypeReqNone)
    return 0;
  precompileIdent(slotName);
  U32 size = 0;
  // The 3 words are the advance that keeps the index, the rewind back to it and
  // OP_SETCURFIELD_ARRAY.
  if (arrayExpr)
    size += arrayExpr->precompile(TypeReqString) + 1 + 2;
  return size + objectExpr->precompile(TypeReqString) + 1 + 2 + 1;
}

U32 SlotAccessNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  if (type == TypeReqNone)
    return ip;
  if (arrayExpr) {
    // The index is evaluated first and kept on the string stack. Object and field are selected
    // only after both expressions have run, so code inside them cannot disturb the selection.
    ip = arrayExpr->compile(code, ip, TypeReqString);
    code[ip++] = OP_ADVANCE_STR;
  }
  ip = objectExpr->compile(code, ip, TypeReqString);
  code[ip++] = OP_SETCUROBJECT;
  code[ip++] = OP_SETCURFIELD;
  ip = emitIdent(code, ip, slotName);
  if (arrayExpr) {
    code[ip++] = OP_TERMINATE_REWIND_STR;
    code[ip++] = OP_SETCURFIELD_ARRAY;
  }
  switch (type) {
  case TypeReqUInt: code[ip++] = OP_LOADFIELD_UINT; break;
  case TypeReqFloat: code[ip++] = OP_LOADFIELD_FLT; break;
  default: code[ip++] = OP_LOADFIELD_STR; break;
  }
  return ip;
}

TypeReq SlotAccessNode::getPreferredType() { return TypeReqNone; }

U32 InternalSlotAccessNode::precompileExpr(TypeReq type)
{
  if (type == TypeReqNone)
    return 0;
  // The fixed words are OP_SETCUROBJECT, OP_SETCUROBJECT_INTERNAL and its recurse flag. The result
  // is an unsigned integer.
  return objectExpr->precompile(TypeReqString) + 1 + slotExpr->precompile(TypeReqString) + 2 +
         convSize(TypeReqUInt, type);
}

U32 InternalSlotAccessNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  if (type == TypeReqNone)
    return ip;
  ip = objectExpr->compile(code, ip, TypeReqString);
  code[ip++] = OP_SETCUROBJECT;
  ip = slotExpr->compile(code, ip, TypeReqString);
  code[ip++] = OP_SETCUROBJECT_INTERNAL;
  code[ip++] = recurse ? 1 : 0;
  return emitConv(code, ip, TypeReqUInt, type);
}

TypeReq InternalSlotAccessNode::getPreferredType() { return TypeReqUInt; }

U32 SlotAssignNode::precompileExpr(TypeReq type)
{
  precompileIdent(slotName);
  U32 size = valueExpr->precompile(TypeReqString) + 1;
  if (arrayExpr)
    size += arrayExpr->precompile(TypeReqString) + 1 + 2;
  // Without an object expression the field belongs to the object being declared, and the single
  // word is OP_SETCUROBJECT_NEW.
  size += objectExpr ? objectExpr->precompile(TypeReqString) + 1 : 1;
  // These are OP_SETCURFIELD with its name, the rewind to the value and the save. A 2-word value
  // and a 2-word object without an index give 3 + 3 + 4 = 10, plus 1 for the conversion in a
  // statement.
  return size + 2 + 1 + 1 + convSize(TypeReqString, type);
}

U32 SlotAssignNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  // Value, index and object are stacked in this order and taken back in reverse. The first rewind
  // below returns to the index, the second to the value, so each advance needs its matching
  // rewind.
  ip = valueExpr->compile(code, ip, TypeReqString);
  code[ip++] = OP_ADVANCE_STR;
  if (arrayExpr) {
    ip = arrayExpr->compile(code, ip, TypeReqString);
    code[ip++] = OP_ADVANCE_STR;
  }
  if (objectExpr) {
    ip = objectExpr->compile(code, ip, TypeReqString);
    code[ip++] = OP_SETCUROBJECT;
  } else {
    code[ip++] = OP_SETCUROBJECT_NEW;
  }
  code[ip++] = OP_SETCURFIELD;
  ip = emitIdent(code, ip, slotName);
  if (arrayExpr) {
    code[ip++] = OP_TERMINATE_REWIND_STR;
    code[ip++] = OP_SETCURFIELD_ARRAY;
  }
  code[ip++] = OP_TERMINATE_REWIND_STR;
  code[ip++] = OP_SAVEFIELD_STR;
  return emitConv(code, ip, TypeReqString, type);
}

TypeReq SlotAssignNode::getPreferredType() { return TypeReqString; }

// The value is numeric here and stays off the string stack, so the advance and rewind that
// SlotAssignNode needs for its value are absent. An object expression is required.
U32 SlotAssignOpNode::precompileExpr(TypeReq type)
{
  precompileIdent(slotName);
  U32 size = valueExpr->precompile(subType);
  if (arrayExpr)
    size += arrayExpr->precompile(TypeReqString) + 1 + 2;
  size += objectExpr->precompile(TypeReqString) + 1 + 2;
  return size + 3 + convSize(subType, type);
}

U32 SlotAssignOpNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  // As in AssignOpExprNode, the value is evaluated before the target is selected, and the old
  // field value is loaded after it.
  ip = valueExpr->compile(code, ip, subType);
  if (arrayExpr) {
    ip = arrayExpr->compile(code, ip, TypeReqString);
    code[ip++] = OP_ADVANCE_STR;
  }
  ip = objectExpr->compile(code, ip, TypeReqString);
  code[ip++] = OP_SETCUROBJECT;
  code[ip++] = OP_SETCURFIELD;
  ip = emitIdent(code, ip, slotName);
  if (arrayExpr) {
    code[ip++] = OP_TERMINATE_REWIND_STR;
    code[ip++] = OP_SETCURFIELD_ARRAY;
  }
  bool isFloat = subType == TypeReqFloat;
  code[ip++] = isFloat ? OP_LOADFIELD_FLT : OP_LOADFIELD_UINT;
  code[ip++] = operand;
  code[ip++] = isFloat ? OP_SAVEFIELD_FLT : OP_SAVEFIELD_UINT;
  return emitConv(code, ip, subType, type);
}

TypeReq SlotAssignOpNode::getPreferredType() { return subType; }

U32 ObjectDeclNode::precompileSubObject(bool)
{
  // Sub-objects reach this method directly and not through ExprNode::precompile, so they have to
  // count their nesting level here.
  NestingLevel level(this);
  if (level.tooDeep)
    return 0;
  precompileIdent(parentObject);
  U32 size = 1 + classNameExpr->precompile(TypeReqString) + 1 + objectNameExpr->precompile(TypeReqString) + 1;
  // The class name and the object name are pushed as well and use up two places of the argument
  // limit. compileSubObject must start from the same number.
  U32 pushed = 2;
  for (StmtNode* walk = argList; walk; walk = walk->next)
    size += precompileArgument(static_cast<ExprNode*>(walk), pushed);
  // The 6 words are OP_CREATE_OBJECT, the parent name, three flags and the fail position.
  size += 6;
  for (StmtNode* walk = slotDecls; walk; walk = walk->next)
    size += static_cast<ExprNode*>(walk)->precompile(TypeReqNone);
  size += 2;
  for (StmtNode* walk = subObjects; walk; walk = walk->next)
    size += static_cast<ObjectDeclNode*>(walk)->precompileSubObject(false);
  size += 2;
  // Measured from this object's OP_PUSH_FRAME to just past its OP_END_OBJECT, so a jump there
  // skips the slots and all sub-objects. With 2-word names and nothing else declared it is 7 + 6 +
  // 2 + 2 = 17.
  failOffset = size;
  return size;
}

U32 ObjectDeclNode::precompileExpr(TypeReq type)
{
  return 2 + precompileSubObject(true) + convSize(TypeReqUInt, type);
}

U32 ObjectDeclNode::compileSubObject(CodeWord* code, U32 ip, bool root)
{
  U32 start = ip;
  code[ip++] = OP_PUSH_FRAME;
  ip = classNameExpr->compile(code, ip, TypeReqString);
  code[ip++] = OP_PUSH;
  ip = objectNameExpr->compile(code, ip, TypeReqString);
  code[ip++] = OP_PUSH;
  U32 pushed = 2;
  for (StmtNode* walk = argList; walk; walk = walk->next)
    ip = compileArgument(static_cast<ExprNode*>(walk), code, ip, pushed);
  code[ip++] = OP_CREATE_OBJECT;
  ip = emitIdent(code, ip, parentObject);
  code[ip++] = structDecl ? 1 : 0;
  code[ip++] = isClassNameInternal ? 1 : 0;
  code[ip++] = isMessage ? 1 : 0;
  code[ip++] = start + failOffset;
  for (StmtNode* walk = slotDecls; walk; walk = walk->next)
    ip = static_cast<ExprNode*>(walk)->compile(code, ip, TypeReqNone);
  // Comes after the slot assignments and before the sub-objects, so an object's fields are set
  // before it is added, and it is added before its children are created.
  code[ip++] = OP_ADD_OBJECT;
  code[ip++] = root ? 1 : 0;
  for (StmtNode* walk = subObjects; walk; walk = walk->next)
    ip = static_cast<ObjectDeclNode*>(walk)->compileSubObject(code, ip, false);
  code[ip++] = OP_END_OBJECT;
  // The flag is also set for a nested object declared as a struct, unlike the one after
  // OP_ADD_OBJECT, which marks the root alone.
  code[ip++] = (root || structDecl) ? 1 : 0;
  return ip;
}

U32 ObjectDeclNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
  // This zero is loaded once for the whole tree, ahead of the root. Sub-objects go through
  // compileSubObject and do not load one, which is why precompileExpr adds its 2 words outside
  // precompileSubObject.
  code[ip++] = OP_LOADIMMED_UINT;
  code[ip++] = 0;
  ip = compileSubObject(code, ip, true);
  return emitConv(code, ip, TypeReqUInt, type);
}

TypeReq ObjectDeclNode::getPreferredType() { return TypeReqUInt; }
