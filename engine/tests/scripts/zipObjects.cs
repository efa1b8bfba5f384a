// ZipObject as scripts use it: writing an archive, reading it back with its sizes, method and CRC, the zip tool's
// own test of the written file, mode names, stream objects used again, deleted by the script or foreign, and
// extraction that refuses entries whose names lead out of the destination folder.
exec("harness/check.cs");

// A disk file to add: three lines, 79 bytes, whose CRC-32 (as zlib's crc32 gives it) is 0f001ecf.
%f = new FileObject();
%f.openForWrite("zips/source.txt");
%f.writeLine("Zip entries are deflated by the engine.");
%f.writeLine("Each one keeps its CRC-32.");
%f.writeLine("The end.");
%f.close();
%f.delete();

// ---- writing -------------------------------------------------------------------------------------------------

%zip = new ZipObject();
check("nothing open: no entries", %zip.getFileEntryCount() @ "[" @ %zip.getFileEntry(0) @ "]", "0[]");
check("nothing open: no stream", %zip.openFileForRead("x.txt") @ %zip.openFileForWrite("x.txt"), "00");
check("open for writing", %zip.openArchive("zips/written.zip", "Write"), 1);
check("add a disk file", %zip.addFile("zips/source.txt", "docs/source.txt"), 1);
check("add a missing file", %zip.addFile("zips/missing.txt", "missing.txt"), 0);
check("do not replace", %zip.addFile("zips/source.txt", "docs/source.txt", false), 0);
%s = %zip.openFileForWrite("notes.txt");
check("entry stream", %s > 0, 1);
%s.writeLine("first line");
%zip.closeFile(%s);
%t = %zip.openFileForWrite("second.txt");
check("a closed stream's object is used again", %t, %s);
%t.writeLine("second");
%zip.closeFile(%t);
check("entries before closing", %zip.getFileEntryCount(), 3);
%zip.closeArchive();
check("closed", %zip.getFileEntryCount(), 0);

// ---- reading back --------------------------------------------------------------------------------------------

check("open for reading", %zip.openArchive("zips/written.zip"), 1);
check("entries", %zip.getFileEntryCount(), 3);
%entry = %zip.getFileEntry(0);
check("entry name", getField(%entry, 0), "docs/source.txt");
check("entry size", getField(%entry, 1), 79);
check("entry method: deflated", getField(%entry, 3), 8);
check("entry CRC-32", getField(%entry, 4), "0f001ecf");
check("compressed", getField(%entry, 2) > 0 && getField(%entry, 2) < 79, 1);
check("index at the count", %zip.getFileEntry(3), "");
check("negative index", %zip.getFileEntry(-1), "");
%r = %zip.openFileForRead("notes.txt");
check("read back", %r.readLine(), "first line");
check("read to the end", %r.readLine() @ %r.isEOS(), "1");
%zip.closeFile(%r);
check("closed stream object stays", isObject(%r) @ %r.getStatus(), "1");
check("missing entry", %zip.openFileForRead("hopefullyDoesntExist.bla.bla.foo"), 0);
check("no deleting in Read mode", %zip.deleteFile("notes.txt"), 0);

// closeFile takes only this archive's streams
%zip.closeFile(%zip);
// console: ZipObject::closeFile - Invalid stream specified
%other = new FileStreamObject();
%other.open("plain.bin", "Write");
%zip.closeFile(%other);
// console: ZipObject::closeFile - Invalid stream specified
check("a foreign stream is left open", %other.getStatus(), "Ok");
%other.delete();
%zip.closeFile("noSuchStream");
// console: ZipObject::closeFile - Invalid stream specified
// nor another archive's
%second = new ZipObject();
%second.openArchive("zips/written.zip");
%theirs = %second.openFileForRead("notes.txt");
%zip.closeFile(%theirs);
// console: ZipObject::closeFile - Invalid stream specified
check("another archive's stream is left open", %theirs.readLine(), "first line");
%second.delete();
check("its stream objects go with it", isObject(%theirs), 0);
%zip.closeArchive();
check("the archive's stream objects go with it", isObject(%r), 0);

