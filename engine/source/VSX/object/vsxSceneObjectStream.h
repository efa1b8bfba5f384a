// The scene object's stream "2DSO" and the list of objects one read has created.
//
// vsxSceneObject::loadStream reads the whole base stream into a vsxSceneObjectStreamRecord first and applies it
// only once everything is read, so a stream that breaks off leaves the object as it was. A derived class that
// wants the same for its own part reads in three steps:
//
//   bool MySprite::loadStream(Stream& s, vsxSceneGraph* g, vsxLoadedObjects& loaded, bool copying)
//   {
//     vsxSceneObjectStreamRecord base;
//     MyRecord mine;
//     if (!readSceneObjectStream(s, base) || !readMyStream(s, mine))
//       return false;
//     DeleteGuard guard(this);
//     if (!applySceneObjectStream(base, g, loaded, copying) || guard.isNull())
//       return false;
//     applyMine(mine);
//     return true;
//   }
#pragma once

#include "VSX/physics/vsxPhysicsStream.h"
#include "VSX/common/vsxVector.h"
#include "console/simBase.h"
#include "math/mColor.h"

#include <unordered_map>
#include <vector>

class vsxSceneObject;

/// The objects created so far by one read, in the order they were created. A mounted object finds its parent
/// here by the serial index the parent was written with.
class vsxLoadedObjects
{
public:
  void add(vsxSceneObject* object);
  U32 size() const { return U32(mObjects.size()); }
  /// The object at a position; null when it has been deleted meanwhile.
  vsxSceneObject* at(U32 index) const;
  /// The first object of the list whose serial index is serial, and its position; null when there is none.
  /// Objects are indexed by the serial index they hold when first asked about, so a lookup costs no walk.
  vsxSceneObject* findBySerial(U32 serial, U32* position = nullptr);

private:
  std::vector<SimObjectPtr<vsxSceneObject>> mObjects;
  std::unordered_map<U32, U32> mFirstBySerial;
  U32 mIndexed = 0;
};

/// One "2DSO" stream, read and not yet applied.
struct vsxSceneObjectStreamRecord
{
  S32 version = 0;
  U32 serialIndex = 0;
  bool firstUpdate = false;
  bool enabled = false;
  bool paused = false;
  bool visible = false;
  F32 mountRotation = 0.0f;
  bool flipX = false;
  bool flipY = false;
  vsxVector sortPoint;
  U32 layer = 0;
  U32 graphGroup = 0;
  F32 lifetime = 0.0f;
  U32 worldLimitMode = 0;
  vsxVector worldLimitMin;
  vsxVector worldLimitMax;
  bool worldLimitCallback = false;
  F32 autoMountRotation = 0.0f;
  bool collisionActiveSend = false;
  bool collisionActiveReceive = false;
  bool collisionPhysicsSend = false;
  bool collisionPhysicsReceive = false;
  U32 collisionLayers = 0;
  U32 collisionGroups = 0;
  bool collisionCallback = false;
  bool collisionSuppress = false;
  bool blendingEnabled = false;
  U32 srcBlendFactor = 0;
  U32 dstBlendFactor = 0;
  ColorF blendColor;
  U32 layerOrder = 0;
  bool useMouseEvents = false;
  vsxPhysicsStreamRecord physics;
  bool mounted = false;
  U32 parentSerialIndex = 0;
  vsxVector mountOffset;
  F32 mountForce = 0.0f;
  bool mountTrackRotation = false;
  F32 rotationAtMount = 0.0f;
  bool mountOwned = false;
  bool mountInheritAttributes = false;
};
