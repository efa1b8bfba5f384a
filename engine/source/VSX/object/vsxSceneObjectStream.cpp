// The scene object's stream "2DSO": version 11 is written; versions 8 (deprecated), 9 and 10 are still read.
//
// After the U32 serial index, the U32 signature and the U32 version come: bool first update done, bool enabled,
// bool paused (10+), bool visible, F32 mount rotation, bool flip x, bool flip y, F32 x 2 sort point (11), U32
// layer, U32 graph group, F32 lifetime, U32 world-limit mode, F32 x 4 world-limit minimum and maximum, bool
// world-limit callback, F32 auto mount rotation, bool x 4 collision active send/receive and physics send/receive,
// U32 collision layers, U32 collision groups, bool collision callback, bool collision suppress, bool blending,
// U32 source and destination blend factors, four colour bytes, U32 layer-order stamp, bool use mouse events (9+),
// the body's stream "2DPM", bool mounted and, when mounted, U32 parent's serial index, F32 x 2 mount offset, F32
// mount force, bool track rotation, F32 rotation at mount (9+), bool owned, bool inherit attributes.
#include "VSX/object/vsxSceneObjectStream.h"

#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/common/vsxStreamScheme.h"

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'S', 'O');
constexpr S32 kCurrentVersion = 11;

struct Context
{
  vsxSceneObjectStreamRecord* record;
  U32 key;
  U32 serialIndex;
};

using Reader = vsxStreamReader;
using Writer = vsxStreamWriter;

/// The fields of every version, each read when the version has it.
bool loadFields(vsxSceneObject& object, Stream& stream, Context& context, S32 version)
{
  vsxSceneObjectStreamRecord& r = *context.record;
  r.version = version;
  Reader in{stream};
  in(r.firstUpdate);
  in(r.enabled);
  if (version >= 10)
    in(r.paused);
  in(r.visible);
  in(r.mountRotation);
  in(r.flipX);
  in(r.flipY);
  if (version >= 11)
    in(r.sortPoint);
  in(r.layer);
  in(r.graphGroup);
  in(r.lifetime);
  in(r.worldLimitMode);
  in(r.worldLimitMin);
  in(r.worldLimitMax);
  in(r.worldLimitCallback);
  in(r.autoMountRotation);
  in(r.collisionActiveSend);
  in(r.collisionActiveReceive);
  in(r.collisionPhysicsSend);
  in(r.collisionPhysicsReceive);
  in(r.collisionLayers);
  in(r.collisionGroups);
  in(r.collisionCallback);
  in(r.collisionSuppress);
  in(r.blendingEnabled);
  in(r.srcBlendFactor);
  in(r.dstBlendFactor);
  in(r.blendColor);
  in(r.layerOrder);
  if (version >= 9)
    in(r.useMouseEvents);
  if (!in.ok || !object.getParentPhysics().readStream(stream, r.physics))
    return false;
  in(r.mounted);
  if (r.mounted) {
    in(r.parentSerialIndex);
    in(r.mountOffset);
    in(r.mountForce);
    in(r.mountTrackRotation);
    if (version >= 9)
      in(r.rotationAtMount);
    in(r.mountOwned);
    in(r.mountInheritAttributes);
  }
  return in.ok;
}

bool load8(vsxSceneObject& o, Stream& s, Context& c) { return loadFields(o, s, c, 8); }
bool load9(vsxSceneObject& o, Stream& s, Context& c) { return loadFields(o, s, c, 9); }
bool load10(vsxSceneObject& o, Stream& s, Context& c) { return loadFields(o, s, c, 10); }
bool load11(vsxSceneObject& o, Stream& s, Context& c) { return loadFields(o, s, c, 11); }

bool save11(vsxSceneObject& o, Stream& stream, Context& context)
{
  Writer out{stream};
  out(o.getFirstUpdateDone());
  out(o.getEnabled());
  out(o.getPaused());
  out(o.getVisible());
  out(o.getMountRotation());
  out(o.getFlipX());
  out(o.getFlipY());
  out(o.getSortPoint());
  out(o.getLayer());
  out(o.getGraphGroup());
  out(o.getLifetime());
  out(U32(o.getWorldLimitMode()));
  out(o.getWorldLimitMin());
  out(o.getWorldLimitMax());
  out(o.getWorldLimitCallback());
  out(o.getAutoMountRotation());
  out(o.getCollisionActiveSend());
  out(o.getCollisionActiveReceive());
  out(o.getCollisionPhysicsSend());
  out(o.getCollisionPhysicsReceive());
  out(o.getCollisionLayers());
  out(o.getCollisionGroups());
  out(o.getCollisionCallback());
  out(o.getCollisionSuppress());
  out(o.getBlendingEnabled());
  out(U32(o.getSrcBlendFactor()));
  out(U32(o.getDstBlendFactor()));
  out(o.getBlendColor());
  out(U32(o.getLayerOrder()));
  out(o.getUseMouseEvents());
  if (!out.ok || !o.getParentPhysics().saveStream(stream, context.key, context.serialIndex))
    return false;
  vsxSceneObject* parent = o.getMountedParent();
  out(parent != nullptr);
  if (parent) {
    out(parent->getSerialiseId());
    out(o.getMountOffset());
    out(o.getMountForce());
    out(o.getMountTrackRotation());
    out(o.getMountPreRotation());
    out(o.getMountOwned());
    out(o.getMountInheritAttributes());
  }
  return out.ok;
}

const vsxStreamVersion<vsxSceneObject, Context> kVersions[] = {
    {8, true, &load8, nullptr},
    {9, false, &load9, nullptr},
    {10, false, &load10, nullptr},
    {11, false, &load11, &save11},
};

} // namespace

