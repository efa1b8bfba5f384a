// The ban list through its script functions: permanent and timed bans, re-bans, the stored address, expiry,
// times in the past, saturation of long bans, and the written script that restores the list when run.
#include <gtest/gtest.h>

#include "console/simTestSupport.h"
#include "core/memStream.h"
#include "game/banList.h"

#include <string>

namespace {

constexpr S32 Now = 1000000;

class BanListTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    BanList::setClockForTests(Now);
    BanList::get()->clear();
  }
  void TearDown() override
  {
    BanList::get()->clear();
    BanList::setClockForTests(0);
    SimTest::TearDown();
  }
  static std::string script()
  {
    char buffer[8192];
    MemStream stream(sizeof(buffer), buffer, false, true);
    BanList::get()->writeScript(stream);
    return std::string(buffer, stream.getPosition());
  }
  static std::string eval(const std::string& text) { return Con::evaluate(text.c_str()); }
};

TEST_F(BanListTest, BansAsScriptsSeeThem)
{
  eval("BanList::add(1, \"IP:10.0.0.1:28000\", -1);"); // for ever
  eval("BanList::add(2, \"ip:10.0.0.2:5000\", 60);");
  eval("BanList::add(1, \"IP:10.9.9.9:1\", 30);");      // a re-ban keeps the first address
  eval("BanList::addAbsolute(3, \"IP:10.0.0.3:1\", " + std::to_string(Now - 1) + ");"); // in the past
  eval("BanList::addAbsolute(4, \"local\", 0);");
  EXPECT_EQ(script(), "BanList::addAbsolute(1, \"IP:10.0.0.1:*\", " + std::to_string(Now + 30) + ");\r\n"
                      "BanList::addAbsolute(2, \"ip:10.0.0.2:*\", " + std::to_string(Now + 60) + ");\r\n"
                      "BanList::addAbsolute(4, \"local\", 0);\r\n");
  EXPECT_EQ(eval("return BanList::isBanned(3, \"\");"), "0");
  EXPECT_EQ(eval("return BanList::isBanned(2, \"\");"), "1");

  // Two seconds past the end of ban 2: it is gone once asked about.
  BanList::setClockForTests(Now + 62);
  EXPECT_EQ(eval("return BanList::isBanned(2, \"\");"), "0");
  EXPECT_EQ(BanList::get()->getEntries().size(), 1u); // ban 1 ended too
  EXPECT_EQ(eval("return BanList::isBanned(4, \"\");"), "1");

  eval("BanList::removeBan(4, \"whatever\");");
  EXPECT_EQ(eval("return BanList::isBanned(4, \"\");"), "0");
}

TEST_F(BanListTest, PermanentBansExportZeroAndLongBansSaturate)
{
  eval("BanList::add(7, \"a\", -1);");
  eval("BanList::add(8, \"b\", 2147483647);");
  eval("BanList::add(9, \"c\", -2000000);"); // ends before the clock starts: in the past, not "for ever"
  EXPECT_EQ(script(), "BanList::addAbsolute(7, \"a\", 0);\r\n"
                      "BanList::addAbsolute(8, \"b\", 2147483647);\r\n");
}

TEST_F(BanListTest, TheWrittenScriptRestoresTheSameList)
{
  eval("BanList::add(1, \"IP:1.2.3.4:99\", -1);");
  eval("BanList::add(2, \"a \\\"quoted\\\" ; echo(\\\"injected\\\"); \\\\ name\", 100);");
  eval("BanList::add(3, \"plain\", 5);");
  const std::string before = script();
  EXPECT_NE(before.find("\\\"quoted\\\""), std::string::npos);

  BanList::get()->clear();
  ConsoleCapture capture;
  eval(before);
  EXPECT_EQ(script(), before);
  EXPECT_FALSE(capture.contains("injected")); // the quoted text stayed a string
}

} // namespace
