// The stream every writer of the engine replaces a file with: the old file stays byte for byte until a commit that
// follows only successful writes, and nothing is left beside it.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/console.h"
#include "core/replacingFileStream.h"
#include "resManagerTestSupport.h"

namespace {

/// A resource manager whose writable folder is "work" inside a private directory.
class ReplacingFileStreamTest : public ResManagerDirectoryTest
{
protected:
  void SetUp() override
  {
    ResManagerDirectoryTest::SetUp();
    dir.makeDirs("work");
    res->setWriteablePath(work("").c_str());
  }
  std::string work(const std::string& name) const { return dir / ("work/" + name); }
  static std::string readOnDisk(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool exists(const std::string& path)
  {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }
  /// The writers' temporary files beside target ("<name>.<tag>.saving"), by full name.
  static std::vector<std::string> temporaries(const std::string& target)
  {
    const std::string folder = target.substr(0, target.rfind('/'));
    const std::string name = target.substr(target.rfind('/') + 1);
    std::vector<std::string> found;
    if (DIR* listing = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(listing)) {
        const std::string entryName = entry->d_name;
        if (entryName.size() > name.size() + 8 && entryName.compare(0, name.size() + 1, name + ".") == 0 &&
            entryName.compare(entryName.size() - 7, 7, ".saving") == 0)
          found.push_back(folder + "/" + entryName);
      }
      ::closedir(listing);
    }
    return found;
  }
  static const char* modeName(ReplacingFileStream::Mode mode)
  {
    switch (mode) {
    case ReplacingFileStream::Replace:
      return "replace";
    case ReplacingFileStream::Append:
      return "append";
    case ReplacingFileStream::Update:
      return "update";
    }
    return "?";
  }
  /// Runs body in a child process whose writes past 2 KB fail as on a full disk (a file-size limit, its signal
  /// ignored, so write reports EFBIG as it would report ENOSPC or EDQUOT). The child's exit status is what body
  /// gives; -1 when the child could not start or did not exit.
  static int onFullDisk(const std::function<int()>& body)
  {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
      return -1;
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {2048, 2048};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
      return -1;
    return WEXITSTATUS(status);
  }
};

} // namespace

TEST_F(ReplacingFileStreamTest, TheNewFileTakesTheOldOnesPlaceAtTheCommitOnly)
{
  const std::string target = work("save.txt");
  dir.writeFile("work/save.txt", "old");
  ReplacingFileStream stream;
  ASSERT_TRUE(stream.open(target.c_str()));
  EXPECT_STREQ(stream.getFileName(), target.c_str());
  ASSERT_TRUE(stream.write(11, "new content"));
  // Until the commit the old file is what readers find; the new one grows beside it.
  EXPECT_EQ(readOnDisk(target), "old");
  ASSERT_EQ(temporaries(target).size(), 1u);
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "new content");
  EXPECT_TRUE(temporaries(target).empty());
  EXPECT_FALSE(stream.isOpen());
  EXPECT_FALSE(stream.commit()); // nothing open any more

  // A new file in a folder that does not exist yet; the resource manager knows it afterwards.
  const std::string fresh = work("sub/dir/new.txt");
  ASSERT_TRUE(stream.open(fresh.c_str()));
  stream.write(3, "abc");
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(fresh), "abc");
  EXPECT_NE(res->find(fresh.c_str()), nullptr);
}

