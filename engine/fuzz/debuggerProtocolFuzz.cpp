// The remote debugger's line protocol: arbitrary bytes from a client, after or instead of the password. Replies go
// nowhere (a session without a socket). No script runs from here: the compiler hook is taken away, so EVAL and
// conditions evaluate nothing, and CEVAL lines reach a game object that drops them (what a script does is the
// script fuzzer's matter). The sanitizers check the line buffer, the command parsing and the breakpoint list.
#include "fuzzSupport.h"

#include "console/telnetDebugger.h"
#include "platform/gameInterface.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static GameInterface* quiet = nullptr;
  if (!quiet) {
    quiet = new GameInterface; // its handlers do nothing
    Con::ScriptHooks hooks = Con::getScriptHooks();
    hooks.compileExec = nullptr;
    Con::setScriptHooks(hooks);
    TelDebugger->setDebugParameters(0, "pw", false);
  }
  gGame = quiet;
  TelDebugger->beginDetachedSession();
  TelDebugger->receiveBytes(reinterpret_cast<const char*>(data), U32(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
  TelDebugger->disconnect();
  quiet->processEvents();
  return 0;
}
