/*
 * Edits a tree of controls on behalf of scripts and keys. The selection, the root and the add set
 * (the parent that new controls go to) are the shared state, and operations that change them raise
 * script callbacks. A callback may delete the editor or a control, so raise reports whether the
 * editor survived, callers return at once when it did not, and pointers needed afterwards are kept
 * in self-clearing references. The trash, selection set and undo manager are made on demand by
 * their getters. Waking points the global editor and hooks at this object; sleep, removal and
 * destruction take them back.
 */
#include "gui/editor/guiEditCtrl.h"

#include "console/console.h"
#include "core/fileObjectPaths.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiEditGeometry.h"
#include "platform/platformInput.h"
#include "util/undo.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_CONOBJECT(GuiEditCtrl);

GuiEditCtrl* GuiEditCtrl::smAwakeEditor = nullptr;

namespace {

const char* const kSnapPref = "$pref::GuiEditor::snap2grid";
const char* const kSnapSizePref = "$pref::GuiEditor::snap2gridsize";

} // namespace

GuiEditCtrl::GuiEditCtrl()
{
  // The editor starts in edit mode.
  mActive = true;
}

GuiEditCtrl::~GuiEditCtrl()
{
  // Covers an editor destroyed while the globals still point at it, which would otherwise dangle.
  if (smAwakeEditor == this)
  {
    smAwakeEditor = nullptr;
    smEditorHooks = nullptr;
  }
}

//---------------------------------------------------------------------------------------------------------------
// Registration, wake and sleep

bool GuiEditCtrl::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  // The trash, the selection set and the undo manager live as long as the editor; a script may still delete one
  // of them, in which case it is made again when next needed.
  getTrash();
  getSelectionSet();
  getUndoManager();
  return true;
}

void GuiEditCtrl::onRemove()
{
  Parent::onRemove();
  // Each of the three is tested first, since a script may have deleted it already.
  if (SimGroup* trash = mTrash)
    trash->deleteObject();
  if (SimSet* set = mSelectedSet)
    set->deleteObject();
  if (UndoManager* undo = mUndoManager)
    undo->deleteObject();
  if (smAwakeEditor == this)
  {
    smAwakeEditor = nullptr;
    smEditorHooks = nullptr;
  }
}

bool GuiEditCtrl::onWake()
{
  // Taken before the parent's wake and asked afterwards: if it no longer holds, the function
  // returns before the globals are pointed at this editor.
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // The last editor to wake takes over the globals, even from another that is still awake.
  smAwakeEditor = this;
  smEditorHooks = this;
  SimObjectPtr<GuiEditCtrl> self(this);
  // Raises "onClearSelected", so the editor may be gone afterwards; the members below are touched
  // only if it is still there.
  setEditMode(true);
  if (!self)
    return false;

  const bool snap = Con::getBoolVariable(kSnapPref, false);
  // A negative size would make a grid of negative steps: it turns snapping off instead.
  const S32 size = GuiEditGeometry::clampGridStep(Con::getIntVariable(kSnapSizePref, 8));
  // Both values are written back, so that scripts see the defaults (false and 8) when nothing was
  // set, and the clamped size in place of a bad one.
  Con::setBoolVariable(kSnapPref, snap);
  Con::setIntVariable(kSnapSizePref, size);
  mGridSnap.set(snap ? size : 0, snap ? size : 0);
  return true;
}

void GuiEditCtrl::onSleep()
{
  // Only the editor that is awake clears the globals: a second editor going to sleep leaves the first one's alone.
  if (smAwakeEditor == this)
  {
    smAwakeEditor = nullptr;
    smEditorHooks = nullptr;
  }
  // A drag does not outlive the editor's sleep (the base lets go of the mouse).
  mMouseDownMode = Selecting;
  // The same value a new editor starts with.
  mDragBeginPoint.set(-1, -1);
  mDragBeginPoints.clear();
  Parent::onSleep();
}

//---------------------------------------------------------------------------------------------------------------
// Callbacks

bool GuiEditCtrl::raise(const char* callback)
{
  // Taken before the call, because this may be destroyed during it; afterwards only the local
  // reference is read.
  SimObjectPtr<GuiEditCtrl> self(this);
  Con::executef(this, 1, callback);
  return !self.isNull();
}

bool GuiEditCtrl::raise(const char* callback, SimObject* object)
{
  // No object means no callback, yet the result is true: it tells only that the editor is still
  // there, not that a script ran.
  if (!object)
    return true;
  char id[16];
  std::snprintf(id, sizeof(id), "%d", S32(object->getId()));
  SimObjectPtr<GuiEditCtrl> self(this);
  Con::executef(this, 2, callback, id);
  return !self.isNull();
}

