/*
 * Draws control frames in two ways: as coloured lines over a fill, and as pieces cut from a
 * profile's bitmap sheet. renderBorder picks one from the profile's border style. The line boxes
 * take their edge pixels from Edges, while the bitmap frames check the piece count first and then
 * go through drawFrame or their own three-piece layout. Positions are summed in 64 bits and
 * clamped on the way to the drawing calls, so extreme field values cannot wrap around.
 */
#include "gui/core/guiDefaultControlRender.h"

#include "dgl/dgl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mPixelMath.h"

namespace {

/// The four edge pixels of a box, held two pixels inside the S32 range so that the bevels drawn a pixel or two
/// inside them cannot overflow, wherever a field put the box.
struct Edges
{
  S32 l, t, r, b;
  // Right and bottom are the last pixels inside the box, not one past it: a box at x = 10 that is
  // 20 wide has l = 10 and r = 29. The point is widened before the sum, because an S32 sum could
  // overflow before inner sees it.
  explicit Edges(const RectI& bounds)
      : l(inner(bounds.point.x)), t(inner(bounds.point.y)), r(inner(S64(bounds.point.x) + bounds.extent.x - 1)),
        b(inner(S64(bounds.point.y) + bounds.extent.y - 1))
  {
  }
  static S32 inner(S64 v)
  {
    const S64 low = S64(S32_MIN) + 2, high = S64(S32_MAX) - 2;
    return S32(v < low ? low : v > high ? high : v);
  }
};

S32 pieceCount(const GuiControlProfile* profile)
{
  return S32(profile->mBitmapArrayRects.size());
}

const RectI& piece(const GuiControlProfile* profile, S32 index)
{
  // The index is not checked here; callers compare pieceCount with the highest index they need
  // beforehand.
  return profile->mBitmapArrayRects[U32(index)];
}

// Stretched pieces give up one pixel at both ends along the stretch, so that their neighbours in the sheet do not
// bleed in.
RectI horizontalSource(const RectI& r)
{
  // A piece at x = 32 that is 16 wide is sampled from x = 33 for 14 pixels; its height is
  // untouched.
  return RectI(r.point.x + 1, r.point.y, r.extent.x - 2, r.extent.y);
}

RectI verticalSource(const RectI& r)
{
  return RectI(r.point.x, r.point.y + 1, r.extent.x, r.extent.y - 2);
}

/// A place and a box worked out in 64 bits, held to the pixel range: a control's extent may be any field value.
Point2I pt(S64 x, S64 y) { return Point2I(mClampToS32(x), mClampToS32(y)); }
RectI box(S64 x, S64 y, S64 w, S64 h) { return RectI(pt(x, y), pt(w, h)); }

RectI middleSource(const RectI& r)
{
  // The middle is stretched both ways, so it gives up a pixel on all four sides.
  return RectI(r.point.x + 1, r.point.y + 1, r.extent.x - 2, r.extent.y - 2);
}

/// The corners and edges shared by the eight- and nine-piece frames.
void drawFrame(const RectI& bounds, const GuiControlProfile* profile, const RectI& topLeft, const RectI& top,
               const RectI& topRight, const RectI& left, const RectI& right, const RectI& bottomLeft,
               const RectI& bottom, const RectI& bottomRight)
{
  const TextureHandle& texture = profile->mTextureHandle;
  // Widened once here, so the sums below stay in 64 bits until pt and box clamp them.
  const S64 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;

  // Corners keep their own size. The right and bottom ones are placed back from the far edge by
  // their own extent: in a box at x = 10 that is 100 wide, an 8 pixel corner lands at x = 102.
  dglDrawBitmapSR(texture, pt(x, y), topLeft);
  dglDrawBitmapSR(texture, pt(x + w - topRight.extent.x, y), topRight);
  dglDrawBitmapSR(texture, pt(x, y + h - bottomLeft.extent.y), bottomLeft);
  dglDrawBitmapSR(texture, pt(x + w - bottomRight.extent.x, y + h - bottomRight.extent.y), bottomRight);

  // Each edge fills the gap between its two corners and keeps its own thickness. With 8 pixel
  // corners in a 100 pixel wide box, the top strip starts 8 pixels in and is 84 wide.
  dglDrawBitmapStretchSR(texture, box(x + topLeft.extent.x, y, w - topLeft.extent.x - topRight.extent.x, top.extent.y),
                         horizontalSource(top));
  dglDrawBitmapStretchSR(texture,
                         box(x + bottomLeft.extent.x, y + h - bottom.extent.y,
                             w - bottomLeft.extent.x - bottomRight.extent.x, bottom.extent.y),
                         horizontalSource(bottom));
  dglDrawBitmapStretchSR(texture,
                         box(x, y + topLeft.extent.y, left.extent.x, h - bottomLeft.extent.y - topLeft.extent.y),
                         verticalSource(left));
  dglDrawBitmapStretchSR(texture,
                         box(x + w - right.extent.x, y + topRight.extent.y, right.extent.x,
                             h - topRight.extent.y - bottomRight.extent.y),
                         verticalSource(right));
}

void drawNinePieces(const RectI& bounds, S32 first, const GuiControlProfile* profile)
{
  // Clears the tint an earlier draw may have left, so that the pieces appear in their own colours.
  dglClearBitmapModulation();
  // Pieces lie row by row from first: three for the top, three for the centre row, three for the
  // bottom.
  const RectI& topLeft = piece(profile, first);
  const RectI& top = piece(profile, first + 1);
  const RectI& topRight = piece(profile, first + 2);
  const RectI& left = piece(profile, first + 3);
  const RectI& middle = piece(profile, first + 4);
  const RectI& right = piece(profile, first + 5);
  const RectI& bottomLeft = piece(profile, first + 6);
  const RectI& bottom = piece(profile, first + 7);
  const RectI& bottomRight = piece(profile, first + 8);
  drawFrame(bounds, profile, topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight);
  // The middle is inset by the thickness of the four edges, not by the corners: left and right
  // edges of 4 pixels leave 92 of a 100 pixel wide box.
  dglDrawBitmapStretchSR(profile->mTextureHandle,
                         box(S64(bounds.point.x) + left.extent.x, S64(bounds.point.y) + top.extent.y,
                             S64(bounds.extent.x) - right.extent.x - left.extent.x,
                             S64(bounds.extent.y) - bottom.extent.y - top.extent.y),
                         middleSource(middle));
}

void drawEightPieces(const RectI& bounds, const GuiControlProfile* profile)
{
  dglClearBitmapModulation();
  // An eight-piece sheet has no middle, so index 4 is the right edge here, and the inside of the
  // box is left undrawn.
  drawFrame(bounds, profile, piece(profile, 0), piece(profile, 1), piece(profile, 2), piece(profile, 3),
            piece(profile, 4), piece(profile, 5), piece(profile, 6), piece(profile, 7));
}

} // namespace

