// Chains of one operator with 65 536 to 262 144 terms: the code generator once recursed once per term and
// overflowed the native stack. Each chain now compiles; one whose evaluation needs more of the interpreter's stack
// than there is stops with the interpreter's error, a slot or call chain past the nesting limit is refused as a
// syntax error, and the script goes on.
exec("harness/check.cs");

// The chain "term sep term sep ...", 2^doublings terms, made by doubling.
function chain(%term, %sep, %doublings)
{
   %c = %term;
   for (%i = 0; %i < %doublings; %i++)
      %c = %c @ %sep @ %c;
   return %c;
}
function ScriptObject::self(%this) { return %this; }
new ScriptObject(Chained) { a = Chained; };

// what the chain is made of, doublings, what the evaluated chain returns ("" when it stops with an error)
%cases = "1# + #18#"
   NL "1# - #16#"
   NL "1# | #16#"
   NL "1# == #16#"
   NL "1# < #16#"
   NL "1# && #16#1"
   NL "0# || #16#0"
   NL "\"a\"# $= #16#0"
   NL "1#,#16#5"
   NL ".a##16#"
   NL ".self()##16#";
for (%k = 0; %k < getRecordCount(%cases); %k++)
{
   %case = strreplace(getRecord(%cases, %k), "#", "\t");
   %text = chain(getField(%case, 0), getField(%case, 1), getField(%case, 2));
   if (getField(%case, 1) $= ",")
      %text = "$c[" @ %text @ "] = 5; return $c[" @ %text @ "]";
   else if (getField(%case, 1) $= "")
      %text = "return Chained" @ %text;
   else
      %text = "return " @ %text;
   check("chain of " @ getField(%case, 0) @ getField(%case, 1), eval(%text @ ";"), getField(%case, 3));
}
// console: <input> (1): script float stack overflow; unwinding.
// console: <input> (1): script integer stack overflow; unwinding.
// The string chains give every term.
check("chain of @", strlen(eval("return " @ chain("x", " @ ", 18) @ ";")), 262144);
check("chain of SPC", strlen(eval("return " @ chain("1", " SPC ", 17) @ ";")), 262143);
check("the interpreter goes on", eval("return 1 + 2;"), 3);
finishChecks();
