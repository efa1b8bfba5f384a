// Console types of the math value types. One string is scanned with the type's format (numbers it does not
// give leave their components unchanged); a braced list gives one argument per element.
#include "math/mathTypes.h"

#include "math/mBox.h"
#include "math/mQuat.h"
#include "math/mRect.h"
#include "platform/platformStrings.h"

#include <cstdio>

namespace {
constexpr U32 kReturnSize = 256;

// The getters return a pointer that has to outlive the call, so their text goes into a console
// buffer and not into a local array.
char* returnBuffer() { return Con::getReturnBuffer(kReturnSize); }
} // namespace

// ---- Point2I ---------------------------------------------------------------------------------------------------
ConsoleType(point2I, TypePoint2I, sizeof(Point2I), "Point2I")

ConsoleGetType(TypePoint2I)
{
  // dptr is an untyped pointer to the value, and the cast trusts that it was registered with the
  // matching type.
  const Point2I* p = static_cast<const Point2I*>(dptr);
  char* ret = returnBuffer();
  std::snprintf(ret, kReturnSize, "%d %d", p->x, p->y);
  return ret;
}

ConsoleSetType(TypePoint2I)
{
  Point2I* p = static_cast<Point2I*>(dptr);
  // Here argv[0] is already the first value, unlike in console functions. Any count other than 1
  // or 2 prints the message and leaves the point unchanged.
  if (argc == 1)
    Platform::scanString(argv[0], "%d %d", &p->x, &p->y);
  else if (argc == 2)
    p->set(Con::parseInt(argv[0]), Con::parseInt(argv[1]));
  else
    Con::printf("Point2I must be set as { x, y } or \"x y\"");
}

// ---- Point2F ---------------------------------------------------------------------------------------------------
ConsoleType(point2F, TypePoint2F, sizeof(Point2F), "Point2F")

ConsoleGetType(TypePoint2F)
{
  const Point2F* p = static_cast<const Point2F*>(dptr);
  char* ret = returnBuffer();
  // This type prints three fixed decimals where the other float types use %g. 0.12345 is written
  // as 0.123 and 0.0004 as 0.000, so writing a value out and reading it back loses anything finer.
  std::snprintf(ret, kReturnSize, "%.3f %.3f", p->x, p->y);
  return ret;
}

ConsoleSetType(TypePoint2F)
{
  Point2F* p = static_cast<Point2F*>(dptr);
  if (argc == 1)
    Platform::scanString(argv[0], "%g %g", &p->x, &p->y);
  else if (argc == 2)
    p->set(Con::parseFloat(argv[0]), Con::parseFloat(argv[1]));
  else
    Con::printf("Point2F must be set as { x, y } or \"x y\"");
}

// ---- Point3F ---------------------------------------------------------------------------------------------------
ConsoleType(point3F, TypePoint3F, sizeof(Point3F), "Point3F")

ConsoleGetType(TypePoint3F)
{
  const Point3F* p = static_cast<const Point3F*>(dptr);
  char* ret = returnBuffer();
  std::snprintf(ret, kReturnSize, "%g %g %g", p->x, p->y, p->z);
  return ret;
}

ConsoleSetType(TypePoint3F)
{
  Point3F* p = static_cast<Point3F*>(dptr);
  // The two forms treat missing numbers differently: the string "1 2" sets x and y and keeps z,
  // while the list { 1, 2 } is refused as a whole.
  if (argc == 1)
    Platform::scanString(argv[0], "%g %g %g", &p->x, &p->y, &p->z);
  else if (argc == 3)
    p->set(Con::parseFloat(argv[0]), Con::parseFloat(argv[1]), Con::parseFloat(argv[2]));
  else
    Con::printf("Point3F must be set as { x, y, z } or \"x y z\"");
}

// ---- Point4F ---------------------------------------------------------------------------------------------------
ConsoleType(point4F, TypePoint4F, sizeof(Point4F), "Point4F")

ConsoleGetType(TypePoint4F)
{
  const Point4F* p = static_cast<const Point4F*>(dptr);
  char* ret = returnBuffer();
  // The fourth number is w, printed last, in the same order the setter reads.
  std::snprintf(ret, kReturnSize, "%g %g %g %g", p->x, p->y, p->z, p->w);
  return ret;
}

ConsoleSetType(TypePoint4F)
{
  Point4F* p = static_cast<Point4F*>(dptr);
  if (argc == 1)
    Platform::scanString(argv[0], "%g %g %g %g", &p->x, &p->y, &p->z, &p->w);
  else if (argc == 4)
    p->set(Con::parseFloat(argv[0]), Con::parseFloat(argv[1]), Con::parseFloat(argv[2]), Con::parseFloat(argv[3]));
  else
    Con::printf("Point4F must be set as { x, y, z, w } or \"x y z w\"");
}

// ---- RectI -----------------------------------------------------------------------------------------------------
ConsoleType(RectI, TypeRectI, sizeof(RectI), "RectI")

