// The game object of the engine: start-up, the main loop, shutdown and the event handlers.
#pragma once

#include "platform/gameInterface.h"

class DemoGame : public GameInterface
{
public:
  bool main(S32 argc, const char** argv) override;
  void mainLoop() override;
  void shutdown() override;

  void textureKill() override;
  void textureResurrect() override;
  void refreshWindow() override;

  void processPacketReceiveEvent(const PacketReceiveEvent* event) override;
  void processMouseMoveEvent(const MouseMoveEvent* event) override;
  void processInputEvent(const InputEvent* event) override;
  void processQuitEvent() override;
  void processTimeEvent(const TimeEvent* event) override;
  void processConsoleEvent(const ConsoleEvent* event) override;
  void processSocketAcceptEvent(const SocketAcceptEvent* event) override;
  void processSocketReceiveEvent(const SocketReceiveEvent* event) override;
  void processSocketNotifyEvent(const SocketNotifyEvent* event) override;
};

/// The one game object, constructed during static initialisation.
extern DemoGame gDemoGame;
