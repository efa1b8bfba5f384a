// Every basic console type: text in, native value, text out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/consoleTestSupport.h"
#include "console/consoleTypes.h"
#include "math/mColor.h"

using ConsoleTest::Capture;

namespace {

// Passes text through the console's type conversions and compares the text that comes back. Most
// tests go through roundTrip(), which sets a native value with Con::setData and reads it with
// Con::getData, so a refused set shows up as the old value. Tables of cases share their native
// variables from row to row, which makes the order of some rows matter. Where a message is
// expected, a Capture is created just before the calls that should print it.
class ConsoleTypes : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConsoleTest::ensureConsole(); }

  // Sets the value from argv and returns the type's text of it.
  static std::string roundTrip(S32 type, void* ptr, std::vector<const char*> argv, const EnumTable* tbl = nullptr,
                               U32 flag = 0)
  {
    // An empty argv passes a count of 0, which the string and vector tests use. The enum table and
    // flag go to both calls, because reading needs them as much as setting does.
    Con::setData(type, ptr, 0, S32(argv.size()), argv.data(), tbl, flag);
    return Con::getData(type, ptr, 0, tbl, flag);
  }
};

// "Two" and "Deux" share the value 2 on purpose, so that a test can tell which label is printed
// for it.
const EnumTable::Enums gTestEnums[] = {{1, "One"}, {2, "Two"}, {4, "Four"}, {2, "Deux"}};
// The count must match the number of pairs in the array above.
const EnumTable gTestEnumTable(4, gTestEnums);

} // namespace

TEST_F(ConsoleTypes, RegistryNamesSizesAndClassNames)
{
  // TypeSimObjectPtr and TypeSimObjectName share one class name, so a class name does not identify
  // a type.
  struct Case
  {
    S32 id;
    const char* name;
    const char* className;
    S32 size;
  } cases[] = {
      {TypeString, "TypeString", "string", sizeof(const char*)},
      {TypeCaseString, "TypeCaseString", "caseString", sizeof(const char*)},
      {TypeFilename, "TypeFilename", "filename", sizeof(const char*)},
      {TypeS8, "TypeS8", "char", 1},
      {TypeS32, "TypeS32", "int", 4},
      {TypeF32, "TypeF32", "float", 4},
      {TypeBool, "TypeBool", "bool", sizeof(bool)},
      {TypeS32Vector, "TypeS32Vector", "intList", sizeof(Vector<S32>)},
      {TypeF32Vector, "TypeF32Vector", "floatList", sizeof(Vector<F32>)},
      {TypeBoolVector, "TypeBoolVector", "boolList", sizeof(Vector<bool>)},
      {TypeEnum, "TypeEnum", "enumval", 4},
      {TypeFlag, "TypeFlag", "flag", 4},
      {TypeColorF, "TypeColorF", "ColorF", sizeof(ColorF)},
      {TypeColorI, "TypeColorI", "ColorI", sizeof(ColorI)},
      {TypeSimObjectPtr, "TypeSimObjectPtr", "SimObjectPtr", sizeof(void*)},
      {TypeSimObjectName, "TypeSimObjectName", "SimObjectPtr", sizeof(void*)},
  };
  for (const Case& c : cases) {
    ConsoleBaseType* t = ConsoleBaseType::getType(c.id);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_STREQ(t->getTypeName(), c.name);
    EXPECT_STREQ(t->getTypeClassName(), c.className);
    EXPECT_EQ(t->getTypeSize(), c.size) << c.name;
    EXPECT_FALSE(t->isDatablock());
    EXPECT_EQ(t->getTypeID(), c.id);
  }
  // An id below the range or past the registered count gives null instead of reading outside the
  // registry.
  EXPECT_EQ(ConsoleBaseType::getType(-1), nullptr);
  EXPECT_EQ(ConsoleBaseType::getType(ConsoleBaseType::getTypeCount() + 5), nullptr);
}

