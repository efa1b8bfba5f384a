#include "core/fileStream.h"
#include "platform/tempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string pattern(size_t n)
{
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i)
    s[i] = char((i * 31 + i / 251) & 0xFF);
  return s;
}

off_t sizeOnDisk(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

std::string readOnDisk(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes bytes of the file behind the stream's back, to tell buffered bytes from bytes read afresh.
void pokeOnDisk(const std::string& path, off_t offset, const char* bytes, size_t n)
{
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes, n, offset), ssize_t(n));
  ::close(fd);
}

} // namespace

class FileStreamTest : public ::testing::Test
{
protected:
  TempDir dir;
};

TEST_F(FileStreamTest, OpenModesAndCapabilities)
{
  const std::string path = dir / "a.bin";
  FileStream s;
  EXPECT_EQ(s.getStatus(), Stream::Closed);
  EXPECT_FALSE(s.open(path.c_str(), FileStream::Read)); // missing
  EXPECT_FALSE(s.hasCapability(Stream::StreamRead));

  struct Case
  {
    FileStream::AccessMode mode;
    U32 caps;
  };
  const Case cases[] = {
    {FileStream::Write, Stream::StreamWrite | Stream::StreamPosition},
    {FileStream::Read, Stream::StreamRead | Stream::StreamPosition},
    {FileStream::ReadWrite, Stream::StreamRead | Stream::StreamWrite | Stream::StreamPosition},
    {FileStream::WriteAppend, Stream::StreamWrite | Stream::StreamPosition},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(s.open(path.c_str(), c.mode)) << c.mode;
    EXPECT_EQ(s.getStatus(), Stream::Ok);
    for (U32 bit : {U32(Stream::StreamRead), U32(Stream::StreamWrite), U32(Stream::StreamPosition)})
      EXPECT_EQ(s.hasCapability(bit), (c.caps & bit) != 0) << c.mode;
    s.close();
    EXPECT_EQ(s.getStatus(), Stream::Closed);
  }

  ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
  EXPECT_FALSE(s.write(U8(1)));
  EXPECT_EQ(s.getStatus(), Stream::IllegalCall);
  ASSERT_TRUE(s.open(path.c_str(), FileStream::Write));
  U8 b;
  EXPECT_FALSE(s.read(b));
  EXPECT_EQ(s.getStatus(), Stream::IllegalCall);
}

TEST_F(FileStreamTest, BlockBufferAndDirectReads)
{
  const std::string path = dir / "big.bin";
  const std::string data = pattern(20000);
  dir.writeFile("big.bin", data);

  FileStream s;
  ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
  EXPECT_EQ(s.getStreamSize(), 20000u);

  // A small read fills the buffer with the whole first block; later reads in it come from memory.
  char out[16] = {};
  ASSERT_TRUE(s.read(10, out));
  EXPECT_EQ(0, std::memcmp(out, data.data(), 10));
  pokeOnDisk(path, 5000, "ZZZZ", 4);
  ASSERT_TRUE(s.setPosition(5000));
  ASSERT_TRUE(s.read(4, out));
  EXPECT_EQ(0, std::memcmp(out, data.data() + 5000, 4));

  // The buffered block serves its last bytes; the rest of the request fills the next block.
  ASSERT_TRUE(s.setPosition(8190));
  ASSERT_TRUE(s.read(10, out));
  EXPECT_EQ(0, std::memcmp(out, data.data() + 8190, 10));
  EXPECT_EQ(s.getPosition(), 8200u);

  // With nothing buffered, a read across the block end at 8191 goes to the file and buffers nothing.
  FileStream d;
  ASSERT_TRUE(d.open(path.c_str(), FileStream::Read));
  ASSERT_TRUE(d.setPosition(8190));
  ASSERT_TRUE(d.read(10, out));
  EXPECT_EQ(0, std::memcmp(out, data.data() + 8190, 10));
  EXPECT_EQ(d.getPosition(), 8200u);
  pokeOnDisk(path, 8196, "Q", 1);
  ASSERT_TRUE(d.setPosition(8196));
  ASSERT_TRUE(d.read(1, out));
  EXPECT_EQ(out[0], 'Q');
}

