%{
// The script grammar. Generated into a C++ parser that builds the syntax tree of one script text.
#include "console/ast.h"
#include "console/compiler.h"
#include "console/lexer.h"

#include <cstdlib>
#include <cstring>

int vsclex();
void vscerror(const char* message);

// The parser's messages as the engine reports them.
#define YY_(Msgid) vscMessage(Msgid)
static const char* vscMessage(const char* msg)
{
  if (!std::strcmp(msg, "syntax error"))
    return "parse error";
  if (!std::strcmp(msg, "memory exhausted"))
    return "parser stack overflow";
  return msg;
}

// Stacks start at 200 entries and double up to 10000; deeper nesting ends the parse with result 2.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

#define nil 0
%}

%define api.prefix {vsc}
%expect 1

%union {
  char c;
  S32 i;
  F64 f;
  char* str;
  StringTableEntry s;
  StmtNode* stmt;
  ExprNode* expr;
  SlotAssignNode* slist;
  VarNode* var;
  SlotDecl slot;
  InternalSlotDecl intslot;
  ObjectBlockDecl odcl;
  ObjectDeclNode* od;
  AssignDecl asn;
  IfStmtNode* ifnode;
}

%token <i> ILLEGAL_TOKEN
%token <i> kwOR kwBREAK kwRETURN kwELSE kwWHILE kwDO kwIF kwFOR kwCONTINUE kwFUNCTION kwNEW kwDATABLOCK
%token <i> kwNEWMSG kwCASE kwSWITCHSTR kwSWITCH kwDEFAULT kwPACKAGE kwNAMESPACE
%token <s> IDENT VAR
%token <str> STRATOM TAGATOM DOCBLOCK
%token <i> INTCONST
%token <f> FLTCONST
%token <i> '+' '-' '*' '/' '<' '>' '=' '.' '|' '&' '%' '(' ')' ',' ':' ';' '{' '}' '^' '~' '!'
%token <i> opMINUSMINUS opPLUSPLUS opSHL opSHR opPLASN opMIASN opMLASN opDVASN opMODASN opANDASN opXORASN
%token <i> opORASN opSLASN opSRASN opCAT opEQ opNE opGE opLE opAND opOR opSTREQ opCOLONCOLON opSTRNE
%token <i> opINTNAME opINTNAMER '[' ']' '?'

%type <s> parent_block
%type <ifnode> case_block
%type <stmt> switch_stmt decl decl_list package_decl fn_decl_stmt fn_decl_list statement_list stmt
%type <stmt> if_stmt while_stmt for_stmt stmt_block datablock_decl
%type <od> object_decl object_decl_list message_decl
%type <odcl> object_declare_block
%type <expr> expr object_name object_args stmt_expr case_expr class_name_expr
%type <expr> funcall_expr expr_list expr_list_decl aidx_expr
%type <slist> slot_assign slot_assign_list slot_assign_list_opt
%type <var> var_list var_list_decl
%type <slot> slot_acc
%type <intslot> intslot_acc
%type <asn> assign_op_struct

%precedence '=' opPLASN opMIASN opMLASN opDVASN opMODASN opANDASN opXORASN opORASN opSLASN opSRASN
%left '?' ':'
%left opOR
%left opAND
%left '|'
%left '^'
%left '&'
%left opEQ opNE
%left '<' opLE '>' opGE
%left opCAT opSTREQ opSTRNE
%left opSHL opSHR
%left '+' '-'
%left '*' '/' '%'
%precedence '!' '~' UNARY
%precedence '.' opINTNAME opINTNAMER

%%

start
   : decl_list
      { }
   ;

decl_list
   : %empty
      { $$ = nil; }
   | decl_list decl
      { if (!Compiler::getStatementList()) Compiler::setStatementList($2); else Compiler::getStatementList()->append($2); }
   ;

decl
   : stmt
      { $$ = $1; }
   | fn_decl_stmt
      { $$ = $1; }
   | package_decl
      { $$ = $1; }
   ;

package_decl
   : kwPACKAGE IDENT '{' fn_decl_list '}' ';'
      { $$ = $4; for (StmtNode* walk = $4; walk; walk = walk->next) walk->setPackage($2); }
   ;

fn_decl_list
   : fn_decl_stmt
      { $$ = $1; }
   | fn_decl_list fn_decl_stmt
      { $$ = $1; $1->append($2); }
   ;

statement_list
   : %empty
      { $$ = nil; }
   | statement_list stmt
      { if (!$1) { $$ = $2; } else { $1->append($2); $$ = $1; } }
   ;

