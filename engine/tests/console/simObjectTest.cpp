/*
 * Follows a single SimObject from construction through registration, renaming and id changes to
 * its removal, and checks what other objects still see of it at each stage. Registering gives an
 * object its id and namespace and runs onAdd; deleting it, or a failing onAdd, runs onRemove and
 * takes it out of the look-ups. Smart pointers, set membership and deletion watchers all leave
 * links on an object's notify list, so several tests read that list to see that nothing stays
 * behind. Script-visible behaviour is driven through callMethod, which takes and returns text.
 */
#include "console/simDictionary.h"
#include "console/consoleInternal.h"
#include "simTestSupport.h"

namespace
{
/// Records the order of its hooks; its onAdd can be told to fail.
class HookObject : public SimObject
{
public:
  // One log shared by all HookObjects and kept between tests, so a test clears it before use.
  static std::vector<std::string>& log()
  {
    static std::vector<std::string> events;
    return events;
  }
  bool failAdd = false;
  bool onAdd() override
  {
    log().push_back("onAdd");
    if (!SimObject::onAdd())
      return false;
    // Fails only after the base class has succeeded, so the cleanup has a fully added base part to
    // undo.
    return !failAdd;
  }
  void onRemove() override
  {
    log().push_back("onRemove");
    SimObject::onRemove();
  }
};

// Counts the links of one kind on the object's list; an object without links has a null list and
// gives 0. A deletion watch has a link at both ends, Watcher on the watched object and Watching on
// the one that watches.
U32 countLinks(SimObject* object, U32 kind)
{
  U32 count = 0;
  for (SimObject::NotifyLink* link = object->getNotifyList(); link; link = link->next)
    if (link->kind == kind)
      count++;
  return count;
}
} // namespace

using SimObjectTest = SimTest;

TEST_F(SimObjectTest, FreshObjectState)
{
  SimObject object;
  // Compares the whole flag word, so a change to any default flag has to be made here too.
  EXPECT_EQ(object.getFlags(), 0xC0u);
  EXPECT_EQ(object.getId(), 0u);
  EXPECT_TRUE(object.getCanSaveDynamicFields());
  EXPECT_EQ(object.getName(), nullptr);
  EXPECT_EQ(object.getNamespace(), nullptr);
}

TEST_F(SimObjectTest, RegistrationAssignsIdsAndLinksNamespace)
{
  // Peeking does not use the id up: the next object registered gets exactly this one.
  const SimObjectId next = Sim::peekNextObjectId();
  SimObject* a = make();
  EXPECT_EQ(a->getId(), next);
  EXPECT_TRUE(a->isProperlyAdded());
  EXPECT_NE(a->getNamespace(), nullptr);
  EXPECT_EQ(Sim::findObjectById(a->getId()), a);

  SimObject* b = new SimObject;
  ASSERT_TRUE(b->registerObject(5000u));
  EXPECT_EQ(b->getId(), 5000u);
  EXPECT_EQ(Sim::findObject("5000"), b);
  EXPECT_EQ(callMethod(b, "getId"), "5000");
  EXPECT_EQ(callMethod(b, "getGroup"), "-1"); // in no group
  b->deleteObject();
  EXPECT_EQ(Sim::findObjectById(5000), nullptr);
}

TEST_F(SimObjectTest, FailingOnAddStillRunsOnRemove)
{
  HookObject::log().clear();
  HookObject* object = new HookObject;
  object->failAdd = true;
  EXPECT_FALSE(object->registerObject("HookObjectThatFails"));
  EXPECT_EQ(HookObject::log(), (std::vector<std::string>{"onAdd", "onRemove"}));
  EXPECT_EQ(Sim::findObject("HookObjectThatFails"), nullptr);
  // The failed object is out of the id look-up but still exists and can be asked for its id.
  EXPECT_EQ(Sim::findObjectById(object->getId()), nullptr);
  // A failed registration does not destroy the object; it still belongs to the caller.
  delete object;
}

