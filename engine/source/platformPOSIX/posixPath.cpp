// Case-blind path resolution over a case-sensitive file system.
//
// Scripts and data were written for a file system that ignores case, so "Data/Images/Logo.png" must find
// "data/images/logo.png". Resolution costs one lstat when the exact spelling exists; otherwise it walks the
// components and looks each missing one up in a cached listing of its directory.
#include "platformPOSIX/posixPath.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

struct DirListing
{
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  std::vector<std::string> names; // sorted in byte order
};

// Listings of the directories in which a case-blind look-up happened. Guarded because loaders on other threads
// (video, sound streaming) open files too.
std::mutex gListingMutex;
std::unordered_map<std::string, DirListing> gListings;
constexpr size_t kMaxListings = 512;

bool sameTime(const timespec& a, const timespec& b)
{
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x >= 'A' && x <= 'Z')
      x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z')
      y = y - 'A' + 'a';
    if (x != y)
      return false;
  }
  return true;
}

// Finds the entry of dir whose name equals name without regard to case; false when there is none.
bool findNoCase(const std::string& dir, const std::string& name, std::string& found)
{
  const std::string key = dir.empty() ? std::string(".") : dir;
  struct stat st;
  if (::stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;

  std::lock_guard<std::mutex> lock(gListingMutex);
  auto it = gListings.find(key);
  const bool fresh = it != gListings.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
                     sameTime(it->second.mtime, st.st_mtim) && sameTime(it->second.ctime, st.st_ctim);
  if (!fresh) {
    DIR* d = ::opendir(key.c_str());
    if (!d)
      return false;
    DirListing listing;
    listing.dev = st.st_dev;
    listing.ino = st.st_ino;
    listing.mtime = st.st_mtim;
    listing.ctime = st.st_ctim;
    while (dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
        continue;
      listing.names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(listing.names.begin(), listing.names.end());
    if (gListings.size() >= kMaxListings)
      gListings.clear();
    it = gListings.insert_or_assign(key, std::move(listing)).first;
  }
  for (const std::string& entry : it->second.names) {
    if (equalsNoCase(entry, name)) {
      found = entry;
      return true;
    }
  }
  return false;
}

} // namespace

namespace PosixPath {

std::string resolve(const char* path)
{
  if (!path || !*path)
    return std::string();
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');

  struct stat st;
  if (::lstat(p.c_str(), &st) == 0)
    return p;

  // Walk the components. "cur" is the resolved part so far; "" stands for the current directory.
  std::string cur;
  size_t pos = 0;
  if (p[0] == '/') {
    cur = "/";
    pos = 1;
  }
  bool missing = false; // once a component matches nothing, the rest is kept as given
  while (pos <= p.size()) {
    size_t slash = p.find('/', pos);
    if (slash == std::string::npos)
      slash = p.size();
    const std::string comp = p.substr(pos, slash - pos);
    const bool last = slash == p.size();

    std::string next = cur;
    if (!next.empty() && next.back() != '/')
      next += '/';
    if (comp.empty() || comp == "." || comp == ".." || missing) {
      next += comp;
    } else {
      const std::string exact = next + comp;
      std::string found;
      if (::lstat(exact.c_str(), &st) == 0)
        next = exact;
      else if (findNoCase(cur, comp, found))
        next += found;
      else {
        next = exact;
        missing = true;
      }
    }
    cur = next;
    if (last)
      break;
    pos = slash + 1;
    if (pos == p.size()) { // keep a trailing "/"
      cur += '/';
      break;
    }
  }
  return cur;
}

} // namespace PosixPath
