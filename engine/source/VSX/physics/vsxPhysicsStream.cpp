// The body's stream "2DPM": version 5 is written; versions 2, 3 and 4 are still read.
//
// Version 5, after the header: U32 point count n; F32 x 2 polygon scale; F32 circle scale; F32 x 2 constant
// force; F32 force scale; bool gravitic; bool physics suppress; F32 x 2 position; F32 x 2 size; F32 rotation;
// F32 auto rotation; bool position target active; F32 x 2 position target; bool x 3 its auto stop, callback and
// snap; F32 its margin; bool rotation target active; F32 rotation target; bool x 3; F32 margin; bool immovable;
// bool auto mass/inertia; F32 mass, inertial moment, density, friction, restitution; F32 x 2 linear velocity;
// F32 angular velocity (degrees per second); F32 minimum linear, minimum angular, maximum linear, maximum angular
// velocity; U32 collision max iterations, response mode, detection mode; bool circle superscribed; F32 x 2 per
// point of the local polygon; the body's name as a string.
//
// A stream is read whole before the body changes. The point count is checked (at most 64, and no more points
// than the stream still holds), so a broken stream leaves the body as it was.
#include "VSX/physics/vsxPhysicsStream.h"

#include "VSX/common/vsxStreamScheme.h"
#include "core/stream.h"

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'P', 'M');
constexpr S32 kCurrentVersion = 5;

struct Context
{
  vsxPhysicsStreamRecord* record;
};

using Reader = vsxStreamReader;
using Writer = vsxStreamWriter;

/// The polygon points and the name that end every version.
bool readPointsAndName(Reader& in, vsxPhysicsStreamRecord& r)
{
  if (!in.ok)
    return false;
  if (r.pointCount > vsxPhysics::MAX_POLYGON_POINTS) {
    Con::warnf("vsxPhysics::loadStream() - Cannot load a %u edged collision polygon.  Maximum is %u!", r.pointCount,
               vsxPhysics::MAX_POLYGON_POINTS);
    return false;
  }
  // Eight bytes a point and at least the name's length byte.
  if (!vsxStreamHasBytes(in.stream, U64(r.pointCount) * 8 + 1))
    return false;
  for (U32 i = 0; i < r.pointCount; i++)
    in(r.points[i]);
  return in.ok && vsxReadStreamString(in.stream, r.name);
}

void readTargets(Reader& in, vsxPhysicsStreamRecord& r)
{
  in(r.positionTargetActive);
  in(r.positionTarget);
  in(r.positionTargetAutoStop);
  in(r.positionTargetCallback);
  in(r.positionTargetSnap);
  in(r.positionTargetMargin);
  in(r.rotationTargetActive);
  in(r.rotationTarget);
  in(r.rotationTargetAutoStop);
  in(r.rotationTargetCallback);
  in(r.rotationTargetSnap);
  in(r.rotationTargetMargin);
}

/// Constant force to auto rotation: the same in every version.
void readPlacement(Reader& in, vsxPhysicsStreamRecord& r)
{
  in(r.constantForce);
  in(r.forceScale);
  in(r.gravitic);
  in(r.physicsSuppress);
  in(r.position);
  in(r.size);
  in(r.rotation);
  in(r.autoRotation);
}

void readVelocityLimits(Reader& in, vsxPhysicsStreamRecord& r)
{
  in(r.minLinearVelocity);
  in(r.minAngularVelocity);
  in(r.maxLinearVelocity);
  in(r.maxAngularVelocity);
}

bool load5(const vsxPhysics&, Stream& stream, Context& context)
{
  vsxPhysicsStreamRecord& r = *context.record;
  Reader in{stream};
  in(r.pointCount);
  in(r.polyScale);
  in(r.circleScale);
  readPlacement(in, r);
  readTargets(in, r);
  in(r.immovable);
  in(r.autoMassInertia);
  in(r.mass);
  in(r.inertialMoment);
  in(r.density);
  in(r.friction);
  in(r.restitution);
  in(r.linearVelocity);
  in(r.angularVelocity);
  readVelocityLimits(in, r);
  in(r.collisionMaxIterations);
  in(r.collisionResponseMode);
  in(r.collisionDetectionMode);
  in(r.circleSuperscribed);
  r.version = 5;
  return readPointsAndName(in, r);
}

