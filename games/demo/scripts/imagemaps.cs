// Image maps cut pictures into frames that tiles, sprites and particles show, and animations play frames of an image
// map in turn. Image maps are packed onto textures, so they are made once the window (and with it the display
// device) is open.

function demoMakeImageMaps()
{
   // The ground's cells, 40 x 40 pixels each: grass, darker grass and the stone wall.
   new vsxImageMapDatablock(DemoTileMap) {
      imageName = "art/tiles"; imageMode = CELL; cellWidth = 40; cellHeight = 40;
   };
   new vsxImageMapDatablock(DemoBallMap) { imageName = "art/ball"; imageMode = FULL; };
   // The glowing dot that the sparks of a hit show.
   new vsxImageMapDatablock(DemoSparkMap) { imageName = "art/spark"; imageMode = FULL; };
   new vsxImageMapDatablock(DemoCritterMap) {
      imageName = "art/player-frames"; imageMode = CELL; cellWidth = 32; cellHeight = 32;
   };
   // The critter looks about, blinks and opens its mouth, over and over.
   new vsxAnimationDatablock(DemoCritterIdle) {
      imageMap = DemoCritterMap; animationTime = 2.4; animationFrames = "0 1 0 0 2 0 3 0";
   };
}
