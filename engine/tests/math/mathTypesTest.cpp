/*
 * Drives the math types the way console fields do: text goes in through a type id, and the result
 * is checked as printed text or as the C++ value. How missing or surplus input is treated depends
 * on the type and on whether one string or separate elements are given, so both forms are tried.
 * Rejected input has to print a usage message, which a capture object collects; it must exist
 * before the faulty call and is cleared where an earlier line could match.
 */
#include "console/consoleTestSupport.h"
#include "math/mBox.h"
#include "math/mQuat.h"
#include "math/mRect.h"
#include "math/mathTypes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>

namespace {

// Sets a value through its console type from a list of arguments (one string, or the elements of a list).
void set(S32 type, void* data, std::initializer_list<const char*> args)
{
  ConsoleTest::ensureConsole();
  // The elements of an initializer_list are const, so they are copied to get an array that can be
  // passed on as writable. It lives only until this call returns.
  std::vector<const char*> argv(args);
  Con::setData(type, data, 0, S32(argv.size()), argv.data());
}

// Unlike set, this does not bring the console up itself, so a set or ensureConsole has to come
// first.
std::string get(S32 type, void* data) { return Con::getData(type, data, 0); }

// Reading stops at the first token that is not a number, so callers check the size before they
// index the result.
std::vector<F64> numbers(const std::string& text)
{
  std::istringstream in(text);
  std::vector<F64> out;
  F64 v;
  while (in >> v)
    out.push_back(v);
  return out;
}

} // namespace

TEST(MathTypes, PointsAndRects)
{
  ConsoleTest::Capture capture;

  // Starting from 7 and 8 shows that a single number replaces x and leaves y alone.
  Point2I p2i(7, 8);
  set(TypePoint2I, &p2i, {"1"});
  EXPECT_EQ(get(TypePoint2I, &p2i), "1 8");
  set(TypePoint2I, &p2i, {"3", "4"});
  EXPECT_EQ(get(TypePoint2I, &p2i), "3 4");

  Point2F p2f;
  set(TypePoint2F, &p2f, {"0.1234 5"});
  EXPECT_EQ(get(TypePoint2F, &p2f), "0.123 5.000");

  // A string with too few numbers keeps the old z, 9, while two separate elements are refused as a
  // whole and change nothing.
  Point3F p3(9, 9, 9);
  set(TypePoint3F, &p3, {"1 2"});
  EXPECT_EQ(p3, Point3F(1, 2, 9));
  capture.clear();
  set(TypePoint3F, &p3, {"5", "6"});
  EXPECT_EQ(p3, Point3F(1, 2, 9));
  EXPECT_TRUE(capture.contains("Point3F must be set as { x, y, z } or \"x y z\""));
  set(TypePoint3F, &p3, {"5", "6", "7.5"});
  EXPECT_EQ(get(TypePoint3F, &p3), "5 6 7.5");

  Point4F p4;
  set(TypePoint4F, &p4, {"1 2 3 4"});
  EXPECT_EQ(get(TypePoint4F, &p4), "1 2 3 4");

  RectI ri;
  set(TypeRectI, &ri, {"1", "2", "3", "4"});
  EXPECT_EQ(ri, RectI(1, 2, 3, 4));
  EXPECT_EQ(get(TypeRectI, &ri), "1 2 3 4");
  capture.clear();
  set(TypeRectI, &ri, {"1", "2"});
  EXPECT_TRUE(capture.contains("RectI must be set as { x, y, w, h } or \"x y w h\""));
  EXPECT_EQ(ri, RectI(1, 2, 3, 4));

  RectF rf;
  set(TypeRectF, &rf, {"0.5 1.5 2 3"});
  EXPECT_EQ(get(TypeRectF, &rf), "0.5 1.5 2 3");
}

