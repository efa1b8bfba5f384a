// The object system: script-visible objects with ids and names, the sets and groups that hold them, and the
// Sim:: functions that find them, start and stop the object system and run timed events.
//
// Every registered object is in the id dictionary; a named one is also in the global name dictionary and in its
// group's name dictionary. Groups own their members; sets only refer to theirs and are told, through delete
// notification, when a member goes away.
#pragma once

#include "platform/types.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "console/consoleObject.h"
#include "console/simObjectList.h"
#include "platform/threads/mutex.h"

#include <atomic>
#include <cstdint>

class Namespace;
class SimGroup;
class SimSet;
class SimDataBlockGroup;
class SimFieldDictionary;
class SimEvent;
class BitStream;
class GroupNameDictionary;
class Stream;

typedef U32 SimObjectId;

enum SimObjectsConstants : U32
{
  DataBlockObjectIdFirst = 3,
  DataBlockObjectIdBitSize = 10,
  DataBlockObjectIdLast = DataBlockObjectIdFirst + (1 << DataBlockObjectIdBitSize) - 1, // 1026

  MessageObjectIdFirst = DataBlockObjectIdLast + 1, // 1027
  MessageObjectIdBitSize = 6,
  MessageObjectIdLast = MessageObjectIdFirst + (1 << MessageObjectIdBitSize) - 1, // 1090

  DynamicObjectIdFirst = MessageObjectIdLast + 1, // 1091
  InvalidEventId = 0,
  RootGroupId = 0xFFFFFFFFu,
};

//---------------------------------------------------------------------------------------------------------------

class SimObject : public ConsoleObject
{
  typedef ConsoleObject Parent;

  friend class SimSet;
  friend class SimGroup;
  friend class NameDictionary;
  friend class GlobalNameDictionary;
  friend class GroupNameDictionary;
  friend class ObjectIdDictionary;

public:
  /// How many objects have been destroyed since start: a holder of a plain pointer that saw the same count when it
  /// took the pointer knows the object still exists.
  static U32 smDestroyedCount;

  /// One end of a notification relation. Links are pooled and recycled.
  struct NotifyLink
  {
    enum Kind : U32
    {
      Watching = 0,  ///< this object wants to hear when `ptr` (an object) is deleted
      Watcher = 1,   ///< `ptr` (an object) wants to hear when this object is deleted
      Reference = 2, ///< `ptr` is a SimObject* slot to clear when this object is unregistered
      Free = 3,
    };
    U32 kind;
    void* ptr;
    NotifyLink* next;
    /// What points at this link: the previous link's `next`, or the list's head. A link leaves its list without
    /// a walk, so that an object watched by (or watching) many others loses one relation at a constant cost.
    NotifyLink** prevNext;
    /// The other end of a Watching/Watcher pair, on the other object's list (null for a Reference).
    NotifyLink* partner;
  };

  enum Flags : U32
  {
    Deleted = 1 << 0,
    Removed = 1 << 1,
    Unregistering = 1 << 2, ///< unregisterObject is under way (onRemove and what it calls may be running)
    Added = 1 << 3,
    Selected = 1 << 4,
    Expanded = 1 << 5, ///< a tree view shows the object's members: every tree that shows the object agrees
    AllowStaticFields = 1 << 6,
    AllowDynamicFields = 1 << 7,
    /// A group nested so deep below the one being deleted that its members are unregistered after it (see
    /// SimGroup::onRemove); it counts as unregistering until they are.
    MembersWaiting = 1 << 8,
  };

  enum NamespaceLinkBits : U8
  {
    LinkClass = 1 << 0,
    LinkSuperClass = 1 << 1,
  };

  /// The value of a name-dictionary link while the object is in no such dictionary.
  static SimObject* notInDictionary() { return reinterpret_cast<SimObject*>(~std::uintptr_t(0)); }

  explicit SimObject(U8 namespaceLinkMask = 0);
  virtual ~SimObject();

  DECLARE_CONOBJECT(SimObject);
  static void initPersistFields();

