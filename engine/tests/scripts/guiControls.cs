// GUI controls without a window: profiles and what they inherit, control trees with their callbacks, sizing rules,
// hit tests, positions, and the text and bitmap controls' values. A canvas made with "new" (not the one a game
// makes with createCanvas) stands in for the root, so that controls wake and sleep.
exec("harness/check.cs");

// ---- profiles -------------------------------------------------------------------------------------------------

new GuiControlProfile(EarlyProfile) { fontSize = 9; };
new GuiControlProfile(GuiDefaultProfile) {
   tab = true; opaque = true; fillColor = "1 2 3 4"; border = 2; fontType = "Arial"; fontSize = 14;
   fontColor = "10 20 30"; justify = "center"; modal = true; mouseOverSelected = true; textOffset = "3 4";
};
new GuiControlProfile(LateProfile) { fontSize = 20; };
new GuiControlProfile(GuiTextProfile) { fontSize = 11; };

check("declared before the default: cleared", EarlyProfile.opaque SPC EarlyProfile.border SPC EarlyProfile.fillColor,
      "0 0 0 0 0 0");
check("declared after the default: a copy", LateProfile.opaque SPC LateProfile.border SPC LateProfile.fillColor SPC
      LateProfile.justify SPC LateProfile.textOffset, "1 2 1 2 3 4 center 3 4");
check("own settings override the copy", LateProfile.fontSize, 20);
check("mouseOverSelected is not copied", LateProfile.mouseOverSelected, 0);
check("fontColor is fontColors[0]", LateProfile.fontColors[0], "10 20 30 255");
LateProfile.fontColors[0] = "7 8 9 10";
check("and the other way round", LateProfile.fontColor, "7 8 9 10");
LateProfile.fontColorLinkHL = "1 1 1 1";
check("fontColorLinkHL is fontColors[5]", LateProfile.fontColors[5], "1 1 1 1");
check("profiles join GuiDataGroup", LateProfile.getGroup().getName(), "GuiDataGroup");
check("borderThickness starts at 1", EarlyProfile.borderThickness, 1);

// ---- a tree under a stand-in root -------------------------------------------------------------------------------

$trace = "";
function TraceCtrl::onWake(%this) { $trace = $trace @ "wake:" @ %this.getName() @ " "; }
function TraceCtrl::onSleep(%this) { $trace = $trace @ "sleep:" @ %this.getName() @ " "; }
function TraceText::onWake(%this) { $trace = $trace @ "wake:" @ %this.getName() @ " "; }
function TraceText::onSleep(%this) { $trace = $trace @ "sleep:" @ %this.getName() @ " "; }

new GuiCanvas(Root);
%a = new GuiControl(A) {
   class = "TraceCtrl"; position = "10 20"; extent = "200 100";
   new GuiControl(A1) { class = "TraceCtrl"; position = "5 6"; extent = "50 40"; };
   new GuiTextCtrl(A2) { class = "TraceText"; profile = "LateProfile"; text = "label"; };
};
check("new controls are asleep", A.isAwake() @ A1.isAwake(), "00");
check("a tree outside any canvas sits in GuiGroup", A.getGroup().getName(), "GuiGroup");
check("children are members", A.getCount() SPC A1.getParent() SPC A.getParent(), "2 " @ A.getId() @ " 0");
Root.addGuiControl(A);
check("children wake before their parent", $trace, "wake:A1 wake:A2 wake:A ");
check("all awake", A.isAwake() @ A1.isAwake() @ A2.isAwake(), "111");
check("GuiControl is a container", A.isContainer SPC A2.isContainer, "1 0");
check("a missing profile is the class's or the default", A.profile SPC A2.profile, "GuiDefaultProfile LateProfile");
check("global position", A1.getGlobalPosition(), "15 26");
check("global centre", A1.getGlobalCenter(), "40 46");

