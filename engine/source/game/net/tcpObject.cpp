#include "game/net/tcpObject.h"

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/timeManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(TCPObject);

namespace {

constexpr U32 TagTableSize = 256;

// The storage of the last line handed to a script, kept for the next one: a line is put together outside the
// object's line buffer (the callback may fill that again, or delete the object), and without this every line
// would allocate and free its own copy. A line delivered from inside a callback finds it taken and allocates.
std::string gSpareLine;
TCPObject* gTagTable[TagTableSize] = {};

// The passes of the receive budget: 0 until the main loop's step first runs, and budgets apply from then on.
U32 gReceivePass = 0;
// The objects holding received bytes or notifications, in the order of their next turn.
std::vector<SimObjectPtr<TCPObject>> gHoldingObjects;
// What every connection together has spent of this pass's budget.
U32 gPassLines = 0;
U64 gPassMicroseconds = 0;

bool passBudgetSpent()
{
  return gPassLines >= TCPObject::MaxLinesPerPassAll || gPassMicroseconds >= TCPObject::MaxReceiveMicrosecondsPerPassAll;
}

bool budgetsApply()
{
  return gReceivePass != 0 && !(gGame && (gGame->isJournalReading() || gGame->isJournalWriting()));
}

U32 bucketOf(S32 tag)
{
  return U32(tag) & (TagTableSize - 1);
}

/// A tag argument as a socket tag: a decimal number that fits an S32, else InvalidSocket.
S32 parseTag(const char* text)
{
  if (!text || !*text)
    return InvalidSocket;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*end || value < 0 || value > 0x7FFFFFFF)
    return InvalidSocket;
  return S32(value);
}

} // namespace

TCPObject::TCPObject() = default;

TCPObject::~TCPObject()
{
  disconnect();
}

bool TCPObject::processArguments(S32 argc, const char** argv)
{
  if (argc == 0)
    return true;
  if (argc != 1)
    return false;
  const S32 tag = parseTag(argv[0]);
  if (tag == InvalidSocket) {
    Con::errorf("TCPObject: \"%s\" is no socket tag.", argv[0]);
    return false;
  }
  if (find(tag)) {
    Con::errorf("TCPObject: socket %d already belongs to another object.", tag);
    return false;
  }
  adoptTag(tag);
  mState = Connected;
  return true;
}

bool TCPObject::onAdd()
{
  if (!Parent::onAdd())
    return false;
  if (SimGroup* group = Sim::getTCPGroup())
    group->addObject(this);
  return true;
}

void TCPObject::onRemove()
{
  disconnect();
  Parent::onRemove();
}

// ---------------------------------------------------------------------------------------------------------------
// Tag table

void TCPObject::adoptTag(S32 tag)
{
  if (mTag != InvalidSocket) {
    for (TCPObject** walk = &gTagTable[bucketOf(mTag)]; *walk; walk = &(*walk)->mNextInTable)
      if (*walk == this) {
        *walk = mNextInTable;
        break;
      }
    mNextInTable = nullptr;
  }
  // What was held belongs to the socket let go of.
  dropHeld();
  mTag = tag;
  mSendFailed = false;
  if (tag != InvalidSocket) {
    mNextInTable = gTagTable[bucketOf(tag)];
    gTagTable[bucketOf(tag)] = this;
  }
}

