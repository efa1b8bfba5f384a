/*
 * Brings the object system up and down and turns ids, names and paths into objects. Sim::init
 * creates the event queue, the id and name dictionaries, the root group and then the standard sets
 * and groups under it; Sim::shutdown undoes this with the objects going first, because
 * unregistering them still uses the dictionaries and the queue. Between the two, file-level
 * pointers hold this state, and outside that span they are null, so the look-ups find nothing. The
 * console functions at the end pass script text through findObject or parseId and hand the result
 * to the dictionaries or the event queue.
 */
#include "console/simBase.h"
#include "console/simDictionary.h"
#include "console/simEvents.h"
#include "console/console.h"

#include <algorithm>
#include <cstring>

namespace
{
GlobalNameDictionary* gNameDictionary = nullptr;
ObjectIdDictionary* gIdDictionary = nullptr;
// The id the next registered object without one of its own will take. It only counts up between
// calls of init, so a larger id handed out from here means a newer object.
SimObjectId gNextObjectId = DynamicObjectIdFirst;

SimGroup* gRootGroup = nullptr;
SimDataBlockGroup* gDataBlockGroup = nullptr;
SimSet* gActiveActionMapSet = nullptr;
SimSet* gGhostAlwaysSet = nullptr;
SimSet* gLightSet = nullptr;
SimSet* gWayPointSet = nullptr;
SimSet* gfxReplicatorSet = nullptr;
SimSet* gfxFoliageSet = nullptr;
SimGroup* gActionMapGroup = nullptr;
SimGroup* gClientGroup = nullptr;
SimGroup* gGuiGroup = nullptr;
SimGroup* gGuiDataGroup = nullptr;
SimGroup* gTCPGroup = nullptr;
SimGroup* gClientConnectionGroup = nullptr;
SimGroup* gChunkFileGroup = nullptr;
SimSet* gBehaviorSet = nullptr;

// Needs the dictionaries and gRootGroup, so init calls it only after both exist. An object whose
// id is still 0 takes the next one while it registers, so the order of the calls in init decides
// the ids of the standard objects.
template <class T>
T* makeStandard(const char* name)
{
  T* object = new T;
  object->registerObject(name);
  gRootGroup->addObject(object);
  return object;
}

bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

/// Deletes every registered object that no group holds (objects made by engine code or scripts and never put
/// into a group), newest first, as a group deletes its members. Deleting one may delete or release others, so
/// the walk repeats until a pass finds nothing more to delete.
void deleteUngroupedObjects()
{
  // The limit ends the walk even if deleting objects keeps bringing new ones into being, as script
  // callbacks can.
  for (U32 pass = 0; pass < 64; pass++) {
    Vector<SimObjectId> ids;
    // Ids are collected rather than pointers: a deletion may free objects further down the list,
    // and looking up a stale id gives null where a stale pointer would dangle.
    gIdDictionary->collectIds(ids);
    std::sort(ids.begin(), ids.end(), [](SimObjectId a, SimObjectId b) { return a > b; });
    bool deleted = false;
    for (SimObjectId id : ids) {
      SimObject* object = gIdDictionary->find(id);
      // Passes over what an earlier deletion took along, what a group holds, and what is already
      // unregistered or on its way out. Such objects do not count as progress, so they cannot keep
      // the passes going.
      if (!object || object->getGroup() || object->isRemoved())
        continue;
      object->deleteObject();
      deleted = true;
    }
    if (!deleted)
      return;
  }
}
} // namespace

