// The remote debugger's line protocol: arbitrary bytes from a client, after or instead of the password. No script
// runs here (the compiler is switched off, so EVAL and conditions evaluate nothing), and replies go nowhere; the
// sanitizers check the line buffer, the command parsing and the breakpoint list.
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/telnetDebugger.h"
#include "core/stringTable.h"
#include "platform/gameInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static bool started = false;
  if (!started) {
    started = true;
    // CEVAL lines would pile up in the game's queue, which no main loop empties here.
    gGame = nullptr;
    StringTable::create();
    Con::init();
    Con::setStdoutEcho(false);
    Con::setScriptHooks(Con::ScriptHooks());
    TelnetDebugger::create();
    TelDebugger->setDebugParameters(0, "pw", false);
  }
  TelDebugger->beginDetachedSession();
  TelDebugger->receiveBytes(reinterpret_cast<const char*>(data), U32(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
  TelDebugger->disconnect();
  return 0;
}
