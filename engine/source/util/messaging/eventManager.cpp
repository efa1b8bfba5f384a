/*
 * Lets scripts register named events, subscribe objects to them and post them through one message
 * queue that the manager sets up and removes. A post goes from postEvent to the dispatcher and
 * comes back through mListener, whose onMessageReceived runs the script callbacks. Event names are
 * kept twice, in mEvents and as keys of the listener's lists, so registering, unregistering and
 * closing the queue change both. Subscribed objects other than the manager itself are watched for
 * deletion, so that their subscriptions go with them. An event must be registered before anything
 * subscribes to it, and a queue must be set before a post; replacing a live queue drops the events
 * as well.
 */
#include "util/messaging/eventManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"

#include <cstdio>
#include <strings.h>

IMPLEMENT_CONOBJECT(EventManager);

//---------------------------------------------------------------------------------------------------------------
// EventManagerListener

EventManagerListener::~EventManagerListener()
{
  leaveAllQueues();
}

// The map compares names byte by byte, so "Hit" and "hit" are different keys here. A null event is
// looked up as the empty name. The pointer is good only until that list is erased from the map.
EventManagerListener::SubscriberList* EventManagerListener::findList(const char* event)
{
  auto it = mLists.find(event ? event : "");
  return it == mLists.end() ? nullptr : &it->second;
}

EventManagerListener::SubscriberList* EventManagerListener::findListAnyCase(const char* event)
{
  // The exact spelling wins; only when it is absent does the slower walk over all the lists look
  // for another letter case.
  if (SubscriberList* exact = findList(event))
    return exact;
  for (auto& entry : mLists)
    if (!strcasecmp(entry.first.c_str(), event ? event : ""))
      return &entry.second;
  return nullptr;
}

void EventManagerListener::addList(const char* event)
{
  // Indexing creates the list when it is missing, and clear() empties one that was already there,
  // so the event starts without subscribers either way.
  mLists[event ? event : ""].clear();
}

void EventManagerListener::removeListsAnyCase(const char* event)
{
  // erase returns the next entry, so the iterator advances by itself only when nothing was erased.
  for (auto it = mLists.begin(); it != mLists.end();) {
    if (!strcasecmp(it->first.c_str(), event ? event : ""))
      it = mLists.erase(it);
    else
      ++it;
  }
}

void EventManagerListener::clear()
{
  mLists.clear();
}

bool EventManagerListener::hasSubscriber(SimObject* object) const
{
  for (const auto& entry : mLists)
    for (const Subscriber& subscriber : entry.second)
      if (subscriber.listener == object)
        return true;
  return false;
}

void EventManagerListener::collectSubscribers(Vector<SimObject*>& objects) const
{
  // One object may hold several subscriptions, in one list or across many; the contains test keeps
  // it from being reported twice.
  for (const auto& entry : mLists)
    for (const Subscriber& subscriber : entry.second)
      if (!objects.contains(subscriber.listener))
        objects.push_back(subscriber.listener);
}

void EventManagerListener::removeSubscriber(SimObject* object)
{
  for (auto& entry : mLists) {
    SubscriberList& list = entry.second;
    // The index stays put after an erase because the next entry has moved into that slot. Removing
    // A from A, A, B erases slot 0 twice and then steps past B.
    for (size_t i = 0; i < list.size();) {
      if (list[i].listener == object)
        list.erase(list.begin() + std::ptrdiff_t(i));
      else
        i++;
    }
  }
}

bool EventManagerListener::onMessageReceived(StringTableEntry /*queue*/, const char* event, const char* data)
{
  // Copies: the callbacks below may change anything, the texts handed in included.
  const std::string eventName = event ? event : "";
  const std::string dataText = data ? data : "";
  // An event without a list here is not refused: returning true lets the dispatch go on.
  SubscriberList* list = findList(eventName.c_str());
  if (!list)
    return true;

  // The walk goes over the subscriptions as they stood when the event arrived. One removed meanwhile (or whose
  // object was deleted) is skipped; one added meanwhile waits for the next post.
  std::vector<U64> serials;
  serials.reserve(list->size());
  for (const Subscriber& subscriber : *list)
    serials.push_back(subscriber.serial);

  SimObjectPtr<EventManager> owner(mOwner);
  const bool ownerRegistered = mOwner && mOwner->isProperlyAdded();
  // With serials 1, 2 and 3, a callback for 1 that ends 2 and adds 4 leaves calls to 1 and 3 only:
  // 2 is no longer found, and 4 is not in the copied serials.
  for (U64 serial : serials) {
    // Looked up afresh for each serial, since the previous callback may have erased the list by
    // unregistering the event, or moved its entries by subscribing another object.
    list = findList(eventName.c_str());
    if (!list)
      return true;
    const Subscriber* current = nullptr;
    for (const Subscriber& subscriber : *list) {
      if (subscriber.serial == serial) {
        current = &subscriber;
        break;
      }
    }
    if (!current)
      continue;
    // current points into the list and must not be used after this call, which may change that
    // list.
    const char* result = Con::executef(current->listener, 2, current->callback, dataText.c_str());
    // Only a non-empty result that parses as false stops the event. A callback that returns
    // nothing counts as consent. The answer is worked out before the check on the manager, so that
    // it can still be returned from locals alone.
    const bool refused = result && *result && !Con::parseBool(result);
    // A callback that deleted the manager deleted this listener with it: nothing of it is touched any more.
    if (ownerRegistered && owner.isNull())
      return !refused;
    if (refused)
      return false;
  }
  return true;
}

