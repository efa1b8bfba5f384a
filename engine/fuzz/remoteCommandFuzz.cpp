// Remote commands and string mappings from an untrusted peer. The first byte picks the receiving end of an
// established in-process game connection (bit 0: 1 the client, 0 the server) and the form of the rest: bit 2 set,
// a whole datagram as it arrives on the wire (its connection header read as the protocol reads it, a data packet's
// body then handled as the connection handles one, without the sequence window, which a fresh connection would
// refuse most recorded packets by); otherwise bit 1: 1 a whole packet body, the event section with its string
// compression, read as the connection reads it; 0 the body of one remote command, unpacked and run. The peer's
// slots 0-2 hold a command name, a text with placeholders and a command whose function deletes the connection it
// arrived on. The datagram seeds (recorded-*) are recorded from a two-program run by tools/record-net-seeds.sh.
#include "fuzzSupport.h"

#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "game/net/remoteCommandEvent.h"
#include "sim/connectionStringTable.h"
#include "sim/netInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* ignoreCommand(SimObject*, S32, const char**)
{
  return "";
}

const char* dropServerConnection(SimObject*, S32 argc, const char** argv)
{
  if (argc > 1)
    if (SimObject* connection = Sim::findObject(argv[1]))
      connection->deleteObject();
  return "";
}

const char* dropClientConnection(SimObject*, S32, const char**)
{
  if (GameConnection* connection = GameConnection::getConnectionToServer())
    connection->deleteObject();
  return "";
}

void setUp()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  Con::addCommand(nullptr, "serverCmdAdd", ignoreCommand, "", 1, 30);
  Con::addCommand(nullptr, "clientCmdAdd", ignoreCommand, "", 1, 30);
  Con::addCommand(nullptr, "serverCmdQuit", dropServerConnection, "", 1, 30);
  Con::addCommand(nullptr, "clientCmdQuit", dropClientConnection, "", 1, 30);
}

/// Saves one seed: the selector byte and what was written.
void saveSeed(const char* folder, const char* name, U8 selector, const BitStream& stream)
{
  const std::string path = std::string(folder) + "/" + name;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fputc(selector, file);
    std::fwrite(stream.getBuffer(), 1, stream.getPosition(), file);
    std::fclose(file);
  }
}

/// With VORANT_REMOTE_COMMAND_SEEDS naming a folder, writes the seeds of this target there: packet bodies the
/// two ends of a connection write for real commands, and the bodies of single commands.
void writeSeeds(const char* folder)
{
  GameConnection* client = new GameConnection;
  if (!client->registerObject() || client->connectLocal()[0] != 0)
    return;
  NetConnection* server = client->getRemoteConnection();
  const std::string add = "\x01" + std::to_string(NetStringTable::addText("Add"));
  const std::string hello = "\x01" + std::to_string(NetStringTable::addText("Hello %1, %2"));
  const std::string quit = "\x01" + std::to_string(NetStringTable::addText("Quit"));
  struct Seed
  {
    const char* name;
    NetConnection* sender;
    std::vector<const char*> argv;
  };
  const Seed seeds[] = {
      {"add-to-server", client, {add.c_str(), "2", "", ""}},
      {"hello-to-client", server, {add.c_str(), hello.c_str(), "-5", "007", "40000", "text"}},
      {"quit-to-server", client, {quit.c_str()}},
  };
  for (const Seed& seed : seeds) {
    U8 buffer[BitStream::PacketSize];
    RemoteCommandEvent::sendRemoteCommand(seed.sender, S32(seed.argv.size()),
                                          const_cast<const char**>(seed.argv.data()));
    BitStream packet(buffer, sizeof(buffer));
    PacketNotify* notify = seed.sender->allocNotify();
    seed.sender->writePacket(&packet, notify);
    seed.sender->packetDropped(notify);
    seed.sender->freeNotify(notify);
    const U8 toClient = seed.sender == server ? 1 : 0;
    saveSeed(folder, (std::string("packet-") + seed.name).c_str(), U8(2 | toClient), packet);

    RemoteCommandEvent event(seed.sender, S32(seed.argv.size()), const_cast<const char**>(seed.argv.data()));
    BitStream body(buffer, sizeof(buffer));
    event.pack(seed.sender, &body);
    saveSeed(folder, (std::string("command-") + seed.name).c_str(), toClient, body);
  }
  client->deleteObject();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > BitStream::PacketSize + 1)
    return 0;
  setUp();
  if (const char* seedFolder = std::getenv("VORANT_REMOTE_COMMAND_SEEDS")) {
    static bool written = false;
    if (!written)
      writeSeeds(seedFolder);
    written = true;
  }
  GameConnection* client = new GameConnection;
  if (!client->registerObject())
    return 0;
  if (client->connectLocal()[0] != 0)
    return 0;
  NetConnection* server = client->getRemoteConnection();
  for (NetConnection* end : {static_cast<NetConnection*>(client), server}) {
    ConnectionStringTable* table = end->getStringTable();
    table->setRemoteString(0, NetStringHandle("Add"));
    table->setRemoteString(1, NetStringHandle("Hello %1, %2 and %9%"));
    table->setRemoteString(2, NetStringHandle("Quit"));
  }
  SimObjectPtr<GameConnection> clientEnd = client;
  SimObjectPtr<NetConnection> serverEnd = server;
  SimObjectPtr<NetConnection> receiver = (data[0] & 1) ? static_cast<NetConnection*>(client) : server;

  U8 copy[BitStream::PacketSize];
  const U32 length = U32(size - 1);
  if (length)
    std::memcpy(copy, data + 1, length);
  BitStream stream(copy, S32(length));
  NetConnection::clearLastError();
  if (data[0] & 4) {
    stream.readFlag();
    stream.readInt(1);
    stream.readInt(ConnectionProtocol::SequenceBits);
    stream.readInt(ConnectionProtocol::SequenceBits);
    const U32 packetType = U32(stream.readInt(2));
    const U32 ackByteCount = U32(stream.readInt(3));
    if (ackByteCount <= ConnectionProtocol::MaxAckByteCount) {
      if (ackByteCount)
        stream.readInt(S32(ackByteCount * 8));
      if (stream.isValid() && packetType == ConnectionProtocol::DataPacket)
        receiver->handlePacket(&stream);
    }
  } else if (data[0] & 2) {
    receiver->readPacket(&stream);
  } else {
    RemoteCommandEvent* event = new RemoteCommandEvent;
    event->incRef();
    event->unpack(receiver, &stream);
    if (!NetConnection::getLastError()[0])
      event->process(receiver);
    event->decRef();
  }
  NetConnection::clearLastError();

  if (!serverEnd.isNull())
    serverEnd->deleteObject();
  if (!clientEnd.isNull())
    clientEnd->deleteObject();
  return 0;
}
