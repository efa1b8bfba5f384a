// The body: construction, setters with their limits, mass properties, forces, damping, integration, targets and
// the tick bookkeeping that drawing interpolates between.
#include "VSX/physics/vsxPhysics.h"

#include "console/console.h"
#include "console/simBase.h"
#include "platform/profiler.h"
#include "VSX/physics/vsxPhysicsOwnerCalls.h"

#include <cmath>

namespace {

/// The stream signature "2DPM" from its four bytes.
constexpr U32 kPhysicsSignature = U32('2') | (U32('D') << 8) | (U32('P') << 16) | (U32('M') << 24);

/// The velocity v scaled to the given length (zero stays zero).
vsxVector rescaled(const vsxVector& v, F32 length)
{
  const F32 current = v.len();
  // An exact zero has no direction to keep, and dividing by it would give NaN or infinity.
  if (current == 0.0f)
    return vsxVector(0.0f, 0.0f);
  return v * (length / current);
}

/// A script may delete the owner from inside a target callback; this keeps a self-clearing reference to it while
/// a callback can run, so the caller can tell whether it (and the embedded body) is still there.
class OwnerGuard
{
public:
  // With needed false no reference is kept and alive() answers true, so a body without a pending
  // callback skips the tracking.
  OwnerGuard(SimObject* owner, bool needed) : mHadOwner(needed && owner != nullptr)
  {
    if (mHadOwner)
      mOwner = owner;
  }
  /// False when the owner was deleted since the guard was made.
  bool alive() const { return !mHadOwner || !mOwner.isNull(); }

private:
  bool mHadOwner;
  SimObjectPtr<SimObject> mOwner;
};

/// Whether a script callback may be raised on the owner: it exists and is registered.
bool ownerTakesCallbacks(SimObject* owner)
{
  return owner && owner->isProperlyAdded() && !owner->isRemoved();
}

} // namespace

vsxPhysics::vsxPhysics()
    : mInitialised(false), mSpatialChanged(true), mOwner(nullptr), mSceneOwner(nullptr),
      mName(nullptr), mCollisionMaxIterations(3), mCollisionDetectionMode(VSX_DETECTION_POLYGON),
      mCollisionResponseMode(VSX_RESPONSE_CLAMP), mCollisionCircleSuperscribed(true), mCollisionCircleScale(1.0f),
      mCollisionPolyScale(1.0f, 1.0f), mCollisionCircleRadius(0.0f), mPhysicsSuppress(false),
      mConstantForceActive(false), mConstantForceGravitic(false), mForwardMovementOnly(false), mRotation(0.0f),
      mAutoRotation(0.0f), mAutoRotationActive(false), mDensity(0.01f), mMass(1.0f), mInverseMass(1.0f),
      mInertialMoment(16.6f), mInverseInertialMoment(1.0f / 16.6f), mFriction(0.3f), mRestitution(1.0f),
      mForceScale(1.0f), mDamping(0.0f), mDampingActive(false), mAutoMassInertia(true), mImmovable(false),
      mLinearVelocityActive(false), mAngularVelocity(0.0f), mAngularVelocityActive(false), mMinLinearVelocity(0.0f),
      mMaxLinearVelocity(10000.0f), mMinAngularVelocity(0.0f), mMaxAngularVelocity(10000.0f),
      mNetForceActive(false), mNetAngularForce(0.0f), mNetAngularForceActive(false), mTickStartRotation(0.0f),
      mTickEndRotation(0.0f), mRenderRotation(0.0f), mRenderMatrixRotation(0.0f), mPositionTargetActive(false), mPositionTargetAutoStop(true),
      mPositionTargetCallback(false), mPositionTargetSnap(true), mPositionTargetMargin(0.1f),
      mRotationTargetActive(false), mRotationTarget(0.0f), mRotationTargetAutoStop(true),
      mRotationTargetCallback(false), mRotationTargetSnap(true), mRotationTargetMargin(0.1f),
      mPositionTargetGuard(false), mRotationTargetGuard(false), mContactHistoryEnabled(false), mLastSaveKey(1),
      mSignature(kPhysicsSignature)
{
  // Runs after the initialisers because it builds the collision circle and polygon from the
  // members set above.
  setSize(vsxVector(10.0f, 10.0f));
}

