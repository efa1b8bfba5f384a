// The scene's text parsing, point transforms, box and segment tests, and the 2D vector and rotation types.
#include "VSX/common/vsxGeometry.h"
#include "VSX/common/vsxVector.h"
#include "platform/platformStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(vsxGeometry, StringElementsIgnoreEverySeparatorRun)
{
  // Leading, trailing and mixed separators must not produce empty elements, so this text holds
  // exactly two.
  const char* text = "  1 \t 2\n";
  EXPECT_EQ(vsxGetStringElementCount(text), 2u);
  EXPECT_STREQ(vsxGetStringElement(text, 0), "1");
  EXPECT_STREQ(vsxGetStringElement(text, 1), "2");
  // An index past the last element gives a single space, not an empty string or null. The empty
  // text below answers the same way.
  EXPECT_STREQ(vsxGetStringElement(text, 2), " ");
  EXPECT_EQ(vsxGetStringElementCount(""), 0u);
  EXPECT_EQ(vsxGetStringElementCount(" \t\n"), 0u);
  EXPECT_STREQ(vsxGetStringElement("", 0), " ");
}

TEST(vsxGeometry, LongElementIsCutToTheResultBuffer)
{
  const std::string huge(10000, '7');
  const std::string text = "a " + huge + " b";
  EXPECT_EQ(vsxGetStringElementCount(text.c_str()), 3u);
  // The element keeps 4095 characters, one short of 4096, which leaves room for the terminating
  // zero. The cut affects only the returned text: the count is still 3, and the walk still finds
  // "b" after all 10000 digits.
  EXPECT_EQ(std::string(vsxGetStringElement(text.c_str(), 1)), std::string(4095, '7'));
  EXPECT_STREQ(vsxGetStringElement(text.c_str(), 2), "b");
}

TEST(vsxGeometry, ParsersNeedEnoughElements)
{
  struct Case
  {
    const char* text;
    // Counts elements, not points: "9 3 4" from index 1 reads (3, 4). When too few elements
    // remain, the whole value is zero, so "5" gives (0, 0) and not (5, 0).
    U32 index;
    F32 x, y;
  } cases[] = {
      {"5", 0, 0, 0},          // one element is not half a point
      {"1 2", 0, 1, 2},
      {"9 3 4", 1, 3, 4},      // starting at element 1
      {"9 3", 1, 0, 0},
      {"1\t-2.5\n", 0, 1, -2.5f},
      {"abc 4", 0, 0, 4},      // a text that is no number reads 0
  };
  for (const Case& c : cases) {
    const Point2F p = vsxParsePoint2F(c.text, c.index);
    EXPECT_EQ(p.x, c.x) << c.text;
    EXPECT_EQ(p.y, c.y) << c.text;
  }

  EXPECT_TRUE(vsxParseRectF("1 2 3", 0) == RectF(0, 0, 0, 0));
  EXPECT_TRUE(vsxParseRectF("1 2 3 4", 0) == RectF(1, 2, 3, 4));
  // Integer rectangles drop the fraction: 4.9 becomes 4, not 5.
  EXPECT_TRUE(vsxParseRectI("1 2 3 4.9", 0) == RectI(1, 2, 3, 4));
  EXPECT_TRUE(vsxParseRectI("1 2 3", 0) == RectI(0, 0, 0, 0));
  EXPECT_TRUE(vsxParsePoint3F("1 2 3", 0) == Point3F(1, 2, 3));
  EXPECT_TRUE(vsxParsePoint3F("1 2", 0) == Point3F(0, 0, 0));
}

TEST(vsxGeometry, OnePassSplitAgreesWithTheElementWalker)
{
  const std::string huge(5000, '8');
  // The 5000-digit element is longer than the walker returns, so both ways must cut it at the same
  // place.
  const std::string texts[] = {"", " \t\n", "  1 \t 2\n", "7", "-1.5 2 x 4e3 nan", "a " + huge + " b", "1 2 3"};
  for (const std::string& text : texts) {
    const vsxStringElements elements(text.c_str());
    // An unsplit list answers every index like a missing element, so the comparisons below mean
    // something only after a split.
    ASSERT_TRUE(elements.isSplit());
    ASSERT_EQ(elements.count(), vsxGetStringElementCount(text.c_str())) << text;
    // Runs one index past the end on purpose, to compare the answers for a missing element too. At
    // the last element a point has only its x left, so both ways must give (0, 0).
    for (U32 i = 0; i <= elements.count(); i++) {
      const std::string walked = vsxGetStringElement(text.c_str(), i);
      EXPECT_EQ(std::string(elements.get(i)), walked) << text << " #" << i;
      EXPECT_EQ(elements.getInt(i), Platform::parseInt(walked.c_str())) << text << " #" << i;
      const Point2F split = elements.getPoint2F(i), parsed = vsxParsePoint2F(text.c_str(), i);
      // NaN reads as NaN both ways.
      const auto same = [](F32 a, F32 b) { return a == b || (a != a && b != b); };
      EXPECT_TRUE(same(split.x, parsed.x) && same(split.y, parsed.y)) << text << " #" << i;
    }
  }
}

