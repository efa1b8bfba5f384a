// Undo managers: undo and redo names and counts, the level limit, the order of script callbacks, the default
// manager, and actions and managers deleted while they hold or are held.
exec("harness/check.cs");

$log = "";
function Step::undo(%this) { $log = $log @ "undo:" @ %this.actionName @ " "; }
function Step::redo(%this) { $log = $log @ "redo:" @ %this.actionName @ " "; }
function Step::onRemove(%this) { $log = $log @ "gone:" @ %this.actionName @ " "; }
function Editor::onAddUndo(%this) { $log = $log @ "onAddUndo "; }
function Editor::onUndo(%this) { $log = $log @ "onUndo "; }
function Editor::onRedo(%this) { $log = $log @ "onRedo "; }
function Editor::onRemoveUndo(%this) { $log = $log @ "onRemoveUndo "; }
function Editor::onClear(%this) { $log = $log @ "onClear "; }

function step(%name)
{
   return new UndoScriptAction() { class = "Step"; actionName = %name; };
}
function names(%m)
{
   %t = "undo[";
   for (%i = 0; %i < %m.getUndoCount(); %i++)
      %t = %t @ %m.getUndoName(%i) @ ";";
   %t = %t @ "] redo[";
   for (%i = 0; %i < %m.getRedoCount(); %i++)
      %t = %t @ %m.getRedoName(%i) @ ";";
   return %t @ "]";
}

// a named manager: its name is its namespace for the callbacks
%m = new UndoManager(Editor);
check("default levels", %m.numLevels, 100);
check("empty names", %m.getNextUndoName() @ "|" @ %m.getNextRedoName() @ "|" @ %m.getUndoName(0), "||");

// ---- undo and redo ------------------------------------------------------------------------------------------------

$log = "";
%m.undo();
%m.redo();
check("nothing to undo or redo calls no script", $log, "");

%a = step("Move");
%b = step("Resize");
%c = step("Paint");
$log = "";
%a.addToManager(%m);
%b.addToManager(%m);
%c.addToManager(%m);
check("add", $log, "onAddUndo onAddUndo onAddUndo ");
check("undo names from the oldest", names(%m), "undo[Move;Resize;Paint;] redo[]");
check("next undo", %m.getNextUndoName(), "Paint");

$log = "";
%m.undo();
%m.undo();
check("callback before the action", $log, "onUndo undo:Paint onUndo undo:Resize ");
check("redo names from the next one", names(%m), "undo[Move;] redo[Resize;Paint;]");
check("next redo", %m.getNextRedoName(), "Resize");
check("indices outside", %m.getUndoName(-1) @ %m.getUndoName(1) @ %m.getRedoName(2) @ %m.getRedoName(-1), "");

$log = "";
%m.redo();
check("redo", $log, "onRedo redo:Resize ");
check("back on the undo stack", names(%m), "undo[Move;Resize;] redo[Paint;]");

// adding an action empties the redo stack (and frees what was there)
%d = step("Rotate");
$log = "";
%d.addToManager(%m);
check("redo cleared on add", $log, "onAddUndo gone:Paint ");
check("after add", names(%m), "undo[Move;Resize;Rotate;] redo[]");
check("cleared action deleted", isObject(%c), 0);

// ---- the level limit ----------------------------------------------------------------------------------------------

%small = new UndoManager() { numLevels = 2; };
%s1 = step("one");
%s2 = step("two");
%s3 = step("three");
$log = "";
%s1.addToManager(%small);
%s2.addToManager(%small);
%s3.addToManager(%small);
check("level limit keeps the newest", names(%small), "undo[two;three;] redo[]");
check("trimmed action freed", $log @ isObject(%s1), "gone:one 0");
%small.undo();
%small.undo();
%small.undo();
check("undo all", names(%small), "undo[] redo[two;three;]");

%never = new UndoManager() { numLevels = -1; };
for (%i = 0; %i < 5; %i++)
   step("n" @ %i).addToManager(%never);
check("negative limit never trims", %never.getUndoCount(), 5);
%never.delete();

// ---- deleting actions and managers --------------------------------------------------------------------------------

// an action deleted while it sits on the redo stack leaves it
%m.undo();
check("on the redo stack", names(%m), "undo[Move;Resize;] redo[Rotate;]");
$log = "";
%d.delete();
check("deleted action leaves the stack", names(%m) @ " " @ $log, "undo[Move;Resize;] redo[] onRemoveUndo gone:Rotate ");
%m.redo();
check("nothing left to redo", %m.getRedoCount(), 0);

// a plain UndoAction deleted while it is on the undo stack
%plain = new UndoAction() { actionName = "Plain"; };
%plain.addToManager(%m);
%plain.delete();
check("plain action leaves the stack", names(%m), "undo[Move;Resize;] redo[]");

// delete then clear: nothing freed twice
%b.delete();
$log = "";
%m.clearAll();
check("clear after delete", $log, "gone:Move onClear ");
check("cleared", names(%m) @ isObject(%a) @ isObject(%b), "undo[] redo[]00");

// an action that deletes its manager while being undone
function Wrecker::undo(%this) { $log = $log @ "wreck "; $victim.delete(); }
$victim = new UndoManager();
%w = new UndoScriptAction() { class = "Wrecker"; actionName = "Wreck"; };
%w2 = step("Next");
%w.addToManager($victim);
%w2.addToManager($victim);
$victim.undo();
$log = "";
$victim.undo();
check("manager deleted by its own action", $log @ isObject($victim) @ isObject(%w), "wreck gone:Next 00");

// deleting a manager frees its actions
%k = new UndoManager();
%k1 = step("k1");
%k1.addToManager(%k);
%k.delete();
check("actions go with their manager", isObject(%k1), 0);

// ---- the default manager -----------------------------------------------------------------------------------------

check("no default manager yet", isObject(DefaultUndoManager), 0);
%x = step("Defaulted");
%x.addToManager();
check("made on first use", isObject(DefaultUndoManager) @ DefaultUndoManager.getNextUndoName(), "1Defaulted");
check("default levels", DefaultUndoManager.numLevels, 100);
%y = step("NotAManager");
%y.addToManager(%x);
check("a non-manager argument means the default manager", DefaultUndoManager.getNextUndoName(), "NotAManager");
DefaultUndoManager.delete();
check("deleted with its actions", isObject(%x) @ isObject(%y), "00");
step("Again").addToManager();
check("made again after a delete", DefaultUndoManager.getUndoCount(), 1);

// wrong argument counts do nothing
%m.getUndoName();
// console: main.cs (156): UndoManager::getUndoName - wrong number of arguments.

finishChecks();
