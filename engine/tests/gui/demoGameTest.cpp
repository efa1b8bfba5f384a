// The bundled games, played back from their recorded journals: tools/run-demo.sh without a display does the same for
// the example game. Each journal holds a short session of keys (and, for the example game, mouse clicks, a save and
// a load), recorded by the game's tools/record-journal.sh; played back for the same number of scene ticks the game
// must print its lines and end on the checked-in reference picture. When a game changes, record its journal again
// and draw the reference anew:
//     games/demo/tools/record-journal.sh build/debug/vorant
//     games/first-game/tools/record-journal.sh build/debug/vorant
//     games/first-game/tools/record-menu-journal.sh build/debug/vorant
//     VORANT_DEMO_REFERENCE_OUT=engine/tests/demo build/debug/vorant_tests --gtest_filter='DemoGame.*'
// (the last writes <game>-reference.png for each game into that folder).
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "../VSX/vsxScriptRun.h"
#include "core/fileStream.h"
#include "demoReferencePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readText(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string run(const std::string& command, int& status)
{
  std::string output;
  status = -1;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
      output += line;
    status = pclose(pipe);
  }
  return output;
}

/// A game of games/ with its recorded session and what its playback must print.
struct RecordedGame
{
  const char* folder;                   ///< under games/
  const char* journal;                  ///< inside the game's folder
  std::vector<const char*> lines;       ///< printed by the playback
  std::vector<const char*> absentLines; ///< never printed
};

/// The command that plays a game's journal in the copy of the game in `work` for the game's number of ticks,
/// writing its last frame to shots/last.png. The player's folder lies in `home`, outside the game's folder as on a
/// player's machine, and survives between runs.
std::string playCommand(const RecordedGame& game, const std::string& folder, const TempDir& work, const TempDir& home)
{
  const std::string ticks = readText(folder + "/journal/ticks");
  // Scripts compiled by an earlier run in the source folder would be newer than the copied sources and run instead.
  return "cp -R " + folder + "/. " + work.path() + " && find " + work.path() + " -name '*.dso' -delete" +
         " && rm -rf " + (work / "shots") +
         " && XDG_DATA_HOME='" + (home / ".local/share") + "'" +
         " VORANT_HEADLESS=1 ALSOFT_DRIVERS=null " + GLTest::engineLeakCheckSetting() + " " + VORANT_BINARY + " -project " +
         work.path() + " -play " + game.journal + " -ticks " + ticks.substr(0, ticks.find_first_of("\r\n")) +
         " -shot shots/last.png </dev/null 2>&1";
}

// Software GL may round a few edge pixels of text or of a scaled picture differently on another machine: a pixel
// matches when every channel is within 8 of the reference, and at most 200 pixels (0.04 % of the frame) may miss.
// A ball that ends a single pixel away from where the recording left it changes far more than that.
void playBackToReference(const RecordedGame& game)
{
  const std::string folder = vsxScriptRun::sourceRoot() + "/games/" + game.folder;
  ASSERT_FALSE(readText(folder + "/journal/ticks").empty());
  TempDir work, home;
  const std::string command = playCommand(game, folder, work, home);
  int status = 0;
  const std::string output = run(command, status);
  if (output.find("no window could be opened") != std::string::npos ||
      output.find("No window could be opened") != std::string::npos)
    GLTEST_NEED(std::string(game.folder) + " could not open its window: " + output);
  EXPECT_EQ(status, 0) << output;
  for (const char* line : game.lines)
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  for (const char* line : game.absentLines)
    EXPECT_EQ(output.find(line), std::string::npos) << line << "\n" << output;

  if (demoCompareWithReference(work / "shots/last.png", std::string(game.folder) + "-reference.png", output))
    GTEST_SKIP() << "reference picture written";
}

} // namespace

