// The input console functions in a run with no window: the platform name, cursors, mouse lock, joysticks and the
// clipboard (which works only once a window system runs).
exec("harness/check.cs");
// console: Input Init:

check("platform", $platform, "linux");
check("no joystick", isJoystickDetected(), 0);
check("no joystick axes", getJoystickAxes(0), "");

// With no window these change nothing visible; they must not fail either.
inputPushCursor("ibeam");
inputPopCursor();
inputPopCursor();
lockMouse(true);
lockMouse(false);

%stored = setClipboard("copied text");
check("the clipboard gives back what was stored, or nothing", getClipboard(), %stored ? "copied text" : "");

finishChecks();
