// Filter streams carrying the data of one zip entry: raw inflate on read, raw deflate on write, and the
// traditional zip decryption. Each sits over an inner stream positioned at the entry's data when attached.
#pragma once

#include "core/filterStream.h"

struct z_stream_s;

namespace Zip {

/// Inflates an entry's raw deflate data while it is read. Corrupt or truncated data ends the read with IOError.
class ZipSubRStream : public FilterStream
{
public:
  ZipSubRStream() = default;
  ~ZipSubRStream() override;

  bool attachStream(Stream* stream) override;
  void detachStream() override;
  Stream* getStream() override { return m_stream; }

  void setUncompressedSize(U32 size) { m_uncompressedSize = size; }

  using Stream::read;
  using Stream::write;
  bool read(U32 count, void* destination) override;
  bool write(U32, const void*) override { return false; }
  bool hasCapability(U32 capability) const override
  {
    return (capability & ~U32(StreamRead | StreamPosition)) == 0;
  }
  U32 getPosition() const override { return m_position; }
  bool setPosition(U32 position) override;
  U32 getStreamSize() override { return m_uncompressedSize; }

private:
  bool restart();
  bool skip(U32 count);
  U32 fillInputBuffer();

  enum { InputBufferSize = 4096 };
  Stream* m_stream = nullptr;
  U32 m_startPosition = 0;
  /// Where the next compressed bytes lie in the inner stream, which other readers may move meanwhile.
  U32 m_innerPosition = 0;
  U32 m_uncompressedSize = 0;
  U32 m_position = 0;
  bool m_endOfData = false;
  z_stream_s* m_zip = nullptr;
  U8* m_inputBuffer = nullptr;
};

/// Deflates everything written to it into the inner stream; detaching finishes the deflate stream.
class ZipSubWStream : public FilterStream
{
public:
  ZipSubWStream() = default;
  ~ZipSubWStream() override;

  bool attachStream(Stream* stream) override;
  void detachStream() override;
  Stream* getStream() override { return m_stream; }

  using Stream::read;
  using Stream::write;
  bool read(U32, void*) override
  {
    setStatus(IllegalCall);
    return false;
  }
  bool write(U32 count, const void* source) override;
  bool hasCapability(U32 capability) const override { return capability == StreamWrite; }
  U32 getPosition() const override { return m_position; }
  bool setPosition(U32) override { return false; }
  U32 getStreamSize() override { return 0; }

  /// False when the compressed data could not all be written to the inner stream.
  bool hadError() const { return m_error; }

private:
  bool flushOutput();

  enum : U32 { OutputBufferSize = 2 * 1024 * 1024 };
  Stream* m_stream = nullptr;
  z_stream_s* m_zip = nullptr;
  U8* m_outputBuffer = nullptr;
  U32 m_position = 0;
  bool m_error = false;
};

/// Decrypts an entry encrypted with the traditional zip encryption. Positions are those of the inner stream.
class ZipCryptRStream : public FilterStream
{
public:
  ZipCryptRStream() = default;
  ~ZipCryptRStream() override;

  void initKeys(const char* password);
  void setEndPosition(U32 position) { m_endPosition = position; }
  /// The value the last byte of the decrypted 12-byte header must have; -1 to accept any (checked at attach).
  void setCheckByte(S32 value) { m_checkByte = value; }

  bool attachStream(Stream* stream) override;
  void detachStream() override;
  Stream* getStream() override { return m_stream; }

  using Stream::read;
  using Stream::write;
  bool read(U32 count, void* destination) override;
  bool write(U32, const void*) override { return false; }
  U32 getPosition() const override { return m_stream ? m_position : 0; }
  bool setPosition(U32 position) override;

  /// True when the header's check byte did not match at the last attach (a wrong password).
  bool checkFailed() const { return m_checkFailed; }

private:
  void updateKeys(U8 c);
  U8 decryptByte() const;
  void decrypt(U8* data, U32 count);

  Stream* m_stream = nullptr;
  U32 m_headerPosition = 0;
  U32 m_dataPosition = 0;
  U32 m_endPosition = 0;
  /// The reader's own place in the inner stream, which other readers may move meanwhile.
  U32 m_position = 0;
  U32 m_keys[3] = {0, 0, 0};
  char* m_password = nullptr;
  S32 m_checkByte = -1;
  bool m_checkFailed = false;
};

/// The password every encrypted entry is opened with. Empty until the host sets it; never logged or saved.
void setArchivePassword(const char* password);
const char* getArchivePassword();

} // namespace Zip