stmt
   : if_stmt
   | while_stmt
   | for_stmt
   | datablock_decl
   | switch_stmt
   | kwBREAK ';'
      { $$ = BreakStmtNode::alloc(); }
   | kwCONTINUE ';'
      { $$ = ContinueStmtNode::alloc(); }
   | kwRETURN ';'
      { $$ = ReturnStmtNode::alloc(nil); }
   | kwRETURN expr ';'
      { $$ = ReturnStmtNode::alloc($2); }
   | stmt_expr ';'
      { $$ = $1; }
   | DOCBLOCK
      { $$ = StrConstNode::alloc($1, false, true); }
   ;

fn_decl_stmt
   : kwFUNCTION IDENT '(' var_list_decl ')' '{' statement_list '}'
      { $$ = FunctionDeclStmtNode::alloc($2, nil, $4, $7); }
   | kwFUNCTION IDENT opCOLONCOLON IDENT '(' var_list_decl ')' '{' statement_list '}'
      { $$ = FunctionDeclStmtNode::alloc($4, $2, $6, $9); }
   ;

var_list_decl
   : %empty
      { $$ = nil; }
   | var_list
      { $$ = $1; }
   ;

var_list
   : VAR
      { $$ = VarNode::alloc($1, nil); }
   | var_list ',' VAR
      { $$ = $1; $1->append(VarNode::alloc($3, nil)); }
   ;

datablock_decl
   : kwDATABLOCK IDENT '(' IDENT parent_block ')' '{' slot_assign_list '}' ';'
      { $$ = ObjectDeclNode::alloc(ConstantNode::alloc($2), ConstantNode::alloc($4), nil, $5, $8, nil, true, false, false); }
   ;

object_decl
   : kwNEW class_name_expr '(' object_name parent_block object_args ')' '{' object_declare_block '}'
      { $$ = ObjectDeclNode::alloc($2, $4, $6, $5, $9.slots, $9.decls, false, false, false); }
   | kwNEW class_name_expr '(' object_name parent_block object_args ')'
      { $$ = ObjectDeclNode::alloc($2, $4, $6, $5, nil, nil, false, false, false); }
   | kwNEW class_name_expr '(' '[' object_name ']' parent_block object_args ')' '{' object_declare_block '}'
      { $$ = ObjectDeclNode::alloc($2, $5, $8, $7, $11.slots, $11.decls, false, true, false); }
   | kwNEW class_name_expr '(' '[' object_name ']' parent_block object_args ')'
      { $$ = ObjectDeclNode::alloc($2, $5, $8, $7, nil, nil, false, true, false); }
   ;

message_decl
   : kwNEWMSG class_name_expr '(' object_name parent_block ')' '{' slot_assign_list_opt '}'
      { $$ = ObjectDeclNode::alloc($2, $4, nil, $5, $8, nil, false, false, true); }
   | kwNEWMSG class_name_expr '(' object_name parent_block ')'
      { $$ = ObjectDeclNode::alloc($2, $4, nil, $5, nil, nil, false, false, true); }
   ;

parent_block
   : %empty
      { $$ = nil; }
   | ':' IDENT
      { $$ = $2; }
   ;

object_name
   : %empty
      { $$ = StrConstNode::alloc("", false); }
   | expr
      { $$ = $1; }
   ;

object_args
   : %empty
      { $$ = nil; }
   | ',' expr_list
      { $$ = $2; }
   ;

object_declare_block
   : %empty
      { $$.slots = nil; $$.decls = nil; }
   | slot_assign_list
      { $$.slots = $1; $$.decls = nil; }
   | object_decl_list
      { $$.slots = nil; $$.decls = $1; }
   | slot_assign_list object_decl_list
      { $$.slots = $1; $$.decls = $2; }
   ;

object_decl_list
   : object_decl ';'
      { $$ = $1; }
   | object_decl_list object_decl ';'
      { $1->append($2); $$ = $1; }
   ;

stmt_block
   : '{' statement_list '}'
      { $$ = $2; }
   | stmt
      { $$ = $1; }
   ;

switch_stmt
   : kwSWITCH '(' expr ')' '{' case_block '}'
      { $6->propagateSwitchExpr($3, false); $$ = $6; }
   | kwSWITCHSTR '(' expr ')' '{' case_block '}'
      { $6->propagateSwitchExpr($3, true); $$ = $6; }
   ;

