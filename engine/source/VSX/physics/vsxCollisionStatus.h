// The record of one collision between a source body and a destination body, from detection through the response
// to the script callback. Plain data: collision lists and contact histories copy it freely.
#pragma once

#include "VSX/common/vsxVector.h"

class vsxSceneObject;
class vsxPhysics;

struct vsxCollisionStatus
{
  /// A response was applied to the collision.
  bool handled;
  /// A collision was found.
  bool solved;
  /// The shapes already overlap at the start of the step.
  bool overlap;
  /// The response acts on the source / on the destination (set by whoever hands the status on).
  bool sourceSolve;
  bool destinationSolve;

  vsxSceneObject* sourceObject;
  vsxSceneObject* destinationObject;
  vsxPhysics* sourcePhysics;
  vsxPhysics* destinationPhysics;
  /// The ids of the two objects when the status was made: a script callback may delete an object, and its id
  /// still names it (and tells whether it is still there) afterwards.
  U32 sourceId;
  U32 destinationId;

  /// Unit vector from the destination toward the source.
  vsxVector normal;
  /// Collision time as a fraction of the step (0 for an overlap).
  F32 timeFraction;
  /// Collision time in seconds; for an overlap a depth value (circle/circle: the positive penetration depth;
  /// circle/polygon: minus the distance between the contacts; polygon/polygon: minus the smallest penetration).
  F32 collisionTime;
  /// The step's elapsed time.
  F32 elapsed;

  /// 0, 1 or 2.
  U32 contactCount;
  vsxVector sourceContacts[2];
  vsxVector destinationContacts[2];

  vsxCollisionStatus() { reset(); }

  /// Clears every flag, reference and value.
  void reset()
  {
    handled = solved = overlap = sourceSolve = destinationSolve = false;
    sourceObject = destinationObject = nullptr;
    sourcePhysics = destinationPhysics = nullptr;
    sourceId = destinationId = 0;
    normal.set(0.0f, 0.0f);
    timeFraction = collisionTime = elapsed = 0.0f;
    contactCount = 0;
    for (U32 i = 0; i < 2; i++) {
      sourceContacts[i].set(0.0f, 0.0f);
      destinationContacts[i].set(0.0f, 0.0f);
    }
  }
};
