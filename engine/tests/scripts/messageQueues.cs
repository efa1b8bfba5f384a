// Message queues: listeners in order until one refuses, unknown queues, message objects and their references,
// queues and listeners that go away (also while a message is on its way), forwarders and the loops they could
// make.
exec("harness/check.cs");

$log = "";
function Tagged::onMessageReceived(%this, %queue, %event, %data)
{
   $log = $log @ %this.tag @ ":" @ %queue @ "/" @ %event @ "/" @ %data @ " ";
   if (%this.action $= "deleteNext")
      $next.delete();
   else if (%this.action $= "leave")
      unregisterMessageListener(%queue, %this);
   else if (%this.action $= "dropQueue")
      unregisterMessageQueue(%queue);
   else if (%this.action $= "addLate")
      registerMessageListener(%queue, $late);
   return %this.answer;
}
function Tagged::onMessageObjectReceived(%this, %queue, %message)
{
   $log = $log @ %this.tag @ ":" @ %queue @ "/" @ %message.getType() @ "/" @ %message.text @ " ";
   $seenId = %message;
   $seenRegistered = isObject(%message);
   if (%this.action $= "deleteMessage")
      %message.delete();
   return %this.answer;
}
function Tagged::onAddToQueue(%this, %queue)
{
   $joins = $joins @ %this.tag @ "+" @ %queue @ " ";
}
function Tagged::onRemoveFromQueue(%this, %queue)
{
   $leaves = $leaves @ %this.tag @ "-" @ %queue @ " ";
}
// A forwarder's own callbacks run after the forward.
function Fwd::onMessageReceived(%this, %queue, %event, %data)
{
   $log = $log @ %this.tag @ ":" @ %queue @ "/" @ %event @ " ";
   return true;
}
function Fwd::onMessageObjectReceived(%this, %queue, %message)
{
   $log = $log @ %this.tag @ ":" @ %queue @ "/" @ %message.text @ " ";
   return true;
}

function listener(%tag, %answer, %action)
{
   %l = new ScriptMsgListener() { class = "Tagged"; tag = %tag; answer = %answer; action = %action; };
   return %l;
}

// ---- listeners in order, and the first refusal ends the dispatch -------------------------------------------------

check("no queue yet", isQueueRegistered("Q1"), 0);
registerMessageQueue("Q1");
check("queue made", isQueueRegistered("Q1"), 1);
check("names are case-sensitive", isQueueRegistered("q1"), 0);

%a = listener("a", 1);
%b = listener("b", "true");
%c = listener("c", 0);
%d = listener("d", 1);
$joins = "";
check("join", registerMessageListener("Q1", %a), 1);
registerMessageListener("Q1", %b);
registerMessageListener("Q1", %c);
registerMessageListener("Q1", %d);
check("joined calls back", $joins, "a+Q1 b+Q1 c+Q1 d+Q1 ");
check("joining twice is refused", registerMessageListener("Q1", %a), 0);

$log = "";
check("refused", dispatchMessage("Q1", "ping", "some data"), 0);
check("in order, up to the refusal", $log, "a:Q1/ping/some data b:Q1/ping/some data c:Q1/ping/some data ");

unregisterMessageListener("Q1", %c);
$log = "";
check("accepted by all", dispatchMessage("Q1", "pong"), 1);
check("data defaults to empty", $log, "a:Q1/pong/ b:Q1/pong/ d:Q1/pong/ ");

// a listener without a script callback refuses
%plain = new ScriptMsgListener();
registerMessageQueue("Q2");
registerMessageListener("Q2", %plain);
registerMessageListener("Q2", %d);
$log = "";
check("no callback refuses", dispatchMessage("Q2", "x", "y") @ "[" @ $log @ "]", "0[]");
%plain.delete();

// two names with one hash value are still two queues
registerMessageListener("queue33315", %a);
check("same hash, other queue", isQueueRegistered("queue76921"), 0);
registerMessageListener("queue76921", %b);
$log = "";
dispatchMessage("queue76921", "h");
check("same hash, own listeners", $log, "b:queue76921/h/ ");

// joining a queue that does not exist makes it
check("join makes the queue", registerMessageListener("Made", %a) @ isQueueRegistered("Made"), "11");

