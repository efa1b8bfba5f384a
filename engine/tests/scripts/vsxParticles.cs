// Particle effects as scripts see them: graph editing and evaluation through both owners, emitters in their
// effect, emission counts per step, stepping ahead, life modes over real ticks, onStopEffect (also one that
// deletes its own effect), and effect and emitter files.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);

// ---- graphs -----------------------------------------------------------------------------------------------------
%fx = new vsxParticleEffect();
check("no graph selected: effect", %fx.addDataKey(1, 1), -1);
check("no graph selected: the key of nothing", %fx.getDataKey(0), "0.000000 0.000000");
// console: vsxParticleEffect::selectGraph() - Invalid Graph Selected! (nonsense)
%fx.selectGraph("nonsense");
check("an unknown name selects nothing", %fx.getDataKeyCount(), 0);

%fx.selectGraph("SIZEX_scale");
check("bounds of a scale graph", %fx.getMinValue() SPC %fx.getMaxValue() SPC %fx.getMaxTime() SPC %fx.getMinTime(),
      "0 100 1000 0");
check("one default key", %fx.getDataKeyCount() SPC %fx.getDataKey(0), "1 0.000000 1.000000");
check("key at 10", %fx.addDataKey(10, 100), 1);
check("key at 5 goes between", %fx.addDataKey(5, 20), 1);
check("a key at the same time is replaced", %fx.addDataKey(5, 30), 1);
check("after max time", %fx.addDataKey(2000, 1), -1);
check("the first key stays", %fx.removeDataKey(0), 0);
check("remove key 1", %fx.removeDataKey(1), 1);
check("setDataKeyValue", %fx.setDataKeyValue(0, 0), 1);
check("out of range", %fx.setDataKeyValue(7, 0), 0);

// Keys (0, 0) and (10, 100): value by time, repeat and scale.
%table = "5 0 1 50" NL "10 0 1 100" NL "0 0 1 0" NL "20 0 1 100" NL "5 1 1 100" NL "5 0 2 100" NL "2.5 0 0.5 12.5";
for (%i = 0; %i < getRecordCount(%table); %i++)
{
   %row = getRecord(%table, %i);
   %fx.setTimeRepeat(getWord(%row, 1));
   %fx.setValueScale(getWord(%row, 2));
   checkNear("graph value " @ %row, %fx.getGraphValue(getWord(%row, 0)), getWord(%row, 3), 0.001);
}
%fx.setValueScale(1);
%fx.setTimeRepeat(1);
checkNear("repeat 1 runs the curve at twice the pace", %fx.getGraphValue(3), 60, 0.01);
check("repeat reads back", %fx.getTimeRepeat(), 1);
check("negative repeat refused", %fx.setTimeRepeat(-1), 0);
check("negative scale refused", %fx.setValueScale(-2), 0);
check("clearDataKeys", %fx.clearDataKeys() SPC %fx.getDataKeyCount(), "1 1");

%em = %fx.addEmitter();
check("a new emitter", isObject(%em) && %em.getParentEffect() == %fx.getId(), 1);
check("its name", %em.getEmitterName(), "Emitter_1");
check("no graph selected: emitter", %em.getGraphValue(1), 0);
%em.selectGraph("red_life");
check("a life graph runs over 0..1", %em.getMaxTime() SPC %em.getMinValue() SPC %em.getMaxValue(), "1 0 1");
%em.selectGraph("emissionarc_base");
check("the arc's default", %em.getDataKey(0), "0.000000 360.000000");

// ---- emitters in their effect -----------------------------------------------------------------------------------
%fx.clearEmitters();
check("clearEmitters deletes them", isObject(%em) SPC %fx.getEmitterCount(), "0 0");
%a = %fx.addEmitter();
%b = %fx.addEmitter();
%c = %fx.addEmitter();
%a.setEmitterName("A");
%b.setEmitterName("B");
%c.setEmitterName("C");
function order(%fx)
{
   %text = "";
   for (%i = 0; %i < %fx.getEmitterCount(); %i++)
      %text = %text @ %fx.getEmitterObject(%i).getEmitterName();
   return %text;
}
%fx.moveEmitter(0, 2);
check("moveEmitter 0 to 2", order(%fx), "BCA");
%fx.moveEmitter(2, 0);
check("moveEmitter 2 to 0", order(%fx), "ABC");
%fx.moveEmitter(1, 1);
check("moveEmitter in place", order(%fx), "ABC");
%fx.moveEmitter(3, 0);
check("an invalid index changes nothing", order(%fx), "ABC");
check("findEmitterObject", %fx.findEmitterObject("b"), %b.getId());
check("findEmitterObject of nothing", %fx.findEmitterObject("Z"), -1);
check("getEmitterObject out of range", %fx.getEmitterObject(5), 0);

