// Script file and stream objects: lines with every kind of line end, peeking, appending, strings with lengths,
// stream status and the refused modes and calls.
exec("harness/check.cs");

// ---- FileObject ------------------------------------------------------------------------------------------------

%f = new FileObject();
check("open for write", %f.openForWrite("files/lines.txt"), 1);
// a CR LF, b CR, c LF, LF: then writeLine's own CR LF ends one more empty line
%f.writeLine("a\r\nb\rc\n");
%f.close();
check("open for read", %f.openForRead("files/lines.txt"), 1);
check("peek", %f.peekLine() @ %f.peekLine(), "aa");
%got = "";
while (!%f.isEOF())
   %got = %got @ "[" @ %f.readLine() @ "]";
check("lines", %got, "[a][b][c][]");
check("read past the end", %f.readLine() @ %f.isEOF(), "1");
%f.close();
check("nothing open", %f.readLine() @ %f.peekLine() @ %f.isEOF(), "1");

check("append", %f.openForAppend("files/lines.txt"), 1);
%f.writeLine("d");
%f.close();
%f.openForRead("files/lines.txt");
%got = "";
while (!%f.isEOF())
   %got = %got @ "[" @ %f.readLine() @ "]";
check("appended at the end", %got, "[a][b][c][][d]");
%f.close();

check("missing file", %f.openForRead("files/none.txt"), 0);
check("relative name refused", %f.openForWrite("../outside.txt"), 0);

new ScriptObject(Written) { colour = "blue"; };
%f.openForWrite("files/object.cs");
%f.writeObject(Written, "// prefix ");
%f.close();
%f.openForRead("files/object.cs");
check("writeObject with a prefix", %f.readLine(), "// prefix new ScriptObject(Written) {");
%f.close();
%f.writeObject(NoSuchObject);
// console: FileObject::writeObject - Invalid Object!
Written.delete();
%f.delete();

// ---- FileStreamObject and the StreamObject methods -------------------------------------------------------------

%s = new FileStreamObject();
check("status before open", %s.getStatus(), "");
check("no stream", %s.isEOS() @ %s.getPosition() @ %s.setPosition(3) @ %s.readLine() @ %s.copyFrom(%s), "1000");
check("unknown mode", %s.open("strings.bin", "append"), 0);
// console: FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.
check("open for writing", %s.open("strings.bin", "Write"), 1);
%s.writeString("abcdef", 3);
%s.writeString("hello");
%s.writeLongString(100, "a longer text");
%s.writeLine("last line");
check("size", %s.getStreamSize(), 4 + 6 + 4 + 13 + 11);
%s.close();

check("open any case", %s.open("strings.bin", "rEaDwRiTe"), 1);
check("status", %s.getStatus(), "Ok");
check("cut string", %s.readString(), "abc");
check("string", %s.readString(), "hello");
check("long string", %s.readLongString(-1), "a longer text");
check("line", %s.readLine(), "last line");
check("end of stream", %s.readString() @ %s.isEOS() @ %s.getStatus(), "1EOS");
check("position", %s.setPosition(4) @ %s.getPosition(), "14");
check("readSTString", %s.readSTString(), "hello");
check("copy into itself", %s.copyFrom(%s), 0);
%s.setPosition(4);
check("readLongString holds a claimed length to the stream", %s.readLongString(1000000000), "");
%s.close();

// appending starts at the end
%s.open("strings.bin", "WriteAppend");
%s.writeString("tail");
%s.close();
%s.open("strings.bin", "read");
check("appended size", %s.getStreamSize(), 4 + 6 + 4 + 13 + 11 + 5);
check("old start kept", %s.readString(), "abc");
%s.setPosition(4 + 6 + 4 + 13 + 11);
check("appended string", %s.readString(), "tail");
// moving back into what the file held while appending writes over it, once the stream is closed
%s.close();
%s.open("strings.bin", "WriteAppend");
check("moving back while appending", %s.setPosition(0), 1);
%s.writeString("xyz");
%s.close();
%s.open("strings.bin", "read");
check("written over at the close", %s.readString() SPC %s.getStreamSize(), "xyz " @ (4 + 6 + 4 + 13 + 11 + 5));

// copying between streams
%t = new FileStreamObject();
%t.open("copy.bin", "write");
%s.setPosition(0);
check("copyFrom", %t.copyFrom(%s), 1);
check("copied size", %t.getStreamSize(), 4 + 6 + 4 + 13 + 11 + 5);
%t.delete();
%s.delete();

// a bare StreamObject cannot be made by a script
%bare = new StreamObject();
check("bare StreamObject refused", isObject(%bare), 0);
// console: StreamObject::onAdd - StreamObject can not be instantiated from script.

finishChecks();
