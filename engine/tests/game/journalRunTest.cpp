// A journal is what replays a run that died. Here a whole engine records one and is killed in the middle of its
// run, as a crash or a kill from outside would end it; a second engine plays the journal it left back.
#include "../platform/tempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string readText(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The lines of a text that start with prefix, in order.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, prefix.size(), prefix) == 0)
      lines.push_back(line);
  return lines;
}

/// Starts the engine on the project with its output going to outputFile, the player's folder in home; the process
/// id, or -1.
pid_t startEngine(const std::string& project, const std::string& home, const std::string& outputFile)
{
  std::vector<std::string> settings = {"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share",
                                       "VORANT_HEADLESS=1", "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
  std::vector<char*> env;
  for (std::string& s : settings)
    env.push_back(s.data());
  for (char** e = environ; *e; ++e)
  {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "HOME" && name != "XDG_DATA_HOME" && name != "VORANT_HEADLESS" && name != "SDL_VIDEODRIVER" &&
        name != "ALSOFT_DRIVERS")
      env.push_back(*e);
  }
  env.push_back(nullptr);

  std::string binary = VORANT_BINARY, flag = "-project", folder = project;
  char* argv[] = {binary.data(), flag.data(), folder.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, env.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

/// Waits for the engine to end by itself; its exit status, or -1 when it had to be killed (a hang).
int waitForEngine(pid_t pid, int limitSeconds)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0)
  {
    if (std::chrono::steady_clock::now() > deadline)
    {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Records while there is no journal, plays it back with the break flag once there is one. Every line depends on
// the clock or on chance, which only the journal can give back.
const char* const kScript = R"(
if (isFile("run.jrn"))
   playJournal("run.jrn", true);
else
   saveJournal("run.jrn");
setRandomSeed(getRealTime());
function tick(%n)
{
   echo("tick " @ %n @ " at " @ getSimTime() @ " ms, random " @ getRandom(1000000));
   schedule(10 + getRandom(20), 0, tick, %n + 1);
}
tick(1);
)";

} // namespace

TEST(Journal, AKilledRunLeavesAJournalThatPlaysBackUpToWhereItStopped)
{
  TempDir project, home;
  project.writeFile("main.cs", kScript);

  // The recording runs until it has printed a few ticks (the time limits only catch a hang).
  const pid_t recorder = startEngine(project.path(), home.path(), home / "recorded.txt");
  ASSERT_GT(recorder, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool ended = false;
  while (linesStarting(readText(home / "recorded.txt"), "tick ").size() < 6 &&
         std::chrono::steady_clock::now() < deadline && !ended)
  {
    ended = waitpid(recorder, nullptr, WNOHANG) != 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended)
  {
    kill(recorder, SIGKILL);
    waitpid(recorder, nullptr, 0);
  }
  const std::string recordedOutput = readText(home / "recorded.txt");
  const std::vector<std::string> recorded = linesStarting(recordedOutput, "tick ");
  ASSERT_GE(recorded.size(), 6u) << recordedOutput;

  // The journal is there under its own name, with nothing beside it.
  std::vector<std::string> files;
  if (DIR* dir = opendir(project.path().c_str()))
  {
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name).compare(0, 7, "run.jrn") == 0)
        files.push_back(entry->d_name);
    closedir(dir);
  }
  EXPECT_EQ(files, std::vector<std::string>{"run.jrn"});

  // Played back, it repeats every tick the killed run printed (and perhaps those of the time step it was killed
  // in), then says that it reached its end, and the run ends as a run that quits.
  const pid_t player = startEngine(project.path(), home.path(), home / "played.txt");
  ASSERT_GT(player, 0);
  EXPECT_EQ(waitForEngine(player, 120), 0);
  const std::string playedOutput = readText(home / "played.txt");
  const std::vector<std::string> played = linesStarting(playedOutput, "tick ");
  ASSERT_GE(played.size(), recorded.size()) << playedOutput;
  EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + long(recorded.size())), recorded)
    << recordedOutput << "\n----\n" << playedOutput;
  EXPECT_NE(playedOutput.find("Journal: playback of \"run.jrn\" reached the end of the file; the run ends."),
            std::string::npos)
    << playedOutput;
}
