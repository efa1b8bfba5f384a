// The syntax tree of a script text and the code generation over it. The parser builds the nodes from the
// compiler arena; code generation sizes a tree (filling the constant tables) and then emits its code words.
#pragma once

#include "console/compiler.h"
#include "core/stringTable.h"
#include "platform/types.h"

#include <string>

using Compiler::TypeReq;

namespace Compiler {
/// The deepest nesting of expressions, statement blocks and object declarations the code generator takes (it
/// recurses once per level). A deeper tree is refused like a syntax error, so that no text can exhaust the
/// native stack, however long its chains of operators.
constexpr U32 kMaxNesting = 2048;
/// Set while sizing a tree when its nesting went past kMaxNesting; the tree is then not compiled.
extern bool gNestingTooDeep;
/// Enters one level of nesting (for the size pass); false, with the error reported once, past kMaxNesting.
struct NestingLevel
{
  explicit NestingLevel(const struct StmtNode* node);
  ~NestingLevel();
  bool tooDeep;
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};
/// Resets the nesting count and flag before a tree is sized.
void resetNesting();
} // namespace Compiler

struct StmtNode
{
  StmtNode* next = nullptr;         ///< the following node of a list
  StmtNode* tail = nullptr;         ///< on the first node of a list: the last node appended (append starts there)
  StringTableEntry dbgFileName = nullptr;
  S32 dbgLineNumber = 0;

  StmtNode();
  virtual ~StmtNode() = default;

  void addBreakCount();
  void addBreakLine(U32 ip);
  void append(StmtNode* node);

  virtual U32 precompileStmt(U32 loopCount) = 0;
  virtual U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) = 0;
  virtual void setPackage(StringTableEntry packageName);
  /// Developer aid: the node as text (the tree dump).
  virtual void dump(std::string& out, int indent) const = 0;
};

struct BreakStmtNode : StmtNode
{
  static BreakStmtNode* alloc();
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
  void dump(std::string& out, int indent) const override;
};

struct ContinueStmtNode : StmtNode
{
  static ContinueStmtNode* alloc();
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
  void dump(std::string& out, int indent) const override;
};

struct ExprNode : StmtNode
{
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;

  /// Sizes the expression (precompileExpr) one nesting level down; past kMaxNesting it sizes nothing.
  U32 precompile(TypeReq type);
  virtual U32 precompileExpr(TypeReq type) = 0;
  virtual U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) = 0;
  virtual TypeReq getPreferredType() = 0;
};

struct ReturnStmtNode : StmtNode
{
  ExprNode* expr = nullptr;
  static ReturnStmtNode* alloc(ExprNode* expr);
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
  void dump(std::string& out, int indent) const override;
};

struct IfStmtNode : StmtNode
{
  ExprNode* testExpr = nullptr;
  StmtNode* ifBlock = nullptr;
  StmtNode* elseBlock = nullptr;
  bool integer = false;
  bool propagate = false; ///< a switch case whose else part is the next case
  U32 endifOffset = 0;
  U32 elseOffset = 0;

  static IfStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                           bool propagate);
  void propagateSwitchExpr(ExprNode* left, bool string);
  ExprNode* getSwitchOR(ExprNode* left, ExprNode* list, bool string);
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
  void dump(std::string& out, int indent) const override;
};

struct LoopStmtNode : StmtNode
{
  ExprNode* testExpr = nullptr;
  ExprNode* initExpr = nullptr;
  ExprNode* endLoopExpr = nullptr;
  StmtNode* loopBlock = nullptr;
  bool isDoLoop = false;
  U32 breakOffset = 0;
  U32 continueOffset = 0;
  U32 loopBlockStartOffset = 0;
  bool integer = false;

  static LoopStmtNode* alloc(S32 lineNumber, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                             StmtNode* loopBlock, bool isDoLoop);
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
  void dump(std::string& out, int indent) const override;
};

/// A binary operator. Chains of them lean to the left ("a + b + c" is "(a + b) + c") and may be any length, so
/// code generation walks the chain of left operands in a loop instead of recursing: the code of each node is the
/// part before its left operand's code, that code (of the type leftType asks for), and the part after.
struct BinaryExprNode : ExprNode
{
  S32 op = 0;
  ExprNode* left = nullptr;
  ExprNode* right = nullptr;