TEST_F(FileStreamTest, ShortReadsReportTheEnd)
{
  const std::string data = pattern(100);
  dir.writeFile("small.bin", data);
  FileStream s;
  ASSERT_TRUE(s.open((dir / "small.bin").c_str(), FileStream::Read));

  // Asking for more than there is delivers what there is and reports the end.
  std::vector<char> out(200, 0);
  EXPECT_FALSE(s.read(200, out.data()));
  EXPECT_EQ(s.getStatus(), Stream::EOS);
  EXPECT_EQ(0, std::memcmp(out.data(), data.data(), 100));
  EXPECT_FALSE(s.read(1, out.data()));

  // Seeking back restores reading; a read ending exactly at the end succeeds, the next one fails.
  ASSERT_TRUE(s.setPosition(0));
  EXPECT_EQ(s.getStatus(), Stream::Ok);
  EXPECT_TRUE(s.read(100, out.data()));
  EXPECT_FALSE(s.read(1, out.data()));
  EXPECT_EQ(s.getStatus(), Stream::EOS);

  // A typed value that crosses the end fails; so does one read straight from the file across a block.
  ASSERT_TRUE(s.setPosition(98));
  U32 v = 0;
  EXPECT_FALSE(s.read(v));

  const std::string big = pattern(8193);
  dir.writeFile("edge.bin", big);
  FileStream e;
  ASSERT_TRUE(e.open((dir / "edge.bin").c_str(), FileStream::Read));
  ASSERT_TRUE(e.setPosition(8190));
  EXPECT_FALSE(e.read(v)); // only bytes 8190-8192 exist
  EXPECT_TRUE(e.setPosition(8189));
  EXPECT_TRUE(e.read(v));
  U32 expected = 0;
  std::memcpy(&expected, big.data() + 8189, 4);
  EXPECT_EQ(v, expected);
  EXPECT_FALSE(e.read(U32(8), out.data()));
  EXPECT_EQ(e.getStatus(), Stream::EOS);
}

TEST_F(FileStreamTest, LinesOfAFile)
{
  dir.writeFile("lines.txt", "first\r\nsecond\nlast");
  FileStream s;
  ASSERT_TRUE(s.open((dir / "lines.txt").c_str(), FileStream::Read));
  const char* expected[] = {"first", "second", "last", ""};
  for (const char* e : expected) {
    U8 line[64];
    s.readLine(line, sizeof(line));
    EXPECT_STREQ(reinterpret_cast<char*>(line), e);
  }
}

TEST_F(FileStreamTest, WritesStayBufferedUntilFlushed)
{
  const std::string path = dir / "w.bin";
  FileStream s;
  ASSERT_TRUE(s.open(path.c_str(), FileStream::ReadWrite));
  ASSERT_TRUE(s.write(3, "abc"));
  EXPECT_EQ(sizeOnDisk(path), 0);
  EXPECT_EQ(s.getStreamSize(), 3u);
  ASSERT_TRUE(s.setPosition(0));
  char out[4] = {};
  ASSERT_TRUE(s.read(3, out));
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(sizeOnDisk(path), 0);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(readOnDisk(path), "abc");

  // A write larger than a block goes straight to the file.
  const std::string big = pattern(10000);
  FileStream w;
  ASSERT_TRUE(w.open((dir / "big.bin").c_str(), FileStream::Write));
  ASSERT_TRUE(w.write(U32(big.size()), big.data()));
  EXPECT_EQ(sizeOnDisk(dir / "big.bin"), 10000);
  EXPECT_EQ(w.getPosition(), 10000u);
}

