// Script methods of scene windows.
#include "VSX/scene/vsxSceneWindow.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformStrings.h"

#include <algorithm>
#include <cmath>

namespace {

/// Two corners given as "x1 y1 x2 y2", ("x1 y1", "x2 y2") or (x1, y1, x2, y2), ordered into minimum and maximum.
bool readCorners(S32 argc, const char** argv, vsxVector& minimum, vsxVector& maximum)
{
  // Script arguments start at argv[2], after the method name and the object. The element count of
  // argv[2] picks the form, and argc is checked before argv[3] to argv[5] are read. An unmatched
  // form, such as "1 2 3", returns false and leaves both outputs untouched.
  vsxVector a, b;
  const U32 elements = vsxGetStringElementCount(argv[2]);
  if (elements == 4) {
    // The second parameter is the element to start from, so "1 2 3 4" gives a = (1, 2) and b = (3,
    // 4).
    a = vsxParsePoint2F(argv[2], 0);
    b = vsxParsePoint2F(argv[2], 2);
  } else if (elements == 2 && argc >= 4 && vsxGetStringElementCount(argv[3]) == 2) {
    a = vsxParsePoint2F(argv[2]);
    b = vsxParsePoint2F(argv[3]);
  } else if (elements == 1 && argc >= 6) {
    a.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
    b.set(Platform::parseFloat(argv[4]), Platform::parseFloat(argv[5]));
  } else {
    return false;
  }
  // Callers subtract minimum from maximum to get a size, so each axis is ordered on its own to
  // keep that size from going negative. "10 -5 -10 5" gives (-10, -5) and (10, 5).
  minimum.set(std::min(a.x, b.x), std::min(a.y, b.y));
  maximum.set(std::max(a.x, b.x), std::max(a.y, b.y));
  return true;
}

/// A centre and size given as "x y w h", "x y", ("x y", "w h"), (x, y) or (x, y, w, h); the size stays as given
/// in size when the form has none.
bool readPositionAndSize(S32 argc, const char** argv, vsxVector& centre, vsxVector& size)
{
  // argc is matched exactly because ("x y", "w h") and (x, y) both arrive with argc 4 and differ
  // in the element count of argv[2]. Three separate numbers (argc 5) match no form and fail.
  const U32 elements = vsxGetStringElementCount(argv[2]);
  if (elements == 4 && argc == 3) {
    centre = vsxParsePoint2F(argv[2], 0);
    size = vsxParsePoint2F(argv[2], 2);
  } else if (elements == 2 && argc == 3) {
    // size is not written in this form, so the caller must fill it beforehand with the size it
    // wants to keep.
    centre = vsxParsePoint2F(argv[2]);
  } else if (elements == 2 && argc == 4 && vsxGetStringElementCount(argv[3]) == 2) {
    centre = vsxParsePoint2F(argv[2]);
    size = vsxParsePoint2F(argv[3]);
  } else if (elements == 1 && argc == 4) {
    centre.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
  } else if (elements == 1 && argc == 6) {
    centre.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
    size.set(Platform::parseFloat(argv[4]), Platform::parseFloat(argv[5]));
  } else {
    return false;
  }
  return true;
}

/// A point given as "x y" or (x, y).
bool readPoint(S32 argc, const char** argv, vsxVector& point)
{
  // Both forms need an exact argc, so "1 2" followed by a further argument fails and leaves point
  // untouched.
  const U32 elements = vsxGetStringElementCount(argv[2]);
  if (elements == 2 && argc == 3) {
    point = vsxParsePoint2F(argv[2]);
    return true;
  }
  if (elements == 1 && argc == 4) {
    point.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
    return true;
  }
  return false;
}

/// A mask of values 0-31 given as one list or as separate arguments; values above 31 are skipped with a warning.
bool readMask(const char* method, const char* what, S32 argc, const char** argv, U32& mask)
{
  // This path does not write mask. Callers pass in an uninitialised variable and may use it only
  // after a true result.
  if (vsxGetStringElementCount(argv[2]) == 0) {
    Con::warnf("vsxSceneWindow::%s() - Invalid number of parameters!", method);
    return false;
  }
  // Starting from zero makes the given values replace the old mask instead of adding to it. If
  // every value is then skipped, the result is still true, with a mask of 0.
  mask = 0;
  // The unsigned conversion lets one test catch negative input too: "-1" becomes 4294967295, is
  // skipped, and is cast back so the warning prints -1. The test also keeps the shift below the
  // mask's 32 bits; a shift by 32 or more is undefined.
  auto add = [&](const char* text) {
    const U32 value = U32(Platform::parseInt(text));
    if (value > 31)
      Con::warnf("vsxSceneWindow::%s() - Invalid %s specified (%d); skipped!", method, what, S32(value));
    else
      mask |= 1u << value;
  };
  // A single argument may hold a whole list: "0 3 5" gives 1 + 8 + 32 = 41.
  if (argc == 3) {
    const vsxStringElements elements(argv[2]);
    for (U32 i = 0; i < elements.count(); i++)
      add(elements.get(i));
  } else {
    // With several arguments each one is parsed as a single number; lists are not split here.
    for (S32 i = 2; i < argc; i++)
      add(argv[i]);
  }
  return true;
}

// The buffer covers the longest case. The largest F32 prints as 39 digits, which with sign, point
// and six decimals makes 47 characters, so two of them with a space and the terminator need 96
// bytes.
const char* formatPoint(const vsxVector& p)
{
  char* buffer = Con::getReturnBuffer(128);
  Platform::formatString(buffer, 128, "%f %f", p.x, p.y);
  return buffer;
}

// Callers make sure that text has at least three elements. A fourth is the alpha; without it the
// colour is opaque, so "1 0 0" becomes (1, 0, 0, 1).
ColorF readColor(const char* text)
{
  const U32 count = vsxGetStringElementCount(text);
  ColorF color(Platform::parseFloat(vsxGetStringElement(text, 0)), Platform::parseFloat(vsxGetStringElement(text, 1)),
               Platform::parseFloat(vsxGetStringElement(text, 2)), 1.0f);
  if (count > 3)
    color.alpha = Platform::parseFloat(vsxGetStringElement(text, 3));
  return color;
}

} // namespace

