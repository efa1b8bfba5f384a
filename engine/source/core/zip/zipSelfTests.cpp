/*
 * Drives ZipArchive from outside through three test runs, each working on archive files on disk
 * and reporting through test(). Two helpers carry most entry traffic: readEntry and writeEntry
 * open one entry, move its whole contents as a string and close it again. Changes reach the disk
 * only when an archive closes, so each archive lives in its own block, and the next check or
 * reopening of the same file comes after that block ends. The working files are deleted once no
 * archive holds them.
 */
#include "core/zip/zipSelfTests.h"

#include "core/fileStream.h"
#include "core/zip/zipArchive.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <zlib.h>

using Zip::CentralDir;
using Zip::ZipArchive;

namespace {

const char* const kReadArchive = "unitTests/zip/zipUnitTest.zip";
const char* const kBaselineArchive = "unitTests/zip/zipUnitTestBaseline.zip";
const char* const kWorkingArchive = "unitTests/zip/zipUnitTestWorking.zip";
const char* const kTonsArchive = "unitTests/zip/WriteTons.zip";

/// A message with one name in it, for checks made in a loop.
class Message
{
public:
  // The format must hold exactly one %s. Text beyond 511 characters is cut, and the converted
  // pointer is good only while this object lives, which for a temporary is until the end of the
  // test() call.
  Message(const char* format, const char* name) { std::snprintf(mText, sizeof(mText), format, name); }
  operator const char*() const { return mText; }

private:
  char mText[512];
};

// The destination is closed before returning, so the caller can open the copy straight away.
bool copyFile(const char* from, const char* to)
{
  FileStream source, destination;
  if (!source.open(from, FileStream::Read) || !destination.open(to, FileStream::Write))
    return false;
  const bool ok = destination.copyFrom(&source);
  destination.close();
  return ok;
}

/// An entry's whole contents, or false when it does not open or read.
bool readEntry(ZipArchive& archive, const char* name, std::string& out)
{
  out.clear();
  Stream* stream = archive.openFile(name, ZipArchive::Read);
  if (!stream)
    return false;
  const U32 size = stream->getStreamSize();
  out.resize(size);
  // An empty entry skips the read and counts as success, leaving `out` empty.
  const bool ok = size == 0 || stream->read(size, out.data());
  archive.closeFile(stream);
  return ok;
}

// Empty text still creates an entry, since opening and closing happen without a write. A true
// result covers only the stream's write; a failure in the later archive rewrite shows up in
// closeArchive.
bool writeEntry(ZipArchive& archive, const char* name, const std::string& text)
{
  Stream* stream = archive.openFile(name, ZipArchive::Write);
  if (!stream)
    return false;
  const bool ok = text.empty() || stream->write(U32(text.size()), text.data());
  archive.closeFile(stream);
  return ok;
}

} // namespace

