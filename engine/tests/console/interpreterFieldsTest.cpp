// Object fields read and written by scripts: the interpreter's quick paths for objects held by id and fields
// named without an index must give exactly what the plain step-by-step paths give.
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simFieldDictionary.h"
#include "console/simTestSupport.h"
#include "scriptPathsTestSupport.h"

#include <string>

/// A class with persistent fields: a plain number, a two-element array, a field whose set function refuses
/// "0", and a log of onStaticModified.
class FieldsProbe : public SimObject
{
  typedef SimObject Parent;

public:
  S32 count = 0;
  S32 pair[2] = {};
  S32 guarded = 1;
  static std::string sModified;

  DECLARE_CONOBJECT(FieldsProbe);
  static void initPersistFields()
  {
    Parent::initPersistFields();
    addField("count", TypeS32, Offset(count, FieldsProbe));
    addField("pair", TypeS32, Offset(pair, FieldsProbe), 2);
    addProtectedField("guarded", TypeS32, Offset(guarded, FieldsProbe), &setGuarded, &defaultProtectedGetFn);
  }
  void onStaticModified(const char* slotName, const char* value) override
  {
    sModified += std::string(slotName) + "=" + value + ";";
  }

private:
  static bool setGuarded(void*, const char* data) { return std::string(data) != "0"; }
};
IMPLEMENT_CONOBJECT(FieldsProbe);
std::string FieldsProbe::sModified;

