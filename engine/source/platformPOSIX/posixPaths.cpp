// Path arithmetic (full, relative, prefix stripping) and the calendar time.
#include "core/stringTable.h"
#include "platform/platformFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <time.h>

namespace {

// Counts characters without the terminator; makeFullPathName holds both its input and its result
// to this limit.
constexpr size_t kMaxPathLength = 1024;

bool isSlash(char c) { return c == '/'; }

char lowerAscii(char c)
{
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

namespace Platform {

void forwardslash(char* text)
{
  if (!text)
    return;
  for (; *text; ++text)
    if (*text == '\\')
      *text = '/';
}

bool isFullPath(const char* path)
{
  if (!path || !*path)
    return false;
  // A drive path counts as full too; path[1] is at worst the terminator, since an empty path has
  // already returned.
  return path[0] == '/' || path[1] == ':';
}

// A relative path is joined to base, or to the current directory when base is null, and its "."
// and ".." components are folded away. The text goes into buffer, which is also the return value
// and holds "" after a refusal.
char* makeFullPathName(const char* path, char* buffer, U32 size, const char* base)
{
  if (!buffer || size == 0)
    return buffer;
  buffer[0] = 0;
  if (!path)
    return buffer;
  const size_t len = std::strlen(path);
  if (len > kMaxPathLength)
    return buffer; // refused: a cut path would name some other file

  std::string p(path, len);
  for (char& c : p)
    if (c == '\\')
      c = '/';

  std::string result;
  if (isFullPath(p.c_str())) {
    // Only the slashes were changed: "/a/../b" keeps its "..".
    result = p;
  } else {
    result = base ? std::string(base) : std::string(getCurrentDirectory());
    for (char& c : result)
      if (c == '\\')
        c = '/';
    // The root of the result: "/" for a rooted path, "x:" for a drive path, nothing otherwise. ".." never
    // climbs above it.
    size_t rootLen = 0;
    if (!result.empty() && result[0] == '/')
      rootLen = 1;
    else if (result.size() >= 2 && result[1] == ':')
      rootLen = 2;
    while (result.size() > rootLen && isSlash(result.back()))
      result.pop_back();

    size_t pos = 0;
    while (pos <= p.size()) {
      size_t slash = p.find('/', pos);
      if (slash == std::string::npos)
        slash = p.size();
      const std::string comp = p.substr(pos, slash - pos);
      if (comp == "..") {
        // With "/a/b" the cut is at index 2 and leaves "/a"; with "/a" it is at 0, below the
        // rootLen of 1, so the "/" stays.
        const size_t cut = result.rfind('/');
        if (cut != std::string::npos && cut >= rootLen)
          result.resize(cut > 0 ? cut : 1);
        else if (cut != std::string::npos && cut < rootLen)
          result.resize(rootLen);
      } else if (!comp.empty() && comp != ".") {
        if (result.empty() || result.back() != '/')
          result += '/';
        result += comp;
      }
      // After the last component this steps past p.size() and ends the loop; an empty path makes
      // one pass that adds nothing.
      pos = slash + 1;
    }
  }
  if (result.size() + 1 > size || result.size() > kMaxPathLength)
    return buffer; // refused, buffer holds ""
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return buffer;
}

// Returns an interned string. A path that is not full, or a null to, gives the path back as it
// came.
const char* makeRelativePathName(const char* path, const char* to)
{
  if (!path)
    return nullptr;
  if (!isFullPath(path) || !to)
    return StringTable::insert(path);

  std::string dir(to);
  if (dir.empty() || dir.back() != '/')
    dir += '/';

  // Walk both while they agree, remembering the last "/" of the agreeing part.
  size_t i = 0;
  size_t lastSlash = std::string::npos;
  const size_t pathLen = std::strlen(path);
  while (i < pathLen && i < dir.size() && lowerAscii(path[i]) == lowerAscii(dir[i])) {
    if (path[i] == '/')
      lastSlash = i;
    ++i;
  }

  // Both used up, a trailing "/" aside: the same directory.
  const bool pathDone = i == pathLen || (i + 1 == pathLen && path[i] == '/');
  const bool dirDone = i == dir.size() || (i + 1 == dir.size() && dir[i] == '/');
  if (pathDone && dirDone)
    return StringTable::insert(path[pathLen - 1] == '/' ? "./" : ".");

  // For "/a/b/c.txt" seen from "/a/d" the last shared "/" is at index 2. One directory of dir lies
  // below it, so one "../" is written (the closing "/" does not count), then "b/c.txt" follows.
  const size_t from = lastSlash == std::string::npos ? 0 : lastSlash;
  std::string result;
  for (size_t k = from; k < dir.size(); ++k)
    if (dir[k] == '/' && k + 1 < dir.size())
      result += "../";
  const char* rest = path + (lastSlash == std::string::npos ? 0 : lastSlash + 1);
  if (*rest)
    result += rest;
  else if (!result.empty())
    result.pop_back(); // the path ended at the common directory: no final "/"
  return StringTable::insert(result.c_str());
}

const char* stripPathPrefix(const char* path, const char* prefix)
{
  if (!path || !prefix)
    return nullptr;
  const size_t len = std::strlen(prefix);
  if (::strncasecmp(path, prefix, len) != 0)
    return nullptr;
  const char* rest = path + len;
  // With the prefix "/game", "/game/data" gives "data" and "/game" gives "", but "/gamedata" is
  // refused.
  if (len > 0 && prefix[len - 1] != '/' && *rest && *rest != '/')
    return nullptr; // the prefix ends inside a name of path
  if (*rest == '/')
    ++rest;
  return StringTable::insert(rest, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Time

void getLocalTime(LocalTime& out)
{
  const time_t now = ::time(nullptr);
  struct tm t{};
  ::localtime_r(&now, &t);
  out.sec = U8(t.tm_sec);
  out.min = U8(t.tm_min);
  out.hour = U8(t.tm_hour);
  // Months count from 0, as do weekday (Sunday) and yearday; year counts from 1900, so 2024 is
  // stored as 124.
  out.month = U8(t.tm_mon);
  out.monthday = U8(t.tm_mday);
  out.weekday = U8(t.tm_wday);
  out.year = U16(t.tm_year);
  out.yearday = U16(t.tm_yday);
  out.isdst = t.tm_isdst > 0;
}

U32 getTime()
{
  return U32(U64(::time(nullptr)));
}

void sleep(U32 ms)
{
  timespec req;
  req.tv_sec = time_t(ms / 1000);
  req.tv_nsec = long(ms % 1000) * 1000000L;
  // An interrupted nanosleep writes the time still to go into req, so the next call waits only for
  // the rest.
  while (::nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}

} // namespace Platform
