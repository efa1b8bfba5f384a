// What one body stream "2DPM" holds once read and before it is applied to a body (vsxPhysics::readStream and
// vsxPhysics::applyStream). Owners that embed the body's stream in their own read all of it first, so that a
// stream that breaks off changes nothing.
#pragma once

#include "VSX/physics/vsxPhysics.h"
#include "VSX/common/vsxVector.h"

struct vsxPhysicsStreamRecord
{
  S32 version = 0;

  U32 pointCount = 0;
  vsxVector points[vsxPhysics::MAX_POLYGON_POINTS];
  vsxVector polyScale;
  F32 circleScale = 1.0f;
  vsxVector constantForce;
  F32 forceScale = 1.0f;
  bool gravitic = false;
  bool physicsSuppress = false;
  vsxVector position;
  vsxVector size;
  F32 rotation = 0.0f;
  F32 autoRotation = 0.0f;

  bool positionTargetActive = false;
  vsxVector positionTarget;
  bool positionTargetAutoStop = false;
  bool positionTargetCallback = false;
  bool positionTargetSnap = false;
  F32 positionTargetMargin = 0.0f;
  bool rotationTargetActive = false;
  F32 rotationTarget = 0.0f;
  bool rotationTargetAutoStop = false;
  bool rotationTargetCallback = false;
  bool rotationTargetSnap = false;
  F32 rotationTargetMargin = 0.0f;

  bool immovable = false;
  bool autoMassInertia = false;
  F32 mass = 0.0f;
  F32 inertialMoment = 0.0f;
  F32 density = 0.0f;
  F32 friction = 0.0f;
  F32 restitution = 0.0f;

  vsxVector linearVelocity;
  F32 angularVelocity = 0.0f; ///< degrees per second (version 3 streams are converted on reading)
  F32 minLinearVelocity = 0.0f;
  F32 minAngularVelocity = 0.0f;
  F32 maxLinearVelocity = 0.0f;
  F32 maxAngularVelocity = 0.0f;
  U32 collisionMaxIterations = 0;
  U32 collisionResponseMode = 0;
  U32 collisionDetectionMode = 0;
  bool circleSuperscribed = false;

  char name[256] = {0};
};