namespace
{

class InterpreterFieldsTest : public ScriptPathsTest
{
};

// Values of every shape written to a dynamic field and read back as text, float and integer, from objects held
// by id in variables (the quick path) and by other texts (the plain one).
TEST_F(InterpreterFieldsTest, DynamicFieldValues)
{
  eval("function ifRound(%v) { %o = new ScriptObject(); %o.f = %v; %r = %o.f @ \"|\" @ (%o.f + 0) @ \"|\" @ (%o.f | 0);"
       "  %o.delete(); return %r; }"
       // the value written over an existing one of another length, and an empty value removing the field
       "function ifOver(%a, %b) { %o = new ScriptObject() { f = %a; }; %o.f = %b; %r = %o.f @ \"|\" @"
       "  %o.getDynamicFieldCount(); %o.delete(); return %r; }"
       // numbers written straight from integer and float results
       "function ifNumbers() { %o = new ScriptObject(); %r = \"\"; for (%i = -3; %i < 4; %i++) { %o.m = %i % 3;"
       "  %o.d = %i / 4; %o.n = -%i * 1000000; %r = %r @ %o.m @ \",\" @ %o.d @ \",\" @ %o.n @ \";\"; }"
       "  %o.delete(); return %r; }"
       // a field read and written in one statement, and the compound assignments
       "function ifSelf() { %o = new ScriptObject() { v = 1; }; for (%i = 0; %i < 5; %i++) %o.v = %o.v * 2 + %o.v;"
       "  %o.w += 2; %o.w *= 3; %o.w++; %o.s = %o.s @ \"ab\"; %o.s = %o.s @ %o.s;"
       "  %r = %o.v @ \"|\" @ %o.w @ \"|\" @ %o.s; %o.delete(); return %r; }");
  const Case cases[] = {
      {"return ifRound(7);", "7|7|7"},
      {"return ifRound(-12);", "-12|-12|-12"},
      {"return ifRound(2.5);", "2.5|2.5|2"},
      {"return ifRound(\"1e+06\");", "1e+06|1e+06|1"},
      {"return ifRound(\"-0\");", "-0|0|0"},
      {"return ifRound(\" 12abc\");", " 12abc|12|12"},
      {"return ifRound(\"abc\");", "abc|0|0"},
      {"return ifRound(\"\");", "|0|0"},
      {"return ifRound(\"123456789012345\");", "123456789012345|1.23457e+14|-2045911175"},
      {"return ifRound(\"1234567890123456\");", "1234567890123456|1.23457e+15|1015724736"},
      {"return ifOver(\"long value here\", 3);", "3|1"},
      {"return ifOver(3, \"a longer value than the first\");", "a longer value than the first|1"},
      {"return ifOver(\"x\", \"\");", "|0"},
      {"return ifOver(\"\", \"y\");", "y|1"},
      {"return ifNumbers();",
       "0,-0.75,3e+06;-2,-0.5,2e+06;-1,-0.25,1e+06;0,0,-0;1,0.25,-1e+06;2,0.5,-2e+06;0,0.75,-3e+06;"},
      {"return ifSelf();", "243|7|abab"},
  };
  expectOnBothPaths(cases, std::size(cases));
}

// Objects reached through ids held in variables, padded or suffixed id texts, names, missing and deleted
// objects, and an id whose object is deleted and registered again for another object between accesses.
TEST_F(InterpreterFieldsTest, ObjectsBehindTheIds)
{
  // `| 0` makes a variable hold the id as a number (as `new` does), the way the quick path takes objects
  eval("function ifHeld(%o, %byNumber) { if (%byNumber) %o = %o | 0; %o.v = 4; %r = %o.v; %o.w = %o.v + 1; return %r @ %o.w; }"
       "function ifText(%o) { %r = (\"00\" @ %o).v @ \"|\" @ (%o @ \" \").v @ \"|\"; (%o @ \"x\").v = 9;"
       "  return %r @ %o.v; }"
       "function ifLoop(%n) { %n = %n | 0; %r = \"\"; for (%i = 0; %i < 4; %i++) { %r = %r @ %n.v; %n.v = %i; } return %r; }"
       // the object of a held id goes away while the loop still uses the id
       "function ifGone() { %o = new ScriptObject() { v = 1; }; %r = \"\"; for (%i = 0; %i < 3; %i++) {"
       "  %r = %r @ %o.v @ \",\"; %o.v = %i + 5; if (%i == 1) %o.delete(); } return %r @ %o.v; }"
       // a loaded field left as the value a function ends with, after a float read and after a store
       "function ifEndRead(%o) { %a = %o.v + 1; }"
       "function ifEndReadN(%o) { %o = %o | 0; %a = %o.v + 1; }"
       "function ifEndStore(%o) { %o = %o | 0; %o.v = 6; }"
       "function ifEndStoreText(%o) { %o.w = 7; }"
       "function ifMissing() { %n = \"IfNoSuchObject\"; %n.v = 1; %r = %n.v @ \"|\" @ %n.v + 1; %n = \"\"; %n.v = 2;"
       "  return %r @ \"|\" @ %n.v; }"
       "function ifEnd() { %o = new ScriptObject() { v = 2; }; %r = (ifEndRead(%o) $= %o) @ (ifEndReadN(%o) $= %o) @ \"|\""
       "  @ ifEndStore(%o) @ ifEndStoreText(%o @ \"\") @ %o.w"
       "  @ \"|\" @ %o.v; %o.delete(); return %r; }");
  const Case cases[] = {
      {"$ifO = new ScriptObject(); $ifR = ifHeld($ifO, 1) @ ifHeld($ifO, 0); $ifO.delete(); return $ifR;", "4545"},
      {"$ifO = new ScriptObject(IfNamed); $ifR = ifHeld(IfNamed, 0); $ifO.delete(); return $ifR;", "45"},
      {"$ifO = new ScriptObject() { v = 3; }; $ifR = ifText($ifO); $ifO.delete(); return $ifR;", "3||9"},
      {"$ifO = new ScriptObject() { v = 3; }; $ifR = ifLoop($ifO); $ifO.delete(); return $ifR;", "3012"},
      {"return ifLoop(-1) @ ifLoop(0) @ ifLoop(999999);", ""},
      {"return ifGone();", "1,5,,"},
      {"return ifEnd();", "11|677|6"},
      {"return ifMissing();", "|1|"},
  };
  expectOnBothPaths(cases, std::size(cases));

  // An id freed and given to another object between two accesses from the same places.
  eval("function ifById(%id, %v) { %n = %id | 0; %r = %n.v; %n.v = %v; return %r @ \"|\" @ %n.v; }");
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    SimObject* first = make();
    const SimObjectId id = first->getId();
    const std::string idText = std::to_string(id);
    first->setDataField(StringTable::insert("v"), nullptr, "first");
    EXPECT_EQ(call("ifById", idText.c_str(), "1"), "first|1");
    first->deleteObject();
    EXPECT_EQ(call("ifById", idText.c_str(), "2"), "|");
    SimObject* second = new SimObject;
    ASSERT_TRUE(second->registerObject(id));
    second->setDataField(StringTable::insert("v"), nullptr, "second");
    EXPECT_EQ(call("ifById", idText.c_str(), "3"), "second|3") << (fast ? "fast" : "plain");
    EXPECT_STREQ(second->getDataField(StringTable::insert("v"), nullptr), "3");
    second->deleteObject();
  }
  gScriptFastPaths = true;
}

