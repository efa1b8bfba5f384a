// Scene datablocks as scripts use them: the global set, the base datablock's methods, configuration datablocks
// applied to objects, scene-graph datablocks, and the order of an object's callbacks when it joins the default
// scene while it is being registered.
exec("harness/check.cs");

check("no scene datablock set yet", getVSXDatablockSet(), 0);

datablock vsxSceneGraphDatablock(BigBins)
{
   containerBinSize = 50;
   containerBinCount = 16;
};
check("a scene datablock is valid once added", BigBins.getIsValid(), 1);
check("the set exists now", isObject(getVSXDatablockSet()), 1);
check("the set holds the datablock", getVSXDatablockSet().isMember(BigBins), 1);
check("getDatablockClassName", BigBins.getDatablockClassName(), "vsxSceneGraphDatablock");
BigBins.setDefaultConfigDatablock("SomeConfig");
check("default configuration name", BigBins.getDefaultConfigDatablock(), "SomeConfig");

datablock vsxSceneObjectDatablock(Defaults) { Layer = 5; };
datablock vsxSceneObjectDatablock(Crate)
{
   Layer = 5;
   GraphGroup = 3;
   Size = "4 2";
   Visible = false;
   WorldLimitMode = "BOUNCE";
   hitPoints = 7;
};
setDefaultSceneObjectDatablock(Defaults);
setDefaultSceneObjectDatablock(NoSuchDatablock);

new vsxSceneGraph(Scene) { config = BigBins; };
%o = new vsxSceneObject() { Layer = 2; };
Scene.addToScene(%o);
%o.setConfigDatablock(Crate);
check("configuration: graph group", %o.getGraphGroup(), 3);
check("configuration: size", %o.getSize(), "4.000000 2.000000");
check("configuration: visible", %o.getVisible(), 0);
check("configuration: world limit mode", getWord(%o.getWorldLimit(), 0), "BOUNCE");
check("configuration: dynamic fields", %o.hitPoints, 7);
check("configuration: a value equal to the default's is not applied", %o.getLayer(), 2);
check("getConfigDatablock", %o.getConfigDatablock(), "Crate");
check("the object uses it", %o.config, "Crate");
%o.setConfigDatablock("none");
check("setConfigDatablock(NONE) clears it", %o.getConfigDatablock(), "");
%o.config = Crate;
check("the config field applies it too", %o.getConfigDatablock(), "Crate");

// Registered while a default scene is set: "onAddToScene", "onAdd", then "onAddToScene" again.
function Joiner::onAdd(%this) { $joinLog = $joinLog @ "add "; }
function Joiner::onAddToScene(%this, %scene) { $joinLog = $joinLog @ "scene "; }
vsxBeginScene(Scene);
$joinLog = "";
%j = new vsxSceneObject() { class = Joiner; };
check("callbacks when joining the default scene", $joinLog, "scene add scene ");
vsxEndScene();
$joinLog = "";
%k = new vsxSceneObject() { class = Joiner; };
check("without a default scene only onAdd", $joinLog, "add ");
check("and no scene", %k.getSceneGraph(), 0);

finishChecks();
