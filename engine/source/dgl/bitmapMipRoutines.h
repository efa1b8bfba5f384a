// The bitmap code's routines for building mip levels, kept in a process-wide table so that the platform can
// install faster ones at start-up.
#pragma once

#include "platform/types.h"

/// Every routine has the shape (source, destination, height or count, width).
typedef void (*BitmapMipRoutine)(const void* source, void* destination, U32 heightOrCount, U32 width);

struct BitmapMipRoutines
{
  /// Builds the next level of a 5551 bitmap; called with the destination level's height and width.
  BitmapMipRoutine extrude5551;
  /// Builds the next level of an RGB bitmap (3 bytes per pixel); called with the source level's height and width.
  BitmapMipRoutine extrudeRGB;
  /// Converts RGB pixels to 5551; called with the pixel count (the width is not used).
  BitmapMipRoutine convertRGBto5551;
};

extern BitmapMipRoutines gBitmapMipRoutines;

/// The plain RGB mip-level routine: the destination is half the source in each dimension (at least 1); each
/// channel byte is (sum of the 2 x 2 source block + 2) / 4, and on a source one pixel wide or high, pairs are
/// averaged as (a + b + 1) / 2.
void bitmapExtrudeRGB_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth);
