/*
 * Forwards a body's queries and requests to its owning scene object, accepting a null owner
 * throughout.
 */
#include "VSX/physics/vsxPhysicsOwnerCalls.h"

#include "VSX/physics/vsxCollisionStatus.h"
#include "VSX/object/vsxSceneObject.h"

vsxSceneObject* vsxPhysicsSceneOwner(SimObject* owner) { return dynamic_cast<vsxSceneObject*>(owner); }

bool vsxPhysicsOwnerFlipX(const vsxSceneObject* owner) { return owner && owner->getFlipX(); }

bool vsxPhysicsOwnerFlipY(const vsxSceneObject* owner) { return owner && owner->getFlipY(); }

bool vsxPhysicsOwnerDetectionOnly(const vsxSceneObject* owner) { return owner && owner->getIsDetectionOnly(); }

bool vsxPhysicsOwnerDetectCustom(vsxSceneObject* owner, F32 elapsed, vsxCollisionStatus& status)
{
  // A null owner short-circuits to false and leaves status untouched.
  return owner && owner->detectCustomCollision(elapsed, status);
}

void vsxPhysicsOwnerResolveCustom(vsxSceneObject* owner, vsxCollisionStatus& status)
{
  // With no owner there is no hook to run, so status is marked handled here; otherwise that flag
  // is left to the hook.
  if (owner)
    owner->resolveCustomCollision(status);
  else
    status.handled = true;
}

void vsxPhysicsOwnerSafeDelete(vsxSceneObject* owner)
{
  if (owner)
    owner->safeDelete();
}
