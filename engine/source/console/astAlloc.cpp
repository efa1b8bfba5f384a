// Construction of syntax-tree nodes (from the compiler arena) and the tree dump.
#include "console/ast.h"

#include "console/lexer.h"
#include "console/scriptGrammar.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

// Builds the syntax-tree nodes the compiler works on and prints a finished tree as indented text.
// Each node class has an alloc that takes memory from the compiler arena through makeNode, fills
// in the fields and returns the node, while the StmtNode constructor stamps the script position.
// Statements, arguments and fields form lists through next, which append extends and the dump
// functions walk. Nothing here deletes a node, so a tree must not be used once consoleAllocReset
// has reset the arena. Optional children are stored as null, and the dump methods test for null
// only on those; the other children must be present.
template <class T> T* makeNode()
{
  return new (Compiler::consoleAlloc(sizeof(T))) T();
}

// Each indent level is two spaces, so indent 3 gives six. The cast to size_t needs an indent of
// zero or more; the dumps start at 0 and only add to it.
void line(std::string& out, int indent, const std::string& text)
{
  out.append(size_t(indent) * 2, ' ');
  out += text;
  out += '\n';
}

// A null node prints nothing, not even the label, so an if without an else shows no "else" line.
// The label stands at indent and each node of the list one level deeper.
void dumpChild(std::string& out, int indent, const char* label, const StmtNode* node)
{
  if (!node)
    return;
  line(out, indent, label);
  for (const StmtNode* walk = node; walk; walk = walk->next)
    walk->dump(out, indent + 1);
}

// Operators of one character use that character as their code, so '+' falls to the default and
// prints itself. A new operator of several characters needs its own case, or its token code would
// be cut down to a single char.
std::string opName(S32 op)
{
  switch (op) {
  case opEQ: return "==";
  case opNE: return "!=";
  case opGE: return ">=";
  case opLE: return "<=";
  case opAND: return "&&";
  case opOR: return "||";
  case opSHL: return "<<";
  case opSHR: return ">>";
  default: return std::string(1, char(op));
  }
}

// Building a std::string from a null pointer is undefined, so a null entry is replaced by a
// visible marker.
std::string name(StringTableEntry s) { return s ? s : "(null)"; }

} // namespace

// --- construction

StmtNode::StmtNode()
{
  // The position is wherever the lexer stands when the node is made, which can be past the first
  // line of a long construct. The if and loop allocs overwrite the line with one from their
  // caller.
  dbgFileName = ScriptLexer::getCurrentFile();
  dbgLineNumber = ScriptLexer::getCurrentLine();
}

// The base version ignores the name; FunctionDeclStmtNode has its own, which stores it.
void StmtNode::setPackage(StringTableEntry) {}

void StmtNode::append(StmtNode* node)
{
  // Lists grow at their first node, so the walk to the end starts where the last append ended: building a list
  // of n nodes takes n steps, not n * n / 2.
  StmtNode* walk = tail ? tail : this;
  // The remembered tail need not be the last node, since an appended node may head a list of its
  // own. After appending a, where a->next is b, tail is a; the next append steps on to b and links
  // there.
  while (walk->next)
    walk = walk->next;
  // The node must not be in this list already, or the links would form a ring and later walks
  // would never end. Appending null leaves the list unchanged but clears tail, so the next append
  // starts again from this node.
  walk->next = node;
  tail = node;
}

BreakStmtNode* BreakStmtNode::alloc() { return makeNode<BreakStmtNode>(); }
ContinueStmtNode* ContinueStmtNode::alloc() { return makeNode<ContinueStmtNode>(); }

ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
  ReturnStmtNode* n = makeNode<ReturnStmtNode>();
  // Null stands for a return without a value; dump then prints no child.
  n->expr = expr;
  return n;
}

IfStmtNode* IfStmtNode::alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                              bool propagate)
{
  IfStmtNode* n = makeNode<IfStmtNode>();
  // Replaces the line stamped by the constructor, so it must come after makeNode.
  n->dbgLineNumber = lineNumber;
  n->testExpr = testExpr;
  n->ifBlock = ifBlock;
  n->elseBlock = elseBlock;
  n->propagate = propagate;
  return n;
}

