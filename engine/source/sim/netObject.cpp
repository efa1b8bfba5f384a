/*
 * Carries a server object's changes to its ghosts. setDirtyBits links an object into one
 * process-wide list when it first changes, and flushDirtyList later empties that list, merging
 * each object's mask into the ghost records chained from it. Scoping runs beside this: the default
 * camera query walks the group tree for ghostable objects, while setScopeAlways puts its objects
 * in scope itself. Removal detaches the ghost records and leaves the dirty list before the
 * parent's removal runs.
 */
#include "sim/netObject.h"

#include "console/console.h"
#include "sim/netConnection.h"
#include "sim/netGhostInfo.h"

IMPLEMENT_CONOBJECT(NetObject);

NetObject* NetObject::sDirtyList = nullptr;

NetObject::NetObject() = default;

NetObject::~NetObject()
{
  // An object deleted without registration may still be marked dirty.
  unlinkDirty();
}

bool NetObject::onAdd()
{
  if (!Parent::onAdd())
    return false;
  if (isScopeAlways())
    setScopeAlways();
  return true;
}

void NetObject::onRemove()
{
  // Each pass reads the head again, so the loop relies on detachObject taking the record off this
  // object's chain.
  while (mFirstObjectRef)
    mFirstObjectRef->connection->detachObject(mFirstObjectRef);
  unlinkDirty();
  Parent::onRemove();
}

F32 NetObject::getUpdatePriority(CameraScopeQuery*, U32, S32 updateSkips)
{
  // Every skipped update adds 0.1, so a ghost passed over 5 times asks with 0.5.
  return F32(updateSkips) * 0.1f;
}

U32 NetObject::packUpdate(NetConnection*, U32, BitStream*)
{
  return 0;
}

void NetObject::unpackUpdate(NetConnection*, BitStream*) {}

namespace {

void scopeGhostableObjects(SimGroup* group, NetConnection* connection)
{
  for (U32 i = 0; i < group->size(); i++) {
    SimObject* member = (*group)[i];
    if (NetObject* object = dynamic_cast<NetObject*>(member))
      if (object->isGhostable() && !object->isScopeAlways())
        connection->addToScope(object);
    if (SimGroup* child = dynamic_cast<SimGroup*>(member))
      scopeGhostableObjects(child, connection);
  }
}

} // namespace

void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*)
{
  if (SimGroup* root = Sim::getRootGroup())
    scopeGhostableObjects(root, connection);
}

// ---------------------------------------------------------------------------------------------------------------
// Dirty bits

void NetObject::setDirtyBits(U32 bits)
{
  if (bits == 0)
    return;
  // A zero mask means the object is not in the list, so only the first change links it: bits 1 and
  // then 4 leave one link and the mask 5.
  if (mDirtyMask == 0) {
    mPrevDirty = nullptr;
    mNextDirty = sDirtyList;
    if (sDirtyList)
      sDirtyList->mPrevDirty = this;
    sDirtyList = this;
  }
  mDirtyMask |= bits;
}

void NetObject::unlinkDirty()
{
  if (mDirtyMask == 0)
    return;
  if (mPrevDirty)
    mPrevDirty->mNextDirty = mNextDirty;
  else
    sDirtyList = mNextDirty;
  if (mNextDirty)
    mNextDirty->mPrevDirty = mPrevDirty;
  mPrevDirty = mNextDirty = nullptr;
  mDirtyMask = 0;
}

void NetObject::flushDirtyList()
{
  while (NetObject* object = sDirtyList) {
    // The mask is copied first because unlinkDirty zeroes it; unlinking also moves the list head
    // on, which is what ends the loop.
    const U32 mask = object->mDirtyMask;
    object->unlinkDirty();
    if (object->isDeleted())
      continue;
    for (GhostInfo* walk = object->mFirstObjectRef; walk; walk = walk->nextObjectRef) {
      const U32 before = walk->updateMask;
      walk->updateMask |= mask;
      // Only a record that had nothing waiting is moved; one with bits already set just gathers
      // more.
      if (before == 0)
        walk->connection->moveToUpdateRange(walk);
    }
  }
}

void NetObject::setScopeAlways()
{
  if (!isGhostable() || isGhost())
    return;
  // The flag is set even before registration, so that onAdd finds it and calls again for the steps
  // below.
  mNetFlags |= ScopeAlways;
  if (!isProperlyAdded())
    return; // onAdd comes back here
  if (SimSet* always = Sim::getGhostAlwaysSet())
    always->addObject(this);
  if (SimGroup* clients = Sim::getClientGroup())
    for (U32 i = 0; i < clients->size(); i++)
      if (NetConnection* connection = dynamic_cast<NetConnection*>((*clients)[i]))
        if (connection->isScoping())
          connection->addToScope(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Script methods

ConsoleMethod(NetObject, scopeToClient, void, 3, 3, "(NetConnection client) Ghosts this object to the client always")
{
  // An unknown name and an object of another class both give null here, so one check covers both.
  NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[2]));
  if (!connection) {
    Con::errorf("NetObject::scopeToClient: Couldn't find connection %s", argv[2]);
    return;
  }
  connection->setScopeLocalAlways(object);
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3, "(NetConnection client) Undoes scopeToClient")
{
  NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[2]));
  if (!connection) {
    Con::errorf("NetObject::clearScopeToClient: Couldn't find connection %s", argv[2]);
    return;
  }
  connection->clearScopeLocalAlways(object);
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2, "() Ghosts this object to every client")
{
  object->setScopeAlways();
}

ConsoleMethod(NetObject, getGhostID, S32, 2, 2, "() The ghost index of this ghost")
{
  return object->getNetIndex();
}
