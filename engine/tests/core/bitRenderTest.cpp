// The bit-mask triangle rasteriser: spans across word boundaries, strips and lists whose first triangle faces
// away, flat triangles, repeated drawing, and random triangles against a point-in-triangle reference, with a guard
// band around the mask that must stay clear however far outside the points lie.
#include "core/bitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct RasterPrimitive
{
  S16 start;
  S16 count;
  U32 material; ///< the rest of a mesh primitive record: not read
};

/// A dim × dim mask with guard words before and after it.
class GuardedRasterMask
{
public:
  explicit GuardedRasterMask(S32 dim) : mDim(dim), mWords(size_t(Guard) * 2 + size_t(dim) * size_t(dim) / 32, 0) {}
  U32* bits() { return mWords.data() + Guard; }
  S32 dim() const { return mDim; }
  bool test(S32 x, S32 y) const
  {
    const U32 word = mWords[size_t(Guard) + size_t(y) * size_t(mDim / 32) + size_t(x / 32)];
    return (word >> (x % 32)) & 1;
  }
  U32 word(S32 index) const { return mWords[size_t(Guard) + size_t(index)]; }
  bool guardsClear() const
  {
    for (size_t i = 0; i < size_t(Guard); i++)
      if (mWords[i] || mWords[mWords.size() - 1 - i])
        return false;
    return true;
  }
  std::vector<U32> maskWords() const { return std::vector<U32>(mWords.begin() + Guard, mWords.end() - Guard); }
  size_t setCount() const
  {
    size_t n = 0;
    for (U32 w : maskWords())
      n += size_t(__builtin_popcount(w));
    return n;
  }

private:
  enum
  {
    Guard = 64,
  };
  S32 mDim;
  std::vector<U32> mWords;
};

void rasterList(GuardedRasterMask& mask, const std::vector<Point2I>& points, const std::vector<U16>& indices)
{
  const RasterPrimitive primitive{0, S16(indices.size()), 0};
  bitRenderTriangles(&primitive, 1, sizeof primitive, indices.data(), points.data(), mask.dim(), mask.bits());
}

void rasterStrip(GuardedRasterMask& mask, const std::vector<Point2I>& points, const std::vector<U16>& indices)
{
  const RasterPrimitive primitive{0, S16(indices.size()), 0};
  bitRenderStrips(&primitive, 1, sizeof primitive, indices.data(), points.data(), mask.dim(), mask.bits());
}

