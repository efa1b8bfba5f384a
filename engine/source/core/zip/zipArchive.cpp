/*
 * Reads and saves zip archives. The directory at the end of the archive becomes a tree of entries
 * for path lookups, with a flat list of the files beside it for saving. A reader is a chain of
 * filters over a file handle or temporary file: decryption where needed, then the decompressor
 * registered for the entry's method. A writer is a chain of byte counter, compressor and temporary
 * file, which closeFile turns into a finished entry. The archive itself is written only by
 * closeArchive, so a stream from openFile has to go through closeFile before that.
 */
#include "core/zip/zipArchive.h"

#include "console/console.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "core/resizeStream.h"
#include "core/zip/zipStreams.h"
#include "platform/platformFiles.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace Zip {

namespace {

// The copy is made with strdup, so whoever holds it releases it with std::free, as the setters and
// destructors below do. Null stays null.
char* copyText(const char* text)
{
  return text ? strdup(text) : nullptr;
}

/// Reads length bytes into a new NUL-terminated buffer.
bool readText(Stream* stream, U32 length, char*& out)
{
  // The extra byte holds the terminator, so a length of 0 gives an empty string rather than null
  // and does not touch the stream. The old text in out is released only after the new one has been
  // read; a failed read leaves out as it was.
  char* text = static_cast<char*>(std::malloc(length + 1));
  if (length && !stream->read(length, text))
  {
    std::free(text);
    return false;
  }
  text[length] = 0;
  std::free(out);
  out = text;
  return true;
}

// Zip length fields are 16 bits wide: a text of 70000 characters counts as 65535, and the writers
// then put out only that many bytes of it. Null counts as 0.
U16 textLength(const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  return U16(length > 0xFFFF ? 0xFFFF : length);
}

} // namespace

// ---- local header ------------------------------------------------------------------------------------------------

FileHeader::FileHeader() : mHeaderSig(Signature) {}

FileHeader::FileHeader(const FileHeader& other)
{
  *this = other;
}

FileHeader& FileHeader::operator=(const FileHeader& other)
{
  if (this == &other)
    return *this;
  mHeaderSig = other.mHeaderSig;
  mExtractVer = other.mExtractVer;
  mFlags = other.mFlags;
  mCompressMethod = other.mCompressMethod;
  mModTime = other.mModTime;
  mModDate = other.mModDate;
  mCRC32 = other.mCRC32;
  mCompressedSize = other.mCompressedSize;
  mUncompressedSize = other.mUncompressedSize;
  // The name gets a buffer of its own, so that both objects can free theirs.
  setFileName(other.mFilename);
  return *this;
}

FileHeader::~FileHeader()
{
  std::free(mFilename);
}

void FileHeader::setFileName(const char* name)
{
  // Copied before the old name is freed, so that passing the object's own mFilename works.
  char* copy = copyText(name);
  std::free(mFilename);
  mFilename = copy;
}

// Success leaves the stream on the first byte of the entry's data, which openEntryForRead and
// copyUnchangedEntry rely on. After a false result the fields may be partly filled.
bool FileHeader::read(Stream* stream)
{
  U32 signature = 0;
  if (!stream->read(signature) || signature != Signature)
    return false;
  mHeaderSig = signature;
  U16 nameLength = 0, extraLength = 0;
  if (!stream->read(mExtractVer) || !stream->read(mFlags) || !stream->read(mCompressMethod) ||
      !stream->read(mModTime) || !stream->read(mModDate) || !stream->read(mCRC32) ||
      !stream->read(mCompressedSize) || !stream->read(mUncompressedSize) || !stream->read(nameLength) ||
      !stream->read(extraLength))
    return false;
  if (!readText(stream, nameLength, mFilename))
    return false;
  // No extra field is understood: skip the area, checking each field's header on the way.
  const U32 end = stream->getPosition() + extraLength;
  // Each field has a 4-byte header and its own data. With an extraLength of 9 and one field of
  // size 5, the first pass lands exactly on end.
  while (stream->getPosition() < end)
  {
    U16 id = 0, size = 0;
    if (!stream->read(id) || !stream->read(size))
      return false;
    if (!stream->setPosition(stream->getPosition() + size))
      return false;
  }
  // A field that claims more than the area holds, or a few odd bytes at its tail, carries the
  // position past end. The stream is then put back to end, where the data starts.
  return stream->getPosition() == end || stream->setPosition(end);
}

// The extra length is written as 0, in keeping with read(), which does not retain that area.
// textLength supplies both the length field and the number of name bytes, so the two agree even
// for a name that is cut.
bool FileHeader::write(Stream* stream)
{
  mHeaderSig = Signature;
  return stream->write(mHeaderSig) && stream->write(mExtractVer) && stream->write(mFlags) &&
         stream->write(mCompressMethod) && stream->write(mModTime) && stream->write(mModDate) &&
         stream->write(mCRC32) && stream->write(mCompressedSize) && stream->write(mUncompressedSize) &&
         stream->write(textLength(mFilename)) && stream->write(U16(0)) &&
         (!textLength(mFilename) || stream->write(textLength(mFilename), mFilename));
}

// ---- central directory record ------------------------------------------------------------------------------------

CentralDir::CentralDir()
{
  // The base constructor has just stored the local header's signature; a directory record carries
  // a different one.
  mHeaderSig = Signature;
  mExtractVer = 0;
}

CentralDir::CentralDir(const CentralDir& other) : FileHeader(other)
{
  *this = other;
}

CentralDir& CentralDir::operator=(const CentralDir& other)
{
  if (this == &other)
    return *this;
  FileHeader::operator=(other);
  mVersionMadeBy = other.mVersionMadeBy;
  mDiskNumStart = other.mDiskNumStart;
  mInternalFileAttr = other.mInternalFileAttr;
  mExternalFileAttr = other.mExternalFileAttr;
  mLocalHeadOffset = other.mLocalHeadOffset;
  mInternalFlags = other.mInternalFlags;
  setComment(other.mFileComment);
  return *this;
}

CentralDir::~CentralDir()
{
  std::free(mFileComment);
}

void CentralDir::setComment(const char* comment)
{
  char* copy = copyText(comment);
  std::free(mFileComment);
  mFileComment = copy;
}

