/*
 * Runs the platform layer's file, path, directory, time and user-folder functions against the real
 * file system and compares results with exact expected values. The fixture builds a small tree
 * with awkward entries before a test, and its tests reach that tree through dir and data(); the
 * path tests need no tree and work on text. Several calls change state that belongs to the whole
 * process: environment variables, the current directory, the excluded-name list, the quit request,
 * the main script directory and console variables. A test therefore sets what it depends on before
 * the call under test, and much of that state is put back by EnvGuard, TearDown or closing lines.
 */
#include "console/consoleTestSupport.h"
#include "core/fileStream.h"
#include "core/stringTable.h"
#include "platform/platformFiles.h"
#include "platform/platformProcess.h"
#include "platform/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Restores the current directory and one environment variable when a test ends.
class EnvGuard
{
public:
  // Must be constructed before the variable is changed. Only the pointer to the name is kept, so
  // the name has to outlive the guard; the tests pass string literals.
  explicit EnvGuard(const char* name) : m_name(name)
  {
    // getenv returns a pointer into the environment, which a later setenv may invalidate, so the
    // value is copied into a string.
    const char* v = std::getenv(name);
    // Unset and set-but-empty are different states; this flag lets the destructor choose unsetenv
    // over writing back an empty value.
    m_had = v != nullptr;
    if (v)
      m_value = v;
    char cwd[4096];
    // If getcwd fails, for instance because the path does not fit, the guard goes back to the root
    // instead.
    m_cwd = ::getcwd(cwd, sizeof(cwd)) ? cwd : "/";
  }
  // Locals are destroyed in reverse order. The tests declare their guards before the TempDir, so
  // the temporary folder's destructor has already run when the old directory and variable come
  // back.
  ~EnvGuard()
  {
    if (m_had)
      ::setenv(m_name, m_value.c_str(), 1);
    else
      ::unsetenv(m_name);
    if (::chdir(m_cwd.c_str()) != 0) {
    }
  }

private:
  const char* m_name;
  bool m_had;
  std::string m_value;
  std::string m_cwd;
};

} // namespace

// A tree written for a case-blind file system, with a symbolic-link loop and a FIFO in it.
class PlatformFilesTest : public ::testing::Test
{
protected:
  // A fatal failure in here keeps the test body from running, so the tests can rely on the whole
  // tree being present.
  void SetUp() override
  {
    // The lengths of these contents matter: later tests recognise this file by its 4 bytes and
    // readme.txt by its 5.
    dir.writeFile("Data/Images/Logo.PNG", "png!");
    dir.writeFile("Data/readme.txt", "hello");
    dir.writeFile("Data/Sub/deep/x.cs", "echo();");
    dir.writeFile("Data/skipme/secret.txt", "s");
    // The link text is resolved from the folder holding the link, so ".." inside Data/Sub means
    // Data. A scan that followed it blindly would go round through Sub/up/Sub/up without end.
    ASSERT_EQ(::symlink("..", (dir / "Data/Sub/up").c_str()), 0);      // Data/Sub/up is Data
    ASSERT_EQ(::symlink(".", (dir / "Data/Images/self").c_str()), 0);  // Data/Images/self is itself
    // symlink does not require its target to exist, so this leaves an entry that has a name in the
    // directory but cannot be followed.
    ASSERT_EQ(::symlink("nowhere", (dir / "Data/dangling").c_str()), 0);
    // Opening a FIFO for reading normally waits until a writer appears, so code that opens before
    // looking at the type would hang on this entry.
    ASSERT_EQ(::mkfifo((dir / "Data/pipe").c_str(), 0600), 0);
    // The excluded list outlives a single test, hence it is emptied both before and after.
    Platform::clearExcludedDirectories();
  }
  void TearDown() override { Platform::clearExcludedDirectories(); }

  // Carries the spelling on disk and no trailing slash; the scan tests build expected paths by
  // adding "/Images" and the like to it.
  std::string data() const { return dir / "Data"; }

  TempDir dir;
};

