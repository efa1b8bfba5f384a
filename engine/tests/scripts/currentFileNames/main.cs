// $Con::File and $Con::Root (the running script file's name and its top folder) as code sees them: the file's own
// code, another file's functions called from script and from the engine (scheduled calls, object callbacks), after
// a script changed or deleted the variables, and in evaluated text. The engine calls back into the same file many
// times in a row, so each case also repeats a call that found nothing to change before it.
exec("harness/check.cs");
exec("lib/other.cs");

function mainNames() { return $Con::File SPC $Con::Root; }

$mainNames = "main.cs ";
$otherNames = "lib/other.cs lib";

check("the main file's own code", $Con::File SPC $Con::Root, $mainNames);
check("a function of another file", otherNames(), $otherNames);
check("back in the main file", mainNames(), $mainNames);
check("nested: other calls main", otherCallsMain(), $mainNames SPC "| lib/other.cs");
check("eval runs as console input", eval("return $Con::File;"), "main.cs");

// a script's own value stays until the next file's code starts, and that code sees its own name again
$Con::File = "changed.cs";
check("a script's own value", $Con::File, "changed.cs");
check("other file after the change", otherNames(), $otherNames);
check("back after the change", mainNames(), $mainNames);
check("other file sets its own value", otherChangesNames("mine.cs"), "mine.cs");
check("the caller's name comes back", $Con::File, "main.cs");

new ScriptObject(Probe) { class = OtherObject; };
check("a method of another file", Probe.names(), $otherNames);
check("through call()", Probe.call("names"), $otherNames);

// calls from the engine, each from its own scheduled event: the same file twice in a row, then with the
// variables changed or deleted by a script in between
$step = 0;
function record(%label) { $seen[%label] = $Con::File SPC $Con::Root; }

function step1() { record("first"); }
function step2() { record("again"); }
function step3() { Probe.record("method"); $Con::File = "scribbled.cs"; $Con::Root = "scribbled"; }
function step4() { record("after scribble"); }
function step5() { deleteVariables("$Con::*"); $deletedFile = $Con::File; }
function step6() { record("after delete"); }
function step7() { record("after delete again"); $Con::File = ""; }
function step8() { Probe.record("deleted, then other file"); }
function step9() { record("deleted, back"); }

schedule(10, 0, step1);
schedule(20, 0, step2);
schedule(30, 0, step3);
schedule(40, 0, step4);
schedule(50, 0, step5);
schedule(60, 0, step6);
schedule(70, 0, step7);
schedule(80, 0, step8);
schedule(90, 0, step9);
Probe.schedule(150, record, "scheduled method");
schedule(200, 0, finish);

function finish()
{
   check("engine call", $seen["first"], $mainNames);
   check("engine call again", $seen["again"], $mainNames);
   check("engine call of another file's method", $seen["method"], $otherNames);
   check("after a script wrote both", $seen["after scribble"], $mainNames);
   check("deleted", $deletedFile, "");
   check("after deleting both", $seen["after delete"], $mainNames);
   check("after deleting, again", $seen["after delete again"], $mainNames);
   check("deleted, then another file", $seen["deleted, then other file"], $otherNames);
   check("deleted, back in main", $seen["deleted, back"], $mainNames);
   check("scheduled method", $seen["scheduled method"], $otherNames);
   finishChecks();
}
