// Script functions for vector, matrix, random-number and scalar math. Vectors travel as "x y z" text, transforms
// as seven numbers "PosX PosY PosZ RotX RotY RotZ theta" (position, rotation axis, angle in radians).
#include "console/console.h"
#include "math/mBox.h"
#include "math/mQuat.h"
#include "math/mRandom.h"
#include "platform/platformStrings.h"
#include "platform/timeManager.h"

#include <cstdio>

namespace {
// Size asked of the console for each text result, and the limit given to snprintf. The longest
// vector or matrix result is nine %g numbers. A float takes at most 12 characters that way, as in
// -1.17549e-38, so nine with eight spaces and the end mark need 117.
constexpr U32 kReturnSize = 256;

// Numbers missing from the text read as 0.
Point3F scanVector(const char* text)
{
  // The zeros must be in place before the scan, because the scan leaves alone what it finds no
  // number for. The text "1 2" therefore becomes (1, 2, 0), which is how the vector functions
  // accept fewer than three elements.
  Point3F p(0, 0, 0);
  Platform::scanString(text, "%g %g %g", &p.x, &p.y, &p.z);
  return p;
}

// Counterpart of scanVector for results. %g keeps six significant digits, so 1234567 is printed as
// 1.23457e+06, and a script that feeds one result into the next call rounds at each step.
const char* returnVector(const Point3F& p)
{
  // The text is written to a console buffer because the caller gets a bare pointer that must still
  // be valid after this function returns. A local array would be gone by then.
  char* ret = Con::getReturnBuffer(kReturnSize);
  std::snprintf(ret, kReturnSize, "%g %g %g", p.x, p.y, p.z);
  return ret;
}

// A transform's matrix: the rotation of its axis and angle with the position in column 3.
MatrixF scanTransform(const char* text)
{
  // Position, axis and angle all start at zero, so a short text still gives a usable transform: "1
  // 2 3" has no axis and a zero angle, and becomes a move by (1, 2, 3) without rotation.
  Point3F pos(0, 0, 0);
  AngAxisF aa(Point3F(0, 0, 0), 0.0f);
  Platform::scanString(text, "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &aa.axis.x, &aa.axis.y, &aa.axis.z,
                       &aa.angle);
  MatrixF m(true);
  aa.setMatrix(&m);
  // The position goes in after the rotation, so nothing that setMatrix writes to column 3 can
  // replace it. Keep this order.
  m.setColumn(3, pos);
  return m;
}

// Reverse of scanTransform. The angle is printed in radians, so the text can be passed straight
// back to the functions that read transforms.
const char* returnTransform(const MatrixF& m)
{
  AngAxisF aa(m);
  // The axis recovered from the matrix is brought to unit length before it is printed, so its
  // three numbers give a direction and carry no scale.
  mNormalizeP3F(aa.axis);
  const Point3F pos = m.getPosition();
  char* ret = Con::getReturnBuffer(kReturnSize);
  std::snprintf(ret, kReturnSize, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z,
                aa.angle);
  return ret;
}

// Converting a double outside the S32 range with a plain cast is undefined in C++, so mFloor,
// mRound and mCeil all pass their results through this saturating conversion.
S32 floatToS32(F64 v) { return mSaturateS32(v); }

} // namespace

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(VectorMath, "Vector manipulation functions.");

