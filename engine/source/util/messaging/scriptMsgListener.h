// ScriptMsgListener: a message listener whose script callbacks ("onMessageReceived", "onMessageObjectReceived",
// "onAddToQueue", "onRemoveFromQueue") receive what the dispatcher hands it.
#pragma once

#include "console/simBase.h"
#include "util/messaging/dispatcher.h"

class ScriptMsgListener : public SimObject, public Dispatcher::IMessageListener
{
  typedef SimObject Parent;

public:
  ScriptMsgListener();
  ~ScriptMsgListener() override;
  DECLARE_CONOBJECT(ScriptMsgListener);

  bool onAdd() override;
  void onRemove() override;

  /// The script callback's result read as a bool: a script without the callback refuses every message.
  bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
  bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;
  void onAddToQueue(StringTableEntry queue) override;
  void onRemoveFromQueue(StringTableEntry queue) override;
};
