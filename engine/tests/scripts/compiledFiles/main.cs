// A script loaded from its compiled file behaves as its source: the same library runs from text, then compiled
// and loaded from the compiled file, then loaded again from the existing compiled file.
exec("harness/check.cs");

$Scripts::ignoreDSOs = true;
check("exec from text", exec("lib/library.cs"), "1");
check("no compiled file yet", isFile("lib/library.cs.dso"), "0");
%fromText = libraryReport();
check("what the library computes", %fromText,
      "square of 0+9 cell fruit unknown 24 3e-05 " @ getTag('library tag') SPC getTag('library tag') SPC
      getTag('inner tag') @ " hello 18 doubled hello 9 data 3");

$Scripts::ignoreDSOs = false;
check("exec compiles", exec("lib/library.cs"), "1");
check("the compiled file exists", isFile("lib/library.cs.dso"), "1");
check("loaded from the compiled file", libraryReport(), %fromText);
check("exec loads the existing compiled file", exec("lib/library.cs"), "1");
check("loaded again", libraryReport(), %fromText);
check("every exec ran the top-level code", $libraryRuns, "3");
check("the datablock was declared once", DataBlockGroup.getCount(), "1");

finishChecks();
