// The root group and the standard sets and groups stay: scripts can neither delete them nor move them into a group
// that is then deleted. Everything that needs them goes on working, and shutdown is clean.
exec("harness/check.cs");
%standard = "RootGroup DataBlockGroup ActiveActionMapSet GuiGroup GuiDataGroup";
for (%i = 0; %i < getWordCount(%standard); %i++)
{
   %name = getWord(%standard, %i);
   %name.delete();
   check(%name @ " not deleted", isObject(%name), 1);
   %g = new SimGroup();
   %g.add(%name);
   %g.delete();
   check(%name @ " not taken into a deleted group", isObject(%name), 1);
   RootGroup.remove(%name);
   check(%name @ " stays in the root group", %name.getGroup(), RootGroup.getId());
}
// console: SimGroup::delete - RootGroup (-1) is one of the engine's standard sets and groups and is not deleted.
%s = new SimSet();
check("a new object joins the root group", %s.getGroup(), RootGroup.getId());
deleteDataBlocks();
check("a path lookup from the root", nameToID("/"), RootGroup.getId());
// A group that a member's onRemove deletes, with the root group offered to it: refused; at shutdown the member
// deletes the group while the group is being unregistered.
function GroupKiller::onRemove(%this) { $G.delete(); }
$G = new SimGroup();
$G.add(RootGroup);
$G.add(new ScriptObject() { class = GroupKiller; });
check("the root group was not taken", RootGroup.getGroup(), -1);
finishChecks();
