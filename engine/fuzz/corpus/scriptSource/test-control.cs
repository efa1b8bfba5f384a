// Control flow: if/else, loops with break and continue, switch and switch$.
exec("harness/check.cs");

function classify(%n)
{
   if (%n < 0)
      return "negative";
   else if (%n == 0)
      return "zero";
   else
      return "positive";
}

function loops()
{
   %s = "";
   for (%i = 0; %i < 10; %i++)
   {
      if (%i == 2)
         continue;
      if (%i == 5)
         break;
      %s = %s @ %i;
   }
   %j = 0;
   while (%j < 3)
      %s = %s @ "w" @ %j++;
   return %s;
}

function nested()
{
   %count = 0;
   for (%a = 0; %a < 4; %a++)
      for (%b = 0; %b < 4; %b++)
      {
         if (%b > %a)
            break;
         %count++;
      }
   return %count;
}

function numberSwitch(%n)
{
   switch (%n)
   {
      case 1:
         return "one";
      case 2 or 3:
         return "two or three";
      default:
         return "other";
   }
}

function stringSwitch(%s)
{
   switch$ (%s)
   {
      case "apple":
         return "fruit";
      case "carrot" or "leek":
         return "vegetable";
      default:
         return "unknown";
   }
}

function switchFallsOut(%n)
{
   %r = "start";
   switch (%n)
   {
      case 1:
         %r = "one";
   }
   return %r;
}

// The switch value is evaluated anew for every case test until one matches.
function switchValue()
{
   $switchReads++;
   return 3;
}

function countedSwitch()
{
   switch (switchValue())
   {
      case 1:
         return "one";
      case 2 or 3:
         return "two or three";
      default:
         return "other";
   }
}

function textSwitch(%v)
{
   switch$ (%v)
   {
      case "1":
         return "text one";
      default:
         return "other";
   }
}

function switchInLoop()
{
   %s = "";
   for (%i = 0; %i < 5; %i++)
   {
      switch (%i)
      {
         case 1:
            continue;
         case 3:
            break;
      }
      %s = %s @ %i;
   }
   return %s;
}

// A break in a switch that stands in no loop is dropped when the script is compiled.
// console: main.cs (137): break outside of loop... ignoring.
function breakOutsideLoop(%n)
{
   switch (%n)
   {
      case 1:
         %r = "one";
         break;
   }
   return %r @ "!";
}

function doLoop(%n)
{
   %count = 0;
   do
   {
      %count++;
   } while (%count < %n)
   return %count;
}

check("if", classify(-3) SPC classify(0) SPC classify(4), "negative zero positive");
check("loops", loops(), "0134w1w2w3");
check("nested loops", nested(), "10");
check("switch", numberSwitch(1) @ "," @ numberSwitch(3) @ "," @ numberSwitch(9), "one,two or three,other");
check("switch$ ignores case", stringSwitch("APPLE") @ "," @ stringSwitch("leek") @ "," @ stringSwitch("x"),
      "fruit,vegetable,unknown");
check("switch without match", switchFallsOut(2), "start");
%t = 0;
for (%i = 0; %i < 1000; %i++)
   %t += %i;
check("long loop", %t, "499500");

$switchReads = 0;
check("switch with or", countedSwitch(), "two or three");
check("switch reads its value for every test", $switchReads, "3");
check("switch compares numbers", numberSwitch("1.0"), "one");
check("switch$ compares texts", textSwitch("1.0") @ "," @ textSwitch(1), "other,text one");
check("break and continue in a switch act on the loop", switchInLoop(), "02");
check("break outside a loop is ignored", breakOutsideLoop(1), "one!");
check("do-loop tests after each pass", doLoop(0) @ "," @ doLoop(3), "1,3");

finishChecks();
