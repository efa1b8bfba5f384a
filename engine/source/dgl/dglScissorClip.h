// Clipping to a rectangle inside the current viewport with GL's scissor test.
//
// dglSetClipRect clips by setting the viewport (and the projection that maps screen pixels onto it). A software
// GL rebuilds buffers of the viewport's size at every viewport change, so a control that clips each of many
// small parts (the cells of a list) pays that for every part. Inside a viewport that holds the rectangle, the
// scissor clips to it with the viewport and projection unchanged: every screen pixel maps to the same window
// pixel either way, so the pixels drawn are the same.
#pragma once

#include "math/mRect.h"

/// Restricts drawing to the rectangle with the scissor test when it lies inside the current viewport; otherwise
/// this is dglSetClipRect. dglGetClipRect then reports the rectangle. dglSetClipRect and dglEndScissorClip end
/// the scissor.
void dglSetScissorClip(const RectI& rect);
/// Ends a scissor clip: drawing is clipped by the viewport alone, and the clip rectangle is the viewport again.
void dglEndScissorClip();
