// Default preferences of the demo. The display code reads these when the window opens: a game sets them before
// it calls createCanvas (without allowOpenGL the OpenGL display device is refused).

$pref::Video::allowOpenGL = true;
$pref::Video::allowD3D = false;
$pref::Video::preferOpenGL = true;
$pref::Video::displayDevice = "OpenGL";
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::resolution = "800 600 32";
$pref::Video::disableVerticalSync = false;
