// Script methods of scene graphs for draw order and picking.
#include "VSX/scene/vsxSceneGraph.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObject.h"
#include "platform/platformStrings.h"

#include <cstring>

namespace {

/// Size of the text a pick hands back to scripts.
constexpr U32 PICK_RESULT_BUFFER = 4096;

/// The optional filter arguments that follow the points of a pick.
struct PickFilter
{
  // All bits set, so a mask the script leaves out excludes no group or layer.
  U32 groupMask = U32_MAX;
  U32 layerMask = U32_MAX;
  bool showInvisible = false;
  vsxSceneObject* excluded = nullptr;
};

/// Reads the filter from argv[first] on; false (with the method's warning) when the excluded object is no scene
/// object.
bool readPickFilter(const char* method, S32 argc, const char** argv, S32 first, PickFilter& filter)
{
  // Arguments are recognised by position alone, so a script can leave them out only from the end.
  // With first 3 and argc 5, argv[3] and argv[4] set the two masks while the other fields keep
  // their defaults.
  if (argc > first)
    filter.groupMask = U32(Platform::parseInt(argv[first]));
  if (argc > first + 1)
    filter.layerMask = U32(Platform::parseInt(argv[first + 1]));
  if (argc > first + 2)
    filter.showInvisible = Platform::parseBool(argv[first + 2]);
  // The lookup runs only when the argument was given. A name that finds nothing fails the whole
  // pick instead of picking without the exclusion.
  if (argc > first + 3 && !Sim::findObject(argv[first + 3], filter.excluded)) {
    Con::warnf("vsxSceneGraph::%s() - Couldn't find/Invalid object '%s'.", method, argv[first + 3]);
    return false;
  }
  return true;
}

/// Two points of a line or rectangle pick in any of their three forms; the index of the first optional argument,
/// or -1 for a form that fits none.
S32 readTwoPoints(S32 argc, const char** argv, vsxVector& a, vsxVector& b)
{
  // The element count of the first argument tells the forms apart, and the returned index tells
  // readPickFilter where the optional arguments begin.
  const U32 first = vsxGetStringElementCount(argv[2]);
  if (first == 4 && argc <= 8) {
    // Both points in one argument: "0 0 10 5" gives a = (0, 0) from element 0 on and b = (10, 5)
    // from element 2 on.
    a = vsxParsePoint2F(argv[2], 0);
    b = vsxParsePoint2F(argv[2], 2);
    return 3;
  }
  // argc is tested before argv[3] is looked at, because the pick methods accept calls with a
  // single argument.
  if (first == 2 && argc >= 4 && argc <= 9 && vsxGetStringElementCount(argv[3]) == 2) {
    a = vsxParsePoint2F(argv[2]);
    b = vsxParsePoint2F(argv[3]);
    return 4;
  }
  // Four separate numbers, as in 0, 0, 10, 5, leave the filter to start at argv[6].
  if (argc >= 6) {
    a.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
    b.set(Platform::parseFloat(argv[4]), Platform::parseFloat(argv[5]));
    return 6;
  }
  return -1;
}

/// The ids of the graph's pick results, "%d " each, cut at the result buffer with the method's warning; the pick
/// results are released.
const char* formatPickResults(vsxSceneGraph* graph, const char* method)
{
  // This is a reference to the graph's own list, not a copy, so the ids must be written out before
  // clearPickResults is called.
  const Vector<vsxSceneObject*>& results = graph->getPickResults();
  if (results.empty()) {
    graph->clearPickResults();
    return "";
  }
  char* buffer = Con::getReturnBuffer(PICK_RESULT_BUFFER);
  U32 used = 0;
  buffer[0] = 0;
  for (U32 i = 0; i < results.size(); i++) {
    char item[16];
    Platform::formatString(item, sizeof(item), "%d ", S32(results[i]->getId()));
    const U32 length = U32(std::strlen(item));
    // Using >= keeps a byte for the terminator: with 4090 used, a 5-character item still fits, but
    // with 4091 it does not. The test comes before the copy, so the text ends after a whole id.
    if (used + length >= PICK_RESULT_BUFFER) {
      Con::warnf("vsxSceneGraph::%s() - Too many collisions to return to scripts!", method);
      break;
    }
    // Each copy starts on the terminator of the one before, which joins the items into one string.
    Platform::copyStringBounded(buffer + used, item, PICK_RESULT_BUFFER - used);
    used += length;
  }
  graph->clearPickResults();
  return buffer;
}

// Reads argv[2] as the object and argv[3] as the command for both draw-order methods. When the
// object is not found, command is left unset, so callers must return on false before using it.
bool findOrderArguments(const char* method, const char** argv, vsxSceneObject*& sceneObject,
                        vsxSceneGraph::DrawOrderCommand& command)
{
  if (!Sim::findObject(argv[2], sceneObject)) {
    Con::warnf("vsxSceneGraph::%s - Couldn't find/Invalid object '%s'.", method, argv[2]);
    return false;
  }
  command = vsxSceneGraph::getDrawOrderCommand(argv[3]);
  // Unknown names stop here with a warning, so the graph is only handed one of the four real
  // commands.
  if (command == vsxSceneGraph::DrawOrderInvalid) {
    Con::warnf("vsxSceneGraph::%s - Invalid Draw-Order Command! '%s'.", method, argv[3]);
    return false;
  }
  return true;
}

} // namespace

