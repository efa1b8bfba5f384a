// A compiled file (with no source beside it) whose first line break claims line 0x80000000: refused when read,
// before any line arithmetic.
exec("harness/check.cs");
check("the compiled file is there", isFile("s.cs.dso"), 1);
check("the file is refused", exec("s.cs"), 0);
finishChecks();
