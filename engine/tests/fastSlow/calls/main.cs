// Script calls of every shape: recursion, more or fewer arguments than parameters, numbers passed and returned
// (whole, near 2^24, floats that print rounded), methods on objects a call deletes, results of calls that fall
// off their end, and calls whose target changes between runs. tools/run-fast-slow-test.sh runs this twice, with
// the interpreter's fast paths on and off, and the two runs must print the same lines.
echo("fast/slow run starts");

// Recursion: numbers come back through many levels and are read as numbers and as texts.
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
function depth(%n, %text)
{
   if (%n <= 0)
      return %text;
   return depth(%n - 1, %text @ %n);
}
function ackermann(%m, %n)
{
   if (%m == 0)
      return %n + 1;
   if (%n == 0)
      return ackermann(%m - 1, 1);
   return ackermann(%m - 1, ackermann(%m, %n - 1));
}
echo("recursion " @ fib(15) SPC fib(0) SPC fib(1) SPC depth(12, "d") SPC ackermann(2, 3) SPC strlen(fib(12)));

// Argument counts that differ from the parameter count: missing parameters read empty, extra arguments are
// dropped; the same function called with each count in turn (a frame kept from the last call must not leak).
function three(%a, %b, %c)
{
   return "[" @ %a @ "|" @ %b @ "|" @ %c @ "]" SPC (%a + %b + %c) SPC (%c $= "");
}
function none()
{
   return "none";
}
function sameName(%a, %a)
{
   return %a;
}
for (%round = 0; %round < 2; %round++)
   echo("counts " @ three() SPC three(1) SPC three(1, 2) SPC three(1, 2, 3) SPC three(1, 2, 3, 4) SPC three(4, 5)
      SPC none(1, 2) SPC three("x", 2.5) SPC sameName(1, 2) SPC sameName(3));

// Numbers passed and returned: whole ones, the ones around 2^24 where a 32-bit float stops holding each one,
// floats whose text is rounded, negative zero, large and odd texts.
function same(%v)
{
   return %v;
}
function plusOne(%v)
{
   return %v + 1;
}
function twice(%v)
{
   return %v * 2;
}
function asInt(%v)
{
   return %v | 0;
}
$callValues = "0 1 -1 7 9 10 99 100 12345 999999 1000000 -999999 -1000000 16777215 16777216 16777217 16777218 "
   @ "-16777217 2147483647 -2147483648 4294967295 0.1 0.5 2.5 -2.5 1.000001 3.3333333 0.1234567 123456.7 "
   @ "1e10 1e-7 -0 abc 12abc 0x10";
for (%i = 0; %i < getWordCount($callValues); %i++)
{
   %v = getWord($callValues, %i);
   %n = %v * 1;
   %w = %v | 0;
   %r = same(%v) SPC same(%n) SPC same(%w) SPC plusOne(%v) SPC plusOne(%n) SPC plusOne(%w) SPC twice(%n)
      SPC twice(%w) SPC asInt(%n) SPC asInt(%w) SPC (same(%n) + 0.5) SPC (same(%w) | 0) SPC (plusOne(%w) - 1)
      SPC strlen(same(%n)) SPC strlen(plusOne(%w)) SPC (same(%w) $= %w) SPC (plusOne(%n) @ "t");
   %x = plusOne(%w);
   %x = plusOne(%x);
   %y = twice(plusOne(%n)) / 3;
   echo("numbers " @ %v @ ": " @ %r SPC %x SPC %y);
}
// A counter carried through calls across the text table's sizes (1 to 7 digits and past them).
%c = 0;
%s = "";
for (%k = 0; %k < 40; %k++)
{
   %c = twice(plusOne(%c));
   %s = %s SPC %c;
}
echo("counter" @ %s);

// A function that ends without a return value gives the last text it computed; one with a bare return too.
function noReturn(%a)
{
   %x = plusOne(%a);
}
function noReturnNumber(%a)
{
   %x = plusOne(%a) + 1;
}
function bareReturn(%a)
{
   %y = twice(%a);
   if (%a)
      return;
   %y = same("other");
}
echo("fall off " @ noReturn(4) SPC noReturn(2.5) SPC noReturnNumber(4) SPC bareReturn(3) SPC bareReturn(0)
   SPC noReturn(16777216));

// Methods: the object found by id and by name, a method reading and writing a field of its own object, one
// that deletes its own object and then goes on, and one called on an object deleted by an earlier call.
function Counter::bump(%this, %n)
{
   %this.count = %this.count + %n;
   return %this.count;
}
function Counter::destroy(%this, %back)
{
   %id = %this.getId();
   %this.delete();
   return %back SPC isObject(%id) SPC %this.count;
}
function Counter::chain(%this, %n)
{
   if (%n <= 0)
      return %this.count;
   %this.count++;
   return %this.chain(%n - 1);
}
%obj = new ScriptObject(CallCounter) { class = "Counter"; count = 0; };
for (%k = 0; %k < 5; %k++)
   %t = %obj.bump(%k * 1.5) SPC CallCounter.bump(%k) SPC %obj.bump();
