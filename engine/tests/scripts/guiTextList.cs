// The text list from script: rows added, inserted, found, changed and removed by id and index, the selection and
// its callbacks, active flags and both sorts both ways; a text list and a menu bar saved by the object writer and
// loaded back. A canvas made with "new" stands in for the root, so the
// list wakes and measures its rows with its font.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; modal = true; };
new GuiCanvas(Root);
new GuiTextListCtrl(List);
Root.addGuiControl(List);

// ---- adding -------------------------------------------------------------------------------------------------

// Each case: the call's arguments (id, text and an optional row), what addRow returns, then the rows' ids.
%cases = "5|five||0|5" NL
         "7|seven||1|5 7" NL
         "3|three|0|2|3 5 7" NL      // inserted at the top, still returning the old count
         "9|nine|1|3|3 9 5 7" NL
         "4|four|99|4|3 9 5 7 4" NL  // beyond the end: appended
         "2|two|-3|5|2 3 9 5 7 4" NL // negative: at the top
         "5|FIVE again||6|2 3 9 5 7 4 5";
for (%i = 0; %i < getRecordCount(%cases); %i++)
{
   %c = strreplace(getRecord(%cases, %i), "|", "\t");
   %id = getField(%c, 0); %text = getField(%c, 1); %row = getField(%c, 2);
   if (%row $= "")
      %got = List.addRow(%id, %text);
   else
      %got = List.addRow(%id, %text, %row);
   %ids = "";
   for (%r = 0; %r < List.rowCount(); %r++)
      %ids = %ids @ (%r ? " " : "") @ List.getRowId(%r);
   check("addRow " @ %text @ " returns", %got, getField(%c, 3));
   check("addRow " @ %text @ " order", %ids, getField(%c, 4));
}

// The id and row as numbers a script computes (handed over without their texts) and as texts of every kind:
// each read as its text reads. Each case: id, row, then the ids and texts after it.
new GuiTextListCtrl(NumList);
Root.addGuiControl(NumList);
function NumList::addComputed(%this, %n) { return %this.addRow(%n * 3, "c" @ %n, %n - 1); }
function NumList::addFromText(%this, %id, %row) { return %this.addRow(%id, "t", %row); }
%got = NumList.addComputed(1) @ NumList.addComputed(1) @ NumList.addComputed(2) @ NumList.addComputed(-4);
check("computed ids and rows: the counts before", %got, "0123");
%ids = "";
for (%r = 0; %r < NumList.rowCount(); %r++)
   %ids = %ids @ (%r ? " " : "") @ NumList.getRowId(%r);
check("computed ids and rows", %ids, "-12 3 6 3");
%cases = "0x10|0|0 -12 3 6 3" NL       // hex reads as 0, the row too
         "2.9|1.7|0 2 -12 3 6 3" NL
         " 12|-99999999999|12 0 2 -12 3 6 3" NL
         "abc|99999999999|12 0 2 -12 3 6 3 0" NL
         "99999999999|+2|12 0 2147483647 2 -12 3 6 3 0" NL
         "-99999999999|007|12 0 2147483647 2 -12 3 6 -2147483648 3 0" NL
         "|1e1|12 0 0 2147483647 2 -12 3 6 -2147483648 3 0";
for (%i = 0; %i < getRecordCount(%cases); %i++)
{
   %c = strreplace(getRecord(%cases, %i), "|", "\t");
   NumList.addFromText(getField(%c, 0), getField(%c, 1));
   %ids = "";
   for (%r = 0; %r < NumList.rowCount(); %r++)
      %ids = %ids @ (%r ? " " : "") @ NumList.getRowId(%r);
   check("addRow id " @ getField(%c, 0) @ " row " @ getField(%c, 1), %ids, getField(%c, 2));
}
NumList.delete();

// ---- finding ------------------------------------------------------------------------------------------------

check("rowCount", List.rowCount(), 7);
check("a repeated id: the first row", List.getRowNumById(5) SPC List.getRowTextById(5), "3 five");
check("an unknown id", List.getRowNumById(42) @ "/" @ List.getRowTextById(42) @ "/", "-1//");
check("rows out of range", List.getRowId(-1) SPC List.getRowId(7) @ "/" @ List.getRowText(7) @ "/", "-1 -1//");
check("findTextIndex ignores letter case", List.findTextIndex("SEVEN") SPC List.findTextIndex("five again"),
      "4 6");
check("findTextIndex needs the whole text", List.findTextIndex("fiv"), -1);
List.setRowById(5, "fifth");
check("setRowById changes the first row with the id", List.getRowText(3) SPC List.getRowText(6), "fifth FIVE again");
List.setRowById(11, "eleven");
check("setRowById with a new id adds a row", List.rowCount() SPC List.getRowText(7), "8 eleven");

// ---- selection ----------------------------------------------------------------------------------------------

