#include "console/simBase.h"
#include "console/simDictionary.h"
#include "console/simEvents.h"
#include "console/simFieldDictionary.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "core/dataChunker.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

IMPLEMENT_CONOBJECT(SimObject);

namespace
{
// Notification links of every object come from one pool and are recycled through a free list. The pool's blocks
// are never returned: links are small and objects come and go all the time.
DataChunker* gNotifyChunker = nullptr;
SimObject::NotifyLink* gNotifyFreeList = nullptr;

bool isEmpty(const char* text)
{
  return !text || !*text;
}
} // namespace

SimObject::NotifyLink* SimObject::allocNotify()
{
  if (gNotifyFreeList) {
    NotifyLink* link = gNotifyFreeList;
    gNotifyFreeList = link->next;
    return link;
  }
  if (!gNotifyChunker)
    gNotifyChunker = new DataChunker(128000);
  return static_cast<NotifyLink*>(gNotifyChunker->alloc(U32(sizeof(NotifyLink)), U32(alignof(NotifyLink))));
}

void SimObject::freeNotify(NotifyLink* link)
{
  if (!link)
    return;
  link->kind = NotifyLink::Free;
  link->ptr = nullptr;
  link->prevNext = nullptr;
  link->partner = nullptr;
  link->next = gNotifyFreeList;
  gNotifyFreeList = link;
}

void SimObject::pushLink(NotifyLink** list, NotifyLink* link)
{
  link->next = *list;
  if (link->next)
    link->next->prevNext = &link->next;
  link->prevNext = list;
  *list = link;
}

void SimObject::unlinkLink(NotifyLink* link)
{
  *link->prevNext = link->next;
  if (link->next)
    link->next->prevNext = link->prevNext;
  link->next = nullptr;
  link->prevNext = nullptr;
}

SimObject::NotifyLink* SimObject::findLink(NotifyLink* list, U32 kind, const void* ptr)
{
  for (NotifyLink* link = list; link; link = link->next)
    if (link->kind == kind && link->ptr == ptr)
      return link;
  return nullptr;
}

SimObject::NotifyLink* SimObject::findWatching(SimObject* watcher, SimObject* watched)
{
  // Both lists are walked side by side, and the walk ends with the shorter: the two ends of a pair are on both,
  // so a set watching thousands of members looks only through a member's short list, and a member watched by
  // thousands only through the watcher's.
  NotifyLink* a = watcher->mNotifyList;
  NotifyLink* b = watched->mNotifyList;
  while (a && b) {
    if (a->kind == NotifyLink::Watching && a->ptr == watched)
      return a;
    if (b->kind == NotifyLink::Watcher && b->ptr == watcher)
      return b->partner;
    a = a->next;
    b = b->next;
  }
  return nullptr;
}

//---------------------------------------------------------------------------------------------------------------

SimObject::SimObject(U8 namespaceLinkMask)
  : nextNameObject(notInDictionary()),
    nextManagerNameObject(notInDictionary()),
    mFlags(AllowStaticFields | AllowDynamicFields),
    mNSLinkMask(namespaceLinkMask)
{
}

U32 SimObject::smDestroyedCount = 0;

SimObject::~SimObject()
{
  smDestroyedCount++;
  mFlags |= Removed; // (the sets told of its going below search for it rather than trust its links)
  // An object that was never registered can still be in a group (a parentGroup field copied from another object
  // places it there), be watched or be referenced; let go of those relations so that no group, set or
  // SimObjectPtr is left pointing here. (A registered object lost them when it was unregistered.)
  if (mGroup)
    mGroup->removeObject(this);
  if (mNotifyList) {
    clearAllNotifications();
    processDeleteNotifies();
  }
  delete mFieldDictionary;
  mFieldDictionary = nullptr;
}

void SimObject::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("SimBase");
  addField("canSaveDynamicFields", TypeBool, Offset(mCanSaveFieldDictionary, SimObject));
  addField("internalName", TypeString, Offset(mInternalName, SimObject));
  addProtectedField("parentGroup", TypeSimObjectPtr, Offset(mGroup, SimObject), &setParentGroup,
                    &defaultProtectedGetFn, 1, nullptr, "Group hierarchy parent of the object.");
  endGroup("SimBase");

  addGroup("Namespace Linking");
  addProtectedField("superclass", TypeString, Offset(mSuperClassName, SimObject), &setSuperClass,
                    &defaultProtectedGetFn, 1, nullptr, "Script SuperClass of object.");
  addProtectedField("class", TypeString, Offset(mClassName, SimObject), &setClass, &defaultProtectedGetFn, 1,
                    nullptr, "Script Class of object.");
  endGroup("Namespace Linking");
}

