// Packing an image map's frames onto pages walked the whole packing tree from its root for every frame: a
// 128 x 128 picture cut into 1 x 1 cells (16,384 frames) took 17 s, and a 43-byte GIF whose screen is 8196 x 4 cut
// into 3 x 2 cells took 2 s (21 s under the sanitizer). The packer's layout is the same; its cost is now about
// linear in the frames.
exec("harness/check.cs");
$Pref::timeManagerProcessInterval = 0;
function resetCanvas() {}
createCanvas("cells");
new vsxImageMapDatablock(Cells) { imageName = "pic128.png"; imageMode = CELL; cellWidth = 1; cellHeight = 1; };
check("every cell is a frame", Cells.getFrameCount(), 16384);
new vsxImageMapDatablock(Strip) { imageName = "tiny.gif"; imageMode = CELL; cellWidth = 3; cellHeight = 2; };
check("the strip's cells", Strip.getFrameCount() > 0, 1);
finishChecks();
