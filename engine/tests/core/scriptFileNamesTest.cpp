// Files that scripts name by hand: every writer and its reader take a full name inside the preferences folder as
// it is, and a relative one inside that folder, so writing, reading back, isFile and fileSize agree on one file.
#include "../platform/tempDir.h"
#include "console/simTestSupport.h"
#include "core/chunkFile.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{
class ScriptFileNamesTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    const char* oldData = std::getenv("XDG_DATA_HOME");
    hadData = oldData != nullptr;
    if (oldData)
      this->oldData = oldData;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    oldDirectory = Platform::getCurrentDirectory();
    dir.makeDirs("game");
    Platform::setCurrentDirectory(game().c_str());
    Con::setVariable("$Game::CompanyName", "");
    Con::setVariable("$Game::ProductName", "");
    ResManager::create();
    ResManager::get()->setWriteablePath("");
    ResManager::get()->addPath(game().c_str());
    ChunkFile::initChunkMappings();
    prefs = getPrefsPath(nullptr);
  }
  void TearDown() override
  {
    SimTest::TearDown();
    ResManager::destroy();
    Platform::setCurrentDirectory(oldDirectory.c_str());
    if (hadData)
      setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  /// Runs a script (as the body of a function, for its local variables) with every "NAME" replaced by the
  /// quoted name.
  static std::string run(std::string script, const std::string& name)
  {
    for (size_t at = script.find("NAME"); at != std::string::npos; at = script.find("NAME", at))
      script.replace(at, 4, "\"" + name + "\""), at += name.size() + 2;
    const std::string body = "function scriptFileNamesCase() {" + script + "} return scriptFileNamesCase();";
    return Con::evaluate(body.c_str(), false, nullptr);
  }
  /// The game's folder (the current directory); the test's folder around it is outside the game.
  std::string game() const { return dir / "game"; }
  static bool onDisk(const std::string& path)
  {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  TempDir dir;
  std::string oldDirectory, oldData, prefs;
  bool hadData = false;
};

// Each writer with its reader: the script returns what it read back, then whether isFile and fileSize see it.
struct WriterCase
{
  const char* name;
  const char* extension;
  const char* script;
  const char* expected;
};

const WriterCase kWriters[] = {
    {"FileObject", "txt",
     "%f = new FileObject(); %w = %f.openForWrite(NAME); %f.writeLine(\"hello\"); %f.close();"
     "%r = %f.openForRead(NAME); %line = %f.readLine(); %f.delete(); return %w @ %r @ %line;",
     "11hello"},
    {"FileObjectAppend", "txt",
     "%f = new FileObject(); %f.openForWrite(NAME); %f.writeLine(\"a\"); %f.close();"
     "%w = %f.openForAppend(NAME); %f.writeLine(\"b\"); %f.close(); %f.openForRead(NAME);"
     "%line = %f.readLine() @ %f.readLine(); %f.delete(); return %w @ %line;",
     "1ab"},
    {"FileStreamObject", "bin",
     "%s = new FileStreamObject(); %w = %s.open(NAME, \"Write\"); %s.writeString(\"hello\"); %s.close();"
     "%r = %s.open(NAME, \"Read\"); %text = %s.readString(); %s.delete(); return %w @ %r @ %text;",
     "11hello"},
    {"saveObject", "obj",
     "%o = new ScriptObject() { colour = \"blue\"; }; %w = saveObject(%o, NAME); %o.delete();"
     "%l = loadObject(NAME); %c = %l.colour; if (isObject(%l)) %l.delete(); return %w @ %c;",
     "1blue"},
    {"SimObjectSave", "cs",
     "%o = new ScriptObject(SavedByName) { colour = \"red\"; }; %w = %o.save(NAME); %o.delete();"
     "%f = new FileObject(); %r = %f.openForRead(NAME); %f.readLine(); %line = trim(%f.readLine()); %f.delete();"
     "return %w @ %r @ %line;",
     "11new ScriptObject(SavedByName) {"},
    {"chunkFile", "chunk",
     "%c = new SimChunk(); %w = saveChunkFile(%c, NAME); %c.delete(); %l = loadChunkFile(NAME);"
     "%ok = isObject(%l); if (%ok) %l.delete(); return %w @ %ok;",
     "11"},
    {"ZipObject", "zip",
     "%z = new ZipObject(); %w = %z.openArchive(NAME, \"Write\"); %s = %z.openFileForWrite(\"in.txt\");"
     "%s.writeLine(\"x\"); %z.closeFile(%s); %z.closeArchive(); %r = %z.openArchive(NAME);"
     "%n = %z.getFileEntryCount(); %z.delete(); return %w @ %r @ %n;",
     "111"},
    {"SimXMLDocument", "xml",
     "%x = new SimXMLDocument(); %x.pushNewElement(\"Root\"); %w = %x.saveFile(NAME); %x.delete();"
     "%y = new SimXMLDocument(); %r = %y.loadFile(NAME); %e = %y.pushFirstChildElement(\"Root\"); %y.delete();"
     "return %w @ %r @ %e;",
     "111"},
    {"export", "cs",
     "$fullNames::value = 7; export(\"$fullNames::*\", NAME); $fullNames::value = 0; exec(NAME);"
     "return $fullNames::value;",
     "7"},
};
} // namespace