LoopStmtNode* LoopStmtNode::alloc(S32 lineNumber, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                                  StmtNode* loopBlock, bool isDoLoop)
{
  LoopStmtNode* n = makeNode<LoopStmtNode>();
  n->dbgLineNumber = lineNumber;
  // A loop without a test, such as for(;;), gets the constant 1, so testExpr is never null and
  // dump can use it unchecked. The init and step expressions stay null when absent.
  n->testExpr = testExpr ? testExpr : IntNode::alloc(1);
  n->initExpr = initExpr;
  n->endLoopExpr = endLoopExpr;
  n->loopBlock = loopBlock;
  n->isDoLoop = isDoLoop;
  return n;
}

FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
  FloatBinaryExprNode* n = makeNode<FloatBinaryExprNode>();
  n->op = op;
  // Both operands are required, since dump follows left and right without a test.
  n->left = left;
  n->right = right;
  return n;
}

IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
  IntBinaryExprNode* n = makeNode<IntBinaryExprNode>();
  n->op = op;
  n->left = left;
  n->right = right;
  return n;
}

StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool eq)
{
  StreqExprNode* n = makeNode<StreqExprNode>();
  n->left = left;
  n->right = right;
  // False marks the negated comparison, which dump shows as !$=.
  n->eq = eq;
  return n;
}

StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
  StrcatExprNode* n = makeNode<StrcatExprNode>();
  n->left = left;
  n->right = right;
  // The character is kept as a number and dumped as one, so a joining space shows as 32.
  n->appendChar = appendChar;
  return n;
}

CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
  CommaCatExprNode* n = makeNode<CommaCatExprNode>();
  n->left = left;
  n->right = right;
  return n;
}

IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
  IntUnaryExprNode* n = makeNode<IntUnaryExprNode>();
  n->op = op;
  n->expr = expr;
  return n;
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
  FloatUnaryExprNode* n = makeNode<FloatUnaryExprNode>();
  n->op = op;
  n->expr = expr;
  return n;
}

ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr)
{
  ConditionalExprNode* n = makeNode<ConditionalExprNode>();
  n->testExpr = testExpr;
  n->trueExpr = trueExpr;
  n->falseExpr = falseExpr;
  return n;
}

VarNode* VarNode::alloc(StringTableEntry varName, ExprNode* arrayIndex)
{
  VarNode* n = makeNode<VarNode>();
  n->varName = varName;
  n->arrayIndex = arrayIndex;
  return n;
}

IntNode* IntNode::alloc(S32 value)
{
  IntNode* n = makeNode<IntNode>();
  n->value = value;
  return n;
}

FloatNode* FloatNode::alloc(F64 value)
{
  FloatNode* n = makeNode<FloatNode>();
  n->value = value;
  return n;
}

StrConstNode* StrConstNode::alloc(const char* str, bool tag, bool doc)
{
  StrConstNode* n = makeNode<StrConstNode>();
  // The length comes from strlen, so str must not be null and text after an embedded zero byte is
  // dropped.
  n->str = Compiler::arenaCopy(str, U32(std::strlen(str)));
  n->tag = tag;
  n->doc = doc;
  return n;
}

ConstantNode* ConstantNode::alloc(StringTableEntry value)
{
  ConstantNode* n = makeNode<ConstantNode>();
  // Only the pointer is kept, as with the names in the other nodes, so the string-table entry must
  // outlive the node.
  n->value = value;
  return n;
}

AssignExprNode* AssignExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr)
{
  AssignExprNode* n = makeNode<AssignExprNode>();
  n->varName = varName;
  n->arrayIndex = arrayIndex;
  n->expr = expr;
  return n;
}

// The arithmetic opcode and value type of a compound assignment operator.
static void assignOpTypeOp(S32 op, TypeReq& type, U32& operand)
{
  // The four basic arithmetic operators work on floats; remainder, bit operations and shifts work
  // on unsigned integers. For %x %= 3 the result is TypeReqUInt with OP_MOD.
  switch (op) {
  case '+': type = Compiler::TypeReqFloat; operand = Compiler::OP_ADD; break;
  case '-': type = Compiler::TypeReqFloat; operand = Compiler::OP_SUB; break;
  case '*': type = Compiler::TypeReqFloat; operand = Compiler::OP_MUL; break;
  case '/': type = Compiler::TypeReqFloat; operand = Compiler::OP_DIV; break;
  case '%': type = Compiler::TypeReqUInt; operand = Compiler::OP_MOD; break;
  case '&': type = Compiler::TypeReqUInt; operand = Compiler::OP_BITAND; break;
  case '^': type = Compiler::TypeReqUInt; operand = Compiler::OP_XOR; break;
  case '|': type = Compiler::TypeReqUInt; operand = Compiler::OP_BITOR; break;
  case opSHL: type = Compiler::TypeReqUInt; operand = Compiler::OP_SHL; break;
  case opSHR: type = Compiler::TypeReqUInt; operand = Compiler::OP_SHR; break;
  // Sets both outputs for an unlisted operator too, treating it as a float add. A new compound
  // operator therefore needs its own case above.
  default: type = Compiler::TypeReqFloat; operand = Compiler::OP_ADD; break;
  }
}

