#include "VSX/vsxPhysicsOwnerCalls.h"

#include "VSX/vsxCollisionStatus.h"

// Until the scene object joins the build, a body has no scene-object owner.

vsxSceneObject* vsxPhysicsSceneOwner(SimObject*) { return nullptr; }
bool vsxPhysicsOwnerFlipX(const vsxSceneObject*) { return false; }
bool vsxPhysicsOwnerFlipY(const vsxSceneObject*) { return false; }
bool vsxPhysicsOwnerDetectionOnly(const vsxSceneObject*) { return false; }
bool vsxPhysicsOwnerDetectCustom(vsxSceneObject*, F32, vsxCollisionStatus&) { return false; }
void vsxPhysicsOwnerResolveCustom(vsxSceneObject*, vsxCollisionStatus& status) { status.handled = true; }
void vsxPhysicsOwnerSafeDelete(vsxSceneObject*) {}
