// Journals played back: records of every type, damaged or cut short, reach the game's handlers only when whole
// and well formed; the playback ends at the first bad record. Console lines are compiled, not run (what a line
// does is the script fuzzer's matter).
#include "fuzzSupport.h"

#include "console/codeBlock.h"
#include "game/demoGame.h"
#include "math/mRandom.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

class JournalGame : public DemoGame
{
public:
  void processConsoleEvent(const ConsoleEvent* event) override
  {
    U8* data = nullptr;
    U32 size = 0;
    if (CodeBlock::compileToBuffer(StringTable::insert("journal.cs"), event->data, data, size))
      delete[] data;
    Fuzz::forgetScriptErrors();
  }
  void processQuitEvent() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static JournalGame* game = new JournalGame;
  gGame = game;

  const std::string path = Fuzz::projectFolder() + "/fuzz.jrn";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  game->playJournal(path.c_str());
  // The random seed comes first, as at start-up; then one record per pass until the playback ends.
  setGlobalRandomSeed(0);
  for (size_t pass = 0; pass <= size && game->getJournalMode() == GameInterface::JournalPlay; ++pass)
    game->journalProcess();
  if (game->getJournalMode() == GameInterface::JournalPlay)
    __builtin_trap(); // every pass reads at least one header, so the playback must have ended
  game->setRunning(true);
  return 0;
}
