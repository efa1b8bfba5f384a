// Markup text controls as scripts see them: text methods and their limits, the cursor, alpha, the height the
// layout gives and reports, errors for calls that cannot work, StripMLControlChars, and a screen with markup
// controls saved through the object writer and loaded back, and scrolling to line tags inside a scroll control.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; canKeyFocus = true; };
new GuiCanvas(Root);

// ---- defaults and the text ----------------------------------------------------------------------------------------

%m = new GuiMLTextCtrl(Sleeping) { text = "start"; };
check("defaults", %m.lineSpacing SPC %m.allowColorChars SPC %m.maxChars, "2 0 -1");
check("the text field fills the control", %m.getText(), "start");
%m.setText("<color:ff0000>red");
check("getText keeps the tags", %m.getText(), "<color:ff0000>red");
%m.addText(" more", false);
check("addText appends", %m.getText(), "<color:ff0000>red more");
%m.setText("");
check("empty", %m.getText(), "");
%m.maxChars = 0;
%m.setText("abc");
%m.addText("def", true);
check("maxChars 0 keeps nothing", %m.getText(), "");
%m.maxChars = -1;
%m.setText("abcdef");
check("setCursorPosition below 0 clamps", %m.setCursorPosition(-2), 1);
check("setCursorPosition past the end clamps", %m.setCursorPosition(50), 1);
check("setCursorPosition inside", %m.setCursorPosition(3), 0);
Sleeping.setValue("v");
check("setValue and getValue are the text", Sleeping.getValue(), "v");

// forceReflow on a sleeping control is an error that changes nothing.
%m.forceReflow();
check("wrong argument counts are errors, not crashes", %m.setAlpha() @ %m.addText("x"), "");

// ---- layout and onResize ------------------------------------------------------------------------------------------

function Shown::onResize(%this, %width, %height) { $resized = %width SPC %height; }
new GuiControl(Screen) {
   extent = "400 300";
   new GuiMLTextCtrl(Shown) { position = "0 0"; extent = "300 10"; text = "one"; };
   new GuiMLTextEditCtrl(Editor) { position = "0 100"; extent = "300 10"; escapeCommand = "$escaped = 1;";
      maxChars = 50; allowColorChars = true; };
};
Root.addGuiControl(Screen);
check("awake", Shown.isAwake(), 1);
$resized = "";
Shown.forceReflow();
%line = getWord($resized, 1);
check("onResize tells the width", getWord($resized, 0), 300);
check("one line is as high as the font", %line > 0 && %line == getWord(Shown.extent, 1), 1);
Shown.setText("one\ntwo\nthree");
Shown.forceReflow();
check("three lines", getWord($resized, 1), 3 * %line);
check("the control follows", getWord(Shown.extent, 1), 3 * %line);
Shown.setAlpha(5);
Shown.setAlpha(-1);
Editor.forceReflow();
check("the edit is as tall as its parent", getWord(Editor.extent, 1), 300);

// ---- saved and loaded back ----------------------------------------------------------------------------------------

Screen.save("saved/markup.gui");
Screen.delete();
exec("saved/markup.gui");
check("loaded back", isObject(Shown) && isObject(Editor), 1);
check("fields", Editor.escapeCommand @ "|" @ Editor.maxChars @ "|" @ Editor.allowColorChars, "$escaped = 1;|50|1");
check("the text field", Shown.getText(), "one");

// ---- scrolling to line tags inside a scroll control ---------------------------------------------------------------

// Thirty lines in a scroll control 100 pixels high; tags 5 and 20 mark lines 5 and 20, tag 7 marks lines 12 and
// 25 (the duplicate is refused, so tag 7 stays at line 12). A tag below the view scrolls until its line's top
// pixel is the last one shown; a tag above the view scrolls it to the top. scrollToBottom reaches the bottom from
// anywhere, not only from the top.
new GuiControl(ScrollScreen) {
   extent = "400 300";
   new GuiScrollCtrl(TagScroll) { position = "0 0"; extent = "200 100"; hScrollBar = "alwaysOff";
      vScrollBar = "alwaysOn";
      new GuiMLTextCtrl(Tagged) { position = "0 0"; extent = "180 10"; };
   };
};
Root.addGuiControl(ScrollScreen);
%text = "";
for (%i = 0; %i < 30; %i++)
{
   %tag = (%i == 5 || %i == 20) ? "<tag:" @ %i @ ">" : ((%i == 12 || %i == 25) ? "<tag:7>" : "");
   %text = %text @ %tag @ "line " @ %i @ (%i < 29 ? "\n" : "");
}
Tagged.setText(%text);
Tagged.forceReflow();
check("thirty lines", getWord(Tagged.extent, 1), 30 * %line);
check("starts at the top", TagScroll.getScrollPositionY(), 0);
// The scroll stops where the text's last row is the view's last: the view's height follows.
TagScroll.setScrollPosition(0, 100000);
%bottom = TagScroll.getScrollPositionY();
%view = 30 * %line - %bottom;
check("the view is the scroll control's height less its border", %view > 90 && %view <= 100, 1);
// Each case: scroll to the top or the bottom first, then to the tag.
%steps = "top 20" TAB 20 * %line + 1 - %view
   NL "bottom 5" TAB 5 * %line
   NL "top 7" TAB 12 * %line + 1 - %view
   NL "bottom 7" TAB 12 * %line
   NL "bottom 20" TAB 20 * %line
   NL "top 5" TAB 0;
for (%i = 0; %i < getRecordCount(%steps); %i++)
{
   %step = getRecord(%steps, %i);
   %from = getWord(getField(%step, 0), 0);
   %tag = getWord(getField(%step, 0), 1);
   if (%from $= "top")
      Tagged.scrollToTop();
   else
      Tagged.scrollToBottom();
   check("scrolled to the " @ %from, TagScroll.getScrollPositionY(), %from $= "top" ? 0 : %bottom);
   Tagged.scrollToTag(%tag);
   check("tag " @ %tag @ " from the " @ %from, TagScroll.getScrollPositionY(), getField(%step, 1));
}
// A missing tag leaves the scroll where it is (and warns).
TagScroll.setScrollPosition(0, 33);
Tagged.scrollToTag(99);
check("a missing tag does not scroll", TagScroll.getScrollPositionY(), 33);
ScrollScreen.delete();

// ---- StripMLControlChars ------------------------------------------------------------------------------------------

check("strip", StripMLControlChars("<font:Arial:12>Hi<br>"), "Hi<br>");
check("strip keeps long text", strlen(StripMLControlChars(
   "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789")), 100);

finishChecks();
