// Shared set-up of the tests that need a real GL context: SDL's video (the driver named by SDL_VIDEODRIVER,
// "offscreen" in the test runs), a hidden window and a context made through the function table.
// Without any GL the tests skip, unless VORANT_REQUIRE_GL=1 asks them to fail instead (the test script sets it).
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/GLFunctionTable.h"

namespace GLTest {

inline bool glRequired()
{
  const char* value = std::getenv("VORANT_REQUIRE_GL");
  return value && std::strcmp(value, "1") == 0;
}

/// Starts SDL's video once per process; the reason when it cannot.
inline std::string startVideo()
{
  if (SDL_WasInit(SDL_INIT_VIDEO))
    return "";
  if (!std::getenv("SDL_VIDEODRIVER"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string("no SDL video: ") + SDL_GetError();
  // Keep the GL driver loaded for the whole run: the driver keeps a few allocations of its own to the end, and
  // only a driver that is still mapped can be named (and its own leaks told apart) in the sanitizer's report.
  SDL_GL_LoadLibrary(nullptr);
  return "";
}

/// The setting that runs an engine process of a test under the leak check at exit with the GL driver's own
/// allocations (kept by the driver until the process ends) not counted; every other allocation is.
inline std::string engineLeakCheckSetting()
{
  std::string root = VORANT_TEST_DATA_DIR;
  const std::string dataSuffix = "/engine/tests/data";
  if (root.size() > dataSuffix.size() && root.compare(root.size() - dataSuffix.size(), dataSuffix.size(), dataSuffix) == 0)
    root.resize(root.size() - dataSuffix.size());
  return "LSAN_OPTIONS=suppressions=" + root + "/tools/gl-driver-leaks.supp";
}

} // namespace GLTest

/// Skips the test (or fails it when GL is required) with the reason.
#define GLTEST_NEED(reason)                                 \
  do {                                                      \
    const std::string glTestReason = (reason);              \
    if (!glTestReason.empty()) {                            \
      if (GLTest::glRequired())                             \
        FAIL() << "GL required but unavailable: " << glTestReason; \
      GTEST_SKIP() << glTestReason;                         \
    }                                                       \
  } while (0)
