// Executing script files, finding files and the write rules, from a project folder with a lib/ subfolder.
exec("harness/check.cs");

check("exec runs a file", exec("lib/helper.cs"), "1");
check("its function is defined", helperValue(), "from helper");
check("exec again (from the compiled file)", exec("lib/helper.cs"), "1");
check("it ran twice", $helperRuns, "2");
check("exec of a missing file", exec("lib/missing.cs"), "0");

// "~/" is the running script's mod root (the first folder of its name in the game's folder), "./" its own folder.
// A script at the top of the game's folder has neither: such names are refused as they were typed.
check("~/ at the top is refused", exec("~/lib/helper.cs"), "0");
// console: Illegal CodeBlock path detected (no mod directory): main.cs
// console: exec: invalid script file name ~/lib/helper.cs.
check("./ at the top is refused", exec("./lib/helper.cs"), "0");
// console: exec: invalid script file name ./lib/helper.cs.
check("a mod script runs", exec("mod/ui/paths.cs"), "1");
check("~/ in a mod script", $pathsModRoot, "mod/x.cs");
check("./ in a mod script", $pathsOwnFolder, "mod/ui/x.cs");
check("exec of ~/ in a mod script", $pathsModExec, "1");
check("the mod root's script ran", $modHelperRuns, "1");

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
