// Class records, persistent fields, class ids and the registration of console functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTestSupport.h"
#include "console/consoleTypes.h"

namespace {

// Registers small console classes, functions and a function group at file scope, then checks what
// the console's registry holds for them. Tests find the classes by name and compare parents,
// namespaces, field records and creation, then read the functions back from the global namespace.
// refuseOdd and reportDoubled are the write and read hooks of one protected field, so a hook's
// answer can be told from the stored value. The last tests walk the networked class tables and the
// list of registered functions, including entries made by other code. The fixture must bring the
// console up before a lookup is made.
bool refuseOdd(void*, const char* data) { return (atoi(data) & 1) == 0; }
// The text lives in one static buffer, so the next call overwrites it; a caller must use or copy
// it first. The object is ignored and only the text is doubled: "4" gives "8".
const char* reportDoubled(void*, const char* data)
{
  static char buf[32];
  snprintf(buf, sizeof(buf), "%d", atoi(data) * 2);
  return buf;
}



} // namespace

// The order of the registration calls below is part of the test: FieldRecordsInDeclarationOrder
// reads the records by index, so moving or adding a field shifts its numbers.
class RegTestBase : public ConsoleObject
{
public:
  typedef ConsoleObject Parent;
  S32 mCount = 0;
  F32 mScale = 1.0f;
  S32 mEven = 0;
  DECLARE_CONOBJECT(RegTestBase);
  static void initPersistFields()
  {
    // Inherited fields go in first. ConsoleObject contributes none, as the list checked later
    // holds exactly the six records added here.
    Parent::initPersistFields();
    // The title keeps its space as the group name, while the record's own name becomes
    // "Base_Group_begingroup".
    addGroup("Base Group", "Doc of the group.");
    addField("count", TypeS32, Offset(mCount, RegTestBase), "How many.");
    addField("scale", TypeF32, Offset(mScale, RegTestBase));
    // refuseOdd decides whether a write may happen and stores nothing itself; reportDoubled
    // changes what a read shows without touching mEven.
    addProtectedField("even", TypeS32, Offset(mEven, RegTestBase), &refuseOdd, &reportDoubled);
    endGroup("Base Group");
    // Leaves a record under the old name with no member of the object behind it.
    addDeprecatedField("oldThing");
  }
};

class RegTestDerived : public RegTestBase
{
public:
  typedef RegTestBase Parent;
  // The length must agree with the element count given to addField, which is what bounds the valid
  // indexes 0 to 2.
  S32 mExtra[3] = {0, 0, 0};
  DECLARE_CONOBJECT(RegTestDerived);
  static void initPersistFields()
  {
    // Fills this class's list with the six base records first, so "extra" lands at index 6.
    Parent::initPersistFields();
    addField("extra", TypeS32, Offset(mExtra, RegTestDerived), 3);
  }
};

// Differs from RegTestBase only in case: a record of its own, the same namespace.
class RegTestbase : public ConsoleObject
{
public:
  typedef ConsoleObject Parent;
  DECLARE_CONOBJECT(RegTestbase);
};

IMPLEMENT_CONOBJECT(RegTestBase);
IMPLEMENT_CONOBJECT(RegTestDerived);
IMPLEMENT_CONOBJECT(RegTestbase);

ConsoleFunctionGroupBegin(RegTestGroup, "Functions of the registration test.");

// The two 1s are the smallest and largest argument counts. They count the function's own name, so
// a script calls it with empty brackets.
ConsoleFunction(regTestFirst, void, 1, 1, "()") {}
ConsoleFunction(regTestSecond, S32, 1, 1, "()")
{
  return 2;
}

ConsoleFunctionGroupEnd(RegTestGroup);

class Registration : public ::testing::Test
{
protected:
  // Runs once for the suite rather than before each test, as the tests here share the one
  // registry.
  static void SetUpTestSuite() { ConsoleTest::ensureConsole(); }
};

