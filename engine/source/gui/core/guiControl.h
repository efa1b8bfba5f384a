// The base of every element of the GUI: a rectangle in its parent's coordinates that owns an ordered list of child
// controls, draws itself through its profile, receives mouse and keyboard events from the canvas, takes part in
// keyboard focus and tab order, resizes its children by per-axis sizing rules, and raises script callbacks.
//
// A control is a SimGroup: its children are owned members. The root of every visible tree is the canvas; a
// control whose top ancestor is no canvas has no root, and what needs the root (repaints, focus, mouse lock)
// does nothing for it.
#pragma once

#include "console/simBase.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiEvent.h"
#include "math/mPoint.h"
#include "math/mRect.h"

#include <vector>

class GuiCanvas;
class GuiCursor;
class GuiControl;
struct InputEvent;
class Stream;

/// What an awake GUI editor is told when an inspector changes a control's fields.
class GuiEditorHooks
{
public:
  virtual ~GuiEditorHooks() = default;
  virtual void controlInspectPreApply(GuiControl* control) = 0;
  virtual void controlInspectPostApply(GuiControl* control) = 0;
  /// Makes the control the editor's selection (a tab book hands it the page a click showed).
  virtual void select(GuiControl* control) { (void)control; }
  /// The set the editor adds new controls to; null when it names none.
  virtual SimSet* getCurrentAddSet() { return nullptr; }
};

class GuiControl : public SimGroup
{
  typedef SimGroup Parent;

public:
  enum HorizSizingOptions : S32
  {
    horizResizeRight = 0,
    horizResizeWidth = 1,
    horizResizeLeft = 2,
    horizResizeCenter = 3,
    horizResizeRelative = 4,
  };
  enum VertSizingOptions : S32
  {
    vertResizeBottom = 0,
    vertResizeHeight = 1,
    vertResizeTop = 2,
    vertResizeCenter = 3,
    vertResizeRelative = 4,
  };

  GuiControl();
  ~GuiControl() override;

  DECLARE_CONOBJECT(GuiControl);
  static void initPersistFields();

  // ---- SimObject / SimSet ----
  bool onAdd() override;
  void onRemove() override;
  void inspectPreApply() override;
  void inspectPostApply() override;
  /// Writes the control only when it and every ancestor may be saved.
  void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;