TEST_F(ReplacingFileStreamTest, AppendAndUpdateKeepTheOldContent)
{
  const std::string target = work("log.txt");
  dir.writeFile("work/log.txt", "abcdef");
  ReplacingFileStream stream;
  ASSERT_TRUE(stream.open(target.c_str(), ReplacingFileStream::Append));
  EXPECT_FALSE(stream.hasCapability(Stream::StreamRead));
  EXPECT_EQ(stream.getPosition(), 6u);
  ASSERT_TRUE(stream.write(3, "ghi"));
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "abcdefghi");

  // A move back into the old bytes goes on in a copy: the file is as it was until the commit, and a discard
  // leaves it so.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "committed" : "discarded");
    ASSERT_TRUE(stream.open(target.c_str(), ReplacingFileStream::Append));
    ASSERT_TRUE(stream.write(2, "jk"));
    ASSERT_TRUE(stream.setPosition(1));
    EXPECT_EQ(stream.getPosition(), 1u);
    ASSERT_TRUE(stream.write(1, "B"));
    EXPECT_EQ(readOnDisk(target), "abcdefghi");
    EXPECT_EQ(stream.getStreamSize(), 11u);
    if (keep)
      ASSERT_TRUE(stream.commit());
    else
      stream.discard();
    EXPECT_EQ(readOnDisk(target), keep ? "aBcdefghijk" : "abcdefghi");
    EXPECT_TRUE(temporaries(target).empty());
  }
  dir.writeFile("work/log.txt", "abcdefghi");

  ASSERT_TRUE(stream.open(target.c_str(), ReplacingFileStream::Update));
  EXPECT_TRUE(stream.hasCapability(Stream::StreamRead));
  char head[4] = {};
  ASSERT_TRUE(stream.read(3, head));
  EXPECT_STREQ(head, "abc");
  ASSERT_TRUE(stream.setPosition(1));
  ASSERT_TRUE(stream.write(1, "X"));
  EXPECT_EQ(readOnDisk(target), "abcdefghi");
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "aXcdefghi");
}

// With writes failing as on a full disk, every mode reports the failure and leaves the old file, or its absence,
// exactly so.
TEST_F(ReplacingFileStreamTest, FailedWritesLeaveTheOldFileByteForByte)
{
  const std::string old(100, 'o');
  const std::string big(4096, 'n');
  const ReplacingFileStream::Mode modes[] = {ReplacingFileStream::Replace, ReplacingFileStream::Append,
                                             ReplacingFileStream::Update};
  for (const ReplacingFileStream::Mode mode : modes)
    for (const bool hadFile : {true, false})
    {
      SCOPED_TRACE(std::string(modeName(mode)) + (hadFile ? ", over an old file" : ", a new file"));
      const std::string target = work(std::string(modeName(mode)) + (hadFile ? "-old.txt" : "-new.txt"));
      if (hadFile)
        std::ofstream(target, std::ios::binary) << old;
      const int answer = onFullDisk([&] {
        ReplacingFileStream stream;
        if (!stream.open(target.c_str(), mode))
          return 2;
        stream.write(U32(big.size()), big.data());
        const bool committed = stream.commit();
        const bool toldWhy = std::strstr(stream.getFailure(), "too large") != nullptr;
        return !committed && stream.hasFailed() && toldWhy ? 0 : 1;
      });
      EXPECT_EQ(answer, 0) << "-1: the child did not exit, 2: could not open, 1: the commit did not report the failure";
      if (hadFile)
        EXPECT_EQ(readOnDisk(target), old);
      else
        EXPECT_FALSE(exists(target));
      EXPECT_TRUE(temporaries(target).empty());
    }

  // The failure is said once, naming the file and why.
  ConsoleTest::Capture capture;
  const std::string target = work("said.txt");
  const std::string said = "Could not write '" + target + "': File too large. The file is left as it was.";
  const int answer = onFullDisk([&] {
    int lines[2] = {0, 0};
    ReplacingFileStream stream;
    stream.open(target.c_str());
    stream.write(U32(big.size()), big.data());
    stream.commit();
    for (const ConsoleTest::Line& line : capture.get())
      if (line.text.find(said) == 0)
        lines[line.level == ConsoleLogEntry::Error]++;
    return lines[1] == 1 && lines[0] == 0 ? 0 : 1;
  });
  EXPECT_EQ(answer, 0) << "-1: the child did not exit, 1: the failure was not said once as an error";
}

TEST_F(ReplacingFileStreamTest, WritesNeverCommittedChangeNothing)
{
  const std::string target = work("kept.txt");
  dir.writeFile("work/kept.txt", "kept");
  {
    ReplacingFileStream stream;
    ASSERT_TRUE(stream.open(target.c_str()));
    stream.write(4, "lost");
  } // destroyed without a commit
  EXPECT_EQ(readOnDisk(target), "kept");
  EXPECT_FALSE(exists(target + ".saving"));

  ReplacingFileStream stream;
  ASSERT_TRUE(stream.open(target.c_str(), ReplacingFileStream::Append));
  stream.write(5, " lost");
  stream.discard();
  EXPECT_EQ(readOnDisk(target), "kept");

  const std::string fresh = work("never.txt");
  ASSERT_TRUE(stream.open(fresh.c_str(), ReplacingFileStream::Append));
  stream.write(4, "lost");
  stream.discard();
  EXPECT_FALSE(exists(fresh));
}

