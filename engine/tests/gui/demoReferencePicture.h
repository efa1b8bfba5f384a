#pragma once
// The example game's tests compare a shot of its window with a picture kept in engine/tests/demo/. A pixel matches
// when every colour channel is within 8 of the reference, and at most 200 pixels may miss: a ball drawn a pixel away
// from where it should be misses more. With VORANT_DEMO_REFERENCE_OUT set, the shot is written there under the
// reference's name instead, to redraw the references after a change that is meant to show.

#include "dgl/gBitmap.h"
#include <string>
#include <vector>

/// A rectangle left out of the comparison: from (x0, y0) up to but not including (x1, y1).
struct DemoPictureArea
{
  U32 x0, y0, x1, y1;
};

/// Reads a PNG file into the bitmap; false when it cannot be opened or read.
bool demoReadPicture(const std::string& path, GBitmap& bitmap);

/// Compares the 800 x 600 shot at `shot` with engine/tests/demo/`name` (gtest failures carry `context`). Returns true
/// when the shot was written as the new reference instead (VORANT_DEMO_REFERENCE_OUT), so that the caller can say so.
bool demoCompareWithReference(const std::string& shot, const std::string& name, const std::string& context,
                              const std::vector<DemoPictureArea>& skip = {});
