// Texts of extreme shape: very long operator chains, deep nesting, huge lists of statements, constants, functions,
// parameters and arguments. Each compiles in time linear in its length or is refused with a syntax error;
// none may exhaust the native stack.
exec("harness/check.cs");

// n copies of a text joined by a separator, built by doubling.
function repeatJoined(%text, %separator, %n)
{
   %out = "";
   %piece = %text;
   while (%n > 0)
   {
      if (%n & 1)
         %out = %out $= "" ? %piece : %out @ %separator @ %piece;
      %piece = %piece @ %separator @ %piece;
      %n = %n >> 1;
   }
   return %out;
}

// prefix0 sep prefix1 sep ... prefix(n-1), each followed by suffix; built in pieces of a hundred so that no
// long text is copied again and again.
function numbered(%prefix, %suffix, %separator, %n)
{
   %out = "";
   for (%i = 0; %i < %n; %i += 100)
   {
      %piece = "";
      for (%k = %i; %k < %i + 100 && %k < %n; %k++)
         %piece = %piece @ (%k ? %separator : "") @ %prefix @ %k @ %suffix;
      %out = %out @ %piece;
   }
   return %out;
}

function repeatText(%text, %n)
{
   return strreplace(repeatJoined(%text, "|", %n), "|", "");
}

// Chains of one operator lean to the left and are compiled without recursion, however long.
%chains = "@" TAB "100000" TAB "100000"
   NL "SPC" TAB "50000" TAB "99999"
   NL "&&" TAB "100000" TAB "1"
   NL "||" TAB "100000" TAB "1"
   NL "$=" TAB "100000" TAB "1";
for (%i = 0; %i < getRecordCount(%chains); %i++)
{
   %case = getRecord(%chains, %i);
   %op = getField(%case, 0);
   %text = "return strlen(" @ repeatJoined("1", " " @ %op @ " ", getField(%case, 1)) @ ");";
   if (%op $= "&&" || %op $= "||" || %op $= "$=")
      %text = "return " @ repeatJoined("1", " " @ %op @ " ", getField(%case, 1)) @ ";";
   check("chain of " @ %op, eval(%text), getField(%case, 2));
}
// An array index of many parts is a comma chain.
%index = repeatJoined("1", ",", 30000);
check("comma chain", eval("$c[" @ %index @ "] = 5; return $c[" @ %index @ "];"), 5);

// A chain whose evaluation needs more of the float stack than there is stops with the interpreter's error, and
// evaluation goes on after it.
check("overlong arithmetic chain", eval("return " @ repeatJoined("1", " + ", 100000) @ ";"), "");
// console: <input> (1): script float stack overflow; unwinding.
check("after the overflow", eval("return 1 + 2;"), 3);
// The same for chains of comparisons and of bit operators, on either stack.
check("overlong comparison chain", eval("return " @ repeatJoined("1", " == ", 100000) @ ";"), "");
check("overlong ordering chain", eval("return " @ repeatJoined("1", " < ", 100000) @ ";"), "");
check("overlong bit chain", eval("return " @ repeatJoined("1", " | ", 100000) @ ";"), "");
// console: <input> (1): script integer stack overflow; unwinding.

// Nesting that only recursion could compile is refused past its limit, with a syntax error.
check("deep but allowed nesting", eval("return " @ repeatText("- ", 2000) @ "1;"), 1);
$ScriptError = "";
check("nesting past the limit", eval("return " @ repeatText("- ", 2100) @ "1;"), "");
check("reported as a syntax error", strstr($ScriptError, "Syntax error") >= 0, 1);
new ScriptObject(Chain) { a = 5; };
check("field chain past the limit", eval("return Chain" @ repeatText(".a", 3000) @ ";"), "");
check("field chain within the limit", eval("return Chain.a;"), 5);
function ScriptObject::same(%this) { return %this; }
check("method chain past the limit", eval("return Chain" @ repeatText(".same()", 3000) @ ";"), "");
check("method chain within the limit", eval("return Chain.same().same().a;"), 5);
check("else-if chain", eval(repeatJoined("if (0) $e = 1; else", " ", 1500) @ " $e = 2; return $e;"), 2);

// Many statements, constants and functions: linear, not quadratic.
$count = 0;
eval(repeatText("$count++;", 150000));
check("statements in one list", $count, 150000);
%literals = numbered("\"s", "\"", " @ ", 20000);
check("distinct string literals", eval("return strlen(" @ %literals @ ");"), strlen(strreplace(%literals, "\" @ \"", "")) - 2);
for (%i = 0; %i < 20000; %i++)
   eval("function many" @ %i @ "() { return " @ %i @ "; }");
check("functions defined one by one", many19999() + many0() + many12345(), 32344);
eval("function many12345() { return 7; }");
check("a function defined again", many12345(), 7);

// A case may list any number of values.
%values = repeatJoined("0", " or ", 5000) @ " or 7";
check("case with many values", eval("switch (7) { case " @ %values @ ": return \"found\"; default: return \"missed\"; }"), "found");
check("case$ with many values", eval("switch$ (\"x\") { case " @ strreplace(%values, "0", "\"a\"") @ " or \"x\": return \"found\"; }"), "found");

// Parameters and arguments by the thousand: only the first 20 arguments reach the callee, and all are evaluated
// in order.
%params = numbered("%p", "", ",", 20000);
eval("function manyParams(" @ %params @ ") { return %p0 @ %p1 @ %p19999; }");
check("many parameters", manyParams(1, 2), 12);
$order = "";
function note(%v) { $order = $order @ %v @ " "; return %v; }
function lastOfTwenty(%a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15, %a16,
                      %a17, %a18, %a19, %a20) { return %a19 @ "|" @ %a20; }
%args = numbered("note(", ")", ", ", 3000);
check("arguments beyond twenty are dropped", eval("return lastOfTwenty(" @ %args @ ");"), "19|");
check("every argument evaluated in order", getWordCount($order) SPC getWord($order, 0) SPC getWord($order, 2999), "3000 0 2999");
// Fifty thousand of them, to a function without parameters, and parameters to a call of one argument.
check("fifty thousand arguments", eval("function noParams() { return 4; } return noParams(" @ repeatJoined("1", ",", 50000) @ ");"), 4);
eval("function fiftyThousand(" @ numbered("%q", "", ",", 50000) @ ") { return %q0 @ %q49999; }");
check("fifty thousand parameters", fiftyThousand(1), 1);
// (a group takes constructor arguments)
%made = eval("return new SimGroup(Many" @ ", " @ %args @ ") { x = 1; };");
check("object created with thousands of arguments", %made.x, 1);

finishChecks();