  // --- virtual operations
  virtual bool isMethod(const char* methodName);
  virtual void dumpClassHierarchy();
  /// The arguments written between the parentheses of a "new" expression; a plain object takes none.
  virtual bool processArguments(S32 argc, const char** argv);
  virtual bool onAdd();
  virtual void onRemove();
  virtual void onGroupAdd() {}
  virtual void onGroupRemove() {}
  virtual void onNameChange(const char* /*name*/) {}
  /// A persistent field was written by name.
  virtual void onStaticModified(const char* /*slotName*/, const char* /*value*/) {}
  virtual void inspectPreApply() {}
  virtual void inspectPostApply() {}
  /// A watched object (see deleteNotify) is being unregistered.
  virtual void onDeleteNotify(SimObject* /*object*/) {}
  /// Resolves a "/"-separated path below this object; a plain object has nothing below it.
  virtual SimObject* findObject(const char* /*path*/) { return nullptr; }
  /// Whether the text writer writes this field with this value.
  virtual bool writeField(StringTableEntry fieldName, const char* value);
  virtual void buildFilterList();
  virtual void copyTo(SimObject* object);
  /// Whether a script method call by this name is routed beyond the object's own namespace: `routing` becomes
  /// -1 when the object's own method answers and -2 when the call is routed to others first (components).
  virtual bool handlesConsoleMethod(const char* /*name*/, S32* /*routing*/) { return false; }
  /// Whether method calls on this object may be routed at all (objects that hold components): the interpreter
  /// and Con::execute test this one flag before they ask handlesConsoleMethod.
  bool routesMethods() const { return mRoutesMethods; }

  // --- persistence (simPersistence.cpp)
  enum WriteFlags : U32
  {
    SelectedOnly = 1 << 0, ///< write only objects flagged Selected
  };
  /// Saves the object's text form into a file, keeping the file's text outside the object markers. The name is a
  /// full path; false when it cannot be written (the old file is then left as it was).
  virtual bool save(const char* fileName, bool selectedOnly = false);
  /// Writes the object's text form ("new Class(name) { fields };") at tabStop (three spaces each).
  virtual void write(Stream& stream, U32 tabStop, U32 flags = 0);
  /// Writes the persistent fields at tabStop and the dynamic fields one stop deeper.
  virtual void writeFields(Stream& stream, U32 tabStop);
  /// The binary record: name, field count and the (name, value) pairs not filtered out.
  virtual bool writeObject(Stream* stream);
  virtual bool readObject(Stream* stream);
  /// Prints the object's fields and methods.
  void dump();
  void addFieldFilter(const char* fieldName);
  void removeFieldFilter(const char* fieldName);
  void clearFieldFilters();
  bool isFiltered(const char* fieldName);
  /// Pieces of the text form for classes that write their own: the "new" line, the closing line and indentation.
  void writeObjectHeader(Stream& stream, U32 tabStop);
  static void writeObjectFooter(Stream& stream, U32 tabStop);
  static void writeTabStops(Stream& stream, U32 tabStop);

  // --- registration
  bool registerObject();
  bool registerObject(U32 id);
  bool registerObject(const char* name);
  void unregisterObject();
  /// Unregisters and destroys the object.
  void deleteObject();

  // --- id and name
  void setId(SimObjectId id);
  SimObjectId getId() const { return mId; }
  /// The id as signed decimal text in one shared buffer (valid until the next call).
  const char* getIdString() const;
  void assignName(const char* name);
  /// Changes whenever a registered object is renamed (registering and unregistering change the id dictionary's
  /// generation instead); a cached look-up of an object by name holds while both are unchanged.
  static U32 getNameGeneration() { return sNameGeneration.load(std::memory_order_acquire); }
  StringTableEntry getName() const { return mObjectName; }

  void setInternalName(const char* name);
  StringTableEntry getInternalName() const { return mInternalName; }

