#include "console/simBase.h"
#include "console/simDictionary.h"
#include "console/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);

namespace
{
bool byAscendingId(const SimObject* a, const SimObject* b)
{
  return a->getId() < b->getId();
}

/// Puts members in the order of their ids. Members are most often added as they are made, so the list is
/// usually in that order already, which one look over it finds.
void sortByAscendingId(SimObjectList& list)
{
  if (!std::is_sorted(list.begin(), list.end(), byAscendingId))
    std::sort(list.begin(), list.end(), byAscendingId);
}

/// Holds a lock for a scope: waits for it, or only tries when `block` is false (and then may hold nothing).
class SetLock
{
public:
  SetLock(Mutex& mutex, bool block) : mMutex(mutex), mHeld(mutex.lock(block)) {}
  ~SetLock()
  {
    if (mHeld)
      mMutex.unlock();
  }
  SetLock(const SetLock&) = delete;
  SetLock& operator=(const SetLock&) = delete;

private:
  Mutex& mMutex;
  bool mHeld;
};

// Deleting a group deletes what it holds, groups inside groups: each level of nesting is a few native calls deep
// (unregistering a member runs its onRemove, which walks its own members). Below this many levels under the
// object a round of unregistering started with, a group's members wait for the end of the round, and below this
// many levels of destructors a group's members are destroyed after it, so any depth fits the native stack.
constexpr U32 kGroupNestingOnStack = 256;
// Groups unregistering their members, one inside another, in the current round.
U32 gMemberWalkDepth = 0;
// The member a group's walk is about to unregister (its unregisterObject is part of the walk's round).
SimObject* gWalkCallee = nullptr;
// Groups whose members wait for the end of their round, in the order they were met.
std::vector<SimGroup*> gWaitingGroups;
// Group destructors running one inside another, and the members they left for the outermost to destroy.
U32 gGroupDestroyDepth = 0;
std::vector<SimObject*> gWaitingDestroy;

/// The first path component: its length, and the rest of the path after the "/" (null when there is none).
U32 splitPath(const char* path, const char** rest)
{
  const char* slash = std::strchr(path, '/');
  if (!slash) {
    *rest = nullptr;
    return U32(std::strlen(path));
  }
  *rest = slash + 1;
  return U32(slash - path);
}
} // namespace

//---------------------------------------------------------------------------------------------------------------
// SimSet

SimSet::SimSet() : SimObject(LinkClass | LinkSuperClass) {}

SimSet::~SimSet()
{
  mMutex.lock(true);
  mMutex.unlock();
}

bool SimSet::isHeldBy(SimObject* object)
{
  if (object == this)
    return true;
  const SimSet* target = dynamic_cast<SimSet*>(object);
  if (!target || target->empty())
    return false;
  // Up from this set through everything that holds it, each holder entered once: its group, and every set it is
  // a member of (a set watches its members' deletion). The walk costs the number of sets above, not below: a set
  // usually sits a few levels down, while what it is given may hold many.
  std::vector<SimSet*> pending{this};
  std::unordered_set<const SimSet*> entered{this};
  while (!pending.empty()) {
    SimSet* set = pending.back();
    pending.pop_back();
    auto holds = [&](SimSet* holder) {
      if (holder == target)
        return true;
      if (entered.insert(holder).second)
        pending.push_back(holder);
      return false;
    };
    if (SimGroup* group = set->getGroup())
      if (holds(group))
        return true;
    for (NotifyLink* link = set->getNotifyList(); link; link = link->next) {
      if (link->kind != NotifyLink::Watcher)
        continue;
      SimSet* holder = dynamic_cast<SimSet*>(static_cast<SimObject*>(link->ptr));
      if (holder && !entered.count(holder) && holder->isMember(set) && holds(holder))
        return true;
    }
  }
  return false;
}

bool SimSet::refuseCycle(SimObject* object, const char* caller)
{
  if (!object || !isHeldBy(object))
    return false;
  // Each named by its name, or by its id when it has none.
  char setId[16], objectId[16];
  std::snprintf(setId, sizeof(setId), "%d", S32(getId()));
  std::snprintf(objectId, sizeof(objectId), "%d", S32(object->getId()));
  Con::errorf("%s - %s cannot hold %s: it is the set itself or one of its parents.", caller,
              getName() ? getName() : setId, object->getName() ? object->getName() : objectId);
  return true;
}

