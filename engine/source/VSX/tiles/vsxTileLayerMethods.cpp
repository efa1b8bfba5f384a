// Script methods of tile layers. A cell position is one argument holding both numbers or two arguments x and y;
// the method's other arguments follow it.
#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObjectMethods.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "platform/platformStrings.h"

#include <cstring>

namespace {

using Platform::parseBool;
using Platform::parseFloat;
using Platform::parseInt;

/// A cell position at the first script argument and where the arguments after it start.
struct CellArguments
{
  // These stay 0 when no position is found, and parseCell then returns false, so callers must test
  // its result before using the cell; otherwise they would act on cell 0, 0.
  S32 x = 0, y = 0;
  S32 rest = 0;      ///< console index of the first argument after the position
  S32 restCount = 0; ///< number of arguments after the position
};

/// Reads the position; false (with the method's argument-count warning) when it is missing or the number of
/// arguments after it is outside minRest..maxRest.
bool parseCell(S32 argc, const char** argv, const char* method, S32 minRest, S32 maxRest, CellArguments& out)
{
  // Callers rely on a true result for two things: argv[out.rest] up to argv[out.rest + restCount -
  // 1] exist, and restCount lies within the limits they gave. They index argv without further
  // checks on that basis.
  bool ok = false;
  if (argc > 2) {
    // The number of elements in the first argument decides the form. ("3 4", map, 2) has argc 5
    // and gives rest 3 and restCount 2; (3, 4, map, 2) has argc 6 and gives rest 4 and the same
    // restCount. Elements after the second are ignored, so "3 4 5" is still cell 3, 4.
    if (vsxGetStringElementCount(argv[2]) >= 2) {
      out.x = parseInt(vsxGetStringElement(argv[2], 0));
      out.y = parseInt(vsxGetStringElement(argv[2], 1));
      out.rest = 3;
      ok = true;
    } else if (argc > 3) {
      // With a single number in the first argument, the second is taken as y whatever it holds. A
      // call that leaves out y therefore shifts its arguments by one and is normally caught by the
      // minRest test below.
      out.x = parseInt(argv[2]);
      out.y = parseInt(argv[3]);
      out.rest = 4;
      ok = true;
    }
  }
  // A missing position also gives 0 here, which a method with minRest 0 would accept, so the test
  // below checks ok as well.
  out.restCount = ok ? argc - out.rest : 0;
  // The console's own argument limits must be wide enough for both position forms, so they cannot
  // catch every wrong count. clearTile admits argc 4 for (3, 4), but ("3 4", 7) also has argc 4;
  // it leaves restCount 1 and is refused here.
  if (!ok || out.restCount < minRest || out.restCount > maxRest) {
    Con::warnf("vsxTileLayer::%s() - Invalid number of parameters!", method);
    return false;
  }
  return true;
}

// Copies text into a console return buffer, so the script is not handed a pointer into the layer's
// own storage. A null text becomes an empty string, which lets getters pass on a cell's missing
// text unchecked.
const char* returnText(const char* text)
{
  if (!text)
    return "";
  // The extra byte is the terminator, which the memcpy below copies along with the text.
  const U32 size = U32(std::strlen(text)) + 1;
  char* ret = Con::getReturnBuffer(size);
  std::memcpy(ret, text, size);
  return ret;
}

const char* returnPair(S32 a, S32 b)
{
  // Two S32 values take at most 11 characters each, so with the space and the terminator the
  // longest result needs 24 bytes and fits in 32.
  char* ret = Con::getReturnBuffer(32);
  Platform::formatString(ret, 32, "%d %d", a, b);
  return ret;
}

/// A count given as a number: its integer part, with values no S32 holds taken as refused (-1).
S32 parseCount(const char* text)
{
  // Reading through F32 lets a script pass a computed count such as 3.9, which becomes 3. Whole
  // numbers above 16777216 may be rounded, as F32 cannot hold all of them.
  const F32 value = parseFloat(text);
  // The range is tested before the cast because converting a float outside S32's range is
  // undefined. The condition is written as a negated "inside" test so that NaN, which fails both
  // comparisons, is refused too. Both limits are powers of two that F32 holds exactly; the lower
  // one itself is refused.
  if (!(value > -2147483648.0f && value < 2147483648.0f))
    return -1;
  return S32(value);
}

} // namespace

// ---- the grid --------------------------------------------------------------------------------------------------