// The example game: the recorded session's keys and clicks arrive: on the start screen a name is typed and the
// options are opened, changed and closed; then a round: it saves the game, sends the critter somewhere and loads;
// balls roll into the goal ring (a trigger area) on the way, and the trophy in the ring cheers; the round's score
// enters the high scores.
const RecordedGame kDemoGame = {"demo", "journal/demo.jrn",
                                {"Demo: playing the journal journal/demo.jrn",
                                 "Demo: the garden holds 9 objects, 4 of them balls, and 74 wall tiles",
                                 "Demo: the start screen", "Demo: the options window",
                                 "Demo: options kept: volume 0.5, sound on", "Demo: a round starts for Robin",
                                 "Demo: Goal!", "Demo: Saved at tick", "Demo: the critter runs to", "Demo: Loaded",
                                 "for Robin at place 1", "Demo: the last frame is in screenshots/last-frame.png"},
                                {"Journal:", "failed onWake", "broken", "Could not load shape"}};

/// Every file below a folder with a checksum of its contents, and every folder, one a line in name order.
std::string folderListing(const std::string& folder)
{
  int status = 0;
  return run("cd '" + folder + "' && find . -type d | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | "
             "xargs -0 -r sha256sum 2>&1",
             status);
}

// tools/run-demo.sh without a display, as a player runs it from the top of the repository (here a copy of the
// script and the game): the recorded session plays back on a copy of the game with a player's folder of its own,
// both made in the temporary folder and removed at the end. The player's own saves would each change the replay if
// it read them (another name, a smaller window, a better score ahead of the recorded one), and the session's quick
// save (F5) would overwrite the player's; every file of the game's folder and of the player's folder stays byte for
// byte as it was, and the replay prints its lines and ends on the reference picture all the same.
TEST(DemoGame, TheRecordedJournalPlaysBackToTheReferencePicture)
{
  const std::string source = vsxScriptRun::sourceRoot();
  TempDir repository, home, temporary;
  const std::string saves = ".local/share/Vorant/Bumper Garden/";
  home.writeFile(saves + "prefs.cs", "$pref::Demo::playerName = \"Ada\";\n$pref::Demo::volume = \"0.1\";\n"
                                     "$pref::Video::windowedRes = \"640 480\";\n");
  home.writeFile(saves + "highscores.txt", "99\tAda\n");
  const std::string before = folderListing(home / ".local/share");

  int status = 0;
  const std::string copied =
    run("mkdir -p " + (repository / "tools") + " " + (repository / "games") + " && cp " + source +
          "/tools/run-demo.sh " + (repository / "tools") + " && cp -R " + source + "/games/demo " +
          (repository / "games") + " && find " + repository.path() + " -name '*.dso' -delete 2>&1",
        status);
  ASSERT_EQ(status, 0) << copied;
  // What a player's game left in its folder: a quick save, the level it writes, a picture.
  repository.writeFile("games/demo/saves/quick.scene", std::string("a player's quick save\0\x01\x02", 24));
  repository.writeFile("games/demo/levels/garden.scene", "a level written by an earlier run");
  repository.writeFile("games/demo/screenshots/last-frame.png", "a picture the player took");
  const std::string gameBefore = folderListing(repository / "games/demo");

  const std::string command =
    "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home.path() + "' XDG_DATA_HOME='" + (home / ".local/share") +
    "' TMPDIR='" + temporary.path() + "' VORANT=" + VORANT_BINARY + " VORANT_HEADLESS=1 " +
    GLTest::engineLeakCheckSetting() + " " + (repository / "tools/run-demo.sh") + " </dev/null 2>&1";
  const std::string output = run(command, status);
  if (output.find("o window could be opened") != std::string::npos)
    GLTEST_NEED("the demo could not open its window: " + output);
  EXPECT_EQ(status, 0) << output;
  for (const char* line : kDemoGame.lines)
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  for (const char* line : kDemoGame.absentLines)
    EXPECT_EQ(output.find(line), std::string::npos) << line << "\n" << output;
  EXPECT_NE(output.find("No display: the demo played its recorded session offscreen; its last frame is in " +
                        repository.path() + "/build/demo/last-frame.png"),
            std::string::npos)
    << output;

  EXPECT_EQ(folderListing(home / ".local/share"), before) << "the player's own folder changed";
  EXPECT_EQ(folderListing(repository / "games/demo"), gameBefore) << "the game's folder changed";
  EXPECT_EQ(folderListing(temporary.path()), ".\n") << "the replay's scratch folder was left behind";
  if (demoCompareWithReference(repository / "build/demo/last-frame.png", "demo-reference.png", output))
    GTEST_SKIP() << "reference picture written";
}

