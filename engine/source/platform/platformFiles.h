// The engine's window onto the host file system: the unbuffered File, existence and size tests, directory
// scans, directory changes, the well-known directories, path arithmetic and the calendar time.
//
// Paths are UTF-8 with "/" separators ("\" is accepted and turned into "/"). A path written for a case-blind
// file system still finds its file: when the exact spelling is absent, each component is matched without regard
// to case. Only regular files count as files. Every path returned here is interned in the string table
// (case-insensitively unless a function says otherwise), so callers may keep it and compare it by pointer.
#pragma once

#include "core/tVector.h"
#include "platform/types.h"

#include <string>
#include <vector>

/// An open file of the host system, unbuffered. Streams sit on top of it.
class File
{
public:
  enum Status
  {
    Ok = 0,
    IOError = 1,
    EOS = 2,
    IllegalCall = 3,
    Closed = 4,
    UnknownError = 5,
  };

  enum AccessMode
  {
    Read = 0,        ///< Read an existing file.
    Write = 1,       ///< Create or truncate, write only.
    ReadWrite = 2,   ///< Open or create, read and write.
    WriteAppend = 3, ///< Open or create, write only; the caller seeks to the end.
    CreateNew = 4,   ///< Create a new file, read and write, that is this File's alone: the open fails when anything
                     ///< stands at the name (nameWasTaken() then says so), and the file stays held while it is
                     ///< open, so that removeUnheldFile() of another writer or run leaves it alone.
  };

  enum Capability
  {
    FileRead = 1 << 0,
    FileWrite = 1 << 1,
  };

  File();
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  /// Opens path in mode, closing the file first when it is open. Anything but a regular file is refused.
  Status open(const char* path, AccessMode mode);
  /// Reads up to count bytes. Only an Ok file reads; EOS when fewer than count bytes came.
  Status read(U32 count, char* destination, U32* bytesRead = nullptr);
  /// Writes count bytes (allowed at Ok and EOS).
  Status write(U32 count, const char* source, U32* bytesWritten = nullptr);
  /// Moves from the start (absolute) or from the current offset; EOS at or past the end, else Ok.
  Status setPosition(S32 position, bool absolute = true);
  /// Cuts the file to size bytes (or lengthens it with zeros), also after a failed write; the position stays.
  Status setSize(U32 size);
  /// Waits until the bytes written so far are on the disk.
  Status sync();
  U32 getPosition() const;
  /// The size in bytes (low 32 bits); 0 unless the status is Ok or EOS.
  U32 getSize() const;
  /// The whole size in bytes, 4 GiB and more included; 0 unless the status is Ok or EOS.
  U64 getWholeSize() const;
  /// Whether the last open failed because something already stood at the name (CreateNew).
  bool nameWasTaken() const;
  /// Closes the file. The status becomes Closed either way; the result is IOError when the system reported that
  /// written bytes could not be kept (some file systems only tell at the close).
  Status close();

  Status getStatus() const { return m_status; }
  /// The system's words for the last failure ("File too large", "No space left on device"), "" when none.
  const char* getErrorText() const;
  bool hasCapability(Capability capability) const { return (m_capabilities & capability) != 0; }

private:
  Status setStatus(Status status) { return m_status = status; }
  Status setStatusFromErrno();

  int m_handle = -1;
  int m_error = 0; ///< the system's error number of the last failure
  Status m_status = Closed;
  U32 m_capabilities = 0;
};

namespace Platform {

using File = ::File;

/// A file found by a directory scan.
struct FileInfo
{
  const char* pFullPath = nullptr; ///< The directory path as passed to the scan (interned).
  const char* pFileName = nullptr; ///< The file's name (interned).
  U32 fileSize = 0;                ///< Size in bytes, low 32 bits.
};

/// The calendar time broken into its parts.
struct LocalTime
{
  U8 sec;      ///< 0-59 (60 for a leap second)
  U8 min;      ///< 0-59
  U8 hour;     ///< 0-23
  U8 month;    ///< 0-11
  U8 monthday; ///< 1-31
  U8 weekday;  ///< 0 is Sunday
  U16 year;    ///< years since 1900
  U16 yearday; ///< 0-365
  bool isdst;
};

/// A file time: 100-nanosecond intervals since 1601-01-01 UTC.
typedef U64 FileTime;

// ---- existence and metadata ----
bool isFile(const char* path);
bool isDirectory(const char* path);
/// The size of a regular file (low 32 bits), else -1.
S32 getFileSize(const char* path);
/// True when parent holds a directory entry spelt exactly name.
bool isSubDirectory(const char* parent, const char* name);
/// True when path holds at least one subdirectory whose name is not excluded.
bool hasSubDirectory(const char* path);
bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime);
S32 compareFileTimes(const FileTime& a, const FileTime& b);