  U32 precompileExpr(TypeReq type) final;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) final;

  /// The size pass of the part before the left operand (first) and of the part after it.
  virtual U32 precompileBefore(TypeReq type) = 0;
  virtual U32 precompileAfter(TypeReq type) = 0;
  /// The type the left operand is asked for (valid once precompileBefore ran).
  virtual TypeReq leftType() = 0;
  virtual U32 compileBefore(CodeWord* codeStream, U32 ip, TypeReq type) = 0;
  virtual U32 compileAfter(CodeWord* codeStream, U32 ip, TypeReq type) = 0;
};


struct FloatBinaryExprNode : BinaryExprNode
{
  static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
  U32 precompileBefore(TypeReq type) override;
  U32 precompileAfter(TypeReq type) override;
  TypeReq leftType() override;
  U32 compileBefore(CodeWord* codeStream, U32 ip, TypeReq type) override;
  U32 compileAfter(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct ConditionalExprNode : ExprNode
{
  ExprNode* testExpr = nullptr;
  ExprNode* trueExpr = nullptr;
  ExprNode* falseExpr = nullptr;
  bool integer = false;
  static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct IntBinaryExprNode : BinaryExprNode
{
  TypeReq subType = Compiler::TypeReqNone;
  U32 operand = 0;
  static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
  void getSubTypeOperand();
  U32 precompileBefore(TypeReq type) override;
  U32 precompileAfter(TypeReq type) override;
  TypeReq leftType() override;
  U32 compileBefore(CodeWord* codeStream, U32 ip, TypeReq type) override;
  U32 compileAfter(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct StreqExprNode : BinaryExprNode
{
  bool eq = true;
  static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
  U32 precompileBefore(TypeReq type) override;
  U32 precompileAfter(TypeReq type) override;
  TypeReq leftType() override;
  U32 compileBefore(CodeWord* codeStream, U32 ip, TypeReq type) override;
  U32 compileAfter(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct StrcatExprNode : BinaryExprNode
{
  S32 appendChar = 0;
  static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
  U32 precompileBefore(TypeReq type) override;
  U32 precompileAfter(TypeReq type) override;
  TypeReq leftType() override;
  U32 compileBefore(CodeWord* codeStream, U32 ip, TypeReq type) override;
  U32 compileAfter(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct CommaCatExprNode : BinaryExprNode
{
  static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
  U32 precompileBefore(TypeReq type) override;
  U32 precompileAfter(TypeReq type) override;
  TypeReq leftType() override;
  U32 compileBefore(CodeWord* codeStream, U32 ip, TypeReq type) override;
  U32 compileAfter(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct IntUnaryExprNode : ExprNode
{
  S32 op = 0;
  ExprNode* expr = nullptr;
  bool integer = false;
  static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct FloatUnaryExprNode : ExprNode
{
  S32 op = 0;
  ExprNode* expr = nullptr;
  static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct VarNode : ExprNode
{
  StringTableEntry varName = nullptr;
  ExprNode* arrayIndex = nullptr;
  static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct IntNode : ExprNode
{
  S32 value = 0;
  U32 index = 0; ///< string-table offset or float-table index, set by the size pass
  static IntNode* alloc(S32 value);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct FloatNode : ExprNode
{
  F64 value = 0;
  U32 index = 0;
  static FloatNode* alloc(F64 value);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct StrConstNode : ExprNode
{
  char* str = nullptr;
  F64 fVal = 0;
  U32 index = 0;
  bool tag = false;
  bool doc = false;
  static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct ConstantNode : ExprNode
{
  StringTableEntry value = nullptr;
  F64 fVal = 0;
  U32 index = 0;
  static ConstantNode* alloc(StringTableEntry value);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct AssignExprNode : ExprNode
{
  StringTableEntry varName = nullptr;
  ExprNode* expr = nullptr;
  ExprNode* arrayIndex = nullptr;
  TypeReq subType = Compiler::TypeReqNone;
  static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

/// An operator and its value, as a compound assignment ("+=", "++", ...) gives them.
struct AssignDecl
{
  S32 token;
  ExprNode* expr;
};

struct AssignOpExprNode : ExprNode
{
  StringTableEntry varName = nullptr;
  ExprNode* expr = nullptr;
  ExprNode* arrayIndex = nullptr;
  S32 op = 0;
  U32 operand = 0;
  TypeReq subType = Compiler::TypeReqNone;
  static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct TTagSetStmtNode : StmtNode
{
  StringTableEntry tag = nullptr;
  ExprNode* valueExpr = nullptr;
  ExprNode* stringExpr = nullptr;
  static TTagSetStmtNode* alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr);
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
  void dump(std::string& out, int indent) const override;
};

struct TTagDerefNode : ExprNode
{
  ExprNode* expr = nullptr;
  static TTagDerefNode* alloc(ExprNode* expr);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct TTagExprNode : ExprNode
{
  StringTableEntry tag = nullptr;
  static TTagExprNode* alloc(StringTableEntry tag);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct FuncCallExprNode : ExprNode
{
  StringTableEntry funcName = nullptr;
  StringTableEntry nameSpace = nullptr;
  ExprNode* args = nullptr;
  U32 callType = 0;
  static FuncCallExprNode* alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args, bool dot);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

/// An object expression, a field name and an optional index, as the parser passes a field access on.
struct SlotDecl
{
  ExprNode* object;
  StringTableEntry slotName;
  ExprNode* array;
};

struct SlotAccessNode : ExprNode
{
  ExprNode* objectExpr = nullptr;
  ExprNode* arrayExpr = nullptr;
  StringTableEntry slotName = nullptr;
  static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

/// An object expression, a name expression and the recursive flag of an internal-name lookup.
struct InternalSlotDecl
{
  ExprNode* object;
  ExprNode* slotExpr;
  bool recurse;
};

struct InternalSlotAccessNode : ExprNode
{
  ExprNode* objectExpr = nullptr;
  ExprNode* slotExpr = nullptr;
  bool recurse = false;
  static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct SlotAssignNode : ExprNode
{
  ExprNode* objectExpr = nullptr;
  ExprNode* arrayExpr = nullptr;
  StringTableEntry slotName = nullptr;
  ExprNode* valueExpr = nullptr;
  static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                               ExprNode* valueExpr);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct SlotAssignOpNode : ExprNode
{
  ExprNode* objectExpr = nullptr;
  ExprNode* arrayExpr = nullptr;
  StringTableEntry slotName = nullptr;
  S32 op = 0;
  ExprNode* valueExpr = nullptr;
  U32 operand = 0;
  TypeReq subType = Compiler::TypeReqNone;
  static SlotAssignOpNode* alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr, S32 op,
                                 ExprNode* valueExpr);
  U32 precompileExpr(TypeReq type) override;
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

struct ObjectDeclNode : ExprNode
{
  ExprNode* classNameExpr = nullptr;
  StringTableEntry parentObject = nullptr;
  ExprNode* objectNameExpr = nullptr;
  ExprNode* argList = nullptr;
  SlotAssignNode* slotDecls = nullptr;
  ObjectDeclNode* subObjects = nullptr;
  bool structDecl = false; ///< a datablock
  U32 failOffset = 0;
  bool isClassNameInternal = false;
  bool isMessage = false;
  static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                               StringTableEntry parentObject, SlotAssignNode* slotDecls,
                               ObjectDeclNode* subObjects, bool structDecl, bool classNameInternal,
                               bool isMessage);
  U32 precompileExpr(TypeReq type) override;
  U32 precompileSubObject(bool);
  U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
  U32 compileSubObject(CodeWord* codeStream, U32 ip, bool);
  TypeReq getPreferredType() override;
  void dump(std::string& out, int indent) const override;
};

/// The fields and sub-objects of an object body.
struct ObjectBlockDecl
{
  SlotAssignNode* slots;
  ObjectDeclNode* decls;
};

struct FunctionDeclStmtNode : StmtNode
{
  StringTableEntry fnName = nullptr;
  VarNode* args = nullptr;
  StmtNode* stmts = nullptr;
  StringTableEntry nameSpace = nullptr;
  StringTableEntry package = nullptr;
  U32 endOffset = 0;
  U32 argc = 0;
  static FunctionDeclStmtNode* alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                     StmtNode* stmts);
  U32 precompileStmt(U32 loopCount) override;
  U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
  void setPackage(StringTableEntry packageName) override;
  void dump(std::string& out, int indent) const override;
};

// --- block operations
U32 precompileBlock(StmtNode* block, U32 loopCount);
U32 compileBlock(StmtNode* block, CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint);

/// Developer aid: the tree of a statement list as indented text.
std::string dumpTree(const StmtNode* list);
