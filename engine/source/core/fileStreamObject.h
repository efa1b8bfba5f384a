// FileStreamObject: a StreamObject over a file a script opens by name and mode.
//
// A file opened to be written ("write", "readwrite") is written as a new copy beside it that takes its place at
// the close, and only when every write went well: a failed write (a full disk) leaves the old file as it was, and
// the close says so with one console error. "writeappend" adds to the file itself and, when a write fails, cuts it
// back to what it held; the bytes it held before stay as they are (a move before them is refused).
#pragma once

#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/streamObject.h"

class FileStreamObject : public StreamObject
{
  typedef StreamObject Parent;

public:
  FileStreamObject();
  ~FileStreamObject() override;

  DECLARE_CONOBJECT(FileStreamObject);

  /// Joins the object system without a stream; open attaches one.
  bool onAdd() override;

  /// Opens the (expanded) file name directly; an append opening starts at the end of the file.
  bool open(const char* fileName, FileStream::AccessMode mode);
  /// Closes the file; a written one takes its name now.
  void close();

private:
  FileStream mFileStream;        ///< a file opened to be read
  ReplacingFileStream mWriter;   ///< a file opened to be written
};