// Objects reached by name from the same places in the code while objects are renamed, deleted, replaced by
// others of the same name, and while more names are in use than are remembered; names that are paths, that
// differ only in case, that reach the length limit of the remembered names, and method calls on named objects.
TEST_F(InterpreterFieldsTest, ObjectsByName)
{
  eval("function ifNamed() { return IfNa.v @ \",\" @ IfNb.v; }"
       "function ifNamedSet(%v) { IfNa.v = %v; IfNb.v = %v + 1; return IfNa.getId() $= IfNa; }"
       "function ifRename() { %a = new ScriptObject(IfNa) { v = 1; }; %b = new ScriptObject(IfNb) { v = 2; };"
       "  %r = ifNamed() @ \"|\"; %a.setName(\"IfNc\"); %r = %r @ ifNamed() @ \"|\"; %b.setName(\"IfNa\");"
       "  %r = %r @ ifNamed() @ ifNamedSet(5) @ \"|\" @ %b.v @ %a.v @ \"|\"; %b.delete();"
       "  %c = new ScriptObject(IfNa) { v = 7; }; %r = %r @ ifNamed() @ \"|\"; %c.delete(); %r = %r @ ifNamed();"
       "  %a.delete(); return %r; }"
       // more names than remembered, each read and written from one place
       "function ifMany() { for (%i = 0; %i < 12; %i++) new ScriptObject(\"IfMany\" @ %i) { v = %i; };"
       "  %r = 0; for (%k = 0; %k < 3; %k++) for (%i = 0; %i < 12; %i++) { %n = \"IfMany\" @ %i; %r = %r + %n.v;"
       "  %n.v = %n.v + 1; } for (%i = 0; %i < 12; %i++) (\"IfMany\" @ %i).delete(); return %r; }"
       "function ifNameShapes() { %g = new SimGroup(IfGroup); %o = new ScriptObject(IfChild) { v = 3; }; %g.add(%o);"
       "  %long = new ScriptObject(IfAbcdefghijklmnopqrstuvwxyz123) { v = 31; };"
       "  %longer = new ScriptObject(IfAbcdefghijklmnopqrstuvwxyz1234) { v = 32; };"
       "  %r = IFCHILD.v @ ifchild.v @ \"/IfGroup/IfChild\".v @ \"IfGroup/IfChild\".v @ \"|\""
       "  @ IfAbcdefghijklmnopqrstuvwxyz123.v @ IfAbcdefghijklmnopqrstuvwxyz1234.v @ \"|\" @ (\"IfChild \").v"
       "  @ \"|\" @ IfChild.getName() @ IfGroup.getCount(); %g.delete(); %long.delete(); %longer.delete();"
       "  return %r @ \"|\" @ IfChild.v @ isObject(IfChild); }");
  const Case cases[] = {
      {"return ifRename();", "1,2|,2|2,0|51|7,|,"},
      {"return ifMany();", "234"},
      {"return ifNameShapes();", "3333|3132||IfChild1|0"},
  };
  expectOnBothPaths(cases, std::size(cases));
}

