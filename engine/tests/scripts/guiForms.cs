// Forms as scripts see them: field defaults, setCaption and getMenuID, the children a form keeps, and a screen
// saved through the object writer and loaded back (nested forms and the form's dynamic fields are saved; other
// content and the menu bar are not: the form's script adds its content, and the menu is made again).
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "Arial"; fontSize = 14; };
new GuiControlProfile(GuiFormMenuBarProfile) { modal = true; fontType = "Arial"; fontSize = 12; };
new GuiCanvas(Root);

%f = new GuiFormCtrl(Defaults);
check("defaults", %f.Caption @ "|" @ %f.ContentLibrary @ "|" @ %f.Content @ "|" @ %f.Movable SPC %f.HasMenu,
      "[none]|||0 0");
check("min extent", %f.minExtent, "10 10");
check("no menu", %f.getMenuID(), 0);
%f.setCaption("Tools");
check("setCaption", %f.Caption, "Tools");
%f.delete();

new GuiControl(FormScreen) {
   extent = "400 300";
   new GuiFormCtrl(Outer) {
      extent = "300 200"; Caption = "Outer"; HasMenu = true; Movable = true; Content = "Palette";
      ContentLibrary = "Editors"; note = "kept";
      new GuiFormCtrl(Inner) { position = "0 20"; extent = "200 100"; Caption = "Inner"; };
   };
   new GuiFormCtrl(WithPlainContent) {
      position = "0 200"; extent = "100 100";
      new GuiControl(PlainContent) { extent = "50 50"; };
   };
};
check("the menu comes first, then the content", Outer.getCount() SPC Outer.getObject(0).getId() SPC
      Outer.getObject(1).getName(), "2 " @ Outer.getMenuID() SPC "Inner");
check("the menu bar", Outer.getObject(0).getClassName() SPC Outer.getObject(0).extent SPC
      Outer.getObject(0).profile, "GuiMenuBar 16 16 GuiFormMenuBarProfile");
Outer.add(new GuiControl(Extra));
// console: GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!
check("a third child goes to the parent", Extra.getGroup().getName(), "FormScreen");
Extra.delete();
check("plain content is not saved with its form", PlainContent.canSave, 0);

FormScreen.save("saved/forms.gui");
FormScreen.delete();
exec("saved/forms.gui");
check("loaded back", isObject(Outer) && isObject(Inner) && isObject(WithPlainContent), 1);
check("plain content was not saved", isObject(PlainContent), 0);
check("fields", Outer.Caption @ "|" @ Outer.Content @ "|" @ Outer.ContentLibrary @ "|" @ Outer.Movable SPC
      Outer.HasMenu, "Outer|Palette|Editors|1 1");
check("the form's dynamic fields are saved", Outer.note, "kept");
check("the menu is made again, once", Outer.getCount() SPC Outer.getObject(0).getClassName() SPC
      Outer.getObject(1).getName(), "2 GuiMenuBar Inner");
check("nested caption", Inner.Caption, "Inner");
FormScreen.delete();

finishChecks();
