// Profile bitmaps for the container tests: a row of solid pieces from the left edge, with magenta (the colour of
// the top-left pixel) above, below and between them, as PNG bytes. Piece i of the window frame sheet is
// frameColour(i), 16 x 16 except the pieces a test asks otherwise.
#pragma once

#include "../../dgl/bitmapTestSupport.h"

#include "dgl/gBitmap.h"
#include "math/mColor.h"
#include "math/mPoint.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace FrameSheet {

inline std::string png(const std::vector<std::pair<Point2I, ColorI>>& pieces)
{
  S32 width = 0, height = 0;
  for (const auto& piece : pieces)
  {
    width += piece.first.x + 1;
    height = std::max(height, piece.first.y);
  }
  height += 2;
  GBitmap bitmap(U32(width), U32(height), false, GBitmap::RGB);
  auto put = [&](S32 x, S32 y, const ColorI& c) {
    U8* p = bitmap.getAddress(x, y);
    p[0] = c.red, p[1] = c.green, p[2] = c.blue;
  };
  for (S32 y = 0; y < height; ++y)
    for (S32 x = 0; x < width; ++x)
      put(x, y, ColorI(255, 0, 255));
  S32 x0 = 0;
  for (const auto& [size, colour] : pieces)
  {
    for (S32 y = 1; y <= size.y; ++y)
      for (S32 x = x0; x < x0 + size.x; ++x)
        put(x, y, colour);
    x0 += size.x + 1;
  }
  return BitmapTest::writeWith([&](Stream& s) { return bitmap.writePNG(s); });
}

inline ColorI frameColour(S32 i)
{
  return ColorI(U8(20 + i * 9), U8(240 - i * 9), U8(60 + i * 5));
}

/// The 23 pieces of a window frame, every one 16 x 16 and of its own colour.
inline std::string windowFrame()
{
  std::vector<std::pair<Point2I, ColorI>> pieces;
  for (S32 i = 0; i < 23; ++i)
    pieces.emplace_back(Point2I(16, 16), frameColour(i));
  return png(pieces);
}

} // namespace FrameSheet
