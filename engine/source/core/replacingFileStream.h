// ReplacingFileStream: writes a file so that a failure at any point leaves the previous file exactly as it was.
//
// The new content goes to a temporary file beside the target ("<name>.saving", made afresh, never followed
// through a link). Every write, the flush and the close are checked; commit() renames the temporary file over
// the target only when all of them went well. On any failure (a full disk, an exhausted quota, a file-size limit,
// an I/O error) the temporary file is removed, the old file stays whole and commit() says so with one console
// error. A stream destroyed or discarded before its commit changes nothing.
//
// Appending keeps the target itself open and, on failure, cuts it back to the length it had (or removes it when
// the append made it). Updating copies the old file into the temporary one first, so a reader-writer can change
// it in place and still commit or drop the change as a whole.
//
// The target's name and the temporary name both pass the resource manager's write rules: a name the rules refuse
// is refused with their one console error. A committed file is made known to the resource manager, so that it is
// found by its name at once.
#pragma once

#include "core/fileStream.h"

#include <string>

class ReplacingFileStream : public Stream
{
public:
  enum Mode
  {
    Replace, ///< new content, write only
    Append,  ///< the old content stays, new bytes go after it, write only
    Update,  ///< the old content to read and change (read and write)
  };
  enum Flags : U32
  {
    /// Skip waiting for the disk before the rename: for files the engine can make again (compiled scripts,
    /// font caches), where the wait costs more than a lost file.
    NoSync = 1 << 0,
    /// No console error from commit(): the caller reports the failure in its own words.
    Quiet = 1 << 1,
    /// No missing folder of the name is made: the open fails instead.
    ExistingFolder = 1 << 2,
    /// The resource manager is not told of the written file (it finds it at its next scan of the folder).
    Unlisted = 1 << 3,
  };

  ReplacingFileStream();
  /// Discards a write that was not committed.
  ~ReplacingFileStream() override;

  /// Starts writing fileName (made a full name; its missing folders are made unless ExistingFolder says not to).
  /// False when the name is refused
  /// (wasRefused(): the rules' error is printed) or the temporary file cannot be made (nothing is printed: the
  /// caller says it could not open the file, as it always has).
  bool open(const char* fileName, Mode mode = Replace, U32 flags = 0);
  /// Finishes the file: true when every byte is in place under the target's name. False when anything failed or
  /// nothing was open; the old file is then as it was before open(). The stream is closed either way.
  bool commit();
  /// Drops what was written; the old file stays.
  void discard();
  /// Hands the bytes written so far to the system (into the temporary file): a recording that goes on for a
  /// whole run keeps them there should the run die. False once a write has failed.
  bool flush();

  bool isOpen() const { return mOpen; }
  /// Whether the last open() failed because the write rules refused the name.
  bool wasRefused() const { return mRefused; }
  /// Whether a write has failed since open() (the commit will fail).
  bool hasFailed() const { return mFailed; }
  /// The full name of the file being written ("" before open()).
  const char* getFileName() const { return mTarget.c_str(); }
  /// Why the last commit() or write failed, in the system's words ("" when nothing failed).
  const char* getFailure() const { return mFailure.c_str(); }

  using Stream::read;
  using Stream::write;
  bool read(U32 count, void* destination) override;
  bool write(U32 count, const void* source) override;
  bool hasCapability(U32 capability) const override;
  U32 getPosition() const override;
  bool setPosition(U32 position) override;
  U32 getStreamSize() override;

private:
  void fail(const char* why);
  bool copyOldContent();
  void dropTemporary();

  FileStream mFile;
  std::string mTarget;    ///< the full name being written
  std::string mTemporary; ///< the temporary file beside it ("" when appending)
  std::string mFailure;
  Mode mMode = Replace;
  U32 mFlags = 0;
  U32 mOldSize = 0;        ///< appending: the target's length before the first new byte
  bool mTargetWasThere = false;
  bool mOpen = false;
  bool mFailed = false;
  bool mRefused = false;
};