$selected = "";
function List::onSelect(%this, %id, %text) { $selected = $selected @ %id @ ":" @ %text @ ";"; }
List.setSelectedRow(1);
check("setSelectedRow", List.getSelectedRow() SPC List.getSelectedId() SPC List.getValue(), "1 3 three");
List.setSelectedRow(1);
check("selecting the selected row again raises onSelect again", $selected, "3:three;3:three;");
List.setSelectedById(7);
check("setSelectedById selects the first row with the id", List.getSelectedRow(), 4);
List.setSelectedById(42);
check("an unknown id leaves the selection", List.getSelectedRow(), 4);
List.setValue("NINE");
check("setValue selects by text", List.getSelectedRow(), 2);
List.setValue("nothing");
check("setValue with no such text clears it", List.getSelectedRow() SPC List.getSelectedId(), "-1 -1");
List.setSelectedRow(2);
List.removeRow(6);
check("removing another row clears the selection", List.getSelectedRow() SPC List.rowCount(), "-1 7");
List.removeRow(7);
List.removeRow(-1);
check("removeRow out of range removes nothing", List.rowCount(), 7);
List.removeRowById(5);
check("removeRowById removes the first row with the id", List.findTextIndex("fifth") SPC List.rowCount(), "-1 6");
List.setSelectedRow(0);
List.clearSelection();
check("clearSelection", List.getSelectedRow(), -1);

// ---- active flags (by id) -----------------------------------------------------------------------------------

// Rows now: 2 two, 3 three, 9 nine, 7 seven, 4 four, 11 eleven.
List.setSelectedRow(1);
List.setRowActive(2, false);
check("setRowActive takes an id", List.isRowActive(2) SPC List.isRowActive(3) SPC List.getSelectedRow(), "0 1 1");
List.setRowActive(3, 0);
check("deactivating the selected row's id clears the selection", List.getSelectedRow(), -1);
check("an unknown id is not active", List.isRowActive(42), 0);
List.setRowActive(3, 1);
check("reactivated", List.isRowActive(3), 1);

// ---- sorting ------------------------------------------------------------------------------------------------

// One case: the sort ("sort" or "sortNumerical"), the column, the direction ("" for the default), the texts
// expected in the resulting order joined by " / ", and the rows' texts.
function sortCase(%how, %column, %direction, %want, %r0, %r1, %r2, %r3)
{
   List.clear();
   for (%i = 0; %i < 4; %i++)
      if (%r[%i] !$= "")
         List.addRow(%i, %r[%i]);
   if (%direction $= "")
      eval("List." @ %how @ "(" @ %column @ ");");
   else
      eval("List." @ %how @ "(" @ %column @ ", " @ %direction @ ");");
   %got = "";
   for (%r = 0; %r < List.rowCount(); %r++)
      %got = %got @ (%r ? " / " : "") @ List.getRowText(%r);
   check(%how @ "(" @ %column @ "," @ %direction @ ") of " @ %r0 @ "," @ %r1 @ "," @ %r2 @ "," @ %r3, %got, %want);
}
sortCase(sortNumerical, 0, "", "2.5 / 9 / 10 / 100", "10", "9", "100", "2.5");
sortCase(sortNumerical, 0, 0, "100 / 10 / 9 / 2.5", "10", "9", "100", "2.5");
sortCase(sort, 0, "", "10 / 100 / 2.5 / 9", "10", "9", "100", "2.5");
sortCase(sort, 0, false, "9 / 2.5 / 100 / 10", "10", "9", "100", "2.5");
sortCase(sort, 0, 1, "apple / banana / Cherry", "banana", "apple", "Cherry");
// By the second column.
sortCase(sort, 1, "", "c\tx / b\ty / a\tz", "a\tz", "b\ty", "c\tx");
// A row without the column sorts as empty, which reads as 0.
sortCase(sortNumerical, 1, "", "b / c\t1 / a\t3", "a\t3", "b", "c\t1");
// A column's text runs to the end of the row.
sortCase(sort, 1, "", "y\t1\t2 / x\t1\t9", "x\t1\t9", "y\t1\t2");
// Signs, exponents and text that is no number (0).
sortCase(sortNumerical, 0, "", "-1.5 / abc / +2 / 1e2", "1e2", "abc", "+2", "-1.5");
sortCase(sort, 0, "", "only", "only");

// Sorting leaves the selected row index alone: it now shows another entry.
List.clear();
List.addRow(1, "b"); List.addRow(2, "a");
List.setSelectedRow(0);
List.sort(0);
check("the selection stays at its index", List.getSelectedRow() SPC List.getSelectedId(), "0 2");

// ---- sizes --------------------------------------------------------------------------------------------------

