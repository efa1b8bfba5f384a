// Sets and groups never hold themselves: an object that is the set, or that holds it through any chain of sets
// and groups (the root group included), is refused with one error and nothing changes. Sets that share members
// are no cycle and stay allowed; the walks over members (internal-name search, iteration, saving) see each set
// once.
exec("harness/check.cs");

new SimSet(SetA);
new SimSet(SetB);
new SimSet(SetC);
SetA.add(SetB);
SetB.add(SetC);

SetA.add(SetA);
// console: SimSet::addObject - SetA cannot hold SetA: it is the set itself or one of its parents.
check("a set does not hold itself", SetA.getCount() SPC SetA.isMember(SetA), "1 0");
SetC.add(SetA);
// console: SimSet::addObject - SetC cannot hold SetA: it is the set itself or one of its parents.
check("a cycle through three sets is refused", SetC.getCount(), 0);
SetC.add(RootGroup);
// console: SimSet::addObject - SetC cannot hold RootGroup: it is the set itself or one of its parents.
check("the root group holds every set", SetC.getCount(), 0);

new SimGroup(GroupA);
new SimGroup(GroupB);
GroupA.add(GroupB);
GroupB.add(GroupA);
// console: SimGroup::addObject - GroupB cannot hold GroupA: it is the set itself or one of its parents.
check("a group keeps its place when refused", GroupA.getGroup() SPC GroupB.getGroup(),
      nameToId(RootGroup) SPC nameToId(GroupA));
// A group that holds a set that holds the group, and the same through a set in between.
GroupB.add(SetA);
SetC.add(GroupA);
// console: SimSet::addObject - SetC cannot hold GroupA: it is the set itself or one of its parents.
check("a group reached through sets", SetC.getCount(), 0);

// Shared members are fine, and every walk finds what is below once.
new ScriptObject(Leaf) { internalName = "leaf"; };
new SimSet(Left);
new SimSet(Right);
new SimSet(Both);
Left.add(Leaf);
Right.add(Leaf);
Both.add(Left, Right, Leaf);
check("shared members are allowed", Both.getCount() SPC Left.getCount() SPC Right.getCount(), "3 1 1");
check("search below shared sets", Both.findObjectByInternalName("leaf", true), nameToId(Leaf));
check("search that finds nothing ends", Both.findObjectByInternalName("none", true), 0);
check("deep search from the root group", RootGroup.findObjectByInternalName("leaf", true), nameToId(Leaf));
SetC.add(Leaf);
check("three levels down", SetA.findObjectByInternalName("leaf", true), nameToId(Leaf));
check("not searched without children", SetA.findObjectByInternalName("leaf"), 0);

// Saving a set with nested sets writes each block once.
check("nested sets save", SetA.save("setCycles.cs"), 1);
%blocks = 0;
%file = new FileObject();
if (%file.openForRead(".userdata/Corvanta/Vorantforge/setCycles.cs"))
   while (!%file.isEOF())
      if (strstr(%file.readLine(), "new SimSet(") >= 0)
         %blocks++;
%file.delete();
check("three set blocks in the file", %blocks, 3);

// A long chain of nested sets: each add looks only at the sets above the one that takes the new member, and
// saving stops at the depth the compiler reads back.
%top = new SimSet();
%bottom = %top;
for (%i = 0; %i < 2100; %i++)
{
   %next = new SimSet();
   %bottom.add(%next);
   %bottom = %next;
}
%bottom.add(%top);
check("the bottom of a long chain refuses the top", %bottom.getCount(), 0);
check("a long chain saves", %top.save("setChain.cs"), 1);
// console: SimSet::write - sets nested more than 2048 deep; the deeper ones are left out.
for (%set = %top; isObject(%set); %set = %below)
{
   %below = %set.getCount() ? %set.getObject(0) : 0;
   %set.delete();
}

// The scene's sets and groups refuse the same.
new vsxSceneObjectGroup(SceneGroup);
SceneGroup.add(RootGroup);
// console: vsxSceneObjectGroup::addObject - (-1) can't add parent!
check("a scene group refuses the root group", SceneGroup.getCount(), 0);
new vsxSceneObjectSet(SceneSet);
SceneSet.add(SceneSet);
// console: SimSet::addObject - SceneSet cannot hold SceneSet: it is the set itself or one of its parents.
check("a scene set refuses itself", SceneSet.getCount(), 0);
new vsxSceneGraph(SceneGraphCycle);
SceneGraphCycle.add(SceneGraphCycle);
// console: vsxSceneGraph::addObject - SceneGraphCycle cannot hold SceneGraphCycle: it is the set itself or one of its parents.
check("a scene graph refuses itself", SceneGraphCycle.isMember(SceneGraphCycle), 0);
new SimSet(HoldsGroup);
HoldsGroup.add(SceneGroup);
SceneGroup.add(HoldsGroup);
check("a scene group refuses a set that holds it", SceneGroup.getCount(), 0);
check("findObjectByInternalName in the scene group ends", SceneGroup.findObjectByInternalName("x", true), 0);

SetA.delete();
SetB.delete();
SetC.delete();
GroupA.delete();
Left.delete();
Right.delete();
Both.delete();
Leaf.delete();
SceneGroup.delete();
SceneSet.delete();
SceneGraphCycle.delete();
HoldsGroup.delete();
finishChecks();
