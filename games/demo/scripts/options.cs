// The options window: sound volume (heard at once) and sound on or off, the window size, and the keys. What is set
// here is kept in the preferences ("prefs.cs" in the player's own folder), read again at the next start.

// The preferences the game keeps, with their defaults (the sound's are in scripts/play.cs); prefs.cs, when there
// is one, overrides them.
$pref::Demo::playerName = "Player";
$Demo::prefsFile = "prefs.cs";

function demoLoadPrefs()
{
   if (isFile($Demo::prefsFile))
      exec($Demo::prefsFile);
   // Whatever the file held, the values stay in range.
   $pref::Demo::volume = mClamp($pref::Demo::volume, 0, 1);
   $pref::Demo::soundOn = $pref::Demo::soundOn ? true : false;
   if (trim($pref::Demo::playerName) $= "")
      $pref::Demo::playerName = "Player";
}

function demoSavePrefs()
{
   export("$pref::Demo::*", $Demo::prefsFile, false);
   export("$pref::Video::windowedRes", $Demo::prefsFile, true);
}

// The sizes the window may take; the game is drawn for 800 x 600 and scales to the others.
$Demo::windowSizes = "640 480" TAB "800 600" TAB "1024 768";

new GuiControl(DemoOptionsDialog) {
   profile = DemoDialogProfile; position = "0 0"; extent = "800 600";
   new GuiControl() {
      profile = DemoPanelProfile; position = "190 130"; extent = "420 340";
      new GuiTextCtrl() { profile = DemoPanelTitleProfile; position = "0 6"; extent = "420 26"; text = "Options"; };
      new GuiTabBookCtrl(DemoOptionsTabs) {
         profile = DemoTabProfile; position = "12 34"; extent = "396 244"; TabHeight = 28; MinTabWidth = 100;
         new GuiTabPageCtrl() { profile = DemoTabProfile; text = "Sound";
            new GuiTextCtrl() { profile = DemoLabelProfile; position = "20 30"; extent = "120 24"; text = "Volume"; };
            new GuiSliderCtrl(DemoVolumeSlider) {
               profile = DemoSettingProfile; position = "120 28"; extent = "240 30"; range = "0 1"; ticks = 9;
               altCommand = "demoVolumeMoved();";
            };
            new GuiCheckBoxCtrl(DemoSoundCheck) {
               profile = DemoCheckProfile; position = "20 80"; extent = "200 28"; text = "Sound on";
               command = "demoSoundSwitched();";
            };
         };
         new GuiTabPageCtrl() { profile = DemoTabProfile; text = "Window";
            new GuiTextCtrl() { profile = DemoLabelProfile; position = "20 30"; extent = "120 24"; text = "Window size"; };
            new GuiPopUpMenuCtrl(DemoSizeMenu) {
               profile = DemoFieldProfile; position = "150 28"; extent = "160 28"; command = "demoSizeChosen();";
            };
         };
         new GuiTabPageCtrl() { profile = DemoTabProfile; text = "Keys";
            new GuiScrollCtrl() {
               profile = DemoScrollProfile; position = "10 10"; extent = "376 190"; hScrollBar = "alwaysOff";
               vScrollBar = "dynamic";
               new GuiTextListCtrl(DemoKeyList) {
                  profile = DemoListProfile; position = "0 0"; extent = "356 20"; columns = "6 170"; fitParentWidth = true;
               };
            };
         };
      };
      new GuiButtonCtrl(DemoOptionsOk) {
         profile = DemoButtonProfile; position = "160 290"; extent = "100 36"; text = "OK"; command = "demoCloseOptions();";
      };
   };
};

function demoShowOptions()
{
   DemoVolumeSlider.setValue($pref::Demo::volume);
   DemoSoundCheck.setValue($pref::Demo::soundOn);
   DemoSizeMenu.clear();
   %current = getWords($pref::Video::windowedRes, 0, 1);
   for (%i = 0; %i < getFieldCount($Demo::windowSizes); %i++)
   {
      %size = getField($Demo::windowSizes, %i);
      DemoSizeMenu.add(getWord(%size, 0) @ " x " @ getWord(%size, 1), %i);
      if (%size $= %current)
         DemoSizeMenu.setSelected(%i);
   }
   demoFillKeyList();
   DemoOptionsTabs.selectPage(0);
   Canvas.pushDialog(DemoOptionsDialog);
   DemoOptionsOk.makeFirstResponder(true);
   echo("Demo: the options window");
}

function demoCloseOptions()
{
   echo("Demo: options kept: volume " @ $pref::Demo::volume @ ", sound " @ ($pref::Demo::soundOn ? "on" : "off"));
   demoSavePrefs();
   Canvas.popDialog(DemoOptionsDialog);
   DemoOptionsButton.makeFirstResponder(true);
}

// The volume is heard while the slider moves.
function demoVolumeMoved()
{
   $pref::Demo::volume = DemoVolumeSlider.getValue();
   demoApplySound();
}

function demoSoundSwitched()
{
   $pref::Demo::soundOn = DemoSoundCheck.getValue() ? true : false;
   demoApplySound();
}

function demoSizeChosen()
{
   %size = getField($Demo::windowSizes, DemoSizeMenu.getSelected());
   if (%size $= "" || %size $= getWords($pref::Video::windowedRes, 0, 1))
      return;
   $pref::Video::windowedRes = %size SPC 32;
   if (!setScreenMode(getWord(%size, 0), getWord(%size, 1), 32, false))
      echo("Demo: the window could not take the size " @ %size);
}

// The key list shows what the game's action map binds.
function demoFillKeyList()
{
   DemoKeyList.clear();
   %rows = "Arrows or W A S D" TAB "Move the critter" NL
           "Mouse click" TAB "Run to the point" NL
           "F5" TAB "Save the game" NL
           "F9" TAB "Load the game" NL
           "Escape" TAB "Back to the start screen" NL
           "Tab, Return" TAB "Move between buttons, press" NL
           "~ (left of 1)" TAB "Open or close the console";
   for (%i = 0; %i < getRecordCount(%rows); %i++)
      DemoKeyList.addRow(%i, getRecord(%rows, %i));
}
