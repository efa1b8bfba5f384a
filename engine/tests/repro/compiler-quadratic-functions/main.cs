// 60 000 functions defined one after another in the same namespace: each definition finds its place without going
// through the ones before it (they once took more than ten seconds).
exec("harness/check.cs");
for (%i = 0; %i < 60000; %i++)
   eval("function defined" @ %i @ "() { return " @ %i @ "; }");
check("the first", defined0(), 0);
check("the last", defined59999(), 59999);
check("all there", isFunction("defined31415"), 1);
eval("function defined7() { return \"again\"; }");
check("a definition again replaces the old one", defined7(), "again");
finishChecks();
