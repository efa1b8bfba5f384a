// Variables, namespaces, packages and class links.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTestSupport.h"
#include "console/consoleTypes.h"

using ConsoleTest::Capture;

namespace {

// Drives the console's variables, tab completion, namespaces and packages and checks what comes
// back. Three callbacks with fixed return texts serve as function bodies, so the text a call
// yields tells which definition the lookup picked. Variables are reached through Con, through
// gEvalState's dictionaries and frames, or in a dictionary local to the test. The fixture resets
// nothing between tests, so they use distinct names and take down the frames and packages they put
// up.
const char* nsFirst(SimObject*, S32, const char**) { return "first"; }
const char* nsSecond(SimObject*, S32, const char**) { return "second"; }
const char* nsThird(SimObject*, S32, const char**) { return "third"; }

StringTableEntry ste(const char* s) { return StringTable::insert(s); }

// Calls name through the namespace like the interpreter does and returns the result text.
std::string callIn(Namespace* ns, const char* name)
{
  Namespace::Entry* e = ns->lookup(ste(name));
  if (!e) return "<none>";
  const char* argv[] = {name};
  return e->execute(1, argv, &gEvalState);
}

class ConsoleVariables : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConsoleTest::ensureConsole(); }
};

} // namespace

TEST_F(ConsoleVariables, SetAndGetWithConversions)
{
  // Each form is read from the text by its own rule. "1e3" is 1 as an integer, because that
  // reading stops at the e, but 1000 as a float. "0.5" is integer 0 yet true, so the bool does not
  // come from the integer. Integers out of range clamp to the S32 limits.
  struct Case
  {
    const char* value;
    S32 asInt;
    F32 asFloat;
    bool asBool;
  } cases[] = {
      {"42", 42, 42.0f, true},    {"-7.9", -7, -7.9f, true},  {"0", 0, 0.0f, false},
      {"true", 0, 0.0f, true},    {"TRUE", 0, 0.0f, true},    {"abc", 0, 0.0f, false},
      {"0.5", 0, 0.5f, true},     {"1e3", 1, 1000.0f, true},  {"99999999999", S32_MAX, 1e11f, true},
      {"-99999999999", S32_MIN, -1e11f, true},
  };
  for (const Case& c : cases) {
    // Set without the leading $ and read back with it: both spellings name the same global.
    Con::setVariable("conTestVar", c.value);
    EXPECT_STREQ(Con::getVariable("$conTestVar"), c.value);
    // The default 123 matches no expected value, so a getter that wrongly fell back to it would be
    // noticed.
    EXPECT_EQ(Con::getIntVariable("conTestVar", 123), c.asInt) << c.value;
    EXPECT_FLOAT_EQ(Con::getFloatVariable("conTestVar", 123.0f), c.asFloat) << c.value;
    EXPECT_EQ(Con::getBoolVariable("conTestVar", false), c.asBool) << c.value;
  }
  // From here the getters return the caller's default, 123 and true, not a converted 0 and false.
  Con::setVariable("conTestVar", "");
  EXPECT_EQ(Con::getIntVariable("conTestVar", 123), 123);
  EXPECT_EQ(Con::getBoolVariable("conTestVar", true), true);
  EXPECT_STREQ(Con::getVariable("conTestUndefinedVariable"), "");

  Con::setIntVariable("conTestInt", -5);
  Con::setFloatVariable("conTestFloat", 0.125f);
  Con::setBoolVariable("conTestBool", true);
  EXPECT_STREQ(Con::getVariable("conTestInt"), "-5");
  EXPECT_STREQ(Con::getVariable("conTestFloat"), "0.125");
  EXPECT_STREQ(Con::getVariable("conTestBool"), "1");
}

