// Scene-object sets and groups from scripts: moving, sizing, rotating and flipping as one body, common layers and
// groups, and group membership with scenes.
exec("harness/check.cs");

new vsxSceneGraph(SetScene);
function makeObject(%x, %y, %w, %h)
{
   %o = new vsxSceneObject() { scenegraph = SetScene; };
   %o.setPosition(%x, %y);
   %o.setSize(%w, %h);
   return %o;
}

// ---- one member ----------------------------------------------------------------------------------------------------
%a = makeObject(10, 20, 4, 2);
%set = new vsxSceneObjectSet();
%set.add(%a);
check("centre of one member", %set.getPosition(), "10.000000 20.000000");
check("size of one member", %set.getSize(), "4.000000 2.000000");
%set.setPositionX(0);
check("setPositionX moves the member", %a.getPosition(), "0.000000 20.000000");
%a.setRotation(30);
check("one member: its own rotation", %set.getRotation(), 30);
%a.setRotation(0);

// ---- two members ---------------------------------------------------------------------------------------------------
%a.setPosition(-5, 0);
%a.setSize(2, 2);
%b = makeObject(5, 0, 2, 2);
%set.add(%b);
check("area of two", %set.getPosition() SPC %set.getSize(), "0.000000 0.000000 12.000000 2.000000");
%set.setWidth(24);
check("doubling the width doubles widths", %a.getSize() SPC %b.getSize(), "4.000000 2.000000 4.000000 2.000000");
check("and distances from the centre", %a.getPosition() SPC %b.getPosition(),
      "-10.000000 0.000000 10.000000 0.000000");

%set.setRotation(90);
checkNear("a quarter turn moves the members about the centre", %a.getPosition() SPC %b.getPosition(),
          "0 -10 0 10", 0.001);
check("and turns them", %a.getRotation() SPC %b.getRotation(), "90 90");
%set.setRotation(90);
check("the same angle again turns nothing", %a.getRotation(), 90);
// A member rotated by 90 degrees takes the set's width change on its height.
%before = %a.getSize();
%set.setHeight(%set.getHeight() * 2);
checkNear("height change of a turned member", %a.getSize(), getWord(%before, 0) * 2 SPC getWord(%before, 1), 0.0001);

%set.setFlipX(false);
check("setFlipX toggles whatever the argument", %set.getFlipX() SPC %a.getFlipX(), "1 1");
%set.setFlipX(true);
check("twice restores", %set.getFlipX() SPC %a.getFlipX(), "0 0");

// ---- layers and graph groups --------------------------------------------------------------------------------------
%a.setLayer(5);
%b.setLayer(5);
%set.setLayer(0);
check("the cache is 0: nothing moves", %a.getLayer(), 5);
check("common layer", %set.getLayer(), 5);
%set.setLayer(0);
check("now the members move", %a.getLayer() SPC %b.getLayer(), "0 0");
%b.setGraphGroup(3);
check("members differ: 0", %set.getGraphGroup(), 0);

// ---- a set without area --------------------------------------------------------------------------------------------
%empty = new vsxSceneObjectSet();
check("empty set area", %empty.getSize(), "0.000000 0.000000");
// console: vsxSceneObjectSet::setSize() - The set has no area to size!
%empty.setWidth(10);
check("sizing a set without area changes nothing", %empty.getSize(), "0.000000 0.000000");

// ---- groups --------------------------------------------------------------------------------------------------------
%g = new vsxSceneObjectGroup(Outer);
%inner = new vsxSceneObjectGroup(Inner);
%c = makeObject(0, 0, 1, 1);
%g.add(%c);
check("a grouped object leaves the scene's own set", SetScene.isMember(%c), 0);
check("still in the scene", %c.getSceneGraph(), SetScene.getId());
%g.add(%inner);
// The group's id varies; the message is checked by the C++ tests.
%inner.add(%inner);
%inner.add(%g);
check("no cycles", %inner.getCount(), 0);
%g.add(%c);
check("adding twice does nothing", %g.getCount(), 2);
%inner.add(%c);
check("an object moves to its new group", %g.getCount() SPC %inner.getCount(), "1 1");

// A group placed in a scene brings its members.
%other = new vsxSceneGraph(OtherScene);
%d = new vsxSceneObject();
%inner.add(%d);
OtherScene.addToScene(%g);
check("members follow the group", %c.getSceneGraph() SPC %d.getSceneGraph(), OtherScene.getId() SPC OtherScene.getId());
check("the group is a member of the scene", OtherScene.isMember(%g), 1);
OtherScene.removeFromScene(%g);
check("and leave with it", %c.getSceneGraph() SPC %d.getSceneGraph() SPC %inner.getCount(), "0 0 2");

// Deleting a group leaves its members alive and ungrouped.
%g.delete();
check("members survive", isObject(%c) && isObject(%inner), 1);
%inner.delete();
%g2 = new vsxSceneObjectGroup();
%g2.add(%c);
check("an ungrouped object joins a new group", %g2.getCount(), 1);

// A group takes any object; one that is no scene object leaves when it is deleted or removed, and walks over the
// members skip it.
%group = new vsxSceneObjectGroup();
%script = new ScriptObject();
%plain = new SimSet();
%group.add(%script);
%group.add(%plain);
check("members of other kinds", %group.getCount(), 2);
%script.delete();
check("a deleted member leaves", %group.getCount() SPC %group.getObject(0), "1 " @ %plain);
check("walks skip other kinds", %group.getGraphGroup() SPC %group.getLayer(), "0 0");
%group.remove(%plain);
check("remove takes any member", %group.getCount() SPC isObject(%plain), "0 1");
%thing = makeObject(0, 0, 2, 2);
%group.add(%thing);
%group.add(%plain);
%group.remove(%thing);
check("a removed scene object names no group", %group.getCount() SPC %thing.getSceneObjectGroup(), "1 ");
%plain.delete();
check("an empty group", %group.getCount(), 0);
%group.delete();
%thing.delete();

finishChecks();
