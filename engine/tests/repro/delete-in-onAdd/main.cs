// An onAdd that deletes the object being created: the creation fails and gives 0.
exec("harness/check.cs");
function AddDeleter::onAdd(%this) { $added++; %this.delete(); }
%o = new ScriptObject(Doomed) { class = AddDeleter; };
check("the creation fails", %o, 0);
check("onAdd ran", $added, 1);
check("nothing of that name", isObject(Doomed), 0);
// inside a group being created: the group is made without it
%g = new SimGroup() { new ScriptObject() { class = AddDeleter; }; new ScriptObject(Kept); };
check("the group is made", isObject(%g), 1);
check("holding what survived", %g.getCount() SPC isObject(Kept), "1 1");
finishChecks();
