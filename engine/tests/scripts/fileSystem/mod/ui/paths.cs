// Run by ../../main.cs: "~/" names the mod root (mod/), "./" this script's own folder (mod/ui/).
$pathsModRoot = expandFilename("~/x.cs");
$pathsOwnFolder = expandFilename("./x.cs");
$pathsModExec = exec("~/modHelper.cs");
