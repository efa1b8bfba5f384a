// Script source, compiled only (nothing runs): any text either compiles or is refused with a syntax error, and
// what the compiler writes always passes the checks of the compiled-script loader.
#include "fuzzSupport.h"

#include "console/codeBlock.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  U8* compiled = nullptr;
  U32 compiledSize = 0;
  const bool compiledOk =
    CodeBlock::compileToBuffer(StringTable::insert("fuzz.cs"), text.c_str(), compiled, compiledSize);
  Fuzz::forgetScriptErrors();
  if (!compiledOk)
    return 0;
  std::unique_ptr<U8[]> owned(compiled);
  auto block = std::make_unique<CodeBlock>();
  if (compiledSize < 4 || !block->readFromBuffer(nullptr, compiled + 4, compiledSize - 4))
    __builtin_trap(); // the loader refused what the compiler wrote
  return 0;
}
