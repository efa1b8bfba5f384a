// Copies of scene objects: clone and copy through the object's own stream (so derived classes need nothing of
// their own for them), cloneWithBehaviors through copyTo, and copies kept in files (saveCopy, loadCopy).
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "component/behaviors/behaviorInstance.h"
#include "component/behaviors/behaviorTemplate.h"
#include "core/resManager.h"

#include <vector>

// ---- copyTo ----------------------------------------------------------------------------------------------------

void vsxSceneObject::copyTo(SimObject* object)
{
  // Order matters from here on: base-class part, plain fields, body, mounts, dynamic fields,
  // behaviors, scene, collision polygon, and the script callbacks last. The target must already
  // exist; cloneWithBehaviors calls this after registering its copy.
  Parent::copyTo(object);
  vsxSceneObject* target = dynamic_cast<vsxSceneObject*>(object);
  // The cast gives null for a null argument and for an object of another class, and then only the
  // base part is copied. A self-copy stops here because the loops below would add the object's own
  // mount nodes and behaviors to it again.
  if (!target || target == this)
    return;
  // Script run by the calls below can delete either object. Both guards are made before the first
  // such call and are tested before the objects are touched again.
  DeleteGuard guard(this);
  DeleteGuard targetGuard(target);

  // A datablock lists its users, so the target leaves the old list before it enters the new one.
  // When both are the same datablock, the target is removed and added again and so stays listed
  // once. A source without a datablock leaves the target's as it is.
  if (vsxSceneObjectDatablock* config = mConfigDatablock) {
    if (vsxSceneObjectDatablock* old = target->mConfigDatablock)
      old->getUsers().removeObject(target);
    target->mConfigDatablock = config;
    config->getUsers().addObject(target);
  }

  target->mUseMouseEvents = mUseMouseEvents;
  target->mPaused = mPaused;
  target->mVisible = mVisible;
  target->mLifetime = mLifetime;
  // Derived from the lifetime and not copied, so the two fields agree: 5.0 gives an active
  // lifetime, 0 an inactive one.
  target->mLifetimeActive = mLifetime > 0.0f;

  // Target callbacks of the target's body may run script here.
  target->setPosition(getPosition());
  if (targetGuard.isNull() || guard.isNull())
    return;
  target->setSize(getSize());
  target->setRotation(getRotation());
  if (targetGuard.isNull() || guard.isNull())
    return;
  target->mPhysics.setAutoRotation(mPhysics.getAutoRotation());
  target->setFlip(mFlipX, mFlipY);

  target->mSortPoint = mSortPoint;
  target->mLayer = mLayer;
  // One bit per layer: layer 5 gives 1 << 5 = 32. The & 31 keeps the shift inside 32 bits, since a
  // wider shift is undefined. The group mask below is made the same way, and both must change
  // together with their number.
  target->mLayerMask = 1u << (mLayer & 31);
  target->mGraphGroup = mGraphGroup;
  target->mGroupMask = 1u << (mGraphGroup & 31);
  target->mMountRotation = mMountRotation;
  target->mAutoMountRotation = mAutoMountRotation;
  // A negative speed also counts as active; only exactly 0 switches the mount rotation off.
  target->mAutoMountRotationActive = mAutoMountRotation != 0.0f;

  target->setWorldLimit(mWorldLimitMode, mWorldLimitMin, mWorldLimitMax, mWorldLimitCallback);

  target->mCollisionActiveSend = mCollisionActiveSend;
  target->mCollisionActiveReceive = mCollisionActiveReceive;
  target->mCollisionPhysicsSend = mCollisionPhysicsSend;
  target->mCollisionPhysicsReceive = mCollisionPhysicsReceive;
  target->mCollisionGroupMask = mCollisionGroupMask;
  target->mCollisionLayerMask = mCollisionLayerMask;
  target->mCollisionCallback = mCollisionCallback;

  // This refers into the target itself, so it is valid only while the target lives.
  vsxPhysics& body = target->mPhysics;
  body.setCollisionPolyScale(mPhysics.getCollisionPolyScale());
  body.setCollisionCircleScale(mPhysics.getCollisionCircleScale());
  body.setCollisionMaxIterations(mPhysics.getCollisionMaxIterations());
  body.mCollisionDetectionMode = mPhysics.getCollisionDetectionMode();
  body.setCollisionResponseMode(mPhysics.getCollisionResponseMode());
  body.setCollisionCircleSuperscribed(mPhysics.getCollisionCircleSuperscribed());

  target->mBlendingEnabled = mBlendingEnabled;
  target->mSrcBlendFactor = mSrcBlendFactor;
  target->mDstBlendFactor = mDstBlendFactor;
  target->mBlendColor = mBlendColor;

  body.setConstantForce(mPhysics.getConstantForce(), mPhysics.getConstantForceGravitic());
  body.setForceScale(mPhysics.getForceScale());
  // The plain flag is read here because getImmovable, by its script help, also reports a body
  // without mass; a massless source would then mark its copy immovable for good.
  body.setImmovable(mPhysics.getImmovableFlag());
  body.setForwardMovementOnly(mPhysics.getForwardMovementOnly());
  // The automatic flag goes in before the mass and inertial moment, so the source's own numbers
  // are written after it.
  body.setAutoMassInertia(mPhysics.getAutoMassInertia());
  body.setMass(mPhysics.getMass());
  body.setInertialMoment(mPhysics.getInertialMoment());
  body.mDensity = mPhysics.getDensity();
  body.setFriction(mPhysics.getFriction());
  body.setRestitution(mPhysics.getRestitution());
  body.setDamping(mPhysics.getDamping());
  body.mMinLinearVelocity = mPhysics.getMinLinearVelocity();
  body.mMaxLinearVelocity = mPhysics.getMaxLinearVelocity();
  body.mMinAngularVelocity = mPhysics.getMinAngularVelocity();
  body.mMaxAngularVelocity = mPhysics.getMaxAngularVelocity();
  // Each velocity is copied with its active flag, straight into the fields, so the pair matches
  // the source's state.
  body.mLinearVelocity = mPhysics.getLinearVelocity();
  body.mLinearVelocityActive = mPhysics.getLinearVelocityActive();
  body.mAngularVelocity = mPhysics.getAngularVelocity();
  body.mAngularVelocityActive = mPhysics.getAngularVelocityActive();

  // Only the local offset of each point is handed over; the target makes its own nodes, and those
  // it already has are not cleared here.
  for (const LinkPoint& point : mLinkPoints)
    target->addMountNode(point.localOffset);

  target->mMountOffset = mMountOffset;
  target->mMountForce = mMountForce;
  target->mMountTrackRotation = mMountTrackRotation;
  target->mMountOwned = mMountOwned;
  target->mMountInheritAttributes = mMountInheritAttributes;

  target->assignDynamicFieldsFrom(this);

  // Instances are not shared: each is made anew from the template of the source's behavior. The
  // count is read again in each round because adding a behavior may run script that changes the
  // list.
  for (U32 i = 0; i < getBehaviorCount(); i++) {
    BehaviorInstance* behavior = getBehavior(S32(i));
    BehaviorTemplate* from = behavior ? behavior->getTemplate() : nullptr;
    BehaviorInstance* instance = from ? from->createInstance() : nullptr;
    if (!instance)
      continue;
    // The fields are set before the instance is added, so they are already there when addBehavior
    // runs.
    instance->assignDynamicFieldsFrom(behavior);
    // A refused instance has no owner, so it is deleted here.
    if (!target->addBehavior(instance))
      instance->deleteObject();
    if (targetGuard.isNull() || guard.isNull())
      return;
  }

  vsxSceneGraph* graph = getSceneGraph();
  // A target already in the source's scene is not added twice, and a source outside any scene
  // leaves the target where it is.
  if (graph && target->getSceneGraph() != graph) {
    graph->addToScene(target, false);
    if (targetGuard.isNull() || guard.isNull())
      return;
  }

  target->updateSpatialConfig(true);
  // This is a reference to the source's own points, not a copy, so the source must still exist
  // when they are handed over.
  const Vector<vsxVector>& polygon = mPhysics.getCollisionPolyLocal();
  target->setCollisionPolyCustom(polygon.size(), polygon.address());

  // Script hears of the target only once everything above is in place. A false result ends the
  // copy before the target is used again.
  if (!target->callScript("onAdd"))
    return;
  if (graph && !guard.isNull())
    target->callScript("onAddToScene", 1, graph->getIdString());
}

