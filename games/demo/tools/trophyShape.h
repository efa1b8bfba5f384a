// The example game's trophy: a small golden cup that stands inside the goal ring. It is described here through the
// tests' shape writer and written to games/demo/art/trophy.dts by vorant_make_trophy (tools/make-media.py runs it).
#pragma once

#include "dtsWriter.h"

namespace DemoTrophy {

/// The cup, turned about its upright (z) axis: radius and height of the points of its outline from the bottom of
/// the foot to the middle of the bowl's inside, and how far down the picture each sits (0 top, 1 bottom).
struct OutlinePoint
{
  F32 radius, height, v;
};

/// The trophy: one node "trophy" carrying one object "cup" (a lathed mesh of one material "trophy", whose picture
/// is art/trophy.png) and two sequences:
///  - "spin" (the first, so that a freshly loaded trophy plays it): one turn about the upright axis, cyclic;
///  - "cheer": a hop with two quick turns that ends where it began; near its end a trigger sets trigger state 1,
///    so that the game can go back to "spin".
DtsTest::Shape trophyShape();

} // namespace DemoTrophy