TEST_F(PlatformFilesTest, NamesResolveWithoutRegardToCase)
{
  const std::string spellings[] = {"Data/Images/Logo.PNG", "data/images/logo.png", "DATA/IMAGES/LOGO.png",
                                   "Data\\Images\\logo.PNG"};
  for (const std::string& rel : spellings) {
    const std::string path = dir / rel;
    EXPECT_TRUE(Platform::isFile(path.c_str())) << rel;
    EXPECT_EQ(Platform::getFileSize(path.c_str()), 4) << rel;
    File f;
    ASSERT_EQ(f.open(path.c_str(), File::Read), File::Ok) << rel;
    // Zero-filled and longer than the 4 bytes read, so the text is terminated for the string
    // comparison.
    char buf[8] = {};
    EXPECT_EQ(f.read(4, buf), File::Ok);
    EXPECT_STREQ(buf, "png!");
  }
  EXPECT_TRUE(Platform::isDirectory((dir / "data/SUB/Deep").c_str()));
  EXPECT_FALSE(Platform::isFile((dir / "data/images/logo.jpg").c_str()));

  // An exact spelling wins over a case-blind one.
  dir.writeFile("Data/dup.txt", "lower");
  // The differing lengths, 5 and 6, show which of the two files a look-up reached.
  dir.writeFile("Data/DUP.txt", "upper!");
  EXPECT_EQ(Platform::getFileSize((dir / "Data/dup.txt").c_str()), 5);
  EXPECT_EQ(Platform::getFileSize((dir / "Data/DUP.txt").c_str()), 6);

  // Files added after a look-up are still found (the directory listing is refreshed).
  EXPECT_FALSE(Platform::isFile((dir / "data/LATER.txt").c_str()));
  dir.writeFile("Data/Later.txt", "x");
  EXPECT_TRUE(Platform::isFile((dir / "data/LATER.txt").c_str()));

  // A new file goes into the existing directory and keeps the spelling it was given.
  File f;
  ASSERT_EQ(f.open((dir / "DATA/images/NewFile.TXT").c_str(), File::Write), File::Ok);
  f.close();
  struct stat st;
  // Plain stat compares names exactly, so success proves that the file landed in Data/Images under
  // the spelling "NewFile.TXT", and not in a new folder called DATA.
  EXPECT_EQ(::stat((dir / "Data/Images/NewFile.TXT").c_str(), &st), 0);
}

TEST_F(PlatformFilesTest, OnlyRegularFilesAreFiles)
{
  const std::string pipe = dir / "Data/pipe";
  EXPECT_FALSE(Platform::isFile(data().c_str()));
  // For something that is not a regular file the size is -1, a value no real file can have; a null
  // path gets the same answer.
  EXPECT_EQ(Platform::getFileSize(data().c_str()), -1);
  EXPECT_FALSE(Platform::isFile(pipe.c_str()));
  EXPECT_EQ(Platform::getFileSize(pipe.c_str()), -1);
  EXPECT_FALSE(Platform::isDirectory((dir / "Data/readme.txt").c_str()));
  EXPECT_FALSE(Platform::isFile(nullptr));
  EXPECT_FALSE(Platform::isFile(""));
  EXPECT_EQ(Platform::getFileSize(nullptr), -1);

  // Opening a FIFO or a directory fails at once instead of blocking or "succeeding".
  const std::pair<std::string, File::AccessMode> refused[] = {
    {pipe, File::Read}, {pipe, File::Write}, {pipe, File::ReadWrite}, {data(), File::Read}, {data(), File::Write}};
  // If the type check were lost, the FIFO rows could block the test run rather than fail it. A
  // File whose open was refused must still answer getSize, with 0.
  for (const auto& [path, mode] : refused) {
    File f;
    EXPECT_NE(f.open(path.c_str(), mode), File::Ok) << path << " mode " << mode;
    EXPECT_EQ(f.getSize(), 0u);
  }
  FileStream s;
  EXPECT_FALSE(s.open(pipe.c_str(), FileStream::Read));
  EXPECT_FALSE(s.open(data().c_str(), FileStream::Read));
}

