// ReplacingFileStream: a temporary file of its own beside the target, every write checked, renamed over it at the
// commit.
#include "core/replacingFileStream.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"
#include "platform/platformWindow.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kTemporarySuffix = ".saving";
/// The longest name a folder entry may have, in bytes.
constexpr size_t kLongestName = 255;
/// Room for ".<8 hex digits>-<up to 8 hex digits>" and the suffix.
constexpr size_t kTagRoom = 1 + 8 + 1 + 8 + 7;
/// The largest size a stream's 32-bit positions can reach.
constexpr U64 kLargestStreamSize = 0xFFFFFFFFull;

/// This run's part of every temporary name: random, so that two runs writing into one folder never share a name
/// (a run that died cannot have left a name this run takes for its own).
U32 runTag()
{
  static const U32 tag = Platform::getSystemRandomU32();
  return tag;
}

/// The part of the target's file name that begins its temporary names: the name itself, or its start when the
/// whole would not fit (cut between UTF-8 characters), followed by ".".
std::string temporaryPrefix(const std::string& target)
{
  const size_t slash = target.rfind('/');
  std::string name = target.substr(slash + 1);
  if (name.size() + kTagRoom > kLongestName) {
    size_t keep = kLongestName - kTagRoom;
    while (keep > 0 && (U8(name[keep]) & 0xC0) == 0x80)
      --keep;
    name.resize(keep);
  }
  return name + ".";
}

/// Whether a folder entry is a temporary name made from prefix: the prefix, a tag of hexadecimal digits and "-",
/// and the suffix.
bool isTemporaryName(const std::string& entry, const std::string& prefix)
{
  const size_t suffixLength = std::strlen(kTemporarySuffix);
  if (entry.size() <= prefix.size() + suffixLength || entry.compare(0, prefix.size(), prefix) != 0 ||
      entry.compare(entry.size() - suffixLength, suffixLength, kTemporarySuffix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size() - suffixLength; ++i)
    if (!std::strchr("0123456789abcdef-", entry[i]))
      return false;
  return true;
}

} // namespace

ReplacingFileStream::ReplacingFileStream() : mFile(std::make_unique<FileStream>())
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

bool ReplacingFileStream::openFailed(const char* why)
{
  mFailure = why && *why ? why : "the file could not be made";
  if (!(mFlags & Quiet))
    Con::errorf("Could not write '%s': %s. The file is left as it was.", mTarget.c_str(), mFailure.c_str());
  return false;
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
  mTarget = full;
  if (!std::strchr(full, '/'))
    return openFailed("it names no folder");
  if (mTarget.size() - mTarget.rfind('/') - 1 > kLongestName)
    return openFailed("the name is longer than a folder takes (255 bytes)");
  if (Platform::isDirectory(full))
    return openFailed("a folder stands at that name");
  if (!(flags & ExistingFolder) && !Platform::createPath(full))
    return openFailed("its folder could not be made");

  if (mode == Append) {
    mTargetWasThere = Platform::isFile(full);
    if (!mFile->open(full, FileStream::WriteAppend))
      return openFailed(mFile->getErrorText());
    if (mFile->getWholeFileSize() > kLargestStreamSize) {
      mFile->close();
      return openFailed("it is 4 GiB or more, larger than a stream can hold");
    }
    mOldSize = mFile->getStreamSize();
    mFile->setPosition(mOldSize);
  } else {
    if (!createTemporary(*mFile)) {
      const std::string why = mFailure;
      return openFailed(why.c_str());
    }
    if (mode == Update && Platform::isFile(full)) {
      FileStream old;
      bool copied = old.open(full, FileStream::Read);
      if (!copied)
        mFailure = old.getErrorText();
      else if (old.getWholeFileSize() > kLargestStreamSize)
        mFailure = "it is 4 GiB or more, larger than a stream can hold";
      else
        copied = copyWhole(old, *mFile) && mFile->setPosition(0);
      if (!copied || !mFailure.empty()) {
        const std::string why = mFailure.empty() ? mFile->getErrorText() : mFailure;
        dropTemporary();
        return openFailed(why.c_str());
      }
    }
  }
  mOpen = true;
  setStatus(Ok);
  return true;
}

bool ReplacingFileStream::createTemporary(FileStream& file)
{
  removeDeadTemporaries();
  static U32 counter = 0;
  const std::string folder = mTarget.substr(0, mTarget.rfind('/') + 1);
  const std::string prefix = temporaryPrefix(mTarget);
  // A name that is taken (by another writer, or by anything a player put there) is passed over for the next one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[32];
    std::snprintf(tag, sizeof(tag), "%08x-%x", runTag(), ++counter);
    const std::string name = folder + prefix + tag + kTemporarySuffix;
    if (file.open(name.c_str(), FileStream::CreateNew)) {
      mTemporary = name;
      return true;
    }
    if (!file.nameWasTaken()) {
      mFailure = file.getErrorText();
      if (mFailure.empty())
        mFailure = "the temporary file beside it could not be made";
      return false;
    }
  }
  mFailure = "no temporary name beside it was free";
  return false;
}