// Directory records follow each other without gaps. The read therefore has to end exactly behind
// the comment, because readCentralDirectory starts the next record from there without seeking.
bool CentralDir::read(Stream* stream)
{
  U32 signature = 0;
  if (!stream->read(signature) || signature != Signature)
    return false;
  mHeaderSig = signature;
  U16 nameLength = 0, extraLength = 0, commentLength = 0;
  if (!stream->read(mVersionMadeBy) || !stream->read(mExtractVer) || !stream->read(mFlags) ||
      !stream->read(mCompressMethod) || !stream->read(mModTime) || !stream->read(mModDate) ||
      !stream->read(mCRC32) || !stream->read(mCompressedSize) || !stream->read(mUncompressedSize) ||
      !stream->read(nameLength) || !stream->read(extraLength) || !stream->read(commentLength) ||
      !stream->read(mDiskNumStart) || !stream->read(mInternalFileAttr) || !stream->read(mExternalFileAttr) ||
      !stream->read(mLocalHeadOffset))
    return false;
  if (!readText(stream, nameLength, mFilename))
    return false;
  if (extraLength && !stream->setPosition(stream->getPosition() + extraLength))
    return false;
  if (!readText(stream, commentLength, mFileComment))
    return false;
  // An empty file can be marked as compressed and yet have no compressed bytes at all. Treated as
  // stored, it passes fitsArchive (0 equals 0) and opens as an empty window instead of starting a
  // decompressor without input.
  if (mCompressMethod != 0 && mCompressedSize == 0 && mUncompressedSize == 0)
    mCompressMethod = 0;
  return true;
}

bool CentralDir::write(Stream* stream)
{
  mHeaderSig = Signature;
  // The lengths go into the fixed part of the record and later decide how many bytes of name and
  // comment follow it, so each is worked out once and used in both places.
  const U16 nameLength = textLength(mFilename);
  const U16 commentLength = textLength(mFileComment);
  return stream->write(mHeaderSig) && stream->write(mVersionMadeBy) && stream->write(mExtractVer) &&
         stream->write(mFlags) && stream->write(mCompressMethod) && stream->write(mModTime) &&
         stream->write(mModDate) && stream->write(mCRC32) && stream->write(mCompressedSize) &&
         stream->write(mUncompressedSize) && stream->write(nameLength) && stream->write(U16(0)) &&
         stream->write(commentLength) && stream->write(mDiskNumStart) && stream->write(mInternalFileAttr) &&
         stream->write(mExternalFileAttr) && stream->write(mLocalHeadOffset) &&
         (!nameLength || stream->write(nameLength, mFilename)) &&
         (!commentLength || stream->write(commentLength, mFileComment));
}

// ---- end of central directory ------------------------------------------------------------------------------------

EndOfCentralDir::~EndOfCentralDir()
{
  std::free(mZipComment);
}

// On success the stream stands on the record's signature, ready for read(). If the search finds
// nothing, the stream goes back to where it was.
bool EndOfCentralDir::findInStream(Stream* stream)
{
  const U32 size = stream->getStreamSize();
  const U32 start = stream->getPosition();
  if (size < BaseSize)
    return false;
  // Walk back from the last place a record can start. The last signature whose comment length ends exactly at
  // the end of the stream is the record; a signature inside a comment or inside entry data is passed over.
  const U32 lowest = size - BaseSize > 0xFFFF ? size - BaseSize - 0xFFFF : 0;
  // Testing before the decrement makes p start at size - BaseSize and still visit lowest itself,
  // even when that is 0.
  for (U32 p = size - BaseSize + 1; p-- > lowest;)
  {
    U32 signature = 0;
    U16 commentLength = 0;
    if (!stream->setPosition(p) || !stream->read(signature))
      break;
    if (signature != Signature)
      continue;
    // The comment length closes the fixed part of the record: a 4-byte signature, four 2-byte
    // fields and two 4-byte fields come before it, 20 bytes together.
    if (!stream->setPosition(p + 20) || !stream->read(commentLength))
      break;
    if (p + BaseSize + commentLength == size)
      return stream->setPosition(p);
  }
  stream->setPosition(start);
  return false;
}

bool EndOfCentralDir::read(Stream* stream)
{
  U32 signature = 0;
  if (!stream->read(signature) || signature != Signature)
    return false;
  mHeaderSig = signature;
  if (!stream->read(mDiskNum) || !stream->read(mStartCDDiskNum) || !stream->read(mNumEntriesInThisCD) ||
      !stream->read(mTotalEntriesInCD) || !stream->read(mCDSize) || !stream->read(mCDOffset) ||
      !stream->read(mCommentSize))
    return false;
  return readText(stream, mCommentSize, mZipComment);
}

bool EndOfCentralDir::write(Stream* stream)
{
  mHeaderSig = Signature;
  // Worked out anew from the text, so that the length field matches the bytes written after it.
  mCommentSize = textLength(mZipComment);
  return stream->write(mHeaderSig) && stream->write(mDiskNum) && stream->write(mStartCDDiskNum) &&
         stream->write(mNumEntriesInThisCD) && stream->write(mTotalEntriesInCD) && stream->write(mCDSize) &&
         stream->write(mCDOffset) && stream->write(mCommentSize) &&
         (!mCommentSize || stream->write(mCommentSize, mZipComment));
}

void EndOfCentralDir::setComment(U32 length, const char* comment)
{
  std::free(mZipComment);
  mZipComment = nullptr;
  mCommentSize = 0;
  if (!comment || !length)
    return;
  // The record stores the comment length in 16 bits, so anything longer is cut.
  if (length > 0xFFFF)
    length = 0xFFFF;
  // The text is copied by length and gets its own terminator, so the caller's buffer does not need
  // one.
  mZipComment = static_cast<char*>(std::malloc(length + 1));
  std::memcpy(mZipComment, comment, length);
  mZipComment[length] = 0;
  mCommentSize = U16(length);
}

void EndOfCentralDir::setComment(const char* comment)
{
  setComment(comment ? U32(std::strlen(comment)) : 0, comment);
}

// ---- compressors -------------------------------------------------------------------------------------------------

