// A control whose onSleep deletes it, or deletes its parent (the old content), while the canvas takes it off the
// screen in popDialog or setContent: the canvas goes on without it.
exec("harness/check.cs");
$Pref::timeManagerProcessInterval = 0;
function resetCanvas() {}
if (!createCanvas("onSleep"))
{
   echo("no canvas: no GL display device");
   finishChecks();
}
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "0 0 0"; };
function D::onSleep(%this)
{
   $slept = $slept + 1;
   if ($victim $= "")
      %this.delete();
   else if (isObject($victim))
      $victim.delete();
}
%other = new GuiControl() { extent = "100 100"; };

// popDialog: the dialog deletes itself
$victim = "";
%d = new GuiControl() { extent = "100 100"; class = "D"; };
Canvas.pushDialog(%d);
Canvas.popDialog(%d);
check("popDialog: onSleep ran", $slept, 1);
check("popDialog: the dialog is gone", isObject(%d), 0);

// setContent: the old content deletes itself
%screen = new GuiControl() { extent = "640 480"; class = "D"; };
Canvas.setContent(%screen);
Canvas.setContent(%other);
check("setContent: the old content is gone", isObject(%screen), 0);
check("setContent: the new content is shown", Canvas.getContent(), %other.getId());

// setContent: a child of the old content deletes the old content
%screen = new GuiControl() { extent = "640 480"; };
%child = new GuiControl() { extent = "10 10"; class = "D"; };
%screen.add(%child);
$victim = %screen;
Canvas.setContent(%screen);
Canvas.setContent(%other);
check("setContent: the parent and its child are gone", isObject(%screen) + isObject(%child), 0);
check("setContent: the new content is awake", %other.isAwake(), 1);
Canvas.repaint();
finishChecks();