void ReplacingFileStream::removeDeadTemporaries() const
{
  const size_t slash = mTarget.rfind('/');
  const std::string folder = mTarget.substr(0, slash);
  const std::string prefix = temporaryPrefix(mTarget);
  std::vector<std::string> names;
  if (!Platform::listFilesStartingWith(folder.empty() ? "/" : folder.c_str(), prefix.c_str(), names))
    return;
  for (const std::string& name : names)
    if (isTemporaryName(name, prefix))
      Platform::removeUnheldFile((folder + "/" + name).c_str()); // a live writer's file stays
}

bool ReplacingFileStream::copyWhole(FileStream& from, FileStream& to)
{
  const U32 size = from.getStreamSize();
  std::vector<U8> block(64 * 1024);
  if (!from.setPosition(0))
    return false;
  for (U32 done = 0; done < size;) {
    const U32 count = size - done < U32(block.size()) ? size - done : U32(block.size());
    if (!from.read(count, block.data())) {
      if (mFailure.empty())
        mFailure = *from.getErrorText() ? from.getErrorText() : "the old file could not be read";
      return false;
    }
    if (!to.write(count, block.data()))
      return false;
    done += count;
  }
  return true;
}

bool ReplacingFileStream::moveAppendToTemporary()
{
  // What was appended so far goes to the file, then the whole file to a temporary copy; the target is cut back
  // to what it held, so the change is the copy's alone from here on.
  if (!mFile->flush()) {
    fail(mFile->getErrorText());
    return false;
  }
  const U32 position = mFile->getPosition();
  auto temporary = std::make_unique<FileStream>();
  FileStream whole;
  if (!createTemporary(*temporary)) {
    const std::string why = mFailure;
    mFailure.clear();
    fail(why.c_str());
    return false;
  }
  if (!whole.open(mTarget.c_str(), FileStream::Read) || !copyWhole(whole, *temporary)) {
    const std::string why = !mFailure.empty() ? mFailure : *temporary->getErrorText() ? temporary->getErrorText()
                                                                                       : whole.getErrorText();
    mFailure.clear();
    temporary->close();
    Platform::fileDelete(mTemporary.c_str());
    mTemporary.clear();
    fail(why.c_str());
    return false;
  }
  whole.close();
  mFile->setSize(mOldSize);
  mFile->close();
  mFile = std::move(temporary);
  return mFile->setPosition(position);
}

void ReplacingFileStream::dropTemporary()
{
  mFile->close();
  if (!mTemporary.empty())
    Platform::fileDelete(mTemporary.c_str());
  mTemporary.clear();
}

bool ReplacingFileStream::commit()
{
  if (!mOpen)
    return false;
  mOpen = false;
  const bool replacing = usesTemporary();
  if (!mFailed && !mFile->flush())
    fail(mFile->getErrorText());
  // Waiting for the disk orders the new bytes before the rename, so that a power cut leaves the old file or the
  // whole new one. An append to the target itself has no rename to order.
  if (!mFailed && replacing && !(mFlags & NoSync) && !mFile->sync())
    fail(mFile->getErrorText());
  if (mFailed && !replacing && mTargetWasThere)
    mFile->setSize(mOldSize);
  if (!mFile->close() && !mFailed)
    fail(mFile->getErrorText());
  if (!mFailed && replacing && !Platform::fileReplace(mTemporary.c_str(), mTarget.c_str()))
    fail("the new file could not take the old one's place");

  if (mFailed) {
    if (replacing)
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
  if (!usesTemporary()) {
    if (mTargetWasThere)
      mFile->setSize(mOldSize);
    mFile->close();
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
  if (!mFile->flush()) {
    fail(mFile->getErrorText());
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
  const bool ok = mFile->read(count, destination);
  setStatus(mFailed ? IOError : mFile->getStatus());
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
  if (U64(mFile->getPosition()) + count > kLargestStreamSize) {
    fail("it would grow to 4 GiB or more, larger than a stream can hold");
    return false;
  }
  if (!mFile->write(count, source)) {
    fail(mFile->getErrorText());
    return false;
  }
  setStatus(mFile->getStatus());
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
  return mOpen ? mFile->getPosition() : 0;
}

bool ReplacingFileStream::setPosition(U32 position)
{
  if (!mOpen)
    return false;
  // Moving back into what an appended file held before: the change goes on in a copy, so that a failure still
  // leaves the file as it was.
  if (mMode == Append && !usesTemporary() && position < mOldSize && (mFailed || !moveAppendToTemporary()))
    return false;
  const bool ok = mFile->setPosition(position);
  // A move writes back what is buffered: a failure there is a failed write.
  if (!ok)
    fail(mFile->getErrorText());
  else
    setStatus(mFile->getStatus());
  return ok;
}

U32 ReplacingFileStream::getStreamSize()
{
  return mOpen ? mFile->getStreamSize() : 0;
}
