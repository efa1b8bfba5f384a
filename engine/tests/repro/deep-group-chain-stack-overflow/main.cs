// Deleting a chain of nested groups (or GUI controls), or quitting with one, recursed once per level of nesting
// and overflowed the native stack (at 60,000 levels in the release build, at fewer under the sanitizer), and
// building the GUI chain walked up its parents for every control added. Chains of 30,000 are now deleted top down
// without a native call per level, one of them by the shutdown.
exec("harness/check.cs");
for (%k = 0; %k < 3; %k++)
{
   %kind = getWord("SimGroup GuiControl SimGroup", %k);
   %n = %kind $= "GuiControl" ? 10000 : 30000;
   %top = new (%kind)();
   %p = %top;
   for (%i = 0; %i < %n; %i++)
   {
      %c = new (%kind)();
      %p.add(%c);
      %p = %c;
   }
   check(%n @ " nested " @ %kind, %p.isChildOfGroup(%top), 1);
   if (%kind $= "SimGroup" && !isObject($Kept))
   {
      $Kept = %top; // deleted with the root group when the engine quits
      continue;
   }
   %top.delete();
   check("the " @ %kind @ " chain is gone", isObject(%p), 0);
}
finishChecks();
