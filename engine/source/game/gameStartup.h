// Start-up and shutdown of the engine as tables of named steps, run in order.
//
// A step whose subsystem is not part of this build has no function: it keeps its place in the table and
// does nothing. Tests read the tables to check the order and replace step functions to follow failure paths.
#pragma once

#include "platform/types.h"

struct StartupStep
{
  const char* name;
  bool (*run)();             ///< null: nothing to do in this build
  const char* failureTitle;  ///< alert shown when run returns false (null: none)
  const char* failureText;
};

struct StartupTable
{
  StartupStep* steps;
  U32 count;
};

namespace Startup {

StartupTable libraryInitSteps();
StartupTable libraryShutdownSteps();
StartupTable gameInitSteps();
StartupTable gameShutdownSteps();

/// Runs the steps in order; stops at the first that fails, after showing its alert. True when all succeed.
bool runSteps(StartupTable table);

/// Called with each step's name just before it runs (tests follow the order with it); null for none.
typedef void (*StepObserver)(const char* name);
void setStepObserver(StepObserver observer);

/// Evaluates the entry script's text; fileName is the script name as it stood on the command line.
typedef void (*ScriptEvaluator)(const char* text, const char* fileName);
/// Replaces how the entry script is evaluated (tests); null restores the console's evaluation.
void setScriptEvaluator(ScriptEvaluator evaluator);

} // namespace Startup

bool initLibraries();
void shutdownLibraries();
bool initGame(S32 argc, const char** argv);
void shutdownGame();
bool runEntryScript(S32 argc, const char** argv);
