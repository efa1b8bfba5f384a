// Where the engine reads, as scripts see it: core/scripts/readPaths.cs runs twice in a game folder that holds
// symbolic links leading in and out of it, with the home folder beside it as on a player's machine. Every loader
// that takes a file name must find what the game saved in the player's folder, and none may read through a link,
// a resource path or a full name that leads outside the game's and the player's folders.
#include "VSX/vsxScriptRun.h"
#include "audio/audioTestSupport.h"
#include "dgl/bitmapTestSupport.h"
#include "dgl/gBitmap.h"
#include "platform/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// Runs the game once ("make" or "read"); true when it exited 0 with no failed check.
bool runReadPathsGame(const std::string& root, const std::string& run, std::string& output)
{
  const std::string source = vsxScriptRun::sourceRoot();
  const std::string command = "cd '" + root + "/game' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null VORANT_HEADLESS=1 HOME='" +
                              root + "/home' XDG_DATA_HOME='" + root + "/home/.local/share' LSAN_OPTIONS=suppressions=" +
                              source + "/tools/gl-driver-leaks.supp " + vsxScriptRun::hangLimit(120) + VORANT_BINARY +
                              " -project '" + root + "/game' main.cs " + run + " '" + root + "/outside' </dev/null 2>&1";
  return vsxScriptRun::runCommand(command, output) == 0 && output.find(" passed, 0 failed") != std::string::npos;
}

} // namespace

TEST(ReadPaths, LoadersFindThePlayersFilesAndNothingOutside)
{
  TempDir root;
  const std::string game = root / "game";
  const std::string outside = root / "outside";
  const std::string prefs = root / "home/.local/share/Corvanta/Vorantforge";
  const std::string source = vsxScriptRun::sourceRoot();
  root.writeFile("game/main.cs", vsxScriptRun::readFile(source + "/engine/tests/core/scripts/readPaths.cs"));
  root.writeFile("game/harness/check.cs", vsxScriptRun::readFile(source + "/engine/tests/scripts/harness/check.cs"));
  // The picture and the sound the game ships; everything else the game writes itself.
  GBitmap picture(8, 4, false, GBitmap::RGB);
  for (U32 i = 0; i < 8 * 4 * 3; i++)
    picture.getWritableBits()[i] = U8(i * 7);
  root.writeFile("game/media/picture.png", BitmapTest::writeWith([&](Stream& s) { return picture.writePNG(s); }));
  root.writeFile("game/media/beep.wav", AudioTest::wav16(AudioTest::sine(2205, 440, 0.5), 1, 22050));
  root.makeDirs("outside/folder"); // a folder for the folder listings to find, were they to look outside
  root.makeDirs("home/.local/share/Corvanta/Vorantforge");

  std::string output;
  ASSERT_TRUE(runReadPathsGame(root.path(), "make", output)) << output;

  // What the game made goes beside its folder and into its media folder; then the links.
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(prefs + "/made"))
    files.push_back(entry.path().filename().string());
  ASSERT_EQ(files.size(), 15u) << output; // one file for each kind the loaders read
  fs::create_directories(game + "/linked");
  for (const std::string& file : files) {
    fs::copy_file(prefs + "/made/" + file, outside + "/" + file, fs::copy_options::overwrite_existing);
    fs::copy_file(prefs + "/made/" + file, game + "/media/" + file, fs::copy_options::overwrite_existing);
    fs::create_symlink(outside + "/" + file, game + "/linked/" + file);
  }
  fs::remove_all(game + "/gen");
  fs::remove_all(prefs + "/gen");
  fs::create_directory_symlink("media", game + "/inlink");
  fs::create_directory_symlink("../outside", game + "/outlink");
  fs::create_directory_symlink("/", game + "/root");
  fs::create_directory_symlink(outside, prefs + "/plink");

  EXPECT_TRUE(runReadPathsGame(root.path(), "read", output)) << output;
  // Nothing was written outside either: the refused loaders made no file there.
  for (const std::string& file : files)
    EXPECT_TRUE(fs::exists(outside + "/" + file)) << file;
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), std::ptrdiff_t(files.size() + 1));
}