  // ---- own virtual operations ----
  virtual void setVisible(bool value);
  virtual void getScrollLineSizes(U32* rowHeight, U32* columnWidth);
  virtual void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent);
  virtual void resize(const Point2I& newPosition, const Point2I& newExtent);
  virtual void setPosition(const Point2I& point);
  virtual void setExtent(const Point2I& extent);
  virtual void setBounds(const RectI& bounds);
  virtual void setLeft(S32 x);
  virtual void setTop(S32 y);
  virtual void setWidth(S32 w);
  virtual void setHeight(S32 h);
  virtual void childResized(GuiControl* child);
  virtual void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent);
  virtual void onRender(Point2I offset, const RectI& updateRect);
  virtual bool renderTooltip(Point2I cursorPos, const char* tipText = nullptr);
  virtual void setUpdate();
  virtual bool onWake();
  virtual void onSleep();
  virtual void onPreRender();
  virtual void onChildRemoved(GuiControl* child);
  virtual void onChildAdded(GuiControl* child);
  virtual const char* getScriptValue();
  virtual void setScriptValue(const char* value);
  virtual bool pointInControl(const Point2I& parentCoordPoint);
  virtual GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1);
  virtual bool onInputEvent(const InputEvent& event);
  virtual void onMouseUp(const GuiEvent& event);
  virtual void onMouseDown(const GuiEvent& event);
  virtual void onMouseMove(const GuiEvent& event);
  virtual void onMouseDragged(const GuiEvent& event);
  virtual void onMouseEnter(const GuiEvent& event);
  virtual void onMouseLeave(const GuiEvent& event);
  virtual bool onMouseWheelUp(const GuiEvent& event);
  virtual bool onMouseWheelDown(const GuiEvent& event);
  virtual void onRightMouseDown(const GuiEvent& event);
  virtual void onRightMouseUp(const GuiEvent& event);
  virtual void onRightMouseDragged(const GuiEvent& event);
  virtual void onMiddleMouseDown(const GuiEvent& event);
  virtual void onMiddleMouseUp(const GuiEvent& event);
  virtual void onMiddleMouseDragged(const GuiEvent& event);
  virtual bool onMouseDownEditor(const GuiEvent& event, Point2I offset);
  virtual bool onMouseUpEditor(const GuiEvent& event, Point2I offset);
  virtual bool onRightMouseDownEditor(const GuiEvent& event, Point2I offset);
  virtual bool onMouseDraggedEditor(const GuiEvent& event, Point2I offset);
  virtual GuiControl* findFirstTabable();
  virtual GuiControl* findLastTabable(bool firstCall = true);
  virtual GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true);
  virtual GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true);
  virtual bool controlIsChild(GuiControl* child);
  virtual void setFirstResponder();
  virtual void setFirstResponder(GuiControl* firstResponder);
  virtual void makeFirstResponder(bool value);
  virtual void onLoseFirstResponder();
  virtual void buildAcceleratorMap();
  virtual void acceleratorKeyPress(U32 index);
  virtual void acceleratorKeyRelease(U32 index);
  virtual bool onKeyDown(const GuiEvent& event);
  virtual bool onKeyUp(const GuiEvent& event);
  virtual bool onKeyRepeat(const GuiEvent& event);
  virtual void onAction();
  virtual void onMessage(GuiControl* sender, S32 msg);
  virtual void onDialogPush();
  virtual void onDialogPop();

  // ---- tree ----
  GuiControl* getParent();
  /// The canvas at the top of the tree, or null when the top is no canvas (the canvas itself has no root).
  GuiCanvas* getRoot();
  Point2I localToGlobalCoord(const Point2I& src);
  Point2I globalToLocalCoord(const Point2I& src);
  /// The children as self-clearing references: walks that run handlers or scripts go over such a copy, so that a
  /// child deleted on the way is skipped instead of reached after it is gone.
  std::vector<SimObjectPtr<GuiControl>> getChildSnapshot();
  /// Registers the parts a control makes for itself (an open list's background, frame and list), in order. Each
  /// part's "onAdd" may delete a part, `owner` or `canvas`, and a registration may fail: then the parts that are
  /// registered and left are deleted, those never registered destroyed, and the answer is false.
  static bool registerParts(GuiControl* const* parts, U32 count, SimObject* owner, GuiCanvas* canvas);

  // ---- state ----
  bool isVisible() const { return mVisible; }
  bool isActive() const { return mActive; }
  bool isAwake() const { return mAwake; }
  void setActive(bool value);
  bool canSave() const { return mCanSave; }
  /// Whether the GUI editor may drop controls into this one.
  bool isContainer() const { return mIsContainer; }
  void setContainer(bool value) { mIsContainer = value; }
  void setCanSave(bool value) { mCanSave = value; }
  void setSizing(S32 horz, S32 vert);

  const Point2I& getPosition() const { return mBounds.point; }
  const Point2I& getExtent() const { return mBounds.extent; }
  const RectI& getBounds() const { return mBounds; }
  const Point2I& getMinExtent() const { return mMinExtent; }
  S32 getLayer() const { return mLayer; }
  S32 getHoverTime() const { return mTipHoverTime; }
  void setLayer(S32 layer) { mLayer = layer; }
  /// The position written directly: no resize, no repaint, nobody told.
  void setPositionDirect(const Point2I& point) { mBounds.point = point; }

  GuiControlProfile* getControlProfile() const { return mProfile; }
  void setControlProfile(GuiControlProfile* profile);
  GuiControl* getFirstResponder() const { return mFirstResponder; }

  // ---- repaint and mouse ----
  void setUpdateRegion(Point2I pos, Point2I ext);
  bool cursorInControl();
  bool isMouseLocked();
  void mouseLock();
  void mouseLock(GuiControl* lockingControl);
  void mouseUnlock();

  // ---- focus ----
  bool isFirstResponder();
  void clearFirstResponder();

  // ---- script binding ----
  void setVariable(const char* value);
  void setIntVariable(S32 value);
  void setFloatVariable(F32 value);
  /// The bound console variable's value, null when no variable is bound.
  const char* getVariable();
  StringTableEntry getConsoleVariable() const { return mConsoleVariable; }
  StringTableEntry getConsoleCommand() const { return mConsoleCommand; }
  void setConsoleCommand(const char* command);
  const char* execConsoleCallback();
  const char* execAltConsoleCallback();
  /// The string of an id from the language table of this control or its nearest ancestor that names one.
  const char* getGUIString(S32 id);
  StringTableEntry getScriptFile() const { return mScriptFile; }
  void messageSiblings(S32 message);

  // ---- drawing ----
  /// Draws text in the profile's font, placed by the profile's justification and centred vertically.
  void renderJustifiedText(Point2I offset, Point2I extent, const char* text);
  void renderChildControls(Point2I offset, const RectI& updateRect);

  // ---- recursive passes ----
  /// Wakes the children first, then the control; a control that fails to wake is reported and deleted once the
  /// outermost wake pass is over.
  void awaken();
  void sleep();
  void preRender();

  // ---- class-wide ----
  /// The platform cursor shape a derived control pushed, -1 while none is pushed.
  static S32 smCursorChanged;
  /// The awake GUI editor, told about inspector changes (null while none is awake).
  static GuiEditorHooks* smEditorHooks;

  /// Raises a script callback without arguments when the object's namespace defines it.
  void callScript(const char* callback);

