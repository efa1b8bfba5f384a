// The rigid body of one scene object: place, size and rotation; linear and angular motion with limits, damping,
// forces and impulses; mass properties, set directly or derived from the collision polygon and a density;
// position and rotation targets; the collision shape (circle, convex polygon) with its swept tests; and the
// responses to a collision. Everything runs in single precision in a fixed order, so a simulation repeats bit
// for bit.
#pragma once

#include "core/stringTable.h"
#include "core/tVector.h"
#include "VSX/physics/vsxCollisionStatus.h"
#include "VSX/common/vsxVector.h"

class SimObject;
class Stream;
class vsxSceneObject;
struct vsxPhysicsStreamRecord;

/// How a body's collision shape is found.
enum vsxCollisionDetectionMode : S32
{
  VSX_DETECTION_FULL = 0,    ///< circle as a coarse test, then the polygon
  VSX_DETECTION_CIRCLE = 1,  ///< the circle alone
  VSX_DETECTION_POLYGON = 2, ///< the polygon alone
  VSX_DETECTION_CUSTOM = 3,  ///< the owner's detectCustomCollision hook
  VSX_DETECTION_INVALID = 4,
};

/// What a solved body does when it collides.
enum vsxCollisionResponseMode : S32
{
  VSX_RESPONSE_RIGID = 1,  ///< rigid-body impulse with friction and restitution
  VSX_RESPONSE_BOUNCE = 2, ///< velocity reflected about the normal, times the restitution
  VSX_RESPONSE_CLAMP = 3,  ///< velocity component into the other body removed
  VSX_RESPONSE_STICKY = 4, ///< body set at rest
  VSX_RESPONSE_KILL = 5,   ///< owner safe-deleted
  VSX_RESPONSE_CUSTOM = 6, ///< owner's resolveCustomCollision hook
  VSX_RESPONSE_INVALID = 7,
};

/// Mode names, compared without regard to case. A name not in the table gives the invalid value; a value
/// without a name gives the empty string.
S32 vsxGetCollisionDetectionMode(const char* name);
const char* vsxGetCollisionDetectionModeName(S32 mode);
S32 vsxGetCollisionResponseMode(const char* name);
const char* vsxGetCollisionResponseModeName(S32 mode);

class vsxPhysics
{
  // The scene object registers the body's values as its persistent fields, which the console reads in place.
  friend class vsxSceneObject;

public:
  /// Most points a collision polygon holds.
  static constexpr U32 MAX_POLYGON_POINTS = 64;

  vsxPhysics();
  virtual ~vsxPhysics();

  /// The body's stream "2DPM" (vsxPhysicsStream.cpp). saveStream writes nothing when key is the key of the last
  /// pass that wrote the body; loadStream reads the whole stream before it changes the body.
  virtual bool saveStream(Stream& stream, U32 key, U32 index);
  virtual bool loadStream(Stream& stream, U32 key, U32 index);
  /// The two halves of loadStream, for owners that read all of their own stream before changing anything.
  bool readStream(Stream& stream, vsxPhysicsStreamRecord& record) const;
  void applyStream(const vsxPhysicsStreamRecord& record);

  /// Binds the body to its owner (a scene object or another object, or none) and resets it.
  void initialise(SimObject* owner, const char* name = nullptr);
  bool getInitialised() const { return mInitialised; }
  SimObject* getOwner() const { return mOwner; }
  /// The owner when it is a scene object, else null.
  vsxSceneObject* getSceneOwner() const { return mSceneOwner; }
  /// The body's name, "" when it has none.
  const char* getName() const { return mName ? mName : ""; }

  // ---- spatial state -----------------------------------------------------------------------------------------
  bool getSpatialChanged() const { return mSpatialChanged; }
  void setSpatialChanged(bool changed) { mSpatialChanged = changed; }

  void setPosition(const vsxVector& position);
  const vsxVector& getPosition() const { return mPosition; }
  /// Degrees; stored as the remainder by 360 with the sign of the angle kept.
  void setRotation(F32 degrees);
  F32 getRotation() const { return mRotation; }
  /// Each component within 0.0001 of zero or below becomes 0.0002.
  void setSize(const vsxVector& size);
  const vsxVector& getSize() const { return mSize; }
  const vsxVector& getHalfSize() const { return mHalfSize; }
  /// Object to world rotation of the current rotation, and its transpose.
  const vsxRotationMatrix& getRotationMatrix() const { return mRotationMatrix; }
  const vsxRotationMatrix& getInverseRotationMatrix() const { return mInverseRotationMatrix; }

