// Ghosting between the two ends of an in-process connection: creation, partial updates, loss and its repair,
// scope, kills, the ghost-always road with its pause for missing files, the reader's refusals of malformed ghost
// sections, and the script methods.
#include "../console/simTestSupport.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "game/net/simpleNetObject.h"
#include "platform/platformFiles.h"
#include "sim/fileDownloadEvents.h"
#include "math/mRandom.h"
#include "sim/netFaultInjector.h"
#include "sim/netGhostEvents.h"
#include "sim/netGhostInfo.h"
#include "sim/netObject.h"
#include "sim/netTestSupport.h"

#include "../platform/tempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

/// A connection whose client end receives ghosts and whose server end sends them; its sends can be cut.
class GhostPairConnection : public NetConnection
{
  typedef NetConnection Parent;

public:
  DECLARE_CONOBJECT(GhostPairConnection);
  // Lets connectLocal create the server end as the peer of this class; for a plain NetConnection,
  // whose class does not allow it, connectLocal reports an error.
  bool canRemoteCreate() override { return true; }
  // Gives the two ends opposite roles: the end that called connectLocal is the initiator and
  // receives ghosts, the one made for it sends them. Events are turned on at both ends, since
  // ghosting control and file requests travel as events.
  void onConnectionEstablished(bool isInitiator) override
  {
    setSendingEvents(true);
    if (isInitiator) {
      setTypeFlag(ConnectionToServer);
      enableGhostReceiving();
    } else {
      enableGhostSending();
    }
  }
  // Keeps the text instead of passing it to the parent, so a test can check after its last round
  // that no packet was refused, or that exactly one was.
  void onPacketError(const char* error) override { errors.push_back(error); }
  // Counts the loss, then hands the notify on: the parent still has to see it, as the tests of
  // lost creations and lost updates rely on what was in the packet being sent again.
  void packetDropped(PacketNotify* notify) override
  {
    dropped++;
    Parent::packetDropped(notify);
  }
  U32 dropped = 0;
  Net::Error sendPacket(BitStream* stream) override
  {
    // Reports success for a packet that goes nowhere, so the sender holds it as in flight and
    // learns of the loss from the other end's next packet, as on a real link.
    if (cut)
      return Net::NoError;
    return Parent::sendPacket(stream);
  }
  bool cut = false;
  std::vector<std::string> errors;
};
IMPLEMENT_CONOBJECT(GhostPairConnection);

/// A ghost with three parts of state (bits 1, 2, 4), an optional file its ghost needs, and a log of the masks
/// each pack was asked for.
class GhostProbeObject : public NetObject
{
  typedef NetObject Parent;

public:
  DECLARE_CONOBJECT(GhostProbeObject);
  // Set in the constructor, so the server's object and the copy the client creates from the class
  // id both carry it.
  GhostProbeObject() { mNetFlags |= Ghostable; }
  // Both refusals apply to ghosts alone: the server's object holds the same refuse and neededFile
  // values and still registers. On a ghost these fields come from unpackUpdate, so they must be
  // read before the ghost is registered.
  bool onAdd() override
  {
    if (isGhost() && refuse)
      return false;
    // Looked up again at each attempt, so a ghost refused for want of its file can be registered
    // once the file has been downloaded.
    if (isGhost() && !neededFile.empty() && !ResManager::get()->find(neededFile.c_str()))
      return false;
    return Parent::onAdd();
  }
  // Writes a flag for each part, followed by its value if the mask has its bit, then refuse and
  // the file name whatever the mask is. Mask 6 gives a clear flag, then a set flag with values[1],
  // then a set flag with values[2]. The zero returned says that no part is left over for a later
  // packet.
  U32 packUpdate(NetConnection*, U32 mask, BitStream* stream) override
  {
    packedMasks().push_back(mask);
    // Values travel in 16 bits, so a test must keep them below 65536 or the ghost will not end up
    // equal to its object.
    for (U32 i = 0; i < 3; i++)
      if (stream->writeFlag(mask & (1u << i)))
        stream->writeInt(S32(values[i]), 16);
    stream->writeFlag(refuse);
    stream->writeString(neededFile.c_str());
    return 0;
  }
  // Reads in the exact order packUpdate writes. A part whose flag is clear keeps the value it had,
  // which is what makes partial updates work.
  void unpackUpdate(NetConnection*, BitStream* stream) override
  {
    for (U32 i = 0; i < 3; i++)
      if (stream->readFlag())
        values[i] = U32(stream->readInt(16));
    refuse = stream->readFlag();
    char text[256];
    stream->readString(text);
    neededFile = text;
  }
  // To be called before registerObject, as makeObject does; once registered, the object is a
  // member of the ghost-always set.
  void markScopeAlways() { mNetFlags |= ScopeAlways; }
  // Part is 0 to 2 and becomes bit 1, 2 or 4 of the dirty mask. The bit reaches the connections at
  // the next NetObject::flushDirtyList. Writing values directly marks nothing, which is enough
  // before an object enters scope because its creation carries all parts.
  void set(U32 part, U32 value)
  {
    values[part] = value;
    setDirtyBits(1u << part);
  }
  // One log shared by all probes, in the order of packing. GhostSectionWriter::creation adds to it
  // as well, so a test clears it just before the step it wants to measure.
  static std::vector<U32>& packedMasks()
  {
    static std::vector<U32> masks;
    return masks;
  }

  U32 values[3] = {};
  // Makes a ghost of this object fail in onAdd; it travels with every update.
  bool refuse = false;
  // Name of a file the ghost must find in the resource manager before it can register; empty means
  // none.
  std::string neededFile;
};
// Gives the class an id in the game group of network classes, which a ghost's creation carries and
// GhostSectionWriter writes by hand.
IMPLEMENT_CO_NETOBJECT_V1(GhostProbeObject);