vsxPhysics::~vsxPhysics() = default;

// Puts the body back to its defaults for a given owner. The order matters: targets go off before
// the position and rotation are set, so no target check or callback can fire, and the speed limits
// are reset before the velocities that are clamped by them.
void vsxPhysics::initialise(SimObject* owner, const char* name)
{
  mOwner = owner;
  mSceneOwner = vsxPhysicsSceneOwner(owner);
  mName = StringTable::insert(name ? name : "");
  setPhysicsSuppress(false);
  mPositionTargetActive = false;
  mRotationTargetActive = false;
  mMinLinearVelocity = 0.0f;
  mMinAngularVelocity = 0.0f;
  mMaxLinearVelocity = 10000.0f;
  mMaxAngularVelocity = 10000.0f;
  setLinearVelocity(vsxVector(0.0f, 0.0f));
  setAngularVelocity(0.0f);
  setNetForce(vsxVector(0.0f, 0.0f));
  setNetAngularForce(0.0f);
  setFriction(0.3f);
  setRestitution(1.0f);
  setForceScale(1.0f);
  setDamping(0.0f);
  setPosition(vsxVector(0.0f, 0.0f));
  setAutoRotation(0.0f);
  setRotation(0.0f);
  // Taken after position and rotation are set, so drawing does not glide in from the old place.
  resetTickPosition();
  resetTickRotation();
  setConstantForce(vsxVector(0.0f, 0.0f), false);
  setCollisionPolyPrimitive(4);
  mInitialised = true;
}

// ---- spatial state -------------------------------------------------------------------------------------------

void vsxPhysics::setPosition(const vsxVector& position)
{
  mPosition = position;
  mSpatialChanged = true;
  // An elapsed time of zero tests the new position only, without moving. The guard is up while
  // checkPositionTarget itself calls this method, which stops the recursion. A reached target can
  // run a script that deletes the owner, so callers must be ready for that.
  if (mPositionTargetActive && !mPositionTargetGuard)
    checkPositionTarget(0.0f);
}

void vsxPhysics::setRotation(F32 degrees)
{
  // The remainder keeps the sign of the angle: 450 becomes 90 and -450 becomes -90. Readers of
  // mRotation must therefore expect negative values.
  mRotation = mFmod(degrees, 360.0f);
  updateRotationMatrix(mRotation);
  mSpatialChanged = true;
  if (mRotationTargetActive && !mRotationTargetGuard)
    checkRotationTarget(0.0f, 0.0f);
}

void vsxPhysics::updateRotationMatrix(F32 degrees)
{
  // An angle close to zero gets the exact identity, free of rounding from sine and cosine.
  if (mIsZero(degrees)) {
    vsxRotationMatrix::identity(mRotationMatrix);
    vsxRotationMatrix::identity(mInverseRotationMatrix);
  } else {
    // The matrix is given a non-negative angle, so -90 is passed as 270.
    if (degrees < 0.0f)
      degrees += 360.0f;
    mRotationMatrix.setAngle(degrees);
    // The inverse of a pure rotation is its transpose, so no second angle has to be evaluated.
    mInverseRotationMatrix = mRotationMatrix.transpose();
  }
  // The world extents depend on the rotation, so they are refreshed with each rebuild of the
  // matrices.
  updatePolygonWorldHalfExtents();
}

void vsxPhysics::setSize(const vsxVector& size)
{
  // A zero or negative side becomes 0.0002, so the half size stays at 0.0001 or more and the shape
  // never collapses or flips.
  mSize.x = (mIsZero(size.x) || size.x < 0.0f) ? 0.0002f : size.x;
  mSize.y = (mIsZero(size.y) || size.y < 0.0f) ? 0.0002f : size.y;
  mHalfSize = mSize * 0.5f;
  mSpatialChanged = true;
  // Circle and polygon are derived from the size and must be rebuilt whenever it changes.
  generateCollisionCircle();
  generateCollisionPoly();
}

// ---- motion --------------------------------------------------------------------------------------------------

