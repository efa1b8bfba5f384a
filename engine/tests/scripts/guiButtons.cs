// Buttons as scripts see them: the click from script, the toggle bound to a variable, Command against "onAction",
// "onClick" before the Command, radio groups, captions, the values of the button kinds, and buttons written to a
// screen file and read back. A canvas made with "new" stands in for the root, so that the buttons wake.
exec("harness/check.cs");
$prefs = ".userdata/Corvanta/Vorantforge/";

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "Arial"; fontSize = 12; };
new GuiCanvas(Root);
new GuiControl(Screen) { extent = "640 480"; };
Root.addGuiControl(Screen);

// ---- defaults and fields ----------------------------------------------------------------------------------------

%base = new GuiButtonBaseCtrl();
%push = new GuiButtonCtrl();
check("base caption, type and group", %base.text SPC %base.buttonType SPC %base.groupNum SPC %base.useMouseEvents,
      "Button PushButton -1 0");
check("buttons start active", %base.isActive() @ %push.isActive(), "11");
check("push button: empty caption, 140 x 30", %push.getText() @ "|" @ %push.extent, "|140 30");
%push.buttonType = "ToggleButton";
check("button types by name", %push.buttonType, "ToggleButton");
%push.setText("Go");
check("setText / getText", %push.getText() SPC %push.text, "Go Go");
%base.delete();
%push.delete();

// ---- performClick, Command and "onAction" -------------------------------------------------------------------------

$log = "";
function Clicker::onClick(%this) { $log = $log @ "click "; }
function Clicker::onAction(%this) { $log = $log @ "action "; }
function plain::onAction(%this) { $log = $log @ "plain-action "; }

new GuiButtonCtrl(WithCommand) { class = "Clicker"; command = "$log = $log @ \"command:\" @ $ThisControl @ \" \";"; };
new GuiButtonCtrl(WithoutCommand) { class = "Clicker"; };
Screen.addGuiControl(WithCommand);
Screen.addGuiControl(WithoutCommand);
WithCommand.performClick();
check("onClick runs before the Command, with $ThisControl set", $log, "click command:" @ WithCommand.getId() @ " ");
$log = "";
WithoutCommand.performClick();
check("without a Command: onClick, then onAction", $log, "click action ");
$log = "";
WithCommand.setActive(false);
WithCommand.performClick();
check("an inactive button does nothing on performClick", $log, "");

function Quitter::onClick(%this) { %this.setActive(false); $log = $log @ "off "; }
new GuiButtonCtrl(Quitting) { class = "Quitter"; command = "$log = $log @ \"command \";"; };
Screen.addGuiControl(Quitting);
$log = "";
Quitting.performClick();
check("an onClick that deactivates the button stops the Command", $log, "off ");

function Deleter::onClick(%this) { %this.delete(); $log = $log @ "gone "; }
new GuiButtonCtrl(Deleting) { class = "Deleter"; command = "$log = $log @ \"command \";"; };
Screen.addGuiControl(Deleting);
$log = "";
Deleting.performClick();
check("an onClick that deletes the button ends the click", $log @ isObject(Deleting), "gone 0");

// ---- toggle buttons and their variable ----------------------------------------------------------------------------

$toggle = "1";
new GuiButtonCtrl(Toggle) { buttonType = "ToggleButton"; variable = "$toggle"; };
check("asleep, the variable is not read", Toggle.getValue(), "0");
Screen.addGuiControl(Toggle);
check("waking reads the variable", Toggle.getValue(), "1");
Toggle.performClick();
check("a click turns it off and writes the variable", Toggle.getValue() SPC $toggle, "0 0");
Toggle.performClick();
check("and on again", Toggle.getValue() SPC $toggle, "1 1");
Toggle.performClick();
Toggle.performClick();
check("two more clicks: on, off", $toggle, "1");
Toggle.setValue(0);
check("setValue writes the variable", Toggle.getValue() SPC $toggle, "0 0");
Toggle.setStateOn(true);
check("setStateOn takes the value of a toggle", Toggle.getValue(), "1");
new GuiButtonCtrl(Push);
Screen.addGuiControl(Push);
Push.setStateOn(true);
check("a push button keeps its state", Push.getValue(), "0");
Push.performClick();
check("and a click changes none", Push.getValue(), "0");

