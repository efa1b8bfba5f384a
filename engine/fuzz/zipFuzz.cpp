// Zip archives: opened as an archive (list, read every entry to its end) and mounted as the resource manager
// does with the archives of the project folder (catalogue, open, read, CRC of every entry). Sizes, offsets and
// counts come from the archive and must be bounded by its real length.
#include "fuzzSupport.h"

#include "core/memStream.h"
#include "core/zip/zipArchive.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// Reads a stream to its end in pieces; a broken entry may stop early, never run away.
void drain(Stream* stream)
{
  U8 buffer[4096];
  const U32 size = stream->getStreamSize();
  for (U32 done = 0; done < size;)
  {
    const U32 count = std::min<U32>(sizeof(buffer), size - done);
    if (!stream->read(count, buffer))
      break;
    done += count;
  }
}

void readAsArchive(const uint8_t* data, size_t size)
{
  std::vector<U8> bytes(data, data + size);
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  Zip::ZipArchive archive;
  if (!archive.openArchive(&stream, Zip::ZipArchive::Read))
    return;
  for (U32 i = 0; i < archive.numEntries(); ++i)
  {
    Zip::CentralDir& record = archive[i];
    if (Stream* entry = archive.openEntryForRead(&record))
    {
      drain(entry);
      archive.closeFile(entry);
    }
  }
  archive.closeArchive();
}

void readAsResources(const uint8_t* data, size_t size)
{
  const std::string folder = Fuzz::projectFolder() + "/pak";
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder + "/fuzz.zip", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // A fresh catalogue per input, so that each archive is scanned as at start-up.
  ResManager::destroy();
  ResManager::create();
  ResManager* rm = ResManager::get();
  rm->setWriteablePath(Fuzz::projectFolder().c_str());
  rm->addPath(folder.c_str());
  std::vector<std::string> names;
  for (ResourceObject* object = rm->getResourceList(); object; object = object->nextResource)
    if (object->flags & ResourceObject::VolumeBlock)
      names.push_back(rm->buildPath(object->path, object->name));
  for (const std::string& name : names)
  {
    if (Stream* stream = rm->openStream(name.c_str()))
    {
      drain(stream);
      rm->closeStream(stream);
    }
    U32 crc = 0;
    rm->getCrc(name.c_str(), crc);
  }
  ResManager::destroy();
  ResManager::create();
  rm = ResManager::get();
  rm->setWriteablePath(Fuzz::projectFolder().c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  readAsArchive(data, size);
  readAsResources(data, size);
  return 0;
}
