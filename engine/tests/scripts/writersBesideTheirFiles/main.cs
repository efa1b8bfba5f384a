// What stands beside a file no longer stops its saves: folders at "<name>.saving" (made here through writers that
// make the folders of their names) are passed over, and a temporary file that a run which died left behind is
// removed by the next save. A save that cannot be made (a folder stands at the file's own name) is said on the
// console with the file's name and the reason.
exec("harness/check.cs");
$Pref::timeManagerProcessInterval = 0;

function makeFolder(%name)
{
   %f = new FileObject();
   %f.openForWrite(%name @ "/inside.txt");
   %f.writeLine("x");
   %f.close();
   %f.delete();
}
function readFirst(%name)
{
   %f = new FileObject();
   %line = %f.openForRead(%name) ? %f.readLine() : "(none)";
   %f.delete();
   return %line;
}

%names = "fo.txt obj.cs vars.cs doc.xml arch.zip";
for (%i = 0; %i < getWordCount(%names); %i++)
   makeFolder(getWord(%names, %i) @ ".saving");
new vsxSceneGraph(S);
S.saveScene("level.scene.saving/inside.scene");

%f = new FileObject();
check("FileObject", %f.openForWrite("fo.txt"), 1);
%f.writeLine("new");
%f.close();
%f.delete();
check("FileObject read back", readFirst("fo.txt"), "new");
%o = new ScriptObject() { v = "new"; };
check("save", %o.save("obj.cs"), 1);
$Keep = "new";
export("$Keep", "vars.cs");
$Keep = "";
exec("vars.cs");
check("export", $Keep, "new");
%x = new SimXMLDocument();
%x.addHeader();
%x.pushNewElement("e");
check("XML", %x.saveFile("doc.xml"), 1);
%z = new ZipObject();
check("zip open", %z.openArchive("arch.zip", "write"), 1);
%z.addFile("main.cs", "m.cs");
%z.closeArchive();
check("zip read back", %z.openArchive("arch.zip") @ %z.getFileEntryCount(), "11");
%z.closeArchive();
%z.delete();
check("scene", S.saveScene("level.scene"), 1);

// A temporary file a run that died left behind goes at the next save of that name.
%f = new FileObject();
%f.openForWrite("fo.txt.0badf00d-1.saving");
%f.writeLine("half a save");
%f.close();
%f.openForWrite("fo.txt");
%f.writeLine("newer");
%f.close();
check("the dead run's file is gone", readFirst("fo.txt.0badf00d-1.saving"), "(none)");
check("the save", readFirst("fo.txt"), "newer");

// A folder at the file's own name: the save fails and says so.
makeFolder("taken.txt");
new ConsoleLogger(Said, "said.log");
check("a folder at the name", %f.openForWrite("taken.txt"), 0);
Said.detach();
%f.openForRead("said.log");
check("said", strstr(%f.readLine(), "/taken.txt': a folder stands at that name. The file is left as it was.") > 0, 1);
%f.delete();
Said.delete();
finishChecks();
