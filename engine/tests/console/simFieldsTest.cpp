#include "console/consoleTypes.h"
#include "console/simFieldDictionary.h"
#include "simTestSupport.h"

#include <cstring>
#include <string>

/// A class with persistent fields of one and several elements, a refusing set function and a log of
/// onStaticModified.
class FieldHolder : public SimObject
{
  typedef SimObject Parent;

public:
  S32 number = 0;
  S32 triple[3] = {};
  S32 guarded = 0;
  bool allowGuarded = true;
  std::vector<std::string> modified;

  DECLARE_CONOBJECT(FieldHolder);
  static void initPersistFields()
  {
    Parent::initPersistFields();
    addGroup("Numbers");
    addField("number", TypeS32, Offset(number, FieldHolder));
    addField("triple", TypeS32, Offset(triple, FieldHolder), 3);
    endGroup("Numbers");
    addProtectedField("guarded", TypeS32, Offset(guarded, FieldHolder), &setGuarded, &defaultProtectedGetFn);
    addDeprecatedField("oldField");
  }
  void onStaticModified(const char* slotName, const char* value) override
  {
    modified.push_back(std::string(slotName) + "=" + value);
  }

private:
  static bool setGuarded(void* object, const char*) { return static_cast<FieldHolder*>(object)->allowGuarded; }
};
IMPLEMENT_CONOBJECT(FieldHolder);

/// A class whose one field's set function records the value it is given, then scribbles over its copy.
class RecordingHolder : public SimObject
{
  typedef SimObject Parent;

public:
  const char* recorded = nullptr;
  static std::string sRecorded;

  DECLARE_CONOBJECT(RecordingHolder);
  static void initPersistFields()
  {
    Parent::initPersistFields();
    addProtectedField("recorded", TypeString, Offset(recorded, RecordingHolder), &setRecorded,
                      &defaultProtectedGetFn);
  }

private:
  static bool setRecorded(void*, const char* data)
  {
    sRecorded = data;
    if (*data)
      const_cast<char*>(data)[0] = '#';
    return true;
  }
};
IMPLEMENT_CONOBJECT(RecordingHolder);
std::string RecordingHolder::sRecorded;

namespace
{
StringTableEntry name(const char* text)
{
  return StringTable::insert(text);
}
} // namespace

using SimFieldsTest = SimTest;

TEST_F(SimFieldsTest, PersistentFieldsByName)
{
  FieldHolder* object = make<FieldHolder>();
  object->setDataField(name("number"), nullptr, "42");
  EXPECT_EQ(object->number, 42);
  EXPECT_STREQ(object->getDataField(name("NUMBER"), nullptr), "42");

  object->setDataField(name("triple"), "2", "7");
  EXPECT_EQ(object->triple[2], 7);
  EXPECT_STREQ(object->getDataField(name("triple"), "2"), "7");
  EXPECT_STREQ(object->getDataField(name("triple"), nullptr), ""); // several elements need an index
  EXPECT_STREQ(object->getDataField(name("triple"), "3"), "");
  EXPECT_STREQ(object->getDataField(name("triple"), "-1"), "");

  // An index past the end changes nothing but still reports the write.
  object->modified.clear();
  object->setDataField(name("triple"), "5", "9");
  EXPECT_EQ(object->triple[0] + object->triple[1], 0);
  EXPECT_EQ(object->modified, std::vector<std::string>{"triple=9"});

  // A refusing set function keeps the member and still reports the write.
  object->allowGuarded = false;
  object->modified.clear();
  object->setDataField(name("guarded"), nullptr, "5");
  EXPECT_EQ(object->guarded, 0);
  EXPECT_EQ(object->modified, std::vector<std::string>{"guarded=5"});
  object->allowGuarded = true;
  object->setDataField(name("guarded"), nullptr, "5");
  EXPECT_EQ(object->guarded, 5);

  // Group markers and deprecated fields are left alone and never become dynamic fields.
  object->setDataField(name("oldField"), nullptr, "x");
  object->setDataField(name("Numbers_begingroup"), nullptr, "x");
  EXPECT_EQ(object->getFieldDictionary(), nullptr);

  EXPECT_EQ(object->getDataFieldType(name("number")), U32(TypeS32));
  EXPECT_EQ(object->getDataFieldType(name("noSuchField")), 0u);
  EXPECT_EQ(callMethod(object, "getFieldType", "number"), "int");
  EXPECT_EQ(callMethod(object, "getFieldType", "noSuchField"), "");
}