namespace {
// A static inside a function is created on first use. Compressors are global objects that register
// from their constructors, and this way the list exists however early one of them runs.
Compressor*& compressorList()
{
  static Compressor* list = nullptr;
  return list;
}

/// Passes written bytes straight through to the inner stream.
class PassThroughWStream : public FilterStream
{
public:
  bool attachStream(Stream* stream) override
  {
    mStream = stream;
    setStatus(Ok);
    return stream != nullptr;
  }
  void detachStream() override
  {
    mStream = nullptr;
    setStatus(Closed);
  }
  Stream* getStream() override { return mStream; }
  using Stream::read;
  using Stream::write;
  bool write(U32 count, const void* source) override { return mStream && mStream->write(count, source); }

private:
  Stream* mStream = nullptr;
};

class CompressorStored : public Compressor
{
public:
  CompressorStored() : Compressor(0, "Stored") {}
  Stream* createReadStream(const CentralDir* record, Stream* source) override
  {
    auto* stream = new ResizeFilterStream;
    // The window covers mCompressedSize bytes from the source's current position, so the source
    // must already stand on the entry's data when this is called.
    if (!stream->attachStream(source) || !stream->setStreamOffset(source->getPosition(), record->mCompressedSize))
    {
      delete stream;
      return nullptr;
    }
    return stream;
  }
  Stream* createWriteStream(const CentralDir*, Stream* destination) override
  {
    auto* stream = new PassThroughWStream;
    stream->attachStream(destination);
    return stream;
  }
};

class CompressorDeflate : public Compressor
{
public:
  CompressorDeflate() : Compressor(8, "Deflate") {}
  Stream* createReadStream(const CentralDir* record, Stream* source) override
  {
    auto* stream = new ZipSubRStream;
    if (!stream->attachStream(source))
    {
      delete stream;
      return nullptr;
    }
    // Deflate data does not announce its unpacked length, so the reader is given the one from the
    // directory record.
    stream->setUncompressedSize(record->mUncompressedSize);
    return stream;
  }
  Stream* createWriteStream(const CentralDir*, Stream* destination) override
  {
    auto* stream = new ZipSubWStream;
    if (!stream->attachStream(destination))
    {
      delete stream;
      return nullptr;
    }
    return stream;
  }
};

CompressorStored gStoredCompressor;
CompressorDeflate gDeflateCompressor;
} // namespace

// Puts the new compressor at the head of the list: mNext takes the old head before the list is
// pointed at this object. If two are registered for one method, findCompressor returns the later
// one. Nothing here takes a compressor off the list again, so it has to live as long as lookups
// are made.
Compressor::Compressor(S32 method, const char* name) : mNext(compressorList()), mMethod(method), mName(name)
{
  compressorList() = this;
}

Compressor* Compressor::findCompressor(S32 method)
{
  for (Compressor* c = compressorList(); c; c = c->mNext)
    if (c->mMethod == method)
      return c;
  return nullptr;
}

// ---- temporary entry streams and the counting filter -------------------------------------------------------------

bool ZipTempStream::openTemp()
{
  closeTemp();
  const char* name = Platform::getTemporaryFileName();
  if (!name)
    return false;
  // The stream keeps only a pointer to its name. Interning gives it text that outlasts the buffer
  // the platform call returned.
  mFilename = StringTable::insert(name, true);
  mDeleteOnClose = true;
  // If the file cannot be opened it is removed and both fields are reset, which leaves closeTemp
  // nothing to delete later.
  if (!open(mFilename, ReadWrite))
  {
    Platform::fileDelete(mFilename);
    mDeleteOnClose = false;
    mFilename = nullptr;
    return false;
  }
  return true;
}

// Entries let go of their file handle between uses, so a closed stream is first reopened by name.
// That works until closeTemp clears mFilename. The stream then stands at the first compressed
// byte.
bool ZipTempStream::rewind()
{
  if (getStatus() == Closed && (!mFilename || !open(mFilename, ReadWrite)))
    return false;
  return setPosition(0);
}

void ZipTempStream::closeTemp()
{
  // Closed before it is deleted, since Windows does not normally delete a file that is still open.
  close();
  if (mDeleteOnClose && mFilename)
    Platform::fileDelete(mFilename);
  mDeleteOnClose = false;
  mFilename = nullptr;
}

// Attaching restarts the size and CRC in the record from zero. A record whose values are still
// needed must therefore not be given to this filter; extractFile passes a scratch one.
bool ZipStatFilter::attachStream(Stream* stream)
{
  if (!stream || !mCD)
    return false;
  mStream = stream;
  mCD->mUncompressedSize = 0;
  mCD->mCRC32 = 0;
  setStatus(Ok);
  return true;
}

void ZipStatFilter::detachStream()
{
  // The running value is kept in its final (inverted) form, so nothing is left to do but let go.
  mStream = nullptr;
  setStatus(Closed);
}

bool ZipStatFilter::read(U32 count, void* destination)
{
  if (!mStream)
    return false;
  const U32 before = mStream->getPosition();
  const bool ok = mStream->read(count, destination);
  setStatus(mStream->getStatus());
  if (ok)
  {
    // A filtered stream may deliver fewer bytes than asked at its end; count what really arrived when the
    // position tells, else the whole request.
    U32 got = count;
    const U32 after = mStream->getPosition();
    if (after >= before && after - before < count)
      got = after - before;
    mCD->mUncompressedSize += got;
    mCD->mCRC32 = U32(crc32(mCD->mCRC32, static_cast<const Bytef*>(destination), got));
  }
  return ok;
}

// The filter sits above the compressor in a writer's chain, so the size and CRC it gathers are
// those of the uncompressed data, as the zip headers require.
bool ZipStatFilter::write(U32 count, const void* source)
{
  if (!mStream)
    return false;
  const bool ok = mStream->write(count, source);
  setStatus(mStream->getStatus());
  if (ok)
  {
    mCD->mUncompressedSize += count;
    // zlib's crc32 continues from its previous result, with 0 as the starting value, so the pieces
    // add up to the CRC of the whole data however they were split.
    mCD->mCRC32 = U32(crc32(mCD->mCRC32, static_cast<const Bytef*>(source), count));
  }
  return ok;
}

// ---- the archive -------------------------------------------------------------------------------------------------

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
  closeArchive();
}

bool ZipArchive::isVerbose()
{
  return Con::getBoolVariable("$Pref::Zip::Verbose", false);
}