ConsoleMethod(vsxTileLayer, createLayer, void, 6, 6,
              "(tileCountX, tileCountY, tileSizeX, tileSizeY) - Makes an empty grid.")
{
  // A count that parseCount refuses arrives as -1, and the tile sizes are passed on as read;
  // nothing is rejected at this level.
  object->createLayer(parseCount(argv[2]), parseCount(argv[3]), parseFloat(argv[4]), parseFloat(argv[5]));
}

ConsoleMethod(vsxTileLayer, clearLayer, void, 2, 2, "() - Empties every cell.") { object->clearLayer(); }

ConsoleMethod(vsxTileLayer, setTileCountX, void, 3, 3, "(count) - Resizes the grid keeping its height.")
{
  // resizeLayer takes both counts at once, so the current row count is read back and passed along
  // unchanged.
  object->resizeLayer(parseCount(argv[2]), S32(object->getTileCountY()));
}

ConsoleMethod(vsxTileLayer, setTileCountY, void, 3, 3, "(count) - Resizes the grid keeping its width.")
{
  object->resizeLayer(S32(object->getTileCountX()), parseCount(argv[2]));
}

ConsoleMethod(vsxTileLayer, getTileCountX, S32, 2, 2, "() - The number of columns.")
{
  return S32(object->getTileCountX());
}

ConsoleMethod(vsxTileLayer, getTileCountY, S32, 2, 2, "() - The number of rows.")
{
  return S32(object->getTileCountY());
}

ConsoleMethod(vsxTileLayer, getTileCount, const char*, 2, 2, "() - Columns and rows.")
{
  return returnPair(S32(object->getTileCountX()), S32(object->getTileCountY()));
}

ConsoleMethod(vsxTileLayer, resizeLayer, void, 3, 4, "(countX, countY) - Resizes the grid keeping what fits.")
{
  CellArguments cell;
  // parseCell serves here for a pair of counts instead of a cell, which allows both "10 20" and
  // 10, 20. The counts are therefore read by parseInt and do not pass through parseCount.
  if (!parseCell(argc, argv, "resizeLayer", 0, 0, cell))
    return;
  object->resizeLayer(cell.x, cell.y);
}

ConsoleMethod(vsxTileLayer, clearTile, void, 3, 4, "(x, y) - Empties a cell.")
{
  CellArguments cell;
  if (parseCell(argc, argv, "clearTile", 0, 0, cell))
    object->clearTile(cell.x, cell.y);
}

ConsoleMethod(vsxTileLayer, setStaticTile, bool, 4, 6, "(x, y, imageMap, [frame]) - Shows an image-map frame.")
{
  CellArguments cell;
  if (!parseCell(argc, argv, "setStaticTile", 1, 2, cell))
    return false;
  // The frame is read only when a second argument follows the position; otherwise frame 0 is
  // shown. The cast makes a negative number a very large frame, -1 becoming 4294967295.
  const U32 frame = cell.restCount > 1 ? U32(parseInt(argv[cell.rest + 1])) : 0;
  return object->setStaticTile(cell.x, cell.y, argv[cell.rest], frame);
}

ConsoleMethod(vsxTileLayer, setAnimatedTile, bool, 4, 6,
              "(x, y, animation, [forceUnique]) - Plays an animation, shared unless forced unique.")
{
  CellArguments cell;
  if (!parseCell(argc, argv, "setAnimatedTile", 1, 2, cell))
    return false;
  // The count is tested first, so argv is not read past its end when forceUnique is left out; the
  // animation is then shared.
  const bool forceUnique = cell.restCount > 1 && parseBool(argv[cell.rest + 1]);
  return object->setAnimatedTile(cell.x, cell.y, argv[cell.rest], forceUnique);
}

ConsoleMethod(vsxTileLayer, setActiveTile, S32, 4, 6,
              "(x, y, activeTileClass, [datablock]) - Places a new active tile; its id, or 0.")
{
  CellArguments cell;
  if (!parseCell(argc, argv, "setActiveTile", 1, 2, cell))
    return 0;
  // A datablock that was left out is passed as an empty string, not as null.
  return object->setActiveTile(cell.x, cell.y, argv[cell.rest], cell.restCount > 1 ? argv[cell.rest + 1] : "");
}

// ---- per cell --------------------------------------------------------------------------------------------------

ConsoleMethod(vsxTileLayer, setTileScript, void, 4, 6, "(x, y, script) - The cell's script.")
{
  CellArguments cell;
  if (parseCell(argc, argv, "setTileScript", 1, 1, cell))
    object->setTileScript(cell.x, cell.y, argv[cell.rest]);
}