  // --- state
  U32 getFlags() const { return mFlags; }
  bool isDeleted() const { return (mFlags & Deleted) != 0; }
  bool isRemoved() const { return (mFlags & (Deleted | Removed)) != 0; }
  bool isProperlyAdded() const { return (mFlags & Added) != 0; }
  bool isSelected() const { return (mFlags & Selected) != 0; }
  void setSelected(bool selected);
  bool isExpanded() const { return (mFlags & Expanded) != 0; }
  void setExpanded(bool expanded) { mFlags = expanded ? (mFlags | Expanded) : (mFlags & ~U32(Expanded)); }
  bool canModStaticFields() const { return (mFlags & AllowStaticFields) != 0; }
  bool canModDynamicFields() const { return (mFlags & AllowDynamicFields) != 0; }
  void setModStaticFields(bool allow);
  void setModDynamicFields(bool allow);

  U32 getType() const { return mTypeMask; }
  SimGroup* getGroup() const { return mGroup; }
  bool isChildOfGroup(SimGroup* group);

  bool getCanSaveDynamicFields() const { return mCanSaveFieldDictionary; }
  void setCanSaveDynamicFields(bool save) { mCanSaveFieldDictionary = save; }

  // --- namespaces
  Namespace* getNamespace() const { return mNameSpace; }
  void linkNamespaces();
  void unlinkNamespaces();
  void setClassNamespace(const char* name);
  void setSuperClassNamespace(const char* name);
  StringTableEntry getClassNamespace() const { return mClassName; }
  StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }
  U8 getNamespaceLinkMask() const { return mNSLinkMask; }

  // --- fields by name
  /// The text of a persistent or dynamic field; never null (the empty string when absent).
  const char* getDataField(StringTableEntry slotName, const char* array);
  void setDataField(StringTableEntry slotName, const char* array, const char* value);
  /// getDataField and setDataField for a field named without an index (`%obj.value`, the usual script form):
  /// the same results in fewer steps. `value` is never null and `length` is its strlen.
  const char* getDataFieldPlain(StringTableEntry slotName);
  void setDataFieldPlain(StringTableEntry slotName, const char* value, U32 length);

private:
  // everything getDataFieldPlain/setDataFieldPlain do not finish at once
  const char* getDataFieldPlainSlow(StringTableEntry slotName);
  void setDataFieldPlainSlow(StringTableEntry slotName, const char* value, U32 length);

public:
  /// The console type id of a persistent field, 0 when there is none.
  U32 getDataFieldType(StringTableEntry slotName);
  SimFieldDictionary* getFieldDictionary() { return mFieldDictionary; }
  void assignFieldsFrom(SimObject* parent);
  void assignDynamicFieldsFrom(SimObject* parent);
  bool isLocked();
  bool isHidden();
  void setLocked(bool locked);

  Vector<StringTableEntry>& getFieldFilters() { return mFieldFilter; }

  // --- delete notification
  /// Asks to be told (onDeleteNotify) when `object` is unregistered.
  void deleteNotify(SimObject* object);
  void clearNotify(SimObject* object);
  /// Whether this object asked to be told of `object`'s deletion (and has not cleared it).
  bool isWatching(SimObject* object);
  /// `slot` is set to null when this object is unregistered.
  void registerReference(SimObject** slot);
  void unregisterReference(SimObject** slot);
  NotifyLink* getNotifyList() const { return mNotifyList; }

protected:
  void clearAllNotifications();
  void processDeleteNotifies();

  StringTableEntry mObjectName = nullptr;
  SimObject* nextNameObject;        // chain link of the owning group's name dictionary
  SimObject* nextManagerNameObject; // chain link of the global name dictionary
  SimObject* nextIdObject = nullptr;
  SimObject** prevIdLink = nullptr; // what points at this object in its id bucket (null when in none)
  SimGroup* mGroup = nullptr;
  U32 mFlags;
  NotifyLink* mNotifyList = nullptr;
  Vector<StringTableEntry> mFieldFilter;
  SimObjectId mId = 0;
  bool mRoutesMethods = false; // set by the classes that route method calls to components
  Namespace* mNameSpace = nullptr;
  U32 mTypeMask = 0;
  SimFieldDictionary* mFieldDictionary = nullptr;
  bool mCanSaveFieldDictionary = true;
  StringTableEntry mInternalName = nullptr;
  StringTableEntry mClassName = nullptr;
  StringTableEntry mSuperClassName = nullptr;
  U8 mNSLinkMask;