void vsxPhysics::setLinearVelocity(const vsxVector& velocity)
{
  vsxVector v = velocity;
  const F32 speed = v.len();
  if (speed > mMaxLinearVelocity)
    v = rescaled(v, mMaxLinearVelocity);
  else if (speed < mMinLinearVelocity)
    v.set(0.0f, 0.0f);
  // Judged after the limits, so the flag and the stored vector agree: an inactive velocity is
  // exactly zero.
  mLinearVelocityActive = v.len() > POINT_EPSILON;
  if (!mLinearVelocityActive)
    v.set(0.0f, 0.0f);
  mLinearVelocity = v;
}

void vsxPhysics::setAngularVelocity(F32 degreesPerSecond)
{
  F32 w = degreesPerSecond;
  // The limits apply to the size of the rate and the sign is put back: with a maximum of 90, -200
  // becomes -90.
  if (mFabs(w) > mMaxAngularVelocity)
    w = w < 0.0f ? -mMaxAngularVelocity : mMaxAngularVelocity;
  else if (mFabs(w) < mMinAngularVelocity)
    w = 0.0f;
  mAngularVelocity = w;
  mAngularVelocityActive = !mIsZero(w);
}

void vsxPhysics::setMinLinearVelocity(F32 speed)
{
  // The minimum is capped at the current maximum, so raise the maximum first when raising both.
  // The present velocity is left alone until it is next set.
  mMinLinearVelocity = speed < mMaxLinearVelocity ? speed : mMaxLinearVelocity;
}

void vsxPhysics::setMaxLinearVelocity(F32 speed) { mMaxLinearVelocity = speed > 0.0f ? speed : 0.0f; }

void vsxPhysics::setMinAngularVelocity(F32 speed)
{
  mMinAngularVelocity = speed < mMaxAngularVelocity ? speed : mMaxAngularVelocity;
}

void vsxPhysics::setMaxAngularVelocity(F32 speed) { mMaxAngularVelocity = speed > 0.0f ? speed : 0.0f; }

void vsxPhysics::setNetForce(const vsxVector& force)
{
  // A force too short to count is stored as exact zero, which lets updateNetVelocity leave early
  // on the flags alone.
  mNetForceActive = force.len() > POINT_EPSILON;
  if (mNetForceActive)
    mNetForce = force;
  else
    mNetForce.set(0.0f, 0.0f);
}

void vsxPhysics::setNetAngularForce(F32 force)
{
  mNetAngularForceActive = !mIsZero(force);
  mNetAngularForce = mNetAngularForceActive ? force : 0.0f;
}

void vsxPhysics::setConstantForce(const vsxVector& force, bool gravitic)
{
  mConstantForce = force;
  mConstantForceGravitic = gravitic;
  // Here the squared length is compared, unlike in setNetForce, and the force is stored as given
  // even when it is not active.
  mConstantForceActive = force.lenSquared() >= POINT_EPSILON;
}

void vsxPhysics::setDamping(F32 damping)
{
  mDamping = damping;
  mDampingActive = !mIsZero(damping);
}

void vsxPhysics::setAutoRotation(F32 degreesPerSecond)
{
  mAutoRotation = degreesPerSecond;
  mAutoRotationActive = !mIsZero(degreesPerSecond);
}

// Stops linear and angular motion and drops the forces gathered for this tick. The velocities are
// written directly, past the limits. Auto rotation and the constant force stay as they are.
void vsxPhysics::setAtRest()
{
  mLinearVelocity.set(0.0f, 0.0f);
  mLinearVelocityActive = false;
  mAngularVelocity = 0.0f;
  mAngularVelocityActive = false;
  setNetForce(vsxVector(0.0f, 0.0f));
  setNetAngularForce(0.0f);
}

void vsxPhysics::applyForce(const vsxVector& force)
{
  if (getImmovable())
    return;
  // Forces add up here until updateNetVelocity turns the sum into velocity and clears it.
  setNetForce(mNetForce + force * mForceScale);
}

void vsxPhysics::applyImpulse(const vsxVector& impulse)
{
  if (getImmovable())
    return;
  // Takes effect at once as a change of velocity, scaled by the force scale and not by the mass.
  setLinearVelocity(mLinearVelocity + impulse * mForceScale);
}

// ---- material ------------------------------------------------------------------------------------------------

void vsxPhysics::setDensity(F32 density)
{
  mDensity = density;
  updateMassInertia();
}