echo("methods " @ %t SPC %obj.count SPC %obj.chain(6) SPC CallCounter.chain(2));
%id = %obj.getId();
echo("method deletes its object " @ %obj.destroy(16777217) SPC isObject(%id));
echo("method of a deleted object [" @ %obj.bump(1) @ "]");
for (%k = 0; %k < 3; %k++)
{
   %o = new ScriptObject() { class = "Counter"; count = %k; };
   echo("new object each time " @ %o.bump(%k) SPC %o.destroy(%k + 0.25));
}

// Calls whose arguments are all variables or number expressions (their frame may wait while those are worked
// out): whole numbers, a float, a text, a long number, a negative one and a variable never assigned in each
// place, fewer and more arguments than parameters, the object held by id, by name and by an id worked out, and
// natives and functions given the same variables.
function Counter::pair(%this, %a, %b)
{
   return %this.count SPC %a SPC %b;
}
%po = new ScriptObject(PairCounter) { class = "Counter"; count = 7; };
%pid = %po.getId();
%pname = "PairCounter";
%whole = 12;
%float = 2.5;
%text = "some text";
%long = 123456789;
%negative = -1000001;
%r = "";
for (%k = 0; %k < 3; %k++)
{
   %r = %r SPC %po.pair(%whole, %k) SPC %po.pair(%float, %whole) SPC %po.pair(%whole, %text)
      SPC %po.pair(%long, %negative) SPC %po.pair(%neverSet, %whole) SPC %pname.pair(%k, %whole)
      SPC %pid.pair(%k * 2, %whole + 1) SPC %po.pair(%k) SPC %po.pair(%whole, %k, %whole)
      SPC plusOne(%whole) SPC same(%text) SPC twice(%float) SPC getSubStr(%text, %k, %whole) SPC strlen(%long);
   %whole = %whole * 3;
}
echo("calls of variables" @ %r);
%held = %pid;
%pid = -5;
echo("negative id held [" @ %pid.pair(1, 2) @ "] " @ %held.pair(%pid, %held));
%po.delete();
echo("deleted object held [" @ %po.pair(%whole, 1) @ "] [" @ %held.pair(1, %whole) @ "]");

// The function a call site names changes between runs: redefined by an evaluated text, covered by a package,
// uncovered again; the same call site must follow.
function target(%v)
{
   return "first" SPC %v;
}
function callTarget(%v)
{
   return target(%v);
}
package CallPackage
{
   function target(%v)
   {
      return "packaged" SPC Parent::target(%v + 1);
   }
};
%r = callTarget(1);
activatePackage(CallPackage);
%r = %r @ ", " @ callTarget(2);
deactivatePackage(CallPackage);
%r = %r @ ", " @ callTarget(3);
eval("function target(%v) { return \"second\" SPC %v * 2; }");
%r = %r @ ", " @ callTarget(4);
echo("call site follows " @ %r);

// Calls made from inside natives (call, eval, schedule-free) that call back into script functions.
echo("through natives " @ call("plusOne", 41) SPC call("fib", 10) SPC eval("return same(16777217);")
   SPC call("three", 1, 2));
// Numbers as arguments of every kind of callee: natives, a nested call inside another call's arguments, a
// function of another code block (an evaluated text), a method on an id held as a number (also a negative or
// deleted one), Parent:: calls, and more arguments than a call passes on.
function mix(%a, %b, %c, %d)
{
   return %a SPC %b SPC %c SPC %d SPC (%a + %b) SPC strlen(%c);
}
eval("function otherBlock(%a, %b) { return %a * 10 + %b SPC %a @ %b; }");
%r = "";
for (%k = -2; %k < 3; %k++)
{
   %i = %k * 3;
   %f = %k * 0.5;
   %r = %r SPC getSubStr("abcdefgh", %k + 2, %i + 7) SPC mix(%i, %i + 1, %f * 2, %i * 1000000)
      SPC mix(%i, mix(%i - 1, %f, 999999 + %k, -999999 - %k), %i | 7, -%i) SPC otherBlock(%i, %k + 16777216)
      SPC ("x" @ plusOne(%i) @ "y") SPC (mix(1, 2) $= mix(1, 2, "")) SPC call("mix", %i, %f);
}
echo("numbers to callees" @ %r);
function Counter::describe(%this, %n)
{
   return %this.count + %n;
}
function SubCounter::describe(%this, %n)
{
   return "sub" SPC Parent::describe(%this, %n * 2);
}
%o = new ScriptObject() { class = "SubCounter"; superClass = "Counter"; count = 3; };
%id = %o.getId();
%idNumber = %id * 1;
%minus = -1;
echo("numbers as objects " @ %o.describe(4) SPC %idNumber.describe(5) SPC (%id | 0).describe(6) SPC %id.describe());
echo("negative object [" @ %minus.describe(1) @ "]");
%o.delete();
echo("deleted object by number [" @ %idNumber.describe(1) @ "]");
function many(%a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15, %a16, %a17,
   %a18, %a19, %a20, %a21)
{
   return %a0 + %a1 + %a2 + %a3 + %a19 SPC %a20 SPC %a21;
}
%v = 1;
echo("many arguments " @ many(%v, %v + 1, 2 * 1.5, 4 | 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
   %v * 20, %v * 21, 22));
