#include "util/messaging/dispatcher.h"

#include "console/console.h"
#include "platform/threads/mutex.h"
#include "util/messaging/message.h"

#include <string>
#include <unordered_map>

namespace Dispatcher {
namespace {

struct Queue
{
  StringTableEntry name;
  Vector<IMessageListener*> listeners;
  /// Who this record is: a queue made anew under an old name is another queue.
  U64 serial;
  /// Changes whenever the listener list changes.
  U64 generation;
};

/// The dispatcher's state. Made on first use and never destroyed: listeners may be destroyed at any time up to
/// the very end of the process, and each one leaves its queues then.
struct State
{
  Mutex mutex;
  // Keyed by the whole name: two names are one queue only when they are the same text.
  std::unordered_map<std::string, Queue*> queues;
  /// Queues taken out of the table whose listeners are still being told; a listener destroyed meanwhile leaves
  /// these too.
  Vector<Queue*> closing;
  /// Serials and generations of every queue come from this one counter.
  U64 counter = 1;
  /// The queues being dispatched, outermost first.
  Vector<StringTableEntry> active;
};

State& state()
{
  static State* instance = new State;
  return *instance;
}

Queue* findQueue(State& s, const char* name)
{
  auto it = s.queues.find(name ? name : "");
  return it == s.queues.end() ? nullptr : it->second;
}

Queue* makeQueue(State& s, const char* name)
{
  Queue*& slot = s.queues[name ? name : ""];
  if (!slot) {
    slot = new Queue;
    slot->name = queueName(name);
    slot->serial = s.counter++;
    slot->generation = s.counter++;
  }
  return slot;
}

S32 indexOf(const Vector<IMessageListener*>& list, IMessageListener* listener)
{
  for (U32 i = 0; i < list.size(); i++)
    if (list[i] == listener)
      return S32(i);
  return -1;
}

/// Marks a dispatch to `queue` as running for the scope; false (with an error) when dispatches already nest
/// as deep as allowed.
class ActiveDispatch
{
public:
  ActiveDispatch(State& s, StringTableEntry queue) : mState(s)
  {
    if (s.active.size() >= MaxDispatchDepth)
      return;
    s.active.push_back(queue);
    mEntered = true;
  }
  ~ActiveDispatch()
  {
    if (mEntered)
      mState.active.pop_back();
  }
  ActiveDispatch(const ActiveDispatch&) = delete;
  ActiveDispatch& operator=(const ActiveDispatch&) = delete;
  bool entered() const { return mEntered; }

private:
  State& mState;
  bool mEntered = false;
};

/// Offers a message to each listener of a queue in turn, as `offer` does it, until one refuses. The walk goes
/// over a copy of the list; a listener is called only while it is still in the queue (a listener removed or
/// destroyed by an earlier one is skipped), and the walk ends when the queue itself goes away.
template <class Offer>
bool offerToListeners(State& s, Queue* queue, Offer offer)
{
  const StringTableEntry name = queue->name;
  const U64 serial = queue->serial;
  const U64 generation = queue->generation;
  Vector<IMessageListener*> snapshot = queue->listeners;
  for (U32 i = 0; i < snapshot.size(); i++) {
    if (i > 0) {
      Queue* now = findQueue(s, name);
      if (!now || now->serial != serial)
        return true;
      if (now->generation != generation && indexOf(now->listeners, snapshot[i]) < 0)
        continue;
    }
    if (!offer(snapshot[i], name))
      return false;
  }
  return true;
}

/// Takes a listener off a queue record; true when it was there.
bool takeListener(State& s, Queue* record, IMessageListener* listener)
{
  const S32 index = indexOf(record->listeners, listener);
  if (index < 0)
    return false;
  record->listeners.erase(U32(index));
  record->generation = s.counter++;
  return true;
}

} // namespace

//---------------------------------------------------------------------------------------------------------------

IMessageListener::~IMessageListener()
{
  leaveAllQueues();
}

void IMessageListener::leaveAllQueues()
{
  State& s = state();
  MutexGuard guard(s.mutex);
  while (!mQueues.empty()) {
    const StringTableEntry queue = mQueues.last();
    mQueues.pop_back();
    // Found by the interned name itself, whose text is not read: at the end of the process the string table
    // may already be gone.
    for (auto& entry : s.queues)
      if (entry.second->name == queue)
        takeListener(s, entry.second, this);
    for (U32 i = 0; i < s.closing.size(); i++)
      if (s.closing[i]->name == queue)
        takeListener(s, s.closing[i], this);
  }
}

void IMessageListener::onAddToQueue(StringTableEntry queue)
{
  mQueues.push_back(queueName(queue));
}

void IMessageListener::onRemoveFromQueue(StringTableEntry queue)
{
  const StringTableEntry name = queueName(queue);
  for (U32 i = 0; i < mQueues.size(); i++) {
    if (mQueues[i] == name) {
      mQueues.erase(i);
      return;
    }
  }
}

//---------------------------------------------------------------------------------------------------------------

StringTableEntry queueName(const char* queue)
{
  return StringTable::insert(queue ? queue : "", true);
}

U32 getDispatchDepth()
{
  State& s = state();
  MutexGuard guard(s.mutex);
  return s.active.size();
}

bool isQueueDispatching(const char* queue)
{
  State& s = state();
  MutexGuard guard(s.mutex);
  const StringTableEntry name = queueName(queue);
  for (U32 i = 0; i < s.active.size(); i++)
    if (s.active[i] == name)
      return true;
  return false;
}

bool isQueueRegistered(const char* queue)
{
  State& s = state();
  MutexGuard guard(s.mutex);
  return findQueue(s, queue) != nullptr;
}

void registerMessageQueue(const char* queue)
{
  State& s = state();
  MutexGuard guard(s.mutex);
  makeQueue(s, queue);
}

void unregisterMessageQueue(const char* queue)
{
  State& s = state();
  MutexGuard guard(s.mutex);
  auto it = s.queues.find(queue ? queue : "");
  if (it == s.queues.end())
    return;
  Queue* record = it->second;
  s.queues.erase(it);
  // The listeners are told after the queue has left the table, so what they do in turn finds it gone; each is
  // off the record before it is told, and one destroyed meanwhile takes itself off.
  s.closing.push_back(record);
  while (!record->listeners.empty()) {
    IMessageListener* listener = record->listeners.first();
    record->listeners.erase(0);
    listener->onRemoveFromQueue(record->name);
  }
  for (U32 i = 0; i < s.closing.size(); i++) {
    if (s.closing[i] == record) {
      s.closing.erase(i);
      break;
    }
  }
  delete record;
}

bool registerMessageListener(const char* queue, IMessageListener* listener)
{
  if (!listener)
    return false;
  State& s = state();
  MutexGuard guard(s.mutex);
  if (!findQueue(s, queue))
    registerMessageQueue(queue);
  Queue* record = findQueue(s, queue);
  if (!record) {
    Con::errorf("Dispatcher::registerMessageListener - Queue '%s' not found?! It should have been added automatically!",
                queue ? queue : "");
    return false;
  }
  if (indexOf(record->listeners, listener) >= 0)
    return false;
  record->listeners.push_back(listener);
  record->generation = s.counter++;
  listener->onAddToQueue(record->name);
  return true;
}

void unregisterMessageListener(const char* queue, IMessageListener* listener)
{
  State& s = state();
  MutexGuard guard(s.mutex);
  Queue* record = findQueue(s, queue);
  if (!record)
    return;
  const StringTableEntry name = record->name;
  // Out of the list first: what the listener does when told may change the queue.
  if (takeListener(s, record, listener))
    listener->onRemoveFromQueue(name);
}

bool dispatchMessage(const char* queue, const char* event, const char* data)
{
  State& s = state();
  MutexGuard guard(s.mutex);
  Queue* record = findQueue(s, queue);
  if (!record) {
    Con::errorf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", queue ? queue : "");
    return true;
  }
  ActiveDispatch active(s, record->name);
  if (!active.entered()) {
    Con::errorf("Dispatcher::dispatchMessage - Messages nest too deeply (%d dispatches); the message '%s' to queue "
                "'%s' is dropped.",
                S32(MaxDispatchDepth), event ? event : "", record->name);
    return false;
  }
  // Copies: what the listeners run may change the texts handed in.
  const std::string eventText = event ? event : "";
  const std::string dataText = data ? data : "";
  return offerToListeners(s, record, [&](IMessageListener* listener, StringTableEntry name) {
    return listener->onMessageReceived(name, eventText.c_str(), dataText.c_str());
  });
}

bool dispatchMessageObject(const char* queue, Message* message)
{
  if (!message)
    return true;
  State& s = state();
  MutexGuard guard(s.mutex);
  message->addReference();
  Queue* record = findQueue(s, queue);
  if (!record) {
    Con::errorf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", queue ? queue : "");
    message->freeReference();
    return true;
  }

  // The message's own "onAdd" (run when it is registered here) may delete it.
  SimObjectPtr<Message> registered(message);
  if (!message->isProperlyAdded()) {
    // The lowest free id of the message range.
    SimObjectId id = 0;
    for (SimObjectId candidate = MessageObjectIdFirst; candidate < MessageObjectIdLast; candidate++) {
      if (!Sim::findObjectById(candidate)) {
        id = candidate;
        break;
      }
    }
    if (!id || !message->registerObject(id)) {
      if (!id)
        Con::errorf("dispatchMessageObject: Message was not registered and no more object IDs are available for "
                    "messages");
      if (registered)
        message->freeReference();
      return false;
    }
    if (!registered)
      return true;
  }

  // Registering ran the message's script "onAdd", which may have removed the queue.
  record = findQueue(s, queue);
  if (!record) {
    Con::errorf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", queue ? queue : "");
    message->freeReference();
    return true;
  }

  ActiveDispatch active(s, record->name);
  if (!active.entered()) {
    Con::errorf("Dispatcher::dispatchMessageObject - Messages nest too deeply (%d dispatches); message %d to queue "
                "'%s' is dropped.",
                S32(MaxDispatchDepth), S32(message->getId()), record->name);
    message->freeReference();
    return false;
  }

  // A listener may delete the message outright; the walk ends then and nothing touches it again.
  SimObjectPtr<Message> held(message);
  const bool result = offerToListeners(s, record, [&](IMessageListener* listener, StringTableEntry name) {
    if (held.isNull())
      return true;
    return listener->onMessageObjectReceived(name, held);
  });
  if (!held.isNull())
    held->freeReference();
  return result;
}

} // namespace Dispatcher