TEST_F(SimObjectTest, RegisteringTwiceIsRefused)
{
  SimObject* object = make();
  ConsoleCapture capture;
  EXPECT_FALSE(object->registerObject());
  EXPECT_TRUE(capture.contains("already registered"));
  // The refused second call must leave the first registration intact.
  EXPECT_EQ(Sim::findObjectById(object->getId()), object);
}

TEST_F(SimObjectTest, NamesAndTheClassNameWarning)
{
  SimObject* object = make("FirstName");
  EXPECT_EQ(Sim::findObject("firstname"), object); // names fold case

  {
    // The inner scope ends the capture once the warning has been checked.
    ConsoleCapture capture;
    callMethod(object, "setName", "SimObject");
    EXPECT_TRUE(capture.contains("SimObject::assignName - Assigning name 'SimObject' to instance of object with type "
                                 "'SimObject'. This can cause namespace linking issues."));
  }
  // The message is only a warning: the name is assigned all the same, and the old one stops
  // resolving.
  EXPECT_STREQ(object->getName(), "SimObject");
  EXPECT_EQ(Sim::findObject("FirstName"), nullptr);

  // Empty text removes the name. C++ callers then see a null pointer, while the console method
  // returns empty text.
  callMethod(object, "setName", "");
  EXPECT_EQ(object->getName(), nullptr);
  EXPECT_EQ(callMethod(object, "getName"), "");
  EXPECT_EQ(Sim::findObject("SimObject"), nullptr);
  // The root group has a name table of its own, which has to drop the name along with the global
  // one.
  EXPECT_EQ(Sim::getRootGroup()->findObject("SimObject"), nullptr);
}

TEST_F(SimObjectTest, IdChangeMovesTheDictionaryEntry)
{
  SimObject* object = make();
  const SimObjectId old = object->getId();
  // The object has to leave its old slot and enter the new one, or the old id would still lead to
  // it.
  object->setId(7777);
  EXPECT_EQ(Sim::findObjectById(old), nullptr);
  EXPECT_EQ(Sim::findObjectById(7777), object);
  object->setId(0); // a fresh dynamic id
  EXPECT_EQ(Sim::findObjectById(7777), nullptr);
  EXPECT_EQ(Sim::findObjectById(object->getId()), object);
}

TEST_F(SimObjectTest, DeleteClearsReferencesSetsAndEvents)
{
  SimObject* object = make("Doomed");
  SimSet* sets[3] = {make<SimSet>(), make<SimSet>(), make<SimSet>()};
  for (SimSet* set : sets)
    set->addObject(object);

  // Made from an object, by copy and by assignment: each pointer needs its own link on the object,
  // or it would not be cleared when the object goes.
  SimObjectPtr<SimObject> first(object);
  SimObjectPtr<SimObject> copy(first);
  SimObjectPtr<SimObject> assigned;
  assigned = copy;

  const std::string eventId = callMethod(object, "schedule", "10", "getId");
  ASSERT_NE(eventId, "0");
  // Pending just before the delete and gone after it, which shows that the deletion cancels the
  // object's events.
  EXPECT_EQ(call("isEventPending", eventId.c_str()), "1");

  callMethod(object, "delete");

  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(copy.isNull());
  EXPECT_TRUE(assigned.isNull());
  for (SimSet* set : sets) {
    EXPECT_EQ(set->size(), 0u);
    // Each membership also leaves a link on the set's side, and that end must go as well.
    EXPECT_EQ(set->getNotifyList(), nullptr);
  }
  EXPECT_EQ(call("isEventPending", eventId.c_str()), "0");
  EXPECT_EQ(Sim::findObject("Doomed"), nullptr);
}

