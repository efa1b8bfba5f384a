// Shared set-up of the console tests: the console started once per process, and a consumer that records lines.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"

namespace ConsoleTest {

inline void ensureConsole()
{
  StringTable::create();
  Con::init();
}

struct Line
{
  S32 level;
  std::string text;
};

/// Records every printed line while alive.
class Capture
{
public:
  Capture()
  {
    lines().clear();
    Con::addConsumer(&Capture::consume);
  }
  ~Capture() { Con::removeConsumer(&Capture::consume); }

  const std::vector<Line>& get() const { return lines(); }
  bool contains(const std::string& text) const
  {
    for (const Line& l : lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  void clear() { lines().clear(); }

private:
  static std::vector<Line>& lines()
  {
    static std::vector<Line> v;
    return v;
  }
  static void consume(S32 level, const char* text) { lines().push_back({level, text}); }
};

} // namespace ConsoleTest
