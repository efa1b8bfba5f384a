// A window whose time-manager interval saturates (2147483648 ms in a script or a preferences file) still quits at
// once when asked: here SIGTERM from a child process, which once waited for the whole interval (a window that
// never closed; 30000 ms took 33 s).
exec("harness/check.cs");
$pref::Video::allowOpenGL = true; $pref::Video::fullScreen = false; $pref::Video::windowedRes = "640 480 32";
function resetCanvas() {}
new GuiControlProfile(GuiDefaultProfile);
check("canvas", createCanvas("interval test"), 1);
$Pref::timeManagerProcessInterval = "2147483648";
$start = getRealTime();
check("the stop is sent", shellExecute("/bin/sh", "-c \"kill -TERM $PPID\""), true);

function onExecuteDone(%success)
{
}

function onExit()
{
   // Far less than an interval that the wait did not cut short, and more than a busy machine takes to start the
   // child process that sends the stop.
   check("the quit request is handled within ten seconds", getRealTime() - $start < 10000, true);
   finishChecks();
}