// Functions that use no objects or fields (a lighter call) called from the middle of work that does: inside an
// object's field values, between a field's object and its store, from a method holding its object, in loops
// with jumps, with eval reading their locals, with trace on, and unwinding from a callee that failed.
function plainSum(%n)
{
   %s = 0;
   for (%i = 1; %i <= %n; %i++)
   {
      if (%i % 3 == 0)
         continue;
      %s += %i * 0.5;
   }
   return %s;
}
function plainEval(%a, %b)
{
   %c = %a @ "-" @ %b;
   return eval("return %a + %b SPC %c;");
}
function plainNoReturn(%a)
{
   %b = %a * 16777215;
}
function makesObject(%v)
{
   %o = new ScriptObject() { kind = "made"; value = plainSum(%v); };
   %r = %o.kind SPC %o.value;
   %o.delete();
   return %r;
}
function Counter::plainInside(%this, %n)
{
   %this.count = plainSum(%n) + %this.count;
   %this.last = plainEval(%n, %this.count);
   return %this.count SPC %this.last SPC plainNoReturn(%n) SPC %this.getName();
}
%o = new ScriptObject(PlainHolder)
{
   class = "Counter";
   count = plainSum(7);
   inner = makesObject(4);
   other = plainEval(2.5, 16777216);
   after = plainNoReturn(3);
};
%o.field = plainSum(5);
%o.field[plainSum(2) * 2] = plainEval(1, 2) @ makesObject(plainSum(3));
echo("plain in creation " @ %o.count SPC %o.inner SPC %o.other SPC %o.after SPC %o.field SPC %o.field3);
echo("plain in method " @ %o.plainInside(6) SPC PlainHolder.plainInside(0.1) SPC %o.count);
trace(true);
%t = plainSum(4) SPC plainEval(3, 4) SPC makesObject(2);
trace(false);
echo("plain traced " @ %t);
%o.delete();
for (%k = 0; %k < 3; %k++)
   %t = %t SPC plainSum(%k * 2) SPC plainNoReturn(%k + 0.1);
