// Exporting and deleting global variables by wildcard.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTestSupport.h"

using ConsoleTest::Capture;

namespace {

// Checks how global variables are written to a file or printed, and how they are deleted, when
// picked by a wildcard pattern. SetUp() gives the test its own temporary directory, and read()
// returns the exported file byte for byte. The variables live in the console's global dictionary,
// which the tests share, so each test uses its own name prefix.
class VariableExport : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConsoleTest::ensureConsole(); }
  void SetUp() override
  {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char tmpl[] = "/tmp/vorant-export-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    mDir = tmpl;
    mFile = mDir + "/prefs.cs";
  }
  void TearDown() override
  {
    // The file goes first because rmdir removes only an empty directory. A test that wrote no file
    // just makes this call fail, and the result is ignored.
    std::remove(mFile.c_str());
    rmdir(mDir.c_str());
  }
  std::string read() const
  {
    std::ifstream in(mFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static VariableDictionary& globals() { return gEvalState.globalVars; }

  std::string mDir, mFile;
};

} // namespace

TEST_F(VariableExport, WritesSortedTypedLines)
{
  Con::setVariable("$expTest::b", "text \"quoted\"\n");
  // Set as a number so that the export writes it without quotes. It is added after b but must be
  // written before it.
  globals().add(StringTable::insert("$expTest::A"))->setIntValue(-4);
  globals().add(StringTable::insert("$expTest::c"))->setFloatValue(0.5f);
  Con::setVariable("$other::x", "not exported");

  globals().exportVariables("$expTest::*", mFile.c_str(), false);
  EXPECT_EQ(read(), "$expTest::A = -4;\r\n$expTest::b = \"text \\\"quoted\\\"\\n\";\r\n$expTest::c = 0.5;\r\n");

  // Appending adds after what is there.
  Con::setVariable("$expTest2::z", "1");
  globals().exportVariables("$expTest2::*", mFile.c_str(), true);
  std::string all = read();
  // The appended line is 21 characters long with its line ending, so it must start exactly that
  // far from the end.
  EXPECT_EQ(all.rfind("$expTest2::z = \"1\";\r\n"), all.size() - 21);
  EXPECT_EQ(all.find("$expTest::A"), 0u);

  // Without a file name each line is printed, without a line ending.
  Capture cap;
  globals().exportVariables("$expTest::c", nullptr, false);
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text, "$expTest::c = 0.5;");
}

TEST_F(VariableExport, LongValuesAreNotCut)
{
  std::string value;
  // Every tenth character is a quote, so the 3000 characters grow by 300 backslashes when written.
  for (int i = 0; i < 3000; i++) value += (i % 10 == 9) ? '"' : char('a' + i % 26);
  Con::setVariable("$expLong::pref", value.c_str());
  globals().exportVariables("$expLong::*", mFile.c_str(), false);
  std::string escaped;
  for (char c : value) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  EXPECT_EQ(read(), "$expLong::pref = \"" + escaped + "\";\r\n");
}

TEST_F(VariableExport, NoMatchCreatesNoFileAndBadPathReports)
{
  globals().exportVariables("$expNothingMatches::*", mFile.c_str(), false);
  // The file is not created unless at least one variable matches.
  EXPECT_NE(access(mFile.c_str(), F_OK), 0);

  Con::setVariable("$expBad::x", "1");
  Capture cap;
  std::string bad = mDir + "/no/such/dir/file.cs";
  globals().exportVariables("$expBad::*", bad.c_str(), false);
  // The writer's own line says why; the export's line follows it.
  ASSERT_EQ(cap.get().size(), 2u);
  EXPECT_EQ(cap.get()[0].text, "Could not write '" + bad + "': No such file or directory. The file is left as it was.");
  EXPECT_EQ(cap.get()[1].text, "Unable to open file '" + bad + " for writing.");
}

TEST_F(VariableExport, DeleteByPattern)
{
  Con::setVariable("$delTest::one", "1");
  Con::setVariable("$delTest::two", "2");
  Con::setVariable("$delTestKeep", "3");
  // The pattern matches without regard to case. "$delTestKeep" stays because it lacks the "::".
  globals().deleteVariables("$DELTEST::*");
  EXPECT_EQ(globals().lookup(StringTable::insert("$delTest::one")), nullptr);
  EXPECT_EQ(globals().lookup(StringTable::insert("$delTest::two")), nullptr);
  EXPECT_STREQ(Con::getVariable("$delTestKeep"), "3");
}
