// Deletes asked from inside onRemove: of the object itself, of another object afterwards, of the group being
// deleted, and of a sibling while the group unregisters its members. Each object goes exactly once.
exec("harness/check.cs");

function SelfDeleter::onRemove(%this) { $removed = $removed @ "s"; %this.delete(); }
$removed = "";
new ScriptObject(A) { class = SelfDeleter; };
A.delete();
check("deleted itself from onRemove", isObject(A) SPC $removed, "0 s");

function SelfThenOther::onRemove(%this) { $removed = $removed @ "o"; %this.delete(); $other.delete(); }
$removed = "";
$other = new ScriptObject();
%o = new ScriptObject() { class = SelfThenOther; };
%o.delete();
check("itself, then another object", isObject(%o) SPC isObject($other) SPC $removed, "0 0 o");

function GroupDeleter::onRemove(%this) { $removed = $removed @ "g"; G.delete(); }
$removed = "";
new SimGroup(G) { new ScriptObject(Member) { class = GroupDeleter; }; };
G.delete();
check("its own group, while the group goes", isObject(G) SPC isObject(Member) SPC $removed, "0 0 g");
// the same when the member itself is deleted first
new SimGroup(G) { new ScriptObject(Member) { class = GroupDeleter; }; };
$removed = "";
Member.delete();
check("its own group, from the member's own delete", isObject(G) SPC isObject(Member) SPC $removed, "0 0 g");

function SiblingDeleter::onRemove(%this) { $removed = $removed @ "b"; if (isObject(%this.sib)) %this.sib.delete(); }
$removed = "";
new SimGroup(G) { new ScriptObject(S1) { class = SiblingDeleter; }; new ScriptObject(S2) { class = SiblingDeleter; }; };
S1.sib = S2;
S2.sib = S1;
G.delete();
check("a sibling while the group unregisters", isObject(G) SPC isObject(S1) SPC isObject(S2) SPC $removed, "0 0 0 bb");

check("objects are made as before", isObject(new ScriptObject()), 1);
finishChecks();
