// File: an unbuffered POSIX file descriptor with the engine's status rules.
#include "platform/platformFiles.h"
#include "platformPOSIX/posixPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// Takes the hold on a file just made with O_EXCL and checks that its name still leads to it: a remover that
/// caught it between the two steps (it holds the file, or has unlinked it) makes the name count as taken.
bool holdNewFile(int fd, const std::string& hostPath)
{
  int result;
  do
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0)
    return false;
  struct stat mine, named;
  return ::fstat(fd, &mine) == 0 && ::lstat(hostPath.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}
} // namespace

File::File() = default;

File::~File()
{
  close();
}

File::Status File::setStatusFromErrno()
{
  m_error = errno;
  switch (errno) {
  case ENOENT:  // not found
  case ENOTDIR:
  case EMFILE:  // too many open files
  case ENFILE:
  case EBADF:   // invalid handle
  case EACCES:  // invalid access
  case EPERM:
  case EROFS:
  case EISDIR:
  case ETXTBSY: // in use elsewhere
  case EBUSY:
  case ENOSPC:  // disk full
  case EDQUOT:
    return setStatus(IOError);
  default:
    return setStatus(UnknownError);
  }
}

File::Status File::open(const char* path, AccessMode mode)
{
  close();
  m_error = 0; // a reason from an earlier file is not this one's
  if (!path || !*path)
    return setStatus(IOError);

  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK; // non-blocking so that a FIFO cannot hang the open
  U32 caps = 0;
  switch (mode) {
  case Read:
    flags |= O_RDONLY;
    caps = FileRead;
    break;
  case Write:
    flags |= O_WRONLY | O_CREAT | O_TRUNC;
    caps = FileWrite;
    break;
  case ReadWrite:
    flags |= O_RDWR | O_CREAT;
    caps = FileRead | FileWrite;
    break;
  case WriteAppend:
    flags |= O_WRONLY | O_CREAT;
    caps = FileWrite;
    break;
  case CreateNew:
    flags |= O_RDWR | O_CREAT | O_EXCL;
    caps = FileRead | FileWrite;
    break;
  default:
    return setStatus(IllegalCall);
  }

  const std::string hostPath = PosixPath::resolve(path);
  int fd;
  do
    fd = ::open(hostPath.c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return setStatusFromErrno();

  // Only regular files are files: a directory, FIFO, socket or device is refused.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return setStatus(IOError);
  }
  if (mode == CreateNew && !holdNewFile(fd, hostPath)) {
    ::close(fd);
    m_error = EEXIST;
    return setStatus(IOError);
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0)
    ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);

  m_handle = fd;
  m_capabilities = caps;
  return setStatus(Ok);
}

File::Status File::read(U32 count, char* destination, U32* bytesRead)
{
  if (bytesRead)
    *bytesRead = 0;
  if (m_status != Ok)
    return m_status;
  if (count == 0)
    return Ok;
  if (!(m_capabilities & FileRead))
    return IllegalCall;

  U32 total = 0;
  while (total < count) {
    const ssize_t n = ::read(m_handle, destination + total, count - total);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      if (bytesRead)
        *bytesRead = total;
      return setStatusFromErrno();
    }
    if (n == 0)
      break;
    total += U32(n);
  }
  if (bytesRead)
    *bytesRead = total;
  return setStatus(total < count ? EOS : Ok);
}

File::Status File::write(U32 count, const char* source, U32* bytesWritten)
{
  if (bytesWritten)
    *bytesWritten = 0;
  if (m_status != Ok && m_status != EOS)
    return m_status;
  if (count == 0)
    return m_status;
  if (!(m_capabilities & FileWrite))
    return IllegalCall;

  U32 total = 0;
  while (total < count) {
    const ssize_t n = ::write(m_handle, source + total, count - total);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      if (bytesWritten)
        *bytesWritten = total;
      return setStatusFromErrno();
    }
    total += U32(n);
  }
  if (bytesWritten)
    *bytesWritten = total;
  return setStatus(Ok);
}

File::Status File::setPosition(S32 position, bool absolute)
{
  if (m_status != Ok && m_status != EOS)
    return m_status;
  const off_t where = ::lseek(m_handle, off_t(position), absolute ? SEEK_SET : SEEK_CUR);
  if (where < 0)
    return setStatusFromErrno();
  struct stat st;
  if (::fstat(m_handle, &st) != 0)
    return setStatusFromErrno();
  return setStatus(where >= st.st_size ? EOS : Ok);
}

File::Status File::setSize(U32 size)
{
  // Allowed after a failed write too: cutting a file back is how a failed append is undone.
  if (m_handle < 0 || !(m_capabilities & FileWrite))
    return IllegalCall;
  int result;
  do
    result = ::ftruncate(m_handle, off_t(size));
  while (result != 0 && errno == EINTR);
  return result == 0 ? Ok : setStatusFromErrno();
}

File::Status File::sync()
{
  if (m_status != Ok && m_status != EOS)
    return m_status;
  int result;
  do
    result = ::fsync(m_handle);
  while (result != 0 && errno == EINTR);
  return result == 0 ? m_status : setStatusFromErrno();
}

const char* File::getErrorText() const
{
  return m_error ? std::strerror(m_error) : "";
}

U32 File::getPosition() const
{
  if (m_handle < 0)
    return 0;
  const off_t where = ::lseek(m_handle, 0, SEEK_CUR);
  return where < 0 ? 0 : U32(U64(where));
}

U32 File::getSize() const
{
  if (m_handle < 0 || (m_status != Ok && m_status != EOS))
    return 0;
  struct stat st;
  if (::fstat(m_handle, &st) != 0)
    return 0;
  return U32(U64(st.st_size));
}

U64 File::getWholeSize() const
{
  if (m_handle < 0 || (m_status != Ok && m_status != EOS))
    return 0;
  struct stat st;
  if (::fstat(m_handle, &st) != 0)
    return 0;
  return U64(st.st_size);
}

bool File::nameWasTaken() const
{
  return m_error == EEXIST;
}

File::Status File::close()
{
  bool kept = true;
  if (m_handle >= 0) {
    // The descriptor is gone whatever close says, EINTR included: it is never closed twice.
    if (::close(m_handle) != 0 && errno != EINTR) {
      m_error = errno;
      kept = false;
    }
    m_handle = -1;
  }
  m_capabilities = 0;
  setStatus(Closed);
  return kept ? Closed : IOError;
}
