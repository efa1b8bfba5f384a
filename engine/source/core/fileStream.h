// FileStream: a Stream over a file on disk with one 8 KB block buffer.
//
// The buffer mirrors one 8192-byte block of the file (blocks start at multiples of 8192), so the many small
// typed reads and writes of the engine's formats cost no system call each. Requests that cross a block
// boundary go straight to the file.
#pragma once

#include "core/stream.h"
#include "platform/platformFiles.h"

class FileStream : public Stream
{
public:
  enum AccessMode
  {
    Read = File::Read,
    Write = File::Write,
    ReadWrite = File::ReadWrite,
    WriteAppend = File::WriteAppend,
    CreateNew = File::CreateNew,
  };
  enum : U32
  {
    BUFFER_SIZE = 8192,
    BUFFER_INVALID = 0xFFFFFFFF,
  };

  FileStream();
  ~FileStream() override;

  bool open(const char* path, AccessMode mode);
  /// Writes back a dirty buffer and closes the file; nothing when already closed. False when the buffered bytes
  /// could not be written or the system could not keep what was written.
  bool close();
  /// Writes the buffered bytes not yet in the file.
  bool flush();
  /// Writes the buffered bytes and waits until everything written is on the disk.
  bool sync();
  /// Cuts the file to size bytes; bytes buffered and not yet written are dropped.
  bool setSize(U32 size);
  /// The file's whole size on the disk (4 GiB and more included), without what is still buffered.
  U64 getWholeFileSize() const { return m_file.getWholeSize(); }
  /// Whether the last open failed because something already stood at the name (CreateNew).
  bool nameWasTaken() const { return m_file.nameWasTaken(); }
  /// The system's words for the last failure of the file ("" when none).
  const char* getErrorText() const { return m_file.getErrorText(); }

  using Stream::read;
  using Stream::write;
  /// Reads count bytes. A read that meets the end of the file delivers what there is, sets EOS and returns false.
  bool read(U32 count, void* destination) override;
  bool write(U32 count, const void* source) override;
  bool hasCapability(U32 capability) const override { return (m_capabilities & capability) != 0; }
  U32 getPosition() const override;
  bool setPosition(U32 position) override;
  U32 getStreamSize() override;

private:
  bool fillBuffer(U32 offset);
  void clearBuffer();
  static void calcBlockBounds(U32 offset, U32& start, U32& end);
  void copyFileStatus() { setStatus(Status(m_file.getStatus())); }
  bool bufferValid() const { return m_bufferStart != BUFFER_INVALID; }

  File m_file;
  U32 m_capabilities = 0;
  U32 m_bufferStart = BUFFER_INVALID; ///< file offset of the first valid buffered byte
  U32 m_bufferPosition = 0;           ///< the stream's offset while the buffer is valid
  U32 m_bufferEnd = 0;                ///< file offset one past the last valid buffered byte
  bool m_dirty = false;
  bool m_eof = false;
  U8 m_buffer[BUFFER_SIZE];
};