ConsoleMethod(vsxTileLayer, setTileCustomData, void, 4, 5, "(x, y, data) - The cell's custom data.")
{
  CellArguments cell;
  if (parseCell(argc, argv, "setTileCustomData", 1, 1, cell))
    object->setTileCustomData(cell.x, cell.y, argv[cell.rest]);
}

ConsoleMethod(vsxTileLayer, setTileCollisionActive, void, 4, 5, "(x, y, status) - Whether the cell collides.")
{
  CellArguments cell;
  if (parseCell(argc, argv, "setTileCollisionActive", 1, 1, cell))
    object->setTileCollisionActive(cell.x, cell.y, parseBool(argv[cell.rest]));
}

ConsoleMethod(vsxTileLayer, setTileCollisionPolyPrimitive, void, 4, 5,
              "(x, y, edgeCount) - A regular collision polygon for the cell.")
{
  CellArguments cell;
  if (parseCell(argc, argv, "setTileCollisionPolyPrimitive", 1, 1, cell))
    object->setTileCollisionPolyPrimitive(cell.x, cell.y, U32(parseInt(argv[cell.rest])));
}

ConsoleMethod(vsxTileLayer, setTileCollisionPolyCustom, void, 5, 69,
              "(x, y, pointCount, points) - A convex collision polygon for the cell (-1 to +1).")
{
  CellArguments cell;
  // At least two arguments must follow the position: the point count and one point definition, so
  // argv[first] below exists. With x and y given separately, the console limit of 69 leaves 65
  // arguments, enough for the count and 32 points written as 64 single numbers.
  if (!parseCell(argc, argv, "setTileCollisionPolyCustom", 2, 66, cell))
    return;
  const S32 count = parseInt(argv[cell.rest]);
  // Both checks on count must come before the loops below, which write points[0] to points[count -
  // 1] into an array of fixed size. They also keep 2 * count from overflowing or going negative.
  if (count > S32(vsxPhysics::MAX_POLYGON_POINTS)) {
    Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum "
               "is %d!",
               count, S32(vsxPhysics::MAX_POLYGON_POINTS));
    return;
  }
  if (count <= 0) {
    Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", count);
    return;
  }
  vsxVector points[vsxPhysics::MAX_POLYGON_POINTS];
  // The points may come in three layouts. A triangle can be six single numbers, three "x y"
  // arguments, or one argument holding all six numbers.
  const S32 first = cell.rest + 1;
  const S32 definitions = argc - first;
  // Only the first definition is looked at to choose the layout; each branch then checks that the
  // rest agrees with it and with count.
  const U32 elements = vsxGetStringElementCount(argv[first]);
  if (elements == 1) {
    // Each point takes two arguments here. For ("3 4", 3, followed by six numbers), argc is 10 and
    // first is 4, so definitions is 6, which equals 2 * 3.
    if (definitions != 2 * count) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                 definitions, 2 * count);
      return;
    }
    for (S32 i = 0; i < count; i++)
      points[i].set(parseFloat(argv[first + 2 * i]), parseFloat(argv[first + 2 * i + 1]));
  } else if (elements == 2) {
    if (definitions != count) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!", definitions,
                 count);
      return;
    }
    for (S32 i = 0; i < count; i++) {
      // The layout was chosen from the first vertex alone, so each one is checked before it is
      // parsed. Leaving halfway does no harm to the cell: points is local, and the layer is called
      // only after the whole list is read.
      if (vsxGetStringElementCount(argv[first + i]) != 2) {
        Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", i);
        return;
      }
      points[i] = vsxParsePoint2F(argv[first + i]);
    }
  } else {
    // The whole list must be in one argument with exactly two numbers per point. An empty argument
    // also lands here and is refused, since its 0 elements cannot equal 2 * count when count is at
    // least 1. A single point "x y" is handled by the branch above.
    if (definitions != 1 || elements != U32(2 * count)) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                 S32(elements), 2 * count);
      return;
    }
    const vsxStringElements list(argv[first]);
    // Point i starts at element 2 * i, so three points are read from elements 0, 2 and 4.
    for (S32 i = 0; i < count; i++)
      points[i] = list.getPoint2F(U32(2 * i));
  }
  object->setTileCollisionPolyCustom(cell.x, cell.y, U32(count), points);
}

