// Evaluating text: results, definitions, variables of the caller and texts that do not compile.
exec("harness/check.cs");

function evalInFunction()
{
   %local = "mine";
   return eval("return %local;");
}

check("eval result", eval("return 6 * 7;"), "42");
check("eval defines functions", eval("function evalMade(%a) { return %a @ \"!\"; } return evalMade(\"hi\");"), "hi!");
check("function stays defined", evalMade("yo"), "yo!");
eval("$evalGlobal = 5;");
check("eval sets globals", $evalGlobal, "5");
check("eval sees the caller's locals", evalInFunction(), "mine");
check("text with a syntax error runs nothing", eval("$evalBroken = 1; $x = ;"), "");
check("nothing of it ran", $evalBroken, "");
check("nested eval", eval("return eval(\"return 1 + 1;\") + 1;"), "3");
check("empty text", eval(""), "");

finishChecks();
