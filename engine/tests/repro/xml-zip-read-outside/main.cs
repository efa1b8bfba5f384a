// Readers refuse files outside the game and the preferences folder, as FileObject.openForRead does; fileSize
// agrees with isFile.
exec("harness/check.cs");
%x = new SimXMLDocument();
check("xml by a full name elsewhere", %x.loadFile("/etc/fonts/fonts.conf"), 0);
check("xml above the game", %x.loadFile("../outside.xml"), 0);
%x.delete();
%z = new ZipObject();
check("zip above the game", %z.openArchive("../home/outside.zip", "read"), 0);
check("zip by a full name elsewhere", %z.openArchive("/usr/share/doc/outside.zip", "read"), 0);
%z.delete();
check("fileSize of a file elsewhere", fileSize("/etc/hostname"), -1);
check("isFile of it", isFile("/etc/hostname"), 0);
check("png2jpg of a picture elsewhere", png2jpg("/usr/share/pixmaps/debian-logo.png"), -1);
// a file of the game itself still reads
check("fileSize of the game's own file", fileSize("main.cs") > 0 && isFile("main.cs"), 1);
finishChecks();
