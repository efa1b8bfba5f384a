// Zip archives: archives made by the zip tool and by the engine's own writer, read back entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <zlib.h>

#include "../console/consoleTestSupport.h"
#include "../platform/tempDir.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipStreams.h"

using Zip::CentralDir;
using Zip::ZipArchive;

namespace {

// The shell's "command -v" exits with 0 when it finds the name, so no tool has to be started to
// test for it.
bool haveTool(const char* name)
{
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns the raw status from std::system, where 0 means success; the command's output is dropped.
int run(const std::string& command)
{
  return std::system((command + " >/dev/null 2>&1").c_str());
}

// Reads from the current position to the end in 1024-byte pieces. The stream stays open and
// remains the caller's to close.
std::string readAll(Stream* stream)
{
  std::string out;
  char buffer[1024];
  for (;;)
  {
    const U32 before = stream->getPosition();
    if (!stream->read(sizeof(buffer), buffer))
      break;
    // A read can succeed and still deliver less than was asked, so the count comes from the change
    // in position; a short piece marks the end.
    const U32 got = stream->getPosition() - before;
    out.append(buffer, got);
    if (got < sizeof(buffer) || stream->getStatus() == Stream::EOS)
      break;
  }
  return out;
}

std::string fileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives the same text on each call, so tests can compare against a fresh copy. The numbers vary
// (0, 919, 838 and so on) so that the text is not one repeated line, and its 4000 lines come to
// over 100,000 bytes, far more than one read buffer.
std::string bigText()
{
  std::string text;
  for (int i = 0; i < 4000; ++i)
    text += "line " + std::to_string(i * 7919 % 1000) + " of the sample text\n";
  return text;
}

// Gives each test a directory of its own with three source files: a small one in nested folders, a
// large one and an empty one.
class ZipTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    // A skip in SetUp keeps the test body from running, so the tests may rely on both tools.
    if (!haveTool("zip") || !haveTool("unzip"))
      GTEST_SKIP() << "zip/unzip not installed";
    dir.writeFile("src/a/b/c.txt", "hello from c");
    dir.writeFile("src/big.txt", bigText());
    dir.writeFile("src/empty.txt", "");
    // The password is global to the process, so one left over from an earlier test is cleared
    // here.
    Zip::setArchivePassword("");
  }
  TempDir dir;
};

} // namespace

TEST_F(ZipTest, ReadsStoredAndDeflatedArchivesFromTheZipTool)
{
  // Level -0 stores the data as it is and -9 deflates it, so the same checks cover both ways of
  // reading.
  for (const char* level : {"-0", "-9"})
  {
    SCOPED_TRACE(level);
    const std::string archivePath = dir / (std::string("t") + level + ".zip");
    // Changing into src first makes the entry names relative, such as a/b/c.txt.
    ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q -r " + level + " " + archivePath + " a big.txt empty.txt"));

    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));
    EXPECT_EQ(3u, archive.numEntries()); // directory records make no entries

    // The tree: lookups are case-sensitive, backslashes work as separators, a directory yields its node.
    EXPECT_NE(nullptr, archive.findFileInfo("a/b/c.txt"));
    EXPECT_NE(nullptr, archive.findFileInfo("a\\b\\c.txt"));
    EXPECT_NE(nullptr, archive.findFileInfo("a/b"));
    EXPECT_EQ(nullptr, archive.findFileInfo("A/b/c.txt"));

    const std::string expected = bigText();
    Stream* stream = archive.openFile("big.txt", ZipArchive::Read);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(expected.size(), stream->getStreamSize());
    const std::string first = readAll(stream);
    EXPECT_TRUE(expected == first);
    // The zip directory holds the CRC of the uncompressed data, so it can be checked against the
    // text just read.
    EXPECT_EQ(archive.findFileInfo("big.txt")->mCRC32, U32(crc32(0, (const Bytef*)first.data(), first.size())));
    // Back to the start and read again; seek to the end and one past it.
    EXPECT_TRUE(stream->setPosition(0));
    EXPECT_TRUE(expected == readAll(stream));
    if (std::string(level) == "-9")
    {
      // The position right at the end is valid; one byte further is refused.
      EXPECT_TRUE(stream->setPosition(U32(expected.size())));
      EXPECT_FALSE(stream->setPosition(U32(expected.size()) + 1));
    }
    archive.closeFile(stream);

    stream = archive.openFile("empty.txt", ZipArchive::Read);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ("", readAll(stream));
    archive.closeFile(stream);

    // ReadWrite is a mode for whole archives; asking for a single entry that way is expected to
    // give null.
    EXPECT_EQ(nullptr, archive.openFile("big.txt", ZipArchive::ReadWrite));
  }
}