TEST_F(SimFieldsTest, LongValuesAreNotCut)
{
  FieldHolder* object = make<FieldHolder>();
  const std::string longText(5000, 'v');
  object->setDataField(name("internalName"), nullptr, longText.c_str());
  EXPECT_EQ(std::string(object->getDataField(name("internalName"), nullptr)), longText);

  const std::string longName(400, 'n');
  object->setDataField(name(longName.c_str()), "12", longText.c_str());
  EXPECT_EQ(std::string(object->getDataField(name((longName + "12").c_str()), nullptr)), longText);
  EXPECT_EQ(std::string(object->getDataField(name(longName.c_str()), "12")), longText);
  EXPECT_EQ(callMethod(object, "getDynamicField", "0"), longName + "12");
}

TEST_F(SimFieldsTest, SimObjectFields)
{
  SimGroup* group = make<SimGroup>("FieldParentGroup");
  SimObject* object = make();
  object->setDataField(name("parentGroup"), nullptr, "FieldParentGroup");
  EXPECT_EQ(object->getGroup(), group);
  EXPECT_STREQ(object->getDataField(name("parentGroup"), nullptr), "FieldParentGroup");

  object->setDataField(name("class"), nullptr, "FieldClassNs");
  object->setDataField(name("superclass"), nullptr, "FieldSuperNs");
  EXPECT_STREQ(object->getClassNamespace(), "FieldClassNs");
  EXPECT_STREQ(object->getDataField(name("superclass"), nullptr), "FieldSuperNs");

  object->setDataField(name("canSaveDynamicFields"), nullptr, "false");
  EXPECT_FALSE(object->getCanSaveDynamicFields());

  EXPECT_TRUE(object->writeField(name("internalName"), "x"));
  EXPECT_FALSE(object->writeField(name("internalName"), ""));
  EXPECT_FALSE(object->writeField(name("parentGroup"), "FieldParentGroup"));
}

TEST_F(SimFieldsTest, DynamicFields)
{
  SimObject* object = make();
  EXPECT_EQ(callMethod(object, "getDynamicFieldCount"), "0");
  object->setDataField(name("score"), "3", "10");
  SimFieldDictionary* fields = object->getFieldDictionary();
  ASSERT_NE(fields, nullptr);
  EXPECT_STREQ(fields->getFieldValue(name("score3")), "10");
  EXPECT_STREQ(object->getDataField(name("score"), "3"), "10");
  EXPECT_STREQ(object->getDataField(name("score3"), nullptr), "10");
  EXPECT_STREQ(object->getDataField(name("score"), nullptr), "");

  const U32 version = fields->getVersion();
  object->setDataField(name("score"), "3", "11"); // replacing keeps the version
  EXPECT_EQ(fields->getVersion(), version);
  object->setDataField(name("score"), "3", "");
  EXPECT_EQ(fields->getVersion(), version + 1);
  EXPECT_EQ(fields->getFieldValue(name("score3")), nullptr);

  EXPECT_EQ(callMethod(object, "setFieldValue", "alpha", "1"), "1");
  EXPECT_EQ(callMethod(object, "getFieldValue", "alpha"), "1");
  EXPECT_EQ(callMethod(object, "getDynamicFieldCount"), "1");
  EXPECT_EQ(callMethod(object, "getDynamicField", "0"), "alpha");
  {
    ConsoleCapture capture;
    EXPECT_EQ(callMethod(object, "getDynamicField", "1"), "");
    EXPECT_TRUE(capture.contains("Invalid dynamic field index passed to SimObject::getDynamicField!"));
  }

  // With dynamic fields switched off, other names are ignored.
  object->setModDynamicFields(false);
  object->setDataField(name("beta"), nullptr, "2");
  EXPECT_STREQ(object->getDataField(name("alpha"), nullptr), "");
  object->setModDynamicFields(true);
  EXPECT_STREQ(object->getDataField(name("beta"), nullptr), "");
}

// A replaced value is written over the old buffer when it fits and a new one is made when it does not; the new
// value may be a piece of the old text itself.
TEST_F(SimFieldsTest, ReplacedValuesOfChangingLength)
{
  SimFieldDictionary fields;
  const StringTableEntry slot = name("grow");
  const std::string longText(300, 'x');
  const char* steps[] = {"1", "123456789012345", "1234567890123456", "", "7", longText.c_str(), "ab", "abc"};
  for (const char* value : steps) {
    fields.setFieldValue(slot, value);
    if (*value)
      EXPECT_STREQ(fields.getFieldValue(slot), value);
    else
      EXPECT_EQ(fields.getFieldValue(slot), nullptr);
  }
  fields.setFieldValue(slot, "hello world");
  fields.setFieldValue(slot, fields.getFieldValue(slot) + 6); // its own tail
  EXPECT_STREQ(fields.getFieldValue(slot), "world");
  fields.setFieldValue(slot, fields.getFieldValue(slot)); // itself
  EXPECT_STREQ(fields.getFieldValue(slot), "world");
}

