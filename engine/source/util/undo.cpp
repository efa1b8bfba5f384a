/*
 * Keeps undoable actions on two stacks, with the newest at the end of each. A new action goes on
 * the undo stack and empties the redo stack; undo and redo move the last action across and then
 * run it. The manager owns the actions on its stacks, and each action points back to it through
 * mUndoManager, so deleting either side detaches the other. Script callbacks can delete the
 * manager or an action at many points, so methods hold SimObjectPtr guards and stop once the
 * object is gone.
 */
#include "util/undo.h"

#include "console/console.h"
#include "console/consoleTypes.h"

#include <cstring>

IMPLEMENT_CONOBJECT(UndoAction);
IMPLEMENT_CONOBJECT(UndoScriptAction);
IMPLEMENT_CONOBJECT(UndoManager);

namespace {
/// The shared manager; clears itself when the object system deletes it.
SimObjectPtr<UndoManager>& defaultManager()
{
  static SimObjectPtr<UndoManager> manager;
  return manager;
}
} // namespace

//---------------------------------------------------------------------------------------------------------------
// UndoAction

UndoAction::UndoAction(const char* actionName) : SimObject(LinkClass | LinkSuperClass)
{
  mActionName = StringTable::insert(actionName ? actionName : "");
}

void UndoAction::initPersistFields()
{
  Parent::initPersistFields();
  addField("actionName", TypeString, Offset(mActionName, UndoAction),
           "A brief description of the action, for UI representation of this undo/redo action.");
}

void UndoAction::onRemove()
{
  // A deleted action leaves its manager's stacks, so that no later undo, redo or clear reaches it.
  if (mUndoManager)
    mUndoManager->removeAction(this);
  Parent::onRemove();
}

void UndoAction::addToManager(UndoManager* manager)
{
  // Falls back on the shared manager. That can be null too, when there is no root group or
  // registration fails; the action then stays with the caller, unmanaged.
  if (!manager)
    manager = UndoManager::getDefaultManager();
  if (!manager)
    return;
  manager->addAction(this);
}

//---------------------------------------------------------------------------------------------------------------
// UndoScriptAction

bool UndoScriptAction::onAdd()
{
  if (!SimObject::onAdd())
    return false;
  // The two lifetime hooks are optional and are called only if the script defines them; undo and
  // redo are called without that test.
  if (isMethod("onAdd"))
    Con::executef(this, 1, "onAdd");
  return true;
}

void UndoScriptAction::onRemove()
{
  // Leaves the stacks before the script hook runs, so the hook sees a manager without this action.
  // removeAction also clears mUndoManager, which keeps later removal code from repeating the step.
  if (mUndoManager)
    mUndoManager->removeAction(this);
  if (isMethod("onRemove"))
    Con::executef(this, 1, "onRemove");
  Parent::onRemove();
}

void UndoScriptAction::undo()
{
  Con::executef(this, 1, "undo");
}

void UndoScriptAction::redo()
{
  Con::executef(this, 1, "redo");
}

//---------------------------------------------------------------------------------------------------------------
// UndoManager

UndoManager::UndoManager(U32 levels) : mNumLevels(S32(levels))
{
  mUndoStack.reserve(10);
  mRedoStack.reserve(10);
}

UndoManager::~UndoManager()
{
  // Set first so that addAction refuses anything the dying actions' scripts try to add while the
  // stacks are being emptied.
  mClosing = true;
  clearStack(mUndoStack);
  clearStack(mRedoStack);
}

void UndoManager::initPersistFields()
{
  Parent::initPersistFields();
  addField("numLevels", TypeS32, Offset(mNumLevels, UndoManager), "Number of undo & redo levels.");
}

void UndoManager::onRemove()
{
  // The actions go while the manager is still whole: their scripts may look at it.
  mClosing = true;
  // A false result means the manager itself is gone, and its redo stack with it.
  if (clearStack(mUndoStack))
    clearStack(mRedoStack);
  Parent::onRemove();
}

UndoManager* UndoManager::getDefaultManager()
{
  SimObjectPtr<UndoManager>& manager = defaultManager();
  // True on first use and again after the shared manager was deleted, so a new one is made on
  // demand with room for 100 levels.
  if (manager.isNull()) {
    SimGroup* root = Sim::getRootGroup();
    if (!root)
      return nullptr;
    UndoManager* made = new UndoManager(100);
    // Until registration succeeds nothing else owns the object, so a failure has to delete it
    // here.
    if (!made->registerObject("DefaultUndoManager")) {
      delete made;
      return nullptr;
    }
    root->addObject(made);
    manager = made;
  }
  return manager;
}

