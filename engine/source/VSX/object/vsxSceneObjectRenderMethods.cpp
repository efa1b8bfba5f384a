// Script methods of scene objects for blending, debug overlays, mouse events, attached GUI controls, copies and
// behaviors.
#include "VSX/object/vsxSceneObjectMethods.h"

#include "VSX/common/vsxGeometry.h"
#include "component/behaviors/behaviorInstance.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"

namespace {

/// Whether an object is of the named class or derives from it (looked up by name, so that this code does not
/// need the class itself).
bool isOfClass(SimObject* object, const char* className)
{
  // Comes back null when no class of that name is registered; the answer is then false, just as
  // for a null object. Callers can pass the result of Sim::findObject without testing it first.
  const AbstractClassRep* wanted = AbstractClassRep::findClassRep(className);
  if (!object || !wanted)
    return false;
  // Starts at the object's own class and climbs to the root, so an exact match and any derived
  // class both count. Comparing pointers is enough because each class has a single
  // AbstractClassRep.
  for (const AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
    if (rep == wanted)
      return true;
  return false;
}

/// Reads debug modes: the elements of the one argument, or one mode per argument. Invalid modes are skipped
/// with the method's message.
U32 readDebugModes(S32 argc, const char** argv, const char* method)
{
  // Each mode n sets bit n, so "1 5" gives 2 + 32 = 34. Order does not matter, and a repeated mode
  // changes nothing.
  U32 mask = 0;
  const vsxStringElements elements(argv[2]);
  // With argc 3 the modes are the elements of the one string; with more, each argument is one
  // mode, so (1, 5) has argc 4 and a count of 2. Callers must make sure that argv[2] exists.
  const U32 count = argc == 3 ? elements.count() : U32(argc - 2);
  for (U32 i = 0; i < count; i++) {
    const S32 mode = argc == 3 ? Platform::parseInt(elements.get(i)) : Platform::parseInt(argv[2 + i]);
    // Keeps the mask within its eight bits and the shift below in range. One bad mode does not
    // cancel the others: "1 9" warns about 9 and still returns 2.
    if (mode < 0 || mode > 7) {
      Con::warnf("vsxSceneObject::%s() - Invalid debug mode specified (%d); skipped!", method, mode);
      continue;
    }
    mask |= 1u << mode;
  }
  return mask;
}

// Shared by both spellings of the script method. Takes one argument of three or four elements, or
// three or four separate arguments. Two separate arguments (argc 4), or one string with another
// number of elements, only warn and leave the colour as it was.
void setBlendColour(vsxSceneObject* object, S32 argc, const char** argv)
{
  const U32 elements = argc == 3 ? vsxGetStringElementCount(argv[2]) : 0;
  // Alpha starts at 1 and is overwritten only when a fourth number is given, so "0.5 0.5 0.5"
  // makes the object opaque again even if it had a lower alpha before. Use setBlendAlpha to change
  // alpha by itself.
  ColorF colour(1.0f, 1.0f, 1.0f, 1.0f);
  if (argc == 3 && (elements == 3 || elements == 4)) {
    colour.red = Platform::parseFloat(vsxGetStringElement(argv[2], 0));
    colour.green = Platform::parseFloat(vsxGetStringElement(argv[2], 1));
    colour.blue = Platform::parseFloat(vsxGetStringElement(argv[2], 2));
    if (elements == 4)
      colour.alpha = Platform::parseFloat(vsxGetStringElement(argv[2], 3));
  } else if (argc == 5 || argc == 6) {
    colour.red = Platform::parseFloat(argv[2]);
    colour.green = Platform::parseFloat(argv[3]);
    colour.blue = Platform::parseFloat(argv[4]);
    if (argc == 6)
      colour.alpha = Platform::parseFloat(argv[5]);
  } else {
    Con::warnf("vsxSceneObject::setBlendColour() - Invalid Number of parameters!");
    return;
  }
  object->setBlendColor(colour);
}

// Shared by both spellings. The result has four elements, so it can be given back to
// setBlendColour as one argument with alpha kept.
const char* getBlendColour(vsxSceneObject* object)
{
  // Room for four "%f" numbers of any size.
  const U32 size = 256;
  char* result = Con::getReturnBuffer(size);
  const ColorF& c = object->getBlendColor();
  Platform::formatString(result, size, "%f %f %f %f", c.red, c.green, c.blue, c.alpha);
  return result;
}

} // namespace

// ---- blending --------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setBlending, void, 3, 5,
              "(blendStatus?, [srcBlendFactor], [dstBlendFactor]) - Sets blending and its factors (SRC_ALPHA and "
              "ONE_MINUS_SRC_ALPHA when not given).")
{
  // Kept as signed numbers because the name lookups report an unknown name with a negative value,
  // which an unsigned type would hide from the tests below.
  S32 source = GL_SRC_ALPHA;
  if (argc > 3) {
    source = vsxSceneObject::getSrcBlendFactorValue(argv[3]);
    if (source < 0) {
      Con::warnf("vsxSceneObject::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", argv[3]);
      source = GL_SRC_ALPHA;
    }
  }
  // Source and destination have separate lookups, and each falls back by itself: a bad source name
  // does not discard a good destination.
  S32 destination = GL_ONE_MINUS_SRC_ALPHA;
  if (argc > 4) {
    destination = vsxSceneObject::getDstBlendFactorValue(argv[4]);
    if (destination < 0) {
      Con::warnf("vsxSceneObject::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
                 argv[4]);
      destination = GL_ONE_MINUS_SRC_ALPHA;
    }
  }
  // Factors left out are set to the defaults, not kept. Calling this with just a status on an
  // object that has other factors resets them; setBlendingStatus switches blending without
  // touching them.
  object->setBlending(Platform::parseBool(argv[2]), source, destination);
}