void ZipTestMisc::run()
{
  {
    ZipArchive archive;
    if (test(archive.openArchive(kReadArchive, ZipArchive::Read), "Failed to open zipUnitTest.zip")) {
      // The handle is expected to be null, yet it is closed if one comes back, so a failed check
      // does not leave an entry open.
      Stream* both = archive.openFile("test.txt", ZipArchive::ReadWrite);
      test(both == nullptr, "An entry was opened for reading and writing at once");
      if (both)
        archive.closeFile(both);
    }
  }

  // The largest entry of a copy of the baseline is extracted and deleted; the archive written at close differs.
  if (!test(copyFile(kBaselineArchive, kWorkingArchive), "Failed to copy zipUnitTestBaseline.zip"))
    return;
  // Declared outside the archive's block because the name is needed again after that archive is
  // gone; the string is a copy, not a pointer into a record.
  std::string largest;
  const char* extracted = getPrefsPath("unitTests/zipUnitTestExtracted.bin");
  {
    ZipArchive archive;
    if (test(archive.openArchive(kWorkingArchive, ZipArchive::ReadWrite), "Failed to open the working archive")) {
      U32 largestSize = 0;
      // The first named entry is taken whatever its size, so an archive of empty entries still
      // yields one. Ties keep the earlier entry: sizes 0, 10, 10 pick the second.
      for (U32 i = 0; i < archive.numEntries(); i++)
        if (archive[i].mFilename && (largest.empty() || archive[i].mUncompressedSize > largestSize)) {
          largest = archive[i].mFilename;
          largestSize = archive[i].mUncompressedSize;
        }
      if (test(!largest.empty(), "The baseline archive holds no entry")) {
        test(extracted && archive.extractFile(largest.c_str(), extracted),
             Message("Failed to extract %s", largest.c_str()));
        test(archive.deleteFile(largest.c_str()), Message("Failed to delete %s", largest.c_str()));
      }
    }
  }
  // This must follow the block above, whose end closes the archive and writes the file without the
  // deleted entry.
  test(Platform::getFileSize(kWorkingArchive) != Platform::getFileSize(kBaselineArchive),
       "The rewritten archive has the size of the baseline");
  if (!largest.empty()) {
    ZipArchive archive;
    test(archive.openArchive(kWorkingArchive, ZipArchive::Read) && !archive.findFileInfo(largest.c_str()),
         Message("%s is still in the rewritten archive", largest.c_str()));
  }
  Platform::fileDelete(kWorkingArchive);
  if (extracted)
    Platform::fileDelete(extracted);
}

void ZipTestRead::run()
{
  ZipArchive archive;
  if (!test(archive.openArchive(kReadArchive, ZipArchive::Read), "Failed to open zipUnitTest.zip"))
    return;
  for (const char* name : {"test.txt", "console.log", "folder/OpenAL32.dll"}) {
    const CentralDir* record = archive.findFileInfo(name);
    if (!test(record != nullptr, Message("%s is not in the archive", name)))
      continue;
    Stream* stream = archive.openFile(name, ZipArchive::Read);
    if (!test(stream != nullptr, Message("Failed to open %s", name)))
      continue;
    U8 piece[1024];
    // With a null buffer zlib returns the starting value of the checksum, which the loop then
    // carries from piece to piece.
    uLong crc = crc32(0, nullptr, 0);
    U32 total = 0;
    bool readOk = true;
    while (total < record->mUncompressedSize) {
      // The last piece is shortened so that no read asks for more than the record promises: 2500
      // bytes go as 1024, 1024 and 452.
      const U32 want = record->mUncompressedSize - total < sizeof(piece) ? record->mUncompressedSize - total
                                                                       : U32(sizeof(piece));
      if (!stream->read(want, piece)) {
        readOk = false;
        break;
      }
      crc = crc32(crc, piece, want);
      total += want;
    }
    archive.closeFile(stream);
    test(readOk && total == record->mUncompressedSize, Message("Failed to read all of %s", name));
    test(U32(crc) == record->mCRC32, Message("The data of %s does not match its CRC-32", name));
  }
  Stream* missing = archive.openFile("hopefullyDoesntExist.bla.bla.foo", ZipArchive::Read);
  test(missing == nullptr, "An entry that does not exist was opened");
  if (missing)
    archive.closeFile(missing);
}

