// ---- 9. Profiles for the menus ------------------------------------------------------------------------------------

// The start menu's backdrop fills the window; the title and labels let the mouse through (modal = false).
new GuiControlProfile(MenuProfile) { modal = true; opaque = true; fillColor = "24 36 52"; };
new GuiControlProfile(TitleProfile) {
   fontType = "Arial"; fontSize = 48; fontColor = "255 214 90"; justify = "center"; modal = false;
};
new GuiControlProfile(LabelProfile) { fontType = "Arial"; fontSize = 18; fontColor = "230 230 230"; modal = false; };

// A button fills itself in fillColor and outlines itself in borderColor (border = 1); under the mouse its text
// takes fontColorHL, and held down it fills in fillColorHL inside borderColorHL.
new GuiControlProfile(ButtonProfile) {
   fontType = "Arial"; fontSize = 20; fontColor = "20 30 20"; fontColorHL = "0 0 0"; justify = "center";
   opaque = true; fillColor = "230 200 90"; fillColorHL = "255 230 130";
   border = 1; borderColor = "60 50 20"; borderColorHL = "255 255 255";
   tab = true; canKeyFocus = true; modal = true;
};

// A text field fills itself in fillColor, and in fillColorHL while it has the keyboard; selected text shows in
// fontColorHL on fontColorSEL; the text cursor is cursorColor.
new GuiControlProfile(FieldProfile) {
   fontType = "Arial"; fontSize = 20; fontColor = "20 20 20"; fontColorHL = "255 255 255"; fontColorSEL = "60 90 160";
   opaque = true; fillColor = "250 250 240"; fillColorHL = "255 246 200"; border = 1; borderColor = "60 50 20";
   cursorColor = "0 0 0"; tab = true; canKeyFocus = true; modal = true;
};

// Pictures cut into pieces (bitmap arrays, drawn by tools/make-gui-art.py): the check box's four states, the
// slider's track and thumb, and the window's 23 frame pieces. The window fills its inside in fillColor.
new GuiControlProfile(CheckProfile) {
   fontType = "Arial"; fontSize = 18; fontColor = "230 230 230"; bitmap = "art/checkbox";
   tab = true; canKeyFocus = true; modal = true;
};
new GuiControlProfile(SliderProfile) { bitmap = "art/slider"; modal = true; };
new GuiControlProfile(WindowProfile) {
   fontType = "Arial"; fontSize = 18; fontColor = "20 30 20"; justify = "left"; textOffset = "8 3";
   bitmap = "art/window"; opaque = true; fillColor = "44 78 58"; modal = true;
};

// A dialog's full-window root: nothing beneath it takes the mouse while it shows.
new GuiControlProfile(DialogProfile) { modal = true; };

// The high-score list: one row per score.
new GuiControlProfile(ListProfile) {
   fontType = "Arial"; fontSize = 18; fontColor = "230 230 230"; fontColorHL = "255 214 90";
   fillColorHL = "70 110 80"; borderColorHL = "70 110 80"; modal = true;
};

// The mouse pointer: without a cursor of its own the window shows a small red dot.
new GuiCursor(ArrowCursor) { bitmapName = "art/cursor"; hotSpot = "0 0"; };