ConsoleMethod(vsxSceneObject, getBlending, const char*, 2, 2, "() - Blending status and both factors.")
{
  const U32 size = 128;
  char* result = Con::getReturnBuffer(size);
  // The status is turned into 1 or 0 to match %d, and the factors are written as names, so the
  // three elements can be split and used again as arguments of setBlending.
  Platform::formatString(result, size, "%d %s %s", object->getBlendingEnabled() ? 1 : 0,
                         vsxSceneObject::getSrcBlendFactorName(object->getSrcBlendFactor()),
                         vsxSceneObject::getDstBlendFactorName(object->getDstBlendFactor()));
  return result;
}

ConsoleMethod(vsxSceneObject, setBlendingStatus, void, 3, 3, "(blendStatus) - Switches blending on or off.")
{
  // All three settings are stored in one call, so both current factors are passed back in to
  // survive the switch.
  object->setBlending(Platform::parseBool(argv[2]), object->getSrcBlendFactor(), object->getDstBlendFactor());
}

ConsoleMethod(vsxSceneObject, getBlendingStatus, bool, 2, 2, "() - Whether blending is on.")
{
  return object->getBlendingEnabled();
}

ConsoleMethod(vsxSceneObject, setSrcBlendFactor, void, 3, 3, "(srcBlend) - Sets the source blend factor.")
{
  // Changes one of the three values; the status and the destination factor are read back and stay
  // as they are.
  object->setBlending(object->getBlendingEnabled(), vsxSceneObject::getSrcBlendFactorValue(argv[2]),
                      object->getDstBlendFactor());
}

ConsoleMethod(vsxSceneObject, setDstBlendFactor, void, 3, 3, "(dstBlend) - Sets the destination blend factor.")
{
  object->setBlending(object->getBlendingEnabled(), object->getSrcBlendFactor(),
                      vsxSceneObject::getDstBlendFactorValue(argv[2]));
}

ConsoleMethod(vsxSceneObject, getSrcBlendFactor, const char*, 2, 2, "() - The source blend factor's name.")
{
  return vsxSceneObject::getSrcBlendFactorName(object->getSrcBlendFactor());
}

ConsoleMethod(vsxSceneObject, getDstBlendFactor, const char*, 2, 2, "() - The destination blend factor's name.")
{
  return vsxSceneObject::getDstBlendFactorName(object->getDstBlendFactor());
}

ConsoleMethod(vsxSceneObject, setBlendColour, void, 3, 6,
              "(red / green / blue / [alpha]) - Sets the blend colour (alpha 1 when not given).")
{
  setBlendColour(object, argc, argv);
}

ConsoleMethod(vsxSceneObject, setBlendColor, void, 3, 6,
              "(red / green / blue / [alpha]) - Sets the blend colour (alpha 1 when not given).")
{
  setBlendColour(object, argc, argv);
}

ConsoleMethod(vsxSceneObject, setBlendAlpha, void, 3, 3, "(alpha) - Sets the blend colour's alpha.")
{
  // Works on a copy and stores it through setBlendColor, so red, green and blue keep their values
  // and the change takes the same path as any other colour change.
  ColorF colour = object->getBlendColor();
  colour.alpha = Platform::parseFloat(argv[2]);
  object->setBlendColor(colour);
}

ConsoleMethod(vsxSceneObject, getBlendColour, const char*, 2, 2, "() - The blend colour.")
{
  return getBlendColour(object);
}

ConsoleMethod(vsxSceneObject, getBlendColor, const char*, 2, 2, "() - The blend colour.")
{
  return getBlendColour(object);
}

ConsoleMethod(vsxSceneObject, getBlendAlpha, F32, 2, 2, "() - The blend colour's alpha.")
{
  return object->getBlendColor().alpha;
}

// ---- debug overlays --------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setDebugOn, void, 3, 10, "(debugMode, ...) - Turns debug modes 0 to 7 on.")
{
  // Counts the elements of the first argument only; when modes come as separate arguments this is
  // 1 for each plain number. The limit of 8 matches the eight modes, and the largest argc of 10 is
  // the same eight plus the two leading entries. Mode 0 alone draws nothing on the object, since
  // renderObject returns early for a mask of 1.
  const U32 elements = vsxGetStringElementCount(argv[2]);
  if (elements < 1 || elements > 8) {
    Con::warnf("vsxSceneObject::setDebugOn() - Invalid number of parameters!");
    return;
  }
  object->setDebugOn(readDebugModes(argc, argv, "setDebugOn"));
}