// Prints only when the verbose preference is set; failures that should be seen regardless call
// Con::errorf directly. Text beyond the buffer is cut.
void ZipArchive::errorf(const char* fmt, ...)
{
  if (!isVerbose())
    return;
  char buffer[2048];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof(buffer), fmt, args);
  va_end(args);
  // The finished message is passed as an argument, so a percent sign in a file name is not taken
  // for a format code.
  Con::errorf("%s", buffer);
}

// Frees the node and everything below it, but does not unlink the node from its parent or from
// mEntries. Callers clear those themselves, as dropEntry and closeArchive do.
void ZipArchive::deleteTree(ZipEntry* node)
{
  if (!node)
    return;
  for (ZipEntry* child : node->mChildren)
    deleteTree(child);
  delete node;
}

bool ZipArchive::openArchive(const char* path, AccessMode mode)
{
  if (mode != Read && mode != Write && mode != ReadWrite)
    return false;
  // Closing can still save the previous archive under its own name, so it must happen before
  // mFilename changes.
  closeArchive();
  if (!path || !*path)
    return false;
  mFilename = strdup(path);
  // Write starts an empty archive and ReadWrite may start from a missing file: neither touches the file on
  // disk until the archive is closed, when the new content is written beside it and renamed over it.
  if (mode == Write || (mode == ReadWrite && !Platform::isFile(path)))
  {
    mMode = mode;
    mRoot = new ZipEntry;
    mRoot->mName = StringTable::insert("", true);
    mRoot->mIsDirectory = true;
    return true;
  }
  mDiskStream = new FileStream;
  // mRoot is still null at this point, so closeArchive only releases things here and writes
  // nothing.
  if (!mDiskStream->open(path, FileStream::Read))
  {
    closeArchive();
    return false;
  }
  if (!openArchive(mDiskStream, mode))
  {
    closeArchive();
    return false;
  }
  return true;
}

// The stream remains the caller's property: closeArchive drops its pointer to it and deletes only
// mDiskStream. It has to stay valid until then, because entries are read from it on demand.
bool ZipArchive::openArchive(Stream* stream, AccessMode mode)
{
  if (mode != Read && mode != Write && mode != ReadWrite)
    return false;
  mStream = stream;
  mMode = mode;
  if (mode == Write)
  {
    deleteTree(mRoot);
    mEntries.clear();
    mRoot = new ZipEntry;
    mRoot->mName = StringTable::insert("", true);
    mRoot->mIsDirectory = true;
    return true;
  }
  const bool ok = readCentralDirectory();
  return mode == ReadWrite ? true : ok;
}

// Saving comes first because it needs the tree, the temporary files and the old archive's stream.
// All of that is released afterwards whether or not saving worked, and the result tells which it
// was. An archive opened with Read is not written.
bool ZipArchive::closeArchive()
{
  bool ok = true;
  if (mRoot && (mMode == Write || mMode == ReadWrite))
  {
    if (mFilename)
    {
      // Write the new archive beside the old one and rename it into place once all of it is written: at every
      // moment the name holds either the old archive or the complete new one.
      // (The resource manager learns of the archive at its next scan, as of any archive.)
      ReplacingFileStream output;
      ok = output.open(mFilename, ReplacingFileStream::Replace, ReplacingFileStream::Unlisted);
      if (ok && writeArchiveFile(&output))
      {
        // Windows does not normally replace a file that is still open, so the handle on the old
        // archive goes before commit. Everything needed from it has been copied by now.
        delete mDiskStream;
        mDiskStream = nullptr;
        mStream = nullptr;
        ok = output.commit();
      }
      else
      {
        output.discard();
        ok = false;
      }
    }
    else if (mStream && mMode == Write)
      ok = writeArchiveFile(mStream);
  }
  for (ZipTempStream* temp : mTempFiles)
    delete temp;
  mTempFiles.clear();
  delete mDiskStream;
  mDiskStream = nullptr;
  mStream = nullptr;
  std::free(mFilename);
  mFilename = nullptr;
  deleteTree(mRoot);
  mRoot = nullptr;
  mEntries.clear();
  // Cleared only after saving: until then it holds the comment read from the old archive, which
  // writeArchiveFile carries over to the new one.
  mEOCD.setComment(nullptr);
  return ok;
}

// Rebuilds the tree from the stream. The root exists afterwards even when the result is false, and
// entries read before an error stay in the tree.
bool ZipArchive::readCentralDirectory()
{
  mEntries.clear();
  deleteTree(mRoot);
  mRoot = new ZipEntry;
  mRoot->mName = StringTable::insert("", true);
  mRoot->mIsDirectory = true;

  if (!mStream || !mEOCD.findInStream(mStream) || !mEOCD.read(mStream))
    return false;
  if (mEOCD.mDiskNum != mEOCD.mStartCDDiskNum || mEOCD.mNumEntriesInThisCD != mEOCD.mTotalEntriesInCD)
  {
    errorf("ZipArchive::readCentralDirectory - %s: Zips that span multiple disks are not supported.", getFilename());
    return false;
  }
  const U32 archiveSize = mStream->getStreamSize();
  if (mEOCD.mCDOffset > archiveSize || !mStream->setPosition(mEOCD.mCDOffset))
    return false;
  for (U32 i = 0; i < mEOCD.mNumEntriesInThisCD; ++i)
  {
    ZipEntry* entry = new ZipEntry;
    if (!entry->mCD.read(mStream))
    {
      delete entry;
      errorf("ZipArchive::readCentralDirectory - %s: Error reading central directory.", getFilename());
      return false;
    }
    if (!fitsArchive(entry->mCD, archiveSize))
    {
      // Everything read later (buffers sized by the entry, CRCs, copies) trusts these numbers.
      Con::errorf("ZipArchive::readCentralDirectory - %s: %s declares sizes or an offset the archive cannot hold; "
                  "the entry is left out.", getFilename(), entry->mCD.mFilename ? entry->mCD.mFilename : "");
      delete entry;
      continue;
    }
    // False means either a folder record, whose nodes now exist, or a clash between a file and a
    // folder of one name. In both cases the tree has not taken the entry, so it is freed here.
    if (!addEntryToTree(entry))
      delete entry;
  }
  return true;
}