TEST(vsxGeometry, ListPastItsLimitIsCountedButNotSplit)
{
  // Exactly as many elements as the limit still splits; the fourth one below is what tips it over.
  const vsxStringElements within("1 2 3", 3);
  EXPECT_TRUE(within.isSplit());
  const vsxStringElements past("1 2 3 4", 3);
  EXPECT_FALSE(past.isSplit());
  EXPECT_EQ(past.count(), 4u);
  // Even element 0 is withheld once the list is past its limit, though the count stays true.
  // Callers have to ask isSplit() before they take " " or 0 for real content.
  EXPECT_STREQ(past.get(0), " ");
  EXPECT_EQ(past.getFloat(0), 0.0f);
}

TEST(vsxGeometry, TransformsBetweenLocalAndWorld)
{
  const vsxRotationMatrix m(90.0f); // a quarter turn clockwise on screen
  const vsxVector position(10, 20);
  // Rotation comes first, then the move: (1, 0) turns to (0, 1), and adding (10, 20) gives (10,
  // 21).
  const vsxVector world = vsxTransformPoint(m, vsxVector(1, 0), position);
  EXPECT_NEAR(world.x, 10.0f, 1e-6f);
  EXPECT_NEAR(world.y, 21.0f, 1e-6f);
  // The inverse expects a matrix that is already transposed. It takes the position off first, (10,
  // 21) - (10, 20) = (0, 1), and then turns that back to (1, 0).
  const vsxVector back = vsxInverseTransformPoint(m.transpose(), world, position);
  EXPECT_NEAR(back.x, 1.0f, 1e-6f);
  EXPECT_NEAR(back.y, 0.0f, 1e-6f);

  // The last argument is the pivot: the offset (1, 0) from it turns to (-1, 0), which lands on the
  // origin.
  const vsxVector about = vsxRotatePointAbout(vsxRotationMatrix(180.0f), vsxVector(2, 0), vsxVector(1, 0));
  EXPECT_NEAR(about.x, 0.0f, 1e-6f);
  EXPECT_NEAR(about.y, 0.0f, 1e-6f);

  vsxVector quad[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Source and destination are the same array, so each corner must be read in full before it is
  // overwritten.
  vsxTransformQuad(vsxRotationMatrix(), quad, vsxVector(5, 5), quad);
  EXPECT_EQ(quad[0], vsxVector(4, 4));
  EXPECT_EQ(quad[2], vsxVector(6, 6));
}

TEST(vsxGeometry, PointInBoxIncludesEdgesAndAcceptsCornersInAnyOrder)
{
  EXPECT_TRUE(vsxIsPointInBox(Point2F(0, 5), Point2F(0, 0), Point2F(10, 10)));
  EXPECT_TRUE(vsxIsPointInBox(Point2F(10, 10), Point2F(10, 10), Point2F(0, 0)));
  EXPECT_FALSE(vsxIsPointInBox(Point2F(10.001f, 5), Point2F(10, 10), Point2F(0, 0)));
  // Equality here has a tolerance: 0.00005 off on each axis still matches, while 0.0002 on one
  // axis does not.
  EXPECT_TRUE(vsxIsPointEqual(Point2F(1, 1), Point2F(1.00005f, 0.99995f)));
  EXPECT_FALSE(vsxIsPointEqual(Point2F(1, 1), Point2F(1.0002f, 1)));
}

TEST(vsxGeometry, LineRectIntersection)
{
  struct Case
  {
    Point2F start, end;
    bool hit;
    // Share of the way from start to end at which the segment first touches the box. From x = 20
    // to x = -10 the edge x = 10 is reached after 10 of 30 units, so 1/3; a start inside or on the
    // edge gives 0.
    F32 fraction;
  } cases[] = {
      {{-10, 5}, {10, 5}, true, 0.5f},     // enters the box half way
      {{5, 5}, {20, 20}, true, 0.0f},      // starts inside
      {{-10, 5}, {-0.5f, 5}, false, 0},    // stops just short
      {{10, 5}, {-10, 5}, true, 0.0f},     // leftward, starting on the right edge
      {{20, 5}, {-10, 5}, true, 1.0f / 3}, // leftward from outside
      {{5, -10}, {5, 30}, true, 0.25f},    // vertical
      {{-5, -5}, {-5, 30}, false, 0},      // passes beside the box
      {{-10, 20}, {20, -10}, true, 1.0f / 3},
      {{5, 5}, {5, 5}, true, 0.0f},        // a point inside
      {{-5, 5}, {-5, 5}, false, 0},        // a point outside
  };
  for (const Case& c : cases) {
    // No valid fraction is negative, so a hit that fails to write its result is caught.
    F32 fraction = -1;
    const bool hit = vsxLineRectIntersect(c.start, c.end, Point2F(0, 0), Point2F(10, 10), &fraction);
    EXPECT_EQ(hit, c.hit) << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
    if (hit && c.hit) {
      EXPECT_NEAR(fraction, c.fraction, 1e-6f) << c.start.x << "," << c.start.y;
    }
  }
  // The fraction pointer may be left out when only the yes or no matters.
  EXPECT_TRUE(vsxLineRectIntersect(Point2F(-10, 5), Point2F(10, 5), Point2F(0, 0), Point2F(10, 10)));
}

TEST(vsxVector, Operations)
{
  vsxVector v(1, 0);
  v.rotate(90);
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.y, 1.0f, 1e-6f);

  vsxVector n(3, 4);
  // Returns the length from before the scaling, 5 for (3, 4), and leaves the unit vector in place.
  EXPECT_EQ(n.normaliseUnit(), 5.0f);
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.y, 0.8f);
  vsxVector zero;
  // A zero vector has no direction: it stays zero and reports length 0 instead of dividing by it.
  EXPECT_EQ(zero.normaliseUnit(), 0.0f);
  EXPECT_EQ(zero, vsxVector::getZero());

  vsxVector out;
  vsxVector(0, 0).lerp(vsxVector(10, -10), 0.25f, out);
  EXPECT_EQ(out, vsxVector(2.5f, -2.5f));

  // Unlike vsxIsPointEqual, this comparison has no tolerance: 2.0000002f is the next float above 2
  // and already counts as different.
  EXPECT_TRUE(vsxVector(1, 2) != vsxVector(1, 2.0000002f));
  EXPECT_FALSE(vsxVector(1, 2) != vsxVector(1, 2));
  EXPECT_EQ(vsxVector(3, 4).len(), 5.0f);
  EXPECT_EQ(vsxVector(3, 4).lenSquared(), 25.0f);
}

