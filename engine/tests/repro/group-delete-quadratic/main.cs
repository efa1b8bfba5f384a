// Deleting a group checked each member against the group's list with a linear search, and a set searched its
// members for each one deleted: 200,000 objects took 20 s to delete or to quit with. Now both cost a constant per
// member; 40,000 objects in a group (and a set) are deleted here, and as many left for the shutdown.
exec("harness/check.cs");
%n = 40000;
%g = new SimGroup();
%set = new SimSet();
for (%i = 0; %i < %n; %i++)
{
   %o = new ScriptObject();
   %g.add(%o);
   %set.add(%o);
}
check("the set holds every member", %set.getCount(), %n);
%g.delete();
check("the deleted group's members left the set", %set.getCount(), 0);
for (%i = 0; %i < %n; %i++)
   new ScriptObject();
finishChecks();
