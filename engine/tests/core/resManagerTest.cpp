// The resource manager over a fixture tree and archives made by the zip tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/findMatch.h"
#include "core/zip/zipArchive.h"
#include "resManagerTestSupport.h"

namespace {

int run(const std::string& command)
{
  return std::system((command + " >/dev/null 2>&1").c_str());
}

struct TextResource : ResourceInstance
{
  std::string text;
};

int gCreated = 0;

ResourceInstance* createText(Stream& stream)
{
  auto* r = new TextResource;
  r->text.resize(stream.getStreamSize());
  if (!r->text.empty())
    stream.read(U32(r->text.size()), r->text.data());
  ++gCreated;
  return r;
}

/// A resource manager over a private directory that is also the current directory, taking ".txt" files as text.
class ResManagerTest : public ResManagerDirectoryTest
{
protected:
  void SetUp() override
  {
    ResManagerDirectoryTest::SetUp();
    res->registerExtension(".txt", createText);
    gCreated = 0;
  }
  std::string full(const std::string& rel) const { return dir / rel; }
};

bool haveZip()
{
  return std::system("command -v zip >/dev/null 2>&1") == 0;
}

} // namespace

TEST_F(ResManagerTest, PlainFilesWinOverZipEntriesAndCaseIsFolded)
{
  if (!haveZip())
    GTEST_SKIP() << "zip not installed";
  dir.writeFile("src/a.txt", "from zip");
  dir.writeFile("src/only.txt", "only in zip");
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q " + dir.path() + "/data.zip a.txt only.txt"));
  dir.writeFile("data/a.txt", "plain");
  dir.writeFile("data/.svn/hidden.txt", "x");
  res->addPath(dir.path().c_str());

  ResourceObject* a = res->find(full("data/a.txt").c_str());
  ASSERT_NE(nullptr, a);
  EXPECT_TRUE(a->flags & ResourceObject::File);
  EXPECT_EQ(a, res->find(full("DATA/A.TXT").c_str()));
  EXPECT_EQ(nullptr, res->find(full("data/.svn/hidden.txt").c_str()));

  ResourceObject* only = res->find(full("data/only.txt").c_str());
  ASSERT_NE(nullptr, only);
  EXPECT_TRUE(only->flags & ResourceObject::VolumeBlock);
  Stream* stream = res->openStream(only);
  ASSERT_NE(nullptr, stream);
  std::string text(stream->getStreamSize(), 0);
  EXPECT_TRUE(stream->read(U32(text.size()), text.data()));
  EXPECT_EQ("only in zip", text);
  res->closeStream(stream);

  ResourceObject* loaded = res->load(full("data/only.txt").c_str());
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ("only in zip", static_cast<TextResource*>(loaded->mInstance)->text);
  res->unlock(loaded);

  // A loaded resource survives removeResPath; the rest of the archive's names go.
  res->removePath("*/data/*");
  EXPECT_EQ(loaded, res->find(full("data/only.txt").c_str()));
  EXPECT_EQ(nullptr, res->find(full("data/a.txt").c_str()));
}

TEST_F(ResManagerTest, EntriesThatClimbOutOfTheArchiveAreNotCatalogued)
{
  // The zip tool will not store such names; Python's zipfile module will.
  const std::string script = "import zipfile\n"
                             "z = zipfile.ZipFile('" + full("evil.zip") + "', 'w')\n"
                             "z.writestr('../outside.txt', 'x')\n"
                             "z.writestr('/abs.txt', 'x')\n"
                             "z.writestr('ok/../../up.txt', 'x')\n"
                             "z.writestr('fine.txt', 'x')\n"
                             "z.close()\n";
  dir.writeFile("make.py", script);
  if (run("python3 " + full("make.py")) != 0)
    GTEST_SKIP() << "python3 not available";
  res->addPath(dir.path().c_str());
  EXPECT_NE(nullptr, res->find(full("evil/fine.txt").c_str()));
  EXPECT_EQ(nullptr, res->find(full("outside.txt").c_str()));
  EXPECT_EQ(nullptr, res->find(full("up.txt").c_str()));
  EXPECT_EQ(nullptr, res->find("/abs.txt"));
  EXPECT_EQ(nullptr, res->find(full("evil/abs.txt").c_str()));
}