TEST(BitRender, FlatTrianglesSetTheirRowAcrossWords)
{
  const struct
  {
    std::vector<Point2I> points;
    S32 row;
    U32 word0, word1;
  } cases[] = {
      {{{30, 0}, {33, 0}, {31, 0}}, 0, 0xC0000000u, 0x3u}, // bits 30, 31 of word 0 and 0, 1 of word 1
      {{{5, 3}, {5, 3}, {5, 3}}, 3, 0x20u, 0},
      {{{40, 7}, {33, 7}, {63, 7}}, 7, 0, 0xFFFFFFFEu},
      {{{0, 2}, {63, 2}, {10, 2}}, 2, 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  for (const auto& c : cases)
  {
    GuardedRasterMask mask(64);
    rasterList(mask, c.points, {0, 1, 2});
    EXPECT_EQ(mask.word(c.row * 2), c.word0) << c.points[0].x;
    EXPECT_EQ(mask.word(c.row * 2 + 1), c.word1) << c.points[0].x;
    EXPECT_EQ(mask.setCount(), size_t(__builtin_popcount(c.word0) + __builtin_popcount(c.word1)));
  }
}

TEST(BitRender, TrianglesFacingAwayAreSkippedWithoutEndingThePrimitive)
{
  // (P0, P1, P2) turns away from the viewer; the strip's second triangle (P2, P1, P3) faces it.
  const std::vector<Point2I> points = {{0, 0}, {0, 8}, {8, 8}, {8, 0}};
  GuardedRasterMask backOnly(32), second(32), strip(32), list(32);
  rasterList(backOnly, points, {0, 1, 2});
  EXPECT_EQ(backOnly.setCount(), 0u);
  rasterList(second, points, {2, 1, 3});
  EXPECT_GT(second.setCount(), 0u);
  rasterStrip(strip, points, {0, 1, 2, 3});
  EXPECT_EQ(strip.maskWords(), second.maskWords());
  rasterList(list, points, {0, 1, 2, 2, 1, 3});
  EXPECT_EQ(list.maskWords(), second.maskWords());

  // A strip triangle naming one point twice is skipped; the next one is drawn.
  GuardedRasterMask repeated(32);
  rasterStrip(repeated, points, {1, 1, 2, 3});
  EXPECT_EQ(repeated.maskWords(), second.maskWords());
}

TEST(BitRender, DrawingAgainChangesNothing)
{
  const std::vector<Point2I> points = {{3, 1}, {29, 17}, {6, 30}, {40, 2}};
  GuardedRasterMask once(64), twice(64);
  rasterStrip(once, points, {0, 1, 2, 3});
  rasterStrip(twice, points, {0, 1, 2, 3});
  rasterStrip(twice, points, {0, 1, 2, 3});
  EXPECT_GT(once.setCount(), 0u);
  EXPECT_EQ(once.maskWords(), twice.maskWords());
}

/// Signed distances of a pixel from the three edges of a triangle that faces the viewer (positive inside).
bool rasterEdgeDistances(const Point2I& a, const Point2I& b, const Point2I& c, double x, double y, double out[3])
{
  const Point2I* v[3] = {&a, &b, &c};
  for (int i = 0; i < 3; i++)
  {
    const Point2I& p = *v[i];
    const Point2I& q = *v[(i + 1) % 3];
    const double ex = q.x - p.x, ey = q.y - p.y;
    const double length = std::sqrt(ex * ex + ey * ey);
    if (length == 0)
      return false;
    // Facing the viewer means clockwise on a y-down screen: the inside is to the right of each edge.
    out[i] = (ex * (y - p.y) - ey * (x - p.x)) / length;
  }
  return true;
}

TEST(BitRender, RandomTrianglesCoverTheirInsideAndStayNearIt)
{
  U32 seed = 12345;
  const auto next = [&](S32 low, S32 high) {
    seed = seed * 1664525u + 1013904223u;
    return low + S32((seed >> 8) % U32(high - low + 1));
  };
  const S32 dim = 96;
  for (int round = 0; round < 400; round++)
  {
    // Most triangles lie inside the mask; some reach far outside it on every side.
    const S32 reach = round % 4 == 0 ? 3000 : dim + 8;
    const S32 low = round % 4 == 0 ? -3000 : -8;
    std::vector<Point2I> points;
    for (int i = 0; i < 3; i++)
      points.push_back(Point2I(next(low, reach), next(low, reach)));
    GuardedRasterMask mask(dim);
    rasterList(mask, points, {0, 1, 2});
    ASSERT_TRUE(mask.guardsClear()) << round;

    const double cross = double(points[0].x - points[1].x) * (points[2].y - points[1].y) -
                         double(points[2].x - points[1].x) * (points[0].y - points[1].y);
    if (cross > 0)
    {
      EXPECT_EQ(mask.setCount(), 0u) << round << ": facing away";
      continue;
    }
    for (S32 y = 0; y < dim; y++)
      for (S32 x = 0; x < dim; x++)
      {
        double d[3];
        if (!rasterEdgeDistances(points[0], points[1], points[2], x, y, d))
          continue;
        const double nearest = std::fmin(d[0], std::fmin(d[1], d[2]));
        if (nearest > 1.5)
        {
          ASSERT_TRUE(mask.test(x, y)) << round << ": inside pixel " << x << "," << y << " not set";
        }
        if (nearest < -1.5)
        {
          ASSERT_FALSE(mask.test(x, y)) << round << ": outside pixel " << x << "," << y << " set";
        }
      }
  }
}

TEST(BitRender, CrossedOrDegenerateInputsSetNothingOutside)
{
  GuardedRasterMask mask(32);
  // A sliver whose boundaries cross, points on a line, and a strip too short to hold a triangle.
  rasterList(mask, {{10, 0}, {11, 20}, {10, 21}}, {0, 1, 2});
  rasterList(mask, {{0, 0}, {5, 10}, {10, 20}}, {0, 1, 2});
  rasterStrip(mask, {{0, 0}, {31, 31}}, {0, 1});
  EXPECT_TRUE(mask.guardsClear());
  for (S32 y = 0; y < 32; y++)
    for (S32 x = 12; x < 32; x++)
      EXPECT_FALSE(mask.test(x, y)) << x << "," << y;

  // A mask width that is not a whole number of words is not drawn into.
  GuardedRasterMask odd(32);
  const std::vector<Point2I> points = {{0, 0}, {20, 20}, {0, 20}};
  const std::vector<U16> indices = {0, 1, 2};
  const RasterPrimitive primitive{0, 3, 0};
  bitRenderTriangles(&primitive, 1, sizeof primitive, indices.data(), points.data(), 31, odd.bits());
  EXPECT_EQ(odd.setCount(), 0u);
}

} // namespace
