#include "gui/editor/guiControlListPopUp.h"

IMPLEMENT_CONOBJECT(GuiControlListPopUp);

namespace {

// Classes (with everything derived from them) that are never placed by hand: the canvas and the input-capture
// control cannot sit inside a screen, and the rest are pieces that another control builds for itself and that do
// nothing without it (the inspector's groups and rows, which need an object; the lists and backgrounds of open
// pop-ups and menus, which need their owner).
const char* const sClassesLeftOut[] = {
  "GuiCanvas",
  "GuiInputCtrl",
  "GuiInspectorGroup",
  "GuiInspectorField",
  "GuiPopupTextListCtrl",
  "GuiPopupTextListCtrlEx",
  "GuiPopUpBackgroundCtrl",
  "GuiPopUpBackgroundCtrlEx",
  "GuiMenuBackgroundCtrl",
  "GuiSubmenuBackgroundCtrl",
  "GuiMenuTextListCtrl",
};

} // namespace

bool GuiControlListPopUp::isPlaceableClass(const AbstractClassRep* rep)
{
  if (!AbstractClassRep::isSubclassOf(rep, GuiControl::getStaticClassRep()))
    return false;
  for (const char* name : sClassesLeftOut)
  {
    const AbstractClassRep* base = AbstractClassRep::findClassRep(name);
    if (base && AbstractClassRep::isSubclassOf(rep, base))
      return false;
  }
  return true;
}

bool GuiControlListPopUp::onAdd()
{
  if (!Parent::onAdd())
    return false;
  clear();
  for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
    if (isPlaceableClass(rep))
      addEntry(rep->getClassName(), 0);
  sort();
  return true;
}
