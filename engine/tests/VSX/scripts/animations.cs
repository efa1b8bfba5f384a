// What scripts see of animated sprites: the animation callbacks (onAnimationStart, onAnimationEnd once per
// finished animation, onFrameChange with the frame-list index) tick by tick, the animationName field, and the
// sprite's script methods. strip.png (64 x 16, four 16 x 16 frames) is written beside this script by the test.
exec("harness/check.cs");
$timeAdvance = 32;
$pref::VSX::imageMapFixedMaxTextureSize = 256;

new vsxImageMapDatablock(StripMap) { imageName = "strip.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; };
// 0.2 s over four frames: a frame every 0.05 s, so that 32 ms ticks never land on a frame's edge.
new vsxAnimationDatablock(Spin) { imageMap = StripMap; animationTime = 0.2; };
new vsxAnimationDatablock(Once) { imageMap = StripMap; animationTime = 0.2; animationCycle = false; };
new vsxAnimationDatablock(Backward) { imageMap = StripMap; animationTime = 0.2; animationFrames = "3 2 1 0";
                                      animationReverse = true; };

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);

$log = "";
function Watched::onAnimationStart(%this) { $log = $log @ "start "; }
function Watched::onAnimationEnd(%this) { $log = $log @ "end "; }
function Watched::onFrameChange(%this, %frame) { $log = $log @ %frame @ " "; }

// The field set inside new {} plays the animation, but no script runs for an object that is not there yet.
$sprite = new vsxAnimatedSprite() { class = "Watched"; animationName = "Spin"; };
check("the field plays the animation", $sprite.getAnimationName(), "Spin");
check("the field reads the animation", $sprite.animationName, "Spin");
check("no callback inside new", $log, "");
check("getAnimation", $sprite.getAnimation(), "Spin");
check("not finished", $sprite.getIsAnimationFinished(), 0);
$sprite.setFrameChangeCallback(true);

$silent = new vsxAnimatedSprite() { class = "Watched"; };
check("a new sprite plays nothing", $silent.getAnimationName(), "");
check("a new sprite is finished", $silent.getIsAnimationFinished(), 1);

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if (isFunction("atTick" @ $tick))
      call("atTick" @ $tick);
}

// Ticks 1 to 7 put the time at 0.032 .. 0.224 s: frames 0 1 1 2 3 3 0 (the last after the wrap).
function atTick7()
{
   check("frame changes over seven ticks", $log, "1 2 3 0 ");
   check("frame after seven ticks", $sprite.getAnimationFrame(), 0);
   checkNear("time wraps into the pass", $sprite.getAnimationTime(), "0.024", 0.0001);
   $log = "";
   check("playAnimation starts a one-shot animation", $sprite.playAnimation("Once"), 1);
   check("onAnimationStart", $log, "start ");
   $log = "";
}

// Once finishes in the update of its seventh tick (tick 14) and says so in the next one.
function atTick14()
{
   check("one-shot frames", $log, "1 2 3 ");
   check("finished", $sprite.getIsAnimationFinished(), 1);
   check("resting on the last frame", $sprite.getAnimationFrame(), 3);
}

function atTick15()
{
   check("onAnimationEnd one tick later", $log, "1 2 3 end ");
}

function atTick17()
{
   check("onAnimationEnd only once", $log, "1 2 3 end ");
   $log = "";
   // A refused play after the end: the end is told again at the next tick.
   check("a refused play", $sprite.playAnimation("Nothing"), 0);
}

function atTick18()
{
   check("end told again after a refused play", $log, "end ");
   $log = "";
   // An explicit start frame, then the field with a name that names nothing: the animation goes on.
   $sprite.playAnimation("Backward", false, 2);
   check("explicit start frame", $sprite.getAnimationFrame(), 2);
   $sprite.animationName = "Nothing";
   check("a bad name keeps the animation", $sprite.getAnimationName(), "Backward");
   $sprite.setAnimationFrame(1);
   check("setAnimationFrame", $sprite.getAnimationFrame(), 1);
   $sprite.setAnimationFrame(-1);
   $log = "";
}
// console: vsxAnimationController::playAnimation() - Invalid vsxAnimationDatablock datablock (Nothing)
// console: vsxAnimationController::playAnimation() - Invalid vsxAnimationDatablock datablock (Nothing)
// console: vsxAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#-1 of 3 in Backward)

// Backward from 0.05 s (frame 1): the next tick reaches 0.018 s (frame 0), the one after wraps round to 0.186 s.
function atTick19()
{
   check("backward frames", $log, "0 ");
   $sprite.setFrameChangeCallback(false);
}

function atTick21()
{
   check("no frame changes while the callback is off", $log, "0 ");
   check("the frame went on changing", $sprite.getAnimationFrame(), 3);
   $sprite.delete();
   finishChecks();
}