echo("plain repeated " @ %t);
function plainForever(%n)
{
   return plainForever(%n + 1);
}
function unwindsInCreation(%v)
{
   %o = new ScriptObject(UnwoundObject) { a = plainSum(%v); b = plainForever(%v); c = 3; };
   return "not reached" SPC %o;
}
%t = unwindsInCreation(2);
echo("plain unwound [" @ %t @ "] " @ isObject(UnwoundObject) SPC plainSum(3) SPC makesObject(1));
// A call frame stays with its call depth for the next call made there: functions with the same parameter names
// and with other ones taking turns at one depth, locals added by an evaluated text or a computed name that the
// next call at that depth must not see, a parameter changed by eval, natives calling back in between, and the
// frames as a backtrace and a trace list them.
function turnA(%x, %y)
{
   return "A" @ %x @ %y @ %z;
}
function turnB(%x, %y)
{
   %z = %x + %y;
   return "B" @ %z;
}
function turnC(%y, %x)
{
   eval("%added = %x @ %y; %x = 7;");
   %name = "arr" @ %y;
   %arr[%y] = %x;
   return "C" @ %added @ %x @ %arr[%y] @ %arrb;
}
function turnD(%x)
{
   return "D" @ %x @ %y @ %added @ %z @ %arr[%x] @ eval("return %added;");
}
function turns(%n)
{
   %t = "";
   for (%k = 0; %k < %n; %k++)
      %t = %t SPC turnA(%k, 1) @ turnB(%k, 2) @ turnC("b", %k) @ turnD(%k) @ call("turnD", %k + 1)
         @ turnA(%k) @ turnD();
   return %t;
}
function turnsDeep(%n)
{
   if (%n <= 0)
      return turns(2);
   return turnsDeep(%n - 1) @ turnD(%n);
}
function traced(%a)
{
   backtrace();
   return %a;
}
echo("kept frames" @ turns(3));
echo("kept frames deep" @ turnsDeep(3) SPC turnD(5));
trace(true);
%t = traced(1) @ turnA(1, 2) @ traced(turnB(3, 4));
trace(false);
echo("kept frames traced " @ %t @ turnA(5, 6));
// trace switched on and off inside a called function: its own leaving is listed as the switch left it
function traceOnInside(%v)
{
   trace(%v);
   return %v + 1;
}
function traceCaller(%v)
{
   return traceOnInside(%v) + traceOnInside(0) + traceOnInside(%v);
}
%t = traceCaller(1);
trace(false);
echo("trace inside " @ %t);
// Calls whose every argument is worked out as a number, their results read as numbers, as texts and stored:
// whole and fractional results, callees that fall off their end or return a text, one that switches trace on
// before it returns a number its caller adds.
function numberCalls(%v)
{
   %stored = plusOne(%v - 1);
   %t = (plusOne(%v + 1) * 2) SPC ("t" @ plusOne(%v * 3)) SPC %stored SPC (twice(%v / 3) + 1)
      SPC (same(%v + 0.5) - 1) SPC (noReturnNumber(%v + 1) + 1) SPC noReturn(%v * 2) SPC three(%v + 1, %v - 1);
   return %t SPC (traceOnInside(%v - %v + 1) + traceOnInside(%v - %v) * 2) SPC (twice(%v - 1) + same(%v * 1));
}
%t = numberCalls(4) SPC numberCalls(-2.5) SPC numberCalls(16777216) SPC numberCalls(999999);
trace(false);
echo("number calls " @ %t);
// Variables held by the function's own call record (parameters with distinct names) rather than its frame's
// table: locals assigned on some calls only read empty on the others at the same depth; locals reached by name
// in mid-call (nextToken, eval, a computed array name, getVariable-style look-ups) and then read and written as
// usual; recursion with locals at every level; more variables than the record holds inline; reading one never
// assigned with the undefined-variable warning on.
function heldOnce(%flag, %v)
{
   if (%flag)
      %only = %v;
   %sum = %sum + %v;
   return "[" @ %only @ "|" @ %sum @ "|" @ %never @ "]";
}
function heldByName(%text)
{
   %before = "b";
   %rest = nextToken(%text, "tok", " ");
   %after = %tok @ %before;
   eval("%before = %before @ \"e\"; %fromEval = 5;");
   %late = %fromEval + 1;
   %arr[%late] = %after;
   %arr6 = %arr6 @ "!";
   return %rest SPC %tok SPC %before SPC %after SPC %fromEval SPC %late SPC %arr[6] SPC %arr6;
}
function heldArrayFirst(%i)
{
   %x[%i] = %i * 3;
   %x1 = %x1 + 1;
   return %x1 SPC %x[1] SPC %x[%i];
}
function heldArrayAfter(%i)
{
   %y2 = "two";
   %y[%i] = %y[%i] @ "+";
   return %y2 SPC %y[2];
}
function heldDeep(%n)
{
   %mine = "d" @ %n;
   if (%n > 0)
      %below = heldDeep(%n - 1);
   else
      %below = eval("return %mine @ \"e\";");
   return %mine @ %below;
}
function heldMany(%p)
{
   %v0 = %p;
   %v1 = %v0 + 1;
   %v2 = %v1 + 2;
   %v3 = %v2 + 3;
   %v4 = %v3 + 4;
   %v5 = %v4 + 5;
   %v6 = %v5 + 6;
   %v7 = %v6 + 7;
   %v8 = %v7 + 8;
   %v9 = %v8 + 9;
   %v10 = %v9 + 10;
   %v11 = %v10 + 11;
   %v12 = %v11 + 12;
   %v13 = %v12 + 13;
   %v14 = %v13 + 14;
   %v15 = %v14 + 15;
   %v16 = %v15 + 16;
   %v17 = %v16 + 17;
   %v18 = %v17 + 18;
   %v19 = %v18 + 19;
   %v20 = %v19 + 20;
   %v21 = %v20 + 21;
   %v22 = %v21 + 22;
   %v23 = %v22 + 23;
   %v24 = %v23 + 24;
   %v25 = %v24 + 25;
   %v26 = %v25 + 26;
   %v27 = %v26 + 27;
   %v28 = %v27 + 28;
   %v29 = %v28 + 29;
   %v30 = %v29 + 30;
   %v31 = %v30 + 31;
   %v32 = %v31 + 32;
   %v33 = %v32 + 33;
   %v34 = %v33 + 34;
   %v35 = %v34 + 35;
   return %v0 SPC %v17 SPC %v35 SPC %unset;
}
function heldWarn(%a)
{
   %b = %a + %missing;
   return %b;
}
for (%round = 0; %round < 3; %round++)
   echo("held locals " @ heldOnce(%round == 1, %round + 2) SPC heldByName("one two three") SPC heldArrayFirst(%round)
      SPC heldArrayAfter(2) SPC heldArrayAfter(3) SPC heldDeep(3) SPC heldMany(%round) SPC heldOnce(0, 1)
      SPC heldDeep(%round));
$Con::warnUndefinedVariables = true;
echo("held warn " @ heldWarn(4) SPC heldOnce(0, 2));
$Con::warnUndefinedVariables = false;

// A whole number returned (`return %v + 1;`) and read every way by its caller: as a number, as an integer (a
// negative one too), stored into local and global variables, a chain of stores, a store read on, an array index,
// a field, a text, a comparison, a switch, passed on, returned again, and dropped by a statement (the text a
// function without a return then gives).
function Counter::step(%this, %n)
{
   return %n + 1;
}
function passOn(%v)
{
   return plusOne(%v);
}
function dropResult(%v)
{
   plusOne(%v);
}
function dropThenNumber(%v)
{
   plusOne(%v);
   %z = %v * 3;
}
function storeThenEnd(%v)
{
   %z = plusOne(%v);
}
function switchOn(%v)
{
   switch$ (plusOne(%v))
   {
   case "1":
      return "one";
   case "8":
      return "eight";
   }
   return "other";
}
%stepper = new ScriptObject() { class = "Counter"; count = 0; };
$returnValues = "-1000001 -1000000 -999999 -12 -1 0 1 7 9 98 99 12344 999998 999999 1000000 16777215 16777216 2.5 -0.5 "
   @ "0.1 abc";