bool ZipArchive::fitsArchive(const CentralDir& record, U32 archiveSize)
{
  // The local header (30 bytes at least) and the stored data lie inside the archive.
  constexpr U32 LocalHeaderSize = 30;
  // Each subtraction comes after the check that keeps it from wrapping. In an archive of 1000
  // bytes, a header at 900 leaves 100 bytes, of which at most 70 can be data.
  if (record.mLocalHeadOffset > archiveSize || archiveSize - record.mLocalHeadOffset < LocalHeaderSize)
    return false;
  if (record.mCompressedSize > archiveSize - record.mLocalHeadOffset - LocalHeaderSize)
    return false;
  const bool encrypted = (record.mFlags & FileHeader::FlagEncrypted) != 0;
  const U64 data = U64(record.mCompressedSize) - (encrypted ? 12u : 0u);
  switch (record.mCompressMethod)
  {
  case 0:
    // stored: the data is the file (after the 12-byte encryption header)
    return (!encrypted || record.mCompressedSize >= 12) && U64(record.mUncompressedSize) == data;
  // 100 bytes of unencrypted deflate data may thus declare up to 104232 bytes of output. The
  // product is formed in 64 bits because 1032 times a 32-bit size can exceed 32 bits.
  case 8:
    // deflated: one byte of deflate data never stands for more than 1032 bytes (a 258-byte match per two bits)
    return U64(record.mUncompressedSize) <= data * 1032 + 1032;
  default:
    // other methods are refused when the entry is opened
    return true;
  }
}

// On true the tree owns the entry; on false the caller still does. Missing folders are created on
// the way: "a/b/c.txt" gives folder nodes a and b and the leaf c.txt. Folder nodes do not go into
// mEntries, the list that saving walks.
bool ZipArchive::addEntryToTree(ZipEntry* entry)
{
  char name[1024];
  std::snprintf(name, sizeof(name), "%s", entry->mCD.mFilename ? entry->mCD.mFilename : "");
  Platform::forwardslash(name);

  ZipEntry* node = mRoot;
  char* component = name;
  for (char* slash = std::strchr(component, '/'); slash; slash = std::strchr(component, '/'))
  {
    *slash = 0;
    // Interned names with equal text share one pointer, so nodes are matched by comparing
    // pointers, here and in findZipEntry.
    StringTableEntry part = StringTable::insert(component, true);
    ZipEntry* child = nullptr;
    for (ZipEntry* c : node->mChildren)
      if (c->mName == part)
        child = c;
    if (!child)
    {
      child = new ZipEntry;
      child->mParent = node;
      child->mName = part;
      child->mIsDirectory = true;
      // The current slash is replaced by a terminator at this moment, so name holds the path from
      // the root to this folder, such as "a/b".
      child->mCD.setFileName(name);
      node->mChildren.push_back(child);
    }
    else if (!child->mIsDirectory)
      return false; // a file of that name is already there
    *slash = '/';
    node = child;
    component = slash + 1;
  }
  if (!*component)
    return false; // a directory record: its nodes exist now

  StringTableEntry leaf = StringTable::insert(component, true);
  for (U32 i = 0; i < node->mChildren.size(); ++i)
  {
    ZipEntry* c = node->mChildren[i];
    if (c->mName == leaf)
    {
      if (c->mIsDirectory)
        return false;
      // A later record of the same name replaces the earlier one.
      dropEntry(c);
      // dropEntry has just removed c from the list this loop walks, so the loop must not go on.
      break;
    }
  }
  entry->mIsDirectory = false;
  entry->mName = leaf;
  entry->mParent = node;
  node->mChildren.push_back(entry);
  mEntries.push_back(entry);
  return true;
}

// Finds files and folders alike, so callers that need a file check mIsDirectory. A slash at the
// end is accepted: "a/b/" gives the same node as "a/b".
ZipArchive::ZipEntry* ZipArchive::findZipEntry(const char* path)
{
  if (!mRoot || !path)
    return nullptr;
  char name[1024];
  std::snprintf(name, sizeof(name), "%s", path);
  Platform::forwardslash(name);
  ZipEntry* node = mRoot;
  char* component = name;
  for (;;)
  {
    char* slash = std::strchr(component, '/');
    if (slash)
      *slash = 0;
    StringTableEntry part = StringTable::lookup(component, true);
    ZipEntry* found = nullptr;
    // A null part means the text was never interned. No node can have that name then, since node
    // names come from StringTable::insert.
    if (part)
      for (ZipEntry* c : node->mChildren)
        if (c->mName == part)
          found = c;
    if (!found)
      return nullptr;
    node = found;
    if (!slash)
      return node;
    component = slash + 1;
    if (!*component)
      return node;
  }
}

CentralDir* ZipArchive::findFileInfo(const char* path)
{
  ZipEntry* entry = findZipEntry(path);
  return entry ? &entry->mCD : nullptr;
}

// Matches by address. A record lives inside its separately allocated ZipEntry, so its address
// stays the same while the entry exists, even when mEntries grows.
ZipTempStream* ZipArchive::findTempStream(CentralDir* record)
{
  for (ZipTempStream* temp : mTempFiles)
    if (temp->getCentralDir() == record)
      return temp;
  return nullptr;
}

