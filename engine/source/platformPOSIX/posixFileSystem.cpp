// Existence tests, directory scans, directory changes and the well-known directories on POSIX.
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformAssert.h"
#include "platform/platformFiles.h"
#include "platform/platformProcess.h"
#include "platformPOSIX/posixPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Directory names that scans skip; owned copies, compared with case.
Vector<char*> gExcludedDirectories;

// Process-wide caches, kept as text and interned on the way out so they survive a string-table restart.
bool gHaveMainScriptDirectory = false;
// Meaningful only once the flag above is set. The flag exists because an empty string is a valid
// stored value: setMainScriptDirectory(nullptr) leaves one, and no search may follow it.
std::string gMainScriptDirectory;
bool gHaveExecutablePath = false;
// Filled together with the directory by the first getExecutablePath call and not refreshed
// afterwards.
std::string gExecutableName;
std::string gExecutableDirectory;

// Follows symbolic links, so a link to a file counts as that file and a dangling link as missing.
// st may be read only after a true result, which is why the callers test this first.
bool statPath(const char* path, struct stat& st)
{
  if (!path || !*path)
    return false;
  const std::string host = PosixPath::resolve(path);
  return ::stat(host.c_str(), &st) == 0;
}

Platform::FileTime toFileTime(const struct timespec& t)
{
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr S64 kEpochOffset = 11644473600LL;
  // Counts ticks of 100 ns since 1601. The start of 1970 gives 116444736000000000, and 250 ns
  // later adds 2, the remainder being dropped.
  const S64 ticks = (S64(t.tv_sec) + kEpochOffset) * 10000000LL + S64(t.tv_nsec) / 100;
  return ticks < 0 ? 0 : Platform::FileTime(ticks);
}

