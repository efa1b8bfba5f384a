// The packed projection of four points gives the plain scan's smallest and largest projection bit for bit: the
// sign of a zero and which of equal values is kept included, and a NaN is left to the scan.
#include "VSX/physics/vsxPolygonProjection.h"

#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)

namespace {

U32 bitsOf(F32 value)
{
  U32 bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

/// The packed form agrees with the scan, or declines (only with a NaN among the products).
void expectSameRange(const vsxVector (&points)[4], const vsxVector& axis)
{
  F32 minimum, maximum;
  vsxProjectionRange(points, 4, axis, minimum, maximum);
  F32 packedMinimum = 0.0f, packedMaximum = 0.0f;
  const bool packed = vsxPackedProjectionRange(vsxPackPoints4(points), axis, packedMinimum, packedMaximum);
  bool anyNaN = false;
  for (const vsxVector& point : points)
    anyNaN = anyNaN || std::isnan(point.dot(axis));
  EXPECT_EQ(packed, !anyNaN);
  if (packed) {
    EXPECT_EQ(bitsOf(packedMinimum), bitsOf(minimum)) << packedMinimum << " " << minimum;
    EXPECT_EQ(bitsOf(packedMaximum), bitsOf(maximum)) << packedMaximum << " " << maximum;
  }
}

struct ProjectionCase
{
  const char* name;
  vsxVector points[4];
  vsxVector axis;
};

TEST(vsxPolygonProjectionTest, PackedRangeIsTheScansBitForBit)
{
  const F32 inf = std::numeric_limits<F32>::infinity();
  const F32 nan = std::numeric_limits<F32>::quiet_NaN();
  const ProjectionCase cases[] = {
      {"box", {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}, {0.6f, 0.8f}},
      {"turned box", {{0.3f, 1.2f}, {-1.2f, 0.3f}, {-0.3f, -1.2f}, {1.2f, -0.3f}}, {1, 0}},
      // Every product zero: the first point's zero is kept, whatever the others' signs.
      {"zeros first positive", {{1, 0}, {-1, 0}, {-1, 0}, {1, 0}}, {0, 1}},
      {"zeros first negative", {{-1, 0}, {1, 0}, {1, 0}, {-1, 0}}, {0, 1}},
      {"zeros mixed", {{0, 1}, {0, -1}, {-1, 0}, {1, 0}}, {0.0f, -0.0f}},
      {"least last pair", {{5, 0}, {4, 0}, {-2, 0}, {-2, 0}}, {1, 0}},
      {"ties across pairs", {{-0.0f, 0}, {3, 0}, {0.0f, 0}, {-3, 0}}, {1, 0}},
      {"least in second", {{2, 0}, {-7, 0}, {-7, 0}, {9, 0}}, {1, 0}},
      {"infinite products", {{inf, 0}, {1, 0}, {-inf, 0}, {2, 0}}, {1, 0}},
      {"overflowing sum", {{3e38f, 3e38f}, {1, 1}, {-1, 1}, {0, 0}}, {1, 1}},
      // A NaN is left to the scan, wherever it stands.
      {"nan first", {{nan, 0}, {1, 0}, {2, 0}, {3, 0}}, {1, 0}},
      {"nan third", {{1, 0}, {2, 0}, {nan, 0}, {-3, 0}}, {1, 0}},
      {"infinity minus infinity", {{inf, -inf}, {1, 1}, {2, 2}, {3, 3}}, {1, 1}},
      {"nan axis", {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {nan, 0}},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameRange(c.points, c.axis);
  }
}

TEST(vsxPolygonProjectionTest, PackedRangeMatchesTheScanOnRandomPolygons)
{
  // Coordinates from a few values so that equal products and zeros of both signs come often.
  const F32 values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.0f, 3.25f, 1e-30f, -1e30f};
  MRandomLCG random(91);
  auto pick = [&]() { return values[random.randRange(0, S32(sizeof(values) / sizeof(values[0])) - 1)]; };
  for (U32 round = 0; round < 20000; round++) {
    vsxVector points[4];
    for (vsxVector& point : points)
      point = round % 2 ? vsxVector(pick(), pick()) : vsxVector(random.randF(-5.0f, 5.0f), random.randF(-5.0f, 5.0f));
    const vsxVector axis =
        round % 3 ? vsxVector(pick(), pick()) : vsxVector(random.randF(-1.0f, 1.0f), random.randF(-1.0f, 1.0f));
    expectSameRange(points, axis);
    if (HasFailure())
      return;
  }
}

} // namespace

#endif
