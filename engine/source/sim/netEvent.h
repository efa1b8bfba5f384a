// Net events: small message objects sent over a NetConnection and run on the other side, with three delivery
// kinds (guaranteed in order, guaranteed in any order, not guaranteed).
//
// An event is reference counted: each queue note holds one reference and the event deletes itself when the last
// one goes. Receivers create events by class id (class type NetClassTypeEvent) and check the class's direction.
#pragma once

#include "console/consoleObject.h"
#include "platform/types.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
  typedef ConsoleObject Parent;

public:
  enum GuaranteeType : S32
  {
    GuaranteedOrdered = 0,
    Guaranteed = 1,
    Unguaranteed = 2,
  };

  NetEvent() = default;
  ~NetEvent() override = default;

  /// Into a recording; the events of this engine record what they pack.
  virtual void write(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
  virtual void pack(NetConnection* connection, BitStream* stream) = 0;
  /// Reads what pack wrote; a malformed body calls NetConnection::setLastError and returns.
  virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
  virtual void process(NetConnection* connection) = 0;
  virtual void notifySent(NetConnection*) {}
  virtual void notifyDelivered(NetConnection*, bool /*delivered*/) {}

  void incRef() { mRefCount++; }
  /// Drops one reference; deletes the event at 0.
  void decRef()
  {
    if (--mRefCount <= 0)
      delete this;
  }
  /// Deletes an event no queue holds (a refused post).
  void releaseIfUnused()
  {
    if (mRefCount <= 0)
      delete this;
  }
  S32 getRefCount() const { return mRefCount; }

  S32 mGuaranteeType = GuaranteedOrdered;
  /// On the receiving side: the id of the connection the event arrived on.
  S32 mSourceId = -1;

private:
  S32 mRefCount = 0;
};

/// One queue entry: an event, its ordered sequence (-1 for the others) and the next entry. Notes come from one
/// pooled allocator.
struct NetEventNote
{
  NetEvent* mEvent = nullptr;
  S32 mSeqCount = -1;
  /// On the sending side: the event's packed size, counted against what may wait for the peer.
  U32 mPackedBytes = 0;
  NetEventNote* mNextEvent = nullptr;

  static NetEventNote* alloc();
  static void free(NetEventNote* note);
  /// Notes in use (tests).
  static U32 getInUseCount();
};
