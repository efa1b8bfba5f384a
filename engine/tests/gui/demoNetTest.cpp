// The example game's two-player mode, played by two engines on this machine (tools/run-demo-pair.sh): a host and a
// guest, both headless, talk over 127.0.0.1 only (the host's port listens there, and the LAN query is aimed there
// instead of the network's broadcast address). Each plays its part from a moves file. The guest's last frame is
// compared with the checked-in reference picture; when the game changes, draw it anew:
//     VORANT_DEMO_REFERENCE_OUT=engine/tests/demo build/debug/vorant_tests --gtest_filter='DemoNet.*'
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "../VSX/vsxScriptRun.h"
#include "core/fileStream.h"
#include "demoReferencePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string demoNetReadText(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The lines of a program's output that begin with `prefix`, without it.
std::vector<std::string> demoNetLinesAfter(const std::string& output, const std::string& prefix)
{
  std::vector<std::string> found;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, prefix.size(), prefix) == 0)
      found.push_back(line.substr(prefix.size()));
  return found;
}

/// All numbers of a line like "1.5 -2, 3 4".
std::vector<double> demoNetNumbers(std::string text)
{
  for (char& c : text)
    if (c == ',')
      c = ' ';
  std::istringstream in(text);
  std::vector<double> numbers;
  for (double n; in >> n;)
    numbers.push_back(n);
  return numbers;
}

/// A host and a guest, each in its own copy of the game with its own player's name.
struct DemoPair
{
  TempDir work;
  std::string host, guest, status;

  DemoPair()
  {
    const std::string game = vsxScriptRun::sourceRoot() + "/games/demo";
    const std::string copy = "cp -R '" + game + "/.' '" + work.path() + "/host' && cp -R '" + game + "/.' '" +
                             work.path() + "/guest'" +
                             // Scripts compiled by an earlier run in the source folder would be newer than the
                             // copied sources and run instead of them.
                             " && find '" + work.path() + "' -name '*.dso' -delete";
    EXPECT_EQ(0, std::system(("mkdir -p '" + work.path() + "/host' '" + work.path() + "/guest' && " + copy).c_str()));
    // Each engine waits out the rest of a 60th of a second after every frame, as a player's game may ask in its
    // preferences, instead of drawing frame after frame as fast as it can: two engines drawing flat out on a
    // two-core machine take every core from the other tests and from each other. The round's ticks, the
    // network's timing and what either side sees are the same.
    const std::string interval = "$Pref::timeManagerProcessInterval = 16;\n";
    work.writeFile("host-home/Vorant/Bumper Garden/prefs.cs", "$pref::Demo::playerName = \"Ann\";\n" + interval);
    work.writeFile("guest-home/Vorant/Bumper Garden/prefs.cs", "$pref::Demo::playerName = \"Bob\";\n" + interval);
  }

  /// Runs both; `hostGrace` is how long (seconds) the host may run on after the guest has quit, `guestStall` how
  /// long the guest is stopped once its round has started.
  void play(const std::string& hostArgs, const std::string& guestArgs, const char* hostGrace = "",
            const char* guestStall = "")
  {
    // A minute's round and the start-up of two engines under the sanitizers: each gets 150 seconds at most.
    const std::string command = std::string("VORANT_SCRIPT_TIMEOUT=150 ") +
                                std::string(hostGrace[0] ? std::string("DEMO_PAIR_HOST_GRACE=") + hostGrace + " "
                                                         : std::string()) +
                                std::string(guestStall[0] ? std::string("DEMO_PAIR_STALL_GUEST=") + guestStall + " "
                                                          : std::string()) +
                                vsxScriptRun::sourceRoot() + "/tools/run-demo-pair.sh " + VORANT_BINARY + " '" +
                                work.path() + "' '" + hostArgs + "' '" + guestArgs + "' 2>&1";
    status.clear();
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
      char line[512];
      while (std::fgets(line, sizeof(line), pipe))
        status += line;
      pclose(pipe);
    }
    host = demoNetReadText(work / "host.out");
    guest = demoNetReadText(work / "guest.out");
  }

  /// Runs the guest alone, with no host at all.
  void playGuestAlone(const std::string& guestArgs)
  {
    const std::string command = "cd '" + work.path() + "' && XDG_DATA_HOME='" + work.path() +
                                "/guest-home' SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null VORANT_HEADLESS=1 " +
                                GLTest::engineLeakCheckSetting() + " " + vsxScriptRun::hangLimit(60) +
                                std::string(VORANT_BINARY) +
                                " -project guest " + guestArgs + " > guest.out 2>&1 </dev/null; echo guest exit $?";
    status.clear();
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
      char line[512];
      while (std::fgets(line, sizeof(line), pipe))
        status += line;
      pclose(pipe);
    }
    guest = demoNetReadText(work / "guest.out");
  }

  bool noWindow() const
  {
    return guest.find("o window could be opened") != std::string::npos ||
           host.find("o window could be opened") != std::string::npos;
  }

  std::string both() const { return status + "\n==== host\n" + host + "\n==== guest\n" + guest; }
};

