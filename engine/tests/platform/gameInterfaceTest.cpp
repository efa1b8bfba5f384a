#include "console/consoleTestSupport.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <dirent.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string tempPath(const char* name)
{
  char dir[] = "/tmp/vorant-journal-XXXXXX";
  const char* made = mkdtemp(dir);
  return std::string(made ? made : "/tmp") + "/" + name;
}

std::vector<U8> fileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<U8>& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// The names in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str()))
  {
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.push_back(entry->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A game object that logs what it is handed. Its input handler journals a value, as the random seed or a
// socket result would: recorded when the game records, read back when it plays.
class RecordingGame : public GameInterface
{
public:
  RecordingGame() : mPrevious(gGame) {}
  ~RecordingGame() override { gGame = mPrevious; }

  void processInputEvent(const InputEvent* e) override
  {
    U32 value = e->objInst * 7 + 1;
    if (isJournalWriting())
      journalWrite(value);
    else if (isJournalReading() && !journalRead(&value))
      value = 0xDEADu;
    log.push_back("input " + std::to_string(e->objInst) + " value " + std::to_string(value));
  }
  void processTimeEvent(const TimeEvent* e) override
  {
    log.push_back("time " + std::to_string(e->elapsedTime));
    if (postFromHandler)
    {
      postFromHandler = false;
      postEvent(QuitEvent());
    }
  }
  void processMouseMoveEvent(const MouseMoveEvent* e) override
  {
    moves.emplace_back(e->xPos, e->yPos);
  }
  void processQuitEvent() override
  {
    log.push_back("quit");
    setRunning(false);
  }
  void processConsoleEvent(const ConsoleEvent* e) override { log.push_back(std::string("console ") + e->data); }
  void processSocketReceiveEvent(const SocketReceiveEvent* e) override
  {
    log.push_back("receive " + std::to_string(e->tag) + " " + std::to_string(e->dataSize()));
    received.append(reinterpret_cast<const char*>(e->data), e->dataSize());
  }

  std::vector<std::string> log;
  std::string received;
  std::vector<std::pair<S32, S32>> moves;
  bool postFromHandler = false;

private:
  GameInterface* mPrevious;
};

InputEvent key(U16 code)
{
  InputEvent e;
  e.objInst = code;
  e.fValue = 1.0f;
  return e;
}

TimeEvent tick(U32 ms)
{
  TimeEvent e;
  e.elapsedTime = ms;
  return e;
}

} // namespace

TEST(GameInterface, PostsFromSeveralThreadsAreEachDeliveredOnceInOrder)
{
  RecordingGame game;
  const S32 threads = 4, perThread = 2000;
  std::vector<std::thread> posters;
  for (S32 t = 0; t < threads; ++t)
    posters.emplace_back([&game, t] {
      for (S32 i = 0; i < perThread; ++i)
      {
        MouseMoveEvent e;
        e.xPos = t;
        e.yPos = i;
        game.postEvent(e);
      }
    });

  // The main thread dispatches while the others post.
  while (game.moves.size() < size_t(threads * perThread))
  {
    game.processEvents();
    std::this_thread::yield();
  }
  for (std::thread& p : posters)
    p.join();
  game.processEvents();

  ASSERT_EQ(game.moves.size(), size_t(threads * perThread));
  std::vector<S32> next(threads, 0);
  for (const auto& [t, i] : game.moves)
  {
    ASSERT_EQ(i, next[t]) << "thread " << t;
    ++next[t];
  }
}

TEST(GameInterface, AFloodOfRecordsInOnePassIsDispatchedInOrder)
{
  // As a fast stream socket posts them: tens of thousands of records before the next dispatch, twice over (the
  // second batch reuses the grown queue).
  RecordingGame game;
  for (S32 round = 0; round < 2; ++round)
  {
    game.moves.clear();
    const S32 count = 50000;
    for (S32 i = 0; i < count; ++i)
    {
      MouseMoveEvent e;
      e.xPos = round;
      e.yPos = i;
      game.postEvent(e);
    }
    EXPECT_EQ(game.getPendingEventCount(), U32(count));
    game.processEvents();
    ASSERT_EQ(game.moves.size(), size_t(count));
    for (S32 i = 0; i < count; ++i)
      ASSERT_EQ(game.moves[size_t(i)], std::make_pair(round, i));
    EXPECT_EQ(game.getPendingEventCount(), 0u);
  }
}

TEST(GameInterface, DispatchOrderAndWhatWaitsForTheNextPass)
{
  RecordingGame game;
  game.postEvent(tick(5));
  game.postFromHandler = true; // the time handler posts a quit
  game.processEvents();
  EXPECT_EQ(game.log, (std::vector<std::string>{"time 5"}));
  EXPECT_TRUE(game.isRunning());
  EXPECT_EQ(game.getPendingEventCount(), 1u);

  game.processEvents();
  EXPECT_EQ(game.log, (std::vector<std::string>{"time 5", "quit"}));
  EXPECT_FALSE(game.isRunning());
}

TEST(GameInterface, RecordsBehindAQuitAndUnknownTypesAreNotDispatched)
{
  RecordingGame game;
  alignas(8) U8 unknown[8] = {9, 0, 8, 0, 1, 2, 3, 4};
  game.postEvent(*reinterpret_cast<Event*>(unknown));
  game.postEvent(tick(1));
  game.postEvent(QuitEvent());
  game.postEvent(tick(2));
  game.postEvent(key(3));
  game.processEvents();
  EXPECT_EQ(game.log, (std::vector<std::string>{"time 1", "quit"}));
  EXPECT_EQ(game.getPendingEventCount(), 0u);
}

TEST(GameInterface, MalformedRecordsAreRefusedAtPost)
{
  RecordingGame game;
  alignas(8) U8 shortInput[4] = {0, 0, 4, 0}; // an input record that claims only its header
  game.postEvent(*reinterpret_cast<Event*>(shortInput));
  EXPECT_EQ(game.getPendingEventCount(), 0u);
}

TEST(GameInterface, RecordsFilledInPlaceAreDispatchedLikePostedCopies)
{
  // As the socket layer fills them: receive records of a whole packet and shorter, between posted copies, over
  // several passes so that storage given back by one pass is filled again by the next.
  RecordingGame game;
  const U32 fullSize = SocketReceiveEvent::HeaderSize + MaxPacketDataSize;
  for (U32 pass = 0; pass < 3; ++pass)
  {
    game.log.clear();
    game.received.clear();
    std::vector<std::string> expected;
    std::string expectedBytes;
    for (U32 n : {MaxPacketDataSize, MaxPacketDataSize, 1200u, 17u, 0u, MaxPacketDataSize})
    {
      auto* record = reinterpret_cast<SocketReceiveEvent*>(game.allocateRecord(fullSize));
      ASSERT_NE(record, nullptr);
      record->type = SocketReceiveEventType;
      record->size = U16(SocketReceiveEvent::HeaderSize + n);
      record->tag = pass + 1;
      for (U32 i = 0; i < n; ++i)
        record->data[i] = U8('a' + (i + pass * 5 + n) % 26);
      expectedBytes.append(reinterpret_cast<const char*>(record->data), n);
      game.postRecord(reinterpret_cast<Event*>(record));
      expected.push_back("receive " + std::to_string(pass + 1) + " " + std::to_string(n));
      game.postEvent(tick(n));
      expected.push_back("time " + std::to_string(n));
    }
    // A record whose size does not fit its type is refused and its storage taken back.
    auto* bad = reinterpret_cast<SocketReceiveEvent*>(game.allocateRecord(fullSize));
    ASSERT_NE(bad, nullptr);
    bad->type = SocketReceiveEventType;
    bad->size = U16(SocketReceiveEvent::HeaderSize - 1);
    game.postRecord(reinterpret_cast<Event*>(bad));
    // Storage that is not posted after all goes back.
    game.releaseRecord(game.allocateRecord(fullSize));

    EXPECT_EQ(game.getPendingEventCount(), U32(expected.size()));
    game.processEvents();
    EXPECT_EQ(game.log, expected);
    EXPECT_EQ(game.received, expectedBytes);
  }

  // Sizes no record has get no storage.
  EXPECT_EQ(game.allocateRecord(EventHeaderSize - 1), nullptr);
  EXPECT_EQ(game.allocateRecord(MaxEventSize + 1), nullptr);
}

TEST(GameInterface, RunReturnsTheExitStatus)
{
  {
    RecordingGame game; // main fails in the base class
    EXPECT_EQ(game.run(0, nullptr), 1);
  }

  struct QuitsWithCode : RecordingGame
  {
    bool main(S32, const char**) override { return true; }
    void mainLoop() override
    {
      if (++passes == 1)
        Platform::postQuitMessage(3);
      Platform::processHeadless();
      processEvents();
    }
    int passes = 0;
  } game;
  EXPECT_EQ(game.run(0, nullptr), 3);
  EXPECT_EQ(game.passes, 1); // the quit posted in the pass is dispatched in the same pass
}

//-----------------------------------------------------------------------------
// Journal

namespace {

// Records one run: a pass that posts input then time, a pass with a console line and another key.
std::vector<std::string> recordRun(const std::string& path)
{
  RecordingGame game;
  game.saveJournal(path.c_str());
  game.postEvent(key(10));
  game.postEvent(tick(33));
  game.processEvents();
  ConsoleEvent line;
  line.setText("echo(\"hi\");");
  game.postEvent(line);
  game.postEvent(key(11));
  game.processEvents();
  return game.log;
}

// Plays a journal back, one record per pass, until playback ends. name is how the game names the journal.
std::vector<std::string> playRun(const std::string& path, bool doBreak, bool* runningAfter = nullptr,
                                 const char* name = nullptr)
{
  RecordingGame game;
  game.playJournal(path.c_str(), doBreak, name);
  for (int pass = 0; pass < 100 && game.isRunning() && game.isJournalReading(); ++pass)
  {
    game.journalProcess();
    game.processEvents();
  }
  if (runningAfter)
    *runningAfter = game.isRunning();
  return game.log;
}

} // namespace

TEST(Journal, PlaybackDispatchesExactlyWhatWasRecorded)
{
  const std::string path = tempPath("run.jrn");
  const std::vector<std::string> recorded = recordRun(path);
  ASSERT_EQ(recorded, (std::vector<std::string>{"input 10 value 71", "time 33", "console echo(\"hi\");",
                                                "input 11 value 78"}));
  // The value written by the input handler sits right behind its own record, so playback reads it in step.
  EXPECT_EQ(playRun(path, false), recorded);
}

TEST(Journal, SameRunGivesByteIdenticalJournals)
{
  const std::string a = tempPath("a.jrn"), b = tempPath("b.jrn");
  recordRun(a);
  recordRun(b);
  const std::vector<U8> bytesA = fileBytes(a);
  EXPECT_EQ(bytesA.size(), 24u + 4 + 8 + (5 + 11) + 24 + 4);
  EXPECT_EQ(bytesA, fileBytes(b));
}

TEST(Journal, LiveEventsDuringPlaybackOnlyQuitGetsThrough)
{
  const std::string path = tempPath("live.jrn");
  recordRun(path);
  RecordingGame game;
  game.playJournal(path.c_str());
  game.postEvent(key(99));
  game.postEvent(tick(7));
  EXPECT_EQ(game.getPendingEventCount(), 0u);
  game.postEvent(QuitEvent());
  EXPECT_EQ(game.getPendingEventCount(), 1u);
  game.processEvents();
  EXPECT_FALSE(game.isRunning());
}

TEST(Journal, EndOfJournalWithAndWithoutBreak)
{
  const std::string path = tempPath("end.jrn");
  recordRun(path);
  ConsoleTest::ensureConsole();

  // The end is said either way, so that a session whose journal ran out early cannot pass for a whole one. The
  // journal is named as the game named it, not by where it was found.
  {
    ConsoleTest::Capture capture;
    bool running = true;
    playRun(path, true, &running, "journal/end.jrn");
    EXPECT_FALSE(running);
    EXPECT_TRUE(capture.contains("Journal: playback of \"journal/end.jrn\" reached the end of the file; the run ends."));
    EXPECT_FALSE(capture.contains(path));
  }

  ConsoleTest::Capture capture;
  RecordingGame game;
  game.playJournal(path.c_str(), false, "end.jrn");
  for (int i = 0; i < 5; ++i)
    game.journalProcess();
  EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
  EXPECT_TRUE(game.isRunning());
  EXPECT_TRUE(capture.contains("Journal: playback of \"end.jrn\" reached the end of the file; live input is taken "
                               "from here on."));
  game.postEvent(key(5)); // live input is accepted again
  EXPECT_EQ(game.getPendingEventCount(), 1u);
}

TEST(Journal, RecordedQuitStopsPlaybackAtThatPoint)
{
  const std::string path = tempPath("quit.jrn");
  {
    RecordingGame game;
    game.saveJournal(path.c_str());
    game.postEvent(tick(1));
    game.postEvent(QuitEvent());
    game.processEvents();
  }
  EXPECT_EQ(playRun(path, false), (std::vector<std::string>{"time 1", "quit"}));
}

TEST(Journal, DamagedJournalsEndPlaybackWithoutDispatchingTheBadRecord)
{
  const std::string good = tempPath("good.jrn");
  recordRun(good);
  const std::vector<U8> bytes = fileBytes(good);
  const size_t firstRecord = 24 + 4; // the first input record and its journal value

  // A journal that ends, whole or cut short (as a run that died while writing leaves it), says it reached the end
  // of the file; one with a damaged record says why instead.
  const char* const theEnd = "Journal: playback of \"damaged.jrn\" reached the end of the file; the run ends.";
  const char* const cutShort = "Journal: the last record of \"damaged.jrn\" is cut short; the run ends.";
  struct Case
  {
    const char* name;
    std::vector<U8> tail; // bytes after the first record and its value
    const char* error;    // the console line that says why playback ended
    bool reachesTheEnd;   // whether the end of the file is said as well
  } cases[] = {
    {"size below the header", {3, 0, 2, 0}, "Journal: bad record size 2, playback ends.", false},
    {"size beyond the buffer", {3, 0, 0x09, 0x0C, 0, 0, 0, 0}, "Journal: bad record size 3081, playback ends.", false},
    {"largest size field", {5, 0, 0xFF, 0xFF}, "Journal: bad record size 65535, playback ends.", false},
    {"header cut short", {3, 0}, cutShort, true},
    {"body cut short", {3, 0, 8, 0, 33}, cutShort, true},
    {"nothing after the first record", {}, theEnd, true},
    {"size that does not fit its type", {0, 0, 8, 0, 1, 2, 3, 4}, "Journal: malformed record of type 0, playback ends.",
     false},
    {"console line without its zero", {5, 0, 8, 0, 'a', 'b', 'c', 'd'},
     "Journal: malformed record of type 5, playback ends.", false},
  };
  ConsoleTest::ensureConsole();
  for (const Case& c : cases)
  {
    std::vector<U8> damaged(bytes.begin(), bytes.begin() + firstRecord);
    damaged.insert(damaged.end(), c.tail.begin(), c.tail.end());
    const std::string path = tempPath("damaged.jrn");
    writeBytes(path, damaged);

    ConsoleTest::Capture capture;
    bool running = true;
    const std::vector<std::string> log = playRun(path, true, &running, "damaged.jrn");
    EXPECT_EQ(log, (std::vector<std::string>{"input 10 value 71"})) << c.name;
    EXPECT_FALSE(running) << c.name;
    EXPECT_TRUE(capture.contains(c.error)) << c.name;
    EXPECT_EQ(capture.contains(theEnd), c.reachesTheEnd) << c.name;
  }
}

TEST(Journal, AJournalThatDoesNotOpenSaysSo)
{
  ConsoleTest::ensureConsole();
  ConsoleTest::Capture capture;
  // A name below a plain file: no folder can be made there, not even by root, so the journal can neither be read
  // nor written (a name below a missing folder at the top of the disk would be made by a run as root).
  const std::string plainFile = tempPath("plain");
  std::ofstream(plainFile) << "x";
  const std::string missing = plainFile + "/none.jrn";
  RecordingGame game;
  game.playJournal(missing.c_str(), false);
  // Nothing to play back: the run ends with a failure status rather than going on live.
  EXPECT_TRUE(capture.contains("Journal: unable to open \"" + missing + "\" for reading: there is nothing "
                               "to play back, the run ends."));
  EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
  EXPECT_EQ(game.getExitCode(), 1);
  EXPECT_EQ(game.getPendingEventCount(), 1u);
  game.journalProcess();
  EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);

  // Nothing can be recorded: the run goes on as one without a journal (the network's budgets stay on).
  game.saveJournal(missing.c_str());
  EXPECT_TRUE(capture.contains("for writing."));
  EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
  EXPECT_FALSE(game.isJournalWriting());
  EXPECT_FALSE(game.journalWrite(1));
}