TEST_F(ScriptFileNamesTest, AFileIsWrittenAndReadByTheSameFullOrRelativeName)
{
  for (const WriterCase& c : kWriters) {
    const std::string relative = std::string("names/") + c.name + "." + c.extension;
    const std::string full = prefs + "/names/" + c.name + "-full." + c.extension;
    for (const std::string& name : {relative, full}) {
      EXPECT_EQ(run(c.script, name), c.expected) << c.name << " " << name;
      EXPECT_EQ(run("return isFile(NAME);", name), "1") << c.name << " " << name;
      EXPECT_NE(run("return fileSize(NAME);", name), "-1") << c.name << " " << name;
    }
    // the files lie where their names say, inside the preferences folder and nowhere else
    EXPECT_TRUE(onDisk(prefs + "/" + relative)) << c.name;
    EXPECT_TRUE(onDisk(full)) << c.name;
    EXPECT_FALSE(onDisk(prefs + prefs + "/names/" + c.name + "-full." + c.extension)) << c.name;
  }
}

// A restart: a fresh catalogue (only the game's folder scanned, the player's folder lying outside it) finds what each
// writer left in the player's folder, by the relative name it was written under, and a player's file goes before
// one of that name shipped with the game; so it does after the mod paths are set, and under names set only later.
TEST_F(ScriptFileNamesTest, WhatTheWritersLeftIsReadAgainAfterARestart)
{
  for (const WriterCase& c : kWriters)
    ASSERT_EQ(run(c.script, std::string("names/") + c.name + "." + c.extension), c.expected) << c.name;
  dir.writeFile("game/names/FileObject.txt", "shipped\r\n");
  ResManager::destroy();
  ResManager::create();
  ResManager::get()->setWriteablePath("");
  ResManager::get()->addPath(game().c_str());
  ChunkFile::initChunkMappings();

  struct Reader
  {
    const char* file;
    const char* script;
    const char* expected;
  } readers[] = {
      {"FileObject.txt", "%f = new FileObject(); %f.openForRead(NAME); %l = %f.readLine(); %f.delete(); return %l;",
       "hello"},
      {"FileObject.txt", "return isFile(NAME);", "1"},
      {"FileObject.txt", "return fileSize(NAME);", "7"},
      {"FileStreamObject.bin",
       "%s = new FileStreamObject(); %s.open(NAME, \"Read\"); %t = %s.readString(); %s.delete(); return %t;", "hello"},
      {"saveObject.obj", "%l = loadObject(NAME); %c = %l.colour; if (isObject(%l)) %l.delete(); return %c;", "blue"},
      {"chunkFile.chunk", "%l = loadChunkFile(NAME); %ok = isObject(%l); if (%ok) %l.delete(); return %ok;", "1"},
      {"SimXMLDocument.xml", "%x = new SimXMLDocument(); %r = %x.loadFile(NAME); %x.delete(); return %r;", "1"},
      {"ZipObject.zip", "%z = new ZipObject(); %z.openArchive(NAME); %n = %z.getFileEntryCount(); %z.delete(); return %n;",
       "1"},
      {"export.cs", "$fullNames::value = 0; exec(NAME); return $fullNames::value;", "7"},
  };
  for (const Reader& r : readers)
    EXPECT_EQ(run(r.script, std::string("names/") + r.file), r.expected) << r.script;
  EXPECT_EQ(run("return findFirstFile(NAME);", "names/FileObject.*"), "names/FileObject.txt");

  const char* modPaths[] = {"names"};
  ResManager::get()->setModPaths(1, modPaths);
  EXPECT_EQ(run("return isFile(NAME);", "names/export.cs"), "1");

  // names the game sets later, as variables: their folder is searched from then on
  dir.writeFile("data/Later Co/Later Game/saves/later.txt", "later\r\n");
  EXPECT_EQ(run("return isFile(NAME);", "saves/later.txt"), "0");
  Con::setVariable("$Game::CompanyName", "Later Co");
  Con::setVariable("$Game::ProductName", "Later Game");
  EXPECT_EQ(run("return isFile(NAME);", "saves/later.txt"), "1");
  EXPECT_EQ(run("return isFile(NAME);", "names/export.cs"), "0");
}

