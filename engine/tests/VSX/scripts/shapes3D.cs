// What scripts see of 3D-shape objects: loading shapes, the axis order and units of the setters and getters, the
// refusals with their messages, detail levels, playing sequences, trigger callbacks (also ones that delete the
// object or replace its shape), skins and texture files, copies, and saving and loading in a scene file. The test
// writes its media beside this script: plate.dts (no sequences, one detail), anim.dts (two details; sequences
// "spin", cyclic with triggers 1 and 2 at 0.25 and 0.75 of a second, and "slide"), broken.dts (a cut file),
// plate.png and skins/skins.png.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);

// ---- without a shape ---------------------------------------------------------------------------------------------
%none = new vsxShape3D();
check("no shape: the shape field", %none.shape, "");
// console: vsxShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!
check("no shape: setDetailLevel", %none.setDetailLevel(0), 0);
// console: vsxShape3D::playAnimation() - Cannot play animation without valid shape!
check("no shape: playAnimation", %none.playAnimation("spin"), 0);
// console: vsxShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!
check("no shape: getDetailLevelCount", %none.getDetailLevelCount(), 0);
// console: vsxShape3D::setTriggerActive() - Cannot set trigger status without valid shape!
check("no shape: setTriggerActive", %none.setTriggerActive(true), 0);
// console: vsxShape3D::setShape() - Could not load shape 'missing.dts'.
check("a missing file", %none.setShape("missing.dts"), 0);
// console: vsxShape3D::setShape() - Could not load shape 'broken.dts'.
check("a broken file", %none.setShape("broken.dts"), 0);
check("a refused file leaves no shape name", %none.shape, "");
check("the angular rotation of the identity", %none.getShapeAngularRotation(), "1.000000 0.000000 0.000000 0.000000");

// ---- a shape without sequences -----------------------------------------------------------------------------------
%plate = new vsxShape3D();
check("setShape", %plate.setShape("plate.dts"), 1);
check("the shape field", %plate.shape, "plate.dts");
check("detail levels", %plate.getDetailLevelCount(), 1);
// console: vsxShape3D::playAnimation() - Cannot play animation; shape has no animations!
check("playAnimation without sequences", %plate.playAnimation("spin"), 0);
// console: vsxShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!
check("setTimeScale without sequences", %plate.setTimeScale(2), 0);

// Values come in as x, y, z and are kept as x, z, y.
check("setShapeOffset from one argument", %plate.setShapeOffset("1 2 3"), 1);
check("getShapeOffset", %plate.getShapeOffset(), "1.000000 3.000000 2.000000");
check("the shapeOffset field shows the kept order", %plate.shapeOffset, "1 3 2");
%plate.setShapeOffset(4, 5, 6);
check("setShapeOffset from three arguments", %plate.getShapeOffset(), "4.000000 6.000000 5.000000");
// console: vsxShape3D::setShapeOffset() - Invalid number of parameters!
check("setShapeOffset with two values", %plate.setShapeOffset(1, 2), 0);
// console: vsxShape3D::setShapeOffset() - Invalid number of parameters!
check("setShapeOffset with one value", %plate.setShapeOffset("1"), 0);
check("refused offsets change nothing", %plate.getShapeOffset(), "4.000000 6.000000 5.000000");
%plate.setShapeRotation(90, 0, 0);
check("rotations are kept in radians", %plate.getShapeRotation(), "1.570796 0.000000 0.000000");
%plate.setShapeRotation("0 90 0");
check("the script's y is kept third", %plate.getShapeRotation(), "0.000000 0.000000 1.570796");
// console: vsxShape3D::setShapeRotation() - Invalid number of parameters!
check("setShapeRotation with a pair", %plate.setShapeRotation("1 2"), 0);
%plate.setShapeAngularVelocity(0, 0, 45);
check("angular velocity in radians per second", %plate.getShapeAngularVelocity(), "0.000000 0.785398 0.000000");
// console: vsxShape3D::setShapeAngularVelocity() - Invalid number of parameters!
check("setShapeAngularVelocity with two values", %plate.setShapeAngularVelocity(1, 2), 0);
%plate.setShapeAngularVelocity(0, 0, 0);