for (%i = 0; %i < getWordCount($returnValues); %i++)
{
   %v = getWord($returnValues, %i);
   %a = plusOne(%v);
   $returnGlobal = plusOne(%v);
   %b = %c = plusOne(%v);
   %d = (%e = plusOne(%v)) @ "!";
   %arr[plusOne(%v)] = "slot";
   %stepper.last = plusOne(%v);
   %stepper.sum = %stepper.sum + plusOne(%v);
   %m = %stepper.step(%v);
   %m = %stepper.step(%m);
   echo("returned " @ %v @ ": " @ %a SPC $returnGlobal SPC %b SPC %c SPC %d SPC %e SPC %arr[plusOne(%v)]
      SPC %stepper.last SPC %stepper.sum SPC %m SPC (plusOne(%v) | 0) SPC (plusOne(%v) % 7) SPC (plusOne(%v) * 0.5)
      SPC (plusOne(%v) $= %a) SPC (plusOne(%v) == %a) SPC strlen(plusOne(%v)) SPC plusOne(%v) @ plusOne(%v)
      SPC same(plusOne(%v)) SPC passOn(%v) SPC dropResult(%v) SPC dropThenNumber(%v) SPC storeThenEnd(%v)
      SPC switchOn(%v) SPC %stepper.step(%v) SPC getWord(plusOne(%v) SPC "x", 0));
}
// the method call of the benchmark: a counter carried through a million-call loop's first steps
%n = 0;
for (%i = 0; %i < 2000; %i++)
   %n = %stepper.step(%n);
%n2 = -1000010;
for (%i = 0; %i < 20; %i++)
   %n2 = %stepper.step(%n2);