TEST_F(ConsoleVariables, EntryValueCaches)
{
  // A dictionary of the test's own keeps the entry out of the shared globals.
  VariableDictionary dict;
  dict.setState(&gEvalState);
  VariableDictionary::Entry* e = dict.add(ste("%cache"));

  std::string longNumber(300, '7');
  // A text of 300 digits reads as 0 in both numeric forms, not as a clamped maximum, while the
  // text itself comes back whole.
  e->setStringValue(longNumber.c_str());
  EXPECT_EQ(e->getIntValue(), 0);
  EXPECT_EQ(e->getFloatValue(), 0.0f);
  EXPECT_EQ(std::string(e->getStringValue()), longNumber);

  // Setting one form must refresh the others; a stale cache would still show the 300 digits here.
  e->setIntValue(12);
  EXPECT_STREQ(e->getStringValue(), "12");
  EXPECT_EQ(e->getFloatValue(), 12.0f);

  e->setFloatValue(2.75f);
  EXPECT_STREQ(e->getStringValue(), "2.75");
  EXPECT_EQ(e->getIntValue(), 2);

  // Float to integer conversions are defined for every value.
  struct Case
  {
    // A plain C++ cast of NaN or of an out-of-range float to an integer is undefined, so the entry
    // has to handle those itself: NaN gives 0, large values clamp, and -2.9 is cut towards zero to
    // -2, not floored to -3.
    F32 in;
    S32 out;
  } cases[] = {
      {std::numeric_limits<F32>::quiet_NaN(), 0}, {std::numeric_limits<F32>::infinity(), S32_MAX},
      {-std::numeric_limits<F32>::infinity(), S32_MIN}, {3e9f, S32_MAX}, {-3e9f, S32_MIN}, {-2.9f, -2},
  };
  for (const Case& c : cases) {
    e->setFloatValue(c.in);
    EXPECT_EQ(e->getIntValue(), c.out) << c.in;
  }

  // A value set from its own text survives.
  e->setStringValue("self");
  // The argument may point into the entry's own storage, so the setter must not free or overwrite
  // that before it has taken the text.
  e->setStringValue(e->getStringValue());
  EXPECT_STREQ(e->getStringValue(), "self");
}

TEST_F(ConsoleVariables, TableGrowsFourFold)
{
  VariableDictionary dict;
  dict.setState(&gEvalState);
  EXPECT_EQ(dict.hashTable->size, 15);
  // Thirty entries in 15 buckets is a load of exactly two per bucket, which does not yet trigger
  // growth.
  for (int i = 0; i < 30; i++) dict.setVariable(ste(("%grow" + std::to_string(i)).c_str()), "x");
  EXPECT_EQ(dict.hashTable->size, 15);
  // The 31st entry passes twice the bucket count, and the table grows to 15 * 4 - 1 = 59.
  dict.setVariable(ste("%grow30"), "x");
  EXPECT_EQ(dict.hashTable->size, 59);
  // Growth moves the entries to new buckets, so every name is looked up again to show that none
  // was lost.
  for (int i = 0; i < 31; i++) EXPECT_STREQ(dict.getVariable(ste(("%grow" + std::to_string(i)).c_str())), "x");

  dict.remove(dict.lookup(ste("%grow3")));
  EXPECT_EQ(dict.lookup(ste("%grow3")), nullptr);
  EXPECT_EQ(dict.hashTable->count, 30);
  // Reset goes back to the initial 15 buckets as well as dropping the 30 entries left.
  dict.reset();
  EXPECT_EQ(dict.hashTable->size, 15);
  EXPECT_EQ(dict.hashTable->count, 0);
}

TEST_F(ConsoleVariables, BoundNativeValues)
{
  // Static because the bindings are not removed at the end: the console keeps these addresses
  // after the test returns.
  static S32 boundInt = 3;
  static F32 boundFloat = 1.5f;
  static bool boundBool = false;
  Con::addVariable("conTestBoundInt", TypeS32, &boundInt);
  Con::addVariable("$conTestBoundFloat", TypeF32, &boundFloat);
  Con::addVariable("conTestBoundBool", TypeBool, &boundBool);

  EXPECT_STREQ(Con::getVariable("conTestBoundInt"), "3");
  Con::setVariable("conTestBoundInt", "77");
  EXPECT_EQ(boundInt, 77);
  Con::setVariable("conTestBoundFloat", "-0.5");
  EXPECT_EQ(boundFloat, -0.5f);
  Con::setVariable("conTestBoundBool", "TRUE");
  EXPECT_TRUE(boundBool);

  // The dictionary is searched directly here, so the name needs its $.
  VariableDictionary::Entry* e = gEvalState.globalVars.lookup(ste("$conTestBoundInt"));
  ASSERT_NE(e, nullptr);
  e->setIntValue(-9);
  EXPECT_EQ(boundInt, -9);
  // The native S32 is the real store: 6.5 is cut to 6 on the way in, and the float read back is
  // 6.0, not the value that was set.
  e->setFloatValue(6.5f);
  EXPECT_EQ(boundInt, 6);
  EXPECT_EQ(e->getFloatValue(), 6.0f);
}