void SimSet::addObject(SimObject* object)
{
  if (refuseCycle(object, "SimSet::addObject"))
    return;
  SetLock lock(mMutex, true);
  // A member already has its notification pair; a second pair would outlive the membership.
  if (holds(object))
    return;
  mObjectList.push_back(object);
  deleteNotify(object);
}

void SimSet::removeObject(SimObject* object)
{
  SetLock lock(mMutex, true);
  const S32 index = memberIndex(object);
  if (index < 0)
    return;
  mObjectList.erase(U32(index));
  clearNotify(object);
}

void SimSet::pushObject(SimObject* object)
{
  if (refuseCycle(object, "SimSet::pushObject"))
    return;
  SetLock lock(mMutex, true);
  const S32 index = memberIndex(object);
  if (index >= 0)
    mObjectList.erase(U32(index));
  mObjectList.push_back(object);
  if (index < 0)
    deleteNotify(object);
}

void SimSet::popObject()
{
  SetLock lock(mMutex, false);
  if (mObjectList.empty())
    return;
  SimObject* object = mObjectList.last();
  mObjectList.pop_back();
  clearNotify(object);
}

void SimSet::clear()
{
  SetLock lock(mMutex, true);
  while (!mObjectList.empty())
    removeObject(mObjectList.last());
}

SimObject* SimSet::at(S32 index) const
{
  if (index < 0 || U32(index) >= mObjectList.size())
    return nullptr;
  return mObjectList[U32(index)];
}

bool SimSet::isMember(SimObject* object)
{
  SetLock lock(mMutex, true);
  return holds(object);
}

bool SimSet::holds(SimObject* object)
{
  if (object && !isRemoved() && !object->isRemoved() && object->getGroup() == this)
    return true;
  return memberIndex(object) >= 0;
}

S32 SimSet::memberIndex(SimObject* object)
{
  if (!object)
    return -1;
  // A registered set hears of every member's deletion, and a group owns its members: an object it neither
  // watches nor owns is no member, which spares a search through a big set for each object added. (An
  // unregistered set has let go of its members, a member being deleted has lost its links when the set is told,
  // and a group unregistering takes each member out of the group for a moment: such ones are searched for.)
  if (!isRemoved() && !object->isRemoved() && object->getGroup() != this && !isWatching(object))
    return -1;
  return mObjectList.indexOf(object);
}

void SimSet::onDeleteNotify(SimObject* object)
{
  removeObject(object);
  Parent::onDeleteNotify(object);
}

bool SimSet::reorderChild(SimObject* object, SimObject* target)
{
  SetLock lock(mMutex, false);
  const S32 index = mObjectList.indexOf(object);
  if (index < 0)
    return false;
  if (target == object)
    return true;
  if (target) {
    if (mObjectList.indexOf(target) < 0)
      return false;
    mObjectList.erase(U32(index));
    mObjectList.insert(U32(mObjectList.indexOf(target)), object);
    return true;
  }
  if (U32(index) != mObjectList.size() - 1) {
    mObjectList.erase(U32(index));
    mObjectList.push_back(object);
  }
  return true;
}

void SimSet::onRemove()
{
  {
    SetLock lock(mMutex, false);
    sortByAscendingId(mObjectList);
    for (U32 i = mObjectList.size(); i-- > 0;)
      clearNotify(mObjectList[i]);
  }
  Parent::onRemove();
}

SimObject* SimSet::findObject(const char* path)
{
  if (!path)
    return nullptr;
  const char* rest = nullptr;
  const U32 length = splitPath(path, &rest);
  StringTableEntry name = StringTable::lookupN(path, length);
  if (!name)
    return nullptr;

  SimObject* found = nullptr;
  {
    SetLock lock(mMutex, true);
    for (SimObject* member : mObjectList) {
      if (member->getName() == name) {
        found = member;
        break;
      }
    }
  }
  if (found && rest)
    return found->findObject(rest);
  return found;
}

