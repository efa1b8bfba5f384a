// The event channel of a connection: the send queues, the event section of each data packet, the receiver's
// ordering and the delivery bookkeeping.
#include "console/console.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"

namespace {

/// Largest packed event: it must fit in one datagram beside the headers and the other sections' end bits.
constexpr U32 MaxPackedEventSize = 1400;

// The position counts bits and the size counts bytes, hence the factor of eight. It turns true
// once a write has run past the end; a stream filled exactly to its last bit still counts as not
// full.
bool streamIsFull(BitStream* stream)
{
  return stream->getCurPos() > stream->getStreamSize() * 8;
}

void appendNote(NetEventNote*& head, NetEventNote*& tail, NetEventNote* note)
{
  note->mNextEvent = nullptr;
  if (tail)
    tail->mNextEvent = note;
  else
    head = note;
  tail = note;
}

// The list must not be empty: the head is read without a check. The tail is cleared with the last
// note, because appendNote takes a null tail to mean an empty list.
NetEventNote* popNote(NetEventNote*& head, NetEventNote*& tail)
{
  NetEventNote* note = head;
  head = note->mNextEvent;
  if (!head)
    tail = nullptr;
  note->mNextEvent = nullptr;
  return note;
}

void releaseNote(NetEventNote* note)
{
  note->mEvent->decRef();
  NetEventNote::free(note);
}

} // namespace

// On true a queue note holds a reference to the event. On false the event has gone to
// releaseIfUnused, so a caller without its own reference must not touch it again.
bool NetConnection::postNetEvent(NetEvent* event)
{
  if (!mSendingEvents) {
    event->releaseIfUnused();
    return false;
  }
  // An event that cannot fit in a datagram would be cut off and corrupt the packets after it: refuse it here.
  U32 packedBytes = 0;
  {
    U8 scratch[MaxPackedEventSize];
    BitStream probe(scratch, sizeof(scratch));
    // This packing only measures. The event is packed again at each sending, so pack has to
    // tolerate repeated calls.
    event->pack(this, &probe);
    if (!probe.isValid()) {
      Con::errorf("NetConnection::postNetEvent - a %s event is larger than a packet; not sent.",
                  event->getClassName());
      event->releaseIfUnused();
      return false;
    }
    packedBytes = probe.getPosition();
  }
  // What waits for a network peer is bounded: past the bound the connection is dropped at the next time-out
  // check, and nothing more is queued for it meanwhile.
  if (isNetworkConnection() && (mSendQueueFull || mQueuedEventBytes + packedBytes > MaxQueuedEventBytes)) {
    if (!mSendQueueFull)
      Con::errorf("NetConnection::postNetEvent - connection %d: more than %u KB of events wait for the peer; "
                  "the connection is dropped.",
                  S32(getId()), U32(MaxQueuedEventBytes) / 1024);
    mSendQueueFull = true;
    event->releaseIfUnused();
    return false;
  }

  NetEventNote* note = NetEventNote::alloc();
  note->mEvent = event;
  // The size is kept so that exactly this amount is subtracted later, even if a later packing
  // comes out longer or shorter.
  note->mPackedBytes = packedBytes;
  mQueuedEventBytes += packedBytes;
  event->incRef();
  if (event->mGuaranteeType == NetEvent::GuaranteedOrdered) {
    // Numbered when posted, not when sent, so a resent event keeps its place. The -1 in the other
    // branch is how eventsDelivered recognises an unordered note.
    note->mSeqCount = mNextSendEventSeq++;
    appendNote(mSendEventQueueHead, mSendEventQueueTail, note);
  } else {
    note->mSeqCount = -1;
    appendNote(mUnorderedSendEventQueueHead, mUnorderedSendEventQueueTail, note);
  }
  return true;
}