TEST_F(ConsoleVariables, LocalVariablesLiveInTheInnermostFrame)
{
  Con::setLocalVariable("noFrame", "dropped"); // no frame: nothing happens
  EXPECT_STREQ(Con::getLocalVariable("noFrame"), "");

  gEvalState.pushFrame(ste("outer"), nullptr);
  Con::setLocalVariable("x", "outer");
  // Index 0 is the outer frame only because the stack was empty when the test began.
  gEvalState.pushFrameRef(0); // shares the outer frame's variables
  EXPECT_STREQ(Con::getLocalVariable("%x"), "outer");
  Con::setLocalVariable("y", "shared");
  gEvalState.popFrame();
  // The variable was written through the shared frame but belongs to the outer one, so it outlives
  // the pop.
  EXPECT_STREQ(Con::getLocalVariable("y"), "shared");
  gEvalState.pushFrame(ste("inner"), nullptr);
  // An ordinary frame starts with its own variables and does not see its caller's.
  EXPECT_STREQ(Con::getLocalVariable("x"), "");
  gEvalState.popFrame();
  gEvalState.popFrame();
  EXPECT_EQ(gEvalState.stack.size(), 0u);
}

TEST_F(ConsoleVariables, UndefinedVariableWarning)
{
  Capture cap;
  Con::getVariable("conTestNeverSet1");
  EXPECT_EQ(cap.get().size(), 0u);
  Con::setBoolVariable("Con::warnUndefinedVariables", true);
  Con::getVariable("conTestNeverSet2");
  // Switched off before the assertions, since a failing ASSERT leaves the test at once and would
  // leave the setting on for later tests.
  Con::setBoolVariable("Con::warnUndefinedVariables", false);
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text, " *** Accessed undefined variable '$conTestNeverSet2'");
}

TEST_F(ConsoleVariables, DottedNameWithoutObjectIsEmpty)
{
  EXPECT_STREQ(Con::getVariable("conTestNoObject.field"), "");
  EXPECT_STREQ(Con::getVariable("conTestNoObject."), "");
}

TEST_F(ConsoleVariables, TabCompletesVariablesAndFunctions)
{
  Con::setVariable("conTabAlpha", "1");
  Con::setVariable("conTabBeta", "1");
  Con::setVariable("conTabGamma", "1");

  char buf[256] = "$conTab";
  // The 7 is the cursor position, the length of "$conTab"; the return value is the new position,
  // 12 after "$conTabAlpha".
  U32 pos = Con::tabComplete(buf, 7, sizeof(buf), true);
  EXPECT_STREQ(buf, "$conTabAlpha");
  EXPECT_EQ(pos, 12u);
  // The buffer now holds "$conTabAlpha", which is no prefix of "$conTabBeta", so the completer
  // must remember the original base between calls.
  pos = Con::tabComplete(buf, pos, sizeof(buf), true);
  EXPECT_STREQ(buf, "$conTabBeta");
  pos = Con::tabComplete(buf, pos, sizeof(buf), true);
  EXPECT_STREQ(buf, "$conTabGamma");
  pos = Con::tabComplete(buf, pos, sizeof(buf), true); // stays on the last one
  EXPECT_STREQ(buf, "$conTabGamma");
  pos = Con::tabComplete(buf, pos, sizeof(buf), false);
  EXPECT_STREQ(buf, "$conTabBeta");

  // Backward from the bare base goes to the greatest candidate.
  char back[256] = "x = $conTab";
  // Only the word at the cursor is completed; the "x = " before it stays.
  Con::tabComplete(back, 11, sizeof(back), false);
  EXPECT_STREQ(back, "x = $conTabGamma");

  char empty[8] = "";
  EXPECT_EQ(Con::tabComplete(empty, 0, sizeof(empty), true), 0u);

  Namespace* global = Namespace::global();
  // Registered in reverse order, so getting A first shows that candidates are chosen by name, not
  // by age.
  global->addCommand(ste("conTabFuncB"), nsFirst, "", 0, 0);
  global->addCommand(ste("conTabFuncA"), nsFirst, "", 0, 0);
  char fn[256] = "conTabF";
  Con::tabComplete(fn, 7, sizeof(fn), true);
  EXPECT_STREQ(fn, "conTabFuncA");

  // The result is cut to the room given.
  char small[256] = "$conTabG";
  // The room includes the terminator: 10 leaves 9 characters, "$conTabGa".
  Con::tabComplete(small, 8, 10, true);
  EXPECT_STREQ(small, "$conTabGa");
}

