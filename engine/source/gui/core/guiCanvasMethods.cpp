// The script methods of the canvas and the functions that make it and title its window. Except getContent and
// getMouseControl, the methods act on the one canvas whatever object they are called on.
#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCursor.h"
#include "platform/platformState.h"
#include "platform/platformWindow.h"
#include "platform/video.h"

#include <cstdio>

namespace {

/// The control an argument names; prints "<method>(): Invalid control: <argument>" when it names none.
GuiControl* findControl(const char* methodName, const char* text)
{
  GuiControl* control = nullptr;
  // The pointer starts out null and is handed back as it is when the lookup fails, so a caller
  // needs no more than a null test: the message is already printed and the method does nothing
  // further.
  if (!Sim::findObject(text, control))
    Con::printf("%s(): Invalid control: %s", methodName, text);
  return control;
}

} // namespace

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "() The content control's id, -1 when there is none.")
{
  GuiControl* content = object->getContent();
  // The answer for "none" is -1 here but 0 in getMouseControl, so a script cannot use the same
  // test on both results.
  return content ? S32(content->getId()) : -1;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(GuiControl ctrl) Makes the control the canvas's content.")
{
  // An empty argument leaves the content as it is without a message, because this test comes
  // before findControl can print one.
  if (!Canvas || !argv[2][0])
    return;
  if (GuiControl* control = findControl(argv[0], argv[2]))
    Canvas->setContent(control);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(GuiControl ctrl, int layer=0) Shows a dialog on a layer.")
{
  if (!Canvas)
    return;
  // argv[0] is the method's name and argv[1] the object, so the script's own arguments begin at
  // argv[2]; argc is 4 exactly when a layer was given, otherwise the dialog goes to layer 0.
  if (GuiControl* control = findControl(argv[0], argv[2]))
    Canvas->pushDialog(control, argc == 4 ? Con::parseInt(argv[3]) : 0);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3,
              "(GuiControl ctrl=none) Takes the dialog away; without one, the top dialog of layer 0.")
{
  if (!Canvas)
    return;
  // A name that finds no control prints the message and pops nothing; it does not fall back to the
  // top dialog of layer 0.
  if (argc == 3)
  {
    if (GuiControl* control = findControl(argv[0], argv[2]))
      Canvas->popDialog(control);
  }
  else
    Canvas->popLayer(0);
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "(int layer=0) Takes away the top dialog of the layer.")
{
  if (Canvas)
    Canvas->popLayer(argc == 3 ? Con::parseInt(argv[2]) : 0);
}

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2, "() The canvas takes mouse events.")
{
  if (Canvas)
    Canvas->setCursorON(true);
}

ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2, "() The canvas ignores mouse events.")
{
  if (Canvas)
    Canvas->setCursorON(false);
}

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "(GuiCursor cursor) The cursor the canvas draws.")
{
  if (!Canvas)
    return;
  // An empty argument asks for no cursor at all. It has to be handled before the lookup, which
  // would otherwise report it as an invalid cursor.
  if (!argv[2][0])
  {
    Canvas->setCursor(nullptr);
    return;
  }
  GuiCursor* cursor = nullptr;
  if (!Sim::findObject(argv[2], cursor))
  {
    Con::printf("%s is not a valid cursor.", argv[2]);
    return;
  }
  Canvas->setCursor(cursor);
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "(bool front) Draws into the front buffer instead of the back.")
{
  if (Canvas)
    Canvas->setRenderFront(Con::parseBool(argv[2]));
}

ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "() Shows the cursor.")
{
  if (Canvas)
    Canvas->showCursor(true);
}

ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "() Hides the cursor.")
{
  if (Canvas)
    Canvas->showCursor(false);
}

ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2, "() Whether the canvas takes mouse events.")
{
  return Canvas && Canvas->isCursorON();
}

ConsoleMethod(GuiCanvas, setDoubleClickDelay, void, 3, 3, "(int ms) The longest time between two clicks of one.")
{
  if (Canvas)
    Canvas->setDoubleClickTime(U32(Con::parseInt(argv[2])));
}

ConsoleMethod(GuiCanvas, setDoubleClickMoveBuffer, void, 4, 4,
              "(int width, int height) How far the mouse may move between two clicks of one.")
{
  // Both sizes are read as floats and then converted, so a script may pass the result of a
  // division.
  if (Canvas)
    Canvas->setDoubleClickSize(Con::floatToInt(Con::parseFloat(argv[2])), Con::floatToInt(Con::parseFloat(argv[3])));
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "() Draws a whole frame now.")
{
  if (Canvas)
    Canvas->repaint();
}

ConsoleMethod(GuiCanvas, reset, void, 2, 2, "() The next frame redraws everything.")
{
  if (Canvas)
    Canvas->resetUpdateRegions();
}

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "() The cursor position in canvas coordinates.")
{
  const Point2I pos = Canvas ? Canvas->getCursorPos() : Point2I(0, 0);
  // 32 bytes hold the longest pair: "-2147483648 -2147483648" takes 23 characters and the
  // terminator.
  char* ret = Con::getReturnBuffer(32);
  std::snprintf(ret, 32, "%d %d", pos.x, pos.y);
  return ret;
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "(x, y) or (\"x y\") Moves the cursor.")
{
  if (!Canvas)
    return;
  // The zeros matter for the one-string form: sscanf leaves a number it cannot read untouched, so
  // "12" moves the cursor to (12, 0).
  Point2I pos(0, 0);
  if (argc == 4)
    pos.set(Con::parseInt(argv[2]), Con::parseInt(argv[3]));
  else
    std::sscanf(argv[2], "%d %d", &pos.x, &pos.y);
  Canvas->setCursorPos(pos);
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "() The id of the control under the cursor, 0 when none.")
{
  GuiControl* control = object->getMouseControl();
  return control ? S32(control->getId()) : 0;
}

ConsoleFunction(createCanvas, bool, 2, 2, "(string windowTitle) Opens the main window and makes the canvas.")
{
  if (Canvas)
  {
    // One canvas serves the whole program; a second call changes nothing.
    Con::errorf("CreateCanvas: canvas has already been instantiated");
    return false;
  }
  // The result of opening the window is read from the platform state below: a display device, a
  // window and a GL context must all be there before a canvas is made.
  Platform::initWindow(320, 320, argv[1]);
  // A canvas without a window would draw every frame into nothing: report it and let the game decide.
  if (!Video::getCurrentDevice() || !PlatformState::get().appWindow || !PlatformState::get().glContext)
  {
    Con::errorf("createCanvas - no window could be opened: no display device could set a mode (see above).");
    return false;
  }
  if (!Video::getResolutionList())
    return false;

  GuiCanvas* canvas = new GuiCanvas;
  // The canvas's "onAdd" may delete it: there is no canvas then.
  SimObjectPtr<GuiCanvas> made(canvas);
  // A registration that fails leaves the object to the code that made it, hence the delete here.
  if (!canvas->registerObject("Canvas"))
  {
    delete canvas;
    return false;
  }
  if (!made)
    return false;
  // This assignment comes after all the checks, so a call that returns false has not reached it.
  Canvas = canvas;
  return true;
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "(string title) Sets the main window's title.")
{
  Platform::setWindowTitle(argv[1]);
}
