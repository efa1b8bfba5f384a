// The single-instance guard: an exclusive flock on a lock file. The kernel drops the lock when the process ends,
// however it ends, so a crashed run never blocks the next one.
#include "platform/platformWindow.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<int> sLockFds;

std::string lockFilePath(const char* name)
{
  std::string safe;
  for (const char* p = name; *p; ++p)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.';
    safe.push_back(keep ? char(c) : '_');
  }
  if (safe.empty() || safe == "." || safe == "..")
    safe = "_" + safe;

  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (runtimeDir && *runtimeDir == '/')
    return std::string(runtimeDir) + "/" + safe + ".lock";
  return "/tmp/" + safe + "-" + std::to_string(getuid()) + ".lock";
}

} // namespace

namespace Platform {

bool excludeOtherInstances(const char* name)
{
  if (!name)
    name = "";
  const std::string path = lockFilePath(name);
  // O_NOFOLLOW: in a shared /tmp another user could plant a symlink under the predictable name.
  int fd;
  do
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return false;
  int rc;
  do
    rc = flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0)
  {
    close(fd);
    return false;
  }
  sLockFds.push_back(fd);
  return true;
}

void releaseInstanceLocks()
{
  for (int fd : sLockFds)
    close(fd);
  sLockFds.clear();
}

} // namespace Platform