// Both players' parts of the scripted round: each moves its critter about and says something in the chat. The
// guest's moves start well after the round does, so that each reaches the host before its tick.
const char* const kDemoNetHostMoves = "0 move 1 0\n"
                                      "60 move 0 1\n"
                                      "140 move -1 0\n"
                                      "200 say Hello from the host\n"
                                      "220 move 0 -1\n"
                                      "330 move 1 1\n"
                                      "420 move 0 0\n"
                                      "500 move -1 -1\n"
                                      "560 move 0 0\n"
                                      "700 move 1 0\n"
                                      "820 move 0 1\n"
                                      "950 move -1 1\n"
                                      "1100 move 0 -1\n"
                                      "1250 move 1 -1\n"
                                      "1400 say Nearly over\n"
                                      "1420 move -1 0\n"
                                      "1600 move 0 1\n"
                                      "1750 move 0 0\n";
const char* const kDemoNetGuestMoves = "30 move 0 -1\n"
                                       "60 say Hi, the guest here\n"
                                       "70 say \x01" "1 Look <font:Arial:40>at\x03 this\n"
                                       "80 move 1 1\n"
                                       "170 move -1 0\n"
                                       "260 move 1 0\n"
                                       "360 move 0 1\n"
                                       "450 move -1 -1\n"
                                       "540 move 0 0\n"
                                       "650 move 0 1\n"
                                       "780 move 1 0\n"
                                       "900 move -1 -1\n"
                                       "1050 move 1 1\n"
                                       "1200 move -1 0\n"
                                       "1350 move 0 -1\n"
                                       "1500 move 1 0\n"
                                       "1700 move 0 0\n";

} // namespace

