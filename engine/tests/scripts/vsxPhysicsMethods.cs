// The motion, physics and collision set-up methods of scene objects: what each parses, refuses and reports.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$o = new vsxSceneObject();

// ---- velocities ---------------------------------------------------------------------------------------------
$o.setLinearVelocityPolar(0, 10);
checkNear("polar 0 points up", $o.getLinearVelocity(), "0 -10", 0.0001);
checkNear("polar of up", $o.getLinearVelocityPolar(), "0 10", 0.0001);
$o.setLinearVelocityPolar(450, 10);
checkNear("polar 450 is polar 90", $o.getLinearVelocity(), "10 0", 0.0001);
$o.setLinearVelocity("0 10");
checkNear("polar of down", $o.getLinearVelocityPolar(), "180 10", 0.0001);
$o.setLinearVelocity(-10, 0);
checkNear("polar of left", $o.getLinearVelocityPolar(), "-90 10", 0.0001);
// console: vsxSceneObject::setLinearVelocity - Invalid number of parameters!
$o.setLinearVelocity("1 2", 3);
check("a refused velocity changes nothing", $o.getLinearVelocity(), "-10.000000 0.000000");
$o.setMaxLinearVelocity(2);
$o.setLinearVelocity(3, 4);
check("the maximum speed", $o.getLinearVelocity(), "1.200000 1.600000");
$o.setMaxLinearVelocity(10000);
$o.setLinearVelocityX(5);
check("setLinearVelocityX keeps y", $o.getLinearVelocity(), "5.000000 1.600000");
$o.setMaxAngularVelocity(20);
$o.setAngularVelocity(-50);
check("the maximum angular speed", $o.getAngularVelocity(), -20);
$o.setMaxAngularVelocity(-5);
check("a negative maximum is 0", $o.getMaxAngularVelocity(), 0);
$o.setMaxAngularVelocity(10000);
$o.setAtRest();
check("at rest", $o.getAtRest(), 1);

// ---- forces -------------------------------------------------------------------------------------------------
$o.setAutoMassInertia(false);
$o.setMass(2);
$o.setImpulseForce("0 5", true);
check("a gravitic impulse is multiplied by the mass", $o.getLinearVelocity(), "0.000000 10.000000");
$o.setAtRest();
$o.setImpulseForce(1, 2);
check("an impulse is not divided by the mass", $o.getLinearVelocity(), "1.000000 2.000000");
// console: vsxSceneObject::setImpulseForce() - Invalid number of parameters!
$o.setImpulseForce("1 2", true, 3);
$o.setAtRest();
$o.setConstantForce(3, 4, true);
check("constant force", $o.getConstantForce() SPC $o.getGraviticConstantForce(), "3.000000 4.000000 1");
$o.setConstantForceY(7);
check("setConstantForceY keeps x and the flag", $o.getConstantForce() SPC $o.getGraviticConstantForce(),
   "3.000000 7.000000 1");
$o.stopConstantForce();
check("stopConstantForce", $o.getConstantForce() SPC $o.getGraviticConstantForce(), "0.000000 0.000000 0");
$o.setConstantForcePolar(90, 2);
checkNear("a polar constant force", $o.getConstantForce(), "2 0", 0.0001);

// ---- mass properties ----------------------------------------------------------------------------------------
// console: vsxSceneObject::setMass() - Cannot have negative mass! (-1.000000)
$o.setMass(-1);
check("a negative mass is refused", $o.getMass(), 2);
// console: vsxSceneObject::setInertialMoment() - Cannot have negative inertial moment! (-3.000000)
$o.setInertialMoment(-3);
$o.setImmovable();
check("setImmovable without an argument", $o.getImmovable(), 1);
$o.setImmovable(false);
$o.setMass(0);
check("no mass is immovable", $o.getImmovable(), 1);
$o.setMass(1);
// console: vsxSceneObject::setRestitution() - Restitution must be in the range (0->1)! (1.500000)
$o.setRestitution(1.5);
$o.setRestitution(-0.1);
check("restitution outside 0..1 is refused", $o.getRestitution(), 1);
$o.setRestitution(0.25);
check("setRestitution", $o.getRestitution(), 0.25);
$o.setAutoMassInertia(true);
$o.setDensity(0.02);
checkNear("mass from the default 10 x 10 quad", $o.getMass(), "2", 0.0001);
checkNear("inertia from the default quad", $o.getInertialMoment(), "33.333", 0.001);

