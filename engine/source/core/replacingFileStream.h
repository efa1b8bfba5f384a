// ReplacingFileStream: writes a file so that a failure at any point leaves the previous file exactly as it was.
//
// The new content goes to a temporary file beside the target, "<name>.<tag>.saving": the tag is this writer's
// own, the name is made afresh (never a link, never one that is there already) and the file is held while the
// writer has it, so no other writer, in this run or another, can take or remove it. A temporary file that a run
// which died left beside the target is removed by the next writer of that target; one that a live writer holds
// stays. Long names are cut in the temporary name so that it fits wherever the name itself fits.
//
// Every write, the flush and the close are checked; commit() renames the temporary file over the target only
// when all of them went well. On any failure (a full disk, an exhausted quota, a file-size limit, an I/O error)
// the temporary file is removed, the old file stays whole and the failure is said with one console error that
// names the file and the reason. A stream destroyed or discarded before its commit changes nothing.
//
// Appending keeps the target itself open and, on failure, cuts it back to the length it had (or removes it when
// the append made it); a move back into what the file held before carries the append over to a temporary copy,
// so that the change can still be dropped as a whole. Updating copies the old file into the temporary one first,
// so a reader-writer can change it in place and still commit or drop the change as a whole. Stream positions are
// 32-bit: a file of 4 GiB or more is refused for appending and updating rather than cut, and a write that would
// take a file there fails.
//
// The target's name passes the resource manager's write rules: a name the rules refuse is refused with their one
// console error, which says why. A committed file is made known to the resource manager, so that it is found by
// its name at once.
#pragma once

#include "core/fileStream.h"

#include <memory>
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
    /// No console error from open() or commit(): the caller reports the failure in its own words.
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
  /// False when the name is refused (wasRefused(): the rules' error is printed) or the file cannot be written
  /// (the console error names the file and the reason; getFailure() holds the reason).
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
  bool openFailed(const char* why);
  bool createTemporary(FileStream& file);
  void removeDeadTemporaries() const;
  bool copyWhole(FileStream& from, FileStream& to);
  bool moveAppendToTemporary();
  void dropTemporary();
  bool usesTemporary() const { return !mTemporary.empty(); }

  std::unique_ptr<FileStream> mFile; ///< the temporary file, or the target itself while appending
  std::string mTarget;    ///< the full name being written
  std::string mTemporary; ///< the temporary file beside it ("" while appending to the target itself)
  std::string mFailure;
  Mode mMode = Replace;
  U32 mFlags = 0;
  U32 mOldSize = 0;        ///< appending: the target's length before the first new byte
  bool mTargetWasThere = false;
  bool mOpen = false;
  bool mFailed = false;
  bool mRefused = false;
};
