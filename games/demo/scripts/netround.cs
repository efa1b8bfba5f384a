// Two players over the network: the round. The host's engine plays it whole: the balls, both critters, the score
// and the clock run in its scene exactly as in a round for one. The guest's engine shows the same garden with its
// scene paused and places the balls and critters where the host says:
//   - the guest sends what its keys ask for, commandToServer('Input', tick, "x y"), whenever that changes; the host
//     steers the guest's critter with it from the tick named on (at once when that tick is past);
//   - every tick the host sends the state, commandToClient('State', tick, score, bumps, "x y" of each ball
//     in scene order, of the host's critter, of the guest's critter); both engines built the garden from the same
//     script, so the n-th ball of one is the n-th ball of the other;
//   - at the end the host sends the last state and 'RoundOver'; remote commands arrive in order, so the guest's
//     garden then stands as the host's.

// The state goes out every this many ticks of the host's scene: every tick keeps the guest's garden moving as
// smoothly as the host's.
$Demo::Net::stateEvery = 1;
// Where the guest's critter starts, and its colour (the host's critter keeps the garden's green).
$Demo::Net::guestStart = "-20 -5";
$Demo::Net::guestColour = "0.55 0.75 1";
// Guest inputs waiting for their tick on the host; more than this many at once are not kept, and none waits more
// than inputAhead ticks (a move named for a far tick would hold up all after it).
$Demo::Net::inputLimit = 64;
$Demo::Net::inputAhead = 64;

$Demo::Net::inRound = false;

// Positions travel as text with two decimals (a hundredth of a unit is well under a pixel).
function demoNetPosition(%object)
{
   %p = %object.getPosition();
   return mFloatLength(getWord(%p, 0), 2) SPC mFloatLength(getWord(%p, 1), 2);
}

// The balls of the freshly loaded garden in scene order, the critters after them: the objects whose positions the
// state carries.
function demoNetTakeObjects()
{
   %n = 0;
   %count = DemoScene.getSceneObjectCount();
   for (%i = 0; %i < %count; %i++)
   {
      %o = DemoScene.getSceneObject(%i);
      if (%o.getGraphGroup() == $Demo::ballGroup && %n < 6)
      {
         $Demo::Net::object[%n] = %o;
         %n++;
      }
   }
   $Demo::Net::object[%n] = $Demo::player;
   $Demo::Net::object[%n + 1] = $Demo::Net::guestCritter;
   $Demo::Net::objects = %n + 2;
}

// The second critter, the guest's: the same kind as the first, in another colour and place.
function demoNetAddGuestCritter()
{
   %p = new vsxAnimatedSprite() { config = DemoPlayer; scenegraph = DemoScene; animationName = DemoCritterIdle; };
   %p.setPosition($Demo::Net::guestStart);
   %p.setBlendColor(getWord($Demo::Net::guestColour, 0), getWord($Demo::Net::guestColour, 1),
                    getWord($Demo::Net::guestColour, 2));
   $Demo::Net::guestCritter = %p;
}

// The garden as built, both critters in it, on the game screen. The garden file is the same on both sides.
function demoNetPrepareRound()
{
   // What is left of a round before (the guest may still be looking at its end).
   cancel($Demo::Net::backToLobby);
   if ($Demo::Net::inRound)
      demoNetEndRound();
   demoCloseLobby();
   DemoMenuKeys.pop();
   DemoKeys.pop();
   DemoKeys.push();
   Canvas.setContent(DemoScreen);
   if ($Demo::rounds > 0)
      demoReloadLevel();
   $Demo::rounds++;
   demoStartPlay();
   demoNetAddGuestCritter();
   demoNetTakeObjects();
   $Demo::keys["left"] = 0;
   $Demo::keys["right"] = 0;
   $Demo::keys["up"] = 0;
   $Demo::keys["down"] = 0;
   $Demo::Net::inRound = true;
}

// The end of a round on this side: the garden stands still, and the guest's critter (which the garden file does not
// hold) goes.
function demoNetEndRound()
{
   $Demo::Net::inRound = false;
   $Demo::playing = false;
   cancel($Demo::Net::inputPoll);
   DemoScene.setScenePause(true);
   if (isObject($Demo::Net::guestCritter))
      $Demo::Net::guestCritter.delete();
   $Demo::Net::guestCritter = 0;
}

// ---- the host -------------------------------------------------------------------------------------------------

