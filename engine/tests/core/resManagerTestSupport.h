// A private directory for a test that reads and writes through the resource manager: the directory is the current
// directory while the test runs, and a resource manager is made for the test and destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../console/consoleTestSupport.h"
#include "../platform/tempDir.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

class ResManagerDirectoryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    oldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(dir.path().c_str());
    ResManager::create();
    res = ResManager::get();
  }
  void TearDown() override
  {
    ResManager::destroy();
    Platform::setCurrentDirectory(oldDirectory.c_str());
  }

  TempDir dir;
  std::string oldDirectory;
  ResManager* res = nullptr;
};
