#include "console/consoleTestSupport.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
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

// Plays a journal back, one record per pass, until playback ends.
std::vector<std::string> playRun(const std::string& path, bool doBreak, bool* runningAfter = nullptr)
{
  RecordingGame game;
  game.playJournal(path.c_str(), doBreak);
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

  // The end is said either way, so that a session whose journal ran out early cannot pass for a whole one.
  {
    ConsoleTest::Capture capture;
    bool running = true;
    playRun(path, true, &running);
    EXPECT_FALSE(running);
    EXPECT_TRUE(capture.contains("Journal: playback of \"" + path + "\" reached the end of the file; the run ends."));
  }

  ConsoleTest::Capture capture;
  RecordingGame game;
  game.playJournal(path.c_str(), false);
  for (int i = 0; i < 5; ++i)
    game.journalProcess();
  EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
  EXPECT_TRUE(game.isRunning());
  EXPECT_TRUE(capture.contains("Journal: playback of \"" + path +
                               "\" reached the end of the file; live input is taken from here on."));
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

  struct Case
  {
    const char* name;
    std::vector<U8> tail; // bytes after the first record and its value
    const char* error;    // the console line that says why playback ended
  } cases[] = {
    {"size below the header", {3, 0, 2, 0}, "bad record size 2"},
    {"size beyond the buffer", {3, 0, 0x09, 0x0C, 0, 0, 0, 0}, "bad record size 3081"},
    {"largest size field", {5, 0, 0xFF, 0xFF}, "bad record size 65535"},
    {"header cut short", {3, 0}, "is cut short; the run ends."},
    {"body cut short", {3, 0, 8, 0, 33}, "is cut short; the run ends."},
    {"nothing after the first record", {}, "reached the end of the file; the run ends."},
    {"size that does not fit its type", {0, 0, 8, 0, 1, 2, 3, 4}, "malformed record of type 0"},
    {"console line without its zero", {5, 0, 8, 0, 'a', 'b', 'c', 'd'}, "malformed record of type 5"},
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
    const std::vector<std::string> log = playRun(path, true, &running);
    EXPECT_EQ(log, (std::vector<std::string>{"input 10 value 71"})) << c.name;
    EXPECT_FALSE(running) << c.name;
    EXPECT_TRUE(capture.contains(c.error)) << c.name;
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