namespace {

// Sets up a connected client and server over one temporary folder. Both ends share the process's
// resource manager and that folder, so a file is missing for the client only as long as it does
// not exist at all: tests let the client ask first and add the file afterwards.
class NetGhostTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    oldDirectory = Platform::getCurrentDirectory();
    // The game folder is the temporary one, so relative names such as art/needed.png are read and
    // saved there.
    Platform::setCurrentDirectory(dir.path().c_str());
    ResManager::create();
    ResManager::get()->addPath(dir.path().c_str());
    NetInterface::get()->resetForTests();
    // The mask log and the last error are shared by the whole process and would otherwise carry
    // over from the test before.
    GhostProbeObject::packedMasks().clear();
    NetConnection::clearLastError();
    client = new GhostPairConnection;
    EXPECT_TRUE(client->registerObject());
    EXPECT_EQ(callMethod(client, "connectLocal"), "");
    server = dynamic_cast<GhostPairConnection*>(client->getRemoteConnection());
    ASSERT_NE(server, nullptr);
    // These pointers turn null when their object is deleted, which lets settle go on after one end
    // is gone; client and server stay plain pointers.
    clientEnd = client;
    serverEnd = server;
  }
  void TearDown() override
  {
    // The faults and the replaced clock are undone here as well as in the tests, because a failed
    // ASSERT leaves a test before its own last lines.
    NetFaultInjector::disable();
    Platform::setMicrosecondClock(nullptr);
    SimTest::TearDown();
    ResManager::destroy();
    Con::setBoolVariable("$NetConnection::neverUploadFiles", false);
    Con::setBoolVariable("$NetConnection::neverDownloadFiles", false);
    // The process leaves the temporary folder before dir is destroyed along with the fixture.
    Platform::setCurrentDirectory(oldDirectory.c_str());
  }

  /// Both ends send until nothing is left in flight (bounded).
  void settle(U32 rounds = 20)
  {
    // Runs the full number of rounds without looking at what is still in flight. Sends are forced,
    // so they do not wait for the packet rate and virtual time need not move. The server goes
    // first, so the client's packet in the same round can already acknowledge the server's.
    for (U32 i = 0; i < rounds; i++) {
      // Hands the dirty bits of changed objects to the connections; without it the packets that
      // follow would not carry the changes.
      NetObject::flushDirtyList();
      if (!serverEnd.isNull())
        serverEnd->trySendPacket(true);
      if (!clientEnd.isNull())
        clientEnd->trySendPacket(true);
    }
  }
  /// Ghost-always objects (none here unless the test made some) sent, loaded and confirmed.
  void startGhosting()
  {
    server->activateGhosting();
    settle();
    // A failed ASSERT returns from this helper alone, and the calling test goes on.
    ASSERT_TRUE(server->isGhosting());
  }
  // The object is registered but in no connection's scope, unless scopeAlways is set; a test
  // brings it in with setScopeLocalAlways.
  GhostProbeObject* makeObject(bool scopeAlways = false)
  {
    GhostProbeObject* object = new GhostProbeObject;
    if (scopeAlways)
      object->markScopeAlways();
    EXPECT_TRUE(object->registerObject());
    return object;
  }
  // Goes from the server's index for the object to the client's ghost at that index. The index
  // becomes usable once the client has confirmed the creation, so packets must have passed both
  // ways before the call.
  GhostProbeObject* ghostOf(NetObject* object)
  {
    return dynamic_cast<GhostProbeObject*>(client->resolveGhost(server->getGhostIndex(object)));
  }
  // The path is added again after writing, so that the resource manager learns of a file that was
  // not there when SetUp added it.
  void addFile(const std::string& name, const std::string& bytes)
  {
    dir.writeFile(name, bytes);
    ResManager::get()->addPath(dir.path().c_str());
  }
  // Reads from disk rather than through the resource manager. A file that cannot be opened gives
  // an empty string, just as an empty file does.
  std::string readFile(const std::string& name)
  {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempDir dir;
  std::string oldDirectory;
  GhostPairConnection* client = nullptr;
  GhostPairConnection* server = nullptr;
  SimObjectPtr<GhostPairConnection> clientEnd;
  SimObjectPtr<GhostPairConnection> serverEnd;
};

} // namespace

TEST_F(NetGhostTest, AnObjectInScopeIsCreatedOnTheClientAndOnlyChangedPartsFollow)
{
  startGhosting();
  GhostProbeObject* object = makeObject();
  // No dirty bit is needed here: the object is not in scope yet, and its creation will pack every
  // part.
  object->values[0] = 11;
  server->setScopeLocalAlways(object);
  settle();
  GhostProbeObject* ghost = ghostOf(object);
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->isGhost());
  EXPECT_EQ(ghost->getNetIndex(), server->getGhostIndex(object));
  EXPECT_EQ(ghost->getServerObject(), object); // in-process
  EXPECT_EQ(ghost->values[0], 11u);
  EXPECT_EQ(client->getGhostsActive(), 1u);

  // Drops the mask logged for the creation, so what follows shows updates alone.
  GhostProbeObject::packedMasks().clear();
  object->set(1, 22);
  object->set(2, 33);
  settle();
  // Parts 1 and 2 set bits 2 and 4, which one flush joins into mask 6. That there is one entry
  // also shows that the later rounds of settle packed nothing more.
  EXPECT_EQ(GhostProbeObject::packedMasks(), std::vector<U32>({6u}));
  EXPECT_EQ(ghost->values[1], 22u);
  EXPECT_EQ(ghost->values[2], 33u);

  // Deleting the server object kills the ghost.
  object->deleteObject();
  settle();
  EXPECT_EQ(client->getGhostsActive(), 0u);
  // The server's record is free as well: the kill was sent and acknowledged within the rounds of
  // settle.
  EXPECT_EQ(server->getGhostRecordsInUse(), 0u);
  EXPECT_TRUE(client->errors.empty());
}