TEST_F(ScriptFileNamesTest, AFullNameOutsideThePreferencesFolderIsNotWrittenByTheReRootingWriters)
{
  const std::string outside = game() + "/game.txt";
  EXPECT_EQ(run("%f = new FileObject(); %w = %f.openForWrite(NAME); %f.delete(); return %w;", outside), "0");
  EXPECT_EQ(run("return isWriteableFileName(NAME);", outside), "0");
  EXPECT_EQ(run("%o = new ScriptObject(); %w = %o.save(NAME); %o.delete(); return %w;", outside), "0");
  EXPECT_FALSE(onDisk(outside));
  EXPECT_EQ(run("return isWriteableFileName(NAME);", prefs + "/new.txt"), "1");
  EXPECT_EQ(run("return isWriteableFileName(NAME);", "new.txt"), "1");
}

// Every script function that reads or writes a file by name gives the same answer for names that lead outside the
// game's folders and the preferences folder: climbing with "../" (also behind a folder, or with a backslash), full
// names elsewhere, and names too long for any path. Files the readers could read are waiting at each of those
// places; the writers leave nothing there.
TEST_F(ScriptFileNamesTest, NamesOutsideTheGameAndThePreferencesFolderAreRefusedEverywhere)
{
  // real files of each kind, written where scripts write and then copied outside
  for (const WriterCase& c : kWriters)
    ASSERT_EQ(run(c.script, std::string("names/") + c.name + "." + c.extension), c.expected) << c.name;
  TempDir elsewhere;
  for (const WriterCase& c : kWriters) {
    const std::string file = std::string(c.name) + "." + c.extension;
    std::filesystem::copy_file(prefs + "/names/" + file, dir / file);
    std::filesystem::copy_file(prefs + "/names/" + file, elsewhere / file);
  }
  const std::string overlong = std::string(2000, 'a') + ".txt";
  auto outsideNames = [&](const std::string& file) {
    return std::vector<std::string>{"../" + file, "names/../../" + file, "..\\\\" + file, elsewhere / file,
                                    "/" + (elsewhere / file), "/./" + (elsewhere / file).substr(1), overlong};
  };

  struct Reader
  {
    const char* file;
    const char* script; // gives 1 when it read the file
  } readers[] = {
      {"FileObject.txt", "%f = new FileObject(); %r = %f.openForRead(NAME); %f.delete(); return %r;"},
      {"FileObject.txt", "%s = new FileStreamObject(); %r = %s.open(NAME, \"Read\"); %s.delete(); return %r;"},
      {"FileObject.txt", "return isFile(NAME);"},
      {"FileObject.txt", "return fileSize(NAME) >= 0;"},
      {"FileObject.txt", "return getFileCRC(NAME) != -1;"},
      {"saveObject.obj", "return loadObject(NAME) != 0;"},
      {"chunkFile.chunk", "return loadChunkFile(NAME) != 0;"},
      {"SimXMLDocument.xml", "%x = new SimXMLDocument(); %r = %x.loadFile(NAME); %x.delete(); return %r;"},
      {"ZipObject.zip", "%z = new ZipObject(); %r = %z.openArchive(NAME); %z.delete(); return %r;"},
      {"ZipObject.zip", "%z = new ZipObject(); %z.openArchive(\"names/new.zip\", \"Write\");"
                        "%r = %z.addFile(NAME, \"in.zip\"); %z.delete(); return %r;"},
      {"export.cs", "return exec(NAME);"},
  };
  for (const Reader& r : readers)
    for (const std::string& name : outsideNames(r.file))
      EXPECT_EQ(run(r.script, name), "0") << r.script << " " << name;

  struct Writer
  {
    const char* file;
    const char* script; // gives 1 when it wrote the file
  } writers[] = {
      {"w.txt", "%f = new FileObject(); %r = %f.openForWrite(NAME); %f.delete(); return %r;"},
      {"w.txt", "%f = new FileObject(); %r = %f.openForAppend(NAME); %f.delete(); return %r;"},
      {"w.bin", "%s = new FileStreamObject(); %r = %s.open(NAME, \"Write\"); %s.delete(); return %r;"},
      {"w.bin", "%s = new FileStreamObject(); %r = %s.open(NAME, \"ReadWrite\"); %s.delete(); return %r;"},
      {"w.bin", "%s = new FileStreamObject(); %r = %s.open(NAME, \"WriteAppend\"); %s.delete(); return %r;"},
      {"w.obj", "%o = new ScriptObject(); %r = saveObject(%o, NAME); %o.delete(); return %r;"},
      {"w.cs", "%o = new ScriptObject(); %r = %o.save(NAME); %o.delete(); return %r;"},
      {"w.chunk", "%c = new SimChunk(); %r = saveChunkFile(%c, NAME); %c.delete(); return %r;"},
      {"w.xml", "%x = new SimXMLDocument(); %x.pushNewElement(\"R\"); %r = %x.saveFile(NAME); %x.delete(); return %r;"},
      {"w.zip", "%z = new ZipObject(); %r = %z.openArchive(NAME, \"Write\"); %z.delete(); return %r;"},
      {"w.txt", "%z = new ZipObject(); %z.openArchive(\"names/ZipObject.zip\");"
                "%r = %z.extractFile(\"in.txt\", NAME); %z.delete(); return %r;"},
      {"w.cs", "$outsideNames::x = 1; export(\"$outsideNames::*\", NAME); return 0;"},
      {"w.txt", "return isWriteableFileName(NAME);"},
      {"FileObject.txt", "return fileDelete(NAME);"},
  };
  for (const Writer& w : writers)
    for (const std::string& name : outsideNames(w.file)) {
      EXPECT_EQ(run(w.script, name), "0") << w.script << " " << name;
      EXPECT_FALSE(onDisk(dir / "w.txt") || onDisk(dir / "w.bin") || onDisk(elsewhere / "w.txt")) << w.script;
    }
  // nothing was deleted or written outside
  EXPECT_TRUE(onDisk(dir / "FileObject.txt"));
  EXPECT_TRUE(onDisk(elsewhere / "FileObject.txt"));
  for (const char* file : {"w.txt", "w.bin", "w.obj", "w.cs", "w.chunk", "w.xml", "w.zip"})
    EXPECT_FALSE(onDisk(dir / file) || onDisk(elsewhere / file)) << file;
}