echo("method counter " @ %n SPC %n2 SPC (%n + %n2));
// stores of a returned number into an array element, a global, a variable named for the first time, and one
// whose value is read on in the same statement
for (%i = 0; %i < 3; %i++)
{
   %stored[%i] = plusOne(%i * 500000);
   $storedGlobal = plusOne(%i - 2);
   %fresh = %stepper.step(%i);
   %chained = (%again = plusOne(%i)) + 1;
   echo("stored " @ %stored[%i] SPC $storedGlobal SPC %fresh SPC %chained SPC %again);
}
// A whole number held in a variable and returned at once, read back every way: as a number, as text, stored,
// handed to a native, returned on through another call, and with the lengths where its text stops being short.
function heldInt(%v)
{
   %k = %v | 0;
   return %k;
}
function heldIntOn(%v)
{
   return heldInt(%v);
}
$heldValues = "0 5 -5 9 10 999999 1000000 9999999 10000000 -999999 -1000000 16777217 2147483647 -2147483648";
for (%i = 0; %i < getWordCount($heldValues); %i++)
{
   %v = getWord($heldValues, %i);
   %held = heldInt(%v);
   %r = heldInt(%v) SPC (heldInt(%v) + 1) SPC (heldInt(%v) | 0) SPC strlen(heldInt(%v)) SPC heldIntOn(%v)
      SPC (heldIntOn(%v) * 2) SPC (heldInt(%v) @ "t") SPC (heldInt(%v) $= %v) SPC %held;
   echo("held " @ %v @ ": " @ %r);
}
trace(true);
%t = heldIntOn(12) SPC passOn(5) SPC dropResult(6) SPC %stepper.step(7);
trace(false);
echo("returned traced " @ %t);
// Locals held as whole numbers (and as texts and floats) passed straight on as arguments: to a script function,
// a method (the object by its id in a local), a console function and a method of a console class, at the edges
// of the numbers a pushed argument keeps without its text.
function argsSeen(%a, %b)
{
   return %a SPC %b SPC (%a + %b) SPC strlen(%a) SPC (%a $= %b);
}
function ArgsHolder::seen(%this, %a, %b)
{
   return %this.getId() SPC argsSeen(%a, %b);
}
%argsObj = new ScriptObject() { class = "ArgsHolder"; };
$argValues = "0 -0 7 -1 999999 -999999 1000000 -1000000 9999999 10000000 16777217 2147483647 -2147483648 1.5 abc";
for (%i = 0; %i < getWordCount($argValues); %i++) {
   %a = getWord($argValues, %i);
   %b = %a + 0;
   %c = %a | 0;
   echo("args " @ %a @ ": " @ argsSeen(%a, %b) SPC argsSeen(%c, %b) SPC %argsObj.seen(%c, %c) SPC
        strlen(%c) SPC getWordCount(%c SPC %b) SPC %argsObj.getId() - %argsObj);
}
%argsObj.delete();
// Methods whose bodies use no objects or fields (a lighter call), on objects held by id as numbers: %this read
// as text, as a number, compared and passed on; fewer and more arguments than parameters; recursion through
// %this; one site calling objects of different classes; the method redefined and overridden by a package
// between calls; eval, backtrace and trace inside; the object deleted by a function the method calls;
// natives of the object's class reached with Parent::; ids that name no object.
function Light::get(%this, %n, %m)
{
   return %n + 1;
}
function Light::self(%this, %n)
{
   return %this SPC (%this + 0) SPC (%this == %n) SPC strlen(%this) SPC (%this @ "x") SPC same(%this);
}
function Light::down(%this, %n)
{
   if (%n <= 0)
      return 0;
   return %this.down(%n - 1) + 2;
}
function Light::inside(%this, %n)
{
   %s = %n * 3;
   return eval("return %this SPC %n SPC %s;") SPC Parent::getId(%this) SPC isObject(%this);
}
function Light::killSelf(%this, %n)
{
   deleteObject(%this);
   return %n SPC isObject(%this) SPC %this;
}
function Light::traced(%this, %n)
{
   backtrace();
   return %n * 2;
}
function Heavy::get(%this, %n, %m)
{
   return "heavy" SPC %n SPC %m;
}
function deleteObject(%o)
{
   %o.delete();
}
%light = new ScriptObject() { class = "Light"; };
%heavy = new ScriptObject() { class = "Heavy"; };
%lightId = %light.getId();
%r = "";
for (%i = 0; %i < 6; %i++)
{
   %target = %i % 3 == 2 ? %heavy : %light;
   %r = %r SPC %target.get(%i, %i * 2) SPC %light.get() SPC %light.get(%i, 1, 2, 3) SPC %light.get(16777216)
      SPC %light.get(999999) SPC %light.get(-1000000) SPC %light.get(1.5) SPC %light.get("abc");
}
echo("light methods" @ %r);
// (each site runs twice or more: a site's first call finds the method, the ones after reuse what it found)
for (%k = 0; %k < 2; %k++)
{
   echo("light this " @ %light.self(%lightId) SPC %lightId.self(%lightId | 0) SPC %light.self(1)
      SPC %light.down(7));
   echo("light inside " @ %light.inside(5) SPC %lightId.inside(-2.5));
}
%r = "";
for (%i = 0; %i < 4; %i++)
{
   if (%i == 1)
      eval("function Light::get(%this, %n, %m) { return %n - 1; }");
   if (%i == 2)
      eval("package LightPackage { function Light::get(%this, %n, %m) { return %n * 10; } }; "
         @ "activatePackage(LightPackage);");
   if (%i == 3)
      deactivatePackage(LightPackage);
   %r = %r SPC %light.get(%i);
}
echo("light redefined" @ %r);
for (%k = 0; %k < 2; %k++)
{
   trace(true);
   %t = %light.traced(3) SPC %light.get(4);
   trace(false);
   echo("light traced " @ %t SPC %light.traced(21));
   %doomed = new ScriptObject() { class = "Light"; };
   %doomedId = %doomed.getId();
   echo("light deletes its object " @ %doomed.killSelf(7) SPC isObject(%doomedId));
   echo("light on a deleted object [" @ %doomed.get(1) @ "]");
   %none = -3;
   %zero = 0;
   echo("light on no object [" @ %none.get(1) @ "] [" @ %zero.get(1) @ "]");
}
// a light method on an object that routes its calls to components, one of which has the method too
function LightOwner::get(%this, %n, %m)
{
   return %n + 1;
}
function LightPart::get(%this, %n, %m)
{
   $lightPartCalls++;
   return %n * 100;
}
%part = new DynamicConsoleMethodComponent() { class = "LightPart"; };
%routed = new DynamicConsoleMethodComponent() { class = "LightOwner"; };
%routed.addComponents(%part);
$lightPartCalls = 0;
%r = "";
for (%k = 0; %k < 3; %k++)
   %r = %r SPC %routed.get(%k) SPC $lightPartCalls SPC %part.get(%k);
echo("light routed" @ %r);
// (its components go with it)
%routed.delete();
%light.delete();
%heavy.delete();

