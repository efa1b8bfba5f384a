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

finishChecks();