// ---- the list of loaded objects ----------------------------------------------------------------------------------

void vsxLoadedObjects::add(vsxSceneObject* object) { mObjects.emplace_back(object); }

vsxSceneObject* vsxLoadedObjects::at(U32 index) const
{
  return index < mObjects.size() ? mObjects[index].getObject() : nullptr;
}

vsxSceneObject* vsxLoadedObjects::findBySerial(U32 serial, U32* position)
{
  // Objects added since the last lookup are indexed now; the first one with a serial index keeps it.
  for (; mIndexed < mObjects.size(); mIndexed++)
    if (vsxSceneObject* object = mObjects[mIndexed].getObject())
      mFirstBySerial.emplace(object->getSerialiseId(), mIndexed);
  const auto found = mFirstBySerial.find(serial);
  if (found == mFirstBySerial.end())
    return nullptr;
  if (position)
    *position = found->second;
  return mObjects[found->second].getObject();
}

// ---- saving and loading ------------------------------------------------------------------------------------------

bool vsxSceneObject::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  if (serialiseKey == mLastSaveKey)
    return true;
  mLastSaveKey = serialiseKey;
  mSerialiseId = serialiseIndex;
  if (!stream.write(serialiseIndex))
    return false;
  Context context{nullptr, serialiseKey, serialiseIndex};
  return vsxSaveVersionedStream(*this, stream, "vsxSceneObject", kSignature, kCurrentVersion, kVersions, context);
}

bool vsxSceneObject::readSceneObjectStream(Stream& stream, vsxSceneObjectStreamRecord& record)
{
  if (!stream.read(record.serialIndex))
    return false;
  Context context{&record, 0, 0};
  return vsxLoadVersionedStream(*this, stream, "vsxSceneObject", kSignature, kVersions, context);
}

bool vsxSceneObject::applySceneObjectStream(const vsxSceneObjectStreamRecord& r, vsxSceneGraph*,
                                            vsxLoadedObjects& loadedObjects, bool copying)
{
  // Nothing below calls script: targets are held off while the body's values go in, and the setters here raise
  // no callbacks.
  mSerialiseId = r.serialIndex;
  mPhysics.applyStream(r.physics);

  mFirstUpdate = r.firstUpdate;
  setEnabled(r.enabled);
  if (r.version >= 10)
    setPaused(r.paused);
  setVisible(r.visible);
  setMountRotation(r.mountRotation);
  setFlip(r.flipX, r.flipY);
  if (r.version >= 11)
    setSortPoint(r.sortPoint);
  setLayer(r.layer);
  setGraphGroup(r.graphGroup);
  setLifetime(r.lifetime);
  setWorldLimit(S32(r.worldLimitMode), r.worldLimitMin, r.worldLimitMax, r.worldLimitCallback);
  setAutoMountRotation(r.autoMountRotation);
  setCollisionActive(r.collisionActiveSend, r.collisionActiveReceive);
  setCollisionPhysics(r.collisionPhysicsSend, r.collisionPhysicsReceive);
  setCollisionMasks(r.collisionGroups, r.collisionLayers);
  setCollisionCallback(r.collisionCallback);
  setCollisionSuppress(r.collisionSuppress);
  setBlending(r.blendingEnabled, S32(r.srcBlendFactor), S32(r.dstBlendFactor));
  setBlendColor(r.blendColor);
  if (!copying)
    mLayerOrder = S32(r.layerOrder);
  if (r.version >= 9)
    setUseMouseEvents(r.useMouseEvents);

  if (!r.mounted) {
    updateSpatialConfig(true);
    return true;
  }

  // The parent is an object of the same read, written before this one. Without it (a copy, or a parent written
  // later) the object stays unmounted, keeping the mount's settings.
  U32 parentPosition = 0;
  vsxSceneObject* parent = loadedObjects.findBySerial(r.parentSerialIndex, &parentPosition);
  if (!parent) {
    if (!mMountedTo) {
      mMountOffset = r.mountOffset;
      mMountForce = r.mountForce;
      mMountTrackRotation = r.mountTrackRotation;
      mMountOwned = r.mountOwned;
      mMountInheritAttributes = r.mountInheritAttributes;
    }
    return true;
  }

  // The mount takes the object's rotation as its rotation at the mount; the body's own rotation, as read, is put
  // back afterwards, so that the object is exactly what was written until its next mount update. The rotation
  // target is held off meanwhile (it would be tested twice for nothing).
  const F32 rotation = getRotation();
  const bool rotationTarget = mPhysics.mRotationTargetActive;
  mPhysics.mRotationTargetActive = false;
  if (r.version >= 9)
    setRotation(r.rotationAtMount);
  // Objects of one read follow their parents in the scene's list already; moving each child to just after its
  // parent would reverse the order of brothers at every load.
  const U32 count = loadedObjects.size();
  const bool keepPlace = count > 0 && loadedObjects.at(count - 1) == this && parentPosition + 1 < count;
  const S32 node = mount(parent, r.mountOffset, r.mountForce, r.mountTrackRotation, false, r.mountOwned,
                         r.mountInheritAttributes, !keepPlace);
  setRotation(rotation);
  mPhysics.mRotationTargetActive = rotationTarget;
  if (node == -1)
    return false;
  updateSpatialConfig(true);
  return true;
}

bool vsxSceneObject::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                                bool copying)
{
  vsxSceneObjectStreamRecord record;
  if (!readSceneObjectStream(stream, record))
    return false;
  return applySceneObjectStream(record, sceneGraph, loadedObjects, copying);
}
