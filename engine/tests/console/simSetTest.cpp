#include "simTestSupport.h"

#include <algorithm>

namespace
{
std::vector<SimObject*> members(SimSet* set)
{
  return std::vector<SimObject*>(set->begin(), set->end());
}

U32 countLinks(SimObject* object, U32 kind)
{
  U32 count = 0;
  for (SimObject::NotifyLink* link = object->getNotifyList(); link; link = link->next)
    if (link->kind == kind)
      count++;
  return count;
}

/// Logs its group hooks, unregistration and destruction by id.
class TracedObject : public SimObject
{
public:
  static std::vector<std::string>& log()
  {
    static std::vector<std::string> events;
    return events;
  }
  SimObject* deleteOnRemove = nullptr;
  ~TracedObject() override { log().push_back("destroy " + std::to_string(getId())); }
  void onRemove() override
  {
    log().push_back("remove " + std::to_string(getId()));
    if (deleteOnRemove) {
      SimObject* victim = deleteOnRemove;
      deleteOnRemove = nullptr;
      victim->deleteObject();
    }
    SimObject::onRemove();
  }
  void onGroupAdd() override { log().push_back("groupAdd " + std::to_string(getId())); }
  void onGroupRemove() override { log().push_back("groupRemove " + std::to_string(getId())); }
};
} // namespace

using SimSetTest = SimTest;

TEST_F(SimSetTest, AddingTwiceKeepsOneEntryAndOneNotificationPair)
{
  SimSet* set = make<SimSet>();
  SimObject* object = make();
  set->addObject(object);
  set->addObject(object);
  set->pushObject(object);
  EXPECT_EQ(set->size(), 1u);
  EXPECT_EQ(countLinks(object, SimObject::NotifyLink::Watcher), 1u);
  EXPECT_EQ(countLinks(set, SimObject::NotifyLink::Watching), 1u);

  // Removing it once leaves no stale pair that would later report a deletion to the set.
  set->removeObject(object);
  EXPECT_EQ(object->getNotifyList(), nullptr);
  EXPECT_EQ(set->getNotifyList(), nullptr);
}

TEST_F(SimSetTest, PushPopAndClear)
{
  SimSet* set = make<SimSet>();
  SimObject* a = make();
  SimObject* b = make();
  set->addObject(a);
  set->addObject(b);
  set->pushObject(a);
  EXPECT_EQ(members(set), (std::vector<SimObject*>{b, a}));
  set->popObject();
  EXPECT_EQ(members(set), std::vector<SimObject*>{b});
  EXPECT_EQ(a->getNotifyList(), nullptr);
  set->clear();
  EXPECT_TRUE(set->empty());
  EXPECT_EQ(b->getNotifyList(), nullptr);
  set->popObject(); // empty: nothing happens
}

