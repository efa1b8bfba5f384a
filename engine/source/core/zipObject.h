// ZipObject: a script's handle on one zip archive at a time. Scripts list the entries, read and write them
// through StreamObjects, add disk files, extract entries and delete them; closing the archive writes the changes.
//
// File names are a script's: "~/" and "./" are expanded, and an archive opened for writing, a file extracted, go
// under the user's preferences path as FileObject's files do.
#pragma once

#include "console/simBase.h"
#include "core/zip/zipArchive.h"

class Stream;
class StreamObject;

class ZipObject : public SimObject
{
  typedef SimObject Parent;

public:
  ZipObject() = default;
  ~ZipObject() override;

  DECLARE_CONOBJECT(ZipObject);

  void onRemove() override;
  /// A stream object of this archive deleted by a script: its stream is closed here.
  void onDeleteNotify(SimObject* object) override;

  bool openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode = Zip::ZipArchive::Read);
  /// Closes every stream, deletes their objects and closes the archive (writing it in Write and ReadWrite).
  void closeArchive();
  /// The id of the stream object reading or writing the entry; 0 when it cannot be opened.
  S32 openFile(const char* entryName, Zip::ZipArchive::AccessMode mode);
  /// Closes the stream of a stream object this archive made; false (and an error line) for any other object.
  bool closeFile(SimObject* object);

  bool addFile(const char* fileName, const char* pathInZip, bool replace);
  bool extractFile(const char* pathInZip, const char* fileName);
  bool deleteFile(const char* pathInZip);
  S32 getFileEntryCount() const;
  /// Name, sizes, method and CRC-32 of the entry at index, tab-separated; "" when there is none.
  const char* getFileEntry(S32 index) const;

  Zip::ZipArchive* getArchive() const { return mZipArchive; }

private:
  /// One stream object and the archive stream it carries. The stream is the archive's to close: it is closed
  /// here whether or not its object still exists.
  struct StreamSlot
  {
    StreamObject* object = nullptr;
    Stream* stream = nullptr;
  };
  StreamSlot* findSlot(SimObject* object);
  void closeSlotStream(StreamSlot& slot);

  Zip::ZipArchive* mZipArchive = nullptr;
  Vector<StreamSlot> mStreams;
  /// The file an archive opened for writing lands in, made known to the resource manager once written.
  StringTableEntry mWrittenPath = nullptr;
};
