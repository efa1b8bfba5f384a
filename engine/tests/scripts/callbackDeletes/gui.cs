// The GUI's callbacks that a script can raise: every control class created, woken, put to sleep, pushed, popped
// and deleted, and the callbacks of particular controls (clicks, selections, tabs, rollouts, notifications...).

// ---- fixtures ---------------------------------------------------------------------------------------------------
// The canvas content, a holder inside it (the parent of the control under test) and a second control beside it.
function cbGui()
{
   new GuiControl(CbContent) { profile = CbFillProfile; extent = "320 240";
      new GuiControl(CbHolder) { profile = CbFillProfile; extent = "300 200";
         new GuiControl(CbSibling) { profile = CbFocusProfile; extent = "20 20"; }; }; };
   cbMade(CbContent);
   Canvas.setContent(CbContent);
   $parent = CbHolder;
   $scene = CbContent;
}

function fixGui() { cbGui(); }

// A control of the class, named by the case's trigger, made before it (asleep, in the GuiGroup).
function cbControl(%class, %fields)
{
   eval("$self = new " @ %class @ "() { class = $cbClass; extent = \"100 60\"; " @ %fields @ " };");
   return $self;
}
// A control of the class in the holder (awake).
function cbAwakeControl(%class, %fields)
{
   cbControl(%class, %fields);
   CbHolder.add($self);
   return $self;
}

function fixButton() { cbGui(); cbAwakeControl("GuiButtonCtrl", "profile = CbFocusProfile;"); }
function fixCommandButton()
{
   cbGui();
   cbAwakeControl("GuiButtonCtrl", "command = \"cbHit(\\\"command\\\", $ThisControl, \\\"\\\");\";");
}
function fixCheckBox() { cbGui(); cbAwakeControl("GuiCheckBoxCtrl", ""); }
function fixRadio() { cbGui(); cbAwakeControl("GuiRadioCtrl", "groupNum = 1;"); }
function fixTextList()
{
   cbGui();
   cbAwakeControl("GuiTextListCtrl", "");
   $self.addRow(1, "one");
   $self.addRow(2, "two");
}
function fixListBox()
{
   cbGui();
   cbAwakeControl("GuiListBoxCtrl", "");
   $self.addItem("one");
   $self.addItem("two");
}
function fixPopUp()
{
   cbGui();
   cbAwakeControl("GuiPopUpMenuCtrl", "active = true;");
   $self.add("one", 1);
   $self.add("two", 2);
}
function fixTree()
{
   cbGui();
   cbAwakeControl("GuiTreeViewCtrl", "profile = CbPiecesProfile;");
   $cbTreeItem = $self.insertItem(0, "root", "r");
   $cbTreeChild = $self.insertItem($cbTreeItem, "child", "c");
}
function fixTabBook()
{
   cbGui();
   cbAwakeControl("GuiTabBookCtrl", "extent = \"200 100\";");
   $self.add(new GuiTabPageCtrl() { text = "one"; });
   $self.add(new GuiTabPageCtrl() { text = "two"; });
}
function fixRollout()
{
   cbGui();
   cbAwakeControl("GuiRolloutCtrl", "caption = \"roll\";");
   $self.add(new GuiControl() { extent = "80 80"; });
}
function fixMLText() { cbGui(); cbAwakeControl("GuiMLTextCtrl", ""); }
function fixAutoScroll()
{
   cbGui();
   cbAwakeControl("GuiAutoScrollCtrl", "tickCallback = true;");
   $self.add(new GuiControl() { extent = "80 200"; });
}
function fixNotify()
{
   cbGui();
   cbAwakeControl("GuiScriptNotifyCtrl", "profile = CbFocusProfile; onChildAdded = true; onChildRemoved = true;" @
                  "onChildResized = true; onParentResized = true; onResize = true; onLoseFirstResponder = true;" @
                  "onGainFirstResponder = true;");
   $arg = new GuiControl() { extent = "10 10"; };
   $self.add($arg);
}
function fixTextEdit() { cbGui(); cbAwakeControl("GuiTextEditCtrl", "profile = CbFocusProfile; text = \"words\";"); }
function fixConsoleText()
{
   cbGui();
   cbAwakeControl("GuiConsoleTextCtrl", "expression = \"cbHit(\\\"expression\\\", " @ "CbConsoleText, \\\"\\\")\";");
   $self.setName(CbConsoleText);
}
function fixDialog()
{
   cbGui();
   cbControl("GuiControl", "profile = CbFillProfile;");
   $self.add(new GuiButtonCtrl() { extent = "20 20"; });
   $parent = "";
}