// The names in a directory, without "." and "..", in byte order so scans give the same order on every machine.
bool listDirectory(const std::string& dir, std::vector<std::string>& names)
{
  // An empty dir means the current directory, in step with joinPath, which leaves a name bare for
  // an empty dir. The whole listing is read and the directory closed before a scan descends, so a
  // deep tree does not hold one descriptor open per level.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return false;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
      continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

// Puts one separator between the parts: "/a" and "b" give "/a/b", while "/" and "b" give "/b"
// rather than "//b".
std::string joinPath(const std::string& dir, const std::string& name)
{
  if (dir.empty())
    return name;
  if (dir.back() == '/')
    return dir + name;
  return dir + "/" + name;
}

// A directory on the chain from the scan's start to the directory being listed. A subdirectory that is one of
// them (reached again through a symbolic link) would make the scan endless, so it is skipped.
struct DirId
{
  // Inode numbers repeat between file systems, so only device and inode together identify a
  // directory.
  dev_t dev;
  ino_t ino;
};

// The chain holds ancestors only. Two links to one folder from different places are therefore both
// scanned, and only a link back up to a directory still being walked is cut off.
bool onChain(const std::vector<DirId>& chain, const struct stat& st)
{
  for (const DirId& id : chain)
    if (id.dev == st.st_dev && id.ino == st.st_ino)
      return true;
  return false;
}

// The excluded names come from the resource manager's ";"-separated preference; loaded around the scans that
// need them.
void loadExcludedDirectories()
{
  // Emptied first, so names from an earlier load or from addExcludedDirectory do not mix with the
  // preference.
  Platform::clearExcludedDirectories();
  const char* list = Con::getVariable("$Pref::ResourceManager::excludedDirectories");
  if (!list)
    return;
  std::string names(list);
  size_t pos = 0;
  // For ".svn;;CVS" the pieces are 0 to 4, 5 to 5 and 6 to 9. The empty middle one fails semi >
  // pos, and pos then becomes 10, past the size of 9, which ends the loop. Spaces around a name
  // are kept as part of it.
  while (pos <= names.size()) {
    size_t semi = names.find(';', pos);
    if (semi == std::string::npos)
      semi = names.size();
    if (semi > pos)
      Platform::addExcludedDirectory(names.substr(pos, semi - pos).c_str());
    pos = semi + 1;
  }
}

// Whether a scan with these limits is to stop now: a quit was asked for.
bool scanStopped(const Platform::ScanLimits* limits)
{
  // Null limits describe a scan that runs to its end even when a quit is pending.
  return limits && limits->stopOnQuit && Platform::isQuitRequested();
}

// The entry's kind as a scan sees it, into st: a symbolic link is followed when the limits allow its target. False
// for an entry the scan passes over: gone meanwhile, or a link that leads outside the limits' folders or nowhere.
bool scanEntry(const std::string& host, const Platform::ScanLimits* limits, struct stat& st)
{
  // lstat describes the link itself. For a link, the stat at the end overwrites st with the
  // target, so callers compare the target's identity with the chain and not the link's.
  if (::lstat(host.c_str(), &st) != 0)
    return false; // vanished meanwhile
  if (!S_ISLNK(st.st_mode))
    return true;
  if (limits && limits->realFolders) {
    // realpath follows the whole run of links, so a link is judged by where it finally ends and
    // not by its first hop. It allocates the result, which has to be freed before either return
    // below.
    char* real = ::realpath(host.c_str(), nullptr);
    if (!real)
      return false;
    const bool inside = Platform::isInsideRealFolders(real, *limits->realFolders);
    std::free(real);
    if (!inside)
      return false;
  }
  return ::stat(host.c_str(), &st) == 0;
}

// Two spellings go down together: passedPath goes into the results as the caller wrote it, hostDir
// goes to the system calls. depth is the number of levels still to enter: 0 lists this directory's
// files only, 1 adds those of its direct subdirectories, -1 has no limit. chain must already end
// with hostDir. False means the directory could not be listed or a quit stopped the scan.
bool dumpPathRecurse(const char* passedPath, const std::string& hostDir, Vector<Platform::FileInfo>& out, S32 depth,
                     std::vector<DirId>& chain, const Platform::ScanLimits* limits)
{
  std::vector<std::string> names;
  if (!listDirectory(hostDir, names))
    return false;
  const StringTableEntry dirEntry = StringTable::insert(passedPath);
  for (const std::string& name : names) {
    // Asked before each entry, so a large flat directory stops early too. Files found so far stay
    // in out.
    if (scanStopped(limits))
      return false;
    const std::string host = joinPath(hostDir, name);
    struct stat st;
    if (!scanEntry(host, limits, st))
      continue;
    if (S_ISDIR(st.st_mode)) {
      // Exclusion looks at the bare name, so an excluded name is skipped at whatever depth it
      // turns up.
      if (Platform::isExcludedDirectory(name.c_str()) || onChain(chain, st))
        continue;
      if (depth > 0 || depth == -1) {
        std::string sub = std::string(passedPath) + "/" + name;
        // Popped again right after the call, so the next sibling sees only its own ancestors.
        chain.push_back({st.st_dev, st.st_ino});
        // The result is ignored so that one unreadable subdirectory does not fail the whole scan;
        // a quit is noticed by the test after it instead. -1 is passed on unchanged, because -2
        // would match neither depth test and end the descent one level down.
        dumpPathRecurse(sub.c_str(), host, out, depth == -1 ? -1 : depth - 1, chain, limits);
        chain.pop_back();
        if (scanStopped(limits))
          return false;
      }
    } else if (S_ISREG(st.st_mode)) {
      Platform::FileInfo info;
      info.pFullPath = dirEntry;
      info.pFileName = StringTable::insert(name.c_str());
      info.fileSize = U32(U64(st.st_size));
      out.push_back(info);
    }
  }
  return true;
}

// Adds the directory itself, then its children, so a parent comes before its contents. level is -1
// for the start and 0 for its direct children. For base "game" and child "data" the entry is
// "game/data", or "/data" with noBasePath; for base "game/" it is "game/data" or "data".
void dumpDirectoriesRecurse(const std::string& base, const std::string& hostDir, const std::string& subPath, S32 level,
                            Vector<const char*>& out, S32 depth, bool noBasePath, std::vector<DirId>& chain,
                            const Platform::ScanLimits* limits)
{
  // Tests the whole relative path, whereas the loop below tests bare names. Excluding "/data/old"
  // therefore hides that one entry, while its subdirectories are still walked and listed.
  if (!Platform::isExcludedDirectory(subPath.c_str())) {
    if (!noBasePath) {
      std::string full = base;
      if (!subPath.empty()) {
        if (!full.empty() && full.back() == '/')
          full.pop_back();
        full += subPath[0] == '/' ? subPath : "/" + subPath;
      }
      out.push_back(StringTable::insert(full.c_str()));
    } else if (level >= 0) {
      out.push_back(StringTable::insert(subPath.c_str()));
    }
  }
  // Because the start is at level -1, depth 0 still lists its direct children, and depth 1 adds
  // their children.
  if (!(level < depth || depth == -1))
    return;

  std::vector<std::string> names;
  if (!listDirectory(hostDir, names))
    return;
  const bool baseHasSlash = !base.empty() && base.back() == '/';
  for (const std::string& name : names) {
    if (scanStopped(limits))
      return;
    const std::string host = joinPath(hostDir, name);
    struct stat st;
    if (!scanEntry(host, limits, st) || !S_ISDIR(st.st_mode))
      continue;
    if (Platform::isExcludedDirectory(name.c_str()) || onChain(chain, st))
      continue;
    std::string childSub;
    if (subPath.empty())
      childSub = baseHasSlash ? name : "/" + name;
    else
      childSub = subPath + "/" + name;
    chain.push_back({st.st_dev, st.st_ino});
    dumpDirectoriesRecurse(base, host, childSub, level + 1, out, depth, noBasePath, chain, limits);
    chain.pop_back();
  }
}

// The returned pointer belongs to the string table, so it outlives the std::string it was made
// from.
const char* intern(const std::string& s, bool caseSensitive = false)
{
  return StringTable::insert(s.c_str(), caseSensitive);
}

// Creates dir (and its parents) with owner-only access when missing.
bool makeDirectories(const std::string& dir, mode_t mode)
{
  std::string sofar;
  size_t pos = 0;
  // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one before the leading slash is
  // skipped.
  while (pos <= dir.size()) {
    size_t slash = dir.find('/', pos);
    if (slash == std::string::npos)
      slash = dir.size();
    sofar = dir.substr(0, slash);
    // The mode applies to directories made here. One that already exists passes as EEXIST and
    // keeps its permissions.
    if (!sofar.empty() && ::mkdir(sofar.c_str(), mode) != 0 && errno != EEXIST)
      return false;
    pos = slash + 1;
  }
  // mkdir also answers EEXIST when a plain file has the name, so only this check proves that a
  // directory is there.
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

namespace Platform {

// ---------------------------------------------------------------------------------------------------------------
// Existence and metadata

bool isFile(const char* path)
{
  struct stat st;
  return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(const char* path)
{
  struct stat st;
  return statPath(path, st) && S_ISDIR(st.st_mode);
}

// -1 stands for a missing path or anything but a regular file, which keeps those apart from an
// empty file's 0.
S32 getFileSize(const char* path)
{
  struct stat st;
  if (!statPath(path, st) || !S_ISREG(st.st_mode))
    return -1;
  return S32(U32(U64(st.st_size)));
}

bool isSubDirectory(const char* parent, const char* name)
{
  if (!parent || !*parent || !name || !*name)
    return false;
  const std::string host = joinPath(PosixPath::resolve(parent), name);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses the shared excluded list and leaves it empty, so names a caller added earlier with
// addExcludedDirectory are gone afterwards.
bool hasSubDirectory(const char* path)
{
  if (!path || !*path)
    return false;
  loadExcludedDirectories();
  std::vector<std::string> names;
  const std::string host = PosixPath::resolve(path);
  bool found = false;
  if (listDirectory(host, names)) {
    for (const std::string& name : names) {
      struct stat st;
      if (::stat(joinPath(host, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
          !isExcludedDirectory(name.c_str())) {
        found = true;
        // Leaves the loop rather than the function, so the excluded list is cleared on this path
        // too.
        break;
      }
    }
  }
  clearExcludedDirectories();
  return found;
}

// Either output may be null. On false neither is written.
bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime)
{
  if (!path || !*path)
    return false;
  const std::string host = PosixPath::resolve(path);
  struct statx sx;
  // statx is used because plain stat has no birth time. Asking for it is no guarantee, so stx_mask
  // is checked below to see whether the file system supplied it.
  if (::statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return false;
  auto toTs = [](const struct statx_timestamp& t) {
    timespec ts;
    ts.tv_sec = t.tv_sec;
    ts.tv_nsec = t.tv_nsec;
    return ts;
  };
  if (createTime) // file systems without a birth time give the last status change instead
    *createTime = toFileTime(toTs((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime));
  if (modifyTime)
    *modifyTime = toFileTime(toTs(sx.stx_mtime));
  return true;
}

S32 compareFileTimes(const FileTime& a, const FileTime& b)
{
  return a < b ? -1 : (a > b ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Changes

bool createPath(const char* path)
{
  if (!path || !*path)
    return true;
  const std::string host = PosixPath::resolve(path);
  // Makes only what stands before a slash: "/a/b/c.txt" makes "/a" and "/a/b" but not "c.txt",
  // while "/a/b/" makes both folders. The search starts at 1 to pass over the root's slash.
  size_t slash = host.find('/', 1);
  while (slash != std::string::npos) {
    const std::string dir = host.substr(0, slash);
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
      // Nothing to do: a later open reports the failure.
    }
    slash = host.find('/', slash + 1);
  }
  // Returned even when a mkdir failed, so a caller cannot take it as proof that the folder exists.
  return true;
}

bool fileDelete(const char* path)
{
  if (!path || !*path)
    return false;
  const std::string host = PosixPath::resolve(path);
  // The test follows links but unlink does not, so deleting a link to a file removes the link and
  // keeps the file. Everything else goes to rmdir, which takes only an empty directory.
  if (isFile(path))
    return ::unlink(host.c_str()) == 0;
  return ::rmdir(host.c_str()) == 0;
}

bool removeUnheldFile(const char* path)
{
  if (!path || !*path)
    return false;
  const std::string host = PosixPath::resolve(path);
  // O_NOFOLLOW refuses a link in the last place, and O_NONBLOCK keeps a FIFO without a writer from
  // blocking the open.
  const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  // A writer holds its file while it is open (the hold dies with its process): only a file nobody holds goes, and
  // only while this hold keeps a writer from taking it.
  struct stat held, named;
  bool removed = false;
  // The order matters. The lock is taken first, without waiting, and only then is the name
  // compared with the open file: the name may have passed to another file since the open, and
  // unlink would remove that one. holdNewFile makes the same comparison from the creating side.
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(host.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    removed = ::unlink(host.c_str()) == 0;
  ::close(fd);
  return removed;
}

// Appends to names in the order the directory gives them, unsorted. A null or empty prefix matches
// every name. Links are left out, even those that lead to files.
bool listFilesStartingWith(const char* directory, const char* prefix, std::vector<std::string>& names)
{
  if (!directory || !*directory)
    return false;
  DIR* dir = ::opendir(PosixPath::resolve(directory).c_str());
  if (!dir)
    return false;
  const size_t prefixLength = prefix ? std::strlen(prefix) : 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (prefixLength && std::strncmp(entry->d_name, prefix, prefixLength) != 0)
      continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return true;
}

bool fileRename(const char* from, const char* to)
{
  if (!from || !*from || !to || !*to)
    return false;
  const std::string hostFrom = PosixPath::resolve(from);
  const std::string hostTo = PosixPath::resolve(to);
  // A move never replaces a file that is already there.
  if (::renameat2(AT_FDCWD, hostFrom.c_str(), AT_FDCWD, hostTo.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // These two errors say that the kernel or the file system does not support the no-replace flag.
  // Any other failure is final, including EEXIST for a target that is taken.
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  struct stat st;
  // lstat makes a dangling link at the target count as taken too.
  if (::lstat(hostTo.c_str(), &st) == 0)
    return false;
  return ::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
}

bool fileReplace(const char* from, const char* to)
{
  if (!from || !*from || !to || !*to)
    return false;
  const std::string hostFrom = PosixPath::resolve(from);
  std::string hostTo = PosixPath::resolve(to);
  struct stat st;
  // rename would replace the link itself, so the path behind it is worked out first.
  if (::lstat(hostTo.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // The file the link leads to is replaced (made, for a link that leads to no file yet); the link stays.
    char real[4096];
    if (hostTo[0] != '/' || !resolveRealPath(hostTo.c_str(), real, sizeof(real)))
      return false;
    hostTo = real;
  }
  // The new file keeps what the old one allowed (a file a player made private stays private).
  if (::stat(hostTo.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::chmod(hostFrom.c_str(), st.st_mode & 07777);
  // rename swaps the name in one step: someone opening the target gets the old file or the new
  // one, not a half-written mix. It fails when the two paths are on different file systems.
  return ::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
}

// Resolves links in an absolute path whose last parts may not exist yet. If "/home/a" is a link to
// "/data/a" and holds no "x", then "/home/a/x/y" is cut back to "/home/a" while rest grows to "/y"
// and then "/x/y", and the result is "/data/a/x/y".
bool resolveRealPath(const char* path, char* buffer, U32 size)
{
  if (!buffer || !size)
    return false;
  // Emptied before the checks, so a later failure leaves an empty string and not old text.
  buffer[0] = 0;
  if (!path || path[0] != '/')
    return false;
  std::string existing = PosixPath::resolve(path);
  while (existing.size() > 1 && existing.back() == '/')
    existing.pop_back();
  // Walk up to the deepest part that exists (a dangling link counts as existing: it is what an open would follow).
  std::string rest;
  struct stat st;
  while (::lstat(existing.c_str(), &st) != 0) {
    // Only a missing entry allows a step up. A denied folder, or a file used as a folder, ends the
    // walk.
    if (errno != ENOENT || existing == "/")
      return false;
    const size_t slash = existing.rfind('/');
    if (slash == std::string::npos)
      return false;
    const std::string part = existing.substr(slash);
    // Below a missing folder there is nothing to resolve "." or ".." against, and rest is appended
    // as plain text, so such a path is refused.
    if (part == "/." || part == "/..")
      return false;
    rest = part + rest;
    // Keeps the root's slash: "/new" shrinks to "/" and not to an empty string.
    existing.resize(slash > 0 ? slash : 1);
  }
  char* real = ::realpath(existing.c_str(), nullptr);
  if (!real)
    return false;
  std::string result = real;
  std::free(real);
  if (!rest.empty()) {
    if (::stat(existing.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return false;
    // rest begins with a slash, so a root result is emptied first; otherwise "/" and "/new" would
    // give "//new".
    if (result == "/")
      result.clear();
    result += rest;
  }
  // The extra byte is the terminator. A result that does not fit is refused whole, not cut.
  if (result.size() + 1 > size)
    return false;
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Directory scans

bool isInsideRealFolders(const char* realPath, const Vector<const char*>& realFolders)
{
  // The comparison is plain text, so both sides must already be absolute and free of links. An
  // empty folder list admits nothing.
  if (!realPath || realPath[0] != '/')
    return false;
  for (const char* folder : realFolders) {
    if (!folder || folder[0] != '/')
      continue;
    size_t length = std::strlen(folder);
    // Trailing slashes are dropped so that the character after the match, tested below, is the
    // separator.
    while (length > 1 && folder[length - 1] == '/')
      --length;
    if (length == 1)
      continue; // the whole disk is no game's folder
    // The character after the match must be a slash or the end: "/games/one" admits itself and
    // "/games/one/a" but not "/games/onetwo".
    if (std::strncmp(realPath, folder, length) == 0 && (realPath[length] == '/' || realPath[length] == 0))
      return true;
  }
  return false;
}

// Uses the excluded list as it stands, without loading or clearing it, so names given to
// addExcludedDirectory before the call take effect.
bool dumpPath(const char* path, Vector<FileInfo>& fileVector, S32 depth, const ScanLimits* limits)
{
  if (!path || !*path)
    return false;
  char full[1024];
  makeFullPathName(path, full, sizeof(full));
  if (!full[0])
    return false;
  const std::string host = PosixPath::resolve(full);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  // The start is on the chain from the outset, so a link inside the tree that leads back to it is
  // not entered.
  std::vector<DirId> chain{{st.st_dev, st.st_ino}};
  // Passes path rather than full, so the results keep the caller's spelling, relative or not.
  return dumpPathRecurse(path, host, fileVector, depth, chain, limits);
}

bool dumpDirectories(const char* path, Vector<const char*>& directoryVector, S32 depth, bool noBasePath,
                     const ScanLimits* limits)
{
  if (!path || !*path)
    return false;
  const std::string host = PosixPath::resolve(path);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  // Replaces whatever the list held, and the clear after the scan leaves it empty for the next
  // user.
  loadExcludedDirectories();
  std::vector<DirId> chain{{st.st_dev, st.st_ino}};
  dumpDirectoriesRecurse(path, host, std::string(), -1, directoryVector, depth, noBasePath, chain, limits);
  clearExcludedDirectories();
  // False after a quit, though the directories found by then remain in the vector.
  return !scanStopped(limits);
}

bool isExcludedDirectory(const char* name)
{
  if (!name)
    return false;
  for (const char* excluded : gExcludedDirectories)
    if (std::strcmp(excluded, name) == 0)
      return true;
  return false;
}

void addExcludedDirectory(const char* name)
{
  if (!name)
    return;
  // A copy is needed because the text may be a temporary, as in loadExcludedDirectories. It comes
  // from malloc to match the free in clearExcludedDirectories.
  const size_t len = std::strlen(name);
  char* copy = static_cast<char*>(std::malloc(len + 1));
  if (!copy)
    return;
  std::memcpy(copy, name, len + 1);
  gExcludedDirectories.push_back(copy);
}

void clearExcludedDirectories()
{
  for (char* name : gExcludedDirectories)
    std::free(name);
  gExcludedDirectories.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Directories

const char* getCurrentDirectory()
{
  char buffer[2048];
  // Fails for a path longer than the buffer or a directory that has been removed. Callers then get
  // an empty string, not null.
  if (!::getcwd(buffer, sizeof(buffer)))
    return StringTable::insert("");
  return StringTable::insert(buffer);
}

bool setCurrentDirectory(const char* path)
{
  if (!path || !*path)
    return false;
  // The current directory belongs to the process, so this changes how relative paths resolve on
  // every thread.
  return ::chdir(PosixPath::resolve(path).c_str()) == 0;
}

void getExecutablePath(const char** name, const char** directory)
{
  if (!gHaveExecutablePath) {
    char buffer[2048];
    // readlink writes no terminator, so the string is built from the length n.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    const std::string exe = n > 0 ? std::string(buffer, size_t(n)) : std::string();
    const size_t slash = exe.rfind('/');
    // With the link unreadable exe is empty: the name stays empty and the current directory stands
    // in. That answer is cached like any other.
    if (slash == std::string::npos) {
      gExecutableDirectory = getCurrentDirectory();
      gExecutableName = exe;
    } else {
      // "/opt/g/game" splits into "/opt/g" and "game". For "/game" the directory is "/", since
      // cutting at index 0 would leave it empty.
      gExecutableDirectory = slash == 0 ? std::string("/") : exe.substr(0, slash);
      gExecutableName = exe.substr(slash + 1);
    }
    gHaveExecutablePath = true;
  }
  if (name)
    *name = intern(gExecutableName);
  if (directory)
    *directory = intern(gExecutableDirectory);
}

const char* getExecutableDirectory()
{
  const char* dir = nullptr;
  getExecutablePath(nullptr, &dir);
  return dir;
}

const char* getExecutableName()
{
  const char* name = nullptr;
  getExecutablePath(&name, nullptr);
  return name;
}

static bool holdsMainScript(const char* dir)
{
  AssertFatal(std::strlen(dir) + std::strlen("/main.cs") < 2048,
              "Sorry, path is too long, I can't run from this folder.");
  return isFile((std::string(dir) + "/main.cs").c_str());
}

const char* getMainScriptDirectory()
{
  if (!gHaveMainScriptDirectory) {
    const char* cwd = getCurrentDirectory();
    // A main.cs in the current directory wins; otherwise the executable's directory is taken
    // without looking for one there. The first answer is kept, so a later setCurrentDirectory does
    // not move it.
    gMainScriptDirectory = holdsMainScript(cwd) ? cwd : getExecutableDirectory();
    gHaveMainScriptDirectory = true;
  }
  return intern(gMainScriptDirectory);
}

void setMainScriptDirectory(const char* path)
{
  // Setting the flag as well turns off the search in getMainScriptDirectory, even for null, which
  // is stored as an empty string.
  gMainScriptDirectory = path ? path : "";
  gHaveMainScriptDirectory = true;
}

const char* getTempDirectory()
{
  std::string dir = "/tmp";
  const char* env = std::getenv("TMPDIR");
  struct stat st;
  // TMPDIR counts only when it is absolute and names an existing directory. The "/tmp" fallback is
  // not checked here; getTemporaryDirectory does that.
  if (env && env[0] == '/' && ::stat(env, &st) == 0 && S_ISDIR(st.st_mode))
    dir = env;
  while (dir.size() > 1 && dir.back() == '/')
    dir.pop_back();
  return intern(dir);
}

const char* getTemporaryDirectory()
{
  const char* dir = getTempDirectory();
  return isDirectory(dir) ? dir : getCurrentDirectory();
}

// Returns the name of an empty file that already exists, so the caller has to open it without
// asking for exclusive creation and remove it when done. Null means that the folder or the file
// could not be made.
const char* getTemporaryFileName()
{
  // Temporary files live in a folder that only this user may enter, and each name is created exclusively
  // here, so nobody else can plant or swap a file under the name the caller opens next.
  const std::string dir = std::string(getTemporaryDirectory()) + "/vorant-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return nullptr;
  struct stat st;
  // mkdir may have found something already there. lstat refuses a link under that name, and the
  // owner check refuses a folder made by another user.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return nullptr;
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
    return nullptr;

  // Each try takes a new time and a new random byte. Only a name already taken is worth another
  // try; any other error ends the search.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Wraps around after about 49.7 days. A name that repeats is caught by O_EXCL below.
    const U32 ms = U32(U64(now.tv_sec) * 1000u + U64(now.tv_nsec) / 1000000u);
    U8 random = 0;
    if (::getrandom(&random, 1, 0) != 1)
      random = U8(now.tv_nsec);
    char name[512];
    // The scaling maps the byte to 0 through 254 (255 * 255 / 256 = 254), which fits the two hex
    // digits.
    std::snprintf(name, sizeof(name), "%s/kvb.%08x.%02x.tmp", dir.c_str(), ms, U32(random) * 255u / 256u);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return StringTable::insert(name);
    }
    if (errno != EEXIST)
      return nullptr;
  }
  return nullptr;
}

const char* getUserDataDirectory()
{
  std::string dir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME comes first, then HOME, then the user's passwd entry. A relative value is
  // ignored, as it would move with the current directory.
  if (xdg && xdg[0] == '/') {
    dir = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      // The entry lies in storage that a later getpwuid call may overwrite; its path is copied
      // into dir before anything else can ask.
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
      return StringTable::insert("");
    dir = std::string(home) + "/.local/share";
  }
  while (dir.size() > 1 && dir.back() == '/')
    dir.pop_back();
  // Done on every call, so a path built on the result has its folder in place. Failure gives an
  // empty string, not null.
  if (!makeDirectories(dir, 0700))
    return StringTable::insert("");
  return intern(dir);
}

const char* stripBasePath(const char* path)
{
  if (!path)
    return nullptr;
  // Tried in this order, and the first base that matches wins even if a later one is longer.
  // getPrefsPath may give null, which the loop skips.
  const char* bases[] = {getMainScriptDirectory(), getCurrentDirectory(), getPrefsPath(nullptr)};
  for (const char* base : bases) {
    if (!base || !*base)
      continue;
    if (const char* rest = stripPathPrefix(path, base))
      return rest;
  }
  return path;
}

} // namespace Platform

const char* getPrefsPath(const char* file)
{
  // Read on every call, so the folder follows a script that changes these variables.
  const char* company = Con::getVariable("$Game::CompanyName");
  const char* product = Con::getVariable("$Game::ProductName");
  if (!company || !*company)
    company = "Corvanta";
  if (!product || !*product)
    product = "Vorantforge";

  // Searches the whole text, not path parts, so "cfg./a" is refused along with "../a" and "./a".
  if (file && (std::strstr(file, "..") || std::strstr(file, "./") || std::strstr(file, "~/"))) {
    Con::errorf("getPrefsPath - Filename (%s) cannot be relative.", file);
    return nullptr;
  }
  char buffer[1024];
  const int n = file ? std::snprintf(buffer, sizeof(buffer), "%s/%s/%s/%s", Platform::getUserDataDirectory(),
                                     company, product, file)
                     : std::snprintf(buffer, sizeof(buffer), "%s/%s/%s", Platform::getUserDataDirectory(), company,
                                     product);
  // snprintf returns the length it needed, so 1024 or more means the text was cut to fit.
  if (n < 0 || size_t(n) >= sizeof(buffer))
    return nullptr; // too long to name: refused rather than cut
  return StringTable::insert(buffer, true);
}
