// A compiled file with one damaged instruction: its float stack runs dry while a datablock is being declared.
// The unwind must leave the datablock group consistent (the engine shuts down cleanly afterwards).
exec("harness/check.cs");
check("the compiled file is there", isFile("s.cs.dso"), 1);
exec("s.cs");
// console: s.cs (12): script float stack underflow; unwinding.
for (%i = 0; %i < DataBlockGroup.getCount(); %i++)
   check("datablock " @ %i @ " is a live object", isObject(DataBlockGroup.getObject(%i)), 1);
check("a datablock can still be declared", isObject(new SimDataBlock(AfterUnwind) { x = 1; }), 1);
finishChecks();