// The high scores live in the player's folder: a broken file is reported and replaced, and a second run (a restart)
// finds the first run's score there and places its equal score after it.
TEST(DemoGame, HighScoresSurviveARestartAndABrokenFileIsReplaced)
{
  const std::string folder = vsxScriptRun::sourceRoot() + "/games/demo";
  TempDir work, home;
  const std::string scores = home / ".local/share/Vorant/Bumper Garden/highscores.txt";
  const std::string broken = "printf '12\\tAda\\nnot a score line\\n' > '" + scores + "'";
  ASSERT_EQ(0, std::system(("mkdir -p '" + home / ".local/share/Vorant/Bumper Garden" + "' && " + broken).c_str()));
  int status = 0;
  const std::string first = run(playCommand(kDemoGame, folder, work, home), status);
  if (first.find("o window could be opened") != std::string::npos)
    GLTEST_NEED("the demo could not open its window: " + first);
  EXPECT_EQ(status, 0) << first;
  EXPECT_NE(first.find("Demo: the high-score file highscores.txt is broken; a new one replaces it."),
            std::string::npos) << first;
  EXPECT_NE(first.find("for Robin at place 1"), std::string::npos) << first;

  const std::string second = run(playCommand(kDemoGame, folder, work, home), status);
  EXPECT_EQ(status, 0) << second;
  EXPECT_EQ(second.find("broken"), std::string::npos) << second;
  EXPECT_NE(second.find("for Robin at place 2"), std::string::npos) << second;

  const std::string kept = readText(scores);
  EXPECT_EQ(2, std::count(kept.begin(), kept.end(), '\n')) << kept;
  EXPECT_EQ(kept.find("Ada"), std::string::npos) << kept;
}

// The game of docs/first-game.md, written as the guide writes it: the critter bumps the ball twice, F5 keeps the
// best score, and nothing on the way is an error (a guide whose code prints errors is wrong).
TEST(DemoGame, TheFirstGameOfTheGuidePlaysBackToItsReferencePicture)
{
  playBackToReference({"first-game", "journal/first-game.jrn",
                       {"First game: playing the journal journal/first-game.jrn", "Best score so far: 0", "Score 1",
                        "Score 2", "Best score 2 saved", "First game: finished after 250 ticks; score 2, best 2",
                        "First game: the last frame is in shots/last.png", "Goodbye."},
                       {"Journal:", "Unknown command", "Failed to load", "parse error", "main.cs (", "run.cs ("}});
}

