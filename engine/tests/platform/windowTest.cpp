#include "platform/platformState.h"
#include "platform/platformWindow.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(CommandLine, SplitsAtBlanksOutsideQuotes)
{
  struct Case
  {
    const char* line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
    {"alpha \"beta gamma\" delta", {"alpha", "beta gamma", "delta"}},
    {"a \"\" b", {"a", "", "b"}},
    {"one\" \"word next", {"one\" \"word", "next"}},
    {"  \t lead\r\ntrail  ", {"lead", "trail"}},
    {"last \"", {"last"}},            // a lone quote at the end adds nothing
    {"\"open to end", {"open to end"}}, // an unclosed quote runs to the end of the line
    {"\"ab\"cd", {"ab\"cd"}},
    {"", {}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> args;
    Platform::splitCommandLine(c.line, args);
    EXPECT_EQ(args, c.args) << "line: " << c.line;
  }
}

TEST(MainWindow, CreatedOnceThenResizedAndRetitled)
{
  ASSERT_TRUE(Platform::initVideoSubsystem()) << SDL_GetError();
  const Platform::Resolution desktop = Platform::getDesktopResolution();
  EXPECT_GT(desktop.w, 0u);
  EXPECT_GT(desktop.h, 0u);
  EXPECT_EQ(PlatformState::get().desktopWidth, S32(desktop.w));
  EXPECT_GT(PlatformState::get().workAreaRight, 0);

  EXPECT_STREQ(Platform::getWindowTitle(), "Brimwold Window");
  void* window = Platform::createWindow(400, 300, false);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_EQ(PlatformState::get().appWindow, window);
  EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window)), "Brimwold Window");

  EXPECT_EQ(Platform::createWindow(500, 400, false), window);
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window), &w, &h);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 400);

  Platform::setWindowTitle("Lion \xC3\xA9 Game");
  EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window)), "Lion \xC3\xA9 Game");
  Platform::setWindowTitle("");
  EXPECT_STREQ(Platform::getWindowTitle(), "Lion \xC3\xA9 Game");

  Platform::centerWindow(false);
  int x = 0, y = 0;
  SDL_GetWindowPosition(static_cast<SDL_Window*>(window), &x, &y);
  EXPECT_EQ(x, (PlatformState::get().workAreaRight - 500) / 2);
  EXPECT_EQ(y, (PlatformState::get().workAreaBottom - 400) / 2);
  // The window stays until the process ends, as the engine's own does: destroying the last GL window unloads
  // the GL driver, which leaves allocations behind that the leak checker reports.
}

TEST(MainWindow, LongTitlesAreCutBetweenCharacters)
{
  std::string title(600, 'x');
  Platform::setWindowTitle(title.c_str());
  EXPECT_EQ(std::string(Platform::getWindowTitle()), std::string(511, 'x'));
  // A character outside the basic plane takes two units; it is never split in half.
  std::string pair = std::string(510, 'y') + "\xF0\x9F\x98\x80";
  Platform::setWindowTitle(pair.c_str());
  EXPECT_EQ(std::string(Platform::getWindowTitle()), std::string(510, 'y'));
}

TEST(PlatformRandom, StaysBelowOne)
{
  F32 low = 1.0f, high = 0.0f;
  for (int i = 0; i < 100000; ++i)
  {
    const F32 v = Platform::getRandom();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
}