// Only unlinks: the action is not freed and its mUndoManager is unchanged, so the caller must free
// it or give it a new place. False means it was not on this stack.
bool UndoManager::takeOff(Vector<UndoAction*>& stack, UndoAction* action)
{
  const S32 index = stack.find_next(action);
  if (index < 0)
    return false;
  stack.erase(index);
  return true;
}

void UndoManager::freeAction(UndoAction* action)
{
  // Cleared before the deletion, so that the action's onRemove does not call back into
  // removeAction. Callers have already taken the action off its stack.
  action->mUndoManager = nullptr;
  // One already on its way out is left to finish that.
  if (action->isDeleted() || (action->isProperlyAdded() && action->isRemoved()))
    return;
  // A registered action must go through the object system; an unregistered one is simply deleted.
  if (action->isProperlyAdded())
    action->deleteObject();
  else
    delete action;
}

void UndoManager::trim(Vector<UndoAction*>& stack)
{
  // A negative limit compares as a very large number: it never trims.
  if (U32(mNumLevels) >= stack.size())
    return;
  // One entry is enough, since callers push one action and then trim. With a limit of 2, a third
  // push drops the first action. With a limit of 0 the action just pushed is itself freed.
  UndoAction* oldest = stack.first();
  stack.erase(0);
  freeAction(oldest);
}

bool UndoManager::clearStack(Vector<UndoAction*>& stack)
{
  SimObjectPtr<UndoManager> self(this);
  while (!stack.empty()) {
    UndoAction* action = stack.first();
    // Unlinked before it is freed, so a script run by the deletion never finds a dying action on
    // the stack. The stack belongs to the manager, so the loop may not look at it again once self
    // is null.
    stack.erase(0);
    freeAction(action);
    if (self.isNull())
      return false;
  }
  return true;
}

void UndoManager::addAction(UndoAction* action)
{
  // A refused action is not freed; it stays with the caller.
  if (!action || mClosing || action->isRemoved())
    return;
  // An action belongs to one manager and sits on one stack at a time.
  if (UndoManager* previous = action->mUndoManager) {
    // This also covers an action already held by this same manager: adding it again moves it to
    // the top of the undo stack instead of listing it twice.
    if (!takeOff(previous->mUndoStack, action))
      takeOff(previous->mRedoStack, action);
  }
  action->mUndoManager = this;
  mUndoStack.push_back(action);

  SimObjectPtr<UndoManager> self(this);
  trim(mUndoStack);
  if (self.isNull())
    return;
  Con::executef(this, 1, "onAddUndo");
  if (self.isNull())
    return;
  // Undone actions no longer follow from the new state, so they are dropped. This comes after the
  // callback, so "onAddUndo" still sees the old redo entries.
  clearStack(mRedoStack);
}

void UndoManager::undo()
{
  if (mUndoStack.empty())
    return;
  UndoAction* action = mUndoStack.last();
  mUndoStack.pop_back();
  // The move is finished before any script runs. With A and B on the undo stack, "onUndo" already
  // finds A there and B as the next redo, and only then is B's undo called.
  mRedoStack.push_back(action);

  // The scripts run below may delete the action or the manager; neither is touched once gone.
  SimObjectPtr<UndoManager> self(this);
  SimObjectPtr<UndoAction> held(action);
  // May free the action just moved, if the limit is 0; held is then null and its undo is not run.
  trim(mRedoStack);
  if (self.isNull())
    return;
  Con::executef(this, 1, "onUndo");
  // Checking the action alone is enough: a manager deleted by the callback frees its actions too,
  // and the manager is not used again.
  if (!held.isNull())
    held->undo();
}

void UndoManager::redo()
{
  if (mRedoStack.empty())
    return;
  UndoAction* action = mRedoStack.last();
  mRedoStack.pop_back();
  // The mirror of undo: the action goes back on top of the undo stack, and the other redo entries
  // stay, unlike in addAction.
  mUndoStack.push_back(action);

  SimObjectPtr<UndoManager> self(this);
  SimObjectPtr<UndoAction> held(action);
  trim(mUndoStack);
  if (self.isNull())
    return;
  Con::executef(this, 1, "onRedo");
  if (!held.isNull())
    held->redo();
}