// ---- errors --------------------------------------------------------------------------------------------------------

check("unknown queue counts as accepted", dispatchMessage("NoSuchQueue", "e"), 1);
// console: Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue 'NoSuchQueue'
check("not a listener", registerMessageListener("Q1", %b.getGroup()), 0);
// console: registerMessageListener - Unable to find listener object, not an IMessageListener ?!
unregisterMessageListener("Q1", "noSuchObject");
// console: unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!
check("no message", dispatchMessageObject("Q1", "noSuchObject"), 0);
// console: dispatchMessageObject - Unable to find message object
registerMessageListener("Q1", "noSuchObject");
check("calls with too few arguments do nothing", dispatchMessage("Q1"), "");

// ---- unregistering a queue tells every listener -------------------------------------------------------------------

registerMessageQueue("Gone");
registerMessageListener("Gone", %a);
registerMessageListener("Gone", %b);
$leaves = "";
unregisterMessageQueue("Gone");
check("listeners told", $leaves, "a-Gone b-Gone ");
check("queue gone", isQueueRegistered("Gone"), 0);
registerMessageQueue("Gone");
$log = "";
dispatchMessage("Gone", "again");
check("a new queue of the old name has no listeners", $log, "");

// a listener that joined three queues and is then deleted leaves all three
%three = listener("t", 1);
registerMessageListener("T1", %three);
registerMessageListener("T2", %three);
registerMessageListener("T3", %three);
registerMessageListener("T2", %a);
%three.delete();
$log = "";
check("deleted listener gone from every queue",
      dispatchMessage("T1", "e") @ dispatchMessage("T2", "e") @ dispatchMessage("T3", "e") @ " " @ $log,
      "111 a:T2/e/ ");

// ---- changes while a message is on its way ------------------------------------------------------------------------

// a listener that deletes the next listener: the deleted one is skipped, the rest still hear it
registerMessageQueue("Walk");
%w1 = listener("w1", 1, "deleteNext");
$next = listener("w2", 1);
%w3 = listener("w3", 1);
registerMessageListener("Walk", %w1);
registerMessageListener("Walk", $next);
registerMessageListener("Walk", %w3);
$log = "";
check("deleted during dispatch", dispatchMessage("Walk", "e"), 1);
check("deleted one skipped", $log, "w1:Walk/e/ w3:Walk/e/ ");

// a listener that leaves during its own turn, and one that adds a listener: that one waits for the next message
%w4 = listener("w4", 1, "leave");
$late = listener("late", 1);
%w5 = listener("w5", 1, "addLate");
registerMessageQueue("Walk2");
registerMessageListener("Walk2", %w4);
registerMessageListener("Walk2", %w5);
registerMessageListener("Walk2", %w3);
$log = "";
dispatchMessage("Walk2", "first");
check("leave and add during dispatch", $log, "w4:Walk2/first/ w5:Walk2/first/ w3:Walk2/first/ ");
$log = "";
dispatchMessage("Walk2", "second");
check("next dispatch sees the changes", $log, "w5:Walk2/second/ w3:Walk2/second/ late:Walk2/second/ ");

// a listener that removes the whole queue ends the dispatch
%w6 = listener("w6", 1, "dropQueue");
registerMessageQueue("Walk3");
registerMessageListener("Walk3", %w6);
registerMessageListener("Walk3", %w3);
$log = "";
check("queue removed during dispatch", dispatchMessage("Walk3", "e") @ " " @ $log, "1 w6:Walk3/e/ ");

// ---- message objects ----------------------------------------------------------------------------------------------

%m = new Message() { text = "hello"; };
check("type of a plain message", %m.getType(), "Message");
%id = %m.getId();
registerMessageQueue("Objects");
%o1 = listener("o1", 1);
%o2 = listener("o2", 1);
registerMessageListener("Objects", %o1);
registerMessageListener("Objects", %o2);
$log = "";
check("object dispatch", dispatchMessageObject("Objects", %m), 1);
check("listeners see the message", $log, "o1:Objects/Message/hello o2:Objects/Message/hello ");
check("a message nobody holds is gone afterwards", isObject(%id), 0);