// ---- changes ----
/// Creates every directory named before the last "/" of path; existing ones are left alone.
bool createPath(const char* path);
/// Deletes a regular file, or removes an empty directory.
bool fileDelete(const char* path);
bool fileRename(const char* from, const char* to);
/// Moves a file over another in one step, replacing it; when the move fails the old file is left as it was. The
/// new file takes the permission bits of the one it replaces; where `to` is a symbolic link, the file it leads to
/// is replaced and the link stays.
bool fileReplace(const char* from, const char* to);
/// Removes a regular file that no open File holds (a CreateNew file is held while it is open, in this run or any
/// other that is still alive). False when it is held, is gone, or is no regular file (a link, a folder).
bool removeUnheldFile(const char* path);
/// The names (not interned) of the regular files directly in directory whose names begin with prefix (compared
/// with case). False when the directory cannot be listed.
bool listFilesStartingWith(const char* directory, const char* prefix, std::vector<std::string>& names);
/// Where a full path really leads: the host's spelling of it with every symbolic link on the way followed, for the
/// deepest part that exists; the parts that do not exist yet are appended as given. False (and "") when the path
/// cannot be followed: a link that leads nowhere, a loop, a part that is not a directory, or too long a result.
bool resolveRealPath(const char* path, char* buffer, U32 size);

// ---- directory scans (symbolic-link loops are not followed) ----
/// What a scan may enter. With folders set, a symbolic link is followed only when its target's real path lies
/// inside one of them (each a real path, as resolveRealPath gives it): a link that leads elsewhere is passed over
/// as if it were not there, so a link to "/" costs nothing. With stopOnQuit, a quit request (postQuitMessage, a
/// quit signal) cuts the scan short.
struct ScanLimits
{
  const Vector<const char*>* realFolders = nullptr;
  bool stopOnQuit = false;
};
/// Whether a real path (resolveRealPath's form) lies inside one of the real folders, or is one of them.
bool isInsideRealFolders(const char* realPath, const Vector<const char*>& realFolders);
/// Appends every regular file below path. depth -1 is unlimited, 0 the directory itself only. False when path is
/// no directory, or when a quit request cut the scan short (what was found so far is appended).
bool dumpPath(const char* path, Vector<FileInfo>& fileVector, S32 depth = -1, const ScanLimits* limits = nullptr);
/// Appends path and the directories below it (interned). See the implementation for the naming rules. Limits as
/// for dumpPath: a link they do not allow is passed over, and a quit request ends the scan (false).
bool dumpDirectories(const char* path, Vector<const char*>& directoryVector, S32 depth = 0, bool noBasePath = false,
                     const ScanLimits* limits = nullptr);
bool isExcludedDirectory(const char* name);
void addExcludedDirectory(const char* name);
void clearExcludedDirectories();

// ---- directories ----
const char* getCurrentDirectory();
bool setCurrentDirectory(const char* path);
/// The executable's own file name and directory.
void getExecutablePath(const char** name, const char** directory);
const char* getExecutableDirectory();
const char* getExecutableName();
const char* getMainScriptDirectory();
void setMainScriptDirectory(const char* path);
/// The system temporary directory without a trailing "/".
const char* getTempDirectory();
/// The temporary directory when it exists, else the current directory.
const char* getTemporaryDirectory();
/// A new, empty temporary file made for this user alone; its name, or null when none could be made.
const char* getTemporaryFileName();
/// The user's data folder ($XDG_DATA_HOME, else ~/.local/share), created when missing; "" when unknown.
const char* getUserDataDirectory();

// ---- paths ----
bool isFullPath(const char* path);
/// Makes path full against base (the current directory when null) into buffer. A path or result longer than
/// the buffer (or than 1024 characters) is refused: buffer receives "".
char* makeFullPathName(const char* path, char* buffer, U32 size, const char* base = nullptr);
const char* makeRelativePathName(const char* path, const char* to);
/// The rest of path after prefix (compared without case, one "/" skipped), interned with case; else null. The
/// prefix must end at a "/" of path (or at its end): "/a/b" is no prefix of "/a/bc".
const char* stripPathPrefix(const char* path, const char* prefix);

/// path with the first of the main script, current and preferences directories that begins it taken off;
/// path itself when none does.
const char* stripBasePath(const char* path);

/// Turns every "\" into "/" in place.
void forwardslash(char* text);

// ---- time ----
void getLocalTime(LocalTime& out);
/// Seconds since 1970-01-01 00:00 UTC.
U32 getTime();
void sleep(U32 ms);

} // namespace Platform

/// The file's path in the user's preferences folder ("<user data>/<company>/<product>/<file>", from
/// "$Game::CompanyName" and "$Game::ProductName"), or the folder itself for a null file; interned with case.
/// A relative file name ("..", "./", "~/") is refused with a console error: null.
const char* getPrefsPath(const char* file = nullptr);
