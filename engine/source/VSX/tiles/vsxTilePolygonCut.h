// Cutting a collision polygon to one tile: a layer-wide polygon is handed to each cell as the part of it inside
// that cell's square, in the cell's own normalised space (-1..+1).
#pragma once

#include "VSX/common/vsxVector.h"
#include "core/tVector.h"

/// The part of a polygon inside the square (-1, -1)..(1, 1), as a convex polygon ready for a body: false (and
/// nothing in the result) when the polygon misses the square or only touches it (no area left).
bool vsxCutPolygonToSquare(const vsxVector* points, U32 pointCount, Vector<vsxVector>& result);