ConsoleGetType(TypeRectI)
{
  const RectI* r = static_cast<const RectI*>(dptr);
  char* ret = returnBuffer();
  // The last two numbers are a width and a height, not a second corner: "10 20 100 50" starts at x
  // 10 and reaches to x 110.
  std::snprintf(ret, kReturnSize, "%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
  return ret;
}

ConsoleSetType(TypeRectI)
{
  RectI* r = static_cast<RectI*>(dptr);
  if (argc == 1)
    Platform::scanString(argv[0], "%d %d %d %d", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
  else if (argc == 4)
    r->set(Con::parseInt(argv[0]), Con::parseInt(argv[1]), Con::parseInt(argv[2]), Con::parseInt(argv[3]));
  else
    Con::printf("RectI must be set as { x, y, w, h } or \"x y w h\"");
}

// ---- RectF -----------------------------------------------------------------------------------------------------
ConsoleType(RectF, TypeRectF, sizeof(RectF), "RectF")

ConsoleGetType(TypeRectF)
{
  const RectF* r = static_cast<const RectF*>(dptr);
  char* ret = returnBuffer();
  std::snprintf(ret, kReturnSize, "%g %g %g %g", r->point.x, r->point.y, r->extent.x, r->extent.y);
  return ret;
}

ConsoleSetType(TypeRectF)
{
  // Takes the same two forms as RectI, with float parsing. The extent is stored as given, without
  // a check of its sign.
  RectF* r = static_cast<RectF*>(dptr);
  if (argc == 1)
    Platform::scanString(argv[0], "%g %g %g %g", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
  else if (argc == 4)
    r->set(Con::parseFloat(argv[0]), Con::parseFloat(argv[1]), Con::parseFloat(argv[2]), Con::parseFloat(argv[3]));
  else
    Con::printf("RectF must be set as { x, y, w, h } or \"x y w h\"");
}

// ---- MatrixPosition: column 3 of a matrix ----------------------------------------------------------------------
ConsoleType(MatrixPosition, TypeMatrixPosition, sizeof(MatrixF), "MatrixPosition")

ConsoleGetType(TypeMatrixPosition)
{
  const F32* m = static_cast<const MatrixF*>(dptr)->m;
  char* ret = returnBuffer();
  // The fourth number is left out in the usual case that it is exactly 1. The setter puts 1 there
  // when a string has only three numbers, so the short form reads back the same.
  if (m[15] == 1.0f)
    std::snprintf(ret, kReturnSize, "%g %g %g", m[3], m[7], m[11]);
  else
    std::snprintf(ret, kReturnSize, "%g %g %g %g", m[3], m[7], m[11], m[15]);
  return ret;
}

ConsoleSetType(TypeMatrixPosition)
{
  F32* m = static_cast<MatrixF*>(dptr)->m;
  if (argc == 1) {
    // Unlike the other setters, the string form resets the whole column first, so "5 6" gives (5,
    // 6, 0) with 1 as the fourth number, whatever was there before.
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    Platform::scanString(argv[0], "%g %g %g %g", &m[3], &m[7], &m[11], &m[15]);
  } else if (argc >= 2 && argc <= 4) {
    // Index i * 4 + 3 steps down column 3: 3, 7, 11, 15. Nothing is reset in the list form, so {
    // 5, 6 } changes the first two and keeps the others.
    for (S32 i = 0; i < argc; i++)
      m[i * 4 + 3] = Con::parseFloat(argv[i]);
  } else {
    Con::printf("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
  }
}

// ---- MatrixRotation: the 3x3 part of a matrix, as axis and angle in degrees ------------------------------------
ConsoleType(MatrixRotation, TypeMatrixRotation, sizeof(MatrixF), "MatrixRotation")

ConsoleGetType(TypeMatrixRotation)
{
  AngAxisF aa(*static_cast<const MatrixF*>(dptr));
  mNormalizeP3F(aa.axis);
  char* ret = returnBuffer();
  // The angle is printed in degrees, matching what the setter expects, whereas the transform text
  // of the script functions uses radians.
  std::snprintf(ret, kReturnSize, "%g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, mRadToDeg(aa.angle));
  return ret;
}

ConsoleSetType(TypeMatrixRotation)
{
  MatrixF* target = static_cast<MatrixF*>(dptr);
  AngAxisF aa(Point3F(0, 0, 0), 0.0f);
  if (argc == 1)
    Platform::scanString(argv[0], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
  else if (argc == 4)
    aa.set(Point3F(Con::parseFloat(argv[0]), Con::parseFloat(argv[1]), Con::parseFloat(argv[2])),
           Con::parseFloat(argv[3]));
  else
    Con::printf("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");

  // The axis is used as given, not normalised; a wrong count leaves the zero axis: the identity rotation.
  aa.angle = mDegToRad(aa.angle);
  // The rotation is built in a separate matrix and only its 3x3 part is copied, so the position in
  // column 3 and the bottom row of the target stay as they were.
  MatrixF rotation;
  aa.setMatrix(&rotation);
  for (U32 r = 0; r < 3; r++)
    for (U32 c = 0; c < 3; c++)
      (*target)(r, c) = rotation(r, c);
}

// ---- Box3F -----------------------------------------------------------------------------------------------------
ConsoleType(Box3F, TypeBox3F, sizeof(Box3F), "Box3F")

ConsoleGetType(TypeBox3F)
{
  const Box3F* b = static_cast<const Box3F*>(dptr);
  char* ret = returnBuffer();
  // The minimum corner comes first, then the maximum, in the order the setter reads them.
  std::snprintf(ret, kReturnSize, "%g %g %g %g %g %g", b->min.x, b->min.y, b->min.z, b->max.x, b->max.y,
                b->max.z);
  return ret;
}

ConsoleSetType(TypeBox3F)
{
  Box3F* b = static_cast<Box3F*>(dptr);
  // This type takes only the string form. A braced list of six numbers arrives as six arguments,
  // prints the message and changes nothing. The corners are stored as given, without being put in
  // order.
  if (argc == 1)
    Platform::scanString(argv[0], "%g %g %g %g %g %g", &b->min.x, &b->min.y, &b->min.z, &b->max.x, &b->max.y,
                         &b->max.z);
  else
    Con::printf("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}