void vsxPhysics::setMass(F32 mass)
{
  // A negative or non-finite mass would turn every impulse and force into nonsense; the body keeps its mass.
  if (!(mass >= 0.0f) || !std::isfinite(mass))
    return;
  mMass = mass;
  // Zero mass gets a zero inverse, so forces divided by mass have no effect, and getImmovable then
  // counts the body as immovable.
  mInverseMass = mIsZero(mass) ? 0.0f : 1.0f / mass;
}

void vsxPhysics::setInertialMoment(F32 inertia)
{
  // The negated comparison also rejects NaN, which fails every comparison; the old moment is kept.
  if (!(inertia >= 0.0f) || !std::isfinite(inertia))
    return;
  mInertialMoment = inertia;
  mInverseInertialMoment = mIsZero(inertia) ? 0.0f : 1.0f / inertia;
}

void vsxPhysics::setImmovable(bool immovable)
{
  mImmovable = immovable;
  if (immovable)
    setAtRest();
}

bool vsxPhysics::getImmovable() const { return mImmovable || mIsZero(mMass); }

void vsxPhysics::setPhysicsSuppress(bool suppress)
{
  mPhysicsSuppress = suppress;
  if (suppress)
    setAtRest();
}

// Derives mass and moment from density and the scaled polygon. For a square with corners at ±5 and
// density 0.01, each edge gives c = 50, so areaSum is 200 and the mass is 0.01 * 0.5 * 200 = 1.
// Each edge weight is 50 * (0 + 50 + 50) = 5000, so the moment is 1 / 6 * 20000 / 200, about
// 16.67.
void vsxPhysics::updateMassInertia()
{
  // With the automatic mode off, the values given to setMass and setInertialMoment stand.
  if (!mAutoMassInertia)
    return;

  const U32 n = mScaledPolygon.size();
  // Without density or points the mass is zero, which makes the body immovable through
  // getImmovable.
  if (!(mDensity > 0.0f) || n == 0) {
    setMass(0.0f);
    setInertialMoment(0.0f);
    return;
  }

  // Twice the signed area of the triangle (centre, previous point, point), per edge.
  F32 areaSum = 0.0f;
  F32 weightedSum = 0.0f;
  for (U32 i = 0; i < n; i++) {
    const vsxVector& p = mScaledPolygon[i];
    const vsxVector& prev = mScaledPolygon[i == 0 ? n - 1 : i - 1];
    // The absolute value makes the result independent of the winding of the points.
    const F32 c = mFabs(p.y * prev.x - p.x * prev.y);
    areaSum += c;
    weightedSum += c * (p.dot(prev) + p.dot(p) + prev.dot(prev));
  }

  F32 mass;
  // One or two points enclose no area, so the mass comes from a fixed area of 5 instead.
  if (n <= 2)
    mass = 5.0f * mDensity;
  else
    mass = mDensity * 0.5f * areaSum;
  // Stored before the moment is worked out, because the moment below reads mMass, which setMass
  // leaves unchanged if it refuses the value.
  setMass(mass);

  // A polygon of no area (a line through the centre, collinear points) has no defined moment from the area
  // weights; it gets none instead of NaN.
  F32 inertia = 0.0f;
  if (n > 1 && areaSum != 0.0f)
    inertia = (mMass / 6.0f) * weightedSum / areaSum;
  setInertialMoment(inertia);
}

// ---- targets -------------------------------------------------------------------------------------------------

void vsxPhysics::setPositionTarget(const vsxVector& target, bool autoStop, bool callback, bool snap, F32 margin)
{
  // Only arms the target. Nothing is tested until the next setPosition or the next step in
  // updateSpatials.
  mPositionTargetActive = true;
  mPositionTarget = target;
  mPositionTargetAutoStop = autoStop;
  mPositionTargetCallback = callback;
  mPositionTargetSnap = snap;
  const F32 m = mFabs(margin);
  // The margin is made positive and at least 0.001, since rounding could keep a body from ever
  // matching the point exactly.
  mPositionTargetMargin = m > 0.001f ? m : 0.001f;
}

void vsxPhysics::setRotationTarget(F32 degrees, bool autoStop, bool callback, bool snap, F32 margin)
{
  mRotationTargetActive = true;
  // The target is brought to a non-negative angle within one turn: -90 is stored as 270.
  F32 target = mFmod(degrees, 360.0f);
  if (target < 0.0f)
    target += 360.0f;
  mRotationTarget = target;
  mRotationTargetAutoStop = autoStop;
  mRotationTargetCallback = callback;
  mRotationTargetSnap = snap;
  mRotationTargetMargin = margin;
}

