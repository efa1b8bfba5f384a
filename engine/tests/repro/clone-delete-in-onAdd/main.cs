// A scene object's copy, made by clone() or cloneWithBehaviors(), deleted by its own onAdd: the method gives 0 and
// uses nothing of the copy afterwards.
exec("harness/check.cs");
new vsxSceneGraph(S);
function Doomed::onAdd(%this)
{
   if ($deleteNext)
   {
      $deleteNext = 0;
      $deleted = %this.getId();
      %this.delete();
   }
}
%s = new vsxStaticSprite() { scenegraph = S; class = "Doomed"; };
for (%i = 0; %i < 2; %i++)
{
   %method = getWord("clone cloneWithBehaviors", %i);
   $deleteNext = 1;
   $deleted = "";
   %copy = %s.call(%method, true);
   check(%method @ ": onAdd deleted the copy", $deleted !$= "" && !isObject($deleted), 1);
   check(%method @ ": gives 0", %copy, 0);
   check(%method @ ": the original is kept", isObject(%s), 1);
}
// and a copy that is kept
%copy = %s.clone(true);
check("a copy whose onAdd keeps it", isObject(%copy) && %copy != %s.getId(), 1);
finishChecks();