// ---- every control class: created, woken, put to sleep, pushed, popped, deleted ------------------------------------
%classes = enumerateConsoleClasses("GuiControl");
for (%c = 0; %c < getFieldCount(%classes); %c++)
{
   %class = getField(%classes, %c);
   // The canvases are no one's children; the inspector's rows are made by the inspector for an object; the
   // directory tree never wakes.
   if (%class $= "GuiCanvas" || %class $= "GuiEffectCanvas" || %class $= "GuiDirectoryTreeCtrl" ||
       strstr(%class, "GuiInspector") == 0 && %class !$= "GuiInspector")
      continue;
   %make = "cbControl(" @ %class @ ", \"profile = CbPiecesProfile;\");";
   cbCase("onAdd", "fixGui", "CbHolder.add(new " @ %class @ "() { class = $cbClass; profile = CbPiecesProfile; });",
          "self parent scene");
   cbCase("onWake", "fixGui", %make @ "CbHolder.add($self);", "self parent scene");
   cbCase("onWake", "fixGui", %make @ "Canvas.pushDialog($self);", "self scene");
   cbCase("onWake", "fixGui", %make @ "Canvas.setContent($self);", "self scene");
   cbCase("onSleep", "fixGui", %make @ "CbHolder.add($self); CbHolder.remove($self);", "self parent scene");
   cbCase("onSleep", "fixGui", %make @ "CbHolder.add($self); Canvas.setContent(CbBlank);", "self parent scene");
   cbCase("onSleep", "fixGui", %make @ "Canvas.pushDialog($self); Canvas.popDialog($self);", "self scene");
   cbCase("onRemove", "fixGui", %make @ "CbHolder.add($self); $self.delete();", "self parent scene");
   cbCase("onRemove", "fixGui", %make @ "CbHolder.add($self); CbHolder.delete();", "self scene");
}

// ---- containers of every kind as the parent: a child woken in them or put to sleep ---------------------------------
function fixContainer(%class)
{
   cbGui();
   eval("$parent = new " @ %class @ "() { profile = CbPiecesProfile; extent = \"200 150\"; };");
   CbHolder.add($parent);
   cbControl("GuiControl", "profile = CbPiecesProfile;");
}
%containers = "GuiScrollCtrl GuiStackControl GuiRolloutCtrl GuiDynamicCtrlArrayControl GuiFrameSetCtrl GuiFormCtrl" SPC
              "GuiPaneControl GuiWindowCtrl GuiTabPageCtrl GuiAutoScrollCtrl GuiScriptNotifyCtrl GuiControlArrayControl";
for (%c = 0; %c < getWordCount(%containers); %c++)
{
   %class = getWord(%containers, %c);
   eval("function fixIn" @ %class @ "() { fixContainer(" @ %class @ "); }");
   cbCase("onWake", "fixIn" @ %class, "$parent.add($self);", "self parent scene");
   cbCase("onSleep", "fixIn" @ %class, "$parent.add($self); $parent.remove($self);", "self parent scene");
   cbCase("onSleep", "fixIn" @ %class, "$parent.add($self); CbHolder.remove($parent);", "self parent scene");
}

// ---- the canvas's layers -------------------------------------------------------------------------------------------
cbCase("onDialogPush", "fixDialog", "Canvas.pushDialog($self);", "self scene canvas");
cbCase("onDialogPop", "fixDialog", "Canvas.pushDialog($self); Canvas.popDialog($self);", "self scene canvas");
cbCase("onDialogPop", "fixDialog", "Canvas.pushDialog($self); Canvas.popLayer(0);", "self scene canvas");
cbCase("onSleep", "fixDialog", "Canvas.pushDialog($self); Canvas.popDialog();", "self scene canvas");
cbCase("onSleep", "fixDialog", "Canvas.setContent($self); Canvas.setContent(CbBlank);", "self scene canvas");
cbCase("onWake", "fixDialog", "Canvas.setContent($self);", "self scene canvas");
cbCase("onWake", "fixDialog", "Canvas.pushDialog($self, 2);", "self scene canvas");

