// The order in which controls raise their script callbacks as they are made, woken, put to sleep and deleted, and
// what a callback sees of the control then. The base control raises "onAdd" and "onWake" before a class's own add
// and wake run, and "onSleep" while the control is still awake, before a class's own sleep goes on after the
// base's; callbacks a class raises itself ("onDefineIcons", "onTabSelected", ...) come where the class raises
// them. Each row makes one control of a script class of its own, runs its steps and compares the log.
exec("harness/check.cs");
$pref::Video::windowedRes = "320 240 32";
$pref::Video::fullScreen = false;
function resetCanvas() {}

if (!createCanvas("Callback order"))
{
   echo("no canvas: no GL display device");
   finishChecks();
}
Canvas.hideCursor();
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 12; };
new GuiControlProfile(OrderFillProfile) { opaque = true; fillColor = "200 40 40"; };
new GuiControlProfile(OrderPieceProfile) { opaque = true; fillColor = "128 128 128"; };

// A bitmap array for the controls that need one to wake (30 grey pieces along the top edge, on red), drawn by the
// canvas and written by screenShot.
%art = new GuiControl() { profile = OrderFillProfile; extent = "320 240"; };
for (%i = 0; %i < 30; %i++)
   %art.add(new GuiControl() { profile = OrderPieceProfile; position = (%i * 9) SPC 1; extent = "8 8"; });
Canvas.setContent(%art);
screenShot("orderart/pieces.png", "PNG");
%art.delete();
new GuiControlProfile(OrderPiecesProfile) { fontType = "Arial"; fontSize = 12; bitmap = "orderart/pieces"; };

new GuiControl(OrderContent) { profile = OrderFillProfile; extent = "320 240";
   new GuiControl(OrderHolder) { profile = OrderFillProfile; extent = "300 200"; }; };
Canvas.setContent(OrderContent);

// ---- the log --------------------------------------------------------------------------------------------------------
// Every callback of a row's class logs its name and the row's probe, a script expression over $this (the object
// the callback is raised on), as "name(probe)".
function orderLog(%name, %this)
{
   $this = %this;
   eval("$orderSeen = " @ $orderProbe @ ";");
   $orderLog = trim($orderLog SPC %name @ "(" @ $orderSeen @ ")");
}
// A note of the steps' own, with the probe over the control under test.
function note(%label) { orderLog(%label, $c); }

$orderCallbacks = "onAdd onRemove onWake onSleep onDialogPush onDialogPop onDefineIcons onTabSelected";

// orderCase(label, class, fields, probe, steps, want, onWake):
//    class, fields  the control under test, made first (with the row's script class)
//    probe          what each log entry shows
//    steps          script run with $c the control; "" for: into an awake parent, out of it again, deleted
//    want           the log (a control the steps leave is deleted after the check)
//    onWake         script the row's "onWake" runs after it has logged (with %this), "" for none
$orderCount = 0;
function orderCase(%label, %class, %fields, %probe, %steps, %want, %onWake)
{
   %ns = "Order" @ $orderCount;
   $orderCount++;
   // (a second script class, "<class>Inner", for a control of another kind that the steps make)
   for (%k = 0; %k < getWordCount($orderCallbacks); %k++)
   {
      %callback = getWord($orderCallbacks, %k);
      %body = "orderLog(\"" @ %callback @ "\", %this);";
      if (%callback $= "onWake")
         %body = %body @ %onWake;
      eval("function " @ %ns @ "::" @ %callback @ "(%this, %a) { " @ %body @ " }");
      eval("function " @ %ns @ "Inner::" @ %callback @ "(%this, %a) { " @ %body @ " }");
   }
   if (%steps $= "")
      %steps = "OrderHolder.add($c); note(awake); OrderHolder.remove($c); note(asleep); $c.delete();";
   $orderProbe = %probe;
   $orderLog = "";
   eval("$c = new " @ %class @ "() { class = " @ %ns @ "; " @ %fields @ " };");
   eval(%steps);
   check(%label, $orderLog, %want);
   if (isObject($c))
      $c.delete();
}

// ---- the table ------------------------------------------------------------------------------------------------------
// A plain control: awake while it hears "onWake" and still while it hears "onSleep".
orderCase("control", "GuiControl", "", "$this.isAwake()", "",
          "onAdd(0) onWake(1) awake(1) onSleep(1) asleep(0) onRemove(0)");
// A dialog: woken before "onDialogPush"; "onDialogPop" before it is put to sleep.
orderCase("dialog", "GuiControl", "", "$this.isAwake()",
          "Canvas.pushDialog($c); Canvas.popDialog($c); $c.delete();",
          "onAdd(0) onWake(1) onDialogPush(1) onDialogPop(1) onSleep(1) onRemove(0)");
// A text: "onAdd" comes before the text field is copied in, "onWake" before the bound variable is read.
$OrderText = "variable";
orderCase("text", "GuiTextCtrl", "text = \"field\"; variable = \"OrderText\";", "$this.getValue()", "",
          "onAdd() onWake(field) awake(variable) onSleep(variable) asleep(variable) onRemove(variable)");
// (a text field's text field setter fills its edit buffer at once)
orderCase("text field", "GuiTextEditCtrl", "text = \"field\"; variable = \"OrderText\";", "$this.getValue()", "",
          "onAdd(field) onWake(field) awake(variable) onSleep(variable) asleep(variable) onRemove(variable)");
orderCase("marked-up text", "GuiMLTextCtrl", "text = \"field\";", "$this.getText()", "",
          "onAdd() onWake(field) awake(field) onSleep(field) asleep(field) onRemove(field)");
