// The tagged strings one connection has told its peer about: 32 slots reused least-recently-used first. A text is
// sent once in a NetStringEvent that maps it to a slot; after that only the 5-bit slot travels. The table also
// keeps what the peer mapped into each of its own 32 slots.
#pragma once

#include "sim/netEvent.h"
#include "sim/netStringTable.h"

class NetConnection;
class Stream;

class ConnectionStringTable
{
public:
  enum : U32
  {
    EntryCount = 32,
    EntryBitSize = 5,
  };

  explicit ConnectionStringTable(NetConnection* owner);
  ConnectionStringTable(const ConnectionStringTable&) = delete;
  ConnectionStringTable& operator=(const ConnectionStringTable&) = delete;

  /// The slot of a string, made most recently used. A string not in the table takes over the least recently
  /// used slot, and a NetStringEvent telling the peer is posted. confirmed says whether the peer has acknowledged
  /// the mapping.
  U32 acquireSlot(const NetStringHandle& string, bool& confirmed);
  /// The slot of a string in the table; 0 when it is not there (callers acquire first).
  U32 findSlot(const NetStringHandle& string) const;
  /// Marks a slot acknowledged when it still holds that string.
  void confirmSlot(const NetStringHandle& string, U32 slot);

  void setRemoteString(U32 slot, const NetStringHandle& string);
  /// What the peer mapped into its slot (a null handle when nothing or when slot is out of range).
  NetStringHandle getRemoteString(U32 slot) const;

  /// The peer's 32 slots in a recording's start block: each slot's text, empty when it holds none.
  void writeDemoStartBlock(Stream* stream) const;
  void readDemoStartBlock(Stream* stream);

  /// The string a slot of this side holds (tests).
  const NetStringHandle& getSlotString(U32 slot) const { return mEntries[slot % EntryCount].string; }

private:
  struct Entry
  {
    NetStringHandle string;
    U32 index = 0;
    Entry* nextHash = nullptr;
    Entry* nextLink = nullptr;
    Entry* prevLink = nullptr;
    bool receiveConfirmed = false;
  };

  Entry* findEntry(const NetStringHandle& string) const;
  void unlink(Entry* entry);
  void linkAtEnd(Entry* entry);

  NetConnection* mOwner;
  Entry mEntries[EntryCount];
  Entry* mHashTable[EntryCount] = {};
  Entry mLruSentinel; ///< the use order: sentinel.nextLink is the least recently used
  NetStringHandle mRemoteStrings[EntryCount];
};

/// Tells the peer which text one of this side's slots now holds.
class NetStringEvent : public NetEvent
{
  typedef NetEvent Parent;

public:
  DECLARE_CONOBJECT(NetStringEvent);
  NetStringEvent() = default;
  NetStringEvent(U32 slot, const NetStringHandle& string) : mIndex(slot), mString(string) {}

  void pack(NetConnection* connection, BitStream* stream) override;
  void unpack(NetConnection* connection, BitStream* stream) override;
  void process(NetConnection* connection) override;
  void notifyDelivered(NetConnection* connection, bool delivered) override;

  U32 mIndex = 0;
  NetStringHandle mString;
};