bool GuiEditCtrl::clearSelectionNotified()
{
  // The callback comes first, so the script can still read the old selection while handling it.
  if (!raise("onClearSelected"))
    return false;
  mSelection.clear();
  return true;
}

bool GuiEditCtrl::raiseWithSelectionSet(const char* callback)
{
  // If the set could not be made, the callback is skipped and this returns true.
  return raise(callback, getSelectionSet());
}

void GuiEditCtrl::controlInspectPreApply(GuiControl* control)
{
  raise("onControlInspectPreApply", control);
}

void GuiEditCtrl::controlInspectPostApply(GuiControl* control)
{
  raise("onControlInspectPostApply", control);
}

//---------------------------------------------------------------------------------------------------------------
// The selection

void GuiEditCtrl::pruneSelection()
{
  mSelection.erase(std::remove_if(mSelection.begin(), mSelection.end(),
                                  [](const SimObjectPtr<GuiControl>& control) { return control.isNull(); }),
                   mSelection.end());
}

std::vector<GuiControl*> GuiEditCtrl::getSelection()
{
  // The plain pointers returned are good only until a script can run; callers that resize or raise
  // callbacks in a loop copy them into self-clearing references first.
  pruneSelection();
  std::vector<GuiControl*> controls;
  controls.reserve(mSelection.size());
  for (const SimObjectPtr<GuiControl>& control : mSelection)
    controls.push_back(control);
  return controls;
}

bool GuiEditCtrl::isSelected(GuiControl* control)
{
  // A deleted entry compares equal to null, so without this test null could count as selected.
  if (!control)
    return false;
  return std::any_of(mSelection.begin(), mSelection.end(),
                     [control](const SimObjectPtr<GuiControl>& selected) { return selected == control; });
}

bool GuiEditCtrl::canSelect(GuiControl* control)
{
  if (!control || dynamic_cast<GuiCanvas*>(control))
    return false;
  // The editor and whatever holds it: trashing one of them would take the editor along.
  return !control->controlIsChild(this);
}

bool GuiEditCtrl::addSelection(GuiControl* control)
{
  pruneSelection();
  if (!canSelect(control) || isSelected(control))
    return false;
  mSelection.emplace_back(control);
  return true;
}

void GuiEditCtrl::removeSelection(GuiControl* control)
{
  mSelection.erase(std::remove_if(mSelection.begin(), mSelection.end(),
                                  [control](const SimObjectPtr<GuiControl>& selected) {
                                    return selected.isNull() || selected == control;
                                  }),
                   mSelection.end());
}

// Empties the selection silently; clearSelectionNotified is the variant that tells the script.
void GuiEditCtrl::clearSelection()
{
  mSelection.clear();
}

SimSet* GuiEditCtrl::getSelectionSet()
{
  if (mSelectedSet.isNull())
  {
    SimSet* set = new SimSet;
    if (!set->registerObject())
    {
      delete set;
      return nullptr;
    }
    mSelectedSet = set;
  }
  SimSet* set = mSelectedSet;
  // The same set object is refilled on each call, so its id stays the same for scripts while its
  // members change. Editing the set does not change the selection itself.
  set->clear();
  for (GuiControl* control : getSelection())
    set->addObject(control);
  return set;
}

SimGroup* GuiEditCtrl::getTrash()
{
  if (mTrash.isNull())
  {
    SimGroup* trash = new SimGroup;
    if (!trash->registerObject())
    {
      delete trash;
      return nullptr;
    }
    mTrash = trash;
  }
  return mTrash;
}

UndoManager* GuiEditCtrl::getUndoManager()
{
  if (mUndoManager.isNull())
  {
    UndoManager* undo = new UndoManager(100);
    if (!undo->registerObject())
    {
      delete undo;
      return nullptr;
    }
    mUndoManager = undo;
  }
  return mUndoManager;
}

//---------------------------------------------------------------------------------------------------------------
// Root, add set and edit mode

void GuiEditCtrl::setRoot(GuiControl* root)
{
  if (!root)
    return;
  // Root and add set are in place before the callback, so the script sees the new root, and
  // nothing here touches the editor after it.
  mContentControl = root;
  root->setContainer(true);
  mCurrentAddSet = root;
  clearSelectionNotified();
}

SimSet* GuiEditCtrl::getCurrentAddSet()
{
  return mCurrentAddSet;
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* control)
{
  // Choosing the current add set again returns early, which keeps the selection.
  if (!control || control == mCurrentAddSet)
    return;
  SimObjectPtr<GuiControl> target(control);
  if (!clearSelectionNotified())
    return;
  // If the callback deleted the control, target is null by now and so is the add set.
  mCurrentAddSet = target;
}

