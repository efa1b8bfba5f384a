// A function with 50 000 parameters (a mutated script) compiles and runs at once. It once ran for minutes.
exec("harness/check.cs");
%params = "%p0";
for (%block = 0; %block < 100; %block++)
{
   %part = "";
   for (%i = 0; %i < 500; %i++)
      if (%block + %i > 0)
         %part = %part @ ",%p" @ (%block * 500 + %i);
   %params = %params @ %part;
}
$r = "unset";
eval("function manyParams(" @ %params @ ") { return %p0 @ \"/\" @ %p49999; } $r = manyParams(1);");
check("the function ran", $r, "1/");
finishChecks();
