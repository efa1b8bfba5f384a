/*
 * Holds one binary C stdio file, its size measured once at open; strings pass through the same
 * counted read and write as raw bytes.
 */
#include "platform/journal.h"

#include <cstring>

bool JournalFile::open(const char* path, Mode mode)
{
  // Comes before the path check, so even a refused open releases the earlier file.
  close();
  if (!path || !*path)
    return false;
  mFile = std::fopen(path, mode == Read ? "rb" : "wb");
  if (!mFile)
    return false;
  mSize = 0;
  if (mode == Read && std::fseek(mFile, 0, SEEK_END) == 0)
  {
    long end = std::ftell(mFile);
    mSize = end > 0 ? U32(end) : 0;
    std::fseek(mFile, 0, SEEK_SET);
  }
  return true;
}

void JournalFile::close()
{
  if (mFile)
    std::fclose(mFile);
  mFile = nullptr;
  mSize = 0;
}

bool JournalFile::read(U32 n, void* out)
{
  if (!mFile)
    return false;
  if (n == 0)
    return true;
  return std::fread(out, 1, n, mFile) == n;
}

bool JournalFile::write(U32 n, const void* bytes)
{
  if (!mFile)
    return false;
  if (n == 0)
    return true;
  return std::fwrite(bytes, 1, n, mFile) == n;
}

bool JournalFile::flush()
{
  return mFile && std::fflush(mFile) == 0;
}

bool JournalFile::readString(char out[256])
{
  out[0] = 0;
  U8 len = 0;
  // The length byte is at most 255, so the terminator below fits in out.
  if (!read(1, &len) || !read(len, out))
  {
    out[0] = 0;
    return false;
  }
  out[len] = 0;
  return true;
}

bool JournalFile::writeString(const char* text)
{
  size_t n = text ? std::strlen(text) : 0;
  // A text of 300 characters is cut to its first 255; null gives length 0, so write returns before
  // using the pointer.
  U8 len = U8(n > 255 ? 255 : n);
  return write(1, &len) && write(len, text);
}

U32 JournalFile::getPosition() const
{
  if (!mFile)
    return 0;
  long pos = std::ftell(mFile);
  return pos > 0 ? U32(pos) : 0;
}

U32 JournalFile::getStreamSize() const
{
  // Stays 0 for a file opened for writing, however much is written.
  return mSize;
}