%m = new Message() { class = "Greeting"; text = "held"; };
check("script class links its namespace", %m.isMethod("getType"), 1);
check("script class type", %m.getType(), "Greeting");
%m.addReference();
dispatchMessageObject("Objects", %m);
check("a held message stays", isObject(%m), 1);
%m.freeReference();
check("the last reference deletes it", isObject(%m), 0);

// the first refusal ends an object dispatch too, and the message still goes
%m = new Message() { text = "refused"; };
%o1.answer = 0;
$log = "";
check("object refused", dispatchMessageObject("Objects", %m), 0);
check("only the first saw it", $log, "o1:Objects/Message/refused ");
check("refused message gone too", isObject(%m), 0);
%o1.answer = 1;

// a listener that deletes the message: nobody else is offered it
%m = new Message() { text = "short-lived"; };
%o1.action = "deleteMessage";
$log = "";
check("message deleted during dispatch", dispatchMessageObject("Objects", %m), 1);
check("walk ended with the message", $log, "o1:Objects/Message/short-lived ");
%o1.action = "";

// unknown queue: reported, accepted, the reference given back
%m = new Message() { text = "lost"; };
%m.addReference();
check("object to unknown queue", dispatchMessageObject("NoQueueHere", %m), 1);
check("still held by its own reference", isObject(%m), 1);
%m.freeReference();

// ---- forwarders ---------------------------------------------------------------------------------------------------

registerMessageQueue("In");
registerMessageQueue("Out");
%f = new MessageForwarder() { class = "Fwd"; tag = "f"; toQueue = "Out"; };
check("toQueue field", %f.toQueue, "Out");
registerMessageListener("In", %f);
%out = listener("out", 1);
registerMessageListener("Out", %out);
$log = "";
check("forwarded", dispatchMessage("In", "news", "d"), 1);
check("forwarded before the forwarder's own callback", $log, "out:Out/news/d f:In/news ");

%m = new Message() { text = "parcel"; };
$log = "";
dispatchMessageObject("In", %m);
check("objects forwarded too", $log, "out:Out/Message/parcel f:In/parcel ");
check("forwarded message freed at the end", isObject(%m), 0);

// a refusal in the forwarded queue does not stop the first queue
%out.answer = 0;
check("forward result ignored", dispatchMessage("In", "news"), 1);
%out.answer = 1;

// a loop of forwarders: Loop1 -> Loop2 -> Loop1 stops where the message would come around again
registerMessageQueue("Loop1");
registerMessageQueue("Loop2");
%f1 = new MessageForwarder() { class = "Fwd"; tag = "f1"; toQueue = "Loop2"; };
%f2 = new MessageForwarder() { class = "Fwd"; tag = "f2"; toQueue = "Loop1"; };
registerMessageListener("Loop1", %f1);
registerMessageListener("Loop2", %f2);
$log = "";
check("loop dispatch ends", dispatchMessage("Loop1", "round"), 1);
check("each forwarder once", $log, "f2:Loop2/round f1:Loop1/round ");
// console: MessageForwarder - Not forwarding to queue 'Loop1': it is already dispatching further up (a forwarding loop).

// a forwarder onto its own queue, twice over: no forward at all, each runs its callbacks once
%self1 = new MessageForwarder() { class = "Fwd"; tag = "s1"; toQueue = "Self"; };
%self2 = new MessageForwarder() { class = "Fwd"; tag = "s2"; toQueue = "Self"; };
registerMessageListener("Self", %self1);
registerMessageListener("Self", %self2);
$log = "";
dispatchMessage("Self", "echo");
check("forward onto itself", $log, "s1:Self/echo s2:Self/echo ");

// a listener whose script dispatches again to its own queue stops at the nesting limit
function Recursive::onMessageReceived(%this, %queue, %event, %data)
{
   $depth++;
   dispatchMessage(%queue, %event, %data);
   return true;
}
%r = new ScriptMsgListener() { class = "Recursive"; };
registerMessageListener("Deep", %r);
$depth = 0;
dispatchMessage("Deep", "down");
check("nesting limit", $depth, 64);
// console: Dispatcher::dispatchMessage - Messages nest too deeply (64 dispatches); the message 'down' to queue 'Deep' is dropped.

finishChecks();
