// Datagrams from an untrusted peer: the first byte picks where the rest goes. Even: a handshake or query
// datagram handed to the network interface from a stranger's address (answers go to 127.0.0.1 port 9, where
// nothing listens). Odd with bit 1 clear: a connection packet handed to the server end of an established
// in-process connection (header, rate blocks and event section, with a message event class to create). Odd with
// bit 1 set: a packet body after the header (rate blocks, event section, ghost section) read by the client end,
// which also takes ghost-always objects, connection messages and file chunks; it has a ghost-always load paused
// for a missing file whose download has begun, so chunks have somewhere to go.
//
// With VORANT_NET_CONNECTION_SEEDS naming a folder, the target first writes seeds for the client end there: the
// bodies of real packets of a server that sends ghost-always objects, ghosts objects and sends a file.
#include "fuzzSupport.h"

#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"
#include "sim/netObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FuzzConnection : public NetConnection
{
  typedef NetConnection Parent;

public:
  DECLARE_CONOBJECT(FuzzConnection);
  bool canRemoteCreate() override { return true; }
  void onConnectionEstablished(bool isInitiator) override
  {
    if (isInitiator) {
      setTypeFlag(ConnectionToServer);
      enableGhostReceiving();
    } else {
      enableGhostSending();
    }
  }
  /// The packets this end sent, while recording (seed writing).
  Net::Error sendPacket(BitStream* stream) override
  {
    if (recording)
      sent.emplace_back(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
    return Parent::sendPacket(stream);
  }
  bool recording = false;
  std::vector<std::vector<U8>> sent;
};
IMPLEMENT_CONOBJECT(FuzzConnection);

class FuzzMessage : public NetEvent
{
  typedef NetEvent Parent;

public:
  DECLARE_CONOBJECT(FuzzMessage);
  void pack(NetConnection*, BitStream* stream) override { stream->writeInt(S32(mValue), 16); }
  void unpack(NetConnection*, BitStream* stream) override { mValue = U32(stream->readInt(16)); }
  void process(NetConnection*) override {}
  U32 mValue = 0;
};
IMPLEMENT_CO_NETEVENT_V1(FuzzMessage);

/// A ghost with a number and a text; a ghost whose text is "refuse" will not register, and one whose text names
/// a file needs it.
class FuzzGhost : public NetObject
{
  typedef NetObject Parent;

public:
  DECLARE_CONOBJECT(FuzzGhost);
  FuzzGhost() { mNetFlags |= Ghostable; }
  bool onAdd() override
  {
    if (isGhost() && std::strcmp(mText, "refuse") == 0)
      return false;
    if (isGhost() && std::strchr(mText, '.') && !ResManager::get()->find(mText))
      return false;
    return Parent::onAdd();
  }
  U32 packUpdate(NetConnection*, U32 mask, BitStream* stream) override
  {
    if (stream->writeFlag(mask & 1))
      stream->writeInt(S32(mValue), 16);
    if (stream->writeFlag(mask & 2))
      stream->writeString(mText);
    return 0;
  }
  void unpackUpdate(NetConnection*, BitStream* stream) override
  {
    if (stream->readFlag())
      mValue = U32(stream->readInt(16));
    if (stream->readFlag())
      stream->readString(mText);
  }
  void makeScopeAlways() { mNetFlags |= ScopeAlways; }
  U32 mValue = 0;
  char mText[256] = {};
};
IMPLEMENT_CO_NETOBJECT_V1(FuzzGhost);

FuzzConnection* connectPair()
{
  FuzzConnection* client = new FuzzConnection;
  if (!client->registerObject())
    return nullptr;
  if (client->connectLocal()[0] != 0)
    return nullptr;
  client->setSendingEvents(true);
  client->getRemoteConnection()->setSendingEvents(true);
  return client;
}

/// Saves the body of a sent packet (what follows the connection header) as a client-end seed.
void saveSeed(const char* folder, const char* name, std::vector<U8> packet)
{
  BitStream header(packet.data(), S32(packet.size()));
  header.readFlag();
  header.readInt(1);
  header.readInt(ConnectionProtocol::SequenceBits);
  header.readInt(ConnectionProtocol::SequenceBits);
  header.readInt(2);
  const U32 ackBytes = U32(header.readInt(3));
  header.setCurPos(header.getCurPos() + ackBytes * 8);
  const U32 bodyBits = U32(packet.size()) * 8 - header.getCurPos();
  std::vector<U8> body((bodyBits + 7) / 8);
  header.readBits(S32(bodyBits), body.data());
  const std::string path = std::string(folder) + "/" + name;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fputc(3, file);
    std::fwrite(body.data(), 1, body.size(), file);
    std::fclose(file);
  }
}

