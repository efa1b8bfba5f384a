// Extracting zip entries: an entry that is a symbolic link, or whose name leads out of the folder it is
// extracted to, is never written out; an ordinary entry is.
#include <gtest/gtest.h>

#include "../console/consoleTestSupport.h"
#include "../platform/tempDir.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "platform/platformFiles.h"

#include <cstdlib>
#include <string>

using Zip::ZipArchive;

TEST(ZipExtraction, LinksAreNeverWrittenOut)
{
  if (std::system("command -v zip >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "zip not installed";
  ConsoleTest::ensureConsole();
  TempDir dir;
  dir.writeFile("src/plain.txt", "plain text");
  const std::string archivePath = dir / "links.zip";
  // "link" points at a file outside the folder; --symlinks stores the link itself, not what it points at.
  ASSERT_EQ(0, std::system(("cd " + dir.path() + "/src && ln -s /etc/hostname link && zip -q --symlinks " +
                            archivePath + " plain.txt link >/dev/null 2>&1")
                               .c_str()));
  ResManager::create();
  ResManager::get()->setWriteablePath("");
  {
    ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(archivePath.c_str(), ZipArchive::Read));
    ConsoleTest::Capture capture;
    EXPECT_FALSE(archive.extractFile("link", (dir / "out/link").c_str()));
    EXPECT_TRUE(capture.contains("refused to extract link: the entry is a link"));
    EXPECT_FALSE(Platform::isFile((dir / "out/link").c_str()));
    EXPECT_TRUE(archive.extractFile("plain.txt", (dir / "out/plain.txt").c_str()));
    EXPECT_TRUE(Platform::isFile((dir / "out/plain.txt").c_str()));
  }
  ResManager::destroy();
}
