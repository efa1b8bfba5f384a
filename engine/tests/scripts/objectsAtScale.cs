// Orders that stay what they were with many objects: a group deletes its members in descending id order (a
// member's onRemove deleting a sibling included), groups nested thousands deep (and GUI controls) are deleted top
// down with every onRemove called once, sets keep their members' order through adds, removals and deletes from
// either end, events due at one time fire in posting order through cancels, a message vector drops its front
// lines in order, and named objects are found by name until deleted. The sizes are modest: the times are
// engine/bench/objects' business.
exec("harness/check.cs");

$baseCount = RootGroup.getCount();

// ---- a group's members go in descending id order ----------------------------------------------------------------
$removed = "";
function Doomed::onRemove(%this)
{
   $removed = $removed SPC %this.tag;
   if (%this.takes !$= "")
      %this.takes.delete();
}
%group = new ScriptGroup();
// made in one order, added in another: the order of deletion is by id, not by the list
for (%i = 0; %i < 6; %i++)
   %made[%i] = new ScriptObject() { class = Doomed; tag = %i; };
for (%i = 5; %i >= 0; %i--)
   %group.add(%made[(%i * 5) % 6]);
%made[4].takes = %made[1]; // deleted by a member's onRemove before the walk reaches it
%group.delete();
check("a group deletes its members by descending id, a sibling deleted on the way once", trim($removed),
      "5 4 1 3 2 0");
check("every member is gone", isObject(%made[0]) || isObject(%made[1]) || isObject(%made[5]), 0);

// ---- groups nested thousands deep --------------------------------------------------------------------------------
$chainOrder = "";
$chainCalls = 0;
function ChainLink::onRemove(%this)
{
   $chainCalls++;
   // each link's onRemove runs before its members', top down
   if (%this.depth != $chainCalls - 1)
      $chainOrder = $chainOrder SPC %this.depth @ "@" @ $chainCalls;
}
%depth = 3000;
%top = new ScriptGroup() { class = ChainLink; depth = 0; };
%p = %top;
for (%i = 1; %i < %depth; %i++)
{
   %c = new ScriptGroup() { class = ChainLink; depth = %i; };
   %p.add(%c);
   %p = %c;
   if (%i == 1000)
      %middle = %c;
}
%bottom = %p;
%leaf = new ScriptObject();
%bottom.add(%leaf);
check("a deep chain is built", %middle.getGroup().getGroup().depth, 998);
%top.delete();
check("every link's onRemove ran once", $chainCalls, %depth);
check("links went top down", $chainOrder, "");
check("the chain is gone", isObject(%middle) || isObject(%bottom) || isObject(%leaf), 0);
check("the root group holds what it held", RootGroup.getCount(), $baseCount);

// A chain left for the shutdown is deleted the same way (the root group's own deletion): built here, checked by
// the clean exit of the test.
%p = new SimGroup(ShutdownChain);
for (%i = 0; %i < 2000; %i++)
{
   %c = new SimGroup();
   %p.add(%c);
   %p = %c;
}

// The same with GUI controls, built downwards one child at a time.
%topControl = new GuiControl();
%p = %topControl;
for (%i = 0; %i < 3000; %i++)
{
   %c = new GuiControl();
   %p.add(%c);
   %p = %c;
}
%bottomControl = %p;
check("a deep control chain is built", %bottomControl.isChildOfGroup(%topControl), 1);
// a control still cannot hold its own ancestor
%bottomControl.add(%topControl);
check("a control does not take its ancestor", %topControl.getGroup() != %bottomControl, 1);
%topControl.delete();
check("the control chain is gone", isObject(%bottomControl), 0);

// ---- sets keep their order --------------------------------------------------------------------------------------
%n = 6000;
%set = new SimSet();
%other = new SimSet();
%holder = new SimGroup();
for (%i = 0; %i < %n; %i++)
{
   %o[%i] = new ScriptObject();
   %holder.add(%o[%i]);
   %set.add(%o[%i]);
   if (%i % 2 == 0)
      %other.add(%o[%i]);
}
for (%i = 0; %i < %n; %i += 7)
   %set.add(%o[%i]); // members already: nothing changes
check("adding members again changes nothing", %set.getCount(), %n);
check("a member is a member", %set.isMember(%o[1234]) && %set.isMember(%o[0]) && %set.isMember(%o[%n - 1]), 1);
check("a non-member is not", %set.isMember(%set) || %set.isMember(%holder) || %other.isMember(%o[1]), 0);
// deletes from the front, from the back and from the middle
for (%i = 0; %i < 1000; %i++)
   %o[%i].delete();
for (%i = %n - 1; %i >= %n - 1000; %i--)
   %o[%i].delete();
