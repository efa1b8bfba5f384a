/*
 * Registers the control class with the console and gives scripts a switch for ticks.
 */
#include "gui/controls/guiTickCtrl.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(GuiTickCtrl);

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3,
              "([bool tick]) Switches the control's ticks on (the default) or off.")
{
  // With argc 2 no flag was passed, so argv[2] must not be read.
  object->setProcessTicks(argc > 2 ? Con::parseBool(argv[2]) : true);
}
