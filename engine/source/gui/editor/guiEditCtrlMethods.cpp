// The GUI editor's console methods. Controls are named by name or id; an argument that names no control makes
// the method do nothing (setCurrentAddSet says so on the console).
#include "console/console.h"
#include "gui/editor/guiEditCtrl.h"
#include "util/undo.h"

#include <cstdlib>

namespace {

GuiControl* findEditedControl(const char* name)
{
  // Null is the result unless the lookup sets the pointer; setRoot, addNewCtrl and select ignore
  // it.
  GuiControl* control = nullptr;
  Sim::findObject(name, control);
  return control;
}

/// An id argument read as a decimal number: its leading digits, 0 when there are none.
GuiControl* findControlById(const char* text)
{
  GuiControl* control = nullptr;
  Sim::findObject(SimObjectId(std::strtoul(text, nullptr, 10)), control);
  return control;
}

} // namespace

// The two numbers are the least and greatest argument counts, with the method name and the object
// included, so the first real argument is argv[2].
ConsoleMethod(GuiEditCtrl, setRoot, void, 3, 3, "(GuiControl root) Sets the given control as root\n@return No return value.")
{
  object->setRoot(findEditedControl(argv[2]));
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3,
              "(GuiControl ctrl) Adds the given control to the control list\n@return No return value.")
{
  object->addNewCtrl(findEditedControl(argv[2]));
}

// Takes an id only: a name such as "myButton" has no leading digits and is looked up as id 0.
// Whether the control was accepted is not reported to the script, and no callback is raised.
ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3, "(ctrlID) Adds the selected control.\n@return No return value.")
{
  object->addSelection(findControlById(argv[2]));
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3,
              "(ctrlID) Removes the selected control from list.\n@return No return value.")
{
  if (GuiControl* control = findControlById(argv[2]))
    object->removeSelection(control);
}

// Does not raise "onClearSelected", unlike the other methods here that empty the selection.
ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2, "() Clear selected controls list.\n@return No return value.")
{
  object->clearSelection();
}

// Replaces the selection with this one control and makes its parent the add set; naming the root
// only empties the selection.
ConsoleMethod(GuiEditCtrl, select, void, 3, 3, "(GuiControl ctrl) Finds and selects given object\n@return No return value.")
{
  object->select(findEditedControl(argv[2]));
}

ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3,
              "(GuiControl ctrl) Set the current control set in which controls are added.\n@param ctrl The addset\n"
              "@return No return value.")
{
  GuiControl* control = findEditedControl(argv[2]);
  if (!control)
  {
    Con::printf("%s(): Invalid control: %s", argv[0], argv[2]);
    return;
  }
  object->setCurrentAddSet(control);
}

ConsoleMethod(GuiEditCtrl, getCurrentAddSet, S32, 2, 2,
              "()\n @return Returns the set to which new controls will be added")
{
  // The add set is empty after edit mode was switched on in an awake editor. The root is then
  // reported, the same control addNewCtrl would fall back to; 0 means there is neither.
  if (SimSet* addSet = object->getCurrentAddSet())
    return S32(addSet->getId());
  if (GuiControl* root = object->getRootControl())
    return S32(root->getId());
  return 0;
}

// Switching either way raises "onClearSelected" and empties the selection.
ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2, "() Toggle activation.\n@return No return value.")
{
  object->setEditMode(!object->isEditMode());
}

// Has an effect only with two or more controls selected.
ConsoleMethod(GuiEditCtrl, justify, void, 3, 3, "(int mode) Sets justification mode of selection\n@return No return value.")
{
  object->justifySelection(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2, "() Brings control to front\n@return No return value.")
{
  object->bringToFront();
}

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2, "() Sends control to back\n@return No return value.")
{
  object->pushToBack();
}

// Moves the selected controls to the trash group, after "onTrashSelection" was raised.
ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2, "Delete the selected text.\n@return No return value.")
{
  object->deleteSelection();
}

ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4,
              "(int deltax, int deltay) Moves selection to given (relative to current position) point\n"
              "@param deltax,deltay The change in coordinates.\n@return No return value.")
{
  // The deltas apply to each axis separately and are combined with the current snap grid.
  object->moveSelection(Point2I(Con::parseInt(argv[2]), Con::parseInt(argv[3])));
}

ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3,
              "(string fileName) Saves the current selection to given filename\n@return No return value.")
{
  object->saveSelection(argv[2]);
}

// Runs the file as a script and puts the controls of its clipboard set into the add set, where
// they become the new selection. An empty clipboard set leaves the old selection in place.
ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3, "(string fileName) Loads from given filename\n@return No return value.")
{
  object->loadSelection(argv[2]);
}

// Covers the direct children of the add set, not deeper levels; without an add set it does nothing
// and does not fall back to the root.
ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2, "() Selects all controls in list\n@return No return value.")
{
  object->selectAll();
}

ConsoleMethod(GuiEditCtrl, getSelected, S32, 2, 2,
              "() Gets the GUI control(s) the editor is currently selecting\n@return Returns the ID of the control.")
{
  // The id is that of the set, not of a control. The set is refilled by this call, so a script
  // must ask again to see later changes; 0 means it could not be made.
  SimSet* set = object->getSelectionSet();
  return set ? S32(set->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, getTrash, S32, 2, 2,
              "() Gets the GUI controls(s) that are currently in the trash.\n@return Returns the ID of the control")
{
  // Makes the trash anew if a script deleted it, so the id can differ from one returned earlier.
  SimGroup* trash = object->getTrash();
  return trash ? S32(trash->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, getUndoManager, S32, 2, 2,
              "() Gets the Gui Editor's UndoManager object\n@return Returns the ID of the object.")
{
  UndoManager* undo = object->getUndoManager();
  return undo ? S32(undo->getId()) : 0;
}

// Changes the running editor only: the preferences are not written, and the next wake sets the
// grid from them again.
ConsoleMethod(GuiEditCtrl, setSnapToGrid, void, 3, 3, "(gridsize) Set the size of the snap-to grid.\n@return No return value.")
{
  object->setSnapToGrid(Con::parseInt(argv[2]));
}
