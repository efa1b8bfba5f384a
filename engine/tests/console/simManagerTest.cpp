/*
 * Checks how the Sim manager builds its standard object tree, hands out ids, turns look-up text
 * into objects and tears everything down, and drives the two name dictionaries directly. Most
 * tests act on the one global tree through the fixture's helpers, so literal ids such as 1091 or
 * 1106 hold only while nothing else has taken an id first. The dictionary tests stay off that tree
 * and fill tables of their own with unregistered entries. The shutdown tests end the Sim
 * themselves, so they have to start it again before the fixture's teardown runs.
 */
#include "console/simDictionary.h"
#include "simTestSupport.h"

#include <string>
#include <vector>

using SimManagerTest = SimTest;

TEST_F(SimManagerTest, StandardObjectsAndTheirIds)
{
  struct Standard
  {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, and the casts inside them
    // give sets and groups one common return type.
    SimObject* (*accessor)();
    S32 id;
    const char* className;
  };
  // Below the root the ids run without a gap from 1091 to 1105 in table order, so a standard
  // object put in between shifts each id after it. The root's -1 is 0xFFFFFFFF read as signed,
  // which is also how nameToID prints it.
  const Standard table[] = {
    {"RootGroup", [] { return static_cast<SimObject*>(Sim::getRootGroup()); }, -1, "SimGroup"},
    {"ActiveActionMapSet", [] { return static_cast<SimObject*>(Sim::getActiveActionMapSet()); }, 1091, "SimSet"},
    {"GhostAlwaysSet", [] { return static_cast<SimObject*>(Sim::getGhostAlwaysSet()); }, 1092, "SimSet"},
    {"LightSet", [] { return static_cast<SimObject*>(Sim::getLightSet()); }, 1093, "SimSet"},
    {"WayPointSet", [] { return static_cast<SimObject*>(Sim::getWayPointSet()); }, 1094, "SimSet"},
    {"fxReplicatorSet", [] { return static_cast<SimObject*>(Sim::getfxReplicatorSet()); }, 1095, "SimSet"},
    {"fxFoliageSet", [] { return static_cast<SimObject*>(Sim::getfxFoliageSet()); }, 1096, "SimSet"},
    {"ActionMapGroup", [] { return static_cast<SimObject*>(Sim::getActionMapGroup()); }, 1097, "SimGroup"},
    {"ClientGroup", [] { return static_cast<SimObject*>(Sim::getClientGroup()); }, 1098, "SimGroup"},
    {"GuiGroup", [] { return static_cast<SimObject*>(Sim::getGuiGroup()); }, 1099, "SimGroup"},
    {"GuiDataGroup", [] { return static_cast<SimObject*>(Sim::getGuiDataGroup()); }, 1100, "SimGroup"},
    {"TCPGroup", [] { return static_cast<SimObject*>(Sim::getTCPGroup()); }, 1101, "SimGroup"},
    {"ClientConnectionGroup", [] { return static_cast<SimObject*>(Sim::getClientConnectionGroup()); }, 1102,
     "SimGroup"},
    {"ChunkFileGroup", [] { return static_cast<SimObject*>(Sim::getChunkFileGroup()); }, 1103, "SimGroup"},
    {"BehaviorSet", [] { return static_cast<SimObject*>(Sim::getBehaviorSet()); }, 1104, "SimSet"},
    {"DataBlockGroup", [] { return static_cast<SimObject*>(Sim::getDataBlockGroup()); }, 1105, "SimGroup"},
  };
  for (const Standard& entry : table) {
    SimObject* object = entry.accessor();
    // Stops the test here, since the checks below dereference the object.
    ASSERT_NE(object, nullptr) << entry.name;
    EXPECT_EQ(call("nameToID", entry.name), std::to_string(entry.id)) << entry.name;
    EXPECT_EQ(Sim::findObject(entry.name), object) << entry.name;
    EXPECT_STREQ(object->getClassName(), entry.className) << entry.name;
    // The root is the top of the tree, so it is left out of the checks for a parent group and for
    // a path from the root.
    if (object != Sim::getRootGroup()) {
      EXPECT_EQ(object->getGroup(), Sim::getRootGroup()) << entry.name;
      EXPECT_EQ(Sim::findObject(("/" + std::string(entry.name)).c_str()), object) << entry.name;
    }
  }
  // The sixteen table rows less the root itself. A standard object added under the root without a
  // row in the table shows up here.
  EXPECT_EQ(Sim::getRootGroup()->size(), 15u);
  EXPECT_EQ(Sim::getRootGroup()->getId(), 0xFFFFFFFFu);

  SimObject* next = make();
  // One past DataBlockGroup's 1105: ordinary objects carry on straight after the standard ones.
  EXPECT_EQ(next->getId(), 1106u);
}

