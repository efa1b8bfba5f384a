// The garden: a tile layer for the ground, with stone walls round the edge and two blocks inside as tiles that
// balls bounce off, a golden goal ring with the trophy in it (scripts/trophy.cs), four balls (sprites) and the critter
// (an animated sprite). The level is built here, saved as a scene file in the user's folder and loaded back into the
// scene that is played: the same way a game would load levels made by an editor. A scene file keeps every object's
// settings (position, size, collision and physics, its graph group; the trophy's shape and turn) and a tile layer's
// cells, not script names, so after loading the objects are found by group and class.

$Demo::levelFile = "levels/garden.scene";

new vsxSceneGraph(DemoScene);

// The garden is 20 x 15 cells of 5 units (40 pixels): it fills the camera's 100 x 75 units.
$Demo::tileColumns = 20;
$Demo::tileRows = 15;

// Whether the cell (x, y) is a wall: the edge, and the two 2 x 2 blocks.
function demoIsWall(%x, %y)
{
   if (%x == 0 || %y == 0 || %x == $Demo::tileColumns - 1 || %y == $Demo::tileRows - 1)
      return true;
   if (%x >= 5 && %x <= 6 && %y >= 9 && %y <= 10)
      return true;
   return %x >= 13 && %x <= 14 && %y >= 4 && %y <= 5;
}

// The ground: one tile layer of the scene's tile map, behind everything. Walls show frame 2 of the tile picture and
// collide; the grass is a checker of frames 0 and 1 and lets everything pass.
function demoBuildTiles()
{
   %layer = DemoScene.getGlobalTileMap().createTileLayer($Demo::tileColumns, $Demo::tileRows, 5, 5);
   %layer.setSize($Demo::tileColumns * 5, $Demo::tileRows * 5);
   %layer.setPosition(0, 0);
   %layer.setLayer(31);
   %layer.setGraphGroup($Demo::wallGroup);
   %layer.setCollisionActiveReceive(true);
   %layer.setCollisionPhysics(false, true);
   for (%x = 0; %x < $Demo::tileColumns; %x++)
      for (%y = 0; %y < $Demo::tileRows; %y++)
      {
         if (demoIsWall(%x, %y))
         {
            %layer.setStaticTile(%x, %y, DemoTileMap, 2);
            %layer.setTileCollisionActive(%x, %y, true);
         }
         else
            %layer.setStaticTile(%x, %y, DemoTileMap, (%x + %y) % 2);
      }
   return %layer;
}

function demoBall(%x, %y, %velocity)
{
   %o = new vsxStaticSprite() { config = DemoBall; scenegraph = DemoScene; imageMap = DemoBallMap; };
   %o.setPosition(%x, %y);
   %o.setLinearVelocity(%velocity);
   return %o;
}

function demoBuildLevel()
{
   demoBuildTiles();
   demoBall(-30, -20, "25 18");
   demoBall(30, 20, "-22 15");
   demoBall(-10, 22, "18 -24");
   demoBall(12, -22, "-20 -16");
   %p = new vsxAnimatedSprite() { config = DemoPlayer; scenegraph = DemoScene; animationName = DemoCritterIdle; };
   %p.setPosition(0, 0);
   // The goal: a trigger area that tells the game which objects enter it (balls passing through score).
   %goal = new vsxTrigger() { scenegraph = DemoScene; GraphGroup = 4; Layer = 3; };
   %goal.setPosition(34, 22);
   %goal.setSize(12, 12);
   %goal.setStayCallback(false);
   %goal.setLeaveCallback(false);
   demoBuildTrophy(34, 22);
}

// Builds the garden, writes it to the level file and loads that file into the scene.
function demoLoadLevel()
{
   demoBuildLevel();
   if (!DemoScene.saveScene($Demo::levelFile))
      error("Demo: the garden could not be saved to " @ $Demo::levelFile);
   else if (!DemoScene.loadScene($Demo::levelFile))
      error("Demo: the garden could not be loaded from " @ $Demo::levelFile);
   demoTakeScene();
}

// The garden as it was built, for a new round: the pictures go with the objects they follow.
function demoReloadLevel()
{
   while (DemoPassing.getCount() > 0)
      DemoPassing.getObject(0).delete();
   for (%i = DemoScene.getSceneObjectCount() - 1; %i >= 0; %i--)
   {
      %o = DemoScene.getSceneObject(%i);
      if (isObject(%o.picture))
         %o.picture.delete();
   }
   if (!DemoScene.loadScene($Demo::levelFile))
      error("Demo: the garden could not be loaded from " @ $Demo::levelFile);
   demoTakeScene();
}

// Finds the objects of a freshly loaded scene by group. The tiles, the balls and the critter draw themselves (the
// scene file keeps their image maps and animation); the goal ring gets a picture that follows it.
function demoTakeScene()
{
   $Demo::player = 0;
   $Demo::balls = 0;
   $Demo::tiles = 0;
   $Demo::trophy = 0;
   %count = DemoScene.getSceneObjectCount();
   for (%i = 0; %i < %count; %i++)
   {
      %o = DemoScene.getSceneObject(%i);
      switch (%o.getGraphGroup())
      {
         case $Demo::wallGroup:
            if (%o.getClassName() $= "vsxTileLayer")
               $Demo::tiles = %o;
         case $Demo::ballGroup:
            $Demo::balls++;
         case $Demo::playerGroup:
            $Demo::player = %o;
         case $Demo::goalGroup:
            demoDress(%o, "art/goal", false);
         case $Demo::trophyGroup:
            $Demo::trophy = %o;
      }
   }
   echo("Demo: the garden holds " @ %count @ " objects, " @ $Demo::balls @ " of them balls, and " @
        demoCountWalls() @ " wall tiles");
}

// The cells of the tile layer that balls bounce off.
function demoCountWalls()
{
   if (!isObject($Demo::tiles))
      return 0;
   %walls = 0;
   for (%x = 0; %x < $Demo::tiles.getTileCountX(); %x++)
      for (%y = 0; %y < $Demo::tiles.getTileCountY(); %y++)
         %walls += getWord($Demo::tiles.getTileCollision(%x, %y), 0) == 1;
   return %walls;
}