// Builds the chain from the bottom up: a temporary file for new data or a handle on the archive,
// then decryption, then the decompressor. The caller gives the returned top of the chain to
// closeFile, which takes it apart.
Stream* ZipArchive::openEntryForRead(CentralDir* record)
{
  if (!record || (mMode != Read && mMode != ReadWrite))
    return nullptr;
  // A deleted entry stays in the tree until the archive is closed, and an entry being written has
  // no complete data yet.
  if (record->mInternalFlags & (CentralDir::Deleted | CentralDir::OpenForWrite))
    return nullptr;

  Stream* source = nullptr;
  // The reader's own handle on an archive opened from a file; it goes with the reader on every way out.
  ZipEntryFileStream* ownFile = nullptr;
  auto fail = [&ownFile]() -> Stream* {
    delete ownFile;
    return nullptr;
  };
  FileHeader local;
  if (record->mInternalFlags & CentralDir::NewData)
  {
    ZipTempStream* temp = findTempStream(record);
    if (!temp)
    {
      errorf("ZipArchive::openFile - %s: %s is dirty, but no temporary file found?", getFilename(),
             record->mFilename);
      return nullptr;
    }
    if (!temp->rewind())
    {
      errorf("ZipArchive::openFile - %s: %s is dirty, but could not rewind temporary file?", getFilename(),
             record->mFilename);
      return nullptr;
    }
    source = temp;
  }
  else
  {
    Stream* base = mStream;
    if (mDiskStream && mFilename)
    {
      ownFile = new ZipEntryFileStream;
      if (ownFile->open(mFilename, FileStream::Read))
        base = ownFile;
      else
      {
        // Out of file handles: the shared stream still serves, each reader keeping its own place in it.
        delete ownFile;
        ownFile = nullptr;
      }
    }
    if (!base || !base->setPosition(record->mLocalHeadOffset))
    {
      errorf("ZipArchive::openFile - %s: Could not locate local header for file %s", getFilename(),
             record->mFilename);
      return fail();
    }
    // Afterwards base stands on the entry's data. That place cannot be computed from the directory
    // record, because the local header has name and extra lengths of its own.
    if (!local.read(base))
    {
      errorf("ZipArchive::openFile - %s: Could not read local header for file %s", getFilename(),
             record->mFilename);
      return fail();
    }
    source = base;
  }

  if (record->mFlags & FileHeader::FlagEncrypted)
  {
    if (record->mCompressMethod == 99)
      Con::errorf("ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this version.",
                  getFilename(), record->mFilename);
    else
    {
      const char* password = getArchivePassword();
      if (!*password)
      {
        Con::errorf("ZipArchive::openFile - %s: File %s is encrypted, but no archive password is set.",
                    getFilename(), record->mFilename);
        return fail();
      }
      auto* crypt = new ZipCryptRStream;
      crypt->initKeys(password);
      // The compressed size includes the encryption header, so the end is counted from the first
      // byte behind the local header.
      crypt->setEndPosition(source->getPosition() + record->mCompressedSize);
      // The last header byte repeats the top byte of the CRC (of the time when sizes follow the data).
      const bool descriptor = (local.mFlags & FileHeader::FlagDataDescriptor) != 0;
      // With a CRC of 0x12345678 the expected byte is 0x12; with a data descriptor and a time of
      // 0xA3C4 it is 0xA3.
      crypt->setCheckByte(descriptor ? S32(local.mModTime >> 8) : S32(record->mCRC32 >> 24));
      if (!crypt->attachStream(source))
      {
        delete crypt;
        return fail();
      }
      if (crypt->checkFailed())
      {
        Con::errorf("ZipArchive::openFile - %s: Wrong archive password for file %s", getFilename(),
                    record->mFilename);
        delete crypt;
        return fail();
      }
      source = crypt;
    }
  }

  Compressor* compressor = Compressor::findCompressor(record->mCompressMethod);
  Stream* stream = compressor ? compressor->createReadStream(record, source) : nullptr;
  if (!stream)
  {
    if (!compressor)
      errorf("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s", getFilename(),
             record->mCompressMethod, record->mFilename);
    // Only a decryption filter made above may be deleted here. The shared stream and the temporary
    // file belong to the archive, and ownFile is left to fail(), so the filter goes before the
    // file beneath it.
    if (source != mStream && source != ownFile && source != findTempStream(record))
      delete source;
    return fail();
  }
  return stream;
}

// Takes an entry out of everything that points to it (temporary file, mEntries, the parent's
// children) and then frees it with whatever lies below it. Pointers to the entry or its record are
// invalid afterwards.
void ZipArchive::dropEntry(ZipEntry* entry)
{
  if (!entry || entry == mRoot)
    return;
  // Handled while the entry still exists, since the temporary stream is found by the address of
  // the entry's record.
  if (ZipTempStream* temp = findTempStream(&entry->mCD))
  {
    for (U32 i = 0; i < mTempFiles.size(); ++i)
      if (mTempFiles[i] == temp)
      {
        mTempFiles.erase(i);
        break;
      }
    delete temp;
  }
  for (U32 i = 0; i < mEntries.size(); ++i)
    if (mEntries[i] == entry)
    {
      mEntries.erase(i);
      break;
    }
  if (entry->mParent)
  {
    Vector<ZipEntry*>& siblings = entry->mParent->mChildren;
    for (U32 i = 0; i < siblings.size(); ++i)
      if (siblings[i] == entry)
      {
        siblings.erase(i);
        break;
      }
  }
  deleteTree(entry);
}

// Adds a new entry to the tree at once and returns the top of its writing chain: counter, then
// compressor, then temporary file. The temporary file does not join mTempFiles until closeFile has
// finished the entry.
Stream* ZipArchive::openEntryForWrite(const char* path, Compressor* compressor)
{
  if (!compressor)
    return nullptr;
  ZipEntry* entry = new ZipEntry;
  entry->mCD.setFileName(path);
  if (!addEntryToTree(entry))
  {
    delete entry;
    return nullptr;
  }
  auto* temp = new ZipTempStream(&entry->mCD);
  Stream* compressed = temp->openTemp() ? compressor->createWriteStream(&entry->mCD, temp) : nullptr;
  if (!compressed)
  {
    // Leave no trace: an entry without data must not be copied as if it were unchanged.
    delete temp;
    dropEntry(entry);
    return nullptr;
  }
  auto* stat = new ZipStatFilter(&entry->mCD);
  stat->attachStream(compressed);
  // While this flag is set, the entry cannot be opened for reading or a second time for writing,
  // and saving passes over it.
  entry->mCD.mInternalFlags |= CentralDir::OpenForWrite;
  entry->mCD.mCompressMethod = U16(compressor->getMethod());
  return stat;
}

Stream* ZipArchive::openFile(const char* path, AccessMode mode)
{
  if (mode == Read)
  {
    ZipEntry* entry = findZipEntry(path);
    return entry && !entry->mIsDirectory ? openEntryForRead(&entry->mCD) : nullptr;
  }
  if (mode == Write)
  {
    // An existing file is dropped together with its temporary data, so writing starts from a fresh
    // record. One still open for writing must be left alone, because its writer holds pointers
    // into the entry.
    if (ZipEntry* entry = findZipEntry(path))
    {
      if (entry->mCD.mInternalFlags & CentralDir::OpenForWrite)
      {
        errorf("ZipArchive::openFile - File %s is already open", path);
        return nullptr;
      }
      if (entry->mIsDirectory)
        return nullptr;
      dropEntry(entry);
    }
    return openEntryForWrite(path, Compressor::findCompressor(8));
  }
  errorf("ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at the same "
         "time.");
  return nullptr;
}

