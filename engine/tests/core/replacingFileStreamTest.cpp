// The stream every writer of the engine replaces a file with: the old file stays byte for byte until a commit that
// follows only successful writes, and nothing is left beside it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  EXPECT_EQ(readOnDisk(target + ".saving"), "");
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "new content");
  EXPECT_FALSE(exists(target + ".saving"));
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
  EXPECT_FALSE(stream.setPosition(2)); // the old bytes stay as they are
  ASSERT_TRUE(stream.write(3, "ghi"));
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "abcdefghi");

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
      EXPECT_FALSE(exists(target + ".saving"));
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

TEST_F(ReplacingFileStreamTest, WhatStandsAtTheTemporaryName)
{
  const std::string target = work("slot.txt");
  dir.writeFile("work/slot.txt", "old");

  // A file a run that died left behind is written over.
  dir.writeFile("work/slot.txt.saving", "half a save");
  ReplacingFileStream stream;
  ASSERT_TRUE(stream.open(target.c_str()));
  stream.write(3, "new");
  ASSERT_TRUE(stream.commit());
  EXPECT_EQ(readOnDisk(target), "new");
  EXPECT_FALSE(exists(target + ".saving"));

  // A folder, or a link to a file elsewhere, is left alone and nothing is written.
  dir.writeFile("elsewhere.txt", "not ours");
  ASSERT_EQ(::mkdir((target + ".saving").c_str(), 0700), 0);
  EXPECT_FALSE(stream.open(target.c_str()));
  ::rmdir((target + ".saving").c_str());
  ASSERT_EQ(::symlink((dir / "elsewhere.txt").c_str(), (target + ".saving").c_str()), 0);
  ConsoleTest::Capture capture;
  EXPECT_FALSE(stream.open(target.c_str()));
  EXPECT_EQ(readOnDisk(dir / "elsewhere.txt"), "not ours");
  EXPECT_EQ(readOnDisk(target), "new");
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
  for (const std::string& name : {dir / "outside.txt", work("../outside.txt")})
  {
    SCOPED_TRACE(name);
    capture.clear();
    EXPECT_FALSE(stream.open(name.c_str()));
    EXPECT_TRUE(stream.wasRefused());
    EXPECT_EQ(capture.get().size(), 1u);
    EXPECT_TRUE(capture.contains("files are written inside the game's folder and the player's folder only"));
  }
  EXPECT_FALSE(exists(dir / "outside.txt"));
  EXPECT_FALSE(exists(dir / "outside.txt.saving"));
  EXPECT_FALSE(stream.open(""));
  EXPECT_FALSE(stream.wasRefused());
}
