// The standard frames of controls: bevelled boxes, outlines and frames built from the pieces of a profile's
// bitmap array. Rectangles are in screen pixels.
#pragma once

#include "math/mColor.h"
#include "math/mRect.h"

class GuiControlProfile;

void renderRaisedBox(const RectI& bounds, GuiControlProfile* profile);
void renderLoweredBox(const RectI& bounds, GuiControlProfile* profile);
void renderSlightlyLoweredBox(const RectI& bounds, GuiControlProfile* profile);
/// Outline in the border colour, the inside filled with the fill colour.
void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor);
void renderFilledBorder(const RectI& bounds, GuiControlProfile* profile);
/// A nine-piece frame (corners, edges, middle) from pieces 9n - 9 to 9n - 1 of the profile's bitmap array.
void renderSizableBitmapBordersFilled(const RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile);
/// The same nine-piece frame from pieces startIndex to startIndex + 8.
void renderSizableBitmapBordersFilledIndex(const RectI& bounds, S32 startIndex, GuiControlProfile* profile);
/// A left cap, a stretched middle and a right cap from pieces 3n - 3 to 3n - 1.
void renderFixedBitmapBordersFilled(const RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile);
/// The frame the profile's border style names (nothing for 0 and unknown styles).
void renderBorder(const RectI& bounds, GuiControlProfile* profile);
