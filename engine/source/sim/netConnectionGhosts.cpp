// The ghost channel of a connection: scope, the ghost section of each data packet, delivery and loss of ghost
// updates, ghost-always objects before play, and resets.
//
// Server side, the ghost array holds the 4096 records in three ranges: [0, zero-update index) records with bits
// to send, [zero-update index, free index) records in use with nothing to send, [free index, 4096) free
// records. Moving a record between ranges swaps two entries.
#include "console/console.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/netConnection.h"
#include "sim/netDownloadState.h"
#include "sim/netGhostEvents.h"
#include "sim/netGhostInfo.h"
#include "sim/netObject.h"

#include <algorithm>
#include <cstring>

// Shared by all connections: readGhostStream adds one for each item it starts to read, before the
// item's index or body has been checked.
S32 NetConnection::sGhostUpdates = 0;

namespace {

// A script function that is not defined is skipped silently, so handlers are optional. The number
// given to executef counts the function name as well as the argument.
void callGlobalScript(const char* name, const char* argument = nullptr)
{
  if (!Con::isFunction(name))
    return;
  if (argument)
    Con::executef(2, name, argument);
  else
    Con::executef(1, name);
}

/// Room kept for the end flags of the section when deciding whether an item fits.
constexpr S32 GhostSectionEndBits = 1;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Set-up

void NetConnection::enableGhostReceiving()
{
  // A second call keeps the existing table. Having this table is also what marks the connection as
  // a receiver: readGhostStream, queueGhostAlwaysObject and the client messages test it.
  if (mLocalGhosts)
    return;
  mLocalGhosts = new SimObjectPtr<NetObject>[MaxGhostCount];
}

void NetConnection::enableGhostSending()
{
  if (mGhostArray)
    return;
  // mGhostRefs owns the records and stays in index order, so a ghost index can be used on it
  // directly. mGhostArray holds pointers to the same records and is what gets reordered;
  // arrayIndex is a record's current position there.
  mGhostArray = new GhostInfo*[MaxGhostCount];
  mGhostRefs = new GhostInfo[MaxGhostCount];
  mGhostLookupTable = new GhostInfo*[GhostLookupTableSize];
  for (U32 i = 0; i < MaxGhostCount; i++) {
    mGhostRefs[i].index = i;
    mGhostRefs[i].arrayIndex = i;
    mGhostRefs[i].connection = this;
    mGhostArray[i] = &mGhostRefs[i];
  }
  std::memset(mGhostLookupTable, 0, sizeof(GhostInfo*) * GhostLookupTableSize);
  // With both borders at 0 the first two ranges are empty and all records are free.
  mGhostZeroUpdateIndex = 0;
  mGhostFreeIndex = 0;
}

// Counts the bits needed for the largest index, with a floor of 3: index 5 gives 3, index 8 gives
// 4, index 4095 gives 12, and index 0 still gives 3. The floor lets the width travel as width
// minus 3 in four bits.
U32 NetConnection::ghostIdWidth(U32 largestIndex)
{
  U32 width = 0;
  while (largestIndex >> width)
    width++;
  return width < 3 ? 3 : width;
}

// ---------------------------------------------------------------------------------------------------------------
// The three ranges

void NetConnection::swapGhosts(U32 a, U32 b)
{
  if (a == b)
    return;
  GhostInfo* first = mGhostArray[a];
  GhostInfo* second = mGhostArray[b];
  mGhostArray[a] = second;
  mGhostArray[b] = first;
  // Both positions must follow the swap, since the range moves rely on
  // mGhostArray[info->arrayIndex] being info.
  second->arrayIndex = a;
  first->arrayIndex = b;
}

// Trades places with the first zero-update record and advances the border over it. With borders 3
// and 8, a record at 6 goes to 3, the one at 3 goes to 6, and the border becomes 4. Records
// already in the update range, or free, are left alone. Callers set a non-zero updateMask first,
// as the range promises bits to send.
void NetConnection::moveToUpdateRange(GhostInfo* info)
{
  if (info->arrayIndex < mGhostZeroUpdateIndex || info->arrayIndex >= mGhostFreeIndex)
    return;
  swapGhosts(info->arrayIndex, mGhostZeroUpdateIndex);
  mGhostZeroUpdateIndex++;
}

// The mirror of moveToUpdateRange: the record trades places with the last one of the update range
// and the border steps back over it. The record that takes its old place comes from the end, so
// loops that call this while walking must run from high to low.
void NetConnection::moveToZeroUpdateRange(GhostInfo* info)
{
  if (info->arrayIndex >= mGhostZeroUpdateIndex)
    return;
  swapGhosts(info->arrayIndex, mGhostZeroUpdateIndex - 1);
  mGhostZeroUpdateIndex--;
}

// Returns a record to the free range, crossing one border at a time. With borders 3 and 5, a
// record at 1 first goes to 2, then to 4, leaving borders 2 and 4. The record must have been
// through detachObject: obj is just cleared here, and the object's list and the lookup table are
// not touched.
void NetConnection::freeGhostInfo(GhostInfo* info)
{
  moveToZeroUpdateRange(info);
  if (info->arrayIndex < mGhostFreeIndex) {
    swapGhosts(info->arrayIndex, mGhostFreeIndex - 1);
    mGhostFreeIndex--;
  }
  // References of packets still in flight may point at the record; they are dropped from its chain.
  for (GhostRef* ref = info->lastUpdateChain; ref; ref = ref->updateChain)
    ref->ghost = nullptr;
  info->lastUpdateChain = nullptr;
  info->flags = 0;
  info->updateMask = 0;
  info->obj = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Scope

void NetConnection::addToScope(NetObject* object)
{
  // mScoping must be set before objects can enter, which is why activateGhosting sets it ahead of
  // its own addToScope calls.
  if (!mScoping || !mGhostArray || !object || object->isGhost() || object->isDeleted())
    return;
  if (object->isScopeLocal() && !isLocalConnection())
    return;
  // Only a class of this connection's net class group can be created on the other side.
  if (object->getClassRep()->getClassId(mNetClassGroup) < 0)
    return;

  // An object that already has a record just gets its scope bit back, so repeated calls in one
  // scope query make no duplicates. Masking the id with the table size minus one picks a valid
  // bucket for a size that is a power of two.
  for (GhostInfo* walk = mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)]; walk;
       walk = walk->nextLookupInfo) {
    if (walk->obj == object) {
      walk->flags |= GhostInfo::InScope;
      return;
    }
  }
  if (mGhostFreeIndex >= MaxGhostCount)
    return; // every record is in use: the object is not ghosted here

