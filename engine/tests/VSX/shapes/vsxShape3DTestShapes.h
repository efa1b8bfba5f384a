// Shapes for the 3D-shape object's tests, written with the tests' shape writer: a square plate that faces the
// object's viewer (in the shape's x-z plane, seen along y) and fills its bounds across and upwards, with and without
// sequences, and the project folder the script and screenshot tests run in.
#pragma once

#include "../../ts/dtsWriter.h"
#include "platform/tempDir.h"
#include "math/mColor.h"

#include <string>

namespace Shape3DTest {

/// The texture colour of the plate's material ("plate", its image plate.png beside the shape file).
const ColorI PlateColour(200, 120, 40);
/// The colour of the skin "blue" of skin set "skins" (skins/skins.png; see vsxShape3D::setSkin).
const ColorI SkinColour(30, 60, 220);

/// The plate alone: bounds -1..1 on every axis, both faces drawn, one detail level, no sequences.
DtsTest::Shape facingPlate();
/// The plate with two detail levels and sequences: 0 "spin" (cyclic, 1 s, trigger state 1 on at 0.25 and state
/// 2 on at 0.75), 1 "slide" (not cyclic, 0.5 s, moves the plate one width to the right).
DtsTest::Shape animatedPlate();

/// Writes plate.dts, anim.dts, broken.dts (a cut file), plate.png and skins/skins.png into the project.
void writeShapeProject(const TempDir& project);

} // namespace Shape3DTest
