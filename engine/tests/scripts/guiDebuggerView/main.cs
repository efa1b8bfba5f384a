// The debugger's source pane from script: files opened (twice without reloading, missing, empty names), the last
// line of files with and without a final newline and with CR LF line ends, tabs shown as three spaces, the
// current execution line before and after one is set, the search walking through its matches without wrapping
// round, out-of-range breakpoint lines, and the pane and the input capture controls saved as a screen file and
// loaded back. The files under sources/ are the test's own.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; modal = true; };
new GuiCanvas(Root);
new DbgFileView(Source) { extent = "400 300"; };
Root.addGuiControl(Source);

function Source::onSelect(%this, %x, %y) { $selected = $selected @ %y @ " "; }

// Whether setCurrentLine(line, false) finds the line in the grid (it selects the cell and says so).
function hasLine(%line)
{
   $selected = "";
   Source.setCurrentLine(%line, false);
   return $selected $= ((%line - 1) @ " ");
}

check("no current line yet", Source.getCurrentLine(), "\t-1");
check("an empty name", Source.open(""), 0);
check("a missing file", Source.open("sources/none.txt"), 0);
// console: DbgFileView: unable to open file sources/none.txt.

// Each case: the file, its last line, the first line it does not have.
%cases = "sources/tabs.txt 3 4" NL "sources/noNewline.txt 2 3" NL "sources/crlf.txt 3 4";
for (%i = 0; %i < getRecordCount(%cases); %i++)
{
   %c = getRecord(%cases, %i);
   %file = getWord(%c, 0);
   check("open " @ %file, Source.open(%file), 1);
   check(%file @ " has its last line", hasLine(getWord(%c, 1)), 1);
   check(%file @ " has no line after it", hasLine(getWord(%c, 2)), 0);
   check(%file @ " has no line 0", hasLine(0), 0);
}
check("carriage returns are dropped", Source.findString("x") SPC Source.findString("y"), "1 1");

check("open tabs.txt", Source.open("sources/tabs.txt"), 1);
check("open it again", Source.open("sources/tabs.txt"), 1);
check("a tab is three spaces", Source.findString("a   b"), 1);
check("no tab is left", Source.findString("a\tb"), 0);

// The same text again walks on from the last match, ignoring case, and fails after the last one without wrapping
// round; the failure forgets the match, so the next search starts from the top again.
$selected = "";
%got = "";
for (%i = 0; %i < 5; %i++)
   %got = %got @ Source.findString("foo");
check("find walks the matches", %got, "11101");
check("the matched lines were selected", $selected, "1 1 2 1 ");
check("another text starts from the top", Source.findString("b") SPC Source.findString("FOO foo"), "1 1");
check("an empty text", Source.findString(""), 0);

Source.setCurrentLine(12, true);
check("current line", Source.getCurrentLine(), "sources/tabs.txt\t12");
check("its fields", getField(Source.getCurrentLine(), 0) SPC getField(Source.getCurrentLine(), 1),
      "sources/tabs.txt 12");
Source.setCurrentLine(-1, true);
check("a negative current line", getField(Source.getCurrentLine(), 1), -1);

// Lines outside 1..count are ignored.
Source.setBreakPosition(0);
Source.setBreakPosition(4);
Source.setBreak(-1);
Source.removeBreak(100000);
Source.clearBreakPositions();
check("still open", hasLine(3), 1);

// ---- saved as a screen file and loaded back ---------------------------------------------------------------------

new GuiControl(Screen) {
   new DbgFileView(SavedSource) { extent = "200 100"; };
   new GuiInputCtrl(SavedCapture) { extent = "20 30"; };
   new GuiMouseEventCtrl(SavedMouse) { lockMouse = true; };
   new GuiMouseEventCtrl(SavedPlainMouse);
};
check("a screen saves", Screen.save("saved/screen.gui"), 1);
Screen.delete();
exec("saved/screen.gui");
check("source pane", SavedSource.getClassName() SPC SavedSource.extent, "DbgFileView 200 100");
check("capture", SavedCapture.getClassName() SPC SavedCapture.extent, "GuiInputCtrl 20 30");
check("mouse event controls", SavedMouse.lockMouse SPC SavedPlainMouse.lockMouse, "1 0");
check("modifier names", $EventModifier::SHIFT SPC $EventModifier::CTRL SPC $EventModifier::ALT, "3 12 48");

finishChecks();
