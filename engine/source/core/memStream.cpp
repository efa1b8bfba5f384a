// MemStream: reads and writes inside a caller's block, never past its end.
#include "core/memStream.h"

#include <algorithm>
#include <cstring>

// A null buffer forces the size to 0, so reads and writes find no room and never reach the
// pointer.
MemStream::MemStream(U32 size, void* buffer, bool allowRead, bool allowWrite)
  : m_bufferSize(buffer ? size : 0),
    m_buffer(static_cast<U8*>(buffer)),
    m_capabilities((allowRead ? StreamRead : 0) | (allowWrite ? StreamWrite : 0))
{
  setStatus(Ok);
}

MemStream::~MemStream()
{
  m_buffer = nullptr;
  m_position = 0;
  setStatus(Closed);
}

bool MemStream::hasCapability(U32 capability) const
{
  if (getStatus() == Closed)
    return false;
  // One matching bit is enough: asking for read and write together succeeds on a read-only stream.
  // Positioning is offered until the stream is closed.
  return (capability & (m_capabilities | StreamPosition)) != 0;
}

bool MemStream::read(U32 count, void* destination)
{
  if (count == 0)
    return true;
  if (!(m_capabilities & StreamRead)) {
    setStatus(IllegalCall);
    return false;
  }
  // With 4 bytes left, a read of 10 copies 4, moves to the end and fails with EOS. A read of
  // exactly 4 succeeds and leaves Ok.
  const U32 available = m_position < m_bufferSize ? m_bufferSize - m_position : 0;
  const U32 n = std::min(count, available);
  if (n > 0)
    std::memcpy(destination, m_buffer + m_position, n);
  m_position += n;
  if (n < count) {
    setStatus(EOS);
    return false;
  }
  setStatus(Ok);
  return true;
}

bool MemStream::write(U32 count, const void* source)
{
  if (count == 0)
    return true;
  if (!(m_capabilities & StreamWrite)) {
    setStatus(IllegalCall);
    return false;
  }
  const U32 available = m_position < m_bufferSize ? m_bufferSize - m_position : 0;
  const U32 n = std::min(count, available);
  if (n > 0)
    std::memcpy(m_buffer + m_position, source, n);
  m_position += n;
  // Unlike read, a write that exactly fills the block reports EOS while still returning true.
  setStatus(m_position == m_bufferSize ? EOS : Ok);
  return n == count;
}

bool MemStream::setPosition(U32 position)
{
  // A refused position leaves the current one unchanged.
  if (position > m_bufferSize) {
    setStatus(UnknownError);
    return false;
  }
  m_position = position;
  setStatus(position == m_bufferSize ? EOS : Ok);
  return true;
}
