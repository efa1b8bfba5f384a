#include "game/net/tcpObject.h"

#include "console/console.h"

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

void TCPObject::processReceive(const U8* bytes, U32 length)
{
  SimObjectPtr<TCPObject> self(this);
  U32 offset = 0;
  while (offset < length) {
    const U32 used = onReceive(bytes + offset, length - offset);
    if (!self)
      return;
    // A call that takes nothing would take nothing again: the rest is dropped rather than looped on.
    if (used == 0 || used > length - offset)
      break;
    offset += used;
  }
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
    object->processReceive(bytes, length);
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
  SimObjectPtr<TCPObject> self(object);
  switch (state) {
  case Net::DNSResolved: object->onDNSResolved(); return;
  case Net::DNSFailed: object->onDNSFailed(); break;
  case Net::Connected: object->onConnected(); return;
  case Net::ConnectFailed: object->onConnectFailed(); break;
  case Net::Disconnected: object->onDisconnect(); break;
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