// The position is the control's own, relative to its parent control. For canvas coordinates a
// script goes through getCanvasPoint.
ConsoleMethod(vsxSceneWindow, getWindowExtents, const char*, 2, 2, "() - Returns the window's position and extent.")
{
  char* buffer = Con::getReturnBuffer(64);
  Platform::formatString(buffer, 64, "%d %d %d %d", object->getPosition().x, object->getPosition().y,
                         object->getExtent().x, object->getExtent().y);
  return buffer;
}

// Without a graph the result is an empty string, not 0 as in getDontRenderObject.
ConsoleMethod(vsxSceneWindow, getSceneGraph, const char*, 2, 2, "() - Returns the scene graph the window shows.")
{
  vsxSceneGraph* graph = object->getSceneGraph();
  if (!graph)
    return "";
  char* buffer = Con::getReturnBuffer(16);
  Platform::formatString(buffer, 16, "%d", S32(graph->getId()));
  return buffer;
}

// A failed lookup only warns and leaves the window with the graph it had. Leaving the argument out
// is what resets it.
ConsoleMethod(vsxSceneWindow, setSceneGraph, void, 2, 3, "([sceneGraph]) - Shows a scene graph (none: resets).")
{
  if (argc < 3) {
    object->resetSceneGraph();
    return;
  }
  vsxSceneGraph* graph;
  if (!Sim::findObject(argv[2], graph)) {
    Con::warnf("vsxSceneWindow::setSceneGraph() - Couldn't find object '%s'.", argv[2]);
    return;
  }
  object->setSceneGraph(graph);
}

ConsoleMethod(vsxSceneWindow, resetSceneGraph, void, 2, 2, "() - Stops showing the scene graph.")
{
  object->resetSceneGraph();
}

// The corners become a point and an extent: "-10 -5 10 5" is passed on as point (-10, -5) with
// extent (20, 10).
ConsoleMethod(vsxSceneWindow, setCurrentCameraArea, void, 3, 6, "(x1 / y1 / x2 / y2) - Sets the camera area.")
{
  vsxVector minimum, maximum;
  if (!readCorners(argc, argv, minimum, maximum)) {
    Con::warnf("vsxSceneWindow::setCurrentCameraArea() - Invalid number of parameters!");
    return;
  }
  object->setCurrentCameraArea(RectF(minimum.x, minimum.y, maximum.x - minimum.x, maximum.y - minimum.y));
}

