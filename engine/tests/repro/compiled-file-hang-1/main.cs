// A damaged compiled file whose code jumps back into straight code and would run forever: refused when read.
exec("harness/check.cs");
check("the file is refused", exec("s.cs"), 0);
finishChecks();
