// Compiled-script files as exec finds them beside a script: the loader checks the file and refuses a bad one;
// a file it accepts runs (under an instruction budget, so code that loops forever unwinds) without harm.
#include "fuzzSupport.h"

#include "console/codeBlock.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The version word is checked by exec before the loader sees the file; the loader gets what follows it.
  if (size < 4)
    return 0;
  StringTableEntry name = StringTable::insert("fuzz.cs", true);
  CodeBlock* block = new CodeBlock;
  if (!block->readFromBuffer(name, data + 4, U32(size - 4)))
  {
    delete block;
    return 0;
  }
  {
    Fuzz::ScriptBudget budget;
    block->exec(0, name, nullptr, 0, nullptr, false, nullptr);
  }
  Fuzz::forgetScriptErrors();
  // Objects the code made go; functions it defined stay defined, as they would in the engine.
  Sim::shutdown();
  Sim::init();
  return 0;
}
