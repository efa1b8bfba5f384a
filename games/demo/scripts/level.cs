// The garden: stone walls round the edge and two blocks inside, a golden goal ring, four balls (sprites) and the
// critter (an animated sprite). The level is built here, saved as a scene file in the user's folder and loaded back into the scene that is played: the same way a
// game would load levels made by an editor. A scene file keeps every object's settings (position, size,
// collision and physics, its graph group), not its script name, so after loading the objects are found by group.

$Demo::levelFile = "levels/garden.scene";

new vsxSceneGraph(DemoScene);

function demoWall(%x, %y, %width, %height)
{
   %o = new vsxSceneObject() { config = DemoWall; scenegraph = DemoScene; };
   %o.setPosition(%x, %y);
   %o.setSize(%width, %height);
   return %o;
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
   DemoScene.clearScene(true);
   // The walls: 4 units thick round a 100 x 75 garden, and two blocks.
   demoWall(0, -35.5, 100, 4);
   demoWall(0, 35.5, 100, 4);
   demoWall(-48, 0, 4, 67);
   demoWall(48, 0, 4, 67);
   demoWall(-22, 8, 8, 8);
   demoWall(22, -8, 8, 8);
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

// Finds the objects of a freshly loaded scene by group. Balls and the critter are sprites that draw themselves (the
// scene file keeps their image map and animation); walls and the goal ring get pictures that follow them.
function demoTakeScene()
{
   $Demo::player = 0;
   $Demo::balls = 0;
   %count = DemoScene.getSceneObjectCount();
   for (%i = 0; %i < %count; %i++)
   {
      %o = DemoScene.getSceneObject(%i);
      switch (%o.getGraphGroup())
      {
         case $Demo::wallGroup:
            demoDress(%o, "art/wall", true);
         case $Demo::ballGroup:
            $Demo::balls++;
         case $Demo::playerGroup:
            $Demo::player = %o;
         case $Demo::goalGroup:
            demoDress(%o, "art/goal", false);
      }
   }
   echo("Demo: the garden holds " @ %count @ " objects, " @ $Demo::balls @ " of them balls");
}