TEST_F(SimSetTest, ReorderChild)
{
  SimSet* set = make<SimSet>();
  SimObject* a = make();
  SimObject* b = make();
  SimObject* c = make();
  SimObject* outsider = make();
  for (SimObject* object : {a, b, c})
    set->addObject(object);

  struct Case
  {
    SimObject* object;
    SimObject* target;
    bool result;
    std::vector<SimObject*> order;
  };
  const Case cases[] = {
    {a, a, true, {a, b, c}},
    {c, nullptr, true, {a, b, c}},
    {c, a, true, {c, a, b}},
    {c, nullptr, true, {a, b, c}},
    {outsider, a, false, {a, b, c}},
    {a, outsider, false, {a, b, c}},
    {b, c, true, {a, b, c}},
    {a, c, true, {b, a, c}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(set->reorderChild(test.object, test.target), test.result);
    EXPECT_EQ(members(set), test.order);
  }

  callMethod(set, "bringToFront", idText(c).c_str());
  EXPECT_EQ(set->first(), c);
  callMethod(set, "pushToBack", idText(c).c_str());
  EXPECT_EQ(set->last(), c);

  SimSet* empty = make<SimSet>();
  callMethod(empty, "bringToFront", idText(c).c_str());
  EXPECT_TRUE(empty->empty());
}

TEST_F(SimSetTest, ConsoleMethodsAndTheirMessages)
{
  SimSet* set = make<SimSet>("ListedSet");
  SimObject* named = make("ListedMember");
  SimObject* plain = make();
  ConsoleCapture capture;
  callMethod(set, "add", "ListedMember", idText(plain).c_str(), "NoSuchThing");
  EXPECT_TRUE(capture.contains("Set::add: Object \"NoSuchThing\" doesn't exist"));
  EXPECT_EQ(callMethod(set, "getCount"), "2");
  EXPECT_EQ(callMethod(set, "getObject", "0"), idText(named));

  for (const char* index : {"-1", "2"}) {
    ConsoleCapture outOfRange;
    EXPECT_EQ(callMethod(set, "getObject", index), "-1");
    EXPECT_TRUE(outOfRange.contains("Set::getObject index out of range."));
  }

  EXPECT_EQ(callMethod(set, "isMember", "ListedMember"), "1");
  EXPECT_EQ(callMethod(set, "isMember", "NoSuchThing"), "0");
  EXPECT_TRUE(capture.contains("SimSet::isMember: NoSuchThing is not an object."));

  ConsoleCapture list;
  callMethod(set, "listObjects");
  const std::string namedLine = "   " + idText(named) + ",\"ListedMember\": SimObject ";
  const std::string plainLine = "   " + idText(plain) + ": SimObject ";
  EXPECT_EQ(list.lines(), (std::vector<std::string>{namedLine, plainLine}));

  callMethod(set, "remove", "ListedMember", "NoSuchThing");
  EXPECT_TRUE(list.contains("Set::remove: Object \"NoSuchThing\" does not exist in set"));
  EXPECT_EQ(members(set), std::vector<SimObject*>{plain});
  callMethod(set, "clear");
  EXPECT_TRUE(set->empty());
}

TEST_F(SimSetTest, FindObjectByInternalName)
{
  SimSet* set = make<SimSet>();
  SimSet* nested = make<SimSet>();
  SimObject* deep = make();
  SimObject* shallow = make();
  deep->setInternalName("target");
  nested->addObject(deep);
  set->addObject(nested);

  EXPECT_EQ(set->findObjectByInternalName("target", false), nullptr);
  EXPECT_EQ(set->findObjectByInternalName("target", true), deep);
  EXPECT_EQ(callMethod(set, "findObjectByInternalName", "target", "1"), idText(deep));
  EXPECT_EQ(callMethod(set, "findObjectByInternalName", "target"), "0");

  // An earlier member wins over a nested one; a later member loses to it.
  shallow->setInternalName("target");
  set->addObject(shallow);
  EXPECT_EQ(set->findObjectByInternalName("target", true), deep);
  set->reorderChild(shallow, nested);
  EXPECT_EQ(set->findObjectByInternalName("target", true), shallow);
}

TEST_F(SimSetTest, IteratorWalksNestedSetsDepthFirst)
{
  SimSet* set = make<SimSet>();
  SimSet* nested = make<SimSet>();
  SimSet* emptyNested = make<SimSet>();
  SimObject* first = make();
  SimObject* x = make();
  SimObject* y = make();
  SimObject* last = make();
  nested->addObject(x);
  nested->addObject(y);
  for (SimObject* object : {first, static_cast<SimObject*>(nested), static_cast<SimObject*>(emptyNested), last})
    set->addObject(object);

  std::vector<SimObject*> seen;
  SimSetIterator walk(set);
  for (SimObject* object = *walk; object; object = ++walk)
    seen.push_back(object);
  EXPECT_EQ(seen, (std::vector<SimObject*>{first, nested, x, y, emptyNested, last}));

  SimSetIterator none(make<SimSet>());
  EXPECT_EQ(*none, nullptr);
  EXPECT_EQ(++none, nullptr);
}

TEST_F(SimSetTest, UnregisteredSetDropsItsNotificationsButKeepsItsList)
{
  SimSet* set = make<SimSet>();
  SimObject* a = make();
  SimObject* b = make();
  set->addObject(b);
  set->addObject(a);
  set->unregisterObject();
  EXPECT_EQ(set->size(), 2u);
  EXPECT_EQ(a->getNotifyList(), nullptr);
  EXPECT_EQ(b->getNotifyList(), nullptr);
  EXPECT_EQ(set->getGroup(), nullptr); // it left the root group too
  delete set;
}

TEST_F(SimSetTest, GroupMembershipMovesBetweenGroups)
{
  TracedObject::log().clear();
  SimGroup* groupA = make<SimGroup>();
  SimGroup* groupB = make<SimGroup>();
  TracedObject* object = make<TracedObject>("Mover", groupA);
  EXPECT_EQ(groupA->findObject("Mover"), object);

  TracedObject::log().clear();
  groupB->addObject(object);
  EXPECT_EQ(object->getGroup(), groupB);
  EXPECT_EQ(groupA->findObject("Mover"), nullptr);
  EXPECT_EQ(groupB->findObject("Mover"), object);
  EXPECT_TRUE(groupA->empty());
  const std::string id = std::to_string(object->getId());
  EXPECT_EQ(TracedObject::log(), (std::vector<std::string>{"groupRemove " + id, "groupAdd " + id}));

  // Adding to its own group again changes nothing; a group cannot hold itself.
  groupB->addObject(object);
  EXPECT_EQ(groupB->size(), 1u);
  ConsoleCapture capture;
  groupB->addObject(groupB);
  EXPECT_TRUE(capture.contains("SimGroup::addObject - (" + idText(groupB) + ") can't add self!"));
  EXPECT_EQ(groupB->size(), 1u);

  // Renaming a member moves it in the group's name table too.
  object->assignName("Moved");
  EXPECT_EQ(groupB->findObject("Mover"), nullptr);
  EXPECT_EQ(groupB->findObject("Moved"), object);
}

TEST_F(SimSetTest, GroupDeletionOrder)
{
  SimGroup* group = make<SimGroup>();
  for (U32 id : {7200u, 7100u, 7300u}) {
    TracedObject* member = new TracedObject;
    ASSERT_TRUE(member->registerObject(id));
    group->addObject(member);
  }
  TracedObject::log().clear();
  group->deleteObject();
  EXPECT_EQ(TracedObject::log(),
            (std::vector<std::string>{"groupRemove 7300", "remove 7300", "groupRemove 7200", "remove 7200",
                                      "groupRemove 7100", "remove 7100", "destroy 7300", "destroy 7200",
                                      "destroy 7100"}));
  for (U32 id : {7100u, 7200u, 7300u})
    EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

TEST_F(SimSetTest, MemberDeletingASiblingDuringGroupDeletion)
{
  // Each case: which member (by id) deletes which sibling in its onRemove.
  struct Case
  {
    U32 killer;
    U32 victim;
  };
  const Case cases[] = {
    {7300, 7200}, // a sibling not yet unregistered
    {7200, 7300}, // a sibling already unregistered (still in the list)
    {7300, 7100}, // the last one to be visited
  };
  for (const Case& test : cases) {
    SimGroup* group = make<SimGroup>();
    TracedObject* byId[3] = {};
    for (U32 i = 0; i < 3; i++) {
      byId[i] = new TracedObject;
      ASSERT_TRUE(byId[i]->registerObject(7100u + 100u * i));
      group->addObject(byId[i]);
    }
    byId[(test.killer - 7100) / 100]->deleteOnRemove = byId[(test.victim - 7100) / 100];
    TracedObject::log().clear();
    group->deleteObject();

    // Every member is unregistered and destroyed exactly once.
    for (U32 id : {7100u, 7200u, 7300u}) {
      const std::string text = std::to_string(id);
      EXPECT_EQ(std::count(TracedObject::log().begin(), TracedObject::log().end(), "remove " + text), 1)
        << test.killer << " deletes " << test.victim;
      EXPECT_EQ(std::count(TracedObject::log().begin(), TracedObject::log().end(), "destroy " + text), 1)
        << test.killer << " deletes " << test.victim;
      EXPECT_EQ(Sim::findObjectById(id), nullptr);
    }
  }
}

namespace
{
/// A group that logs its onRemove (before its members go) and its destruction, and may delete an object in its
/// onRemove.
class TracedGroup : public SimGroup
{
public:
  SimObject* deleteOnRemove = nullptr;
  ~TracedGroup() override { TracedObject::log().push_back("destroy " + std::to_string(getId())); }
  void onRemove() override
  {
    TracedObject::log().push_back("remove " + std::to_string(getId()));
    if (deleteOnRemove) {
      SimObject* victim = deleteOnRemove;
      deleteOnRemove = nullptr;
      victim->deleteObject();
    }
    SimGroup::onRemove();
  }
};

/// A chain of `depth` traced groups, each holding the next; returns them top first.
std::vector<TracedGroup*> makeChain(U32 depth, U32 firstId)
{
  std::vector<TracedGroup*> chain;
  for (U32 i = 0; i < depth; i++) {
    TracedGroup* group = new TracedGroup;
    EXPECT_TRUE(group->registerObject(firstId + i));
    (i ? static_cast<SimGroup*>(chain.back()) : Sim::getRootGroup())->addObject(group);
    chain.push_back(group);
  }
  return chain;
}
} // namespace

TEST_F(SimSetTest, DeepChainsOfGroupsGoTopDownEachOnce)
{
  // Thousands of levels: deleting the top, or unregistering it and then deleting it, takes no native stack per
  // level. Each group's onRemove runs before its members', top down, and every group is destroyed once.
  for (const bool unregisterFirst : {false, true}) {
    SCOPED_TRACE(unregisterFirst ? "unregistered, then deleted" : "deleted");
    const U32 depth = 20000;
    std::vector<TracedGroup*> chain = makeChain(depth, 100000);
    TracedObject::log().clear();
    if (unregisterFirst) {
      chain[0]->unregisterObject();
      EXPECT_EQ(TracedObject::log().size(), depth);
      for (TracedGroup* group : {chain[1], chain[depth / 2], chain[depth - 1]})
        EXPECT_TRUE(group->isRemoved() && !(group->getFlags() & SimObject::Unregistering));
      delete chain[0];
    } else {
      chain[0]->deleteObject();
    }
    const std::vector<std::string>& log = TracedObject::log();
    ASSERT_EQ(log.size(), 2 * size_t(depth));
    for (U32 i = 0; i < depth; i++)
      ASSERT_EQ(log[i], "remove " + std::to_string(100000 + i));
    std::vector<std::string> destroyed(log.begin() + depth, log.end());
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(std::adjacent_find(destroyed.begin(), destroyed.end()), destroyed.end());
    for (U32 id : {100000u, 100000u + depth / 2, 100000u + depth - 1})
      EXPECT_EQ(Sim::findObjectById(id), nullptr);
  }
}

TEST_F(SimSetTest, ADeepChainWhoseGroupsAreDeletedByTheirSiblingsIsDeletedOnce)
{
  // Every group of a deep chain has a sibling that goes after it (a lower id) and deletes it in its onRemove:
  // each group is destroyed while the walk above it goes on, far down the chain while its own members may still
  // wait to be unregistered. Every group is unregistered once and destroyed once.
  const U32 depth = 600;
  std::vector<TracedGroup*> chain = makeChain(depth, 200000);
  for (U32 i = 1; i < depth; i++) {
    TracedGroup* sibling = new TracedGroup;
    ASSERT_TRUE(sibling->registerObject(190000 + i));
    chain[i - 1]->addObject(sibling);
    sibling->deleteOnRemove = chain[i];
  }
  TracedObject::log().clear();
  chain[0]->deleteObject();
  const std::vector<std::string>& log = TracedObject::log();
  for (U32 i = 0; i < depth; i++) {
    for (U32 id : {200000 + i, 190000 + i}) {
      if (id == 190000)
        continue;
      const std::string text = std::to_string(id);
      EXPECT_EQ(std::count(log.begin(), log.end(), "remove " + text), 1) << id;
      EXPECT_EQ(std::count(log.begin(), log.end(), "destroy " + text), 1) << id;
      EXPECT_EQ(Sim::findObjectById(id), nullptr);
    }
  }
}

TEST_F(SimSetTest, GroupsAndSetsOfManyMembers)
{
  // A set told of each member's deletion, and a group unregistering its members, cost no search through the
  // members for each one: deleting 50,000 objects held by both ends quickly and leaves no links behind.
  const U32 count = 50000;
  SimGroup* group = make<SimGroup>();
  SimSet* set = make<SimSet>();
  for (U32 i = 0; i < count; i++) {
    SimObject* object = new SimObject;
    ASSERT_TRUE(object->registerObject());
    group->addObject(object);
    set->addObject(object);
  }
  EXPECT_EQ(set->size(), count);
  EXPECT_TRUE(set->isMember(group->at(12345)));
  EXPECT_FALSE(set->isMember(group));
  group->deleteObject();
  EXPECT_EQ(set->size(), 0u);
  EXPECT_EQ(set->getNotifyList(), nullptr);
}

TEST_F(SimSetTest, GroupPaths)
{
  SimGroup* outer = make<SimGroup>("PathOuter");
  SimGroup* inner = make<SimGroup>("PathInner", outer);
  SimObject* leaf = make<SimObject>("PathLeaf", inner);
  EXPECT_EQ(outer->findObject("PathInner/PathLeaf"), leaf);
  EXPECT_EQ(Sim::findObject("PathOuter/PathInner/PathLeaf"), leaf);
  EXPECT_EQ(Sim::findObject("/PathOuter/PathInner"), inner);
  EXPECT_EQ(Sim::findObject((idText(outer) + "/PathInner").c_str()), inner);
  EXPECT_EQ(outer->findObject("PathLeaf"), nullptr); // not a direct member

  // A set resolves paths through its members' names as well.
  SimSet* set = make<SimSet>();
  set->addObject(inner);
  EXPECT_EQ(set->findObject("PathInner/PathLeaf"), leaf);

  // A component that was never a name anywhere is not interned by the look-up, whatever its length.
  const std::string longName(5000, 'q');
  for (const std::string& name : {std::string("NeverInternedComponent"), longName}) {
    EXPECT_EQ(outer->findObject((name + "/PathLeaf").c_str()), nullptr);
    EXPECT_EQ(set->findObject(name.c_str()), nullptr);
    EXPECT_EQ(StringTable::lookup(name.c_str()), nullptr);
  }

  // A group whose members have no names has no table; looking in it finds nothing.
  SimGroup* unnamed = make<SimGroup>();
  make<SimObject>(nullptr, unnamed);
  EXPECT_EQ(unnamed->findObject("PathLeaf"), nullptr);
}