TEST_F(ZipTest, EncryptedEntriesNeedTheArchivePassword)
{
  const std::string archivePath = dir / "secret.zip";
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q -P s3cr3tpw " + archivePath + " big.txt"));
  ZipArchive archive;
  ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));

  // Captures console output from the first attempt on, so the later checks can show that neither
  // password was printed.
  ConsoleTest::Capture capture;
  EXPECT_EQ(nullptr, archive.openFile("big.txt", ZipArchive::Read));
  EXPECT_TRUE(capture.contains("no archive password is set"));

  // A wrong password is caught by the header's check byte (one wrong key in 256 passes it; then the data is
  // wrong and the CRC says so).
  Zip::setArchivePassword("wrongpw1");
  // Both outcomes are accepted: usually there is no stream, otherwise the data must differ from
  // the text.
  if (Stream* stream = archive.openFile("big.txt", ZipArchive::Read))
  {
    std::string data = readAll(stream);
    EXPECT_TRUE(bigText() != data);
    archive.closeFile(stream);
  }
  EXPECT_FALSE(capture.contains("wrongpw1"));
  EXPECT_FALSE(capture.contains("s3cr3tpw"));

  Zip::setArchivePassword("s3cr3tpw");
  Stream* stream = archive.openFile("big.txt", ZipArchive::Read);
  ASSERT_NE(nullptr, stream);
  EXPECT_TRUE(bigText() == readAll(stream));
  archive.closeFile(stream);
  Zip::setArchivePassword("");
}

// Follows one archive through its modes: written from nothing, changed in ReadWrite, then opened
// for reading, where changes must not reach the file. The external unzip judges the output
// independently of the engine's own reader.
TEST_F(ZipTest, WrittenArchivesPassTheZipToolAndReadBack)
{
  // Nothing in the test creates the out directory, so the archive code has to.
  const std::string archivePath = dir / "out/new.zip";
  ResManager::create();
  ResManager::get()->setWriteablePath("");
  {
    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Write));
    // The three texts cover a short entry, one much larger than a read buffer and one with no
    // bytes at all.
    const std::string texts[] = {"first entry", bigText(), ""};
    const char* names[] = {"one.txt", "dir/two.txt", "three.txt"};
    for (int i = 0; i < 3; ++i)
    {
      Stream* stream = archive.openFile(names[i], ZipArchive::Write);
      ASSERT_NE(nullptr, stream);
      EXPECT_EQ(nullptr, archive.openFile(names[i], ZipArchive::Write)); // already open
      // For the empty text this is a write of zero bytes, which must still report success.
      EXPECT_TRUE(stream->write(U32(texts[i].size()), texts[i].data()));
      archive.closeFile(stream);
    }
    // Written twice: only the second survives.
    Stream* again = archive.openFile("one.txt", ZipArchive::Write);
    ASSERT_NE(nullptr, again);
    again->write(6, "second");
    archive.closeFile(again);
    // The archive has to be closed before unzip looks at the file.
    EXPECT_TRUE(archive.closeArchive());
  }
  // The -t option unpacks every entry in memory and compares its CRC without writing files.
  EXPECT_EQ(0, run("unzip -tq " + archivePath));
  // Extracts into a fresh directory x, so the files compared below come from the archive and not
  // from src.
  EXPECT_EQ(0, run("cd " + dir.path() + " && mkdir x && cd x && unzip -q " + archivePath));
  EXPECT_EQ("second", fileBytes(dir / "x/one.txt"));
  EXPECT_TRUE(bigText() == fileBytes(dir / "x/dir/two.txt"));

  // ReadWrite: delete one entry and add one; the archive shrinks and still passes.
  const size_t before = fileBytes(archivePath).size();
  {
    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::ReadWrite));
    // Three names, although one.txt was written twice: the second write replaced the first entry.
    EXPECT_EQ(3u, archive.numEntries());
    EXPECT_TRUE(archive.deleteFile("dir/two.txt"));
    EXPECT_FALSE(archive.deleteFile("missing.txt"));
    Stream* stream = archive.openFile("four.txt", ZipArchive::Write);
    ASSERT_NE(nullptr, stream);
    stream->write(4, "four");
    archive.closeFile(stream);
    // A written entry can be read back before the archive is closed.
    Stream* back = archive.openFile("four.txt", ZipArchive::Read);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("four", readAll(back));
    archive.closeFile(back);
    EXPECT_TRUE(archive.closeArchive());
  }
  // The dropped entry held the large text, which outweighs the small entry that was added.
  EXPECT_LT(fileBytes(archivePath).size(), before);
  EXPECT_EQ(0, run("unzip -tq " + archivePath));
  {
    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));
    // One entry went and one came: one.txt, three.txt and four.txt remain.
    EXPECT_EQ(3u, archive.numEntries());
    EXPECT_EQ(nullptr, archive.findFileInfo("dir/two.txt"));
    EXPECT_FALSE(archive.deleteFile("one.txt")); // Read mode
    // Read mode accepts writes but closing leaves the file alone.
    Stream* stream = archive.openFile("five.txt", ZipArchive::Write);
    ASSERT_NE(nullptr, stream);
    archive.closeFile(stream);
  }
  {
    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));
    EXPECT_EQ(nullptr, archive.findFileInfo("five.txt"));
  }
  // Nothing is left beside the archive.
  EXPECT_FALSE(Platform::isFile((archivePath + ".saving").c_str()));
  // Pairs with the create call above, so the next test that needs a manager can create its own.
  ResManager::destroy();
}