// Fields with an index, fields added and removed between accesses of one place in the code, and components of
// values (%v.x) and of fields (%o.pos.y).
TEST_F(InterpreterFieldsTest, IndexesChangingFieldsAndComponents)
{
  eval("function ifArray() { %o = new ScriptObject(); for (%i = 0; %i < 3; %i++) %o.a[%i] = %i * 10;"
       "  %o.a[1, 2] = \"x\"; %r = %o.a0 @ \"|\" @ %o.a[1] @ \"|\" @ %o.a2 @ \"|\" @ %o.a[\"1_2\"] @ %o.a1_2 @ \"|\" @ %o.a;"
       "  %o.delete(); return %r; }"
       // each round adds fields (chains of the field table grow) and removes the one read, at the same places
       "function ifChurn() { %o = new ScriptObject(); %r = \"\"; for (%i = 0; %i < 30; %i++) {"
       "  %o.v = %i; %o.setFieldValue(\"extra\" @ %i, %i); %r = %r @ %o.v; %o.v = \"\"; %r = %r @ %o.v @ \",\";"
       "  if (%i % 2) %o.setFieldValue(\"extra\" @ (%i - 1), \"\"); }"
       "  %r = %r @ %o.getDynamicFieldCount(); %o.delete(); return %r; }"
       // indexes at and over the length of the remembered ones, names sharing an index, indexes differing only in
       // case (one field), and more indexes in a loop than are remembered
       "function ifArrayKeys() { %o = new ScriptObject(); %long = \"abcdefghijklmno\"; %longer = %long @ \"p\";"
       "  for (%k = 0; %k < 2; %k++) { %o.a[%long] = 1 + %k; %o.a[%longer] = 2 + %k; %o.b[%long] = 3 + %k;"
       "  %o.c[\"X\"] = 4 + %k; %r = %r @ %o.a[%long] @ %o.a[%longer] @ %o.b[%long] @ %o.c[\"x\"] @ %o.cX @ \",\";"
       "  for (%i = 0; %i < 20; %i++) %o.d[%i] = %i + %k; %s = 0; for (%i = 0; %i < 20; %i++) %s += %o.d[%i];"
       "  %r = %r @ %s @ \",\"; } %r = %r @ %o.getDynamicFieldCount() @ %o.aabcdefghijklmnop;"
       // indexes longer than the index buffer are cut to the same length either way
       "  for (%i = 0; %i < 30; %i++) %big = %big @ \"0123456789\"; %o.e[%big] = 5;"
       "  %r = %r @ \"|\" @ %o.e[%big @ \"x\"]; %o.delete(); return %r; }"
       "function ifComponents() { %v = \"1 2 3\"; %r = %v.x @ %v.y @ %v.z; %v.y = 7; %r = %r @ \"|\" @ %v;"
       "  %o = new ScriptObject() { pos = \"4 5 6\"; }; %r = %r @ \"|\" @ %o.pos.y @ %o.pos.z; %o.pos.x = 8;"
       "  %o.pos.z = %o.pos.x + 1; %o.p[2] = \"1 1\"; %o.p[2].y = 3; %r = %r @ \"|\" @ %o.pos @ \"|\" @ %o.p2;"
       // the same through the object's id held as text
       "  %t = %o @ \"\"; %t.pos.y = %t.pos.z * 2; %r = %r @ \"|\" @ %t.pos.y @ %t.pos;"
       "  %o.delete(); return %r; }");
  std::string churn;
  for (int i = 0; i < 30; i++)
    churn += std::to_string(i) + ",";
  churn += "15";
  const Case cases[] = {
      {"return ifArray();", "0|10|20|xx|"},
      {"return ifChurn();", churn.c_str()},
      {"return ifArrayKeys();", "12344,190,23455,210,243|5"},
      {"return ifComponents();", "123|1 7 3|56|8 5 9|1 3|188 18 9"},
  };
  expectOnBothPaths(cases, std::size(cases));
}

// A name that is a persistent field of one class and a dynamic field of another, met by the same places in the
// code; persistent fields keep their types, set functions, indexes and modification reports.
TEST_F(InterpreterFieldsTest, PersistentAndDynamicFieldsOfOneName)
{
  eval("function ifBoth(%a, %b) { %r = \"\"; for (%i = 0; %i < 3; %i++) { %o = %i % 2 ? %b : %a;"
       "  %o = %o | 0; %o.count = %i + 0.75; %o.pair[1] = %i; %o.guarded = %i; %r = %r @ %o.count @ \",\" @ %o.pair1 @ \",\""
       "  @ %o.pair[1] @ \",\" @ %o.guarded @ \",\" @ (%o.count + 1) @ \";\"; } return %r; }");
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    FieldsProbe::sModified.clear();
    FieldsProbe* probe = make<FieldsProbe>();
    SimObject* plain = make();
    const std::string script = "return ifBoth(" + std::to_string(probe->getId()) + ", " +
                               std::to_string(plain->getId()) + ");";
    // the probe takes the integer part, keeps its guarded value when the set function refuses "0", and has
    // no field "pair1"; the plain object keeps every text as it was written
    EXPECT_EQ(eval(script.c_str()), "0,,0,1,1;1.75,1,1,1,2.75;2,,2,2,3;") << (fast ? "fast" : "plain");
    EXPECT_EQ(FieldsProbe::sModified, "count=0.75;pair=0;guarded=0;count=2.75;pair=2;guarded=2;");
    EXPECT_EQ(probe->count, 2);
    EXPECT_EQ(probe->pair[1], 2);
    EXPECT_EQ(probe->getFieldDictionary() ? probe->getFieldDictionary()->getNumFields() : 0, 0u);
    probe->deleteObject();
    plain->deleteObject();
  }
  gScriptFastPaths = true;
}

