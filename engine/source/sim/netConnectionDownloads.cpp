// File download over a connection: a client that misses files for a ghost-always object asks the server for
// them, one file at a time, and the server sends each in 63-byte chunks with 32 in flight.
//
// Only asset files travel (pictures, sounds, videos, shapes, fonts): never scripts, compiled scripts or anything
// in the preferences folder, and only under relative names that really lead inside the game folder (a symbolic
// link on the way that leads out is refused). Both sides check, so neither a client can read a server's scripts,
// settings or other files nor a server plant code on a client. A server sends its game's own file of a name, not
// one the player's folder holds in its place.
#include "console/console.h"
#include "core/bitStream.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"
#include "sim/fileDownloadEvents.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const DownloadableExtensions[] = {
    ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".bm8", ".dbm", // pictures
    ".wav", ".ogg", ".ogv",                                  // sounds and videos
    ".dts", ".dsq", ".ifl",                                  // shapes, sequences, image-file lists
    ".uft",                                                  // font caches
};

bool endsWithIgnoringCase(const char* text, const char* suffix)
{
  const size_t length = std::strlen(text);
  const size_t suffixLength = std::strlen(suffix);
  if (suffixLength > length)
    return false;
  for (size_t i = 0; i < suffixLength; i++)
    if (std::tolower(U8(text[length - suffixLength + i])) != std::tolower(U8(suffix[i])))
      return false;
  return true;
}

bool startsWithFolder(const char* path, const char* folder)
{
  const size_t length = std::strlen(folder);
  if (length == 0)
    return false;
  for (size_t i = 0; i < length; i++)
    if (std::tolower(U8(path[i])) != std::tolower(U8(folder[i])))
      return false;
  return path[length] == 0 || path[length] == '/' || folder[length - 1] == '/';
}

bool neverUploadFiles()
{
  return Con::getBoolVariable("$NetConnection::neverUploadFiles", false);
}

bool neverDownloadFiles()
{
  return Con::getBoolVariable("$NetConnection::neverDownloadFiles", false);
}

} // namespace

