// Script methods of scene objects that move them by physics: auto rotation and forward movement, position and
// rotation targets (moveTo, rotateTo), impulses and constant forces, velocities and their limits, and the mass
// properties of the body.
//
// A method that takes a vector accepts it as one argument "x y" or as two arguments x, y; optional arguments
// after the vector shift by one between the two forms.
#include "VSX/object/vsxSceneObjectMethods.h"

#include "VSX/physics/vsxCollisionMaterialDatablock.h"
#include "VSX/object/vsxSceneObjectMotion.h"

#include "VSX/common/vsxGeometry.h"
#include "platform/platformStrings.h"

namespace {

using Platform::parseBool;
using Platform::parseFloat;

/// The vector of an angle (degrees, 0 = up) and a magnitude: (sin a × m, −cos a × m).
vsxVector polarVector(F32 degrees, F32 magnitude)
{
  // The remainder keeps its sign, so 450 becomes 90 and -450 becomes -90. Folding large angles
  // first keeps the float precision that the sine and cosine need.
  const F32 radians = mDegToRad(mFmod(degrees, 360.0f));
  // Up is negative y, hence the minus: with magnitude 2, angle 0 gives (0, -2), 90 gives (2, 0)
  // and 180 gives (0, 2), apart from rounding.
  return vsxVector(mSin(radians) * magnitude, -mCos(radians) * magnitude);
}

/// The argument at a console index when the call has it, else the default.
bool optionalBool(S32 argc, const char** argv, S32 index, bool fallback)
{
  // argv is only read below argc, so a call may leave out trailing options. An option in the
  // middle cannot be skipped, because the position alone decides its meaning.
  return index < argc ? parseBool(argv[index]) : fallback;
}

F32 optionalFloat(S32 argc, const char** argv, S32 index, F32 fallback)
{
  return index < argc ? parseFloat(argv[index]) : fallback;
}

/// A force vector followed by an optional gravitic flag: one argument "x y" and at most one more, or x, y and at
/// most one more. False when the arguments fit neither form.
bool parseForceArguments(S32 argc, const char** argv, vsxVector& force, bool& gravitic)
{
  // The number of arguments the vector took decides where the flag stands: ("3 4", true) uses one
  // and finds the flag at index 3, while (3, 4, true) uses two and finds it at index 4.
  const U32 used = vsxParseVectorArgument(argc, argv, 0, force);
  if (used == 0)
    return false;
  const S32 flagIndex = 2 + S32(used);
  // The console's own limit has to allow the longer form, so a surplus argument in the short form
  // is caught here: ("3 4", true, 1) has argc 5, above 3 + 1.
  if (argc > flagIndex + 1)
    return false;
  // Written only on success. Callers pass in an uninitialised flag and must not read it after a
  // false result.
  gravitic = optionalBool(argc, argv, flagIndex, false);
  return true;
}

void applyImpulse(vsxSceneObject* object, const vsxVector& force, bool gravitic)
{
  vsxPhysics& body = object->getParentPhysics();
  // The gravitic flag multiplies by the mass up front: a force of (0, 10) on a body of mass 2 goes
  // in as (0, 20). Constant forces differ, since there the flag is handed on with the unscaled
  // force.
  body.applyImpulse(gravitic ? force * body.getMass() : force);
}

/// The position target of setPositionTarget and moveTo: the options start at console index first.
void setPositionTarget(vsxSceneObject* object, const vsxVector& target, S32 argc, const char** argv, S32 first)
{
  // In order from first: stop automatically, callback, snap, margin. Those beyond the end of the
  // call get the defaults that the script help promises.
  object->getParentPhysics().setPositionTarget(target, optionalBool(argc, argv, first, true),
                                                optionalBool(argc, argv, first + 1, false),
                                                optionalBool(argc, argv, first + 2, true),
                                                optionalFloat(argc, argv, first + 3, 0.1f));
}

} // namespace

// ---- mass properties shared with collision materials -----------------------------------------------------------

bool vsxSetSceneObjectMass(vsxSceneObject* object, F32 mass)
{
  // Written as a negated comparison because NaN fails every comparison: mass < 0 would let it
  // through, this form refuses it. Zero is accepted.
  if (!(mass >= 0.0f)) {
    Con::warnf("vsxSceneObject::setMass() - Cannot have negative mass! (%f)", mass);
    return false;
  }
  object->getParentPhysics().setMass(mass);
  return true;
}