TCPObject* TCPObject::find(S32 tag)
{
  if (tag == InvalidSocket)
    return nullptr;
  for (TCPObject* walk = gTagTable[bucketOf(tag)]; walk; walk = walk->mNextInTable)
    if (walk->mTag == tag)
      return walk;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Opening, sending, closing

void TCPObject::connect(const char* address)
{
  disconnect();
  const NetSocket tag = Net::openConnectTo(address);
  if (tag == InvalidSocket) {
    Con::errorf("TCPObject::connect: cannot open a connection to \"%s\".", address);
    mState = Disconnected;
    onConnectFailed();
    return;
  }
  adoptTag(tag);
}

void TCPObject::listen(U16 port)
{
  disconnect();
  mState = Listening;
  const NetSocket tag = Net::openListenPort(port);
  if (tag == InvalidSocket) {
    Con::errorf("TCPObject::listen: cannot listen on port %u.", U32(port));
    mState = Disconnected;
    onConnectFailed();
    return;
  }
  adoptTag(tag);
}

bool TCPObject::send(const U8* bytes, U32 length)
{
  if (mTag == InvalidSocket)
    return false;
  if (mSendFailed)
    return false;
  // Pieces of at most 1 GB, since the socket layer takes a signed size; each piece follows the one before.
  for (U32 offset = 0; offset < length;) {
    const U32 piece = std::min<U32>(length - offset, 1u << 30);
    const U32 waiting = Net::getUnsentBytes(mTag);
    if (Net::sendtoSocket(mTag, bytes + offset, S32(piece)) != Net::NoError) {
      reportSendFailure(waiting, length);
      return false;
    }
    offset += piece;
  }
  return true;
}

void TCPObject::reportSendFailure(U32 waiting, U32 length)
{
  // The socket layer has ended the stream: nothing sent from now on could reach the peer without a hole before
  // it. Its close arrives as the socket's next record and raises onDisconnect.
  mSendFailed = true;
  const char* name = getName();
  if (U64(waiting) + length > Net::MaxUnsentBytes)
    Con::errorf("TCPObject %s (%u): the peer reads too slowly: %u bytes wait unsent and %u more would pass the "
                "limit of %u; the connection is closed.",
                name ? name : "", getId(), waiting, length, Net::MaxUnsentBytes);
  else
    Con::errorf("TCPObject %s (%u): %u bytes could not be sent: the connection has failed and is closed.",
                name ? name : "", getId(), length);
}

void TCPObject::disconnect()
{
  if (mTag == InvalidSocket)
    return;
  const S32 tag = mTag;
  adoptTag(InvalidSocket);
  Net::closeConnectTo(tag);
  mState = Disconnected;
}

// ---------------------------------------------------------------------------------------------------------------
// Receiving

U32 TCPObject::processReceive(const U8* bytes, U32 length, bool budgeted)
{
  SimObjectPtr<TCPObject> self(this);
  const S32 tag = mTag;
  const U64 callStart = budgeted ? Platform::getMicroseconds() : 0;
  U32 offset = 0;
  U32 done = length;
  while (offset < length) {
    if (budgeted && !budgetLeft(callStart)) {
      done = offset;
      break;
    }
    const U32 used = onReceive(bytes + offset, length - offset);
    // A callback that deleted the object or let its socket go (disconnect, or connect and listen, which open
    // another) ended this stream: the rest of its bytes is no one's.
    if (!self || mTag != tag)
      break;
    // A call that takes nothing would take nothing again: the rest is dropped rather than looped on.
    if (used == 0 || used > length - offset)
      break;
    offset += used;
  }
  if (budgeted) {
    const U64 spent = Platform::getMicroseconds() - callStart;
    gPassMicroseconds += spent;
    if (self)
      mMicrosecondsThisPass += spent;
  }
  return done;
}

bool TCPObject::budgetLeft(U64 callStart)
{
  if (mBudgetPass != gReceivePass) {
    mBudgetPass = gReceivePass;
    mLinesThisPass = 0;
    mMicrosecondsThisPass = 0;
  }
  if (mLinesThisPass >= MaxLinesPerPass || passBudgetSpent())
    return false;
  const U64 spent = Platform::getMicroseconds() - callStart;
  return mMicrosecondsThisPass + spent < MaxReceiveMicrosecondsPerPass &&
         gPassMicroseconds + spent < MaxReceiveMicrosecondsPerPassAll;
}

void TCPObject::receiveRecord(const U8* bytes, U32 length)
{
  // Bytes held from before go first: these wait behind them.
  if (mHolding) {
    holdReceived(bytes, length);
    return;
  }
  if (!budgetsApply()) {
    processReceive(bytes, length);
    return;
  }
  SimObjectPtr<TCPObject> self(this);
  const S32 tag = mTag;
  const U32 used = processReceive(bytes, length, true);
  // A callback that deleted the object, closed the socket or opened another one ended this stream's delivery.
  if (!self || mTag != tag || used >= length)
    return;
  holdReceived(bytes + used, length - used);
}

void TCPObject::holdReceived(const U8* bytes, U32 length)
{
  if (!mHolding) {
    mHolding = true;
    gHoldingObjects.push_back(this);
    Net::setReceivePaused(mTag, true);
    // The next pass comes at once, without the wait between passes.
    Platform::wakeMainLoop();
  }
  // The front that has been handed on goes once it is at least as long as the rest, so each byte moves a
  // bounded number of times.
  if (mHeldStart && mHeldStart >= mHeld.size() - mHeldStart) {
    mHeld.erase(0, mHeldStart);
    mHeldStart = 0;
  }
  mHeld.append(reinterpret_cast<const char*>(bytes), length);
}

void TCPObject::processHeld()
{
  SimObjectPtr<TCPObject> self(this);
  const S32 tag = mTag;
  if (mHeldStart < mHeld.size()) {
    // Handed on from a copy of its own: a callback may add to the held bytes (or drop them).
    std::string held;
    held.swap(mHeld);
    const U32 start = mHeldStart;
    mHeldStart = 0;
    const U32 used = processReceive(reinterpret_cast<const U8*>(held.data()) + start, U32(held.size()) - start, true);
    if (!self || mTag != tag)
      return;
    if (start + used < held.size()) {
      // The rest stays held, and any bytes held meanwhile follow it.
      held.append(mHeld);
      mHeld.swap(held);
      mHeldStart = start + used;
      return;
    }
    if (!mHeld.empty())
      return;
  }
  // Every byte is through: the notifications that came after them follow, and the socket is read again.
  mHolding = false;
  std::vector<U32> notifications;
  notifications.swap(mHeldNotifications);
  Net::setReceivePaused(tag, false);
  for (U32 state : notifications) {
    if (!self || mTag != tag)
      return;
    notify(state);
  }
}

void TCPObject::dropHeld()
{
  if (!mHolding)
    return;
  mHolding = false;
  mHeld.clear();
  mHeld.shrink_to_fit();
  mHeldStart = 0;
  mHeldNotifications.clear();
  for (size_t i = 0; i < gHoldingObjects.size(); ++i)
    if (gHoldingObjects[i] == this) {
      gHoldingObjects.erase(gHoldingObjects.begin() + std::ptrdiff_t(i));
      break;
    }
  if (mTag != InvalidSocket)
    Net::setReceivePaused(mTag, false);
}

void TCPObject::processHeldReceives()
{
  ++gReceivePass;
  if (gReceivePass == 0)
    gReceivePass = 1; // 0 stays "never run"
  gPassLines = 0;
  gPassMicroseconds = 0;
  if (gHoldingObjects.empty())
    return;
  // Each object in the order of its turn, until the pass's budget of all connections is spent.
  std::vector<SimObjectPtr<TCPObject>> turn;
  turn.swap(gHoldingObjects);
  size_t reached = 0;
  for (; reached < turn.size() && !passBudgetSpent(); ++reached) {
    TCPObject* object = turn[reached];
    if (!object || !object->mHolding)
      continue;
    object->processHeld();
  }
  // Those still holding: first the ones this pass did not reach, then any that began to hold meanwhile, then the
  // ones that had their turn, each group in its order.
  std::vector<SimObjectPtr<TCPObject>> still;
  const auto keepHolding = [&still](const std::vector<SimObjectPtr<TCPObject>>& from, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      if (TCPObject* object = from[i]; object && object->mHolding)
        still.push_back(object);
  };
  keepHolding(turn, reached, turn.size());
  keepHolding(gHoldingObjects, 0, gHoldingObjects.size());
  keepHolding(turn, 0, reached);
  gHoldingObjects.swap(still);
  // The next pass comes at once, without the wait between passes.
  if (!gHoldingObjects.empty())
    Platform::wakeMainLoop();
}

U32 TCPObject::onReceive(const U8* bytes, U32 length)
{
  return splitLine(bytes, length);
}

U32 TCPObject::splitLine(const U8* bytes, U32 length)
{
  // The first newline, then the first zero byte before it: both searches run over whole words at a time.
  U32 end = length;
  if (const void* newline = length ? std::memchr(bytes, '\n', length) : nullptr)
    end = U32(static_cast<const U8*>(newline) - bytes);
  if (const void* zero = end ? std::memchr(bytes, 0, end) : nullptr)
    end = U32(static_cast<const U8*>(zero) - bytes);
  const bool lineEnd = end < length;
  const U32 pending = U32(mLineBuffer.size());

  // Too long for one line: the buffer is filled up to the limit and handed on as it is.
  if (pending + U64(end) > MaxLineLength || (!lineEnd && pending + end == MaxLineLength)) {
    const U32 take = MaxLineLength - pending;
    deliverLine(bytes, take, false);
    return take;
  }
  if (!lineEnd) {
    mLineBuffer.append(reinterpret_cast<const char*>(bytes), length);
    return length;
  }
  deliverLine(bytes, end, true);
  return end + 1;
}

void TCPObject::deliverLine(const U8* bytes, U32 length, bool dropReturn)
{
  // The line leaves the buffer before onLine runs: onLine may put a new partial line there.
  std::string line;
  line.swap(gSpareLine);
  line.assign(mLineBuffer);
  line.append(reinterpret_cast<const char*>(bytes), length);
  mLineBuffer.clear();
  if (dropReturn && !line.empty() && line.back() == '\r')
    line.pop_back();
  ++mLinesThisPass;
  ++gPassLines;
  onLine(line.c_str());
  // The object may be gone now; the spare storage is not its own.
  line.swap(gSpareLine);
}

// ---------------------------------------------------------------------------------------------------------------
// Callbacks

void TCPObject::onLine(const char* line)
{
  Con::executef(this, 2, "onLine", line);
}

void TCPObject::onDNSResolved()
{
  mState = DNSResolved;
  Con::executef(this, 1, "onDNSResolved");
}

void TCPObject::onDNSFailed()
{
  mState = Disconnected;
  Con::executef(this, 1, "onDNSFailed");
}

void TCPObject::onConnected()
{
  mState = Connected;
  Con::executef(this, 1, "onConnected");
}

void TCPObject::onConnectFailed()
{
  mState = Disconnected;
  Con::executef(this, 1, "onConnectFailed");
}

void TCPObject::onConnectionRequest(const NetAddress* address, S32 tag)
{
  char text[256];
  Net::addressToString(address, text);
  char tagText[16];
  std::snprintf(tagText, sizeof(tagText), "%d", tag);
  Con::executef(this, 3, "onConnectRequest", text, tagText);
}

void TCPObject::onDisconnect()
{
  if (!mLineBuffer.empty()) {
    SimObjectPtr<TCPObject> self(this);
    std::string line;
    line.swap(mLineBuffer);
    onLine(line.c_str());
    if (!self)
      return;
  }
  mState = Disconnected;
  Con::executef(this, 1, "onDisconnect");
}

// ---------------------------------------------------------------------------------------------------------------
// Event handlers

void TCPObject::handleReceiveEvent(S32 tag, const U8* bytes, U32 length)
{
  TCPObject* object = find(tag);
  if (!object) {
    Con::printf("Got bad connected receive event.");
    return;
  }
  if (length)
    object->receiveRecord(bytes, length);
}

void TCPObject::handleAcceptEvent(S32 listenTag, S32 newTag, const NetAddress* address)
{
  if (TCPObject* listener = find(listenTag))
    listener->onConnectionRequest(address, newTag);
  // A connection that no script took over would stay open, unread, for as long as the program runs.
  if (!find(newTag))
    Net::closeConnectTo(newTag);
}

void TCPObject::handleNotifyEvent(S32 tag, U32 state)
{
  TCPObject* object = find(tag);
  if (!object)
    return;
  // A close comes after the bytes before it.
  if (object->mHolding) {
    object->mHeldNotifications.push_back(state);
    return;
  }
  object->notify(state);
}

void TCPObject::notify(U32 state)
{
  const S32 tag = mTag;
  SimObjectPtr<TCPObject> self(this);
  switch (state) {
  case Net::DNSResolved: onDNSResolved(); return;
  case Net::DNSFailed: onDNSFailed(); break;
  case Net::Connected: onConnected(); return;
  case Net::ConnectFailed: onConnectFailed(); break;
  case Net::Disconnected: onDisconnect(); break;
  default: return;
  }
  // The socket has ended: it is closed here unless a callback already opened another one.
  if (self && self->mTag == tag)
    self->disconnect();
}

// ---------------------------------------------------------------------------------------------------------------
// Script methods

ConsoleMethod(TCPObject, send, bool, 3, 0,
              "(...)Send the arguments' text, one after another, on the socket.\n"
              "@return Whether the text was taken: false without a connection, and when the connection failed or the "
              "peer fell too far behind reading (the connection is then closed and onDisconnect follows).")
{
  for (S32 i = 2; i < argc; ++i)
    if (!object->send(reinterpret_cast<const U8*>(argv[i]), U32(std::strlen(argv[i]))))
      return false;
  return true;
}

ConsoleMethod(TCPObject, listen, void, 3, 3, "(int port)Start listening on a port for connections.")
{
  const S32 port = std::atoi(argv[2]);
  if (port < 0 || port > 65535) {
    Con::errorf("TCPObject::listen: %s is no port number.", argv[2]);
    return;
  }
  object->listen(U16(port));
}

ConsoleMethod(TCPObject, connect, void, 3, 3, "(string addr)Connect to the given address.")
{
  object->connect(argv[2]);
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2, "Disconnect from whatever we're connected to, if anything.")
{
  object->disconnect();
}