namespace Sim
{
GlobalNameDictionary* getGlobalNameDictionary()
{
  return gNameDictionary;
}

ObjectIdDictionary* getObjectIdDictionary()
{
  return gIdDictionary;
}

void init()
{
  initEventQueue();
  // Both dictionaries must exist before the first registerObject, which refuses to work without
  // them.
  gIdDictionary = new ObjectIdDictionary;
  gNameDictionary = new GlobalNameDictionary;

  // The root group is set up by hand because makeStandard would add it to itself. Its id and name
  // are set before it registers, so that it takes RootGroupId instead of a counted id and enters
  // the dictionaries under its final name.
  gRootGroup = new SimGroup;
  gRootGroup->setId(RootGroupId);
  gRootGroup->assignName("RootGroup");
  gRootGroup->registerObject();

  // Starts the count afresh, so a second init after a shutdown hands out the same ids again.
  gNextObjectId = DynamicObjectIdFirst;

  gActiveActionMapSet = makeStandard<SimSet>("ActiveActionMapSet");
  gGhostAlwaysSet = makeStandard<SimSet>("GhostAlwaysSet");
  gLightSet = makeStandard<SimSet>("LightSet");
  gWayPointSet = makeStandard<SimSet>("WayPointSet");
  gfxReplicatorSet = makeStandard<SimSet>("fxReplicatorSet");
  gfxFoliageSet = makeStandard<SimSet>("fxFoliageSet");
  gActionMapGroup = makeStandard<SimGroup>("ActionMapGroup");
  gClientGroup = makeStandard<SimGroup>("ClientGroup");
  gGuiGroup = makeStandard<SimGroup>("GuiGroup");
  gGuiDataGroup = makeStandard<SimGroup>("GuiDataGroup");
  gTCPGroup = makeStandard<SimGroup>("TCPGroup");
  gClientConnectionGroup = makeStandard<SimGroup>("ClientConnectionGroup");
  gChunkFileGroup = makeStandard<SimGroup>("ChunkFileGroup");
  gBehaviorSet = makeStandard<SimSet>("BehaviorSet");
  gDataBlockGroup = makeStandard<SimDataBlockGroup>("DataBlockGroup");
}

void shutdown()
{
  if (gRootGroup) {
    // The pointer is cleared before the deletion, so callbacks run by it find no root group
    // through getRootGroup or a path that starts with a slash.
    SimGroup* root = gRootGroup;
    gRootGroup = nullptr;
    root->deleteObject();
  }
  // Must run while the dictionaries are alive: the id dictionary is the only list of these
  // objects, and unregistering each one removes it from both.
  if (gIdDictionary)
    deleteUngroupedObjects();
  gDataBlockGroup = nullptr;
  gActiveActionMapSet = gGhostAlwaysSet = gLightSet = gWayPointSet = gfxReplicatorSet = gfxFoliageSet = nullptr;
  gActionMapGroup = gClientGroup = gGuiGroup = gGuiDataGroup = gTCPGroup = gClientConnectionGroup = nullptr;
  gChunkFileGroup = nullptr;
  gBehaviorSet = nullptr;

  delete gNameDictionary;
  gNameDictionary = nullptr;
  delete gIdDictionary;
  gIdDictionary = nullptr;
  // Comes after the last object is gone, since unregisterObject cancels the object's pending
  // events.
  shutdownEventQueue();
}

SimObjectId nextObjectId()
{
  return gNextObjectId++;
}

SimObjectId peekNextObjectId()
{
  return gNextObjectId;
}

// Reads the leading digits and stops at the first other character: "12abc" gives 12 with `end` at
// the "a". Text without leading digits, or null, gives 0; for null, `end` is set to an empty
// string, not to null. Numbers too large for an id give U32_MAX.
SimObjectId parseId(const char* text, const char** end)
{
  U64 value = 0;
  const char* walk = text ? text : "";
  for (; isDigit(*walk); walk++) {
    // Once past U32_MAX the value stops growing, so the 64-bit sum cannot wrap however many digits
    // follow, while the walk still skips them. "4294967296" reaches 4294967296 with its last
    // digit, one above the limit, and is returned as U32_MAX.
    if (value <= U64(U32_MAX))
      value = value * 10 + U64(*walk - '0');
  }
  if (end)
    *end = walk;
  return value > U64(U32_MAX) ? U32_MAX : SimObjectId(value);
}

SimObject* findObjectById(SimObjectId id)
{
  return gIdDictionary ? gIdDictionary->find(id) : nullptr;
}

// Takes "/path" from the root group, "id" or "name", and the last two followed by "/path". Only
// the part before the first slash is resolved here; the rest goes to the findObject of the object
// found, so "1000/a/b" looks up object 1000 and asks it for "a/b". Null when any step fails.
SimObject* findObject(const char* text)
{
  if (!text)
    return nullptr;
  if (*text == '/')
    return gRootGroup ? gRootGroup->findObject(text + 1) : nullptr;

  const char* slash = std::strchr(text, '/');
  // A leading digit settles that the text is an id; it is not tried as a name when no object has
  // that id.
  if (isDigit(*text)) {
    SimObject* object = findObjectById(parseId(text));
    if (object && slash)
      return object->findObject(slash + 1);
    return object;
  }

  const U32 length = slash ? U32(slash - text) : U32(std::strlen(text));
  // assignName interns the names it gives, so text without an entry in the string table cannot be
  // an object's name and the search ends here.
  StringTableEntry name = StringTable::lookupN(text, length);
  if (!name || !gNameDictionary)
    return nullptr;
  SimObject* object = gNameDictionary->find(name);
  if (object && slash)
    return object->findObject(slash + 1);
  return object;
}

SimGroup* getRootGroup() { return gRootGroup; }

bool isStandardObject(const SimObject* object)
{
  // Null has to be turned away first: before init and after shutdown the pointers below are null
  // and would match it. SimObject's delete console method asks this function to keep scripts from
  // deleting these objects.
  if (!object)
    return false;
  const SimObject* const standard[] = {
    gRootGroup, gDataBlockGroup, gActiveActionMapSet, gGhostAlwaysSet, gLightSet, gWayPointSet,
    gfxReplicatorSet, gfxFoliageSet, gActionMapGroup, gClientGroup, gGuiGroup, gGuiDataGroup, gTCPGroup,
    gClientConnectionGroup, gChunkFileGroup, gBehaviorSet,
  };
  for (const SimObject* s : standard)
    if (s == object)
      return true;
  return false;
}
SimDataBlockGroup* getDataBlockGroup() { return gDataBlockGroup; }
SimSet* getActiveActionMapSet() { return gActiveActionMapSet; }
SimSet* getGhostAlwaysSet() { return gGhostAlwaysSet; }
SimSet* getLightSet() { return gLightSet; }
SimSet* getWayPointSet() { return gWayPointSet; }
SimSet* getfxReplicatorSet() { return gfxReplicatorSet; }
SimSet* getfxFoliageSet() { return gfxFoliageSet; }
SimGroup* getActionMapGroup() { return gActionMapGroup; }
SimGroup* getClientGroup() { return gClientGroup; }
SimGroup* getGuiGroup() { return gGuiGroup; }
SimGroup* getGuiDataGroup() { return gGuiDataGroup; }
SimGroup* getTCPGroup() { return gTCPGroup; }
SimGroup* getClientConnectionGroup() { return gClientConnectionGroup; }
SimGroup* getChunkFileGroup() { return gChunkFileGroup; }
SimSet* getBehaviorSet() { return gBehaviorSet; }
} // namespace Sim