bool SimObject::setParentGroup(void* object, const char* data)
{
  SimGroup* group = nullptr;
  if (Sim::findObject(data, group))
    group->addObject(static_cast<SimObject*>(object));
  return false;
}

bool SimObject::setClass(void* object, const char* data)
{
  static_cast<SimObject*>(object)->setClassNamespace(data);
  return false;
}

bool SimObject::setSuperClass(void* object, const char* data)
{
  static_cast<SimObject*>(object)->setSuperClassNamespace(data);
  return false;
}

//---------------------------------------------------------------------------------------------------------------
// Registration

bool SimObject::registerObject()
{
  ObjectIdDictionary* ids = Sim::getObjectIdDictionary();
  GlobalNameDictionary* names = Sim::getGlobalNameDictionary();
  if (!ids || !names) {
    Con::errorf("SimObject::registerObject - the object system is not running.");
    return false;
  }
  if (isProperlyAdded()) {
    Con::errorf("SimObject::registerObject - object %d is already registered.", S32(mId));
    return false;
  }
  mFlags &= ~(Deleted | Removed);
  if (mId == 0)
    mId = Sim::nextObjectId();
  ids->insert(this);
  names->insert(this);
  if (!onAdd()) {
    unregisterObject();
    return false;
  }
  return true;
}

bool SimObject::registerObject(U32 id)
{
  setId(id);
  return registerObject();
}

bool SimObject::registerObject(const char* name)
{
  assignName(name);
  return registerObject();
}

void SimObject::unregisterObject()
{
  const SimGroup::UnregisterRound round = SimGroup::beginUnregisterRound(this);
  if (mFlags & Removed) {
    // Already out of the dictionaries, sets and queue. A group that is unregistering its members puts each one
    // back on its list afterwards, so leaving that group is all that is left to do.
    if (mGroup)
      mGroup->removeObject(this);
    SimGroup::endUnregisterRound(round);
    return;
  }
  mFlags |= Removed | Unregistering;
  onRemove();
  clearAllNotifications();
  if (mGroup)
    mGroup->removeObject(this);
  processDeleteNotifies();
  if (GlobalNameDictionary* names = Sim::getGlobalNameDictionary())
    names->remove(this);
  if (ObjectIdDictionary* ids = Sim::getObjectIdDictionary())
    ids->remove(this);
  Sim::cancelPendingEvents(this);
  // (a group whose members wait stays so until the round unregisters them)
  if (!(mFlags & MembersWaiting))
    mFlags &= ~U32(Unregistering);
  SimGroup::endUnregisterRound(round);
}

void SimObject::deleteObject()
{
  // Asked while the object is being unregistered (by its own onRemove, or by a callback that the unregistering of
  // it or of its group causes): the code unregistering it deletes it afterwards (deleteObject, the group's
  // destructor), so deleting it here would free it under that code. It is only marked.
  if (mFlags & Unregistering) {
    mFlags |= Deleted;
    return;
  }
  mFlags |= Deleted;
  unregisterObject();
  delete this;
}

//---------------------------------------------------------------------------------------------------------------
// Id, name and state

void SimObject::setId(SimObjectId id)
{
  ObjectIdDictionary* ids = Sim::getObjectIdDictionary();
  if (isProperlyAdded() && ids) {
    ids->remove(this);
    mId = id ? id : Sim::nextObjectId();
    ids->insert(this);
  } else {
    mId = id;
  }
}

const char* SimObject::getIdString() const
{
  static char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%d", S32(mId));
  return buffer;
}

std::atomic<U32> SimObject::sNameGeneration{1};