TEST_F(Registration, ClassRecordsAndCreation)
{
  AbstractClassRep* base = AbstractClassRep::findClassRep("RegTestBase");
  AbstractClassRep* derived = AbstractClassRep::findClassRep("RegTestDerived");
  AbstractClassRep* other = AbstractClassRep::findClassRep("RegTestbase");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(derived, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(base, other);
  // Class lookup is by exact case: this spelling matches neither of the two classes, although they
  // differ from each other only by case.
  EXPECT_EQ(AbstractClassRep::findClassRep("regtestbase"), nullptr);
  EXPECT_EQ(base->getNameSpace(), other->getNameSpace());

  EXPECT_EQ(derived->getParentClass(), base);
  // The C++ parent is ConsoleObject, yet the chain of records ends here with null.
  EXPECT_EQ(base->getParentClass(), nullptr);
  EXPECT_TRUE(AbstractClassRep::isSubclassOf(derived, base));
  // A class counts as a subclass of itself, so the test is "same or below", not "strictly below".
  EXPECT_TRUE(AbstractClassRep::isSubclassOf(base, base));
  EXPECT_FALSE(AbstractClassRep::isSubclassOf(base, derived));
  EXPECT_EQ(derived->getNameSpace()->mParent, base->getNameSpace());
  // A class that is not networked has no type and an empty group mask, and its id in a group is
  // -1.
  EXPECT_EQ(base->mClassType, NetClassTypeNone);
  EXPECT_EQ(base->mClassGroupMask, 0);
  EXPECT_EQ(base->getClassId(0), -1);

  ConsoleObject* obj = ConsoleObject::create("RegTestDerived");
  ASSERT_NE(obj, nullptr);
  EXPECT_NE(dynamic_cast<RegTestDerived*>(obj), nullptr);
  EXPECT_STREQ(obj->getClassName(), "RegTestDerived");
  EXPECT_EQ(obj->getClassRep(), derived);
  EXPECT_EQ(RegTestDerived::getParentStaticClassRep(), base);
  // The object made by create belongs to the caller, who has to delete it.
  delete obj;
  EXPECT_EQ(ConsoleObject::create("RegTestNoSuchClass"), nullptr);
  // Creation by numbers fails the same way as by name: a triple that matches no class gives null.
  EXPECT_EQ(ConsoleObject::create(3, 2, 9999), nullptr);
}

TEST_F(Registration, FieldRecordsInDeclarationOrder)
{
  AbstractClassRep* base = AbstractClassRep::findClassRep("RegTestBase");
  AbstractClassRep* derived = AbstractClassRep::findClassRep("RegTestDerived");
  const AbstractClassRep::FieldList& f = base->getFieldList();
  // Stops the test on a wrong size, because the lines below index up to f[5].
  ASSERT_EQ(f.size(), 6u);
  struct Expect
  {
    const char* name;
    S32 type;
  } expect[] = {
      {"Base_Group_begingroup", AbstractClassRep::StartGroupFieldType},
      {"count", TypeS32},
      {"scale", TypeF32},
      {"even", TypeS32},
      {"Base_Group_endgroup", AbstractClassRep::EndGroupFieldType},
      {"oldThing", AbstractClassRep::DeprecatedFieldType},
  };
  for (U32 i = 0; i < 6; i++) {
    EXPECT_STREQ(f[i].pFieldname, expect[i].name);
    EXPECT_EQ(f[i].type, expect[i].type) << expect[i].name;
    // Compares pointers, not text: a record must hold the very pointer the string table returns
    // for that name.
    EXPECT_EQ(f[i].pFieldname, StringTable::insert(expect[i].name)); // interned
  }
  EXPECT_STREQ(f[0].pGroupname, "Base Group");
  EXPECT_STREQ(f[0].pFieldDocs, "Doc of the group.");
  EXPECT_STREQ(f[1].pFieldDocs, "How many.");
  EXPECT_EQ(f[1].flag, 0u);
  EXPECT_FALSE(f[1].groupExpand);
  EXPECT_EQ(f[1].validator, nullptr);

  // Plain fields always allow a write and report what is stored; protected ones use their functions.
  RegTestBase obj;
  EXPECT_TRUE(f[1].setDataFn(&obj, "3"));
  EXPECT_STREQ(f[1].getDataFn(&obj, "3"), "3");
  // 3 & 1 is 1, so refuseOdd answers false; for "4" on the next line the low bit is 0 and the
  // write is allowed.
  EXPECT_FALSE(f[3].setDataFn(&obj, "3"));
  EXPECT_TRUE(f[3].setDataFn(&obj, "4"));
  // The hook is handed the stored text "4" and reports "8", while a plain field gave its text back
  // unchanged.
  EXPECT_STREQ(f[3].getDataFn(&obj, "4"), "8");

  // Fields write through their offsets.
  const char* argv[] = {"17"};
  // The offset counts in bytes, hence the cast to char* before adding it. The 0 is the element
  // index and the 1 the number of arguments.
  Con::setData(f[1].type, reinterpret_cast<char*>(&obj) + f[1].offset, 0, 1, argv);
  EXPECT_EQ(obj.mCount, 17);

  // Inherited fields come first.
  const AbstractClassRep::FieldList& d = derived->getFieldList();
  ASSERT_EQ(d.size(), 7u);
  EXPECT_STREQ(d[0].pFieldname, "Base_Group_begingroup");
  EXPECT_STREQ(d[6].pFieldname, "extra");
  EXPECT_EQ(d[6].elementCount, 3);
  RegTestDerived dobj;
  // Element 2 is the last of three. The record's offset points at the start of the array, and the
  // type steps from there to the element.
  Con::setData(d[6].type, reinterpret_cast<char*>(&dobj) + d[6].offset, 2, 1, argv);
  EXPECT_EQ(dobj.mExtra[2], 17);

  // The derived list holds its own copies of the inherited records, so the result points into d;
  // index 2 follows the group opening and "count".
  EXPECT_EQ(derived->findField(StringTable::insert("scale")), &d[2]);
  EXPECT_EQ(derived->findField(StringTable::insert("noSuchField")), nullptr);
  EXPECT_EQ(dobj.findField(StringTable::insert("extra")), &d[6]);
}

TEST_F(Registration, FunctionsEnterTheirNamespacesInSourceOrder)
{
  // The group's opening marker, its functions and its closing marker, in the order they were written.
  Namespace* global = Namespace::global();
  std::string order;
  for (Namespace::Entry* e = global->mEntryList; e; e = e->mNext) {
    std::string name = e->mFunctionName;
    // rfind with position 0 can match only at the start, so this is a prefix test. It drops the
    // functions of other code, which share the global list.
    if (name.rfind("RegTestGroup_", 0) == 0 || name.rfind("regTest", 0) == 0) {
      order += (e->mType == Namespace::Entry::GroupMarker ? std::string("marker") : name) + " ";
    }
  }
  EXPECT_EQ(order, "marker regTestFirst regTestSecond marker ");

  Namespace::Entry* second = global->lookup(StringTable::insert("regTestSecond"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->mType, Namespace::Entry::IntCallbackType);
  EXPECT_EQ(second->mMinArgs, 1);
  EXPECT_EQ(second->mMaxArgs, 1);
  EXPECT_STREQ(second->mUsage, "()");
  EXPECT_FALSE(second->mToolOnly);
  // The integer result comes back as text, as for a call from script.
  EXPECT_STREQ(Con::executef(1, "regTestSecond"), "2");

  for (Namespace::Entry* e = global->mEntryList; e; e = e->mNext) {
    // 13 is the length of "RegTestGroup_", so only the prefix is compared and whatever follows it
    // in a marker's name is ignored.
    if (e->mType == Namespace::Entry::GroupMarker && !strncmp(e->mFunctionName, "RegTestGroup_", 13)) {
      EXPECT_STREQ(e->mUsage, "Functions of the registration test.");
    }
  }
}

TEST_F(Registration, EnumerateConsoleClasses)
{
  const char* withBase[] = {"enumerateConsoleClasses", "RegTestBase"};
  // The named class is part of its own answer, and names are separated by tabs.
  EXPECT_STREQ(Con::execute(2, withBase), "RegTestBase\tRegTestDerived");
  const char* leaf[] = {"enumerateConsoleClasses", "RegTestDerived"};
  EXPECT_STREQ(Con::execute(2, leaf), "RegTestDerived");
  const char* missing[] = {"enumerateConsoleClasses", "RegTestNoSuchClass"};
  // An unknown class gives an empty string, not the full list that a call without an argument
  // gives.
  EXPECT_STREQ(Con::execute(2, missing), "");

  const char* all[] = {"enumerateConsoleClasses"};
  std::string list = Con::execute(1, all);
  EXPECT_NE(list.find("RegTestBase\t"), std::string::npos);
  EXPECT_NE(list.find("RegTestbase"), std::string::npos);
  // Every record once.
  U32 records = 0;
  for (AbstractClassRep* r = AbstractClassRep::getClassList(); r; r = r->getNextClass()) records++;
  // Names have one tab fewer than their number, so tabs plus one must equal the count of records;
  // a duplicate or a dropped class would break this.
  EXPECT_EQ(U32(std::count(list.begin(), list.end(), '\t')) + 1, records);
}

TEST_F(Registration, NetworkedClassIdsFollowTypeAndName)
{
  for (U32 group = 0; group < NetClassGroupsCount; group++) {
    for (U32 type = 0; type < NetClassTypesCount; type++) {
      U32 count = AbstractClassRep::getNetClassCount(group, type);
      U32 bits = AbstractClassRep::getNetClassBitSize(group, type);
      // The width is the smallest that can hold count + 1 values: 3 classes need 2 bits (4 >= 4, 2
      // < 4), 4 classes need 3 (8 >= 5, 4 < 5). An empty table is left out, as bits - 1 would wrap
      // for a width of zero.
      if (count) {
        EXPECT_GE(1u << bits, count + 1);
        EXPECT_LT(1u << (bits - 1), count + 1);
      }
      for (U32 id = 0; id < count; id++) {
        AbstractClassRep* rep = AbstractClassRep::getClassAt(group, type, id);
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->getClassId(group), S32(id));
        EXPECT_EQ(rep->getClassType(), S32(type));
        // Id 0 has no predecessor. The comparison is strict, so it checks the order of names and
        // also that no name occurs twice.
        if (id) {
          EXPECT_LT(strcmp(AbstractClassRep::getClassAt(group, type, id - 1)->getClassName(), rep->getClassName()), 0);
        }
      }
      // The id one past the last gives null, and in an empty table that is id 0.
      EXPECT_EQ(AbstractClassRep::getClassAt(group, type, count), nullptr);
    }
  }
}

TEST_F(Registration, EveryRegisteredFunctionIsCallableByName)
{
  U32 byKind[5] = {0, 0, 0, 0, 0};
  U32 globals = 0, methods = 0, markers = 0;
  for (ConsoleRegistration* r = ConsoleRegistration::first; r; r = r->next) {
    // Group markers sit in the same list but have no function to call, so they are counted and
    // skipped before the callback check.
    if (r->group) {
      markers++;
      continue;
    }
    // The first callback pointer that is set picks the kind: 1 string, 2 int, 3 float, 4 void, 5
    // bool. 0 means none is set, and the assertion stops before kind - 1 would index byKind out of
    // range.
    S32 kind = r->sc ? 1 : r->ic ? 2 : r->fc ? 3 : r->vc ? 4 : r->bc ? 5 : 0;
    ASSERT_NE(kind, 0) << r->funcName;
    byKind[kind - 1]++;
    (r->className ? methods : globals)++;

    // className is null for a global function and is passed on as it is, so the lookup of null has
    // to lead to the namespace that holds those functions.
    Namespace::Entry* e = Con::lookupNamespace(r->className)->lookup(StringTable::insert(r->funcName));
    ASSERT_NE(e, nullptr) << (r->className ? r->className : "") << "::" << r->funcName;
    EXPECT_GT(e->mType, 0) << r->funcName;
  }
  Con::printf("%u console functions and methods (%u string, %u int, %u float, %u void, %u bool; %u global "
              "functions, %u methods) and %u group markers",
              globals + methods, byKind[0], byKind[1], byKind[2], byKind[3], byKind[4], globals, methods, markers);
  // A group adds an opening and a closing marker, so an odd total means that one of a pair is
  // absent.
  EXPECT_EQ(markers % 2, 0u);
}