void GuiEditCtrl::setEditMode(bool on)
{
  mActive = on;
  if (!clearSelectionNotified())
    return;
  // With no add set, addNewCtrl and loadSelection fall back to the root.
  if (on && mAwake)
    mCurrentAddSet = nullptr;
}

void GuiEditCtrl::addNewCtrl(GuiControl* control)
{
  if (!control)
    return;
  SimObjectPtr<GuiControl> added(control);
  if (mCurrentAddSet.isNull())
    mCurrentAddSet = mContentControl;
  if (GuiControl* addSet = mCurrentAddSet)
    addSet->addObject(control);
  // The control is tested twice because two steps can delete it: adding it to its parent, and the
  // "onClearSelected" callback.
  if (!added || !clearSelectionNotified() || !added)
    return;
  addSelection(added);
  if (raise("onAddSelected", added) && added)
    raise("onAddNewCtrl", added);
}

void GuiEditCtrl::select(GuiControl* control)
{
  if (!control)
    return;
  SimObjectPtr<GuiControl> target(control);
  if (control == mContentControl)
  {
    // Selecting the root makes it the add set and leaves the selection empty, so the root does not
    // become a selected control this way.
    mCurrentAddSet = mContentControl;
    clearSelectionNotified();
    return;
  }
  if (!clearSelectionNotified() || !target)
    return;
  // The add set follows the selected control's parent, so controls added next become its siblings,
  // and bringToFront and pushToBack reorder within that parent.
  mCurrentAddSet = target->getParent();
  if (addSelection(target))
    raise("onAddSelected", target);
}

void GuiEditCtrl::selectAll()
{
  if (mCurrentAddSet.isNull())
    return;
  if (!clearSelectionNotified())
    return;
  // Read again after the callback, which may have changed or deleted the add set.
  GuiControl* addSet = mCurrentAddSet;
  if (!addSet)
    return;
  // Walks a snapshot of self-clearing references, because a callback may add, remove or delete
  // children on the way.
  for (SimObjectPtr<GuiControl>& child : addSet->getChildSnapshot())
    if (child && addSelection(child))
      if (!raise("onAddSelected", child))
        return;
}

//---------------------------------------------------------------------------------------------------------------
// Arranging

void GuiEditCtrl::justifySelection(S32 mode)
{
  std::vector<GuiControl*> selection = getSelection();
  if (selection.size() < 2)
    return;
  std::vector<RectI> boxes;
  boxes.reserve(selection.size());
  for (GuiControl* control : selection)
    boxes.push_back(control->getBounds());
  // All target boxes are worked out before the first resize, so a control moved by a script cannot
  // disturb the alignment of the rest.
  GuiEditGeometry::justify(boxes, mode);
  // Resizing may run scripts (a parent's child-resized rules): the controls are held by self-clearing references.
  std::vector<SimObjectPtr<GuiControl>> held(selection.begin(), selection.end());
  // The index keeps each control paired with its box even when an earlier one was deleted. Only
  // the position is applied; the size stays as it is.
  for (size_t i = 0; i < held.size(); ++i)
    if (GuiControl* control = held[i])
      control->resize(boxes[i].point, control->getExtent());
}

void GuiEditCtrl::bringToFront()
{
  std::vector<GuiControl*> selection = getSelection();
  if (selection.size() != 1)
    return;
  if (GuiControl* addSet = mCurrentAddSet)
    addSet->reorderChild(selection[0], nullptr);
}

void GuiEditCtrl::pushToBack()
{
  std::vector<GuiControl*> selection = getSelection();
  // Reordering works on exactly one control; with none or several selected, nothing happens.
  if (selection.size() != 1)
    return;
  if (GuiControl* addSet = mCurrentAddSet)
    if (!addSet->empty())
      addSet->reorderChild(selection[0], addSet->first());
}

void GuiEditCtrl::deleteSelection()
{
  // Raised while the controls still sit in their old parents, so a script can record where they
  // were for undo.
  if (!raiseWithSelectionSet("onTrashSelection"))
    return;
  SimGroup* trash = getTrash();
  // The selection is read anew, since the callback may have changed it. Controls are moved to the
  // trash, not destroyed, so they can be brought back.
  for (GuiControl* control : getSelection())
    if (trash)
      trash->addObject(control);
  mSelection.clear();
}

