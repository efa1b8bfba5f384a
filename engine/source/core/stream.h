// Stream: the abstract byte stream every reader and writer of the engine goes through.
//
// A stream has a status and a set of capabilities; derived streams supply the byte transfer and the position
// operations. Typed values travel little-endian; strings travel with a one-byte length; lines are written with
// "\r\n" and read without carriage returns.
//
// Derived classes that override read(U32, void*) or write(U32, const void*) hide the typed overloads below; they
// bring them back with `using Stream::read; using Stream::write;`.
#pragma once

#include "platform/types.h"

class ColorI;
class ColorF;

class Stream
{
public:
  enum Status
  {
    Ok = 0,           ///< Ready for another operation.
    IOError = 1,      ///< Read or write failed, or a stored length was refused.
    EOS = 2,          ///< End of the stream was reached.
    IllegalCall = 3,  ///< The operation is not allowed on this stream.
    Closed = 4,       ///< The stream is not open.
    UnknownError = 5, ///< Any other failure.
  };

  enum Capability
  {
    StreamWrite = 1 << 0,
    StreamRead = 1 << 1,
    StreamPosition = 1 << 2,
  };

  Stream() = default;
  virtual ~Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  Status getStatus() const { return m_streamStatus; }
  void setStatus(Status status) { m_streamStatus = status; }

  // ---- byte transfer and positioning, supplied by each stream ----
  /// Reads count bytes into destination; false when not all of them could be read.
  virtual bool read(U32 count, void* destination) = 0;
  /// Writes count bytes from source; false when not all of them could be written.
  virtual bool write(U32 count, const void* source) = 0;
  virtual bool hasCapability(U32 capability) const = 0;
  virtual U32 getPosition() const = 0;
  virtual bool setPosition(U32 position) = 0;
  virtual U32 getStreamSize() = 0;

  /// Reads a one-byte length and that many bytes into destination (at least 256 bytes), zero-terminated.
  virtual void readString(char* destination);
  /// Writes a one-byte length (the text's length, at most maxLen) and the bytes; a null text writes length 0.
  virtual void writeString(const char* text, S32 maxLen = 255);

  // ---- typed values, little-endian; bool is one byte ----
  bool read(U8& v) { return read(1, &v); }
  bool read(S8& v) { return read(1, &v); }
  bool read(U16& v);
  bool read(S16& v);
  bool read(U32& v);
  bool read(S32& v);
  bool read(F32& v);
  bool read(F64& v);
  bool read(bool& v);
  bool write(U8 v) { return write(1, &v); }
  bool write(S8 v) { return write(1, &v); }
  bool write(U16 v);
  bool write(S16 v);
  bool write(U32 v);
  bool write(S32 v);
  bool write(F32 v);
  bool write(F64 v);
  bool write(bool v);

  // ---- strings and lines ----
  /// Reads a string with readString and returns its interned copy (case-folded unless caseSensitive).
  const char* readSTString(bool caseSensitive = false);
  /// Reads a U32 length and that many bytes into buffer (maxLen + 1 bytes). A length above maxLen sets IOError
  /// and reads nothing more; buffer then holds "".
  void readLongString(U32 maxLen, char* buffer);
  /// Writes a U32 length (at most maxLen) and the bytes.
  void writeLongString(U32 maxLen, const char* text);
  /// Reads one line without its end ("\n", "\r\n" or the end of the stream); carriage returns are dropped.
  /// At most bufferSize - 1 bytes are kept; of a longer line one byte is dropped and the rest stays unread.
  void readLine(U8* buffer, U32 bufferSize);
  /// Writes the text and "\r\n".
  void writeLine(const U8* text);

  // ---- colours: four bytes red, green, blue, alpha ----
  bool readColorI(ColorI& color);
  bool writeColorI(const ColorI& color);
  bool readColorF(ColorF& color);
  /// Each component is clamped to [0, 1] and stored as round(c * 255).
  bool writeColorF(const ColorF& color);

  /// Copies the rest of other (from its position to its end) into this stream, 1024 bytes at a time.
  bool copyFrom(Stream* other);

private:
  Status m_streamStatus = Closed;
};