// ---- copies through the stream ---------------------------------------------------------------------------------

bool vsxSceneObject::clone(vsxSceneObject*& result, bool copyDynamicFields)
{
  // Cleared first, so each failing path leaves the caller with null. The copy is then created, put
  // in the scene, filled from a memory stream and registered last.
  result = nullptr;
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph) {
    Con::warnf("vsxSceneObject::clone() - Cannot Clone Object (%d); not in a scene!", S32(getId()));
    return false;
  }
  // Creating by the runtime class name gives a derived object a copy of its own class.
  vsxSceneObject* copy = dynamic_cast<vsxSceneObject*>(ConsoleObject::create(getClassName()));
  if (!copy) {
    Con::warnf("vsxSceneGraph::clone() - Could not create Classname '%s'.", getClassName());
    return false;
  }
  if (!copy->getSceneGraph())
    graph->addToScene(copy, true);

  vsxMemoryStream stream;
  if (!saveStream(stream, vsxNextSerialiseKey(), 1)) {
    Con::warnf("vsxSceneObject::clone() - Error saving Clone-stream!");
    delete copy;
    return false;
  }
  // Saving left the position at the end of the data; without the rewind the load would find
  // nothing to read.
  stream.setPosition(0);
  vsxLoadedObjects none;
  if (!copy->loadStream(stream, graph, none, true)) {
    Con::warnf("vsxSceneObject::clone() - Error loading Clone-stream!");
    delete copy;
    return false;
  }
  // Done before registration, so the copy's "onAdd" already sees these fields.
  if (copyDynamicFields)
    copy->assignFieldsFrom(this);
  // The copy's "onAdd" may delete it: the reference taken first clears itself then, and there is nothing to give.
  // A failed registration leaves the copy unregistered (which clears the reference too) for this code to delete.
  SimObjectPtr<vsxSceneObject> copyGuard(copy);
  if (!copy->registerObject()) {
    Con::warnf("vsxSceneGraph::clone() - Could not register object '%s'", getClassName());
    delete copy;
    return false;
  }
  result = copyGuard.getObject();
  return result != nullptr;
}