AssignOpExprNode* AssignOpExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op)
{
  AssignOpExprNode* n = makeNode<AssignOpExprNode>();
  n->varName = varName;
  n->arrayIndex = arrayIndex;
  n->expr = expr;
  n->op = op;
  // subType and operand are worked out from op once, here. Changing op later without repeating
  // this call would leave the three disagreeing, and dump, which shows only op, would not reveal
  // it.
  assignOpTypeOp(op, n->subType, n->operand);
  return n;
}

TTagSetStmtNode* TTagSetStmtNode::alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr)
{
  TTagSetStmtNode* n = makeNode<TTagSetStmtNode>();
  n->tag = tag;
  n->valueExpr = valueExpr;
  n->stringExpr = stringExpr;
  return n;
}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
  TTagDerefNode* n = makeNode<TTagDerefNode>();
  n->expr = expr;
  return n;
}

TTagExprNode* TTagExprNode::alloc(StringTableEntry tag)
{
  TTagExprNode* n = makeNode<TTagExprNode>();
  n->tag = tag;
  return n;
}

FuncCallExprNode* FuncCallExprNode::alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                          bool dot)
{
  FuncCallExprNode* n = makeNode<FuncCallExprNode>();
  n->funcName = funcName;
  n->nameSpace = nameSpace;
  n->args = args;
  // The dot is tested first, so a call written with one is a method call whatever its namespace.
  // Otherwise the namespace is compared without regard to case, so parent::f() is a parent call
  // just like Parent::f().
  if (dot)
    n->callType = Compiler::MethodCall;
  else if (nameSpace && !strcasecmp(nameSpace, "Parent"))
    n->callType = Compiler::ParentCall;
  else
    n->callType = Compiler::FunctionCall;
  return n;
}

SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName)
{
  SlotAccessNode* n = makeNode<SlotAccessNode>();
  n->objectExpr = objectExpr;
  n->arrayExpr = arrayExpr;
  n->slotName = slotName;
  return n;
}

InternalSlotAccessNode* InternalSlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse)
{
  InternalSlotAccessNode* n = makeNode<InternalSlotAccessNode>();
  n->objectExpr = objectExpr;
  n->slotExpr = slotExpr;
  n->recurse = recurse;
  return n;
}

SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                      ExprNode* valueExpr)
{
  SlotAssignNode* n = makeNode<SlotAssignNode>();
  // The object may be null here, and dump skips it then; SlotAssignOpNode needs one.
  n->objectExpr = objectExpr;
  n->arrayExpr = arrayExpr;
  n->slotName = slotName;
  n->valueExpr = valueExpr;
  return n;
}

// slotName comes before arrayExpr here, the reverse of SlotAssignNode::alloc.
SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr,
                                          S32 op, ExprNode* valueExpr)
{
  SlotAssignOpNode* n = makeNode<SlotAssignOpNode>();
  n->objectExpr = objectExpr;
  n->slotName = slotName;
  n->arrayExpr = arrayExpr;
  n->op = op;
  n->valueExpr = valueExpr;
  assignOpTypeOp(op, n->subType, n->operand);
  return n;
}

ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                      StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                      ObjectDeclNode* subObjects, bool structDecl, bool classNameInternal,
                                      bool isMessage)
{
  ObjectDeclNode* n = makeNode<ObjectDeclNode>();
  n->classNameExpr = classNameExpr;
  // The class and object names are expressions that dump follows unchecked, so even an unnamed
  // object needs a node here.
  n->objectNameExpr = objectNameExpr;
  n->argList = argList;
  // Swaps a null parent for an interned entry, so parentObject is not null after alloc.
  n->parentObject = parentObject ? parentObject : StringTable::insert("");
  n->slotDecls = slotDecls;
  n->subObjects = subObjects;
  n->structDecl = structDecl;
  n->isClassNameInternal = classNameInternal;
  n->isMessage = isMessage;
  return n;
}

FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(StringTableEntry fnName, StringTableEntry nameSpace,
                                                  VarNode* args, StmtNode* stmts)
{
  FunctionDeclStmtNode* n = makeNode<FunctionDeclStmtNode>();
  n->fnName = fnName;
  n->nameSpace = nameSpace;
  // The parameters are VarNodes linked through next, in declaration order. The package is not an
  // argument of alloc; setPackage fills it in afterwards.
  n->args = args;
  n->stmts = stmts;
  return n;
}

void FunctionDeclStmtNode::setPackage(StringTableEntry packageName) { package = packageName; }

// --- the tree dump

std::string dumpTree(const StmtNode* list)
{
  std::string out;
  // Siblings are followed here and in dumpChild, so a node's own dump must not follow its next, or
  // the rest of the list would be printed twice. A null list gives an empty result.
  for (const StmtNode* walk = list; walk; walk = walk->next)
    walk->dump(out, 0);
  return out;
}

void BreakStmtNode::dump(std::string& out, int indent) const { line(out, indent, "Break"); }
void ContinueStmtNode::dump(std::string& out, int indent) const { line(out, indent, "Continue"); }

void ReturnStmtNode::dump(std::string& out, int indent) const
{
  line(out, indent, "Return");
  if (expr)
    expr->dump(out, indent + 1);
}

void IfStmtNode::dump(std::string& out, int indent) const
{
  line(out, indent, std::string("If line ") + std::to_string(dbgLineNumber) + (propagate ? " (case)" : ""));
  testExpr->dump(out, indent + 1);
  dumpChild(out, indent + 1, "then", ifBlock);
  dumpChild(out, indent + 1, "else", elseBlock);
}

void LoopStmtNode::dump(std::string& out, int indent) const
{
  // The parts always print as init, test, step, body, even for a do loop, whose body runs before
  // its test.
  line(out, indent, std::string(isDoLoop ? "DoLoop" : "Loop") + " line " + std::to_string(dbgLineNumber));
  if (initExpr) {
    line(out, indent + 1, "init");
    initExpr->dump(out, indent + 2);
  }
  line(out, indent + 1, "test");
  testExpr->dump(out, indent + 2);
  if (endLoopExpr) {
    line(out, indent + 1, "step");
    endLoopExpr->dump(out, indent + 2);
  }
  dumpChild(out, indent + 1, "body", loopBlock);
}

void FloatBinaryExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "FloatBinary " + opName(op));
  left->dump(out, indent + 1);
  right->dump(out, indent + 1);
}

void IntBinaryExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "IntBinary " + opName(op));
  left->dump(out, indent + 1);
  right->dump(out, indent + 1);
}

void StreqExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, eq ? "Streq $=" : "Streq !$=");
  left->dump(out, indent + 1);
  right->dump(out, indent + 1);
}

void StrcatExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "Strcat " + std::to_string(appendChar));
  left->dump(out, indent + 1);
  right->dump(out, indent + 1);
}

void CommaCatExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "CommaCat");
  left->dump(out, indent + 1);
  right->dump(out, indent + 1);
}

void IntUnaryExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "IntUnary " + opName(op));
  expr->dump(out, indent + 1);
}

void FloatUnaryExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "FloatUnary " + opName(op));
  expr->dump(out, indent + 1);
}

void ConditionalExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "Conditional");
  testExpr->dump(out, indent + 1);
  trueExpr->dump(out, indent + 1);
  falseExpr->dump(out, indent + 1);
}

void VarNode::dump(std::string& out, int indent) const
{
  line(out, indent, "Var " + name(varName));
  // The index needs no label, being the only child a variable can have.
  if (arrayIndex)
    arrayIndex->dump(out, indent + 1);
}

void IntNode::dump(std::string& out, int indent) const { line(out, indent, "Int " + std::to_string(value)); }

void FloatNode::dump(std::string& out, int indent) const
{
  char buf[64];
  // %g keeps six significant digits, so 0.1234567 prints as 0.123457 and close constants can look
  // alike. The longest such number fits easily in the buffer.
  std::snprintf(buf, sizeof(buf), "Float %g", value);
  line(out, indent, buf);
}

void StrConstNode::dump(std::string& out, int indent) const
{
  // doc wins over tag when both are set. The text goes in unescaped, so a newline inside it breaks
  // the dump line.
  line(out, indent, std::string(doc ? "Doc" : tag ? "Tag" : "Str") + " \"" + str + "\"");
}