  // ---- motion ------------------------------------------------------------------------------------------------
  void setLinearVelocity(const vsxVector& velocity);
  const vsxVector& getLinearVelocity() const { return mLinearVelocity; }
  bool getLinearVelocityActive() const { return mLinearVelocityActive; }
  void setAngularVelocity(F32 degreesPerSecond);
  F32 getAngularVelocity() const { return mAngularVelocity; }
  bool getAngularVelocityActive() const { return mAngularVelocityActive; }
  void setMinLinearVelocity(F32 speed);
  void setMaxLinearVelocity(F32 speed);
  void setMinAngularVelocity(F32 speed);
  void setMaxAngularVelocity(F32 speed);
  F32 getMinLinearVelocity() const { return mMinLinearVelocity; }
  F32 getMaxLinearVelocity() const { return mMaxLinearVelocity; }
  F32 getMinAngularVelocity() const { return mMinAngularVelocity; }
  F32 getMaxAngularVelocity() const { return mMaxAngularVelocity; }

  void setNetForce(const vsxVector& force);
  const vsxVector& getNetForce() const { return mNetForce; }
  void setNetAngularForce(F32 force);
  F32 getNetAngularForce() const { return mNetAngularForce; }
  void setConstantForce(const vsxVector& force, bool gravitic);
  const vsxVector& getConstantForce() const { return mConstantForce; }
  bool getConstantForceActive() const { return mConstantForceActive; }
  bool getConstantForceGravitic() const { return mConstantForceGravitic; }
  void setForceScale(F32 scale) { mForceScale = scale; }
  F32 getForceScale() const { return mForceScale; }
  void setDamping(F32 damping);
  F32 getDamping() const { return mDamping; }
  void setAutoRotation(F32 degreesPerSecond);
  F32 getAutoRotation() const { return mAutoRotation; }
  bool getAutoRotationActive() const { return mAutoRotationActive; }
  void setForwardMovementOnly(bool forwardOnly) { mForwardMovementOnly = forwardOnly; }
  bool getForwardMovementOnly() const { return mForwardMovementOnly; }

  /// Clears the velocities and the gathered forces.
  void setAtRest();
  /// Adds force scale × force to the net force; nothing on an immovable body.
  void applyForce(const vsxVector& force);
  /// Adds force scale × impulse to the velocity (not divided by the mass); nothing on an immovable body.
  void applyImpulse(const vsxVector& impulse);

  // ---- material ----------------------------------------------------------------------------------------------
  void setFriction(F32 friction) { mFriction = friction; }
  F32 getFriction() const { return mFriction; }
  void setRestitution(F32 restitution) { mRestitution = restitution; }
  F32 getRestitution() const { return mRestitution; }
  /// Mass per unit of polygon area; recomputes mass and inertia when they are automatic.
  void setDensity(F32 density);
  F32 getDensity() const { return mDensity; }
  void setMass(F32 mass);
  F32 getMass() const { return mMass; }
  F32 getInverseMass() const { return mInverseMass; }
  void setInertialMoment(F32 inertia);
  F32 getInertialMoment() const { return mInertialMoment; }
  F32 getInverseInertialMoment() const { return mInverseInertialMoment; }
  void setAutoMassInertia(bool automatic) { mAutoMassInertia = automatic; }
  bool getAutoMassInertia() const { return mAutoMassInertia; }
  void setImmovable(bool immovable);
  /// The immovable flag is set or the mass is zero.
  bool getImmovable() const;
  bool getImmovableFlag() const { return mImmovable; }
  void setPhysicsSuppress(bool suppress);
  bool getPhysicsSuppress() const { return mPhysicsSuppress; }
  /// Derives mass and inertia from the scaled polygon and the density when they are automatic.
  void updateMassInertia();

  // ---- targets -----------------------------------------------------------------------------------------------
  void setPositionTarget(const vsxVector& target, bool autoStop, bool callback, bool snap, F32 margin);
  void setPositionTargetOff() { mPositionTargetActive = false; }
  bool getPositionTargetActive() const { return mPositionTargetActive; }
  const vsxVector& getPositionTarget() const { return mPositionTarget; }
  bool getPositionTargetAutoStop() const { return mPositionTargetAutoStop; }
  bool getPositionTargetCallback() const { return mPositionTargetCallback; }
  bool getPositionTargetSnap() const { return mPositionTargetSnap; }
  F32 getPositionTargetMargin() const { return mPositionTargetMargin; }
  void setRotationTarget(F32 degrees, bool autoStop, bool callback, bool snap, F32 margin);
  void setRotationTargetOff() { mRotationTargetActive = false; }
  bool getRotationTargetActive() const { return mRotationTargetActive; }
  F32 getRotationTarget() const { return mRotationTarget; }
  bool getRotationTargetAutoStop() const { return mRotationTargetAutoStop; }
  bool getRotationTargetCallback() const { return mRotationTargetCallback; }
  bool getRotationTargetSnap() const { return mRotationTargetSnap; }
  F32 getRotationTargetMargin() const { return mRotationTargetMargin; }