check("the default scale", %plate.getShapeScale(), "1.000000 1.000000 1.000000");
check("setShapeScale with one value", %plate.setShapeScale(2), 1);
check("one value scales all three", %plate.getShapeScale(), "2.000000 2.000000 2.000000");
// console: vsxShape3D::setShapeScale() - Scale components cannot be negative!
check("a zero scale component", %plate.setShapeScale(1, 0, 1), 0);
check("a refused scale keeps the old one", %plate.getShapeScale(), "2.000000 2.000000 2.000000");
// console: vsxShape3D::setShapeScale() - Scale components cannot be negative!
check("a negative scale component", %plate.setShapeScale("1 2 -3"), 0);
// console: vsxShape3D::setShapeScale() - Invalid number of parameters!
check("setShapeScale with a pair", %plate.setShapeScale("1 2"), 0);
%plate.shapeScale = "0 1 1";
check("the scale field is refused the same way", %plate.getShapeScale(), "2.000000 2.000000 2.000000");
%plate.setShapeScale(1, 2, 3);
check("three scale values", %plate.getShapeScale(), "1.000000 3.000000 2.000000");
// The largest float fits the text of the getters.
%plate.setShapeScale("1e38");
%big = "99999996802856924650656260769173209088.000000";
check("the getter's text of the largest scales", %plate.getShapeScale(), %big SPC %big SPC %big);
%plate.setShapeScale(1);

// ---- detail levels -----------------------------------------------------------------------------------------------
%anim = new vsxShape3D(Counter) { shape = "anim.dts"; };
check("the shape field loads the shape", %anim.getDetailLevelCount(), 2);
// console: vsxShape3D::setDetailLevel() - Cannot set detail (-1); valid detail levels are 0 to 1!
check("setDetailLevel(-1)", %anim.setDetailLevel(-1), 0);
// console: vsxShape3D::setDetailLevel() - Cannot set detail (2); valid detail levels are 0 to 1!
check("setDetailLevel beyond the table", %anim.setDetailLevel(2), 0);
// console: vsxShape3D::setDetailLevel() - Cannot set intra-detail (1.500000); must be in the range 0.0 to 1.0!
check("an intra-detail above 1", %anim.setDetailLevel(1, 1.5), 0);
check("setDetailLevel with a level only", %anim.setDetailLevel(1), 1);
check("... sets intra-detail 0", %anim.detailLevel SPC %anim.intraDetailLevel, "1 0");
%anim.detailLevel = 0;
check("the detailLevel field sets intra-detail 1", %anim.detailLevel SPC %anim.intraDetailLevel, "0 1");
check("setDetailLevel with both", %anim.setDetailLevel(1, 0.25), 1);
check("... stores both", %anim.detailLevel SPC %anim.intraDetailLevel, "1 0.25");
check("the instance's level changes only when drawn", %anim.getCurrentDetailLevel(), 0);

// ---- sequences -------------------------------------------------------------------------------------------------
// console: vsxShape3D::playAnimationSequence() - Attempt to play animation sequence -1; object only has 2 animation sequences!
check("playAnimationSequence(-1)", %anim.playAnimationSequence(-1), 0);
// console: vsxShape3D::playAnimationSequence() - Attempt to play animation sequence 2; object only has 2 animation sequences!
check("playAnimationSequence beyond the table", %anim.playAnimationSequence(2), 0);
// console: vsxShape3D::playAnimationName() - Attempt to play invalid sequence name 'nope'.
check("playAnimation of an unknown name", %anim.playAnimation("nope"), 0);
// console: vsxShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!
check("a start above 1 on a cyclic sequence", %anim.playAnimation("spin", 1.5), 1);
check("the animation field names it", %anim.animation, "spin");
// console: vsxShape3D::playAnimation() - Cannot set start-time to <0!
check("a negative start", %anim.playAnimationSequence(1, -1), 1);
check("playAnimationSequence leaves the name", %anim.animation, "spin");
check("setTimeScale", %anim.setTimeScale(1), 1);

// ---- skins and texture files -------------------------------------------------------------------------------------
%files = %plate.getTextureFileList();
check("one texture file", getFieldCount(%files), 1);
check("the plate's texture file", fileName(getField(%files, 0)), "plate.png");
check("setSkin", %plate.setSkin("skins", "blue"), 1);
%files = %plate.getTextureFileList();
check("the skin's texture file", getFieldCount(%files) SPC fileName(getField(%files, 0)), "1 skins.png");
// console: vsxShape3D::setSkin() - Cannot set skin without a shape! SkinSet:skins/SkinName:blue
check("setSkin without a shape", %none.setSkin("skins", "blue"), 0);
// console: vsxShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape
check("getTextureFileList without a shape", %none.getTextureFileList(), "");

// ---- copies -----------------------------------------------------------------------------------------------------
%plate.setShapeOffset("1 2 3");
%plate.setShapeRotation(0, 0, 30);
%clone = %plate.clone();
check("clone: the shape", %clone.shape SPC %clone.getDetailLevelCount(), "plate.dts 1");
check("clone: offset, scale and angles", %clone.getShapeOffset() SPC %clone.getShapeScale(),
      %plate.getShapeOffset() SPC %plate.getShapeScale());