void renderRaisedBox(const RectI& bounds, GuiControlProfile* profile)
{
  // The fill goes first because the lines lie on top of it. mBevelColorHL marks the left and top,
  // mBevelColorLL the bottom and right, with mBorderColor one pixel inside the latter. The first
  // two lines are given ends one pixel short, leaving the shared corners to the other colour.
  const Edges e(bounds);
  dglDrawRectFill(bounds, profile->mFillColor);
  dglDrawLine(e.l, e.t, e.l, e.b - 1, profile->mBevelColorHL);
  dglDrawLine(e.l, e.t, e.r - 1, e.t, profile->mBevelColorHL);
  dglDrawLine(e.l, e.b, e.r, e.b, profile->mBevelColorLL);
  dglDrawLine(e.r, e.b - 1, e.r, e.t, profile->mBevelColorLL);
  dglDrawLine(e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mBorderColor);
  dglDrawLine(e.r - 1, e.b - 2, e.r - 1, e.t + 1, profile->mBorderColor);
}

void renderLoweredBox(const RectI& bounds, GuiControlProfile* profile)
{
  // The raised box turned round: mBevelColorHL moves to the bottom and right, mBevelColorLL to the
  // top and left, and the inner mBorderColor lines follow the top and left.
  const Edges e(bounds);
  dglDrawRectFill(bounds, profile->mFillColor);
  dglDrawLine(e.l, e.b, e.r, e.b, profile->mBevelColorHL);
  dglDrawLine(e.r, e.b - 1, e.r, e.t, profile->mBevelColorHL);
  dglDrawLine(e.l, e.t, e.r - 1, e.t, profile->mBevelColorLL);
  dglDrawLine(e.l, e.t + 1, e.l, e.b - 1, profile->mBevelColorLL);
  dglDrawLine(e.l + 1, e.t + 1, e.r - 2, e.t + 1, profile->mBorderColor);
  dglDrawLine(e.l + 1, e.t + 2, e.l + 1, e.b - 2, profile->mBorderColor);
}

