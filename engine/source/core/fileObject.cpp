/*
 * Gives scripts line-by-line text access to files, with reading and writing kept as separate modes
 * of one object. Reading loads the file into mFileBuffer, and mCurPos then walks through it as
 * lines are taken; writing bypasses that buffer and goes to mStream. Both ways of opening call
 * close() first, so a new open ends whatever the object was doing before. The console methods at
 * the end pass script arguments, which start at argv[2], on to the members.
 */
#include "core/fileObject.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstring>
#include <new>

IMPLEMENT_CONOBJECT(FileObject);

//---------------------------------------------------------------------------------------------------------------

FileObject::FileObject() = default;

FileObject::~FileObject()
{
  close();
}

// Commits a pending write and drops the read buffer. Resetting the fields lets it run repeatedly,
// as when the destructor follows a script's own close, and leaves isEOF() true because both
// counters are 0.
void FileObject::close()
{
  if (mStream.isOpen())
    mStream.commit();
  delete[] mFileBuffer;
  mFileBuffer = nullptr;
  mBufferSize = 0;
  mCurPos = 0;
}

bool FileObject::readMemory(const char* fileName)
{
  char path[1024];
  // The name is resolved into a local array before close() frees the buffer, since the caller's
  // name may be a line that readLine() returned from it.
  FileObjectPaths::readPath(fileName, path, sizeof(path));
  close();
  if (!path[0])
    return false;

  ResManager* resources = ResManager::get();
  FileStream plainFile;
  Stream* stream = nullptr;
  if (resources)
    stream = resources->openStream(StringTable::insert(path));
  else if (plainFile.open(path, FileStream::Read))
    stream = &plainFile;
  if (!stream)
    return false;

  // The size comes from the open file itself: the catalogue's entry may be older than the file.
  const U32 size = stream->getStreamSize();
  // The extra byte holds the terminator that ends a last line without a line break.
  U8* buffer = new (std::nothrow) U8[std::size_t(size) + 1];
  bool ok = buffer != nullptr;
  U32 got = 0;
  if (ok && size) {
    if (!stream->read(size, buffer)) {
      // a file that shrank meanwhile gives what it still holds
      const U32 position = stream->hasCapability(Stream::StreamPosition) ? stream->getPosition() : 0;
      // If 60 of 100 expected bytes arrived, position 60 is kept; a position at or past size after
      // a failed read counts as nothing read.
      got = position < size ? position : 0;
    } else {
      got = size;
    }
  }
  // Runs before the check of ok, so a failed allocation still gives the manager its stream back;
  // plainFile closes itself on return.
  if (stream != &plainFile)
    resources->closeStream(stream);
  if (!ok)
    return false;
  buffer[got] = 0;
  mFileBuffer = buffer;
  mBufferSize = got;
  mCurPos = 0;
  return true;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
  char path[1024];
  FileObjectPaths::writePath(fileName, path, sizeof(path));
  close();
  if (!path[0])
    return false;
  if (!ResManager::get())
    return false;
  return mStream.open(path, append ? ReplacingFileStream::Append : ReplacingFileStream::Replace);
}

bool FileObject::isEOF() const
{
  return mCurPos == mBufferSize;
}

// Cuts lines in place: with "ab\r\ncd", the first call zeroes index 2, moves to 4 and returns
// "ab"; the second returns "cd" and stops at 6, the end. The pointer lies inside mFileBuffer, so
// it dies with close(). A blank line also gives "", so only isEOF() tells it from the end.
const U8* FileObject::readLine()
{
  if (!mFileBuffer)
    return reinterpret_cast<const U8*>("");
  const U32 start = mCurPos;
  while (mCurPos < mBufferSize && mFileBuffer[mCurPos] != '\r' && mFileBuffer[mCurPos] != '\n')
    mCurPos++;
  if (mCurPos < mBufferSize) {
    if (mFileBuffer[mCurPos] == '\r') {
      mFileBuffer[mCurPos++] = 0;
      if (mCurPos < mBufferSize && mFileBuffer[mCurPos] == '\n')
        mCurPos++;
    } else {
      mFileBuffer[mCurPos++] = 0;
    }
  }
  return mFileBuffer + start;
}

void FileObject::peekLine(U8* line, S32 length)
{
  if (length <= 0)
    return;
  line[0] = 0;
  if (!mFileBuffer)
    return;
  U32 pos = mCurPos;
  S32 used = 0;
  // One byte is reserved for the terminator, so a length of 512 yields at most 511 characters and
  // a longer line is cut.
  while (pos < mBufferSize && used < length - 1 && mFileBuffer[pos] != '\r' && mFileBuffer[pos] != '\n')
    line[used++] = mFileBuffer[pos++];
  line[used] = 0;
}

void FileObject::writeLine(const U8* line)
{
  mStream.write(U32(std::strlen(reinterpret_cast<const char*>(line))), line);
  mStream.write(2, "\r\n");
}

void FileObject::writeObject(SimObject* object, const U8* prepend)
{
  // An empty prepend is not null, so it writes nothing at all, not even the line end.
  if (prepend)
    mStream.write(U32(std::strlen(reinterpret_cast<const char*>(prepend))), prepend);
  else
    mStream.write(2, "\r\n");
  object->write(mStream, 0);
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(FileObject, openForRead, bool, 3, 3, "( filename ) Open the named file for reading.")
{
  return object->readMemory(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3, "( filename ) Open the named file for writing, emptied.")
{
  return object->openForWrite(argv[2]);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3, "( filename ) Open the named file for writing at its end.")
{
  return object->openForWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2, "() Whether every line has been read.")
{
  return object->isEOF();
}

ConsoleMethod(FileObject, readLine, const char*, 2, 2, "() Read the next line.")
{
  return reinterpret_cast<const char*>(object->readLine());
}

ConsoleMethod(FileObject, peekLine, const char*, 2, 2,
              "Read a line from the file without moving the stream position.")
{
  char* line = Con::getReturnBuffer(512);
  object->peekLine(reinterpret_cast<U8*>(line), 512);
  return line;
}

ConsoleMethod(FileObject, writeLine, void, 3, 3, "( text ) Write a line of text.")
{
  object->writeLine(reinterpret_cast<const U8*>(argv[2]));
}

ConsoleMethod(FileObject, close, void, 2, 2, "() Close the file.")
{
  object->close();
}

ConsoleMethod(FileObject, writeObject, void, 3, 4, "FileObject.writeObject(SimObject, object prepend)")
{
  SimObject* target = Sim::findObject(argv[2]);
  if (!target) {
    Con::printf("FileObject::writeObject - Invalid Object!");
    return;
  }
  object->writeObject(target, argc > 3 ? reinterpret_cast<const U8*>(argv[3]) : nullptr);
}