TEST(MathTypes, MatrixPosition)
{
  MatrixF m(true);
  set(TypeMatrixPosition, &m, {"1 2 3"});
  EXPECT_EQ(get(TypeMatrixPosition, &m), "1 2 3");
  set(TypeMatrixPosition, &m, {"1 2 3 2"});
  // The fourth number is printed here because it is 2; with the identity's 1 above, only three
  // were printed.
  EXPECT_EQ(get(TypeMatrixPosition, &m), "1 2 3 2");
  // One string resets the column first.
  set(TypeMatrixPosition, &m, {"4"});
  EXPECT_EQ(get(TypeMatrixPosition, &m), "4 0 0");
  // Separate elements change only the rows they give.
  set(TypeMatrixPosition, &m, {"7", "8"});
  // The 0 for z is left over from the reset above, not set by this call.
  EXPECT_EQ(get(TypeMatrixPosition, &m), "7 8 0");
  ConsoleTest::Capture capture;
  set(TypeMatrixPosition, &m, {"1", "2", "3", "4", "5"});
  EXPECT_TRUE(capture.contains("Matrix position must be set as { x, y, z, w } or \"x y z w\""));
  EXPECT_EQ(get(TypeMatrixPosition, &m), "7 8 0");
  // The rotation part is untouched.
  EXPECT_EQ(m.m[0], 1.0f);
  EXPECT_EQ(m.m[5], 1.0f);
}

TEST(MathTypes, MatrixRotation)
{
  // The position is filled in first so that the test can tell whether setting a rotation disturbs
  // the last column.
  MatrixF m(true);
  m.setColumn(3, Point3F(5, 6, 7));
  set(TypeMatrixRotation, &m, {"0 0 1 90"});
  // The angle is given and read in degrees but passes through the matrix entries in between, so
  // the numbers are compared with a tolerance instead of as text.
  std::vector<F64> v = numbers(get(TypeMatrixRotation, &m));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[0], 0, 1e-5);
  EXPECT_NEAR(v[1], 0, 1e-5);
  EXPECT_NEAR(v[2], 1, 1e-5);
  EXPECT_NEAR(v[3], 90, 1e-3);
  EXPECT_EQ(m.getPosition(), Point3F(5, 6, 7)); // the translation stays

  set(TypeMatrixRotation, &m, {"1", "0", "0", "45"});
  v = numbers(get(TypeMatrixRotation, &m));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[0], 1, 1e-5);
  EXPECT_NEAR(v[3], 45, 1e-3);

  ConsoleTest::Capture capture;
  set(TypeMatrixRotation, &m, {"0", "0", "1"});
  EXPECT_TRUE(capture.contains("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\""));
  // Unlike a refused position, a refused rotation does not keep the old value: the 45 degree turn
  // is gone and the 3x3 part is the identity.
  for (U32 r = 0; r < 3; r++)
    for (U32 c = 0; c < 3; c++)
      EXPECT_EQ(m(r, c), r == c ? 1.0f : 0.0f);
  // The identity has no axis of its own; it reads back about x.
  EXPECT_EQ(get(TypeMatrixRotation, &m), "1 0 0 0");
}

TEST(MathTypes, Box)
{
  Box3F b(Point3F(9, 9, 9), Point3F(9, 9, 9));
  set(TypeBox3F, &b, {"1 2 3 4 5 6"});
  EXPECT_EQ(get(TypeBox3F, &b), "1 2 3 4 5 6");
  // A box takes only the single string form; even the right count of six separate elements is
  // refused and the old box stays.
  ConsoleTest::Capture capture;
  set(TypeBox3F, &b, {"0", "0", "0", "1", "1", "1"});
  EXPECT_TRUE(capture.contains("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\""));
  EXPECT_EQ(get(TypeBox3F, &b), "1 2 3 4 5 6");
}

TEST(MathTypes, Registry)
{
  ConsoleTest::ensureConsole();
  struct Case {
    S32 id;
    const char* className;
    S32 size;
  };
  // Both matrix types report 64 bytes, 16 floats of 4, because each works on a whole MatrixF
  // although it exposes only a part of it.
  const Case cases[] = {
      {TypePoint2I, "Point2I", 8},  {TypePoint2F, "Point2F", 8},   {TypePoint3F, "Point3F", 12},
      {TypePoint4F, "Point4F", 16}, {TypeRectI, "RectI", 16},      {TypeRectF, "RectF", 16},
      {TypeMatrixPosition, "MatrixPosition", 64}, {TypeMatrixRotation, "MatrixRotation", 64},
      {TypeBox3F, "Box3F", 24},
  };
  for (const Case& c : cases) {
    ConsoleBaseType* t = ConsoleBaseType::getType(c.id);
    // This has to be an ASSERT, as the lines after it dereference the pointer.
    ASSERT_NE(t, nullptr) << c.className;
    EXPECT_STREQ(t->getTypeClassName(), c.className);
    EXPECT_EQ(t->getTypeSize(), c.size);
    EXPECT_FALSE(t->isDatablock());
  }
}
