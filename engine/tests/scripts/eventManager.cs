// Event managers: events registered and dropped, subscribers called in order until one answers false, changes
// made by the subscribers themselves, and managers and subscribers that go away.
exec("harness/check.cs");

$log = "";
function Sub::onPing(%this, %data)
{
   $log = $log @ %this.tag @ ":" @ %data @ " ";
   if (%this.action $= "deleteOther")
      $other.delete();
   else if (%this.action $= "deleteManager")
      $manager.delete();
   else if (%this.action $= "subscribeLate")
      $manager.subscribe($late, "Ping");
   else if (%this.action $= "unregister")
      $manager.unregisterEvent("Ping");
   return %this.answer;
}
function Sub::custom(%this, %data)
{
   $log = $log @ %this.tag @ ".custom:" @ %data @ " ";
}
function sub(%tag, %answer, %action)
{
   return new ScriptObject() { class = "Sub"; tag = %tag; answer = %answer; action = %action; };
}

$manager = new EventManager() { queue = "Events"; };
check("queue field", $manager.queue, "Events");
check("queue made", isQueueRegistered("Events"), 1);

check("register", $manager.registerEvent("Ping"), 1);
check("register twice", $manager.registerEvent("Ping"), 0);
// console: EventManager::registerEvent - event Ping already registered
check("registered", $manager.isRegisteredEvent("Ping"), 1);
check("registered in another case", $manager.isRegisteredEvent("PING"), 1);
check("not registered", $manager.isRegisteredEvent("Pong"), 0);

// ---- order, default callback names, stopping ----------------------------------------------------------------------

%a = sub("a", 1);
%b = sub("b", "");
%c = sub("c", 0);
%d = sub("d", 1);
check("subscribe", $manager.subscribe(%a, "Ping"), 1);
$manager.subscribe(%b, "Ping");
$manager.subscribe(%c, "Ping");
$manager.subscribe(%d, "Ping");
$log = "";
check("a callback answering 0 stops", $manager.postEvent("Ping", "x"), 0);
check("up to the one that stopped; an empty answer does not stop", $log, "a:x b:x c:x ");

$manager.remove(%c, "Ping");
$log = "";
check("all called", $manager.postEvent("Ping") @ " " @ $log, "1 a: b: d: ");

// a named callback
$manager.registerEvent("Named");
check("subscribe with a callback name", $manager.subscribe(%a, "Named", "custom"), 1);
$log = "";
$manager.postEvent("Named", "n");
check("named callback", $log, "a.custom:n ");

// posting in another letter case reaches nobody; subscribing in another case fails
$log = "";
check("other case posts to nobody", $manager.postEvent("ping", "y") @ "[" @ $log @ "]", "1[]");
check("other case subscribe", $manager.subscribe(%a, "PING"), 0);

// ---- errors -------------------------------------------------------------------------------------------------------

check("unregistered event", $manager.subscribe(%a, "Nothing"), 0);
// console: EventManager::subscribe - Nothing is not a registered event.
check("no such listener", $manager.subscribe("noSuchObject", "Ping"), 0);
// console: EventManager::subscribe - Invalid listener.
$manager.remove("noSuchObject", "Ping");
$manager.dumpSubscribers("Nothing");
// console: EventManager::dumpSubscriber - Nothing is not a valid event.

%idle = new EventManager();
check("no queue set", %idle.postEvent("Any"), 0);
// console: EventManager::postEvent - No queue is set; event Any is not posted.
%idle.delete();

// ---- dumps --------------------------------------------------------------------------------------------------------

%a.setName("SubA");
$manager.dumpEvents();
// console: Events Events
// console:    Ping
// console:    Named
$manager.dumpSubscribers("Ping");
// console: Ping Subscribers
// console:    SubA -> onPing
// console:    ScriptObject -> onPing
%a.setName("");

// ---- changes made by subscribers while an event is delivered --------------------------------------------------------

%m2 = new EventManager() { queue = "Walk"; };
$manager = %m2;
%m2.registerEvent("Ping");
%w1 = sub("w1", 1, "deleteOther");
$other = sub("w2", 1);
$late = sub("late", 1);
%w3 = sub("w3", 1, "subscribeLate");
%m2.subscribe(%w1, "Ping");
%m2.subscribe($other, "Ping");
%m2.subscribe(%w3, "Ping");
$log = "";
check("post while subscribers change", %m2.postEvent("Ping", 1), 1);
check("deleted subscriber skipped, new one waits", $log, "w1:1 w3:1 ");
%w1.action = "";
%w3.action = "";
$log = "";
%m2.postEvent("Ping", 2);
check("deleted subscriber gone, late one called", $log, "w1:2 w3:2 late:2 ");

// a subscriber that unregisters the event ends the delivery
%w1.action = "unregister";
$log = "";
check("event dropped during delivery", %m2.postEvent("Ping", 3) @ " " @ $log, "1 w1:3 ");
check("dropped", %m2.isRegisteredEvent("Ping"), 0);
%w1.action = "";

// unregistering an event drops its subscribers: registered again it has none
%m2.registerEvent("Ping");
$log = "";
%m2.postEvent("Ping", 4);
check("re-registered event has no subscribers", $log, "");

// a subscriber that deletes the manager itself
%m2.subscribe(%w1, "Ping");
%m2.subscribe(%w3, "Ping");
%w1.action = "deleteManager";
$log = "";
%m2.postEvent("Ping", 5);
check("manager deleted during delivery", $log @ isObject(%m2) @ isQueueRegistered("Walk"), "w1:5 00");
%w1.action = "";

// ---- the queue field ------------------------------------------------------------------------------------------------

%m3 = new EventManager() { queue = "First"; };
%m3.registerEvent("E");
%m3.subscribe(%a, "E");
%m3.queue = "Second";
check("new queue made", isQueueRegistered("Second"), 1);
check("old queue removed", isQueueRegistered("First"), 0);
check("events dropped with the old queue", %m3.isRegisteredEvent("E"), 0);
%m3.delete();
check("deleting the manager removes its queue", isQueueRegistered("Second"), 0);

// a deleted subscriber leaves every event of every manager
%m4 = new EventManager() { queue = "Four"; };
%m4.registerEvent("One");
%m4.registerEvent("Two");
%gone = sub("gone", 1);
%m4.subscribe(%gone, "One", "onPing");
%m4.subscribe(%gone, "Two", "onPing");
%m4.subscribe(%d, "Two", "onPing");
%gone.delete();
$log = "";
%m4.postEvent("One", "o");
%m4.postEvent("Two", "t");
check("deleted subscriber gone everywhere", $log, "d:t ");
%m4.delete();

finishChecks();
