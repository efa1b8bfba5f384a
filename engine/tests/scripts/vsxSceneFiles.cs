// Scenes and objects kept in files from scripts: the text form of a scene (save, exec, performPostInit brings the
// mounts back and leaves no helper fields), scene files, copy files, clones and copies.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);

// ---- the text form ----------------------------------------------------------------------------------------------
new vsxSceneObject(Base) { Position = "10 0"; Rotation = 30; };
new vsxSceneObject(Rider);
datablock vsxSceneObjectDatablock(Crate) { Layer = 4; };
new vsxSceneObject(Loose) { Position = "-5 -5"; config = Crate; };
new vsxSceneObject(Trailer);
Rider.mount(Base, 1, 0, 2, true, true, false, true);
Trailer.mount(Rider, "0 -1", 0, false);
check("text form: mounted before", Rider.getMountedParent() SPC Trailer.getMountedParent(),
      Base.getId() SPC Rider.getId());
Scene.save("textScene.cs");
check("text form: no mountID left after writing", Base.mountID @ Rider.mountID @ Loose.mountID, "");
check("text form: no mountToID left after writing", Rider.mountToID @ Trailer.mountToID, "");
check("text form: the rotation is back", Rider.getRotation(), 0);

%file = new FileObject();
%file.openForRead("textScene.cs");
%text = "";
while (!%file.isEOF())
   %text = %text @ %file.readLine() @ "\n";
%file.close();
%file.delete();
check("text form: the scene object's field is not written", strstr(%text, "scenegraph") == -1, 1);
check("text form: mount settings of mounted objects only", strstr(%text, "MountOwned = \"0\"") != -1, 1);
check("text form: no mass while it is automatic", strstr(%text, " Mass = ") SPC strstr(%text, " Inertia = "), "-1 -1");
check("text form: what the configuration gives is not written", strstr(%text, "Layer = \"4\""), -1);
check("text form: the configuration is", strstr(%text, "config = \"Crate\"") != -1, 1);

Scene.delete();
exec("textScene.cs");
// The four objects and the tile map the new scene made for itself.
check("text form: the objects are back", Scene.getSceneObjectCount(), 5);
check("text form: not yet mounted", Rider.getIsMounted() SPC Trailer.getIsMounted(), "0 0");
Scene.performPostInit();
check("text form: Rider mounts to Base again", Rider.getMountedParent(), Base.getId());
check("text form: Trailer mounts to Rider again", Trailer.getMountedParent(), Rider.getId());
check("text form: Loose stays loose", Loose.getIsMounted() SPC Loose.getLayer(), "0 4");
check("text form: the mount settings", Rider.getMountForce() SPC Rider.getMountOwned() SPC Trailer.getMountForce(),
      "2 0 0");
check("text form: no helper fields remain",
      Base.mountID @ Rider.mountID @ Rider.mountToID @ Trailer.mountID @ Trailer.mountToID, "");
checkNear("text form: Rider sits on its link point", Rider.getPosition(), "14.330 2.5", 0.001);

// ---- scene files ------------------------------------------------------------------------------------------------
Scene.setConstantForce(0, 5);
check("saveScene", Scene.saveScene("files/one.scene"), 1);
new vsxSceneGraph(Copied);
new vsxSceneObject(Doomed) { scenegraph = Copied; };
check("loadScene", Copied.loadScene("files/one.scene"), 1);
check("loadScene: what was there went", isObject(Doomed), 0);
// The scene's global tile map is written with its objects and comes first.
check("loadScene: the objects", Copied.getSceneObjectCount(), 5);
check("loadScene: the tile map comes first", Copied.getSceneObject(0).getClassName(), "vsxTileMap");
%first = Copied.getSceneObject(1);
%second = Copied.getSceneObject(2);
check("loadScene: the mount", %second.getMountedParent(), %first.getId());
check("loadScene: the scene's force", Copied.getConstantForce(), "0.000000 5.000000");
// console: vsxSceneGraph::loadScene() - Could not Open File 'files/none.scene' for Scene-Load.
check("loadScene of a missing file", Copied.loadScene("files/none.scene"), 0);
check("a missing file changes nothing", Copied.getSceneObjectCount(), 5);