  // ---- per tick ----------------------------------------------------------------------------------------------
  // A target reached here may raise "onPositionTarget" or "onRotationTarget", and the script may delete the
  // owner (and with it this body): callers that go on after setPosition, setRotation or updateSpatials hold a
  // self-clearing reference to the owner and stop when it has gone.

  /// The gathered forces into the velocities; the forces are cleared.
  void updateNetVelocity(F32 elapsed);
  /// Damping.
  void updateGrossVelocity(F32 elapsed);
  /// The time to integrate in one collision iteration: elapsed, cut short where an active position target is
  /// reached.
  F32 getPositionTargetStep(F32 elapsed) const;
  /// Turns and moves the body by elapsed (the move is skipped with skipLinear).
  void updateSpatials(F32 elapsed, bool skipLinear);

  void resetTickPosition();
  void resetTickRotation();
  void recordTickPosition();
  void recordTickRotation();
  void moveTickPosition(const vsxVector& position);
  void moveTickRotation(F32 degrees);
  /// t is 1 at the tick's start and 0 at its end.
  void interpolatePosition(F32 t);
  void interpolateRotation(F32 t);
  const vsxVector& getRenderPosition() const { return mRenderPosition; }
  F32 getRenderRotation() const { return mRenderRotation; }
  /// The rotation matrix of the rendered rotation. Between ticks drawing follows it, while collision tests keep
  /// using the matrix of the body's own rotation, so a run does not depend on when frames are drawn.
  const vsxRotationMatrix& getRenderRotationMatrix() const { return mRenderRotationMatrix; }

  // ---- collision shape ---------------------------------------------------------------------------------------
  void setCollisionDetection(S32 mode);
  S32 getCollisionDetectionMode() const { return mCollisionDetectionMode; }
  void setCollisionResponse(S32 mode);
  S32 getCollisionResponseMode() const { return mCollisionResponseMode; }
  /// Stores the mode without the check; the world-limit handling sets a temporary mode this way.
  void setCollisionResponseMode(S32 mode) { mCollisionResponseMode = mode; }
  void setCollisionMaxIterations(U32 iterations) { mCollisionMaxIterations = iterations; }
  U32 getCollisionMaxIterations() const { return mCollisionMaxIterations; }
  void setCollisionCircleScale(F32 scale);
  F32 getCollisionCircleScale() const { return mCollisionCircleScale; }
  void setCollisionCircleSuperscribed(bool superscribed);
  bool getCollisionCircleSuperscribed() const { return mCollisionCircleSuperscribed; }
  F32 getCollisionCircleRadius() const { return mCollisionCircleRadius; }
  void setCollisionPolyScale(const vsxVector& scale);
  const vsxVector& getCollisionPolyScale() const { return mCollisionPolyScale; }
  /// A regular polygon of n points (0 to 64; 1 is a point, 4 the unit box).
  void setCollisionPolyPrimitive(U32 pointCount);
  /// A convex polygon of n points in object space (-1..+1); a concave one is replaced by the unit box.
  void setCollisionPolyCustom(U32 pointCount, const vsxVector* points);
  /// The convexity a custom polygon must have: every corner turns the way the first does (a straight corner
  /// counting with the clockwise turns). Fewer than three points count as convex. counterClockwise (if given)
  /// tells the turning direction of a convex polygon.
  static bool isPolygonConvex(U32 n, const vsxVector* p, bool* counterClockwise = nullptr);
  /// The polygon in normalised object space, and scaled to object units (counter-clockwise).
  const Vector<vsxVector>& getCollisionPolyLocal() const { return mLocalPolygon; }
  const Vector<vsxVector>& getCollisionPolyScaled() const { return mScaledPolygon; }
  /// What the polygon tests need of the scaled polygon alone, worked out whenever it changes. Edge i runs from
  /// point i − 1 (the last for i = 0) to point i.
  struct PolygonEdge
  {
    /// perp(point i − point i−1), perp(x, y) being (−y, x): the outward normal, not normalised.
    vsxVector normal;
    F32 lengthSquared;
    F32 length;
    /// The smallest and largest projection of the scaled points on the normal, taken from point 0 on.
    F32 minProjection;
    F32 maxProjection;
    /// The normal equals or is exactly opposite to the normal of an earlier edge.
    bool repeatsEarlier;
  };
  const Vector<PolygonEdge>& getCollisionPolyEdges() const { return mPolygonEdges; }
  /// The scaled points come in opposite pairs: point i + n/2 is exactly point i negated, bit for bit, for every
  /// i < n/2 (a box, or any polygon of an even count of points symmetric about its centre).
  bool getCollisionPolyPointSymmetric() const { return mPolygonPointSymmetric; }
  /// The scaled points make a parallelogram (four points in opposite pairs) that is neither flat nor thin: each
  /// side at least an eighth of the half extents' diagonal, and the cross product of its first two points at least
  /// 1/64 of the half extents' product. Its half extents are then the largest |x| and |y| of its points (zero
  /// otherwise).
  bool getCollisionPolyParallelogram() const { return mPolygonParallelogram; }
  const vsxVector& getCollisionPolyHalfExtents() const { return mPolygonHalfExtents; }
  /// The half extents along world x and y of a parallelogram polygon turned by the body's rotation, |m00| hx +
  /// |m01| hy and |m10| hx + |m11| hy, kept up to date with the rotation and the polygon (zero otherwise).
  const vsxVector& getCollisionPolyWorldHalfExtents() const { return mPolygonWorldHalfExtents; }
  /// The mean of the scaled points, (sum of the points) × (1 / count); zero without points.
  const vsxVector& getCollisionPolyCentroid() const { return mPolygonCentroid; }
  U32 getCollisionPolyCount() const { return mLocalPolygon.size(); }
  void generateCollisionCircle();
  void generateCollisionPoly();

