// FileStream: block-buffered reads and writes over a File.
#include "core/fileStream.h"

#include <algorithm>
#include <cstring>

FileStream::FileStream()
{
  setStatus(Closed);
}

FileStream::~FileStream()
{
  close();
}

void FileStream::calcBlockBounds(U32 offset, U32& start, U32& end)
{
  start = offset & ~(BUFFER_SIZE - 1);
  end = start + BUFFER_SIZE - 1;
}

void FileStream::clearBuffer()
{
  m_bufferStart = BUFFER_INVALID;
  m_bufferPosition = 0;
  m_bufferEnd = 0;
  m_dirty = false;
  m_eof = false;
}

bool FileStream::open(const char* path, AccessMode mode)
{
  close();
  clearBuffer();
  m_file.open(path, File::AccessMode(mode));
  copyFileStatus();
  if (getStatus() != Ok) {
    m_file.close();
    m_capabilities = 0;
    return false;
  }
  switch (mode) {
  case Read:
    m_capabilities = StreamRead | StreamPosition;
    break;
  case Write:
  case WriteAppend:
    m_capabilities = StreamWrite | StreamPosition;
    break;
  case CreateNew:
  case ReadWrite:
    m_capabilities = StreamRead | StreamWrite | StreamPosition;
    break;
  }
  return true;
}

bool FileStream::close()
{
  if (getStatus() == Closed)
    return true;
  const bool flushed = !m_dirty || flush();
  const bool closed = m_file.close() == File::Closed;
  m_capabilities = 0;
  setStatus(Closed);
  clearBuffer();
  return flushed && closed;
}

bool FileStream::sync()
{
  if (getStatus() == Closed || !flush())
    return false;
  const File::Status s = m_file.sync();
  return s == File::Ok || s == File::EOS;
}

bool FileStream::setSize(U32 size)
{
  if (getStatus() == Closed)
    return false;
  const U32 position = getPosition();
  clearBuffer();
  const File::Status s = m_file.setSize(size);
  if (s != File::Ok && s != File::EOS)
    return false;
  m_file.setPosition(S32(position < size ? position : size), true);
  copyFileStatus();
  return true;
}

bool FileStream::flush()
{
  if (!m_dirty)
    return true;
  if (m_file.getPosition() != m_bufferStart || m_file.getStatus() != File::Ok) {
    const File::Status s = m_file.setPosition(S32(m_bufferStart), true);
    if (s != File::Ok && s != File::EOS) {
      copyFileStatus();
      return false;
    }
  }
  U32 blockStart, blockEnd;
  calcBlockBounds(m_bufferStart, blockStart, blockEnd);
  m_file.write(m_bufferEnd - m_bufferStart, reinterpret_cast<const char*>(m_buffer + (m_bufferStart - blockStart)));
  copyFileStatus();
  if (getStatus() == EOS)
    m_eof = true;
  if (getStatus() != Ok && getStatus() != EOS)
    return false;
  m_dirty = false;
  return true;
}

bool FileStream::fillBuffer(U32 offset)
{
  if (m_file.getPosition() != offset || m_file.getStatus() != File::Ok) {
    const File::Status s = m_file.setPosition(S32(offset), true);
    if (s != File::Ok && s != File::EOS) {
      copyFileStatus();
      return false;
    }
  }
  if (m_file.getStatus() == File::EOS) {
    // Nothing lies at or beyond offset.
    clearBuffer();
    m_eof = true;
    return true;
  }

  U32 blockStart, blockEnd;
  calcBlockBounds(offset, blockStart, blockEnd);
  U32 got = 0;
  m_file.read(BUFFER_SIZE - (offset - blockStart), reinterpret_cast<char*>(m_buffer + (offset - blockStart)), &got);
  copyFileStatus();
  if (getStatus() != Ok && getStatus() != EOS) {
    clearBuffer();
    return false;
  }
  m_bufferStart = offset;
  m_bufferPosition = offset;
  m_bufferEnd = offset + got;
  m_dirty = false;
  if (getStatus() == EOS) {
    // The file ends inside this block: what came is served, the read after it reports the end.
    setStatus(Ok);
    m_eof = true;
  }
  return true;
}

