// What particles show, as scripts see it: an image-map frame (refused frames keep the previous source), an
// animation, and both through effect files. Runs without a display device; grid.png (64 x 32, 16 x 16 cells) is
// written beside this script by the test.
exec("harness/check.cs");
$pref::VSX::imageMapFixedMaxTextureSize = 256;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
new vsxImageMapDatablock(GridMap) { imageName = "grid.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; };
new vsxAnimationDatablock(Spin) { imageMap = GridMap; animationFrames = "0 1 2 3"; animationTime = 1; animationCycle = true; };

%fx = new vsxParticleEffect();
%em = %fx.addEmitter();
check("setImageMap", %em.setImageMap(GridMap, 7), 1);
check("its name and frame", %em.getImageMapNameFrame(), "GridMap 7");
%fx.moveEffectTo(1, 0.25);
check("particles live", getWord(%fx.moveEffectTo(1, 0.25), 1) > 0, 1);
check("a frame past the last is refused", %em.setImageMap(GridMap, 8), 0);
// console: vsxParticleEmitter::setImageMap() - Invalid Frame #8 for vsxImageMapDatablock Datablock! (GridMap)
check("and keeps the previous source", %em.getImageMapNameFrame(), "GridMap 7");
check("an unknown map is refused", %em.setImageMap(NoMap), 0);
// console: vsxParticleEmitter::setImageMap() - vsxImageMapDatablock Datablock is invalid! (NoMap)

check("saveEffect with an image map", %fx.saveEffect("frame.eff"), 1);
%copy = new vsxParticleEffect();
check("loadEffect", %copy.loadEffect("frame.eff"), 1);
check("the frame comes back through setImageMap", %copy.getEmitterObject(0).getImageMapNameFrame(), "GridMap 7");

check("setAnimationName", %em.setAnimationName(Spin), 1);
check("using the animation", %em.getUsingAnimation() SPC %em.getAnimationName(), "1 Spin");
check("no frame while animated", %em.getImageMapNameFrame(), "");
check("animated particles step ahead", getWord(%fx.moveEffectTo(1, 0.25), 1) > 0, 1);
%fx.playEffect(false);
check("saveEffect with an animation", %fx.saveEffect("anim.eff"), 1);
%anim = new vsxParticleEffect();
check("loadEffect of an animated emitter", %anim.loadEffect("anim.eff"), 1);
%loaded = %anim.getEmitterObject(0);
check("the animation comes back", %loaded.getUsingAnimation() SPC %loaded.getAnimationName(), "1 Spin");
check("and plays", getWord(%anim.moveEffectTo(1, 0.25), 1) > 0, 1);

// A clone of a playing effect writes and reads its live animated particles, each with its own controller.
%anim.moveEffectTo(1, 0.25);
%clone = %anim.clone();
check("a clone of animated particles", isObject(%clone) && %clone.getEmitterObject(0).getUsingAnimation(), 1);
check("plays on", %clone.getIsEffectPlaying(), 1);
finishChecks();
