// The callbacks of the rest: script objects and groups, components and behaviors, message queues, undo managers,
// the event manager, schedules and script TCP connections over the loopback address.
$Pref::Net::BindAddress = "127.0.0.1";

// ---- fixtures ---------------------------------------------------------------------------------------------------
function fixGroup() { $parent = new SimGroup(); }
function fixScriptObject()
{
   fixGroup();
   $self = new ScriptObject() { class = $cbClass; };
   $parent.add($self);
}
function fixScriptGroup()
{
   fixGroup();
   $self = new ScriptGroup() { class = $cbClass; };
   $arg = new ScriptObject();
   $self.add($arg);
   $parent.add($self);
}
function fixComponent()
{
   fixGroup();
   $arg = new SimComponent();
   $self = new SimComponent() { class = $cbClass; };
   $parent.add($arg);
   $parent.add($self);
}

// Behaviors: the instances answer to their template's name, whose callbacks pass on to the table's.
new BehaviorTemplate(CbBehavior) { friendlyName = "cb"; behaviorType = "cb"; };
function CbBehavior::onBehaviorAdd(%this) { cbHit("onBehaviorAdd", %this, %this.owner); }
function CbBehavior::onBehaviorRemove(%this) { cbHit("onBehaviorRemove", %this, %this.owner); }
function fixBehaviorOwner(%class)
{
   cbScene();
   if (%class $= "BehaviorComponent")
   {
      $arg = new BehaviorComponent();
      $parent.add($arg);
   }
   else
      $arg = cbSceneObject(%class, "");
   // the owner is the behaviors' parent
   $self = $arg;
   cbMade($parent);
   $parent = $arg;
   $cbBehaviors = "";
   for (%i = 0; %i < 3; %i++)
      $cbBehaviors = trim($cbBehaviors SPC cbMade(CbBehavior.createInstance()));
}
function fixSpriteBehaviors() { fixBehaviorOwner("vsxStaticSprite"); }
function fixComponentBehaviors() { fixBehaviorOwner("BehaviorComponent"); }
// The owner with its three behaviors added.
function cbAddBehaviors()
{
   for (%k = 0; %k < getWordCount($cbBehaviors); %k++)
      $self.addBehavior(getWord($cbBehaviors, %k));
}
function fixSpriteWithBehaviors() { fixSpriteBehaviors(); cbAddBehaviors(); }
function fixComponentWithBehaviors() { fixComponentBehaviors(); cbAddBehaviors(); }

function fixListener()
{
   fixGroup();
   registerMessageQueue("CbQueue");
   $self = new ScriptMsgListener() { class = $cbClass; };
   $arg = new ScriptMsgListener() { class = $cbClass; };
   $parent.add($self);
   $parent.add($arg);
   $cbReturn = true;
}
function fixQueued()
{
   fixListener();
   registerMessageListener("CbQueue", $self);
   registerMessageListener("CbQueue", $arg);
   $cbMessage = cbMade(new Message() { class = CbMessage; });
}

// A manager and two actions: the manager's callbacks go to its name, the actions' to their class.
function cbUndo(%managerName, %actionClass)
{
   fixGroup();
   $self = new UndoManager(%managerName);
   $arg = new UndoScriptAction() { class = %actionClass; actionName = "one"; };
   $parent.add($self);
   $cbSecond = cbMade(new UndoScriptAction() { class = %actionClass; actionName = "two"; });
}
function fixUndo() { cbUndo($cbClass, ""); }
function fixUndoAdded()
{
   fixUndo();
   $arg.addToManager($self);
   $cbSecond.addToManager($self);
}
// The action's own callbacks: the manager is its parent.
function fixUndoAction()
{
   cbUndo("", $cbClass);
   $arg.addToManager($self);
   $cbSecond.addToManager($self);
   $parent.add($self);
   $parent = $self;
   $self = $arg;
   $arg = $cbSecond;
}

function fixEvents()
{
   fixGroup();
   $parent = new EventManager() { queue = "CbEvents"; };
   $parent.registerEvent("Ping");
   $self = new ScriptObject() { class = $cbClass; };
   $arg = new ScriptObject() { class = $cbClass; };
   $parent.subscribe($self, "Ping");
   $parent.subscribe($arg, "Ping");
   cbMade($self);
   cbMade($arg);
}

function fixSchedule()
{
   fixScriptObject();
   $arg = new ScriptObject() { class = $cbClass; };
   $parent.add($arg);
}

// Two TCP objects over the loopback address: a listener and a client (whose callbacks go to its name); the listener
// takes the connection over and sends two lines.
function fixTcp()
{
   fixGroup();
   $cbPort = 27000 + getRandom(0, 2000);
   $scene = new TCPObject(CbListener);
   $scene.listen($cbPort);
   $self = new TCPObject($cbClass);
   $parent.add($self);
   cbMade($scene);
}
function CbListener::onConnectRequest(%this, %address, %tag)
{
   %side = new TCPObject(CbServerSide, %tag);
   cbMade(%side);
   $arg = %side;
   %side.send("hello\nsecond\n");
}
function CbServerSide::onLine(%this, %line) {}