bool vsxSetSceneObjectInertialMoment(vsxSceneObject* object, F32 inertia)
{
  // The same negated form as for the mass, so NaN is refused and zero passes.
  if (!(inertia >= 0.0f)) {
    Con::warnf("vsxSceneObject::setInertialMoment() - Cannot have negative inertial moment! (%f)", inertia);
    return false;
  }
  object->getParentPhysics().setInertialMoment(inertia);
  return true;
}

// ---- rotation and forward movement -----------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setAutoRotation, void, 3, 3, "(autoRotationSpeed) - Turns the object continuously.")
{
  object->getParentPhysics().setAutoRotation(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, getAutoRotation, F32, 2, 2, "() - Returns the auto-rotation speed.")
{
  return object->getParentPhysics().getAutoRotation();
}

ConsoleMethod(vsxSceneObject, setAutoMountRotation, void, 3, 3,
              "(autoMountRotationSpeed) - Turns the mount rotation continuously.")
{
  object->setAutoMountRotation(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, getAutoMountRotation, F32, 2, 2, "() - Returns the auto-mount-rotation speed.")
{
  return object->getAutoMountRotation();
}

ConsoleMethod(vsxSceneObject, setForwardMovementOnly, void, 3, 3,
              "(forwardMovementOnly) - The object only ever moves along its facing.")
{
  object->getParentPhysics().setForwardMovementOnly(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getForwardMovementOnly, bool, 2, 2, "() - Returns whether the object only moves forward.")
{
  return object->getParentPhysics().getForwardMovementOnly();
}

ConsoleMethod(vsxSceneObject, setForwardSpeed, void, 3, 3, "(forwardSpeed) - Speed along the object's facing.")
{
  const F32 speed = parseFloat(argv[2]);
  // Tested before the movement mode, so a negative speed warns even for a body that would ignore
  // the call.
  if (speed < 0.0f) {
    Con::warnf("vsxSceneObject::setForwardSpeed() - Negative speed is not allowed!");
    return;
  }
  vsxPhysics& body = object->getParentPhysics();
  // Only a body in forward-only mode takes the speed; for others the velocity stays unchanged. The
  // mode therefore has to be set before this call.
  if (body.getForwardMovementOnly())
    body.setLinearVelocity(vsxVector(0.0f, speed));
}

// ---- targets ---------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setPositionTarget, void, 3, 8,
              "(positionTarget, [autoStop = true], [callback = false], [snap = true], [targetMargin = 0.1]) - "
              "Stops (and calls onPositionTarget) when the object reaches the target.")
{
  vsxVector target;
  const U32 used = vsxParseVectorArgument(argc, argv, 0, target);
  // The target in one string plus four options makes argc 7, so an eighth is one too many. With x
  // and y apart, 8 is the full form, and the console's limit already stops more.
  if (used == 0 || (used == 1 && argc > 7)) {
    Con::warnf("vsxSceneObject::setPositionTarget() - Invalid number of parameters!");
    return;
  }
  // The options begin right after the vector, at index 3 for one string and at 4 for two numbers.
  setPositionTarget(object, target, argc, argv, 2 + S32(used));
}

ConsoleMethod(vsxSceneObject, setPositionTargetOff, void, 2, 2, "() - Clears the position target.")
{
  object->getParentPhysics().setPositionTargetOff();
}

ConsoleMethod(vsxSceneObject, setRotationTarget, void, 3, 7,
              "(rotationTarget, [autoStop = true], [callback = false], [snap = true], [targetMargin = 0.1]) - "
              "Stops (and calls onRotationTarget) when the object reaches the angle.")
{
  // The angle is a single argument, so the option indices are fixed here and need no shifting as
  // in setPositionTarget.
  object->getParentPhysics().setRotationTarget(parseFloat(argv[2]), optionalBool(argc, argv, 3, true),
                                               optionalBool(argc, argv, 4, false), optionalBool(argc, argv, 5, true),
                                               optionalFloat(argc, argv, 6, 0.1f));
}

ConsoleMethod(vsxSceneObject, setRotationTargetOff, void, 2, 2, "() - Clears the rotation target.")
{
  object->getParentPhysics().setRotationTargetOff();
}

ConsoleMethod(vsxSceneObject, moveTo, void, 4, 9,
              "(positionTarget, linearSpeed, [autoStop = true], [callback = false], [snap = true], "
              "[targetMargin = 0.1]) - Moves the object toward the target at a speed.")
{
  vsxVector target;
  const U32 used = vsxParseVectorArgument(argc, argv, 0, target);
  // The speed follows the vector: index 3 for moveTo("10 20", 5), index 4 for moveTo(10, 20, 5).
  const S32 speedIndex = 2 + S32(used);
  // The speed is required: moveTo(10, 20) is read as a vector of two numbers, which puts the speed
  // at index 4 with argc 4, and is refused. The one-string form with a speed and four options ends
  // at argc 8.
  if (used == 0 || speedIndex >= argc || (used == 1 && argc > 8)) {
    Con::warnf("vsxSceneObject::moveTo() - Invalid number of parameters!");
    return;
  }
  const F32 speed = parseFloat(argv[speedIndex]);
  setPositionTarget(object, target, argc, argv, speedIndex + 1);

  vsxPhysics& body = object->getParentPhysics();
  // Gathered force is dropped so that it does not bend the new motion off the straight line.
  body.setNetForce(vsxVector(0.0f, 0.0f));
  // Zeroed first, so that an object already on its target is left standing and does not keep its
  // old velocity.
  body.setLinearVelocity(vsxVector(0.0f, 0.0f));
  vsxVector direction = target - object->getPosition();
  // A zero-length direction cannot be normalised and leaves the velocity at zero. Otherwise the
  // speed is spread over the unit vector: from (0, 0) to (30, 40) at speed 10 the direction is
  // (0.6, 0.8) and the velocity (6, 8).
  if (direction.normaliseUnit() > 0.0f)
    body.setLinearVelocity(direction * speed);
}

ConsoleMethod(vsxSceneObject, rotateTo, void, 4, 8,
              "(rotationTarget, angularSpeed, [autoStop = true], [callback = false], [snap = true], "
              "[targetMargin = 0.1]) - Turns the object the short way to the angle.")
{
  const F32 target = parseFloat(argv[2]);
  // The sign is dropped because the turning direction is chosen below; -90 and 90 mean the same
  // here.
  const F32 speed = mFabs(parseFloat(argv[3]));
  // The negated test catches NaN as well as zero. The call goes on after the warning: the target
  // is stored and the present turning stopped, but no new angular velocity is set.
  if (!(speed > 0.0f))
    Con::warnf("vsxSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");

  vsxPhysics& body = object->getParentPhysics();
  body.setRotationTarget(target, optionalBool(argc, argv, 4, true), optionalBool(argc, argv, 5, false),
                         optionalBool(argc, argv, 6, true), optionalFloat(argc, argv, 7, 0.1f));
  // Auto rotation, old angular velocity and gathered angular force are all cleared, so that only
  // the velocity set at the end turns the body.
  body.setAutoRotation(0.0f);
  body.setAngularVelocity(0.0f);
  body.setNetAngularForce(0.0f);

  // The remainder keeps the sign of the rotation, so negative values are lifted by 360 into the
  // range 0 to 360: -90 becomes 270. The goal is treated alike, since the comparison below needs
  // both in one range.
  F32 current = mFmod(body.getRotation(), 360.0f);
  if (current < 0.0f)
    current += 360.0f;
  F32 goal = mFmod(target, 360.0f);
  if (goal < 0.0f)
    goal += 360.0f;
  // An object already at the angle needs no turning, and without a usable speed there is nothing
  // to turn it with. The target set above stays in both cases.
  if (current == goal || !(speed > 0.0f))
    return;
  F32 direction;
  // Compares the direct way with the way through 360. From 350 to 10 the way back is 340 and the
  // way on is 20, so it turns by +1; from 10 to 350 it turns by -1. On an exact half turn the
  // direct way does not win: 180 to 0 gives +1, and 0 to 180 gives -1.
  if (current >= goal)
    direction = (current - goal) < (goal + 360.0f - current) ? -1.0f : 1.0f;
  else
    direction = (goal - current) < (current + 360.0f - goal) ? 1.0f : -1.0f;
  // The speed is positive here, so the direction alone gives the sign.
  body.setAngularVelocity(speed * direction);
}

// ---- forces ----------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setImpulseForce, void, 3, 5,
              "(impulseForceX / impulseForceY, [gravitic? = false]) - Adds an impulse to the velocity.")
{
  vsxVector force;
  bool gravitic;
  if (!parseForceArguments(argc, argv, force, gravitic)) {
    Con::warnf("vsxSceneObject::setImpulseForce() - Invalid number of parameters!");
    return;
  }
  applyImpulse(object, force, gravitic);
}

ConsoleMethod(vsxSceneObject, setImpulseForcePolar, void, 4, 5,
              "(angle, force, [gravitic? = false]) - Adds an impulse given by angle and magnitude.")
{
  // Angle and magnitude are two fixed arguments, so the flag has a fixed index and the vector
  // parser is not needed.
  applyImpulse(object, polarVector(parseFloat(argv[2]), parseFloat(argv[3])), optionalBool(argc, argv, 4, false));
}

ConsoleMethod(vsxSceneObject, setConstantForce, void, 3, 5,
              "(forceX / forceY, [gravitic? = false]) - A force applied every tick.")
{
  vsxVector force;
  bool gravitic;
  if (!parseForceArguments(argc, argv, force, gravitic)) {
    Con::warnf("vsxSceneObject::setConstantForce() - Invalid number of parameters!");
    return;
  }
  // Goes through the object's own setter, with the flag kept beside the force; the mass is not
  // multiplied in here as it is for impulses.
  object->setConstantForce(force, gravitic);
}

ConsoleMethod(vsxSceneObject, setConstantForcePolar, void, 4, 5,
              "(angle, force, [gravitic? = false]) - A constant force given by angle and magnitude.")
{
  object->setConstantForce(polarVector(parseFloat(argv[2]), parseFloat(argv[3])), optionalBool(argc, argv, 4, false));
}

ConsoleMethod(vsxSceneObject, setConstantForceX, void, 3, 3, "(forceX) - The constant force's x component.")
{
  const vsxPhysics& body = object->getParentPhysics();
  // The setter takes the whole force, so the other component and the flag are read back and passed
  // again: setting x to 7 on (3, 4) gives (7, 4). setConstantForceY mirrors this.
  object->setConstantForce(vsxVector(parseFloat(argv[2]), body.getConstantForce().y), body.getConstantForceGravitic());
}

ConsoleMethod(vsxSceneObject, setConstantForceY, void, 3, 3, "(forceY) - The constant force's y component.")
{
  const vsxPhysics& body = object->getParentPhysics();
  object->setConstantForce(vsxVector(body.getConstantForce().x, parseFloat(argv[2])), body.getConstantForceGravitic());
}

ConsoleMethod(vsxSceneObject, setGraviticConstantForce, void, 3, 3,
              "(gravitic) - Whether the constant force is multiplied by the mass.")
{
  // The same force is stored again with only the flag changed.
  object->setConstantForce(object->getParentPhysics().getConstantForce(), parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, stopConstantForce, void, 2, 2, "() - Removes the constant force.")
{
  // This also resets the gravitic flag, so a later setConstantForceX or setConstantForceY starts
  // from a non-gravitic force.
  object->setConstantForce(vsxVector(0.0f, 0.0f), false);
}

ConsoleMethod(vsxSceneObject, getConstantForce, const char*, 2, 2, "() - Returns the constant force.")
{
  const vsxVector& force = object->getParentPhysics().getConstantForce();
  return vsxReturnVector(force.x, force.y);
}

ConsoleMethod(vsxSceneObject, getConstantForceX, F32, 2, 2, "() - Returns the constant force's x component.")
{
  return object->getParentPhysics().getConstantForce().x;
}

ConsoleMethod(vsxSceneObject, getConstantForceY, F32, 2, 2, "() - Returns the constant force's y component.")
{
  return object->getParentPhysics().getConstantForce().y;
}

ConsoleMethod(vsxSceneObject, getGraviticConstantForce, bool, 2, 2,
              "() - Returns whether the constant force is multiplied by the mass.")
{
  return object->getParentPhysics().getConstantForceGravitic();
}

ConsoleMethod(vsxSceneObject, setForceScale, void, 3, 3, "(scale) - Scales applied forces and impulses.")
{
  object->getParentPhysics().setForceScale(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, getForceScale, F32, 2, 2, "() - Returns the force scale.")
{
  return object->getParentPhysics().getForceScale();
}

// ---- mass properties -------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setFriction, void, 3, 3, "(friction) - Friction of the rigid response.")
{
  // Friction, restitution, density and damping go through the object's setters and not straight to
  // the body. vsxApplyCollisionMaterial takes the same way, so scripts and materials get equal
  // treatment.
  object->setFriction(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setRestitution, void, 3, 3, "(restitution) - Bounciness, 0 to 1.")
{
  object->setRestitution(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setDensity, void, 3, 3, "(density) - Mass per unit of collision-polygon area.")
{
  object->setDensity(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setAutoMassInertia, void, 3, 3,
              "(status?) - Whether mass and inertia follow the collision polygon and density.")
{
  object->getParentPhysics().setAutoMassInertia(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, setMass, void, 3, 3, "(mass) - The body's mass (0 makes it immovable).")
{
  // The result can be dropped because the helper has already warned and left the old mass in
  // place.
  vsxSetSceneObjectMass(object, parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setInertialMoment, void, 3, 3, "(inertia) - The body's inertial moment.")
{
  vsxSetSceneObjectInertialMoment(object, parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setDamping, void, 3, 3, "(damping) - Linear and angular damping per second.")
{
  object->setDamping(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setImmovable, void, 2, 3, "([status = true]) - An immovable body never moves.")
{
  // A call without an argument means true, and argv[2] is only read when it exists.
  object->getParentPhysics().setImmovable(argc > 2 ? parseBool(argv[2]) : true);
}

ConsoleMethod(vsxSceneObject, getImmovable, bool, 2, 2, "() - Whether the body is immovable or has no mass.")
{
  return object->getParentPhysics().getImmovable();
}

ConsoleMethod(vsxSceneObject, getFriction, F32, 2, 2, "() - Returns the friction.")
{
  return object->getParentPhysics().getFriction();
}

ConsoleMethod(vsxSceneObject, getRestitution, F32, 2, 2, "() - Returns the restitution.")
{
  return object->getParentPhysics().getRestitution();
}

ConsoleMethod(vsxSceneObject, getDensity, F32, 2, 2, "() - Returns the density.")
{
  return object->getParentPhysics().getDensity();
}

ConsoleMethod(vsxSceneObject, getMass, F32, 2, 2, "() - Returns the mass.")
{
  return object->getParentPhysics().getMass();
}

ConsoleMethod(vsxSceneObject, getInertialMoment, F32, 2, 2, "() - Returns the inertial moment.")
{
  return object->getParentPhysics().getInertialMoment();
}

ConsoleMethod(vsxSceneObject, getDamping, F32, 2, 2, "() - Returns the damping.")
{
  return object->getParentPhysics().getDamping();
}

ConsoleMethod(vsxSceneObject, getAutoMassInertia, bool, 2, 2, "() - Whether mass and inertia are automatic.")
{
  return object->getParentPhysics().getAutoMassInertia();
}

ConsoleMethod(vsxSceneObject, setAtRest, void, 2, 2, "() - Stops the body and drops its gathered forces.")
{
  object->getParentPhysics().setAtRest();
}

ConsoleMethod(vsxSceneObject, getAtRest, bool, 2, 2, "() - Whether the body neither moves nor turns.")
{
  const vsxPhysics& body = object->getParentPhysics();
  // The squared length is enough for a test against zero and saves a square root. Both parts must
  // be zero, so a body spinning on the spot is not at rest.
  return mIsZero(body.getLinearVelocity().lenSquared()) && mIsZero(body.getAngularVelocity());
}

ConsoleMethod(vsxSceneObject, setPhysicsSuppress, void, 3, 3, "(status?) - Suppresses forces and puts the body at rest.")
{
  object->getParentPhysics().setPhysicsSuppress(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getPhysicsSuppress, bool, 2, 2, "() - Whether physics is suppressed.")
{
  return object->getParentPhysics().getPhysicsSuppress();
}

// ---- velocities ------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setLinearVelocity, void, 3, 4, "(velocityX, velocityY) - The body's velocity.")
{
  vsxVector velocity;
  // Takes "3 4" or 3, 4. A call such as ("3 4", 5) fits the console's argument count but is
  // refused, because something follows the vector.
  if (!vsxParseLoneVectorArgument(argc, argv, velocity)) {
    Con::warnf("vsxSceneObject::setLinearVelocity - Invalid number of parameters!");
    return;
  }
  object->getParentPhysics().setLinearVelocity(velocity);
}

ConsoleMethod(vsxSceneObject, setLinearVelocityPolar, void, 4, 4,
              "(angle, speed) - The velocity given by angle (0 = up) and speed.")
{
  // Angle 90 with speed 5 gives a velocity of (5, 0), apart from rounding.
  object->getParentPhysics().setLinearVelocity(polarVector(parseFloat(argv[2]), parseFloat(argv[3])));
}

ConsoleMethod(vsxSceneObject, setLinearVelocityX, void, 3, 3, "(velocityX) - The velocity's x component.")
{
  vsxPhysics& body = object->getParentPhysics();
  // The y component is read back from the body so that only x changes.
  body.setLinearVelocity(vsxVector(parseFloat(argv[2]), body.getLinearVelocity().y));
}

ConsoleMethod(vsxSceneObject, setLinearVelocityY, void, 3, 3, "(velocityY) - The velocity's y component.")
{
  vsxPhysics& body = object->getParentPhysics();
  body.setLinearVelocity(vsxVector(body.getLinearVelocity().x, parseFloat(argv[2])));
}

ConsoleMethod(vsxSceneObject, getLinearVelocity, const char*, 2, 2, "() - Returns the velocity.")
{
  const vsxVector& velocity = object->getParentPhysics().getLinearVelocity();
  return vsxReturnVector(velocity.x, velocity.y);
}

ConsoleMethod(vsxSceneObject, getLinearVelocityX, F32, 2, 2, "() - Returns the velocity's x component.")
{
  return object->getParentPhysics().getLinearVelocity().x;
}

ConsoleMethod(vsxSceneObject, getLinearVelocityY, F32, 2, 2, "() - Returns the velocity's y component.")
{
  return object->getParentPhysics().getLinearVelocity().y;
}

ConsoleMethod(vsxSceneObject, getLinearVelocityPolar, const char*, 2, 2,
              "() - Returns the velocity's angle (degrees, 0 = up) and speed.")
{
  const vsxVector& velocity = object->getParentPhysics().getLinearVelocity();
  // The inverse of polarVector, which is why x comes first and y is negated: (3, 0) reads as angle
  // 90 and speed 3, and (0, -5) as angle 0 and speed 5.
  return vsxReturnVector(mRadToDeg(mAtan(velocity.x, -velocity.y)), velocity.len());
}

ConsoleMethod(vsxSceneObject, setAngularVelocity, void, 3, 3, "(velocity) - Turning speed in degrees per second.")
{
  object->getParentPhysics().setAngularVelocity(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, getAngularVelocity, F32, 2, 2, "() - Returns the turning speed.")
{
  return object->getParentPhysics().getAngularVelocity();
}

ConsoleMethod(vsxSceneObject, setMinLinearVelocity, void, 3, 3, "(speed) - Slower motion stops.")
{
  object->getParentPhysics().setMinLinearVelocity(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setMaxLinearVelocity, void, 3, 3, "(speed) - The fastest motion.")
{
  object->getParentPhysics().setMaxLinearVelocity(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setMinAngularVelocity, void, 3, 3, "(speed) - Slower turning stops.")
{
  object->getParentPhysics().setMinAngularVelocity(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setMaxAngularVelocity, void, 3, 3, "(speed) - The fastest turning.")
{
  object->getParentPhysics().setMaxAngularVelocity(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, getMinLinearVelocity, F32, 2, 2, "() - Returns the minimum linear speed.")
{
  return object->getParentPhysics().getMinLinearVelocity();
}

ConsoleMethod(vsxSceneObject, getMaxLinearVelocity, F32, 2, 2, "() - Returns the maximum linear speed.")
{
  return object->getParentPhysics().getMaxLinearVelocity();
}

ConsoleMethod(vsxSceneObject, getMinAngularVelocity, F32, 2, 2, "() - Returns the minimum angular speed.")
{
  return object->getParentPhysics().getMinAngularVelocity();
}

ConsoleMethod(vsxSceneObject, getMaxAngularVelocity, F32, 2, 2, "() - Returns the maximum angular speed.")
{
  return object->getParentPhysics().getMaxAngularVelocity();
}

// ---- collision materials ---------------------------------------------------------------------------------------

void vsxApplyCollisionMaterial(vsxSceneObject* object, const vsxCollisionMaterialDatablock* material)
{
  // Both pointers are used without a test, so callers must pass an existing object and material.
  vsxPhysics& body = object->getParentPhysics();
  object->setFriction(material->mFriction);
  object->setRestitution(material->mRestitution);
  // The automatic flag comes before mass, inertial moment and density, the same order that copyTo
  // uses. Keep it when adding values, so that the material's numbers are written after the flag.
  body.setAutoMassInertia(material->mAutoMassInertia);
  // A refused value does not stop the rest: with a mass of -1 the helper warns, the body keeps its
  // old mass, and the remaining values are still applied.
  vsxSetSceneObjectMass(object, material->mMass);
  vsxSetSceneObjectInertialMoment(object, material->mInertialMoment);
  object->setDensity(material->mDensity);
  body.setForceScale(material->mForceScale);
  object->setDamping(material->mDamping);
  body.setImmovable(material->mImmovable);
}
