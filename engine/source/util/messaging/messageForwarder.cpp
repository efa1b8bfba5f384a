/*
 * Sends what it receives to a second queue and then treats it as an ordinary script listener
 * would. The forwarded dispatch's result is ignored: the answer comes from the parent's callback,
 * or is true when forwarding destroyed what that callback needs.
 */
#include "util/messaging/messageForwarder.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "util/messaging/message.h"

IMPLEMENT_CONOBJECT(MessageForwarder);

MessageForwarder::MessageForwarder() : mToQueue(StringTable::insert("")) {}

void MessageForwarder::initPersistFields()
{
  Parent::initPersistFields();
  addField("toQueue", TypeString, Offset(mToQueue, MessageForwarder), "Queue to forward to");
}

// An unset target is declined silently, a busy one with an error. If A forwards to B and B back to
// A, the second forwarder stops here because A is still dispatching.
bool MessageForwarder::mayForward()
{
  if (!mToQueue || !*mToQueue)
    return false;
  if (!Dispatcher::isQueueDispatching(mToQueue))
    return true;
  Con::errorf("MessageForwarder - Not forwarding to queue '%s': it is already dispatching further up (a forwarding "
              "loop).",
              mToQueue);
  return false;
}

bool MessageForwarder::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
  if (mayForward()) {
    // Forwarding may run script that deletes this forwarder: nothing of it is touched after that.
    SimObjectPtr<MessageForwarder> self(this);
    Dispatcher::dispatchMessage(mToQueue, event, data);
    if (self.isNull())
      return true;
  }
  return Parent::onMessageReceived(queue, event, data);
}

bool MessageForwarder::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
  if (mayForward()) {
    SimObjectPtr<MessageForwarder> self(this);
    // Listeners on the other queue may release the last reference, so the message is guarded as
    // well as the forwarder.
    SimObjectPtr<Message> held(message);
    Dispatcher::dispatchMessageObject(mToQueue, message);
    if (self.isNull() || held.isNull())
      return true;
  }
  return Parent::onMessageObjectReceived(queue, message);
}