TEST_F(SimObjectTest, PointerRetargetingMovesItsLink)
{
  SimObject* a = make();
  SimObject* b = make();
  {
    SimObjectPtr<SimObject> ptr(a);
    EXPECT_EQ(countLinks(a, SimObject::NotifyLink::Reference), 1u);
    // Retargeting takes the link off the old object before a is ever deleted; a link left there
    // would tie the pointer to the wrong object.
    ptr = b;
    EXPECT_EQ(countLinks(a, SimObject::NotifyLink::Reference), 0u);
    EXPECT_EQ(countLinks(b, SimObject::NotifyLink::Reference), 1u);
  }
  // The pointer's destructor has removed its link, and as the list is null no link of another kind
  // remains either.
  EXPECT_EQ(b->getNotifyList(), nullptr);
}

TEST_F(SimObjectTest, WatchersHearOfDeletionAndWatchedLinksAreDropped)
{
  struct Watcher : SimObject
  {
    std::vector<SimObject*> heard;
    // Only records the call, so the links of the pair have to be dropped without help from this
    // hook.
    void onDeleteNotify(SimObject* object) override { heard.push_back(object); }
  };
  Watcher* watcher = make<Watcher>();
  SimObject* watched = make();
  SimObject* other = make();
  watcher->deleteNotify(watched);
  watcher->deleteNotify(other);
  watched->deleteObject();
  EXPECT_EQ(watcher->heard, std::vector<SimObject*>{watched});
  EXPECT_EQ(countLinks(watcher, SimObject::NotifyLink::Watching), 1u); // only the pair with `other` is left

  // A watcher that goes first takes its links off the objects it watched.
  watcher->deleteObject();
  EXPECT_EQ(other->getNotifyList(), nullptr);
}

TEST_F(SimObjectTest, UnregisteredObjectDestroyedDirectlyReleasesItsWatchers)
{
  SimSet* set = make<SimSet>();
  SimObject* loose = new SimObject; // never registered
  set->addObject(loose);
  SimObjectPtr<SimObject> ptr(loose);
  // Plain delete, without deleteObject or any registration to undo: destruction alone has to empty
  // the set and clear the pointer.
  delete loose;
  EXPECT_EQ(set->size(), 0u);
  EXPECT_TRUE(ptr.isNull());
}

TEST_F(SimObjectTest, ChildOfGroup)
{
  SimGroup* outer = make<SimGroup>();
  SimGroup* inner = make<SimGroup>(nullptr, outer);
  SimObject* leaf = make<SimObject>(nullptr, inner);
  SimGroup* unrelated = make<SimGroup>();
  EXPECT_TRUE(leaf->isChildOfGroup(inner));
  EXPECT_TRUE(leaf->isChildOfGroup(outer));
  // A group counts as a child of itself.
  EXPECT_TRUE(outer->isChildOfGroup(outer));
  EXPECT_FALSE(leaf->isChildOfGroup(unrelated));
  EXPECT_FALSE(leaf->isChildOfGroup(nullptr));
  EXPECT_EQ(callMethod(leaf, "isChildOfGroup", idText(outer).c_str()), "1");
  EXPECT_EQ(callMethod(leaf, "isChildOfGroup", idText(leaf).c_str()), "0"); // not a group
  EXPECT_EQ(callMethod(leaf, "getGroup"), idText(inner));
}

