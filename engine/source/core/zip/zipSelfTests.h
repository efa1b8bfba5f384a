// The zip archives' built-in self-tests (registered in unit/builtInTests.cpp). They work on the archives in
// "unitTests/zip" below the main script directory: "zipUnitTest.zip" (holding "test.txt", "console.log" and
// "folder/OpenAL32.dll") and "zipUnitTestBaseline.zip" are read; "zipUnitTestWorking.zip" and "WriteTons.zip" are
// made and removed again.
#pragma once

#include "unit/unitTest.h"

/// An entry cannot be opened for reading and writing at once; the largest entry of a copy of the baseline
/// extracts and deletes, and the rewritten archive differs in size.
class ZipTestMisc : public UnitTesting::UnitTest
{
public:
  void run() override;
};

/// Entries read back in pieces of 1024 bytes with the recorded size and CRC-32; a missing entry does not open.
class ZipTestRead : public UnitTesting::UnitTest
{
public:
  void run() override;
};

/// An entry open for writing cannot be opened again; an entry is overwritten twice across a close and a reopen
/// in every mode; five thousand entries go into one archive.
class ZipTestWrite : public UnitTesting::UnitTest
{
public:
  void run() override;
};
