// Script methods of text objects: the font sizes they keep.
#include "VSX/shapes/vsxTextObject.h"
#include "console/console.h"
#include "platform/platformStrings.h"

// Gives script access to the pixel sizes a text object holds its face at. The console passes
// arguments as strings, so they are parsed here and go on to the object without any range check at
// this level.
ConsoleMethod(vsxTextObject, addFontSize, bool, 3, 3, "(fontSize) - Keeps the font face at another pixel size.")
{
  return object->addFontSize(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxTextObject, removeFontSize, void, 3, 3, "(fontSize) - Drops a pixel size.")
{
  object->removeFontSize(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxTextObject, removeAllFontSizes, void, 2, 2,
              "() - Drops every size; nothing is drawn until a size is added.")
{
  object->removeAllFontSizes();
}

ConsoleMethod(vsxTextObject, addAutoFontSize, bool, 5, 5,
              "(screenHeight, cameraHeight, characterHeight) - Adds the size at which characters of that height in "
              "world units appear on a screen of that height through a camera of that height.")
{
  // The size follows from characterHeight / cameraHeight * screenHeight: a character 5 units high,
  // seen by a camera 75 units high on a 768 pixel screen, needs about 51 pixels.
  return object->addAutoFontSize(Platform::parseInt(argv[2]), Platform::parseFloat(argv[3]),
                                 Platform::parseFloat(argv[4]));
}
