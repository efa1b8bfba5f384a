// NetObject: an object that a server replicates to its clients as ghosts.
//
// On the server an object is put in scope for a connection, which gives it a ghost index, creates a copy on the
// client from the object's class id and full state, and then sends only what changed: the object marks changed
// parts with dirty bits, which are flushed into every connection's ghost record once per network pass. On the
// client the copy carries the ghost flag and its index. Objects that every client must have (scope always) are
// members of "GhostAlwaysSet" and reach a client before normal ghosting starts.
#pragma once

#include "console/simBase.h"
#include "math/mPoint.h"

class BitStream;
class NetConnection;
struct GhostInfo;

/// What a connection's scope query looks from: the defaults describe no camera at all.
struct CameraScopeQuery
{
  SimObject* camera = nullptr;
  Point3F pos = Point3F(0, 0, 0);
  Point3F orientation = Point3F(0, 1, 0);
  F32 fov = 3.1415f / 4.0f;
  F32 sinFov = 0.7071f;
  F32 cosFov = 0.7071f;
  F32 visibleDistance = 1.0f;
};

class NetObject : public SimObject
{
  typedef SimObject Parent;
  friend class NetConnection;
  friend class GhostAlwaysObjectEvent;

public:
  enum NetFlags : U32
  {
    IsGhost = 1 << 1,
    ScopeAlways = 1 << 6,
    ScopeLocal = 1 << 7,
    Ghostable = 1 << 8,
  };

  NetObject();
  ~NetObject() override;
  DECLARE_CONOBJECT(NetObject);

  bool onAdd() override;
  void onRemove() override;

  /// How urgently this object's update should go, compared with the other ghosts of the packet.
  virtual F32 getUpdatePriority(CameraScopeQuery* focus, U32 updateMask, S32 updateSkips);
  /// Writes the parts of the state named by mask; returns the bits that still need sending.
  virtual U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream);
  virtual void unpackUpdate(NetConnection* connection, BitStream* stream);
  /// Puts the objects this one can see in scope for the connection; by default every ghostable object.
  virtual void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query);

  /// Marks parts of the state as changed; they reach every ghost of the object at the next network pass.
  void setDirtyBits(U32 bits);
  /// Hands the dirty bits of every changed object to its ghost records.
  static void flushDirtyList();
  /// Ghosts this (ghostable server) object to every client.
  void setScopeAlways();

  U32 getNetFlags() const { return mNetFlags; }
  bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
  bool isServerObject() const { return !isGhost(); }
  bool isGhostable() const { return (mNetFlags & Ghostable) != 0; }
  bool isScopeAlways() const { return (mNetFlags & ScopeAlways) != 0; }
  bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
  S32 getNetIndex() const { return mNetIndex; }
  /// On a ghost of an in-process connection: the server object it copies.
  NetObject* getServerObject() const { return mServerObject; }
  U32 getDirtyMask() const { return mDirtyMask; }

protected:
  U32 mNetFlags = 0;
  S32 mNetIndex = -1;

private:
  void unlinkDirty();

  U32 mDirtyMask = 0;
  NetObject* mPrevDirty = nullptr;
  NetObject* mNextDirty = nullptr;
  SimObjectPtr<NetObject> mServerObject;
  GhostInfo* mFirstObjectRef = nullptr;

  static NetObject* sDirtyList;
};