// Packets are sent one at a time instead of through settle, since the test looks at the state
// between the loss, the report of it and the repair.
TEST_F(NetGhostTest, ALostCreationSendsTheClassIdAgain)
{
  startGhosting();
  GhostProbeObject* object = makeObject();
  object->values[0] = 5;
  server->setScopeLocalAlways(object);
  server->cut = true;
  server->trySendPacket(true); // the creation is lost
  server->cut = false;
  server->trySendPacket(true); // the creation is still in flight: nothing for the object
  EXPECT_EQ(client->getGhostsActive(), 0u);
  client->trySendPacket(true); // the acknowledgement reports the loss
  server->trySendPacket(true);
  EXPECT_EQ(client->getGhostsActive(), 1u);
  client->trySendPacket(true); // the creation is confirmed: the index is usable
  GhostProbeObject* ghost = ghostOf(object);
  ASSERT_NE(ghost, nullptr);
  // The value was set before the lost packet, so the second creation must carry the full state and
  // not just the class id.
  EXPECT_EQ(ghost->values[0], 5u);
  EXPECT_TRUE(client->errors.empty());
}

TEST_F(NetGhostTest, ALostUpdateSendsAgainOnlyTheBitsNoNewerPacketCarries)
{
  startGhosting();
  GhostProbeObject* object = makeObject();
  server->setScopeLocalAlways(object);
  settle();
  ASSERT_NE(ghostOf(object), nullptr);
  GhostProbeObject::packedMasks().clear();

  object->set(0, 1);
  object->set(1, 2);
  // Flushed by hand before each send, because without settle nothing else does it here.
  NetObject::flushDirtyList();
  server->cut = true;
  server->trySendPacket(true); // parts 0 and 1, lost
  server->cut = false;
  object->set(1, 3);
  NetObject::flushDirtyList();
  server->trySendPacket(true); // part 1 again, newer, delivered
  client->trySendPacket(true);
  NetObject::flushDirtyList();
  server->trySendPacket(true); // only part 0 is missing
  // The lost packet carried mask 3 and the newer one mask 2, so what has to go again is 3 without
  // 2, which is 1. Sending part 1 a third time would be waste, and leaving out part 0 would keep
  // the ghost wrong for good.
  EXPECT_EQ(GhostProbeObject::packedMasks(), std::vector<U32>({3u, 2u, 1u}));
  GhostProbeObject* ghost = ghostOf(object);
  EXPECT_EQ(ghost->values[0], 1u);
  EXPECT_EQ(ghost->values[1], 3u);
}

TEST_F(NetGhostTest, AnObjectLeavingScopeBeforeItWasSentIsFreedWithoutAKill)
{
  startGhosting();
  GhostProbeObject* object = makeObject();
  server->setScopeLocalAlways(object);
  server->clearScopeLocalAlways(object);
  // Leaving scope does not free the record at once; that happens during the sends that follow.
  EXPECT_EQ(server->getGhostRecordsInUse(), 1u);
  // A counter for the whole process, so the test compares it with its value before the rounds.
  const S32 itemsBefore = NetConnection::sGhostUpdates;
  settle();
  EXPECT_EQ(server->getGhostRecordsInUse(), 0u);
  EXPECT_EQ(NetConnection::sGhostUpdates, itemsBefore); // no item at all reached the client
  EXPECT_EQ(server->getGhostIndex(object), -1);
  EXPECT_TRUE(client->errors.empty());
}

TEST_F(NetGhostTest, TheIdWidthIsTheBitLengthOfTheLargestIndexAndAtLeastThree)
{
  // Pairs of largest index and expected width. 7 is 111 in binary and fits 3 bits, while 8 is 1000
  // and needs 4; 0 would need fewer than 3 but is raised to the least width. 4095 is the last
  // index, so 12 is the widest.
  const std::pair<U32, U32> cases[] = {{0, 3}, {5, 3}, {7, 3}, {8, 4}, {2047, 11}, {2048, 12}, {4095, 12}};
  for (const auto& [index, width] : cases)
    EXPECT_EQ(NetConnection::ghostIdWidth(index), width) << index;
}

/// A ghost section built by hand: the on flag, the width field, then items written by the caller.
struct GhostSectionWriter
{
  U8 buffer[1500] = {};
  // Writes into buffer, so it must be declared after it, and a copy of the writer would still
  // write into the first one's bytes.
  BitStream stream{buffer, sizeof(buffer)};
  // The field holds the width less 3: 0 stands for 3 bits and 9 for 12. Having 4 bits, it can also
  // state widths up to 18, which the reader has to refuse.
  explicit GhostSectionWriter(U32 widthField)
  {
    stream.writeFlag(true);
    stream.writeInt(S32(widthField), 4);
  }
  // Writes one item: a set flag for another item, the index, a clear kill flag, the class id and
  // the state. The width passed must be the one the width field announced, or the reader takes the
  // wrong bits for the index.
  void creation(U32 index, U32 width, GhostProbeObject& state)
  {
    stream.writeFlag(true);
    stream.writeInt(S32(index), S32(width));
    stream.writeFlag(false);
    stream.writeClassId(U32(state.getClassRep()->getClassId(NetClassGroupGame)), NetClassTypeObject,
                        NetClassGroupGame);
    // All mask bits are set because a creation carries every part. The null connection is harmless
    // here, as the probe does not use that argument.
    state.packUpdate(nullptr, 0xFFFFFFFF, &stream);
  }
  // A kill ends after its flag: neither class id nor state follows.
  void kill(U32 index, U32 width)
  {
    stream.writeFlag(true);
    stream.writeInt(S32(index), S32(width));
    stream.writeFlag(true);
  }
  // A clear flag ends the list of items. The stream returned reads from this writer's own buffer,
  // so the writer must live as long as the stream is in use.
  BitStream finish()
  {
    stream.writeFlag(false);
    const U32 size = stream.getPosition();
    return BitStream(buffer, S32(size));
  }
};

