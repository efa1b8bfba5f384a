#include "console/simEvents.h"
#include "console/simBase.h"
#include "console/console.h"
#include "console/consoleInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

namespace
{
// The queue's lock lives as long as the process, so a thread that posts while the object system starts or shuts
// down still finds a lock to wait on; `gQueueRunning` says whether posting is accepted.
Mutex& queueMutex()
{
  static Mutex* mutex = new Mutex;
  return *mutex;
}

/// Queue order: fire time, then posting order.
struct FiresBefore
{
  bool operator()(const SimEvent* a, const SimEvent* b) const
  {
    return a->time != b->time ? a->time < b->time : a->postOrder < b->postOrder;
  }
};

// The queue is kept sorted, so that posting, cancelling and firing each cost the logarithm of its length: many
// timers started at once, or cancelled in any order, cost no walk over the others. Events are also found by id,
// and by destination (an object's events go when it is unregistered); both look-ups are by key only, never
// walked, so nothing depends on where an object lives in memory.
bool gQueueRunning = false;
std::set<SimEvent*, FiresBefore>* gEventQueue = nullptr;
std::unordered_map<U32, SimEvent*>* gEventsById = nullptr;
std::unordered_map<const SimObject*, SimEvent*>* gEventsByObject = nullptr;
U32 gCurrentTime = 0;
U32 gTargetTime = 0;
U32 gEventSequence = 1;
U64 gPostOrder = 0;

struct QueueLock
{
  QueueLock() { queueMutex().lock(true); }
  ~QueueLock() { queueMutex().unlock(); }
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;
};

SimEvent* findEvent(U32 eventId)
{
  if (!gEventsById)
    return nullptr;
  const auto found = gEventsById->find(eventId);
  return found == gEventsById->end() ? nullptr : found->second;
}

void linkEvent(SimEvent* event)
{
  gEventQueue->insert(event);
  gEventsById->emplace(event->sequenceCount, event);
  SimEvent*& head = (*gEventsByObject)[event->destObject];
  event->prevOfObject = nullptr;
  event->nextOfObject = head;
  if (head)
    head->prevOfObject = event;
  head = event;
}

void unlinkEvent(SimEvent* event)
{
  gEventQueue->erase(event);
  gEventsById->erase(event->sequenceCount);
  if (event->nextOfObject)
    event->nextOfObject->prevOfObject = event->prevOfObject;
  if (event->prevOfObject) {
    event->prevOfObject->nextOfObject = event->nextOfObject;
  } else {
    const auto head = gEventsByObject->find(event->destObject);
    if (event->nextOfObject)
      head->second = event->nextOfObject;
    else
      gEventsByObject->erase(head);
  }
  event->prevOfObject = event->nextOfObject = nullptr;
}
} // namespace

