// Shared settings. Datablocks hold what many objects have in common; objects name them instead of repeating it.

// ---- GUI profiles ---------------------------------------------------------------------------------------------

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 16; fontColor = "230 230 230"; };
// Pictures that follow scene objects: they let the mouse through to the scene window beneath them.
new GuiControlProfile(DemoPictureProfile) { modal = false; };
new GuiControlProfile(DemoViewProfile) { modal = true; };
new GuiControlProfile(DemoScoreProfile) { fontType = "Arial"; fontSize = 24; fontColor = "255 214 90"; modal = false; };
new GuiControlProfile(DemoHelpProfile) {
   fontType = "Arial"; fontSize = 15; fontColor = "235 240 250"; justify = "center"; modal = false;
};
new GuiCursor(DemoCursor) { bitmapName = "art/cursor"; hotSpot = "0 0"; };

// ---- sounds ---------------------------------------------------------------------------------------------------

datablock AudioDescription(DemoMusicLoop) { volume = 0.5; isLooping = true; type = 2; };
datablock AudioDescription(DemoEffect) { volume = 0.8; type = 1; };
datablock AudioProfile(DemoMusic) { filename = "sounds/music.wav"; description = DemoMusicLoop; preload = true; };
datablock AudioProfile(DemoHitSound) { filename = "sounds/hit.wav"; description = DemoEffect; preload = true; };
datablock AudioProfile(DemoBounceSound) { filename = "sounds/bounce.wav"; description = DemoEffect; preload = true; };
datablock AudioProfile(DemoGoalSound) { filename = "sounds/goal.wav"; description = DemoEffect; preload = true; };

// ---- kinds of scene objects -----------------------------------------------------------------------------------
// Graph groups tell the kinds apart: a scene file keeps an object's settings and group, not its script name. The
// walls are cells of the garden's tile layer (scripts/level.cs), which is in the wall group.

$Demo::wallGroup = 1;
$Demo::ballGroup = 2;
$Demo::playerGroup = 3;
$Demo::goalGroup = 4;

datablock vsxSceneObjectDatablock(DemoBall) {
   GraphGroup = 2; Layer = 1; Size = "5 5";
   CollisionActiveSend = true; CollisionActiveReceive = true;
   CollisionPhysicsSend = true; CollisionPhysicsReceive = true;
   CollisionDetectionMode = "CIRCLE"; CollisionResponseMode = "RIGID"; CollisionCallback = true;
   CollisionCircleSuperscribed = false; Friction = 0; Restitution = 1; Damping = 0;
};

datablock vsxSceneObjectDatablock(DemoPlayer) {
   GraphGroup = 3; Layer = 0; Size = "7 7";
   CollisionActiveSend = true; CollisionActiveReceive = true;
   CollisionPhysicsSend = true; CollisionPhysicsReceive = true;
   CollisionDetectionMode = "CIRCLE"; CollisionResponseMode = "RIGID";
   CollisionCircleSuperscribed = false; Friction = 0; Restitution = 0.5; Density = 4; Damping = 2;
};