TEST_F(PlatformFilesTest, FileStatusRules)
{
  const std::string path = dir / "Data/readme.txt"; // "hello"
  File f;
  EXPECT_EQ(f.getStatus(), File::Closed);
  ASSERT_EQ(f.open(path.c_str(), File::Read), File::Ok);
  EXPECT_TRUE(f.hasCapability(File::FileRead));
  EXPECT_FALSE(f.hasCapability(File::FileWrite));
  EXPECT_EQ(f.getSize(), 5u);

  // Ten bytes asked at one before the end: one comes and the status is EOS; the next read reads nothing.
  EXPECT_EQ(f.setPosition(4, true), File::Ok);
  char buf[16] = {};
  // Starts at a value no read here can give, so a count that was never written would be noticed.
  U32 got = 99;
  EXPECT_EQ(f.read(10, buf, &got), File::EOS);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(buf[0], 'o');
  EXPECT_EQ(f.read(10, buf, &got), File::EOS);
  EXPECT_EQ(got, 0u);

  // Seeking is allowed at EOS; at or past the end it gives EOS, before it Ok.
  EXPECT_EQ(f.setPosition(-5, false), File::Ok);
  EXPECT_EQ(f.getPosition(), 0u);
  EXPECT_EQ(f.setPosition(5, true), File::EOS);
  EXPECT_EQ(f.close(), File::Closed);
  // Closing a file that is already closed is allowed and reports the same status.
  EXPECT_EQ(f.close(), File::Closed);

  // Writing continues at EOS; a read-only file refuses to write.
  File w;
  ASSERT_EQ(w.open((dir / "w.bin").c_str(), File::ReadWrite), File::Ok);
  EXPECT_EQ(w.write(3, "abc"), File::Ok);
  EXPECT_EQ(w.setPosition(0, true), File::Ok);
  // Three bytes exist and eight are asked for, so the read stops at position 3 with EOS. The write
  // that follows puts "de" there, which makes the size 3 + 2 = 5.
  EXPECT_EQ(w.read(8, buf), File::EOS);
  EXPECT_EQ(w.write(2, "de"), File::Ok);
  EXPECT_EQ(w.getSize(), 5u);
  File r;
  ASSERT_EQ(r.open(path.c_str(), File::Read), File::Ok);
  EXPECT_NE(r.write(1, "x"), File::Ok);

  // Write truncates, WriteAppend keeps the contents and starts at 0.
  File t;
  // The handle w is still open here, and the size of 5 shows that its writes are already visible
  // through a second handle.
  ASSERT_EQ(t.open((dir / "w.bin").c_str(), File::WriteAppend), File::Ok);
  EXPECT_EQ(t.getSize(), 5u);
  EXPECT_EQ(t.getPosition(), 0u);
  // Opens t again without closing it first; the earlier handle gives way to the new mode.
  ASSERT_EQ(t.open((dir / "w.bin").c_str(), File::Write), File::Ok);
  EXPECT_EQ(t.getSize(), 0u);

  File missing;
  EXPECT_EQ(missing.open((dir / "none.txt").c_str(), File::Read), File::IOError);
}

TEST_F(PlatformFilesTest, DumpPathSkipsLoopsAndSpecialFiles)
{
  // Has to come before the scan, which consults the list while it walks.
  Platform::addExcludedDirectory("skipme");
  Vector<Platform::FileInfo> files;
  const std::string root = data();
  // A depth of -1 means no limit on how far down the scan goes.
  ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, -1));

  std::set<std::pair<std::string, std::string>> found;
  for (const Platform::FileInfo& info : files) {
    // Comparing the pointers, not the text, shows that the path is the string table's own entry.
    EXPECT_EQ(info.pFullPath, StringTable::insert(info.pFullPath)); // interned
    found.insert({info.pFullPath, info.pFileName});
  }
  // pFullPath holds the folder without the file name. The dangling link, the FIFO, the excluded
  // folder and the two looping links contribute nothing. A set is used because the order of the
  // scan is not under test here.
  const std::set<std::pair<std::string, std::string>> expected = {
    {root + "/Images", "Logo.PNG"}, {root, "readme.txt"}, {root + "/Sub/deep", "x.cs"}};
  EXPECT_EQ(found, expected);
  for (const Platform::FileInfo& info : files) {
    if (std::strcmp(info.pFileName, "Logo.PNG") == 0) {
      EXPECT_EQ(info.fileSize, 4u);
    }
  }

  // Depth 0 lists the directory itself only; an excluded name is entered again once cleared.
  files.clear();
  Platform::clearExcludedDirectories();
  ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, 0));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_STREQ(files[0].pFileName, "readme.txt");
  files.clear();
  // Depth 1 goes one folder down, so Sub/deep/x.cs, two levels below the root, is still left out.
  ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, 1));
  EXPECT_EQ(files.size(), 3u); // readme, Logo.PNG, secret.txt

  EXPECT_FALSE(Platform::dumpPath((dir / "nothing").c_str(), files, -1));
}