bool vsxSceneObject::copy(vsxSceneObject* source, bool copyDynamicFields)
{
  if (!source)
    return false;
  // The classes must be identical, not just related, because this object's loader has to read
  // exactly what the source's class writes.
  if (source->getClassRep() != getClassRep()) {
    Con::warnf("vsxSceneObject::copy() - Cannot Copy; Objects are not the same type! (%s)->(%s)",
               source->getClassName(), getClassName());
    return false;
  }
  vsxSceneGraph* graph = source->getSceneGraph();
  if (!graph) {
    Con::warnf("vsxSceneObject::copy() - Cannot Copy Source Object (%d); not in a scene!", S32(source->getId()));
    return false;
  }
  // Tested after the scene check, so an object outside a scene fails even when copied onto itself.
  if (source == this)
    return true;

  DeleteGuard guard(this);
  DeleteGuard sourceGuard(source);
  // The scene needs a guard too: leaving one scene or joining another may run script that deletes
  // it, and loadStream still uses it.
  vsxSceneGraph::DeleteGuard graphGuard(graph);
  if (vsxSceneGraph* current = getSceneGraph(); current && current != graph) {
    current->removeFromScene(this);
    if (guard.isNull() || sourceGuard.isNull() || graphGuard.isNull())
      return false;
  }
  if (getSceneGraph() != graph) {
    graph->addToScene(this, true);
    if (guard.isNull() || sourceGuard.isNull() || graphGuard.isNull())
      return false;
  }

  // A failure from here on does not undo the move: this object is already in the source's scene.
  vsxMemoryStream stream;
  if (!source->saveStream(stream, vsxNextSerialiseKey(), 1)) {
    Con::warnf("vsxSceneObject::copy() - Error saving Copy-stream!");
    return false;
  }
  stream.setPosition(0);
  vsxLoadedObjects none;
  if (!loadStream(stream, graph, none, true)) {
    Con::warnf("vsxSceneObject::copy() - Error loading Copy-stream!");
    return false;
  }
  if (guard.isNull() || sourceGuard.isNull())
    return false;
  if (copyDynamicFields) {
    assignFieldsFrom(source);
    if (guard.isNull() || sourceGuard.isNull())
      return false;
  }
  source->mPhysics.setSpatialChanged(true);
  return true;
}

