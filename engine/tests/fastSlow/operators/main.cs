// Every operator on pairs of awkward values, with the values held in locals, globals, fields and array elements.
// tools/run-fast-slow-test.sh runs this twice, with the interpreter's fast paths on and off, and the two runs
// must print the same lines.
echo("fast/slow run starts");
$values = "0|1|-1|2.5|-2.5|0.1|7|1e10|-0|abc|12abc||0.5|2147483647|-2147483648|4294967295|true|0x10| 3";
$count = getFieldCount(strreplace($values, "|", "\t"));

function value(%i)
{
   return getField(strreplace($values, "|", "\t"), %i);
}

// The same operators, applied to two locals.
function operate(%a, %b)
{
   %r = "";
   if (%a == %b) %r = %r @ "e"; else %r = %r @ "E";
   if (%a != %b) %r = %r @ "n"; else %r = %r @ "N";
   if (%a < %b) %r = %r @ "l"; else %r = %r @ "L";
   if (%a <= %b) %r = %r @ "m"; else %r = %r @ "M";
   if (%a > %b) %r = %r @ "g"; else %r = %r @ "G";
   if (%a >= %b) %r = %r @ "h"; else %r = %r @ "H";
   if (%a $= %b) %r = %r @ "s"; else %r = %r @ "S";
   if (%a !$= %b) %r = %r @ "t"; else %r = %r @ "T";
   if (%a && %b) %r = %r @ "a"; else %r = %r @ "A";
   if (%a || %b) %r = %r @ "o"; else %r = %r @ "O";
   if (!%a) %r = %r @ "!";
   %loops = 0;
   while (%a < %b && %loops < 2)
      %loops++;
   %r = %r @ %loops @ (%a == %b ? "q" : "Q") @ (%a ? "y" : "Y");
   %x = %a; %x += %b;
   %y = %a; %y -= %b;
   %z = %a; %z *= %b;
   %q = %a; %q /= (%b == 0 ? 1 : %b);
   %m = %a; %m %= %b;
   %s = %a; %s <<= 3;
   %t = %a; %t >>= 1;
   %u = %a; %u |= %b;
   %v = %a; %v &= %b;
   %w = %a; %w ^= %b;
   %k = %a; %k++;
   %d = %b; %d--;
   return %r SPC %x SPC %y SPC %z SPC %q SPC %m SPC %s SPC %t SPC %u SPC %v SPC %w SPC %k SPC %d
      SPC (%a + %b) SPC (%a - %b) SPC (%a * %b) SPC (%a % %b) SPC (%a << 1) SPC (%a >> 1) SPC (%a & %b)
      SPC (%a | %b) SPC (%a ^ %b) SPC -%a SPC ~%a SPC (%a | 0) SPC (%a @ %b) SPC strlen(%a NL %b);
}

function operateGlobals()
{
   return operate($opA, $opB) SPC ($opA + $opB) SPC ($opA < $opB) SPC ($opA $= $opB) SPC ($opA | $opB);
}

function operateFields(%obj)
{
   %obj.sum = %obj.a;
   %obj.sum += %obj.b;
   %obj.count = %obj.a;
   %obj.count++;
   return operate(%obj.a, %obj.b) SPC (%obj.a + %obj.b) SPC (%obj.a < %obj.b) SPC (%obj.a $= %obj.b)
      SPC (%obj.a | %obj.b) SPC %obj.sum SPC %obj.count;
}

function operateArrays(%i, %j)
{
   %cell[%i] = value(%i);
   %cell[%j, 1] = value(%j);
   %cell[%i] = %cell[%i] * 1;
   return (%cell[%i] + %cell[%j, 1]) SPC (%cell[%i] < %cell[%j, 1]) SPC (%cell[%i] @ %cell[%j, 1]);
}

%obj = new ScriptObject() { };
for (%i = 0; %i < $count; %i++)
   for (%j = 0; %j < $count; %j++)
   {
      %a = value(%i);
      %b = value(%j);
      $opA = %a;
      $opB = %b;
      %obj.a = %a;
      %obj.b = %b;
      echo(%i SPC %j SPC "locals " @ operate(%a, %b));
      echo(%i SPC %j SPC "globals " @ operateGlobals());
      echo(%i SPC %j SPC "fields " @ operateFields(%obj));
      echo(%i SPC %j SPC "arrays " @ operateArrays(%i, %j));
   }