new GuiTextCtrl(OwnClass);
OwnClass.setProfile(NoSuchProfile);
check("setProfile with no such profile changes nothing", OwnClass.profile, "");
Root.addGuiControl(OwnClass);
check("GuiTextCtrl finds GuiTextProfile", OwnClass.profile, "GuiTextProfile");
// A Profile field naming no profile takes the default, and says so once, naming the profile and the control.
new GuiTextCtrl(Misspelt) { profile = "GuiTextProfil"; };
// console: GuiControl - Misspelt (GuiTextCtrl): the profile "GuiTextProfil" does not exist; GuiDefaultProfile is used instead.
check("a missing named profile is the default", Misspelt.profile, "GuiDefaultProfile");
Misspelt.profile = "NoSuchProfile";
// console: GuiControl - Misspelt (GuiTextCtrl): the profile "NoSuchProfile" does not exist; GuiDefaultProfile is used instead.
Misspelt.profile = "LateProfile";
check("a profile that exists is taken", Misspelt.profile, "LateProfile");
Misspelt.delete();
// A class without "Ctrl" in its name looks for its whole name followed by "Profile".
new GuiControl(Plain);
Root.addGuiControl(Plain);
check("GuiControl finds GuiControlProfile or the default", Plain.profile, "GuiDefaultProfile");

$trace = "";
A.getParent().remove(A);
check("removing puts the tree to sleep, children first", $trace, "sleep:A1 sleep:A2 sleep:A ");
Root.addGuiControl(A);

// A control cannot hold itself or one of its parents.
// console: GuiControl::addObject - A cannot hold itself or one of its parents.
A1.addGuiControl(A);
check("no cycle through a descendant", A.getParent() SPC A1.getCount(), Root.getId() SPC 0);
A.addGuiControl(A);
check("no cycle through itself", A.getCount(), 2);
A.addGuiControl(NoSuchControl);
A.addGuiControl(EarlyProfile);
check("only controls are added", A.getCount(), 2);

// ---- a failed wake ----------------------------------------------------------------------------------------------

// A bitmap-border control needs eight pieces in its profile's bitmap; this profile has no bitmap at all.
new GuiControlProfile(NoPiecesProfile) { border = -1; };
%holder = new GuiControl() {
   new GuiControl(BeforeBorder);
   new GuiBitmapBorderCtrl(BorderCtrl) { profile = "NoPiecesProfile"; };
   new GuiControl(AfterBorder);
};
// console: GuiControl::awaken: failed onWake for obj: BorderCtrl
Root.addGuiControl(%holder);
check("a control that fails to wake is deleted", isObject(BorderCtrl), 0);
check("its siblings wake", BeforeBorder.isAwake() @ AfterBorder.isAwake() @ %holder.getCount(), "112");

// ---- sizing rules -------------------------------------------------------------------------------------------------

// Each case: horizontal rule, vertical rule, child position and extent; parent 100 x 50 grows to 160 x 90.
%rules[0] = "right bottom 10 10 20 10"    TAB "10 10 20 10";
%rules[1] = "width height 10 10 20 10"    TAB "10 10 80 50";
%rules[2] = "left top 10 10 20 10"        TAB "70 50 20 10";
%rules[3] = "center center 10 10 20 10"   TAB "70 40 20 10";
%rules[4] = "relative relative 10 10 20 10" TAB "16 18 32 18";
for (%i = 0; %i < 5; %i++)
{
   %in = getField(%rules[%i], 0);
   %p = new GuiControl() { extent = "100 50"; };
   %c = new GuiControl() { HorizSizing = getWord(%in, 0); VertSizing = getWord(%in, 1);
                           position = getWords(%in, 2, 3); extent = getWords(%in, 4, 5); };
   %p.addGuiControl(%c);
   %p.resize(0, 0, 160, 90);
   check("sizing " @ getWords(%in, 0, 1), %c.getPosition() SPC %c.getExtent(), getField(%rules[%i], 1));
   %p.delete();
}