ConsoleMethod(vsxTileLayer, setTileCollisionScale, void, 3, 6,
              "(x, y, widthScale, [heightScale]) - Scales the cell's collision polygon (0 to 1).")
{
  // One argument with x, y, width and maybe height; a position argument and one scale argument; or separate
  // arguments.
  F32 values[4];
  // Counts the values stored in the order x, y, width scale, height scale. When ok holds after the
  // branches it is 3 or 4, so the first three values are set.
  U32 found = 0;
  bool ok = true;
  const U32 firstElements = vsxGetStringElementCount(argv[2]);
  if (argc == 3) {
    ok = firstElements == 3 || firstElements == 4;
    for (U32 i = 0; ok && i < firstElements; i++)
      values[found++] = parseFloat(vsxGetStringElement(argv[2], i));
  } else if (firstElements == 2) {
    // argv[3] exists here, because the argc == 3 case was taken by the branch above.
    const U32 scaleElements = vsxGetStringElementCount(argv[3]);
    ok = argc == 4 && (scaleElements == 1 || scaleElements == 2);
    if (ok) {
      values[found++] = parseFloat(vsxGetStringElement(argv[2], 0));
      values[found++] = parseFloat(vsxGetStringElement(argv[2], 1));
      for (U32 i = 0; i < scaleElements; i++)
        values[found++] = parseFloat(vsxGetStringElement(argv[3], i));
    }
  } else {
    // Checking argc before the loop keeps it to three or four values, so it cannot write past the
    // end of values.
    ok = firstElements == 1 && (argc == 5 || argc == 6);
    for (S32 i = 2; ok && i < argc; i++)
      values[found++] = parseFloat(argv[i]);
  }
  if (!ok) {
    Con::warnf("vsxTileLayer::setTileCollisionScale() - Invalid number of parameters!");
    return;
  }
  // A missing height scale repeats the width scale: ("3 4", 0.5) stores three values and scales
  // the polygon by 0.5 in both directions.
  const F32 height = found > 3 ? values[3] : values[2];
  // The position was read as floats along with the scales, so the casts drop any fraction towards
  // zero: 2.9 means column 2.
  object->setTileCollisionScale(S32(values[0]), S32(values[1]), values[2], height);
}

ConsoleMethod(vsxTileLayer, setTileFlip, void, 5, 6, "(x, y, flipHorz, flipVert) - Mirrors the cell's tile.")
{
  CellArguments cell;
  // Both flags are required, so a script that wants to change one must pass the current state of
  // the other, which getTileFlip reports.
  if (parseCell(argc, argv, "setTileFlip", 2, 2, cell))
    object->setTileFlip(cell.x, cell.y, parseBool(argv[cell.rest]), parseBool(argv[cell.rest + 1]));
}

ConsoleMethod(vsxTileLayer, getTileType, const char*, 3, 4, "(x, y) - What the cell shows, or \"\".")
{
  CellArguments cell;
  if (!parseCell(argc, argv, "getTileType", 0, 0, cell))
    return "";
  return object->getTileType(cell.x, cell.y);
}

ConsoleMethod(vsxTileLayer, getTileFlip, const char*, 3, 4, "(x, y) - The cell's flips as \"flipX flipY\".")
{
  CellArguments cell;
  bool flipX = false, flipY = false;
  // parseCell must run first, as it fills the cell that getTileFlip looks up. An empty result
  // means bad arguments or a failed lookup, which a script can tell from "0 0", an unflipped tile.
  if (!parseCell(argc, argv, "getTileFlip", 0, 0, cell) || !object->getTileFlip(cell.x, cell.y, flipX, flipY))
    return "";
  // The flags convert to 1 and 0, so a tile mirrored only horizontally gives "1 0".
  return returnPair(flipX, flipY);
}

ConsoleMethod(vsxTileLayer, getTileScript, const char*, 3, 4, "(x, y) - The cell's script, or \"\".")
{
  CellArguments cell;
  if (!parseCell(argc, argv, "getTileScript", 0, 0, cell))
    return "";
  return returnText(object->getTileScript(cell.x, cell.y));
}

ConsoleMethod(vsxTileLayer, getTileScriptActioned, bool, 3, 4, "(x, y) - Whether the cell's script has run.")
{
  CellArguments cell;
  if (!parseCell(argc, argv, "getTileScriptActioned", 0, 0, cell))
    return false;
  // Drawing marks a cell's script as actioned when it queues the call, and the queue runs once the
  // frame is over, so the mark can be set shortly before the script has run.
  return object->getTileScriptActioned(cell.x, cell.y);
}