// ---- copies -----------------------------------------------------------------------------------------------------
vsxBeginScene(Copied);
%source = new vsxSceneObject() { Position = "3 4"; Size = "2 6"; Layer = 7; };
%source.setBlendColor(0.5, 0.25, 1);
%source.tag = "mine";
%clone = %source.clone();
check("clone: a new object", %clone != 0 && %clone != %source, 1);
check("clone: its settings", %clone.getPosition() SPC %clone.getSize() SPC %clone.getLayer(),
      "3.000000 4.000000 2.000000 6.000000 7");
check("clone: colours go through bytes", %clone.getBlendColor(), "0.501961 0.250980 1.000000 1.000000");
check("clone: no dynamic fields unless asked", %clone.tag, "");
%clone2 = %source.clone(true);
check("clone with fields", %clone2.tag, "mine");

%target = new vsxSceneObject();
check("copy", %target.copy(%source), 1);
check("copy: the settings", %target.getSize() SPC %target.tag, "2.000000 6.000000 ");
check("copy with fields", %target.copy(%source, true) SPC %target.tag, "1 mine");
// console: vsxSceneObject::copy() - Couldn't find/Invalid object 'Nothing'.
check("copy of nothing", %target.copy(Nothing), 0);

check("saveCopy", %source.saveCopy("files/one.copy"), 1);
%reader = new vsxSceneObject();
check("loadCopy", %reader.loadCopy("files/one.copy"), 1);
check("loadCopy: the settings", %reader.getPosition() SPC %reader.getLayer(), "3.000000 4.000000 7");
// console: vsxSceneObject::loadCopy() - Could not Open File 'files/none.copy' for Copy.
check("loadCopy of a missing file", %reader.loadCopy("files/none.copy"), 0);
// console: vsxSceneObject::loadCopy() - Error Loading Copy!
check("loadCopy of a scene file", %reader.loadCopy("files/one.scene"), 0);
check("a refused copy file changes nothing", %reader.getPosition(), "3.000000 4.000000");

// ---- cloneWithBehaviors -----------------------------------------------------------------------------------------
new BehaviorTemplate(Spin);
Spin.addBehaviorField(speed, "How fast", "float", "1");
new BehaviorTemplate(Glow);
%withBehaviors = new vsxSceneObject() { Layer = 7; };
%withBehaviors.setLifetime(0.2);
%spin = Spin.createInstance();
%spin.speed = 5;
%withBehaviors.addBehavior(%spin);
%withBehaviors.addBehavior(Glow.createInstance());
%withBehaviors.setEnabled(false);
check("behavior by template name, in any case", %withBehaviors.behavior(sPiN), %spin);
check("behavior that is not there", %withBehaviors.behavior(Nope), 0);
%twin = %withBehaviors.cloneWithBehaviors();
check("cloneWithBehaviors: two behaviors", %twin.getBehaviorCount(), 2);
check("cloneWithBehaviors: new instances", %twin.getBehavior(Spin) != %spin, 1);
check("cloneWithBehaviors: same templates and fields",
      %twin.getBehaviorByIndex(0).getTemplateName() SPC %twin.getBehavior(Spin).speed SPC
      %twin.getBehaviorByIndex(1).getTemplateName(), "Spin 5 Glow");
check("cloneWithBehaviors: layer and scene", %twin.getLayer() SPC %twin.getSceneGraph(), "7 " @ Copied.getId());
check("cloneWithBehaviors: enabled", %twin.isEnabled(), 1);
%kept = %withBehaviors.cloneWithBehaviors(true);
check("cloneWithBehaviors(true) keeps the state", %kept.isEnabled(), 0);
$twin = %twin;
schedule(400, 0, afterLifetime);

function afterLifetime()
{
   check("cloneWithBehaviors: the lifetime runs", isObject($twin), 0);
   finishChecks();
}
