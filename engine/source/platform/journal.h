// The journal file: the byte sequence of dispatched event records and the journal values written between them.
// A plain buffered file with all-or-nothing reads, so a record or value that is cut short is never half used.
#pragma once

#include "platform/types.h"

#include <cstdio>

class JournalFile
{
public:
  enum Mode { Read, Write };

  JournalFile() = default;
  ~JournalFile() { close(); }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  /// Opens the file; false (and the journal stays closed) when it does not open.
  bool open(const char* path, Mode mode);
  void close();
  bool isOpen() const { return mFile != nullptr; }

  /// Reads exactly n bytes; false when fewer are left (the position is then at the end of the file).
  bool read(U32 n, void* out);
  /// Writes n bytes; false when the journal is closed or the write fails.
  bool write(U32 n, const void* bytes);
  bool flush();

  /// A string as the streams store it: one length byte, then the characters (at most 255).
  bool readString(char out[256]);
  bool writeString(const char* text);

  U32 getPosition() const;
  U32 getStreamSize() const;

private:
  std::FILE* mFile = nullptr;
  U32 mSize = 0; ///< size of a file opened for reading
};
