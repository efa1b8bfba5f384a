#include "util/messaging/scriptMsgListener.h"

#include "console/console.h"
#include "util/messaging/message.h"

IMPLEMENT_CONOBJECT(ScriptMsgListener);

ScriptMsgListener::ScriptMsgListener() : SimObject(LinkClass | LinkSuperClass) {}

ScriptMsgListener::~ScriptMsgListener()
{
  // Leave while this object is still whole: a dispatch on another thread must not find it half destroyed.
  leaveAllQueues();
}

bool ScriptMsgListener::onAdd()
{
  if (!Parent::onAdd())
    return false;
  Con::executef(this, 1, "onAdd");
  return true;
}

void ScriptMsgListener::onRemove()
{
  Con::executef(this, 1, "onRemove");
  Parent::onRemove();
}

bool ScriptMsgListener::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
  // An object that is no longer registered has no script side to ask; it lets the message pass.
  if (!isProperlyAdded())
    return true;
  return Con::parseBool(Con::executef(this, 4, "onMessageReceived", queue, event, data));
}

bool ScriptMsgListener::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
  if (!isProperlyAdded() || !message)
    return true;
  char id[16];
  std::snprintf(id, sizeof(id), "%d", S32(message->getId()));
  return Con::parseBool(Con::executef(this, 3, "onMessageObjectReceived", queue, id));
}

// The listener's own list of queues is brought up to date before the script hears of the change: the script may
// delete the listener, and nothing of it is touched after the callback returns.
void ScriptMsgListener::onAddToQueue(StringTableEntry queue)
{
  Dispatcher::IMessageListener::onAddToQueue(queue);
  if (isProperlyAdded())
    Con::executef(this, 2, "onAddToQueue", queue);
}

void ScriptMsgListener::onRemoveFromQueue(StringTableEntry queue)
{
  Dispatcher::IMessageListener::onRemoveFromQueue(queue);
  if (isProperlyAdded())
    Con::executef(this, 2, "onRemoveFromQueue", queue);
}
