// The server side's bookkeeping of ghosting: one GhostInfo per ghost index of a connection, and one GhostRef per
// ghost item written into a packet still in flight.
#pragma once

#include "platform/types.h"

class NetConnection;
class NetObject;
struct GhostInfo;

struct GhostRef
{
  U32 mask = 0;  ///< the state bits this packet carries
  U32 ghostInfoFlags = 0; ///< GhostInfo::Ghosting when it carried the creation, GhostInfo::KillingGhost the kill
  GhostInfo* ghost = nullptr;
  GhostRef* nextRef = nullptr;    ///< next in the packet's list
  GhostRef* updateChain = nullptr; ///< next older reference of the same ghost
};

struct GhostInfo
{
  enum Flags : U32
  {
    InScope = 1 << 1,
    ScopeAlways = 1 << 2,
    NotYetGhosted = 1 << 3,
    Ghosting = 1 << 4,
    KillGhost = 1 << 5,
    KillingGhost = 1 << 6,
    NotAvailable = NotYetGhosted | Ghosting | KillGhost | KillingGhost,
    /// Sent as a ghost-always event; waiting for the client to say it has loaded them all.
    ScopedGhostAlways = 1 << 7,
    ScopeLocalAlways = 1 << 8,
  };

  NetObject* obj = nullptr;
  U32 updateMask = 0;
  U32 updateSkipCount = 0;
  U32 flags = 0;
  F32 priority = 0;
  GhostRef* lastUpdateChain = nullptr; ///< newest reference in flight
  NetConnection* connection = nullptr;
  GhostInfo* nextObjectRef = nullptr;  ///< the object's records on other connections
  GhostInfo* prevObjectRef = nullptr;
  GhostInfo* nextLookupInfo = nullptr; ///< next in the connection's lookup bucket
  U32 index = 0;       ///< fixed ghost index of this record
  U32 arrayIndex = 0;  ///< position in the connection's ghost array
};