  // The free border moves first, so the record already counts as in use when moveToUpdateRange
  // checks it; otherwise that call would ignore it.
  GhostInfo* info = mGhostArray[mGhostFreeIndex++];
  // All bits are set so that the first update describes the whole object.
  info->updateMask = 0xFFFFFFFF;
  info->flags = GhostInfo::InScope | GhostInfo::NotYetGhosted;
  if (object->isScopeAlways())
    info->flags |= GhostInfo::ScopeAlways;
  info->obj = object;
  info->lastUpdateChain = nullptr;
  info->updateSkipCount = 0;
  info->priority = 0;
  moveToUpdateRange(info);

  // The object keeps a doubly linked list of its records across connections; this record becomes
  // its head.
  info->prevObjectRef = nullptr;
  info->nextObjectRef = object->mFirstObjectRef;
  if (object->mFirstObjectRef)
    object->mFirstObjectRef->prevObjectRef = info;
  object->mFirstObjectRef = info;

  GhostInfo*& bucket = mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)];
  info->nextLookupInfo = bucket;
  bucket = info;
}

// Cuts the tie between a record and its object, but keeps the record in use so that the kill can
// still be sent and confirmed. Afterwards the object is no longer reachable from here and may go
// away; if it enters scope again it gets a new record. A record without an object is left as it
// is, so calling twice does no harm.
void NetConnection::detachObject(GhostInfo* info)
{
  NetObject* object = info->obj;
  if (!object)
    return;
  info->flags |= GhostInfo::KillGhost;
  // An idle record has to get into the update range, or writeGhostStream would not visit it and
  // the kill would not go out.
  if (info->updateMask == 0) {
    info->updateMask = 0xFFFFFFFF;
    moveToUpdateRange(info);
  }
  if (info->prevObjectRef)
    info->prevObjectRef->nextObjectRef = info->nextObjectRef;
  else
    object->mFirstObjectRef = info->nextObjectRef;
  if (info->nextObjectRef)
    info->nextObjectRef->prevObjectRef = info->prevObjectRef;
  info->nextObjectRef = info->prevObjectRef = nullptr;

  // Walks the links rather than the records, so removing the head of the bucket needs no special
  // case.
  for (GhostInfo** walk = &mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)]; *walk;
       walk = &(*walk)->nextLookupInfo) {
    if (*walk == info) {
      *walk = info->nextLookupInfo;
      break;
    }
  }
  info->nextLookupInfo = nullptr;
  info->obj = nullptr;
}

