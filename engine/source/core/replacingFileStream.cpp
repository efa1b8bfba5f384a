// ReplacingFileStream: a temporary file beside the target, every write checked, renamed over it at the commit.
#include "core/replacingFileStream.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <cstring>
#include <vector>

ReplacingFileStream::ReplacingFileStream()
{
  setStatus(Closed);
}

ReplacingFileStream::~ReplacingFileStream()
{
  discard();
}

void ReplacingFileStream::fail(const char* why)
{
  if (!mFailed)
    mFailure = why && *why ? why : "the file could not be written";
  mFailed = true;
  setStatus(IOError);
}

bool ReplacingFileStream::open(const char* fileName, Mode mode, U32 flags)
{
  discard();
  mTarget.clear();
  mTemporary.clear();
  mFailure.clear();
  mMode = mode;
  mFlags = flags;
  mOldSize = 0;
  mTargetWasThere = false;
  mFailed = false;
  mRefused = false;
  setStatus(Closed);
  if (!fileName || !*fileName)
    return false;

  char full[1024];
  if (!ResManager::mayWriteFile(fileName, full, sizeof(full))) {
    ResManager::refuseWrite(fileName);
    mRefused = true;
    return false;
  }
  if (!std::strchr(full, '/') || (!(flags & ExistingFolder) && !Platform::createPath(full)))
    return false;
  mTarget = full;

  if (mode == Append) {
    mTargetWasThere = Platform::isFile(full);
    if (!mFile.open(full, FileStream::WriteAppend))
      return false;
    mOldSize = mFile.getStreamSize();
    mFile.setPosition(mOldSize);
  } else {
    const std::string temporary = mTarget + ".saving";
    char temporaryFull[1024];
    if (!ResManager::mayWriteFile(temporary.c_str(), temporaryFull, sizeof(temporaryFull))) {
      ResManager::refuseWrite(temporary.c_str());
      mRefused = true;
      return false;
    }
    if (!mFile.open(temporaryFull, FileStream::CreateNew))
      return false;
    mTemporary = temporaryFull;
    if (mode == Update && !copyOldContent()) {
      dropTemporary();
      return false;
    }
  }
  mOpen = true;
  setStatus(Ok);
  return true;
}

bool ReplacingFileStream::copyOldContent()
{
  FileStream old;
  if (!Platform::isFile(mTarget.c_str()))
    return true;
  if (!old.open(mTarget.c_str(), FileStream::Read))
    return false;
  const U32 size = old.getStreamSize();
  std::vector<U8> block(64 * 1024);
  for (U32 done = 0; done < size;) {
    const U32 count = size - done < U32(block.size()) ? size - done : U32(block.size());
    if (!old.read(count, block.data()) || !mFile.write(count, block.data()))
      return false;
    done += count;
  }
  return mFile.setPosition(0);
}

void ReplacingFileStream::dropTemporary()
{
  mFile.close();
  if (!mTemporary.empty())
    Platform::fileDelete(mTemporary.c_str());
  mTemporary.clear();
}

bool ReplacingFileStream::commit()
{
  if (!mOpen)
    return false;
  mOpen = false;
  if (!mFailed && !mFile.flush())
    fail(mFile.getErrorText());
  // Waiting for the disk orders the new bytes before the rename, so that a power cut leaves the old file or the
  // whole new one. An append has no rename to order.
  if (!mFailed && mMode != Append && !(mFlags & NoSync) && !mFile.sync())
    fail(mFile.getErrorText());
  if (mFailed && mMode == Append && mTargetWasThere)
    mFile.setSize(mOldSize);
  if (!mFile.close() && !mFailed)
    fail(mFile.getErrorText());
  if (!mFailed && mMode != Append && !Platform::fileReplace(mTemporary.c_str(), mTarget.c_str()))
    fail("the new file could not take the old one's place");

  if (mFailed) {
    if (mMode != Append)
      Platform::fileDelete(mTemporary.c_str());
    else if (!mTargetWasThere)
      Platform::fileDelete(mTarget.c_str());
    mTemporary.clear();
    setStatus(Closed);
    if (!(mFlags & Quiet))
      Con::errorf("Could not write '%s': %s. The file is left as it was.", mTarget.c_str(), mFailure.c_str());
    return false;
  }
  mTemporary.clear();
  setStatus(Closed);
  if (ResManager* resources = ResManager::get(); resources && !(mFlags & Unlisted))
    resources->noteWrittenFile(mTarget.c_str());
  return true;
}

void ReplacingFileStream::discard()
{
  if (!mOpen)
    return;
  mOpen = false;
  if (mMode == Append) {
    if (mTargetWasThere)
      mFile.setSize(mOldSize);
    mFile.close();
    if (!mTargetWasThere)
      Platform::fileDelete(mTarget.c_str());
  } else {
    dropTemporary();
  }
  setStatus(Closed);
}

bool ReplacingFileStream::flush()
{
  if (!mOpen || mFailed)
    return false;
  if (!mFile.flush()) {
    fail(mFile.getErrorText());
    return false;
  }
  return true;
}

bool ReplacingFileStream::read(U32 count, void* destination)
{
  if (!mOpen || mMode != Update) {
    setStatus(IllegalCall);
    return false;
  }
  const bool ok = mFile.read(count, destination);
  setStatus(mFailed ? IOError : mFile.getStatus());
  return ok;
}

bool ReplacingFileStream::write(U32 count, const void* source)
{
  if (!mOpen) {
    setStatus(IllegalCall);
    return false;
  }
  if (mFailed)
    return false;
  if (!mFile.write(count, source)) {
    fail(mFile.getErrorText());
    return false;
  }
  setStatus(mFile.getStatus());
  return true;
}

bool ReplacingFileStream::hasCapability(U32 capability) const
{
  if (!mOpen)
    return false;
  const U32 capabilities = StreamWrite | StreamPosition | (mMode == Update ? U32(StreamRead) : 0u);
  return (capabilities & capability) != 0;
}

U32 ReplacingFileStream::getPosition() const
{
  return mOpen ? mFile.getPosition() : 0;
}

bool ReplacingFileStream::setPosition(U32 position)
{
  if (!mOpen)
    return false;
  if (mMode == Append && position < mOldSize)
    return false; // what was there before stays as it was
  const bool ok = mFile.setPosition(position);
  // A move writes back what is buffered: a failure there is a failed write.
  if (!ok)
    fail(mFile.getErrorText());
  else
    setStatus(mFailed ? IOError : mFile.getStatus());
  return ok;
}

U32 ReplacingFileStream::getStreamSize()
{
  return mOpen ? mFile.getStreamSize() : 0;
}
