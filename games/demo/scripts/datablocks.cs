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
// The start screen and its windows (scripts/menu.cs, scripts/options.cs).
new GuiControlProfile(DemoMenuProfile) { modal = true; };
new GuiControlProfile(DemoBackdropProfile) { opaque = true; fillColor = "28 62 40"; modal = false; };
new GuiControlProfile(DemoTitleProfile) {
   fontType = "Arial"; fontSize = 56; fontColor = "255 214 90"; justify = "center"; modal = false;
};
new GuiControlProfile(DemoLabelProfile) { fontType = "Arial"; fontSize = 18; fontColor = "235 240 250"; modal = false; };
// Controls that take the mouse have modal profiles: the mouse passes through the others.
new GuiControlProfile(DemoSettingProfile) {
   fontType = "Arial"; fontSize = 18; fontColor = "235 240 250"; modal = true;
   fillColor = "230 200 90"; borderColor = "60 50 20"; bevelColorHL = "255 240 170"; bevelColorLL = "120 90 30";
};
// The check box draws its four states from one picture (a bitmap array).
new GuiControlProfile(DemoCheckProfile) {
   fontType = "Arial"; fontSize = 18; fontColor = "235 240 250"; modal = true; bitmap = "art/checkbox";
   tab = true; canKeyFocus = true;
};
// A dialog's full-window root: nothing beneath it takes the mouse while it shows.
new GuiControlProfile(DemoDialogProfile) { modal = true; };
// A button that cannot be pressed now (setActive(false)) shows its text in fontColorNA.
new GuiControlProfile(DemoButtonProfile) {
   fontType = "Arial"; fontSize = 20; fontColor = "20 30 20"; fontColorHL = "0 0 0"; fontColorNA = "150 130 70";
   justify = "center";
   opaque = true; fillColor = "230 200 90"; fillColorHL = "255 230 130"; border = 1; borderColor = "60 50 20";
   borderColorHL = "255 255 255"; tab = true; canKeyFocus = true; modal = true;
};
new GuiControlProfile(DemoFieldProfile) {
   fontType = "Arial"; fontSize = 20; fontColor = "20 20 20"; fontColorHL = "255 255 255"; fontColorSEL = "255 255 255";
   opaque = true; fillColor = "250 250 240"; fillColorHL = "60 90 160"; border = 1; borderColor = "60 50 20";
   cursorColor = "0 0 0"; tab = true; canKeyFocus = true; modal = true;
};
// The windows over the start screen: a framed panel with a title line.
new GuiControlProfile(DemoPanelProfile) {
   opaque = true; fillColor = "44 78 58"; border = 1; borderColor = "230 200 90"; modal = true;
};
new GuiControlProfile(DemoPanelTitleProfile) {
   fontType = "Arial"; fontSize = 20; fontColor = "255 214 90"; justify = "center"; modal = false;
};
// The option tabs: the chosen tab's title shows highlighted.
new GuiControlProfile(DemoTabProfile) {
   fontType = "Arial"; fontSize = 18; fontColor = "200 210 200"; fontColorHL = "255 255 255"; fontColorSEL = "255 214 90";
   opaque = false; fillColor = "44 78 58"; fillColorHL = "70 110 80"; modal = true; tab = true; canKeyFocus = true;
};
// A list draws the row under the mouse and the chosen row in fontColorHL, the chosen one on fillColorHL.
new GuiControlProfile(DemoListProfile) {
   fontType = "Arial"; fontSize = 18; fontColor = "235 240 250"; fontColorHL = "255 214 90";
   fontColorSEL = "20 20 20"; fillColorHL = "70 110 80"; tab = true; canKeyFocus = true; modal = true;
};
new GuiControlProfile(DemoScrollProfile) {
   opaque = true; fillColor = "34 66 48"; border = 1; borderColor = "60 90 70"; modal = true;
};
// The console (scripts/console.cs): a dark panel, the log in a fixed-width-looking small font, the input line.
new GuiControlProfile(DemoConsolePanelProfile) {
   opaque = true; fillColor = "16 24 20"; border = 1; borderColor = "230 200 90"; modal = true;
};
new GuiControlProfile(DemoConsoleProfile) {
   fontType = "Arial"; fontSize = 14; fontColor = "220 230 220"; fontColorHL = "255 214 90"; fontColorNA = "255 120 100";
   modal = true;
};
new GuiControlProfile(DemoConsoleLineProfile) {
   fontType = "Arial"; fontSize = 16; fontColor = "20 20 20"; fontColorHL = "255 255 255"; fontColorSEL = "255 255 255";
   opaque = true; fillColor = "250 250 240"; fillColorHL = "60 90 160"; border = 1; borderColor = "60 50 20";
   cursorColor = "0 0 0"; canKeyFocus = true; modal = true;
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