datablock vsxCollisionMaterialDatablock(Rubber)
{
   friction = 0.9;
   restitution = 0.5;
   automassinertia = false;
   mass = 3;
   inertialmoment = 7;
   damping = 0.25;
   forceScale = 2;
};
$o.setCollisionMaterial(Rubber);
check("a collision material", $o.getFriction() SPC $o.getRestitution() SPC $o.getMass() SPC $o.getInertialMoment() SPC
   $o.getDamping() SPC $o.getForceScale() SPC $o.getAutoMassInertia() SPC $o.getImmovable(), "0.9 0.5 3 7 0.25 2 0 0");
// A material with nothing set carries the defaults of a new body.
datablock vsxCollisionMaterialDatablock(Plain) { defaultConfig = ""; };
$plain = new vsxSceneObject();
$plain.setFriction(0.8);
$plain.setCollisionMaterial(Plain);
check("a default material", $plain.getFriction() SPC $plain.getRestitution() SPC $plain.getDensity() SPC
   $plain.getMass() SPC $plain.getAutoMassInertia() SPC $plain.getImmovable(), "0.3 1 0.01 1 1 0");
// console: vsxSceneObject::setCollisionMaterial() - Invalid vsxCollisionMaterialDatablock datablock (Nothing)
$o.setCollisionMaterial(Nothing);
$o.setCollisionMaterial("");

// ---- rotation and targets -----------------------------------------------------------------------------------
function rotateCase(%from, %to)
{
   $o.setRotation(%from);
   $o.rotateTo(%to, 90);
   return $o.getAngularVelocity();
}
check("rotateTo across 0 upward", rotateCase(350, 10), 90);
check("rotateTo across 0 downward", rotateCase(10, 350), -90);
check("rotateTo half a turn", rotateCase(0, 180), -90);
check("rotateTo where it is", rotateCase(180, 180), 0);
// console: vsxSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!
$o.rotateTo(30, 0);
check("rotateTo at speed 0 still sets no speed", $o.getAngularVelocity(), 0);
$o.setRotationTargetOff();
$o.setAngularVelocity(0);

$o.setPosition(0, 0);
$o.moveTo("0 0", 5);
check("moveTo where it is", $o.getLinearVelocity(), "0.000000 0.000000");
$o.moveTo(10, 0, 5, false);
check("moveTo", $o.getLinearVelocity(), "5.000000 0.000000");
// console: vsxSceneObject::moveTo() - Invalid number of parameters!
$o.moveTo("1 2 3", 5);
$o.setPositionTargetOff();
$o.setAtRest();

$o.setForwardSpeed(5);
check("setForwardSpeed needs forward movement only", $o.getLinearVelocity(), "0.000000 0.000000");
// console: vsxSceneObject::setForwardSpeed() - Negative speed is not allowed!
$o.setForwardSpeed(-1);
$o.setForwardMovementOnly(true);
$o.setForwardSpeed(5);
check("setForwardSpeed", $o.getLinearVelocity(), "0.000000 5.000000");
$o.setForwardMovementOnly(false);
$o.setAtRest();

// ---- collision switches and masks ---------------------------------------------------------------------------
$o.setCollisionGroups("0 3 31");
check("groups from one list", $o.getCollisionGroups(), "0 3 31");
$o.setCollisionGroups(0, 3, 31);
check("groups from arguments", $o.getCollisionGroups(), "0 3 31");
// console: vsxSceneObject::setCollisionGroups() - Invalid group specified (40); skipped!
$o.setCollisionGroups(40);
check("an invalid group is skipped", $o.getCollisionGroups(), "");
// console: vsxSceneObject::setCollisionLayers() - Invalid layer specified (-1); skipped!
$o.setCollisionLayers("2 -1 4");
check("layers", $o.getCollisionLayers(), "2 4");
$o.setCollisionMasks(5);
check("setCollisionMasks with all layers", $o.getCollisionMasks(), "5 -1");
$o.setCollisionMasks(-1, 6);
check("getCollisionLayers of every layer", $o.getCollisionMasks() SPC getWordCount($o.getCollisionGroups()), "-1 6 32");
$other = new vsxSceneObject() { Layer = 3; GraphGroup = 2; };
$o.setCollisionAgainst($other, true);
check("setCollisionAgainst with clearing", $o.getCollisionMasks(), "4 8");
// console: vsxSceneObject::setCollisionAgainst() - Couldn't find/Invalid object 'Nowhere'.
$o.setCollisionAgainst(Nowhere);