// "center" floors the half: a parent narrower than the child gives a negative position.
%p = new GuiControl() { extent = "100 50"; };
%c = new GuiControl() { HorizSizing = "center"; extent = "25 10"; position = "3 3"; };
%p.addGuiControl(%c);
%p.resize(0, 0, 20, 50);
check("center floors", %c.getPosition(), "-3 3");
%p.delete();

// "relative" inside a parent whose old size is 0 keeps its place; large values do not overflow.
%p = new GuiControl() { minExtent = "0 0"; extent = "0 100000"; };
%c = new GuiControl() { HorizSizing = "relative"; VertSizing = "relative"; position = "7 50000"; extent = "9 30000"; };
%p.addGuiControl(%c);
%p.resize(0, 0, 50, 200000);
check("relative from zero and in 64 bits", %c.getPosition() SPC %c.getExtent(), "7 100000 9 60000");
%p.delete();

// A child never becomes smaller than its minimum extent.
%p = new GuiControl() { extent = "100 100"; };
%c = new GuiControl() { HorizSizing = "width"; minExtent = "30 2"; extent = "50 10"; };
%p.addGuiControl(%c);
%p.resize(0, 0, 60, 100);
check("minimum extent holds", %c.getExtent(), "30 10");
%p.delete();

%small = new GuiControl() { minExtent = "40 30"; extent = "10 10"; };
check("registration raises the extent to the minimum", %small.getExtent(), "40 30");
check("minimum extent", %small.getMinExtent(), "40 30");
%small.setPosition(5, 6);
check("setPosition moves without a resize", %small.getPosition() SPC %small.getExtent(), "5 6 40 30");
%small.setExtent(8, 8);
check("setExtent resizes (and keeps the minimum)", %small.getExtent(), "40 30");
%small.setExtent(50, 60);
%small.setCenter(100, 100);
check("centre", %small.getPosition() SPC %small.getCenter(), "75 70 100 100");
%small.delete();

// ---- hit tests --------------------------------------------------------------------------------------------------

new GuiControlProfile(GlassProfile) { modal = false; };
%p = new GuiControl(HitRoot) { extent = "100 100";
   new GuiControl(Under) { position = "0 0"; extent = "50 50"; };
   new GuiControl(Glass) { profile = "GlassProfile"; position = "0 0"; extent = "50 50";
      new GuiControl(InGlass) { position = "30 30"; extent = "10 10"; };
   };
};
Root.addGuiControl(%p);
check("point in control (parent coordinates)", Under.pointInControl(49, 49) @ Under.pointInControl(50, 10), "10");
check("a modal child inside glass is hit", HitRoot.findHitControl(35, 35), InGlass.getId());
check("glass lets the hit through to the control beneath", HitRoot.findHitControl(5, 5), Under.getId());
check("no child: the control itself", HitRoot.findHitControl(80, 80), HitRoot.getId());
Under.setVisible(false);
check("hidden controls are not hit", HitRoot.findHitControl(5, 5), HitRoot.getId());
%p.delete();

// ---- text control ----------------------------------------------------------------------------------------------

new GuiControlProfile(AutoProfile) { fontType = "Arial"; fontSize = 14; autoSizeWidth = true; autoSizeHeight = true; };
new GuiTextCtrl(Auto) { profile = "AutoProfile"; text = "Hello"; };
Root.addGuiControl(Auto);
check("auto size: text width by font height + 4", getWord(Auto.getExtent(), 0) > 20 && getWord(Auto.getExtent(), 1) > 14, 1);
%w = getWord(Auto.getExtent(), 0);
Auto.setText("Hello Hello");
check("auto size follows the text", getWord(Auto.getExtent(), 0) > %w, 1);
check("text field reads the shown text", Auto.text SPC Auto.getValue(), "Hello Hello Hello Hello");

%long = "";
for (%i = 0; %i < 200; %i++)
   %long = %long @ "0123456789";