ConsoleMethod(vsxSceneObject, setDebugOff, void, 3, 10, "(debugMode, ...) - Turns debug modes 0 to 7 off.")
{
  // Only a missing mode is refused here. A longer list goes through, and readDebugModes skips what
  // is out of range.
  if (vsxGetStringElementCount(argv[2]) < 1) {
    Con::warnf("vsxSceneObject::setDebugOff() - Invalid number of parameters!");
    return;
  }
  object->setDebugOff(readDebugModes(argc, argv, "setDebugOff"));
}

// ---- mouse events and attached controls ------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setUseMouseEvents, void, 3, 3,
              "(mouseStatus) - Whether scene windows send mouse events to the object.")
{
  object->setUseMouseEvents(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getUseMouseEvents, bool, 2, 2, "() - Whether the object takes mouse events.")
{
  return object->getUseMouseEvents();
}

ConsoleMethod(vsxSceneObject, attachGui, void, 4, 5,
              "(guiObject, window, [sizeControl?]) - Makes a GUI control follow the object in a scene window.")
{
  // Looked up as a plain SimObject and then checked by class name. A failed lookup gives null,
  // which isOfClass turns into false, so one warning covers both a missing object and one of the
  // wrong class.
  SimObject* control = Sim::findObject(argv[2]);
  if (!isOfClass(control, "GuiControl")) {
    Con::warnf("vsxSceneObject::attachGui() - Couldn't find GuiControl %s!", argv[2]);
    return;
  }
  SimObject* window = Sim::findObject(argv[3]);
  if (!isOfClass(window, "vsxSceneWindow")) {
    Con::warnf("vsxSceneObject::attachGui() - Couldn't find vsxSceneWindow %s!", argv[3]);
    return;
  }
  // The object's attachGui can still refuse, with its own warning, when the control is the window
  // or holds it; nothing is attached then, and the script gets no result to test.
  object->attachGui(control, window, argc > 4 && Platform::parseBool(argv[4]));
}

ConsoleMethod(vsxSceneObject, detachGui, void, 2, 2, "() - Lets go of the attached GUI control.")
{
  // Only clears the object's link to the control. The control stays a child of the window it was
  // added to.
  object->detachGui();
}

// ---- copies, clones and behaviors ------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, copy, bool, 3, 4,
              "(object, [copyFields?]) - Takes the settings of another object of the same class.")
{
  // Filled by the typed lookup, which also fails for an object that is not a vsxSceneObject.
  // Whether the settings can be taken over is then decided by the object's own copy, whose result
  // goes back to the script.
  vsxSceneObject* source;
  if (!Sim::findObject(argv[2], source)) {
    Con::warnf("vsxSceneObject::copy() - Couldn't find/Invalid object '%s'.", argv[2]);
    return false;
  }
  return object->copy(source, argc > 3 && Platform::parseBool(argv[3]));
}

ConsoleMethod(vsxSceneObject, clone, S32, 2, 3, "([copyFields?]) - A new object like this one; its id (0 on failure).")
{
  // Starts as null so that the test below can require both a true result and an object before the
  // id is read.
  vsxSceneObject* result = nullptr;
  if (!object->clone(result, argc > 2 && Platform::parseBool(argv[2])) || !result)
    return 0;
  return S32(result->getId());
}

ConsoleMethod(vsxSceneObject, cloneWithBehaviors, S32, 2, 3,
              "([disable?]) - A new object with this one's fields, settings and behaviors; its id (0 on failure).")
{
  vsxSceneObject* result = object->cloneWithBehaviors();
  if (!result)
    return 0;
  // The id is read before the clone is enabled, so result is not used again after setEnabled has
  // run.
  const S32 id = S32(result->getId());
  // With disable set, the clone is left in the state cloneWithBehaviors gave it; otherwise it is
  // enabled here, once its fields and behaviors are in place.
  if (!(argc > 2 && Platform::parseBool(argv[2])))
    result->setEnabled(true);
  return id;
}

ConsoleMethod(vsxSceneObject, saveCopy, bool, 3, 3, "(objectFile) - Writes the object to a copy file.")
{
  return object->saveCopy(argv[2]);
}

ConsoleMethod(vsxSceneObject, loadCopy, bool, 3, 3, "(objectFile) - Reads the object from a copy file.")
{
  return object->loadCopy(argv[2]);
}

ConsoleMethod(vsxSceneObject, behavior, S32, 3, 3, "(behaviorName) - The object's behavior of that template.")
{
  // getBehavior takes a string table entry, so the script's text has to be interned first. A name
  // not seen before simply becomes a new entry.
  const StringTableEntry name = StringTable::insert(argv[2]);
  BehaviorInstance* found = object->getBehavior(name);
  return found ? S32(found->getId()) : 0;
}
