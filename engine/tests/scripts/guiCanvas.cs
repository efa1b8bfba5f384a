// The canvas as scripts see it: one canvas, its content and dialog layers, the cursor, and the messages for names
// that name nothing. The canvas opens a window (SDL's offscreen driver in the test runs).
exec("harness/check.cs");

$pref::Video::allowOpenGL = true;
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "400 320 32";
function resetCanvas() {}
new GuiControlProfile(GuiDefaultProfile) { modal = true; };

check("no canvas before createCanvas", isObject(Canvas), 0);
if (!createCanvas("Canvas test"))
{
   // Without any GL there is nothing more to look at here; the window tests say so in their own way.
   echo("no canvas: no GL display device");
   finishChecks();
}
check("the canvas is named Canvas", Canvas.getName(), "Canvas");
// console: CreateCanvas: canvas has already been instantiated
check("only one canvas", createCanvas("Again"), 0);
check("an empty canvas has no content", Canvas.getContent(), -1);

function order()
{
   %s = "";
   for (%i = 0; %i < Canvas.getCount(); %i++)
      %s = %s @ Canvas.getObject(%i).getName() @ " ";
   return %s;
}

// ---- content and dialogs ----------------------------------------------------------------------------------------

new GuiControl(Content);
new GuiControl(Dialog0);
new GuiControl(Dialog1);
new GuiControl(Dialog2);

// console: setContent(): Invalid control: NoSuchControl
Canvas.setContent(NoSuchControl);
Canvas.setContent("");
check("no such control, or none: no content", Canvas.getContent(), -1);
Canvas.setContent(Content);
check("content", Canvas.getContent(), Content.getId());
Canvas.repaint();
check("the content is fitted to the window", Content.getPosition() SPC Content.getExtent(), "0 0 400 320");
check("and wakes", Content.isAwake(), 1);

Canvas.pushDialog(Dialog2, 2);
Canvas.pushDialog(Dialog0);
Canvas.pushDialog(Dialog1, 1);
check("dialogs stay in layer order", order(), "Content Dialog0 Dialog1 Dialog2 ");
// console: pushDialog(): Invalid control: Nope
Canvas.pushDialog(Nope, 1);
Canvas.popLayer(5);
check("popLayer of a layer without dialogs pops nothing", order(), "Content Dialog0 Dialog1 Dialog2 ");
Canvas.popLayer(1);
check("popLayer takes the layer's top dialog", order(), "Content Dialog0 Dialog2 ");
check("a popped dialog sleeps in GuiGroup", Dialog1.isAwake() SPC Dialog1.getGroup().getName(), "0 GuiGroup");
Canvas.popDialog();
check("popDialog without a control pops layer 0", order(), "Content Dialog2 ");
// console: popDialog(): Invalid control: Nope
Canvas.popDialog(Nope);
Canvas.popDialog(Dialog1);
check("popping what is not shown changes nothing", order(), "Content Dialog2 ");

// setContent keeps the dialogs of other layers and puts away the old content and the layer-0 dialogs.
Canvas.pushDialog(Dialog0);
new GuiControl(NewContent);
Canvas.setContent(NewContent);
check("setContent", order(), "NewContent Dialog2 ");
check("the old content and layer-0 dialogs go to GuiGroup",
      Content.getGroup().getName() SPC Dialog0.getGroup().getName(), "GuiGroup GuiGroup");

// The methods work on the one canvas whatever canvas object they are called on; getContent answers for its own.
new GuiCanvas(Other);
Other.pushDialog(Dialog1, 1);
check("another canvas object pushes onto the canvas", order(), "NewContent Dialog1 Dialog2 ");
check("getContent of another canvas object", Other.getContent(), -1);
Other.delete();

// ---- the cursor -------------------------------------------------------------------------------------------------

new GuiCursor(Arrow) { bitmapName = "no/such/arrow"; hotSpot = "1 1"; };
// console: Nope is not a valid cursor.
Canvas.setCursor(Nope);
Canvas.setCursor(Arrow);
Canvas.repaint();
Canvas.setCursor("");

Canvas.setCursorPos(30, 40);
check("setCursorPos x, y", Canvas.getCursorPos(), "30 40");
Canvas.setCursorPos("50 60");
check("setCursorPos \"x y\"", Canvas.getCursorPos(), "50 60");

check("the cursor starts on", Canvas.isCursorOn(), 1);
// The control under the cursor was last looked for when a dialog came or went, with the cursor at (0, 0): the top
// dialog is there.
check("the control under the cursor", Canvas.getMouseControl(), Dialog2.getId());
Canvas.cursorOff();
check("cursorOff", Canvas.isCursorOn() SPC Canvas.getMouseControl(), "0 0");
Canvas.cursorOn();
check("cursorOn", Canvas.isCursorOn(), 1);

// ---- a canvas that goes away ------------------------------------------------------------------------------------

Canvas.delete();
check("deleting the canvas clears it", isObject(Canvas), 0);
check("and deletes what it shows", isObject(NewContent) @ isObject(Dialog2), "00");
new GuiCanvas(Late);
Late.pushDialog(Dialog0);
check("the methods do nothing without the canvas", Dialog0.isAwake() SPC Late.getCount(), "0 0");

finishChecks();
