// What scripts see of image maps: frame counts and sizes, page counts and sizes, the query methods and their range
// warnings, the pack callbacks, and compile errors reported through onImageMapError and the console. Runs without
// a display device, so the page limit is chosen by preference. The test writes the images beside this script:
// grid.png 64 x 32 (16 x 16 cells), odd.png 100 x 60, square.png 128 x 128, wide.png 300 x 8.
exec("harness/check.cs");

$pref::VSX::imageMapFixedMaxTextureSize = 256;

$packLog = "";
function onImageMapPackStart(%name) { $packLog = $packLog @ "start:" @ %name @ " "; }
function onImageMapPackEnd(%name) { $packLog = $packLog @ "end:" @ %name @ " "; }
$errorLog = "";
function onImageMapError(%name, %code, %text) { $errorLog = %name @ "|" @ %code @ "|" @ %text; }

// ---- CELL ------------------------------------------------------------------------------------------------------
new vsxImageMapDatablock(GridMap) { imageName = "grid.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; };
check("pack callbacks", $packLog, "start:GridMap end:GridMap ");
check("cell valid", GridMap.getIsValid(), 1);
check("cell frames", GridMap.getFrameCount(), 8);
check("cell frame size", GridMap.getFrameSize(7), "16 16");
check("cell mode", GridMap.getImageMapMode(), "CELL");
check("cell source size", GridMap.getSrcBitmapSize(), "64 32");
check("cell filter", GridMap.getFilterMode(), "SMOOTH");
check("cell 16 bit", GridMap.getForce16Bit(), 0);
// Eight 18 x 18 padded frames: one page.
check("cell pages", GridMap.getTexturePageCount(), 1);
check("cell page frames", GridMap.getTexturePageFrameCount(0), 8);
check("cell frame page", GridMap.getFrameTexturePage(3), 0);

check("frame size out of range", GridMap.getFrameSize(8), "");
// console: vsxImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 7
check("page size out of range", GridMap.getTexturePageSize(1), "");
// console: vsxImageMapDatablock::getImageMapTextureSize() - Invalid Texture Page; Allowed range is 0 to 0
check("page frames out of range", GridMap.getTexturePageFrameCount(-1), 0);
// console: vsxImageMapDatablock::getTexturePageFrameCount() - Invalid Texture Page; Allowed range is 0 to 0
GridMap.setFilterMode("blurry");
// console: vsxImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (blurry)
GridMap.setFilterMode("none");
check("setFilterMode leaves the field", GridMap.getFilterMode(), "SMOOTH");

// Column order and a frame count that agrees.
new vsxImageMapDatablock(ColumnMap) { imageName = "grid.png"; cellWidth = 16; cellHeight = 16;
                                      cellRowOrder = false; frameCount = 8; };
check("column map frames", ColumnMap.getFrameCount(), 8);

// A frame count that does not agree.
$errorLog = "";
new vsxImageMapDatablock(CountMap) { imageName = "grid.png"; cellWidth = 16; cellHeight = 16; frameCount = 6; };
// console: vsxImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! (Expected:6 / Found:8)
check("count error", $errorLog, "CountMap|20|Number of frames acquired differs from that specified!");
check("count map invalid", CountMap.getIsValid(), 0);
check("count map empty", CountMap.getFrameCount(), 0);
check("count map no pages", CountMap.getTexturePageCount(), 0);

// A grid whose last cell reaches past the source.
$errorLog = "";
new vsxImageMapDatablock(OverrunMap) { imageName = "grid.png"; cellWidth = 16; cellHeight = 16;
                                       cellStrideX = 8; cellCountX = 8; };
// console: vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(0)/Width(16)/CountX(8); off bitmap right-hand-side.
check("capture error", $errorLog, "OverrunMap|17|Invalid CELL Capture!");
// console: ImageMap(OverrunMap)SrcBitmap(grid.png) Error: 'Invalid CELL Capture!' (17)

// ---- FULL --------------------------------------------------------------------------------------------------------
new vsxImageMapDatablock(OddMap) { imageName = "odd.png"; imageMode = FULL; };
check("full frames", OddMap.getFrameCount(), 1);
check("full frame size", OddMap.getFrameSize(0), "100 60");
check("full page size", OddMap.getTexturePageSize(0), "128 64");
check("full padded", OddMap.filterPad, 1);
new vsxImageMapDatablock(SquareMap) { imageName = "square.png"; imageMode = FULL; };
check("square page", SquareMap.getTexturePageSize(0), "128 128");
check("square not padded", SquareMap.filterPad, 0);

// The packing report.
$pref::VSX::imageMapShowPacking = true;
OddMap.compile();
$pref::VSX::imageMapShowPacking = false;
// console: Frame Input: 0000 at (0000,0000) sized 0100(w) x 0060(h) padded to size 0102(w) x 0062(h)
// console: Frame Output: 0000 is 0100(w) x 0060(h) - Relocated Src:(0000,0000) to Dst:(0001,0001) on Page 0000)
// console: Texture Page: 0000 is 0128(w) x 0064(h) and contains 0001 frames

// Larger than the chosen limit.
$errorLog = "";
new vsxImageMapDatablock(WideMap) { imageName = "wide.png"; imageMode = FULL; filterPad = false; };
check("fixed limit error", $errorLog, "WideMap|7|Frame Width Too Big; Larger than selected limit!");

// ---- errors ----------------------------------------------------------------------------------------------------
$errorLog = "";
new vsxImageMapDatablock(MissingMap) { imageName = "nothing.png"; imageMode = FULL; };
check("bitmap error", $errorLog, "MissingMap|2|Invalid Bitmap File!");
check("missing map registered but invalid", isObject(MissingMap) @ MissingMap.getIsValid(), "10");

$errorLog = "";
new vsxImageMapDatablock(KeyMap) { imageName = "square.png"; imageMode = KEY; };
// square.png is one colour: every row starts with the key colour and no frame is found.
check("key error", $errorLog, "KeyMap|19|No frames have been acquired!");

$errorLog = "";
new vsxImageMapDatablock(NoLinks) { imageMode = LINK; };
check("link error 21", $errorLog, "NoLinks|21|No LINK mode image-maps selected!");
new vsxImageMapDatablock(OneLink) { imageMode = LINK; linkImageMaps = "GridMap"; };
check("link error 22", $errorLog, "OneLink|22|Not enough LINK mode image-maps selected; Must be at least two!");
new vsxImageMapDatablock(SameLink) { imageMode = LINK; linkImageMaps = "GridMap GridMap"; };
// console: vsxImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap 'GridMap' (index 1) in imageMap 'SameLink'.
check("link duplicate", $errorLog, "SameLink|22|Not enough LINK mode image-maps selected; Must be at least two!");
new vsxImageMapDatablock(BadLink) { imageMode = LINK; linkImageMaps = "GridMap SomethingElse"; };
check("link error 23", $errorLog, "BadLink|23|Invalid LINK mode image-map selected!");

// A working LINK map: the frames of both maps one after the other, on both maps' pages.
new vsxImageMapDatablock(Linked) { imageMode = LINK; linkImageMaps = "GridMap\tOddMap"; };
check("link frames", Linked.getFrameCount(), 9);
check("link pages", Linked.getTexturePageCount(), 2);
check("link last frame", Linked.getFrameSize(8), "100 60");
check("link last frame page", Linked.getFrameTexturePage(8), 1);

// Errors are not echoed while the preference is off; the callback still hears of them.
$pref::VSX::imageMapEchoErrors = false;
$errorLog = "";
CountMap.compile();
check("quiet error", $errorLog, "CountMap|20|Number of frames acquired differs from that specified!");
$pref::VSX::imageMapEchoErrors = true;

// Fixing a field and compiling again makes the map valid; recompileAllImageMaps compiles every map.
CountMap.frameCount = 8;
check("recompile", CountMap.compile(), 1);
check("recompiled frames", CountMap.getFrameCount(), 8);
$packLog = "";
recompileAllImageMaps();
check("recompile all reaches GridMap", strstr($packLog, "start:GridMap") >= 0, 1);
check("recompile all reaches Linked", strstr($packLog, "end:Linked") >= 0, 1);

finishChecks();
