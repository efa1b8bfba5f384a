// Components and behaviors as scripts see them: where a method call goes and in which order, enabling and
// disabling components, deleting owners, behaviors made from records, missing templates and reordering.
exec("harness/check.cs");

// ---- Components ----------------------------------------------------------------------------------------------

function Wheel::spin(%this, %speed)
{
   $trace = $trace SPC %this.getName() @ ":" @ %speed;
}

function Car::spin(%this, %speed)
{
   $trace = $trace SPC "car:" @ %speed;
   return "car";
}

function Wheel::onComponentAdd(%this, %owner)
{
   $added = $added SPC %this.getName() @ ">" @ (%owner == 0 ? "unregistered" : %owner.getName());
}

function Wheel::onComponentRemove(%this, %owner)
{
   $removed = $removed SPC %this.getName();
}

function Wheel::honk(%this)
{
   $trace = $trace SPC "honk:" @ %this.getName();
}

new DynamicConsoleMethodComponent(FrontWheel) { class = "Wheel"; };
new DynamicConsoleMethodComponent(BackWheel) { class = "Wheel"; };
new DynamicConsoleMethodComponent(SpareWheel) { class = "Wheel"; };
$added = "";
%car = new DynamicConsoleMethodComponent(MyCar, FrontWheel, BackWheel) { class = "Car"; };
check("components from the new expression", %car.getComponentCount(), 2);
// the owner of a "new" expression is not registered yet while it takes its components
check("onComponentAdd during new", $added, " FrontWheel>unregistered BackWheel>unregistered");
check("component by index", %car.getComponent(0) == FrontWheel.getId(), 1);
check("adding again keeps one entry", %car.addComponents(FrontWheel) @ %car.getComponentCount(), "12");

// a method the owner has: a script call runs the owner alone; a call through the console reaches the
// components first, last to first
$trace = "";
check("script call result", MyCar.spin(5), "car");
check("script call runs the owner alone", $trace, " car:5");
$trace = "";
check("call() result is the owner's", MyCar.call("spin", 6), "car");
check("call() runs the components last to first", $trace, " BackWheel:6 FrontWheel:6 car:6");
$trace = "";
MyCar.callMethod("spin", 7);
check("callMethod", $trace, " BackWheel:7 FrontWheel:7 car:7");

// a method only the components have
$trace = "";
check("routed call has no result", MyCar.honk(), "");
check("routed call", $trace, " honk:BackWheel honk:FrontWheel");

// disabled components are passed over
BackWheel.setEnabled(false);
$trace = "";
MyCar.call("spin", 8);
check("disabled component skipped", $trace, " FrontWheel:8 car:8");
check("isEnabled", BackWheel.isEnabled() @ FrontWheel.isEnabled(), "01");
BackWheel.Enabled = true;
$trace = "";
MyCar.call("spin", 9);
check("enabled again", $trace, " BackWheel:9 FrontWheel:9 car:9");

// removing and refusing
$removed = "";
check("remove", MyCar.removeComponents(BackWheel) @ MyCar.getComponentCount(), "11");
check("onComponentRemove", $removed, " BackWheel");
check("a component cannot hold its owner", FrontWheel.addComponents(MyCar) @ FrontWheel.getComponentCount(), "10");
check("a component cannot hold itself", MyCar.addComponents(MyCar) @ MyCar.getComponentCount(), "11");
$added = "";
MyCar.addComponents(BackWheel, SpareWheel);
check("onComponentAdd names the owner", $added, " BackWheel>MyCar SpareWheel>MyCar");

// a component deleted by a script leaves its owner's list
SpareWheel.delete();
check("deleted component leaves the list", MyCar.getComponentCount(), 2);

// deleting the owner deletes its components
MyCar.delete();
check("owner deletes its components", isObject(FrontWheel) @ isObject(BackWheel), "00");

// ---- Behaviors -----------------------------------------------------------------------------------------------

new BehaviorTemplate(BounceBehavior) { friendlyName = "Bounce"; };
BounceBehavior.addBehaviorField(height, "How high", "float", "1");
BounceBehavior.addBehaviorField(sound, "What it says", "default", "");
new BehaviorTemplate(GlowBehavior);

function BounceBehavior::onBehaviorAdd(%this)
{
   $trace = $trace SPC "added:" @ %this.height;
}

function BounceBehavior::onHit(%this, %what)
{
   $trace = $trace SPC "bounce:" @ %this.getTemplateName() @ ":" @ %what;
}