List.fitParentWidth = false;
List.clear();
List.addRow(1, "WWWWWWWWWWWWWWWWWWWW");
%wide = getWord(List.getExtent(), 0);
List.addRow(2, "i");
check("without fitting its parent the list is as wide as its widest row plus 8", getWord(List.getExtent(), 0), %wide);
check("and as high as its rows", getWord(List.getExtent(), 1) > 20, 1);
List.clear();
check("an empty list has no height", getWord(List.getExtent(), 1), 2);

// ---- rows added one at a time inside a scroll control --------------------------------------------------------

// The list's extent and the scroll position as a script reads them right after each addRow: the list grows by a
// row each time, and narrows by the bar's width once the rows no longer fit and the bar has come.
new GuiScrollCtrl(RowScroll) { extent = "200 100"; hScrollBar = "alwaysOff"; vScrollBar = "dynamic";
   new GuiTextListCtrl(RowList) { }; };
Root.addGuiControl(RowScroll);
RowList.addRow(0, "first");
%rowHeight = getWord(RowList.extent, 1);
%wideList = getWord(RowList.extent, 0);
%fail = "";
for (%i = 1; %i < 40; %i++)
{
   RowList.addRow(%i, "row " @ %i);
   %high = (%i + 1) * %rowHeight;
   // (the width is the view's as it was before this row: the row that brings the bar narrows the list the
   // next time it is sized)
   %width = %high - %rowHeight > 98 ? %wideList - 16 : %wideList;
   %want = %width SPC %high;
   if (RowList.extent !$= %want || RowList.getExtent() !$= %want)
      %fail = %fail @ %i @ ":" @ RowList.extent @ " ";
}
check("the extent right after each addRow", %fail, "");
RowScroll.scrollToBottom();
%bottom = RowScroll.getScrollPositionY();
check("scrolled to the end", %bottom, 40 * %rowHeight - 98);
RowList.addRow(40, "one more");
check("a row added below stays out of view", RowScroll.getScrollPositionY(), %bottom);
RowList.removeRow(40);
RowList.removeRow(39);
// (41 rows, then 39: the end of the list is now higher than the bottom of the view was)
check("a row taken away pulls the list back", RowScroll.getScrollPositionY() SPC RowList.position,
      39 * %rowHeight - 98 SPC "1 " @ 1 - (39 * %rowHeight - 98));

// Many rows taken away and one row changed again and again: the texts the list keeps are packed now and then,
// and every row keeps its own text.
RowList.clear();
for (%i = 0; %i < 3000; %i++)
   RowList.addRow(%i, "a row of some length number " @ %i);
for (%i = 0; %i < 2900; %i++)
   RowList.removeRow(0);
for (%i = 0; %i < 2000; %i++)
   RowList.setRowById(2950, "changed " @ %i);
%fail = "";
for (%r = 0; %r < RowList.rowCount(); %r++)
{
   %id = 2900 + %r;
   %want = %id == 2950 ? "changed 1999" : "a row of some length number " @ %id;
   if (RowList.getRowId(%r) != %id || RowList.getRowText(%r) !$= %want)
      %fail = %fail @ %r @ " ";
}
check("rows keep their texts while the list packs them", RowList.rowCount() SPC %fail, "100 ");

// One class's methods called on objects of different classes in turn each reach their own object.
%got = "";
for (%i = 0; %i < 2; %i++)
   %got = %got @ RowList.getExtent() @ "/" @ RowScroll.getExtent() @ "/" @ RowList.rowCount() @ ";";
check("methods called on objects of different classes in turn", %got,
      "182 1600/200 100/100;182 1600/200 100/100;");
RowScroll.delete();

// ---- saved and loaded back ----------------------------------------------------------------------------------

// A screen with a text list in a scroll control and a menu bar, written by the object writer and run back: the
// fields come back; rows and menus are made by script, so they do not.
new GuiControl(Screen) {
   extent = "400 300";
   new GuiScrollCtrl(SavedScroll) { extent = "200 100";
      new GuiTextListCtrl(SavedList) { enumerate = true; resizeCell = false; columns = "0 40 -1 120";
         fitParentWidth = false; clipColumnText = true; };
   };
   new GuiMenuBar(SavedBar) { extent = "400 20"; Padding = 7; };
};
SavedList.addRow(1, "row");
SavedBar.addMenu("File", 1);
Screen.save("saved/textList.gui");
Screen.delete();
exec("saved/textList.gui");
check("loaded back", isObject(SavedList) && isObject(SavedBar) && SavedList.getGroup() == SavedScroll.getId(), 1);
check("list fields", SavedList.enumerate SPC SavedList.resizeCell SPC SavedList.fitParentWidth SPC
      SavedList.clipColumnText, "1 0 0 1");
check("columns", SavedList.columns, "0 40 -1 120");
check("no rows", SavedList.rowCount(), 0);
check("menu bar padding", SavedBar.Padding, 7);
Screen.delete();

finishChecks();
