// What scripts see of scrollers and chunked sprites: scroller settings and their refusals, the texture offset after
// each tick (one time event is one 32 ms tick), polar speeds, and the chunked sprite's image and repeat settings.
// The test writes the images beside this script: tile.png 64 x 64, odd.png 100 x 60 (16 x 16 cells), big.png
// 600 x 300.
exec("harness/check.cs");
$timeAdvance = 32;
$pref::VSX::imageMapFixedMaxTextureSize = 256;

new vsxImageMapDatablock(TileMap) { imageName = "tile.png"; imageMode = FULL; };
new vsxImageMapDatablock(CellMap) { imageName = "odd.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; };
new vsxImageMapDatablock(Broken) { imageName = "none.png"; imageMode = FULL; };

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);

// ---- scroller settings -----------------------------------------------------------------------------------------
$s = new vsxScroller() { scenegraph = Scene; Size = "100 50"; };
$s.setImageMap(CellMap);
// console: vsxScroller::setImageMap() - vsxImageMapDatablock datablock *must* be in FULL mode! (CellMap)
check("a CELL map is refused", $s.getImageMap(), "");
check("no image map field", $s.imageMap, "");
$s.setImageMap(Broken);
// console: vsxScroller::setImageMap() - Invalid vsxImageMapDatablock datablock (Broken)
$s.setImageMap(NoSuchMap);
// console: vsxScroller::setImageMap() - Invalid vsxImageMapDatablock datablock (NoSuchMap)
$s.setImageMap(TileMap);
check("FULL map taken", $s.getImageMap(), "TileMap");

$s.setRepeat(0, 2);
// console: vsxScroller::setRepeat() - Repeats must be greater than zero!
checkNear("repeat floor", $s.getRepeatX() SPC $s.getRepeatY(), "0.0001 2", 0.000001);
$s.setRepeat("3 4");
checkNear("repeat as one argument", $s.getRepeatX() SPC $s.getRepeatY(), "3 4", 0.0001);
$s.setRepeat("3 4", 5);
// console: vsxScroller::setRepeat() - Invalid number of parameters!
$s.setRepeat(7);
// console: vsxScroller::setRepeat() - Invalid number of parameters!
$s.setScroll(1);
// console: vsxScroller::setScroll() - Invalid number of parameters!
$s.setScrollPosition("1 2 3");
// console: vsxScroller::setScrollPosition() - Invalid number of parameters!
$s.setRepeatX(2);
$s.setRepeatY(1);
checkNear("single-axis repeats", $s.getRepeatX() SPC $s.getRepeatY(), "2 1", 0.0001);

$s.setScrollPolar(90, 10);
checkNear("polar 90", $s.getScrollX() SPC $s.getScrollY(), "10 0", 0.0001);
$s.setScrollPolar(0, 10);
checkNear("polar 0", $s.getScrollX() SPC $s.getScrollY(), "0 -10", 0.0001);
$s.setScrollPolar(450, 10);
checkNear("polar wraps at 360", $s.getScrollX() SPC $s.getScrollY(), "10 0", 0.0001);

// Positions are given in world units and kept as texture offsets (copies of the image): 2 copies over 100 units.
$s.setScrollPosition(25, 0);
checkNear("scroll position", $s.getScrollPositionX(), "0.5", 0.0001);
$s.setScrollPosition(75, 10);
checkNear("scroll position wraps", $s.getScrollPositionX() SPC $s.getScrollPositionY(), "0.5 0.2", 0.0001);
$s.setScrollPositionX(-25);
checkNear("one axis keeps the other", $s.getScrollPositionX() SPC $s.getScrollPositionY(), "-0.5 0.2", 0.0001);

// The fields go through the same setters.
$s.repeatX = 1;
check("repeat field", $s.getRepeatX(), 1);
$s.scrollY = -5;
check("scroll field", $s.getScrollY(), -5);

// An empty source rectangle set through its field warns at the next update of the texture coordinates.
$q = new vsxScroller() { scenegraph = Scene; Size = "10 10"; useSourceRect = true; };
$q.setImageMap(TileMap);
// console: vsxScroller :: Invalid Source Rect (TileMap) Ignoring (no rendering will happen!)

// ---- scrolling by ticks ----------------------------------------------------------------------------------------
// repeatX 2 on a quad 100 units wide at 50 units per second: one copy per second.
$s.setRepeat(2, 1);
$s.setScrollPosition(0, 0);
$s.setScroll(50, 0);
$v = new vsxScroller() { scenegraph = Scene; Size = "40 80"; imageMap = "TileMap"; };
$v.setRepeat(1, 4);
$v.setScroll(0, -20); // up: one copy (80 / 4 = 20 units) per second

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if (isFunction("atTick" @ $tick))
      call("atTick" @ $tick);
}

function atTick10()
{
   checkNear("offset after 10 ticks", $s.getScrollPositionX(), "0.32", 0.0001);
   checkNear("upward offset after 10 ticks", $v.getScrollPositionY(), "-0.32", 0.0001);
}
function atTick40()
{
   // 1.28 copies: kept as the fraction.
   checkNear("offset after 40 ticks", $s.getScrollPositionX(), "0.28", 0.0001);
   checkNear("upward offset after 40 ticks", $v.getScrollPositionY(), "-0.28", 0.0001);
   $s.setScroll(0, 0);
   $stopped = $s.getScrollPositionX();
}
function atTick45()
{
   check("a stopped scroller keeps its offset", $s.getScrollPositionX(), $stopped);
   // The image map goes: the scroller stops and draws nothing.
   TileMap.delete();
   check("image map gone", $s.getImageMap(), "");
   chunkedSpriteChecks();
}

// ---- chunked sprites -------------------------------------------------------------------------------------------
function chunkedSpriteChecks()
{
   new vsxChunkedImageDatablock(BigImage) { imageName = "big.png"; };
   check("chunked image valid", BigImage.getIsValid(), 1);
   new vsxChunkedImageDatablock(NoImage) { imageName = "nothing.png"; };
   // console: vsxChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!
   check("a chunked image that does not load is not registered", isObject(NoImage), 0);

   %c = new vsxChunkedSprite() { scenegraph = Scene; Size = "60 30"; };
   check("empty name", %c.setChunkedImage(""), 0);
   check("unknown name", %c.setChunkedImage("Nothing"), 0);
   // console: vsxChunkedSprite::setChunkedImage() - vsxChunkedImageDatablock Datablock is invalid! (UNKNOWN!)
   check("wrong class", %c.setChunkedImage(CellMap), 0);
   // console: vsxChunkedSprite::setChunkedImage() - vsxChunkedImageDatablock Datablock is invalid! (UNKNOWN!)
   check("image set", %c.setChunkedImage(BigImage), 1);

   %c.setRepeat(0, 2);
   // console: vsxChunkedSprite::setRepeat() - Repeats cannot be less than one!
   %c.setRepeat("2 2");
   %c.setRepeat(2, 2);
   %c.setRepeat(2);
   // console: vsxChunkedSprite::setRepeat() - Invalid number of parameters!
   finishChecks();
}