function GlowBehavior::onHit(%this, %what)
{
   $trace = $trace SPC "glow:" @ %what;
   // a behavior calling its owner does not run the behaviors again
   %this.owner.onHit("again");
}

function Ball::onHit(%this, %what)
{
   $trace = $trace SPC "ball:" @ %what;
}

function Ball::onBehaviorMissing(%this, %name)
{
   $missing = $missing SPC %name;
}

$trace = "";
$missing = "";
%ball = new BehaviorComponent(MyBall) {
   class = "Ball";
   _behavior0 = "BounceBehavior\theight\t3";
   _behavior1 = "NoSuchBehavior";
   _behavior2 = "GlowBehavior";
};
check("behaviors from records", %ball.getBehaviorCount(), 2);
check("onBehaviorAdd sees the record's fields", $trace, " added:3");
check("onBehaviorMissing", $missing, " NoSuchBehavior");
check("records are removed", %ball._behavior0 @ %ball._behavior1 @ %ball._behavior2, "");
check("behavior by template", %ball.getBehavior(GlowBehavior) == %ball.getBehaviorByIndex(1), 1);

$trace = "";
MyBall.onHit("wall");
check("behaviors run first, in order", $trace, " bounce:BounceBehavior:wall glow:wall ball:again ball:wall");
$trace = "";
MyBall.call("onHit", "floor");
check("engine callbacks too", $trace, " bounce:BounceBehavior:floor glow:floor ball:again ball:floor");

// reordering
%glow = %ball.getBehavior(GlowBehavior);
check("reOrder to the front", %ball.reOrder(%glow) @ (%ball.getBehaviorByIndex(0) == %glow), "11");
$trace = "";
MyBall.onHit("ceiling");
check("order follows", $trace, " glow:ceiling ball:again bounce:BounceBehavior:ceiling ball:ceiling");
check("reOrder of a stranger", %ball.reOrder(BounceBehavior), 0);

// removing and clearing
%bounce = %ball.getBehavior(BounceBehavior);
check("remove without deleting", %ball.removeBehavior(%bounce, false) @ isObject(%bounce), "11");
check("added back", %ball.addBehavior(%bounce) @ %ball.getBehaviorCount(), "12");
%ball.clearBehaviors();
check("clearBehaviors deletes them", isObject(%bounce) @ isObject(%glow) @ %ball.getBehaviorCount(), "000");
MyBall.delete();

// ---- objects written inside a component's block -------------------------------------------------------------

// They become its components and live in the instant group; its text form lists them and deleting it deletes them.
new SimGroup(InstantHere);
$instantGroup = InstantHere;
new SimComponent(Holder) { new SimComponent(HeldFirst); new SimComponent(HeldSecond) { new SimComponent(HeldDeep); }; };
$instantGroup = "";
check("inner objects are components", Holder.getComponentCount() @ (Holder.getComponent(0) == HeldFirst.getId()) @
      (Holder.getComponent(1) == HeldSecond.getId()) @ HeldSecond.getComponentCount(), "2111");
check("inner components live in the instant group", HeldFirst.getGroup() == InstantHere.getId() &&
      HeldDeep.getGroup() == InstantHere.getId(), 1);
%f = new FileObject();
%f.openForWrite("components/holder.cs");
%f.writeObject(Holder);
%f.close();
%f.openForRead("components/holder.cs");
%text = "";
while (!%f.isEOF())
   %text = %text @ trim(%f.readLine()) @ "|";
%f.close();
%f.delete();
check("the text form lists the inner components", strstr(%text, "new SimComponent(HeldFirst)") > 0 &&
      strstr(%text, "new SimComponent(HeldDeep)") > 0, 1);
Holder.delete();
check("deleting the owner deletes the inner components", isObject(HeldFirst) @ isObject(HeldSecond) @
      isObject(HeldDeep), "000");
// the text form read back builds the same tree
exec("components/holder.cs");
check("the text form read back", isObject(Holder) && Holder.getComponentCount() == 2 &&
      HeldSecond.getComponentCount() == 1, 1);
Holder.delete();
// an object that is no component is refused, and placed in the root group
new SimComponent(Refuser) { new ScriptObject(NotAComponent); };
// console: main.cs (193): Unable to add component NotAComponent, template not loaded?
check("a refused inner object", Refuser.getComponentCount() @ (NotAComponent.getGroup() == RootGroup.getId()), "01");
Refuser.delete();
NotAComponent.delete();
InstantHere.delete();

finishChecks();
