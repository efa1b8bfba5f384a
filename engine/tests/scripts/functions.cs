// Functions, namespaces, parent calls, packages, argument counts and runaway recursion.
exec("harness/check.cs");

function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}

function twoArgs(%a, %b)
{
   return %a @ "," @ %b;
}

function manyArgs(%a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15, %a16,
                  %a17, %a18, %a19, %a20, %a21)
{
   return %a19 @ "|" @ %a20 @ "|" @ %a21;
}

function noReturn()
{
   %x = 1;
}

function Base::describe(%this)
{
   return "base";
}


function greet()
{
   return "plain";
}

function callGreet()
{
   return greet();
}

package Loud
{
   function greet()
   {
      return "loud>" @ Parent::greet();
   }
};

function depth(%n)
{
   if (%n <= 0)
      return 0;
   return depth(%n - 1) + 1;
}

function Deep::down(%this, %n)
{
   if (%n <= 0)
      return 0;
   return %this.down(%n - 1) + 1;
}

function later()
{
   return laterDefined();
}

check("recursion", fib(15), "610");
check("missing arguments are empty", twoArgs("x"), "x,");
check("extra arguments are dropped", twoArgs("x", "y", "z"), "x,y");
check("at most 20 arguments reach the callee",
      manyArgs(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21), "19||");
check("function without return", noReturn(), "");
check("namespace call", Base::describe(0), "base");
check("undefined function is empty", notDefinedAnywhere(1, 2), "");

// A call site that ran before a package changed sees the package afterwards, and again without it.
check("before package", callGreet(), "plain");
activatePackage(Loud);
check("package active at a bound call site", callGreet(), "loud>plain");
deactivatePackage(Loud);
check("package inactive again", callGreet(), "plain");

// A call site that found nothing binds once the function exists.
check("unresolved call", later(), "");
eval("function laterDefined() { return \"now\"; }");
check("resolved after definition", later(), "now");
eval("function laterDefined() { return \"redefined\"; }");
check("redefinition is seen", later(), "redefined");

check("deep recursion within limits", depth(300), "300");
check("runaway recursion unwinds", depth(100000), "");
check("stacks are balanced afterwards", depth(10) @ "," @ fib(10), "10,55");
%deep = new ScriptObject() { class = "Deep"; };
check("runaway method recursion unwinds", %deep.down(100000), "");
check("methods work afterwards on the same object", %deep.down(50) SPC %deep.getId(), "50 " @ %deep);


// The same calls again and again, as a loop makes them: argument counts that change between calls, methods on two
// objects in turn, and a method whose object the call itself deletes.
%seen = "";
for (%i = 0; %i < 3; %i++)
   %seen = %seen @ twoArgs(%i) @ ";" @ twoArgs(%i, %i + 1) @ ";" @ twoArgs(%i, 5, 6) @ ";";
check("argument counts changing between calls", %seen, "0,;0,1;0,5;1,;1,2;1,5;2,;2,3;2,5;");

function Tally::add(%this, %n)
{
   %this.total = %this.total + %n;
   return %this.total;
}
%t1 = new ScriptObject() { class = "Tally"; };
%t2 = new ScriptObject() { class = "Tally"; };
for (%i = 1; %i <= 5; %i++)
{
   %t1.add(%i);
   %t2.add(%i * 100);
}
check("methods on two objects in turn", %t1.total SPC %t2.total SPC %t1.add(0) SPC %t2.add(-1500), "15 1500 15 0");
%t1.delete();
%t2.delete();

function Victim::selfDestruct(%this, %n)
{
   %this.delete();
   return %this @ ":" @ %n @ ":" @ isObject(%this);
}
for (%i = 0; %i < 3; %i++)
{
   %victim = new ScriptObject() { class = "Victim"; };
   %result = %victim.selfDestruct(%i);
   check("a method whose object the call deletes (" @ %i @ ")", %result, %victim @ ":" @ %i @ ":0");
   check("a call on the deleted object (" @ %i @ ")", %victim.selfDestruct(%i), "");
}

finishChecks();
