// A test message that carries one text over a connection and prints it where it arrives (script function msg).
#pragma once

#include "sim/netEvent.h"

class SimpleMessageEvent : public NetEvent
{
  typedef NetEvent Parent;

public:
  explicit SimpleMessageEvent(const char* message = nullptr);
  ~SimpleMessageEvent() override;
  DECLARE_CONOBJECT(SimpleMessageEvent);

  void pack(NetConnection* connection, BitStream* stream) override;
  void write(NetConnection* connection, BitStream* stream) override;
  void unpack(NetConnection* connection, BitStream* stream) override;
  void process(NetConnection* connection) override;

private:
  char* mMessage = nullptr;
};
