// What happens to two bodies once a collision between them has been chosen: overlapping bodies are pushed apart,
// a swept source is backed off to the point of contact, and the solved bodies change their velocities by their
// response modes. Also the contact history of a body and the status mirrored for the destination's callback.
#include "VSX/physics/vsxPhysics.h"

#include "console/console.h"
#include "platform/GLFunctionTable.h"
#include "platform/profiler.h"
#include "VSX/physics/vsxPhysicsOwnerCalls.h"

namespace {

constexpr F32 kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
constexpr F32 kDegreesPerRadian = 180.0f / 3.14159265358979323846f;

inline vsxVector unit(const vsxVector& v)
{
  vsxVector u = v;
  u.normaliseUnit();
  return u;
}

inline vsxVector rescaled(const vsxVector& v, F32 length)
{
  const F32 current = v.len();
  if (current == 0.0f)
    return vsxVector(0.0f, 0.0f);
  return v * (length / current);
}

inline vsxVector perp(const vsxVector& v) { return vsxVector(-v.y, v.x); }

/// Rigid-body impulse at contact k between source A and destination B.
void respondRigid(vsxCollisionStatus& status, U32 k, bool actOnSource, bool actOnDestination)
{
  status.handled = true;
  vsxPhysics& a = *status.sourcePhysics;
  vsxPhysics& b = *status.destinationPhysics;

  const vsxVector n = -status.normal; // from A toward B
  const vsxVector rA = status.sourceContacts[k] - a.getPosition();
  const vsxVector rB = status.destinationContacts[k] - b.getPosition();

  // Angular velocities in radians per second, counter-clockwise positive.
  const F32 wA = -a.getAngularVelocity() * kRadiansPerDegree;
  const F32 wB = -b.getAngularVelocity() * kRadiansPerDegree;
  const vsxVector vA = a.getLinearVelocity() - perp(rA) * wA;
  const vsxVector vB = b.getLinearVelocity() - perp(rB) * wB;
  const vsxVector vr = vB - vA;
  const F32 vn = vr.dot(n);
  if (vn > 0.0f)
    return; // separating

  const bool aFixed = a.getImmovable();
  const bool bFixed = b.getImmovable();
  const F32 invMassA = aFixed ? 0.0f : a.getInverseMass();
  const F32 invMassB = bFixed ? 0.0f : b.getInverseMass();
  const F32 invInertiaA = aFixed ? 0.0f : a.getInverseInertialMoment();
  const F32 invInertiaB = bFixed ? 0.0f : b.getInverseInertialMoment();

  const F32 rAn = rA.cross(n);
  const F32 rBn = rB.cross(n);
  const F32 denominator = invMassA + invMassB + invInertiaA * rAn * rAn + invInertiaB * rBn * rBn;
  // Neither body can take an impulse (both immovable, or nothing to turn): no change.
  if (!(denominator > 0.0f))
    return;
  const F32 j = vn / denominator;

  const vsxVector tangent = unit(vr - n * vn);
  const F32 e = a.getRestitution();
  const F32 mu = a.getFriction();
  const vsxVector impulse = n * (-(1.0f + e) * j) + tangent * (mu * j);

  if (actOnSource) {
    a.setLinearVelocity(a.getLinearVelocity() - impulse * invMassA);
    a.setAngularVelocity(-(wA + invInertiaA * rA.cross(impulse)) * kDegreesPerRadian);
  }
  if (actOnDestination) {
    b.setLinearVelocity(b.getLinearVelocity() + impulse * invMassB);
    b.setAngularVelocity(-(wB - invInertiaB * rB.cross(impulse)) * kDegreesPerRadian);
  }
}

/// BOUNCE and CLAMP on one body: u points out of the other body.
void respondReflect(vsxPhysics& body, const vsxVector& u, bool bounce)
{
  const vsxVector v = body.getLinearVelocity();
  const F32 c = u.dot(v);
  if (!(c < 0.0f))
    return;
  if (bounce)
    body.setLinearVelocity((v - u * (2.0f * c)) * body.getRestitution());
  else
    body.setLinearVelocity(v - u * c);
}

/// The response of one mode at contact k, acting on the sides asked for.
void respond(S32 mode, vsxCollisionStatus& status, U32 k, bool actOnSource, bool actOnDestination)
{
  switch (mode) {
  case VSX_RESPONSE_RIGID:
    respondRigid(status, k, actOnSource, actOnDestination);
    return;
  case VSX_RESPONSE_BOUNCE:
  case VSX_RESPONSE_CLAMP: {
    const bool bounce = mode == VSX_RESPONSE_BOUNCE;
    const vsxVector u = unit(status.normal);
    if (actOnSource)
      respondReflect(*status.sourcePhysics, u, bounce);
    if (actOnDestination)
      respondReflect(*status.destinationPhysics, -u, bounce);
    break;
  }
  case VSX_RESPONSE_STICKY:
    if (actOnSource)
      status.sourcePhysics->setAtRest();
    if (actOnDestination)
      status.destinationPhysics->setAtRest();
    break;
  case VSX_RESPONSE_KILL:
    if (actOnSource)
      vsxPhysicsOwnerSafeDelete(status.sourceObject);
    if (actOnDestination)
      vsxPhysicsOwnerSafeDelete(status.destinationObject);
    break;
  case VSX_RESPONSE_CUSTOM:
    if (actOnSource)
      vsxPhysicsOwnerResolveCustom(status.sourceObject, status);
    if (actOnDestination)
      vsxPhysicsOwnerResolveCustom(status.destinationObject, status);
    break;
  default:
    return; // no response (the world-limit walls have none)
  }
  status.handled = true;
}

} // namespace

