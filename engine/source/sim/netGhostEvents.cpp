/*
 * Carries ghosting control messages and ghost-always objects over a connection as events. The
 * sender's pack writes what the event was built with; the receiver's unpack reads it back in the
 * same order, and process then hands it to the connection. An object event looks its object up
 * when packed, and owns the object it read until process queues it.
 */
#include "sim/netGhostEvents.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

// Connection messages go both ways (the client answers "ready"); which kinds a side accepts is checked on arrival.
IMPLEMENT_CO_NETEVENT_V1(ConnectionMessageEvent);
IMPLEMENT_CO_SERVEREVENT_V1(GhostAlwaysObjectEvent);

// ---------------------------------------------------------------------------------------------------------------

void ConnectionMessageEvent::pack(NetConnection*, BitStream* stream)
{
  stream->write(mSequence);
  // Three bits hold message kinds 0 to 7 and thirteen bits counts up to 8191; unpack has to read
  // the same widths in the same order.
  stream->writeInt(S32(mMessage), 3);
  stream->writeInt(S32(mCount), 13);
}

void ConnectionMessageEvent::unpack(NetConnection*, BitStream* stream)
{
  stream->read(mSequence);
  mMessage = U32(stream->readInt(3));
  mCount = U32(stream->readInt(13));
}

void ConnectionMessageEvent::process(NetConnection* connection)
{
  connection->handleConnectionMessage(mMessage, mSequence, mCount);
}

// ---------------------------------------------------------------------------------------------------------------

GhostAlwaysObjectEvent::~GhostAlwaysObjectEvent()
{
  // Read but never processed: the object was never handed on.
  delete mObject;
}

void GhostAlwaysObjectEvent::pack(NetConnection* connection, BitStream* stream)
{
  stream->writeInt(mIndex, NetConnection::GhostIdBitSize);
  NetObject* object = dynamic_cast<NetObject*>(Sim::findObjectById(mObjectId));
  const U32 group = connection->getNetClassGroup();
  const S32 classId = object ? object->getClassRep()->getClassId(group) : -1;
  // An object that went before its event was sent, or whose class cannot travel, leaves a stand-in.
  if (stream->writeFlag(object && !object->isDeleted() && classId >= 0)) {
    stream->writeClassId(U32(classId), NetClassTypeObject, group);
    // Every mask bit is set, so the object writes its whole state: the receiver starts from a
    // newly created one.
    object->packUpdate(connection, 0xFFFFFFFF, stream);
  }
}

void GhostAlwaysObjectEvent::unpack(NetConnection* connection, BitStream* stream)
{
  mIndex = stream->readInt(NetConnection::GhostIdBitSize);
  if (!stream->readFlag()) {
    // The plain object still carries the index through process, so the connection gets an entry
    // for it.
    mObject = new NetObject;
    return;
  }
  const U32 group = connection->getNetClassGroup();
  const S32 classId = stream->readClassId(NetClassTypeObject, group);
  if (classId < 0) {
    NetConnection::setLastError("Invalid packet.");
    return;
  }
  ConsoleObject* created = ConsoleObject::create(group, NetClassTypeObject, U32(classId));
  mObject = dynamic_cast<NetObject*>(created);
  if (!mObject) {
    delete created;
    NetConnection::setLastError("Invalid packet.");
    return;
  }
  mObject->mNetFlags = NetObject::IsGhost;
  mObject->mNetIndex = mIndex;
  mObject->unpackUpdate(connection, stream);
}

void GhostAlwaysObjectEvent::process(NetConnection* connection)
{
  // Clearing the member moves ownership to this call; otherwise the destructor would delete an
  // object already queued.
  NetObject* object = mObject;
  mObject = nullptr;
  if (!object)
    return;
  SimObjectPtr<NetConnection> alive(connection);
  if (Con::isFunction("onGhostAlwaysObjectReceived"))
    Con::executef(1, "onGhostAlwaysObjectReceived");
  // The script callback may have deleted the connection, leaving nobody to take the object over.
  if (alive.isNull()) {
    delete object;
    return;
  }
  connection->queueGhostAlwaysObject(object, mIndex);
}