TEST_F(ConsoleTypes, ScalarsSetAndGet)
{
  S32 i = 0;
  F32 f = 0;
  bool b = false;
  U8 c = 0;
  // Integers drop the fraction toward zero, so "-3.9" gives -3, and stop at the largest S32 when
  // the text is too big. TypeS8 is read back as unsigned and wraps at 256: "-1" gives 255 and
  // "257" gives 1. Text that is no number becomes 0, and so does "nan" for a float.
  struct Case
  {
    S32 type;
    void* ptr;
    const char* in;
    const char* out;
  } cases[] = {
      {TypeS32, &i, "42", "42"},          {TypeS32, &i, "-3.9", "-3"},          {TypeS32, &i, "junk", "0"},
      {TypeS32, &i, "99999999999", "2147483647"},                               {TypeF32, &f, "0.5", "0.5"},
      {TypeF32, &f, "1e3", "1000"},       {TypeF32, &f, "nan", "0"},            {TypeBool, &b, "true", "1"},
      {TypeBool, &b, "0", "0"},           {TypeBool, &b, "2", "1"},             {TypeBool, &b, "no", "0"},
      {TypeS8, &c, "200", "200"},         {TypeS8, &c, "-1", "255"},            {TypeS8, &c, "257", "1"},
  };
  for (const Case& k : cases) EXPECT_EQ(roundTrip(k.type, k.ptr, {k.in}), k.out) << k.in;

  // Several arguments are refused with the type's message and leave the value alone.
  struct Refusal
  {
    S32 type;
    void* ptr;
    const char* message;
    const char* kept;
  } refusals[] = {
      {TypeS32, &i, "(TypeS32) Cannot set multiple args to a single S32.", "5"},
      {TypeF32, &f, "(TypeF32) Cannot set multiple args to a single F32.", "5"},
      {TypeBool, &b, "(TypeBool) Cannot set multiple args to a single bool.", "1"},
      {TypeS8, &c, "(TypeU8) Cannot set multiple args to a single S32.", "5"},
  };
  for (const Refusal& r : refusals) {
    // Stores a known value before the capture starts, so that only the refusal is recorded. For
    // bool, "5" is stored as true, which is why its kept text is "1".
    roundTrip(r.type, r.ptr, {"5"});
    Capture cap;
    EXPECT_EQ(roundTrip(r.type, r.ptr, {"1", "2"}), r.kept);
    ASSERT_EQ(cap.get().size(), 1u);
    EXPECT_EQ(cap.get()[0].text, r.message);
  }
}

TEST_F(ConsoleTypes, StringsAreInterned)
{
  const char* s = nullptr;
  EXPECT_EQ(roundTrip(TypeString, &s, {}), ""); // nothing stored yet
  roundTrip(TypeString, &s, {"MixedCaseTypeText"});
  const char* first = s;
  roundTrip(TypeString, &s, {"mixedcasetypetext"});
  // The same pointer comes back because TypeString ignores case when interning, and the first
  // spelling wins.
  EXPECT_EQ(s, first);
  EXPECT_STREQ(s, "MixedCaseTypeText");

  const char* cs = nullptr;
  roundTrip(TypeCaseString, &cs, {"CaseKeptText"});
  const char* upper = cs;
  roundTrip(TypeCaseString, &cs, {"casekepttext"});
  // TypeCaseString keeps spellings apart, so a change of case yields another pointer.
  EXPECT_NE(cs, upper);
  EXPECT_STREQ(cs, "casekepttext");

  Capture cap;
  roundTrip(TypeString, &s, {"a", "b"});
  roundTrip(TypeCaseString, &cs, {"a", "b"});
  ASSERT_EQ(cap.get().size(), 2u);
  EXPECT_EQ(cap.get()[0].text, "(TypeString) Cannot set multiple args to a single string.");
  EXPECT_EQ(cap.get()[1].text, "(TypeCaseString) Cannot set multiple args to a single string.");
}

