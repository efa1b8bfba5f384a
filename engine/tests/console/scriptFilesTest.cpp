// exec and compile: compiled files beside their scripts, kept current; and the file-system console functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

#include "../core/resManagerTestSupport.h"
#include "console/consoleTypes.h"

namespace {

// Calls exec and the file functions by name, as a script would, and checks the returned text, the
// captured log and the files on disk. The fixture makes its directory the writable path and turns
// compiled files on before each test. Scripts are written to disk first and catalogued after, so
// that the resource manager can find them. Later steps of a test often build on the compiled file
// an earlier exec left behind, so their order matters.
std::string call(std::vector<const char*> argv)
{
  return Con::execute(S32(argv.size()), argv.data());
}

/// Moves a file's modification time by seconds.
void shiftTime(const std::string& path, long seconds)
{
  struct stat st;
  // A failed assertion leaves only this helper, not the test that called it.
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  struct utimbuf times;
  // utime sets both times at once, so the access time is passed back unchanged.
  times.actime = st.st_atime;
  times.modtime = st.st_mtime + seconds;
  ASSERT_EQ(0, ::utime(path.c_str(), &times));
}

class ScriptFilesTest : public ResManagerDirectoryTest
{
protected:
  void SetUp() override
  {
    // Comes first because the next statements already use res and dir.
    ResManagerDirectoryTest::SetUp();
    res->setWriteablePath(dir.path().c_str());
    // The variable is global and outlives a test, so it is reset here in case a test stopped while
    // it was true.
    Con::setBoolVariable("$Scripts::ignoreDSOs", false);
  }
  /// Writes a file and catalogues it as start-up does.
  void write(const std::string& rel, const std::string& text)
  {
    dir.writeFile(rel, text);
    // Scans the directory again after the file exists, since a scan before the write would not see
    // it.
    res->addPath(dir.path().c_str());
  }
  bool exists(const std::string& rel) const { return Platform::isFile((dir / rel).c_str()); }
};

} // namespace

// Stores its argument through the filename console type, as a filename field of an object would.
ConsoleFunction(scriptFilesTestFilenameField, const char*, 2, 2, "(name)")
{
  // Shows up in the result if the type handler stores nothing, so a silent failure is not mistaken
  // for a file name.
  const char* stored = "(unset)";
  // The address of the local pointer stands in for the field of an object. argv + 1 skips the
  // function's name.
  Con::setData(TypeFilename, &stored, 0, 1, argv + 1);
  return stored;
}

TEST_F(ScriptFilesTest, FilenameFieldsExpandRelativeToTheRunningScript)
{
  write("game/sub/f.cs", "$fieldHere = scriptFilesTestFilenameField(\"./pic.png\");"
                         "$fieldMod = scriptFilesTestFilenameField(\"~/data/pic.png\");"
                         "$fieldPlain = scriptFilesTestFilenameField(\"plain.png\");");
  const std::string script = dir / "game/sub/f.cs";
  EXPECT_EQ("1", call({"exec", script.c_str()}));
  // Scripts are named relative to the working folder, so "~/" is the first folder of that name (the mod).
  EXPECT_STREQ("game/sub/pic.png", Con::getVariable("$fieldHere"));
  EXPECT_STREQ("game/data/pic.png", Con::getVariable("$fieldMod"));
  // A name without "./" or "~/" in front is stored as written.
  EXPECT_STREQ("plain.png", Con::getVariable("$fieldPlain"));
}

