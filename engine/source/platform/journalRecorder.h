// JournalRecorder: the journal being recorded, written straight into its own file.
//
// A journal exists to replay a run, above all one that died, so nothing of it waits in a buffer or under another
// name: every write goes to the system at once, whole, under the journal's own name, and a reader (a script, or the
// next run after a crash) finds everything recorded so far. Every write is checked; the first one that fails
// (a full disk, a quota, a file-size limit) cuts the file back to the last whole write, prints one console error
// and ends the recording, so the journal left behind plays back up to that point.
#pragma once

#include "core/stream.h"
#include "platform/platformFiles.h"

#include <string>

class JournalRecorder : public Stream
{
public:
  JournalRecorder() = default;
  ~JournalRecorder() override;

  /// Starts a journal at path (made anew: an older file of the name is emptied). name is how the game named it,
  /// for the console lines. False when the file cannot be made; nothing is printed then (the caller says so).
  bool open(const char* path, const char* name);
  /// Ends the recording. Everything is in the file already; a system that reports only now that written bytes
  /// were lost makes this print the error.
  void close();
  bool isOpen() const { return mOpen; }

  using Stream::read;
  using Stream::write;
  /// Writes all count bytes or, failing that, ends the recording (see above) and returns false.
  bool write(U32 count, const void* source) override;
  /// A recording is written only.
  bool read(U32 count, void* destination) override;
  bool hasCapability(U32 capability) const override;
  U32 getPosition() const override { return mSize; }
  /// The recording only grows: moving back is refused.
  bool setPosition(U32 position) override;
  U32 getStreamSize() override { return mSize; }

private:
  void stop(const char* why);

  File mFile;
  std::string mName; ///< as the game named the journal
  U32 mSize = 0;     ///< bytes recorded, every write whole
  bool mOpen = false;
};