// The lobby's Start button.
function demoNetStartRound()
{
   if ($Demo::Net::role !$= "host" || !isObject($Demo::Net::guest))
   {
      demoLobbyStatus("A round needs a second player.");
      return;
   }
   demoKeepName();
   demoNetPrepareRound();
   $Demo::Net::inputFirst = 0;
   $Demo::Net::inputCount = 0;
   $Demo::Net::guestMove = "0 0";
   demoNetScriptRoundStarts();
   commandToClient($Demo::Net::guest, 'RoundStart', $Demo::roundTicks, $Demo::Net::objects);
   $Demo::playing = true;
   DemoScene.setScenePause(false);
   echo("Demo: a two-player round starts for " @ $pref::Demo::playerName @ " and " @ $Demo::Net::guest.playerName);
}

// What the guest's keys ask for: "x y" with each of -1, 0 or 1, from the tick named on.
function serverCmdInput(%client, %tick, %move)
{
   if (%client != $Demo::Net::guest || !$Demo::Net::inRound)
      return;
   %x = getWord(%move, 0);
   %y = getWord(%move, 1);
   if (getWordCount(%move) != 2 || (%x !$= "-1" && %x !$= "0" && %x !$= "1") ||
       (%y !$= "-1" && %y !$= "0" && %y !$= "1") || %tick !$= mFloor(%tick))
   {
      echo("Demo: a broken input from the guest is ignored");
      return;
   }
   if ($Demo::Net::inputCount >= $Demo::Net::inputLimit)
      return;
   if (%tick > $Demo::roundTick + $Demo::Net::inputAhead)
      %tick = $Demo::roundTick + $Demo::Net::inputAhead;
   %slot = ($Demo::Net::inputFirst + $Demo::Net::inputCount) % $Demo::Net::inputLimit;
   $Demo::Net::inputTick[%slot] = %tick;
   $Demo::Net::inputMove[%slot] = %x SPC %y;
   $Demo::Net::inputCount++;
}

// Called at the start of each tick of the host's scene while a two-player round is played.
function demoNetHostTick()
{
   if (!$Demo::playing || !$Demo::Net::inRound)
      return;
   %tick = $Demo::roundTick;
   demoNetScriptTick(%tick);
   // The guest's inputs that are due, in the order sent.
   while ($Demo::Net::inputCount > 0 && $Demo::Net::inputTick[$Demo::Net::inputFirst] <= %tick)
   {
      demoNetScriptCheckLate($Demo::Net::inputTick[$Demo::Net::inputFirst], %tick);
      $Demo::Net::guestMove = $Demo::Net::inputMove[$Demo::Net::inputFirst];
      $Demo::Net::inputFirst = ($Demo::Net::inputFirst + 1) % $Demo::Net::inputLimit;
      $Demo::Net::inputCount--;
   }
   // Steered as the host's own critter is by its keys.
   %x = getWord($Demo::Net::guestMove, 0);
   %y = getWord($Demo::Net::guestMove, 1);
   if ((%x != 0 || %y != 0) && isObject($Demo::Net::guestCritter))
      $Demo::Net::guestCritter.setLinearVelocity(%x * $Demo::speed, %y * $Demo::speed);
   if (%tick % $Demo::Net::stateEvery == 0)
      demoNetSendState(%tick);
   demoNetScriptHold(%tick + 1);
}

// The positions of the state's objects, one "x y" each.
function demoNetPositions()
{
   %text = "";
   for (%i = 0; %i < $Demo::Net::objects; %i++)
      %text = %text @ (%i ? ", " : "") @ (isObject($Demo::Net::object[%i]) ? demoNetPosition($Demo::Net::object[%i])
                                                                           : "0 0");
   return %text;
}

function demoNetSendState(%tick)
{
   if (!isObject($Demo::Net::guest))
      return;
   for (%i = 0; %i < 8; %i++)
      %p[%i] = %i < $Demo::Net::objects && isObject($Demo::Net::object[%i]) ? demoNetPosition($Demo::Net::object[%i])
                                                                            : "";
   commandToClient($Demo::Net::guest, 'State', %tick, $Demo::score, $Demo::bumps, %p[0], %p[1], %p[2], %p[3], %p[4],
                   %p[5], %p[6], %p[7]);
}

// The clock ran out: both sides see the last state and the score.
function demoNetRoundOver()
{
   demoNetSendState($Demo::roundTick);
   if (isObject($Demo::Net::guest))
      commandToClient($Demo::Net::guest, 'RoundOver', $Demo::score, $Demo::bumps);
   demoNetShowRoundOver($Demo::score, $Demo::bumps);
}