TEST(Journal, ValuesBlocksAndStringsRoundTrip)
{
  const std::string path = tempPath("values.jrn");
  {
    RecordingGame game;
    game.saveJournal(path.c_str());
    EXPECT_TRUE(game.journalWrite(0xA1B2C3D4u));
    EXPECT_TRUE(game.journalWriteBytes(3, "xyz"));
    game.getJournalStream().writeString("main.cs");
  }
  EXPECT_EQ(fileBytes(path), (std::vector<U8>{0xD4, 0xC3, 0xB2, 0xA1, 'x', 'y', 'z', 7, 'm', 'a', 'i', 'n', '.', 'c', 's'}));

  RecordingGame game;
  game.playJournal(path.c_str());
  U32 value = 0;
  char block[4] = {};
  char text[256];
  EXPECT_TRUE(game.journalRead(&value));
  EXPECT_EQ(value, 0xA1B2C3D4u);
  EXPECT_TRUE(game.journalReadBytes(3, block));
  EXPECT_STREQ(block, "xyz");
  game.getJournalStream().readString(text);
  EXPECT_STREQ(text, "main.cs");
  EXPECT_FALSE(game.journalRead(&value)); // nothing left
}

// The journal is written under its own name as it is recorded: each record and value is in the file the moment it
// is written and nothing waits under another name, so what a run that dies leaves behind plays back up to there.
TEST(Journal, RecordsReachTheFileUnderItsNameAsTheyAreWritten)
{
  const std::string path = tempPath("run.jrn");
  const std::string folder = path.substr(0, path.rfind('/'));
  writeBytes(path, std::vector<U8>(100, 0xEE)); // a journal an earlier run left
  RecordingGame game;
  game.saveJournal(path.c_str(), "run.jrn");
  EXPECT_TRUE(fileBytes(path).empty());
  game.postEvent(key(10));
  game.postEvent(tick(33));
  game.processEvents();
  const std::vector<U8> firstPass = fileBytes(path);
  EXPECT_EQ(firstPass.size(), 24u + 4 + 8);
  EXPECT_TRUE(game.journalWrite(5));
  EXPECT_EQ(fileBytes(path).size(), firstPass.size() + 4);
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"run.jrn"});

  // The run dies after its first pass: the journal it leaves plays back that pass.
  const std::string left = tempPath("left.jrn");
  writeBytes(left, firstPass);
  EXPECT_EQ(playRun(left, false), (std::vector<std::string>{"input 10 value 71", "time 33"}));
}

