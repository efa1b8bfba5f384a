// Objects found by name and by id while objects come and go: a name given to a new object, ids of deleted
// objects, renamed objects, and many objects made and deleted in turn through the same field and method sites.
exec("harness/check.cs");

function OddOne::kind(%this)
{
   return "odd";
}

function EvenOne::kind(%this)
{
   return "even";
}

function readV(%obj)
{
   return %obj.v;
}

function nameOf(%obj)
{
   return %obj.getName();
}

%first = new ScriptObject(Reused) { v = 1; };
check("by name", readV(Reused) SPC nameOf(Reused), "1 Reused");
%first.delete();
%second = new ScriptObject(Reused) { w = 2; };
check("a new object under the old name: field", readV(Reused), "");
check("a new object under the old name: method", nameOf(Reused) SPC Reused.getId(), "Reused " @ %second);
check("the deleted object's id finds nothing", readV(%first) SPC nameOf(%first), " ");
%second.v = 5;
check("a field written later", readV(Reused), "5");
%second.v = "";
check("a field cleared", readV(Reused), "");
%second.setFieldValue("v", 7);
check("a field set by name", readV(Reused), "7");

%second.setName("Renamed");
check("renamed", readV(Renamed) SPC readV(Reused), "7 ");
%second.setName("");
check("name removed", readV(Renamed) SPC readV(%second), " 7");

// Objects made and deleted in turn often reuse memory; every one must show its own fields and methods.
%wrongFields = 0;
%wrongMethods = 0;
for (%i = 0; %i < 200; %i++)
{
   %obj = new ScriptObject() { class = (%i % 2 ? "OddOne" : "EvenOne"); };
   if (%i % 2 == 0)
      %obj.v = %i;
   if (readV(%obj) !$= (%i % 2 ? "" : %i))
      %wrongFields++;
   if (%obj.kind() !$= (%i % 2 ? "odd" : "even"))
      %wrongMethods++;
   %obj.delete();
}
check("fields of objects made in turn", %wrongFields, "0");
check("methods of objects made in turn", %wrongMethods, "0");

%p = new ScriptObject() { v = "p"; };
%q = new ScriptObject() { v = "q"; };
%seen = "";
for (%i = 0; %i < 4; %i++)
   %seen = %seen @ readV(%i % 2 ? %p : %q);
check("one site, two objects in turn", %seen, "qpqp");

// One name called in a loop, given to another object and then deleted on the way: each call finds what the name
// names at that moment, and nothing once it names nothing.
%a = new ScriptObject(Looped);
%b = new ScriptObject();
%ids = "";
for (%i = 0; %i < 6; %i++)
{
   %ids = %ids SPC Looped.getId();
   if (%i == 1)
   {
      %a.setName("");
      %b.setName("Looped");
   }
   if (%i == 3)
      %b.delete();
}
check("a name called in a loop follows renames and deletes", trim(%ids), %a SPC %a SPC %b SPC %b);
%a.delete();

// The dynamic fields are listed in the same order in every run: it does not depend on where their names are kept.
%f = new ScriptObject() { alpha = 1; beta = 2; gamma = 3; delta = 4; epsilon = 5; zeta = 6; eta = 7; theta = 8; };
%f.iota = 9;
%f.beta = "";
%f.beta = 2;
%listed = "";
for (%i = 0; %i < %f.getDynamicFieldCount(); %i++)
   %listed = %listed SPC %f.getDynamicField(%i);
check("dynamic fields in a fixed order", trim(%listed), "zeta gamma theta delta beta alpha epsilon eta iota");
%f.delete();

finishChecks();