ConsoleMethod(vsxTileLayer, getTileCustomData, const char*, 3, 4, "(x, y) - The cell's custom data, or \"\".")
{
  CellArguments cell;
  if (!parseCell(argc, argv, "getTileCustomData", 0, 0, cell))
    return "";
  return returnText(object->getTileCustomData(cell.x, cell.y));
}

// ---- pan and wrap ----------------------------------------------------------------------------------------------

ConsoleMethod(vsxTileLayer, setWrapX, void, 3, 3, "(status) - Whether the grid repeats horizontally.")
{
  // The layer sets both axes in one call, so the single-axis methods read the other axis back and
  // pass it unchanged. The pan, auto-pan and tile size methods for one axis below work the same
  // way.
  object->setWrap(parseBool(argv[2]), object->getWrapY());
}

ConsoleMethod(vsxTileLayer, setWrapY, void, 3, 3, "(status) - Whether the grid repeats vertically.")
{
  object->setWrap(object->getWrapX(), parseBool(argv[2]));
}

ConsoleMethod(vsxTileLayer, setWrap, void, 4, 4, "(wrapX, wrapY) - Whether the grid repeats.")
{
  object->setWrap(parseBool(argv[2]), parseBool(argv[3]));
}

ConsoleMethod(vsxTileLayer, getWrapX, bool, 2, 2, "() - Whether the grid repeats horizontally.")
{
  return object->getWrapX();
}

ConsoleMethod(vsxTileLayer, getWrapY, bool, 2, 2, "() - Whether the grid repeats vertically.")
{
  return object->getWrapY();
}

ConsoleMethod(vsxTileLayer, setPanPositionX, void, 3, 3, "(x) - The horizontal pan.")
{
  object->setPanPosition(parseFloat(argv[2]), object->getPanY());
}

ConsoleMethod(vsxTileLayer, setPanPositionY, void, 3, 3, "(y) - The vertical pan.")
{
  object->setPanPosition(object->getPanX(), parseFloat(argv[2]));
}

ConsoleMethod(vsxTileLayer, getPanPositionX, F32, 2, 2, "() - The horizontal pan.") { return object->getPanX(); }

ConsoleMethod(vsxTileLayer, getPanPositionY, F32, 2, 2, "() - The vertical pan.") { return object->getPanY(); }

ConsoleMethod(vsxTileLayer, setPanPosition, void, 3, 4, "(x, y) - The pan in world units.")
{
  vsxVector pan;
  // On arguments that do not form a vector the method warns and returns, leaving the layer's pan
  // as it was.
  if (!vsxParseLoneVectorArgument(argc, argv, pan)) {
    Con::warnf("vsxTileLayer::setPanPosition() - Invalid number of parameters!");
    return;
  }
  object->setPanPosition(pan.x, pan.y);
}

ConsoleMethod(vsxTileLayer, setAutoPanX, void, 3, 3, "(rate) - The horizontal pan rate per second.")
{
  object->setAutoPan(parseFloat(argv[2]), object->getAutoPanY());
}

ConsoleMethod(vsxTileLayer, setAutoPanY, void, 3, 3, "(rate) - The vertical pan rate per second.")
{
  object->setAutoPan(object->getAutoPanX(), parseFloat(argv[2]));
}

ConsoleMethod(vsxTileLayer, getAutoPanX, F32, 2, 2, "() - The horizontal pan rate.") { return object->getAutoPanX(); }

ConsoleMethod(vsxTileLayer, getAutoPanY, F32, 2, 2, "() - The vertical pan rate.") { return object->getAutoPanY(); }

ConsoleMethod(vsxTileLayer, setAutoPan, void, 3, 4, "(x, y) - The pan rates per second.")
{
  vsxVector rate;
  // The rates follow the rule of setPanPosition: both are replaced together, or neither is when
  // the arguments cannot be read.
  if (!vsxParseLoneVectorArgument(argc, argv, rate)) {
    Con::warnf("vsxTileLayer::setAutoPan() - Invalid number of parameters!");
    return;
  }
  object->setAutoPan(rate.x, rate.y);
}

ConsoleMethod(vsxTileLayer, setAutoPanPolar, void, 4, 4, "(angle, speed) - Pans at a speed towards an angle.")
{
  object->setAutoPanPolar(parseFloat(argv[2]), parseFloat(argv[3]));
}

