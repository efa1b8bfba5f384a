// Starting programs, documents and the web browser, and waiting for started programs.
//
// Nothing goes through a shell: programs get an argument vector through posix_spawn, documents and addresses
// are handed to xdg-open as its one argument. The wait for a process runs on a worker thread that polls it every
// 200 ms and hands the result to the main thread through the object system's event queue.
#include "platform/platformProcess.h"

#include "console/console.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "platform/platformFiles.h"
#include "platform/platformWindow.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "platformPOSIX/posixPath.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The waiter of one started process.
class ExecuteThread : public Thread
{
public:
  ExecuteThread(pid_t pid, bool notify, U32 serial)
      : Thread(nullptr, nullptr, false), mPid(pid), mNotify(notify), mSerial(serial)
  {
  }
  ~ExecuteThread() override { stop(); }

  void stop()
  {
    requestStop();
    mWake.release();
    join();
  }

  void run(void*) override;

  bool notifies() const { return mNotify; }
  U32 serial() const { return mSerial; }

private:
  pid_t mPid;
  bool mNotify;   ///< false for the browser: the process is only reaped
  U32 mSerial;
  Semaphore mWake{0};
};

std::vector<ExecuteThread*> sThreads; // main thread only
U32 sNextSerial = 1;

// Runs on the main thread when a waiter is done: the script hears of it, then the waiter goes.
class ExecuteCleanupEvent : public SimEvent
{
public:
  ExecuteCleanupEvent(U32 serial, bool success) : mSerial(serial), mSuccess(success) {}

  void process(SimObject*) override
  {
    for (size_t i = 0; i < sThreads.size(); ++i)
    {
      ExecuteThread* thread = sThreads[i];
      if (thread->serial() != mSerial)
        continue;
      sThreads.erase(sThreads.begin() + long(i));
      if (thread->notifies())
        Con::executef(2, "onExecuteDone", mSuccess ? "1" : "0");
      delete thread;
      return;
    }
  }

private:
  U32 mSerial; // not a pointer: a waiter stopped at shutdown is gone, and its address may be taken again
  bool mSuccess;
};

void ExecuteThread::run(void*)
{
  bool ended = false;
  while (!shouldStop())
  {
    int status = 0;
    const pid_t r = waitpid(mPid, &status, WNOHANG);
    if (r == mPid || (r < 0 && errno == ECHILD))
    {
      ended = true;
      break;
    }
    mWake.acquire(true, 200);
  }
  // Stopped at shutdown: the object system is going away and nobody waits for the result.
  if (shouldStop())
    return;
  if (SimGroup* root = Sim::getRootGroup())
    Sim::postEvent(root, new ExecuteCleanupEvent(mSerial, ended), 0xFFFFFFFFu);
}

// Starts argv[0] (searched on PATH when searchPath) with the standard descriptors only, stdin from /dev/null,
// the default signal handling and mask, in directory (null: here), in a process group of its own when asked.
bool spawn(const std::vector<std::string>& args, bool searchPath, const char* directory, bool ownGroup, pid_t* pid)
{
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return false;
  if (posix_spawnattr_init(&attributes) != 0)
  {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  bool ok = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  if (ok && directory)
    ok = posix_spawn_file_actions_addchdir_np(&actions, directory) == 0;

  // The engine ignores SIGPIPE and SIGXFSZ; the child starts with every signal as it should be.
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (ownGroup)
    flags |= POSIX_SPAWN_SETPGROUP;
  ok = ok && posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
       posix_spawnattr_setsigmask(&attributes, &empty) == 0 && posix_spawnattr_setflags(&attributes, flags) == 0 &&
       (!ownGroup || posix_spawnattr_setpgroup(&attributes, 0) == 0);

  if (ok)
  {
    const int rc = searchPath ? posix_spawnp(pid, argv[0], &actions, &attributes, argv.data(), environ)
                              : posix_spawn(pid, argv[0], &actions, &attributes, argv.data(), environ);
    ok = rc == 0;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

// Starts the waiter of a started process; false (and the waiter gone) when its thread does not run.
bool startWaiter(pid_t pid, bool notify)
{
  ExecuteThread* thread = new ExecuteThread(pid, notify, sNextSerial++);
  thread->start();
  if (!thread->isAlive() && thread->getId() == 0)
  {
    // the thread may already have ended (a very short process); only a thread that never ran is a failure
    delete thread;
    return false;
  }
  sThreads.push_back(thread);
  return true;
}

// An address as it may be shown in a console line: control characters become "?".
std::string printable(const char* text)
{
  std::string out = text ? text : "";
  for (char& c : out)
    if (U8(c) < 0x20 || U8(c) == 0x7F)
      c = '?';
  return out;
}

} // namespace

namespace Platform {

bool shellExecute(const char* file, const char* arguments, const char* directory)
{
  if (!file || !file[0])
    return false;
  char full[1024];
  Platform::makeFullPathName(file, full, sizeof(full), Platform::getCurrentDirectory());
  const std::string path = PosixPath::resolve(full);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return false;

  std::string workingDirectory;
  if (directory && directory[0])
  {
    char fullDirectory[1024];
    Platform::makeFullPathName(directory, fullDirectory, sizeof(fullDirectory), Platform::getCurrentDirectory());
    workingDirectory = PosixPath::resolve(fullDirectory);
    if (!Platform::isDirectory(workingDirectory.c_str()))
      return false;
  }

  std::vector<std::string> args;
  bool searchPath = false;
  if (S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0)
  {
    // a program: its arguments as the command line would give them
    args.push_back(path);
    std::vector<std::string> split;
    splitCommandLine(arguments ? arguments : "", split);
    for (std::string& a : split)
      args.push_back(std::move(a));
  }
  else
  {
    // a document or a folder: opened with the program the desktop associates with it
    args.push_back("xdg-open");
    args.push_back(path);
    searchPath = true;
  }

  pid_t pid = 0;
  if (!spawn(args, searchPath, workingDirectory.empty() ? nullptr : workingDirectory.c_str(), false, &pid))
    return false;
  return startWaiter(pid, true);
}

bool openWebBrowser(const char* address)
{
  const char* text = address ? address : "";
  bool allowed = !strncasecmp(text, "http://", 7) || !strncasecmp(text, "https://", 8) ||
                 !strncasecmp(text, "file://", 7);
  for (const char* c = text; *c && allowed; ++c)
    if (U8(*c) < 0x20 || U8(*c) == 0x7F)
      allowed = false;
  if (!allowed || text[0] == '-')
  {
    Con::errorf("Platform::openWebBrowser - refused \"%s\": only http, https and file addresses are opened.",
                printable(text).c_str());
    return false;
  }

  pid_t pid = 0;
  if (!spawn({"xdg-open", text}, true, nullptr, true, &pid))
  {
    Con::errorf("Platform::openWebBrowser - Failed to start xdg-open!");
    return false;
  }
  // the browser's starter is reaped by a waiter that tells nobody
  startWaiter(pid, false);
  return true;
}

void stopExecuteThreads()
{
  while (!sThreads.empty())
  {
    ExecuteThread* thread = sThreads.back();
    sThreads.pop_back();
    delete thread; // stops and joins
  }
}

U32 getExecuteThreadCount()
{
  return U32(sThreads.size());
}

} // namespace Platform

ConsoleFunction(shellExecute, bool, 2, 4, "(string executable, string args, string directory)")
{
  return Platform::shellExecute(argv[1], argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "");
}

ConsoleFunction(isKoreanBuild, bool, 1, 1, "()")
{
  // There is no system registry here, so the flag is never set.
  return false;
}
