// A function that created and deleted an object is passed by the unwind of a runaway recursion.
exec("harness/check.cs");
function recurse(%n) { return recurse(%n + 1); }
function makeAndDrop() { %w = new ScriptObject(); %w.delete(); return recurse(0); }
check("the call ends with the unwind", makeAndDrop(), "");
// console: main.cs (3): script string stack overflow; unwinding.
check("the interpreter goes on", isObject(new ScriptObject()), 1);
finishChecks();