TEST_F(ZipTest, RewriteCopiesUnchangedEntriesFromTheZipTool)
{
  const std::string archivePath = dir / "tool.zip";
  // Two zip calls build one archive with both kinds of entry: the tree under a is stored, and
  // big.txt is then added deflated.
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q -r -0 " + archivePath + " a && zip -q -9 " + archivePath +
                   " big.txt"));
  {
    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::ReadWrite));
    // Adding one entry makes closeArchive write the archive anew, while the entries nobody touched
    // must come through intact.
    Stream* stream = archive.openFile("added.txt", ZipArchive::Write);
    ASSERT_NE(nullptr, stream);
    stream->write(5, "added");
    archive.closeFile(stream);
    EXPECT_TRUE(archive.closeArchive());
  }
  EXPECT_EQ(0, run("unzip -tq " + archivePath));
  ZipArchive archive;
  ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));
  // A stored entry from the first zip call, now read back from the rewritten file.
  Stream* stream = archive.openFile("a/b/c.txt", ZipArchive::Read);
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ("hello from c", readAll(stream));
  archive.closeFile(stream);
}

TEST_F(ZipTest, ManyEntriesAllReachTheDirectory)
{
  const std::string archivePath = dir / "many.zip";
  // A low descriptor limit makes a writer that keeps one open file per written entry fail well before the end.
  rlimit saved{};
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
  rlimit low = saved;
  // Lowers only the soft limit, which a process may raise again up to the unchanged hard limit.
  // The minimum keeps a limit already below 256 as it is.
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &low));
  {
    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Write));
    // 600 entries are well over twice the 256 descriptors allowed.
    for (int i = 0; i < 600; ++i)
    {
      char name[32];
      // The index is in hex, so the last name, for 599, is file0257.txt. Each entry holds its own
      // name as data.
      std::snprintf(name, sizeof(name), "file%04x.txt", i);
      Stream* stream = archive.openFile(name, ZipArchive::Write);
      ASSERT_NE(nullptr, stream);
      stream->write(U32(std::strlen(name)), name);
      archive.closeFile(stream);
    }
    EXPECT_TRUE(archive.closeArchive());
  }
  // Restored before the archive is read back and the shell is started.
  setrlimit(RLIMIT_NOFILE, &saved);
  ZipArchive archive;
  ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));
  EXPECT_EQ(600u, archive.numEntries());
  EXPECT_EQ(0, run("unzip -tq " + archivePath));
}