void NetConnection::writeEventStream(BitStream* stream, PacketNotify* notify)
{
  NetEventNote* packHead = nullptr;
  NetEventNote* packTail = nullptr;
  const U32 group = mNetClassGroup;

  while (mUnorderedSendEventQueueHead && !streamIsFull(stream)) {
    NetEventNote* note = popNote(mUnorderedSendEventQueueHead, mUnorderedSendEventQueueTail);
    stream->writeFlag(true);
    stream->writeClassId(U32(note->mEvent->getClassRep()->getClassId(group)), NetClassTypeEvent, group);
    note->mEvent->pack(this, stream);
    appendNote(packHead, packTail, note);
  }
  stream->writeFlag(false);

  // Makes the first comparison below fail, since -1 is no ordered sequence, so the first ordered
  // event in a packet carries its number explicitly.
  S32 previousSeq = -2;
  // Sequences travel as 7 bits, so the sender may not run far ahead of the last acknowledged one.
  // With 10 acknowledged and a window of 126, 136 may go out but 137 waits. The queue is
  // ascending, so testing its head is enough.
  while (mSendEventQueueHead && !streamIsFull(stream) &&
         mSendEventQueueHead->mSeqCount <= mLastAckedEventSeq + S32(OrderedEventWindow)) {
    NetEventNote* note = popNote(mSendEventQueueHead, mSendEventQueueTail);
    stream->writeFlag(true);
    appendNote(packHead, packTail, note);
    // One bit replaces the number when it follows the previous one. Sequences 130, 131, 133 go out
    // as a clear flag with 2, a set flag, then a clear flag with 5.
    if (!stream->writeFlag(note->mSeqCount == previousSeq + 1))
      stream->writeInt(note->mSeqCount & 127, 7);
    previousSeq = note->mSeqCount;
    stream->writeClassId(U32(note->mEvent->getClassRep()->getClassId(group)), NetClassTypeEvent, group);
    note->mEvent->pack(this, stream);
  }

  for (NetEventNote* walk = packHead; walk; walk = walk->mNextEvent)
    walk->mEvent->notifySent(this);
  // The packet's record now owns the notes, unordered ones first and then ordered ones ascending,
  // until eventsDelivered or eventsDropped takes them back.
  notify->eventList = packHead;
  stream->writeFlag(false);
}

