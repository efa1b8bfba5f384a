/*
 * Wraps another stream to inflate, deflate or decrypt the bytes passing through, and keeps the
 * password shared by the whole program. The wrapped stream is borrowed: detaching drops the
 * pointer without closing or deleting it. Both readers track their own position in it and seek
 * back there before reading, so other users may move it between calls. Neither can run backwards,
 * so an earlier position is reached by starting again and discarding output. The writer completes
 * its data only when detached, so its destination must still exist then.
 */
#include "core/zip/zipStreams.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <zlib.h>

namespace Zip {

// ---- archive password --------------------------------------------------------------------------------------------

namespace {
// A local static is built on first use, so it is ready even for calls made during static
// initialisation.
std::string& passwordStore()
{
  static std::string password;
  return password;
}
} // namespace

void setArchivePassword(const char* password)
{
  passwordStore() = password ? password : "";
}

// Never null, as a null password is stored as empty text. The pointer may dangle after the next
// setArchivePassword.
const char* getArchivePassword()
{
  return passwordStore().c_str();
}

// ---- inflating reader ------------------------------------------------------------------------------------------

ZipSubRStream::~ZipSubRStream()
{
  detachStream();
}

// Returns the number of bytes now waiting for inflate; zero means the source is exhausted or
// failed, and read treats both as an error.
U32 ZipSubRStream::fillInputBuffer()
{
  const U32 size = m_stream->getStreamSize();
  const U32 position = m_innerPosition;
  U32 count = size > position ? size - position : 0;
  if (count > InputBufferSize)
    count = InputBufferSize;
  if (count && m_stream->getPosition() != position && !m_stream->setPosition(position))
    count = 0;
  if (count && !m_stream->read(count, m_inputBuffer))
    count = 0;
  m_innerPosition += count;
  m_zip->next_in = m_inputBuffer;
  m_zip->avail_in = count;
  return count;
}

bool ZipSubRStream::attachStream(Stream* stream)
{
  if (!stream)
    return false;
  detachStream();
  m_stream = stream;
  m_startPosition = stream->getPosition();
  m_innerPosition = m_startPosition;
  // The size starts at zero after attaching, and until it is set setPosition refuses every target
  // but 0.
  m_uncompressedSize = 0;
  m_position = 0;
  m_endOfData = false;
  m_zip = new z_stream_s;
  std::memset(m_zip, 0, sizeof(*m_zip));
  m_inputBuffer = new U8[InputBufferSize];
  // Negative window bits select raw deflate data without a zlib header or trailer, the form zip
  // entries use.
  if (inflateInit2(m_zip, -MAX_WBITS) != Z_OK)
  {
    delete m_zip;
    m_zip = nullptr;
    delete[] m_inputBuffer;
    m_inputBuffer = nullptr;
    m_stream = nullptr;
    return false;
  }
  fillInputBuffer();
  setStatus(Ok);
  return true;
}

void ZipSubRStream::detachStream()
{
  if (m_zip)
  {
    inflateEnd(m_zip);
    delete m_zip;
    m_zip = nullptr;
  }
  delete[] m_inputBuffer;
  m_inputBuffer = nullptr;
  m_stream = nullptr;
  m_startPosition = 0;
  m_innerPosition = 0;
  m_uncompressedSize = 0;
  m_position = 0;
  m_endOfData = false;
  setStatus(Closed);
}

// A true result may come with fewer bytes than asked for, so m_position is the measure of what
// arrived. Reading 150 bytes of a 100-byte entry returns true with 100 delivered; the next call
// delivers nothing and sets EOS.
bool ZipSubRStream::read(U32 count, void* destination)
{
  if (count == 0)
    return true;
  if (getStatus() != Ok || !m_zip)
    return false;
  if (m_endOfData)
  {
    setStatus(EOS);
    return true;
  }

  m_zip->next_out = static_cast<Bytef*>(destination);
  m_zip->avail_out = count;
  const uLong startOut = m_zip->total_out;
  while (m_zip->avail_out > 0)
  {
    if (m_zip->avail_in == 0 && fillInputBuffer() == 0)
    {
      // The compressed data ended before the deflate stream did: truncated.
      setStatus(IOError);
      return false;
    }
    const int result = inflate(m_zip, Z_SYNC_FLUSH);
    if (result == Z_STREAM_END)
    {
      m_endOfData = true;
      break;
    }
    if (result != Z_OK)
    {
      // Corrupt data (or no progress possible): end with an error instead of trying again.
      setStatus(IOError);
      return false;
    }
  }
  m_position += U32(m_zip->total_out - startOut);
  setStatus(Ok);
  return true;
}

// detachStream clears these fields, so they are saved first and the size is put back afterwards.
bool ZipSubRStream::restart()
{
  Stream* stream = m_stream;
  const U32 start = m_startPosition;
  const U32 size = m_uncompressedSize;
  detachStream();
  if (!stream->setPosition(start) || !attachStream(stream))
    return false;
  m_uncompressedSize = size;
  return true;
}

bool ZipSubRStream::skip(U32 count)
{
  U8 scratch[2048];
  while (count)
  {
    const U32 piece = count < sizeof(scratch) ? count : U32(sizeof(scratch));
    // read returns true at the end of the data, so an unchanged position is what stops this loop
    // from running forever.
    const U32 before = m_position;
    if (!read(piece, scratch) || m_position == before)
      return false;
    count -= m_position - before;
  }
  return true;
}

// From 5000, a seek to 6000 inflates 1000 more bytes, while a seek to 3000 restarts and inflates
// 3000. After a restart m_position is 0, so the final subtraction cannot wrap.
bool ZipSubRStream::setPosition(U32 position)
{
  if (!m_stream)
    return false;
  if (position == 0)
    return restart();
  if (position > m_uncompressedSize)
    return false;
  if (position < m_position && !restart())
    return false;
  return skip(position - m_position);
}

// ---- deflating writer ------------------------------------------------------------------------------------------

ZipSubWStream::~ZipSubWStream()
{
  detachStream();
}

bool ZipSubWStream::attachStream(Stream* stream)
{
  if (!stream)
    return false;
  detachStream();
  m_zip = new z_stream_s;
  std::memset(m_zip, 0, sizeof(*m_zip));
  if (deflateInit2(m_zip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
  {
    delete m_zip;
    m_zip = nullptr;
    return false;
  }
  m_outputBuffer = static_cast<U8*>(std::malloc(OutputBufferSize));
  m_zip->next_out = m_outputBuffer;
  m_zip->avail_out = OutputBufferSize;
  m_stream = stream;
  m_position = 0;
  m_error = false;
  setStatus(Ok);
  return true;
}

// The buffer is emptied even when the write fails, and m_error stays set until the next attach, so
// one lost block makes every later flush report failure.
bool ZipSubWStream::flushOutput()
{
  const U32 filled = OutputBufferSize - m_zip->avail_out;
  if (filled && !m_stream->write(filled, m_outputBuffer))
    m_error = true;
  m_zip->next_out = m_outputBuffer;
  m_zip->avail_out = OutputBufferSize;
  return !m_error;
}

// Success means deflate took the input; its output may still sit in zlib or the buffer until
// detachStream.
bool ZipSubWStream::write(U32 count, const void* source)
{
  if (count == 0)
    return true;
  if (getStatus() == Closed || !m_zip)
    return false;
  m_zip->next_in = static_cast<Bytef*>(const_cast<void*>(source));
  m_zip->avail_in = count;
  while (m_zip->avail_in > 0)
  {
    if (m_zip->avail_out == 0 && !flushOutput())
    {
      setStatus(IOError);
      return false;
    }
    if (deflate(m_zip, Z_NO_FLUSH) == Z_STREAM_ERROR)
    {
      setStatus(IOError);
      return false;
    }
  }
  setStatus(Ok);
  m_position += count;
  return true;
}

void ZipSubWStream::detachStream()
{
  if (m_zip)
  {
    m_zip->next_in = nullptr;
    m_zip->avail_in = 0;
    // Z_FINISH has to be repeated while the output buffer keeps filling. The flush after the loop
    // writes the last, partly filled buffer.
    for (;;)
    {
      const int result = deflate(m_zip, Z_FINISH);
      if (result == Z_STREAM_END)
        break;
      if (result == Z_STREAM_ERROR || !flushOutput())
      {
        m_error = true;
        break;
      }
    }
    flushOutput();
    deflateEnd(m_zip);
    delete m_zip;
    m_zip = nullptr;
  }
  std::free(m_outputBuffer);
  m_outputBuffer = nullptr;
  m_stream = nullptr;
  m_position = 0;
  setStatus(Closed);
}

// ---- traditional decryption ------------------------------------------------------------------------------------

ZipCryptRStream::~ZipCryptRStream()
{
  detachStream();
  if (m_password)
  {
    std::memset(m_password, 0, std::strlen(m_password));
    std::free(m_password);
  }
}

// The order matters: each key is mixed from the one just updated.
void ZipCryptRStream::updateKeys(U8 c)
{
  const z_crc_t* table = get_crc_table();
  m_keys[0] = table[(m_keys[0] ^ c) & 0xFF] ^ (m_keys[0] >> 8);
  m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1u;
  m_keys[2] = table[(m_keys[2] ^ (m_keys[1] >> 24)) & 0xFF] ^ (m_keys[2] >> 8);
}

U8 ZipCryptRStream::decryptByte() const
{
  const U32 t = (m_keys[2] & 0xFFFF) | 2;
  return U8(((t * (t ^ 1)) >> 8) & 0xFF);
}

void ZipCryptRStream::decrypt(U8* data, U32 count)
{
  for (U32 i = 0; i < count; ++i)
  {
    data[i] ^= decryptByte();
    // The keys advance with the decrypted byte, so this must follow the XOR, and every byte
    // depends on all those before it.
    updateKeys(data[i]);
  }
}

// Must run before attachStream, which already decrypts the header with these keys.
void ZipCryptRStream::initKeys(const char* password)
{
  m_keys[0] = 0x12345678;
  m_keys[1] = 0x23456789;
  m_keys[2] = 0x34567890;
  const char* text = password ? password : "";
  for (const char* p = text; *p; ++p)
    updateKeys(U8(*p));
  // setPosition passes m_password itself; without this test it would be freed before being copied.
  if (m_password != text)
  {
    if (m_password)
    {
      std::memset(m_password, 0, std::strlen(m_password));
      std::free(m_password);
    }
    m_password = strdup(text);
  }
}

bool ZipCryptRStream::attachStream(Stream* stream)
{
  if (!stream)
    return false;
  m_stream = stream;
  m_headerPosition = stream->getPosition();
  U8 header[12];
  if (!stream->read(sizeof(header), header))
  {
    m_stream = nullptr;
    return false;
  }
  decrypt(header, sizeof(header));
  // A negative m_checkByte turns the check off. A mismatch is only recorded, and attaching still
  // succeeds.
  m_checkFailed = m_checkByte >= 0 && header[11] != U8(m_checkByte);
  m_dataPosition = stream->getPosition();
  m_position = m_dataPosition;
  setStatus(Ok);
  return true;
}

void ZipCryptRStream::detachStream()
{
  m_stream = nullptr;
  m_keys[0] = m_keys[1] = m_keys[2] = 0;
  setStatus(Closed);
}

bool ZipCryptRStream::read(U32 count, void* destination)
{
  if (!m_stream)
    return false;
  const U32 position = m_position;
  const U32 left = m_endPosition > position ? m_endPosition - position : 0;
  // m_endPosition is a position in the wrapped stream, not a length: at 900 with the end at 1000,
  // a request for 200 bytes reads 100 and returns true.
  if (count > left)
    count = left;
  if (count && m_stream->getPosition() != position && !m_stream->setPosition(position))
    count = 0;
  if (count == 0 || !m_stream->read(count, destination))
  {
    setStatus(m_stream->getStatus() == Ok ? EOS : m_stream->getStatus());
    return false;
  }
  m_position += count;
  decrypt(static_cast<U8*>(destination), count);
  setStatus(Ok);
  return true;
}

// Positions are those of the wrapped stream, so the data begins at m_dataPosition. With the header
// at 100 and data at 112, going from 300 to 150 decrypts the header again and then discards 38
// bytes.
bool ZipCryptRStream::setPosition(U32 position)
{
  if (!m_stream || position > m_endPosition)
    return false;
  U32 current = m_position;
  if (position < current)
  {
    Stream* stream = m_stream;
    const U32 header = m_headerPosition;
    detachStream();
    initKeys(m_password);
    if (!stream->setPosition(header) || !attachStream(stream))
      return false;
    if (position <= m_dataPosition)
      return position == m_dataPosition;
    current = m_dataPosition;
  }
  U8 scratch[1024];
  bool ok = true;
  while (current < position && ok)
  {
    const U32 piece = position - current < sizeof(scratch) ? position - current : U32(sizeof(scratch));
    ok = read(piece, scratch);
    current += piece;
  }
  return ok;
}

} // namespace Zip