//---------------------------------------------------------------------------------------------------------------
// Console functions

ConsoleFunctionGroupBegin(SimFunctions, "Functions relating to Sim.");

ConsoleFunction(nameToID, S32, 2, 2,
                "( objectName ) Use the nameToID function to convert an object name into an object ID.\n"
                "@param objectName A name, id or path of an object.\n"
                "@return Returns the object's id, or -1 when no object is found.")
{
  SimObject* object = Sim::findObject(argv[1]);
  return object ? S32(object->getId()) : -1;
}

ConsoleFunction(isObject, bool, 2, 2,
                "( handle ) Use the isObject function to check if the name or ID specified in handle is a valid "
                "object.\n@param handle A name, id or path of an object.\n"
                "@return Returns true if handle names an object.")
{
  // Empty text and "0", the usual script value for no object, are answered without a look-up.
  if (!*argv[1] || std::strcmp(argv[1], "0") == 0)
    return false;
  return Sim::findObject(argv[1]) != nullptr;
}

ConsoleFunction(cancel, void, 2, 2,
                "( eventID ) Use the cancel function to cancel a previously scheduled event.\n"
                "@param eventID The id returned by schedule.")
{
  // Text with no leading digits reaches the queue as id 0, as it does in the four functions below.
  Sim::cancelEvent(Sim::parseId(argv[1]));
}

ConsoleFunction(isEventPending, bool, 2, 2,
                "( eventID ) Use the isEventPending function to see if the event associated with eventID is still "
                "pending.\n@return Returns true if the event is still waiting to run.")
{
  return Sim::isEventPending(Sim::parseId(argv[1]));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2,
                "( eventID ) Use the getEventTimeLeft function to determine how much time remains until the event "
                "runs.\n@return Returns the milliseconds left, or 0 when the event is not pending.")
{
  return Sim::getEventTimeLeft(Sim::parseId(argv[1]));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2,
                "( eventID ) Use the getScheduleDuration function to determine how long the event was scheduled "
                "for.\n@return Returns the milliseconds between posting and running, or 0.")
{
  return Sim::getScheduleDuration(Sim::parseId(argv[1]));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2,
                "( eventID ) Use the getTimeSinceStart function to determine how much time has passed since the "
                "event was scheduled.\n@return Returns the milliseconds since posting, or 0.")
{
  return Sim::getTimeSinceStart(Sim::parseId(argv[1]));
}

ConsoleFunction(schedule, S32, 4, 0,
                "( t , objID || 0 , functionName, arg0, ... , argN ) Use the schedule function to schedule "
                "functionName to be executed with optional arguments at time t (specified in milliseconds) in the "
                "future. This function may be associated with an object ID or not. If it is associated with an "
                "object ID and the object is deleted prior to this event occurring, the event is automatically "
                "canceled.\n@return Returns an integer schedule ID.")
{
  SimObject* destination = Sim::findObject(argv[2]);
  // A destination that finds no object is accepted only when it starts with "0", and the root
  // group then stands in as the event's target. Any other unknown destination posts nothing and
  // returns 0.
  if (!destination) {
    if (argv[2][0] != '0')
      return 0;
    destination = Sim::getRootGroup();
  }
  const U32 delay = Sim::scheduleDelayFromText(argv[1]);
  // The event's arguments start at the function name: schedule(100, 0, foo, a) has argc 5, so two
  // are passed, "foo" and "a". SimObject's schedule method passes true instead and puts the
  // object's id after the name.
  SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
  // The queue is given an absolute time, so the delay is added to the current one.
  return S32(Sim::postEvent(destination, event, Sim::getCurrentTime() + delay));
}

ConsoleFunctionGroupEnd(SimFunctions);