// Gives the time within the step at which the path passes closest to the target, or the whole step
// if it does not pass within the margin. From (0, 0) at velocity (10, 0) for 0.1 seconds, d is (1,
// 0); a target at (0.4, 0.05) gives s = 0.4 and lies 0.05 off the path, so with margin 0.1 the
// result is 0.04.
F32 vsxPhysics::getPositionTargetStep(F32 elapsed) const
{
  if (!mPositionTargetActive || mPositionTargetGuard || elapsed == 0.0f)
    return elapsed;
  const vsxVector d = mLinearVelocity * elapsed;
  const F32 dd = d.dot(d);
  // No movement means no path to project onto, and dd is the divisor below.
  if (dd == 0.0f)
    return elapsed;
  const F32 s = d.dot(mPositionTarget - mPosition) / dd;
  if (s >= 0.0f && s <= 1.0f && (mPosition + d * s - mPositionTarget).len() <= mPositionTargetMargin)
    return s * elapsed;
  return elapsed;
}

// With a non-zero elapsed time this also moves the body, so the caller must not add the
// displacement again. With zero it only tests where the body stands.
void vsxPhysics::checkPositionTarget(F32 elapsed)
{
  if (!mPositionTargetActive || mPositionTargetGuard)
    return;
  mPositionTargetGuard = true;

  bool reached;
  const vsxVector start = mPosition;
  if (elapsed == 0.0f) {
    reached = (start - mPositionTarget).len() <= mPositionTargetMargin;
  } else {
    const vsxVector end = start + mLinearVelocity * elapsed;
    setPosition(end);
    const vsxVector d = end - start;
    const F32 dd = d.dot(d);
    if (dd == 0.0f) {
      reached = (start - mPositionTarget).len() <= mPositionTargetMargin;
    } else {
      // The target is projected onto the path, so a fast body that passes it between two ticks
      // still counts as having reached it. An s outside 0 to 1 means the closest point lies before
      // the start or beyond the end of this step.
      const F32 s = d.dot(mPositionTarget - start) / dd;
      reached = s >= 0.0f && s <= 1.0f && (start + d * s - mPositionTarget).len() <= mPositionTargetMargin;
    }
  }

  // Lowered before the target is handled, because the callback there may delete this body and no
  // member may be touched afterwards.
  mPositionTargetGuard = false;
  if (reached)
    reachPositionTarget();
}

void vsxPhysics::reachPositionTarget()
{
  // Cleared first so that the snap below does not test the target again, and so that a new target
  // set by the callback survives.
  mPositionTargetActive = false;
  if (mPositionTargetAutoStop)
    setLinearVelocity(vsxVector(0.0f, 0.0f));
  if (mPositionTargetSnap)
    setPosition(mPositionTarget);
  // Last: the script may delete the owner and this body with it.
  if (mPositionTargetCallback && ownerTakesCallbacks(mOwner))
    Con::executef(mOwner, 1, "onPositionTarget");
}

// The rotation counterpart of checkPositionTarget: it turns the body by rate * elapsed, then asks
// whether the swept angles include the target.
void vsxPhysics::checkRotationTarget(F32 rate, F32 elapsed)
{
  if (!mRotationTargetActive || mRotationTargetGuard)
    return;
  mRotationTargetGuard = true;

  const F32 target = mRotationTarget;
  const F32 m = mRotationTargetMargin;
  bool reached;
  if (rate == 0.0f || elapsed == 0.0f) {
    reached = mFabs(mRotation - target) <= m;
  } else {
    const F32 start = mRotation;
    const F32 delta = rate * elapsed;
    const F32 end = start + delta;
    // setRotation wraps the stored angle, so the tests below use the local start and end, which
    // still show a crossing of 0 or 360.
    setRotation(end);
    // A sweep across 0 or 360 covers two separate ranges. From 350 by +20 the end is 370, so a
    // target of 5 passes as it is below 370 - 360 = 10. From 10 by -20 the end is -10, so 355
    // passes as it is above -10 + 360 = 350.
    if (mFabs(delta + m) >= 360.0f)
      reached = true;
    else if (end < 0.0f)
      reached = target <= start + m || target >= end - m + 360.0f;
    else if (end > 360.0f)
      reached = target >= start - m || target <= end + m - 360.0f;
    else {
      // A negative rate makes end the smaller angle, so the bounds are sorted first.
      const F32 lo = start < end ? start : end;
      const F32 hi = start < end ? end : start;
      reached = lo - m <= target && target <= hi + m;
    }
  }

  mRotationTargetGuard = false;
  if (reached)
    reachRotationTarget();
}