TEST_F(ReplacingFileStreamTest, EachWriterHasATemporaryFileOfItsOwn)
{
  const std::string target = work("slot.txt");
  dir.writeFile("work/slot.txt", "old");

  // Two writers of one file: each keeps its own temporary file, each commit puts its whole text in place, and
  // neither is told it failed.
  ReplacingFileStream first, second;
  ASSERT_TRUE(first.open(target.c_str()));
  ASSERT_TRUE(first.write(5, "first"));
  ASSERT_TRUE(second.open(target.c_str()));
  ASSERT_TRUE(second.write(6, "second"));
  EXPECT_EQ(temporaries(target).size(), 2u);
  ASSERT_TRUE(first.commit());
  EXPECT_EQ(readOnDisk(target), "first");
  ASSERT_TRUE(second.commit());
  EXPECT_EQ(readOnDisk(target), "second");
  EXPECT_TRUE(temporaries(target).empty());

  // A temporary file that a run which died left behind goes at the next save of the name; one that a live
  // writer (here another open of it, as another process would hold it) holds stays.
  const std::string dead = target + ".0badf00d-1.saving";
  const std::string live = target + ".0badf00d-2.saving";
  dir.writeFile("work/slot.txt.0badf00d-1.saving", "half a save");
  dir.writeFile("work/slot.txt.0badf00d-2.saving", "a save under way");
  const int holder = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  // Names that only look alike are the player's own files.
  dir.writeFile("work/slot.txt.backup.saving", "the player's");
  ReplacingFileStream stream;
  ASSERT_TRUE(stream.open(target.c_str()));
  stream.write(3, "new");
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "new");
  EXPECT_FALSE(exists(dead));
  EXPECT_EQ(readOnDisk(live), "a save under way");
  EXPECT_EQ(readOnDisk(work("slot.txt.backup.saving")), "the player's");
  ::close(holder);

  // Whatever stands at the names a writer may choose (a folder, a link, a FIFO at the old temporary name) does
  // not stop the save and is left alone.
  dir.writeFile("elsewhere.txt", "not ours");
  ASSERT_EQ(::mkdir((target + ".saving").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((dir / "elsewhere.txt").c_str(), work("slot.txt.0badf00d-3.saving").c_str()), 0);
  ASSERT_EQ(::mkfifo(work("slot.txt.0badf00d-4.saving").c_str(), 0600), 0);
  ASSERT_TRUE(stream.open(target.c_str()));
  stream.write(5, "newer");
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "newer");
  EXPECT_EQ(readOnDisk(dir / "elsewhere.txt"), "not ours");
  EXPECT_TRUE(exists(target + ".saving"));
  EXPECT_TRUE(exists(work("slot.txt.0badf00d-4.saving")));
}

TEST_F(ReplacingFileStreamTest, NamesUpToTheLongestAFolderTakes)
{
  // A name of 255 bytes is legal; its temporary name is cut to fit, and multi-byte characters are not cut apart.
  std::string accented = std::string(81, 'a');
  for (int i = 0; i < 85; ++i)
    accented += "\xc3\xa9";
  for (const std::string& name : {std::string(251, 'a') + ".txt", accented + ".txt"})
  {
    SCOPED_TRACE(name.size());
    ASSERT_EQ(name.size(), 255u);
    const std::string target = work(name);
    ReplacingFileStream stream;
    ASSERT_TRUE(stream.open(target.c_str()));
    ASSERT_TRUE(stream.write(4, "long"));
    ASSERT_TRUE(stream.commit());
    EXPECT_EQ(readOnDisk(target), "long");
  }
  // One byte more is a name no folder takes: that is said.
  ConsoleTest::Capture capture;
  const std::string tooLong = work(std::string(252, 'a') + ".txt");
  ReplacingFileStream stream;
  EXPECT_FALSE(stream.open(tooLong.c_str()));
  EXPECT_EQ(capture.get().size(), 1u);
  EXPECT_TRUE(capture.contains("'" + tooLong + "': the name is longer than a folder takes (255 bytes)."));
  EXPECT_TRUE(temporaries(tooLong).empty());
}