// An emitter is listed once, by one effect.
%other = new vsxParticleEffect();
check("another effect's emitter is refused", %other.addEmitter(%a), 0);
check("the same emitter twice is refused", %fx.addEmitter(%a), 0);
%fx.removeEmitter(%b.getId(), false);
check("a removed emitter has no parent", %b.getParentEffect(), 0);
check("and can join another effect", %other.addEmitter(%b), %b.getId());
check("whose parent it becomes", %b.getParentEffect(), %other.getId());
%other.delete();
check("an effect's emitters go with it", isObject(%b), 0);
%c.delete();
check("a deleted emitter stays listed until removed", %fx.getEmitterCount(), 2);
check("but is found by nobody", %fx.findEmitterObject("C"), -1);
%fx.removeEmitter(%c, true);
check("its entry goes when removed", %fx.getEmitterCount(), 1);
// console: vsxParticleEffect::removeEmitter() - Invalid Emitter Id! (999999)
%fx.removeEmitter(999999);
check("an unknown id changes nothing", %fx.getEmitterCount(), 1);

// Settings by name.
%a.setEmitterType("liney");
check("emitter type", %a.getEmitterType(), "LINEY");
%a.setEmitterType("nonsense");
check("unknown type gives POINT", %a.getEmitterType(), "POINT");
%a.setParticleOrientationMode("random");
check("orientation", %a.getParticleOrientationMode() SPC %a.getParticleOrientation(), "RANDOM RANDOM");
%a.setParticleOrientationMode("nonsense");
check("unknown orientation gives FIXED", %a.getParticleOrientationMode(), "FIXED");
%a.setPivotPoint("0.25 0.75");
check("pivot from one argument", %a.getPivotPoint(), "0.250000 0.750000");
%a.setPivotPoint(0.5, 1);
check("pivot from two", %a.getPivotPoint(), "0.500000 1.000000");
%a.setPivotPoint("1 2 3");
check("pivot of three elements is refused", %a.getPivotPoint(), "0.500000 1.000000");
%a.setBlending(true, "ONE", "nonsense");
check("blending with a bad destination", %a.getBlending(), "1 ONE ONE_MINUS_SRC_ALPHA");
%a.setBlending(false);
check("blending defaults", %a.getBlending(), "0 SRC_ALPHA ONE_MINUS_SRC_ALPHA");
check("no image map yet", %a.getImageMapNameFrame(), " 0");
check("an unknown image map is refused", %a.setImageMap("NoSuchMap"), 0);
check("an empty name silently", %a.setImageMap(""), 0);
check("no animation", %a.getAnimationName() SPC %a.getUsingAnimation(), " 0");
%fx.delete();

// ---- emission counts per step -----------------------------------------------------------------------------------
// 4 particles a second in steps of 0.375 s: 1.5 per step, carried over: 1, 3, 4, 6 particles.
%fx = new vsxParticleEffect();
%em = %fx.addEmitter();
%em.selectGraph("quantity_base");
%em.setDataKeyValue(0, 4);
%steps = "0.375 1" NL "0.75 3" NL "1.125 4" NL "1.5 6";
for (%i = 0; %i < getRecordCount(%steps); %i++)
{
   %row = getRecord(%steps, %i);
   check("particles after " @ getWord(%row, 0) @ " s", getWord(%fx.moveEffectTo(getWord(%row, 0), 0.375), 1),
         getWord(%row, 1));
}
check("moveEffectTo leaves the effect playing", %fx.getIsEffectPlaying(), 1);
check("and reports the peak's time", %fx.moveEffectTo(1.5, 0.375), "true 6 1.500000");
// The effect's quantity scale multiplies the rate.
%fx.selectGraph("quantity_scale");
%fx.setDataKeyValue(0, 2);
check("the effect's scale doubles it", getWord(%fx.moveEffectTo(1.5, 0.375), 1), 12);
$pref::VSX::particleEngineQuantityScale = 0.5;
check("the preference scales it too", getWord(%fx.moveEffectTo(1.5, 0.375), 1), 6);
$pref::VSX::particleEngineQuantityScale = 1;
%fx.setDataKeyValue(0, 1);

// Steps that cannot work are refused.
// console: vsxParticleEffect::MoveEffectTo() - Time-Step is invalid!
check("a zero step", %fx.moveEffectTo(1, 0), "false");
check("a step longer than the time", %fx.moveEffectTo(1, 2), "false");
check("a negative step", %fx.moveEffectTo(5, -1), "false");
check("a step that is not a number", %fx.moveEffectTo(5, "nan"), "false");
check("a negative time", %fx.moveEffectTo(-1, 0.1), "false");
check("too many steps", %fx.moveEffectTo(1000, 0.0001), "false");
check("findParticlePeak's own messages", %fx.findParticlePeak(-1, 0.1, 10), "false");