// The guide's game in its menus, the session of games/first-game/tools/record-menu-journal.sh: the start menu, then a
// click on Options opens the options dialog (a window frame, a slider, a check box, a text field with the keyboard,
// OK and Cancel). Both pictures are the ones docs/first-game.md shows.
TEST(DemoGame, TheFirstGameShowsItsMenuAndOptionsDialog)
{
  const std::string folder = vsxScriptRun::sourceRoot() + "/games/first-game";
  TempDir work, home;
  const std::string command =
    "cp -R " + folder + "/. " + work.path() + " && find " + work.path() + " -name '*.dso' -delete && rm -rf " +
    (work / "shots") + " && XDG_DATA_HOME='" + (home / ".local/share") + "' HOME='" + home.path() + "'" +
    " VORANT_HEADLESS=1 ALSOFT_DRIVERS=null " + GLTest::engineLeakCheckSetting() + " " + VORANT_BINARY + " -project " +
    work.path() + " -play journal/menu.jrn -shotAt 1500 shots/menu.png -shotAt 4500 shots/options.png" +
    " -quitAt 5000 </dev/null 2>&1";
  int status = 0;
  const std::string output = run(command, status);
  if (output.find("o window could be opened") != std::string::npos)
    GLTEST_NEED("the first game could not open its window: " + output);
  EXPECT_EQ(status, 0) << output;
  for (const char* line : {"First game: the start menu", "First game: the options",
                           "First game: the frame is in shots/menu.png", "First game: the frame is in shots/options.png"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  for (const char* line : {"Journal:", "Unknown command", "Failed to load", "failed onWake", "parse error"})
    EXPECT_EQ(output.find(line), std::string::npos) << line << "\n" << output;
  const bool menuWritten = demoCompareWithReference(work / "shots/menu.png", "first-game-menu-reference.png", output);
  const bool optionsWritten =
    demoCompareWithReference(work / "shots/options.png", "first-game-options-reference.png", output);
  if (menuWritten || optionsWritten)
    GTEST_SKIP() << "reference pictures written";
}

// The guide's high-score list lives in the player's folder: a second run (a restart) finds the first run's scores,
// places a new one among them, keeps five and skips a line that is not a score. The rounds are ended from standard
// input, as the Escape key ends them.
TEST(DemoGame, TheFirstGameKeepsFiveHighScoresAcrossARestart)
{
  const std::string folder = vsxScriptRun::sourceRoot() + "/games/first-game";
  TempDir work, home;
  const std::string scores = home / ".local/share/My Studio/My First Game/saves/highscores.txt";
  auto play = [&](const std::string& rounds) {
    std::string input;
    for (char score : rounds)
      input += "startGame(); $score = " + std::string(1, score) + "; endRound(1); ";
    int status = 0;
    const std::string output = run("cp -R " + folder + "/. " + work.path() + " && find " + work.path() +
                                   " -name '*.dso' -delete && echo '" + input + "quit();' | XDG_DATA_HOME='" +
                                   (home / ".local/share") + "' HOME='" + home.path() + "'" +
                                   " VORANT_HEADLESS=1 ALSOFT_DRIVERS=null " + GLTest::engineLeakCheckSetting() + " " +
                                   VORANT_BINARY + " -project " + work.path() + " 2>&1",
                                   status);
    if (output.find("o window could be opened") != std::string::npos)
      return output;
    EXPECT_EQ(status, 0) << output;
    return output;
  };
  const std::string first = play("739");
  if (first.find("o window could be opened") != std::string::npos)
    GLTEST_NEED("the first game could not open its window: " + first);
  EXPECT_NE(first.find("First game: 9 for Player is high score 1"), std::string::npos) << first;
  // FileObject writes its lines with CR LF ends.
  EXPECT_EQ(readText(scores), "9\tPlayer\r\n7\tPlayer\r\n3\tPlayer\r\n");

  ASSERT_EQ(0, std::system(("printf 'not a score\\n' >> '" + scores + "'").c_str()));
  const std::string second = play("8516");
  EXPECT_NE(second.find("First game: 8 for Player is high score 2"), std::string::npos) << second;
  EXPECT_NE(second.find("First game: 6 for Player is high score 4"), std::string::npos) << second;
  EXPECT_EQ(second.find("First game: 1 for"), std::string::npos) << second;
  EXPECT_EQ(readText(scores), "9\tPlayer\r\n8\tPlayer\r\n7\tPlayer\r\n6\tPlayer\r\n5\tPlayer\r\n");
}

// The guide's game keeps its best score in the player's folder, outside the game's folder: a second run (a restart)
// starts from the first run's best score, and its own equal score is no new best.
TEST(DemoGame, TheFirstGameKeepsItsBestScoreAcrossARestart)
{
  const RecordedGame game = {"first-game", "journal/first-game.jrn", {}, {}};
  const std::string folder = vsxScriptRun::sourceRoot() + "/games/first-game";
  TempDir work, home;
  int status = 0;
  const std::string first = run(playCommand(game, folder, work, home), status);
  if (first.find("o window could be opened") != std::string::npos)
    GLTEST_NEED("the first game could not open its window: " + first);
  EXPECT_EQ(status, 0) << first;
  EXPECT_NE(first.find("Best score so far: 0"), std::string::npos) << first;
  EXPECT_NE(first.find("Best score 2 saved"), std::string::npos) << first;
  EXPECT_EQ("2\r\n", readText(home / ".local/share/My Studio/My First Game/saves/best.txt"));

  const std::string second = run(playCommand(game, folder, work, home), status);
  EXPECT_EQ(status, 0) << second;
  EXPECT_NE(second.find("Best score so far: 2"), std::string::npos) << second;
  EXPECT_EQ(second.find("Best score 2 saved"), std::string::npos) << second;
  EXPECT_NE(second.find("First game: finished after 250 ticks; score 2, best 2"), std::string::npos) << second;
}
