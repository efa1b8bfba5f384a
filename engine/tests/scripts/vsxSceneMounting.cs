// Mounting and link points from scripts: the argument forms of mount and mountToLinkpoint, shared link points,
// the mount settings while mounted and not, the lists of children and link points, and the LinkPoints field.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
new vsxSceneGraph(OtherScene);
vsxBeginScene(Scene);

new vsxSceneObject(Pa) { Position = "0 0"; Size = "10 10"; };
new vsxSceneObject(Kid);
new vsxSceneObject(Twin);

// ---- mount ------------------------------------------------------------------------------------------------------
check("mount at the centre", Kid.mount(Pa), 1);
check("mounted", Kid.getIsMounted(), 1);
check("the mount parent", Kid.getMountedParent(), Pa.getId());
check("a rigid mount", Kid.getMountForce(), 0);
check("at the centre", Kid.getPosition(), "0.000000 0.000000");
check("offset as x, y with a force", Kid.mount(Pa, 0.5, 0.5, 2), 2);
check("halfway to the corner", Kid.getPosition(), "2.500000 2.500000");
check("the force", Kid.getMountForce(), 2);
check("the new mount let go of the old one", Pa.getChildrenOfLinkpoint(1), "");
check("offset as one argument shares the link point", Kid.mount(Pa, "0.5 0.5", 0, false, false, false, false), 2);
check("a link point per offset", Pa.getLinkCount(), 2);
check("the flags given", Kid.getMountTrackRotation() SPC Kid.getMountOwned() SPC Kid.getMountInheritAttributes(),
      "0 0 0");
Kid.setMountOwned(true);
Kid.setMountTrackRotation(true);
Kid.setMountInheritAttributes(true);
Kid.setMountForce(4);
check("set while mounted", Kid.getMountTrackRotation() SPC Kid.getMountOwned() SPC Kid.getMountInheritAttributes()
      SPC Kid.getMountForce(), "1 1 1 4");

// console: vsxSceneObject::mount() - Couldn't find/Invalid object 'NoSuchParent'.
check("mount to nothing", Twin.mount(NoSuchParent), -1);
// console: vsxSceneObject::mount() - Invalid number of parameters!
check("an offset of three elements", Twin.mount(Pa, "1 2 3"), -1);
// console: vsxSceneObject::mount() - Invalid number of parameters!
check("a lone x", Twin.mount(Pa, 1), -1);
check("refused mounts mount nothing", Twin.getIsMounted(), 0);
check("refused mounts leave no link point", Pa.getLinkCount(), 2);

// ---- mountToLinkpoint ---------------------------------------------------------------------------------------------
// console: vsxSceneObject::mountToLinkpoint() - Couldn't find linkpointID 7 on object Pa
check("a link point that is not there", Twin.mountToLinkpoint(Pa, 7), -1);
// console: vsxSceneObject::mountToLinkpoint() - Couldn't find/Invalid object 'Nobody'.
check("mountToLinkpoint to nothing", Twin.mountToLinkpoint(Nobody, 1), -1);
check("mountToLinkpoint", Twin.mountToLinkpoint(Pa, 2, 1.5), 2);
// console: vsxSceneObject::mountToLinkpoint() - Already mounted to Pa at linkpoint 2
check("mountToLinkpoint again", Twin.mountToLinkpoint(Pa, 2), 2);
check("the force kept", Twin.getMountForce(), 1.5);
check("children", Pa.getAllMountedChildren(), Kid.getId() SPC Twin.getId() @ " ");
check("children of link point 2", Pa.getChildrenOfLinkpoint(2), Kid.getId() SPC Twin.getId() @ " ");
check("children of link point 1", Pa.getChildrenOfLinkpoint(1), "");
check("not on a path", Kid.getAttachedToPath(), 0);