// With limits, a scan follows a link only where its target really lies inside the folders given: a linked folder
// or file leading out, and a link to the whole disk, are passed over; a link that stays inside is followed. A quit
// request cuts a scan that stops on quit short.
TEST_F(PlatformFilesTest, DumpPathWithLimitsFollowsOnlyLinksThatStayInside)
{
  dir.writeFile("Outside/far.txt", "far");
  dir.writeFile("Data/Images/inside.txt", "in");
  ASSERT_EQ(::symlink((dir / "Outside").c_str(), (dir / "Data/away").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "Outside/far.txt").c_str(), (dir / "Data/far.txt").c_str()), 0);
  ASSERT_EQ(::symlink("/", (dir / "Data/disk").c_str()), 0);
  ASSERT_EQ(::symlink("Images", (dir / "Data/pictures").c_str()), 0);
  ASSERT_EQ(::symlink("Images/inside.txt", (dir / "Data/alias.txt").c_str()), 0);
  char real[1024];
  // Limits are compared with real paths, and the temporary folder may itself lie behind a link, so
  // the root is resolved first.
  ASSERT_TRUE(Platform::resolveRealPath(data().c_str(), real, sizeof(real)));
  Vector<const char*> folders;
  // The vector stores a pointer into the local array, so real must stay alive and unchanged as
  // long as folders is used.
  folders.push_back(real);
  Platform::addExcludedDirectory("skipme");

  const std::string root = data();
  struct Case
  {
    const char* what;
    bool limited;
    std::set<std::string> expected;
  };
  // A file reached through a link is listed under the link's name. Images and pictures are the
  // same folder, yet Logo.PNG appears under both; only going round in a loop is cut off.
  const std::set<std::string> inside = {"readme.txt", "Images/Logo.PNG", "Images/inside.txt", "Sub/deep/x.cs",
                                        "pictures/Logo.PNG", "pictures/inside.txt", "alias.txt"};
  std::set<std::string> unlimited = inside;
  unlimited.insert({"away/far.txt", "far.txt"});
  const Case cases[] = {{"without limits", false, unlimited}, {"inside the game's folder", true, inside}};
  for (const Case& c : cases) {
    Platform::ScanLimits limits;
    limits.realFolders = &folders;
    Vector<Platform::FileInfo> files;
    // The link to "/" would take minutes to walk: without limits it is left out of the folder here.
    if (!c.limited) {
      ASSERT_EQ(::unlink((dir / "Data/disk").c_str()), 0);
    }
    ASSERT_TRUE(Platform::dumpPath(root.c_str(), files, -1, c.limited ? &limits : nullptr)) << c.what;
    if (!c.limited) {
      // Put back so that the limited case, which runs next, really meets a link to the whole disk.
      ASSERT_EQ(::symlink("/", (dir / "Data/disk").c_str()), 0);
    }
    std::set<std::string> found;
    for (const Platform::FileInfo& info : files) {
      std::string folder = info.pFullPath;
      // Turns the folder into a prefix relative to the root. With root "/t/Data" (7 characters),
      // "/t/Data/Images" gives substr(8), "Images", and then "Images/". A file directly in the
      // root gets no prefix.
      folder = folder.size() > root.size() ? folder.substr(root.size() + 1) + "/" : "";
      found.insert(folder + info.pFileName);
    }
    EXPECT_EQ(found, c.expected) << c.what;
  }

  // A folder listing keeps to the same links: the linked folder that stays inside is listed, the ones leading out
  // (and the whole disk) are not.
  Platform::ScanLimits limits;
  limits.realFolders = &folders;
  Vector<const char*> directories;
  // The name skipme is listed although it was excluded above: this call does not go by that list,
  // but takes its names from the console preference, as ExcludedNamesComeFromThePreference shows.
  ASSERT_TRUE(Platform::dumpDirectories((root + "/").c_str(), directories, -1, true, &limits));
  const std::set<std::string> listed(directories.begin(), directories.end());
  EXPECT_EQ(listed, (std::set<std::string>{"Images", "Sub", "Sub/deep", "pictures", "skipme"}));

  EXPECT_TRUE(Platform::isInsideRealFolders(real, folders));
  EXPECT_TRUE(Platform::isInsideRealFolders((std::string(real) + "/a/b").c_str(), folders));
  // Adding "x" makes a sibling folder whose path merely begins with the same text. The comparison
  // must end at a whole folder name, or this would count as inside.
  EXPECT_FALSE(Platform::isInsideRealFolders((std::string(real) + "x/a").c_str(), folders));
  EXPECT_FALSE(Platform::isInsideRealFolders("/", folders));
  Vector<const char*> disk;
  disk.push_back("/");
  EXPECT_FALSE(Platform::isInsideRealFolders("/etc/passwd", disk)); // the whole disk is no folder of a game

  Platform::ScanLimits stopping;
  stopping.realFolders = &folders;
  stopping.stopOnQuit = true;
  Vector<Platform::FileInfo> files;
  // The request stays pending for the process, so the scan finds it already set and returns false
  // with no files. It must be cleared again before the last scan, which uses the same limits and
  // succeeds.
  Platform::postQuitMessage(0);
  EXPECT_FALSE(Platform::dumpPath(root.c_str(), files, -1, &stopping));
  Platform::clearQuitRequest();
  Platform::waitForMainLoopWake(0); // the request's wake, so that it ends no later test's wait
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(Platform::dumpPath(root.c_str(), files, -1, &stopping));
}

