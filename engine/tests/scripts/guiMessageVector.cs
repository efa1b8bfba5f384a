// The message vector and its control from script: inserting within and beyond the line range, deleting and
// popping until underflow, lookups by tag, the bytes of a dump, a control attached to a vector that already holds
// lines (it lays them all out at once) and detached again, a vector deleted under its control, and the control
// saved as a screen file and loaded back.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; modal = true; };
new GuiCanvas(Root);

function lines(%vector)
{
   %text = "";
   for (%i = 0; %i < %vector.getNumLines(); %i++)
      %text = %text @ (%i ? " " : "") @ %vector.getLineText(%i) @ ":" @ %vector.getLineTag(%i);
   return %text;
}

// ---- inserting and deleting ------------------------------------------------------------------------------------

new MessageVector(Log);
// Each case: position, text, tag (empty: none given), the result, then the lines.
%cases = "0|a|7|1|a:7" NL
         "1|b||1|a:7 b:0" NL            // the count appends
         "0|c|3|1|c:3 a:7 b:0" NL
         "4|d|1|0|c:3 a:7 b:0" NL       // one past the count
         "-1|e|1|0|c:3 a:7 b:0" NL      // negative counts as out of range
         "3|f|7|1|c:3 a:7 b:0 f:7";
for (%i = 0; %i < getRecordCount(%cases); %i++)
{
   %c = strreplace(getRecord(%cases, %i), "|", "\t");
   if (getField(%c, 2) $= "")
      %got = Log.insertLine(getField(%c, 0), getField(%c, 1));
   else
      %got = Log.insertLine(getField(%c, 0), getField(%c, 1), getField(%c, 2));
   check("insertLine " @ getField(%c, 0) @ " result", %got, getField(%c, 3));
   check("insertLine " @ getField(%c, 0) @ " lines", lines(Log), getField(%c, 4));
}

Log.pushBackLine("back", 9);
Log.pushFrontLine("front");
check("push both ends", lines(Log), "front:0 c:3 a:7 b:0 f:7 back:9");
check("first line by tag", Log.getLineIndexByTag(7) SPC Log.getLineTextByTag(7), "2 a");
check("missing tag", Log.getLineIndexByTag(42) @ "|" @ Log.getLineTextByTag(42), "-1|");

check("deleteLine at the count", Log.deleteLine(6), 0);
check("deleteLine negative", Log.deleteLine(-1), 0);
check("deleteLine within", Log.deleteLine(1), 1);
check("after deleteLine", lines(Log), "front:0 a:7 b:0 f:7 back:9");

check("text out of range", Log.getLineText(5), "");
// console: MessageVector::getLineText(con): out of bounds line
check("tag out of range", Log.getLineTag(-1), 0);
// console: MessageVector::getLineTag(con): out of bounds line

check("popBackLine", Log.popBackLine(), 1);
check("popFrontLine", Log.popFrontLine(), 1);
check("after popping", lines(Log), "a:7 b:0 f:7");
Log.clear();
check("clear", Log.getNumLines(), 0);
check("popBackLine underflow", Log.popBackLine(), 0);
// console: MessageVector::popBackLine(): underflow
check("popFrontLine underflow", Log.popFrontLine(), 0);
// console: MessageVector::popFrontLine(): underflow

// ---- dump ------------------------------------------------------------------------------------------------------

Log.pushBackLine("plain", 1);
Log.pushBackLine("tab\there \"quoted\"", -2);
check("dump", Log.dump("dumps/log.txt", "chat log"), 1);
// console: Dumping message vector Log to dumps/log.txt...
%want = "chat log" NL "2" NL "1 plain" NL "-2 tab\\there \\\"quoted\\\"";
%f = new FileObject();
%f.openForRead("dumps/log.txt");
%got = "";
%bytes = 0;
while (!%f.isEOF())
{
   %line = %f.readLine();
   %got = %got @ (%bytes ? "\n" : "") @ %line;
   %bytes += strlen(%line) + 2;
}
%f.close();
check("dumped lines", %got, %want);
check("every line ends with CR LF", fileSize("dumps/log.txt"), %bytes);
Log.dump("dumps/noHeader.txt");
%f.openForRead("dumps/noHeader.txt");
check("without a header the count comes first", %f.readLine(), "2");
%f.close();
%f.delete();

// ---- a control attached and detached ---------------------------------------------------------------------------

new GuiMessageVectorCtrl(Chat) { extent = "300 10"; lineSpacing = 2; };
check("asleep, attach fails", Chat.attach(Log), 0);
Root.addGuiControl(Chat);
new MessageVector(Empty);
check("attach an empty vector", Chat.attach(Empty), 1);
check("nothing to lay out yet", Chat.extent, "300 10");
Empty.pushBackLine("only", 0);
%h = getWord(Chat.extent, 1);
check("one line is one line height", %h > 10, 1);
Empty.popBackLine();
check("no lines left: still one line high", getWord(Chat.extent, 1), %h);

Log.clear();
Log.pushBackLine("one", 0);
Log.pushBackLine("two", 0);
Log.pushBackLine("three", 0);
check("attach to a vector of three lines", Chat.attach(Log), 1);
// console: GuiMessageVectorCtrl::attach: overriding attachment
check("all three laid out", getWord(Chat.extent, 1), 3 * %h);
Log.pushBackLine("four", 0);
check("a new line grows the control", getWord(Chat.extent, 1), 4 * %h);
Log.deleteLine(0);
check("a deleted line shrinks it", getWord(Chat.extent, 1), 3 * %h);
check("the empty vector kept no spectator", Empty.getNumLines(), 0);

Chat.detach();
check("detached: one line high", getWord(Chat.extent, 1), %h);
Chat.detach();
// console: GuiMessageVectorCtrl: double detach
check("unknown vector", Chat.attach(NoSuchVector), 0);
// console: Could not find MessageVector: NoSuchVector

Chat.attach(Log);
Log.delete();
check("the vector deleted: one line high", getWord(Chat.extent, 1), %h);
Chat.detach();
// console: GuiMessageVectorCtrl: double detach

// ---- saved as a screen file and loaded back ---------------------------------------------------------------------

new GuiControl(Screen) {
   new GuiMessageVectorCtrl(SavedChat) { lineSpacing = 3; lineContinuedIndex = 12; allowedMatches[0] = "http";
                                         allowedMatches[3] = "ftp"; matchColor = "1 2 3 4"; maxColorIndex = 5; };
};
check("a screen saves", Screen.save("saved/screen.gui"), 1);
Screen.delete();
exec("saved/screen.gui");
check("message control fields", SavedChat.lineSpacing SPC SavedChat.lineContinuedIndex SPC
      SavedChat.allowedMatches[0] SPC SavedChat.allowedMatches[3] SPC SavedChat.matchColor SPC
      SavedChat.maxColorIndex, "3 12 http ftp 1 2 3 4 5");
%fresh = new GuiMessageVectorCtrl();
check("message control defaults", %fresh.lineSpacing SPC %fresh.lineContinuedIndex SPC %fresh.matchColor SPC
      %fresh.maxColorIndex, "0 10 0 0 255 255 9");
%fresh.delete();

finishChecks();