// Fields stored as whole numbers and read back as numbers, integers and texts, also after the same field was
// changed by other routes (a text, setFieldValue, a longer value, removal) or copied to another field.
function fieldNumbers(%obj, %v)
{
   %obj.n = %v * 1;
   %r = (%obj.n + 0.5) SPC (%obj.n | 0) SPC (%obj.n >> 1) SPC %obj.n SPC strlen(%obj.n);
   %obj.n = %obj.n - 1;
   %r = %r SPC %obj.n SPC (%obj.n * 2) SPC (%obj.n % 3);
   %obj.n = %v @ "x";
   %r = %r SPC (%obj.n + 0) SPC (%obj.n | 0) SPC %obj.n;
   %obj.n = %v * 1;
   %obj.setFieldValue("n", "7.5");
   %r = %r SPC (%obj.n + 0) SPC (%obj.n | 0) SPC %obj.n;
   %obj.n = %v * 1;
   %obj.n = "12345678901234567890";
   %r = %r SPC (%obj.n + 0) SPC (%obj.n | 0);
   %obj.n = %v * 1;
   %obj.m = %obj.n;
   %obj.n = "";
   %r = %r SPC (%obj.n + 0) SPC (%obj.m + 1) SPC %obj.m;
   return %r;
}
$fieldNumberValues = "0 1 -1 7 -8 999999 1000000 -1000000 2147483647 -2147483648 4294967295 2.5 -0 abc";
for (%i = 0; %i < getWordCount($fieldNumberValues); %i++)
   echo("field numbers " @ getWord($fieldNumberValues, %i) @ ": " @ fieldNumbers(%obj, getWord($fieldNumberValues, %i)));

// Statements made only of numbers, locals, globals and constants, which the interpreter may run as one
// translated step: every operation with a variable and a constant, a variable and a value, the saves, the
// compares that branch, integer operations on numbers, and values taken from or left on the stacks.
function numericRuns(%a, %b)
{
   %r = "";
   %c = %a + 2.5; %r = %r SPC %c;
   %c = %a - 2.5; %r = %r SPC %c;
   %c = %a * 3; %r = %r SPC %c;
   %c = %a / 4; %r = %r SPC %c;
   %c = %b + %a * 3; %r = %r SPC %c;
   %c = %b - %a * 3; %r = %r SPC %c;
   %c = %b * (%a + 1); %r = %r SPC %c;
   %c = %b / (%a - 1); %r = %r SPC %c;
   %c = (%a / 4) + %b; %r = %r SPC %c;
   %c = ((%a | 1) * 0.5) + ((%a + 1) * (%b + 1)); %r = %r SPC %c;
   %c = %a ? %b * 2 : 3; %r = %r SPC %c;
   %w = 3; do { %w--; } while (%w * %a) %r = %r SPC %w;
   %d = %a; %d += 1.5; %r = %r SPC %d;
   %d = %a; %d -= 1.5; %r = %r SPC %d;
   %d = %a; %d *= 1.5; %r = %r SPC %d;
   %d = %a; %d /= 1.5; %r = %r SPC %d;
   %e = %a == 1; %f = %a != 1; %g = %a > 1; %h = %a >= 1; %k = %a < 1; %l = %a <= 1;
   %r = %r SPC %e @ %f @ %g @ %h @ %k @ %l;
   %n = 0;
   if (%a == 2) %n = %n + 1;
   if (%a != 2) %n = %n + 2;
   if (%a > 2) %n = %n + 4;
   if (%a >= 2) %n = %n + 8;
   if (%a < 2) %n = %n + 16;
   if (%a <= 2) %n = %n + 32;
   %r = %r SPC %n;
   %i = (%a * 3) ^ %b; %r = %r SPC %i;
   %i = (%a * 3) % 7; %r = %r SPC %i;
   %i = (%a * 3) & %b; %r = %r SPC %i;
   %i = (%a * 3) | %b; %r = %r SPC %i;
   %i = (%a * 3) >> 1; %r = %r SPC %i;
   %i = (%a * 3) << 2; %r = %r SPC %i;
   %i = (%a * 3) && %b; %r = %r SPC %i;
   %i = (%a * 3) || %b; %r = %r SPC %i;
   %i = %a % 7; %j = %a & 6; %m = %a | 1; %o = %a ^ 5; %p = %a << 2; %q = %a >> 1;
   %r = %r SPC %i SPC %j SPC %m SPC %o SPC %p SPC %q;
   %j = ((%a * 3) ^ 5) + ((%a * 3) % 7) + ((%a * 3) & 6) + ((%a * 3) | 1) + ((%a * 3) >> 1) + ((%a * 3) << 2);
   %r = %r SPC %j;
   %i = !(%a * 3); %j = !%i; %m = ~%i; %o = -(%a * 2); %p = %i + 0.5;
   %r = %r SPC %i SPC %j SPC %m SPC %o SPC %p;
   $numericRunTotal = $numericRunTotal + %a * 2;
   $numericRunCount++;
   %r = %r SPC $numericRunTotal SPC $numericRunCount;
   %s = 0;
   for (%t = 0; %t < 5; %t++)
      %s = (%s + %t * %a) % 1000003;
   %r = %r SPC %s;
   %u = %never + 1; %r = %r SPC %u;
   return %r SPC (%a * 2 + 1) SPC (%a * %b - %b) SPC strlen(%a * %b);
}
$numericRunTotal = 0;
$numericRunCount = 0;
for (%i = 0; %i < $count; %i++)
   for (%j = 0; %j < $count; %j += 3)
      echo(%i SPC %j SPC "numeric runs" @ numericRuns(value(%i), value(%j)));
