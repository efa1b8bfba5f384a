// A movable, resizable window inside the GUI: a title bar carrying the control's text and close, maximize and
// minimize buttons, a frame from the profile's bitmap array, and a client area for the children. The title bar
// drags the window inside its parent, the right and bottom strips resize it, maximize fills the parent, minimize
// makes a title-only strip in a row along the parent's bottom, and Ctrl+Tab moves between sibling windows. Tab
// order wraps inside the window.
#pragma once

#include "gui/controls/guiTextCtrl.h"

class GuiWindowCtrl : public GuiTextCtrl
{
  typedef GuiTextCtrl Parent;

public:
  /// The pieces of the profile's bitmap array a framed window needs.
  enum : S32
  {
    FramePieceCount = 23,
  };

  GuiWindowCtrl();
  ~GuiWindowCtrl() override;

  DECLARE_CONOBJECT(GuiWindowCtrl);
  static void initPersistFields();

  void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;
  GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
  bool onKeyDown(const GuiEvent& event) override;

  /// Brings the window to the front of its siblings and gives the focus back to the child that last held it.
  void selectWindow();
  /// True when minimized and visible, with the strip's slot.
  bool isMinimized(S32& index) const;
  bool isMaximized() const { return mMaximized; }
  S32 getTabIndex() const { return mTabIndex; }
  S32 getTitleHeight() const { return mTitleHeight; }
  const RectI& getCloseButton() const { return mCloseButton; }
  const RectI& getMaximizeButton() const { return mMaximizeButton; }
  const RectI& getMinimizeButton() const { return mMinimizeButton; }
  /// Lays the three buttons out along the title bar by the profile's justification.
  void positionButtons();

protected:
  void restore();
  void minimize();
  void maximize();
  /// Whether the keyboard focus is inside the window (or nowhere).
  bool holdsFocus();

  bool mResizeWidth = true;
  bool mResizeHeight = true;
  bool mCanMove = true;
  bool mCanClose = true;
  bool mCanMinimize = true;
  bool mCanMaximize = true;
  Point2I mMinSize;
  StringTableEntry mCloseCommand;

  S32 mTitleHeight = 20;
  S32 mResizeRightWidth = 10;
  S32 mResizeBottomHeight = 10;
  RectI mCloseButton;
  RectI mMaximizeButton;
  RectI mMinimizeButton;
  bool mPressClose = false;
  bool mPressMaximize = false;
  bool mPressMinimize = false;
  bool mMouseMovingWin = false;
  bool mMouseResizeWidth = false;
  bool mMouseResizeHeight = false;
  Point2I mMouseDownPosition;
  RectI mOrigBounds;
  RectI mStandardBounds;
  bool mMinimized = false;
  bool mMaximized = false;
  S32 mMinimizeIndex = -1;
  S32 mTabIndex = -1;
  Point2I mButtonSize{16, 16}; ///< the size of frame piece 0 at the last wake
};