// ---- modes ---------------------------------------------------------------------------------------------------

check("mode names ignore case", %zip.openArchive("zips/written.zip", "READWRITE"), 1);
check("delete in ReadWrite mode", %zip.deleteFile("second.txt"), 1);
check("delete a missing entry", %zip.deleteFile("none.txt"), 0);
%zip.closeArchive();
check("an unknown mode reads", %zip.openArchive("zips/written.zip", "append"), 1);
check("the deleted entry is gone", %zip.getFileEntryCount(), 2);
check("Read mode", %zip.deleteFile("notes.txt"), 0);
%zip.closeArchive();
check("a missing archive does not open for reading", %zip.openArchive("zips/none.zip"), 0);
check("a name without an extension is not written", %zip.openArchive("zips/noextension", "write"), 0);

// ---- stream objects deleted by the script --------------------------------------------------------------------

%zip.openArchive("zips/written.zip", "ReadWrite");
%w = %zip.openFileForWrite("deleted.txt");
%w.writeLine("written, then its object deleted");
%w.delete();
%r = %zip.openFileForRead("notes.txt");
%r.delete();
%n = %zip.openFileForRead("notes.txt");
check("a new object in the emptied slot", isObject(%n), 1);
%zip.closeArchive();
%zip.openArchive("zips/written.zip");
%r = %zip.openFileForRead("deleted.txt");
check("the stream closed with its object", %r.readLine(), "written, then its object deleted");
%zip.closeArchive();

// ---- extraction ----------------------------------------------------------------------------------------------

%zip.openArchive("zips/written.zip");
check("extract", %zip.extractFile("notes.txt", "extracted/notes.txt"), 1);
%f = new FileObject();
check("extracted file reads", %f.openForRead("extracted/notes.txt") @ %f.readLine(), "1first line");
%f.delete();
check("destination outside the user folder", %zip.extractFile("notes.txt", "../outside.txt"), 0);
// console: getPrefsPath - Filename (../outside.txt) cannot be relative.
%zip.closeArchive();

// An archive as a hostile sender might make it: entry names that climb out of the folder or start at the root.
%zip.openArchive("zips/hostile.zip", "Write");
%hostile = "../escape.txt a/../../escape.txt /absolute.txt";
for (%i = 0; %i < getWordCount(%hostile); %i++)
{
   %s = %zip.openFileForWrite(getWord(%hostile, %i));
   %s.writeLine("should never be extracted");
   %zip.closeFile(%s);
}
%zip.closeArchive();
%zip.openArchive("zips/hostile.zip");
check("hostile archive entries", %zip.getFileEntryCount(), 3);
for (%i = 0; %i < getWordCount(%hostile); %i++)
{
   %name = getWord(%hostile, %i);
   check("refused: " @ %name, %zip.extractFile(%name, "extracted/" @ fileName(%name)), 0);
}
check("nothing was written", isFile("extracted/escape.txt") || isFile("extracted/absolute.txt"), 0);
%zip.closeArchive();
%zip.delete();

// ---- the zip tool's test of the written archive --------------------------------------------------------------

function onExecuteDone(%ended)
{
   %result = new FileStreamObject();
   %result.open("unzipResult.txt", "Read");
   %lines = "";
   while (!%result.isEOS())
      %lines = %lines @ %result.readLine() @ "|";
   %result.delete();
   check("unzip -t accepts the archive", strstr(%lines, "exit=0") >= 0, 1);
   if (strstr(%lines, "exit=0") < 0)
      echo("unzip said: " @ %lines);
   finishChecks();
}

function timedOut()
{
   check("unzip finished", 0, 1);
   finishChecks();
}

%archive = "$XDG_DATA_HOME/Corvanta/Vorantforge/zips/written.zip";
check("unzip started", shellExecute("/bin/sh", "-c \"unzip -t " @ %archive @ " > unzipResult.txt 2>&1; echo exit=$? >> unzipResult.txt\""), 1);
schedule(60000, 0, timedOut);