TEST_F(FileStreamTest, CloseWritesTheDirtyBlockInPlace)
{
  const std::string path = dir / "c.bin";
  std::string data = pattern(20000);
  dir.writeFile("c.bin", data);
  {
    FileStream s;
    ASSERT_TRUE(s.open(path.c_str(), FileStream::ReadWrite));
    ASSERT_TRUE(s.setPosition(9000));
    ASSERT_TRUE(s.write(3, "XYZ"));
    EXPECT_EQ(readOnDisk(path), data);
    s.close();
  }
  data.replace(9000, 3, "XYZ");
  EXPECT_EQ(readOnDisk(path), data);

  // The destructor closes too.
  {
    FileStream s;
    ASSERT_TRUE(s.open(path.c_str(), FileStream::WriteAppend));
    ASSERT_TRUE(s.setPosition(s.getStreamSize()));
    ASSERT_TRUE(s.write(2, "!!"));
  }
  EXPECT_EQ(readOnDisk(path), data + "!!");
}

// Random reads, writes and seeks against a model of the file: whatever the mix of buffered and direct
// transfers, the stream and then the file must hold what the model holds.
TEST_F(FileStreamTest, ASeekToTheEndReportsTheEndWithOrWithoutABuffer)
{
  const std::string data = pattern(100);
  dir.writeFile("end.bin", data);
  std::vector<char> out(100, 0);
  for (bool buffered : {false, true}) {
    FileStream s;
    ASSERT_TRUE(s.open((dir / "end.bin").c_str(), FileStream::Read));
    if (buffered) {
      ASSERT_TRUE(s.read(10, out.data())); // the whole file is in the buffer now
      ASSERT_TRUE(s.read(90, out.data()));
    }
    EXPECT_TRUE(s.setPosition(100)) << buffered;
    EXPECT_EQ(s.getStatus(), Stream::EOS) << buffered;
    EXPECT_FALSE(s.read(1, out.data())) << buffered;
    // the last byte is still there to read
    EXPECT_TRUE(s.setPosition(99)) << buffered;
    EXPECT_EQ(s.getStatus(), Stream::Ok) << buffered;
    EXPECT_TRUE(s.read(1, out.data())) << buffered;
    EXPECT_EQ(out[0], data[99]) << buffered;
  }
}

TEST_F(FileStreamTest, MatchesAModelUnderRandomAccess)
{
  const std::string path = dir / "model.bin";
  std::string model = pattern(12000);
  dir.writeFile("model.bin", model);

  FileStream s;
  ASSERT_TRUE(s.open(path.c_str(), FileStream::ReadWrite));
  std::mt19937 rng(1234);
  const U32 sizes[] = {1, 2, 4, 7, 100, 3000, 8192, 9000};
  for (int step = 0; step < 3000; ++step) {
    const U32 pos = rng() % U32(model.size() + 1);
    const U32 n = sizes[rng() % (sizeof(sizes) / sizeof(sizes[0]))];
    const bool seek = rng() % 4 != 0;
    const U32 at = seek ? pos : s.getPosition();
    if (seek) {
      ASSERT_TRUE(s.setPosition(at)) << "step " << step;
    }
    if (rng() % 2) {
      std::string bytes(n, 0);
      for (char& c : bytes)
        c = char(rng());
      ASSERT_TRUE(s.write(n, bytes.data())) << "step " << step;
      if (at + n > model.size())
        model.resize(at + n);
      model.replace(at, n, bytes);
      ASSERT_EQ(s.getPosition(), at + n) << "step " << step;
    } else {
      if (s.getStatus() != Stream::Ok)
        continue; // the end was reached before; only a seek makes reading possible again
      std::string out(n, 0);
      const bool whole = at + n <= model.size();
      const U32 avail = at < model.size() ? std::min<U32>(n, U32(model.size()) - at) : 0;
      ASSERT_EQ(s.read(n, out.data()), whole) << "step " << step << " at " << at << " n " << n;
      ASSERT_EQ(out.substr(0, avail), model.substr(at, avail)) << "step " << step;
      if (!whole) {
        ASSERT_EQ(s.getStatus(), Stream::EOS);
      }
    }
    ASSERT_EQ(s.getStreamSize(), model.size()) << "step " << step;
  }
  s.close();
  EXPECT_EQ(readOnDisk(path), model);
}
