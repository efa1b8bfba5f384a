// A whole run through the program's entry: the entry script opens the main window, a key pressed in that window
// reaches the script function an action map binds to it, and the script quits the run cleanly.
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "console/console.h"
#include "console/consoleObject.h"
#include "platform/platformEntry.h"
#include "platform/platformState.h"
#include "platform/video.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

namespace {

std::string gTrace;

} // namespace

// The GUI's canvas is what opens the window in a game; this run stands in for it with the same platform call.
ConsoleFunction(windowRunTestOpenWindow, bool, 2, 2, "(title)")
{
  Platform::initWindow(320, 320, argv[1]);
  return PlatformState::get().appWindow != nullptr;
}

// Pushes a press and release of the A key into the window's event queue, as the keyboard would.
ConsoleFunction(windowRunTestPressA, void, 1, 1, "()")
{
  for (bool down : {true, false})
  {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
  }
}

ConsoleFunction(windowRunTestTrace, void, 2, 2, "(text)")
{
  gTrace += argv[1];
  gTrace += ";";
}

TEST(WindowRun, EntryScriptOpensTheWindowTakesABoundKeyAndQuits)
{
  GLTEST_NEED(GLTest::startVideo());
  TempDir dir;
  dir.writeFile("main.cs",
                // A game's preferences allow the OpenGL device; unset, it is redirected to the D3D device.
                "$pref::Video::allowOpenGL = true;\n"
                "if (!windowRunTestOpenWindow(\"Window run\"))\n"
                "{\n"
                "   windowRunTestTrace(\"no window\");\n"
                "   quit();\n"
                "}\n"
                "function pressA(%value) { windowRunTestTrace(\"a\" @ %value); if (!%value) quit(); }\n"
                "new ActionMap(RunMap);\n"
                "RunMap.bind(keyboard, \"a\", pressA);\n"
                "RunMap.push();\n"
                "windowRunTestTrace(\"open\");\n"
                "windowRunTestPressA();\n"
                // Should the key never arrive, the run still ends and the trace tells.
                "schedule(10000, 0, quit);\n");
  const std::string project = dir.path();
  const char* argv[] = {"vorant", "-project", project.c_str()};
  EXPECT_EQ(Platform::runGame(3, argv), 0);
  EXPECT_EQ(gTrace, "open;a1;a0;");
}