// The guest finds the host by a LAN query (aimed at 127.0.0.1) and joins it; the host starts a round of a minute
// (1875 ticks). Both end with the same score and the balls and critters in the
// same places, both chat histories hold both players' lines in the same order under their names, and the guest's
// last frame shows the garden as the host left it.
TEST(DemoNet, TwoEnginesPlayARoundToTheSameEnd)
{
  // The guest is stopped for two seconds early in the round, across several of its moves, as a loaded machine may
  // stall it: the host holds its garden until the guest's moves for the next tick are there, so the round is
  // delayed but the same.
  DemoPair pair;
  pair.work.writeFile("host/moves.txt", kDemoNetHostMoves);
  pair.work.writeFile("guest/moves.txt", kDemoNetGuestMoves);
  pair.play("-host -port 0 -loopback -moves moves.txt",
            "-find -port @PORT@ -loopback -moves moves.txt -shot shots/last.png -lobbyshot shots/lobby.png", "", "2");
  if (pair.noWindow())
    GLTEST_NEED("the demo could not open its window: " + pair.both());
  ASSERT_NE(pair.status.find("host exit 0"), std::string::npos) << pair.both();
  ASSERT_NE(pair.status.find("guest exit 0"), std::string::npos) << pair.both();

  EXPECT_NE(pair.guest.find("Demo: found the game Ann's garden at IP:127.0.0.1:"), std::string::npos) << pair.both();
  EXPECT_NE(pair.host.find("Demo: a two-player round starts for Ann and Bob"), std::string::npos) << pair.both();
  EXPECT_NE(pair.guest.find("Demo: a two-player round starts, hosted by Ann"), std::string::npos) << pair.both();

  const auto hostEnd = demoNetLinesAfter(pair.host, "Demo: the two-player round is over; ");
  const auto guestEnd = demoNetLinesAfter(pair.guest, "Demo: the two-player round is over; ");
  ASSERT_EQ(hostEnd.size(), 1u) << pair.both();
  ASSERT_EQ(guestEnd.size(), 1u) << pair.both();
  EXPECT_EQ(hostEnd[0], guestEnd[0]);

  const auto hostPlaces = demoNetLinesAfter(pair.host, "Demo: where the balls and critters ended: ");
  const auto guestPlaces = demoNetLinesAfter(pair.guest, "Demo: where the balls and critters ended: ");
  ASSERT_EQ(hostPlaces.size(), 1u) << pair.both();
  ASSERT_EQ(guestPlaces.size(), 1u) << pair.both();
  const auto hostNumbers = demoNetNumbers(hostPlaces[0]);
  const auto guestNumbers = demoNetNumbers(guestPlaces[0]);
  ASSERT_EQ(hostNumbers.size(), 12u) << hostPlaces[0];
  ASSERT_EQ(guestNumbers.size(), hostNumbers.size()) << guestPlaces[0];
  for (size_t i = 0; i < hostNumbers.size(); ++i)
    EXPECT_NEAR(hostNumbers[i], guestNumbers[i], 0.01) << i << ": " << hostPlaces[0] << " / " << guestPlaces[0];
  // The guest's critter went where its moves sent it: it is not where it started.
  EXPECT_GT(std::hypot(hostNumbers[10] + 20, hostNumbers[11] + 5), 5.0) << hostPlaces[0];

  // The chat: the lines said, in the order the host put them, in both histories.
  std::vector<std::string> hostSaid, guestSaid;
  for (const auto& line : demoNetLinesAfter(pair.host, "Demo: chat history "))
    if (line.find(": * ") == std::string::npos)
      hostSaid.push_back(line.substr(line.find(": ") + 2));
  for (const auto& line : demoNetLinesAfter(pair.guest, "Demo: chat history "))
    if (line.find(": * ") == std::string::npos)
      guestSaid.push_back(line.substr(line.find(": ") + 2));
  // A line with a tag's mark, markup and a colour byte arrives as plain text.
  ASSERT_EQ(hostSaid.size(), 4u) << pair.both();
  EXPECT_EQ(hostSaid, guestSaid);
  EXPECT_NE(std::find(hostSaid.begin(), hostSaid.end(), "Ann: Hello from the host"), hostSaid.end());
  EXPECT_NE(std::find(hostSaid.begin(), hostSaid.end(), "Bob: Hi, the guest here"), hostSaid.end());
  EXPECT_NE(std::find(hostSaid.begin(), hostSaid.end(), "Bob: 1 Look at  this"), hostSaid.end());
  EXPECT_NE(std::find(hostSaid.begin(), hostSaid.end(), "Ann: Nearly over"), hostSaid.end());
  // The host heard the guest leave after the round.
  EXPECT_NE(pair.host.find("Demo: Bob left the game: The guest left."), std::string::npos) << pair.both();
  EXPECT_EQ(pair.host.find("Demo: a broken input"), std::string::npos) << pair.both();
  // Every guest move was applied on the tick it was named for.
  EXPECT_EQ(pair.host.find("came late"), std::string::npos) << pair.both();

  demoCompareWithReference(pair.work / "guest/shots/last.png", "demo-net-reference.png", pair.both());
  // The two-player window after the round: the game found, the chat history with both lines and the round's end.
  // The port field and the address field show the port the host happened to get: they are left out.
  demoCompareWithReference(pair.work / "guest/shots/lobby.png", "demo-net-lobby-reference.png", pair.both(),
                              {{310, 74, 384, 108}, {78, 142, 302, 176}});
  if (const char* out = std::getenv("VORANT_DEMO_REFERENCE_OUT"); out && *out)
    GTEST_SKIP() << "reference pictures written";
}