case_block
   : kwCASE case_expr ':' statement_list
      { $$ = IfStmtNode::alloc($1, $2, $4, nil, false); }
   | kwCASE case_expr ':' statement_list kwDEFAULT ':' statement_list
      { $$ = IfStmtNode::alloc($1, $2, $4, $7, false); }
   | kwCASE case_expr ':' statement_list case_block
      { $$ = IfStmtNode::alloc($1, $2, $4, $5, true); }
   ;

case_expr
   : expr
      { $$ = $1; }
   | case_expr kwOR expr
      { $1->append($3); $$ = $1; }
   ;

if_stmt
   : kwIF '(' expr ')' stmt_block
      { $$ = IfStmtNode::alloc($1, $3, $5, nil, false); }
   | kwIF '(' expr ')' stmt_block kwELSE stmt_block
      { $$ = IfStmtNode::alloc($1, $3, $5, $7, false); }
   ;

while_stmt
   : kwWHILE '(' expr ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, nil, $3, nil, $5, false); }
   | kwDO stmt_block kwWHILE '(' expr ')'
      { $$ = LoopStmtNode::alloc($3, nil, $5, nil, $2, true); }
   ;

for_stmt
   : kwFOR '(' expr ';' expr ';' expr ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, $3, $5, $7, $9, false); }
   | kwFOR '(' expr ';' expr ';' ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, $3, $5, nil, $8, false); }
   | kwFOR '(' expr ';' ';' expr ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, $3, nil, $6, $8, false); }
   | kwFOR '(' expr ';' ';' ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, $3, nil, nil, $7, false); }
   | kwFOR '(' ';' expr ';' expr ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, nil, $4, $6, $8, false); }
   | kwFOR '(' ';' expr ';' ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, nil, $4, nil, $7, false); }
   | kwFOR '(' ';' ';' expr ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, nil, nil, $5, $7, false); }
   | kwFOR '(' ';' ';' ')' stmt_block
      { $$ = LoopStmtNode::alloc($1, nil, nil, nil, $6, false); }
   ;

expr
   : stmt_expr
      { $$ = $1; }
   | '(' expr ')'
      { $$ = $2; }
   | expr '^' expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr '%' expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr '&' expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr '|' expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr '+' expr
      { $$ = FloatBinaryExprNode::alloc($2, $1, $3); }
   | expr '-' expr
      { $$ = FloatBinaryExprNode::alloc($2, $1, $3); }
   | expr '*' expr
      { $$ = FloatBinaryExprNode::alloc($2, $1, $3); }
   | expr '/' expr
      { $$ = FloatBinaryExprNode::alloc($2, $1, $3); }
   | '-' expr %prec UNARY
      { $$ = FloatUnaryExprNode::alloc($1, $2); }
   | '*' expr %prec UNARY
      { $$ = TTagDerefNode::alloc($2); }
   | expr '?' expr ':' expr
      { $$ = ConditionalExprNode::alloc($1, $3, $5); }
   | expr '<' expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr '>' expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opGE expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opLE expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opEQ expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opNE expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opOR expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opSHL expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opSHR expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opAND expr
      { $$ = IntBinaryExprNode::alloc($2, $1, $3); }
   | expr opSTREQ expr
      { $$ = StreqExprNode::alloc($1, $3, true); }
   | expr opSTRNE expr
      { $$ = StreqExprNode::alloc($1, $3, false); }
   | expr opCAT expr
      { $$ = StrcatExprNode::alloc($1, $3, $2); }
   | '!' expr
      { $$ = IntUnaryExprNode::alloc($1, $2); }
   | '~' expr
      { $$ = IntUnaryExprNode::alloc($1, $2); }
   | TAGATOM
      { $$ = StrConstNode::alloc($1, true); }
   | FLTCONST
      { $$ = FloatNode::alloc($1); }
   | INTCONST
      { $$ = IntNode::alloc($1); }
   | kwBREAK
      { $$ = ConstantNode::alloc(StringTable::insert("break")); }
   | slot_acc
      { $$ = SlotAccessNode::alloc($1.object, $1.array, $1.slotName); }
   | intslot_acc
      { $$ = InternalSlotAccessNode::alloc($1.object, $1.slotExpr, $1.recurse); }
   | IDENT
      { $$ = ConstantNode::alloc($1); }
   | STRATOM
      { $$ = StrConstNode::alloc($1, false); }
   | VAR
      { $$ = VarNode::alloc($1, nil); }
   | VAR '[' aidx_expr ']'
      { $$ = VarNode::alloc($1, $3); }
   ;

slot_acc
   : expr '.' IDENT
      { $$.object = $1; $$.slotName = $3; $$.array = nil; }
   | expr '.' IDENT '[' aidx_expr ']'
      { $$.object = $1; $$.slotName = $3; $$.array = $5; }
   ;