void ConstantNode::dump(std::string& out, int indent) const { line(out, indent, "Const " + name(value)); }

void AssignExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "Assign " + name(varName));
  // The label tells the index from the assigned value. With index 1 and value 2, "Int 1" stands
  // two levels in, under "index", and "Int 2" one level in.
  if (arrayIndex) {
    line(out, indent + 1, "index");
    arrayIndex->dump(out, indent + 2);
  }
  expr->dump(out, indent + 1);
}

void AssignOpExprNode::dump(std::string& out, int indent) const
{
  line(out, indent, "AssignOp " + opName(op) + " " + name(varName));
  if (arrayIndex) {
    line(out, indent + 1, "index");
    arrayIndex->dump(out, indent + 2);
  }
  expr->dump(out, indent + 1);
}

void TTagSetStmtNode::dump(std::string& out, int indent) const { line(out, indent, "TagSet"); }

void TTagDerefNode::dump(std::string& out, int indent) const
{
  line(out, indent, "TagDeref");
  expr->dump(out, indent + 1);
}

void TTagExprNode::dump(std::string& out, int indent) const { line(out, indent, "TagExpr"); }

void FuncCallExprNode::dump(std::string& out, int indent) const
{
  // Indexed by callType, so the order must match the numbers of FunctionCall, MethodCall and
  // ParentCall; a further call type needs an entry here.
  static const char* kinds[] = {"function", "method", "parent"};
  // The brackets round the conditional are needed because + binds tighter than ?:. A call to
  // Parent::onAdd prints as "Call Parent::onAdd parent".
  line(out, indent,
       "Call " + (nameSpace ? std::string(nameSpace) + "::" : std::string()) + name(funcName) + " " +
         kinds[callType]);
  for (const StmtNode* walk = args; walk; walk = walk->next)
    walk->dump(out, indent + 1);
}

void SlotAccessNode::dump(std::string& out, int indent) const
{
  line(out, indent, "Slot ." + name(slotName));
  objectExpr->dump(out, indent + 1);
  if (arrayExpr) {
    line(out, indent + 1, "index");
    arrayExpr->dump(out, indent + 2);
  }
}

void InternalSlotAccessNode::dump(std::string& out, int indent) const
{
  line(out, indent, recurse ? "InternalSlot -->" : "InternalSlot ->");
  objectExpr->dump(out, indent + 1);
  slotExpr->dump(out, indent + 1);
}

void SlotAssignNode::dump(std::string& out, int indent) const
{
  line(out, indent, "SlotAssign ." + name(slotName));
  if (objectExpr)
    objectExpr->dump(out, indent + 1);
  if (arrayExpr) {
    line(out, indent + 1, "index");
    arrayExpr->dump(out, indent + 2);
  }
  valueExpr->dump(out, indent + 1);
}

void SlotAssignOpNode::dump(std::string& out, int indent) const
{
  line(out, indent, "SlotAssignOp " + opName(op) + " ." + name(slotName));
  objectExpr->dump(out, indent + 1);
  if (arrayExpr) {
    line(out, indent + 1, "index");
    arrayExpr->dump(out, indent + 2);
  }
  valueExpr->dump(out, indent + 1);
}

void ObjectDeclNode::dump(std::string& out, int indent) const
{
  // Each flag brings its own leading space, so any mix joins cleanly: a datablock that is also a
  // message ends in " datablock message".
  std::string flags;
  if (structDecl)
    flags += " datablock";
  if (isClassNameInternal)
    flags += " internal";
  if (isMessage)
    flags += " message";
  line(out, indent, "Object parent=" + name(parentObject) + flags);
  classNameExpr->dump(out, indent + 1);
  objectNameExpr->dump(out, indent + 1);
  dumpChild(out, indent + 1, "args", argList);
  dumpChild(out, indent + 1, "fields", slotDecls);
  // Nested objects dump themselves through this same method, each two levels deeper than its
  // parent because of the label between them.
  dumpChild(out, indent + 1, "objects", subObjects);
}

void FunctionDeclStmtNode::dump(std::string& out, int indent) const
{
  // The namespace and package appear only when set, as in "Function Player::jump package Extra".
  line(out, indent,
       "Function " + (nameSpace ? std::string(nameSpace) + "::" : std::string()) + name(fnName) +
         (package ? " package " + std::string(package) : std::string()));
  dumpChild(out, indent + 1, "params", args);
  dumpChild(out, indent + 1, "body", stmts);
}
