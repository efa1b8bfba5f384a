// The main loop's wait between passes ends as soon as something arrives for the loop (a wake, a quit request,
// a datagram, a connection, stream bytes, a host-name look-up's result, a console line), and the quit signals
// turn into the quit request. Everything stays on 127.0.0.1.
#include "netTestSupport.h"

#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"
#include "platform/timeManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>

namespace {

using MainLoopWaitClock = std::chrono::steady_clock;

long long mainLoopWaitMsSince(MainLoopWaitClock::time_point start)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(MainLoopWaitClock::now() - start).count();
}

class MainLoopWaitTest : public NetTest::LoopbackTest
{
public:
  void SetUp() override
  {
    LoopbackTest::SetUp();
    // Console input comes from a pipe of the test's own, empty until a case writes to it.
    ASSERT_EQ(::pipe(mInput), 0);
    StdinConsole::setInputDescriptor(mInput[0]);
    // Nothing left over from an earlier test wakes the first wait.
    Platform::waitForMainLoopWake(0);
  }
  void TearDown() override
  {
    if (mArrival.joinable())
      mArrival.join();
    StdinConsole::setInputDescriptor(-1);
    ::close(mInput[0]);
    ::close(mInput[1]);
    LoopbackTest::TearDown();
    Platform::clearQuitRequest();
  }

  /// Runs what after a short delay on another thread, as news arrives while the main thread waits.
  void arriveSoon(std::function<void()> what)
  {
    mArrival = std::thread([what] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      what();
    });
  }

  int mInput[2] = {-1, -1};
  std::thread mArrival;
};

} // namespace

TEST_F(MainLoopWaitTest, EndsWhenSomethingArrives)
{
  NetTest::SocketLog log;
  struct Case
  {
    const char* name;
    std::function<void(MainLoopWaitTest&)> arrange; // sets up what arrives (through arriveSoon)
  };
  std::vector<NetTest::Client*> clients;
  const Case cases[] = {
      {"a wake", [](MainLoopWaitTest& t) { t.arriveSoon([] { Platform::wakeMainLoop(); }); }},
      {"a quit request", [](MainLoopWaitTest& t) { t.arriveSoon([] { Platform::postQuitMessage(0); }); }},
      {"a console line",
       [](MainLoopWaitTest& t) {
         const int fd = t.mInput[1];
         t.arriveSoon([fd] { ASSERT_EQ(::write(fd, "echo(1);\n", 9), 9); });
       }},
      {"a datagram",
       [](MainLoopWaitTest& t) {
         const U16 port = NetTest::freeLoopbackPort();
         ASSERT_TRUE(Net::openPort(port));
         t.arriveSoon([port] {
           const int peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
           sockaddr_in to{};
           to.sin_family = AF_INET;
           to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
           to.sin_port = htons(port);
           ::sendto(peer, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
           ::close(peer);
         });
       }},
      {"a connection",
       [&clients](MainLoopWaitTest& t) {
         const NetSocket listener = Net::openListenPort(0);
         ASSERT_NE(listener, InvalidSocket);
         const U16 port = NetTest::portOf(listener);
         t.arriveSoon([port, &clients] { clients.push_back(new NetTest::Client(port)); });
       }},
      {"a host-name look-up's result",
       [](MainLoopWaitTest&) {
         const NetSocket listener = Net::openListenPort(0);
         ASSERT_NE(listener, InvalidSocket);
         // Only the look-up's worker can end this wait: the socket has nothing to poll while it resolves.
         ASSERT_NE(Net::openConnectTo(("localhost:" + std::to_string(NetTest::portOf(listener))).c_str()),
                   InvalidSocket);
       }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    const auto start = MainLoopWaitClock::now();
    // True is the wake; the time only shows that the wait did not run its course, with room for a busy machine.
    EXPECT_TRUE(Platform::waitForMainLoopWake(20000));
    EXPECT_LT(mainLoopWaitMsSince(start), 15000);
    if (mArrival.joinable())
      mArrival.join();
    // Wake and quit request are used up by the wait; sockets and input are read by the next pass.
    Net::shutdown();
    StdinConsole::setInputDescriptor(-1);
    ::close(mInput[0]);
    ::close(mInput[1]);
    ASSERT_EQ(::pipe(mInput), 0);
    StdinConsole::setInputDescriptor(mInput[0]);
    Platform::clearQuitRequest();
    for (NetTest::Client* client : clients)
      delete client;
    clients.clear();
  }

  // With nothing arriving the wait lasts its time.
  const auto start = MainLoopWaitClock::now();
  EXPECT_FALSE(Platform::waitForMainLoopWake(60));
  EXPECT_GE(mainLoopWaitMsSince(start), 55);
}

TEST_F(MainLoopWaitTest, AWakeBeforeTheWaitEndsItOnce)
{
  Platform::wakeMainLoop();
  Platform::wakeMainLoop();
  const auto start = MainLoopWaitClock::now();
  EXPECT_TRUE(Platform::waitForMainLoopWake(20000));
  EXPECT_LT(mainLoopWaitMsSince(start), 15000);
  EXPECT_FALSE(Platform::waitForMainLoopWake(20)) << "both wakes were used up by the first wait";
}

TEST_F(MainLoopWaitTest, TheTimeManagerStopsWaitingForAQuitRequest)
{
  // Longer than a pass ever waits (cut to TimeManager::MaxInterval); the quit request comes 30 ms in.
  NetTest::SocketLog game;
  gTimeManagerProcessInterval = 30000;
  TimeManager::reset();
  arriveSoon([] { Platform::postQuitMessage(0); });
  const auto start = MainLoopWaitClock::now();
  TimeManager::process();
  const long long waited = mainLoopWaitMsSince(start);
  gTimeManagerProcessInterval = 0;
  TimeManager::reset();
  EXPECT_LT(waited, 700);
  EXPECT_TRUE(Platform::isQuitRequested());
}

// Each signal in a child process of its own: the first asks to quit and wakes the loop, the second ends the
// process as the signal does; one started ignored (nohup) stays ignored.
TEST(QuitSignals, FirstAsksToQuitSecondEnds)
{
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
  {
    SCOPED_TRACE(strsignal(signal));
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      Platform::clearQuitRequest();
      Platform::waitForMainLoopWake(0);
      Platform::installQuitSignalHandlers();
      raise(signal);
      const char answer = Platform::isQuitRequested() && Platform::waitForMainLoopWake(0) ? 'q' : 'n';
      if (::write(report[1], &answer, 1) != 1)
        _exit(5);
      raise(signal);
      _exit(4);
    }
    ::close(report[1]);
    char answer = 0;
    EXPECT_EQ(::read(report[0], &answer, 1), 1);
    ::close(report[0]);
    EXPECT_EQ(answer, 'q') << "the first signal asks the main loop to quit and wakes it";
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal) << "the second signal ends the process";
  }

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    Platform::clearQuitRequest();
    std::signal(SIGHUP, SIG_IGN);
    Platform::installQuitSignalHandlers();
    raise(SIGHUP);
    raise(SIGHUP);
    _exit(Platform::isQuitRequested() || Platform::isQuitSignalHandled(SIGHUP) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an ignored SIGHUP stays ignored";
}