void UndoManager::removeAction(UndoAction* action)
{
  if (!action)
    return;
  // An action on neither stack is left alone, without a callback.
  if (!takeOff(mUndoStack, action) && !takeOff(mRedoStack, action))
    return;
  // When called from the action's own onRemove this only clears the link, as the deletion is
  // already under way. Called directly, it deletes the action.
  freeAction(action);
  Con::executef(this, 1, "onRemoveUndo");
}

void UndoManager::clearAll()
{
  SimObjectPtr<UndoManager> self(this);
  // "onClear" runs only if the manager outlives the clearing of both stacks.
  if (!clearStack(mUndoStack) || !clearStack(mRedoStack))
    return;
  Con::executef(this, 1, "onClear");
}

const char* UndoManager::getUndoName(S32 index) const
{
  if (index < 0 || U32(index) >= mUndoStack.size())
    return "";
  // Index 0 is the oldest action, not the next to be undone: with A, B and C stacked, 0 gives A
  // while getNextUndoName gives C.
  return mUndoStack[U32(index)]->getActionName();
}

const char* UndoManager::getRedoName(S32 index) const
{
  if (index < 0 || U32(index) >= mRedoStack.size())
    return "";
  // Counts from the top, opposite to getUndoName: with three entries, index 0 reads slot 2, the
  // next redo, and index 2 reads slot 0. The range check above keeps the subtraction from
  // wrapping.
  return mRedoStack[mRedoStack.size() - 1 - U32(index)]->getActionName();
}

const char* UndoManager::getNextUndoName() const
{
  return mUndoStack.empty() ? "" : mUndoStack.last()->getActionName();
}

const char* UndoManager::getNextRedoName() const
{
  return mRedoStack.empty() ? "" : mRedoStack.last()->getActionName();
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

namespace {
const char* returnCopy(const char* text)
{
  text = text ? text : "";
  // The copy goes into the console's return buffer, so the script's result does not depend on an
  // action that may be deleted. The extra byte holds the terminator.
  char* buffer = Con::getReturnBuffer(U32(std::strlen(text) + 1));
  std::strcpy(buffer, text);
  return buffer;
}
} // namespace

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "Clears the undo manager.@return No Return Value")
{
  object->clearAll();
}

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2, "() \n @return Returns the number of UndoActions stored as an integer")
{
  return S32(object->getUndoCount());
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3,
              "( S32 index ) Gets the name of the UndoAction at given index.\n @param index An integer index value "
              "for the desired undo\n@return The name as a string")
{
  return returnCopy(object->getUndoName(Con::parseInt(argv[2])));
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2, "() \n @return Returns the number of redo Actions stored as an integer")
{
  return S32(object->getRedoCount());
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3,
              "( S32 index ) Gets the name of the Action at given index.\n @param index An integer index value for "
              "the desired redo\n@return The name as a string")
{
  return returnCopy(object->getRedoName(Con::parseInt(argv[2])));
}

ConsoleMethod(UndoAction, addToManager, void, 2, 3,
              "action.addToManager([undoManager]) Adds an UndoAction to the manager@param undoManager The manager to "
              "add the object to (default NULL)\n@return No Return Value")
{
  UndoManager* manager = nullptr;
  if (argc > 2)
    Sim::findObject(argv[2], manager);
  // If manager is still null here, the action goes to the shared manager.
  object->addToManager(manager);
}

ConsoleMethod(UndoManager, undo, void, 2, 2,
              "UndoManager.undo(); Pops the top undo action off the stack, resolves it, and then pushes it onto the "
              "redo stack")
{
  object->undo();
}

ConsoleMethod(UndoManager, redo, void, 2, 2,
              "UndoManager.redo(); Pops the top redo action off the stack, resolves it, and then pushes it onto the "
              "undo stack")
{
  object->redo();
}

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2,
              "UndoManager.getNextUndoName(); Gets the name of the action at the top of the undo stack\n@return The "
              "name of the top action on the undo stack")
{
  return returnCopy(object->getNextUndoName());
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2,
              "UndoManager.getNextRedoName(); Gets the name of the action at the top of the undo stack\n@return The "
              "name of the top action on the redo stack")
{
  return returnCopy(object->getNextRedoName());
}
