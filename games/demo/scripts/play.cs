// The rules. Balls bounce off the walls, each other and the critter; a ball that bumps into the critter scores a
// point. Every hit makes a sound, and the music loops underneath. F5 saves the game as a scene file, F9 loads it.

$Demo::saveFile = "saves/quick.scene";

function demoStartSound()
{
   $Demo::sound = OpenALInitDriver();
   if ($Demo::sound)
      alxPlay(DemoMusic);
   else
      echo("Demo: no sound device; the game stays silent.");
}

function demoPlaySound(%profile)
{
   if ($Demo::sound)
      alxPlay(%profile);
}

function demoStartPlay()
{
   $Demo::score = 0;
   $Demo::bumps = 0;
   $Demo::goals = 0;
   $Demo::tick = 0;
   $Demo::target = "";
   DemoView.setSceneGraph(DemoScene);
   demoShowScore();
   demoShowStatus("");
}

// Every tick of the garden.
function DemoScene::onUpdateSceneTick(%this)
{
   demoSteer();
   demoCountTick();
}

// Balls report their collisions (their kind has the callback on). A scene file keeps no script class, so the
// callback is the scene objects' own and tells the partners apart by their groups.
function vsxSceneObject::onCollision(%this, %partner, %sourceRef, %destinationRef, %time, %normal, %count, %contacts)
{
   if (%this.getGraphGroup() != $Demo::ballGroup || !isObject(%partner))
      return;
   switch (%partner.getGraphGroup())
   {
      case $Demo::playerGroup:
         $Demo::score++;
         $Demo::bumps++;
         demoPlaySound(DemoHitSound);
      case $Demo::ballGroup:
         // Two balls both hear of their meeting: it counts once.
         if (%this.getId() < %partner.getId())
         {
            $Demo::bumps++;
            demoPlaySound(DemoBounceSound);
         }
      default:
         $Demo::bumps++;
         demoPlaySound(DemoBounceSound);
   }
   demoShowScore();
}

// A ball that rolls into the goal ring scores three points. The trigger is loaded from the scene file, so the
// callback is the trigger class's own.
function vsxTrigger::onEnter(%this, %id)
{
   if (%this.getGraphGroup() != $Demo::goalGroup || !isObject(%id) || %id.getGraphGroup() != $Demo::ballGroup)
      return;
   $Demo::score += 3;
   $Demo::goals++;
   demoPlaySound(DemoGoalSound);
   demoShowScore();
   demoShowStatus("Goal! (" @ $Demo::goals @ ")");
}

// ---- saving and loading a game ----------------------------------------------------------------------------------

function demoSaveGame()
{
   if (DemoScene.saveScene($Demo::saveFile))
      demoShowStatus("Saved at tick " @ $Demo::tick);
   else
      demoShowStatus("Could not save");
   $Demo::savedScore = $Demo::score;
   $Demo::savedBumps = $Demo::bumps;
   $Demo::savedGoals = $Demo::goals;
}

function demoLoadGame()
{
   if (!isFile($Demo::saveFile) && !isFile(demoUserFile($Demo::saveFile)))
   {
      demoShowStatus("Nothing saved yet");
      return;
   }
   // The pictures belong to the objects that go.
   for (%i = DemoScene.getSceneObjectCount() - 1; %i >= 0; %i--)
   {
      %o = DemoScene.getSceneObject(%i);
      if (isObject(%o.picture))
         %o.picture.delete();
   }
   if (!DemoScene.loadScene($Demo::saveFile))
   {
      demoShowStatus("Could not load");
      return;
   }
   demoTakeScene();
   $Demo::target = "";
   $Demo::score = $Demo::savedScore;
   $Demo::bumps = $Demo::savedBumps;
   $Demo::goals = $Demo::savedGoals;
   demoShowScore();
   demoShowStatus("Loaded");
}

// Where the engine keeps a file the game wrote (the user's folder).
function demoUserFile(%name)
{
   return findFirstFile("*/" @ %name);
}