TEST_F(PlatformFilesTest, DumpDirectories)
{
  const std::string root = data();
  struct Case
  {
    std::string path;
    S32 depth;
    bool noBasePath;
    std::vector<std::string> expected;
  };
  // Without the base path, exactly the given text is taken off: root gives "/Images", while root +
  // "/" gives "Images", and the base itself is not listed. Depth 0 still includes the direct
  // subfolders but not Sub/deep. A trailing slash on the base is not doubled in the children's
  // paths.
  const Case cases[] = {
    {root, -1, false,
     {root, root + "/Images", root + "/Sub", root + "/Sub/deep", root + "/skipme"}},
    {root, 0, false, {root, root + "/Images", root + "/Sub", root + "/skipme"}},
    {root, -1, true, {"/Images", "/Sub", "/Sub/deep", "/skipme"}},
    {root + "/", -1, true, {"Images", "Sub", "Sub/deep", "skipme"}},
    {root + "/", 0, false, {root + "/", root + "/Images", root + "/Sub", root + "/skipme"}},
  };
  for (const Case& c : cases) {
    Vector<const char*> dirs;
    ASSERT_TRUE(Platform::dumpDirectories(c.path.c_str(), dirs, c.depth, c.noBasePath));
    // A vector keeps the order, so the order is tested too: a parent comes before its children,
    // and siblings follow byte order, which puts "Sub" ahead of "skipme".
    std::vector<std::string> got(dirs.begin(), dirs.end());
    EXPECT_EQ(got, c.expected) << c.path << " depth " << c.depth << " noBase " << c.noBasePath;
  }
  Vector<const char*> dirs;
  EXPECT_FALSE(Platform::dumpDirectories((dir / "nothing").c_str(), dirs, -1, false));
}

TEST_F(PlatformFilesTest, SubDirectoryTests)
{
  EXPECT_TRUE(Platform::isSubDirectory(data().c_str(), "Images"));
  EXPECT_FALSE(Platform::isSubDirectory(data().c_str(), "images")); // the name is compared with case
  EXPECT_FALSE(Platform::isSubDirectory(data().c_str(), "readme.txt"));
  EXPECT_TRUE(Platform::hasSubDirectory(data().c_str()));
  EXPECT_TRUE(Platform::hasSubDirectory((data() + "/").c_str()));
  // This folder holds only the file x.cs, and files do not count.
  EXPECT_FALSE(Platform::hasSubDirectory((dir / "Data/Sub/deep").c_str()));
  EXPECT_TRUE(Platform::hasSubDirectory((dir / "Data/Sub").c_str())); // "up" is a link to a directory
}

TEST_F(PlatformFilesTest, CreateDeleteRename)
{
  const std::string target = dir / "data/NewDir/inner/file.txt";
  // The last component is taken as a file name: the folders up to inner are made, but file.txt is
  // not.
  EXPECT_TRUE(Platform::createPath(target.c_str()));
  EXPECT_TRUE(Platform::isDirectory((dir / "Data/NewDir/inner").c_str())); // joined the existing "Data"
  EXPECT_FALSE(Platform::isFile(target.c_str()));
  EXPECT_TRUE(Platform::createPath(target.c_str())); // existing directories are fine

  const std::string a = dir / "Data/a.txt", b = dir / "Data/b.txt";
  dir.writeFile("Data/a.txt", "A");
  EXPECT_TRUE(Platform::fileRename(a.c_str(), b.c_str()));
  EXPECT_FALSE(Platform::isFile(a.c_str()));
  EXPECT_TRUE(Platform::isFile(b.c_str()));

  // A move never replaces an existing file.
  dir.writeFile("Data/a.txt", "AA");
  // The lengths tell the files apart afterwards: a.txt still has the 2 bytes of "AA" and b.txt the
  // single byte of the first move, so neither was touched.
  EXPECT_FALSE(Platform::fileRename(a.c_str(), b.c_str()));
  EXPECT_EQ(Platform::getFileSize(a.c_str()), 2);
  EXPECT_EQ(Platform::getFileSize(b.c_str()), 1);

  EXPECT_TRUE(Platform::fileDelete((dir / "data/A.TXT").c_str()));
  EXPECT_FALSE(Platform::isFile(a.c_str()));
  EXPECT_FALSE(Platform::fileDelete((dir / "Data/NewDir").c_str())); // not empty
  // Deleting works on a folder once it is empty. NewDir was refused because it still held inner,
  // which itself holds nothing.
  EXPECT_TRUE(Platform::fileDelete((dir / "Data/NewDir/inner").c_str()));
  EXPECT_FALSE(Platform::isDirectory((dir / "Data/NewDir/inner").c_str()));
  EXPECT_FALSE(Platform::fileDelete(nullptr));
}