intslot_acc
   : expr opINTNAME class_name_expr
      { $$.object = $1; $$.slotExpr = $3; $$.recurse = false; }
   | expr opINTNAMER class_name_expr
      { $$.object = $1; $$.slotExpr = $3; $$.recurse = true; }
   ;

class_name_expr
   : IDENT
      { $$ = ConstantNode::alloc($1); }
   | '(' expr ')'
      { $$ = $2; }
   ;

assign_op_struct
   : opPLUSPLUS
      { $$.token = '+'; $$.expr = FloatNode::alloc(1); }
   | opMINUSMINUS
      { $$.token = '-'; $$.expr = FloatNode::alloc(1); }
   | opPLASN expr
      { $$.token = '+'; $$.expr = $2; }
   | opMIASN expr
      { $$.token = '-'; $$.expr = $2; }
   | opMLASN expr
      { $$.token = '*'; $$.expr = $2; }
   | opDVASN expr
      { $$.token = '/'; $$.expr = $2; }
   | opMODASN expr
      { $$.token = '%'; $$.expr = $2; }
   | opANDASN expr
      { $$.token = '&'; $$.expr = $2; }
   | opXORASN expr
      { $$.token = '^'; $$.expr = $2; }
   | opORASN expr
      { $$.token = '|'; $$.expr = $2; }
   | opSLASN expr
      { $$.token = opSHL; $$.expr = $2; }
   | opSRASN expr
      { $$.token = opSHR; $$.expr = $2; }
   ;

stmt_expr
   : funcall_expr
      { $$ = $1; }
   | object_decl
      { $$ = $1; }
   | message_decl
      { $$ = $1; }
   | VAR '[' aidx_expr ']' '=' expr
      { $$ = AssignExprNode::alloc($1, $3, $6); }
   | VAR '=' expr
      { $$ = AssignExprNode::alloc($1, nil, $3); }
   | VAR assign_op_struct
      { $$ = AssignOpExprNode::alloc($1, nil, $2.expr, $2.token); }
   | VAR '[' aidx_expr ']' assign_op_struct
      { $$ = AssignOpExprNode::alloc($1, $3, $5.expr, $5.token); }
   | slot_acc assign_op_struct
      { $$ = SlotAssignOpNode::alloc($1.object, $1.slotName, $1.array, $2.token, $2.expr); }
   | slot_acc '=' expr
      { $$ = SlotAssignNode::alloc($1.object, $1.array, $1.slotName, $3); }
   | slot_acc '=' '{' expr_list '}'
      { $$ = SlotAssignNode::alloc($1.object, $1.array, $1.slotName, $4); }
   ;

funcall_expr
   : IDENT '(' expr_list_decl ')'
      { $$ = FuncCallExprNode::alloc($1, nil, $3, false); }
   | IDENT opCOLONCOLON IDENT '(' expr_list_decl ')'
      { $$ = FuncCallExprNode::alloc($3, $1, $5, false); }
   | expr '.' IDENT '(' expr_list_decl ')'
      { $1->append($5); $$ = FuncCallExprNode::alloc($3, nil, $1, true); }
   ;

expr_list_decl
   : %empty
      { $$ = nil; }
   | expr_list
      { $$ = $1; }
   ;

expr_list
   : expr
      { $$ = $1; }
   | expr_list ',' expr
      { $1->append($3); $$ = $1; }
   ;

slot_assign_list_opt
   : %empty
      { $$ = nil; }
   | slot_assign_list
      { $$ = $1; }
   ;

slot_assign_list
   : slot_assign
      { $$ = $1; }
   | slot_assign_list slot_assign
      { $1->append($2); $$ = $1; }
   ;

slot_assign
   : IDENT '=' expr ';'
      { $$ = SlotAssignNode::alloc(nil, nil, $1, $3); }
   | kwDATABLOCK '=' expr ';'
      { $$ = SlotAssignNode::alloc(nil, nil, StringTable::insert("datablock"), $3); }
   | IDENT '[' aidx_expr ']' '=' expr ';'
      { $$ = SlotAssignNode::alloc(nil, $3, $1, $6); }
   ;

aidx_expr
   : expr
      { $$ = $1; }
   | aidx_expr ',' expr
      { $$ = CommaCatExprNode::alloc($1, $3); }
   ;

%%

int vsclex()
{
  return ScriptLexer::nextToken();
}

void vscerror(const char* message)
{
  Compiler::reportError("%s", message);
}