TEST_F(ZipTest, DamagedArchivesAreRefused)
{
  const std::string archivePath = dir / "good.zip";
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q -9 " + archivePath + " big.txt"));
  const std::string good = fileBytes(archivePath);

  // When opens is false, openArchive has to fail. When it is true, it may still fail, but if it
  // succeeds the entry must not yield the right text.
  struct Case
  {
    const char* name;
    std::string bytes;
    bool opens;
  };
  // Overwrites bytes 60 to 399 and leaves the tail alone, so the damage hits the front of the file
  // and not the directory records at its end.
  std::string corruptData = good;
  for (size_t i = 60; i < 400 && i < corruptData.size(); ++i)
    corruptData[i] = char(0xA5 ^ i);
  std::string badOffset = good;
  badOffset[good.size() - 6] = char(0xFF); // directory offset far beyond the file
  // "short" has only the four signature bytes of an end record, which needs at least 22.
  // "truncated" loses the tail where that record stands. "truncated data" keeps it but drops the
  // middle, so the stored offsets no longer fit the file.
  const Case cases[] = {
    {"empty", "", false},
    {"short", "PK\x05\x06", false},
    {"truncated", good.substr(0, good.size() / 2), false},
    {"bad directory offset", badOffset, false},
    {"corrupt data", corruptData, true},
    {"truncated data", good.substr(0, 200) + good.substr(good.size() - 80), true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "damaged.zip";
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the archive opens it.
    std::ofstream(path, std::ios::binary) << c.bytes;
    ZipArchive archive;
    const bool opened = archive.openArchive(path.c_str(), ZipArchive::Read);
    if (!c.opens)
    {
      EXPECT_FALSE(opened);
      continue;
    }
    if (!opened)
      continue;
    // Reading ends, with an error or short data, never with the right text or a hang.
    if (Stream* stream = archive.openFile("big.txt", ZipArchive::Read))
    {
      EXPECT_TRUE(bigText() != readAll(stream));
      archive.closeFile(stream);
    }
  }
  // ReadWrite on a file that is no archive starts an empty archive.
  const std::string path = dir / "damaged.zip";
  std::ofstream(path, std::ios::binary) << "not a zip at all";
  ZipArchive archive;
  EXPECT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
  EXPECT_EQ(0u, archive.numEntries());
}

TEST_F(ZipTest, EndRecordIsTheLastValidOne)
{
  // A comment that itself holds an end-record signature must not be taken for the record.
  const std::string archivePath = dir / "comment.zip";
  // With -z, zip reads the comment from standard input, and printf turns the octal escapes into
  // the bytes 5 and 6. The comment follows the real end record, so a search from the back of the
  // file meets the false signature first, with too few bytes after it for a whole record.
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && printf 'note PK\\005\\006 fake' | zip -q -z " + archivePath +
                   " big.txt"));
  ZipArchive archive;
  ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));
  EXPECT_EQ(1u, archive.numEntries());
}

// Runs the deflate streams over plain memory, with no archive around them: the writer refuses
// reading and seeking, and the reader restores the text.
TEST(ZipStreams, DeflateRoundTripAndWriterRules)
{
  const std::string text =
    "A text of about one hundred and fifty bytes, written through the writer and read back through the reader, "
    "repeated: A text of about one hundred and fifty.";
  U8 storage[4096];
  MemStream memory(sizeof(storage), storage, true, true);
  {
    Zip::ZipSubWStream writer;
    ASSERT_TRUE(writer.attachStream(&memory));
    char c;
    EXPECT_FALSE(writer.read(1, &c));
    EXPECT_EQ(Stream::IllegalCall, writer.getStatus());
    EXPECT_FALSE(writer.setPosition(0));
    EXPECT_TRUE(writer.write(U32(text.size()), text.data()));
    // Deflate holds back output until it is finished, so the writer must be detached before the
    // size is taken.
    writer.detachStream();
  }
  // The memory stream began at 0, so its position is now the compressed size.
  const U32 compressed = memory.getPosition();
  EXPECT_LT(compressed, text.size());

  memory.setPosition(0);
  Zip::ZipSubRStream reader;
  ASSERT_TRUE(reader.attachStream(&memory));
  // Deflate data does not state its uncompressed length, so the reader has to be told.
  reader.setUncompressedSize(U32(text.size()));
  std::string out(text.size(), 0);
  EXPECT_TRUE(reader.read(U32(out.size()), out.data()));
  EXPECT_EQ(text, out);
  char more[8];
  const U32 end = reader.getPosition();
  // Success alone does not show that bytes arrived; only the unchanged position does. This is why
  // readAll measures positions. The status is checked as EOS after one more read.
  EXPECT_TRUE(reader.read(sizeof(more), more)); // meets the end of the data: nothing more arrives
  EXPECT_EQ(end, reader.getPosition());
  reader.read(sizeof(more), more);
  EXPECT_EQ(Stream::EOS, reader.getStatus());
}

