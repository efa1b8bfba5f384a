// Zip archives: the three on-disk records, the archive's directory tree, reading entries (stored, deflated,
// traditionally encrypted) and writing entries, which wait in temporary files until the archive is closed and
// rewritten.
#pragma once

#include "core/fileStream.h"
#include "core/filterStream.h"
#include "core/stringTable.h"
#include "core/tVector.h"

namespace Zip {

class ExtraField;

/// The local file header in front of each entry's data.
class FileHeader
{
public:
  enum : U32 { Signature = 0x04034B50 };
  enum { FlagEncrypted = 1 << 0, FlagDataDescriptor = 1 << 3 };

  FileHeader();
  FileHeader(const FileHeader& other);
  FileHeader& operator=(const FileHeader& other);
  virtual ~FileHeader();

  virtual bool read(Stream* stream);
  virtual bool write(Stream* stream);

  void setFileName(const char* name);

  U32 mHeaderSig;
  U16 mExtractVer = 20;
  U16 mFlags = 0;
  U16 mCompressMethod = 0;
  U16 mModTime = 0;
  U16 mModDate = 0;
  U32 mCRC32 = 0;
  U32 mCompressedSize = 0;
  U32 mUncompressedSize = 0;
  char* mFilename = nullptr;
};

/// A central directory record: the header fields plus where the entry lies and what the archive knows of it.
class CentralDir : public FileHeader
{
public:
  enum : U32 { Signature = 0x02014B50 };
  /// Flags kept in memory only.
  enum { NewData = 1 << 0, Deleted = 1 << 2, OpenForWrite = 1 << 3 };

  CentralDir();
  CentralDir(const CentralDir& other);
  CentralDir& operator=(const CentralDir& other);
  ~CentralDir() override;

  bool read(Stream* stream) override;
  bool write(Stream* stream) override;

  void setComment(const char* comment);

  U16 mVersionMadeBy = 0;
  U16 mDiskNumStart = 0;
  U16 mInternalFileAttr = 0;
  U32 mExternalFileAttr = 0;
  U32 mLocalHeadOffset = 0;
  char* mFileComment = nullptr;
  U32 mInternalFlags = 0;
};

/// The end-of-central-directory record.
class EndOfCentralDir
{
public:
  enum : U32 { Signature = 0x06054B50, BaseSize = 22 };

  EndOfCentralDir() = default;
  virtual ~EndOfCentralDir();

  /// Positions the stream at the last end record whose comment fits within the stream.
  virtual bool findInStream(Stream* stream);
  virtual bool read(Stream* stream);
  virtual bool write(Stream* stream);
  virtual void setComment(U32 length, const char* comment);
  virtual void setComment(const char* comment);

  U32 mHeaderSig = Signature;
  U16 mDiskNum = 0;
  U16 mStartCDDiskNum = 0;
  U16 mNumEntriesInThisCD = 0;
  U16 mTotalEntriesInCD = 0;
  U32 mCDSize = 0;
  U32 mCDOffset = 0;
  U16 mCommentSize = 0;
  char* mZipComment = nullptr;
};

/// The registered compression methods.
class Compressor
{
public:
  Compressor(S32 method, const char* name);
  virtual ~Compressor() = default;

  virtual Stream* createReadStream(const CentralDir* record, Stream* source) = 0;
  virtual Stream* createWriteStream(const CentralDir* record, Stream* destination) = 0;

  static Compressor* findCompressor(S32 method);

  S32 getMethod() const { return mMethod; }
  const char* getName() const { return mName; }

private:
  Compressor* mNext;
  S32 mMethod;
  const char* mName;
};

/// A written entry's data, waiting in a temporary file until the archive is rewritten. The file is deleted when
/// the stream closes or is destroyed.
class ZipTempStream : public FileStream
{
public:
  explicit ZipTempStream(CentralDir* record) : mCD(record) {}
  ~ZipTempStream() override { closeTemp(); }

