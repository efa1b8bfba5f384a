// The GUI layout editor: a control laid over a tree of other controls (its root) that selects controls, moves,
// nudges, sizes, aligns and spaces them, re-parents them into containers, trashes them and saves or loads them
// as a script file. Nearly every step raises a script callback on the editor, so that editor scripts can mirror
// the selection elsewhere. It keeps no undo history itself: it owns an undo manager that scripts fill.
//
// Every control the editor remembers (selection, root, the set new controls go to) is held through a
// self-clearing reference: a control deleted by a script or an undo step simply drops out.
#pragma once

#include "gui/core/guiControl.h"

#include <utility>
#include <vector>

class GuiCursor;
class UndoManager;

class GuiEditCtrl : public GuiControl, public GuiEditorHooks
{
  typedef GuiControl Parent;

public:
  /// What a left press started.
  enum MouseMode : S32
  {
    Selecting = 0,
    MovingSelection = 1,
    SizingSelection = 2,
    DragSelecting = 3,
  };

  GuiEditCtrl();
  ~GuiEditCtrl() override;

  DECLARE_CONOBJECT(GuiEditCtrl);

  bool onAdd() override;
  void onRemove() override;
  bool onWake() override;
  void onSleep() override;
  bool onKeyDown(const GuiEvent& event) override;

  // Mouse editing, cursors and drawing (guiEditCtrlMouse.cpp, guiEditCtrlRender.cpp).
  void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onRightMouseDown(const GuiEvent& event) override;

  // GuiEditorHooks: what the controls of the edited tree tell the awake editor.
  void controlInspectPreApply(GuiControl* control) override;
  void controlInspectPostApply(GuiControl* control) override;
  void select(GuiControl* control) override;
  SimSet* getCurrentAddSet() override;

  // ---- the script interface ----
  void setRoot(GuiControl* root);
  void addNewCtrl(GuiControl* control);
  /// Appends a control to the selection; false (and nothing changes) when it is selected already or may not be
  /// selected at all (see canSelect).
  bool addSelection(GuiControl* control);
  void removeSelection(GuiControl* control);
  void clearSelection();
  void setCurrentAddSet(GuiControl* control);
  void setEditMode(bool on);
  bool isEditMode() const { return mActive; }
  void justifySelection(S32 mode);
  void bringToFront();
  void pushToBack();
  void deleteSelection();
  void moveSelection(const Point2I& delta);
  void saveSelection(const char* fileName);
  void loadSelection(const char* fileName);
  void selectAll();
  void setSnapToGrid(S32 gridSize);

  /// The script-visible copy of the selection, rebuilt now.
  SimSet* getSelectionSet();
  SimGroup* getTrash();
  UndoManager* getUndoManager();

  // ---- state, for the editor's own code and its tests ----
  GuiControl* getRootControl() const { return mContentControl; }
  GuiControl* getAddSet() const { return mCurrentAddSet; }
  /// The selected controls still alive, in selection order.
  std::vector<GuiControl*> getSelection();
  bool isSelected(GuiControl* control);
  const Point2I& getGridSnap() const { return mGridSnap; }
  S32 getMouseMode() const { return mMouseDownMode; }
  S32 getSizingEdges() const { return mSizingMode; }
  /// Whether a control may join the selection: not the canvas, the editor itself or one of its ancestors (trashing
  /// those would take the editor with them).
  bool canSelect(GuiControl* control);

  /// The awake editor, or null.
  static GuiEditCtrl* getAwakeEditor() { return smAwakeEditor; }

private:
  // ---- callbacks ----
  /// Raises a callback without arguments; false when the callback deleted the editor.
  bool raise(const char* callback);
  /// Raises a callback with an object's id; false when the callback deleted the editor.
  bool raise(const char* callback, SimObject* object);
  /// "onClearSelected", then the selection emptied; false when the callback deleted the editor.
  bool clearSelectionNotified();
  /// Rebuilds the selection set and raises a callback with its id; false when the editor went away.
  bool raiseWithSelectionSet(const char* callback);
  /// Forgets selected controls that were deleted.
  void pruneSelection();

  // ---- mouse helpers (guiEditCtrlMouse.cpp) ----
  /// The box of a control in this editor's local coordinates.
  RectI localBoxOf(GuiControl* control);
  /// The control under a point in local coordinates, searching the root's layers up to the given one.
  GuiControl* hitControl(const Point2I& localPoint, S32 layer);
  void dragSizing(const GuiEvent& event, const Point2I& local);
  void dragMoving(const GuiEvent& event, const Point2I& local);
  /// Moves the selection into the container under a point when that is not its parent.
  void dropIntoContainer(const Point2I& local);
  /// Finds the editor's cursors by name while any is missing.
  bool findCursors();

  // ---- drawing helpers (guiEditCtrlRender.cpp) ----
  void renderAddSetFrame();
  void renderSelection(GuiControl* control, bool several);
  void renderGrid();

  std::vector<SimObjectPtr<GuiControl>> mSelection;
  SimObjectPtr<GuiControl> mCurrentAddSet;
  SimObjectPtr<GuiControl> mContentControl;
  Point2I mLastMousePos{0, 0};
  Point2I mSelectionAnchor{0, 0};
  Point2I mGridSnap{0, 0};
  Point2I mDragBeginPoint{-1, -1};
  /// Where each selected control was when a move began.
  std::vector<std::pair<SimObjectPtr<GuiControl>, Point2I>> mDragBeginPoints;
  SimObjectPtr<UndoManager> mUndoManager;
  SimObjectPtr<SimGroup> mTrash;
  SimObjectPtr<SimSet> mSelectedSet;

  enum CursorIndex
  {
    DefaultCursorIndex,
    LeftRightCursorIndex,
    UpDownCursorIndex,
    NWSECursorIndex,
    NESWCursorIndex,
    MoveCursorIndex,
    CursorCount,
  };
  SimObjectPtr<GuiCursor> mCursors[CursorCount];

  S32 mMouseDownMode = Selecting;
  S32 mSizingMode = 0;

  static GuiEditCtrl* smAwakeEditor;
};