void NetConnection::setScopeLocalAlways(NetObject* object)
{
  if (!mGhostArray || !object)
    return;
  // addToScope may refuse the object; the loop then finds no record of this connection and nothing
  // is marked. The list also holds records of other connections, hence the test on the owner.
  addToScope(object);
  for (GhostInfo* walk = object->mFirstObjectRef; walk; walk = walk->nextObjectRef)
    if (walk->connection == this)
      walk->flags |= GhostInfo::ScopeLocalAlways;
}

void NetConnection::clearScopeLocalAlways(NetObject* object)
{
  if (!mGhostArray || !object)
    return;
  for (GhostInfo* walk = object->mFirstObjectRef; walk; walk = walk->nextObjectRef)
    if (walk->connection == this)
      walk->flags &= ~GhostInfo::ScopeLocalAlways;
}

S32 NetConnection::getGhostIndex(NetObject* object)
{
  if (!object)
    return -1;
  // A side that does not send ghosts has no records, so the index stored in the ghost when it was
  // received is the answer.
  if (!mGhostArray)
    return object->getNetIndex();
  for (GhostInfo* walk = mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)]; walk;
       walk = walk->nextLookupInfo)
    if (walk->obj == object && !(walk->flags & GhostInfo::NotAvailable))
      return S32(walk->index);
  return -1;
}

NetObject* NetConnection::resolveGhost(S32 index) const
{
  if (!mLocalGhosts || index < 0 || index >= S32(MaxGhostCount))
    return nullptr;
  return mLocalGhosts[index];
}

// Looks in mGhostRefs, not mGhostArray, because the latter is reordered constantly. The result is
// null for a free record and also for one whose object was detached but whose kill is not
// confirmed yet.
NetObject* NetConnection::resolveObjectFromGhostIndex(S32 index) const
{
  if (!mGhostRefs || index < 0 || index >= S32(MaxGhostCount))
    return nullptr;
  return mGhostRefs[index].obj;
}

