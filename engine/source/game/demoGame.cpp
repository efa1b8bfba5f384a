#include "game/demoGame.h"

#include "console/console.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "console/telnetConsole.h"
#include "console/telnetDebugger.h"
#include "dgl/gTexManager.h"
#include "game/game.h"
#include "game/gameStartup.h"
#include "game/net/tcpObject.h"
#include "sim/netInterface.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformNet.h"
#include "platform/platformState.h"
#include "platform/profiler.h"
#include "platform/timeManager.h"
#include "sim/actionMap.h"

#include <cstdio>

DemoGame gDemoGame;

bool Game::windowActive = true;

namespace Game {

void activate()
{
  windowActive = true;
  // The next frame redraws the whole window.
  if (Canvas)
    Canvas->resetUpdateRegions();
}

void deactivate(bool clearActive)
{
  if (clearActive)
    windowActive = false;
}

} // namespace Game

bool DemoGame::main(S32 argc, const char** argv)
{
  if (!initLibraries())
    return false;

  // "Game::argc" and "Game::argv%d" publish the whole command line, "-project" and its directory included.
  Con::setIntVariable("Game::argc", argc);
  for (S32 i = 0; i < argc; ++i)
  {
    char name[32];
    std::snprintf(name, sizeof(name), "Game::argv%d", i);
    Con::setVariable(name, argv[i] ? argv[i] : "");
  }

  if (!initGame(argc, argv))
  {
    Platform::AlertOK("Error", "Failed to initialize game, shutting down.");
    shutdownGame();
    shutdownLibraries();
    return false;
  }
  return true;
}

void DemoGame::mainLoop()
{
  PROFILE_START(MainLoop);

  PROFILE_START(JournalMain);
  journalProcess();
  PROFILE_END();

  PROFILE_START(NetProcessMain);
  Net::process();
  PROFILE_END();

  PROFILE_START(PlatformProcessMain);
  Platform::process();
  Platform::processHeadless();
  PROFILE_END();

  PROFILE_START(TelconsoleProcessMain);
  if (TelConsole)
    TelConsole->process();
  PROFILE_END();

  PROFILE_START(TelDebuggerProcessMain);
  if (TelDebugger)
    TelDebugger->process();
  PROFILE_END();

  PROFILE_START(TimeManagerProcessMain);
  TimeManager::process();
  PROFILE_END();

  // Stream bytes held over from earlier passes come before this pass's records.
  PROFILE_START(HeldReceivesMain);
  TCPObject::processHeldReceives();
  PROFILE_END();

  PROFILE_START(GameProcessEvents);
  processEvents();
  PROFILE_END();

  PROFILE_END();
}

void DemoGame::shutdown()
{
  shutdownGame();
  endJournal();
  shutdownLibraries();
}

// Around a display-device change the textures lose their GL names and are rebuilt in the new context.
void DemoGame::textureKill()
{
  TextureManager::makeZombie();
}

void DemoGame::textureResurrect()
{
  TextureManager::resurrect();
}
void DemoGame::refreshWindow()
{
  if (Canvas)
    Canvas->resetUpdateRegions();
}

void DemoGame::processInputEvent(const InputEvent* event)
{
  PROFILE_SCOPE(ProcessInputEvent);
  // The GUI sees every event first; what it does not take goes to the global map, then to the pushed maps from
  // the top of the stack down.
  if (Canvas && Canvas->processInputEvent(event))
    return;
  if (!ActionMap::handleEventGlobal(event))
    ActionMap::handleEvent(event);
}

void DemoGame::processMouseMoveEvent(const MouseMoveEvent* event)
{
  if (Canvas)
    Canvas->processMouseMoveEvent(event);
}

void DemoGame::processPacketReceiveEvent(const PacketReceiveEvent* event)
{
  NetInterface::get()->processPacket(event);
}

void DemoGame::processQuitEvent()
{
  setRunning(false);
}

// The line is evaluated as script when the object system's clock next advances, in the next time event.
void DemoGame::processConsoleEvent(const ConsoleEvent* event)
{
  SimGroup* root = Sim::getRootGroup();
  if (!root)
    return;
  const char* argv[2] = {"eval", event->data};
  Sim::postEvent(root, new SimConsoleEvent(2, argv, false), Sim::getCurrentTime());
}

// Stream-socket records go to the script TCP object that owns the socket's tag.
void DemoGame::processSocketAcceptEvent(const SocketAcceptEvent* event)
{
  TCPObject::handleAcceptEvent(S32(event->portTag), S32(event->connectionTag), &event->address);
}

void DemoGame::processSocketReceiveEvent(const SocketReceiveEvent* event)
{
  TCPObject::handleReceiveEvent(S32(event->tag), event->data, event->dataSize());
}

void DemoGame::processSocketNotifyEvent(const SocketNotifyEvent* event)
{
  TCPObject::handleNotifyEvent(S32(event->tag), event->state);
}
