/*
 * Gives scripts a stream over a named file, with one member stream for reading and another for
 * writing. open resolves the path, closes what was open before, opens the member that suits the
 * mode and points mStream at it. close ends both members and clears mStream, so a failed open
 * leaves no stream attached.
 */
#include "core/fileStreamObject.h"

#include "console/console.h"
#include "core/fileObjectPaths.h"
#include "core/resManager.h"

#include <strings.h>

IMPLEMENT_CONOBJECT(FileStreamObject);

FileStreamObject::FileStreamObject() = default;

FileStreamObject::~FileStreamObject()
{
  close();
}

bool FileStreamObject::onAdd()
{
  // skips StreamObject's refusal of an object without a stream
  return SimObject::onAdd();
}

bool FileStreamObject::open(const char* fileName, FileStream::AccessMode mode)
{
  // Placed as FileObject places its files: written inside the preferences folder, read from there or the game.
  char path[1024];
  if (mode == FileStream::Read)
    FileObjectPaths::readPath(fileName, path, sizeof(path));
  else
    FileObjectPaths::writePath(fileName, path, sizeof(path));
  // Runs before the path is checked, so even a call that fails ends the previous file and commits
  // what was written to it.
  close();
  if (!path[0])
    return false;
  if (mode == FileStream::Read) {
    if (!mFileStream.open(path, mode))
      return false;
    mStream = &mFileStream;
    return true;
  }
  const ReplacingFileStream::Mode writing = mode == FileStream::WriteAppend ? ReplacingFileStream::Append
                                            : mode == FileStream::ReadWrite ? ReplacingFileStream::Update
                                                                            : ReplacingFileStream::Replace;
  if (!mWriter.open(path, writing))
    return false;
  mStream = &mWriter;
  return true;
}

void FileStreamObject::close()
{
  mFileStream.close();
  // close also runs from the destructor and at the start of open, often with nothing being
  // written, so commit is kept for an open writer.
  if (mWriter.isOpen())
    mWriter.commit();
  mStream = nullptr;
}

ConsoleMethod(FileStreamObject, open, bool, 4, 4,
              "(filename, mode) Open a file. Mode can be one of Read, Write, ReadWrite or WriteAppend.")
{
  static const struct
  {
    const char* name;
    FileStream::AccessMode mode;
  } modes[] = {{"read", FileStream::Read},
               {"write", FileStream::Write},
               {"readwrite", FileStream::ReadWrite},
               {"writeappend", FileStream::WriteAppend}};
  // Case is ignored, so "ReadWrite" finds the "readwrite" entry; an unknown mode leaves the
  // current file open.
  for (const auto& entry : modes)
    if (strcasecmp(argv[3], entry.name) == 0)
      return object->open(argv[2], entry.mode);
  Con::errorf("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.");
  return false;
}

ConsoleMethod(FileStreamObject, close, void, 2, 2, "() Close the file.")
{
  object->close();
}
