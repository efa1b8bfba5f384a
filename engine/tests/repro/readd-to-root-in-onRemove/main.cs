// Objects that put themselves back into the root group from onRemove: refused, during a delete and at shutdown
// (where the root group itself is going).
exec("harness/check.cs");
function Readder::onRemove(%this) { RootGroup.add(%this); }
%o = new ScriptObject() { class = Readder; };
%o.delete();
check("gone after its delete", isObject(%o), 0);
// these two stay until shutdown
%named = new ScriptObject() { class = Readder; };
%named.setName(%named);
new ScriptObject(Foo) { class = Readder; };
finishChecks();