// These are the corners of the source area that was set, before zoom and view limit are applied,
// and not the derived visible area. Point plus extent gives the second corner, so the result has
// the form that setCurrentCameraArea reads.
ConsoleMethod(vsxSceneWindow, getCurrentCameraArea, const char*, 2, 2, "() - Returns the camera area's corners.")
{
  const RectF& area = object->getCurrentView().sourceArea;
  char* buffer = Con::getReturnBuffer(256);
  Platform::formatString(buffer, 256, "%f %f %f %f", area.point.x, area.point.y, area.point.x + area.extent.x,
                         area.point.y + area.extent.y);
  return buffer;
}

ConsoleMethod(vsxSceneWindow, getCurrentCameraSize, const char*, 2, 2, "() - Returns the camera area's size.")
{
  return formatPoint(object->getCurrentView().sourceArea.extent);
}

// size starts as the current extent, so the forms without a size move the camera and leave its
// area as large as it was.
ConsoleMethod(vsxSceneWindow, setCurrentCameraPosition, void, 3, 6,
              "(x / y / [width / height]) - Centres the camera, optionally with a new size.")
{
  vsxVector centre, size = object->getCurrentView().sourceArea.extent;
  if (!readPositionAndSize(argc, argv, centre, size)) {
    Con::warnf("vsxSceneWindow::setCurrentCameraPosition() - Invalid number of parameters!");
    return;
  }
  object->setCurrentCameraPosition(centre.x, centre.y, size.x, size.y);
}

// The centre is the corner plus half the extent: point (-10, -5) with extent (20, 10) gives (0,
// 0).
ConsoleMethod(vsxSceneWindow, getCurrentCameraPosition, const char*, 2, 2, "() - Returns the camera's centre.")
{
  const RectF& area = object->getCurrentView().sourceArea;
  return formatPoint(vsxVector(area.point.x + area.extent.x * 0.5f, area.point.y + area.extent.y * 0.5f));
}