// ---- controls the engine makes itself: their class's onAdd ---------------------------------------------------------
cbCase("GuiTabPageCtrl::onAdd", "fixTabBook", "$self.addPage();", "self parent scene canvas");
cbCase("GuiMenuBar::onAdd", "fixGui", "CbHolder.add(new GuiFormCtrl() { hasMenu = true; });", "self parent scene");
cbCase("GuiCanvas::onAdd", "fixGui", "Canvas.delete(); createCanvas(\"Again\");", "self");

// ---- particular controls -------------------------------------------------------------------------------------------
cbCase("onClick", "fixButton", "$self.performClick();", "self parent scene canvas");
cbCase("onAction", "fixButton", "$self.performClick();", "self parent scene canvas");
cbCase("command", "fixCommandButton", "$self.performClick();", "self parent scene canvas");
cbCase("onClick", "fixCheckBox", "$self.performClick();", "self parent scene");
cbCase("onAction", "fixCheckBox", "$self.performClick();", "self parent scene");
cbCase("onClick", "fixRadio", "$self.performClick();", "self parent scene");
cbCase("onSelect", "fixTextList", "$self.setSelectedRow(1);", "self parent scene canvas");
cbCase("onSelect", "fixTextList", "$self.setSelectedById(2);", "self parent scene");
cbCase("onSelect", "fixListBox", "$self.setCurSel(1);", "self parent scene");
cbCase("onSelect", "fixPopUp", "$self.setSelected(2);", "self parent scene canvas");
// forceOnAction opens the pop-up's list: the parts the engine makes for it run their class's callbacks
cbCase("GuiPopupTextListCtrl::onAdd", "fixPopUp", "$self.forceOnAction();", "self parent scene canvas");
cbCase("GuiPopUpBackgroundCtrl::onAdd", "fixPopUp", "$self.forceOnAction();", "self parent scene canvas");
cbCase("GuiPopUpBackgroundCtrl::onWake", "fixPopUp", "$self.forceOnAction();", "self parent scene canvas");
cbCase("GuiPopUpBackgroundCtrl::onSleep", "fixPopUp", "$self.forceOnAction(); $self.forceClose();",
       "self parent scene canvas");
cbCase("onSelect", "fixTree", "$self.selectItem($cbTreeChild);", "self parent scene canvas");
cbCase("onTabSelected", "fixTabBook", "$self.selectPage(1);", "self parent scene canvas");
cbCase("onCollapsed", "fixRollout", "$self.collapse();", "self parent scene", 20);
cbCase("onExpanded", "fixRollout", "$self.instantCollapse(); $self.expand();", "self parent scene", 20);
cbCase("onResize", "fixMLText", "$self.setText(\"a few words\");", "self parent scene canvas");
cbCase("onTick", "fixAutoScroll", "", "self parent scene canvas", 3);
cbCase("onChildAdded", "fixNotify", "$self.add(new GuiControl());", "self parent scene arg");
cbCase("onChildRemoved", "fixNotify", "$arg.delete();", "self parent scene");
cbCase("onChildResized", "fixNotify", "$arg.resize(0, 0, 30, 30);", "self parent scene arg");
cbCase("onParentResized", "fixNotify", "CbHolder.resize(0, 0, 250, 150);", "self parent scene");
cbCase("onResize", "fixNotify", "$self.resize(0, 0, 50, 50);", "self parent scene");
cbCase("onGainFirstResponder", "fixNotify", "$self.makeFirstResponder(true);", "self parent scene canvas");
cbCase("onLoseFirstResponder", "fixNotify", "$self.makeFirstResponder(true); CbSibling.makeFirstResponder(true);",
       "self parent scene canvas");
// A form holding a control told of its parent's resizing: one or the other of the case's class.
function cbForm(%formClass, %childClass)
{
   cbGui();
   $self = new GuiFormCtrl() { class = %formClass; caption = "form"; extent = "100 60"; };
   CbHolder.add($self);
   $arg = new GuiScriptNotifyCtrl() { class = %childClass; onParentResized = true; extent = "10 10"; };
   $self.add($arg);
}
function fixForm() { cbForm($cbClass, ""); }
function fixFormChild() { cbForm("", $cbClass); }
cbCase("onResize", "fixForm", "$self.resize(0, 0, 150, 90);", "self parent scene canvas");
cbCase("onParentResized", "fixFormChild", "$self.resize(0, 0, 150, 90);", "self parent scene canvas");
cbCase("onValidate", "fixTextEdit", "$self.makeFirstResponder(true); CbSibling.makeFirstResponder(true);",
       "self parent scene canvas");
cbCase("expression", "fixConsoleText", "Canvas.repaint();", "self parent scene canvas");