void vsxPhysics::resolveCollision(vsxCollisionStatus& status)
{
  if (!status.solved || !status.sourcePhysics || !status.destinationPhysics)
    return;
  vsxPhysics& source = *status.sourcePhysics;
  if (status.sourceSolve) {
    source.setPositionTargetOff();
    source.setRotationTargetOff();
  }
  if (source.mContactHistoryEnabled && Con::getBoolVariable("$pref::VSX::contactHistorySolvedOnly", true))
    source.addContactHistory(status);

  if (status.overlap) {
    if (vsxPhysicsOwnerDetectionOnly(status.sourceObject))
      return;
    resolveOverlap(status);
  } else if (status.collisionTime > 0.0f) {
    // Back the source off to just before the point of contact.
    const vsxVector displacement = source.getLinearVelocity() * status.collisionTime;
    const vsxVector back = rescaled(displacement, 0.002f);
    source.setPosition(source.getPosition() + displacement - back);
  }
  resolveForwardCollision(status);
}

void vsxPhysics::resolveOverlap(vsxCollisionStatus& status)
{
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_resolveOverlap);
  vsxVector separation = status.destinationContacts[0] - status.sourceContacts[0];
  vsxVector push;
  if (mIsZero(separation.len())) {
    // The contacts coincide: the normal gives the direction, and the push is the margin alone.
    push = unit(status.normal) * 0.01f;
  } else {
    push = separation + rescaled(separation, 0.01f);
  }
  if (status.sourceSolve && status.sourcePhysics)
    status.sourcePhysics->setPosition(status.sourcePhysics->getPosition() + push);
  status.handled = true;
}

void vsxPhysics::resolveForwardCollision(vsxCollisionStatus& status)
{
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_resolveForwardCollision);
  if (status.contactCount == 2) {
    status.sourceContacts[0] = (status.sourceContacts[0] + status.sourceContacts[1]) * 0.5f;
    status.destinationContacts[0] = (status.destinationContacts[0] + status.destinationContacts[1]) * 0.5f;
    status.contactCount = 1;
  }
  if (status.collisionTime < 0.0f)
    status.collisionTime = 0.0f;
  if (!status.sourceSolve && !status.destinationSolve)
    return;
  if (!status.sourcePhysics || !status.destinationPhysics)
    return;

  const S32 sourceMode = status.sourcePhysics->mCollisionResponseMode;
  const S32 destinationMode = status.destinationPhysics->mCollisionResponseMode;
  const U32 contacts = status.contactCount < 2 ? status.contactCount : 2;
  if (sourceMode == destinationMode || !(status.sourceSolve && status.destinationSolve)) {
    const S32 mode = status.sourceSolve ? sourceMode : destinationMode;
    for (U32 k = 0; k < contacts; k++)
      respond(mode, status, k, status.sourceSolve, status.destinationSolve);
  } else {
    for (U32 k = 0; k < contacts; k++) {
      respond(sourceMode, status, k, true, false);
      respond(destinationMode, status, k, false, true);
    }
  }
}