void SimObject::assignName(const char* name)
{
  const char* className = getClassName();
  if (!isEmpty(name) && className && strcasecmp(name, className) == 0)
    Con::errorf("SimObject::assignName - Assigning name '%s' to instance of object with type '%s'. This can cause "
                "namespace linking issues.",
                className, name);

  StringTableEntry newName = isEmpty(name) ? nullptr : StringTable::insert(name);
  GlobalNameDictionary* names = isProperlyAdded() ? Sim::getGlobalNameDictionary() : nullptr;
  if (mGroup)
    mGroup->mNameDictionary->remove(this);
  if (names)
    names->remove(this);
  mObjectName = newName;
  if (mGroup)
    mGroup->mNameDictionary->insert(this);
  if (names)
    names->insert(this);
  sNameGeneration.fetch_add(1, std::memory_order_acq_rel); // after the change: see getNameGeneration
}

void SimObject::setInternalName(const char* name)
{
  if (name)
    mInternalName = StringTable::insert(name);
}

void SimObject::setSelected(bool selected)
{
  mFlags = selected ? (mFlags | Selected) : (mFlags & ~U32(Selected));
}

void SimObject::setModStaticFields(bool allow)
{
  mFlags = allow ? (mFlags | AllowStaticFields) : (mFlags & ~U32(AllowStaticFields));
  SimFieldDictionary::bumpGeneration();
}

void SimObject::setModDynamicFields(bool allow)
{
  mFlags = allow ? (mFlags | AllowDynamicFields) : (mFlags & ~U32(AllowDynamicFields));
  SimFieldDictionary::bumpGeneration();
}

bool SimObject::isChildOfGroup(SimGroup* group)
{
  if (!group)
    return false;
  if (this == static_cast<SimObject*>(group))
    return true;
  for (SimGroup* walk = mGroup; walk; walk = walk->mGroup)
    if (walk == group)
      return true;
  return false;
}

//---------------------------------------------------------------------------------------------------------------
// Virtual operations

bool SimObject::isMethod(const char* methodName)
{
  if (isEmpty(methodName) || !mNameSpace)
    return false;
  return mNameSpace->lookup(StringTable::insert(methodName)) != nullptr;
}

void SimObject::dumpClassHierarchy()
{
  for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
    Con::warnf("%s ->", rep->getClassName());
}

bool SimObject::processArguments(S32 argc, const char** /*argv*/)
{
  return argc == 0;
}

bool SimObject::onAdd()
{
  mFlags |= Added;
  // The object makes its namespace links here for the first time. Its namespace stays unset until they are made,
  // so linkNamespaces does not first "unlink" links it never made: that would release a link that other objects
  // of the same script class hold and cut their class off from its parents.
  mNameSpace = nullptr;
  linkNamespaces();
  return true;
}

void SimObject::onRemove()
{
  mFlags &= ~U32(Added);
  unlinkNamespaces();
}

bool SimObject::writeField(StringTableEntry fieldName, const char* value)
{
  if (isEmpty(value))
    return false;
  return fieldName != StringTable::insert("parentGroup");
}

void SimObject::buildFilterList()
{
  Con::executef(this, 1, "buildFilterList");
}

void SimObject::copyTo(SimObject* object)
{
  object->mClassName = mClassName;
  object->mSuperClassName = mSuperClassName;
  object->linkNamespaces();
}

//---------------------------------------------------------------------------------------------------------------
// Namespace linking: object name -> class -> superclass -> the object's own class.

void SimObject::linkNamespaces()
{
  if (mNameSpace)
    unlinkNamespaces();

  // An object with no class, superclass or name of its own to link takes its class's namespace, which the class
  // found when the classes were set up: the same one a look-up by the class's name gives.
  if (!((mNSLinkMask & LinkSuperClass) && !isEmpty(mSuperClassName)) &&
      !((mNSLinkMask & LinkClass) && !isEmpty(mClassName)) && isEmpty(mObjectName) &&
      AbstractClassRep::isInitialized()) {
    if (const AbstractClassRep* rep = getClassRep(); rep && rep->getNameSpace()) {
      mNameSpace = rep->getNameSpace();
      return;
    }
  }

  StringTableEntry parent = StringTable::insert(getClassName());
  if ((mNSLinkMask & LinkSuperClass) && !isEmpty(mSuperClassName)) {
    if (Con::linkNamespaces(parent, mSuperClassName))
      parent = mSuperClassName;
    else
      mSuperClassName = StringTable::insert("");
  }
  if ((mNSLinkMask & LinkClass) && !isEmpty(mClassName)) {
    if (Con::linkNamespaces(parent, mClassName))
      parent = mClassName;
    else
      mClassName = StringTable::insert("");
  }
  if (!isEmpty(mObjectName) && Con::linkNamespaces(parent, mObjectName))
    parent = mObjectName;
  mNameSpace = Con::lookupNamespace(parent);
}