void vsxPhysics::reachRotationTarget()
{
  mRotationTargetActive = false;
  // Either rate can drive the turn in updateSpatials, so both must be zeroed to stop it.
  if (mRotationTargetAutoStop) {
    setAngularVelocity(0.0f);
    setAutoRotation(0.0f);
  }
  if (mRotationTargetSnap)
    setRotation(mRotationTarget);
  // Comes last for the same reason as in reachPositionTarget: the body may be gone when the script
  // returns.
  if (mRotationTargetCallback && ownerTakesCallbacks(mOwner))
    Con::executef(mOwner, 1, "onRotationTarget");
}

// ---- per tick ------------------------------------------------------------------------------------------------

void vsxPhysics::updateNetVelocity(F32 elapsed)
{
  // The zones open after the early outs: most bodies leave at once, every tick.
  if (!mNetForceActive && !mNetAngularForceActive)
    return;
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_updateNetVelocity);
  // A suppressed body ignores its forces, yet they are still cleared below, so they do not pile up
  // and burst out when suppression ends.
  if (!mPhysicsSuppress) {
    // Force times inverse mass times time is the velocity gained: a force of 20 with inverse mass
    // 0.5 over 0.1 seconds adds 1.
    const F32 linearScale = mInverseMass * elapsed;
    setLinearVelocity(mLinearVelocity + mNetForce * linearScale);
    setAngularVelocity(mInverseInertialMoment * elapsed * mNetAngularForce + mAngularVelocity);
  }
  setNetForce(vsxVector(0.0f, 0.0f));
  setNetAngularForce(0.0f);
}

void vsxPhysics::updateGrossVelocity(F32 elapsed)
{
  if (!mDampingActive)
    return;
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_updateGrossVelocity);
  // The share of speed lost in this step: damping 2 over 0.1 seconds takes 20 percent, so 50
  // becomes 40. A share above 1 would reverse the motion, so the results are stopped at zero.
  const F32 d = mDamping * elapsed;
  if (mLinearVelocityActive) {
    const F32 speed = mLinearVelocity.len();
    F32 newSpeed = speed - speed * d;
    if (newSpeed < 0.0f)
      newSpeed = 0.0f;
    setLinearVelocity(rescaled(mLinearVelocity, newSpeed));
  }
  if (mAngularVelocityActive) {
    const F32 w = mAngularVelocity;
    F32 damped = w - w * d;
    // The stop at zero depends on the sign: with d = 2, a rate of -30 would become +30 and is set
    // to 0 instead.
    if (w < 0.0f)
      damped = damped < 0.0f ? damped : 0.0f;
    else
      damped = damped > 0.0f ? damped : 0.0f;
    setAngularVelocity(damped);
  }
}

// Rotation is advanced before position because forward-only movement takes its direction from the
// new rotation matrix. With skipLinear set, only the turning is done.
void vsxPhysics::updateSpatials(F32 elapsed, bool skipLinear)
{
  if (getImmovable())
    return;
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_updateSpatials);

  if (mAngularVelocityActive || mAutoRotationActive) {
    // Auto rotation replaces the angular velocity while it is active; the two are not added.
    const F32 rate = mAutoRotationActive ? mAutoRotation : mAngularVelocity;
    if (mRotationTargetActive) {
      // Made before the check, since the script run inside it may delete the owner. If that
      // happens, the method must leave without reading another member.
      OwnerGuard guard(mOwner, mRotationTargetCallback);
      checkRotationTarget(rate, elapsed);
      if (!guard.alive())
        return;
    } else {
      setRotation(mRotation + rate * elapsed);
    }
  }

  if (skipLinear || !mLinearVelocityActive)
    return;

  vsxVector displacement;
  if (mForwardMovementOnly) {
    const F32 speed = mLinearVelocity.len();
    // Forward is (0, -1) in the body's own frame. The speed is kept and its direction replaced by
    // the current heading, so sideways velocity is turned forward.
    setLinearVelocity(vsxVector(0.0f, -speed).mulMatrix(mRotationMatrix));
    displacement = mLinearVelocity * elapsed;
  } else if (mPositionTargetActive) {
    // This call makes the move itself and may end in a callback that deletes the body, so the
    // method returns straight after it.
    checkPositionTarget(elapsed);
    return;
  } else {
    displacement = mLinearVelocity * elapsed;
  }
  setPosition(mPosition + displacement);
}