TEST_F(ResManagerTest, LoadUnlockPurgeAndAdd)
{
  dir.writeFile("a.txt", "alpha");
  dir.writeFile("b.nope", "beta");
  dir.writeFile("c.dif", "gamma");
  res->addPath(dir.path().c_str());

  // No create function: a message, no lock left behind.
  {
    ConsoleTest::Capture capture;
    EXPECT_EQ(nullptr, res->load(full("b.nope").c_str()));
    EXPECT_TRUE(capture.contains("NULL resource create function for 'b.nope'"));
    EXPECT_EQ(0, res->find(full("b.nope").c_str())->lockCount);
  }

  ResourceObject* a = res->load(full("a.txt").c_str());
  ASSERT_NE(nullptr, a);
  ResourceInstance* instance = a->mInstance;
  U32 crc = 0;
  EXPECT_FALSE(res->getCrc(full("a.txt").c_str(), crc)); // locked
  res->unlock(a);
  EXPECT_EQ(instance, res->load(full("a.txt").c_str())->mInstance); // cached until the purge
  res->unlock(a);
  Con::evaluate("purgeResources();"); // the script function purges what is unlocked
  EXPECT_EQ(nullptr, a->mInstance);
  EXPECT_TRUE(res->getCrc(full("a.txt").c_str(), crc));

  // An extension in the checked list gets its CRC computed on load.
  res->registerExtension("*.dif", createText);
  ResourceObject* c = res->load(full("c.dif").c_str());
  ASSERT_NE(nullptr, c);
  EXPECT_NE(0xFFFFFFFFu, c->crc);
  res->unlock(c);

  // Instances added from memory: refused over a loaded one, gone after the purge without an extra lock.
  EXPECT_TRUE(res->add(full("mem/x.txt").c_str(), new TextResource));
  TextResource second;
  EXPECT_FALSE(res->add(full("mem/x.txt").c_str(), &second));
  res->purge();
  EXPECT_EQ(nullptr, res->find(full("mem/x.txt").c_str()));
}

