// A set given itself, the root group (which holds it) or a group that holds it refuses the object, so the
// recursive walks over members end: findObjectByInternalName once overflowed the stack, and save wrote nested
// blocks without end.
exec("harness/check.cs");
%s = new SimSet();
%s.add(%s);
check("the set does not hold itself", %s.getCount(), 0);
check("search ends", %s.findObjectByInternalName("missing", true), 0);
%s.add(RootGroup);
check("nor the root group", %s.getCount(), 0);
check("search from it ends", %s.findObjectByInternalName("missing", true), 0);
%g = new SimGroup();
%t = new SimSet();
%g.add(%t);
%t.add(%g);
check("a set in a group does not hold the group", %t.getCount(), 0);
check("search from the group ends", %g.findObjectByInternalName("missing", true), 0);
check("save ends", %s.save("cycle.cs"), 1);
%s.delete();
%t.delete();
%g.delete();
finishChecks();
