// A grid of frames: column and row offsets split the control's area, and the children fill the frames in order,
// left to right and top to bottom. The dividers between frames can be dragged with the mouse, within the limits
// of each frame's minimum extent; scripts add and remove columns and rows and move the offsets.
#pragma once

#include "core/tVector.h"
#include "gui/core/guiControl.h"

#include <unordered_map>

class GuiFrameSetCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum FrameState : S32
  {
    FRAME_STATE_ON = 0,
    FRAME_STATE_OFF = 1,
    FRAME_STATE_AUTO = 2,
  };
  enum Region : S32
  {
    VERTICAL_DIVIDER = 0,
    HORIZONTAL_DIVIDER = 1,
    DIVIDER_INTERSECTION = 2,
    NONE = 3,
  };

  /// The divider settings of one frame (and of the whole control).
  struct FrameDetail
  {
    S32 mBorderWidth = 4;
    ColorI mBorderColor{0, 0, 0, 255};
    S32 mBorderEnable = FRAME_STATE_AUTO;
    S32 mBorderMovable = FRAME_STATE_AUTO;
    Point2I mMinExtent{64, 64};
  };

  GuiFrameSetCtrl();

  DECLARE_CONOBJECT(GuiFrameSetCtrl);
  static void initPersistFields();

  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;
  void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;

  /// Re-lays the children out: with spread the offsets are first spaced evenly; without, offsets that would squeeze
  /// the last frames below their minimum extent are pulled back.
  void balanceFrames(bool spread);

  Vector<S32>& columnOffsets() { return mColumnOffsets; }
  Vector<S32>& rowOffsets() { return mRowOffsets; }
  /// The frame details of the child at a position; null when there is none.
  FrameDetail* frameDetail(U32 index);
  /// Adds or removes the last offset (never the first) and spreads evenly; false when none can be removed.
  void addColumn();
  void addRow();
  bool removeColumn();
  bool removeRow();
  Region getRegion() const { return mCurHitRegion; }

  /// The row of the border-state table whose label is exactly the text, -1 for none.
  static S32 frameStateOf(const char* text);

private:
  /// Puts back the first offset of each list (it is always 0), making the lists at least one long.
  void keepFirstOffsets();
  /// The divider region under a local point, also noting the held column and row and the offset from them.
  Region findHitRegion(const Point2I& point);
  FrameDetail* detailOf(GuiControl* child);
  /// The GuiControl children, in child order.
  Vector<GuiControl*> frames();
  void endDrag();

  Vector<S32> mColumnOffsets;
  Vector<S32> mRowOffsets;
  FrameDetail mFramesetDetails;
  bool mAutoBalance = false;
  S32 mFudgeFactor = 0;
  std::unordered_map<const GuiControl*, FrameDetail> mFrameDetails;

  Region mCurHitRegion = NONE;
  S32 mCurVerticalHit = -1;
  S32 mCurHorizontalHit = -1;
  Point2I mLocOnBorder{0, 0};
};