bool NetConnection::isDownloadableFileName(const char* name)
{
  if (!name || !name[0] || std::strlen(name) > FileDownloadRequestEvent::MaxNameLength)
    return false;
  if (name[0] == '/' || name[0] == '~' || std::strchr(name, '\\') || std::strchr(name, ':'))
    return false;
  // Every path segment is a plain name: no "..", ".", or empty segment.
  for (const char* segment = name; *segment;) {
    const char* end = std::strchr(segment, '/');
    const size_t length = end ? size_t(end - segment) : std::strlen(segment);
    if (length == 0 || (length == 1 && segment[0] == '.') || (length == 2 && segment[0] == '.' && segment[1] == '.'))
      return false;
    if (!end)
      break;
    segment = end + 1;
  }
  bool asset = false;
  for (const char* extension : DownloadableExtensions)
    asset = asset || endsWithIgnoringCase(name, extension);
  if (!asset)
    return false;
  // Nothing in the preferences folder, wherever the game folder lies.
  char full[1024];
  if (!Platform::makeFullPathName(name, full, sizeof(full)))
    return false;
  const char* prefs = getPrefsPath(nullptr);
  if (prefs && startsWithFolder(full, prefs))
    return false;
  // Nor through a symbolic link that leads out of the game folder, or into the preferences folder.
  ResManager* resources = ResManager::get();
  return !resources || resources->isValidReadFileName(full, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Client

void NetConnection::addMissingFile(const char* name)
{
  for (char* existing : mMissingFileList)
    if (std::strcmp(existing, name) == 0)
      return;
  const size_t length = std::strlen(name);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  std::memcpy(copy, name, length + 1);
  mMissingFileList.push_back(copy);
}

void NetConnection::clearMissingFiles()
{
  for (char* name : mMissingFileList)
    std::free(name);
  mMissingFileList.clear();
}

void NetConnection::freeDownloadBuffer()
{
  delete[] mCurrentFileBuffer;
  mCurrentFileBuffer = nullptr;
  mHasFileBuffer = false;
  mCurrentFileBufferSize = 0;
  mCurrentFileBufferOffset = 0;
}

void NetConnection::requestNextMissingFile()
{
  ResManager* resources = ResManager::get();
  while (!mMissingFileList.empty()) {
    const char* name = mMissingFileList[0];
    const bool have = resources && resources->find(name);
    const bool refused = !have && !isDownloadableFileName(name);
    if (refused)
      Con::errorf("NetConnection::requestNextMissingFile - '%s' is not a file a server may send.", name);
    if (!have && !refused && !neverDownloadFiles())
      break;
    std::free(mMissingFileList[0]);
    mMissingFileList.pop_front();
  }
  if (mMissingFileList.empty()) {
    onDownloadFinished();
    return;
  }
  postNetEvent(new FileDownloadRequestEvent(mMissingFileList.address(), mMissingFileList.size()));
}

void NetConnection::beginFileDownload(U32 size)
{
  // A size nobody asked for, or more than a file may be, ends the connection.
  if (mMissingFileList.empty()) {
    setLastError("Invalid file size from server.");
    return;
  }
  if (size > MaxDownloadFileSize || mTransferredBytes + size > MaxTransferBytesPerConnection ||
      mTransferredFiles >= MaxTransferFilesPerConnection) {
    setLastError("File download from server is too large.");
    return;
  }
  freeDownloadBuffer();
  mCurrentFileBuffer = new U8[size ? size : 1];
  mHasFileBuffer = true;
  mCurrentFileBufferSize = size;
  mCurrentFileBufferOffset = 0;
  // An empty file has no chunk to complete it: it is complete now.
  if (size == 0)
    receiveFileChunk(nullptr, 0);
}

void NetConnection::receiveFileChunk(const U8* data, U32 length)
{
  if (length == 0 && !(mHasFileBuffer && mCurrentFileBufferSize == 0)) {
    // The server does not have the file (its next "send next request" message moves on).
    freeDownloadBuffer();
    if (!mMissingFileList.empty()) {
      std::free(mMissingFileList[0]);
      mMissingFileList.pop_front();
    }
    return;
  }
  if (!mHasFileBuffer || mMissingFileList.empty() ||
      length > mCurrentFileBufferSize - mCurrentFileBufferOffset) {
    setLastError("Invalid file chunk from server.");
    return;
  }
  if (length)
    std::memcpy(mCurrentFileBuffer + mCurrentFileBufferOffset, data, length);
  mCurrentFileBufferOffset += length;
  mTransferredBytes += length;

  const char* name = mMissingFileList[0];
  if (mCurrentFileBufferOffset < mCurrentFileBufferSize) {
    if (Con::isFunction("onFileChunkReceived")) {
      char offset[16];
      char size[16];
      std::snprintf(offset, sizeof(offset), "%u", mCurrentFileBufferOffset);
      std::snprintf(size, sizeof(size), "%u", mCurrentFileBufferSize);
      Con::executef(4, "onFileChunkReceived", name, offset, size);
    }
    return;
  }

  Con::printf("Saving file %s.", name);
  ReplacingFileStream stream;
  if (!isDownloadableFileName(name) || !ResManager::get() || !stream.open(name)) {
    setLastError("Couldn't open file downloaded by server.");
    return;
  }
  stream.write(mCurrentFileBufferSize, mCurrentFileBuffer);
  if (!stream.commit()) {
    setLastError("Couldn't save file downloaded by server.");
    return;
  }
  std::free(mMissingFileList[0]);
  mMissingFileList.pop_front();
  mNumDownloadedFiles++;
  mTransferredFiles++;
  freeDownloadBuffer();
  requestNextMissingFile();
}

// ---------------------------------------------------------------------------------------------------------------
// Server

void NetConnection::onFileRequest(U32 count, char names[][256])
{
  // A new request replaces an upload still under way.
  endUpload();
  for (U32 i = 0; i < count; i++)
    if (beginUpload(names[i]))
      return;
  beginUpload(nullptr);
}

void NetConnection::endUpload()
{
  if (mCurrentUpload) {
    if (ResManager* resources = ResManager::get())
      resources->closeStream(mCurrentUpload);
    else
      delete mCurrentUpload;
  }
  mCurrentUpload = nullptr;
  mCurrentFileBufferSize = 0;
  mCurrentFileBufferOffset = 0;
}

bool NetConnection::beginUpload(const char* name)
{
  if (!name) {
    postConnectionMessage(SendNextDownloadRequest, 0, 0);
    return false;
  }
  ResManager* resources = ResManager::get();
  Stream* stream = nullptr;
  U32 size = 0;
  if (neverUploadFiles()) {
    // Refused like a file this server does not have, so the client moves on instead of asking again.
  } else if (!isDownloadableFileName(name)) {
    Con::errorf("NetConnection::beginUpload - '%s' is not a file a client may fetch.", name);
  } else if (mTransferredFiles >= MaxTransferFilesPerConnection) {
    Con::errorf("NetConnection::beginUpload - this client has fetched %u files; no more are sent.",
                mTransferredFiles);
  } else if (resources && (stream = resources->openStream(resources->findExact(name))) != nullptr) {
    size = stream->getStreamSize();
    if (size > MaxDownloadFileSize || mTransferredBytes + size > MaxTransferBytesPerConnection) {
      Con::errorf("NetConnection::beginUpload - '%s' is more than this client may fetch.", name);
      resources->closeStream(stream);
      stream = nullptr;
    }
  } else {
    Con::printf("No such file '%s'.", name);
  }
  if (!stream) {
    postNetEvent(new FileChunkEvent(nullptr, 0));
    return false;
  }

  Con::printf("Sending file '%s'.", name);
  mCurrentUpload = stream;
  mCurrentFileBufferSize = size;
  mCurrentFileBufferOffset = 0;
  mTransferredFiles++;
  mTransferredBytes += size;
  postConnectionMessage(FileDownloadSizeMessage, size, 0);
  for (U32 i = 0; i < ChunksInFlight; i++)
    sendNextChunk();
  return true;
}

void NetConnection::sendNextChunk()
{
  if (!mCurrentUpload)
    return;
  if (mCurrentFileBufferOffset >= mCurrentFileBufferSize) {
    endUpload();
    return;
  }
  U8 chunk[FileChunkSize];
  const U32 length = std::min<U32>(FileChunkSize, mCurrentFileBufferSize - mCurrentFileBufferOffset);
  if (!mCurrentUpload->read(length, chunk)) {
    // The file shrank under us: what was announced cannot be sent. The client hears it as a file this server
    // does not have (an empty chunk after the ones already sent), then asks for the rest of its list.
    Con::errorf("NetConnection::sendNextChunk - could not read the file being sent.");
    endUpload();
    postNetEvent(new FileChunkEvent(nullptr, 0));
    postConnectionMessage(SendNextDownloadRequest, 0, 0);
    return;
  }
  mCurrentFileBufferOffset += length;
  postNetEvent(new FileChunkEvent(chunk, length));
}
