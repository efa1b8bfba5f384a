// Undo and redo for editors and scripts. An UndoAction is one undoable step with a short name for menus; an
// UndoScriptAction runs script methods "undo" and "redo"; an UndoManager keeps an undo stack and a redo stack of
// actions (the last element is the top) with a level limit, and tells its script side about every change.
//
// An action belongs to at most one manager. It leaves the manager's stacks when it is trimmed by the level limit,
// cleared, removed or deleted; an action that leaves a stack for good is freed, and a deleted action takes itself
// off its manager's stacks.
#pragma once

#include "console/simBase.h"

class UndoManager;

class UndoAction : public SimObject
{
  typedef SimObject Parent;
  friend class UndoManager;

public:
  UndoAction(const char* actionName = " ");
  DECLARE_CONOBJECT(UndoAction);
  static void initPersistFields();

  void onRemove() override;

  virtual void undo() {}
  virtual void redo() {}

  /// Adds the action to a manager, or to "DefaultUndoManager" when null.
  void addToManager(UndoManager* manager = nullptr);
  UndoManager* getManager() const { return mUndoManager; }
  StringTableEntry getActionName() const { return mActionName; }

protected:
  UndoManager* mUndoManager = nullptr;
  StringTableEntry mActionName;
};

class UndoScriptAction : public UndoAction
{
  typedef UndoAction Parent;

public:
  UndoScriptAction() = default;
  DECLARE_CONOBJECT(UndoScriptAction);

  bool onAdd() override;
  void onRemove() override;
  void undo() override;
  void redo() override;
};

class UndoManager : public SimObject
{
  typedef SimObject Parent;

public:
  UndoManager(U32 levels = 100);
  ~UndoManager() override;
  DECLARE_CONOBJECT(UndoManager);
  static void initPersistFields();

  void onRemove() override;

  void addAction(UndoAction* action);
  void undo();
  void redo();
  /// Takes the action off whichever stack holds it and frees it (unless it is being deleted already).
  void removeAction(UndoAction* action);
  void clearAll();

  U32 getUndoCount() const { return mUndoStack.size(); }
  U32 getRedoCount() const { return mRedoStack.size(); }
  /// The name of the undo action at index from the bottom (0 = oldest); "" outside the stack.
  const char* getUndoName(S32 index) const;
  /// The name of the redo action at index from the top (0 = the one redo runs next); "" outside the stack.
  const char* getRedoName(S32 index) const;
  const char* getNextUndoName() const;
  const char* getNextRedoName() const;

  S32 getNumLevels() const { return mNumLevels; }
  void setNumLevels(S32 levels) { mNumLevels = levels; }

  /// The shared manager "DefaultUndoManager", made (and registered in the root group) on first
  /// request; null while the object system is not running.
  static UndoManager* getDefaultManager();

private:
  /// Drops the oldest action of a stack that holds more than the level limit.
  void trim(Vector<UndoAction*>& stack);
  /// Frees every action of a stack, oldest first; false when the manager itself went away meanwhile.
  bool clearStack(Vector<UndoAction*>& stack);
  /// Frees an action that has left the stacks for good.
  static void freeAction(UndoAction* action);
  /// Takes the action off a stack; true when it was there.
  static bool takeOff(Vector<UndoAction*>& stack, UndoAction* action);

  Vector<UndoAction*> mUndoStack;
  Vector<UndoAction*> mRedoStack;
  S32 mNumLevels;
  bool mClosing = false;
};
