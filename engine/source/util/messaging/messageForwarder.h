// MessageForwarder: a script listener that first passes every message on to the queue named by its "toQueue"
// field, then runs its own script callbacks. A message is not passed on to a queue that is already being
// dispatched further up the stack: that would send it around a loop without end.
#pragma once

#include "util/messaging/scriptMsgListener.h"

class MessageForwarder : public ScriptMsgListener
{
  typedef ScriptMsgListener Parent;

public:
  MessageForwarder();
  DECLARE_CONOBJECT(MessageForwarder);
  static void initPersistFields();

  bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
  bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

  StringTableEntry getToQueue() const { return mToQueue; }

private:
  /// Whether the message may be passed on now; reports the loop when it may not.
  bool mayForward();

  StringTableEntry mToQueue;
};
