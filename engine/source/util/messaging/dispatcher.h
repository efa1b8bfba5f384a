// The message dispatcher: named message queues, each an ordered list of listeners. Dispatching a message to a
// queue offers it to each listener in turn until one refuses it. A message is either a pair of strings (event
// and data) or a Message object.
//
// The dispatcher is one process-wide service, made on first use and never taken down, so that it outlives every
// listener (a listener leaves its queues when it is destroyed). One re-entrant mutex guards it and is held while
// listeners run: a listener may dispatch, join or leave queues from inside a dispatch on the same thread.
//
// Queue names are case-sensitive and compared as whole texts. A dispatch walks a snapshot of the queue's
// listeners; a listener that leaves the queue (or is destroyed) before its turn is skipped, and listeners that
// join meanwhile wait for the next dispatch.
#pragma once

#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/types.h"

class Message;

namespace Dispatcher {

/// A native object that receives the messages of the queues it joins.
class IMessageListener
{
public:
  IMessageListener() = default;
  /// Leaves every queue in the joined list.
  virtual ~IMessageListener();
  IMessageListener(const IMessageListener&) = delete;
  IMessageListener& operator=(const IMessageListener&) = delete;

  /// A message of a queue this listener joined; false refuses it and ends the dispatch.
  virtual bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) = 0;
  virtual bool onMessageObjectReceived(StringTableEntry queue, Message* message) = 0;
  /// The listener joined a queue: records the name.
  virtual void onAddToQueue(StringTableEntry queue);
  /// The listener left a queue (or the queue went away): forgets the name.
  virtual void onRemoveFromQueue(StringTableEntry queue);

  /// The names of the joined queues, in joining order.
  const Vector<StringTableEntry>& getJoinedQueues() const { return mQueues; }

protected:
  /// Leaves every joined queue without calling back into the derived class (for destructors of derived classes
  /// that must leave before their own parts go away).
  void leaveAllQueues();

private:
  Vector<StringTableEntry> mQueues;
};

bool isQueueRegistered(const char* queue);
/// Makes an empty queue under the name unless it exists.
void registerMessageQueue(const char* queue);
/// Removes the queue, telling each of its listeners onRemoveFromQueue. Nothing for an unknown queue.
void unregisterMessageQueue(const char* queue);
/// Adds the listener at the end of the queue (made when missing); false when it is already there.
bool registerMessageListener(const char* queue, IMessageListener* listener);
void unregisterMessageListener(const char* queue, IMessageListener* listener);
/// Offers (event, data) to the queue's listeners in order; false when one refused it. An unknown queue is
/// reported and counts as accepted.
bool dispatchMessage(const char* queue, const char* event, const char* data);
/// Offers a message object to the queue's listeners, holding a reference meanwhile (the message goes away at
/// the end when nothing else holds it). An unregistered message is registered under a free id of the message
/// range first.
bool dispatchMessageObject(const char* queue, Message* message);

/// The interned (case-sensitive) form of a queue name: the text listeners are given.
StringTableEntry queueName(const char* queue);
/// How many dispatches are running on the stack right now (0 outside any dispatch).
U32 getDispatchDepth();
/// Whether a dispatch to this queue is running further up the stack: passing a message on to such a queue
/// would send it around a loop.
bool isQueueDispatching(const char* queue);

/// Dispatches nested deeper than this are refused with an error: a message passed around a loop of queues
/// ends here instead of exhausting the stack.
enum { MaxDispatchDepth = 64 };

} // namespace Dispatcher