// findParticlePeak ends at the first step above the limit, with the peak before it, and stops the effect.
%em.setDataKeyValue(0, 100);
check("findParticlePeak", %fx.findParticlePeak(5, 0.1, 100), "true 100 1.000000");
check("it leaves the effect stopped", %fx.getIsEffectPlaying(), 0);
%fx.delete();

// ---- an effect that is not in a scene ----------------------------------------------------------------------------
vsxBeginScene();
%loose = new vsxParticleEffect();
%loose.addEmitter();
// console: vsxParticleEffect::playEffect() - Cannot Play; not in a scene!
check("play outside a scene", %loose.playEffect(), 0);
check("step ahead outside a scene", %loose.moveEffectTo(1, 0.1), "false");
check("load outside a scene", %loose.loadEffect("files/none.eff"), 0);
check("save outside a scene", %loose.saveEffect("files/none.eff"), 0);
check("emitter save outside a scene", %loose.getEmitterObject(0).saveEmitter("files/none.emt"), 0);
%loose.delete();
vsxBeginScene(Scene);
%empty = new vsxParticleEffect();
// console: vsxParticleEffect::playEffect() - Cannot Play; no emitters!
check("play without emitters", %empty.playEffect(), 0);
%empty.delete();

// ---- life modes ---------------------------------------------------------------------------------------------------
function makeEffect(%life, %class)
{
   %fx = new vsxParticleEffect() { class = %class; };
   %em = %fx.addEmitter();
   %em.selectGraph("particlelife_base");
   %em.setDataKeyValue(0, %life);
   return %fx;
}

%m = makeEffect(1);
// console: vsxParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!
%m.setEffectLifeMode("KILL");
check("KILL without a time is refused", %m.getEffectLifeMode(), "INFINITE 0.000000");
// console: vsxParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!
%m.setEffectLifeMode("CYCLE", 0);
check("CYCLE with time 0 is refused", %m.getEffectLifeMode(), "INFINITE 0.000000");
%m.setEffectLifeMode("cycle", 2.5);
check("CYCLE 2.5", %m.getEffectLifeMode(), "CYCLE 2.500000");
%m.setEffectLifeMode("STOP");
check("STOP keeps the time", %m.getEffectLifeMode(), "STOP 2.500000");
%m.setEffectLifeMode("nonsense", 4);
check("an unknown mode is INFINITE", %m.getEffectLifeMode(), "INFINITE 0.000000");
%m.effectMode = "kill";
%m.effectTime = -3;
check("the fields", %m.getEffectLifeMode(), "KILL 0.000000");
%m.delete();

$stops = "";
function Recorder::onStopEffect(%this)
{
   $stops = $stops @ %this.tag @ ";";
}
function SelfDeleting::onStopEffect(%this)
{
   $stops = $stops @ "gone;";
   %this.delete();
}

// Stops without waiting call onStopEffect at once; a stopped effect calls nothing.
%s = makeEffect(1, "Recorder");
%s.tag = "s";
%s.stopEffect();
check("stopping a stopped effect calls nothing", $stops, "");
%s.playEffect();
%s.stopEffect(false);
check("stopEffect(false) calls onStopEffect", $stops SPC %s.getIsEffectPlaying(), "s; 0");
%s.delete();
$stops = "";

// An effect that deletes itself in onStopEffect, also on its way to a kill.
%d = makeEffect(1, "SelfDeleting");
%d.playEffect();
%d.stopEffect(false);
check("deleted from its own onStopEffect", isObject(%d) SPC $stops, "0 gone;");
%d = makeEffect(1, "SelfDeleting");
%d.playEffect();
%d.stopEffect(false, true);
check("deleted from onStopEffect of a kill", isObject(%d), 0);
$stops = "";

// Over real ticks: CYCLE restarts, KILL drains and deletes, STOP drains and stops.
$cycle = makeEffect(10, "Recorder");
$cycle.tag = "cycle";
$cycle.setEffectLifeMode("CYCLE", 0.2);
$cycle.playEffect();
$kill = makeEffect(0.2, "Recorder");
$kill.tag = "kill";
$kill.setEffectLifeMode("KILL", 0.2);
$kill.playEffect();
$stop = makeEffect(0.2, "Recorder");
$stop.tag = "stop";
$stop.setEffectLifeMode("STOP", 0);
$stop.playEffect();
$killId = $kill.getId();
// An effect that deletes itself in the onStopEffect its own tick raises.
$selfStop = makeEffect(0.1, "SelfDeleting");
$selfStop.setEffectLifeMode("STOP", 0.1);
$selfStop.playEffect();
$selfStopId = $selfStop.getId();
// A safe delete of a playing effect waits for its particles; a second one meanwhile changes nothing.
$drain = makeEffect(0.2, "Recorder");
$drain.tag = "drain";
$drain.playEffect();
$drainId = $drain.getId();

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if ($tick == 3)
      $killAt3 = isObject($killId) SPC $kill.getIsEffectPlaying();
   if ($tick == 8)
   {
      $drain.safeDelete();
      $drain.safeDelete();
   }
   if ($tick == 9)
      $drainAt9 = isObject($drainId) SPC $drain.getIsEffectPlaying();
   if ($tick == 30)
      finish();
}

