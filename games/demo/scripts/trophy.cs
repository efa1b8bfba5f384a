// The trophy: a small golden cup that turns inside the goal ring and cheers for every goal. It is a 3D shape shown in
// the garden by a vsxShape3D object. The shape, art/trophy.dts, is written by the engine's build from a description
// in C++ (tools/trophyShape.cpp, through the shape writer of the engine's tests) and its picture, art/trophy.png, is
// drawn by tools/make-media.py, which makes both. The shape has two sequences: "spin", its first, turns the cup round
// and round (a trophy loaded from a scene file plays it at once); "cheer" makes it hop with two quick turns and,
// near its end, sets trigger state 1, which brings the spin back.

// A scene file keeps the trophy's group, so that the game finds it again after loading.
$Demo::trophyGroup = 5;

// The trophy at (%x, %y), part of the level: it is saved with the garden and loaded back with it. Balls and the
// critter pass in front of it; nothing collides with it.
function demoBuildTrophy(%x, %y)
{
   %trophy = new vsxShape3D() { scenegraph = DemoScene; GraphGroup = $Demo::trophyGroup; Layer = 2; };
   if (!%trophy.setShape("art/trophy.dts"))
      error("Demo: the trophy's shape art/trophy.dts could not be loaded");
   %trophy.setPosition(%x, %y);
   // The shape's view is 2.2 units across and 2.4 high: the object keeps that shape at 8 pixels a unit.
   %trophy.setSize(7, 7.64);
   // Tipped a little towards the player, so that the bowl's inside shows.
   %trophy.setShapeRotation(15, 0, 0);
   %trophy.setTriggerActive(true);
   %trophy.setCollisionActive(false, false);
   return %trophy;
}

// A goal: the trophy cheers, blending into the hop over a fifth of a second.
function demoCheer()
{
   if (isObject($Demo::trophy))
      $Demo::trophy.playAnimation("cheer", 0, 0.2);
}

// The end of the cheer (its trigger sets state 1): back to the spin. A scene file keeps no script names, so the
// callback is the class's own and looks at the object's group.
function vsxShape3D::onAnimationTrigger(%this, %state)
{
   if (%this.getGraphGroup() == $Demo::trophyGroup && %state == 1)
      %this.playAnimation("spin", 0, 0.2);
}