// A write that fails (here at a file-size limit, as on a full disk or at a quota) ends the recording with one error
// that names the journal as the game named it. The game runs on; the journal keeps the whole records and values
// written before the failure, cut back to the last of them, and plays back up to there.
TEST(Journal, AFailedWriteEndsTheRecordingWithOneError)
{
  ConsoleTest::ensureConsole();
  const std::string path = tempPath("full.jrn");
  RecordingGame game;
  game.saveJournal(path.c_str(), "saves/full.jrn");

  ConsoleTest::Capture capture;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 30; // the first input record and its value (28 bytes) fit, the time record behind them does not
  void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  game.postEvent(key(10));
  game.postEvent(tick(33));
  game.postEvent(key(11));
  game.processEvents();
  const bool valueWritten = game.journalWrite(1);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(game.log, (std::vector<std::string>{"input 10 value 71", "time 33", "input 11 value 78"}));
  EXPECT_FALSE(valueWritten);
  EXPECT_FALSE(game.isJournalWriting());
  EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
  const size_t errors =
    std::count_if(capture.get().begin(), capture.get().end(), [](const ConsoleTest::Line& line) {
      return line.text.find("Journal:") != std::string::npos;
    });
  EXPECT_EQ(errors, 1u);
  EXPECT_TRUE(capture.contains("Journal: could not write \"saves/full.jrn\": File too large; the recording stops."));
  EXPECT_EQ(fileBytes(path).size(), 24u + 4);
  EXPECT_EQ(playRun(path, false), (std::vector<std::string>{"input 10 value 71"}));
}