bool EventManagerListener::onMessageObjectReceived(StringTableEntry /*queue*/, Message* /*message*/)
{
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// EventManager

EventManager::EventManager() : mListener(this) {}

EventManager::~EventManager()
{
  // Covers a manager that was never registered and so gets no onRemove. After an onRemove the
  // lists are already empty and the queue is no longer registered, so there is little left to do.
  closeQueue();
}

void EventManager::initPersistFields()
{
  Parent::initPersistFields();
  addProtectedField("queue", TypeString, Offset(mQueue, EventManager), &setQueueField, &defaultProtectedGetFn);
}

bool EventManager::setQueueField(void* object, const char* data)
{
  // The setter does the whole job, including storing the name in mQueue; false tells the field
  // code not to write the raw value as well.
  static_cast<EventManager*>(object)->setMessageQueue(data);
  return false;
}

void EventManager::onRemove()
{
  // Subscribers are watched only while the manager is registered; an unregistered manager keeps none and leaves
  // its queue.
  closeQueue();
  Parent::onRemove();
}

void EventManager::onDeleteNotify(SimObject* object)
{
  // The object is going away by itself, so its entries are dropped from every list without a
  // clearNotify. A delivery in progress then fails to find their serials and passes over them.
  mListener.removeSubscriber(object);
  Parent::onDeleteNotify(object);
}

void EventManager::closeQueue()
{
  // Stop watching the subscribers before their lists go.
  Vector<SimObject*> watched;
  // The objects can be found only through the lists, so they are gathered before clear() empties
  // them.
  mListener.collectSubscribers(watched);
  mEvents.clear();
  mListener.clear();
  for (U32 i = 0; i < watched.size(); i++)
    if (watched[i] != this)
      clearNotify(watched[i]);
  // The registration test lets this run a second time, or without a queue, without unregistering
  // anything twice.
  if (mQueue && *mQueue && Dispatcher::isQueueRegistered(mQueue)) {
    Dispatcher::unregisterMessageListener(mQueue, &mListener);
    Dispatcher::unregisterMessageQueue(mQueue);
  }
}

void EventManager::setMessageQueue(const char* name)
{
  // closeQueue runs only when the present queue is live, so events registered before the first
  // queue is set are kept when it arrives.
  if (mQueue && *mQueue && Dispatcher::isQueueRegistered(mQueue))
    closeQueue();
  if (!name || !*name)
    return;
  Dispatcher::registerMessageQueue(name);
  Dispatcher::registerMessageListener(name, &mListener);
  // Keeps the dispatcher's own entry for the name, not the caller's pointer, which may not last.
  mQueue = Dispatcher::queueName(name);
}

bool EventManager::isRegisteredEvent(const char* event)
{
  // The string table gives spellings that differ only in letter case the same entry, so comparing
  // pointers is enough and ignores case.
  const StringTableEntry name = StringTable::insert(event ? event : "");
  for (U32 i = 0; i < mEvents.size(); i++)
    if (mEvents[i] == name)
      return true;
  return false;
}

bool EventManager::registerEvent(const char* event)
{
  // After "Hit" is registered, "hit" is refused as a duplicate, so one event never gets two lists.
  if (isRegisteredEvent(event)) {
    Con::warnf("EventManager::registerEvent - event %s already registered", event);
    return false;
  }
  mEvents.push_back(StringTable::insert(event ? event : ""));
  mListener.addList(event);
  return true;
}

void EventManager::unregisterEvent(const char* event)
{
  const StringTableEntry name = StringTable::insert(event ? event : "");
  for (U32 i = 0; i < mEvents.size(); i++) {
    if (mEvents[i] == name) {
      mEvents.erase(i);
      break;
    }
  }
  // The subscribers go with the event (whatever the letter case it was registered in).
  Vector<SimObject*> dropped;
  // The listeners are copied out first, because removing the lists destroys the entries that name
  // them. Whether an object is still subscribed elsewhere can be judged only after the removal.
  if (EventManagerListener::SubscriberList* list = mListener.findListAnyCase(event))
    for (const auto& subscriber : *list)
      dropped.push_back(subscriber.listener);
  mListener.removeListsAnyCase(event);
  for (U32 i = 0; i < dropped.size(); i++)
    forgetIfUnsubscribed(dropped[i]);
}

bool EventManager::postEvent(const char* event, const char* data)
{
  if (!mQueue || !*mQueue) {
    Con::warnf("EventManager::postEvent - No queue is set; event %s is not posted.", event ? event : "");
    return false;
  }
  // The result is the dispatcher's, so false can mean that a subscriber refused the event as well
  // as that no queue was set.
  return Dispatcher::dispatchMessage(mQueue, event, data);
}

bool EventManager::subscribe(SimObject* listener, const char* event, const char* callback)
{
  if (!isRegisteredEvent(event)) {
    Con::warnf("EventManager::subscribe - %s is not a registered event.", event ? event : "");
    return false;
  }
  // This lookup wants the spelling used at registration: for an event registered as "Hit", "hit"
  // passes the test above but finds no list, and the call returns false.
  EventManagerListener::SubscriberList* list = mListener.findList(event);
  if (!list || !listener)
    return false;
  char name[1024];
  // Without a callback name, the event "Hit" calls "onHit". Either form is cut at 1023 characters
  // to fit the buffer.
  if (callback && *callback)
    std::snprintf(name, sizeof(name), "%s", callback);
  else
    std::snprintf(name, sizeof(name), "on%s", event);
  // Must be asked before the push, after which hasSubscriber would be true for every listener. It
  // keeps the deletion watch to one per object, however many subscriptions it holds. Nothing
  // prevents a second subscription to the same event; it gets its own serial and its own call.
  const bool watched = listener == this || mListener.hasSubscriber(listener);
  list->push_back({listener, StringTable::insert(name), StringTable::insert(event), mListener.nextSerial()});
  if (!watched)
    deleteNotify(listener);
  return true;
}

void EventManager::remove(SimObject* listener, const char* event)
{
  if (!listener || !isRegisteredEvent(event))
    return;
  EventManagerListener::SubscriberList* list = mListener.findList(event);
  if (!list)
    return;
  // Ends only the oldest matching subscription. An object subscribed twice to the event keeps the
  // other one and stays watched. The loop must stop after the erase, which invalidates its
  // iterator.
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (it->listener == listener) {
      list->erase(it);
      break;
    }
  }
  forgetIfUnsubscribed(listener);
}