// Takes the chain apart from the top down to the stream that is not a filter; what that stream is
// decides the rest. A null stream passes through every cast as null and nothing happens.
void ZipArchive::closeFile(Stream* stream)
{
  bool failed = false;
  while (FilterStream* filter = dynamic_cast<FilterStream*>(stream))
  {
    // Fetched before detachStream, which makes the filter forget its inner stream.
    Stream* inner = filter->getStream();
    filter->detachStream();
    if (auto* writer = dynamic_cast<ZipSubWStream*>(filter))
      failed = failed || writer->hadError();
    delete filter;
    stream = inner;
  }
  if (auto* ownFile = dynamic_cast<ZipEntryFileStream*>(stream))
  {
    delete ownFile;
    return;
  }
  auto* temp = dynamic_cast<ZipTempStream*>(stream);
  // Readers are done here. The shared archive stream, or a temporary file that was only read,
  // stays with the archive for later use.
  if (!temp || !(temp->getCentralDir()->mInternalFlags & CentralDir::OpenForWrite))
    return;
  CentralDir* record = temp->getCentralDir();
  for (ZipEntry* entry : mEntries)
    if (&entry->mCD == record)
    {
      if (failed)
      {
        Con::errorf("ZipArchive::closeFile - %s: could not write the data of %s", getFilename(), record->mFilename);
        // The temporary stream is not in mTempFiles yet, so dropEntry would not delete it. It also
        // refers to the record inside the entry, so it goes first.
        delete temp;
        dropEntry(entry);
        return;
      }
      break;
    }
  // The temporary file holds nothing but the compressed data, so its length is the entry's
  // compressed size.
  record->mCompressedSize = temp->getStreamSize();
  temp->suspend();
  record->mInternalFlags &= ~U32(CentralDir::OpenForWrite);
  // From here on openEntryForRead and writeArchiveFile take the data from the temporary file
  // instead of the archive.
  record->mInternalFlags |= CentralDir::NewData;
  record->mVersionMadeBy = 14;
  record->mExtractVer = 20;
  const U32 dosTime = currentDosDateTime();
  record->mModTime = U16(dosTime & 0xFFFF);
  record->mModDate = U16(dosTime >> 16);
  mTempFiles.push_back(temp);
}

U32 ZipArchive::currentDosDateTime()
{
  Platform::LocalTime t;
  Platform::getLocalTime(t);
  const U32 year = 1900u + t.year;
  if (year < 1980)
    return (U32(1) << 21) | (U32(1) << 16); // 1980-01-01 00:00, the earliest date the format holds
  // t.month counts from 0 and the day from 1. For 15 March 2024, 13:45:30, the date is 44 * 512 +
  // 3 * 32 + 15 = 0x586F and the time 13 * 2048 + 45 * 32 + 15 = 0x6DAF. Seconds are kept in steps
  // of two.
  const U32 date = (year - 1980) * 512 + (t.month + 1u) * 32 + t.monthday;
  const U32 time = t.hour * 2048u + t.min * 32u + t.sec / 2u;
  return (date << 16) | (time & 0xFFFF);
}

bool ZipArchive::copyUnchangedEntry(ZipEntry* entry, Stream* output)
{
  CentralDir& record = entry->mCD;
  FileHeader local;
  // Reading the local header also moves mStream to the entry's data, where the copy loop below
  // starts.
  if (!mStream || !mStream->setPosition(record.mLocalHeadOffset) || !local.read(mStream))
    return false;
  // The local header is rewritten without extra fields; sizes and CRC come from the directory so that a
  // data descriptor (not copied) is no longer needed.
  local.mFlags &= ~U16(FileHeader::FlagDataDescriptor);
  record.mFlags &= ~U16(FileHeader::FlagDataDescriptor);
  local.mCRC32 = record.mCRC32;
  local.mCompressedSize = record.mCompressedSize;
  local.mUncompressedSize = record.mUncompressedSize;
  // The old offset has been used above and is now replaced by the place in the new archive. The
  // directory written at the end takes it from the record.
  record.mLocalHeadOffset = output->getPosition();
  if (!local.write(output))
    return false;
  U8 buffer[8192];
  // The data is copied as stored, without unpacking. For 20000 bytes the pieces are 8192, 8192 and
  // 3616; an empty entry skips the loop.
  for (U32 left = record.mCompressedSize; left;)
  {
    const U32 piece = left < sizeof(buffer) ? left : U32(sizeof(buffer));
    if (!mStream->read(piece, buffer) || !output->write(piece, buffer))
      return false;
    left -= piece;
  }
  return true;
}

bool ZipArchive::copyNewEntry(ZipTempStream* temp, Stream* output)
{
  CentralDir* record = temp->getCentralDir();
  FileHeader local;
  // Takes over just the fields that both kinds of header share. The name is duplicated, so local
  // can free its own copy, but the directory signature comes along and is replaced next.
  static_cast<FileHeader&>(local) = static_cast<const FileHeader&>(*record);
  local.mHeaderSig = FileHeader::Signature;
  record->mLocalHeadOffset = output->getPosition();
  if (!local.write(output) || !temp->rewind())
    return false;
  U8 buffer[8192];
  for (U32 left = temp->getStreamSize(); left;)
  {
    const U32 piece = left < sizeof(buffer) ? left : U32(sizeof(buffer));
    if (!temp->read(piece, buffer) || !output->write(piece, buffer))
    {
      temp->suspend();
      return false;
    }
    left -= piece;
  }
  // Close the copied file again: an archive with thousands of new entries must not hold them all open at once.
  temp->suspend();
  return true;
}