TEST_F(SimManagerTest, FindObjectForms)
{
  SimObject* dataBlocks = Sim::getDataBlockGroup();
  SimObject* named = make("FindMe");
  struct Case
  {
    const char* text;
    SimObject* expected;
  };
  // Text that starts with a digit is taken as an id and the rest of "1105abc" is ignored; other
  // text is a name, matched without regard to case, or a path split at slashes.
  const Case cases[] = {
    {"1105", dataBlocks},
    {"DataBlockGroup", dataBlocks},
    {"datablockgroup", dataBlocks},
    {"1105abc", dataBlocks},          // the leading digits
    {"/ActiveActionMapSet", Sim::getActiveActionMapSet()},
    {"RootGroup", Sim::getRootGroup()},
    {"4294967295", Sim::getRootGroup()}, // the root's id in unsigned digits
    {"-1", nullptr},                    // no digit first: a name, and no object has it
    {"/", nullptr},
    {"", nullptr},
    {"99999999999999999999999", Sim::getRootGroup()}, // clamps to the largest id
    {"FindMe", named},
    {"FindMe/Anything", nullptr},
    {"NoObjectHasThisName", nullptr},
  };
  for (const Case& test : cases)
    EXPECT_EQ(Sim::findObject(test.text), test.expected) << '"' << test.text << '"';
  EXPECT_EQ(Sim::findObject(static_cast<const char*>(nullptr)), nullptr);

  // A failed look-up does not intern the name it was given.
  EXPECT_EQ(StringTable::lookup("YetAnotherNameNoOneUses"), nullptr);
  // The check before this call shows that the name is new to the string table; without it, an
  // earlier use of the name would be blamed on the look-up.
  EXPECT_EQ(Sim::findObject("YetAnotherNameNoOneUses/More"), nullptr);
  EXPECT_EQ(StringTable::lookup("YetAnotherNameNoOneUses"), nullptr);

  SimSet* set = nullptr;
  // The two-argument form also checks the type, so the same name succeeds for a SimSet and fails
  // for a SimGroup.
  EXPECT_TRUE(Sim::findObject("LightSet", set));
  EXPECT_EQ(set, Sim::getLightSet());
  SimGroup* group = nullptr;
  EXPECT_FALSE(Sim::findObject("LightSet", group)); // a set, not a group
  EXPECT_EQ(group, nullptr);
}

TEST_F(SimManagerTest, ParseIdClamps)
{
  struct Case
  {
    const char* text;
    SimObjectId id;
    size_t consumed;
  };
  // Too large a number saturates, but its digits are still consumed: 4294967296 is one over the
  // limit, gives 4294967295 and moves the end by 10. The consumed length also tells "0" (id 0, one
  // character) from text without a leading digit (id 0, none).
  const Case cases[] = {
    {"0", 0, 1},          {"1234x", 1234, 4},          {"4294967295", 0xFFFFFFFFu, 10},
    {"4294967296", 0xFFFFFFFFu, 10}, {"123456789012345678901234567890", 0xFFFFFFFFu, 30},
    {"", 0, 0},           {"-5", 0, 0},
  };
  for (const Case& test : cases) {
    const char* end = nullptr;
    EXPECT_EQ(Sim::parseId(test.text, &end), test.id) << test.text;
    EXPECT_EQ(size_t(end - test.text), test.consumed) << test.text;
  }
}