// ---- script objects and groups ------------------------------------------------------------------------------------
cbCase("onAdd", "fixGroup", "$parent.add(new ScriptObject() { class = $cbClass; });", "self parent");
cbCase("onAdd", "fixGroup", "$parent.add(new ScriptGroup() { class = $cbClass; new ScriptObject(); });", "self parent");
cbCase("onRemove", "fixScriptObject", "$self.delete();", "self parent");
cbCase("onRemove", "fixScriptObject", "$parent.delete();", "self");
cbCase("onRemove", "fixScriptGroup", "$self.delete();", "self parent arg");
cbCase("onRemove", "fixScriptGroup", "$parent.delete();", "self arg");

// ---- components and behaviors --------------------------------------------------------------------------------------
cbCase("onComponentAdd", "fixComponent", "$arg.addComponents($self);", "self parent arg");
cbCase("onComponentRemove", "fixComponent", "$arg.addComponents($self); $arg.removeComponents($self);",
       "self parent arg");
cbCase("onBehaviorAdd", "fixSpriteBehaviors", "$self.addBehavior(getWord($cbBehaviors, 0));", "self parent scene");
cbCase("onBehaviorAdd", "fixComponentBehaviors", "$self.addBehavior(getWord($cbBehaviors, 0));", "self parent");
cbCase("onBehaviorAdd", "fixSpriteWithBehaviors", "$self.cloneWithBehaviors();", "self parent scene");
cbCase("onBehaviorRemove", "fixSpriteWithBehaviors", "$self.clearBehaviors();", "self parent scene");
cbCase("onBehaviorRemove", "fixComponentWithBehaviors", "$self.clearBehaviors();", "self parent");
cbCase("onBehaviorRemove", "fixSpriteWithBehaviors", "$self.removeBehavior(getWord($cbBehaviors, 1));",
       "self parent scene");
cbCase("onBehaviorRemove", "fixSpriteWithBehaviors", "$self.delete();", "self parent scene");
cbCase("onBehaviorRemove", "fixComponentWithBehaviors", "$self.delete();", "self parent");
cbCase("onBehaviorRemove", "fixSpriteWithBehaviors", "$scene.delete();", "self parent");
cbCase("onBehaviorMissing", "fixSceneOnly", "$parent.add(new vsxStaticSprite() { scenegraph = $scene;" @
       "class = $cbClass; _behavior0 = \"CbNoSuchTemplate\"; _behavior1 = \"CbBehavior\"; });", "self parent scene");

// ---- message queues ---------------------------------------------------------------------------------------------
cbCase("onAddToQueue", "fixListener", "registerMessageListener(\"CbQueue\", $self);", "self parent");
cbCase("onRemoveFromQueue", "fixQueued", "unregisterMessageListener(\"CbQueue\", $self);", "self parent");
cbCase("onRemoveFromQueue", "fixQueued", "unregisterMessageQueue(\"CbQueue\");", "self parent arg");
cbCase("onMessageReceived", "fixQueued", "dispatchMessage(\"CbQueue\", \"ping\", \"data\");", "self parent arg");
cbCase("onMessageObjectReceived", "fixQueued", "dispatchMessageObject(\"CbQueue\", $cbMessage);",
       "self parent arg");

// an unregistered message gets its id (and runs its "onAdd") as it is sent
cbCase("Message::onAdd", "fixQueued", "dispatchMessageObject(\"CbQueue\", new Message());", "self parent arg");
// an object read back from a file runs its "onAdd"
function fixSavedObject()
{
   fixGroup();
   %o = new ScriptObject() { class = CbSaved; };
   saveObject(%o, "cbfiles/object.bin");
   %o.delete();
}
function CbSaved::onAdd(%this) { cbHit("CbSaved::onAdd", %this, ""); }
cbCase("CbSaved::onAdd", "fixSavedObject", "%o = loadObject(\"cbfiles/object.bin\"); if (%o) $parent.add(%o);",
       "self parent");

// ---- undo ----------------------------------------------------------------------------------------------------------
cbCase("onAddUndo", "fixUndo", "$arg.addToManager($self);", "self parent arg");
cbCase("onUndo", "fixUndoAdded", "$self.undo();", "self parent arg");
cbCase("onRedo", "fixUndoAdded", "$self.undo(); $self.redo();", "self parent arg");
cbCase("onRemoveUndo", "fixUndoAdded", "$arg.delete();", "self parent");
cbCase("onClear", "fixUndoAdded", "$self.clearAll();", "self parent");
cbCase("undo", "fixUndoAction", "$parent.undo();", "self parent arg");
cbCase("redo", "fixUndoAction", "$parent.undo(); $parent.redo();", "self parent arg");

// ---- the event manager and schedules ------------------------------------------------------------------------------
cbCase("onPing", "fixEvents", "$parent.postEvent(\"Ping\", \"data\");", "self parent arg");
cbCase("scheduled", "fixSchedule", "$self.schedule(32, \"scheduled\"); $arg.schedule(32, \"scheduled\");",
       "self parent", 3);

// ---- TCP over the loopback address ---------------------------------------------------------------------------------
cbCase("onConnected", "fixTcp", "$self.connect(\"127.0.0.1:\" @ $cbPort);", "self parent scene", 10);
cbCase("onLine", "fixTcp", "$self.connect(\"127.0.0.1:\" @ $cbPort);", "self parent scene arg", 15);
cbCase("onDisconnect", "fixTcp", "$self.connect(\"127.0.0.1:\" @ $cbPort); schedule(200, 0, cbTcpClose);",
       "self parent scene", 20);
function cbTcpClose()
{
   if (isObject(CbServerSide))
      CbServerSide.disconnect();
}
