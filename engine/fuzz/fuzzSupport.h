// Shared set-up of the fuzz targets: the engine started once per process, headless and quiet, inside a scratch
// project folder of its own, so that whatever an input makes the engine write stays in that folder (removed at
// exit).
//
// A target includes this header (which defines LLVMFuzzerInitialize: the engine starts before the first input)
// and, where an input runs script code, uses Fuzz::ScriptBudget to stop code that would run forever. The engine
// changes the process's current directory, so the paths on the command line are made absolute first.
#pragma once

#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "game/gameStartup.h"
#include "platform/platformFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(VORANT_FUZZ)
#include "console/consoleInternal.h"
#endif

namespace Fuzz {

/// The scratch project folder (the engine's current directory once started).
inline std::string& projectFolder()
{
  static std::string folder;
  return folder;
}

inline void removeProjectFolder()
{
  std::error_code ignored;
  if (!projectFolder().empty())
    std::filesystem::remove_all(projectFolder(), ignored);
}

/// Starts the libraries and the object system as the program does, minus the entry script, in a fresh folder
/// under $TMPDIR that becomes the project folder. The user folder lies inside it too.
inline void startEngine()
{
  static bool started = false;
  if (started)
    return;
  started = true;

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorant-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()))
  {
    std::perror("vorant fuzz: no scratch folder");
    std::abort();
  }
  projectFolder() = pattern;
  std::atexit(&removeProjectFolder);
  const std::string user = pattern + "/user";
  std::filesystem::create_directory(user);
  setenv("HOME", user.c_str(), 1);
  setenv("XDG_DATA_HOME", user.c_str(), 1);
  setenv("VORANT_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);

  if (!initLibraries() || !Startup::runSteps(Startup::gameInitSteps()))
  {
    std::fprintf(stderr, "vorant fuzz: the engine did not start\n");
    std::abort();
  }
  // Console lines would cost more than the inputs themselves, and the kept log would grow without end.
  Con::setStdoutEcho(false);
  Con::setBoolVariable("Con::logBufferEnabled", false);
  Platform::setCurrentDirectory(pattern.c_str());
  Platform::setMainScriptDirectory(pattern.c_str());
  if (ResManager* rm = ResManager::get())
  {
    rm->setWriteablePath(pattern.c_str());
    rm->addPath(pattern.c_str());
  }
}

/// The command line with every path made absolute: corpus folders, input files and the path-valued flags.
inline void absoluteArguments(int* argc, char*** argv)
{
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  const char* pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=",
                             "-merge_control_file=", "-seed_inputs="};
  const std::string cwd = std::filesystem::current_path().string() + "/";
  for (int i = 0; i < *argc; ++i)
  {
    std::string text = (*argv)[i];
    if (i > 0 && !text.empty())
    {
      if (text[0] != '-')
      {
        if (text[0] != '/')
          text = cwd + text;
      }
      else
      {
        for (const char* flag : pathFlags)
        {
          const size_t n = std::strlen(flag);
          if (text.compare(0, n, flag) == 0 && text.size() > n && text[n] != '/')
            text = text.substr(0, n) + cwd + text.substr(n);
        }
      }
    }
    texts.push_back(text);
  }
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  *argv = pointers.data();
}

/// Empties "$ScriptError", which collects every syntax error of the run (a fuzzer makes millions).
inline void forgetScriptErrors()
{
  Con::setVariable("$ScriptError", "");
}

/// Limits the script instructions run while it lives: code that would run longer unwinds as from a stack
/// fault, so an input that loops forever ends instead of hanging the fuzzer.
class ScriptBudget
{
public:
  explicit ScriptBudget(uint64_t instructions = 200000)
  {
#if defined(VORANT_FUZZ)
    Con::setInstructionBudget(instructions);
#else
    (void)instructions;
#endif
  }
  ~ScriptBudget()
  {
#if defined(VORANT_FUZZ)
    Con::setInstructionBudget(0);
#endif
  }
  ScriptBudget(const ScriptBudget&) = delete;
  ScriptBudget& operator=(const ScriptBudget&) = delete;
};

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  Fuzz::absoluteArguments(argc, argv);
  Fuzz::startEngine();
  return 0;
}