void EventManager::forgetIfUnsubscribed(SimObject* object)
{
  // Call this after the entries are gone, or the object still counts as subscribed. The manager is
  // left out because subscribe never starts a watch on it.
  if (object && object != this && !mListener.hasSubscriber(object))
    clearNotify(object);
}

void EventManager::dumpEvents()
{
  Con::printf("%s Events", mQueue ? mQueue : "");
  for (U32 i = 0; i < mEvents.size(); i++)
    Con::printf("   %s", mEvents[i]);
}

void EventManager::dumpEventSubscribers(StringTableEntry event, EventManagerListener::SubscriberList& list)
{
  Con::printf("%s Subscribers", event);
  for (const auto& subscriber : list) {
    // An unnamed subscriber shows its own class.
    const char* name = subscriber.listener->getName();
    if (!name || !*name)
      name = subscriber.listener->getClassName();
    Con::printf("   %s -> %s", name, subscriber.callback);
  }
}

void EventManager::dumpSubscribers(const char* event)
{
  // Null means every registered event; a given name must match its registered spelling.
  if (!event) {
    Con::printf("%s Events", mQueue ? mQueue : "");
    for (U32 i = 0; i < mEvents.size(); i++)
      if (EventManagerListener::SubscriberList* list = mListener.findListAnyCase(mEvents[i]))
        dumpEventSubscribers(mEvents[i], *list);
    return;
  }
  EventManagerListener::SubscriberList* list = mListener.findList(event);
  if (!list) {
    Con::warnf("EventManager::dumpSubscriber - %s is not a valid event.", event);
    return;
  }
  dumpEventSubscribers(StringTable::insert(event), *list);
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(EventManager, registerEvent, bool, 3, 3, "(event) Registers an event name with the manager.")
{
  return object->registerEvent(argv[2]);
}

ConsoleMethod(EventManager, unregisterEvent, void, 3, 3, "(event) Removes an event and its subscribers.")
{
  object->unregisterEvent(argv[2]);
}

ConsoleMethod(EventManager, isRegisteredEvent, bool, 3, 3, "(event) Whether the event is registered.")
{
  return object->isRegisteredEvent(argv[2]);
}

ConsoleMethod(EventManager, postEvent, bool, 3, 4,
              "(event, [data]) Posts an event to its subscribers; false when one of them stopped it.")
{
  return object->postEvent(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(EventManager, subscribe, bool, 4, 5,
              "(listener, event, [callback]) Calls the listener's method (\"on\" and the event name unless one is "
              "given) whenever the event is posted.")
{
  SimObject* listener = Sim::findObject(argv[2]);
  if (!listener) {
    Con::warnf("EventManager::subscribe - Invalid listener.");
    return false;
  }
  // A null callback makes subscribe build the default name from the event.
  return object->subscribe(listener, argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(EventManager, remove, void, 4, 4, "(listener, event) Ends a listener's subscription to an event.")
{
  if (SimObject* listener = Sim::findObject(argv[2]))
    object->remove(listener, argv[3]);
}

ConsoleMethod(EventManager, dumpEvents, void, 2, 2, "() Prints the registered events.")
{
  object->dumpEvents();
}

ConsoleMethod(EventManager, dumpSubscribers, void, 2, 3, "([event]) Prints the subscribers of one or every event.")
{
  object->dumpSubscribers(argc > 2 ? argv[2] : nullptr);
}