TEST_F(SimObjectTest, ClassAndNameNamespaces)
{
  // A plain SimObject does not link its "class" into the chain.
  SimObject* plain = new SimObject;
  // The field is set before registering because that is when the namespace is linked. It keeps its
  // value, yet the object's namespace stays SimObject.
  plain->setDataField(StringTable::insert("class"), nullptr, "PlainClassNs");
  ASSERT_TRUE(plain->registerObject());
  Sim::getRootGroup()->addObject(plain);
  EXPECT_EQ(callMethod(plain, "getClassNamespace"), "PlainClassNs");
  EXPECT_STREQ(plain->getNamespace()->getName(), "SimObject");

  // A script object links name -> class -> superclass -> ScriptObject.
  ScriptObject* scripted = new ScriptObject;
  // Both names have to be in place before registerObject, which builds the chain from them.
  scripted->setClassNamespace("ChainClassNs");
  scripted->setSuperClassNamespace("ChainSuperNs");
  ASSERT_TRUE(scripted->registerObject("ChainObject"));
  Sim::getRootGroup()->addObject(scripted);
  Namespace* ns = scripted->getNamespace();
  ASSERT_NE(ns, nullptr);
  EXPECT_STREQ(ns->getName(), "ChainObject");
  ASSERT_NE(ns->getParent(), nullptr);
  EXPECT_STREQ(ns->getParent()->getName(), "ChainClassNs");
  ASSERT_NE(ns->getParent()->getParent(), nullptr);
  EXPECT_STREQ(ns->getParent()->getParent()->getName(), "ChainSuperNs");
  EXPECT_STREQ(ns->getParent()->getParent()->getParent()->getName(), "ScriptObject");
}

TEST_F(SimObjectTest, SameNameOfAnotherClassKeepsItsClassNamespace)
{
  SimObject* first = make<ScriptObject>("SharedNsName");
  EXPECT_STREQ(first->getNamespace()->getName(), "SharedNsName");
  // The first object has already tied the namespace "SharedNsName" to ScriptObject. A SimSet
  // cannot share that chain, so the second object keeps its name but uses its class's namespace.
  SimObject* second = make<SimSet>("SharedNsName");
  EXPECT_STREQ(second->getNamespace()->getName(), "SimSet");
}

TEST_F(SimObjectTest, ConsoleMethodsOnEveryObject)
{
  SimSet* set = make<SimSet>("MethodSet");
  set->setInternalName("inner");
  EXPECT_EQ(callMethod(set, "getClassName"), "SimSet");
  EXPECT_EQ(callMethod(set, "getInternalName"), "inner");
  // The test accepts base classes and ignores case, so a SimSet is a "simobject"; it is not a
  // SimGroup, which is the derived class.
  EXPECT_EQ(callMethod(set, "isMemberOfClass", "simobject"), "1");
  EXPECT_EQ(callMethod(set, "isMemberOfClass", "SimGroup"), "0");
  EXPECT_EQ(callMethod(set, "isMethod", "getCount"), "1");
  EXPECT_EQ(callMethod(set, "isMethod", "noSuchMethod"), "0");
  EXPECT_EQ(callMethod(set, "isMethod", ""), "0");
  EXPECT_EQ(callMethod(set, "getType"), "0");
  // "call" passes the remaining arguments on to the method.
  SimObject* member = make();
  callMethod(set, "call", "add", idText(member).c_str());
  EXPECT_TRUE(set->isMember(member));
  EXPECT_EQ(callMethod(set, "call", "getCount"), "1");

  callMethod(set, "setClassNamespace", "SomeClass");
  EXPECT_EQ(callMethod(set, "getClassNamespace"), "SomeClass");
  // Leaving the argument out clears the value.
  callMethod(set, "setSuperClassNamespace");
  EXPECT_EQ(callMethod(set, "getSuperClassNamespace"), "");

  ConsoleCapture capture;
  callMethod(set, "dumpClassHierarchy");
  // Listed from the object's own class down to the base; the capture starts just before the call,
  // so earlier output is not in it.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"SimSet ->", "SimObject ->"}));
}

TEST_F(SimObjectTest, IdStringIsSigned)
{
  // The root's id is 0xFFFFFFFF, which prints as -1 when signed. Sim::findObject takes "-1" as a
  // name, so this text does not lead back to the root, whereas "4294967295" does.
  EXPECT_STREQ(Sim::getRootGroup()->getIdString(), "-1");
  EXPECT_EQ(callMethod(Sim::getRootGroup(), "getId"), "-1");
}