TEST_F(SimManagerTest, IsObject)
{
  SimObject* zero = new SimObject;
  ASSERT_TRUE(zero->registerObject(0u)); // id 0 means "give me one"
  Sim::getRootGroup()->addObject(zero);
  EXPECT_NE(zero->getId(), 0u);

  // Id 0 stays "no object" even though an object was just registered with 0 as the requested id.
  EXPECT_EQ(call("isObject", "0"), "0");
  EXPECT_EQ(call("isObject", ""), "0");
  EXPECT_EQ(call("isObject", "RootGroup"), "1");
  EXPECT_EQ(call("isObject", "1091"), "1");
  EXPECT_EQ(call("isObject", "NotAnObjectName"), "0");
  EXPECT_EQ(call("nameToID", "NotAnObjectName"), "-1");
}

TEST_F(SimManagerTest, DuplicateNamesAndIds)
{
  SimObject* first = make("Twin");
  SimObject* second = make("Twin");
  // Names need not be unique: the latest registration hides the earlier one, and deleting it
  // brings the earlier one back. Ids behave the same way below.
  EXPECT_EQ(Sim::findObject("Twin"), second);
  second->deleteObject();
  EXPECT_EQ(Sim::findObject("Twin"), first);

  SimObject* a = new SimObject;
  ASSERT_TRUE(a->registerObject(3000u));
  Sim::getRootGroup()->addObject(a);
  SimObject* b = new SimObject;
  ASSERT_TRUE(b->registerObject(3000u));
  Sim::getRootGroup()->addObject(b);
  EXPECT_EQ(Sim::findObjectById(3000), b);
  b->deleteObject();
  EXPECT_EQ(Sim::findObjectById(3000), a);
}

namespace
{
/// An object that can stand in a dictionary without being registered.
struct NamedEntry : SimObject
{
  // Sets the name field directly, so the entry has a name without being put in the global
  // dictionaries.
  explicit NamedEntry(const char* name) { mObjectName = StringTable::insert(name); }
};
} // namespace

TEST_F(SimManagerTest, NameDictionaryGrowsAndKeepsOrder)
{
  GlobalNameDictionary dictionary;
  EXPECT_EQ(dictionary.getBucketCount(), 29u);
  std::vector<NamedEntry*> entries;
  for (int i = 0; i < 30; i++)
    entries.push_back(new NamedEntry(("GrowName" + std::to_string(i)).c_str()));
  // Two more of one name, to check that growing keeps the later one first.
  NamedEntry* older = new NamedEntry("GrowName7");
  for (int i = 0; i < 30; i++) {
    // The older twin goes in just before entries[7], so a look-up has to give entries[7] even
    // after the table has been rebuilt.
    if (i == 7)
      dictionary.insert(older);
    dictionary.insert(entries[size_t(i)]);
    // The table grows once it holds more entries than buckets. With the twin counted, i == 27
    // makes 29 entries in 29 buckets, and i == 28 makes 30 and moves to 59.
    EXPECT_EQ(dictionary.getBucketCount(), dictionary.getCount() > 29 ? 59u : 29u);
  }
  EXPECT_EQ(dictionary.getCount(), 31u);
  for (int i = 0; i < 30; i++)
    EXPECT_EQ(dictionary.find(StringTable::insert(("GrowName" + std::to_string(i)).c_str())), entries[size_t(i)]);

  // Removal goes by object and not by name, so the twin of the same name stays.
  dictionary.remove(entries[7]);
  EXPECT_EQ(dictionary.find(StringTable::insert("GrowName7")), older);

  // Removing an unnamed object does nothing.
  SimObject unnamed;
  dictionary.remove(&unnamed);
  EXPECT_EQ(dictionary.getCount(), 30u);

  // entries[7] is already out, so removing it again must leave the count alone: 30 less the other
  // 29 entries and the twin is exactly 0. All of them leave the table before they are deleted.
  for (NamedEntry* entry : entries)
    dictionary.remove(entry);
  dictionary.remove(older);
  EXPECT_EQ(dictionary.getCount(), 0u);
  for (NamedEntry* entry : entries)
    delete entry;
  delete older;
}