SimObject* SimSet::findObjectByInternalName(const char* internalName, bool searchChildren)
{
  StringTableEntry name = StringTable::insert(internalName ? internalName : "");
  if (!searchChildren) {
    for (SimObject* member : mObjectList)
      if (member->getInternalName() == name)
        return member;
    return nullptr;
  }
  // Depth first in member order, without recursion and entering each set once: nesting depth costs no stack,
  // and sets that share members are searched once.
  struct Level
  {
    SimSet* set;
    U32 index;
  };
  std::vector<Level> stack{Level{this, 0}};
  std::unordered_set<const SimSet*> entered{this};
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.index >= top.set->mObjectList.size()) {
      stack.pop_back();
      continue;
    }
    SimObject* member = top.set->mObjectList[top.index++];
    if (member->getInternalName() == name)
      return member;
    SimSet* nested = dynamic_cast<SimSet*>(member);
    if (nested && !nested->empty() && entered.insert(nested).second)
      stack.push_back(Level{nested, 0});
  }
  return nullptr;
}

//---------------------------------------------------------------------------------------------------------------
// SimGroup

SimGroup::SimGroup() : mNameDictionary(new GroupNameDictionary) {}

SimGroup::~SimGroup()
{
  const bool outermost = gGroupDestroyDepth == 0;
  {
    SetLock lock(mMutex, true);
    for (SimObject* member : mObjectList)
      mNameDictionary->remove(member);
    sortByAscendingId(mObjectList);
    // Take each member off the list before destroying it, so that a destructor that deletes a sibling finds a
    // list without the member being destroyed, and the sibling leaves the list before it is freed.
    gGroupDestroyDepth++;
    while (!mObjectList.empty()) {
      SimObject* member = mObjectList.last();
      mObjectList.pop_back();
      member->mGroup = nullptr;
      // (one being unregistered higher up the stack is freed there)
      if (member->mFlags & Unregistering)
        continue;
      // Deep down a chain of groups, what a group holds is destroyed after it, by the outermost destructor.
      if (gGroupDestroyDepth > kGroupNestingOnStack && dynamic_cast<SimGroup*>(member))
        gWaitingDestroy.push_back(member);
      else
        delete member;
    }
    gGroupDestroyDepth--;
  }
  if (outermost) {
    gGroupDestroyDepth++;
    for (std::size_t i = 0; i < gWaitingDestroy.size(); i++)
      delete gWaitingDestroy[i];
    gWaitingDestroy.clear();
    gGroupDestroyDepth--;
  }
  delete mNameDictionary;
  mNameDictionary = nullptr;
}

bool SimGroup::processArguments(S32, const char**)
{
  return true;
}

void SimGroup::addObject(SimObject* object)
{
  if (object == this) {
    Con::errorf("SimGroup::addObject - (%d) can't add self!", S32(getId()));
    return;
  }
  if (object->mGroup == this)
    return;
  if (refuseCycle(object, "SimGroup::addObject"))
    return;
  // The standard sets and groups stay where start-up put them: moved into another group they would be deleted
  // with it while the engine still uses them.
  if (Sim::isStandardObject(object) && this != Sim::getRootGroup()) {
    Con::errorf("SimGroup::addObject - (%d) can't add %s (%d), one of the engine's standard sets and groups.",
                S32(getId()), object->getName() ? object->getName() : "", S32(object->getId()));
    return;
  }
  // A group on its way out, or an object on its way out, takes no new membership: the group would keep an object
  // it is about to stop knowing, or an object going away would be kept alive in a group.
  if ((mFlags & (Removed | Deleted)) || (object->mFlags & (Removed | Deleted))) {
    Con::errorf("SimGroup::addObject - (%d) can't add (%d): one of them is being removed.", S32(getId()),
                S32(object->getId()));
    return;
  }
  SetLock lock(mMutex, true);
  if (object->mGroup)
    object->mGroup->removeObject(object);
  mNameDictionary->insert(object);
  object->mGroup = this;
  mObjectList.push_back(object);
  object->onGroupAdd();
}

struct SimGroup::MemberWalk
{
  /// Members that left the group since the walk began (looked up, never walked: the order is the list's).
  std::unordered_set<const SimObject*> left;
};

