// vorant_cpu_time OUTPUT COMMAND [ARGUMENT...]
// Runs a command with its standard output and error going to the file OUTPUT and prints the processor time it
// used (user + system, all its threads, as the kernel accounts it to the process) in milliseconds with three
// decimals. The script benchmarks time programs of a few milliseconds, where the shell's `time` (whole
// milliseconds) is too coarse. Exits as the command did (128 + the signal that ended it), or with 2 when it
// cannot be run or waited for.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "fork: %s\n", std::strerror(errno));
    return 2;
  }
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  close(out);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "wait4: %s\n", std::strerror(errno));
      return 2;
    }
  }
  const double ms = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  std::printf("%.3f\n", ms);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