// ---- radio groups -------------------------------------------------------------------------------------------------

new GuiControl(Radios) {
   new GuiButtonCtrl(RadioA) { buttonType = "RadioButton"; groupNum = 1; };
   new GuiButtonCtrl(RadioB) { buttonType = "RadioButton"; groupNum = 1; };
   new GuiButtonCtrl(RadioC) { buttonType = "RadioButton"; groupNum = 2; };
   new GuiButtonCtrl(ToggleInGroup) { buttonType = "ToggleButton"; groupNum = 1; };
};
new GuiControl(OtherRadios) {
   new GuiButtonCtrl(RadioD) { buttonType = "RadioButton"; groupNum = 1; };
};
Screen.addGuiControl(Radios);
Screen.addGuiControl(OtherRadios);
RadioC.performClick();
ToggleInGroup.performClick();
RadioD.performClick();
RadioA.performClick();
check("a click turns a radio on", RadioA.getValue(), "1");
RadioB.performClick();
check("and its group's siblings off; other groups, other types and other parents keep theirs",
      RadioA.getValue() @ RadioB.getValue() @ RadioC.getValue() @ ToggleInGroup.getValue() @ RadioD.getValue(),
      "01111");
RadioB.setStateOn(false);
check("setStateOn(false) turns the whole group off", RadioA.getValue() @ RadioB.getValue(), "00");
new GuiControl(Ungrouped) {
   new GuiButtonCtrl(FreeA) { buttonType = "RadioButton"; };
   new GuiButtonCtrl(FreeB) { buttonType = "RadioButton"; };
};
Screen.addGuiControl(Ungrouped);
FreeA.performClick();
FreeB.performClick();
check("radios left at group -1 form one group", FreeA.getValue() @ FreeB.getValue(), "01");

// ---- captions from the language table ----------------------------------------------------------------------------

function writeButtonLanguage(%name, %strings)
{
   %f = new FileObject();
   %f.openForWrite("lang/" @ %name);
   %f.close();
   %f.delete();
   %path = findFirstFile("*/lang/" @ %name);
   %s = new FileStreamObject();
   %s.open(%path, "Write");
   %n = getFieldCount(%strings);
   for (%i = 0; %i < %n; %i++)
      %s.writeString(getField(%strings, %i));
   %s.delete();
   return %path;
}
%strings = new LangTable();
%strings.addLanguage(writeButtonLanguage("buttons-en.lng", "Zero" TAB "One" TAB "Two"), "English");
$I18N::Strings = %strings;
new GuiControl(Localised) { langTableMod = "Strings"; };
new GuiButtonCtrl(LocalButton) { text = "Before"; };
Localised.addGuiControl(LocalButton);
Screen.addGuiControl(Localised);
$unsetId = -1;
LocalButton.setTextID("unsetId");
check("an unset id leaves the caption", LocalButton.getText() SPC LocalButton.textID, "Before ");
$twoId = 2;
LocalButton.setTextID("twoId");
check("a set id takes the table's string", LocalButton.getText() SPC LocalButton.textID, "Two twoId");
$missingId = 9;
LocalButton.setTextID("missingId");
check("an id the table lacks leaves the caption", LocalButton.getText(), "Two");

// ---- check boxes and sliders ---------------------------------------------------------------------------------------

new GuiCheckBoxCtrl(Box) { variable = "$box"; };
Screen.addGuiControl(Box);
check("a check box is a toggle, 140 x 30, captioned \"Button\"", Box.buttonType SPC Box.extent SPC Box.getText(),
      "ToggleButton 140 30 Button");