// The two numbers after the return type are the least and greatest argc. argv[0] is not an
// argument of the script call, so 3, 3 means exactly two arguments, argv[1] and argv[2]. The
// bodies index argv without a check and depend on these limits, so change both together.
ConsoleFunction(VectorAdd, const char*, 3, 3, "( vecA , vecB ) Use the VectorAdd function to add two vectors of up to three elements each to each other\n"
              "@param vecA A vector of up to three elements.\n"
              "@param vecB A vector of up to three elements.\n"
              "@return Returns the result of vecA + vecB.\n"
              "@sa vectorSub")
{
  // Elements missing on either side count as 0: "1 2 3" plus "10" gives "11 2 3".
  return returnVector(scanVector(argv[1]) + scanVector(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3, "( vecA , vecB ) Use the VectorSub function to subtract vecB from vecA.\n"
              "@param vecA Left side vector in subtraction equation.\n"
              "@param vecB Right side vector in subtraction equation.\n"
              "@return Returns a new vector equivalent to: \"vecA - vecB\".\n"
              "@sa vectorAdd")
{
  // The order matters: the second argument is taken from the first, so "5 5 5" and "1 2 3" give "4
  // 3 2".
  return returnVector(scanVector(argv[1]) - scanVector(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3, "( vec , scale ) Use the VectorScale function to scale the vector vec by the scalar scale.\n"
              "@param vec A vector of up to three elements.\n"
              "@param scale A numeric value (integer or floating-point) representing the scaling factor.\n"
              "@return Returns a scaled version of the vector vec, equivalent to: ( scale * X ) ( scale * Y ) ( scale * Z )\".\n"
              "@sa VectorNormalize")
{
  // The first argument is scanned as a vector and the second as a single number, so they cannot be
  // swapped. "1 2 3" with 2 gives "2 4 6".
  return returnVector(scanVector(argv[1]) * Con::parseFloat(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2, "( vec ) Use the VectorNormalize function to calculated the unit vector equivalent of the vector vec.\n"
              "@param vec A vector of up to three elements.\n"
              "@return Returns the unit vector equivalent of the vector vec.\n"
              "@sa VectorScale")
{
  Point3F v = scanVector(argv[1]);
  // A zero vector has no direction, and normalising it would divide by its zero length, so it is
  // returned unchanged as "0 0 0". Otherwise each component is divided by the length: "3 0 4" has
  // length 5 and gives "0.6 0 0.8".
  if (v.len() != 0.0f)
    mNormalizeP3F(v);
  return returnVector(v);
}

ConsoleFunction(VectorDot, F32, 3, 3, "( vecA , vecB ) Use the VectorCross function to calculate the dot product of two unit vectors of up to three elements each. Warning! Be sure to always normalize both vecA and vecB before attempting to find the dot product. Calculating a dot product using un-normalized vectors (non- unit vectors) will result in meaningless results.\n"
              "If the return value is < 0, the inner-angle between the vectors is > 90 degrees. If the return value is == 0, the inner-angle between the vectors is == 90 degrees. If the return value is > 0, the inner-angle between the vectors is < 90 degrees.\n"
              "@param vecA A unit-vector of up to three elements.\n"
              "@param vecB A unit-vector of up to three elements.\n"
              "@return Returns a scalar value equal to the result of vecA . vecB. This value which will always be a single floating-point value in the range [ -1 , +1 ].\n"
              "@sa VectorCross")
{
  // Nothing is normalised here. The result lies between -1 and 1 when the caller passes unit
  // vectors, while "1 2 3" and "4 5 6" give 4 + 10 + 18 = 32. The sign still tells whether the
  // angle is below or above 90 degrees.
  return mDot(scanVector(argv[1]), scanVector(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3, "( vecA , vecB ) Use the VectorCross function to calculate the cross product of two vectors of up to three elements each.\n"
              "Remember, the resultant vector will always be an right angles (orthogonal) to both input vectors.\n"
              "@param vecA A vector of up to three elements.\n"
              "@param vecB A vector of up to three elements.\n"
              "@return Returns the result of vecA x vecB.\n"
              "@sa VectorDot")
{
  // Swapping the arguments reverses the sign of the result: "1 0 0" with "0 1 0" gives "0 0 1".
  // Parallel inputs, or a zero vector, give the zero vector, so a caller that wants a direction
  // must allow for that.
  return returnVector(mCross(scanVector(argv[1]), scanVector(argv[2])));
}

ConsoleFunction(VectorDist, F32, 3, 3, "( vecA , vecB ) Use the VectorDist function to calculate distance between two vectors of up to three elements each.\n"
              "@param vecA A vector of up to three elements.\n"
              "@param vecB A vector of up to three elements.\n"
              "@return Returns the result of \" |Xa – Xb| |Ya – Yb| |Za – Zb| \".\n"
              "@sa VectorLen")
{
  // The result is one number, the length of the difference vector. From "1 2 3" to "4 6 3" the
  // difference is (3, 4, 0) and the distance 5. The order of the subtraction has no effect on the
  // length.
  return (scanVector(argv[2]) - scanVector(argv[1])).len();
}

ConsoleFunction(VectorLen, F32, 2, 2, "( vec ) Use the VectorLen function to calculate the length of vector vec.\n"
              "@param vec A vector of up to three elements.\n"
              "@return Returns a scalar representing the length of the vector vec.\n"
              "@sa VectorDist")
{
  // Missing elements add nothing to the length, so "3 4" is read as (3, 4, 0) and gives 5.
  return scanVector(argv[1]).len();
}

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2, "( vec ) Use the VectorOrthoBasis function to calculate a 3x3 Row-Major formated matrix representing the orthogonal basis for the vector vec.\n"
              "@param vec A four element vector of the form \"AxisX AxisY AxisZ theta\", where theta is the angle of rotation about the vector formed by the prior three values.\n"
              "@return Returns a 3x3 Row-Major formated matrix")
{
  // The argument holds four numbers, an axis and then an angle, so scanVector cannot read it. The
  // angle goes to the matrix as given, in radians, unlike in MatrixCreate. Numbers that are
  // missing stay 0.
  AngAxisF aa(Point3F(0, 0, 0), 0.0f);
  Platform::scanString(argv[1], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
  MatrixF m;
  aa.setMatrix(&m);
  // Each column of the 3x3 part, top to bottom.
  char* ret = Con::getReturnBuffer(kReturnSize);
  // The array stores the matrix in rows of four, so stepping the index by 4 walks down a column:
  // 0, 4, 8 is the first, 1, 5, 9 the second and 2, 6, 10 the third. Elements 3, 7 and 11 hold the
  // position and are left out. A zero angle gives "1 0 0 0 1 0 0 0 1".
  std::snprintf(ret, kReturnSize, "%g %g %g %g %g %g %g %g %g", m.m[0], m.m[4], m.m[8], m.m[1], m.m[5], m.m[9],
                m.m[2], m.m[6], m.m[10]);
  return ret;
}

ConsoleFunctionGroupEnd(VectorMath);

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(MatrixMath, "Matrix manipulation functions.");

ConsoleFunction(MatrixCreate, const char*, 3, 3, "( posVec , rotVec ) Use the matrixCreate function to create a transform matrix from a three-element floating-point translation vector and a four-element floating-point rotation vector.\n"
              "@param posVec A three-element floating-point translation vector: \"PosX PosY PosZ\".\n"
              "@param rotVec A four-element floating-point rotation vector: \"RotX RotY RotZ\".\n"
              "@param These re rotations about the specified axes.\n"
              "@return Returns a transform matrix of the form \"PosX PosY PosZ RotX RotY RotZ theta\".\n"
              "@sa MatrixCreateFromEuler")
{
  // The result is assembled from the two texts without building a matrix, so the axis comes out
  // exactly as the caller gave it, neither normalised nor checked.
  const Point3F pos = scanVector(argv[1]);
  AngAxisF aa(Point3F(0, 0, 0), 0.0f);
  Platform::scanString(argv[2], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
  // The script gives this angle in degrees, but transform text carries radians, so it is converted
  // once here. "1 2 3" with "0 0 1 90" gives "1 2 3 0 0 1 1.5708". Passing an angle already in
  // radians would shrink it by a factor of about 57.
  aa.angle = mDegToRad(aa.angle);
  char* ret = Con::getReturnBuffer(kReturnSize);
  std::snprintf(ret, kReturnSize, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z,
                aa.angle);
  return ret;
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2, " ( rotVec ) Use the MatrixCreateFromEuler function to calculate a transform matrix from a three-element floating-point rotation vector.\n"
              "@param rotVec A three-element floating-point rotation vector: \"RotX RotY RotZ\". These are rotations about the specified axes.\n"
              "@return Returns a transform matrix of the form \"0 0 0 X Y Z theta\".\n"
              "@sa MatrixCreate")
{
  // The three rotations are combined into one quaternion, and the next line turns that into a
  // single axis and angle. The numbers are handed on as given, without the conversion from degrees
  // that MatrixCreate makes.
  const QuatF q(scanVector(argv[1]));
  const AngAxisF aa(q);
  char* ret = Con::getReturnBuffer(kReturnSize);
  // The position is written as a fixed "0 0 0", so the result has the usual seven numbers and can
  // be used wherever transform text is read.
  std::snprintf(ret, kReturnSize, "0 0 0 %g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
  return ret;
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3, "( transformA , transformB ) Use the MatrixMultiply function to multiply two seven-element transform matrices to produce a new seven element matrix.\n"
              "@param transformA A seven-element transform matrix of the form \"PosX PosY PosZ RotX RotY RotZ theta\".\n"
              "@param transformB A seven-element transform matrix of the form \"PosX PosY PosZ RotX RotY RotZ theta\".\n"
              "@return Returns a seven-element matrix resulting from transiformA x transformB.\n"
              "@sa MatrixMulPoint, MatrixMulVector")
{
  // This has to be a modifiable copy, since mul leaves the product in it. With rotations involved
  // the order of the two transforms matters. Two pure moves by "1 0 0" and "0 2 0" combine to the
  // position "1 2 0" either way.
  MatrixF a = scanTransform(argv[1]);
  a.mul(scanTransform(argv[2]));
  return returnTransform(a);
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3, "( transform , vector ) Use the MatrixMulVector function to multiply a seven-element transform matrix with a three-element matrix.\n"
              "@param transform A seven-element transform matrix of the form \"PosX PosY PosZ RotX RotY RotZ theta\".\n"
              "@param vector A three-element vector.\n"
              "@return Returns three-element resulting from vector * transform.\n"
              "@sa MatrixMulPoint, MatrixMultiply")
{
  // mulV works in place, so the vector is scanned into a local that then holds the result. The
  // script passes the transform first and the vector second, hence argv[2] here and argv[1] below.
  Point3F v = scanVector(argv[2]);
  scanTransform(argv[1]).mulV(v);
  return returnVector(v);
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3, "( transform , point ) Use the MatrixMulPoint function to multiply a seven element transform matrix by a three element point vector, producing a three element position vector.\n"
              "@param transform A seven-element transform matrix.\n"
              "@param point A three-element point/position vector.\n"
              "@return Returns a three-element position vector.\n"
              "@sa MatrixMultiply, MatrixMulVector")
{
  // Same steps as MatrixMulVector, except that the matrix is applied with mulP in place of mulV.
  // The script picks the point or the vector treatment by the function it calls, because the text
  // of a point and of a vector look alike.
  Point3F p = scanVector(argv[2]);
  scanTransform(argv[1]).mulP(p);
  return returnVector(p);
}

ConsoleFunctionGroupEnd(MatrixMath);

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunction(getBoxCenter, const char*, 2, 2, "( box ) Use the getBoxCenter function to find the centroid of a cube (box).\n"
              "@param box A vector containing two three-element floating-point position vectors: \"X1 Y1 Z1 X2 Y2 Z2\".\n"
              "@return Returns a vector containing a three-element floating-point position vector equal to the centroid of the area defined by box")
{
  Box3F box;
  Platform::scanString(argv[1], "%g %g %g %g %g %g", &box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y,
                       &box.max.z);
  // The centre lies halfway between the two corners on each axis: "0 0 0 2 4 6" gives "1 2 3".
  return returnVector(box.getCenter());
}

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(RandomNumbers, "Functions relating to the generation of random numbers.");

ConsoleFunction(setRandomSeed, void, 1, 2, "( startSeed ) Use the setRandomSeed function to initialize the random number generator with the initial seed of startSeed.\n"
              "@param startSeed The new starting seed value for the random generator.\n"
              "@return No return value.\n"
              "@sa getRandom, getRandomSeed")
{
  // Without an argument argc is 1 and the seed comes from the platform's millisecond clock, so
  // sequences normally differ from run to run. A script that wants to repeat one passes its own
  // seed, or saves what getRandomSeed returns.
  setGlobalRandomSeed(argc > 1 ? Con::parseInt(argv[1]) : S32(Platform::getRealMilliseconds()));
}

ConsoleFunction(getRandomSeed, S32, 1, 1, "() Use the getRandomSeed function to get the current seed for the random generator.\n"
              "You can re-seed the generator with this value to allow you to recreate a random sequence. Merely save the seed and execute your random sequence. Later, to reproduce this sequence re-seed the generator with setRandomSeed and your saved value. Then, the generator will produce the same random sequence that followed the call to getRandomSeed.\n"
              "@return Returns an integer value representing the current seed of the random generator.\n"
              "@sa getRandom, setRandomSeed")
{
  // This reads gGlobalRandom, the same generator that getRandom draws from. Whole numbers are used
  // on both sides, so the value can be handed back to setRandomSeed, which parses it as an
  // integer.
  return gGlobalRandom.getSeed();
}

ConsoleFunction(getRandom, F32, 1, 3, "([ min ],[ max ]) Use the getRandom function to get a random floating-point or integer value. This function comes in three forms.\n"
              "The first getRandom() takes no arguments and will return a random floating-point value in the range of 0.0 to 1.0. The second getRandom( max ) takes one argument representing the max integer value this will return. It will return an integer value between 0 and max. The third getRandom( min , max ) takes two arguments representing the min and max integer values this will return. It will return an integer value between min and max. Only the no-args version will return a floating point.\n"
              "@param min Minimum inclusive integer value to return.\n"
              "@param max Maximum inclusive integer value to return.\n"
              "@return If no arguments are passed, will return a floating-point value between 0.0 and 1.0. If one argument is passed, will return an integer value between 0 and max inclusive. If two arguments are passed, will return an integer value between min and max inclusive.\n"
              "@sa getRandomSeed")
{
  // The number of arguments chooses the form, and argc counts one more than the script passed. The
  // return type is F32 for all three forms, so the integer results travel as floats, which hold
  // whole numbers exactly up to 16777216.
  if (argc == 1)
    return gGlobalRandom.randF();
  if (argc == 2) {
    const S32 max = Con::parseInt(argv[1]);
    // A zero or negative maximum is raised to 0, so getRandom(-5) draws from 0 to 0 and gives 0.
    // Without this, randRange would put the bounds in order and draw from -5 to 0 instead.
    return F32(gGlobalRandom.randRange(0, max > 0 ? max : 0));
  }
  // randRange puts the bounds in order itself.
  return F32(gGlobalRandom.randRange(Con::parseInt(argv[1]), Con::parseInt(argv[2])));
}

ConsoleFunctionGroupEnd(RandomNumbers);

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(GeneralMath,
                          "General math functions. Use these whenever possible, as they'll run much faster than "
                          "script equivalents.");

// Root slots beyond the count print as 0.
ConsoleFunction(mSolveQuadratic, const char*, 4, 4, "(float a, float b, float c)Solve a quadratic equation of form a*x^2 + b*x + c = 0.\n"
              "\n"
              "@returns A triple, contanining: sol x0 x1. sol is the number of solutions (being 0, 1, or 2), and x0 and x1 are the solutions, if any. Unused x's are undefined.")
{
  // One slot for each root a quadratic can have, since the solver fills the array through a bare
  // pointer. The zeros are what the text shows for slots that were not filled.
  F32 x[2] = {0, 0};
  const U32 n = mSolveQuadraticEq(Con::parseFloat(argv[1]), Con::parseFloat(argv[2]), Con::parseFloat(argv[3]), x);
  char* ret = Con::getReturnBuffer(kReturnSize);
  // The count comes first and has to be read first, because a 0 in a later place may be a real
  // root or an unused slot. For 1, -3, 2 the roots are 1 and 2, and the text starts with 2. The
  // cast makes the count match %d.
  std::snprintf(ret, kReturnSize, "%d %g %g", S32(n), x[0], x[1]);
  return ret;
}

ConsoleFunction(mSolveCubic, const char*, 5, 5, "(float a, float b, float c, float d)Solve a cubic equation of form a*x^3 + b*x^2 + c*x + d = 0.\n"
              "\n"
              "@returns A 4-tuple, contanining: sol x0 x1 x2. sol is the number of solutions (being 0, 1, 2, or 3), and x0, x1, x2 are the solutions, if any. Unused x's are undefined.")
{
  // Three slots, matching the degree of the equation; a smaller array would let the solver write
  // past its end.
  F32 x[3] = {0, 0, 0};
  // Coefficients run from the highest power down to the constant. The arguments 1, -6, 11, -6
  // stand for x^3 - 6x^2 + 11x - 6, whose roots are 1, 2 and 3.
  const U32 n = mSolveCubicEq(Con::parseFloat(argv[1]), Con::parseFloat(argv[2]), Con::parseFloat(argv[3]),
                              Con::parseFloat(argv[4]), x);
  char* ret = Con::getReturnBuffer(kReturnSize);
  std::snprintf(ret, kReturnSize, "%d %g %g %g", S32(n), x[0], x[1], x[2]);
  return ret;
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6, "(float a, float b, float c, float d, float e)Solve a quartic equation of form a*x^4 + b*x^3 + c*x^2 + d*x + e = 0.\n"
              "\n"
              "@returns A 5-tuple, contanining: sol x0 x1 x2 x3. sol is the number of solutions (ranging from 0-4), and x0, x1, x2 and x3 are the solutions, if any. Unused x's are undefined.")
{
  // Four slots for the up to four roots of a quartic, zeroed for the same reason as in the two
  // solvers above.
  F32 x[4] = {0, 0, 0, 0};
  // All five coefficients are needed, so a power that does not occur is passed as 0. x^4 - 5x^2 +
  // 4 is given as 1, 0, -5, 0, 4 and has the roots -2, -1, 1 and 2.
  const U32 n = mSolveQuarticEq(Con::parseFloat(argv[1]), Con::parseFloat(argv[2]), Con::parseFloat(argv[3]),
                                Con::parseFloat(argv[4]), Con::parseFloat(argv[5]), x);
  char* ret = Con::getReturnBuffer(kReturnSize);
  std::snprintf(ret, kReturnSize, "%d %g %g %g %g", S32(n), x[0], x[1], x[2], x[3]);
  return ret;
}

ConsoleFunction(mFloor, S32, 2, 2, "( val ) Use the mFloor function to calculate the next lowest integer value from val.\n"
              "@param val A floating-point value.\n"
              "@return Returns an integer representing the next lowest integer from val.\n"
              "@sa mCeil")
{
  // Rounds towards minus infinity, not towards zero: 1.7 gives 1 and -1.5 gives -2. The value is
  // widened to F64 first, because a double holds every S32 exactly and a float does not.
  return floatToS32(std::floor(F64(Con::parseFloat(argv[1]))));
}

// Values of 0.5 and above go up to the next integer, all others down: 1.2 gives 2, 0.3 gives 0, -0.7 gives -1.
ConsoleFunction(mRound, S32, 2, 2, "(float v) Rounds a number. 0.5 is rounded up.\n"
              "@param val A floating-point value\n"
              "@return Returns the integer value closest to the given float")
{
  const F64 v = Con::parseFloat(argv[1]);
  return floatToS32(v >= 0.5 ? std::ceil(v) : std::floor(v));
}

ConsoleFunction(mCeil, S32, 2, 2, "( val ) Use the mCeil function to calculate the next highest integer value from val.\n"
              "@param val A floating-point value.\n"
              "@return Returns an integer representing the next highest integer from val.\n"
              "@sa mFloor")
{
  // Rounds towards plus infinity: 1.2 gives 2, -1.2 gives -1, and a whole number stays as it is.
  return floatToS32(std::ceil(F64(Con::parseFloat(argv[1]))));
}

ConsoleFunction(mFloatLength, const char*, 3, 3, "( val , numDecimals ) Use the mFloatLength function to limit the number of decimal places in val to numDecimals.\n"
              "@param val A floating-point value.\n"
              "@param numDecimals An integer between 0 and inf representing the number of decimal places to allow val to have.\n"
              "@return Returns a floating-point value equivalent to a truncated version of val, where the new version has numDecimals decimal places")
{
  S32 decimals = Con::parseInt(argv[2]);
  // A count outside 0 to 9 becomes 9, negative ones included. snprintf would treat a negative
  // precision as if none were given and print six decimals, and a huge one would run into the end
  // of the buffer.
  if (decimals < 0 || decimals > 9)
    decimals = 9;
  char* ret = Con::getReturnBuffer(kReturnSize);
  // The last decimal kept is rounded, not cut off: 1.999 with 2 decimals gives "2.00". The result
  // is text so that trailing zeros survive, as in "2.000" for 2 with 3 decimals.
  std::snprintf(ret, kReturnSize, "%.*f", decimals, Con::parseFloat(argv[1]));
  return ret;
}

ConsoleFunction(mAbs, F32, 2, 2, "( val ) Use the mAbs function to get the magnitude of val.\n"
              "@param val An integer or a floating-point value.\n"
              "@return Returns the magnitude of val")
{
  // Only the sign is dropped, so -3.5 gives 3.5. Integers are read as floats too.
  return mFabs(Con::parseFloat(argv[1]));
}

ConsoleFunction(mSqrt, F32, 2, 2, "( val ) Use the mSqrt function to calculated the square root of val.\n"
              "@param val A numeric value.\n"
              "@return Returns the the squareroot of val")
{
  return mSqrt(Con::parseFloat(argv[1]));
}

ConsoleFunction(mPow, F32, 3, 3, "( val , power ) Use the mPow function to calculated val raised to the power of power.\n"
              "@param val A numeric (integer or floating-point) value to be raised to a power.\n"
              "@param power A numeric (integer or floating-point) power to raise val to.\n"
              "@return Returns val^power")
{
  // The base comes first and the exponent second: 2 and 10 give 1024, while 10 and 2 give 100.
  return mPow(Con::parseFloat(argv[1]), Con::parseFloat(argv[2]));
}

ConsoleFunction(mLog, F32, 2, 2, "( val ) Use the mLog function to calculate the natural logarithm of val.\n"
              "@param val A numeric value.\n"
              "@return Returns the natural logarithm of val")
{
  // For another base, a script divides two results: the logarithm of 8 over that of 2 gives 3.
  return mLog(Con::parseFloat(argv[1]));
}

ConsoleFunction(mSin, F32, 2, 2, "( val ) Use the mSin function to get the sine of the radian angle val.\n"
              "@param val A value between -3.14159 and 3.14159.\n"
              "@return Returns the sine of val. This value will be in the range [ -1.0 , 1.0 ].\n"
              "@sa mAsin")
{
  // The angle is in radians, as in the other trigonometric functions here. A script that has
  // degrees converts them with mDegToRad first: 90 degrees becomes 1.5708 and its sine is 1.
  return mSin(Con::parseFloat(argv[1]));
}

ConsoleFunction(mCos, F32, 2, 2, "( val ) Use the mCos function to get the cosine of the radian angle val.\n"
              "@param val A value between -3.14159 and 3.14159.\n"
              "@return Returns the cosine of val. This value will be in the range [ -1.0 , 1.0 ].\n"
              "@sa mAcos")
{
  return mCos(Con::parseFloat(argv[1]));
}

ConsoleFunction(mTan, F32, 2, 2, "( val ) Use the mTan function to get the tangent of the radian angle val.\n"
              "@param val A value between -3.14159/2 and 3.14159/2.\n"
              "@return Returns the tangent of val. This value will be in the range [ -inf.0 , inf.0 ].\n"
              "@sa mAtan")
{
  return mTan(Con::parseFloat(argv[1]));
}

ConsoleFunction(mAsin, F32, 2, 2, "( val ) Use the mAsin function to get the inverse sine of val in radians.\n"
              "@param val A value between -1.0 and 1.0 equal to the sine of some angle theta.\n"
              "@return Returns the inverse sine of val in radians. This value will be in the range [ - 3.14159/2 , 3.14159/2 ].\n"
              "@sa mSin")
{
  // The argument is passed on without clamping, so the script has to keep it between -1 and 1.
  return mAsin(Con::parseFloat(argv[1]));
}

ConsoleFunction(mAcos, F32, 2, 2, "( val ) Use the mAcos function to get the inverse cosine of val in radians.\n"
              "@param val A value between -1.0 and 1.0 equal to the cosine of some angle theta.\n"
              "@return Returns the inverse cosine of val in radians. This value will be in the range [ 0 , 3.14159 ].\n"
              "@sa mCos")
{
  // As with mAsin, no clamping is done here. This matters when the argument is a VectorDot result,
  // because rounding can leave the product of two unit vectors slightly above 1. A script can pass
  // it through mClamp with -1 and 1 first.
  return mAcos(Con::parseFloat(argv[1]));
}

ConsoleFunction(mAtan, F32, 3, 3, "( val ) Use the mAtan function to get the inverse tangent of rise/run in radians.\n"
              "@param rise Vertical component of a line.\n"
              "@param run Horizontal component of a line.\n"
              "@return Returns the slope in radians (the arc-tangent) of a line with the given rise and run.\n"
              "@sa mTan")
{
  // Rise and run are separate arguments and the rise comes first. Equal positive values describe a
  // 45 degree slope, so 1 and 1 give 0.785398.
  return mAtan(Con::parseFloat(argv[1]), Con::parseFloat(argv[2]));
}

ConsoleFunction(mRadToDeg, F32, 2, 2, "( val ) Use the mRadToDeg function to convert radians to degrees.\n"
              "@param val A floating-point number representing some number of radians.\n"
              "@return Returns the equivalent of the radian value val in degrees.\n"
              "@sa mDegToRad")
{
  return mRadToDeg(Con::parseFloat(argv[1]));
}

ConsoleFunction(mDegToRad, F32, 2, 2, "( val ) Use the mDegToRad function to convert degrees to radians.\n"
              "@param val A floating-point number representing some number of degrees.\n"
              "@return Returns the equivalent of the degree value val in radians.\n"
              "@sa mRadToDeg")
{
  // Angles inside transform text for MatrixMultiply, MatrixMulVector and MatrixMulPoint need this
  // conversion. The one given to MatrixCreate does not, since that function converts it itself.
  return mDegToRad(Con::parseFloat(argv[1]));
}

ConsoleFunction(mClamp, F32, 4, 4, "(float number, float min, float max) Clamp a value between two other values.\n"
              "@param number A float value representing the number to clamp\n"
              "@param min The lower bound\n"
              "@param max The upper bound\n"
              "@return A float value the is within the given range")
{
  // The value comes first, then the lower and the upper bound: 12 with 0 and 10 gives 10. The
  // bounds are handed on as given, so the script must pass the smaller one first.
  return mClampF(Con::parseFloat(argv[1]), Con::parseFloat(argv[2]), Con::parseFloat(argv[3]));
}

ConsoleFunctionGroupEnd(GeneralMath);