ConsoleMethod(vsxSceneWindow, setCurrentCameraZoom, void, 3, 3, "(zoom) - Sets the camera zoom.")
{
  object->setCurrentCameraZoom(Platform::parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneWindow, getCurrentCameraZoom, F32, 2, 2, "() - Returns the camera zoom.")
{
  return object->getCurrentView().zoom;
}

ConsoleMethod(vsxSceneWindow, setTargetCameraArea, void, 3, 6, "(x1 / y1 / x2 / y2) - Sets the target area.")
{
  vsxVector minimum, maximum;
  if (!readCorners(argc, argv, minimum, maximum)) {
    Con::warnf("vsxSceneWindow::setTargetCameraArea() - Invalid number of parameters!");
    return;
  }
  object->setTargetCameraArea(
      RectF(minimum.x, minimum.y, maximum.x - minimum.x + 1.0f, maximum.y - minimum.y + 1.0f));
}

// When no size is given, it comes from the current view and not from the target view, so a size
// set earlier on the target is replaced by the current one.
ConsoleMethod(vsxSceneWindow, setTargetCameraPosition, void, 3, 6,
              "(x / y / [width / height]) - Centres the target, optionally with a new size.")
{
  vsxVector centre, size = object->getCurrentView().sourceArea.extent;
  if (!readPositionAndSize(argc, argv, centre, size)) {
    Con::warnf("vsxSceneWindow::setTargetCameraPosition() - Invalid number of parameters!");
    return;
  }
  object->setTargetCameraPosition(centre.x, centre.y, size.x, size.y);
}

ConsoleMethod(vsxSceneWindow, setTargetCameraZoom, void, 3, 3, "(zoom) - Sets the target zoom.")
{
  object->setTargetCameraZoom(Platform::parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneWindow, setCameraInterpolationTime, void, 3, 3, "(seconds) - Sets the time of camera moves.")
{
  object->setCameraInterpolationTime(Platform::parseFloat(argv[2]));
}

// Only LINEAR, in upper or lower case, selects linear easing. Any other text, a misspelt name
// included, selects Sigmoid without a warning.
ConsoleMethod(vsxSceneWindow, setCameraInterpolationMode, void, 3, 3,
              "(mode) - LINEAR or SIGMOID easing of camera moves.")
{
  object->setCameraInterpolationMode(Platform::compareStringsNoCase(argv[2], "LINEAR") == 0 ? vsxSceneWindow::Linear
                                                                                            : vsxSceneWindow::Sigmoid);
}

// Without an argument the move takes the time stored by setCameraInterpolationTime; undoCameraMove
// falls back on it in the same way.
ConsoleMethod(vsxSceneWindow, startCameraMove, void, 2, 3, "([seconds]) - Moves the camera to its target.")
{
  object->startCameraMove(argc > 2 ? Platform::parseFloat(argv[2]) : object->getCameraInterpolationTime());
}

ConsoleMethod(vsxSceneWindow, stopCameraMove, void, 2, 2, "() - Stops the camera where it is.")
{
  object->stopCameraMove();
}

ConsoleMethod(vsxSceneWindow, completeCameraMove, void, 2, 2, "() - Puts the camera at its target.")
{
  object->completeCameraMove();
}

ConsoleMethod(vsxSceneWindow, undoCameraMove, void, 2, 3, "([seconds]) - Moves the camera back to its last view.")
{
  object->undoCameraMove(argc > 2 ? Platform::parseFloat(argv[2]) : object->getCameraInterpolationTime());
}

ConsoleMethod(vsxSceneWindow, getIsCameraMoving, bool, 2, 2, "() - Whether the camera is moving.")
{
  return object->getIsCameraMoving();
}

ConsoleMethod(vsxSceneWindow, getIsCameraMounted, bool, 2, 2, "() - Whether the camera is mounted.")
{
  return object->getIsCameraMounted();
}

ConsoleMethod(vsxSceneWindow, startCameraShake, void, 4, 4, "(magnitude, seconds) - Shakes the camera.")
{
  object->startCameraShake(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
}

ConsoleMethod(vsxSceneWindow, stopCameraShake, void, 2, 2, "() - Stops shaking the camera.")
{
  object->stopCameraShake();
}

// The offset can take one argument or two, which shifts the place of the optional ones after it.
// mount(obj, "1 2", 5) and mount(obj, 1, 2, 5) both mean offset (1, 2) and force 5.
ConsoleMethod(vsxSceneWindow, mount, void, 3, 7,
              "(object, [offsetX / offsetY], [force], [sendToMount]) - Mounts the camera on a scene object.")
{
  vsxSceneObject* sceneObject;
  if (!Sim::findObject(argv[2], sceneObject)) {
    Con::warnf("vsxSceneWindow::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
    return;
  }
  vsxVector offset(0.0f, 0.0f);
  // next is the index of the force argument and moves past however many arguments the offset used.
  // It stays 3 when there is no offset, and then argc is 3 too, so both defaults below apply.
  S32 next = 3;
  if (argc > 3) {
    const U32 elements = vsxGetStringElementCount(argv[3]);
    if (elements == 2) {
      offset = vsxParsePoint2F(argv[3]);
      next = 4;
    } else if (argc > 4) {
      offset.set(Platform::parseFloat(argv[3]), Platform::parseFloat(argv[4]));
      next = 5;
    } else {
      Con::warnf("vsxSceneWindow::mount() - Invalid number of parameters!");
      return;
    }
  }
  // The force defaults to 0 and sendToMount to true. They can be given only after an offset,
  // because argv[3] is read as part of the offset.
  const F32 force = argc > next ? Platform::parseFloat(argv[next]) : 0.0f;
  const bool sendToMount = argc > next + 1 ? Platform::parseBool(argv[next + 1]) : true;
  object->mount(sceneObject, offset, force, sendToMount);
}

ConsoleMethod(vsxSceneWindow, dismount, void, 2, 2, "() - Dismounts the camera.")
{
  object->dismount();
}

// The corners may come in either order, since readCorners sorts them before they become the limit.
ConsoleMethod(vsxSceneWindow, setViewLimitOn, void, 3, 6, "(minX / minY / maxX / maxY) - Keeps the view inside.")
{
  vsxVector minimum, maximum;
  if (!readCorners(argc, argv, minimum, maximum)) {
    Con::warnf("vsxSceneWindow::setViewLimitOn() - Invalid number of parameters!");
    return;
  }
  object->setViewLimitOn(minimum, maximum);
}

// This clears the flag and nothing else. The current view keeps its limited rectangle until
// calculateCameraView next runs on it.
ConsoleMethod(vsxSceneWindow, setViewLimitOff, void, 2, 2, "() - Lets the view go anywhere.")
{
  object->setViewLimitOff();
}

// The 34 arguments allowed are the two leading ones plus one for each of the 32 possible groups.
ConsoleMethod(vsxSceneWindow, setRenderGroups, void, 3, 34, "(groups) - The graph groups the window draws.")
{
  U32 mask;
  // setRenderMasks replaces both masks, so the layer mask is read back and passed along unchanged.
  // If readMask fails, neither mask changes.
  if (readMask("setRenderGroups", "group", argc, argv, mask))
    object->setRenderMasks(object->getRenderLayerMask(), mask);
}

ConsoleMethod(vsxSceneWindow, setRenderLayers, void, 3, 34, "(layers) - The layers the window draws.")
{
  U32 mask;
  if (readMask("setRenderLayers", "layer", argc, argv, mask))
    object->setRenderMasks(mask, object->getRenderGroupMask());
}

// This takes the bits themselves, where setRenderLayers and setRenderGroups take indices: a
// layerMask of 5 equals setRenderLayers("0 2"). A missing groupMask keeps the present one.
ConsoleMethod(vsxSceneWindow, setRenderMasks, void, 3, 4, "(layerMask, [groupMask]) - The masks the window draws.")
{
  object->setRenderMasks(U32(Platform::parseInt(argv[2])),
                         argc > 3 ? U32(Platform::parseInt(argv[3])) : object->getRenderGroupMask());
}

// The mask is returned as a signed number, so it reads as negative once bit 31 is set, and a full
// mask reads as -1. Passing -1 back to setRenderMasks sets all 32 bits again.
ConsoleMethod(vsxSceneWindow, getRenderLayerMask, S32, 2, 2, "() - The layer mask the window draws.")
{
  return S32(object->getRenderLayerMask());
}

ConsoleMethod(vsxSceneWindow, getRenderGroupMask, S32, 2, 2, "() - The group mask the window draws.")
{
  return S32(object->getRenderGroupMask());
}

ConsoleMethod(vsxSceneWindow, getDontRenderObject, S32, 2, 2, "() - The object the window does not draw.")
{
  vsxSceneObject* hidden = object->getDontRenderObject();
  return hidden ? S32(hidden->getId()) : 0;
}

// A name that finds no scene object clears the setting, so the window draws the formerly hidden
// object again. The result is true in that case as well.
ConsoleMethod(vsxSceneWindow, setDontRenderObject, bool, 3, 3, "(object) - An object the window does not draw.")
{
  vsxSceneObject* hidden = nullptr;
  if (!Sim::findObject(argv[2], hidden))
    hidden = nullptr;
  object->setDontRenderObject(hidden);
  return true;
}

// This also decides what the window covers for the mouse. While it is on, findHitControl claims
// every point of the window that no child control takes; while it is off, points without a
// suitable object pass through.
ConsoleMethod(vsxSceneWindow, setUseWindowMouseEvents, void, 3, 3, "(status) - Mouse callbacks on the window.")
{
  object->setUseWindowMouseEvents(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneWindow, getUseWindowMouseEvents, bool, 2, 2, "() - Whether the window gets mouse callbacks.")
{
  return object->getUseWindowMouseEvents();
}

// With window events off, these callbacks make findHitControl pick in the scene to decide whether
// the window takes the mouse.
ConsoleMethod(vsxSceneWindow, setUseObjectMouseEvents, void, 3, 3, "(status) - Mouse callbacks on scene objects.")
{
  object->setUseObjectMouseEvents(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneWindow, getUseObjectMouseEvents, bool, 2, 2, "() - Whether objects get mouse callbacks.")
{
  return object->getUseObjectMouseEvents();
}

// This replaces the group mask alone; the layer mask and the invisible flag stay as they are.
ConsoleMethod(vsxSceneWindow, setObjectMouseEventGroupFilter, void, 3, 34,
              "(groups) - The graph groups whose objects get mouse callbacks.")
{
  U32 mask;
  if (readMask("setObjectMouseEventGroupFilter", "group", argc, argv, mask))
    object->setObjectMouseGroupMask(mask);
}

ConsoleMethod(vsxSceneWindow, setObjectMouseEventLayerFilter, void, 3, 34,
              "(layers) - The layers whose objects get mouse callbacks.")
{
  U32 mask;
  if (readMask("setObjectMouseEventLayerFilter", "layer", argc, argv, mask))
    object->setObjectMouseLayerMask(mask);
}

ConsoleMethod(vsxSceneWindow, setObjectMouseEventInvisibleFilter, void, 3, 3,
              "(status) - Whether invisible objects get mouse callbacks.")
{
  object->setObjectMouseUseInvisible(Platform::parseBool(argv[2]));
}

// The group mask comes first here, while setRenderMasks takes the layer mask first. Leaving out
// useInvisible sets it to false instead of keeping its present value.
ConsoleMethod(vsxSceneWindow, setObjectMouseEventFilter, void, 4, 5,
              "(groupMask, layerMask, [useInvisible]) - Which objects get mouse callbacks.")
{
  object->setObjectMouseEventFilter(U32(Platform::parseInt(argv[2])), U32(Platform::parseInt(argv[3])),
                                    argc > 4 ? Platform::parseBool(argv[4]) : false);
}

ConsoleMethod(vsxSceneWindow, setLockMouse, void, 3, 3, "(status) - Whether a press locks the mouse to the window.")
{
  object->setLockMouse(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneWindow, getLockMouse, bool, 2, 2, "() - Whether a press locks the mouse to the window.")
{
  return object->getLockMouse();
}

// Colours come either as strings of three or four elements, one for text and one for background,
// or as separate numbers. An unusable colour warns and returns before setDebugFont is called, so
// the banner then keeps its old font and colours.
ConsoleMethod(vsxSceneWindow, setDebugBanner, void, 4, 12,
              "(fontName, fontSize, [textColour], [backgroundColour]) - The font and colours of the statistics "
              "banner.")
{
  const ColorF defaultBackground(0.5f, 0.5f, 0.5f, 0.2f);
  ColorF text(0.0f, 0.0f, 0.0f, 1.0f);
  ColorF background = defaultBackground;
  // The name, the object, the font and its size take the first four places. With argc at most 12
  // this leaves up to eight colour numbers, which is the size of v below.
  const S32 colourArgs = argc - 4;
  if (colourArgs > 0) {
    const U32 first = vsxGetStringElementCount(argv[4]);
    // Three or more elements in argv[4] mean colours given as strings, so at most two such
    // arguments are accepted.
    if (first >= 3 && colourArgs <= 2) {
      text = readColor(argv[4]);
      if (colourArgs == 2) {
        if (vsxGetStringElementCount(argv[5]) < 3) {
          Con::warnf("vsxSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least "
                     "three elements! (%s)",
                     argv[5]);
          return;
        }
        background = readColor(argv[5]);
      }
    } else if (first == 1 && colourArgs >= 3) {
      F32 v[8];
      for (S32 i = 0; i < colourArgs; i++)
        v[i] = Platform::parseFloat(argv[4 + i]);
      // The number of values decides how they are split: 3 is text RGB, 4 text RGBA, 6 RGB and
      // RGB, 7 RGB and RGBA, 8 RGBA and RGBA. So the text takes its alpha from v[3] with 4 or 8
      // values only; with 6 or 7, v[3] is already the background's red.
      text = ColorF(v[0], v[1], v[2], colourArgs == 4 || colourArgs == 8 ? v[3] : 1.0f);
      if (colourArgs == 6)
        background = ColorF(v[3], v[4], v[5], 1.0f);
      else if (colourArgs == 7)
        background = ColorF(v[3], v[4], v[5], v[6]);
      else if (colourArgs == 8)
        background = ColorF(v[4], v[5], v[6], v[7]);
    } else {
      Con::warnf("vsxSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three "
                 "elements! (%s)",
                 argv[4]);
      return;
    }
  }
  object->setDebugFont(argv[2], Platform::parseInt(argv[3]), text, background);
}

ConsoleMethod(vsxSceneWindow, setMousePosition, void, 3, 4, "(x / y) - Moves the cursor to a world point.")
{
  vsxVector point;
  if (!readPoint(argc, argv, point)) {
    Con::warnf("vsxSceneWindow::setMousePosition() - Invalid number of parameters!");
    return;
  }
  GuiCanvas* canvas = object->getRoot();
  if (!canvas)
    return;
  // Without a scene graph the call warns and leaves the cursor where it is.
  if (!object->getSceneGraph()) {
    Con::warnf("vsxSceneWindow::setMousePosition() - No scenegraph available!");
    return;
  }
  // worldToWindowPoint uses the view as last computed, so the view is brought up to date first.
  // Otherwise a camera or window change since then would put the cursor in the wrong place.
  object->updateCurrentView();
  const vsxVector window = object->worldToWindowPoint(point);
  // This must come before the clamp, because std::clamp hands a NaN straight through and
  // converting that to an integer is undefined.
  if (!std::isfinite(window.x) || !std::isfinite(window.y))
    return;
  // Converting a float outside the range of S32 is undefined too. The bound of 1e9 lies well below
  // 2147483647 and leaves room for the window's offset that localToGlobalCoord adds.
  const Point2I local(S32(std::clamp(window.x, -1e9f, 1e9f)), S32(std::clamp(window.y, -1e9f, 1e9f)));
  canvas->setCursorPos(object->localToGlobalCoord(local));
}

// A window without a canvas reports the point (0, 0). Otherwise getMouseWorldPoint does the
// conversion and recomputes the view first if there is a scene graph.
ConsoleMethod(vsxSceneWindow, getMousePosition, const char*, 2, 2, "() - The cursor's world point.")
{
  GuiCanvas* canvas = object->getRoot();
  if (!canvas)
    return formatPoint(vsxVector(0.0f, 0.0f));
  return formatPoint(object->getMouseWorldPoint(canvas->getCursorPos()));
}

// Unlike setMousePosition, this and the point methods below do not recompute the view before
// converting. A bad argument list returns an empty string.
ConsoleMethod(vsxSceneWindow, getWorldPoint, const char*, 3, 4, "(x / y) - The world point of a window point.")
{
  vsxVector point;
  if (!readPoint(argc, argv, point)) {
    Con::warnf("vsxSceneWindow::getWorldPoint() - Invalid number of parameters!");
    return "";
  }
  return formatPoint(object->windowToWorldPoint(point));
}

ConsoleMethod(vsxSceneWindow, getWindowPoint, const char*, 3, 4, "(x / y) - The window point of a world point.")
{
  vsxVector point;
  if (!readPoint(argc, argv, point)) {
    Con::warnf("vsxSceneWindow::getWindowPoint() - Invalid number of parameters!");
    return "";
  }
  return formatPoint(object->worldToWindowPoint(point));
}

ConsoleMethod(vsxSceneWindow, getCanvasPoint, const char*, 3, 4, "(x / y) - The canvas point of a window point.")
{
  vsxVector point;
  if (!readPoint(argc, argv, point)) {
    Con::warnf("vsxSceneWindow::getCanvasPoint() - Invalid number of parameters!");
    return "";
  }
  // A value that is not finite becomes 0, where setMousePosition gives up instead, so this method
  // still returns a point.
  auto toInt = [](F32 v) { return std::isfinite(v) ? S32(std::clamp(v, -1e9f, 1e9f)) : 0; };
  const Point2I canvas = object->localToGlobalCoord(Point2I(toInt(point.x), toInt(point.y)));
  char* buffer = Con::getReturnBuffer(32);
  Platform::formatString(buffer, 32, "%d %d", canvas.x, canvas.y);
  return buffer;
}

// The lower edges belong to the window and the upper ones do not: at a width of 640, x = 639.9 is
// inside and 640 is outside. A NaN fails the comparisons and gives false.
ConsoleMethod(vsxSceneWindow, getIsWindowPoint, bool, 3, 4, "(x / y) - Whether a world point lies in the window.")
{
  vsxVector point;
  if (!readPoint(argc, argv, point)) {
    Con::warnf("vsxSceneWindow::getIsWindowPoint() - Invalid number of parameters!");
    return false;
  }
  const vsxVector window = object->worldToWindowPoint(point);
  const F32 x = std::floor(window.x), y = std::floor(window.y);
  return x >= 0.0f && y >= 0.0f && x < F32(object->getExtent().x) && y < F32(object->getExtent().y);
}