namespace Sim
{
void initEventQueue()
{
  QueueLock lock;
  // (what a previous start left queued goes unrun: its destinations are gone)
  if (gEventQueue) {
    while (!gEventQueue->empty()) {
      SimEvent* event = *gEventQueue->begin();
      unlinkEvent(event);
      delete event;
    }
  }
  gCurrentTime = 0;
  gTargetTime = 0;
  gEventSequence = 1;
  gPostOrder = 0;
  if (!gEventQueue) {
    gEventQueue = new std::set<SimEvent*, FiresBefore>;
    gEventsById = new std::unordered_map<U32, SimEvent*>;
    gEventsByObject = new std::unordered_map<const SimObject*, SimEvent*>;
  }
  gQueueRunning = true;
}

void shutdownEventQueue()
{
  QueueLock lock;
  gQueueRunning = false;
  if (!gEventQueue)
    return;
  while (!gEventQueue->empty()) {
    SimEvent* event = *gEventQueue->begin();
    unlinkEvent(event);
    delete event;
  }
  delete gEventQueue;
  delete gEventsById;
  delete gEventsByObject;
  gEventQueue = nullptr;
  gEventsById = nullptr;
  gEventsByObject = nullptr;
}

U32 postEvent(SimObject* destination, SimEvent* event, U32 time)
{
  if (!event)
    return InvalidEventId;
  QueueLock lock;
  event->time = time == 0xFFFFFFFFu ? gCurrentTime : time;
  event->startTime = gCurrentTime;
  event->destObject = destination;
  if (!destination || !gQueueRunning) {
    delete event;
    return InvalidEventId;
  }
  // Ids wrap after four billion posts: one still queued from the last lap is not given out twice.
  while (gEventSequence == InvalidEventId || gEventsById->count(gEventSequence))
    gEventSequence++;
  event->sequenceCount = gEventSequence++;
  event->postOrder = gPostOrder++;
  linkEvent(event);
  return event->sequenceCount;
}

U32 postCurrentEvent(SimObject* destination, SimEvent* event)
{
  return postEvent(destination, event, getCurrentTime());
}

void cancelEvent(U32 eventId)
{
  QueueLock lock;
  if (SimEvent* event = findEvent(eventId)) {
    unlinkEvent(event);
    delete event;
  }
}

void cancelPendingEvents(SimObject* object)
{
  QueueLock lock;
  if (!gEventsByObject)
    return;
  // The object's events leave in queue order.
  std::vector<SimEvent*> gone;
  const auto head = gEventsByObject->find(object);
  if (head == gEventsByObject->end())
    return;
  for (SimEvent* event = head->second; event; event = event->nextOfObject)
    gone.push_back(event);
  std::sort(gone.begin(), gone.end(), FiresBefore());
  for (SimEvent* event : gone) {
    unlinkEvent(event);
    delete event;
  }
}

bool isEventPending(U32 eventId)
{
  QueueLock lock;
  return findEvent(eventId) != nullptr;
}

S32 getEventTimeLeft(U32 eventId)
{
  QueueLock lock;
  SimEvent* event = findEvent(eventId);
  return event ? S32(event->time - gCurrentTime) : 0;
}

S32 getScheduleDuration(U32 eventId)
{
  QueueLock lock;
  SimEvent* event = findEvent(eventId);
  return event ? S32(event->time - event->startTime) : 0;
}

S32 getTimeSinceStart(U32 eventId)
{
  QueueLock lock;
  SimEvent* event = findEvent(eventId);
  return event ? S32(gCurrentTime - event->startTime) : 0;
}

void advanceToTime(U32 targetTime)
{
  QueueLock lock;
  gTargetTime = targetTime;
  while (gEventQueue && !gEventQueue->empty() && (*gEventQueue->begin())->time <= targetTime) {
    SimEvent* event = *gEventQueue->begin();
    unlinkEvent(event);
    gCurrentTime = event->time;
    SimObject* destination = event->destObject;
    if (!destination->isDeleted())
      event->process(destination);
    delete event;
  }
  gCurrentTime = targetTime;
}

void advanceTime(U32 delta)
{
  advanceToTime(getCurrentTime() + delta);
}

U32 getCurrentTime()
{
  QueueLock lock;
  return gCurrentTime;
}

U32 getTargetTime()
{
  QueueLock lock;
  return gTargetTime;
}

U32 scheduleDelayFromText(const char* text)
{
  const F64 delay = std::strtod(text ? text : "", nullptr);
  if (!(delay > 0.0)) // negative, zero and NaN
    return 0;
  // The fire time must stay below 0xFFFFFFFF, which stands for "now" when posting.
  const U32 room = 0xFFFFFFFEu - getCurrentTime();
  if (delay >= F64(room))
    return room;
  return U32(delay);
}
} // namespace Sim

//---------------------------------------------------------------------------------------------------------------

SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject) : mArgc(argc < 0 ? 0 : argc), mOnObject(onObject)
{
  // One block: the pointer array, then the strings.
  std::size_t size = sizeof(char*) * std::size_t(mArgc);
  for (S32 i = 0; i < mArgc; i++)
    size += std::strlen(argv[i] ? argv[i] : "") + 1;
  char* block = new char[size];
  mArgv = reinterpret_cast<char**>(block);
  char* text = block + sizeof(char*) * std::size_t(mArgc);
  for (S32 i = 0; i < mArgc; i++) {
    const char* source = argv[i] ? argv[i] : "";
    const std::size_t length = std::strlen(source) + 1;
    std::memcpy(text, source, length);
    mArgv[i] = text;
    text += length;
  }
}

SimConsoleEvent::~SimConsoleEvent()
{
  delete[] reinterpret_cast<char*>(mArgv);
}

const char* SimConsoleEvent::execute(SimObject* object)
{
  if (mOnObject)
    return Con::execute(object, mArgc, const_cast<const char**>(mArgv), false);
  return Con::execute(mArgc, const_cast<const char**>(mArgv));
}

void SimConsoleEvent::process(SimObject* object)
{
  if (mArgc < 1)
    return;
  if (!mOnObject) {
    // "Namespace::function" calls that function of that namespace directly.
    if (char* scope = std::strstr(mArgv[0], "::")) {
      *scope = '\0';
      Namespace* ns = Namespace::find(StringTable::insert(mArgv[0]));
      Namespace::Entry* entry = ns ? ns->lookup(StringTable::insert(scope + 2)) : nullptr;
      if (entry)
        entry->execute(mArgc, const_cast<const char**>(mArgv), &gEvalState);
      return;
    }
  }
  execute(object);
}

//---------------------------------------------------------------------------------------------------------------

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject,
                                                     ThreadExecResult* result)
  : SimConsoleEvent(argc, argv, onObject), mResult(result)
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
  // Dropped without running: let the caller go on with no result rather than wait for ever.
  if (mResult)
    mResult->sem.release();
}

void SimConsoleThreadExecEvent::process(SimObject* object)
{
  const char* text = mArgc > 0 ? execute(object) : "";
  if (!mResult)
    return;
  if (!text)
    text = "";
  const std::size_t length = std::strlen(text) + 1;
  char* copy = new char[length];
  std::memcpy(copy, text, length);
  mResult->result = copy;
  mResult->sem.release();
  mResult = nullptr;
}