void vsxPhysics::mirrorCollisionStatus(const vsxCollisionStatus& status, vsxCollisionStatus& out)
{
  out.handled = false;
  out.overlap = false;
  out.sourceSolve = false;
  out.destinationSolve = false;
  out.solved = status.solved;
  out.sourceObject = status.destinationObject;
  out.destinationObject = status.sourceObject;
  out.sourcePhysics = status.destinationPhysics;
  out.destinationPhysics = status.sourcePhysics;
  out.sourceId = status.destinationId;
  out.destinationId = status.sourceId;
  out.normal = status.normal;
  out.timeFraction = status.timeFraction;
  out.collisionTime = status.collisionTime;
  out.elapsed = status.elapsed;
  out.contactCount = status.contactCount;
  for (U32 k = 0; k < 2; k++) {
    out.sourceContacts[k] = status.destinationContacts[k];
    out.destinationContacts[k] = status.sourceContacts[k];
  }
}

// ---- contact history -----------------------------------------------------------------------------------------

void vsxPhysics::addContactHistory(const vsxCollisionStatus& status)
{
  if (!mContactHistoryEnabled)
    return;
  // A limit below one still keeps the latest record.
  S32 limit = Con::getIntVariable("$pref::VSX::contactHistoryMax", 1);
  if (limit < 1)
    limit = 1;
  while (mContactHistory.size() >= U32(limit))
    mContactHistory.pop_front();
  mContactHistory.push_back(status);
  // The record outlives the collision: it keeps the geometry only, never references to objects that may go.
  vsxCollisionStatus& kept = mContactHistory.last();
  kept.sourceObject = kept.destinationObject = nullptr;
  kept.sourcePhysics = kept.destinationPhysics = nullptr;
}

void vsxPhysics::renderContactHistory() const
{
  if (mContactHistory.empty())
    return;
  F32 arrow = Con::getFloatVariable("$pref::VSX::contactHistoryArrowLength", 5.0f);
  if (!(arrow >= 1.0f))
    arrow = 1.0f;
  const F32 head = 0.3f * arrow;
  const F32 size = 0.1f * arrow > 1.0f ? 0.1f * arrow : 1.0f;
  // The two strokes of an arrow head: -head × normal turned by -30 and +30 degrees.
  const F32 c30 = mCos(30.0f * kRadiansPerDegree);
  const F32 s30 = mSin(30.0f * kRadiansPerDegree);

  glBegin(GL_LINES);
  for (const vsxCollisionStatus& record : mContactHistory) {
    if (record.overlap)
      glColor3f(255.0f, 0.0f, 0.0f);
    else
      glColor3f(0.0f, 255.0f, 0.0f);
    const U32 contacts = record.contactCount < 2 ? record.contactCount : 2;
    for (U32 k = 0; k < contacts; k++) {
      const vsxVector& p = record.sourceContacts[k];
      const vsxVector tip = p + record.normal * arrow;
      glVertex2f(p.x, p.y);
      glVertex2f(tip.x, tip.y);
      const vsxVector back = record.normal * -head;
      const vsxVector left(back.x * c30 + back.y * s30, -back.x * s30 + back.y * c30);
      const vsxVector right(back.x * c30 - back.y * s30, back.x * s30 + back.y * c30);
      glVertex2f(tip.x, tip.y);
      glVertex2f(tip.x + left.x, tip.y + left.y);
      glVertex2f(tip.x, tip.y);
      glVertex2f(tip.x + right.x, tip.y + right.y);
      // A square around the source contact.
      glVertex2f(p.x - size, p.y - size);
      glVertex2f(p.x + size, p.y - size);
      glVertex2f(p.x + size, p.y - size);
      glVertex2f(p.x + size, p.y + size);
      glVertex2f(p.x + size, p.y + size);
      glVertex2f(p.x - size, p.y + size);
      glVertex2f(p.x - size, p.y + size);
      glVertex2f(p.x - size, p.y - size);
      // An X over the destination contact.
      const vsxVector& d = record.destinationContacts[k];
      glVertex2f(d.x - size, d.y - size);
      glVertex2f(d.x + size, d.y + size);
      glVertex2f(d.x - size, d.y + size);
      glVertex2f(d.x + size, d.y - size);
    }
  }
  glEnd();
}