void NetConnection::readEventStream(BitStream* stream)
{
  // Processing an event can delete this connection. The pointer then reads null, and no member may
  // be touched after that.
  SimObjectPtr<NetConnection> self(this);
  const U32 group = mNetClassGroup;
  bool unorderedPhase = true;
  S32 previousSeq = -2;

  for (;;) {
    bool more = stream->readFlag();
    // The first clear flag ends the unordered events, and the flag right behind it already belongs
    // to the ordered ones. A section without events is therefore two clear bits.
    if (unorderedPhase && !more) {
      unorderedPhase = false;
      more = stream->readFlag();
    }
    if (!stream->isValid()) {
      setLastError("Invalid packet.");
      return;
    }
    if (!more)
      break;

    S32 seq = -1;
    if (!unorderedPhase) {
      if (stream->readFlag())
        seq = (previousSeq + 1) & 127;
      else
        seq = stream->readInt(7);
      previousSeq = seq;
    }

    const S32 classId = stream->readClassId(NetClassTypeEvent, group);
    if (classId < 0) {
      setLastError("Invalid packet.");
      return;
    }
    // The class record is checked before anything is created.
    AbstractClassRep* rep = AbstractClassRep::getClassAt(group, NetClassTypeEvent, U32(classId));
    if (!rep) {
      setLastError("Invalid packet.");
      return;
    }
    if ((rep->getNetEventDir() == NetEventDirServerToClient && !isConnectionToServer()) ||
        (rep->getNetEventDir() == NetEventDirClientToServer && isConnectionToServer())) {
      setLastError("Invalid Packet.");
      return;
    }
    ConsoleObject* created = rep->create();
    NetEvent* event = dynamic_cast<NetEvent*>(created);
    if (!event) {
      delete created;
      setLastError("Invalid packet.");
      return;
    }
    event->mSourceId = S32(getId());
    event->unpack(this, stream);
    // An error set by unpack itself is kept in preference to the general one. No reference has
    // been taken yet, so the event is deleted directly.
    if (!sLastError[0] && !stream->isValid())
      setLastError("Invalid packet.");
    if (sLastError[0]) {
      delete event;
      return;
    }

    if (unorderedPhase) {
      event->incRef();
      event->process(this);
      event->decRef();
      if (self.isNull() || sLastError[0])
        return;
      continue;
    }

    // The full sequence: the nearest at or after the next one expected. Everything legitimately in flight lies
    // within the sender's window of 126; anything beyond is a repeat of an event already run.
    S32 full = (seq & 127) | (mNextRecvEventSeq & ~127);
    // With 300 expected, the base is 256: a received 44 gives 300, and 2 gives 258, which is
    // raised to 386 and accepted. A received 43 gives 299, raised to 427; that is 127 ahead, so it
    // is dropped as a repeat.
    if (full < mNextRecvEventSeq)
      full += 128;
    if (full - mNextRecvEventSeq >= S32(OrderedEventWindow)) {
      delete event;
      continue;
    }
    NetEventNote** insert = &mWaitSeqEvents;
    while (*insert && (*insert)->mSeqCount < full)
      insert = &(*insert)->mNextEvent;
    if (*insert && (*insert)->mSeqCount == full) {
      delete event; // the same event again
      continue;
    }
    NetEventNote* note = NetEventNote::alloc();
    note->mEvent = event;
    note->mSeqCount = full;
    event->incRef();
    note->mNextEvent = *insert;
    *insert = note;
  }

  // Runs events up to the first gap: with 300 expected and 300, 301, 303 waiting, two run and 303
  // stays. Counter and list are advanced before process, which may delete the connection.
  while (mWaitSeqEvents && mWaitSeqEvents->mSeqCount == mNextRecvEventSeq) {
    mNextRecvEventSeq++;
    NetEventNote* note = mWaitSeqEvents;
    mWaitSeqEvents = note->mNextEvent;
    NetEvent* event = note->mEvent;
    NetEventNote::free(note);
    event->process(this);
    event->decRef();
    if (self.isNull() || sLastError[0])
      return;
  }
}

void NetConnection::eventsDelivered(PacketNotify* notify)
{
  NetEventNote* walk = notify->eventList;
  notify->eventList = nullptr;
  while (walk) {
    NetEventNote* next = walk->mNextEvent;
    if (walk->mSeqCount == -1) {
      mQueuedEventBytes -= walk->mPackedBytes;
      walk->mEvent->notifyDelivered(this, true);
      releaseNote(walk);
    } else {
      // Packets may be confirmed out of order, so ordered notes are sorted in here first and
      // reported in sequence below.
      NetEventNote** insert = &mNotifyEventList;
      while (*insert && (*insert)->mSeqCount < walk->mSeqCount)
        insert = &(*insert)->mNextEvent;
      walk->mNextEvent = *insert;
      *insert = walk;
    }
    walk = next;
  }
  // If 10 was the last acknowledged and 12 is confirmed first, 12 stays here, still counted in the
  // queued bytes. Once 11 arrives both are reported and the send window moves on by two.
  while (mNotifyEventList && mNotifyEventList->mSeqCount == mLastAckedEventSeq + 1) {
    mLastAckedEventSeq++;
    NetEventNote* note = mNotifyEventList;
    mNotifyEventList = note->mNextEvent;
    mQueuedEventBytes -= note->mPackedBytes;
    note->mEvent->notifyDelivered(this, true);
    releaseNote(note);
  }
}

