// Fixture of the interpreter tests: scripts evaluated with the interpreter's fast paths on and then off must
// both give the expected results.
#pragma once

#include "console/consoleInternal.h"
#include "console/simTestSupport.h"

#include <string>
#include <vector>

class ScriptPathsTest : public SimTest
{
protected:
  std::string eval(const char* text) { return Con::evaluate(text, false, nullptr); }

  struct Case
  {
    const char* script;
    const char* expected;
  };
  /// Evaluates each script with the fast paths on and then off: both must give the expected result.
  void expectOnBothPaths(const Case* cases, size_t count)
  {
    for (bool fast : {true, false}) {
      gScriptFastPaths = fast;
      for (size_t i = 0; i < count; i++)
        EXPECT_EQ(eval(cases[i].script), cases[i].expected)
            << cases[i].script << (fast ? " (fast paths)" : " (plain paths)");
    }
    gScriptFastPaths = true;
  }
  void expectOnBothPaths(const std::vector<Case>& cases) { expectOnBothPaths(cases.data(), cases.size()); }
};
