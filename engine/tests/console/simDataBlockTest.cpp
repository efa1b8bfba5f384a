/*
 * Tests how datablocks get their ids and group, how their modified key moves, and when script
 * objects and groups call back. The id tests expect absolute numbers, so they need a datablock
 * group that is empty at the start. The callback tests bind a recording function to a script
 * namespace, take an object through registration and deletion, and compare the texts gathered in
 * one shared log. That log outlives a test, so a callback test clears it first.
 */
#include "simTestSupport.h"

namespace
{
std::vector<std::string>& callLog()
{
  static std::vector<std::string> log;
  return log;
}

void recordCall(SimObject*, S32 argc, const char** argv)
{
  std::string text;
  for (S32 i = 0; i < argc; i++)
    text += (i ? " " : "") + std::string(argv[i]);
  callLog().push_back(text);
}

/// Logs its unregistration, to order it against its group's script callback.
class LoggedMember : public SimObject
{
public:
  void onRemove() override
  {
    callLog().push_back("member onRemove");
    SimObject::onRemove();
  }
};

// With an explicitId of 0, assignId picks the id. Either way the id is set before registerObject,
// and a failed registration is only recorded, so the caller still gets the pointer.
SimDataBlock* makeDataBlock(U32 explicitId = 0)
{
  SimDataBlock* block = new SimDataBlock;
  if (explicitId)
    block->setId(explicitId);
  else
    block->assignId();
  EXPECT_TRUE(block->registerObject());
  return block;
}

bool inDataBlockGroup(SimObject* object)
{
  return object->getGroup() == Sim::getDataBlockGroup();
}
} // namespace

using SimDataBlockTest = SimTest;

TEST_F(SimDataBlockTest, IdsAndTheDataBlockGroup)
{
  SimDataBlock* first = makeDataBlock();
  SimDataBlock* second = makeDataBlock();
  SimDataBlock* explicitInRange = makeDataBlock(500);
  SimDataBlock* outOfRange = makeDataBlock(2000);
  EXPECT_EQ(first->getId(), 3u);
  EXPECT_EQ(second->getId(), 4u);
  EXPECT_EQ(explicitInRange->getId(), 500u);
  EXPECT_TRUE(inDataBlockGroup(first));
  EXPECT_TRUE(inDataBlockGroup(second));
  EXPECT_TRUE(inDataBlockGroup(explicitInRange));
  // 2000 lies outside the datablock range, so this block joins no group and the count below is 3,
  // not 4.
  EXPECT_EQ(outOfRange->getGroup(), nullptr);
  EXPECT_EQ(Sim::getDataBlockGroup()->size(), 3u);

  // An id of the range is kept by assignId.
  EXPECT_TRUE(explicitInRange->assignId());
  EXPECT_EQ(explicitInRange->getId(), 500u);

  // Deleting the datablocks also restarts the numbering: the key is back at 0 and the next block
  // gets id 3. The block with id 2000 is not in the group, hence its own deleteObject at the end.
  call("deleteDataBlocks");
  EXPECT_TRUE(Sim::getDataBlockGroup()->empty());
  EXPECT_EQ(Sim::findObjectById(3), nullptr);
  EXPECT_EQ(SimDataBlock::getNextModifiedKey(), 0);
  EXPECT_EQ(makeDataBlock()->getId(), 3u);
  outOfRange->deleteObject();
}

TEST_F(SimDataBlockTest, UsedUpRangeIsReportedNotShared)
{
  for (U32 id = DataBlockObjectIdFirst; id <= DataBlockObjectIdLast; id++)
    ASSERT_EQ(makeDataBlock()->getId(), id);

  ConsoleCapture capture;
  SimDataBlock* extra = new SimDataBlock;
  EXPECT_FALSE(extra->assignId());
  EXPECT_TRUE(capture.contains("SimDataBlock::assignId - no datablock ids left"));
  EXPECT_EQ(extra->getId(), 0u);
  // The failed assignId left the id at 0. Registration still succeeds, but with an id of the
  // dynamic range, which keeps the object out of the datablock group.
  ASSERT_TRUE(extra->registerObject());
  EXPECT_GE(extra->getId(), U32(DynamicObjectIdFirst));
  EXPECT_NE(Sim::findObjectById(extra->getId()), nullptr);
  EXPECT_EQ(extra->getGroup(), nullptr);
  EXPECT_EQ(Sim::findObjectById(MessageObjectIdFirst), nullptr);
  extra->deleteObject();
}

TEST_F(SimDataBlockTest, ModifiedKeyFollowsPersistentWrites)
{
  SimDataBlock* block = makeDataBlock();
  const S32 registered = block->getModifiedKey();
  EXPECT_EQ(registered, SimDataBlock::getNextModifiedKey());
  block->setDataField(StringTable::insert("someDynamicField"), nullptr, "1");
  // A dynamic field leaves the key alone, while each write to the persistent internalName adds 1.
  EXPECT_EQ(block->getModifiedKey(), registered);
  block->setDataField(StringTable::insert("internalName"), nullptr, "changed");
  EXPECT_EQ(block->getModifiedKey(), registered + 1);
  EXPECT_EQ(SimDataBlock::getNextModifiedKey(), registered + 1);
  block->setDataField(StringTable::insert("internalName"), nullptr, "again");
  EXPECT_EQ(block->getModifiedKey(), registered + 2);
  EXPECT_EQ(block->getClassRep()->getClassType(), NetClassTypeDataBlock);
}

TEST_F(SimDataBlockTest, ScriptObjectCallbacks)
{
  callLog().clear();
  Con::addCommand("ScriptCallbackNs", "onAdd", &recordCall, "", 2, 0);
  Con::addCommand("ScriptCallbackNs", "onRemove", &recordCall, "", 2, 0);

  ScriptObject* object = new ScriptObject;
  // The class is set before registration because onAdd must be in the log as soon as
  // registerObject returns.
  object->setDataField(StringTable::insert("class"), nullptr, "ScriptCallbackNs");
  ASSERT_TRUE(object->registerObject());
  const std::string id = idText(object);
  EXPECT_EQ(callLog(), std::vector<std::string>{"onAdd " + id + " " + id});
  object->deleteObject();
  EXPECT_EQ(callLog(), (std::vector<std::string>{"onAdd " + id + " " + id, "onRemove " + id + " " + id}));
}

TEST_F(SimDataBlockTest, ScriptGroupCallsOnRemoveBeforeItsMembersGo)
{
  callLog().clear();
  Con::addCommand("ScriptGroupCallbackNs", "onRemove", &recordCall, "", 2, 0);
  ScriptGroup* group = new ScriptGroup;
  group->setClassNamespace("ScriptGroupCallbackNs");
  ASSERT_TRUE(group->registerObject());
  make<LoggedMember>(nullptr, group);
  make<LoggedMember>(nullptr, group);
  // Taken before deleteObject, since the pointer must not be used afterwards.
  const std::string id = idText(group);
  group->deleteObject();
  EXPECT_EQ(callLog(), (std::vector<std::string>{"onRemove " + id + " " + id, "member onRemove", "member onRemove"}));
}
