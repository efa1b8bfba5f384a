// File dialogs through zenity: the program is started directly with its argument list (never through a shell),
// each title, filter and path one argument of the form "--option=value", so no text a script gives can become
// another option or a command. The chosen paths come back on its standard output, one per line.
#include "platform/platformDialogs.h"

#include "console/console.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// Answers longer than this are not a list of paths; the rest is read and dropped.
constexpr size_t kMaxAnswer = 1 << 20;

} // namespace

namespace Platform {

std::vector<std::string> fileDialogArguments(const FileDialogRequest& request)
{
  std::vector<std::string> args = {"zenity", "--file-selection"};
  if (request.folder)
    args.push_back("--directory");
  if (request.save)
    args.push_back("--save");
  if (request.overwritePrompt)
    args.push_back("--confirm-overwrite");
  if (request.multiple)
  {
    args.push_back("--multiple");
    args.push_back("--separator=\n");
  }
  if (!request.title.empty())
    args.push_back("--title=" + request.title);
  // zenity starts in the folder of the name it is given; a name ending in "/" is the folder alone.
  std::string start = request.defaultPath;
  if (!start.empty() && start.back() != '/')
    start += '/';
  const std::string& file = request.defaultFile;
  if (!file.empty())
    start = file.front() == '/' ? file : start + file;
  if (!start.empty())
    args.push_back("--filename=" + start);
  for (const auto& [description, patterns] : request.filters)
  {
    // zenity's form is "name | pattern pattern"; ours separates patterns with ";".
    std::string filter = "--file-filter=" + description + " |";
    size_t from = 0;
    while (from <= patterns.size())
    {
      const size_t semi = patterns.find(';', from);
      std::string pattern = patterns.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
      while (!pattern.empty() && pattern.front() == ' ')
        pattern.erase(pattern.begin());
      while (!pattern.empty() && pattern.back() == ' ')
        pattern.pop_back();
      if (!pattern.empty())
        filter += " " + pattern;
      if (semi == std::string::npos)
        break;
      from = semi + 1;
    }
    args.push_back(filter);
  }
  return args;
}

S32 runFileDialog(const FileDialogRequest& request, std::vector<std::string>& paths)
{
  paths.clear();
  const std::vector<std::string> args = fileDialogArguments(request);
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0)
  {
    Con::errorf("FileDialog - could not start the file dialog: %s", std::strerror(errno));
    return FileDialogUnavailable;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0)
  {
    close(out[0]);
    if (spawned == ENOENT)
      Con::errorf("FileDialog - no file dialog can be shown: the program zenity is not installed.");
    else
      Con::errorf("FileDialog - could not start zenity: %s", std::strerror(spawned));
    return FileDialogUnavailable;
  }

  std::string answer;
  char buffer[4096];
  for (;;)
  {
    const ssize_t n = read(out[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    if (answer.size() < kMaxAnswer)
      answer.append(buffer, size_t(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
  {
  }
  if (!WIFEXITED(status))
    return FileDialogCancelled;
  if (WEXITSTATUS(status) == 1)
    return FileDialogCancelled;
  if (WEXITSTATUS(status) != 0)
  {
    Con::errorf("FileDialog - zenity could not show the dialog (exit code %d).", WEXITSTATUS(status));
    return FileDialogUnavailable;
  }

  size_t from = 0;
  while (from < answer.size())
  {
    size_t end = answer.find('\n', from);
    if (end == std::string::npos)
      end = answer.size();
    std::string line = answer.substr(from, end - from);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty())
      paths.push_back(line);
    from = end + 1;
  }
  return paths.empty() ? FileDialogCancelled : FileDialogChosen;
}

} // namespace Platform
