// ResizeFilterStream: window arithmetic over an inner stream.
#include "core/resizeStream.h"

ResizeFilterStream::~ResizeFilterStream()
{
  // The destructor only lets go of the inner stream and never deletes it, so whoever attached it
  // still owns it.
  detachStream();
}

bool ResizeFilterStream::attachStream(Stream* stream)
{
  if (!stream)
    return false;
  m_stream = stream;
  m_startOffset = 0;
  m_streamSize = stream->getStreamSize();
  m_currOffset = 0;
  // A fresh window reports EOS even when the inner stream holds data; a successful setStreamOffset
  // with a size above zero changes it to Ok.
  setStatus(EOS);
  return true;
}

void ResizeFilterStream::detachStream()
{
  m_stream = nullptr;
  m_startOffset = 0;
  m_streamSize = 0;
  m_currOffset = 0;
  setStatus(Closed);
}

bool ResizeFilterStream::setStreamOffset(U32 start, U32 size)
{
  if (!m_stream)
    return false;
  const U64 innerSize = m_stream->getStreamSize();
  // The end is summed in 64 bits because a 32-bit sum could wrap: start 10 with size 4294967295
  // would come out as 9 and pass the test.
  if (start >= innerSize || U64(start) + size > innerSize)
    return false;
  m_startOffset = start;
  m_streamSize = size;
  m_currOffset = 0;
  setStatus(size == 0 ? EOS : Ok);
  return true;
}

bool ResizeFilterStream::hasCapability(U32 capability) const
{
  return m_stream && m_stream->hasCapability(capability);
}

U32 ResizeFilterStream::getPosition() const
{
  return m_stream ? m_currOffset : 0;
}

bool ResizeFilterStream::setPosition(U32 position)
{
  if (!m_stream)
    return false;
  if (position < m_streamSize) {
    m_currOffset = position;
    return true;
  }
  // A refused position still moves the offset, to the window's end, where no bytes are left to
  // read.
  m_currOffset = m_streamSize;
  return false;
}

bool ResizeFilterStream::read(U32 count, void* destination)
{
  if (count == 0)
    return true;
  if (getStatus() == Closed || !m_stream)
    return false;

  const U32 savedPosition = m_stream->getPosition();
  if (!m_stream->setPosition(m_startOffset + m_currOffset))
    return false;

  // Trims the request to what the window still holds: at offset 90 of 100, a count of 20 becomes
  // 10.
  if (U64(m_currOffset) + count > m_streamSize)
    count = m_streamSize - m_currOffset;
  if (count == 0) {
    setStatus(EOS);
    m_stream->setPosition(savedPosition);
    return false;
  }

  const bool ok = m_stream->read(count, destination);
  m_currOffset += count;
  // Taken before the position is put back, since that call could change the inner stream's status.
  setStatus(m_stream->getStatus());
  m_stream->setPosition(savedPosition);
  return ok;
}