// ---- Namespaces --------------------------------------------------------------------------------------------------

TEST_F(ConsoleVariables, LookupThroughParentsAndEmptyNamespaces)
{
  Namespace* base = Con::lookupNamespace("NsTestBase");
  Namespace* mid = Con::lookupNamespace("NsTestMid");
  Namespace* leaf = Con::lookupNamespace("NsTestLeaf");
  base->addCommand(ste("who"), nsFirst, "", 0, 0);
  base->addCommand(ste("onlyBase"), nsThird, "", 0, 0);
  leaf->addCommand(ste("who"), nsSecond, "", 0, 0);
  // The parent comes first and the child second.
  EXPECT_TRUE(Con::linkNamespaces("NsTestBase", "NsTestMid"));
  EXPECT_TRUE(Con::linkNamespaces("NsTestMid", "NsTestLeaf"));

  EXPECT_EQ(callIn(leaf, "who"), "second");
  EXPECT_EQ(callIn(leaf, "onlyBase"), "third");
  EXPECT_EQ(callIn(mid, "who"), "first"); // no entries of its own: the parent's table
  EXPECT_EQ(callIn(mid, "nothing"), "<none>");
  EXPECT_EQ(leaf->lookupRecursive(ste("onlyBase")), base->lookup(ste("onlyBase")));

  Vector<Namespace::Entry*> list;
  leaf->getEntryList(&list);
  // Two entries, not three: the leaf's "who" hides the base's. The list is in name order, so
  // "onlyBase" precedes "who".
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0]->mFunctionName, "onlyBase");
  EXPECT_EQ(list[1]->cb.mStringCallbackFunc, &nsSecond);

  // Redefining replaces the entry in place; the cached table is rebuilt.
  base->addCommand(ste("who"), nsThird, "", 0, 0);
  EXPECT_EQ(callIn(mid, "who"), "third");
}

TEST_F(ConsoleVariables, ClassLinksRefuseASecondParent)
{
  Namespace* a = Con::lookupNamespace("NsLinkA");
  Namespace* b = Con::lookupNamespace("NsLinkB");
  Namespace* child = Con::lookupNamespace("NsLinkChild");

  EXPECT_TRUE(Con::classLinkNamespaces(a, child));
  // Linking again to the same parent succeeds and is counted, which the unlinks below rely on.
  EXPECT_TRUE(Con::classLinkNamespaces(a, child));
  Capture cap;
  EXPECT_FALSE(Con::classLinkNamespaces(b, child));
  EXPECT_EQ(child->mParent, a);
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text, "Error: cannot change namespace parent linkage of NsLinkChild from NsLinkA to NsLinkB.");

  cap.clear();
  // A refused unlink must not use up one of the two links counted above.
  EXPECT_FALSE(Con::unlinkNamespaces("NsLinkB", "NsLinkChild"));
  EXPECT_EQ(cap.get()[0].text,
            "Namespace::unlinkClass - cannot unlink namespace parent linkage for NsLinkChild for NsLinkA.");

  // Two links need two unlinks.
  EXPECT_TRUE(Con::unlinkNamespaces("NsLinkA", "NsLinkChild"));
  EXPECT_EQ(child->mParent, a);
  EXPECT_TRUE(Con::unlinkNamespaces("NsLinkA", "NsLinkChild"));
  EXPECT_EQ(child->mParent, nullptr);

  EXPECT_FALSE(Con::classLinkNamespaces(nullptr, child));
  EXPECT_EQ(Con::lookupNamespace(nullptr), Namespace::global());
  // Namespace names fold case.
  EXPECT_EQ(Con::lookupNamespace("nslinka"), a);
}