private:
  static bool setParentGroup(void* object, const char* data);
  static bool setClass(void* object, const char* data);
  static bool setSuperClass(void* object, const char* data);

  static std::atomic<U32> sNameGeneration;

  static NotifyLink* allocNotify();
  static void freeNotify(NotifyLink* link);
  /// Puts the link at the head of `list`.
  static void pushLink(NotifyLink** list, NotifyLink* link);
  /// Takes the link off the list it is on.
  static void unlinkLink(NotifyLink* link);
  /// The first link of `list` of the given kind whose pointer is `ptr`, or null.
  static NotifyLink* findLink(NotifyLink* list, U32 kind, const void* ptr);
  /// The Watching link on `watcher`'s list that a deleteNotify(watched) placed, or null.
  static NotifyLink* findWatching(SimObject* watcher, SimObject* watched);
};

//---------------------------------------------------------------------------------------------------------------

/// Holds a pointer to an object and becomes null when the object is unregistered.
template <class T>
class SimObjectPtr
{
public:
  SimObjectPtr() = default;
  SimObjectPtr(T* object) { set(object); }
  SimObjectPtr(const SimObjectPtr& other) { set(other.getObject()); }
  ~SimObjectPtr() { set(nullptr); }

  SimObjectPtr& operator=(const SimObjectPtr& other)
  {
    set(other.getObject());
    return *this;
  }
  SimObjectPtr& operator=(T* object)
  {
    set(object);
    return *this;
  }

  T* getObject() const { return static_cast<T*>(mObj); }
  T* operator->() const { return getObject(); }
  T& operator*() const { return *getObject(); }
  operator T*() const { return getObject(); }
  bool isNull() const { return mObj == nullptr; }

private:
  void set(T* object)
  {
    SimObject* next = object;
    if (next == mObj)
      return;
    if (mObj)
      mObj->unregisterReference(&mObj);
    mObj = next;
    if (mObj)
      mObj->registerReference(&mObj);
  }

  SimObject* mObj = nullptr;
};

//---------------------------------------------------------------------------------------------------------------

/// An ordered list of references to objects. Members are not owned; a member that is unregistered leaves the set.
class SimSet : public SimObject
{
  typedef SimObject Parent;

public:
  typedef SimObjectList ObjectList;
  typedef ObjectList::iterator iterator;

  SimSet();
  ~SimSet() override;

  DECLARE_CONOBJECT(SimSet);

  void onRemove() override;
  void onDeleteNotify(SimObject* object) override;
  SimObject* findObject(const char* path) override;
  void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
  bool writeObject(Stream* stream) override;
  bool readObject(Stream* stream) override;

  virtual bool reorderChild(SimObject* object, SimObject* target);
  virtual void addObject(SimObject* object);
  virtual void removeObject(SimObject* object);
  virtual void pushObject(SimObject* object);
  virtual void popObject();

  /// Removes every member, last first, through removeObject.
  void clear();

  U32 size() const { return mObjectList.size(); }
  bool empty() const { return mObjectList.empty(); }
  /// The member at index, or null when the index is out of range.
  SimObject* at(S32 index) const;
  SimObject* first() const { return mObjectList.empty() ? nullptr : mObjectList[0]; }
  SimObject* last() const { return mObjectList.empty() ? nullptr : mObjectList.last(); }
  iterator begin() { return mObjectList.begin(); }
  iterator end() { return mObjectList.end(); }
  SimObject* operator[](U32 index) const { return mObjectList[index]; }
  /// Whether the object is in the list (a search only for an object that the set watches or owns).
  bool isMember(SimObject* object);

  SimObject* findObjectByInternalName(const char* internalName, bool searchChildren = false);

  /// Whether `object` is this set or holds it through any chain of sets and groups: as a member it would close a
  /// cycle that every walk over members would follow without end.
  bool isHeldBy(SimObject* object);
  /// Refuses such an object with one console error naming `caller`; true when it was refused.
  bool refuseCycle(SimObject* object, const char* caller);