TEST_F(ZipTest, EntryReadersKeepTheirOwnPlaceInTheArchive)
{
  // Entries read a little at a time in turn, the way a music stream is refilled while other files of the same
  // archive load: each reader must go on from its own place, whatever the others read in between.
  const std::string other = bigText() + "and a different ending";
  dir.writeFile("src/other.txt", other);
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q -9 " + (dir / "plain.zip") + " big.txt other.txt"));
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q -9 -P s3cr3tpw " + (dir / "secret.zip") +
                   " big.txt other.txt"));
  Zip::setArchivePassword("s3cr3tpw");
  // Covers four cases: plain and encrypted, each with the archive opened by path and over a stream
  // supplied by the caller.
  for (const char* name : {"plain.zip", "secret.zip"})
    for (bool overCallerStream : {false, true})
    {
      const std::string path = dir / name;
      // Declared before the archive so that it is destroyed after it; the archive may read through
      // this stream as long as it is open.
      FileStream file;
      ZipArchive archive;
      if (overCallerStream)
        ASSERT_TRUE(file.open(path.c_str(), FileStream::Read) && archive.openArchive(&file, ZipArchive::Read));
      else
        ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
      Stream* a = archive.openFile("big.txt", ZipArchive::Read);
      Stream* b = archive.openFile("other.txt", ZipArchive::Read);
      ASSERT_TRUE(a && b) << name;
      std::string gotA, gotB;
      char buffer[700];
      while (gotA.size() < bigText().size() || gotB.size() < other.size())
      {
        for (auto [stream, got, total] : {std::tuple(a, &gotA, bigText().size()), std::tuple(b, &gotB, other.size())})
        {
          // Never asks for more than is left, so every read must succeed in full. With 1500 bytes
          // the pieces would be 700, 700 and 100.
          const U32 n = U32(std::min<size_t>(sizeof(buffer), total - got->size()));
          if (n == 0)
            continue;
          ASSERT_TRUE(stream->read(n, buffer)) << name << " " << overCallerStream;
          got->append(buffer, n);
        }
      }
      EXPECT_TRUE(gotA == bigText()) << name << " " << overCallerStream;
      EXPECT_TRUE(gotB == other) << name << " " << overCallerStream;
      archive.closeFile(a);
      archive.closeFile(b);
    }
  Zip::setArchivePassword("");
}

// Reads two entries of one archive at the same time from two threads, then checks that closing
// them leaves no descriptor open.
TEST_F(ZipTest, EntriesReadOnTwoThreadsAtOnceThroughTheResourceManager)
{
  const std::string other = bigText() + "and a different ending";
  dir.writeFile("src/other.txt", other);
  dir.makeDirs("data");
  // The archive is written before addPath, so it is already in the directory when the manager is
  // given the path.
  ASSERT_EQ(0, run("cd " + dir.path() + "/src && zip -q -9 " + (dir / "data/pack.zip") + " big.txt other.txt"));
  ResManager::create();
  ResManager* res = ResManager::get();
  res->addPath((dir / "data").c_str());

  // Counts the entries of /proc/self/fd, which Linux keeps for each open descriptor. The
  // iterator's own descriptor is in both counts, so it cancels out.
  auto openFiles = [] {
    return std::count_if(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator(),
                         [](const auto&) { return true; });
  };
  // Counted after addPath, so whatever the manager keeps open for itself belongs to the baseline.
  const auto filesBefore = openFiles();
  for (int round = 0; round < 3; ++round)
  {
    // The path names the archive without its extension, as if pack were a directory.
    Stream* a = res->openStream((dir / "data/pack/big.txt").c_str());
    Stream* b = res->openStream((dir / "data/pack/other.txt").c_str());
    ASSERT_TRUE(a && b);
    std::string gotA, gotB;
    // Each thread has its own stream and its own string, and the strings are compared only after
    // both joins.
    std::thread first([&] { gotA = readAll(a); });
    std::thread second([&] { gotB = readAll(b); });
    first.join();
    second.join();
    EXPECT_TRUE(gotA == bigText());
    EXPECT_TRUE(gotB == other);
    // Closing through the manager in every round lets a handle left behind add up over three
    // rounds and show in the final count.
    res->closeStream(a);
    res->closeStream(b);
  }
  // Each reader's own file handle went with it.
  EXPECT_EQ(openFiles(), filesBefore);
  ResManager::destroy();
}
