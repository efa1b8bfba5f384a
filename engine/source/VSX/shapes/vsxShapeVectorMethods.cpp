// Script methods of shape vectors.
#include "VSX/common/vsxGeometry.h"
#include "VSX/shapes/vsxShapeVector.h"
#include "console/console.h"
#include "platform/platformStrings.h"

#include <cstdio>

namespace {

// Connects script calls to the shape object. Arguments arrive as strings and are either parsed
// here or handed on as text; the polygon and colour text checks, with their warnings, sit in the
// object's own methods, so a refused call changes nothing. The colour getters share formatColour,
// which writes four numbers into a 64-byte console return buffer: components from 0 to 1 take 4 x
// 7 characters and 3 spaces, 31 in all, and snprintf cuts anything longer at 63.
const char* formatColour(const ColorF& colour)
{
  char* buffer = Con::getReturnBuffer(64);
  std::snprintf(buffer, 64, "%0.5f %0.5f %0.5f %0.5f", colour.red, colour.green, colour.blue, colour.alpha);
  return buffer;
}

/// A vertex count as the unsigned value of the script's integer: a negative count becomes a huge one, which the
/// polygon set-up refuses.
U32 vertexCount(const char* text) { return U32(Platform::parseInt(text)); }

} // namespace

ConsoleMethod(vsxShapeVector, setPolyScale, void, 3, 3,
              "(widthScale [heightScale]) - Sets the share of the object's half size the polygon spans.")
{
  const U32 elements = vsxGetStringElementCount(argv[2]);
  // An empty argument is refused before its first element is asked for.
  if (elements == 0) {
    Con::warnf("vsxShapeVector::setPolyScale() - Invalid number of parameters!");
    return;
  }
  const F32 x = Platform::parseFloat(vsxGetStringElement(argv[2], 0));
  // One number serves both axes: "0.5" gives 0.5 by 0.5, while "0.5 0.25" sets them apart.
  const F32 y = elements == 2 ? Platform::parseFloat(vsxGetStringElement(argv[2], 1)) : x;
  object->setPolyScale(x, y);
}

ConsoleMethod(vsxShapeVector, setPolyPrimitive, void, 3, 3,
              "(vertexCount) - Makes the polygon a regular one of that many points.")
{
  object->setPolyPrimitive(vertexCount(argv[2]));
}

ConsoleMethod(vsxShapeVector, setPolyCustom, void, 4, 4,
              "(poly-count, poly-Definition) - Sets the polygon from count points \"x y ...\" within -1..+1.")
{
  // The count is checked against the text: 3 with six numbers passes, 3 with five is refused and
  // the old polygon stays.
  object->setPolyCustom(vertexCount(argv[2]), argv[3]);
}

ConsoleMethod(vsxShapeVector, getPoly, const char*, 2, 2, "() - The polygon's points.")
{
  return object->getPoly();
}

ConsoleMethod(vsxShapeVector, setLineColour, void, 3, 3, "(r g b [a]) - Sets the outline colour.")
{
  object->setLineColourString(argv[2]);
}

ConsoleMethod(vsxShapeVector, setLineColor, void, 3, 3, "(r g b [a]) - Sets the outline colour.")
{
  object->setLineColourString(argv[2]);
}

ConsoleMethod(vsxShapeVector, getLineColor, const char*, 2, 2, "() - The outline colour.")
{
  return formatColour(object->getLineColour());
}

ConsoleMethod(vsxShapeVector, setLineAlpha, void, 3, 3, "(alpha) - Sets the outline colour's alpha.")
{
  // Works on a copy, since the getter returns a const reference; red, green and blue go back
  // unchanged.
  ColorF colour = object->getLineColour();
  colour.alpha = Platform::parseFloat(argv[2]);
  object->setLineColour(colour);
}

// This name has always set the outline colour; setFillColor sets the interior's. Scripts rely on both.
ConsoleMethod(vsxShapeVector, setFillColour, void, 3, 3, "(r g b [a]) - Sets the outline colour.")
{
  object->setLineColourString(argv[2]);
}

ConsoleMethod(vsxShapeVector, setFillColor, void, 3, 3, "(r g b [a]) - Sets the interior colour.")
{
  object->setFillColourString(argv[2]);
}

ConsoleMethod(vsxShapeVector, getFillColor, const char*, 2, 2, "() - The interior colour.")
{
  return formatColour(object->getFillColour());
}

ConsoleMethod(vsxShapeVector, setFillAlpha, void, 3, 3, "(alpha) - Sets the interior colour's alpha.")
{
  ColorF colour = object->getFillColour();
  colour.alpha = Platform::parseFloat(argv[2]);
  object->setFillColour(colour);
}

ConsoleMethod(vsxShapeVector, setFillMode, void, 3, 3, "(fill) - Whether the interior is filled.")
{
  // Takes effect at the next draw, as renderObject tests the mode each time.
  object->setFillMode(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxShapeVector, getFillMode, bool, 2, 2, "() - Whether the interior is filled.")
{
  return object->getFillMode();
}