U32 NetConnection::getGhostsActive() const
{
  if (!mLocalGhosts)
    return 0;
  // Scans the whole table on each call. Slots whose ghost was deleted locally read as null and are
  // not counted.
  U32 count = 0;
  for (U32 i = 0; i < MaxGhostCount; i++)
    count += !mLocalGhosts[i].isNull();
  return count;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

void NetConnection::writeGhostStream(BitStream* stream, PacketNotify* notify)
{
  if (!mGhostArray)
    return;
  if (!stream->writeFlag(mGhosting))
    return;

  // Only records with something to send are put to the test. An idle record keeps its scope bit,
  // so an object that left scope is detached no sooner than it has bits to send again.
  for (U32 i = 0; i < mGhostZeroUpdateIndex; i++) {
    GhostInfo* info = mGhostArray[i];
    info->updateSkipCount++;
    if (!(info->flags & (GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways)))
      info->flags &= ~GhostInfo::InScope;
  }

  CameraScopeQuery query;
  // Objects passed to addToScope during the query get InScope back. Without a scope object nothing
  // does, and the next loop detaches all tested records except the scope-always kinds.
  if (NetObject* scopeObject = mScopeObject)
    scopeObject->onCameraScopeQuery(this, &query);

  for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--) {
    if (U32(i) >= mGhostZeroUpdateIndex)
      continue;
    GhostInfo* info = mGhostArray[i];
    if (!(info->flags & GhostInfo::InScope))
      detachObject(info);
  }

  U32 largestIndex = 0;
  // Runs downwards because freeGhostInfo moves the last record of the range into position i, and
  // that one has already been visited.
  for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--) {
    GhostInfo* info = mGhostArray[i];
    if ((info->flags & GhostInfo::KillGhost) && (info->flags & GhostInfo::NotYetGhosted)) {
      // The client never heard of it.
      freeGhostInfo(info);
      continue;
    }
    largestIndex = std::max(largestIndex, info->index);
    // While a create or kill is in flight nothing else may be sent for the ghost, so it sinks to
    // the bottom. The KillGhost case must come before the last branch, since a detached record has
    // no object to ask for a priority.
    if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
      info->priority = 0;
    else if (info->flags & GhostInfo::KillGhost)
      info->priority = 10000.0f;
    else
      info->priority = info->obj->getUpdatePriority(&query, info->updateMask, S32(info->updateSkipCount));
  }

  // Ascending order, so the most urgent record is at the end. The writing loop starts there, and a
  // finished record that trades places with the last one brings back a record already handled.
  std::stable_sort(mGhostArray, mGhostArray + mGhostZeroUpdateIndex,
                   [](const GhostInfo* a, const GhostInfo* b) { return a->priority < b->priority; });
  // The sort moved pointers without touching arrayIndex; the range moves below would swap the
  // wrong entries if this were left out.
  for (U32 i = 0; i < mGhostZeroUpdateIndex; i++)
    mGhostArray[i]->arrayIndex = i;

  const U32 idWidth = ghostIdWidth(largestIndex);
  // The reader adds the 3 back. With a largest index of 4095 the width is 12 and 9 is written.
  stream->writeInt(S32(idWidth - 3), 4);

  // Each item is written aside first and copied in only when it fits with the section's end, so a large update
  // waits for a later packet instead of overrunning this one.
  U8 scratchBuffer[BitStream::PacketSize];
  char savedStrings[256];
  char* stringBuffer = stream->getStringBuffer();
  GhostRef* packetList = nullptr;

  for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--) {
    if (stream->getCurPos() > stream->getStreamSize() * 8)
      break;
    if (U32(i) >= mGhostZeroUpdateIndex)
      continue;
    GhostInfo* info = mGhostArray[i];
    if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
      continue;

    BitStream item(scratchBuffer, sizeof(scratchBuffer));
    // Packing may change the string history shared with the real stream, so it is saved before
    // each item in case the item is discarded.
    if (stringBuffer)
      std::memcpy(savedStrings, stringBuffer, sizeof(savedStrings));
    item.setStringBuffer(stringBuffer);
    item.writeFlag(true);
    item.writeInt(S32(info->index), S32(idWidth));

    U32 refMask;
    U32 refFlags = 0;
    U32 remaining = 0;
    const bool kill = (info->flags & GhostInfo::KillGhost) != 0;
    if (kill) {
      item.writeFlag(true);
      refMask = info->updateMask;
      refFlags = GhostInfo::KillingGhost;
    } else {
      item.writeFlag(false);
      if (info->flags & GhostInfo::NotYetGhosted) {
        item.writeClassId(U32(info->obj->getClassRep()->getClassId(mNetClassGroup)), NetClassTypeObject,
                          mNetClassGroup);
        refFlags = GhostInfo::Ghosting;
      }
      // packUpdate returns the bits it did not send. With a mask of 0x7 and a result of 0x4, the
      // reference records 0x3 as sent, while 0x4 stays in updateMask and keeps the record in the
      // update range.
      remaining = info->obj->packUpdate(this, info->updateMask, &item);
      refMask = info->updateMask & ~remaining;
    }
    item.setStringBuffer(nullptr);

    const S32 bits = S32(item.getCurPos());
    // One bit stays reserved for the closing flag: with 100 bits writable, an item of 99 fits and
    // one of 100 waits. The loop goes on after a refusal, as a smaller item of lower priority may
    // still fit. The refused record keeps its skip count, which is passed to getUpdatePriority
    // next time.
    if (!item.isValid() || bits + GhostSectionEndBits > stream->getWritableBitCount()) {
      // Does not fit: nothing of it was sent, and the string history is as the reader will have it.
      if (stringBuffer)
        std::memcpy(stringBuffer, savedStrings, sizeof(savedStrings));
      continue;
    }
    stream->writeBits(bits, scratchBuffer);

    // The reference sits in two lists: nextRef links the items of this packet, which owns them,
    // and updateChain links the packets that carried this ghost, newest first. ghostsDropped
    // depends on that order.
    GhostRef* ref = new GhostRef;
    ref->mask = refMask;
    ref->ghostInfoFlags = refFlags;
    ref->ghost = info;
    ref->nextRef = packetList;
    packetList = ref;
    ref->updateChain = info->lastUpdateChain;
    info->lastUpdateChain = ref;

    if (kill) {
      // The kill now waits for confirmation. If the packet is lost, ghostsDropped turns
      // KillingGhost back into KillGhost.
      info->flags = (info->flags & ~GhostInfo::KillGhost) | GhostInfo::KillingGhost;
      info->updateMask = 0;
      moveToZeroUpdateRange(info);
    } else {
      // From here until delivery the ghost gets no further items, so an update can never reach a
      // client that has not created the object yet.
      if (refFlags & GhostInfo::Ghosting)
        info->flags = (info->flags & ~GhostInfo::NotYetGhosted) | GhostInfo::Ghosting;
      info->updateMask = remaining;
      if (remaining == 0)
        moveToZeroUpdateRange(info);
    }
    info->updateSkipCount = 0;
  }

  stream->writeFlag(false);
  notify->ghostList = packetList;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

