// The rules. Balls bounce off the walls, each other and the critter; a ball that bumps into the critter scores a
// point. Every hit makes a sound and a burst of sparks, scores rise from where they were made, and the music loops
// underneath. F5 saves the game as a scene file, F9 loads it.

$Demo::saveFile = "saves/quick.scene";

// The sound preferences (the options window changes them), with their defaults.
$pref::Demo::volume = 0.8;
$pref::Demo::soundOn = true;

function demoStartSound()
{
   $Demo::sound = OpenALInitDriver();
   if (!$Demo::sound)
      echo("Demo: no sound device; the game stays silent.");
   demoApplySound();
}

// The options' volume and switch: the listener's gain scales every sound at once; switched off, all stop.
function demoApplySound()
{
   if (!$Demo::sound)
      return;
   alxListenerf("AL_GAIN_LINEAR", $pref::Demo::volume);
   if (!$pref::Demo::soundOn)
   {
      alxStopAll();
      $Demo::music = 0;
   }
   else if (!$Demo::music || !alxIsPlaying($Demo::music))
      $Demo::music = alxPlay(DemoMusic);
}

function demoPlaySound(%profile)
{
   if ($Demo::sound && $pref::Demo::soundOn)
      alxPlay(%profile);
}

function demoStartPlay()
{
   $Demo::score = 0;
   $Demo::bumps = 0;
   $Demo::goals = 0;
   $Demo::roundTick = 0;
   $Demo::target = "";
   DemoView.setSceneGraph(DemoScene);
   demoShowScore();
   demoShowStatus("");
}

// Every tick of the garden.
function DemoScene::onUpdateSceneTick(%this)
{
   // The host of a round of two also steers the guest's critter and sends the state (scripts/netround.cs).
   if ($Demo::Net::role $= "host")
      demoNetHostTick();
   demoSteer();
   demoCountTick();
}

// Sparks and rising scores live for a moment only; they are kept in a set so that a saved game leaves them out.
new SimSet(DemoPassing);

// A burst of sparks where a ball hit something: a particle effect of one emitter that sends a few dozen glowing
// dots out in every direction; they shrink and fade within half a second, and the effect deletes itself.
function demoSparks(%position)
{
   %fx = new vsxParticleEffect() { scenegraph = DemoScene; Layer = 0; };
   %fx.setPosition(%position);
   DemoPassing.add(%fx);
   %em = %fx.addEmitter();
   %em.setImageMap(DemoSparkMap);
   %em.setIntenseParticles(true);
   %em.setFixedAspect(true);
   %em.selectGraph("quantity_base");
   %em.setDataKeyValue(0, 300);
   %em.selectGraph("particlelife_base");
   %em.setDataKeyValue(0, 0.45);
   %em.selectGraph("sizex_base");
   %em.setDataKeyValue(0, 2);
   %em.selectGraph("sizex_life");
   %em.addDataKey(1, 0.2);
   %em.selectGraph("visibility_life");
   %em.addDataKey(1, 0);
   %fx.setEffectLifeMode("KILL", 0.15);
   %fx.playEffect();
}

// A score that rises from a point in the garden and vanishes: a text object with a short lifetime.
function demoPopText(%position, %text)
{
   %t = new vsxTextObject() {
      scenegraph = DemoScene; Layer = 0; font = "Arial"; fontSizes = "32"; lineHeight = 4;
      textAlign = "Center"; text = %text;
   };
   %t.textColor = "1 0.85 0.35";
   %t.setCollisionActive(false, false);
   %t.setPosition(%position);
   %t.setLinearVelocity(0, -10);
   %t.setLifetime(0.8);
   DemoPassing.add(%t);
}

// Balls report their collisions (their kind has the callback on). A scene file keeps no script class, so the
// callback is the scene objects' own and tells the partners apart by their groups.
function vsxSceneObject::onCollision(%this, %partner, %sourceRef, %destinationRef, %time, %normal, %count, %contacts)
{
   if (%this.getGraphGroup() != $Demo::ballGroup || !isObject(%partner))
      return;
   %kind = %partner.getGraphGroup();
   // The goal ring is a trigger area: balls pass through it and it tells the game itself (vsxTrigger::onEnter).
   if (%kind == $Demo::goalGroup)
      return;
   // Two balls both hear of their meeting: it counts once.
   if (%kind == $Demo::ballGroup && %this.getId() > %partner.getId())
      return;
   $Demo::bumps++;
   if (%kind == $Demo::playerGroup)
   {
      $Demo::score++;
      demoPlaySound(DemoHitSound);
      demoPopText(%partner.getPosition(), "+1");
   }
   else
      demoPlaySound(DemoBounceSound);
   // Sparks at the first contact point, else at the ball's centre.
   demoSparks(getWordCount(%contacts) >= 2 ? getWords(%contacts, 0, 1) : %this.getPosition());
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
   demoPopText(%this.getPosition(), "+3");
   demoPlaySound(DemoGoalSound);
   demoCheer();
   demoShowScore();
   demoShowStatus("Goal! (" @ $Demo::goals @ ")");
}

// ---- saving and loading a game ----------------------------------------------------------------------------------

function demoSaveGame()
{
   // Sparks and rising scores go first: they are not part of the game.
   while (DemoPassing.getCount() > 0)
      DemoPassing.getObject(0).delete();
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
   if (!isFile($Demo::saveFile))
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
