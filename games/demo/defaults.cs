// Default preferences of the demo. The display code reads these when the window opens: a game sets them before
// it calls createCanvas. None is needed: without them the window opens at its default size on the OpenGL device.

$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::resolution = "800 600 32";
$pref::Video::disableVerticalSync = false;
