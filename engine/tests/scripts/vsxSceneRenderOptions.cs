// Rendering options of scene objects from scripts: blending and its factors, the blend colour in its argument
// forms, debug modes, mouse events and attaching GUI controls.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
%o = new vsxSceneObject();

// ---- blending ---------------------------------------------------------------------------------------------------
check("blending at first", %o.getBlending(), "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA");
%o.setBlending(false, ONE, zero);
check("setBlending with both factors", %o.getBlending(), "0 ONE ZERO");
%o.setBlending(true);
check("setBlending resets absent factors", %o.getBlending(), "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA");
// console: vsxSceneObject::setBlending() - Invalid srcBlendFactor 'ADD', defaulting to SRC_ALPHA!
%o.setBlending(true, "ADD");
// console: vsxSceneObject::setBlending() - Invalid dstBlendFactor 'DST_COLOR', defaulting to ONE_MINUS_SRC_ALPHA!
%o.setBlending(true, ONE, DST_COLOR);
check("invalid factors take the defaults", %o.getBlending(), "1 ONE ONE_MINUS_SRC_ALPHA");
%o.setBlendingStatus(false);
check("setBlendingStatus keeps the factors", %o.getBlending(), "0 ONE ONE_MINUS_SRC_ALPHA");
check("getBlendingStatus", %o.getBlendingStatus(), 0);
%o.setSrcBlendFactor(DST_ALPHA);
%o.setDstBlendFactor(SRC_COLOR);
check("setSrcBlendFactor and setDstBlendFactor", %o.getSrcBlendFactor() SPC %o.getDstBlendFactor(),
      "DST_ALPHA SRC_COLOR");
%o.setSrcBlendFactor(NOT_A_FACTOR);
check("an unknown source factor reads back empty", %o.getSrcBlendFactor(), "");

// ---- blend colour -----------------------------------------------------------------------------------------------
%o.setBlendColor("1 0 0");
check("one argument of three elements", %o.getBlendColor(), "1.000000 0.000000 0.000000 1.000000");
%o.setBlendColour(0.5, 0.25, 0.125, 0.5);
check("four arguments", %o.getBlendColour(), "0.500000 0.250000 0.125000 0.500000");
// console: vsxSceneObject::setBlendColour() - Invalid Number of parameters!
%o.setBlendColor(1, 0);
// console: vsxSceneObject::setBlendColour() - Invalid Number of parameters!
%o.setBlendColor("1 0");
check("refused colours change nothing", %o.getBlendColor(), "0.500000 0.250000 0.125000 0.500000");
%o.setBlendAlpha(0.75);
check("setBlendAlpha", %o.getBlendAlpha(), 0.75);
// Colours are not clamped while the object holds them.
%o.setBlendColor(2, -1, 0.5);
check("out-of-range colours", %o.getBlendColor(), "2.000000 -1.000000 0.500000 1.000000");

// ---- debug modes, mouse events ------------------------------------------------------------------------------------
%o.setDebugOn(1, 5);
%p = new vsxSceneObject();
%p.setDebugOn("1 5");
%o.setDebugOff("0 1 2 3 4 5 6 7");
%p.setDebugOff(0, 1, 2, 3, 4, 5, 6, 7);
// console: vsxSceneObject::setDebugOn() - Invalid debug mode specified (9); skipped!
%o.setDebugOn(9);
// console: vsxSceneObject::setDebugOn() - Invalid number of parameters!
%o.setDebugOn("");
// console: vsxSceneObject::setDebugOff() - Invalid debug mode specified (-1); skipped!
%o.setDebugOff(-1);
check("mouse events off at first", %o.getUseMouseEvents(), 0);
%o.setUseMouseEvents(true);
check("setUseMouseEvents", %o.getUseMouseEvents() SPC %o.UseMouseEvents, "1 1");

// ---- attached GUI controls ----------------------------------------------------------------------------------------
new GuiControl(Label);
%groupBefore = Label.getGroup();
// console: vsxSceneObject::attachGui() - Couldn't find GuiControl NoControl!
%o.attachGui(NoControl, Label);
// console: vsxSceneObject::attachGui() - Couldn't find vsxSceneWindow Label!
%o.attachGui(Label, Label);
%o.detachGui();
check("a refused control stays where it was", Label.getGroup(), %groupBefore);

finishChecks();