  /// The set's (re-entrant) lock, for callers that walk the members.
  void lock() { mMutex.lock(true); }
  void unlock() { mMutex.unlock(); }

protected:
  /// Whether this thread now holds the lock: waits when `block`, else only tries.
  bool tryLock() { return mMutex.lock(false); }
  /// isMember without taking the lock.
  bool holds(SimObject* object);
  /// The index of a member, -1 for an object that is none (see holds).
  S32 memberIndex(SimObject* object);

  ObjectList mObjectList;
  Mutex mMutex;

private:
  /// The sets whose write or writeObject is under way: a set met again inside its own write is left out.
  static Vector<const SimSet*> smWriting;
  struct WriteScope;
};

//---------------------------------------------------------------------------------------------------------------

/// A set that owns its members: an object is in at most one group, and the group deletes its members with itself.
class SimGroup : public SimSet
{
  typedef SimSet Parent;
  friend class SimObject;

public:
  SimGroup();
  ~SimGroup() override;

  DECLARE_CONOBJECT(SimGroup);

  bool processArguments(S32 argc, const char** argv) override;
  void onRemove() override;
  SimObject* findObject(const char* path) override;
  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;

  /// The group-name dictionary's look-up of an interned name (null when absent).
  SimObject* findMemberByName(StringTableEntry name);

  /// Where unregisterObject tells the groups that a new round of unregistering begins: one not asked by a
  /// group's walk over its members (a script's delete, the shutdown, a callback's delete). A round ends by
  /// unregistering the members of the groups that waited in it (see onRemove).
  struct UnregisterRound
  {
    bool fromWalk;
    U32 savedDepth;
    U32 mark;
  };
  static UnregisterRound beginUnregisterRound(SimObject* object);
  static void endUnregisterRound(const UnregisterRound& round);

protected:
  /// Unregisters every member in descending id order; the members stay in the list.
  void unregisterMembers();

private:
  friend class GroupNameDictionary;
  GroupNameDictionary* mNameDictionary;
  /// The walk of unregisterMembers while it runs (it notes the members that leave the group meanwhile).
  struct MemberWalk;
  MemberWalk* mWalk = nullptr;
};

/// The class of the standard group that collects datablocks; it reports itself as a SimGroup.
class SimDataBlockGroup : public SimGroup
{
  typedef SimGroup Parent;
public:
  SimDataBlockGroup() = default;
};

//---------------------------------------------------------------------------------------------------------------

/// Walks a set depth first: each member in order, and the members of a non-empty nested set right after it.
class SimSetIterator
{
public:
  explicit SimSetIterator(SimSet* set);
  SimObject* operator*() const;
  SimObject* operator++();

private:
  struct Entry
  {
    SimSet* set;
    U32 index;
  };
  Vector<Entry> mStack;
};

//---------------------------------------------------------------------------------------------------------------

/// Shared configuration objects. They take their ids from a range of their own and join "DataBlockGroup".
class SimDataBlock : public SimObject
{
  typedef SimObject Parent;

public:
  SimDataBlock();
  DECLARE_CONOBJECT(SimDataBlock);
  static void initPersistFields();

  bool onAdd() override;
  void onStaticModified(const char* slotName, const char* value) override;

  virtual void packData(BitStream* /*stream*/) {}
  virtual void unpackData(BitStream* /*stream*/) {}
  /// Loads the datablock's resources; may write a reason into errorBuffer (256 bytes) when it returns false.
  virtual bool preload(bool /*server*/, char* /*errorBuffer*/) { return true; }

  /// Gives the datablock an id of the datablock range when it has none. False, with an error line, when the
  /// range is used up; the datablock then keeps id 0 and gets an ordinary id when it is registered.
  bool assignId();

  S32 getModifiedKey() const { return modifiedKey; }
  static S32 getNextModifiedKey() { return sNextModifiedKey; }
  static SimObjectId getNextObjectId() { return sNextObjectId; }
  /// Back to the start of the range and a zero modification counter (deleteDataBlocks).
  static void resetCounters();

protected:
  S32 modifiedKey = 0;

private:
  static S32 sNextModifiedKey;
  static SimObjectId sNextObjectId;
};