TEST_F(ScriptFilesTest, ExecCompilesOnceAndKeepsTheCompiledFileCurrent)
{
  write("game/a.cs", "$execA = 1;");
  const std::string script = dir / "game/a.cs";
  {
    ConsoleTest::Capture capture;
    // The first run does both steps: it writes a.cs.dso, then loads and runs that file, hence the
    // two messages.
    EXPECT_EQ("1", call({"exec", script.c_str()}));
    EXPECT_TRUE(capture.contains("Compiling"));
    EXPECT_TRUE(capture.contains("Loading compiled script"));
    EXPECT_TRUE(exists("game/a.cs.dso"));
    EXPECT_STREQ("1", Con::getVariable("$execA"));
  }
  {
    ConsoleTest::Capture capture;
    EXPECT_EQ("1", call({"exec", script.c_str()}));
    // The source has not changed since, so the compiled file is loaded directly.
    EXPECT_FALSE(capture.contains("Compiling"));
    EXPECT_TRUE(capture.contains("Loading compiled script"));
  }
  // An edited source is newer than its compiled file: compiled again.
  shiftTime(script, 10);
  {
    ConsoleTest::Capture capture;
    // Ten seconds put the source clearly past its compiled file, even where file times are kept in
    // whole seconds.
    EXPECT_EQ("1", call({"exec", script.c_str()}));
    EXPECT_TRUE(capture.contains("Compiling"));
  }
  // Compiled files ignored on request.
  Con::setBoolVariable("$Scripts::ignoreDSOs", true);
  {
    ConsoleTest::Capture capture;
    EXPECT_EQ("1", call({"exec", script.c_str()}));
    EXPECT_TRUE(capture.contains("Executing"));
    EXPECT_FALSE(capture.contains("Loading compiled script"));
  }
  Con::setBoolVariable("$Scripts::ignoreDSOs", false);

  // Only the compiled file left: it is loaded.
  ASSERT_TRUE(Platform::fileDelete(script.c_str()));
  // The file is gone from disk, and this takes it out of the catalogue too, so that neither still
  // offers the source.
  res->removePath(script.c_str());
  {
    ConsoleTest::Capture capture;
    EXPECT_EQ("1", call({"exec", script.c_str()}));
    EXPECT_TRUE(capture.contains("Loading compiled script"));
  }
}

TEST_F(ScriptFilesTest, ExecFailures)
{
  write("game/m.mis", "$mission = 1;");
  write("game/ok.cs", "$ok = 1;");
  const std::string mission = dir / "game/m.mis";
  const std::string ok = dir / "game/ok.cs";
  {
    ConsoleTest::Capture capture;
    EXPECT_EQ("1", call({"exec", mission.c_str()}));
    EXPECT_TRUE(capture.contains("Executing"));
    // A .mis file runs straight from its source and leaves no compiled file, unlike a .cs file.
    EXPECT_FALSE(exists("game/m.mis.dso"));
  }
  {
    ConsoleTest::Capture capture;
    // The temporary path string lives until the end of the full expression, so its c_str() stays
    // valid during the call.
    EXPECT_EQ("0", call({"exec", (dir / "game/none.cs").c_str()}));
    EXPECT_TRUE(capture.contains("Missing file:"));
    // A name without an extension is reported as invalid, not as a missing file.
    EXPECT_EQ("0", call({"exec", (dir / "game/noextension").c_str()}));
    EXPECT_TRUE(capture.contains("exec: invalid script file name"));
  }
  // A syntax error after a good compile: false, and the stale compiled file is gone so it cannot run instead.
  EXPECT_EQ("1", call({"exec", ok.c_str()}));
  // Without a compiled file at this point, the later check that it is gone would prove nothing.
  ASSERT_TRUE(exists("game/ok.cs.dso"));
  dir.writeFile("game/ok.cs", "$ok = ;");
  shiftTime(ok, 10);
  EXPECT_EQ("0", call({"exec", ok.c_str()}));
  EXPECT_FALSE(exists("game/ok.cs.dso"));
  // A second try fails as well: the broken source is still there, and no compiled file is left to
  // run in its place.
  EXPECT_EQ("0", call({"exec", ok.c_str()}));
}

TEST_F(ScriptFilesTest, ReadOnlyInstallStillRunsFromSource)
{
  write("game/ro.cs", "$ro = 1;");
  // Moves the writable path away from the script's folder, so exec may read the script but not
  // write beside it.
  res->setWriteablePath((dir / "elsewhere").c_str());
  ConsoleTest::Capture capture;
  EXPECT_EQ("1", call({"exec", (dir / "game/ro.cs").c_str()}));
  EXPECT_STREQ("1", Con::getVariable("$ro"));
  EXPECT_FALSE(exists("game/ro.cs.dso"));
}