  /// True when the status's source body collides with its destination body within elapsed; fills the status.
  static bool calculateCollision(F32 elapsed, vsxCollisionStatus& status);
  /// calculateCollision for callers that keep only the earliest collision: a collision later than `limit` (or at
  /// it, unless `atLimitToo`) is not reported, and its contact points are never worked out.
  static bool calculateCollision(F32 elapsed, vsxCollisionStatus& status, F32 limit, bool atLimitToo);
  /// A collision whose contact points are still to be worked out: the polygon test's chosen axis, in the
  /// destination's frame.
  struct PendingContacts
  {
    bool pending;
    vsxVector axis;
  };
  /// calculateCollision with a limit, leaving a polygon pair's contact stage to finishCollision when `later` is
  /// given: then true means a collision at the status's time unless that stage refuses it (later->pending), and
  /// the status's normal, contacts and flags are not yet filled. Other pairs are worked out in full as before.
  static bool calculateCollision(F32 elapsed, vsxCollisionStatus& status, F32 limit, bool atLimitToo,
                                 PendingContacts* later);
  /// The contact stage left by calculateCollision, on the same status: false when it refuses the collision.
  /// Nothing to do (true) for a collision not pending.
  static bool finishCollision(vsxCollisionStatus& status, const PendingContacts& pending);
  /// calculateCollision's answer for a caller that wants only whether there is a collision: a polygon pair whose
  /// overlap already shows that the contact stage takes it is not given that stage, and its status then lacks the
  /// normal, contacts and flags. The same warnings as calculateCollision.
  static bool hasCollision(F32 elapsed, vsxCollisionStatus& status);
  /// The checks calculateCollision makes before any test, with its warnings: a step of no negative length and two
  /// initialised bodies. A caller that already knows its answer runs these alone for the pairs it skips; one
  /// that tests a pair again asks `quiet`, as the first test gave the warning.
  static bool checkCollisionInputs(F32 elapsed, const vsxCollisionStatus& status, bool quiet = false);
  /// The segment test of picking: true on a hit, with the fraction along the segment and a unit normal.
  bool castLine(const vsxVector& start, const vsxVector& end, vsxVector& normal, F32& fraction) const;
  /// True when a world point lies inside the world collision polygon.
  bool getIsPointInObject(const vsxVector& worldPoint) const;
  /// Debug drawing of the collision shape in world units.
  void renderCollisionBounds() const;

