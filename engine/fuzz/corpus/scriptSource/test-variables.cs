// Global and local variables, arrays, value components and the variable warnings.
exec("harness/check.cs");

function localsAreLocal()
{
   %a = "inner";
   return %a;
}

function readUnset()
{
   return %never @ "|" @ (%never + 1);
}

function arrays()
{
   %a[1] = "one";
   %a[2, 3] = "two-three";
   %b["x"] = "ex";
   return %a1 @ " " @ %a2_3 @ " " @ %bx;
}

function components()
{
   %v = "1 2 3";
   %r = %v.x @ "," @ %v.y @ "," @ %v.z @ "," @ %v.w @ ".";
   %v.y = 7;
   %s = "1";
   %s.y = 5;
   %t = "1";
   %t.x = 9;
   %u = "";
   %u.z = 4;
   return %r @ " " @ %v @ "|" @ %s @ "|" @ %t @ "|" @ %u;
}

$g = "global";
%a = "top";
check("global", $g, "global");
check("locals are per call", localsAreLocal(), "inner");
check("unset variables are empty and 0", readUnset(), "|1");
check("arrays join indices with _", arrays(), "one two-three ex");
$arr[0] = "zero";
$arr[1] = "one";
check("global arrays", $arr0 @ $arr[1], "zeroone");
%k = 1;
$arr[%k] = "changed";
check("computed index", $arr1, "changed");
check("components", components(), "1,2,3,. 1 7 3|1 5|9| " @ " 4");
%c = "1 2 3";
%c.y += 5;
%c.x++;
check("compound operators on components", %c, "2 7 3");
%holder = new ScriptObject() { pos = "1 2 3"; };
%holder.pos.z *= 2;
check("compound operator on a field's component", %holder.pos, "1 2 6");
$n = 5;
$n++;
$n *= 2;
check("global arithmetic", $n, "12");
$f = 0.1;
check("variables keep floats in 32 bits", $f + 0 == 0.1, "0");
$big = 4294967295;
check("integer literals are stored in 32 bits", $big, "-1");
$t = 3000000000;
$t |= 0;
check("integer save keeps low 32 bits", $t, "-1294967296");

finishChecks();