bool FileStream::read(U32 count, void* destination)
{
  if (!(m_capabilities & StreamRead)) {
    setStatus(IllegalCall);
    return false;
  }
  if (getStatus() != Ok)
    return false;
  if (count == 0)
    return true;

  U8* dst = static_cast<U8*>(destination);
  U32 remaining = count;

  // 1. Serve what the buffer holds.
  if (bufferValid()) {
    const U32 available = m_bufferEnd > m_bufferPosition ? m_bufferEnd - m_bufferPosition : 0;
    const U32 n = std::min(available, remaining);
    if (n > 0) {
      U32 blockStart, blockEnd;
      calcBlockBounds(m_bufferStart, blockStart, blockEnd);
      std::memcpy(dst, m_buffer + (m_bufferPosition - blockStart), n);
      m_bufferPosition += n;
      dst += n;
      remaining -= n;
    }
    if (remaining == 0)
      return true;
    // The buffer is used up and more is wanted.
    const bool eof = m_eof;
    if (m_dirty && !flush())
      return false;
    clearBuffer();
    if (eof) {
      setStatus(EOS);
      return false;
    }
  }

  // 2. The rest comes from the file at its current offset.
  if (m_dirty && !flush())
    return false;
  const U32 position = m_file.getPosition();
  U32 blockStart, blockEnd;
  calcBlockBounds(position, blockStart, blockEnd);

  if (U64(position) + remaining <= U64(blockEnd)) {
    // Inside one block: fill the buffer and serve from it.
    if (!fillBuffer(position))
      return false;
    const U32 available = bufferValid() && m_bufferEnd > m_bufferPosition ? m_bufferEnd - m_bufferPosition : 0;
    const U32 n = std::min(available, remaining);
    if (n > 0) {
      std::memcpy(dst, m_buffer + (m_bufferPosition - blockStart), n);
      m_bufferPosition += n;
      remaining -= n;
    }
    if (remaining > 0) {
      setStatus(EOS);
      return false;
    }
    return true;
  }

  // Across a block boundary: straight from the file, the buffer stays empty.
  clearBuffer();
  U32 got = 0;
  if (m_file.getStatus() == File::Ok)
    m_file.read(remaining, reinterpret_cast<char*>(dst), &got);
  copyFileStatus();
  if (getStatus() != Ok && getStatus() != EOS)
    return false;
  if (got < remaining) {
    setStatus(EOS);
    return false;
  }
  return true;
}

bool FileStream::write(U32 count, const void* source)
{
  if (!(m_capabilities & StreamWrite)) {
    setStatus(IllegalCall);
    return false;
  }
  if (getStatus() != Ok && getStatus() != EOS)
    return false;
  if (count == 0)
    return true;

  const U8* src = static_cast<const U8*>(source);
  U32 remaining = count;

  // 1. Into the buffered block as far as it reaches.
  if (bufferValid()) {
    U32 blockStart, blockEnd;
    calcBlockBounds(m_bufferStart, blockStart, blockEnd);
    const U32 room = m_bufferPosition <= blockEnd ? blockEnd - m_bufferPosition + 1 : 0;
    const U32 n = std::min(room, remaining);
    if (n > 0) {
      std::memcpy(m_buffer + (m_bufferPosition - blockStart), src, n);
      m_bufferPosition += n;
      m_bufferEnd = std::max(m_bufferEnd, m_bufferPosition);
      m_dirty = true;
      src += n;
      remaining -= n;
    }
    if (remaining == 0)
      return true;
  }

  // 2. The rest starts a new block or goes straight to the file.
  if (m_dirty && !flush())
    return false;
  const U32 position = bufferValid() ? m_bufferPosition : m_file.getPosition();
  U32 blockStart, blockEnd;
  calcBlockBounds(position, blockStart, blockEnd);

  if (U64(position) + remaining > U64(blockEnd)) {
    clearBuffer();
    if (m_file.getPosition() != position)
      m_file.setPosition(S32(position), true);
    m_file.write(remaining, reinterpret_cast<const char*>(src));
    copyFileStatus();
    return getStatus() == Ok || getStatus() == EOS;
  }

  std::memcpy(m_buffer + (position - blockStart), src, remaining);
  m_bufferStart = position;
  m_bufferPosition = position + remaining;
  m_bufferEnd = m_bufferPosition;
  m_dirty = true;
  m_eof = false; // whatever lies beyond this block is the file's to tell
  return true;
}

bool FileStream::setPosition(U32 position)
{
  if (getStatus() == Closed)
    return false;
  // The buffer holds the bytes from its start up to (not including) its end: a seek to any of them stays in
  // it; one to its end or beyond asks the file, which tells whether the end of the file lies there. Bytes being
  // written go on at the end of what is buffered, so there a seek to the end stays too.
  const bool inBuffer = position < m_bufferEnd || (m_dirty && position == m_bufferEnd);
  if (bufferValid() && position >= m_bufferStart && inBuffer) {
    m_bufferPosition = position;
    setStatus(Ok);
    return true;
  }
  if (m_dirty && !flush())
    return false;
  clearBuffer();
  m_file.setPosition(S32(position), true);
  copyFileStatus();
  if (getStatus() == EOS)
    m_eof = true;
  return getStatus() == Ok || getStatus() == EOS;
}

U32 FileStream::getPosition() const
{
  return bufferValid() ? m_bufferPosition : m_file.getPosition();
}

U32 FileStream::getStreamSize()
{
  const U32 size = m_file.getSize();
  if (m_dirty)
    return std::max(size, m_bufferEnd);
  return size;
}