//---------------------------------------------------------------------------------------------------------------
// Console functions

namespace {
Dispatcher::IMessageListener* findListener(const char* text)
{
  return dynamic_cast<Dispatcher::IMessageListener*>(Sim::findObject(text));
}
} // namespace

ConsoleFunction(isQueueRegistered, bool, 2, 2, "(queueName) Whether a message queue of that name exists.")
{
  return Dispatcher::isQueueRegistered(argv[1]);
}

ConsoleFunction(registerMessageQueue, void, 2, 2, "(queueName) Makes a message queue of that name.")
{
  Dispatcher::registerMessageQueue(argv[1]);
}

ConsoleFunction(unregisterMessageQueue, void, 2, 2, "(queueName) Removes a message queue; its listeners leave it.")
{
  Dispatcher::unregisterMessageQueue(argv[1]);
}

ConsoleFunction(registerMessageListener, bool, 3, 3,
                "(queueName, listener) Adds a listener at the end of a queue (made when missing).")
{
  Dispatcher::IMessageListener* listener = findListener(argv[2]);
  if (!listener) {
    Con::errorf("registerMessageListener - Unable to find listener object, not an IMessageListener ?!");
    return false;
  }
  return Dispatcher::registerMessageListener(argv[1], listener);
}

ConsoleFunction(unregisterMessageListener, void, 3, 3, "(queueName, listener) Takes a listener off a queue.")
{
  Dispatcher::IMessageListener* listener = findListener(argv[2]);
  if (!listener) {
    Con::errorf("unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!");
    return;
  }
  Dispatcher::unregisterMessageListener(argv[1], listener);
}

ConsoleFunction(dispatchMessage, bool, 3, 4,
                "(queueName, event, data) Offers a message to a queue's listeners in order until one refuses it.")
{
  return Dispatcher::dispatchMessage(argv[1], argv[2], argc > 3 ? argv[3] : "");
}

ConsoleFunction(dispatchMessageObject, bool, 3, 3,
                "(queueName, message) Offers a Message object to a queue's listeners in order until one refuses it.")
{
  Message* message = nullptr;
  if (!Sim::findObject(argv[2], message)) {
    Con::errorf("dispatchMessageObject - Unable to find message object");
    return false;
  }
  return Dispatcher::dispatchMessageObject(argv[1], message);
}