// The short-value setter writes over the old buffer in place and hands everything else to the general one: the
// same sequence of values, including pieces of the old text itself, ends the same way.
TEST_F(SimFieldsTest, ShortValuesWrittenInPlace)
{
  SimFieldDictionary fields;
  const StringTableEntry slot = name("short");
  const std::string longText(40, 'y');
  const char* steps[] = {"1", "22", "", "333", "123456789012345", "1234567890123456", "4", longText.c_str(), "5"};
  for (const char* value : steps) {
    fields.setShortFieldValue(slot, value, std::strlen(value));
    if (*value)
      EXPECT_STREQ(fields.getFieldValue(slot), value);
    else
      EXPECT_EQ(fields.getFieldValue(slot), nullptr);
  }
  fields.setShortFieldValue(slot, "hello world", 11);
  const char* old = fields.getFieldValue(slot);
  fields.setShortFieldValue(slot, old + 6, 5); // its own tail
  EXPECT_STREQ(fields.getFieldValue(slot), "world");
  EXPECT_EQ(fields.getFieldValue(slot), old); // written in place
  fields.setShortFieldValue(slot, old, 5);    // itself
  EXPECT_STREQ(fields.getFieldValue(slot), "world");
  // other names in the same table stay untouched
  fields.setShortFieldValue(name("other"), "o", 1);
  fields.setShortFieldValue(slot, "w", 1);
  EXPECT_STREQ(fields.getFieldValue(name("other")), "o");
  EXPECT_EQ(fields.getNumFields(), 2u);
}

// A number noted beside a value stands for it only while the value is still its text: any other text written
// over it, of any length and by any setter, makes the note count no more; the same text written again keeps it.
TEST_F(SimFieldsTest, NumberNotesFollowTheirText)
{
  SimFieldDictionary fields;
  const StringTableEntry slot = name("noted");
  fields.setFieldValue(slot, "12", 2);
  SimFieldDictionary::Entry* entry = fields.findEntry(slot);
  ASSERT_NE(entry, nullptr);
  S32 number = 0;
  EXPECT_FALSE(SimFieldDictionary::readNumber(entry, number)); // a new field has no note
  // "12", its terminator and zero bytes, as the interpreter's string stack notes it
  SimFieldDictionary::noteNumber(entry, 12, U64('1') | U64('2') << 8, 0xFFFFFF);
  ASSERT_TRUE(SimFieldDictionary::readNumber(entry, number));
  EXPECT_EQ(number, 12);
  const struct
  {
    const char* value;
    bool noted;
  } steps[] = {{"13", false}, {"12", true}, {"1", false}, {"12", true}, {"123", false}, {"12", true},
               {"12345678901234567890", false}, {"12", true}};
  for (const auto& step : steps) {
    fields.setShortFieldValue(slot, step.value, std::strlen(step.value));
    entry = fields.findEntry(slot);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(SimFieldDictionary::readNumber(entry, number), step.noted) << step.value;
    fields.setFieldValue(slot, step.value);
    EXPECT_EQ(SimFieldDictionary::readNumber(fields.findEntry(slot), number), step.noted) << step.value;
  }
  // a removed field comes back without the note
  fields.setFieldValue(slot, "");
  fields.setFieldValue(slot, "12");
  EXPECT_FALSE(SimFieldDictionary::readNumber(fields.findEntry(slot), number));
}

// A set function gets the whole value, short or long, in a copy of its own: what it does to the copy is not
// what is stored.
TEST_F(SimFieldsTest, SetFunctionsGetTheirOwnCopy)
{
  RecordingHolder* object = make<RecordingHolder>();
  for (size_t length : {0, 1, 126, 127, 128, 129, 1200, 3000}) {
    const std::string value(length, 'r');
    RecordingHolder::sRecorded = "not called";
    object->setDataField(name("recorded"), nullptr, value.c_str());
    EXPECT_EQ(RecordingHolder::sRecorded, value) << length;
    EXPECT_EQ(std::string(object->getDataField(name("recorded"), nullptr)), value) << length;
  }
}

