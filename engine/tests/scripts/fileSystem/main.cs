// Executing script files, finding files and the write rules, from a project folder with a lib/ subfolder.
exec("harness/check.cs");

check("exec runs a file", exec("lib/helper.cs"), "1");
check("its function is defined", helperValue(), "from helper");
check("exec again (from the compiled file)", exec("lib/helper.cs"), "1");
check("it ran twice", $helperRuns, "2");
check("exec of a missing file", exec("lib/missing.cs"), "0");

check("file count", getFileCount("lib/*.cs"), "1");
check("first match", findFirstFile("lib/*.cs"), "lib/helper.cs");
check("no second match", findNextFile("lib/*.cs"), "");
check("isFile", isFile("lib/helper.cs"), "1");
check("isFile of a folder", isFile("lib"), "0");
check("fileBase", fileBase("lib/helper.cs"), "helper");
check("fileExt", fileExt("lib/helper.cs"), ".cs");

check("a name inside the project is writable", isWriteableFileName("saved/state.txt"), "1");
check("a name climbing out is not", isWriteableFileName("lib/../../outside.txt"), "0");
check("deleting outside the project is refused", fileDelete("../outside.txt"), "0");

finishChecks();