TEST_F(ScriptFilesTest, ExecOfAScriptInsideAnArchive)
{
  if (std::system("command -v zip >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "zip not installed";
  // Uses writeFile rather than write, so the loose script is not catalogued before it is packed
  // and removed.
  dir.writeFile("src/z.cs", "$zipped = 1;");
  // Changing into src first stores the entry as plain z.cs, without a folder in front.
  ASSERT_EQ(0, std::system(("cd " + dir.path() + "/src && zip -q " + dir.path() + "/pack.zip z.cs").c_str()));
  // With the loose copy removed, only the archive can supply the script.
  std::remove((dir / "src/z.cs").c_str());
  res->addPath(dir.path().c_str());
  ConsoleTest::Capture capture;
  // The archive is addressed like a folder named after it without its extension: pack.zip holds
  // pack/z.cs.
  EXPECT_EQ("1", call({"exec", (dir / "pack/z.cs").c_str()}));
  EXPECT_STREQ("1", Con::getVariable("$zipped"));
  EXPECT_FALSE(capture.contains("Missing file"));
}

TEST_F(ScriptFilesTest, FileNameFunctions)
{
  // Names are cut at the last separator and the last dot: "x.ed.cs" has the base "x.ed" and the
  // extension ".cs", dot included. A backslash counts as a separator, and a part that is absent
  // gives an empty string.
  struct Case
  {
    const char* function;
    const char* argument;
    const char* result;
  } cases[] = {
    {"fileName", "a\\b\\c.txt", "c.txt"},
    {"fileName", "plain.txt", "plain.txt"},
    {"filePath", "a/b/c.txt", "a/b"},
    {"filePath", "c.txt", ""},
    {"fileBase", "x.ed.cs", "x.ed"},
    {"fileBase", "dir/x.cs", "x"},
    {"fileExt", "dir/x.ed.cs", ".cs"},
    {"fileExt", "noext", ""},
    {"expandFilename", "~/x.cs", "~/x.cs"}, // no script running
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, call({c.function, c.argument})) << c.function << "(" << c.argument << ")";
}

TEST_F(ScriptFilesTest, FindFilesAndWriteChecks)
{
  write("data/one.txt", "1");
  write("data/two.txt", "2");
  write("data/sub/three.txt", "3");
  write("data/other.dat", "x");
  int visited = 0;
  // findFirstFile starts the search, findNextFile carries it on, and an empty string ends the
  // loop.
  for (std::string name = call({"findFirstFile", "*.txt"}); !name.empty(); name = call({"findNextFile", "*.txt"}))
  {
    EXPECT_EQ(".txt", name.substr(name.size() - 4));
    ++visited;
  }
  EXPECT_EQ(3, visited);
  EXPECT_EQ("3", call({"getFileCount", "*.txt"}));
  // Patterns are separated by a tab and their matches added up: three .txt files and one .dat file
  // make 4.
  EXPECT_EQ("4", call({"getFileCountMultiExpr", "*.txt\t*.dat"}));

  EXPECT_EQ("1", call({"isFile", (dir / "data/one.txt").c_str()}));
  EXPECT_EQ("0", call({"isFile", (dir / "data/none.txt").c_str()}));
  // Gives the folder's bare name, not a path, and leaves out the files beside it.
  EXPECT_EQ("sub", call({"getDirectoryList", (dir / "data").c_str()}));

  // Deleting obeys the writable paths, after ".." is collapsed.
  res->setWriteablePath((dir / "data").c_str());
  EXPECT_EQ("0", call({"fileDelete", (dir / "data/../outside.txt").c_str()}));
  write("outside.txt", "keep");
  // The file exists this time, so "0" shows a refusal and not just a missing file. The path
  // collapses to outside.txt, which lies above the writable data folder.
  EXPECT_EQ("0", call({"fileDelete", (dir / "data/../outside.txt").c_str()}));
  EXPECT_TRUE(exists("outside.txt"));
  EXPECT_EQ("1", call({"fileDelete", (dir / "data/two.txt").c_str()}));
  EXPECT_FALSE(exists("data/two.txt"));
}