// Sections go straight into readGhostStream, without a packet around them, so refusals show in the
// last error and not in client->errors.
TEST_F(NetGhostTest, TheReaderTakesWidthsThreeToTwelveAndRefusesMalformedSections)
{
  // Never registered: it serves only to pack its state and give its class id.
  GhostProbeObject state;
  state.values[0] = 9;
  {
    GhostSectionWriter section(0); // width 3
    section.creation(5, 3, state);
    BitStream stream = section.finish();
    NetConnection::clearLastError();
    client->readGhostStream(&stream);
    EXPECT_STREQ(NetConnection::getLastError(), "");
    ASSERT_NE(client->resolveGhost(5), nullptr);
    EXPECT_EQ(dynamic_cast<GhostProbeObject*>(client->resolveGhost(5))->values[0], 9u);
  }
  {
    GhostSectionWriter section(9); // width 12
    section.creation(4095, 12, state);
    // Index 5 was created above in a 3-bit section and is killed here in a 12-bit one: the width
    // concerns the encoding of a section, not the slot.
    section.kill(5, 12);
    BitStream stream = section.finish();
    NetConnection::clearLastError();
    client->readGhostStream(&stream);
    EXPECT_STREQ(NetConnection::getLastError(), "");
    EXPECT_NE(client->resolveGhost(4095), nullptr);
    EXPECT_EQ(client->resolveGhost(5), nullptr);
  }
  struct Case
  {
    const char* name;
    U32 widthField;
    bool killEmpty;
    bool refuse;
  };
  const Case cases[] = {
      {"a width of 13 bits", 10, false, false},
      {"a width of 18 bits", 15, false, false},
      {"a kill for an empty slot", 0, true, false},
      {"a ghost that will not register", 0, false, true},
  };
  for (const Case& c : cases) {
    // A refused section must leave the number of ghosts as it was, also when a ghost had been
    // built before its registration failed.
    const U32 before = client->getGhostsActive();
    GhostSectionWriter section(c.widthField);
    GhostProbeObject refused;
    refused.refuse = c.refuse;
    // An index is written in 12 bits at most. For the fields 10 and 15, which announce 13 and 18
    // bits, it is the width itself that is on trial and not the item. Slot 3 has been empty
    // throughout, so the kill finds nothing there.
    if (c.killEmpty)
      section.kill(3, 3);
    else
      section.creation(3, c.widthField + 3 > 12 ? 12 : c.widthField + 3, refused);
    BitStream stream = section.finish();
    NetConnection::clearLastError();
    client->readGhostStream(&stream);
    EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.") << c.name;
    EXPECT_EQ(client->resolveGhost(3), nullptr) << c.name;
    EXPECT_EQ(client->getGhostsActive(), before) << c.name;
  }
  {
    // A truncated section: the class id is cut off.
    U8 bytes[2] = {0x01 | (0 << 1) | (1 << 5), 0x00};
    // One byte is handed over, 0x21: the on flag in bit 0, a width field of 0 in bits 1 to 4 and
    // an item flag in bit 5. Two bits are left, too few even for the 3-bit index.
    BitStream stream(bytes, 1);
    NetConnection::clearLastError();
    client->readGhostStream(&stream);
    EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.");
  }
  NetConnection::clearLastError();
}

TEST_F(NetGhostTest, GhostAlwaysObjectsArriveBeforeNormalGhostingAtTheLastIndices)
{
  // Script callbacks that record the number of objects announced to the client and count those it
  // receives.
  Con::evaluate("function onGhostAlwaysStarted(%count) { $ghostAlwaysCount = %count; }"
                "function onGhostAlwaysObjectReceived() { $ghostAlwaysReceived++; }");
  GhostProbeObject* first = makeObject(true);
  GhostProbeObject* second = makeObject(true);
  first->values[0] = 1;
  second->values[0] = 2;
  EXPECT_TRUE(Sim::getGhostAlwaysSet()->isMember(first));
  ConsoleCapture capture;
  server->activateGhosting();
  // Activation alone is not enough: normal ghosting starts once the client has reported that it
  // loaded the ghost-always objects.
  EXPECT_FALSE(server->isGhosting());
  settle();
  EXPECT_TRUE(server->isGhosting());
  EXPECT_TRUE(capture.contains("Ghost Always objects received."));
  EXPECT_EQ(Con::getIntVariable("$ghostAlwaysCount"), 2);
  EXPECT_EQ(Con::getIntVariable("$ghostAlwaysReceived"), 2);
  // Two objects take the end of the 4096 slots: 4096 - 2 = 4094 for the first and 4095 for the
  // second.
  EXPECT_EQ(server->getGhostIndex(first), 4094);
  EXPECT_EQ(server->getGhostIndex(second), 4095);
  ASSERT_NE(ghostOf(first), nullptr);
  EXPECT_EQ(ghostOf(first)->values[0], 1u);
  EXPECT_EQ(ghostOf(second)->values[0], 2u);
  EXPECT_EQ(client->getGhostsActive(), 2u);

  // They are ordinary ghosts afterwards: updates and kills.
  second->set(2, 7);
  settle();
  EXPECT_EQ(ghostOf(second)->values[2], 7u);
  first->deleteObject();
  settle();
  EXPECT_EQ(client->resolveGhost(4094), nullptr);

  // A ghost-always object never takes a slot that is in use.
  NetConnection::clearLastError();
  // Slot 4095 still holds the ghost of second. Queueing is one half of the load; the message below
  // has the client place what was queued.
  client->queueGhostAlwaysObject(new GhostProbeObject, 4095);
  // Carries the client's current ghosting sequence, so the message belongs to the ghosting now
  // running and what is refused is the occupied slot.
  client->handleConnectionMessage(NetConnection::SendGhostAlwaysDone, client->getGhostingSequence(), 0);
  EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.");
  EXPECT_EQ(dynamic_cast<GhostProbeObject*>(client->resolveGhost(4095)), ghostOf(second));
  NetConnection::clearLastError();
}

TEST_F(NetGhostTest, AResetDeletesEveryGhostOnTheClient)
{
  GhostProbeObject* always = makeObject(true);
  startGhosting();
  GhostProbeObject* object = makeObject();
  server->setScopeLocalAlways(object);
  settle();
  EXPECT_EQ(client->getGhostsActive(), 2u);
  server->resetGhosting();
  settle();
  EXPECT_EQ(client->getGhostsActive(), 0u);
  EXPECT_FALSE(server->isGhosting());
  EXPECT_EQ(server->getGhostRecordsInUse(), 0u);
  // And it starts again.
  startGhosting();
  // The ghost-always object returns with the new activation on its own; the other one has to be
  // put in scope again.
  EXPECT_NE(ghostOf(always), nullptr);
  // Activating again without a reset starts afresh too, leaving no ghost behind.
  server->setScopeLocalAlways(object);
  settle();
  EXPECT_EQ(client->getGhostsActive(), 2u);
  startGhosting();
  // Just the ghost-always object is left: the new activation also ended the local scope of the
  // other, which nobody put back.
  EXPECT_EQ(client->getGhostsActive(), 1u);
  EXPECT_NE(ghostOf(always), nullptr);
  EXPECT_TRUE(client->errors.empty());
}

