// Scan conversion of projected mesh triangles into a one-bit-per-pixel mask: the raster half of a mesh's mask
// operation. The mask is dim pixels wide (dim a multiple of 32) and dim rows high; row y starts at word
// y × dim / 32 and pixel x of a row is bit x mod 32 of word x / 32 (bit 0 the leftmost pixel). Only triangles that
// face the viewer are drawn, pixels are only ever set, and whatever lies outside the mask is clipped away.
#pragma once

#include "math/mPoint.h"
#include "platform/types.h"

/// Draws primitives stored as triangle strips. Each primitive record (primitiveStride bytes apart) begins with
/// its first index (S16) and its index count (S16) in the index array; indices name points.
void bitRenderStrips(const void* primitives, S32 primitiveCount, S32 primitiveStride, const U16* indices,
                     const Point2I* points, S32 dim, U32* bits);

/// The same for primitives stored as triangle lists (consecutive index triples).
void bitRenderTriangles(const void* primitives, S32 primitiveCount, S32 primitiveStride, const U16* indices,
                        const Point2I* points, S32 dim, U32* bits);
