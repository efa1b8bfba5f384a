// A damaged compiled file whose code jumps back into straight code and would run forever: refused when read.
exec("harness/check.cs");
check("the compiled file is there", isFile("s.cs.dso"), 1);
check("the file is refused", exec("s.cs"), 0);
finishChecks();