/// Packets a server end sends to a client end: a file, then on another connection ghost-always objects and
/// ghosts. Each seed's ordered events are the first of their connection.
void writeSeeds(const char* folder)
{
  FuzzConnection* client = connectPair();
  if (!client)
    return;
  FuzzConnection* server = static_cast<FuzzConnection*>(client->getRemoteConnection());
  server->recording = true;
  if (FILE* file = std::fopen("fuzz/seed.png", "wb")) {
    for (U32 i = 0; i < 100; i++)
      std::fputc(int(i), file);
    std::fclose(file);
  }
  ResManager::get()->addPath(Fuzz::projectFolder().c_str());
  char names[1][256] = {"fuzz/seed.png"};
  server->onFileRequest(1, names);
  server->trySendPacket(true);
  saveSeed(folder, "client-file-chunks", server->sent.back());
  client->deleteObject();

  client = connectPair();
  if (!client)
    return;
  server = static_cast<FuzzConnection*>(client->getRemoteConnection());
  server->recording = true;

  FuzzGhost* always = new FuzzGhost;
  always->makeScopeAlways();
  always->mValue = 7;
  always->registerObject();
  server->activateGhosting();
  server->trySendPacket(true);
  saveSeed(folder, "client-ghost-always", server->sent.back());
  for (U32 i = 0; i < 10; i++) {
    client->trySendPacket(true);
    server->trySendPacket(true);
  }

  FuzzGhost* object = new FuzzGhost;
  object->mValue = 3;
  std::snprintf(object->mText, sizeof(object->mText), "ghost");
  object->registerObject();
  server->setScopeLocalAlways(object);
  server->sent.clear();
  server->trySendPacket(true);
  saveSeed(folder, "client-ghost-create", server->sent.back());
  client->trySendPacket(true);
  object->mValue = 4;
  object->setDirtyBits(1);
  NetObject::flushDirtyList();
  server->sent.clear();
  server->trySendPacket(true);
  saveSeed(folder, "client-ghost-update", server->sent.back());
  client->trySendPacket(true);
  object->deleteObject();
  server->sent.clear();
  server->trySendPacket(true);
  saveSeed(folder, "client-ghost-kill", server->sent.back());
  client->trySendPacket(true);

  client->deleteObject();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > BitStream::PacketSize + 1)
    return 0;
  if (const char* seedFolder = std::getenv("VORANT_NET_CONNECTION_SEEDS")) {
    static bool written = false;
    if (!written) {
      std::filesystem::create_directories("fuzz");
      writeSeeds(seedFolder);
    }
    written = true;
  }
  const U8* datagram = data + 1;
  const U32 length = U32(size - 1);
  if ((data[0] & 1) == 0) {
    NetAddress stranger;
    stranger.netNum[0] = 127;
    stranger.netNum[3] = 1;
    stranger.port = 9;
    NetInterface::get()->processDatagram(&stranger, datagram, length);
    // Whatever the handshake created goes again.
    while (NetConnection* connection = NetConnection::getConnectionList())
      connection->deleteObject();
    NetInterface::get()->resetForTests();
    return 0;
  }

  FuzzConnection* client = connectPair();
  if (!client)
    return 0;
  SimObjectPtr<NetConnection> clientEnd = client;
  SimObjectPtr<NetConnection> serverEnd = client->getRemoteConnection();
  NetConnection* receiver = serverEnd;
  if (data[0] & 2) {
    receiver = client;
    // Downloads may not be written (so every input meets the same folder): a completed file ends the packet
    // with the write error.
    ResManager::get()->setWriteablePath((Fuzz::projectFolder() + "/nowhere").c_str());
    // A ghost-always load paused for a missing file, whose download has begun.
    FuzzGhost* queued = new FuzzGhost;
    std::snprintf(queued->mText, sizeof(queued->mText), "fuzz/missing.png");
    client->queueGhostAlwaysObject(queued, 4000);
    client->beginFileDownload(100);
    NetConnection::clearLastError();
  }
  U8 copy[BitStream::PacketSize];
  if (length)
    std::memcpy(copy, datagram, length);
  BitStream stream(copy, S32(length));
  if (receiver == client) {
    receiver->handlePacket(&stream);
  } else {
    copy[0] |= 1;
    receiver->processRawPacket(&stream);
  }
  NetConnection::clearLastError();
  ResManager::get()->setWriteablePath(Fuzz::projectFolder().c_str());
  if (!serverEnd.isNull())
    serverEnd->deleteObject();
  if (!clientEnd.isNull())
    clientEnd->deleteObject();
  return 0;
}