Box.performClick();
check("a click checks it", Box.getValue() SPC $box, "1 1");
new GuiCheckBoxCtrl(Tristate) { useInactiveState = true; };
Screen.addGuiControl(Tristate);
Tristate.setStateOn(-1);
check("the inactive state reads -1", Tristate.getValue() SPC Tristate.isActive(), "-1 0");
Tristate.performClick();
check("its action has no active test: inactive goes on", Tristate.getValue(), "1");
Tristate.setStateOn("FALSE");
check("setStateOn(\"FALSE\") is off and active", Tristate.getValue(), "0");
new GuiRadioCtrl(Radio);
check("a radio control is a radio", Radio.buttonType, "RadioButton");

new GuiSliderCtrl(Slider) { range = "0 10"; ticks = 4; value = 20; variable = "$slider"; altCommand = "$alt++;"; };
check("a slider asleep keeps the value it was given", Slider.getValue(), 20);
Screen.addGuiControl(Slider);
check("waking clamps it, quietly", Slider.getValue() SPC $alt, "10 ");
Slider.setValue(2.5);
check("setValue: the value, the variable and AltCommand", Slider.getValue() SPC $slider SPC $alt, "2.5 2.5 1");
Slider.setValue(-3);
check("clamped below", Slider.getValue(), 0);

// ---- saved and loaded like a screen file --------------------------------------------------------------------------

new GuiControl(SavedScreen) {
   new GuiButtonCtrl(SavedPush) { text = "Play"; command = "startGame();"; accelerator = "p"; };
   new GuiButtonCtrl(SavedRadio) { buttonType = "RadioButton"; groupNum = 3; useMouseEvents = true; text = "Mode"; };
   new GuiBitmapButtonTextCtrl(SavedBitmap) { bitmap = "art/play"; text = "Play"; };
   new GuiCheckBoxCtrl(SavedBox) { useInactiveState = true; };
   new GuiIconButtonCtrl(SavedIcon) { iconBitmap = "art/icon"; iconLocation = "Right"; textLocation = "Center";
      textMargin = 7; buttonMargin = "2 3"; sizeIconToButton = true; };
   new GuiToolboxButtonCtrl(SavedTool) { normalBitmap = "art/tool"; };
   new GuiBorderButtonCtrl(SavedBorder);
   new GuiSliderCtrl(SavedSlider) { range = "-1 1"; ticks = 3; value = 0.25; };
};
check("written", SavedScreen.save("buttons.gui"), 1);
SavedScreen.delete();
check("read back", exec($prefs @ "buttons.gui"), 1);
check("push button fields", SavedPush.getClassName() SPC SavedPush.getText() SPC SavedPush.command SPC
      SavedPush.accelerator, "GuiButtonCtrl Play startGame(); p");
check("radio fields", SavedRadio.buttonType SPC SavedRadio.groupNum SPC SavedRadio.useMouseEvents SPC
      SavedRadio.text, "RadioButton 3 1 Mode");
check("bitmap text button", SavedBitmap.getClassName() SPC SavedBitmap.bitmap SPC SavedBitmap.getText(),
      "GuiBitmapButtonTextCtrl art/play Play");
check("check box", SavedBox.useInactiveState, 1);
check("icon button", SavedIcon.iconBitmap SPC SavedIcon.iconLocation SPC SavedIcon.textLocation SPC
      SavedIcon.textMargin SPC SavedIcon.buttonMargin SPC SavedIcon.sizeIconToButton,
      "art/icon Right Center 7 2 3 1");
check("toolbox button", SavedTool.normalBitmap SPC SavedTool.loweredBitmap SPC SavedTool.buttonType,
      "art/tool sceneeditor/client/images/buttondown RadioButton");
check("border button", SavedBorder.getClassName() SPC SavedBorder.extent, "GuiBorderButtonCtrl 64 64");
check("slider", SavedSlider.range SPC SavedSlider.ticks SPC SavedSlider.value, "-1.000 1.000 3 0.25");
%file = new FileObject();
%file.openForRead($prefs @ "buttons.gui");
%text = "";
while (!%file.isEOF())
   %text = %text @ %file.readLine() @ "\n";
%file.close();
check("the type is written by name", strstr(%text, "buttonType = \"RadioButton\";") > 0, 1);

finishChecks();
