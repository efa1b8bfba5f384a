// Helpers of the compiler tests: compile text to compiled-script bytes and load them back into a block.
#pragma once

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "consoleTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace CompilerTest {

/// Compiles text as the script fileName into the bytes of a compiled-script file; empty on a syntax error.
inline std::vector<U8> compileBytes(const char* text, const char* fileName = "test.cs")
{
  U8* data = nullptr;
  U32 size = 0;
  if (!CodeBlock::compileToBuffer(StringTable::insert(fileName), text, data, size))
    return {};
  std::vector<U8> bytes(data, data + size);
  delete[] data;
  return bytes;
}

/// Loads compiled-script bytes (version word included) into a new block that is not in the code-block list.
inline std::unique_ptr<CodeBlock> load(const std::vector<U8>& bytes)
{
  auto block = std::make_unique<CodeBlock>();
  if (bytes.size() < 4 || !block->readFromBuffer(nullptr, bytes.data() + 4, U32(bytes.size() - 4)))
    return nullptr;
  return block;
}

/// The disassembly of text compiled to a file and loaded back.
inline std::string disassemble(const char* text)
{
  auto block = load(compileBytes(text));
  return block ? block->disassemble() : std::string("(failed)");
}

} // namespace CompilerTest