void SimGroup::removeObject(SimObject* object)
{
  SetLock lock(mMutex, true);
  if (object->mGroup != this)
    return;
  object->onGroupRemove();
  mNameDictionary->remove(object);
  const S32 index = mObjectList.indexOf(object);
  if (index >= 0)
    mObjectList.erase(U32(index));
  object->mGroup = nullptr;
  if (mWalk)
    mWalk->left.insert(object);
}

void SimGroup::unregisterMembers()
{
  SetLock lock(mMutex, true);
  sortByAscendingId(mObjectList);
  // Walk a copy: a member's onRemove may delete a sibling, which then leaves the group (and may be freed). Every
  // member that leaves is noted, so each member of the copy is checked at a constant cost before it is touched.
  const SimObjectList snapshot = mObjectList;
  MemberWalk walk;
  MemberWalk* const outer = mWalk;
  mWalk = &walk;
  gMemberWalkDepth++;
  for (U32 i = snapshot.size(); i-- > 0;) {
    SimObject* member = snapshot[i];
    if (walk.left.count(member) || member->mGroup != this)
      continue;
    // A member whose own unregistering is under way (its onRemove deleted this group) is freed by the code that
    // unregisters it: it leaves the group now, so that the group's destructor does not free it under that code.
    if (member->mFlags & Unregistering) {
      removeObject(member);
      continue;
    }
    member->onGroupRemove();
    member->mGroup = nullptr;
    gWalkCallee = member;
    member->unregisterObject();
    gWalkCallee = nullptr;
    member->mGroup = this;
  }
  gMemberWalkDepth--;
  mWalk = outer;
}

void SimGroup::onRemove()
{
  if (gMemberWalkDepth >= kGroupNestingOnStack && !empty()) {
    // Too deep below where the round began to go on down the native stack: the members are unregistered at the
    // end of the round, and the group counts as unregistering until then.
    mFlags |= MembersWaiting;
    gWaitingGroups.push_back(this);
  } else {
    unregisterMembers();
  }
  SimObject::onRemove();
}

SimGroup::UnregisterRound SimGroup::beginUnregisterRound(SimObject* object)
{
  UnregisterRound round{gWalkCallee == object, gMemberWalkDepth, U32(gWaitingGroups.size())};
  gWalkCallee = nullptr;
  if (!round.fromWalk)
    gMemberWalkDepth = 0;
  return round;
}

void SimGroup::endUnregisterRound(const UnregisterRound& round)
{
  if (round.fromWalk)
    return;
  // The groups that waited, each one's members unregistered as its own walk would have done them: first met
  // first, and what waits in that walk right after it (depth first, as the walk down the native stack goes).
  std::vector<SimGroup*> pending(gWaitingGroups.rbegin(), gWaitingGroups.rend() - round.mark);
  gWaitingGroups.resize(round.mark);
  while (!pending.empty()) {
    SimGroup* group = pending.back();
    pending.pop_back();
    gMemberWalkDepth = 0;
    group->unregisterMembers();
    for (std::size_t i = gWaitingGroups.size(); i-- > round.mark;)
      pending.push_back(gWaitingGroups[i]);
    gWaitingGroups.resize(round.mark);
    group->mFlags &= ~U32(MembersWaiting | Unregistering);
    // A group whose owner went meanwhile (destroyed while the group waited) is nobody's to free but this.
    if (!group->mGroup)
      delete group;
  }
  gMemberWalkDepth = round.savedDepth;
}

SimObject* SimGroup::findMemberByName(StringTableEntry name)
{
  return mNameDictionary->find(name);
}

SimObject* SimGroup::findObject(const char* path)
{
  if (!path)
    return nullptr;
  const char* rest = nullptr;
  const U32 length = splitPath(path, &rest);
  StringTableEntry name = StringTable::lookupN(path, length);
  if (!name)
    return nullptr;
  SimObject* found = mNameDictionary->find(name);
  if (found && rest)
    return found->findObject(rest);
  return found;
}

//---------------------------------------------------------------------------------------------------------------
// SimSetIterator

SimSetIterator::SimSetIterator(SimSet* set)
{
  if (set && !set->empty())
    mStack.push_back(Entry{set, 0});
}