TEST_F(PlatformFilesTest, FileTimes)
{
  const std::string older = dir / "Data/readme.txt", newer = dir / "Data/Images/Logo.PNG";
  // The first element is the access time and the second the modification time, as seconds and
  // nanoseconds.
  const timespec t1[2] = {{1000000000, 0}, {1000000000, 0}};
  const timespec t2[2] = {{1000000100, 500}, {1000000100, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), t1, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, newer.c_str(), t2, 0), 0);
  Platform::FileTime c1, m1, c2, m2;
  ASSERT_TRUE(Platform::getFileTimes(older.c_str(), &c1, &m1));
  ASSERT_TRUE(Platform::getFileTimes(newer.c_str(), &c2, &m2));
  // File times count steps of 100 nanoseconds from the year 1601, and 11644473600 is the number of
  // seconds from there to 1970. The sum 12644473600 times 10000000 gives 126444736000000000.
  EXPECT_EQ(m1, (1000000000ull + 11644473600ull) * 10000000ull);
  // The second file is 100 seconds and 500 nanoseconds younger, which is 1000000005 steps, so the
  // first compares as earlier.
  EXPECT_EQ(Platform::compareFileTimes(m1, m2), -1);
  EXPECT_EQ(Platform::compareFileTimes(m2, m1), 1);
  EXPECT_EQ(Platform::compareFileTimes(m1, m1), 0);
  EXPECT_FALSE(Platform::getFileTimes((dir / "none").c_str(), &c1, &m1));
}

TEST(PlatformPaths, MakeFullPathName)
{
  struct Case
  {
    const char* path;
    const char* base;
    const char* expected;
  };
  // The path is joined to the base and then reduced: "/x/y" with "../b" becomes "/x/y/../b", and
  // ".." removes y, leaving "/x/b". A drive such as "c:" acts as a root that ".." cannot remove. A
  // path that is already full ignores the base.
  const Case cases[] = {
    {"../b", "/x/y", "/x/b"},
    {"/tmp/a", nullptr, "/tmp/a"},
    {"a\\b", "/x", "/x/a/b"},
    {"./a/./b/", "/x/", "/x/a/b"},
    {"../../../a", "/x/y", "/a"}, // ".." stops at the root
    {"../..", "/", "/"},
    {"../b", "c:/x/y", "c:/x/b"},
    {"../../../q", "c:/x", "c:/q"},
    {"c:/q", "/x", "c:/q"},
  };
  for (const Case& c : cases) {
    char buffer[1024];
    EXPECT_STREQ(Platform::makeFullPathName(c.path, buffer, sizeof(buffer), c.base), c.expected)
      << c.path << " against " << (c.base ? c.base : "(cwd)");
  }

  char buffer[1024];
  char cwd[1024];
  ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
  EXPECT_EQ(std::string(Platform::makeFullPathName("x.cs", buffer, sizeof(buffer))), std::string(cwd) + "/x.cs");

  // Paths too long for the buffer or the 1024-character limit are refused, never cut.
  const std::string longPath = "/" + std::string(1100, 'a');
  EXPECT_STREQ(Platform::makeFullPathName(longPath.c_str(), buffer, sizeof(buffer)), "");
  char small[8];
  // "/base/abcdef" needs 12 characters and a terminator, too many for 8, so the result is an empty
  // string, not null. "/b/abc" needs 7 in all and fits.
  EXPECT_STREQ(Platform::makeFullPathName("abcdef", small, sizeof(small), "/base"), "");
  EXPECT_STREQ(Platform::makeFullPathName("abc", small, sizeof(small), "/b"), "/b/abc");
}