// ---- tile size and overlays ------------------------------------------------------------------------------------

ConsoleMethod(vsxTileLayer, setTileSizeX, void, 3, 3, "(width) - The tile width.")
{
  object->setTileSize(parseFloat(argv[2]), object->getTileSizeY());
}

ConsoleMethod(vsxTileLayer, setTileSizeY, void, 3, 3, "(height) - The tile height.")
{
  object->setTileSize(object->getTileSizeX(), parseFloat(argv[2]));
}

ConsoleMethod(vsxTileLayer, getTileSizeX, F32, 2, 2, "() - The tile width.") { return object->getTileSizeX(); }

ConsoleMethod(vsxTileLayer, getTileSizeY, F32, 2, 2, "() - The tile height.") { return object->getTileSizeY(); }

ConsoleMethod(vsxTileLayer, setTileSize, void, 3, 4, "(width, [height]) - The tile size.")
{
  F32 width = 0.0f, height = 0.0f;
  // Three forms are accepted: "32 16" as one argument, 32 and 16 as two, or 32 alone. The element
  // count is tested together with argc, so "32 16" followed by another argument is refused instead
  // of having that argument ignored.
  const U32 elements = vsxGetStringElementCount(argv[2]);
  if (argc == 3 && elements == 2) {
    const vsxVector size = vsxParsePoint2F(argv[2]);
    width = size.x;
    height = size.y;
  } else if (argc == 3 && elements == 1) {
    // A single number makes square tiles: 32 gives a width and a height of 32.
    width = height = parseFloat(argv[2]);
  } else if (argc == 4 && elements == 1) {
    width = parseFloat(argv[2]);
    height = parseFloat(argv[3]);
  } else {
    Con::warnf("vsxTileLayer::setTileSize() - Invalid number of parameters!");
    return;
  }
  object->setTileSize(width, height);
}

ConsoleMethod(vsxTileLayer, getTileSize, const char*, 2, 2, "() - The tile size.")
{
  return vsxReturnVector(object->getTileSizeX(), object->getTileSizeY());
}

ConsoleMethod(vsxTileLayer, setGridActive, void, 3, 3, "(status) - Draws grid lines.")
{
  object->setGridActive(parseBool(argv[2]));
}

ConsoleMethod(vsxTileLayer, setCustomIconActive, void, 3, 3, "(status) - Marks cells with custom data.")
{
  // The icon is drawn in the top right quarter of a cell, and only where the custom data is not
  // empty; script icons use the top left quarter, so one cell can show both.
  object->setCustomIconActive(parseBool(argv[2]));
}

ConsoleMethod(vsxTileLayer, setScriptIconActive, void, 3, 3, "(status) - Marks cells with a script.")
{
  // This affects the icon only. renderCellExtras queues a cell's script before it looks at the
  // icon setting, so scripts run with the icons off as well.
  object->setScriptIconActive(parseBool(argv[2]));
}

ConsoleMethod(vsxTileLayer, setCursorIconActive, void, 3, 4, "(status, [blinkTime]) - Shows the edit cursor.")
{
  // The blink time falls back to 0.25 when it is left out, so each call without it sets that value
  // again and does not keep an earlier one.
  object->setCursorIconActive(parseBool(argv[2]), argc > 3 ? parseFloat(argv[3]) : 0.25f);
}

ConsoleMethod(vsxTileLayer, setCursorPosition, void, 3, 4, "(x, y) - The cell of the edit cursor.")
{
  CellArguments cell;
  // The position is passed on without being compared with the grid's size. Drawing matches the
  // cursor against unwrapped columns and rows, so it appears on one cell and not on the repeats of
  // a wrapped grid.
  if (parseCell(argc, argv, "setCursorPosition", 0, 0, cell))
    object->setCursorPosition(cell.x, cell.y);
}

ConsoleMethod(vsxTileLayer, setTileIcons, void, 3, 3, "(imageMap) - The image map of the overlay icons.")
{
  // The drawing code takes frame 0 of this image map for custom data, frame 1 for scripts and
  // frame 3 for the cursor, so a replacement map must keep that order.
  object->setTileIcons(argv[2]);
}

ConsoleMethod(vsxTileLayer, resetLayer, void, 2, 2, "() - Lets cell scripts run again and restarts tiles.")
{
  // A cell's script is queued only the first time the cell is drawn with its mark unset, so
  // without a reset it does not fire again each frame.
  object->resetLayer();
}