void SimObject::unlinkNamespaces()
{
  if (!mNameSpace)
    return;
  mNameSpace = nullptr;

  const char* ownClass = getClassName();
  StringTableEntry child = mObjectName;
  if (isEmpty(child)) {
    child = mClassName;
    if (isEmpty(child)) {
      if ((mNSLinkMask & LinkSuperClass) && !isEmpty(mSuperClassName))
        Con::unlinkNamespaces(ownClass, mSuperClassName);
      return;
    }
  }
  if (!isEmpty(mObjectName) && (mNSLinkMask & LinkClass) && !isEmpty(mClassName)) {
    if (Con::unlinkNamespaces(mClassName, child))
      child = mClassName;
  }
  if ((mNSLinkMask & LinkSuperClass) && !isEmpty(mSuperClassName)) {
    if (Con::unlinkNamespaces(mSuperClassName, child))
      child = mSuperClassName;
  }
  Con::unlinkNamespaces(ownClass, child);
}

void SimObject::setClassNamespace(const char* name)
{
  mClassName = StringTable::insert(name ? name : "");
}

void SimObject::setSuperClassNamespace(const char* name)
{
  mSuperClassName = StringTable::insert(name ? name : "");
}

//---------------------------------------------------------------------------------------------------------------
// Delete notification

void SimObject::deleteNotify(SimObject* object)
{
  NotifyLink* watcher = allocNotify();
  watcher->kind = NotifyLink::Watcher;
  watcher->ptr = this;
  NotifyLink* watching = allocNotify();
  watching->kind = NotifyLink::Watching;
  watching->ptr = object;
  watcher->partner = watching;
  watching->partner = watcher;
  pushLink(&object->mNotifyList, watcher);
  pushLink(&mNotifyList, watching);
}

void SimObject::clearNotify(SimObject* object)
{
  NotifyLink* watching = findWatching(this, object);
  if (!watching)
    return;
  NotifyLink* watcher = watching->partner;
  unlinkLink(watcher);
  unlinkLink(watching);
  freeNotify(watcher);
  freeNotify(watching);
}

bool SimObject::isWatching(SimObject* object)
{
  return object && findWatching(this, object) != nullptr;
}

void SimObject::registerReference(SimObject** slot)
{
  NotifyLink* link = allocNotify();
  link->kind = NotifyLink::Reference;
  link->ptr = slot;
  link->partner = nullptr;
  pushLink(&mNotifyList, link);
}

void SimObject::unregisterReference(SimObject** slot)
{
  if (NotifyLink* link = findLink(mNotifyList, NotifyLink::Reference, slot)) {
    unlinkLink(link);
    freeNotify(link);
  }
}

void SimObject::clearAllNotifications()
{
  NotifyLink* link = mNotifyList;
  while (link) {
    NotifyLink* next = link->next;
    if (link->kind == NotifyLink::Watching) {
      // (an object watching itself has the other end on this list too, maybe next)
      NotifyLink* partner = link->partner;
      if (next == partner)
        next = partner->next;
      unlinkLink(partner);
      freeNotify(partner);
      unlinkLink(link);
      freeNotify(link);
    }
    link = next;
  }
}

