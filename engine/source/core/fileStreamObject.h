// FileStreamObject: a StreamObject over a file a script opens by name and mode.
#pragma once

#include "core/fileStream.h"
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
  void close();

private:
  FileStream mFileStream;
};
