// Chunk files: an input loads into a whole tree of chunks or into nothing. A tree that loads saves, and what it
// saves loads and saves again to the same bytes. Every chunk an input makes is deleted again.
#include "fuzzSupport.h"

#include "core/chunkFile.h"
#include "core/fileStream.h"
#include "core/memStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<U8> fileBytes(const std::string& path)
{
  FileStream stream;
  std::vector<U8> bytes;
  if (!stream.open(path.c_str(), FileStream::Read))
    return bytes;
  bytes.resize(stream.getStreamSize());
  if (!bytes.empty() && !stream.read(U32(bytes.size()), bytes.data()))
    bytes.clear();
  return bytes;
}

/// Saves the tree and returns the file's bytes.
std::vector<U8> saved(SimChunk* root, const char* name)
{
  const std::string path = Fuzz::projectFolder() + "/" + name;
  ChunkFile file;
  file.setRoot(root);
  if (!file.save(path.c_str()))
    __builtin_trap(); // a tree that loaded must save
  return fileBytes(path);
}

SimChunk* loaded(std::vector<U8> bytes)
{
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  ChunkFile file;
  return file.load(stream) ? file.getRoot() : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  SimChunk* root = loaded(std::vector<U8>(data, data + size));
  if (!root)
    return 0;
  const std::vector<U8> first = saved(root, "first.chunk");
  root->deleteObject();

  SimChunk* again = loaded(first);
  if (!again)
    __builtin_trap(); // what was saved must load
  const std::vector<U8> second = saved(again, "second.chunk");
  again->deleteObject();
  if (first != second)
    __builtin_trap();
  return 0;
}