// ---- dismount ---------------------------------------------------------------------------------------------------
check("dismount", Twin.dismount(), 1);
check("dismount when not mounted", Twin.dismount(), 0);
check("unmounted", Twin.getIsMounted() SPC Twin.getMountedParent(), "0 0");
Twin.setMountForce(9);
check("no force while not mounted", Twin.getMountForce(), 0);
check("no flags while not mounted", Twin.getMountOwned() SPC Twin.getMountTrackRotation(), "0 0");
check("the children left", Pa.getAllMountedChildren(), Kid.getId() @ " ");

new vsxSceneObject(Stranger) { scenegraph = OtherScene; };
check("a parent in another scene", Stranger.mount(Pa), -1);

// ---- link points ------------------------------------------------------------------------------------------------
%q = new vsxSceneObject() { Position = "10 20"; Size = "4 2"; };
check("no link points", %q.getLinkCount() @ "[" @ %q.getAllLinkpointIDs() @ "]", "0[]");
check("addLinkPoint at the centre", %q.addLinkPoint(), 1);
check("addLinkPoint as one argument", %q.addLinkPoint("1 0"), 2);
check("addLinkPoint as x, y shares", %q.addLinkPoint(1, 0), 2);
check("addLinkPoint at a third offset", %q.addLinkPoint(-1, -1), 3);
check("the ids", %q.getAllLinkpointIDs(), "1 2 3 ");
check("a link point's world position", %q.getLinkPoint(2), "12.000000 20.000000");
check("no such link point", %q.getLinkPoint(9), "0.000000 0.000000");
// console: vsxSceneObject::addLinkPoint() - Invalid number of parameters!
check("addLinkPoint of three elements", %q.addLinkPoint("1 2 3"), -1);
%q.removeLinkPoint(2);
check("a shared link point stays after one removal", %q.getLinkCount(), 3);
%q.removeLinkPoint(2);
check("and goes after the second", %q.getAllLinkpointIDs(), "1 3 ");
check("its id is taken again", %q.addLinkPoint(0, 1), 2);
// console: vsxSceneObject::removeMountNode() - Couldn't find mount-ID (9)
%q.removeLinkPoint(9);
%q.setLinkPoint(1, "1 1");
check("setLinkPoint as one argument", %q.getLinkPoint(1), "12.000000 21.000000");
%q.setLinkPoint(1, -1, 1);
check("setLinkPoint as x, y", %q.getLinkPoint(1), "8.000000 21.000000");
// console: vsxSceneObject::setLinkPoint() - Invalid number of parameters!
%q.setLinkPoint(1, 5);
%q.setLinkPoint(9, 1, 1);
check("refused and unknown setLinkPoint change nothing", %q.getLinkPoint(1), "8.000000 21.000000");
// The last link point took the place of the one removed.
check("the LinkPoints field", %q.LinkPoints, "-1.000 1.000 -1.000 -1.000 0.000 1.000");
%q.LinkPoints = "1 0 -0.5 0.25";
check("assigning the LinkPoints field", %q.LinkPoints, "1.000 0.000 -0.500 0.250");
check("assigned ids", %q.getAllLinkpointIDs(), "1 2 ");
%q.removeAllLinkPoints();
check("removeAllLinkPoints", %q.getLinkCount() @ "[" @ %q.LinkPoints @ "]", "0[]");

// A link point that goes takes the mounts on it.
%r = new vsxSceneObject();
%r.mount(%q, "0.5 0");
%q.removeAllLinkPoints();
check("a mount goes with its link point", %r.getIsMounted(), 0);

// ---- a parent that goes ------------------------------------------------------------------------------------------
%owned = new vsxSceneObject();
%free = new vsxSceneObject();
%owned.mount(Pa, 1, 1, 0, true, true, true);
%free.mount(Pa, -1, -1, 0, true, true, false);
$owned = %owned;
$free = %free;
Pa.delete();
check("an unowned child stays", isObject($free) SPC $free.getIsMounted(), "1 0");
schedule(100, 0, afterParentWent);

function afterParentWent()
{
   check("an owned child went with its parent", isObject($owned), 0);
   check("Kid was owned too", isObject(Kid), 0);
   check("Twin was dismounted before and stays", isObject(Twin), 1);
   finishChecks();
}