TEST(vsxRotationMatrix, AngleAndProducts)
{
  const vsxRotationMatrix m(30.0f);
  // (cos a, −sin a, sin a, cos a) for a = 30 degrees.
  EXPECT_NEAR(m.m00, 0.8660254f, 1e-6f);
  EXPECT_NEAR(m.m01, -0.5f, 1e-6f);
  EXPECT_NEAR(m.m10, 0.5f, 1e-6f);
  EXPECT_NEAR(m.m11, 0.8660254f, 1e-6f);

  const vsxVector v(2, 3);
  const vsxVector w = v.mulMatrix(m);
  // The vector is multiplied as a column, each row of the matrix giving one component. The
  // transposed product below swaps m01 and m10.
  EXPECT_EQ(w, vsxVector(m.m00 * 2 + m.m01 * 3, m.m10 * 2 + m.m11 * 3));
  const vsxVector t = v.mulMatrixTranspose(m);
  EXPECT_EQ(t, vsxVector(m.m00 * 2 + m.m10 * 3, m.m01 * 2 + m.m11 * 3));
  vsxVector inPlace = v;
  // The new x must not leak into the calculation of y, which still needs the old one.
  inPlace.mulMatrixInPlace(m);
  EXPECT_EQ(inPlace, w);
  // The transpose undoes the rotation.
  const vsxVector back = w.mulMatrixTranspose(m);
  EXPECT_NEAR(back.x, 2.0f, 1e-5f);
  EXPECT_NEAR(back.y, 3.0f, 1e-5f);

  vsxRotationMatrix scaled;
  // The first factor scales m00 and m10, the second m01 and m11. Applied to a vector, that scales
  // its x and y before the rotation.
  m.scaleColumns(vsxVector(2, 10), scaled);
  EXPECT_EQ(scaled, vsxRotationMatrix(m.m00 * 2, m.m01 * 10, m.m10 * 2, m.m11 * 10));

  // Starts from a turned matrix, so identity() has to overwrite all four elements to pass.
  vsxRotationMatrix id(45.0f);
  vsxRotationMatrix::identity(id);
  EXPECT_FALSE(id != vsxRotationMatrix(1, 0, 0, 1));
  EXPECT_TRUE(id != m);
  EXPECT_FALSE(vsxRotationMatrix(0.0f) != vsxRotationMatrix(1, 0, 0, 1));
}

TEST(vsxGeometry, RandomFloatsStayInRange)
{
  for (int i = 0; i < 1000; i++) {
    // Both bounds are allowed results, and the range spans zero so that negative values are
    // covered too.
    const F32 r = vsxGetRandomF(-2.0f, 3.0f);
    EXPECT_GE(r, -2.0f);
    EXPECT_LE(r, 3.0f);
  }
}

} // namespace