// Sessions that end badly end on the start screen with a clear message, never in a crash or a hang: a guest whose
// copy of the game is of another version is refused, and a host that closes its game in the middle of a round
// sends its guest back to the start screen.
TEST(DemoNet, RefusalsAndAHostGoneMidRoundReturnToTheStartScreen)
{
  {
    DemoPair pair;
    const std::string network = pair.work / "guest/scripts/network.cs";
    std::string text = demoNetReadText(network);
    const std::string version = "$Demo::Net::version = \"1\";";
    ASSERT_NE(text.find(version), std::string::npos);
    text.replace(text.find(version), version.size(), "$Demo::Net::version = \"0\";");
    pair.work.writeFile("guest/scripts/network.cs", text);
    pair.work.writeFile("guest/moves.txt", "");
    pair.play("-host -port 0 -loopback", "-join 127.0.0.1:@PORT@ -loopback -moves moves.txt", "1");
    if (pair.noWindow())
      GLTEST_NEED("the demo could not open its window: " + pair.both());
    EXPECT_NE(pair.status.find("guest exit 0"), std::string::npos) << pair.both();
    const std::string refused = "Demo: The host refused to let you in: The host plays version 1 of the game, the "
                                "guest version 0.";
    const size_t at = pair.guest.find(refused);
    EXPECT_NE(at, std::string::npos) << pair.both();
    EXPECT_NE(pair.guest.find("Demo: the start screen", at), std::string::npos) << pair.both();
    EXPECT_EQ(pair.host.find(" joined"), std::string::npos) << pair.both();
  }
  {
    DemoPair pair;
    pair.work.writeFile("host/moves.txt", "0 move 1 0\n100 leave\n");
    pair.work.writeFile("guest/moves.txt", "30 move 0 1\n");
    pair.play("-host -port 0 -loopback -round 600 -moves moves.txt", "-join 127.0.0.1:@PORT@ -loopback -moves moves.txt");
    if (pair.noWindow())
      GLTEST_NEED("the demo could not open its window: " + pair.both());
    EXPECT_NE(pair.status.find("host exit 0"), std::string::npos) << pair.both();
    EXPECT_NE(pair.status.find("guest exit 0"), std::string::npos) << pair.both();
    EXPECT_NE(pair.host.find("Demo: the scripted player closes the game"), std::string::npos) << pair.both();
    const size_t at = pair.guest.find("Demo: The host left the game: The host closed the game.");
    EXPECT_NE(at, std::string::npos) << pair.both();
    EXPECT_NE(pair.guest.find("Demo: the start screen", at), std::string::npos) << pair.both();
    EXPECT_EQ(pair.guest.find("round is over"), std::string::npos) << pair.both();
  }
}

// A join where nobody answers (port 1 of this machine) gives up after the handshake's retries and says so on the
// start screen.
TEST(DemoNet, AJoinThatNobodyAnswersEndsOnTheStartScreen)
{
  DemoPair pair;
  pair.work.writeFile("guest/moves.txt", "");
  pair.playGuestAlone("-join 127.0.0.1:1 -loopback -moves moves.txt");
  if (pair.noWindow())
    GLTEST_NEED("the demo could not open its window: " + pair.both());
  EXPECT_NE(pair.status.find("guest exit 0"), std::string::npos) << pair.both();
  const size_t at = pair.guest.find("Demo: Nobody answered at 127.0.0.1:1.");
  EXPECT_NE(at, std::string::npos) << pair.both();
  EXPECT_NE(pair.guest.find("Demo: the start screen", at), std::string::npos) << pair.both();
}

// A guest that closes its game in the middle of a round ends the round on the host, which goes back to the start
// screen and the two-player window, says who left in the chat history, and waits for another player.
TEST(DemoNet, AGuestGoneMidRoundEndsTheRoundOnTheHost)
{
  DemoPair pair;
  pair.work.writeFile("host/moves.txt", "0 move 1 0\n");
  pair.work.writeFile("guest/moves.txt", "30 move 0 1\n100 leave\n");
  pair.play("-host -port 0 -loopback -round 600 -moves moves.txt", "-join 127.0.0.1:@PORT@ -loopback -moves moves.txt");
  if (pair.noWindow())
    GLTEST_NEED("the demo could not open its window: " + pair.both());
  EXPECT_NE(pair.status.find("host exit 0"), std::string::npos) << pair.both();
  EXPECT_NE(pair.status.find("guest exit 0"), std::string::npos) << pair.both();
  const size_t at = pair.host.find("Demo: Bob left the game: The guest left.");
  ASSERT_NE(at, std::string::npos) << pair.both();
  EXPECT_NE(pair.host.find("Demo: the start screen", at), std::string::npos) << pair.both();
  EXPECT_NE(pair.host.find("Demo: chat history 1: * Bob left the game: The guest left.", at), std::string::npos)
    << pair.both();
  EXPECT_EQ(pair.host.find("round is over"), std::string::npos) << pair.both();
}