TEST_F(ConsoleTypes, VectorsFromTextAndBraces)
{
  Vector<S32> iv;
  Vector<F32> fv;
  Vector<bool> bv;
  // Parsing a word stops at the first character that does not fit, so "7x 8" gives 7 and 8. A word
  // with no number at all ends the list, so "5 x 6" gives only 5. Repeated spaces are skipped, and
  // several arguments give one element each.
  struct Case
  {
    S32 type;
    void* ptr;
    std::vector<const char*> argv;
    const char* out;
  } cases[] = {
      {TypeS32Vector, &iv, {"1 2 3"}, "1 2 3"},
      {TypeS32Vector, &iv, {"1  2"}, "1 2"},
      {TypeS32Vector, &iv, {" 1 2"}, "1 2"},
      {TypeS32Vector, &iv, {"7x 8"}, "7 8"},
      {TypeS32Vector, &iv, {"5 x 6"}, "5"},
      {TypeS32Vector, &iv, {"4", "5"}, "4 5"},
      {TypeS32Vector, &iv, {""}, ""},
      {TypeF32Vector, &fv, {"0.5 -1 2e2"}, "0.5 -1 200"},
      {TypeF32Vector, &fv, {" 1.5  2.5 "}, "1.5 2.5"},
      {TypeF32Vector, &fv, {"0.25", "4"}, "0.25 4"},
      {TypeBoolVector, &bv, {"1 0 5"}, "1 0 1"},
      {TypeBoolVector, &bv, {"true", "0", "TRUE"}, "1 0 1"},
  };
  // c.argv[0] labels a failure, so a row needs at least one argument.
  for (const Case& c : cases) EXPECT_EQ(roundTrip(c.type, c.ptr, c.argv), c.out) << c.argv[0];
  // The last row that uses iv passes an empty string, which empties the vector.
  EXPECT_EQ(iv.size(), 0u);

  Capture cap;
  // The element is there so that clearing can be seen: a set with no arguments empties the vector
  // and also prints how to write one.
  iv.push_back(9);
  EXPECT_EQ(roundTrip(TypeS32Vector, &iv, {}), "");
  EXPECT_EQ(iv.size(), 0u);
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text, "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");

  // A long list reads back whole.
  std::string many;
  // A thousand digits and 999 spaces make 1999 characters, all of which must come back.
  for (int k = 0; k < 1000; k++) many += (k ? " " : "") + std::to_string(k % 2);
  EXPECT_EQ(roundTrip(TypeBoolVector, &bv, {many.c_str()}), many);
  std::string ints;
  // The values fit in S32 and take 11 characters each, so the text is 500 * 11 + 499 = 5999
  // characters long.
  for (int k = 0; k < 500; k++) ints += (k ? " " : "") + std::to_string(-2000000000 + k);
  EXPECT_EQ(roundTrip(TypeS32Vector, &iv, {ints.c_str()}), ints);
}

TEST_F(ConsoleTypes, EnumsAndFlags)
{
  S32 e = 2;
  // Labels are matched without regard to case, and the table's own spelling is returned.
  EXPECT_EQ(roundTrip(TypeEnum, &e, {"four"}, &gTestEnumTable), "Four");
  EXPECT_EQ(e, 4);
  EXPECT_EQ(roundTrip(TypeEnum, &e, {"deux"}, &gTestEnumTable), "Two"); // first pair with the value
  EXPECT_EQ(roundTrip(TypeEnum, &e, {"Five"}, &gTestEnumTable), "");
  // An unknown label stores 0. No pair has that value, so its text is empty.
  EXPECT_EQ(e, 0);
  e = 4;
  EXPECT_EQ(roundTrip(TypeEnum, &e, {"One", "Two"}, &gTestEnumTable), "Four"); // silently unchanged

  // The flag argument is the mask of the bit to change, and the other bits must survive: 0x13 with
  // mask 4 set becomes 0x17, and clearing it gives 0x13 again.
  S32 bits = 0x13;
  EXPECT_EQ(roundTrip(TypeFlag, &bits, {"false"}, nullptr, 4), "false");
  EXPECT_EQ(bits, 0x13);
  EXPECT_EQ(roundTrip(TypeFlag, &bits, {"true"}, nullptr, 4), "true");
  EXPECT_EQ(bits, 0x17);
  EXPECT_EQ(roundTrip(TypeFlag, &bits, {"0"}, nullptr, 4), "false");
  EXPECT_EQ(bits, 0x13);
  Capture cap;
  EXPECT_EQ(roundTrip(TypeFlag, &bits, {"a", "b"}, nullptr, 8), "true");
  // With several arguments the type prints its message and still sets the bit: 0x13 | 8 = 0x1B.
  EXPECT_EQ(bits, 0x1B);
  EXPECT_TRUE(cap.contains("flag must be true or false"));
}

