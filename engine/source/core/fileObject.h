// FileObject: a script's line reader and writer. Reading takes the whole file into memory; writing goes to a
// file under the user's preferences path, which takes the old file's place when it is closed, and only when all
// of it was written: a write that fails (a full disk) leaves the old file as it was and is reported at the close.
#pragma once

#include "console/simBase.h"
#include "core/fileObjectPaths.h"
#include "core/replacingFileStream.h"

class FileObject : public SimObject
{
  typedef SimObject Parent;

public:
  FileObject();
  ~FileObject() override;

  DECLARE_CONOBJECT(FileObject);

  /// Reads the whole file (a script's name: "~/" and "./" expanded, a file under the preferences path first).
  bool readMemory(const char* fileName);
  /// Opens a file under the preferences path for writing, emptied, or for appending at its end.
  bool openForWrite(const char* fileName, bool append = false);
  /// The next line (CR, LF or CR LF ends it); "" at the end or with nothing read.
  const U8* readLine();
  /// The next line, at most length - 1 characters, without moving on.
  void peekLine(U8* line, S32 length);
  bool isEOF() const;
  /// The text and "\r\n".
  void writeLine(const U8* line);
  /// An object's text form, after `prepend` (or a line end when there is none). (Writing itself to a stream stays.)
  using SimObject::writeObject;
  void writeObject(SimObject* object, const U8* prepend = nullptr);
  /// Ends reading or writing; a written file takes its name now (one console error when it could not be written).
  void close();

private:
  U8* mFileBuffer = nullptr;
  U32 mBufferSize = 0;
  U32 mCurPos = 0;
  ReplacingFileStream mStream;
};

