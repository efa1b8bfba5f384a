// The scene object's side of collision detection: which partners and bodies are tested, which collision is
// handled, the casts that look ahead without moving, and the script callback "onCollision".
//
// For now objects find no collisions; the collision machinery of the bodies fills these in.
#include "VSX/vsxSceneObject.h"

void vsxSceneObject::onCollision(vsxCollisionStatus*) {}

Vector<vsxPhysics*>& vsxSceneObject::getCollisionAreaPhysics(Vector<vsxPhysics*>&) { return mCollisionAreaPhysics; }

bool vsxSceneObject::checkCollisionSend(F32, vsxCollisionStatus& status, vsxDebugStats*)
{
  status.handled = false;
  status.solved = false;
  return false;
}

void vsxSceneObject::processCollisionStatus(vsxCollisionStatus&, vsxDebugStats*) {}

void vsxSceneObject::processAllCollisionStatus(Vector<vsxCollisionStatus>&, vsxDebugStats*) {}

bool vsxSceneObject::detectCustomCollision(F32, vsxCollisionStatus&) { return false; }

void vsxSceneObject::resolveCustomCollision(vsxCollisionStatus& status) { status.handled = true; }

void vsxSceneObject::onScriptCollision(vsxCollisionStatus&) {}

bool vsxSceneObject::castCollision(F32, vsxCollisionStatus&) { return false; }

bool vsxSceneObject::castCollisionList(F32) { return false; }