// What keeps a writer from starting is said, naming the file and the reason, and the old file stays.
TEST_F(ReplacingFileStreamTest, AFailedOpenIsSaid)
{
  ConsoleTest::Capture capture;
  ReplacingFileStream stream;
  const std::string folder = work("taken.txt");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  EXPECT_FALSE(stream.open(folder.c_str()));
  EXPECT_TRUE(capture.contains("Could not write '" + folder + "': a folder stands at that name."));

  // Files a stream's 32-bit positions cannot hold are refused for appending and updating, not cut.
  const std::string huge = work("huge.bin");
  {
    std::ofstream(huge, std::ios::binary) << "HEAD";
  }
  ASSERT_EQ(::truncate(huge.c_str(), off_t(0x100000064LL)), 0); // sparse: 4 GiB + 100 bytes
  for (const ReplacingFileStream::Mode mode : {ReplacingFileStream::Append, ReplacingFileStream::Update}) {
    SCOPED_TRACE(modeName(mode));
    capture.clear();
    EXPECT_FALSE(stream.open(huge.c_str(), mode));
    EXPECT_TRUE(capture.contains("Could not write '" + huge + "': it is 4 GiB or more, larger than a stream can hold."));
    struct stat st;
    ASSERT_EQ(::stat(huge.c_str(), &st), 0);
    EXPECT_EQ(U64(st.st_size), 0x100000064ull);
    // Only its first bytes are read back: the whole file would be 4 GiB of memory.
    char head[4] = {};
    std::ifstream(huge, std::ios::binary).read(head, sizeof(head));
    EXPECT_EQ(std::string(head, sizeof(head)), "HEAD");
    EXPECT_TRUE(temporaries(huge).empty());
  }
  ::unlink(huge.c_str());
}

TEST_F(ReplacingFileStreamTest, ThePermissionsAndLinksOfTheOldFileStay)
{
  const std::string target = work("private.txt");
  dir.writeFile("work/private.txt", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  ReplacingFileStream stream;
  ASSERT_TRUE(stream.open(target.c_str()));
  stream.write(3, "new");
  ASSERT_TRUE(stream.commit());
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A link that stays inside the folder: the file it leads to gets the new content, and the link stays.
  dir.writeFile("work/real.txt", "old");
  const std::string alias = work("alias.txt");
  ASSERT_EQ(::symlink(work("real.txt").c_str(), alias.c_str()), 0);
  ASSERT_TRUE(stream.open(alias.c_str()));
  stream.write(3, "new");
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(work("real.txt")), "new");
  ASSERT_EQ(::lstat(alias.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ReplacingFileStreamTest, NamesTheRulesRefuseGetTheirOneError)
{
  ConsoleTest::Capture capture;
  ReplacingFileStream stream;
  const struct
  {
    std::string name;
    const char* reason;
  } cases[] = {
    {dir / "outside.txt", "files are written inside the game's folder and the player's folder only"},
    {work("../outside.txt"), "a name may not climb out of its folder with \"..\""},
    {work("sub\\..\\..\\outside.txt"), "a name may not climb out of its folder with \"..\""},
    {work("subfolder"), "a file name needs an extension (a name without one is taken for a folder)"},
  };
  for (const auto& refused : cases)
  {
    SCOPED_TRACE(refused.name);
    capture.clear();
    EXPECT_FALSE(stream.open(refused.name.c_str()));
    EXPECT_TRUE(stream.wasRefused());
    EXPECT_EQ(capture.get().size(), 1u);
    EXPECT_TRUE(capture.contains("Cannot write '" + refused.name + "': " + refused.reason + "."));
  }
  EXPECT_FALSE(exists(dir / "outside.txt"));
  EXPECT_TRUE(temporaries(dir / "outside.txt").empty());
  EXPECT_FALSE(exists(work("subfolder")));
  EXPECT_FALSE(stream.open(""));
  EXPECT_FALSE(stream.wasRefused());
}
