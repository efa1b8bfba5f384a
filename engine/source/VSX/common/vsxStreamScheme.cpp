// Shared pieces of the 2D scene streams: the process-wide save key, string and size helpers, the memory stream.
#include "VSX/common/vsxStreamScheme.h"

#include "core/replacingFileStream.h"
#include "core/resManager.h"

#include <cstring>

namespace {
U32 sSerialiseKey = 1;
} // namespace

U32 vsxNextSerialiseKey()
{
  // 0 and 1 are left out when the counter wraps: 1 is what every object starts with as its last key.
  sSerialiseKey++;
  if (sSerialiseKey < 2)
    sSerialiseKey = 2;
  return sSerialiseKey;
}

bool vsxWarnDeprecatedVersions() { return Con::getBoolVariable("$pref::VSX::warnFileDeprecated", false); }

bool vsxStreamHasBytes(Stream& stream, U64 count)
{
  if (!stream.hasCapability(Stream::StreamPosition))
    return true;
  const U32 size = stream.getStreamSize();
  const U32 position = stream.getPosition();
  return position <= size && U64(size - position) >= count;
}

bool vsxReadStreamString(Stream& stream, char* buffer)
{
  buffer[0] = 0;
  U8 length = 0;
  if (!stream.read(length))
    return false;
  if (length > 0 && !stream.read(U32(length), buffer)) {
    buffer[0] = 0;
    return false;
  }
  buffer[length] = 0;
  return true;
}

bool vsxWriteStreamString(Stream& stream, const char* text)
{
  std::size_t length = text ? std::strlen(text) : 0;
  if (length > 255)
    length = 255;
  if (!stream.write(U8(length)))
    return false;
  return length == 0 || stream.write(U32(length), text);
}

std::string vsxExpandStreamPath(const char* path)
{
  if (!path)
    return std::string();
  char buffer[1024];
  // a name too long for any path is left for the writable-path rules to refuse
  if (path[0] && std::strlen(path) < sizeof(buffer) && Con::expandFilename(buffer, sizeof(buffer), path))
    return buffer;
  return path;
}

bool vsxCanWriteStreamFile(const char* path)
{
  ResManager* resources = ResManager::get();
  if (!resources)
    return false;
  if (!path || !path[0]) {
    ResManager::refuseWrite("");
    return false;
  }
  if (resources->isValidWriteFileName(path))
    return true;
  ResManager::refuseWrite(path);
  return false;
}

bool vsxWriteStreamFile(const char* path, const std::vector<U8>& bytes, bool& opened)
{
  opened = false;
  // The new file takes the old one's place only once all of it is written: a failed save keeps the old file.
  ReplacingFileStream file;
  if (!ResManager::get() || !file.open(path))
    return false;
  opened = true;
  if (!bytes.empty())
    file.write(U32(bytes.size()), bytes.data());
  return file.commit();
}

// ---- memory stream -----------------------------------------------------------------------------------------------

vsxMemoryStream::vsxMemoryStream() : mPosition(0) { setStatus(Ok); }

vsxMemoryStream::vsxMemoryStream(const void* bytes, U32 size)
    : mBytes(static_cast<const U8*>(bytes), static_cast<const U8*>(bytes) + size), mPosition(0)
{
  setStatus(Ok);
}

bool vsxMemoryStream::read(U32 count, void* destination)
{
  const U32 left = mPosition <= mBytes.size() ? U32(mBytes.size()) - mPosition : 0;
  if (count > left) {
    if (left > 0)
      std::memcpy(destination, mBytes.data() + mPosition, left);
    mPosition += left;
    setStatus(EOS);
    return false;
  }
  if (count > 0)
    std::memcpy(destination, mBytes.data() + mPosition, count);
  mPosition += count;
  return true;
}

bool vsxMemoryStream::write(U32 count, const void* source)
{
  if (count == 0)
    return true;
  // The block never grows beyond what a U32 position can address.
  if (U64(mPosition) + count > U64(0xFFFFFFFFu)) {
    setStatus(IOError);
    return false;
  }
  if (mPosition + count > mBytes.size())
    mBytes.resize(mPosition + count);
  std::memcpy(mBytes.data() + mPosition, source, count);
  mPosition += count;
  return true;
}

bool vsxMemoryStream::hasCapability(U32 capability) const
{
  return (capability & ~U32(StreamRead | StreamWrite | StreamPosition)) == 0;
}

bool vsxMemoryStream::setPosition(U32 position)
{
  if (position > mBytes.size()) {
    setStatus(UnknownError);
    return false;
  }
  mPosition = position;
  setStatus(Ok);
  return true;
}