void GuiEditCtrl::moveSelection(const Point2I& delta)
{
  if (!raiseWithSelectionSet("onPreSelectionNudged"))
    return;
  // Read after the first callback, so a selection changed there is the one moved.
  std::vector<GuiControl*> selection = getSelection();
  std::vector<SimObjectPtr<GuiControl>> held(selection.begin(), selection.end());
  for (SimObjectPtr<GuiControl>& control : held)
  {
    if (!control)
      continue;
    const Point2I& at = control->getPosition();
    // Each axis is stepped by itself with its own grid size.
    const Point2I moved(GuiEditGeometry::nudge(at.x, delta.x, mGridSnap.x),
                        GuiEditGeometry::nudge(at.y, delta.y, mGridSnap.y));
    control->resize(moved, control->getExtent());
  }
  if (!raiseWithSelectionSet("onPostSelectionNudged"))
    return;
  // Read once more, as resizing and the callback may have removed controls; "onSelectionMoved" is
  // raised only when exactly one is left.
  selection = getSelection();
  if (selection.size() == 1)
    raise("onSelectionMoved", selection[0]);
}

void GuiEditCtrl::setSnapToGrid(S32 gridSize)
{
  const S32 step = GuiEditGeometry::clampGridStep(gridSize);
  mGridSnap.set(step, step);
}

//---------------------------------------------------------------------------------------------------------------
// The clipboard file

void GuiEditCtrl::saveSelection(const char* fileName)
{
  std::vector<GuiControl*> selection = getSelection();
  // With nothing selected the file is left untouched.
  if (selection.empty() || !fileName || !*fileName)
    return;
  // The file goes under the preferences folder like every file a script names for writing.
  char path[1024];
  FileObjectPaths::writePath(fileName, path, sizeof(path));
  if (!path[0])
    return;
  ReplacingFileStream stream;
  if (!stream.open(path))
  {
    if (!stream.wasRefused())
      Con::errorf("GuiEditCtrl::saveSelection - unable to open file '%s' for writing.", path);
    return;
  }
  SimSet* clipboard = new SimSet;
  if (!clipboard->registerObject())
  {
    delete clipboard;
    return;
  }
  Sim::getRootGroup()->addObject(clipboard);
  // loadSelection looks the set up by this name, so the two must agree.
  clipboard->assignName("guiClipboard");
  // A plain set only refers to its members: the controls keep their parents and outlive the set's
  // deletion below.
  for (GuiControl* control : selection)
    clipboard->addObject(control);
  clipboard->write(stream, 0, 0);
  stream.commit();
  clipboard->deleteObject();
}

void GuiEditCtrl::loadSelection(const char* fileName)
{
  if (!fileName)
    return;
  if (mCurrentAddSet.isNull())
    mCurrentAddSet = mContentControl;
  SimObjectPtr<GuiEditCtrl> self(this);
  // The file is run as a script, and what it creates is then found by name. The script may also
  // delete the editor.
  Con::executef(2, "exec", fileName);
  if (!self)
    return;
  SimSet* found = nullptr;
  if (!Sim::findObject("guiClipboard", found))
    return;
  SimObjectPtr<SimSet> clipboard(found);
  if (!clipboard->empty())
  {
    // The members are copied first, because the callbacks below may delete them or the set being
    // walked.
    std::vector<SimObjectPtr<SimObject>> members;
    for (SimObject* member : *found)
      members.emplace_back(member);
    if (!clearSelectionNotified())
    {
      // The set is deleted on each way out from here, even when the editor is gone, so that the
      // next load does not find a leftover under the same name.
      if (clipboard)
        clipboard->deleteObject();
      return;
    }
    for (SimObjectPtr<SimObject>& member : members)
    {
      // Members deleted meanwhile and objects that are not controls both give null and are
      // skipped.
      GuiControl* control = dynamic_cast<GuiControl*>(member.getObject());
      if (!control)
        continue;
      SimObjectPtr<GuiControl> held(control);
      if (GuiControl* addSet = mCurrentAddSet)
        addSet->addObject(control);
      if (held && addSelection(held) && !raise("onAddSelected", held))
      {
        if (clipboard)
          clipboard->deleteObject();
        return;
      }
    }
    if (!raiseWithSelectionSet("onAddNewCtrlSet"))
    {
      if (clipboard)
        clipboard->deleteObject();
      return;
    }
  }
  if (clipboard)
    clipboard->deleteObject();
}

//---------------------------------------------------------------------------------------------------------------
// Keys

bool GuiEditCtrl::onKeyDown(const GuiEvent& event)
{
  if (!mActive)
    return Parent::onKeyDown(event);
  if ((event.keyCode == KEY_BACKSPACE || event.keyCode == KEY_DELETE) && !(event.modifier & SI_CTRL))
  {
    SimObjectPtr<GuiEditCtrl> self(this);
    deleteSelection();
    // deleteSelection does not tell whether the editor survived its callback, so the reference
    // taken before it decides.
    if (self)
      raise("onDelete");
    return true;
  }
  // In edit mode other keys are reported as unhandled and are not passed to the parent class.
  return false;
}