TEST_F(ConsoleVariables, PackagesSwapDefinitionsInAndOut)
{
  Namespace* global = Namespace::global();
  StringTableEntry pkgA = ste("NsPkgA");
  StringTableEntry pkgB = ste("NsPkgB");
  global->addCommand(ste("pkgFn"), nsFirst, "", 0, 0);
  // A null name with a package gives that package's version of the global namespace. Adding to it
  // changes nothing in the global one until the package is activated.
  Namespace::find(nullptr, pkgA)->addCommand(ste("pkgFn"), nsSecond, "", 0, 0);
  Namespace::find(nullptr, pkgB)->addCommand(ste("pkgFn"), nsThird, "", 0, 0);
  EXPECT_TRUE(Namespace::isPackage(pkgA));
  EXPECT_FALSE(Namespace::isPackage(ste("NsPkgNone")));

  // Counts are compared with this base, so packages already active do not matter.
  U32 base = Namespace::getActivePackageCount();
  EXPECT_EQ(callIn(global, "pkgFn"), "first");

  Namespace::activatePackage(pkgA);
  EXPECT_EQ(callIn(global, "pkgFn"), "second");
  // The replaced definition stays reachable through the parent.
  ASSERT_NE(global->mParent, nullptr);
  EXPECT_EQ(callIn(global->mParent, "pkgFn"), "first");

  Namespace::activatePackage(pkgA); // again: nothing changes
  EXPECT_EQ(Namespace::getActivePackageCount(), base + 1);

  Namespace::activatePackage(pkgB);
  EXPECT_EQ(callIn(global, "pkgFn"), "third");

  // Deactivating A deactivates B, which came after it.
  Namespace::deactivatePackage(pkgA);
  EXPECT_EQ(Namespace::getActivePackageCount(), base);
  EXPECT_EQ(callIn(global, "pkgFn"), "first");
  EXPECT_EQ(global->mParent, nullptr);

  Namespace::activatePackage(pkgA);
  // Only A returns; B, taken down along with it, stays inactive.
  EXPECT_EQ(Namespace::getActivePackageCount(), base + 1);
  EXPECT_EQ(callIn(global, "pkgFn"), "second");

  // A definition made while packages are unlinked enters the unswapped records.
  Namespace::unlinkPackages();
  EXPECT_EQ(callIn(global, "pkgFn"), "first");
  global->addCommand(ste("pkgFn2"), nsFirst, "", 0, 0);
  Namespace::relinkPackages();
  EXPECT_EQ(callIn(global, "pkgFn"), "second");
  EXPECT_EQ(callIn(global, "pkgFn2"), "first");

  Namespace::deactivatePackage(pkgA);
  Namespace::deactivatePackage(ste("NsPkgNotActive"));
  EXPECT_EQ(Namespace::getActivePackageCount(), base);
}

TEST_F(ConsoleVariables, PackageLimit)
{
  U32 base = Namespace::getActivePackageCount();
  // Activation takes a slot even though these packages define no functions.
  for (U32 i = base; i < Namespace::MaxActivePackages; i++)
    Namespace::activatePackage(ste(("NsLimitPkg" + std::to_string(i)).c_str()));
  EXPECT_EQ(Namespace::getActivePackageCount(), U32(Namespace::MaxActivePackages));
  Capture cap;
  Namespace::activatePackage(ste("NsLimitPkgOneTooMany"));
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].level, 0);
  EXPECT_EQ(cap.get()[0].text, "ActivatePackage(NsLimitPkgOneTooMany) failed - Max package limit reached: 512");
  // Index base is the first package activated here. Deactivating it also takes down all that came
  // after, so one call empties every slot this test filled.
  Namespace::deactivatePackage(Namespace::getActivePackage(base));
  EXPECT_EQ(Namespace::getActivePackageCount(), base);
}

TEST_F(ConsoleVariables, GroupMarkersGetCounterSuffixes)
{
  Namespace* ns = Con::lookupNamespace("NsGroupTest");
  ns->markGroup("Tools", "Tool functions.");
  // With no usage text given, the second marker takes over the first one's, as the loop below
  // checks.
  ns->markGroup("Tools", nullptr);
  Vector<Namespace::Entry*> list;
  ns->getEntryList(&list);
  ASSERT_EQ(list.size(), 2u);
  std::string first = list[0]->mFunctionName, second = list[1]->mFunctionName;
  ASSERT_EQ(first.rfind("Tools_", 0), 0u);
  ASSERT_EQ(second.rfind("Tools_", 0), 0u);
  // Only the difference is checked, because the counter's starting value is not known here;
  // substr(6) skips "Tools_".
  EXPECT_EQ(std::stoul(second.substr(6)), std::stoul(first.substr(6)) + 1);
  for (Namespace::Entry* e : list) {
    EXPECT_EQ(e->mType, Namespace::Entry::GroupMarker);
    EXPECT_STREQ(e->mUsage, "Tool functions.");
    EXPECT_EQ(e->mMinArgs, -1);
    EXPECT_EQ(e->mMaxArgs, -2);
  }
}