void renderSlightlyLoweredBox(const RectI& bounds, GuiControlProfile* profile)
{
  // A bevel one pixel deep: there is no inner line, and mBorderColor takes the top and left.
  const Edges e(bounds);
  dglDrawRectFill(bounds, profile->mFillColor);
  dglDrawLine(e.l, e.b, e.r, e.b, profile->mBevelColorHL);
  dglDrawLine(e.r, e.t, e.r, e.b - 1, profile->mBevelColorHL);
  dglDrawLine(e.l, e.t, e.l, e.b - 1, profile->mBorderColor);
  dglDrawLine(e.l + 1, e.t, e.r - 1, e.t, profile->mBorderColor);
}

void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor)
{
  dglDrawRect(bounds, borderColor);
  // The fill is inset by one pixel on each side so that it does not cover the outline: a 20 by 10
  // box gets an 18 by 8 fill. Saturating arithmetic keeps extreme boxes from wrapping.
  dglDrawRectFill(RectI(mAddSat(bounds.point, Point2I(1, 1)), mSubSat(bounds.extent, Point2I(2, 2))), fillColor);
}

void renderFilledBorder(const RectI& bounds, GuiControlProfile* profile)
{
  renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
}

void renderSizableBitmapBordersFilled(const RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile)
{
  // The multiplier counts sets of nine from 1: a value of 2 needs 18 pieces and starts at piece 9.
  // With too few pieces nothing is drawn.
  if (baseMultiplier < 1 || pieceCount(profile) < 9 * baseMultiplier)
    return;
  drawNinePieces(bounds, 9 * baseMultiplier - 9, profile);
}

void renderSizableBitmapBordersFilledIndex(const RectI& bounds, S32 startIndex, GuiControlProfile* profile)
{
  // The start index counts from 0 and need not be a multiple of nine: 3 needs at least 12 pieces.
  if (startIndex < 0 || pieceCount(profile) < startIndex + 9)
    return;
  drawNinePieces(bounds, startIndex, profile);
}

void renderFixedBitmapBordersFilled(const RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile)
{
  if (baseMultiplier < 1 || pieceCount(profile) < 3 * baseMultiplier)
    return;
  // Sets of three, counted from 1: a multiplier of 2 uses pieces 3, 4 and 5.
  const S32 first = 3 * baseMultiplier - 3;
  const RectI& leftCap = piece(profile, first);
  const RectI& middle = piece(profile, first + 1);
  const RectI& rightCap = piece(profile, first + 2);
  const S64 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x;

  dglClearBitmapModulation();
  const TextureHandle& texture = profile->mTextureHandle;
  // The height comes from the pieces themselves; the height of bounds is not used. Only the middle
  // stretches, across what the two caps leave free.
  dglDrawBitmapSR(texture, pt(x, y), leftCap);
  dglDrawBitmapSR(texture, pt(x + w - rightCap.extent.x, y), rightCap);
  dglDrawBitmapStretchSR(texture,
                         box(x + leftCap.extent.x, y, w - rightCap.extent.x - leftCap.extent.x, middle.extent.y),
                         horizontalSource(middle));
}