// One name is a persistent field of one class and a dynamic field of another; alternating between objects of
// the two must reach the right storage each time (the field look-up remembers its last answer).
TEST_F(SimFieldsTest, OneNameOnTwoClasses)
{
  FieldHolder* holder = make<FieldHolder>();
  SimObject* plain = make();
  for (int round = 0; round < 3; round++) {
    const std::string a = std::to_string(round), b = std::to_string(round + 10);
    holder->setDataField(name("number"), nullptr, a.c_str());
    plain->setDataField(name("number"), nullptr, b.c_str());
    EXPECT_EQ(holder->number, round);
    EXPECT_STREQ(holder->getDataField(name("number"), nullptr), a.c_str());
    EXPECT_STREQ(plain->getDataField(name("number"), nullptr), b.c_str());
    EXPECT_EQ(holder->getFieldDictionary() ? holder->getFieldDictionary()->getFieldValue(name("number")) : nullptr,
              nullptr);
  }
}

TEST_F(SimFieldsTest, IteratorOrderAndCount)
{
  SimFieldDictionary fields;
  const char* names[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                         "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                         "eighteen", "nineteen", "twenty", "twentyone"};
  for (const char* text : names)
    fields.setFieldValue(name(text), text);
  EXPECT_EQ(fields.getNumFields(), U32(std::size(names)));

  // Bucket by bucket, a bucket chosen by the name's text (never its address, which changes from run to run);
  // within a bucket in insertion order.
  std::vector<std::string> seen;
  SimFieldDictionaryIterator walk(&fields);
  for (SimFieldDictionary::Entry* entry = *walk; entry; entry = ++walk)
    seen.push_back(entry->slotName);
  std::vector<std::string> expected;
  for (U32 bucket = 0; bucket < SimFieldDictionary::HashTableSize; bucket++)
    for (const char* text : names)
      if (StringTable::hashString(text) % SimFieldDictionary::HashTableSize == bucket)
        expected.push_back(text);
  EXPECT_EQ(seen, expected);

  SimFieldDictionary copy;
  copy.assignFrom(&fields);
  EXPECT_EQ(copy.getNumFields(), fields.getNumFields());
  EXPECT_STREQ(copy.getFieldValue(name("seven")), "seven");
}

TEST_F(SimFieldsTest, AssignFieldsFrom)
{
  FieldHolder* parent = make<FieldHolder>();
  parent->setDataField(name("number"), nullptr, "5");
  parent->setDataField(name("triple"), "1", "6");
  parent->setDataField(name("extra"), nullptr, "dynamic");

  FieldHolder* sameClass = make<FieldHolder>();
  sameClass->assignFieldsFrom(parent);
  EXPECT_EQ(sameClass->number, 5);
  EXPECT_EQ(sameClass->triple[1], 6);
  EXPECT_STREQ(sameClass->getDataField(name("extra"), nullptr), "dynamic");

  SimObject* otherClass = make();
  otherClass->assignFieldsFrom(parent);
  EXPECT_STREQ(otherClass->getDataField(name("extra"), nullptr), "dynamic");
  EXPECT_STREQ(otherClass->getDataField(name("number"), nullptr), "");
}

TEST_F(SimFieldsTest, LockedAndHidden)
{
  SimObject* object = make();
  EXPECT_FALSE(object->isLocked());
  EXPECT_FALSE(object->isHidden());
  object->setLocked(true);
  EXPECT_TRUE(object->isLocked());
  EXPECT_STREQ(object->getDataField(name("locked"), nullptr), "true");
  object->setLocked(false);
  EXPECT_FALSE(object->isLocked());
  object->setDataField(name("hidden"), nullptr, "1");
  EXPECT_TRUE(object->isHidden());
}

TEST_F(SimFieldsTest, PersistentFieldCountSkipsMarkers)
{
  FieldHolder* object = make<FieldHolder>();
  // canSaveDynamicFields, internalName, parentGroup, superclass, class, number, triple, guarded.
  EXPECT_EQ(callMethod(object, "getFieldCount"), "8");
  struct Case
  {
    const char* index;
    const char* field;
  };
  const Case cases[] = {{"0", "canSaveDynamicFields"}, {"3", "superclass"}, {"5", "number"},
                        {"7", "guarded"},              {"8", ""},           {"-1", ""}};
  for (const Case& test : cases)
    EXPECT_EQ(callMethod(object, "getField", test.index), test.field) << test.index;
}
