// The binary object stream: hand-made records restored and written back byte for byte, field filters, and
// broken records that must leave nothing behind.
#include "console/simTestSupport.h"
#include "core/memStream.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
/// Builds a record by hand: one-byte-length strings and little-endian U32s.
struct Bytes
{
  std::vector<U8> data;
  Bytes& str(const std::string& text)
  {
    data.push_back(U8(text.size()));
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  Bytes& u32(U32 value)
  {
    for (int i = 0; i < 4; i++)
      data.push_back(U8(value >> (8 * i)));
    return *this;
  }
  Bytes& pair(const std::string& name, const std::string& value) { return str(name).str(value); }
};

/// The five fields every plain object writes, in the order of its class's field records.
Bytes& baseFields(Bytes& b, const std::string& group)
{
  return b.pair("canSaveDynamicFields", "1")
      .pair("internalName", "")
      .pair("parentGroup", group)
      .pair("superclass", "")
      .pair("class", "");
}

SimObject* restore(const std::vector<U8>& bytes)
{
  std::vector<U8> copy(bytes);
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  return Sim::restoreObjectStream(&stream);
}

std::vector<U8> save(SimObject* object)
{
  std::vector<U8> buffer(4096);
  MemStream stream(U32(buffer.size()), buffer.data(), false, true);
  EXPECT_TRUE(Sim::writeClassNameAndObject(object, &stream));
  buffer.resize(stream.getPosition());
  return buffer;
}

U32 registeredCount()
{
  U32 count = 0;
  for (SimSetIterator it(Sim::getRootGroup()); *it; ++it)
    count++;
  return count;
}

/// A plain object with one dynamic field, and a group holding a named and an unnamed object: the records below
/// are also the seeds of the object-stream fuzz target (engine/fuzz/corpus/objectStream).
Bytes singleRecord()
{
  Bytes single;
  single.str("ScriptObject").str("Crate").u32(6);
  baseFields(single, "RootGroup").pair("colour", "red");
  return single;
}

Bytes nestedRecord()
{
  Bytes nested;
  nested.str("SimGroup").str("Shelf").u32(5);
  baseFields(nested, "RootGroup").u32(2);
  nested.str("ScriptObject").str("Book").u32(6);
  baseFields(nested, "Shelf").pair("title", "Odyssey");
  nested.str("ScriptObject").str("").u32(5);
  baseFields(nested, "Shelf");
  return nested;
}

std::vector<U8> readSeed(const char* name)
{
  const std::string data = VORANT_TEST_DATA_DIR;
  std::ifstream in(data.substr(0, data.rfind("/tests/data")) + "/fuzz/corpus/objectStream/" + name,
                   std::ios::binary);
  return std::vector<U8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using ObjectStreamTest = SimTest;
} // namespace

TEST_F(ObjectStreamTest, FuzzSeedsAreTheHandMadeRecords)
{
  EXPECT_EQ(readSeed("scriptObject.bin"), singleRecord().data);
  EXPECT_EQ(readSeed("group.bin"), nestedRecord().data);
}

TEST_F(ObjectStreamTest, HandMadeRecordsAreRestoredAndWrittenBackByteForByte)
{
  const Bytes single = singleRecord(), nested = nestedRecord();
  for (const Bytes* record : {&single, &nested}) {
    SimObject* object = restore(record->data);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isProperlyAdded());
    EXPECT_EQ(object->getGroup(), Sim::getRootGroup());
    EXPECT_EQ(save(object), record->data);
    object->deleteObject();
  }
}

TEST_F(ObjectStreamTest, FilteredFieldsAreLeftOutAndTheCountMatches)
{
  Con::evaluate("function FilterTest::buildFilterList(%this) { %this.addFieldFilter(\"internalName\");"
                "%this.addFieldFilter(\"secret\"); }");
  ScriptObject* object = make<ScriptObject>("Filtered");
  object->setDataField(StringTable::insert("secret"), nullptr, "hidden");
  object->setDataField(StringTable::insert("class"), nullptr, "FilterTest");
  object->linkNamespaces();
  object->addFieldFilter("class"); // cleared when the record is written: only buildFilterList counts

  Bytes expected;
  expected.str("ScriptObject").str("Filtered").u32(4);
  expected.pair("canSaveDynamicFields", "1").pair("parentGroup", "RootGroup").pair("superclass", "")
      .pair("class", "FilterTest");
  EXPECT_EQ(save(object), expected.data);
  EXPECT_TRUE(object->isFiltered("secret"));
  EXPECT_FALSE(object->isFiltered("class"));
}

TEST_F(ObjectStreamTest, BrokenRecordsLeaveNothingBehind)
{
  // The group names its parent group, which takes it in while it is read: a failure must take it out again.
  Bytes nested;
  nested.str("SimGroup").str("Broken").u32(5);
  baseFields(nested, "RootGroup").u32(2);
  nested.str("ScriptObject").str("First").u32(5);
  baseFields(nested, "");
  nested.str("ScriptObject").str("Second").u32(5);
  baseFields(nested, "");
  const U32 before = registeredCount();

  // every cut of a valid record fails cleanly
  for (std::size_t cut = 0; cut < nested.data.size(); cut++) {
    std::vector<U8> part(nested.data.begin(), nested.data.begin() + std::ptrdiff_t(cut));
    EXPECT_EQ(restore(part), nullptr) << "cut at " << cut;
    EXPECT_EQ(registeredCount(), before) << "cut at " << cut;
    EXPECT_EQ(Sim::findObject("First"), nullptr);
    EXPECT_EQ(Sim::getRootGroup()->findMemberByName(StringTable::insert("Broken")), nullptr);
  }

  ConsoleCapture capture;
  struct Case
  {
    const char* what;
    Bytes bytes;
    const char* line;
  };
  std::vector<Case> cases;
  cases.push_back({"unknown class", Bytes().str("NoSuchClass").str("x").u32(0),
                   "Sim::restoreObjectStream - Could not create object of class \"NoSuchClass\""});
  cases.push_back({"huge field count", Bytes().str("ScriptObject").str("x").u32(0xFFFFFFFFu),
                   "fields claimed, more than the stream holds"});
  Bytes members;
  members.str("SimSet").str("").u32(0).u32(0x40000000u);
  cases.push_back({"huge member count", members, "members claimed, more than the stream holds"});
  // sets nested deeper than any real file: refused, not followed down the stack
  Bytes deep;
  for (int i = 0; i < 300; i++)
    deep.str("SimGroup").str("").u32(0).u32(1);
  cases.push_back({"deep nesting", deep, "objects nested more than"});
  for (Case& c : cases) {
    EXPECT_EQ(restore(c.bytes.data), nullptr) << c.what;
    EXPECT_TRUE(capture.contains(c.line)) << c.what;
    EXPECT_EQ(registeredCount(), before) << c.what;
  }
}