SimObject* SimSetIterator::operator*() const
{
  if (mStack.empty())
    return nullptr;
  const Entry& top = mStack.last();
  return top.index < top.set->size() ? (*top.set)[top.index] : nullptr;
}

SimObject* SimSetIterator::operator++()
{
  if (mStack.empty())
    return nullptr;
  SimObject* current = **this;
  if (SimSet* nested = dynamic_cast<SimSet*>(current)) {
    // A set already being walked further up is not entered again.
    bool walking = false;
    for (const Entry& entry : mStack)
      walking = walking || entry.set == nested;
    if (!nested->empty() && !walking) {
      mStack.push_back(Entry{nested, 0});
      return (*nested)[0];
    }
  }
  while (!mStack.empty()) {
    Entry& top = mStack.last();
    if (++top.index < top.set->size())
      return (*top.set)[top.index];
    mStack.pop_back();
  }
  return nullptr;
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(SimSet, listObjects, void, 2, 2, "() Prints the id, name and class of every member.")
{
  object->lock();
  for (SimObject* member : *object) {
    const char* marker = dynamic_cast<SimSet*>(member) ? "(g)" : "";
    if (const char* name = member->getName())
      Con::printf("   %d,\"%s\": %s %s", S32(member->getId()), name, member->getClassName(), marker);
    else
      Con::printf("   %d: %s %s", S32(member->getId()), member->getClassName(), marker);
  }
  object->unlock();
}

ConsoleMethod(SimSet, add, void, 3, 0, "(obj1, ...) Adds the objects to the set.")
{
  // Adding or removing may run script callbacks (a control wakes or sleeps), which may delete the set.
  SimObjectPtr<SimSet> self(object);
  for (S32 i = 2; i < argc && self; i++) {
    if (SimObject* member = Sim::findObject(argv[i]))
      object->addObject(member);
    else
      Con::printf("Set::add: Object \"%s\" doesn't exist", argv[i]);
  }
}

ConsoleMethod(SimSet, remove, void, 3, 0, "(obj1, ...) Removes the objects from the set.")
{
  SimObjectPtr<SimSet> self(object);
  for (S32 i = 2; i < argc && self; i++) {
    SimObject* member = Sim::findObject(argv[i]);
    if (object == Sim::getRootGroup() && Sim::isStandardObject(member)) {
      Con::errorf("Set::remove: %s is one of the engine's standard sets and groups and stays in the root group.",
                  argv[i]);
      continue;
    }
    object->lock();
    const bool held = member && object->isMember(member);
    object->unlock();
    if (held)
      object->removeObject(member);
    else
      Con::printf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
  }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "() Removes every member.")
{
  object->clear();
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4, "(child1, child2) Moves child1 to just before child2.")
{
  SimObject* child = Sim::findObject(argv[2]);
  SimObject* target = Sim::findObject(argv[3]);
  if (child && target)
    object->reorderChild(child, target);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "() The number of members.")
{
  return S32(object->size());
}

ConsoleMethod(SimSet, getObject, S32, 3, 3, "(objIndex) The id of the member at the index.")
{
  SimObject* member = object->at(Con::parseInt(argv[2]));
  if (!member) {
    Con::printf("Set::getObject index out of range.");
    return -1;
  }
  return S32(member->getId());
}

ConsoleMethod(SimSet, isMember, bool, 3, 3, "(object) Whether the object is a member.")
{
  SimObject* member = Sim::findObject(argv[2]);
  if (!member) {
    Con::printf("SimSet::isMember: %s is not an object.", argv[2]);
    return false;
  }
  return object->isMember(member);
}

ConsoleMethod(SimSet, findObjectByInternalName, S32, 3, 4,
              "(name, [searchChildren]) The id of the first member with that internal name, or 0.")
{
  const bool searchChildren = argc > 3 && Con::parseBool(argv[3]);
  SimObject* found = object->findObjectByInternalName(argv[2], searchChildren);
  return found ? S32(found->getId()) : 0;
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "(object) Moves the object to the front of the set.")
{
  SimObject* member = Sim::findObject(argv[2]);
  if (member && !object->empty())
    object->reorderChild(member, object->first());
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "(object) Moves the object to the back of the set.")
{
  if (SimObject* member = Sim::findObject(argv[2]))
    object->reorderChild(member, nullptr);
}