void SimObject::processDeleteNotifies()
{
  while (mNotifyList) {
    NotifyLink* link = mNotifyList;
    unlinkLink(link);
    const U32 kind = link->kind;
    void* ptr = link->ptr;
    NotifyLink* partner = link->partner;
    freeNotify(link);
    if (kind == NotifyLink::Watcher) {
      unlinkLink(partner);
      freeNotify(partner);
      static_cast<SimObject*>(ptr)->onDeleteNotify(this);
    } else if (kind == NotifyLink::Reference) {
      *static_cast<SimObject**>(ptr) = nullptr;
    }
  }
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(SimObject, setName, void, 3, 3, "obj.setName(newName)")
{
  object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getName, const char*, 2, 2, "obj.getName()")
{
  const char* name = object->getName();
  return name ? name : "";
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "obj.getClassName()")
{
  const char* name = object->getClassName();
  return name ? name : "";
}

ConsoleMethod(SimObject, call, const char*, 2, 0, "( %args ) - Dynamically call a method on an object.")
{
  if (argc < 3)
    return "";
  // (call, id, method, args...) becomes (method, id, args...).
  std::vector<const char*> args(std::size_t(argc - 1));
  args[0] = argv[2];
  args[1] = argv[1];
  for (S32 i = 3; i < argc; i++)
    args[std::size_t(i - 1)] = argv[i];
  return Con::execute(object, argc - 1, args.data());
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "string InternalName")
{
  object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "getInternalName returns the objects internal name")
{
  const char* name = object->getInternalName();
  return name ? name : "";
}

ConsoleMethod(SimObject, dumpClassHierarchy, void, 2, 2, "obj.dumpClassHierarchy()")
{
  object->dumpClassHierarchy();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3,
              " isMemberOfClass(string classname) -- returns true if this object is a member of the specified class")
{
  for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
    if (strcasecmp(rep->getClassName(), argv[2]) == 0)
      return true;
  return false;
}

ConsoleMethod(SimObject, getId, S32, 2, 2,
              "() Use the getId method to get the numeric ID of this shape.\n"
              "@return Returns the unique numeric ID of this shape.")
{
  return S32(object->getId());
}

ConsoleMethod(SimObject, getGroup, S32, 2, 2,
              "() Use the getGroup method to determine if this object is contained in a SimGroup and if so, which "
              "one.\n@return Returns the ID of the SimGroup this shape is in or zero if the shape is not contained "
              "in a SimGroup.")
{
  SimGroup* group = object->getGroup();
  return group ? S32(group->getId()) : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2,
              "() Use the delete method to delete this object.\n"
              "When an object is deleted, it automatically unregisters itself from the object system, leaves every "
              "set it was in and cancels its scheduled events.")
{
  if (Sim::isStandardObject(object)) {
    Con::errorf("%s::delete - %s (%d) is one of the engine's standard sets and groups and is not deleted.",
                object->getClassName(), object->getName() ? object->getName() : "", S32(object->getId()));
    return;
  }
  object->deleteObject();
}

ConsoleMethod(SimObject, schedule, S32, 4, 0,
              "(time , command , <arg1 ... argN> ) Use the schedule method to schedule an action to be executed "
              "upon this object time milliseconds in the future.\n"
              "@param time Time in milliseconds till action is scheduled to occur.\n"
              "@param command Name of the command to execute.\n"
              "@return Returns an integer schedule ID.")
{
  // The event's arguments: (command, object id, args...).
  std::vector<const char*> args(std::size_t(argc - 2));
  args[0] = argv[3];
  args[1] = argv[1];
  for (S32 i = 4; i < argc; i++)
    args[std::size_t(i - 2)] = argv[i];
  const U32 delay = Sim::scheduleDelayFromText(argv[2]);
  SimConsoleEvent* event = new SimConsoleEvent(argc - 2, args.data(), true);
  return S32(Sim::postEvent(object, event, Sim::getCurrentTime() + delay));
}

ConsoleMethod(SimObject, getType, S32, 2, 2,
              "() Use the getType method to get the type mask of this object.\n"
              "@return Returns the bits that classify the object.")
{
  return S32(object->getType());
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "obj.isMethod(string method name)")
{
  return object->isMethod(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3,
              " returns true, if we are in the specified simgroup - or a subgroup thereof")
{
  SimGroup* group = nullptr;
  if (!Sim::findObject(Sim::parseId(argv[2]), group))
    return false;
  return object->isChildOfGroup(group);
}

ConsoleMethod(SimObject, getClassNamespace, const char*, 2, 2, "obj.getClassNamespace()")
{
  const char* name = object->getClassNamespace();
  return name ? name : "";
}

ConsoleMethod(SimObject, getSuperClassNamespace, const char*, 2, 2, "obj.getSuperClassNamespace()")
{
  const char* name = object->getSuperClassNamespace();
  return name ? name : "";
}

ConsoleMethod(SimObject, setClassNamespace, void, 2, 3, "obj.setClassNamespace(name)")
{
  object->setClassNamespace(argc > 2 ? argv[2] : "");
}

ConsoleMethod(SimObject, setSuperClassNamespace, void, 2, 3, "obj.setSuperClassNamespace(name)")
{
  object->setSuperClassNamespace(argc > 2 ? argv[2] : "");
}
