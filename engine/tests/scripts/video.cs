// The video console functions as a script sees them before any display device exists, the diagnostic modes and
// the adapter report.
exec("harness/check.cs");

check("no devices", getDisplayDeviceList(), "");
check("no mode", getRes(), "0 0 0");
check("windowed", isFullScreen(), 0);
check("setScreenMode", setScreenMode(640, 480, 16, false), 0);
check("toggleFullScreen", toggleFullScreen(), 0);
check("setRes", setRes(640, 480), 0);
check("nextResolution", nextResolution(), 0);
check("prevResolution", prevResolution(), 0);
check("setVerticalSync", setVerticalSync(true), 0);
check("driver info", getVideoDriverInfo(), "");
check("desktop", getWordCount(getDesktopResolution()), 3);
videoSetGammaCorrection(0.3);

// console: Can only switch bit depth in full-screen mode!
check("switchBitDepth", switchBitDepth(), 0);
// console: "OpenGL" display device not found!
check("resolution list", getResolutionList("OpenGL"), "");
// console: "D3D" display device not found!
check("full-screen only", isDeviceFullScreenOnly("D3D"), 0);
// console: "Voodoo2" display device not found!
check("setDisplayDevice", setDisplayDevice("Voodoo2", 640, 480, 16, true), 0);

// Counting and outlines exclude each other; the counters are console variables once counting was asked for.
GLEnableMetrics(true);
check("triangle counter", $OpenGL::triCount0, 0);
check("call counter", $OpenGL::primCount3, 0);
GLEnableOutline(true);
GLEnableMetrics(false);
GLEnableOutline(false);

// console: Reading Display Device information...
// console:    Primary Display Device Found:
initDisplayDeviceInfo();
check("vendor id", getSubStr($PCI_VEN, 0, 4), "VEN_");
check("device id", strlen($PCI_DEV), 8);

// Card profiles register without a profiling run (they are forgotten at the end of the next run).
addCardProfile("Vendor", "*", false, true, true, false, false, false, true, true, true, false, false, false, "");
addOSCardProfile("Vendor", "*", true, true, true);

finishChecks();