$o.setCollisionActive(true, true);
$o.setCollisionSuppress(true);
check("suppressed collisions", $o.getCollisionActive(), "0 0");
$o.setCollisionSuppress(false);
check("unsuppressed collisions keep the stored flags", $o.getCollisionActive(), "1 1");
$o.setPhysicsSuppress(true);
check("suppressed physics", $o.getCollisionPhysics(), "0 0");
$o.setCollisionPhysicsSend(true);
$o.setPhysicsSuppress(false);
check("setCollisionPhysicsSend stores the effective receive", $o.getCollisionPhysics(), "1 0");

// ---- modes and shapes ---------------------------------------------------------------------------------------
check("default modes", $o.getCollisionDetection() SPC $o.getCollisionResponse(), "POLYGON CLAMP");
$o.setCollisionDetection("circle");
$o.setCollisionResponse("bounce");
check("modes by name", $o.getCollisionDetection() SPC $o.getCollisionResponse(), "CIRCLE BOUNCE");
// console: vsxPhysics::setCollisionDetection() - Invalid collision-detection mode!
$o.setCollisionDetection("SPHERE");
// console: vsxPhysics::setCollisionResponse() - Invalid collision-response mode!
$o.setCollisionResponse("SPLAT");
check("invalid modes keep the old ones", $o.getCollisionDetection() SPC $o.getCollisionResponse(), "CIRCLE BOUNCE");

$square = "-1.00000 -1.00000 1.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ";
$o.setCollisionPolyPrimitive(3);
$o.setCollisionPolyCustom(4, -1, -1, 1, -1, 1, 1, -1, 1);
check("a custom polygon from numbers", $o.getCollisionPoly(), $square);
$o.setCollisionPolyPrimitive(3);
$o.setCollisionPolyCustom(4, "-1 -1", "1 -1", "1 1", "-1 1");
check("a custom polygon from points", $o.getCollisionPoly(), $square);
$o.setCollisionPolyPrimitive(3);
$o.setCollisionPolyCustom(4, "-1 -1 1 -1 1 1 -1 1");
check("a custom polygon from one list", $o.getCollisionPoly(), $square);
$o.setCollisionPolyCustom(4, "-1 1", "1 1", "1 -1", "-1 -1");
check("a clockwise polygon is stored counter-clockwise", $o.getCollisionPoly(), $square);
check("getCollisionPolyCount", $o.getCollisionPolyCount(), 4);
// console: vsxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '7'; expected '8'!
$o.setCollisionPolyCustom(4, -1, -1, 1, -1, 1, 1, -1);
// console: vsxSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '2'
$o.setCollisionPolyCustom(3, "-1 -1", "1 -1", "1");
// console: vsxSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '0' (>0).
$o.setCollisionPolyCustom(0, "1 1");
// console: vsxSceneObject::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  Maximum is 64!
$o.setCollisionPolyCustom(65, "1 1");
$o.setCollisionPolyCustom(4, "-1 -1", "1 -1", "1 1", "-1 2");
check("refused polygons change nothing", $o.getCollisionPoly(), $square);
// console: vsxSceneObject::setCollisionPolyPrimitive() - Cannot generate a -1 edged collision polygon.  Maximum is 64!
$o.setCollisionPolyPrimitive(-1);
$o.setCollisionPolyPrimitive(1);
check("a one-point polygon", $o.getCollisionPoly(), "0.00000 0.00000 ");

$o.setCollisionPolyScale(0.5);
check("one poly scale for both", $o.getCollisionPolyScale(), "0.500000 0.500000");
$o.setCollisionPolyScale("0.25 1");
check("a poly scale pair", $o.getCollisionPolyScale(), "0.250000 1.000000");
$o.setCollisionPolyScale(2);
check("a poly scale above 1 is refused", $o.getCollisionPolyScale(), "0.250000 1.000000");
// console: vsxSceneObject::setCollisionPolyScale() - Invalid number of parameters!
$o.setCollisionPolyScale("1 1", 1);
$o.setCollisionCircleScale(2);
$o.setCollisionCircleSuperscribed(false);
check("circle settings", $o.getCollisionCircleScale() SPC $o.getCollisionCircleSuperscribed(), "2 0");

$o.setCollisionCallback(true);
check("getCollisionCallback", $o.getCollisionCallback(), 1);
$o.setCollisionMaxIterations(5);
check("getCollisionMaxIterations", $o.getCollisionMaxIterations(), 5);

finishChecks();