TEST_F(NetGhostTest, ConnectionMessagesOnlyReachTheSideTheyAreFor)
{
  // Each pair is an end and a message it must not accept: the server gets those meant for a
  // receiver of ghosts, the client one meant for the sender and two numbers it has to refuse.
  const std::pair<NetConnection*, U32> refused[] = {
      {server, NetConnection::SendGhostAlwaysDone}, {server, NetConnection::EndGhosting},
      {server, NetConnection::FileDownloadSizeMessage}, {client, NetConnection::ReadyForNormalGhosts},
      {client, 6}, {client, 7}};
  for (const auto& [end, message] : refused) {
    NetConnection::clearLastError();
    end->handleConnectionMessage(message, 0, 0);
    EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.") << message;
  }
  NetConnection::clearLastError();
}

TEST_F(NetGhostTest, ScriptMethodsResolveGhostsAndRefuseIndicesOutOfRange)
{
  startGhosting();
  GhostProbeObject* object = makeObject();
  server->setScopeLocalAlways(object);
  settle();
  const std::string index = callMethod(server, "getGhostID", object->getIdString());
  EXPECT_EQ(callMethod(client, "resolveGhostID", index.c_str()), ghostOf(object)->getIdString());
  EXPECT_EQ(callMethod(server, "resolveObjectFromGhostIndex", index.c_str()), object->getIdString());
  EXPECT_EQ(callMethod(client, "getGhostsActive"), "1");
  EXPECT_EQ(callMethod(ghostOf(object), "getGhostID"), index);
  // 4096 is one past the last index. 4096 and -4096 both have twelve zero low bits, so merely
  // cutting them to the width of an index would turn them into slot 0.
  for (const char* outside : {"4096", "-1", "-4096", "100000"}) {
    EXPECT_EQ(callMethod(client, "resolveGhostID", outside), "0") << outside;
    EXPECT_EQ(callMethod(server, "resolveObjectFromGhostIndex", outside), "0") << outside;
  }
  ConsoleCapture capture;
  EXPECT_EQ(callMethod(server, "getGhostID", "noSuchObject"), "-1");
  EXPECT_TRUE(capture.contains("NetConnection::serverToGhostID - could not find specified object"));
  callMethod(object, "scopeToClient", "noSuchConnection");
  EXPECT_TRUE(capture.contains("NetObject::scopeToClient: Couldn't find connection noSuchConnection"));
  callMethod(object, "clearScopeToClient", "noSuchConnection");
  EXPECT_TRUE(capture.contains("NetObject::clearScopeToClient: Couldn't find connection noSuchConnection"));
}

TEST_F(NetGhostTest, AGhostAlwaysLoadWaitsForMissingFilesAndResumesAfterTheLast)
{
  GhostProbeObject* plain = makeObject(true);   // index 4094, sent second
  GhostProbeObject* needy = new GhostProbeObject; // index 4095, sent first
  // Set before registration and sent with the creation, so the client's ghost finds in onAdd that
  // its file is missing.
  needy->neededFile = "art/needed.png";
  needy->markScopeAlways();
  ASSERT_TRUE(needy->registerObject());
  ConsoleCapture capture;
  server->activateGhosting();
  // A single packet and no answer yet, so the paused load can be looked at before anything
  // resolves it.
  server->trySendPacket(true);
  // The client misses the file: it asks for it, and the object after it waits.
  EXPECT_EQ(client->getMissingFileCount(), 1u);
  EXPECT_EQ(client->resolveGhost(4094), nullptr);
  EXPECT_EQ(client->resolveGhost(4095), nullptr);
  // A missing file is no error: the load pauses and keeps the connection up.
  EXPECT_STREQ(NetConnection::getLastError(), "");

  // 100 bytes need two chunks, of 63 and 37 bytes.
  const std::string picture(100, '\x5a');
  addFile("art/needed.png", picture); // the server's copy
  settle();
  EXPECT_TRUE(capture.contains("Sending request for file art/needed.png"));
  EXPECT_TRUE(capture.contains("Sending file 'art/needed.png'."));
  EXPECT_TRUE(capture.contains("Saving file art/needed.png."));
  EXPECT_EQ(client->getDownloadedFileCount(), 1u);
  EXPECT_EQ(readFile("art/needed.png"), picture);
  // The ghost that failed at first is now registered, and the one queued behind it has followed.
  EXPECT_NE(ghostOf(needy), nullptr);
  EXPECT_NE(ghostOf(plain), nullptr);
  EXPECT_TRUE(server->isGhosting());
  EXPECT_TRUE(client->errors.empty());
}

TEST_F(NetGhostTest, AGhostAlwaysLoadWhoseFileNoServerHasEndsWithTheLoadError)
{
  GhostProbeObject* needy = new GhostProbeObject;
  needy->neededFile = "art/nowhere.png";
  needy->markScopeAlways();
  ASSERT_TRUE(needy->registerObject());
  ConsoleCapture capture;
  server->activateGhosting();
  settle();
  EXPECT_TRUE(capture.contains("No such file 'art/nowhere.png'."));
  // Exactly one error: once the server has said it lacks the file, the ghost still cannot register
  // and the load ends instead of asking again.
  EXPECT_EQ(client->errors, std::vector<std::string>({"Invalid packet."}));
  EXPECT_FALSE(server->isGhosting());
}