// Writes the data of unchanged entries, then that of new ones, then the directory and its end
// record. The order matters: copying sets each record's new mLocalHeadOffset, which the directory
// has to contain. Any failure returns false at once.
bool ZipArchive::writeArchiveFile(Stream* output)
{
  for (ZipEntry* entry : mEntries)
  {
    if (entry->mIsDirectory ||
        (entry->mCD.mInternalFlags & (CentralDir::NewData | CentralDir::Deleted | CentralDir::OpenForWrite)))
      continue;
    if (!copyUnchangedEntry(entry, output))
    {
      Con::errorf("ZipArchive::closeArchive - %s: could not copy %s; the archive is left as it was.", getFilename(),
                  entry->mCD.mFilename);
      return false;
    }
  }
  for (ZipTempStream* temp : mTempFiles)
  {
    if (temp->getCentralDir()->mInternalFlags & CentralDir::Deleted)
      continue;
    if (!copyNewEntry(temp, output))
    {
      Con::errorf("ZipArchive::closeArchive - %s: could not copy %s; the archive is left as it was.", getFilename(),
                  temp->getCentralDir()->mFilename);
      return false;
    }
  }
  const U32 directoryOffset = output->getPosition();
  U32 count = 0;
  for (ZipEntry* entry : mEntries)
  {
    if (entry->mIsDirectory || (entry->mCD.mInternalFlags & (CentralDir::Deleted | CentralDir::OpenForWrite)))
      continue;
    // The end record counts entries in 16 bits, so the 65536th entry makes saving fail rather than
    // wrap the count to 0.
    if (count == 0xFFFF || !entry->mCD.write(output))
      return false;
    ++count;
  }
  mEOCD.mDiskNum = 0;
  mEOCD.mStartCDDiskNum = 0;
  mEOCD.mNumEntriesInThisCD = U16(count);
  mEOCD.mTotalEntriesInCD = U16(count);
  mEOCD.mCDOffset = directoryOffset;
  mEOCD.mCDSize = output->getPosition() - directoryOffset;
  return mEOCD.write(output);
}

namespace {

/// Whether an entry's name, used as a path below a destination folder, stays inside it: no absolute path, no
/// drive, no ".." component.
bool staysInside(const char* name)
{
  char path[1024];
  std::snprintf(path, sizeof(path), "%s", name ? name : "");
  Platform::forwardslash(path);
  // Refuses names such as "/etc/x" and "C:x".
  if (path[0] == '/' || (path[0] && path[1] == ':'))
    return false;
  for (const char* component = path; *component;) {
    const char* slash = std::strchr(component, '/');
    const size_t length = slash ? size_t(slash - component) : std::strlen(component);
    // Only a component that is exactly two dots counts: "a/../b" is refused, while "..a/b" and
    // "a..b" pass.
    if (length == 2 && component[0] == '.' && component[1] == '.')
      return false;
    if (!slash)
      break;
    component = slash + 1;
  }
  return true;
}

/// Whether the entry is a symbolic link (the file type that Unix archivers keep in the high half of the external
/// attributes).
bool isLink(const CentralDir& record)
{
  // A mode of 0120777 masks to 0120000 and is a link; an ordinary file with 0100644 masks to
  // 0100000 and is not.
  return ((record.mExternalFileAttr >> 16) & 0170000) == 0120000;
}

} // namespace

bool ZipArchive::extractFile(const char* pathInZip, const char* fileName, bool* crcFail)
{
  if (crcFail)
    *crcFail = false;
  CentralDir* record = findFileInfo(pathInZip);
  if (!record)
    return false;
  // Archives come from anywhere: an entry that would land outside the folder it is extracted to, or that is a
  // link, is never written out.
  if (!staysInside(record->mFilename) || !staysInside(pathInZip) || isLink(*record))
  {
    Con::errorf("ZipArchive::extractFile - %s: refused to extract %s: %s", getFilename(), pathInZip,
                isLink(*record) ? "the entry is a link" : "the entry's name leads out of the destination folder");
    return false;
  }
  // An old file of the name stays until the whole entry is out and its check sum matches.
  ReplacingFileStream destination;
  if (!ResManager::get() || !destination.open(fileName))
    return false;
  Stream* source = openFile(pathInZip, Read);
  if (!source)
    return false;
  // The filter resets and refills the record it is given. With a scratch record the archive's own
  // size and CRC remain untouched, and there is something to compare them with.
  CentralDir scratch;
  ZipStatFilter stat(&scratch);
  stat.attachStream(source);
  bool ok = destination.copyFrom(&stat);
  // The filter lives on the stack and is not part of the chain that closeFile deletes, so it lets
  // go of source before that is closed.
  stat.detachStream();
  if (ok && scratch.mCRC32 != record->mCRC32)
  {
    if (crcFail)
      *crcFail = true;
    errorf("ZipArchive::extractFile - CRC failure extracting file %s", pathInZip);
    ok = false;
  }
  closeFile(source);
  if (!ok)
  {
    destination.discard();
    return false;
  }
  return destination.commit();
}

bool ZipArchive::addFile(const char* fileName, const char* pathInZip, bool replace)
{
  if (!ResManager::get())
    return false;
  // Opened before the archive is touched: opening the entry for writing drops the old one, so a
  // source that cannot be read must be noticed earlier.
  Stream* source = ResManager::get()->openStream(fileName);
  if (!source)
    return false;
  CentralDir* existing = findFileInfo(pathInZip);
  // An entry marked as deleted is still found in the tree but does not count as existing, so it
  // may be written again without replace.
  if (!replace && existing && !(existing->mInternalFlags & CentralDir::Deleted))
  {
    ResManager::get()->closeStream(source);
    return false;
  }
  Stream* entry = openFile(pathInZip, Write);
  if (!entry)
  {
    ResManager::get()->closeStream(source);
    return false;
  }
  const bool ok = entry->copyFrom(source);
  closeFile(entry);
  ResManager::get()->closeStream(source);
  return ok;
}

// Only marks the entry. It stays in the tree, openEntryForRead refuses it, and writeArchiveFile
// leaves its data and its directory record out when the archive is saved.
bool ZipArchive::deleteFile(const char* pathInZip)
{
  if (mMode != Write && mMode != ReadWrite)
    return false;
  ZipEntry* entry = findZipEntry(pathInZip);
  if (!entry || entry->mIsDirectory)
    return false;
  entry->mCD.mInternalFlags |= CentralDir::Deleted;
  return true;
}

} // namespace Zip
