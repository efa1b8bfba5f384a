// Evaluating text: results, definitions, variables of the caller and texts that do not compile.
exec("harness/check.cs");

function evalInFunction()
{
   %local = "mine";
   return eval("return %local;");
}

// Evaluated text works on the caller's own variables: it may make new ones, change and increment existing ones,
// and the function reads the results directly afterwards.
function evalMakesLocal()
{
   eval("%made = 7;");
   return %made;
}

function evalChangesLocals()
{
   %kept = 1;
   %counted = 1;
   eval("%kept = 9; %counted++;");
   %counted++;
   return %kept SPC %counted;
}

function evalSeesThis(%this)
{
   return eval("return %this.getId();");
}

check("eval result", eval("return 6 * 7;"), "42");
check("eval defines functions", eval("function evalMade(%a) { return %a @ \"!\"; } return evalMade(\"hi\");"), "hi!");
check("function stays defined", evalMade("yo"), "yo!");
eval("$evalGlobal = 5;");
check("eval sets globals", $evalGlobal, "5");
check("eval sees the caller's locals", evalInFunction(), "mine");
check("eval makes a local of the caller", evalMakesLocal(), "7");
check("eval changes the caller's locals", evalChangesLocals(), "9 3");
%evalObject = new ScriptObject();
check("eval sees %this", evalSeesThis(%evalObject), %evalObject);
check("text with a syntax error runs nothing", eval("$evalBroken = 1; $x = ;"), "");
check("nothing of it ran", $evalBroken, "");
check("nested eval", eval("return eval(\"return 1 + 1;\") + 1;"), "3");
check("empty text", eval(""), "");

finishChecks();
