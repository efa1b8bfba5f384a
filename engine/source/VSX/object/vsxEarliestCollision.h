// The earliest collision of a source with the bodies of its partners, as a moving object handles it.
#pragma once

#include "VSX/object/vsxSceneObject.h"

/// Whether a partner takes part in collisions as a receiver at all.
inline bool vsxCollisionReceives(const vsxSceneObject* partner)
{
  return partner->getCollisionActiveReceive() && !partner->getCollisionSuppress();
}

/// The earliest collision of the status's source (its source fields set, its source body's detection not custom)
/// with every body, within `area`, of every partner that receives collisions, in the order of the list; among equal
/// times the first. It is exactly the one the full tests keep when each pair is tested in turn with the earliest
/// so far as the limit (vsxPhysics::calculateCollision, nothing at or after the limit): every pair gets the checks
/// of calculateCollision and gives its warnings once, and contact points are worked out only for collisions that
/// can still be the earliest. A collision whose time is NaN is kept only when it is the first one found. True with
/// the collision in `earliest`; the status is left as scratch.
bool vsxFindEarliestCollision(F32 elapsed, vsxCollisionStatus& status, const Vector<vsxSceneObject*>& partners,
                              const RectF& area, vsxCollisionStatus& earliest);