bool load4(const vsxPhysics&, Stream& stream, Context& context)
{
  vsxPhysicsStreamRecord& r = *context.record;
  Reader in{stream};
  in(r.pointCount);
  in(r.polyScale);
  F32 circleScaleX = 0.0f, circleScaleY = 0.0f;
  in(circleScaleX);
  in(circleScaleY);
  r.circleScale = circleScaleX > circleScaleY ? circleScaleX : circleScaleY;
  readPlacement(in, r);
  readTargets(in, r);
  in(r.autoMassInertia);
  in(r.mass);
  in(r.inertialMoment);
  in(r.density);
  in(r.friction);
  in(r.restitution);
  F32 retired = 0.0f;
  in(retired);
  in(r.linearVelocity);
  in(r.angularVelocity);
  readVelocityLimits(in, r);
  in(r.collisionMaxIterations);
  in(r.collisionResponseMode);
  in(r.collisionDetectionMode);
  in(r.circleSuperscribed);
  r.version = 4;
  return readPointsAndName(in, r);
}

bool load3(const vsxPhysics&, Stream& stream, Context& context)
{
  vsxPhysicsStreamRecord& r = *context.record;
  Reader in{stream};
  in(r.pointCount);
  in(r.polyScale);
  readPlacement(in, r);
  in(r.autoMassInertia);
  in(r.mass);
  in(r.inertialMoment);
  in(r.density);
  in(r.friction);
  in(r.restitution);
  F32 retired = 0.0f;
  in(retired);
  in(r.linearVelocity);
  F32 radiansPerSecond = 0.0f;
  in(radiansPerSecond);
  r.angularVelocity = mRadToDeg(radiansPerSecond);
  readVelocityLimits(in, r);
  in(r.collisionResponseMode);
  r.version = 3;
  return readPointsAndName(in, r);
}

bool load2(const vsxPhysics&, Stream& stream, Context& context)
{
  vsxPhysicsStreamRecord& r = *context.record;
  Reader in{stream};
  in(r.pointCount);
  in(r.polyScale);
  readPlacement(in, r);
  in(r.density);
  in(r.friction);
  in(r.restitution);
  F32 retired = 0.0f;
  in(retired);
  in(r.linearVelocity);
  in(r.angularVelocity);
  readVelocityLimits(in, r);
  r.version = 2;
  return readPointsAndName(in, r);
}

bool save5(const vsxPhysics& body, Stream& stream, Context&)
{
  Writer out{stream};
  const Vector<vsxVector>& points = body.getCollisionPolyLocal();
  const U32 count = points.size() < vsxPhysics::MAX_POLYGON_POINTS ? points.size() : vsxPhysics::MAX_POLYGON_POINTS;
  out(count);
  out(body.getCollisionPolyScale());
  out(body.getCollisionCircleScale());
  out(body.getConstantForce());
  out(body.getForceScale());
  out(body.getConstantForceGravitic());
  out(body.getPhysicsSuppress());
  out(body.getPosition());
  out(body.getSize());
  out(body.getRotation());
  out(body.getAutoRotation());
  out(body.getPositionTargetActive());
  out(body.getPositionTarget());
  out(body.getPositionTargetAutoStop());
  out(body.getPositionTargetCallback());
  out(body.getPositionTargetSnap());
  out(body.getPositionTargetMargin());
  out(body.getRotationTargetActive());
  out(body.getRotationTarget());
  out(body.getRotationTargetAutoStop());
  out(body.getRotationTargetCallback());
  out(body.getRotationTargetSnap());
  out(body.getRotationTargetMargin());
  out(body.getImmovable());
  out(body.getAutoMassInertia());
  out(body.getMass());
  out(body.getInertialMoment());
  out(body.getDensity());
  out(body.getFriction());
  out(body.getRestitution());
  out(body.getLinearVelocity());
  out(body.getAngularVelocity());
  out(body.getMinLinearVelocity());
  out(body.getMinAngularVelocity());
  out(body.getMaxLinearVelocity());
  out(body.getMaxAngularVelocity());
  out(body.getCollisionMaxIterations());
  out(U32(body.getCollisionResponseMode()));
  out(U32(body.getCollisionDetectionMode()));
  out(body.getCollisionCircleSuperscribed());
  for (U32 i = 0; i < count; i++)
    out(points[i]);
  return out.ok && vsxWriteStreamString(stream, body.getName());
}