// A copy goes through the object's stream: the rotation itself, not the angles it was set from.
%copy = new vsxShape3D();
check("copy", %copy.copy(%plate), 1);
check("copy: shape, offset and rotation", %copy.shape SPC %copy.getShapeOffset() SPC %copy.getShapeAngularRotation(),
      "plate.dts " @ %plate.getShapeOffset() SPC %plate.getShapeAngularRotation());
// cloneWithBehaviors hands the settings over directly: the angles, the detail level and the sequence by name.
%twin = %plate.cloneWithBehaviors();
check("cloneWithBehaviors: shape and angles", %twin.shape SPC %twin.getShapeRotation(),
      "plate.dts " @ %plate.getShapeRotation());
%animTwin = %anim.cloneWithBehaviors();
check("cloneWithBehaviors: detail level and sequence",
      %animTwin.detailLevel SPC %animTwin.intraDetailLevel SPC %animTwin.animation, "1 0.25 spin");

// ---- triggers ----------------------------------------------------------------------------------------------------
// Counter plays "spin" with triggers on: state 1 fires 0.25 s in (tick 8), state 2 0.75 s in (tick 24).
$triggers = "";
function Counter::onAnimationTrigger(%this, %state) { $triggers = $triggers @ %state @ " "; }
Counter.playAnimation("spin");
Counter.setTriggerActive(true);

// A handler that deletes its object while both states are waiting: the walk stops there.
$deleterCalls = "";
function Deleter::onAnimationTrigger(%this, %state) { $deleterCalls = $deleterCalls @ %state @ " "; %this.delete(); }
new vsxShape3D(Deleter) { shape = "anim.dts"; };
Deleter.setTriggerActive(true);
Deleter.playAnimation("spin");
Deleter.setTimeScale(30); // one tick passes both triggers

// A handler that replaces the shape: the walk goes on over the new shape, whose states are clear.
$swapperCalls = "";
function Swapper::onAnimationTrigger(%this, %state) { $swapperCalls = $swapperCalls @ %state @ " "; %this.setShape("anim.dts"); }
new vsxShape3D(Swapper) { shape = "anim.dts"; };
Swapper.setTriggerActive(true);
Swapper.playAnimation("spin");
Swapper.setTimeScale(30);

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if (isFunction("atTick" @ $tick))
      call("atTick" @ $tick);
}

function atTick2()
{
   check("a handler that deletes its object", $deleterCalls SPC isObject(Deleter), "1  0");
   check("a handler that replaces the shape", $swapperCalls SPC Swapper.shape, "1  anim.dts");
}

function atTick30()
{
   check("triggers through onAnimationTrigger", $triggers, "1 2 ");
   Counter.setTriggerActive(false);
}

function atTick62()
{
   // Switched off, the states of the second turn gathered in the shape without a callback.
   check("no callbacks while triggers are off", $triggers, "1 2 ");
   // Switching on clears what gathered.
   Counter.setTriggerActive(true);
}

function atTick66()
{
   check("what gathered while off is not raised", $triggers, "1 2 ");
}

function atTick80()
{
   check("the third turn's first trigger", $triggers, "1 2 1 ");
   saveAndLoad();
}

// ---- scene files ----------------------------------------------------------------------------------------------
function saveAndLoad()
{
   new vsxSceneGraph(Saved);
   vsxBeginScene(Saved);
   %spinner = new vsxShape3D() { shape = "anim.dts"; };
   %spinner.setShapeAngularVelocity(0, 0, 45);
   %spinner.setShapeOffset("0.5 0.25 2");
   %spinner.setShapeScale(1, 2, 3);
   %spinner.setDetailLevel(1, 0.5);
   %spinner.setTriggerActive(true);
   %bare = new vsxShape3D();
   %velocity = %spinner.getShapeAngularVelocity();
   check("saveScene", Saved.saveScene("files/shapes.scene"), 1);

   new vsxSceneGraph(Loaded);
   check("loadScene", Loaded.loadScene("files/shapes.scene"), 1);
   %objects = sceneObjectsOfClass(Loaded, "vsxShape3D");
   check("both objects are back", getWordCount(%objects), 2);
   %back = getWord(%objects, 0);
   check("the angular velocity's text", %back.getShapeAngularVelocity(), %velocity);
   check("the shape, offset and scale", %back.shape SPC %back.getShapeOffset() SPC %back.getShapeScale(),
         "anim.dts " @ %spinner.getShapeOffset() SPC %spinner.getShapeScale());
   check("the detail level", %back.detailLevel SPC %back.intraDetailLevel, "1 0.5");
   check("an object without a shape comes back without one", getWord(%objects, 1).shape, "");
   finishChecks();
}