TEST(PlatformPaths, RelativeAndPrefix)
{
  struct Case
  {
    const char* path;
    const char* to;
    const char* expected;
  };
  // The shared folders are dropped, and ".." climbs out of what remains of the second path. A path
  // without a trailing slash ends in a file name: for "/a/b" seen from "/a/b/c" that is b inside
  // /a, hence two steps up and then "b". Folder names compare without case, and a path that is
  // already relative comes back unchanged.
  const Case cases[] = {
    {"c:/x/y/z.cs", "c:/x/w", "../y/z.cs"},
    {"c:/x/y/z.cs", "c:/X/Y", "z.cs"},
    {"/x/y/z.cs", "/x/w/", "../y/z.cs"},
    {"/x/y/", "/x/y", "./"},
    {"/x/y", "/x/y/", "."},
    {"/a/", "/a/b", ".."},
    {"/a/b", "/a/b/c", "../../b"},
    {"rel/a.cs", "/x", "rel/a.cs"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(Platform::makeRelativePathName(c.path, c.to), c.expected) << c.path << " to " << c.to;

  EXPECT_STREQ(Platform::stripPathPrefix("/Game/data/x.cs", "/game"), "data/x.cs");
  EXPECT_EQ(Platform::stripPathPrefix("/game/x", "/other"), nullptr);
  EXPECT_EQ(Platform::stripPathPrefix("/gamedata/x", "/game"), nullptr); // not a whole directory name
  // Null means that the prefix does not apply, whereas an exact match gives an empty remainder;
  // callers must keep the two apart.
  EXPECT_STREQ(Platform::stripPathPrefix("/game", "/game"), "");
  EXPECT_STREQ(Platform::stripPathPrefix("/game/x", "/game/"), "x");
  const char* kept = Platform::stripPathPrefix("/a/MixedCase", "/A");
  EXPECT_STREQ(kept, "MixedCase");
  EXPECT_EQ(kept, StringTable::insert("MixedCase", true));

  EXPECT_TRUE(Platform::isFullPath("/a"));
  EXPECT_TRUE(Platform::isFullPath("c:/a"));
  EXPECT_FALSE(Platform::isFullPath("a/b"));
  EXPECT_FALSE(Platform::isFullPath(""));
  EXPECT_FALSE(Platform::isFullPath(nullptr));

  // An array and not a pointer to a literal, because the slashes are replaced in place.
  char text[] = "a\\b\\c";
  Platform::forwardslash(text);
  EXPECT_STREQ(text, "a/b/c");
}

TEST(PlatformDirectories, TemporaryFilesArePrivate)
{
  EnvGuard guard("TMPDIR");
  TempDir tmp;
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  EXPECT_STREQ(Platform::getTempDirectory(), tmp.path().c_str());
  EXPECT_STREQ(Platform::getTemporaryDirectory(), tmp.path().c_str());

  const std::string a = Platform::getTemporaryFileName();
  const std::string b = Platform::getTemporaryFileName();
  EXPECT_NE(a, b);
  // The folder name contains the user id, so different users sharing one temporary directory get
  // separate folders.
  const std::string folder = tmp.path() + "/vorant-" + std::to_string(::getuid());
  for (const std::string& name : {a, b}) {
    // The 5 added characters are the length of "/kvb.", so the comparison covers the folder and
    // the fixed start of the name.
    ASSERT_EQ(name.compare(0, folder.size() + 5, folder + "/kvb."), 0) << name;
    // Only the length is checked here; the digits are a sample showing the widths of the parts, 20
    // characters in total.
    EXPECT_EQ(name.size(), folder.size() + std::strlen("/kvb.12345678.12.tmp")) << name;
    struct stat st;
    // The file already exists when its name is returned. lstat does not follow links, so a link in
    // its place would fail the regular-file check.
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  struct stat st;
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A planted symbolic link in place of the folder is not used.
  TempDir other;
  ::setenv("TMPDIR", other.path().c_str(), 1);
  const std::string planted = other.path() + "/vorant-" + std::to_string(::getuid());
  ASSERT_EQ(::symlink(tmp.path().c_str(), planted.c_str()), 0);
  // The link leads to a real folder of the same user, so only a check that does not follow links
  // can tell it from a proper one. The call then gives null and does not fall back to another
  // place.
  EXPECT_EQ(Platform::getTemporaryFileName(), nullptr);
}

TEST(PlatformDirectories, UserDataDirectory)
{
  EnvGuard xdg("XDG_DATA_HOME");
  EnvGuard home("HOME");
  TempDir tmp;
  // Neither xdg nor share exists yet, so the call has to create two levels.
  const std::string share = tmp / "xdg/share";
  ::setenv("XDG_DATA_HOME", share.c_str(), 1);
  EXPECT_STREQ(Platform::getUserDataDirectory(), share.c_str());
  EXPECT_TRUE(Platform::isDirectory(share.c_str())); // made when missing

  // A relative XDG_DATA_HOME is not a valid setting: the home folder's default applies.
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);
  ::setenv("HOME", tmp.path().c_str(), 1);
  EXPECT_EQ(std::string(Platform::getUserDataDirectory()), tmp / ".local/share");
}

TEST(PlatformDirectories, CurrentExecutableAndMainScript)
{
  EnvGuard guard("PWD");
  TempDir tmp;
  tmp.writeFile("main.cs", "// entry");
  ASSERT_TRUE(Platform::setCurrentDirectory(tmp.path().c_str()));
  EXPECT_STREQ(Platform::getCurrentDirectory(), tmp.path().c_str());
  EXPECT_FALSE(Platform::setCurrentDirectory((tmp / "missing").c_str()));
  // The answer is the current directory, where main.cs was written above, and it is the string
  // table's pointer.
  EXPECT_EQ(Platform::getMainScriptDirectory(), StringTable::insert(tmp.path().c_str()));
  // A directory set by hand takes precedence and need not exist. It stays set for the process, so
  // PrefsPathAndBasePath sets its own.
  Platform::setMainScriptDirectory("/some/where");
  EXPECT_STREQ(Platform::getMainScriptDirectory(), "/some/where");

  const char* name = nullptr;
  const char* directory = nullptr;
  Platform::getExecutablePath(&name, &directory);
  // This is the name of the test program's own binary, so renaming that build target means
  // changing this line.
  EXPECT_STREQ(name, "vorant_tests");
  EXPECT_TRUE(Platform::isFile((std::string(directory) + "/" + name).c_str()));
  EXPECT_EQ(Platform::getExecutableDirectory(), directory);
}

TEST(PlatformTime, LocalTimeAndSeconds)
{
  const time_t before = ::time(nullptr);
  // Taken between two readings of the system clock, so the value must lie within them however
  // slowly the test runs.
  const U32 now = Platform::getTime();
  Platform::LocalTime lt;
  Platform::getLocalTime(lt);
  const time_t after = ::time(nullptr);
  EXPECT_GE(now, U32(before));
  EXPECT_LE(now, U32(after));

  struct tm t;
  ::localtime_r(&after, &t);
  // The year counts from 1900, as in struct tm. Month, weekday and hour start at 0, while the day
  // of the month starts at 1.
  EXPECT_EQ(lt.year, t.tm_year);
  EXPECT_LT(lt.month, 12);
  EXPECT_GE(lt.monthday, 1);
  EXPECT_LE(lt.monthday, 31);
  EXPECT_LT(lt.weekday, 7);
  EXPECT_LT(lt.hour, 24);
}

TEST_F(PlatformFilesTest, ExcludedNamesComeFromThePreference)
{
  ConsoleTest::ensureConsole();
  // Names are separated by semicolons. The variable must be set before the scan, which reads it
  // for itself.
  Con::setVariable("$Pref::ResourceManager::excludedDirectories", "skipme;CVS");
  Vector<const char*> dirs;
  ASSERT_TRUE(Platform::dumpDirectories(data().c_str(), dirs, 0, true));
  std::vector<std::string> got(dirs.begin(), dirs.end());
  EXPECT_EQ(got, (std::vector<std::string>{"/Images", "/Sub"}));
  EXPECT_FALSE(Platform::isExcludedDirectory("skipme")); // the list only lives for the scan

  dir.makeDirs("Only/CVS");
  // The only subfolder is CVS, which the preference excludes, so the folder counts as having none.
  EXPECT_FALSE(Platform::hasSubDirectory((dir / "Only").c_str()));
  Con::setVariable("$Pref::ResourceManager::excludedDirectories", "");
  EXPECT_TRUE(Platform::hasSubDirectory((dir / "Only").c_str()));
}

TEST(PlatformDirectories, PrefsPathAndBasePath)
{
  ConsoleTest::ensureConsole();
  ConsoleTest::Capture capture;
  EnvGuard xdg("XDG_DATA_HOME");
  TempDir tmp;
  ::setenv("XDG_DATA_HOME", tmp.path().c_str(), 1);

  Con::setVariable("$Game::CompanyName", "");
  Con::setVariable("$Game::ProductName", "");
  EXPECT_EQ(std::string(getPrefsPath()), tmp.path() + "/Corvanta/Vorantforge");
  Con::setVariable("$Game::CompanyName", "Acme");
  Con::setVariable("$Game::ProductName", "Rocket");
  const char* prefs = getPrefsPath("saves/game.cs");
  EXPECT_EQ(std::string(prefs), tmp.path() + "/Acme/Rocket/saves/game.cs");
  // The result is interned, so it stays usable after further calls to getPrefsPath.
  EXPECT_EQ(prefs, StringTable::insert(prefs, true));

  // A dot component is refused in the middle as well as at the start, and so is the home sign. The
  // caller gets null, and the console names the offending path.
  for (const char* relative : {"../x.cs", "a/../b", "./x", "~/x"}) {
    capture.clear();
    EXPECT_EQ(getPrefsPath(relative), nullptr) << relative;
    EXPECT_TRUE(capture.contains(std::string("getPrefsPath - Filename (") + relative + ") cannot be relative."));
  }
  const std::string tooLong(1100, 'n');
  EXPECT_EQ(getPrefsPath(tooLong.c_str()), nullptr);

  // The base directories come off in order; another path stays as it is.
  Platform::setMainScriptDirectory("/game/main");
  // The main script directory is matched without case, while the remainder keeps its own spelling.
  // In the last of these checks "/game/mainly" only begins with the same text, so nothing is
  // removed.
  EXPECT_STREQ(Platform::stripBasePath("/GAME/main/scripts/a.cs"), "scripts/a.cs");
  EXPECT_STREQ(Platform::stripBasePath((tmp.path() + "/Acme/Rocket/prefs.cs").c_str()), "prefs.cs");
  EXPECT_STREQ(Platform::stripBasePath("/game/mainly/a.cs"), "/game/mainly/a.cs");
  // Console variables are shared by the tests in the process, so the names set above are blanked
  // again.
  Con::setVariable("$Game::CompanyName", "");
  Con::setVariable("$Game::ProductName", "");
}
