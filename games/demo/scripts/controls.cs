// Keys and mouse. The action map turns keys into calls: each bound function gets 1 when the key goes down and 0
// when it comes up. The mouse is the scene window's: a click calls DemoView::onMouseDown with the world point.

$Demo::speed = 30;

function demoKey(%direction, %down)
{
   $Demo::keys[%direction] = %down;
   if (%down)
   {
      $Demo::target = "";
      if (isObject($Demo::player))
         $Demo::player.setPositionTargetOff();
   }
}

function demoLeft(%val) { demoKey("left", %val); }
function demoRight(%val) { demoKey("right", %val); }
function demoUp(%val) { demoKey("up", %val); }
function demoDown(%val) { demoKey("down", %val); }
// A round of two is the host's: neither player saves or loads it.
function demoSaveKey(%val) { if (%val && !$Demo::Net::inRound) demoSaveGame(); }
function demoLoadKey(%val) { if (%val && !$Demo::Net::inRound) demoLoadGame(); }
// Escape leaves a round for the start screen; the round does not count. In a round of two it ends the session.
function demoQuitKey(%val)
{
   if (!%val)
      return;
   if ($Demo::Net::inRound)
      demoNetLeave();
   else
      demoShowMenu();
}

new ActionMap(DemoKeys);
DemoKeys.bind(keyboard, "left", demoLeft);
DemoKeys.bind(keyboard, "right", demoRight);
DemoKeys.bind(keyboard, "up", demoUp);
DemoKeys.bind(keyboard, "down", demoDown);
DemoKeys.bind(keyboard, "a", demoLeft);
DemoKeys.bind(keyboard, "d", demoRight);
DemoKeys.bind(keyboard, "w", demoUp);
DemoKeys.bind(keyboard, "s", demoDown);
DemoKeys.bind(keyboard, "f5", demoSaveKey);
DemoKeys.bind(keyboard, "f9", demoLoadKey);
DemoKeys.bind(keyboard, "escape", demoQuitKey);
DemoKeys.push();

// Held keys steer the critter on every tick (y grows downward on the screen). Without keys it runs on to the point
// last clicked: its damping slows it and a bump stops it, so it is sent on every tick until it is there.
function demoSteer()
{
   %p = $Demo::player;
   if (!isObject(%p))
      return;
   %x = $Demo::keys["right"] - $Demo::keys["left"];
   %y = $Demo::keys["down"] - $Demo::keys["up"];
   if (%x != 0 || %y != 0)
      %p.setLinearVelocity(%x * $Demo::speed, %y * $Demo::speed);
   else if ($Demo::target !$= "")
   {
      if (vsxVectorDistance(%p.getPosition(), $Demo::target) < 1)
         $Demo::target = "";
      else
         %p.moveTo($Demo::target, $Demo::speed, true);
   }
}

// A click sends the critter to the point; it stops there.
function DemoView::onMouseDown(%this, %modifier, %worldPoint, %clicks)
{
   if (!isObject($Demo::player))
      return;
   echo("Demo: the critter runs to " @ %worldPoint);
   $Demo::target = %worldPoint;
}