ConsoleMethod(vsxSceneGraph, setLayerDrawOrder, bool, 4, 4,
              "(object, orderCommand) - Moves an object within its layer: FRONT, BACK, FORWARD or BACKWARD.")
{
  vsxSceneObject* sceneObject;
  vsxSceneGraph::DrawOrderCommand command;
  if (!findOrderArguments("setLayerDrawOrder", argv, sceneObject, command))
    return false;
  // Scripts also get false when the graph changed nothing, so the result alone does not tell a bad
  // argument from an object that could not move; only the bad argument logs a warning here.
  return object->setLayerDrawOrder(sceneObject, command);
}

ConsoleMethod(vsxSceneGraph, setSceneDrawOrder, bool, 4, 4,
              "(object, orderCommand) - Moves an object through the layers: FRONT, BACK, FORWARD or BACKWARD.")
{
  vsxSceneObject* sceneObject;
  vsxSceneGraph::DrawOrderCommand command;
  if (!findOrderArguments("setSceneDrawOrder", argv, sceneObject, command))
    return false;
  return object->setSceneDrawOrder(sceneObject, command);
}

ConsoleMethod(vsxSceneGraph, pickPoint, const char*, 3, 8,
              "(x / y, [groupMask], [layerMask], [showInvisible], [excludeObject]) - The objects at a point, "
              "front to back.")
{
  vsxVector point;
  // Index of the first filter argument, which depends on how the point was written: 3 after "10
  // 20", 4 after 10 and 20 passed separately.
  S32 next;
  const U32 elements = vsxGetStringElementCount(argv[2]);
  // Three fixed arguments and four filters make 7, the most this form can use.
  if (elements == 2 && argc <= 7) {
    point = vsxParsePoint2F(argv[2]);
    next = 3;
  } else if (elements == 1 && argc >= 4) {
    point.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
    next = 4;
  } else {
    Con::warnf("vsxSceneGraph::pickPoint() - Invalid number of parameters!");
    return "";
  }
  PickFilter filter;
  if (!readPickFilter("pickPoint", argc, argv, next, filter))
    return "";
  // The returned count is not needed, because the results stay in the graph until the next pick or
  // clear. Formatting must therefore follow directly, before another pick replaces them.
  object->pickPoint(point, filter.groupMask, filter.layerMask, filter.showInvisible, filter.excluded);
  return formatPickResults(object, "pickPoint");
}

ConsoleMethod(vsxSceneGraph, pickLine, const char*, 3, 10,
              "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible], [excludeObject]) - The objects a "
              "segment crosses, nearest the start first.")
{
  vsxVector start, end;
  const S32 next = readTwoPoints(argc, argv, start, end);
  // Checked before the filter is read, since -1 is no valid position in argv.
  if (next < 0) {
    Con::warnf("vsxSceneGraph::pickLine() - Invalid number of parameters!");
    return "";
  }
  PickFilter filter;
  if (!readPickFilter("pickLine", argc, argv, next, filter))
    return "";
  // Here the order of the ids carries meaning: the pick stores the nearest object first, and
  // formatting keeps that order.
  object->pickLine(start, end, filter.groupMask, filter.layerMask, filter.showInvisible, filter.excluded);
  return formatPickResults(object, "pickLine");
}

ConsoleMethod(vsxSceneGraph, pickRect, const char*, 3, 10,
              "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible], [excludeObject]) - The objects in a "
              "rectangle, front to back.")
{
  vsxVector a, b;
  const S32 next = readTwoPoints(argc, argv, a, b);
  if (next < 0) {
    Con::warnf("vsxSceneGraph::pickRect() - Invalid number of parameters!");
    return "";
  }
  PickFilter filter;
  if (!readPickFilter("pickRect", argc, argv, next, filter))
    return "";
  // The same two-point forms as pickLine, with the points now serving as corners of the rectangle.
  object->pickRect(a, b, filter.groupMask, filter.layerMask, filter.showInvisible, filter.excluded);
  return formatPickResults(object, "pickRect");
}

ConsoleMethod(vsxSceneGraph, pickRadius, const char*, 4, 9,
              "(x / y, radius, [groupMask], [layerMask], [showInvisible], [excludeObject]) - The objects in a "
              "circle, front to back.")
{
  vsxVector centre;
  F32 radius;
  S32 next;
  const U32 elements = vsxGetStringElementCount(argv[2]);
  // The radius follows the centre, so it moves with the form: "10 20" and 5 put it in argv[3],
  // while 10, 20 and 5 put it in argv[4]. The filter starts one place after it.
  if (elements == 2 && argc <= 8) {
    centre = vsxParsePoint2F(argv[2]);
    radius = Platform::parseFloat(argv[3]);
    next = 4;
  } else if (elements == 1 && argc >= 5) {
    centre.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
    radius = Platform::parseFloat(argv[4]);
    next = 5;
  } else {
    Con::warnf("vsxSceneGraph::pickRadius() - Invalid number of parameters!");
    return "";
  }
  PickFilter filter;
  if (!readPickFilter("pickRadius", argc, argv, next, filter))
    return "";
  object->pickRadius(centre, radius, filter.groupMask, filter.layerMask, filter.showInvisible, filter.excluded);
  // Formatting also releases the graph's results, so a script has to keep the returned text if it
  // needs the ids later.
  return formatPickResults(object, "pickRadius");
}
