// A call with 50 001 arguments (a mutated script) compiles and runs at once; the called function takes none of them.
// It once ran for minutes.
exec("harness/check.cs");
%ones = "1";
for (%i = 0; %i < 9; %i++)
   %ones = %ones @ "," @ %ones;
// 512 arguments a block, 97 blocks, then one more: 50 001.
%args = "1";
for (%i = 0; %i < 97; %i++)
   %args = %args @ "," @ %ones;
$r = "unset";
eval("function manyArgs() { return \"called\"; } $r = manyArgs(" @ %args @ ");");
check("the call ran", $r, "called");
finishChecks();
