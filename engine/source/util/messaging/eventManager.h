// EventManager: named events with subscribers on top of one message queue. Scripts register event names,
// subscribe objects to events with a callback method name, and post events with a data string; posting
// dispatches the event through the manager's queue, and the manager's own listener calls each subscriber's
// callback in subscription order until one of them returns false.
#pragma once

#include "console/simBase.h"
#include "util/messaging/dispatcher.h"

#include <string>
#include <unordered_map>
#include <vector>

class EventManager;

/// The manager's listener on its queue: the subscriber lists, each under its event's name as registered.
class EventManagerListener : public Dispatcher::IMessageListener
{
public:
  struct Subscriber
  {
    SimObject* listener;
    StringTableEntry callback;
    StringTableEntry event;
    /// Which subscription this is; a delivery skips the ones that went away since it started.
    U64 serial;
  };
  typedef std::vector<Subscriber> SubscriberList;

  explicit EventManagerListener(EventManager* owner) : mOwner(owner) {}
  ~EventManagerListener() override;

  /// Calls each subscriber of the event with the data, in order, until one answers false.
  bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
  /// Message objects are accepted and left alone.
  bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

  /// The subscriber list kept under exactly this name, or null.
  SubscriberList* findList(const char* event);
  /// The subscriber list of this event in any letter case, or null.
  SubscriberList* findListAnyCase(const char* event);
  void addList(const char* event);
  /// Frees the lists kept under this name in any letter case.
  void removeListsAnyCase(const char* event);
  void clear();

  bool hasSubscriber(SimObject* object) const;
  /// Every object with a subscription, once each.
  void collectSubscribers(Vector<SimObject*>& objects) const;
  /// Drops every subscription of an object.
  void removeSubscriber(SimObject* object);
  U64 nextSerial() { return mNextSerial++; }

private:
  EventManager* mOwner;
  std::unordered_map<std::string, SubscriberList> mLists;
  U64 mNextSerial = 1;
};

class EventManager : public SimObject
{
  typedef SimObject Parent;

public:
  EventManager();
  ~EventManager() override;
  DECLARE_CONOBJECT(EventManager);
  static void initPersistFields();

  void onRemove() override;
  void onDeleteNotify(SimObject* object) override;

  /// Leaves (and removes) the old queue with every registered event, then makes and joins the new one.
  void setMessageQueue(const char* name);
  StringTableEntry getMessageQueue() const { return mQueue; }

  bool registerEvent(const char* event);
  void unregisterEvent(const char* event);
  /// Whether the event is registered, in any letter case.
  bool isRegisteredEvent(const char* event);
  bool postEvent(const char* event, const char* data);
  bool subscribe(SimObject* listener, const char* event, const char* callback);
  void remove(SimObject* listener, const char* event);
  void dumpEvents();
  void dumpSubscribers(const char* event = nullptr);

private:
  static bool setQueueField(void* object, const char* data);
  /// Drops the events and their subscribers, leaves the queue and removes it.
  void closeQueue();
  void dumpEventSubscribers(StringTableEntry event, EventManagerListener::SubscriberList& list);
  /// Stops watching an object that no longer has any subscription here.
  void forgetIfUnsubscribed(SimObject* object);

  StringTableEntry mQueue = nullptr;
  Vector<StringTableEntry> mEvents;
  EventManagerListener mListener;
};