// Calls whose every argument is worked out as a number (`f(%n - 1)`, `f()`): whole numbers handed straight to a
// function of this file, and what makes such a call go the usual way part-way through its arguments (a fraction,
// negative zero, a number too long for a short text, infinity, in first, middle or last place), more and fewer
// arguments than parameters, callees that are natives, missing, of another file, not plain or redefined, trace
// on, eval and backtrace inside the callee, a callee that ends without writing a text while the caller's value is
// a text, texts and numbers returned into texts, numbers and variables, and a call inside another call's
// arguments.
function numArgs(%a, %b, %c)
{
   return "<" @ %a @ "|" @ %b @ "|" @ %c @ ">" SPC strlen(%a) SPC (%a + %b);
}
function numText(%n)
{
   if (%n <= 0)
      return "t";
   return numText(%n - 1) @ %n;
}
function numSilent(%a)
{
   %x = %a * 2;
}
function numEval(%a, %b)
{
   backtrace();
   return eval("return %a * 10 + %b;");
}
function numObject(%a)
{
   %o = new ScriptObject() { value = %a; };
   %v = %o.value;
   %o.delete();
   return %v;
}
function numRedefined(%a)
{
   return "before" SPC %a;
}
function numTraced(%a, %b)
{
   return %a - %b;
}
function numBack(%a)
{
   return fib(%a % 5 + 1);
}
function numNone()
{
   return 5;
}
$numValues = "0 1 -1 2.5 999998 999999 -999999 16777216 0.1";
for (%i = 0; %i < getWordCount($numValues); %i++) {
   %v = getWord($numValues, %i);
   %zero = %v * 0;
   %s = "left over";
   echo("numbers " @ %v @ ": " @ numArgs(%v + 1, %v - 1, %v * 2) SPC numArgs(%v + 0.5, %v, %v)
        SPC numArgs(%v, %v + 0.5, %v) SPC numArgs(%v, %v, %v + 0.5) SPC numArgs(%zero * -1, %v * 1000000)
        SPC numArgs(%v / 0, -%v) SPC numArgs(%v - 1) SPC numArgs() SPC numArgs(%v, %v, %v, %v + 0.5, %v));
   %r = numSilent(%v * 3);
   echo("numbers more " @ %r @ "|" @ numSilent(%v - 1) @ "|" SPC numText(%v % 4 + 2) SPC fib(%v % 9 + 2)
        SPC strlen(%v * 3) SPC getWord("a b c d", %v + 1) SPC mFloor(%v - 0.5) SPC numObject(%v + 2)
        SPC numEval(%v + 1, %v * 2) SPC (numNone() + numNone()) SPC fib(fib(%v % 5 + 3) - 1) SPC (%r $= "")
        SPC numArgs(numNone() * 2, %v + 1));
   %n = numNone() + fib(%v % 7 + 1);
   %t = numText(%v % 3 + 1) @ numArgs(%v + 1);
   $numGlobal = fib(%v % 6 + 3);
   echo("numbers stored " @ %n SPC %t SPC $numGlobal SPC notDefinedHere(%v + 1) @ "|");
   // a whole number a number call returns, taken by a store (into a variable met for the first time too), an
   // integer, a text, a dropping statement and a return
   if (%i > 2)
      %late = fib(%v % 4 + 3);
   %kept = fib(%v % 5 + 1);
   fib(%v % 4 + 1);
   %kept = %kept SPC (fib(%v % 6 + 2) | 0) SPC (fib(%v % 6 + 2) @ "!") SPC numBack(%v + 1) SPC %late;
   echo("numbers taken " @ %kept SPC (numBack(%v * 2) - 1));
}
%v = 3;
eval("function numOtherFile(%a, %b) { return %a SPC %b; }");
echo("numbers other file " @ numOtherFile(%v + 1, %v - 1) SPC numRedefined(%v - 2));
eval("function numRedefined(%a) { return \"after\" SPC %a; }");
echo("numbers redefined " @ numRedefined(%v - 2) SPC numRedefined(%v * 4));
trace(true);
%traced = numTraced(%v * 2, %v + 1) + numTraced(%v + 0.25, 1);
trace(false);
// trace switched on and off inside a callee given numbers
%traced = %traced SPC (traceOnInside(%v - 2) + traceOnInside(%v - 3) + traceOnInside(%v - 2));
trace(false);
echo("numbers traced " @ %traced);

// Recursive number calls that take turns in the same call depths: two functions of different variables and
// constants calling each other, one called in between as a method and through an evaluated text, and one covered
// by a package, then uncovered, while its callers wait.
function turnA(%n)
{
   if (%n < 1)
      return 7;
   return turnB(%n - 1) + 1;
}
function turnB(%n)
{
   %half = %n / 2;
   %rest = %n % 2;
   if (%n < 2)
      return %n + 100;
   return turnA(%n - 2) * 3 + mFloor(%half) - %rest + turnB(%n - 1);
}
function ScriptObject::turnSelf(%this, %n)
{
   if (%n < 1)
      return 0;
   return %this.turnSelf(%n - 1) + turnA(%n - 1) + 2;
}
function coveredFib(%n)
{
   if (%n < 2)
      return %n;
   if (%n == 6 && $coverAt6)
      activatePackage(CoverFib);
   if (%n == 5 && $uncoverAt5)
      deactivatePackage(CoverFib);
   return coveredFib(%n - 1) + coveredFib(%n - 2);
}
package CoverFib
{
   function coveredFib(%n)
   {
      %extra = 1000;
      if (%n < 2)
         return %n + %extra;
      if (%n == 5 && $uncoverAt5)
         deactivatePackage(CoverFib);
      return coveredFib(%n - 1) + coveredFib(%n - 2) + 1;
   }
};
%turnObject = new ScriptObject();
%turns = "";
for (%i = 0; %i < 9; %i++)
   %turns = %turns SPC turnA(%i) SPC turnB(%i) @ "/" @ %turnObject.turnSelf(%i) @ "/" @ eval("return turnB(" @ %i @ ");");
