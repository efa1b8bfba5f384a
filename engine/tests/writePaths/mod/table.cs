// The write-path table (run by ../main.cs): see there.
%outside = $Game::argv[$Game::argc - 1];

// ---- the names -------------------------------------------------------------------------------------------------
%long = "a";
for (%i = 0; %i < 11; %i++)
   %long = %long @ %long;
%long = getSubStr(%long, 0, 2000);
$nameCount = 0;
function addName(%label, %name, %allowed)
{
   $names[$nameCount] = %name;
   $labels[$nameCount] = %label;
   $allowed[$nameCount] = %allowed;
   $nameCount++;
}
addName("up", "../wp-up.txt", false);
addName("up twice", "../../wp-up2.txt", false);
addName("absolute", %outside @ "/wp-abs.txt", false);
addName("backslash up", "..\\wp-back.txt", false);
addName("link out", "link/wp-link.txt", false);
addName("dangling link out", "dangling.txt", false);
addName("empty", "", false);
addName("2000 characters", %long, false);
addName("home", "~/wp-home.txt", true);
addName("dot", "./wp-dot.txt", true);

// ---- the writers: each takes a name and gives its result ("" for writers that give none) -----------------------
new ScriptObject(WPObject) { value = "kept"; };
new ActionMap(WPMap);
WPMap.bind(keyboard, "a", "wpJump");
new SimXMLDocument(WPXml);
WPXml.parse("<a b=\"c\"/>");
new SimChunk(WPChunk);
new vsxSceneGraph(WPScene);
$WPLayer = WPScene.getGlobalTileMap().createTileLayer(2, 2, 10, 10);
BanList::add(1234, "127.0.0.1", 1000);
$WPValue = 5;
%source = new ZipObject(WPSourceZip);
WPSourceZip.openArchive("wp-source.zip", "write");
%s = WPSourceZip.openFileForWrite("inside.txt");
%s.writeLine("inside");
WPSourceZip.closeFile(%s);
WPSourceZip.closeArchive();
WPSourceZip.openArchive("wp-source.zip", "read");

$writerCount = 0;
function addWriter(%label, %function, %refusalsOnly)
{
   $writers[$writerCount] = %function;
   $writerLabels[$writerCount] = %label;
   $refusalsOnly[$writerCount] = %refusalsOnly;
   $writerCount++;
}
function wFileObject(%n)
{
   %f = new FileObject();
   %r = %f.openForWrite(%n);
   if (%r)
      %f.writeLine("x");
   %f.close();
   %f.delete();
   return %r;
}
function wFileAppend(%n)
{
   %f = new FileObject();
   %r = %f.openForAppend(%n);
   %f.close();
   %f.delete();
   return %r;
}
function wStream(%n)
{
   %s = new FileStreamObject();
   %r = %s.open(%n, "write");
   %s.close();
   %s.delete();
   return %r;
}
function wExport(%n) { export("$WPValue", %n); return ""; }
function wSave(%n) { return WPObject.save(%n); }
function wSaveObject(%n) { return saveObject(WPObject, %n); }
function wActionMap(%n) { WPMap.save(%n); return ""; }
function wXml(%n) { return WPXml.saveFile(%n) ? 1 : 0; }
function wZip(%n)
{
   %z = new ZipObject();
   %r = %z.openArchive(%n, "write");
   if (%r)
   {
      %s = %z.openFileForWrite("a.txt");
      %s.writeLine("x");
      %z.closeFile(%s);
      %z.closeArchive();
   }
   %z.delete();
   return %r;
}
function wExtract(%n) { return WPSourceZip.extractFile("inside.txt", %n); }
function wLogger(%n)
{
   new ConsoleLogger(WPLog, %n);
   %r = WPLog.detach();
   WPLog.delete();
   return %r;
}
function wJournal(%n) { saveJournal(%n); return ""; }
function wProfiler(%n) { profilerDumpToFile(%n); return ""; }
function wChunk(%n) { return saveChunkFile(WPChunk, %n); }
function wScene(%n) { return WPScene.saveScene(%n); }
function wTileLayer(%n) { return $WPLayer.saveTileLayer(%n); }
function wBanList(%n) { BanList::export(%n); return ""; }
function wDelete(%n) { return fileDelete(%n); }
addWriter("FileObject.openForWrite", "wFileObject");
addWriter("FileObject.openForAppend", "wFileAppend");
addWriter("FileStreamObject.open", "wStream");
addWriter("export", "wExport");
addWriter("SimObject.save", "wSave");
addWriter("saveObject", "wSaveObject");
addWriter("ActionMap.save", "wActionMap");
addWriter("SimXMLDocument.saveFile", "wXml");
addWriter("ZipObject.openArchive", "wZip");
addWriter("ZipObject.extractFile", "wExtract");
addWriter("ConsoleLogger", "wLogger");
// a journal named well would record the rest of this run
addWriter("saveJournal", "wJournal", true);
addWriter("profilerDumpToFile", "wProfiler");
addWriter("saveChunkFile", "wChunk");
addWriter("vsxSceneGraph.saveScene", "wScene");
addWriter("vsxTileLayer.saveTileLayer", "wTileLayer");
addWriter("BanList::export", "wBanList");
// deleting is writing too; a file that is not there is no error
addWriter("fileDelete", "wDelete", true);

// ---- the table -------------------------------------------------------------------------------------------------
function readLines(%name)
{
   %f = new FileObject();
   %count = 0;
   %text = "";
   if (%f.openForRead(%name))
      while (!%f.isEOF())
      {
         %line = %f.readLine();
         if (%line !$= "")
         {
            %count++;
            %text = %text @ %line @ " / ";
         }
      }
   %f.close();
   %f.delete();
   return %count TAB %text;
}

new ConsoleLogger(WPErrors, "wp-errors.log");
WPErrors.level = "error";
WPErrors.detach();
for (%w = 0; %w < $writerCount; %w++)
   for (%n = 0; %n < $nameCount; %n++)
   {
      if ($allowed[%n] && $refusalsOnly[%w])
         continue;
      %case = $writerLabels[%w] @ " / " @ $labels[%n];
      WPErrors.attach();
      %result = call($writers[%w], $names[%n]);
      WPErrors.detach();
      %errors = readLines("wp-errors.log");
      if ($allowed[%n])
      {
         check(%case @ ": no error", getField(%errors, 0), 0);
         if (%result !$= "")
            check(%case @ ": written", %result, 1);
      }
      else
      {
         // A name that the player's folder's own rule refuses for its ".." gets that rule's words first, then the
         // writers' one error, which says why; a key map's save says its own line after that error.
         %count = getField(%errors, 0);
         if (strstr(getField(%errors, 1), "getPrefsPath - Filename (") == 0)
            %count--;
         if (strstr(getField(%errors, 1), " / Unable to open file '") > 0)
            %count--;
         check(%case @ ": one error", %count @ " " @ getField(%errors, 1), "1 " @ getField(%errors, 1));
         if (%result !$= "")
            check(%case @ ": fails", %result, 0);
      }
   }

// the console log has a name of its own: "console.log" in the game's folder, here a link that leads out
WPErrors.attach();
setLogMode(2);
echo("a line for the console log");
setLogMode(0);
WPErrors.detach();
%errors = readLines("wp-errors.log");
check("console.log through a link: one error", getField(%errors, 0) @ " " @ getField(%errors, 1),
      "1 " @ getField(%errors, 1));

WPSourceZip.closeArchive();
WPErrors.delete();
finishChecks();