// A button: "onWake" before its state is read from the bound variable.
$OrderOn = 1;
orderCase("button", "GuiButtonCtrl", "variable = \"OrderOn\";", "$this.getValue()", "",
          "onAdd(0) onWake(0) awake(1) onSleep(1) asleep(1) onRemove(1)");
// A fade: "onWake" before the fade starts again.
orderCase("fade", "GuiFadeinBitmapCtrl", "done = true;", "$this.done", "",
          "onAdd(1) onWake(1) awake(0) onSleep(0) asleep(0) onRemove(0)");
// A form: "onAdd" before it makes its menu bar.
orderCase("form", "GuiFormCtrl", "hasMenu = true;", "$this.getCount()", "",
          "onAdd(0) onWake(1) awake(1) onSleep(1) asleep(1) onRemove(1)");
// A tree view that drops its items on sleep: "onWake" from the base, the tree dropped, "onWake" again and
// "onDefineIcons"; an "onWake" that builds the items leaves one copy of them. "onSleep" before they are dropped.
orderCase("tree dropping its items", "GuiTreeViewCtrl", "profile = OrderPiecesProfile;", "$this.getItemCount()",
          "OrderHolder.add($c); note(awake); OrderHolder.remove($c); note(asleep); OrderHolder.add($c); note(again);" @
          "OrderHolder.remove($c);",
          "onAdd(0) onWake(0) onWake(0) onDefineIcons(1) awake(1) onSleep(1) asleep(0)" SPC
          "onWake(0) onWake(0) onDefineIcons(1) again(1) onSleep(1)",
          "%this.insertItem(0, \"item\", \"value\");");
orderCase("tree keeping its items", "GuiTreeViewCtrl", "profile = OrderPiecesProfile; destroyTreeOnSleep = false;",
          "$this.getItemCount()",
          "OrderHolder.add($c); note(awake); OrderHolder.remove($c); note(asleep); OrderHolder.add($c); note(again);" @
          "OrderHolder.remove($c);",
          "onAdd(0) onWake(0) awake(1) onSleep(1) asleep(1) onWake(1) again(2) onSleep(2)",
          "%this.insertItem(0, \"item\", \"value\");");
// A tree view whose "onWake" takes it out of its parent again: asleep, it builds nothing more.
orderCase("tree put back to sleep in its onWake", "GuiTreeViewCtrl", "profile = OrderPiecesProfile;",
          "$this.getItemCount() @ $this.isAwake()", "OrderHolder.add($c); note(after);",
          "onAdd(00) onWake(01) onSleep(01) after(00)", "OrderHolder.remove(%this);");
// A pop-up put to sleep with its list open: "onSleep" while the list is still on the canvas, closed after.
orderCase("pop-up", "GuiPopUpMenuCtrl", "profile = OrderPiecesProfile;", "Canvas.getCount()",
          "$c.add(\"one\", 1); OrderHolder.add($c); $c.forceOnAction(); note(open); OrderHolder.remove($c);" @
          "note(asleep); $c.delete();",
          "onAdd(1) onWake(1) open(2) onSleep(2) asleep(1) onRemove(1)");
// The GUI editor: "onWake" before it reads and writes back its grid preferences.
orderCase("editor", "GuiEditCtrl", "", "$pref::GuiEditor::snap2gridsize",
          "deleteVariables(\"$pref::GuiEditor::*\"); OrderHolder.add($c); note(awake); OrderHolder.remove($c);" @
          "note(asleep); $c.delete();",
          "onAdd() onWake() awake(8) onSleep(8) asleep(8) onRemove(8)");
// A tab book given a page: the page wakes before the book selects it; asleep, the page before the book.
orderCase("tab book", "GuiTabBookCtrl", "profile = OrderPiecesProfile;", "$this.getClassName()",
          "OrderHolder.add($c); $c.add(new GuiTabPageCtrl() { class = $c.class @ Inner; text = \"page\"; });" @
          "OrderHolder.remove($c);",
          "onAdd(GuiTabBookCtrl) onWake(GuiTabBookCtrl) onAdd(GuiTabPageCtrl) onWake(GuiTabPageCtrl)" SPC
          "onTabSelected(GuiTabBookCtrl) onSleep(GuiTabPageCtrl) onSleep(GuiTabBookCtrl)");

// ---- every control class put back to sleep, or deleted, by its own onWake ---------------------------------------------
// The wake of the control's own class stops there: nothing of it runs on a control that is asleep or gone.
function OrderSleeper::onWake(%this) { OrderHolder.remove(%this); }
function OrderDeleter::onWake(%this) { %this.delete(); }
%classes = enumerateConsoleClasses("GuiControl");
for (%i = 0; %i < getFieldCount(%classes); %i++)
{
   %class = getField(%classes, %i);
   // The canvases are no one's children; the inspector's rows are made by the inspector for an object; the
   // directory tree never wakes.
   if (%class $= "GuiCanvas" || %class $= "GuiEffectCanvas" || %class $= "GuiDirectoryTreeCtrl" ||
       strstr(%class, "GuiInspector") == 0 && %class !$= "GuiInspector")
      continue;
   eval("$c = new " @ %class @ "() { superClass = OrderSleeper; profile = OrderPiecesProfile; };");
   OrderHolder.add($c);
   check(%class @ " put back to sleep in its onWake", isObject($c) SPC $c.isAwake() SPC OrderHolder.isMember($c),
         "1 0 0");
   $c.delete();
   eval("$c = new " @ %class @ "() { superClass = OrderDeleter; profile = OrderPiecesProfile; };");
   OrderHolder.add($c);
   check(%class @ " deleted in its onWake", isObject($c) SPC OrderHolder.getCount(), "0 0");
}

OrderContent.delete();
finishChecks();