TEST_F(NetGhostTest, ASimpleNetObjectShowsItsMessageOnTheClientOncePerChange)
{
  // The object below is registered after ghosting has started, so it is too late for the load at
  // activation; the server is placed in the client group beforehand for the object to find it
  // there.
  Sim::getClientGroup()->addObject(server);
  startGhosting();
  ConsoleCapture capture;
  SimpleNetObject* object = new SimpleNetObject;
  ASSERT_TRUE(object->registerObject());
  EXPECT_TRUE(Sim::getGhostAlwaysSet()->isMember(object));
  settle();
  // One message although settle runs twenty rounds: the text is shown when an update arrives, not
  // with every packet.
  EXPECT_EQ(capture.count("Got message: Hello World!"), 1u);
  EXPECT_EQ(client->getGhostsActive(), 1u);
  callMethod(object, "setMessage", "Changed");
  settle();
  EXPECT_EQ(capture.count("Got message: Changed"), 1u);
  object->deleteObject();
  settle();
  EXPECT_EQ(client->getGhostsActive(), 0u);
  EXPECT_TRUE(client->errors.empty());
}

TEST_F(NetGhostTest, UnderInjectedFaultsEveryGhostEndsEqualToItsObject)
{
  NetFaultInjector::Settings settings;
  // The seeds of the faults and of the actions below are fixed, so a failing run can be repeated.
  settings.seed = 77;
  settings.loss = 0.25f;
  settings.duplicate = 0.1f;
  settings.reorderWindow = 5;
  settings.maxDelay = 100;
  // Held datagrams wait on the real clock: it moves here with the pump's virtual time.
  static U64 clockMicroseconds;
  // Starts at the real clock's present value, so time does not jump back. The variable is static
  // because the clock function is a lambda without captures.
  clockMicroseconds = Platform::getMicroseconds();
  Platform::setMicrosecondClock([]() -> U64 { return clockMicroseconds; });
  NetFaultInjector::enable(settings);

  GhostProbeObject* always = makeObject(true);
  always->values[0] = 99;
  // Called directly instead of through startGhosting, which would demand that the load be
  // complete; here it has to get through the faults along with everything else.
  server->activateGhosting();
  MRandomLCG random(5);
  const S32 itemsBefore = NetConnection::sGhostUpdates;
  std::vector<SimObjectPtr<GhostProbeObject>> objects;
  for (U32 step = 0; step < 800; step++) {
    // Of ten equally likely numbers, 0 and 1 create an object while there are fewer than 40, and 2
    // deletes one. The rest change one part of an object, as do 0 and 1 once 40 exist.
    const S32 action = random.randRange(0, 9);
    if (action <= 1 && objects.size() < 40) {
      GhostProbeObject* object = makeObject();
      object->values[0] = step;
      server->setScopeLocalAlways(object);
      objects.push_back(object);
    } else if (action == 2 && !objects.empty()) {
      const size_t which = size_t(random.randRange(0, S32(objects.size()) - 1));
      objects[which]->deleteObject();
      objects.erase(objects.begin() + S64(which));
    } else if (!objects.empty()) {
      const size_t which = size_t(random.randRange(0, S32(objects.size()) - 1));
      // At most 60000, which fits the 16 bits a value travels in.
      objects[which]->set(U32(random.randRange(0, 2)), U32(random.randRange(0, 60000)));
    }
    // 32000 microseconds are the 32 milliseconds that pumpNetwork moves the virtual time by, so
    // both clocks advance together.
    clockMicroseconds += 32000;
    pumpNetwork(32);
  }
  // The rounds of settle run without faults, so the last losses can be reported and repaired
  // before the comparison.
  NetFaultInjector::disable();
  const S32 itemsUnderFaults = NetConnection::sGhostUpdates - itemsBefore;
  settle(60);
  // The run did what it is for: many ghost items went out while packets were lost.
  EXPECT_GT(itemsUnderFaults, 300);
  EXPECT_GT(server->dropped, 30u);

  ASSERT_TRUE(server->isGhosting());
  ASSERT_TRUE(client->errors.empty());
  // One more than the objects still alive, for the ghost-always one. A higher count would mean a
  // ghost whose kill was lost for good.
  EXPECT_EQ(client->getGhostsActive(), U32(objects.size()) + 1);
  ASSERT_NE(ghostOf(always), nullptr);
  EXPECT_EQ(ghostOf(always)->values[0], 99u);
  for (GhostProbeObject* object : objects) {
    GhostProbeObject* ghost = ghostOf(object);
    ASSERT_NE(ghost, nullptr);
    for (U32 part = 0; part < 3; part++)
      EXPECT_EQ(ghost->values[part], object->values[part]) << object->getId() << " part " << part;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// File download on its own

namespace {

// Uses the same connected pair but does not start ghosting: requests and chunks travel without it.
class NetDownloadTest : public NetGhostTest
{
protected:
  /// The client asks for a file the server is about to have, then both ends run until it is over.
  void fetch(const std::string& name, const std::string& bytes)
  {
    client->addMissingFile(name.c_str());
    // The request waits for the next packet, which settle sends, so the file written in between is
    // there when the server looks for it.
    client->requestNextMissingFile();
    addFile(name, bytes);
    settle();
  }
};

} // namespace

TEST_F(NetDownloadTest, FilesTravelInChunksOf63BytesAndAnEmptyFileFinishesAtOnce)
{
  // Adds "offset/size " to $chunks at each call, so the whole course of a download can be compared
  // as one string.
  Con::evaluate("function onFileChunkReceived(%name, %offset, %size) { $chunks = $chunks @ %offset @ \"/\" @ %size "
                "@ \" \"; }");
  struct Case
  {
    const char* name;
    U32 size;
    const char* partialChunks;
  };
  // The callback comes after a chunk that leaves something to fetch, not after the last one. 63
  // bytes are one chunk and give no call; 64 are 63 and 1, giving one; 130 are 63, 63 and 4,
  // giving calls at 63 and 126.
  const Case cases[] = {
      {"one/a63.png", 63, ""},
      {"one/a64.png", 64, "63/64 "},
      {"one/a130.png", 130, "63/130 126/130 "},
      {"one/empty.png", 0, ""},
  };
  for (const Case& c : cases) {
    Con::setVariable("$chunks", "");
    ConsoleCapture capture;
    std::string bytes;
    // The pattern repeats after 26 bytes, which does not divide 63: the second chunk starts with
    // 'l' and not 'a', so swapped or repeated chunks would show in the comparison.
    for (U32 i = 0; i < c.size; i++)
      bytes.push_back(char('a' + i % 26));
    fetch(c.name, bytes);
    EXPECT_EQ(std::string(Con::getVariable("$chunks")), c.partialChunks) << c.name;
    EXPECT_TRUE(capture.contains(std::string("Saving file ") + c.name + ".")) << c.name;
    EXPECT_EQ(client->getMissingFileCount(), 0u) << c.name;
    EXPECT_EQ(readFile(c.name), bytes) << c.name;
    EXPECT_FALSE(server->isUploading()) << c.name;
  }
  EXPECT_TRUE(client->errors.empty());
}

TEST_F(NetDownloadTest, TheNeverVariablesStopEachSide)
{
  {
    Con::setBoolVariable("$NetConnection::neverDownloadFiles", true);
    ConsoleCapture capture;
    client->addMissingFile("two/a.png");
    client->requestNextMissingFile();
    EXPECT_EQ(client->getMissingFileCount(), 0u);
    EXPECT_FALSE(capture.contains("Sending request"));
    // Put back before the second half, where the client must be free to ask so that the refusal is
    // the server's.
    Con::setBoolVariable("$NetConnection::neverDownloadFiles", false);
  }
  {
    Con::setBoolVariable("$NetConnection::neverUploadFiles", true);
    ConsoleCapture capture;
    client->addMissingFile("two/b.png");
    client->addMissingFile("two/c.png");
    client->requestNextMissingFile();
    addFile("two/b.png", "bbb");
    addFile("two/c.png", "ccc");
    settle();
    EXPECT_FALSE(capture.contains("Sending file"));
    EXPECT_EQ(client->getMissingFileCount(), 0u); // refused, not asked for again and again
    EXPECT_EQ(client->getDownloadedFileCount(), 0u);
    EXPECT_TRUE(client->errors.empty());
  }
}

TEST_F(NetDownloadTest, ARequestCarriesAtMost31Names)
{
  std::vector<std::string> names;
  std::vector<const char*> pointers;
  for (U32 i = 0; i < 40; i++)
    names.push_back("many/file" + std::to_string(i) + ".png");
  for (const std::string& name : names)
    pointers.push_back(name.c_str());
  // Starts before the event is made, because its constructor prints the request lines.
  ConsoleCapture capture;
  FileDownloadRequestEvent request(pointers.data(), U32(pointers.size()));
  EXPECT_EQ(capture.count("Sending request for file"), 31u);
  U8 buffer[1500];
  BitStream out(buffer, sizeof(buffer));
  // Packed and unpacked by hand, with no connection traffic, to see what the event itself carries.
  request.pack(client, &out);
  // Limited to the bytes written, so the stream stays valid only if unpack reads no further than
  // pack wrote.
  BitStream in(buffer, S32(out.getPosition()));
  FileDownloadRequestEvent received;
  received.unpack(server, &in);
  ASSERT_TRUE(in.isValid());
  ASSERT_EQ(received.getNameCount(), 31u);
  // Names count from 0, so 30 is the last of the 31; the first ones are kept in order and the
  // other 9 of the 40 are left out.
  EXPECT_STREQ(received.getName(30), "many/file30.png");
}

TEST_F(NetDownloadTest, OnlyAssetFilesUnderRelativeNamesMayTravel)
{
  // The extension is compared without regard to case, and the last one decides: a.png.cs is a
  // script. Names with a root, a drive, a home sign, a backslash, an empty part or a dot part are
  // refused even with an asset extension.
  const std::pair<const char*, bool> cases[] = {
      {"art/x.png", true},       {"x.PNG", true},          {"sounds/a.ogg", true},  {"shapes/s.dts", true},
      {"../x.png", false},       {"art/../x.png", false},  {"./x.png", false},      {"/etc/x.png", false},
      {"art\\x.png", false},     {"c:/x.png", false},      {"~/x.png", false},      {"art//x.png", false},
      {"a.cs", false},           {"a.cs.dso", false},      {"main.cs", false},      {"ui/a.gui", false},
      {"prefs.cs", false},       {"a.png.cs", false},      {"", false},             {"art/noextension", false},
  };
  for (const auto& [name, allowed] : cases)
    EXPECT_EQ(NetConnection::isDownloadableFileName(name), allowed) << name;
  const std::string prefsFile = std::string(getPrefsPath(nullptr)) + "/art/x.png";
  EXPECT_FALSE(NetConnection::isDownloadableFileName(prefsFile.c_str()));
}

TEST_F(NetDownloadTest, ScriptsAndEscapingNamesAreRefusedOnBothSides)
{
  // The client does not ask for them.
  {
    ConsoleCapture capture;
    client->addMissingFile("../x.png");
    client->addMissingFile("a.cs");
    client->requestNextMissingFile();
    EXPECT_EQ(client->getMissingFileCount(), 0u);
    EXPECT_FALSE(capture.contains("Sending request"));
  }
  // The server does not send them, even when a client asks.
  addFile("a.cs", "echo(\"secret\");");
  // The script exists on disk, so its refusal comes from the name and not from a missing file.
  for (const char* name : {"a.cs", "../x.png"}) {
    ConsoleCapture capture;
    // onFileRequest takes an array of 256-byte names and their count, the form in which a
    // request's names reach it.
    char names[1][256];
    std::snprintf(names[0], sizeof(names[0]), "%s", name);
    server->onFileRequest(1, names);
    EXPECT_FALSE(capture.contains("Sending file")) << name;
    EXPECT_FALSE(server->isUploading()) << name;
  }
  settle();
  EXPECT_TRUE(client->errors.empty());
}

// With the game folder named, a name whose real path leaves it (a linked file, a linked folder) is refused on both
// sides as other refused names are, and the connection stays up; a link that stays inside the folder is served.
TEST_F(NetDownloadTest, NamesThroughLinksThatLeadOutAreRefused)
{
  TempDir outside;
  outside.writeFile("secret.png", "SECRET");
  // The folder has to exist before a link can be made inside it.
  dir.makeDirs("art");
  ASSERT_EQ(0, ::symlink((outside / "secret.png").c_str(), (dir / "art/link.png").c_str()));
  ASSERT_EQ(0, ::symlink(outside.path().c_str(), (dir / "outdir").c_str()));
  // Names the folder that the real path of a file must stay in.
  ResManager::get()->setWriteablePath(dir.path().c_str());

  for (const char* name : {"art/link.png", "outdir/secret.png"}) {
    {
      ConsoleCapture capture;
      char names[1][256];
      std::snprintf(names[0], sizeof(names[0]), "%s", name);
      server->onFileRequest(1, names);
      EXPECT_TRUE(capture.contains(std::string("'") + name + "' is not a file a client may fetch.")) << name;
      EXPECT_FALSE(capture.contains("Sending file")) << name;
    }
    // Lets the server's answer reach the client before the client's own refusal of the same name
    // is tested.
    settle();
    ConsoleCapture capture;
    client->addMissingFile(name);
    client->requestNextMissingFile();
    EXPECT_TRUE(capture.contains(std::string("'") + name + "' is not a file a server may send.")) << name;
    EXPECT_EQ(client->getMissingFileCount(), 0u) << name;
  }

  // Asked for first, as a client asks for what it misses; the file and the link inside come before the answer.
  ConsoleCapture capture;
  client->addMissingFile("indir/inside.png");
  client->requestNextMissingFile();
  dir.writeFile("media/inside.png", "INSIDE");
  // A relative target is resolved from the folder that holds the link, so indir leads to media
  // inside the game folder.
  ASSERT_EQ(0, ::symlink("media", (dir / "indir").c_str()));
  ResManager::get()->addPath(dir.path().c_str());
  settle();
  EXPECT_TRUE(capture.contains("Sending file 'indir/inside.png'."));
  EXPECT_EQ(client->getDownloadedFileCount(), 1u);
  // Read under its real path: the download was saved through the link.
  EXPECT_EQ(readFile("media/inside.png"), "INSIDE");
  EXPECT_EQ(readFile("outdir/secret.png"), "SECRET"); // the file outside is untouched
  EXPECT_TRUE(client->errors.empty());
  EXPECT_TRUE(server->errors.empty());
}

TEST_F(NetDownloadTest, SizesAndChunksNobodyAskedForEndTheConnection)
{
  NetConnection::clearLastError();
  client->handleConnectionMessage(NetConnection::FileDownloadSizeMessage, 10, 0);
  EXPECT_STREQ(NetConnection::getLastError(), "Invalid file size from server.");

  client->addMissingFile("big/a.png");
  NetConnection::clearLastError();
  // One byte over the limit.
  client->handleConnectionMessage(NetConnection::FileDownloadSizeMessage, NetConnection::MaxDownloadFileSize + 1, 0);
  EXPECT_STREQ(NetConnection::getLastError(), "File download from server is too large.");

  NetConnection::clearLastError();
  // The name is still on the list after the refused size, so a fitting size for it is now
  // accepted.
  client->handleConnectionMessage(NetConnection::FileDownloadSizeMessage, 10, 0);
  EXPECT_STREQ(NetConnection::getLastError(), "");
  const U8 bytes[20] = {};
  // 20 bytes for a file announced as 10: a chunk may not run past the size agreed on.
  client->receiveFileChunk(bytes, 20);
  EXPECT_STREQ(NetConnection::getLastError(), "Invalid file chunk from server.");
  NetConnection::clearLastError();
}

// A file cut short on the server while it is sent ends like one the server does not have: after the chunks
// already sent comes an empty one, the client drops the name and asks for the rest of its list (here a name the
// server has not either), and the connection goes on working. The file is larger than the server's read buffer,
// so the cut is seen.
TEST_F(NetDownloadTest, AFileCutShortDuringItsUploadEndsAsOneTheServerDoesNotHave)
{
  // The order matters: the file to be cut is fetched first, with another name waiting behind it.
  client->addMissingFile("cut/long.png");
  client->addMissingFile("cut/next.png");
  ConsoleCapture capture;
  client->requestNextMissingFile();
  // 400 full chunks, 25200 bytes, so that the upload is still under way after two rounds.
  addFile("cut/long.png", std::string(63 * 400, 'x'));
  settle(2);
  ASSERT_TRUE(server->isUploading());
  // 100 bytes end inside the second chunk, well before the place the upload has reached.
  std::filesystem::resize_file(dir / "cut/long.png", 100);
  // More rounds than usual, for the chunks still buffered, the failed read and the second request.
  settle(300);
  EXPECT_TRUE(capture.contains("NetConnection::sendNextChunk - could not read the file being sent."));
  EXPECT_FALSE(capture.contains("Saving file cut/long.png."));
  // Printed once in the first request, which names both files, and once when the client asks again
  // for what is left after dropping the cut file.
  EXPECT_EQ(std::count(capture.lines().begin(), capture.lines().end(),
                       std::string("Sending request for file cut/next.png")),
            2);
  EXPECT_TRUE(capture.contains("No such file 'cut/next.png'."));
  EXPECT_EQ(client->getMissingFileCount(), 0u);
  EXPECT_FALSE(server->isUploading());
  EXPECT_TRUE(client->errors.empty());
  // Still a working connection: a file asked for afterwards arrives.
  fetch("cut/after.png", "after");
  EXPECT_TRUE(capture.contains("Saving file cut/after.png."));
  EXPECT_EQ(client->getDownloadedFileCount(), 1u);
}

TEST_F(NetDownloadTest, ASecondRequestDuringAnUploadReplacesIt)
{
  addFile("up/long.png", std::string(63 * 40, 'x'));
  addFile("up/short.png", "short");
  char first[1][256] = {"up/long.png"};
  // Called on the server directly and not followed by settle: the client asked for neither file
  // and would refuse their sizes.
  server->onFileRequest(1, first);
  EXPECT_TRUE(server->isUploading()); // 32 of 40 chunks are out
  char second[1][256] = {"up/short.png"};
  ConsoleCapture capture;
  server->onFileRequest(1, second);
  EXPECT_TRUE(capture.contains("Sending file 'up/short.png'."));
  EXPECT_FALSE(server->isUploading()); // the short file is read whole at once
}