// Whole numbers around 2^24, where a 32-bit float stops holding every one, read back as floats.
for (%k = 0; %k < 6; %k++)
{
   %w = (16777214 + %k) | 0;
   %v = %w + 0.5; %x = %w * 2 - %w; %y = %w / 3 + %w;
   %m = (-16777219 + %k) | 0;
   %n = %m - 0.5; %o = %m * 2 - %m; %p = %m / 3 + %m;
   %d = (%w - 16777200) * 2 - (%k * 2); %e = (%m + 16777200) * 2 + (%k * 2);
   echo("near 2^24 " @ %w SPC %v SPC %x SPC %y SPC %m SPC %n SPC %o SPC %p SPC %d SPC %e);
}
%obj.a = 5;
%x = 2;
%y = %obj.a + %x * 2;
echo("numeric run after a field " @ %y SPC (%obj.a * %x + 1));

// A variable set from an arithmetic on itself (`%x = %x op e`), local and global, for every awkward value: the
// result is saved back in the same step as the arithmetic where the variable exists, and the usual way where it
// does not yet (the look-up before the save makes it).
function selfAssign(%a, %b)
{
   %p = %a; %p = %p + %b;
   %q = %a; %q = %q - %b * 2;
   %r = %a; %r = %r * %b;
   %s = %a; %s = %s / (%b == 0 ? 1 : %b);
   %t = %a; %t = %t + 1;
   %u = %a; %u = %u * 3;
   %v = %a; %v = %v - %a; %v = %v + 0.1;
   %w = %a; %w = %w + %w;
   %fresh = %fresh + %b;
   $selfA = %a; $selfA = $selfA + %b;
   $selfB = %a; $selfB = $selfB * 0.5;
   $selfC = %a; $selfC = $selfC - $selfC;
   return %p SPC %q SPC %r SPC %s SPC %t SPC %u SPC %v SPC %w SPC %fresh SPC $selfA SPC $selfB SPC $selfC;
}
for (%i = 0; %i < $count; %i++)
   for (%j = 0; %j < $count; %j += 2)
      echo("self " @ %i SPC %j SPC selfAssign(value(%i), value(%j)));
// a global that does not exist yet, made by the look-up before the save; then one summed in a loop past 2^24,
// where the 32-bit float it is kept as stops holding every whole number
$selfNew = $selfNew + 2.5;
$selfSum = 16777200;
for (%k = 0; %k < 40; %k++)
   $selfSum = $selfSum + %k;
%loc = 16777210;
for (%k = 0; %k < 10; %k++)
   %loc = %loc + 1;
echo("self globals " @ $selfNew SPC $selfSum SPC %loc);

// A loop's step and test of one variable (`%i++` then `%i < n`) with a call in the body, so the loop runs
// instruction by instruction: every compare, steps up and down, fractional steps, counts near 2^24 and 2^31 where
// the 32-bit float a variable keeps stops taking small steps (a guard ends those loops), a loop variable or bound
// that is text, and `%i = %i + 1` steps.
function stepped(%n)
{
   $loopGuard++;
   return %n;
}
function loops(%from)
{
   %r = "";
   $loopGuard = 0;
   for (%i = %from; %i < 5; %i++)
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   %r = %r @ "|" @ %i;
   $loopGuard = 0;
   for (%i = %from; %i <= 5; %i += 2)
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   %r = %r @ "|" @ %i;
   $loopGuard = 0;
   for (%i = %from; %i > -3; %i--)
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   %r = %r @ "|" @ %i;
   $loopGuard = 0;
   for (%i = %from; %i >= -3; %i -= 1.5)
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   %r = %r @ "|" @ %i;
   $loopGuard = 0;
   for (%i = %from; %i != 4; %i = %i + 1)
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   %r = %r @ "|" @ %i;
   $loopGuard = 0;
   for (%i = %from; %i == 0; %i++)
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   %r = %r @ "|" @ %i;
   $loopGuard = 0;
   for (%i = %from; %i < 16777218; %i++)
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   %r = %r @ "|" @ %i;
   $loopGuard = 0;
   for (%i = %from; %i < 2.5; %i += 0.25) {
      if (%i == 0.5) continue;
      if ($loopGuard < 12) %r = %r @ stepped(%i) @ ","; else break;
   }
   return %r @ "|" @ %i;
}
$loopCases = "0|5|-3|1.5|4.5|abc|3abc||-0|16777214|16777217|-2147483649|2147483647|0.1|1e10";
for (%c = 0; %c < getFieldCount(strreplace($loopCases, "|", "\t")); %c++)
   echo("loops " @ getField(strreplace($loopCases, "|", "\t"), %c) @ ": " @
        loops(getField(strreplace($loopCases, "|", "\t"), %c)));
// the same at the top level
%top = "";
for (%t = 0; %t < 4; %t++)
   %top = %top @ stepped(%t);
$loopGuard = 0;
for (%t = 16777214; %t < 16777218; %t++)
   if ($loopGuard < 8) %top = %top @ "," @ stepped(%t); else break;
echo("top loops " @ %top SPC %t);

// Constants folded by the compiler against the same operators at run time.
echo("constants " @ (7 / 2) SPC (7 % 3) SPC (1 << 31) SPC ("3abc" + 1) SPC ("true" + 0) SPC (0.1 + 0.2) SPC -0);
echo("fast/slow run done");
quit();
