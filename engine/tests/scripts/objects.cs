// Objects: creation, names, fields and arrays of fields, methods and class namespaces, groups, internal names,
// datablocks and value components of fields.
exec("harness/check.cs");

function Animal::speak(%this)
{
   return %this.sound;
}

function Animal::describe(%this)
{
   return "animal";
}

function Dog::describe(%this)
{
   return "dog>" @ Parent::describe(%this);
}

function Counter::add(%this, %n)
{
   %this.total += %n;
   return %this.total;
}

%obj = new ScriptObject(Rex) {
   class = "Dog";
   superClass = "Animal";
   sound = "woof";
   position = "1 2 3";
   list[0] = "zero";
   list[1] = "one";
};
check("creation yields an id", %obj > 0, "1");
check("named object", Rex.getId(), %obj);
check("isObject", isObject(Rex) @ isObject(NoSuchObject), "10");
check("field read", Rex.sound, "woof");
check("field array", %obj.list[0] @ %obj.list[1], "zeroone");
check("method through class namespace", Rex.speak(), "woof");
check("parent call through the superclass", Rex.describe(), "dog>animal");
%obj.sound = "bark";
check("field write", Rex.speak(), "bark");
%obj.position.y = 7;
check("component write into a field", %obj.position, "1 7 3");
check("component read from a field", %obj.position.z, "3");
%name = "Rex";
check("object by name in a variable", %name.sound, "bark");
check("method on a missing object is empty", NoSuchObject.speak(), "");
check("unknown method is empty", Rex.notAMethod(), "");
check("field of a missing object is empty", NoSuchObject.sound, "");

%c = new ScriptObject() { class = "Counter"; total = 0; };
%c.add(2);
check("method keeps state", %c.add(3), "5");
check("numeric field", %c.total * 2, "10");

%group = new SimGroup(Pack) {
   new ScriptObject(Member1) { tag = "a"; };
   new ScriptObject() { internalName = "hidden"; tag = "b"; };
   new SimSet(InnerSet) {
      new ScriptObject() { internalName = "deep"; tag = "c"; };
   };
};
check("sub-objects join the group", Pack.getCount(), "3");
check("sub-object group", Member1.getGroup() == %group, "1");
check("internal name lookup", (Pack->hidden).tag, "b");
check("recursive internal name lookup", (Pack-->deep).tag, "c");
check("missing internal name is 0", Pack->nothing, "0");
check("internal name on a non-set is 0", Rex->hidden, "0");
// console: main.cs (69): Attempt to use -> on non-group Rex of class ScriptObject.
// The name of a look-up may be computed by code that holds other objects, or deletes the set being searched.
%keyHolder = new ScriptObject() { key = "hidden"; };
check("internal name read from another object's field", (Pack->(%keyHolder.key)).tag, "b");
check("nested look-ups", (Pack->((Pack->(%keyHolder.key)).getInternalName())).tag, "b");
function nameAfterDeleting(%set)
{
   %set.delete();
   return "kept";
}
%doomed = new SimGroup() { new ScriptObject() { internalName = "kept"; }; };
check("a set deleted while the name is computed gives 0", %doomed->(nameAfterDeleting(%doomed)), "0");
check("the deleted set is gone", isObject(%doomed), "0");

datablock SimDataBlock(TestData) {
   value = 1;
};
%first = TestData.getId();
datablock SimDataBlock(TestData) {
   value = 2;
};
check("datablock redeclared with the same class is reused", TestData.getId(), %first);
check("redeclared datablock fields are applied again", TestData.value, "2");
datablock ScriptObject(TestData) {
   value = 3;
};
check("datablock of another class is refused", TestData.value, "2");
// console: Cannot re-declare data block TestData with a different class.
datablock ScriptObject(NotAData) { value = 4; };
check("non-datablock class as datablock is refused", isObject(NotAData), "0");
// console: main.cs (98): Unable to instantiate non-datablock class ScriptObject.

%bad = new NoSuchClass(Nope);
check("unknown class gives 0", %bad, "0");
// console: main.cs (102): Unable to instantiate non-conobject class NoSuchClass.

// Script objects take no constructor arguments: the object is deleted and the creation yields 0; a refused
// sub-object leaves its siblings in the group.
%withArg = new ScriptObject(WithArg, 5) { a = 1; };
check("constructor arguments are refused", %withArg SPC isObject(WithArg), "0 0");
%withSub = new SimGroup() { new ScriptObject(SubWithArg, 1) {}; new ScriptObject(SubAfter) {}; };
check("a refused sub-object", isObject(SubWithArg) SPC (SubAfter.getGroup() == %withSub), "0 1");
// A refused object that copied its parent's group from the parent leaves that group again.
%holder = new SimGroup(HolderGroup) { new ScriptObject(GroupedProto) { tag = "p"; }; };
%copy = new ScriptObject(RefusedCopy : GroupedProto, 5);
check("a refused copy leaves the parent's group", %copy SPC HolderGroup.getCount(), "0 1");
HolderGroup.delete();
check("the group and its member are gone", isObject(HolderGroup) SPC isObject(GroupedProto), "0 0");

// An object made inside another's field values: the outer one goes on being built once the inner one is done,
// and an inner one that fails leaves the outer one whole.
%outer = new ScriptObject(OuterMade) { inner = new ScriptObject(InnerMade) { g = 2; }; h = 3; };
check("an object made in a field value", OuterMade.inner SPC OuterMade.h SPC InnerMade.g SPC InnerMade.h,
      nameToId(InnerMade) SPC "3 2 ");
check("the outer object is the value", %outer, nameToId(OuterMade));
%outer = new ScriptObject(OuterKept) { inner = new NoSuchClassInField(); h = 4; };
check("an inner creation that fails", isObject(OuterKept) SPC OuterKept.inner SPC OuterKept.h, "1 0 4");
// console: main.cs (125): Unable to instantiate non-conobject class NoSuchClassInField.
%group = new SimGroup(OuterGroup) { label = new ScriptObject(LabelMade); new ScriptObject(MemberMade); };
check("sub-objects after an object made in a field value", OuterGroup.getCount() SPC OuterGroup.label,
      "1" SPC nameToId(LabelMade));
OuterMade.delete();
InnerMade.delete();
OuterKept.delete();
OuterGroup.delete();
LabelMade.delete();

%child = new ScriptObject(Pup : Rex) { };
check("copy fields from a parent object", Pup.sound, "bark");

Rex.delete();
check("deleted object is gone", isObject(%obj), "0");

finishChecks();
