// ---- 11. An options dialog --------------------------------------------------------------------------------------

// The preferences, with their defaults; prefs.cs in the player's folder, written by export below, overrides them.
$pref::FirstGame::name = "Player";
$pref::FirstGame::volume = 0.8;
$pref::FirstGame::soundOn = true;
if (isFile("prefs.cs"))
   exec("prefs.cs");

// The sound follows the preferences: the listener's gain is the volume, or 0 with the sound off.
function applySound()
{
   if ($sound)
      alxListenerf("AL_GAIN_LINEAR", $pref::FirstGame::soundOn ? $pref::FirstGame::volume : 0);
}
applySound();

// A dialog is pushed over the screen that shows (pushDialog) and popped again (popDialog). The window's close
// button runs its closeCommand; the window is neither minimized, maximized nor resized here.
new GuiControl(OptionsDialog) {
   profile = DialogProfile; position = "0 0"; extent = "800 600";
   new GuiWindowCtrl(OptionsWindow) {
      profile = WindowProfile; position = "220 140"; extent = "360 300"; text = "Options";
      canMinimize = false; canMaximize = false; resizeWidth = false; resizeHeight = false;
      closeCommand = "cancelOptions();";
      new GuiTextCtrl() { profile = LabelProfile; position = "20 48"; extent = "90 24"; text = "Volume"; };
      new GuiSliderCtrl(VolumeSlider) {
         profile = SliderProfile; position = "120 42"; extent = "210 30"; range = "0 1"; ticks = 9;
      };
      new GuiCheckBoxCtrl(SoundCheck) {
         profile = CheckProfile; position = "20 96"; extent = "200 28"; text = "Sound on";
      };
      new GuiTextCtrl() { profile = LabelProfile; position = "20 150"; extent = "90 24"; text = "Your name"; };
      new GuiTextEditCtrl(NameField) {
         profile = FieldProfile; position = "120 146"; extent = "210 30"; maxLength = 16;
      };
      new GuiButtonCtrl() {
         profile = ButtonProfile; position = "60 236"; extent = "110 36"; text = "OK"; command = "acceptOptions();";
      };
      new GuiButtonCtrl() {
         profile = ButtonProfile; position = "190 236"; extent = "110 36"; text = "Cancel"; command = "cancelOptions();";
      };
   };
};

// The controls show the preferences when the dialog opens ...
function showOptions()
{
   VolumeSlider.setValue($pref::FirstGame::volume);
   SoundCheck.setValue($pref::FirstGame::soundOn);
   NameField.setText($pref::FirstGame::name);
   Canvas.pushDialog(OptionsDialog);
   NameField.makeFirstResponder(true);
   echo("First game: the options");
}

// ... OK keeps what they show and writes it to prefs.cs; Cancel (or the close button) leaves everything as it was.
function acceptOptions()
{
   $pref::FirstGame::volume = VolumeSlider.getValue();
   $pref::FirstGame::soundOn = SoundCheck.getValue();
   if (trim(NameField.getText()) !$= "")
      $pref::FirstGame::name = trim(NameField.getText());
   export("$pref::FirstGame::*", "prefs.cs", false);
   applySound();
   Canvas.popDialog(OptionsDialog);
   echo("First game: options kept for " @ $pref::FirstGame::name);
}

function cancelOptions()
{
   Canvas.popDialog(OptionsDialog);
}