/// A plain script object: scripts give it a class and superclass and methods; it calls "onAdd" and "onRemove".
class ScriptObject : public SimObject
{
  typedef SimObject Parent;

public:
  ScriptObject();
  DECLARE_CONOBJECT(ScriptObject);
  static void initPersistFields();
  bool onAdd() override;
  void onRemove() override;
};

/// A plain script group, with the same callbacks as ScriptObject.
class ScriptGroup : public SimGroup
{
  typedef SimGroup Parent;

public:
  ScriptGroup();
  DECLARE_CONOBJECT(ScriptGroup);
  static void initPersistFields();
  bool onAdd() override;
  void onRemove() override;
};

//---------------------------------------------------------------------------------------------------------------

namespace Sim
{
void init();
void shutdown();

SimObject* findObject(const char* nameIdOrPath);
SimObject* findObjectById(SimObjectId id);

/// The look-up followed by a downcast; false (and null) when missing or of another class.
template <class T>
inline bool findObject(const char* text, T*& out)
{
  out = dynamic_cast<T*>(findObject(text));
  return out != nullptr;
}
template <class T>
inline bool findObject(SimObjectId id, T*& out)
{
  out = dynamic_cast<T*>(findObjectById(id));
  return out != nullptr;
}

// Persistence (simPersistence.cpp).
/// Writes the object's class name, then its binary record.
bool writeClassNameAndObject(SimObject* object, Stream* stream);
/// Creates, reads and registers the object whose class name and record come next; null (nothing left
/// registered) when the stream does not hold a whole valid record.
SimObject* restoreObjectStream(Stream* stream);
/// Writes the object's binary record into a file (the name as given: a full or working-directory path).
bool saveObject(SimObject* object, const char* fileName);
/// Restores an object from a file written by saveObject.
SimObject* loadObject(const char* fileName);

/// Reads a decimal id from text: leading digits only, clamped to the largest id on overflow. `end`, when given,
/// receives the first character after the digits.
SimObjectId parseId(const char* text, const char** end = nullptr);

/// The next id given to an object registered with id 0 (advances the counter).
SimObjectId nextObjectId();
SimObjectId peekNextObjectId();

SimGroup* getRootGroup();
/// The root group and the standard sets and groups made by init: scripts may neither delete them nor move them
/// out of the root group (the engine keeps pointers to them until shutdown).
bool isStandardObject(const SimObject* object);
SimDataBlockGroup* getDataBlockGroup();
SimSet* getActiveActionMapSet();
SimSet* getGhostAlwaysSet();
SimSet* getLightSet();
SimSet* getWayPointSet();
SimSet* getfxReplicatorSet();
SimSet* getfxFoliageSet();
SimGroup* getActionMapGroup();
SimGroup* getClientGroup();
SimGroup* getGuiGroup();
SimGroup* getGuiDataGroup();
SimGroup* getTCPGroup();
SimGroup* getClientConnectionGroup();
SimGroup* getChunkFileGroup();
SimSet* getBehaviorSet();

// Scheduled events (simEvents.cpp).
void initEventQueue();
void shutdownEventQueue();
/// Queues `event` for `destination` at `time` (0xFFFFFFFF: now). The queue owns the event from here on.
/// Returns the event id, or 0 when refused (the event is then deleted).
U32 postEvent(SimObject* destination, SimEvent* event, U32 time);
U32 postCurrentEvent(SimObject* destination, SimEvent* event);
void cancelEvent(U32 eventId);
void cancelPendingEvents(SimObject* object);
bool isEventPending(U32 eventId);
S32 getEventTimeLeft(U32 eventId);
S32 getScheduleDuration(U32 eventId);
S32 getTimeSinceStart(U32 eventId);
void advanceToTime(U32 targetTime);
void advanceTime(U32 delta);
U32 getCurrentTime();
U32 getTargetTime();
/// A script delay in milliseconds as the text of a number: negative and NaN give 0; a delay that would run past
/// the end of the 32-bit clock gives the latest time that still fits.
U32 scheduleDelayFromText(const char* text);
} // namespace Sim