// Makes start, end and drawn position equal, so a jump is drawn at once and not interpolated.
void vsxPhysics::resetTickPosition()
{
  mTickStartPosition = mPosition;
  mTickEndPosition = mPosition;
  mRenderPosition = mPosition;
}

void vsxPhysics::resetTickRotation()
{
  mTickStartRotation = mRotation;
  mTickEndRotation = mRotation;
  mRenderRotation = mRotation;
  mRenderRotationMatrix = mRotationMatrix;
  // Must match the matrix just copied, because interpolateRotation skips the rebuild when this
  // angle is unchanged.
  mRenderMatrixRotation = mRotation;
}

void vsxPhysics::recordTickPosition()
{
  // The old end becomes the new start before it is overwritten, which keeps drawing continuous
  // from tick to tick.
  mTickStartPosition = mTickEndPosition;
  mTickEndPosition = mPosition;
  mRenderPosition = mTickStartPosition;
}

void vsxPhysics::recordTickRotation()
{
  mTickStartRotation = mTickEndRotation;
  mTickEndRotation = mRotation;
  mRenderRotation = mTickStartRotation;
  // Shifts the start by a turn so that drawing takes the short way round: from 350 to 10 the start
  // becomes -10, and the picture turns 20 degrees instead of 340.
  if (mTickStartRotation - mTickEndRotation > 180.0f)
    mTickStartRotation -= 360.0f;
  else if (mTickEndRotation - mTickStartRotation > 180.0f)
    mTickStartRotation += 360.0f;
}

void vsxPhysics::moveTickPosition(const vsxVector& position)
{
  mTickStartPosition = mTickEndPosition;
  mTickEndPosition = position;
  mRenderPosition = mTickStartPosition;
  // Done last, as reaching a position target here can run a script that deletes the body.
  setPosition(position);
}

void vsxPhysics::moveTickRotation(F32 degrees)
{
  mTickStartRotation = mTickEndRotation;
  mTickEndRotation = degrees;
  mRenderRotation = mTickStartRotation;
  if (mTickStartRotation - mTickEndRotation > 180.0f)
    mTickStartRotation -= 360.0f;
  else if (mTickEndRotation - mTickStartRotation > 180.0f)
    mTickStartRotation += 360.0f;
  // Also last, since a rotation target may be reached and its callback run.
  setRotation(degrees);
}

void vsxPhysics::interpolatePosition(F32 t)
{
  // The factor t is the part of the tick still to go: 1 draws the start and 0 the end. From 0 to
  // 10 with t = 0.25 the drawn value is 7.5.
  mRenderPosition = mTickStartPosition * t + mTickEndPosition * (1.0f - t);
}

void vsxPhysics::interpolateRotation(F32 t)
{
  // The remainder of an angle within a turn either way is the angle itself, exactly: no division needed.
  const F32 rotation = (1.0f - t) * mTickEndRotation + t * mTickStartRotation;
  mRenderRotation = std::fabs(rotation) < 360.0f ? rotation : mFmod(rotation, 360.0f);
  // Most bodies do not turn between ticks: the matrix is rebuilt only for a new angle.
  if (mRenderRotation == mRenderMatrixRotation)
    return;
  mRenderMatrixRotation = mRenderRotation;
  if (mIsZero(mRenderRotation)) {
    vsxRotationMatrix::identity(mRenderRotationMatrix);
  } else {
    // recordTickRotation can make the start negative, so an interpolated -10 is passed to the
    // matrix as 350.
    mRenderRotationMatrix.setAngle(mRenderRotation < 0.0f ? mRenderRotation + 360.0f : mRenderRotation);
  }
}