TEST_F(SimManagerTest, GroupDictionaryHasNoTableUntilFirstInsert)
{
  GroupNameDictionary dictionary;
  EXPECT_EQ(dictionary.getBucketCount(), 0u);
  // A look-up has to cope with zero buckets, and it does not create the table either.
  EXPECT_EQ(dictionary.find(StringTable::insert("Anything")), nullptr);
  NamedEntry entry("GroupEntry");
  dictionary.insert(&entry);
  EXPECT_EQ(dictionary.getBucketCount(), 29u);
  EXPECT_EQ(dictionary.find(StringTable::insert("GroupEntry")), &entry);
  // The entry is declared after the dictionary and so is destroyed first; it has to be out of the
  // table by then.
  dictionary.remove(&entry);
}

TEST_F(SimManagerTest, ShutdownDeletesTheTreeAndRestarts)
{
  struct Counted : SimObject
  {
    // A local class cannot have static data members, so the counter lives in a static function.
    static int& alive()
    {
      static int count = 0;
      return count;
    }
    Counted() { alive()++; }
    ~Counted() override { alive()--; }
  };
  // The counter outlives the test body, so a repeated run in one process needs it reset.
  Counted::alive() = 0;
  SimGroup* group = make<SimGroup>();
  make<Counted>(nullptr, group);
  make<Counted>();
  EXPECT_EQ(Counted::alive(), 2);
  Sim::shutdown();
  EXPECT_EQ(Counted::alive(), 0);
  EXPECT_EQ(Sim::getRootGroup(), nullptr);
  EXPECT_EQ(Sim::findObject("RootGroup"), nullptr);
  Sim::init(); // for TearDown
  EXPECT_EQ(call("nameToID", "DataBlockGroup"), "1105");
}

// Objects that no group holds (made and registered, never added anywhere) are deleted too: after everything
// under the root group, newest first. An ungrouped group takes its members with it, and an object that deletes
// another while it goes is no trouble.
TEST_F(SimManagerTest, ShutdownDeletesObjectsNoGroupHolds)
{
  struct Traced : SimObject
  {
    static std::vector<std::string>& log()
    {
      static std::vector<std::string> entries;
      return entries;
    }
    std::string label;
    SimObject* takesAlong = nullptr;
    void onRemove() override
    {
      // Logged before anything else is deleted, so an object's label comes ahead of the one it
      // takes along.
      log().push_back(label);
      if (takesAlong && !takesAlong->isRemoved())
        takesAlong->deleteObject();
      SimObject::onRemove();
    }
  };
  // Without a group the object is registered but held by none, which is the case under test.
  auto traced = [](const char* label, SimGroup* group = nullptr) {
    Traced* object = new Traced;
    object->label = label;
    EXPECT_TRUE(object->registerObject());
    if (group)
      group->addObject(object);
    return object;
  };
  Traced::log().clear();
  traced("loose 1");
  traced("in root", Sim::getRootGroup());
  SimGroup* looseGroup = new SimGroup;
  ASSERT_TRUE(looseGroup->registerObject());
  traced("in loose group", looseGroup);
  Traced* takenAlong = traced("taken along");
  traced("loose 2")->takesAlong = takenAlong;
  traced("loose 3");
  // in a set, but in no group
  Sim::getLightSet()->addObject(traced("in a set only"));

  Sim::shutdown();
  // After the root's member the newest goes first. "loose 2" pulls "taken along" with it, and "in
  // loose group" goes when its group's turn comes, between "taken along" and "loose 1". The loose
  // group is a plain SimGroup and logs nothing.
  EXPECT_EQ(Traced::log(), (std::vector<std::string>{"in root", "in a set only", "loose 3", "loose 2",
                                                     "taken along", "in loose group", "loose 1"}));
  Sim::init(); // for TearDown
}
