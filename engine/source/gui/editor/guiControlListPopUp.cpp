#include "gui/editor/guiControlListPopUp.h"

IMPLEMENT_CONOBJECT(GuiControlListPopUp);

namespace {

// Classes (with everything derived from them) that are never placed on a screen: the canvas is the top of the
// tree, and the input-capture control takes every input event while awake.
const char* const sClassesLeftOut[] = {
  "GuiCanvas",
  "GuiInputCtrl",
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
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  clear();
  for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
    if (isPlaceableClass(rep))
      addEntry(rep->getClassName(), 0);
  sort();
  return true;
}