// Objects that refuse dynamic or persistent fields by name, switched between accesses from the same places: a
// dynamic field made while persistent ones were refused must not hide the persistent field of its name later,
// nor must one copied from an object of another class.
TEST_F(InterpreterFieldsTest, ObjectsSwitchingWhichFieldsTheyTake)
{
  eval("function ifSet(%o, %c) { %o = %o | 0; %o.v = 5; %o.count = %c; return %o.v @ \"|\" @ %o.count; }");
  const StringTableEntry count = StringTable::insert("count");
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    const char* mode = fast ? "fast" : "plain";
    FieldsProbe* probe = make<FieldsProbe>();
    const std::string id = std::to_string(probe->getId());
    probe->setModDynamicFields(false);
    EXPECT_EQ(call("ifSet", id.c_str(), "3"), "|3") << mode;
    probe->setModStaticFields(false);
    probe->setModDynamicFields(true);
    EXPECT_EQ(call("ifSet", id.c_str(), "4"), "5|4") << mode;
    EXPECT_EQ(probe->count, 3);
    probe->setModStaticFields(true);
    EXPECT_EQ(call("ifSet", id.c_str(), "6"), "5|6") << mode;
    EXPECT_EQ(probe->count, 6);
    EXPECT_STREQ(probe->getFieldDictionary()->getFieldValue(count), "4");

    SimObject* plain = make();
    plain->setDataField(count, nullptr, "11");
    FieldsProbe* copy = make<FieldsProbe>();
    copy->assignDynamicFieldsFrom(plain);
    EXPECT_EQ(call("ifSet", std::to_string(copy->getId()).c_str(), "12"), "5|12") << mode;
    EXPECT_EQ(copy->count, 12);
    EXPECT_EQ(call("ifSet", std::to_string(plain->getId()).c_str(), "13"), "5|13") << mode;
    probe->deleteObject();
    plain->deleteObject();
    copy->deleteObject();
  }
  gScriptFastPaths = true;
}

// A field stored as a whole number keeps the number beside its text: read back as a number, an integer or a
// text it gives what its text gives, also once the text was changed by other routes (setFieldValue with a text
// of the same length, a removal, a longer value) or copied to another field.
TEST_F(InterpreterFieldsTest, NumbersKeptBesideFieldTexts)
{
  eval("function ifNote(%v) { %o = new ScriptObject(); %o.n = %v * 1; %r = (%o.n + 0.5) @ \"|\" @ (%o.n | 0) @ \"|\""
       "  @ (%o.n >> 1) @ \"|\" @ %o.n; %o.delete(); return %r; }"
       "function ifNoteThen(%v, %how) { %o = new ScriptObject(); %o.n = %v * 1; %o.m = %o.n; %a = %o.n + 0;"
       "  if (%how $= \"set\") %o.setFieldValue(\"n\", \"8\");"
       "  else if (%how $= \"remove\") %o.n = \"\";"
       "  else if (%how $= \"long\") %o.n = \"12345678901234567890\";"
       "  else if (%how $= \"text\") %o.n = %v @ \"x\";"
       "  %r = %a @ \"|\" @ (%o.n + 0) @ \"|\" @ (%o.n | 0) @ \"|\" @ %o.n @ \"|\" @ (%o.m + 1);"
       "  %o.delete(); return %r; }");
  const Case cases[] = {
      {"return ifNote(7);", "7.5|7|3|7"},
      {"return ifNote(-1);", "-0.5|-1|2147483647|-1"},
      {"return ifNote(0);", "0.5|0|0|0"},
      {"return ifNote(999999);", "1e+06|999999|499999|999999"},
      {"return ifNote(-999999);", "-999998|-999999|2146983648|-999999"},
      {"return ifNote(1000000);", "1e+06|1|0|1e+06"},
      {"return ifNote(\"-0\");", "0.5|0|0|-0"},
      {"return ifNote(2.5);", "3|2|1|2.5"},
      {"return ifNoteThen(7, \"set\");", "7|8|8|8|8"},
      {"return ifNoteThen(7, \"remove\");", "7|0|0||8"},
      {"return ifNoteThen(7, \"long\");", "7|1.23457e+19|-1|12345678901234567890|8"},
      {"return ifNoteThen(7, \"text\");", "7|7|7|7x|8"},
      {"return ifNoteThen(-42, \"set\");", "-42|8|8|8|-41"},
  };
  expectOnBothPaths(cases, std::size(cases));
}

} // namespace