void ZipTestWrite::run()
{
  // An entry open for writing is not opened again, for reading or writing.
  {
    ZipArchive archive;
    if (test(archive.openArchive(kWorkingArchive, ZipArchive::Write), "Failed to open a new archive")) {
      Stream* stream = archive.openFile("test.txt", ZipArchive::Write);
      if (test(stream != nullptr, "Failed to open an entry for writing")) {
        Stream* reader = archive.openFile("test.txt", ZipArchive::Read);
        test(reader == nullptr, "An entry open for writing was opened for reading");
        Stream* writer = archive.openFile("test.txt", ZipArchive::Write);
        test(writer == nullptr, "An entry open for writing was opened for writing again");
        // Handles that should not exist are closed before the legitimate writer goes on.
        for (Stream* extra : {reader, writer})
          if (extra)
            archive.closeFile(extra);
        stream->write(5, "hello");
        archive.closeFile(stream);
      }
    }
  }
  Platform::fileDelete(kWorkingArchive);

  // In each mode an entry is written twice, the archive closed, opened again and the entry written once more.
  // Read mode takes the writes but leaves the file on disk as it was.
  const struct
  {
    ZipArchive::AccessMode mode;
    const char* name;
    const char* expected;
  } modes[] = {{ZipArchive::Write, "Write", "third"},
               {ZipArchive::ReadWrite, "ReadWrite", "third"},
               {ZipArchive::Read, "Read", "original"}};
  // Each pass first rebuilds the archive with "original", so no mode sees what the previous one
  // left behind.
  for (const auto& m : modes) {
    {
      ZipArchive archive;
      // closeArchive is called explicitly here because its result tells whether the rewrite
      // succeeded, which a destructor could not report.
      if (!test(archive.openArchive(kWorkingArchive, ZipArchive::Write) &&
                    writeEntry(archive, "overwrite.txt", "original") && archive.closeArchive(),
                "Failed to make the archive to overwrite"))
        continue;
    }
    bool written = false;
    {
      ZipArchive archive;
      written = archive.openArchive(kWorkingArchive, m.mode) && writeEntry(archive, "overwrite.txt", "first") &&
                writeEntry(archive, "overwrite.txt", "second");
      // Before any close, the entry must already read back as "second", so a reader has to see the
      // waiting data and not the older version on disk. Write mode is left out of this check.
      if (written && m.mode != ZipArchive::Write) {
        std::string back;
        written = readEntry(archive, "overwrite.txt", back) && back == "second";
      }
    }
    {
      ZipArchive archive;
      written = written && archive.openArchive(kWorkingArchive, m.mode) &&
                writeEntry(archive, "overwrite.txt", "third");
    }
    test(written, Message("Failed to overwrite an entry in %s mode", m.name));
    ZipArchive archive;
    std::string back;
    // A count of one proves that overwriting replaced the entry instead of adding another of the
    // same name.
    test(archive.openArchive(kWorkingArchive, ZipArchive::Read) && archive.numEntries() == 1 &&
             readEntry(archive, "overwrite.txt", back) && back == m.expected,
         Message("The overwritten entry reads back wrong after %s mode", m.name));
  }
  Platform::fileDelete(kWorkingArchive);

  // Five thousand entries in one archive.
  {
    ZipArchive archive;
    bool ok = archive.openArchive(kTonsArchive, ZipArchive::Write);
    char name[32];
    for (U32 i = 0; ok && i < 5000; i++) {
      std::snprintf(name, sizeof(name), "file%04x.txt", i);
      // Each entry's contents are its own name, so data attached to the wrong entry would be
      // noticed when read back. The first failure ends the loop through `ok`.
      ok = writeEntry(archive, name, name);
    }
    ok = ok && archive.closeArchive();
    test(ok, "Failed to write 5000 entries");
  }
  {
    ZipArchive archive;
    bool ok = archive.openArchive(kTonsArchive, ZipArchive::Read) && archive.numEntries() == 5000;
    std::string back;
    // The first, a middle and the last entry stand for the rest; 2500 becomes "file09c4.txt" and
    // 4999 "file1387.txt", as the names count in hexadecimal.
    for (U32 i : {0u, 2500u, 4999u}) {
      char name[32];
      std::snprintf(name, sizeof(name), "file%04x.txt", i);
      ok = ok && readEntry(archive, name, back) && back == name;
    }
    test(ok, "The 5000 entries do not all read back");
  }
  Platform::fileDelete(kTonsArchive);
}