%turnObject.delete();
echo("numbers taking turns" @ %turns);
$coverAt6 = true;
%covered = coveredFib(9);
$coverAt6 = false;
%covered = %covered SPC coveredFib(9);
$uncoverAt5 = true;
%covered = %covered SPC coveredFib(9);
$uncoverAt5 = false;
%covered = %covered SPC coveredFib(9);
echo("numbers covered " @ %covered);
// Calls whose arguments are all plain variables: locals holding whole numbers taken one after another, up to one
// holding text, a float, a global or a local not assigned yet in this call, and the same site's values changing
// kinds between calls.
function ArgsRun::take(%this, %a, %b, %c)
{
   return %this.getId() - %this SPC %a SPC %b SPC %c SPC strlen(%b) SPC (%a + %c);
}
function argsRunOf(%o, %k)
{
   %x = %k * 3;
   %y = %k - 1;
   if (%k == 1)
      %y = "text" @ %k;
   if (%k == 2)
      %y = %k + 0.25;
   if (%k == 3)
      %x = 1000000;
   $argsRunGlobal = %k;
   %r = %o.take(%x, %y, %k) SPC %o.take(%k, $argsRunGlobal, %y) SPC %o.take(%x, %unset, %x) SPC argsSeen(%k, %x);
   return %r SPC %o.take(%k, %k, %k);
}
%argsRunObj = new ScriptObject() { class = "ArgsRun"; };
for (%i = 0; %i < 5; %i++)
   echo("args run " @ %i @ ": " @ argsRunOf(%argsRunObj, %i));
%argsRunObj.delete();
// Functions whose whole body is number work, calling only such functions, and their neighbours: deep recursion,
// trace, results of a million or more (whose texts round), arguments that are not whole numbers, texts, missing
// and extra arguments, callees redefined or covered by a package between calls, mutual recursion, a result
// dropped, and a number function calling one that is not. (Past the nesting limit the two paths give different
// messages: see the interpreter's unit tests.)
function nfFib(%n)
{
   if (%n < 2)
      return %n;
   return nfFib(%n - 1) + nfFib(%n - 2);
}
function nfDeep(%n)
{
   if (%n <= 0)
      return 0;
   return nfDeep(%n - 1) + 1;
}
function nfGrow(%n, %step)
{
   if (%n < 1)
      return 999990;
   return nfGrow(%n - 1, %step) + %step;
}
function nfHalf(%n)
{
   if (%n < 1)
      return %n;
   return nfHalf(%n / 2) + 1;
}
function nfNeg(%n)
{
   if (%n > -3)
      return -%n * 2;
   return nfNeg(%n + 1) - 1;
}
function nfEven(%n)
{
   if (%n == 0)
      return 1;
   return nfOdd(%n - 1);
}
function nfOdd(%n)
{
   if (%n == 0)
      return 0;
   return nfEven(%n - 1);
}
function nfDrop(%n)
{
   if (%n < 1)
      return 0;
   nfDrop(%n - 1);
   return nfDrop(%n - 1) + 1;
}
function nfInner(%n)
{
   return %n * 3;
}
function nfOuter(%n)
{
   if (%n < 1)
      return nfInner(%n);
   return nfOuter(%n - 1) + nfInner(%n);
}
function nfNoForm(%n)
{
   return strlen(%n) + %n;
}
function nfCallsNoForm(%n)
{
   if (%n < 1)
      return 0;
   return nfCallsNoForm(%n - 1) + nfNoForm(%n * 11);
}
package NfCover
{
   function nfInner(%n)
   {
      return %n + 1000;
   }
};
echo("number forms " @ nfFib(20) SPC nfFib(1) SPC nfFib(-4) SPC nfFib(6.5) SPC nfFib("9") SPC nfFib("x") SPC nfFib(" 7")
   SPC nfFib() SPC nfFib(8, 1) SPC nfFib(-0) SPC nfFib(1e3 / 100));
echo("number forms deep " @ nfDeep(300) SPC nfDeep(10) + nfDeep(20));
echo("number forms big " @ nfGrow(3, 1) SPC nfGrow(20, 1) SPC nfGrow(12, 123457) SPC nfGrow(5, -400000)
   SPC nfGrow(4, 0.25) SPC nfGrow(3, 1e20) SPC nfGrow(2, "7"));
echo("number forms not whole " @ nfHalf(1000) SPC nfHalf(-5) SPC nfHalf(7.5) SPC nfNeg(-12) SPC nfNeg(5)
   SPC nfNeg(-40) SPC nfNeg(-12.5) SPC nfNeg(-5e-7));
echo("number forms mutual " @ nfEven(31) SPC nfOdd(31) SPC nfEven(400) SPC nfDrop(6));
echo("number forms callees " @ nfOuter(6) SPC nfCallsNoForm(5));
activatePackage(NfCover);
echo("number forms covered " @ nfOuter(6));
deactivatePackage(NfCover);
echo("number forms uncovered " @ nfOuter(6));
eval("function nfInner(%n) { return %n - 0.5; }");
echo("number forms redefined " @ nfOuter(6) SPC nfOuter(3));
eval("function nfInner(%n) { return %n @ \"\"; }");
echo("number forms redefined as text " @ nfOuter(6));
eval("function nfInner(%n) { return %n * 4; }");
echo("number forms redefined again " @ nfOuter(6));
trace(true);
%traced = nfFib(4);
trace(false);
echo("number forms traced " @ %traced SPC nfFib(4));
echo("fast/slow run done");
quit();