function finish()
{
   check("CYCLE keeps playing", $cycle.getIsEffectPlaying(), 1);
   check("KILL was playing at first", $killAt3, "1 1");
   check("KILL deletes the effect once its particles are gone", isObject($killId), 0);
   check("STOP drains and stops", $stop.getIsEffectPlaying() SPC isObject($stop), "0 1");
   check("deleted by its own onStopEffect in a tick", isObject($selfStopId), 0);
   check("a safe delete lets the particles drain first", $drainAt9, "1 1");
   check("and deletes the effect once they are gone", isObject($drainId), 0);
   check("onStopEffect of KILL and STOP, never CYCLE", strstr($stops, "kill;") != -1 && strstr($stops, "stop;") != -1
         && strstr($stops, "cycle") == -1, 1);
   files();
}

// ---- files ---------------------------------------------------------------------------------------------------------
function Recorder::onEffectSaved(%this)
{
   $saved = $saved + 1;
}

function files()
{
   %src = new vsxParticleEffect() { class = "Recorder"; };
   %one = %src.addEmitter();
   %two = %src.addEmitter();
   %one.setEmitterName("Sparks");
   %two.setEmitterName("Smoke");
   %two.setEmitterType("AREA");
   %two.setIntenseParticles(true);
   %two.setBlending(true, "SRC_ALPHA", "ONE");
   %two.selectGraph("speed_base");
   %two.addDataKey(3, 42);
   %src.selectGraph("spin_scale");
   %src.setDataKeyValue(0, -2);
   %src.setEffectLifeMode("CYCLE", 3);
   %src.setEffectCollisionStatus(false);
   %src.playEffect();
   $saved = 0;
   check("saveEffect", %src.saveEffect("files/two.eff"), 1);
   check("onEffectSaved", $saved, 1);
   check("saving stops the effect", %src.getIsEffectPlaying(), 0);

   %dst = new vsxParticleEffect();
   %dst.addEmitter();
   check("loadEffect", %dst.loadEffect("files/two.eff"), 1);
   check("two emitters", %dst.getEmitterCount(), 2);
   %l1 = %dst.getEmitterObject(0);
   %l2 = %dst.getEmitterObject(1);
   check("with their names", %l1.getEmitterName() SPC %l2.getEmitterName(), "Sparks Smoke");
   check("new objects", %l1 != %one && %l2 != %two, 1);
   check("their parent", %l2.getParentEffect(), %dst.getId());
   check("settings", %l2.getEmitterType() SPC %l2.getIntenseParticles() SPC %l2.getBlending(), "AREA 1 1 SRC_ALPHA ONE");
   check("the selection", %l2.getDataKeyCount() SPC %l2.getDataKey(1), "2 3.000000 42.000000");
   %dst.selectGraph("spin_scale");
   check("effect graphs", %dst.getDataKey(0), "0.000000 -2.000000");
   check("life mode", %dst.getEffectLifeMode(), "CYCLE 3.000000");
   check("collision status", %dst.getEffectCollisionStatus(), 0);
   check("stopped", %dst.getIsEffectPlaying(), 0);
   check("effectFile names the file", strstr(%dst.effectFile, "files/two.eff") != -1, 1);

   // One emitter file into another emitter.
   check("saveEmitter", %two.saveEmitter("files/one.emt"), 1);
   %only = %dst.addEmitter();
   check("loadEmitter", %only.loadEmitter("files/one.emt"), 1);
   check("the emitter's settings", %only.getEmitterName() SPC %only.getEmitterType(), "Smoke AREA");
   check("a missing file", %only.loadEmitter("files/none.emt"), 0);
   check("a missing effect file", %dst.loadEffect("files/none.eff"), 0);
   // An emitter file is no effect file.
   check("an emitter file as an effect", %dst.loadEffect("files/one.emt"), 0);

   // An effect named by its field loads when it is added.
   %byField = new vsxParticleEffect() { effectFile = "files/two.eff"; };
   check("effectFile field", %byField.getEmitterCount(), 2);

   // Copies and clones take the emitters along.
   %clone = %src.clone();
   check("a clone has the emitters", %clone.getEmitterCount() SPC %clone.getEmitterObject(1).getEmitterName(), "2 Smoke");
   finishChecks();
}
