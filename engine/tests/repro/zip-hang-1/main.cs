// A stored entry that claims 2.9 GB in a 621-byte archive is left out of the archive's listing; the engine goes on
// with the rest of the project.
exec("harness/check.cs");
$Scripts::ignoreDSOs = 1;
check("not a file", isFile("pak/s.cs"), 0);
check("no size", fileSize("pak/s.cs"), -1);
check("no CRC", getFileCRC("pak/s.cs"), -1);
check("exec fails", exec("pak/s.cs"), 0);
%names = "";
for (%f = findFirstFile("*"); %f !$= ""; %f = findNextFile("*"))
   %names = %names SPC %f;
check("nothing from the archive is listed", strstr(%names, "pak/"), -1);
finishChecks();