vsxSceneObject* vsxSceneObject::cloneWithBehaviors()
{
  // Unlike clone, this needs no scene, since copyTo adds the copy to one only if the source has
  // it.
  vsxSceneObject* copy = dynamic_cast<vsxSceneObject*>(ConsoleObject::create(getClassName()));
  if (!copy) {
    Con::errorf("vsxSceneObject::cloneWithBehaviors - Unable to create cloned object.");
    return nullptr;
  }
  DeleteGuard guard(this);
  copy->assignFieldsFrom(this);
  // The copy is not registered yet, so a plain delete is enough when the source has vanished.
  if (guard.isNull()) {
    delete copy;
    return nullptr;
  }
  // The copy's "onAdd" may delete it (or this object): the reference taken first clears itself then.
  SimObjectPtr<vsxSceneObject> copyGuard(copy);
  if (!copy->registerObject()) {
    Con::warnf("vsxSceneObject::cloneWithBehaviors() - Unable to register cloned object.");
    delete copy;
    return nullptr;
  }
  // With the source gone, a surviving copy is returned without the copyTo state; a deleted copy
  // gives null.
  if (guard.isNull() || !copyGuard)
    return copyGuard.getObject();
  copyTo(copy);
  // Read through the reference again, because script run by copyTo may have deleted the copy.
  return copyGuard.getObject();
}

// ---- copies in files -------------------------------------------------------------------------------------------

bool vsxSceneObject::saveCopy(const char* path)
{
  if (!getSceneGraph()) {
    Con::warnf("vsxSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!");
    return false;
  }
  const std::string file = vsxExpandStreamPath(path);
  // Tested before anything is serialised, so an unwritable path costs no work.
  if (!vsxCanWriteStreamFile(file.c_str())) {
    Con::warnf("vsxSceneObject::saveCopy() - Could not open File '%s' for Copy.", file.c_str());
    return false;
  }
  // The stream is made in memory first: the file is only replaced once the whole copy is there.
  vsxMemoryStream stream;
  if (!saveStream(stream, vsxNextSerialiseKey(), 1)) {
    Con::warnf("vsxSceneObject::saveCopy() - Error Saving Copy!");
    return false;
  }
  // Tells the two failures apart for the warning: a file that never opened, or one that failed
  // while being written.
  bool opened = false;
  if (!vsxWriteStreamFile(file.c_str(), stream.getBytes(), opened)) {
    if (opened)
      Con::warnf("vsxSceneObject::saveCopy() - Error Saving Copy!");
    else
      Con::warnf("vsxSceneObject::saveCopy() - Could not open File '%s' for Copy.", file.c_str());
    return false;
  }
  return true;
}

bool vsxSceneObject::loadCopy(const char* path)
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph) {
    Con::warnf("vsxSceneObject::loadCopy() - Cannot Load a copy; not in a scene!");
    return false;
  }
  const std::string file = vsxExpandStreamPath(path);
  ResManager* resources = ResManager::get();
  // A missing resource manager and a missing file both end as a null stream and share one warning.
  Stream* stream = resources ? resources->openStream(file.c_str()) : nullptr;
  if (!stream) {
    Con::warnf("vsxSceneObject::loadCopy() - Could not Open File '%s' for Copy.", file.c_str());
    return false;
  }
  vsxLoadedObjects none;
  DeleteGuard guard(this);
  // Loads into this existing object, in the scene it is already in; no new object is made.
  const bool loaded = loadStream(*stream, graph, none, true);
  // The stream came from the resource manager and goes back to it on success and failure alike, so
  // this stands before the result is tested.
  resources->closeStream(stream);
  if (!loaded) {
    Con::warnf("vsxSceneObject::loadCopy() - Error Loading Copy!");
    return false;
  }
  // A load can succeed and still leave the object deleted by script, which counts as failure.
  return !guard.isNull();
}