TEST_F(ConsoleTypes, Colours)
{
  ColorI ci(1, 2, 3, 4);
  ColorF cf(0.1f, 0.2f, 0.3f, 0.4f);
  // Missing colour parts become 0, but a missing alpha becomes opaque, 255 for ColorI and 1 for
  // ColorF. ColorI parts wrap at 256, so "300 -1 7" gives 44 255 7.
  struct Case
  {
    S32 type;
    void* ptr;
    std::vector<const char*> argv;
    const char* out;
  } cases[] = {
      {TypeColorI, &ci, {"255 128 0"}, "255 128 0 255"},
      {TypeColorI, &ci, {"10 20 30 40"}, "10 20 30 40"},
      {TypeColorI, &ci, {"300 -1 7"}, "44 255 7 255"},
      {TypeColorI, &ci, {"9"}, "9 0 0 255"},
      {TypeColorI, &ci, {"1", "2", "3"}, "1 2 3 255"},
      {TypeColorI, &ci, {"1", "2", "3", "4"}, "1 2 3 4"},
      {TypeColorF, &cf, {"1 0.5"}, "1 0.5 0 1"},
      {TypeColorF, &cf, {"0.1 0.2 0.3 0.4"}, "0.1 0.2 0.3 0.4"},
      {TypeColorF, &cf, {"0.5", "0.25", "1"}, "0.5 0.25 1 1"},
      {TypeColorF, &cf, {"0", "0", "0", "0.5"}, "0 0 0 0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(roundTrip(c.type, c.ptr, c.argv), c.out) << c.argv[0];

  Capture cap;
  // Two arguments are too few and five too many. Both sets are refused, so the colours of the last
  // matching rows in the table remain.
  EXPECT_EQ(roundTrip(TypeColorF, &cf, {"1", "2"}), "0 0 0 0.5");
  EXPECT_EQ(roundTrip(TypeColorI, &ci, {"1", "2", "3", "4", "5"}), "1 2 3 4");
  ASSERT_EQ(cap.get().size(), 2u);
  EXPECT_EQ(cap.get()[0].text, "Color must be set as { r, g, b [,a] }");
}

TEST_F(ConsoleTypes, ObjectReferencesOfMissingObjects)
{
  // Starts from a non-null marker that is no real object, so the test can tell that a failed
  // lookup writes null and does not just leave the pointer alone.
  SimObject* ptr = reinterpret_cast<SimObject*>(0x10);
  EXPECT_EQ(roundTrip(TypeSimObjectPtr, &ptr, {"conTypesNoSuchObject"}), "");
  EXPECT_EQ(ptr, nullptr);
  ptr = reinterpret_cast<SimObject*>(0x10);
  EXPECT_EQ(roundTrip(TypeSimObjectName, &ptr, {"conTypesNoSuchObject"}), "");
  EXPECT_EQ(ptr, nullptr);
}

TEST_F(ConsoleTypes, ElementIndexStridesByNativeSize)
{
  S32 arr[3] = {0, 0, 0};
  const char* argv[] = {"8"};
  // The index counts elements, not bytes: index 2 of an S32 array lies 8 bytes in.
  Con::setData(TypeS32, arr, 2, 1, argv);
  EXPECT_EQ(arr[2], 8);
  EXPECT_STREQ(Con::getData(TypeS32, arr, 2), "8");
  const char* strs[2] = {nullptr, nullptr};
  Con::setData(TypeString, strs, 1, 1, argv);
  EXPECT_STREQ(strs[1], "8");
  // The neighbouring element stays untouched.
  EXPECT_EQ(strs[0], nullptr);

  Capture cap;
  Con::setData(9999, arr, 0, 1, argv);
  EXPECT_STREQ(Con::getData(9999, arr, 0), "");
  // One line comes from the set and one from the get, as the type id is not registered.
  EXPECT_EQ(cap.get().size(), 2u);
}
