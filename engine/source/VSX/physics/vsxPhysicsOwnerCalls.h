// The few things a body asks of the scene object that owns it, kept in one place so that the body's code does
// not depend on the whole scene-object class.
#pragma once

#include "platform/types.h"

class SimObject;
class vsxSceneObject;
struct vsxCollisionStatus;

/// The owner when it is a scene object, else null.
vsxSceneObject* vsxPhysicsSceneOwner(SimObject* owner);
/// The owner's flip flags; false without a scene-object owner.
bool vsxPhysicsOwnerFlipX(const vsxSceneObject* owner);
bool vsxPhysicsOwnerFlipY(const vsxSceneObject* owner);
/// Triggers: collisions are detected but never resolved physically.
bool vsxPhysicsOwnerDetectionOnly(const vsxSceneObject* owner);
/// The hooks of the CUSTOM detection and response modes.
bool vsxPhysicsOwnerDetectCustom(vsxSceneObject* owner, F32 elapsed, vsxCollisionStatus& status);
void vsxPhysicsOwnerResolveCustom(vsxSceneObject* owner, vsxCollisionStatus& status);
/// Queues the owner for deletion (KILL response).
void vsxPhysicsOwnerSafeDelete(vsxSceneObject* owner);