Auto.setText(%long);
check("text keeps its first 1024 bytes", strlen(Auto.getValue()), 1024);
// A two-byte character that straddles byte 1024 is not cut in two.
Auto.setText(getSubStr(%long, 0, 1023) @ "\xc3\xa9" @ "tail");
check("no character is cut in two", strlen(Auto.getValue()), 1023);

$labelVar = "abcdefghijklm";
new GuiTextCtrl(Bound) { profile = "LateProfile"; variable = "$labelVar"; maxLength = 10; };
Root.addGuiControl(Bound);
check("waking takes maxLength bytes of the variable", Bound.getValue(), "abcdefghij");
Bound.setText("abcdefghijklm");
check("setText takes the whole text", Bound.getValue(), "abcdefghijklm");
check("and sets the variable", $labelVar, "abcdefghijklm");
new GuiTextCtrl(Sleepy);
Sleepy.setText("ignored");
check("setText without a profile does nothing", Sleepy.getValue(), "");

$textIdVar = "";
Bound.setTextID("textIdVar");
check("setTextID with an unset variable changes nothing", Bound.textID SPC Bound.getValue(), " abcdefghijklm");

// ---- control text from a language table ------------------------------------------------------------------------

// A language file of length-prefixed strings in the user folder; its path as the resource manager knows it.
function writeGuiLanguage(%name, %strings)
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

%menuEnglish = writeGuiLanguage("menu-en.lng", "Start" TAB "Options" TAB "Quit");
%menuFrench = writeGuiLanguage("menu-fr.lng", "Jouer" TAB "Options");
%menu = new LangTable();
%menu.addLanguage(%menuEnglish, "English");
%menu.addLanguage(%menuFrench, "French");
// The table is named by a variable; the control's name for it has its other characters folded into one "_".
$I18N::Main_Menu = %menu;
$startTextId = 0;
$quitTextId = 2;
$missingTextId = 9;

// The control that names the table is a parent: its children look the table up through it.
new GuiControl(MenuPanel) {
   langTableMod = "Main Menu"; extent = "200 100";
   new GuiTextCtrl(StartLabel) { profile = "LateProfile"; textID = "startTextId"; text = "untranslated"; };
   new GuiTextCtrl(QuitLabel) { profile = "LateProfile"; text = "untranslated"; };
};
Root.addGuiControl(MenuPanel);
check("waking looks the text id up in the parent's table", StartLabel.getValue(), "Start");
QuitLabel.setTextID("quitTextId");
check("setTextID takes the table's string", QuitLabel.textID SPC QuitLabel.getValue(), "quitTextId Quit");
QuitLabel.setTextID("missingTextId");
check("an id the table lacks leaves the text", QuitLabel.getValue(), "Quit");
%menu.setCurrentLanguage(1);
StartLabel.setTextID("startTextId");
QuitLabel.setTextID("quitTextId");
check("the current language, then the default one", StartLabel.getValue() SPC QuitLabel.getValue(), "Jouer Quit");

// A name whose variable is unset, or names something that is not a language table, gives no text.
$notATable = new ScriptObject();
$I18N::Not_A_Table = $notATable;
new GuiTextCtrl(NoTableLabel) { profile = "LateProfile"; langTableMod = "No table"; text = "kept"; };
new GuiTextCtrl(WrongTableLabel) { profile = "LateProfile"; langTableMod = "Not-a-table"; text = "kept"; };
Root.addGuiControl(NoTableLabel);
Root.addGuiControl(WrongTableLabel);
NoTableLabel.setTextID("startTextId");
WrongTableLabel.setTextID("startTextId");
check("no table, or not a table", NoTableLabel.getValue() SPC WrongTableLabel.getValue(), "kept kept");

// ---- bitmap control --------------------------------------------------------------------------------------------

new GuiBitmapCtrl(Pic) { bitmap = ""; wrap = true; };
check("bitmap field", Pic.bitmap, "");
Pic.setBitmap("no/such/picture");
check("a bitmap that does not load keeps its name", Pic.bitmap, "no/such/picture");

finishChecks();