TEST_F(ResManagerTest, WriteNamesAreCanonicalBeforeTheyAreChecked)
{
  const std::string root = dir.path();
  res->setWriteablePath("");
  EXPECT_TRUE(res->isValidWriteFileName("anything/at/all.txt"));
  EXPECT_FALSE(res->isValidWriteFileName(""));

  res->setWriteablePath((root + "/work").c_str());
  dir.writeFile("work/kept.txt", "k"); // the folder exists: a name spelt in another case finds it
  struct Case
  {
    std::string name;
    bool valid;
  } cases[] = {
    {root + "/work/save/save1.sav", true},
    {root + "/work/save/noext", false},
    {root + "/work/../elsewhere.txt", false},
    {root + "/work/save/../../../etc/x.txt", false},
    {root + "/workshop/x.txt", false},
    {root + "/WORK/x.txt", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.valid, res->isValidWriteFileName(c.name.c_str())) << c.name;

  FileStream stream;
  EXPECT_TRUE(res->openFileForWrite(stream, (root + "/work/new/dir/file.txt").c_str()));
  stream.write(2, "hi");
  stream.close();
  EXPECT_NE(nullptr, res->find((root + "/work/new/dir/file.txt").c_str()));
  EXPECT_FALSE(res->openFileForWrite(stream, (root + "/work/../escape.txt").c_str()));
  EXPECT_FALSE(Platform::isFile((root + "/escape.txt").c_str()));
}

TEST_F(ResManagerTest, WriteNamesThroughLinksThatLeadOutAreRefused)
{
  const std::string root = dir.path();
  dir.writeFile("work/kept.txt", "k");
  dir.writeFile("outside/old.txt", "o");
  ASSERT_EQ(0, ::symlink((root + "/outside").c_str(), (root + "/work/out").c_str()));
  ASSERT_EQ(0, ::symlink((root + "/outside/new.txt").c_str(), (root + "/work/dangling.txt").c_str()));
  ASSERT_EQ(0, ::symlink((root + "/work/kept.txt").c_str(), (root + "/work/inner.txt").c_str()));
  res->setWriteablePath((root + "/work").c_str());
  struct Case
  {
    std::string name;
    bool valid;
  } cases[] = {
    {root + "/work/out/old.txt", false},       // a link to a folder outside
    {root + "/work/out/sub/new.txt", false},   // ... and folders not made yet behind it
    {root + "/work/dangling.txt", false},      // a link to a file outside that does not exist yet
    {root + "/work/inner.txt", true},          // a link that stays inside
    {root + "/work/WORK/x.txt", true},         // a new folder inside
    {root + "/WORK/x.txt", true},              // the writable folder spelt in another case
    {root + "/Outside/x.txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.valid, res->isValidWriteFileName(c.name.c_str())) << c.name;

  FileStream stream;
  EXPECT_FALSE(res->openFileForWrite(stream, (root + "/work/out/sub/new.txt").c_str()));
  EXPECT_FALSE(res->openFileForWrite(stream, (root + "/work/dangling.txt").c_str()));
  EXPECT_FALSE(Platform::isDirectory((root + "/outside/sub").c_str()));
  EXPECT_FALSE(Platform::isFile((root + "/outside/new.txt").c_str()));
}

TEST_F(ResManagerTest, ModPathsAndMatching)
{
  dir.writeFile("game/main.txt", "m");
  dir.writeFile("game/ui/x.txt", "x");
  dir.writeFile("mod2/y.txt", "y");
  {
    ConsoleTest::Capture capture;
    const char* bad[] = {"nothere"};
    res->setModPaths(1, bad);
    EXPECT_TRUE(capture.contains("setModPaths: invalid mod path directory name: 'nothere'"));
    EXPECT_STREQ(nullptr, res->getModPaths());
  }
  const char* paths[] = {"game", "mod2"};
  res->setModPaths(2, paths);
  EXPECT_STREQ("game;mod2", res->getModPaths());
  EXPECT_NE(nullptr, res->find("game/ui/x.txt"));

  int count = 0;
  const char* name = nullptr;
  for (ResourceObject* o = res->findMatch("*.txt", &name); o; o = res->findMatch("*.txt", &name, o))
    ++count;
  EXPECT_EQ(3, count);

  FindMatch matcher("*/ui/*", 16);
  EXPECT_EQ(1, res->findMatches(&matcher));
}

namespace {

/// The player's folder and the entry script's folder moved into the test's directory while a test runs.
class PlayerFolderScope
{
public:
  PlayerFolderScope(const std::string& data, const std::string& entryFolder)
  {
    const char* old = std::getenv("XDG_DATA_HOME");
    mHadData = old != nullptr;
    if (old)
      mOldData = old;
    mOldEntryFolder = Platform::getMainScriptDirectory();
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    Platform::setMainScriptDirectory(entryFolder.c_str());
  }
  ~PlayerFolderScope()
  {
    if (mHadData)
      ::setenv("XDG_DATA_HOME", mOldData.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    Platform::setMainScriptDirectory(mOldEntryFolder.c_str());
  }

private:
  bool mHadData = false;
  std::string mOldData;
  std::string mOldEntryFolder;
};

} // namespace

// The read rule: with the game's folder named, only names whose real path lies in the game's or the player's folder
// are valid, and catalogues neither start outside nor follow a link out. A refused mod path leaves the catalogue
// as it was, so that a purge later does not drop the game's files.
TEST_F(ResManagerTest, ReadNamesAndCataloguesKeepInsideTheGameAndPlayerFolders)
{
  const std::string root = dir.path();
  dir.writeFile("work/kept.txt", "k");
  dir.writeFile("work/media/in.txt", "i");
  dir.writeFile("outside/far.txt", "f");
  dir.writeFile("data/Corvanta/Vorantforge/saved.txt", "s");
  ASSERT_EQ(0, ::symlink((root + "/outside").c_str(), (root + "/work/out").c_str()));
  ASSERT_EQ(0, ::symlink((root + "/outside/far.txt").c_str(), (root + "/work/far.txt").c_str()));
  ASSERT_EQ(0, ::symlink("media", (root + "/work/alias").c_str()));
  ASSERT_EQ(0, ::symlink((root + "/outside").c_str(), (root + "/data/Corvanta/Vorantforge/away").c_str()));
  PlayerFolderScope scope(root + "/data", root + "/work");
  Platform::setCurrentDirectory((root + "/work").c_str());

  // Without the game's folder named there is no rule.
  EXPECT_TRUE(res->isValidReadFileName((root + "/outside/far.txt").c_str()));
  res->setWriteablePath((root + "/work").c_str());
  struct Case
  {
    std::string name;
    bool valid;
    bool gameFolderOnly;
  } cases[] = {
    {root + "/work/kept.txt", true, true},
    {"kept.txt", true, true},                         // relative to the current folder
    {root + "/work/alias/in.txt", true, true},        // a link that stays inside
    {root + "/work/out/far.txt", false, false},       // a linked folder leading out
    {root + "/work/far.txt", false, false},           // a linked file leading out
    {root + "/work/../outside/far.txt", false, false},
    {root + "/outside/far.txt", false, false},
    {root + "/data/Corvanta/Vorantforge/saved.txt", true, false}, // the player's folder: not for a client
    {root + "/data/Corvanta/Vorantforge/away/far.txt", false, false},
    {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.valid, res->isValidReadFileName(c.name.c_str())) << c.name;
    EXPECT_EQ(c.gameFolderOnly, res->isValidReadFileName(c.name.c_str(), true)) << c.name << " (game folder only)";
  }

  EXPECT_FALSE(res->addPath((root + "/outside").c_str()));
  EXPECT_FALSE(res->addPath("out"));
  EXPECT_EQ(nullptr, res->find((root + "/outside/far.txt").c_str()));
  ASSERT_TRUE(res->addPath((root + "/work").c_str()));
  EXPECT_NE(nullptr, res->find("kept.txt"));
  EXPECT_NE(nullptr, res->find("alias/in.txt"));
  EXPECT_EQ(nullptr, res->find("out/far.txt"));
  EXPECT_EQ(nullptr, res->find("far.txt"));

  // A name of the game's folder finds the player's file of that name first; findExact never does.
  dir.writeFile("data/Corvanta/Vorantforge/kept.txt", "saved");
  dir.writeFile("data/Corvanta/Vorantforge/only.txt", "o");
  res->removePath((root + "/data/*").c_str()); // catalogued again at the next lookup
  ResourceObject* kept = res->find("kept.txt");
  ASSERT_NE(nullptr, kept);
  EXPECT_STREQ((root + "/data/Corvanta/Vorantforge").c_str(), kept->path);
  EXPECT_STREQ((root + "/work").c_str(), res->findExact("kept.txt")->path);
  EXPECT_NE(nullptr, res->find("only.txt"));
  EXPECT_EQ(nullptr, res->findExact("only.txt"));
  EXPECT_EQ(nullptr, res->find("away/far.txt")); // the player's folder's own link out is not followed either

  {
    ConsoleTest::Capture capture;
    const char* out[] = {"out"};
    res->setModPaths(1, out);
    EXPECT_TRUE(capture.contains("setModPaths: 'out' leads outside the game's folder: nothing is read from there."));
  }
  EXPECT_STREQ(nullptr, res->getModPaths());
  ResourceObject* loaded = res->load("media/in.txt");
  ASSERT_NE(nullptr, loaded);
  res->unlock(loaded);
  res->purge();
  EXPECT_NE(nullptr, res->find("media/in.txt"));
}