protected:
  /// Taken by a class's onWake before it calls its parent class's. The script's "onWake", raised by the base wake
  /// inside that call, may delete the control or put it to sleep (or to sleep and awake again, which ran the whole
  /// wake anew): held() tells whether the wake it watched still stands, so that the class's own wake goes on.
  class WakeCheck
  {
  public:
    explicit WakeCheck(GuiControl* control) : mControl(control), mWakes(control->mWakeCount) {}
    bool held() const { return mControl && mControl->mAwake && mControl->mWakeCount == mWakes + 1; }

  private:
    SimObjectPtr<GuiControl> mControl;
    U32 mWakes;
  };

  /// Takes the first key of the Accelerator field into the root's accelerator map.
  void registerOwnAccelerator();
  /// Whether the profile says this control takes part in tab order.
  bool isTabable() const;
  /// Tab order that stays inside this control: the next (or previous) tab stop among the children after the
  /// current responder, wrapping round to the first (or last); nothing when the responder is not inside.
  GuiControl* findTabableWrappingInside(GuiControl* curResponder, bool firstCall, bool forward);

  bool mIsContainer = false;
  GuiControlProfilePtr mProfile;
  S32 mHorizSizing = horizResizeRight;
  S32 mVertSizing = vertResizeBottom;
  RectI mBounds;
  Point2I mMinExtent;
  bool mCanSave = true;
  bool mVisible = true;
  StringTableEntry mConsoleVariable;
  StringTableEntry mConsoleCommand;
  StringTableEntry mAltConsoleCommand;
  StringTableEntry mAcceleratorKey;
  GuiControlProfilePtr mTooltipProfile;
  StringTableEntry mTooltip;
  S32 mTipHoverTime = 1000;
  StringTableEntry mLangTableName;

  bool mActive = false;
  bool mAwake = false;
  S32 mLayer = 0;
  SimObjectPtr<GuiControl> mFirstResponder;
  SimObjectPtr<SimObject> mLangTable;
  StringTableEntry mScriptFile = nullptr;

  static GuiControl* smPrevResponder;
  static GuiControl* smCurResponder;

private:
  static bool setProfileField(void* object, const char* data);
  /// Says once that the profile the Profile field named does not exist (when the control has an id to name).
  void warnMissingProfile();
  /// The profile name the Profile field was last given when no profile has that name; the name last warned of.
  StringTableEntry mMissingProfile = nullptr;
  StringTableEntry mWarnedProfile = nullptr;
  /// Set while the base sleep raises the script's "onSleep": a sleep asked for from inside it (deleting the control
  /// puts it to sleep as it leaves its parent) finds this one under way.
  bool mSleeping = false;
  /// Counts the wakes, so that a class's wake can tell its own from one the script ran inside it.
  U32 mWakeCount = 0;
};
