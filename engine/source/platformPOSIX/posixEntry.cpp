// Runs the game object between the creation and release of the process-wide platform resources.
#include "platform/platformEntry.h"

#include "platform/gameInterface.h"
#include "platform/platformFont.h"
#include "platform/platformMemory.h"
#include "platform/platformProcess.h"
#include "platform/platformWindow.h"

#include <csignal>

S32 Platform::runGame(S32 argc, const char** argv)
{
  if (!gGame)
    return 1;
  configureSystemAllocator();
  // A write past the process's file-size limit (ulimit -f) fails with an error that the writer reports, as on a
  // full disk, instead of ending the process with SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);
  // A service stop, Ctrl+C or a closed terminal ends the game as quit() does.
  installQuitSignalHandlers();
  createFontSurface();
  setWindowSize(0, 0);
  const S32 result = gGame->run(argc, argv);
  destroyFontSurface();
  return result;
}
