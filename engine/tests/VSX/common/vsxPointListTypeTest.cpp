// The console type of fields that hold a list of 2D points.
#include "VSX/common/vsxUtility.h"
#include "console/consoleTestSupport.h"
#include "core/tVector.h"
#include "math/mPoint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void setList(Vector<Point2F>& list, std::initializer_list<const char*> args)
{
  ConsoleTest::ensureConsole();
  std::vector<const char*> argv(args);
  Con::setData(TypePoint2FVector, &list, 0, S32(argv.size()), argv.data());
}

std::string getList(Vector<Point2F>& list) { return Con::getData(TypePoint2FVector, &list, 0); }

TEST(vsxPointListType, SetFromOneText)
{
  Vector<Point2F> list;
  setList(list, {"1 2 3 4"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0] == Point2F(1, 2));
  EXPECT_TRUE(list[1] == Point2F(3, 4));
  EXPECT_EQ(getList(list), "1.000 2.000 3.000 4.000");

  // A last lone x keeps the previous y.
  setList(list, {"1 2 3"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[1] == Point2F(3, 2));

  // Setting again replaces the list; a text that is no number gives none.
  setList(list, {"x y"});
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(getList(list), "");
}

TEST(vsxPointListType, SetFromArgumentsIgnoresAnOddLastOne)
{
  Vector<Point2F> list;
  setList(list, {"1", "2", "-3", "4.5", "9"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[1] == Point2F(-3, 4.5f));
}

TEST(vsxPointListType, SetFromNothingPrintsTheFormAndEmpties)
{
  Vector<Point2F> list;
  list.push_back(Point2F(1, 1));
  ConsoleTest::Capture capture;
  setList(list, {});
  EXPECT_EQ(list.size(), 0u);
  EXPECT_TRUE(capture.contains("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\""));
}

TEST(vsxPointListType, LongListsAreWrittenInFull)
{
  // Written-out objects read their lists back from this text, so nothing may be cut off.
  Vector<Point2F> list;
  for (int i = 0; i < 200; i++)
    list.push_back(Point2F(1e7f + F32(i), -1e7f));
  const std::string text = getList(list);
  Vector<Point2F> back;
  setList(back, {text.c_str()});
  ASSERT_EQ(back.size(), 200u);
  EXPECT_TRUE(back[199] == list[199]);
}

} // namespace
