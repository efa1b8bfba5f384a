// vorant_start_time MARKER COMMAND [ARGUMENT...]
// Runs a command with its standard output and error going through a pipe, and ends it once it has printed a line
// that is exactly MARKER. Prints the processor time the command had used by then (user + system, all its threads,
// in milliseconds with three decimals): the cost of getting as far as that line. Exits 0, or 1 when the command
// ended without printing the line, or 2 when it cannot be run.
// The command must go on printing after the marker (a few KB): the pipe holds one page, and once the marker is
// read nothing more is, so the command stops in its next write after a page, however late this program gets to
// end it on a loaded machine.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MARKER COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const std::string marker = argv[1];
  int fds[2];
  if (pipe(fds) != 0) {
    std::fprintf(stderr, "pipe: %s\n", std::strerror(errno));
    return 2;
  }
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "fork: %s\n", std::strerror(errno));
    return 2;
  }
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  close(fds[1]);
  bool seen = false;
  std::string line;
  char buffer[4096];
  while (!seen) {
    const ssize_t got = read(fds[0], buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    for (ssize_t i = 0; i < got && !seen; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      seen = line == marker;
      line.clear();
    }
  }
  if (seen)
    kill(child, SIGKILL);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "wait4: %s\n", std::strerror(errno));
      return 2;
    }
  }
  if (!seen) {
    std::fprintf(stderr, "%s ended without printing \"%s\"\n", argv[2], marker.c_str());
    return 1;
  }
  const double ms = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  std::printf("%.3f\n", ms);
  return 0;
}