void NetConnection::eventsDropped(PacketNotify* notify)
{
  NetEventNote* walk = notify->eventList;
  notify->eventList = nullptr;
  // Not reset between notes: the packet's ordered notes ascend, so each search goes on from the
  // previous insertion and one pass merges them all.
  NetEventNote** insert = &mSendEventQueueHead;
  while (walk) {
    NetEventNote* next = walk->mNextEvent;
    switch (walk->mEvent->mGuaranteeType) {
    case NetEvent::GuaranteedOrdered: {
      while (*insert && (*insert)->mSeqCount < walk->mSeqCount)
        insert = &(*insert)->mNextEvent;
      walk->mNextEvent = *insert;
      *insert = walk;
      if (!walk->mNextEvent)
        mSendEventQueueTail = walk;
      insert = &walk->mNextEvent;
      break;
    }
    case NetEvent::Guaranteed:
      // Goes to the front, ahead of events not yet sent. Its bytes stay counted because it is
      // still queued.
      walk->mNextEvent = mUnorderedSendEventQueueHead;
      mUnorderedSendEventQueueHead = walk;
      if (!mUnorderedSendEventQueueTail)
        mUnorderedSendEventQueueTail = walk;
      break;
    default:
      // An event without a guarantee is not sent again; its sender is told that it was lost.
      mQueuedEventBytes -= walk->mPackedBytes;
      walk->mEvent->notifyDelivered(this, false);
      releaseNote(walk);
      break;
    }
    walk = next;
  }
}

void NetConnection::releaseEvents()
{
  // The heads are copied and the members cleared first, so a notifyDelivered callback does not
  // find the connection's lists pointing at notes being freed.
  NetEventNote* lists[3] = {mNotifyEventList, mUnorderedSendEventQueueHead, mSendEventQueueHead};
  mNotifyEventList = mUnorderedSendEventQueueHead = mUnorderedSendEventQueueTail = nullptr;
  mSendEventQueueHead = mSendEventQueueTail = nullptr;
  mQueuedEventBytes = 0;
  for (NetEventNote* walk : lists) {
    while (walk) {
      NetEventNote* next = walk->mNextEvent;
      // True is passed even for events that were never acknowledged, so here it does not prove
      // that the peer received them.
      walk->mEvent->notifyDelivered(this, true);
      releaseNote(walk);
      walk = next;
    }
  }
  // Received events still waiting for an earlier one are released without being processed.
  while (mWaitSeqEvents) {
    NetEventNote* next = mWaitSeqEvents->mNextEvent;
    releaseNote(mWaitSeqEvents);
    mWaitSeqEvents = next;
  }
}

void NetConnection::writeEventStartBlock(BitStream* stream)
{
  stream->write(U32(mNextRecvEventSeq));
  for (NetEventNote* walk = mWaitSeqEvents; walk; walk = walk->mNextEvent) {
    stream->writeFlag(true);
    stream->writeClassId(U32(walk->mEvent->getClassRep()->getClassId(mNetClassGroup)), NetClassTypeEvent,
                         mNetClassGroup);
    walk->mEvent->write(this, stream);
  }
  stream->writeFlag(false);
}

// On a false return, events already read stay in the waiting list, where releaseEvents can release
// them.
bool NetConnection::readEventStartBlock(BitStream* stream)
{
  U32 next = 0;
  stream->read(next);
  mNextRecvEventSeq = S32(next);
  NetEventNote** tail = &mWaitSeqEvents;
  S32 seq = mNextRecvEventSeq;
  while (*tail) {
    seq = (*tail)->mSeqCount;
    tail = &(*tail)->mNextEvent;
  }
  // The block keeps the waiting events' order but not their sequences. They waited because the next one to
  // receive had not arrived, so they follow it: none of them may run before it.
  while (stream->isValid() && stream->readFlag()) {
    // If 300 is next and the block holds events that waited as 302 and 305, they become 301 and
    // 302.
    seq++;
    const S32 classId = stream->readClassId(NetClassTypeEvent, mNetClassGroup);
    if (classId < 0)
      return false;
    NetEvent* event =
        dynamic_cast<NetEvent*>(ConsoleObject::create(mNetClassGroup, NetClassTypeEvent, U32(classId)));
    if (!event)
      return false;
    event->unpack(this, stream);
    NetEventNote* note = NetEventNote::alloc();
    note->mEvent = event;
    note->mSeqCount = seq;
    event->incRef();
    *tail = note;
    tail = &note->mNextEvent;
  }
  return stream->isValid();
}