const vsxStreamVersion<const vsxPhysics, Context> kVersions[] = {
    {2, true, &load2, nullptr},
    {3, true, &load3, nullptr},
    {4, true, &load4, nullptr},
    {5, false, &load5, &save5},
};

} // namespace

bool vsxPhysics::saveStream(Stream& stream, U32 key, U32)
{
  if (key == mLastSaveKey)
    return true;
  mLastSaveKey = key;
  Context context{nullptr};
  return vsxSaveVersionedStream<const vsxPhysics>(*this, stream, "vsxPhysics", kSignature, kCurrentVersion,
                                                  kVersions, context);
}

bool vsxPhysics::readStream(Stream& stream, vsxPhysicsStreamRecord& record) const
{
  Context context{&record};
  return vsxLoadVersionedStream<const vsxPhysics>(*this, stream, "vsxPhysics", kSignature, kVersions, context);
}

bool vsxPhysics::loadStream(Stream& stream, U32, U32)
{
  vsxPhysicsStreamRecord record;
  if (!readStream(stream, record))
    return false;
  applyStream(record);
  return true;
}

void vsxPhysics::applyStream(const vsxPhysicsStreamRecord& r)
{
  const S32 v = r.version;
  // Targets take no part while the values go in: setPosition and setRotation would otherwise test them and could
  // raise a target callback in the middle of a load. Versions without targets keep the body's own.
  const bool hadPositionTarget = mPositionTargetActive;
  const bool hadRotationTarget = mRotationTargetActive;
  mPositionTargetActive = false;
  mRotationTargetActive = false;

  mLocalPolygon.setSize(r.pointCount);
  for (U32 i = 0; i < r.pointCount; i++)
    mLocalPolygon[i] = r.points[i];

  if (v >= 4) {
    if (v >= 5)
      setImmovable(r.immovable);
    setAutoMassInertia(r.autoMassInertia);
    setMass(r.mass);
    setInertialMoment(r.inertialMoment);
    setCollisionCircleSuperscribed(r.circleSuperscribed);
    setCollisionPolyScale(r.polyScale);
    setCollisionCircleScale(r.circleScale);
    setSize(r.size);
    setDensity(r.density);
    if (v >= 5)
      generateCollisionCircle();
    generateCollisionPoly();
    setCollisionMaxIterations(r.collisionMaxIterations);
    setCollisionDetection(S32(r.collisionDetectionMode));
    setCollisionResponse(S32(r.collisionResponseMode));
  } else {
    if (v == 3) {
      setAutoMassInertia(r.autoMassInertia);
      setMass(r.mass);
      setInertialMoment(r.inertialMoment);
    }
    setCollisionPolyScale(r.polyScale);
    setSize(r.size);
    setDensity(r.density);
    generateCollisionPoly();
    if (v == 3)
      setCollisionResponse(S32(r.collisionResponseMode));
  }
  // Interned as written, so that the name is saved again exactly as it was read.
  mName = StringTable::insert(r.name, true);
  setPhysicsSuppress(r.physicsSuppress);
  setLinearVelocity(r.linearVelocity);
  setAngularVelocity(r.angularVelocity);
  setMinLinearVelocity(r.minLinearVelocity);
  setMinAngularVelocity(r.minAngularVelocity);
  setMaxLinearVelocity(r.maxLinearVelocity);
  setMaxAngularVelocity(r.maxAngularVelocity);
  setConstantForce(r.constantForce, r.gravitic);
  setFriction(r.friction);
  setRestitution(r.restitution);
  setForceScale(r.forceScale);
  setPosition(r.position);
  setRotation(r.rotation);
  setAutoRotation(r.autoRotation);

  if (v >= 4) {
    if (r.positionTargetActive)
      setPositionTarget(r.positionTarget, r.positionTargetAutoStop, r.positionTargetCallback, r.positionTargetSnap,
                        r.positionTargetMargin);
    if (r.rotationTargetActive)
      setRotationTarget(r.rotationTarget, r.rotationTargetAutoStop, r.rotationTargetCallback, r.rotationTargetSnap,
                        r.rotationTargetMargin);
  } else {
    mPositionTargetActive = hadPositionTarget;
    mRotationTargetActive = hadRotationTarget;
  }
  setNetForce(vsxVector(0.0f, 0.0f));
  setNetAngularForce(0.0f);
}
