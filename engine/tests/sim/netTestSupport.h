// Shared pieces of the connection tests: a connection class that scripts and the handshake may create, with
// access to its rates and counters, a message event that records what arrived, and a pump that runs the time
// step's network passes.
#pragma once

#include "console/console.h"
#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "platform/timeManager.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"

#include <string>
#include <vector>

class TestNetConnection : public NetConnection
{
  typedef NetConnection Parent;

public:
  DECLARE_CONOBJECT(TestNetConnection);
  bool canRemoteCreate() override { return true; }
  void packetDropped(PacketNotify* notify) override
  {
    dropped++;
    rateBlocks += notify->rateChanged;
    Parent::packetDropped(notify);
  }
  void packetReceived(PacketNotify* notify) override
  {
    received++;
    rateBlocks += notify->rateChanged;
    Parent::packetReceived(notify);
  }
  void onPacketError(const char* error) override { errors.push_back(error); }
  /// The reasons of every connection of this class dropped by a bound on what waits for its peer.
  void onSendBoundPassed(const char* reason, const char*) override { boundReasons().push_back(reason); }
  static std::vector<std::string>& boundReasons()
  {
    static std::vector<std::string> reasons;
    return reasons;
  }
  /// While cut, every packet this end sends is lost.
  Net::Error sendPacket(BitStream* stream) override
  {
    sent++;
    if (cut)
      return Net::NoError;
    return Parent::sendPacket(stream);
  }
  void onConnectionEstablished(bool) override { sentWhenEstablished = sent; }
  bool cut = false;
  U32 sent = 0;                ///< packets this end sent (cut ones too)
  U32 sentWhenEstablished = 0; ///< ... before onConnectionEstablished ran

  NetRate& currentRate() { return mCurRate; }
  NetRate& maximumRate() { return mMaxRate; }
  U32& lastUpdateTime() { return mLastUpdateTime; }

  U32 rateBlocks = 0; ///< packets of this end that carried its current rate
  U32 dropped = 0;
  U32 received = 0;
  std::vector<std::string> errors;
};

/// A test message: a number and its kind of delivery. Every processed message is logged in order.
class TestNetMessage : public NetEvent
{
  typedef NetEvent Parent;

public:
  DECLARE_CONOBJECT(TestNetMessage);
  TestNetMessage(U32 value = 0, S32 guarantee = GuaranteedOrdered) : mValue(value) { mGuaranteeType = guarantee; }
  ~TestNetMessage() override { destroyed()++; }

  void pack(NetConnection*, BitStream* stream) override
  {
    stream->writeInt(S32(mValue), 16);
    stream->writeInt(mGuaranteeType, 2);
    for (U32 i = 0; i < mPadding; i++)
      stream->writeInt(0, 8);
  }
  void unpack(NetConnection*, BitStream* stream) override
  {
    mValue = U32(stream->readInt(16));
    mGuaranteeType = stream->readInt(2);
  }
  void process(NetConnection*) override { log().push_back({mValue, mGuaranteeType}); }
  void notifySent(NetConnection*) override { (mGuaranteeType == GuaranteedOrdered ? sentOrdered() : sentOther())++; }
  void notifyDelivered(NetConnection*, bool delivered) override
  {
    (delivered ? deliveredCount() : lostCount())++;
  }

  struct Entry
  {
    U32 value;
    S32 guarantee;
  };
  static std::vector<Entry>& log()
  {
    static std::vector<Entry> entries;
    return entries;
  }
  static U32& destroyed()
  {
    static U32 count = 0;
    return count;
  }
  static U32& deliveredCount()
  {
    static U32 count = 0;
    return count;
  }
  static U32& lostCount()
  {
    static U32 count = 0;
    return count;
  }
  static U32& sentOrdered()
  {
    static U32 count = 0;
    return count;
  }
  static U32& sentOther()
  {
    static U32 count = 0;
    return count;
  }
  static void resetCounters()
  {
    log().clear();
    destroyed() = deliveredCount() = lostCount() = sentOrdered() = sentOther() = 0;
  }

  U32 mValue;
  U32 mPadding = 0; ///< extra bytes, to make an event too large
};

/// One time step's network passes after ms of time.
inline void pumpNetwork(U32 ms)
{
  Platform::advanceTime(ms);
  Sim::advanceTime(ms);
  NetInterface::get()->processServer();
  NetInterface::get()->processClient();
  NetInterface::get()->checkTimeouts();
}