for (%i = 2001; %i < 4000; %i += 2)
   %o[%i].delete();
check("deleted members leave every set", %set.getCount() SPC %other.getCount(), (%n - 3000) SPC (%n / 2 - 1000));
%orderOk = 1;
%prev = -1;
for (%i = 0; %i < %set.getCount(); %i++)
{
   %id = %set.getObject(%i);
   if (%id <= %prev)
      %orderOk = 0;
   %prev = %id;
}
check("the set's members keep their order", %orderOk, 1);
check("the set's ends", %set.getObject(0) SPC %set.getObject(%set.getCount() - 1), %o[1000] SPC %o[%n - 1001]);
// taking the first member again and again
%drained = 0;
while (%other.getCount() > 0 && %drained < 500)
{
   %first = %other.getObject(0);
   %other.remove(%first);
   %drained++;
}
check("a set emptied from the front goes in order", %other.getObject(0), %o[2000]);
%set.remove(%o[1000]);
%set.pushToBack(%o[1002]);
%set.bringToFront(%o[1004]);
check("moves within a large set", %set.getObject(0) SPC %set.getObject(1) SPC %set.getObject(%set.getCount() - 1),
      %o[1004] SPC %o[1001] SPC %o[1002]);
%holder.delete();
check("a set holding a deleted group's members is empty", %set.getCount() SPC %other.getCount(), "0 0");
%set.delete();
%other.delete();

// ---- objects deleted in the order made, and the reverse ----------------------------------------------------------
for (%i = 0; %i < %n; %i++)
   %o[%i] = new ScriptObject();
for (%i = 0; %i < %n; %i++)
   %o[%i].delete();
for (%i = 0; %i < %n; %i++)
   %o[%i] = new ScriptObject();
for (%i = %n - 1; %i >= 0; %i--)
   %o[%i].delete();
check("objects made and deleted leave the root group as it was", RootGroup.getCount(), $baseCount + 1);

// ---- named objects ------------------------------------------------------------------------------------------------
for (%i = 0; %i < 2000; %i++)
   %o[%i] = new ScriptObject("ScaleNamed" @ %i);
check("named objects are found by name", nameToID("ScaleNamed0") SPC nameToID("ScaleNamed1999"), %o[0] SPC %o[1999]);
for (%i = 0; %i < 1000; %i++)
   %o[%i].delete();
check("deleted names are gone, the others stay", isObject("ScaleNamed999") SPC nameToID("ScaleNamed1000"),
      "0" SPC %o[1000]);
for (%i = 1000; %i < 2000; %i++)
   %o[%i].delete();

// ---- a message vector's front lines ------------------------------------------------------------------------------
%v = new MessageVector();
for (%i = 0; %i < 4000; %i++)
   %v.pushBackLine("line " @ %i, %i);
for (%i = 0; %i < 1000; %i++)
   %v.popFrontLine();
%v.insertLine(5, "inserted", -1);
check("lines left after popping the front", %v.getNumLines(), 3001);
check("the first lines", %v.getLineText(0) SPC "/" SPC %v.getLineText(5) SPC "/" SPC %v.getLineText(6),
      "line 1000 / inserted / line 1005");
check("a line found by its tag", %v.getLineIndexByTag(3999), 3000);
%v.delete();

// ---- events due at one time fire in posting order ----------------------------------------------------------------
$fired = "";
$firedCount = 0;
function fireMark(%i)
{
   $firedCount++;
   // every kept event, in posting order: the ones cancelled are those whose index is a multiple of 3
   if (%i % 3 == 0 || %i <= $lastFired)
      $fired = $fired SPC %i;
   $lastFired = %i;
}
$lastFired = -1;
for (%i = 0; %i < 3000; %i++)
   %event[%i] = schedule(100, 0, fireMark, %i);
for (%i = 2999; %i >= 0; %i--)
   if (%i % 3 == 0)
      cancel(%event[%i]);
check("cancelled events are not pending", isEventPending(%event[0]) SPC isEventPending(%event[1]), "0 1");
// events at mixed times: in time order, and posting order within a time
$mixed = "";
function mixedMark(%t, %i)
{
   $mixed = $mixed SPC %t @ ":" @ %i;
}
for (%i = 0; %i < 12; %i++)
   schedule(10 + (%i * 7) % 4 * 10, 0, mixedMark, (%i * 7) % 4, %i);

function finishScale()
{
   check("events due at one time fire in posting order", $fired, "");
   check("every kept event fired", $firedCount, 2000);
   check("events at mixed times", trim($mixed),
         "0:0 0:4 0:8 1:3 1:7 1:11 2:2 2:6 2:10 3:1 3:5 3:9");
   finishChecks();
}
schedule(300, 0, finishScale);