void renderBorder(const RectI& bounds, GuiControlProfile* profile)
{
  if (!profile)
    return;
  const Edges e(bounds);
  // Styles 1 to 4 draw lines only and leave the inside as it was, 5 also fills it, and negative
  // styles use the bitmap pieces. Styles 2 to 4 are bevels two pixels deep, which is why they
  // reach one pixel inside the edges.
  switch (profile->mBorder)
  {
  case 1:
    dglDrawRect(bounds, profile->mBorderColor);
    break;
  case 2:
    dglDrawLine(e.l + 1, e.t + 1, e.l + 1, e.b - 2, profile->mBevelColorHL);
    dglDrawLine(e.l + 2, e.t + 1, e.r - 2, e.t + 1, profile->mBevelColorHL);
    dglDrawLine(e.r, e.t, e.r, e.b, profile->mBevelColorHL);
    dglDrawLine(e.l, e.b, e.r - 1, e.b, profile->mBevelColorHL);
    dglDrawLine(e.l, e.t, e.r - 1, e.t, profile->mBorderColorNA);
    dglDrawLine(e.l, e.t + 1, e.l, e.b - 1, profile->mBorderColorNA);
    dglDrawLine(e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mBorderColorNA);
    dglDrawLine(e.r - 1, e.t + 1, e.r - 1, e.b - 2, profile->mBorderColorNA);
    break;
  case 3:
    dglDrawLine(e.l, e.b, e.r, e.b, profile->mBevelColorHL);
    dglDrawLine(e.r, e.t, e.r, e.b - 1, profile->mBevelColorHL);
    dglDrawLine(e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mFillColor);
    dglDrawLine(e.r - 1, e.t + 1, e.r - 1, e.b - 2, profile->mFillColor);
    dglDrawLine(e.l, e.t, e.l, e.b - 1, profile->mBorderColorNA);
    dglDrawLine(e.l + 1, e.t, e.r - 1, e.t, profile->mBorderColorNA);
    dglDrawLine(e.l + 1, e.t + 1, e.l + 1, e.b - 2, profile->mBevelColorLL);
    dglDrawLine(e.l + 2, e.t + 1, e.r - 2, e.t + 1, profile->mBevelColorLL);
    break;
  case 4:
    dglDrawLine(e.l, e.t, e.l, e.b - 1, profile->mBevelColorHL);
    dglDrawLine(e.l + 1, e.t, e.r, e.t, profile->mBevelColorHL);
    dglDrawLine(e.l, e.b, e.r, e.b, profile->mBevelColorLL);
    dglDrawLine(e.r, e.t + 1, e.r, e.b - 1, profile->mBevelColorLL);
    dglDrawLine(e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mBorderColor);
    dglDrawLine(e.r - 1, e.t + 1, e.r - 1, e.b - 2, profile->mBorderColor);
    break;
  case 5:
    renderFilledBorder(bounds, profile);
    break;
  // Eight pieces are enough for this style and leave the inside open; style -2 needs nine and
  // covers it.
  case -1:
    if (pieceCount(profile) > 7)
      drawEightPieces(bounds, profile);
    else
      renderSizableBitmapBordersFilled(bounds, 1, profile);
    break;
  case -2:
    renderSizableBitmapBordersFilled(bounds, 1, profile);
    break;
  case -3:
    renderFixedBitmapBordersFilled(bounds, 1, profile);
    break;
  default:
    break;
  }
}