void NetConnection::readGhostStream(BitStream* stream)
{
  // Mirrors the first test of writeGhostStream: a side that sends no ghosts writes not even a
  // flag, so the receiving table must exist exactly where the peer sends.
  if (!mLocalGhosts)
    return;
  if (!stream->readFlag())
    return;
  const U32 idWidth = U32(stream->readInt(4)) + 3;
  // Four bits can express widths from 3 to 18; anything above GhostIdBitSize is refused before it
  // is used to read an index into the table.
  if (!stream->isValid() || idWidth > GhostIdBitSize) {
    setLastError("Invalid packet.");
    return;
  }
  // Deleting, unpacking or registering a ghost can run code that deletes this connection. The
  // pointer turns null then, and no member may be touched afterwards.
  SimObjectPtr<NetConnection> self(this);
  const U32 group = mNetClassGroup;

  while (stream->readFlag()) {
    sGhostUpdates++;
    const S32 index = stream->readInt(S32(idWidth));
    const bool kill = stream->readFlag();
    if (!stream->isValid()) {
      setLastError("Invalid packet.");
      return;
    }
    if (kill) {
      NetObject* ghost = mLocalGhosts[index];
      if (!ghost) {
        setLastError("Invalid packet.");
        return;
      }
      // The slot is emptied before the deletion, so code run by it no longer finds the ghost under
      // this index.
      mLocalGhosts[index] = nullptr;
      ghost->deleteObject();
    } else if (NetObject* ghost = mLocalGhosts[index]) {
      ghost->unpackUpdate(this, stream);
    } else {
      // The item has no marker for a new ghost: an empty slot means that a class id comes before
      // the update. Both sides must therefore agree on which slots are filled.
      const S32 classId = stream->readClassId(NetClassTypeObject, group);
      if (classId < 0) {
        setLastError("Invalid packet.");
        return;
      }
      ConsoleObject* created = ConsoleObject::create(group, NetClassTypeObject, U32(classId));
      NetObject* object = dynamic_cast<NetObject*>(created);
      if (!object) {
        delete created;
        setLastError("Invalid packet.");
        return;
      }
      // Set before unpackUpdate, so the object already knows that it is a ghost and under which
      // index while it reads its state.
      object->mNetFlags = NetObject::IsGhost;
      object->mNetIndex = index;
      object->unpackUpdate(this, stream);
      // The object is not registered yet, so it is deleted directly rather than through
      // deleteObject. An error text set by the object itself is kept in favour of the general one.
      if (!stream->isValid() || sLastError[0]) {
        delete object;
        if (!sLastError[0])
          setLastError("Invalid packet.");
        return;
      }
      if (!object->registerObject()) {
        // A ghost that cannot exist here takes nothing with it: no slot, no object.
        delete object;
        if (!sLastError[0])
          setLastError("Invalid packet.");
        return;
      }
      if (self.isNull())
        return;
      // When the other end lives in this process, the ghost is linked straight to the server
      // object with the same index.
      if (NetConnection* remote = getRemoteConnection())
        object->mServerObject = remote->resolveObjectFromGhostIndex(index);
      addObject(object);
      mLocalGhosts[index] = object;
    }
    if (self.isNull() || sLastError[0])
      return;
    if (!stream->isValid()) {
      setLastError("Invalid packet.");
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Delivery and loss

void NetConnection::ghostsDelivered(PacketNotify* notify)
{
  GhostRef* walk = notify->ghostList;
  notify->ghostList = nullptr;
  while (walk) {
    GhostRef* next = walk->nextRef;
    if (GhostInfo* info = walk->ghost) {
      // This is the oldest reference of its ghost still in flight: it ends the chain.
      for (GhostRef** link = &info->lastUpdateChain; *link; link = &(*link)->updateChain) {
        if (*link == walk) {
          *link = walk->updateChain;
          break;
        }
      }
      if (walk->ghostInfoFlags & GhostInfo::Ghosting)
        info->flags &= ~GhostInfo::Ghosting;
      if (walk->ghostInfoFlags & GhostInfo::KillingGhost)
        freeGhostInfo(info);
    }
    delete walk;
    walk = next;
  }
}

// Puts back what a lost packet carried, unless a newer packet has sent the same bits since.
// Creates and kills go back to their waiting state so that the next writeGhostStream can try them
// again.
void NetConnection::ghostsDropped(PacketNotify* notify)
{
  GhostRef* walk = notify->ghostList;
  notify->ghostList = nullptr;
  while (walk) {
    GhostRef* next = walk->nextRef;
    if (GhostInfo* info = walk->ghost) {
      U32 newerMask = 0;
      GhostRef** link = &info->lastUpdateChain;
      // The chain runs from newest to oldest, so the references before this one are the later
      // sends. If the lost packet carried 0x7 and a later one 0x2, only 0x5 is sent again.
      while (*link && *link != walk) {
        newerMask |= (*link)->mask;
        link = &(*link)->updateChain;
      }
      if (*link)
        *link = walk->updateChain;
      const U32 resend = walk->mask & ~newerMask;
      if (resend) {
        // A zero mask means the record is idle and must change range; a non-zero one means it is
        // in the update range already.
        if (info->updateMask == 0) {
          info->updateMask = resend;
          moveToUpdateRange(info);
        } else {
          info->updateMask |= resend;
        }
      }
      // If the object was detached while its create was in flight, KillGhost and NotYetGhosted now
      // stand together, and the next write frees the record without sending anything.
      if (walk->ghostInfoFlags & GhostInfo::Ghosting) {
        info->flags = (info->flags & ~GhostInfo::Ghosting) | GhostInfo::NotYetGhosted;
      } else if (walk->ghostInfoFlags & GhostInfo::KillingGhost) {
        info->flags = (info->flags & ~GhostInfo::KillingGhost) | GhostInfo::KillGhost;
        if (info->updateMask == 0) {
          info->updateMask = 0xFFFFFFFF;
          moveToUpdateRange(info);
        }
      }
    }
    delete walk;
    walk = next;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Activation and reset

void NetConnection::activateGhosting()
{
  if (!mGhostArray) {
    Con::errorf("NetConnection::activateGhosting - this connection does not send ghosts.");
    return;
  }
  // Activated again without a reset: the client's ghosts go first, or new ones would land on old slots.
  if (mScoping)
    resetGhosting();
  mGhostingSequence++;

  // Records with the last N indices go first, the others follow in index order: the ghost-always objects get
  // the indices 4096 - N to 4095.
  clearGhostInfo();
  SimSet* always = Sim::getGhostAlwaysSet();
  const U32 count = always ? std::min<U32>(always->size(), MaxGhostCount) : 0;
  U32 position = 0;
  // With N = 3, positions 0 to 2 hold indices 4093 to 4095 and position 3 holds index 0. Later
  // objects thus take low indices, which keeps the id width in packets small while no ghost-always
  // object has an update.
  for (U32 i = MaxGhostCount - count; i < MaxGhostCount; i++)
    mGhostArray[position++] = &mGhostRefs[i];
  for (U32 i = 0; i < MaxGhostCount - count; i++)
    mGhostArray[position++] = &mGhostRefs[i];
  for (U32 i = 0; i < MaxGhostCount; i++)
    mGhostArray[i]->arrayIndex = i;
  mGhostZeroUpdateIndex = mGhostFreeIndex = 0;
  mScoping = true;

  if (always)
    for (U32 i = 0; i < always->size(); i++)
      if (NetObject* object = dynamic_cast<NetObject*>((*always)[i]))
        if (object->isGhostable())
          addToScope(object);

  postConnectionMessage(GhostAlwaysStarting, mGhostingSequence, count);
  for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--) {
    GhostInfo* info = mGhostArray[i];
    // The event carries the object's first state, so no bits are left to send and the record must
    // not be announced as new by writeGhostStream.
    info->updateMask = 0;
    moveToZeroUpdateRange(info);
    info->flags &= ~GhostInfo::NotYetGhosted;
    info->flags |= GhostInfo::ScopedGhostAlways;
    postNetEvent(new GhostAlwaysObjectEvent(info->obj->getId(), S32(info->index)));
  }
  postConnectionMessage(SendGhostAlwaysDone, mGhostingSequence, 0);
}

void NetConnection::resetGhosting()
{
  if (!mGhostArray)
    return;
  mGhosting = false;
  mScoping = false;
  postConnectionMessage(EndGhosting, mGhostingSequence, 0);
  // A ready answer to the ended round now carries an old sequence, and handleConnectionMessage
  // ignores it.
  mGhostingSequence++;
  clearGhostInfo();
}

void NetConnection::clearGhostInfo()
{
  if (!mGhostArray)
    return;
  // References in flight no longer matter: they are taken as delivered and dropped from their packets.
  for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket) {
    GhostRef* ref = walk->ghostList;
    walk->ghostList = nullptr;
    while (ref) {
      GhostRef* next = ref->nextRef;
      delete ref;
      ref = next;
    }
  }
  for (U32 i = 0; i < MaxGhostCount; i++) {
    GhostInfo& info = mGhostRefs[i];
    info.lastUpdateChain = nullptr;
    detachObject(&info);
  }
  // detachObject left KillGhost and full masks on records that had an object. Those kills are not
  // sent; wiping the flags and setting both borders to 0 makes all records free.
  for (U32 i = 0; i < MaxGhostCount; i++) {
    GhostInfo& info = mGhostRefs[i];
    info.flags = 0;
    info.updateMask = 0;
    info.updateSkipCount = 0;
  }
  mGhostZeroUpdateIndex = 0;
  mGhostFreeIndex = 0;
}

void NetConnection::postConnectionMessage(U32 message, U32 sequence, U32 count)
{
  postNetEvent(new ConnectionMessageEvent(message, sequence, count));
}

void NetConnection::deleteLocalGhosts()
{
  if (!mLocalGhosts)
    return;
  for (U32 i = 0; i < MaxGhostCount; i++) {
    NetObject* ghost = mLocalGhosts[i];
    mLocalGhosts[i] = nullptr;
    if (ghost)
      ghost->deleteObject();
  }
}

void NetConnection::emptyGhostAlwaysQueue()
{
  Vector<GhostSave> queue;
  // The list is taken out of the connection first, so the member is already empty while the ghosts
  // are deleted. The end marker has a null ghost, which delete accepts.
  queue.swap(mGhostAlwaysSaveList);
  for (const GhostSave& entry : queue)
    delete entry.ghost;
}

void NetConnection::handleConnectionMessage(U32 message, U32 sequence, U32 count)
{
  if (message == ReadyForNormalGhosts) {
    // Only the server side answers "ready".
    if (!mGhostArray) {
      setLastError("Invalid packet.");
      return;
    }
    // An answer to an earlier round is dropped without an error, since it may simply have crossed
    // a reset on the way.
    if (sequence != mGhostingSequence)
      return;
    if (isMethod("onGhostAlwaysObjectsReceived")) {
      // The script may delete the connection.
      SimObjectPtr<NetConnection> self(this);
      Con::executef(this, 2, "onGhostAlwaysObjectsReceived", "");
      if (!self)
        return;
    }
    Con::printf("Ghost Always objects received.");
    mGhosting = true;
    // Runs over both ranges in use. From now on the ghost-always objects are updated like other
    // ghosts.
    for (U32 i = 0; i < mGhostFreeIndex; i++) {
      GhostInfo* info = mGhostArray[i];
      if (info->flags & GhostInfo::ScopedGhostAlways)
        info->flags &= ~(GhostInfo::ScopedGhostAlways | GhostInfo::Ghosting);
    }
    return;
  }
  if (!mLocalGhosts || message >= NumConnectionMessages) {
    setLastError("Invalid packet.");
    return;
  }
  switch (message) {
  case SendGhostAlwaysDone:
    mGhostingSequence = sequence;
    // An entry without a ghost marks the end of the list. It waits its turn behind the objects, so
    // the ready answer goes out after all of them are loaded.
    mGhostAlwaysSaveList.push_back({nullptr, -1});
    // A size of 1 means the queue was empty. Otherwise a load is under way or waiting for a file,
    // and it will reach this entry itself.
    if (mGhostAlwaysSaveList.size() == 1)
      loadQueuedGhostAlwaysObjects(true);
    break;
  case EndGhosting:
    deleteLocalGhosts();
    emptyGhostAlwaysQueue();
    break;
  case GhostAlwaysStarting: {
    char text[16];
    std::snprintf(text, sizeof(text), "%u", count);
    callGlobalScript("onGhostAlwaysStarted", text);
    break;
  }
  case SendNextDownloadRequest:
    requestNextMissingFile();
    break;
  case FileDownloadSizeMessage:
    beginFileDownload(sequence);
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Ghost-always objects on the client

void NetConnection::queueGhostAlwaysObject(NetObject* object, S32 index)
{
  if (!mLocalGhosts || index < 0 || index >= S32(MaxGhostCount)) {
    delete object;
    setLastError("Invalid packet.");
    return;
  }
  object->mNetFlags = NetObject::IsGhost;
  object->mNetIndex = index;
  if (NetConnection* remote = getRemoteConnection())
    object->mServerObject = remote->resolveObjectFromGhostIndex(index);
  mGhostAlwaysSaveList.push_back({object, index});
  if (mGhostAlwaysSaveList.size() == 1)
    loadQueuedGhostAlwaysObjects(true);
}

// Registers queued objects in order until the queue ends, an object fails or the end marker is
// reached. A failure caused by missing files leaves the object at the front, requests the files
// and returns; onDownloadFinished then resumes with the same object.
void NetConnection::loadQueuedGhostAlwaysObjects(bool filesDownloaded)
{
  ResManager* resources = ResManager::get();
  SimObjectPtr<NetConnection> self(this);
  while (!mGhostAlwaysSaveList.empty()) {
    if (resources) {
      if (filesDownloaded)
        resources->setMissingFileLogging(true);
      resources->clearMissingFileList();
    }
    GhostSave entry = mGhostAlwaysSaveList.front();
    if (!entry.ghost) {
      mGhostAlwaysSaveList.pop_front();
      postConnectionMessage(ReadyForNormalGhosts, mGhostingSequence, 0);
      if (resources)
        resources->setMissingFileLogging(false);
      return;
    }

    // A slot already taken is never overwritten.
    const bool slotTaken = !mLocalGhosts[entry.index].isNull();
    NetDownloadState::setFilesWereDownloaded(filesDownloaded);
    const bool added = !slotTaken && entry.ghost->registerObject();
    // The flag is global, so it is cleared before the check that may return, or it would stay set
    // for unrelated registrations.
    NetDownloadState::setFilesWereDownloaded(false);
    if (self.isNull())
      return; // the object's own script deleted the connection
    if (!added) {
      if (!sLastError[0])
        setLastError("Invalid packet.");
      // filesDownloaded is false when a download round brought nothing. Asking for the same files
      // again could repeat forever, so the error saved at the first failure is reported instead.
      if (slotTaken || !filesDownloaded) {
        // Nothing new arrived since the last attempt: its error stands.
        if (!slotTaken && mLastFileErrorBuffer[0])
          std::snprintf(sLastError, sizeof(sLastError), "%s", mLastFileErrorBuffer);
        if (resources)
          resources->setMissingFileLogging(false);
        return;
      }
      Vector<char*> missing;
      if (!resources || !resources->getMissingFileList(missing)) {
        if (resources)
          resources->setMissingFileLogging(false);
        return;
      }
      // The names belong to the caller once the list is returned, so each is freed after
      // addMissingFile has been given it.
      for (char* name : missing) {
        addMissingFile(name);
        std::free(name);
      }
      if (resources)
        resources->setMissingFileLogging(false);
      // The error is kept aside and cleared, because a missing file is not fatal until the
      // download has been tried.
      std::snprintf(mLastFileErrorBuffer, sizeof(mLastFileErrorBuffer), "%s", sLastError);
      clearLastError();
      mNumDownloadedFiles = 0;
      requestNextMissingFile();
      return;
    }
    if (resources)
      resources->setMissingFileLogging(false);
    mGhostAlwaysSaveList.pop_front();
    addObject(entry.ghost);
    mLocalGhosts[entry.index] = entry.ghost;
    // The next object has not been tried yet, so its failure may start a download round of its
    // own.
    filesDownloaded = true;
  }
}

// Passes on whether this round brought any file; requestNextMissingFile was started with the count
// at 0.
void NetConnection::onDownloadFinished()
{
  if (!mGhostAlwaysSaveList.empty())
    loadQueuedGhostAlwaysObjects(mNumDownloadedFiles > 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Script methods

ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3, "(S32 ghostID) The id of the ghost at that index, or 0")
{
  NetObject* ghost = object->resolveGhost(Con::parseInt(argv[2]));
  return ghost ? S32(ghost->getId()) : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3,
              "(S32 ghostIdx) The id of the server object at that ghost index, or 0")
{
  NetObject* target = object->resolveObjectFromGhostIndex(Con::parseInt(argv[2]));
  return target ? S32(target->getId()) : 0;
}

ConsoleMethod(NetConnection, getGhostID, S32, 3, 3, "(S32 realID) The ghost index of a server object")
{
  // The cast turns away objects that exist but are not network objects, with the same message as
  // for an unknown id. -1 also comes back when the object has no available ghost here.
  NetObject* target = dynamic_cast<NetObject*>(Sim::findObject(argv[2]));
  if (!target) {
    Con::printf("NetConnection::serverToGhostID - could not find specified object");
    return -1;
  }
  return object->getGhostIndex(target);
}

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2, "() The number of ghosts received and alive")
{
  return S32(object->getGhostsActive());
}