// ---- the guest ------------------------------------------------------------------------------------------------

function clientCmdRoundStart(%ticks, %objects)
{
   if ($Demo::Net::role !$= "guest")
      return;
   // %ticks, the round's length, is for information: the host keeps the clock and says when the round is over.
   demoNetPrepareRound();
   if (%objects != $Demo::Net::objects)
      echo("Demo: the host's garden holds " @ %objects @ " moving objects, this one " @ $Demo::Net::objects);
   $Demo::Net::serverTick = 0;
   $Demo::Net::keyMove = "0 0";
   // The guest's scene stands still: the host moves everything. Pictures that follow objects are placed once.
   DemoScene.setScenePause(true);
   demoNetPlacePictures();
   echo("Demo: a two-player round starts, hosted by " @ $Demo::Net::hostName);
   demoNetPollKeys();
}

// A paused scene leaves the pictures that follow its objects (the goal ring's) where they are: they are put over
// their objects here, centred, as the scene would.
function demoNetPlacePictures()
{
   %count = DemoScene.getSceneObjectCount();
   for (%i = 0; %i < %count; %i++)
   {
      %o = DemoScene.getSceneObject(%i);
      if (!isObject(%o.picture))
         continue;
      %centre = DemoView.getWindowPoint(%o.getPosition());
      %extent = %o.picture.getExtent();
      %o.picture.setPosition(mFloor(getWord(%centre, 0) - getWord(%extent, 0) / 2),
                             mFloor(getWord(%centre, 1) - getWord(%extent, 1) / 2));
   }
}

// The guest's keys, looked at every tick: a change goes to the host at once, for the host's latest tick known here
// (which the host has passed: it applies the move on its next tick).
function demoNetPollKeys()
{
   cancel($Demo::Net::inputPoll);
   if (!$Demo::Net::inRound)
      return;
   %move = ($Demo::keys["right"] - $Demo::keys["left"]) SPC ($Demo::keys["down"] - $Demo::keys["up"]);
   if (%move !$= $Demo::Net::keyMove)
   {
      $Demo::Net::keyMove = %move;
      demoNetSendMove($Demo::Net::serverTick, %move);
   }
   $Demo::Net::inputPoll = schedule(32, 0, demoNetPollKeys);
}

function demoNetSendMove(%tick, %move)
{
   commandToServer('Input', %tick, %move);
}

function clientCmdState(%tick, %score, %bumps, %p0, %p1, %p2, %p3, %p4, %p5, %p6, %p7)
{
   if (!$Demo::Net::inRound)
      return;
   $Demo::Net::serverTick = %tick;
   for (%i = 0; %i < $Demo::Net::objects && %i < 8; %i++)
      if (getWordCount(%p[%i]) == 2 && isObject($Demo::Net::object[%i]))
         $Demo::Net::object[%i].setPosition(%p[%i]);
   if (%score > $Demo::score)
      demoPlaySound(DemoHitSound);
   $Demo::score = %score;
   $Demo::bumps = %bumps;
   demoShowScore();
   demoNetScriptTick(%tick);
   demoNetScriptSentUpTo(%tick);
}

function clientCmdRoundOver(%score, %bumps)
{
   if (!$Demo::Net::inRound)
      return;
   $Demo::score = %score;
   $Demo::bumps = %bumps;
   demoShowScore();
   demoNetShowRoundOver(%score, %bumps);
}

// ---- the end of a round, on both sides ------------------------------------------------------------------------

// The garden stays in view a moment with the score, then both players are back in the two-player window.
$Demo::Net::roundOverPause = 3000;

function demoNetShowRoundOver(%score, %bumps)
{
   $Demo::playing = false;
   DemoScene.setScenePause(true);
   cancel($Demo::Net::inputPoll);
   demoShowStatus("Round over!");
   echo("Demo: the two-player round is over; score " @ %score @ ", bumps " @ %bumps);
   echo("Demo: where the balls and critters ended: " @ demoNetPositions());
   demoChatSystem("Round over: score " @ %score @ ".");
   if (demoNetScriptRoundOver())
      return;
   $Demo::Net::backToLobby = schedule($Demo::Net::roundOverPause, 0, demoNetBackToLobby);
}

function demoNetBackToLobby()
{
   if (!$Demo::Net::inRound)
      return;
   demoNetEndRound();
   demoShowMenu();
   demoShowLobby();
}
