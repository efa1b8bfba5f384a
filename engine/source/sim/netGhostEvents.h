// The events of ghosting: connection messages (ghost-always start and end, ready, reset, download steering) and
// the ghost-always objects that reach a client, in order, before normal ghosting starts.
#pragma once

#include "console/simBase.h"
#include "sim/netEvent.h"

class NetObject;

class ConnectionMessageEvent : public NetEvent
{
  typedef NetEvent Parent;

public:
  ConnectionMessageEvent(U32 message = 0, U32 sequence = 0, U32 count = 0)
    : mSequence(sequence), mMessage(message), mCount(count)
  {
  }
  DECLARE_CONOBJECT(ConnectionMessageEvent);
  void pack(NetConnection* connection, BitStream* stream) override;
  void unpack(NetConnection* connection, BitStream* stream) override;
  void process(NetConnection* connection) override;

private:
  U32 mSequence;
  U32 mMessage;
  U32 mCount;
};

class GhostAlwaysObjectEvent : public NetEvent
{
  typedef NetEvent Parent;

public:
  /// Server side: the object (by id, it may go before the event is sent) and its ghost index.
  GhostAlwaysObjectEvent(SimObjectId objectId = 0, S32 index = 0) : mObjectId(objectId), mIndex(index) {}
  ~GhostAlwaysObjectEvent() override;
  DECLARE_CONOBJECT(GhostAlwaysObjectEvent);
  void pack(NetConnection* connection, BitStream* stream) override;
  void unpack(NetConnection* connection, BitStream* stream) override;
  void process(NetConnection* connection) override;

private:
  SimObjectId mObjectId;
  S32 mIndex;
  /// Client side: the object read, owned until processing hands it to the connection.
  NetObject* mObject = nullptr;
};