  virtual bool openTemp();
  void closeTemp();
  /// Closes the file but keeps it; rewind opens it again. Written entries wait this way so that thousands of
  /// them do not hold thousands of open files.
  void suspend() { close(); }
  bool rewind();

  CentralDir* getCentralDir() const { return mCD; }

private:
  CentralDir* mCD;
  bool mDeleteOnClose = false;
  StringTableEntry mFilename = nullptr;
};

/// A file handle of its own on an archive, opened for one entry's reader: long-lived readers (a music stream
/// refilled between other loads, a video read on a worker thread) never share a file position with the other
/// readers of the same archive. It is closed and deleted with the reader.
class ZipEntryFileStream : public FileStream
{
};

/// Counts the bytes passing through it into a record's uncompressed size and CRC-32.
class ZipStatFilter : public FilterStream
{
public:
  explicit ZipStatFilter(CentralDir* record = nullptr) : mCD(record) {}
  ~ZipStatFilter() override { detachStream(); }

  void setCentralDir(CentralDir* record) { mCD = record; }
  bool attachStream(Stream* stream) override;
  void detachStream() override;
  Stream* getStream() override { return mStream; }

  using Stream::read;
  using Stream::write;
  bool read(U32 count, void* destination) override;
  bool write(U32 count, const void* source) override;

private:
  Stream* mStream = nullptr;
  CentralDir* mCD;
};

/// A zip archive opened from a file or over a caller's stream.
class ZipArchive
{
public:
  enum AccessMode { Read = 0, Write = 1, ReadWrite = 2 };

  struct ZipEntry
  {
    ZipEntry* mParent = nullptr;
    StringTableEntry mName = nullptr;
    bool mIsDirectory = false;
    CentralDir mCD;
    Vector<ZipEntry*> mChildren;
  };

  ZipArchive();
  virtual ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  virtual bool openArchive(Stream* stream, AccessMode mode = Read);
  virtual bool openArchive(const char* path, AccessMode mode = Read);
  /// Closes the archive; in Write and ReadWrite modes the archive is rewritten first. Returns whether that
  /// rewrite (when there was one) succeeded.
  virtual bool closeArchive();
  virtual Stream* openFile(const char* path, AccessMode mode = Read);
  virtual void closeFile(Stream* stream);

  bool extractFile(const char* pathInZip, const char* fileName, bool* crcFail = nullptr);
  bool addFile(const char* fileName, const char* pathInZip, bool replace = true);
  bool deleteFile(const char* pathInZip);

  CentralDir* findFileInfo(const char* path);
  Stream* openEntryForRead(CentralDir* record);

  U32 numEntries() const { return mEntries.size(); }
  CentralDir& operator[](U32 index) { return mEntries[index]->mCD; }

  const char* getFilename() const { return mFilename ? mFilename : "<no filename>"; }
  AccessMode getMode() const { return mMode; }
  bool isVerbose();

  static U32 currentDosDateTime();

private:
  bool readCentralDirectory();
  /// Whether a directory record's offset and sizes can be true of an archive of archiveSize bytes.
  static bool fitsArchive(const CentralDir& record, U32 archiveSize);
  bool addEntryToTree(ZipEntry* entry);
  ZipEntry* findZipEntry(const char* path);
  void removeEntry(ZipEntry* entry);
  void deleteTree(ZipEntry* node);
  void dropEntry(ZipEntry* entry);
  Stream* openEntryForWrite(const char* path, Compressor* compressor);
  ZipTempStream* findTempStream(CentralDir* record);
  bool writeArchiveFile(Stream* output);
  bool copyUnchangedEntry(ZipEntry* entry, Stream* output);
  bool copyNewEntry(ZipTempStream* temp, Stream* output);
  void errorf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  Stream* mStream = nullptr;
  FileStream* mDiskStream = nullptr;
  AccessMode mMode = Read;
  EndOfCentralDir mEOCD;
  ZipEntry* mRoot = nullptr;
  Vector<ZipEntry*> mEntries;
  char* mFilename = nullptr;
  Vector<ZipTempStream*> mTempFiles;
};

} // namespace Zip
