// FileObject's line reading on files with every kind of line end, and the stream objects' guards against
// lengths and copies that could never end well.
#include "console/simTestSupport.h"
#include "core/fileObject.h"
#include "core/fileStreamObject.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
class FileObjectTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    char tmpl[] = "/tmp/vorant-fileobject-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // the folder is the game's: scripts read inside it
    oldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(dir.c_str());
  }
  void TearDown() override
  {
    Platform::setCurrentDirectory(oldDirectory.c_str());
    for (const std::string& file : files)
      std::remove(file.c_str());
    rmdir(dir.c_str());
    SimTest::TearDown();
  }
  std::string fixture(const char* name, const std::string& bytes)
  {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    files.push_back(path);
    return path;
  }
  std::string dir;
  std::string oldDirectory;
  std::vector<std::string> files;
};

std::string line(FileObject* file)
{
  return reinterpret_cast<const char*>(file->readLine());
}
} // namespace

TEST_F(FileObjectTest, LinesEndAtCrLfCrOrLf)
{
  FileObject* file = make<FileObject>();
  ASSERT_TRUE(file->readMemory(fixture("lines.txt", "a\r\nb\rc\n\n").c_str()));
  U8 peeked[512];
  file->peekLine(peeked, sizeof(peeked));
  EXPECT_STREQ(reinterpret_cast<char*>(peeked), "a");
  file->peekLine(peeked, sizeof(peeked));
  EXPECT_STREQ(reinterpret_cast<char*>(peeked), "a");
  const char* expected[] = {"a", "b", "c", ""};
  for (const char* want : expected) {
    EXPECT_FALSE(file->isEOF());
    EXPECT_EQ(line(file), want);
  }
  EXPECT_TRUE(file->isEOF());
  EXPECT_EQ(line(file), "");

  // the last line needs no line end; a peek is cut to its buffer
  ASSERT_TRUE(file->readMemory(fixture("last.txt", "first\r\nlonger last").c_str()));
  EXPECT_EQ(line(file), "first");
  file->peekLine(peeked, 4);
  EXPECT_STREQ(reinterpret_cast<char*>(peeked), "lon");
  EXPECT_EQ(line(file), "longer last");
  EXPECT_TRUE(file->isEOF());

  ASSERT_TRUE(file->readMemory(fixture("empty.txt", "").c_str()));
  EXPECT_TRUE(file->isEOF());
  EXPECT_FALSE(file->readMemory((dir + "/missing.txt").c_str()));
  EXPECT_EQ(line(file), "");
}

TEST_F(FileObjectTest, ReadingTakesTheSizeOfTheFileAsItIsNow)
{
  const std::string old = Platform::getCurrentDirectory();
  ResManager::create();
  ResManager* resources = ResManager::get();
  // the catalogue learns the file while it is empty; the file grows afterwards
  const std::string path = fixture("grown.txt", "");
  FileStream stream;
  ASSERT_TRUE(resources->openFileForWrite(stream, path.c_str(), FileStream::Write));
  stream.close();
  std::ofstream(path, std::ios::binary) << "line one\r\nline two\r\n";

  FileObject* file = make<FileObject>();
  ASSERT_TRUE(file->readMemory(path.c_str()));
  EXPECT_EQ(line(file), "line one");
  EXPECT_EQ(line(file), "line two");
  EXPECT_TRUE(file->isEOF());
  file->close();
  ResManager::destroy();
  Platform::setCurrentDirectory(old.c_str());
}

TEST_F(FileObjectTest, StreamGuards)
{
  // A long string whose stored length runs past the stream, or a length asked for as -1, reads only what
  // the stream can hold, without a buffer of the asked size.
  U8 bytes[16] = {3, 0, 0, 0, 'a', 'b', 'c', 0xFF, 0xFF, 0xFF, 0x7F, 'x'};
  MemStream memory(12, bytes, true, true);
  StreamObject* wrapper = new StreamObject(&memory);
  ASSERT_TRUE(wrapper->registerObject());
  Sim::getRootGroup()->addObject(wrapper);
  EXPECT_STREQ(wrapper->readLongString(-1), "abc");
  EXPECT_STREQ(wrapper->readLongString(-1), "");
  EXPECT_STREQ(wrapper->getStatus(), "IOError");
  memory.setStatus(Stream::Ok);
  memory.setPosition(0);
  EXPECT_STREQ(wrapper->readLongString(2), ""); // longer than asked: refused
  // copying a stream into itself is refused
  EXPECT_FALSE(wrapper->copyFrom(wrapper));

  // An appending file stream writes after what is there (in the preferences folder, where scripts write).
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string savedData = oldData ? oldData : "";
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  const char* prefs = getPrefsPath(nullptr);
  ASSERT_TRUE(prefs && Platform::createPath((std::string(prefs) + "/append.bin").c_str()));
  const std::string path = std::string(prefs) + "/append.bin";
  std::ofstream(path, std::ios::binary) << "start";
  files.push_back(path);
  FileStreamObject* file = make<FileStreamObject>();
  const bool opened = file->open(path.c_str(), FileStream::WriteAppend);
  if (oldData)
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(opened);
  file->getStream()->write(4, "+end");
  file->close();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "start+end");
  std::remove(path.c_str());
  rmdir(prefs);
  rmdir((dir + "/Corvanta").c_str());
}
