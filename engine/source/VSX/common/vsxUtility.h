// The scene system's console functions for bit masks, minimum and maximum, script assertions and 2D vectors
// written as text, and the console type of fields that hold a list of 2D points.
#pragma once

#include "console/consoleTypes.h"

/// A field holding a Vector<Point2F>; set from "x y x y ..." or from one argument per number.
DefineConsoleType(TypePoint2FVector)

/// The version text of the scene system.
const char* vsxGetVersionString();

class vsxSceneGraph;

/// The scene graph new scene objects join when they are registered in no scene (set by vsxBeginScene); null when
/// none is set or it was deleted.
vsxSceneGraph* vsxGetDefaultSceneGraph();
void vsxSetDefaultSceneGraph(vsxSceneGraph* sceneGraph);