  // ---- response ----------------------------------------------------------------------------------------------
  static void resolveCollision(vsxCollisionStatus& status);
  static void resolveOverlap(vsxCollisionStatus& status);
  static void resolveForwardCollision(vsxCollisionStatus& status);
  /// The status seen from the destination: objects, bodies and contacts exchanged, the normal kept.
  static void mirrorCollisionStatus(const vsxCollisionStatus& status, vsxCollisionStatus& out);

  void setContactHistoryEnabled(bool enabled) { mContactHistoryEnabled = enabled; }
  bool getContactHistoryEnabled() const { return mContactHistoryEnabled; }
  void clearContactHistory() { mContactHistory.clear(); }
  const Vector<vsxCollisionStatus>& getContactHistory() const { return mContactHistory; }
  void addContactHistory(const vsxCollisionStatus& status);
  void renderContactHistory() const;

private:
  void updateRotationMatrix(F32 degrees);
  /// Rebuilds the edges and the centroid from the scaled polygon.
  void updatePolygonEdges();
  /// Works out the polygon's world half extents for the current rotation and half extents.
  void updatePolygonWorldHalfExtents();
  void checkPositionTarget(F32 elapsed);
  void reachPositionTarget();
  void checkRotationTarget(F32 rate, F32 elapsed);
  void reachRotationTarget();

  bool mInitialised;
  bool mSpatialChanged;
  SimObject* mOwner;
  vsxSceneObject* mSceneOwner;
  StringTableEntry mName;

  Vector<vsxVector> mLocalPolygon;
  Vector<vsxVector> mScaledPolygon;
  Vector<PolygonEdge> mPolygonEdges;
  vsxVector mPolygonCentroid;
  bool mPolygonPointSymmetric = false;
  bool mPolygonParallelogram = false;
  vsxVector mPolygonHalfExtents;
  vsxVector mPolygonWorldHalfExtents;
  U32 mCollisionMaxIterations;
  S32 mCollisionDetectionMode;
  S32 mCollisionResponseMode;
  bool mCollisionCircleSuperscribed;
  F32 mCollisionCircleScale;
  vsxVector mCollisionPolyScale;
  F32 mCollisionCircleRadius;

  bool mPhysicsSuppress;
  vsxVector mPosition;
  vsxVector mSize;
  vsxVector mHalfSize;
  vsxVector mConstantForce;
  bool mConstantForceActive;
  bool mConstantForceGravitic;
  bool mForwardMovementOnly;
  F32 mRotation;
  F32 mAutoRotation;
  bool mAutoRotationActive;

  F32 mDensity;
  F32 mMass;
  F32 mInverseMass;
  F32 mInertialMoment;
  F32 mInverseInertialMoment;
  F32 mFriction;
  F32 mRestitution;
  F32 mForceScale;
  F32 mDamping;
  bool mDampingActive;
  bool mAutoMassInertia;
  bool mImmovable;

  vsxVector mLinearVelocity;
  bool mLinearVelocityActive;
  F32 mAngularVelocity;
  bool mAngularVelocityActive;
  F32 mMinLinearVelocity;
  F32 mMaxLinearVelocity;
  F32 mMinAngularVelocity;
  F32 mMaxAngularVelocity;
  vsxVector mNetForce;
  bool mNetForceActive;
  F32 mNetAngularForce;
  bool mNetAngularForceActive;

  vsxRotationMatrix mRotationMatrix;
  vsxRotationMatrix mInverseRotationMatrix;
  vsxRotationMatrix mRenderRotationMatrix;

  vsxVector mTickStartPosition;
  vsxVector mTickEndPosition;
  vsxVector mRenderPosition;
  F32 mTickStartRotation;
  F32 mTickEndRotation;
  F32 mRenderRotation;
  /// The angle mRenderRotationMatrix was built for.
  F32 mRenderMatrixRotation;

  bool mPositionTargetActive;
  vsxVector mPositionTarget;
  bool mPositionTargetAutoStop;
  bool mPositionTargetCallback;
  bool mPositionTargetSnap;
  F32 mPositionTargetMargin;
  bool mRotationTargetActive;
  F32 mRotationTarget;
  bool mRotationTargetAutoStop;
  bool mRotationTargetCallback;
  bool mRotationTargetSnap;
  F32 mRotationTargetMargin;
  bool mPositionTargetGuard;
  bool mRotationTargetGuard;

  Vector<vsxCollisionStatus> mContactHistory;
  bool mContactHistoryEnabled;

public:
  /// Key of the last stream pass that wrote the body, and the stream signature "2DPM".
  U32 mLastSaveKey;
  U32 mSignature;
};
