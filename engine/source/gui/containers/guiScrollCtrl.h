// The scroll container: a window onto its first child with vertical and horizontal bars (arrows, troughs and
// proportional thumbs drawn from the profile's bitmap array). Clicks on the bar parts, thumb drags, the wheel and
// the arrow and page keys move every child; lists, trees and text views inside ask it to bring a rectangle into
// view.
//
// A profile whose bitmap array has fewer than the 37 pieces the bars need keeps the 16-pixel bar sizes and draws
// the bars as plain bevelled boxes.
#pragma once

#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"
#include "math/mPixelMath.h"

#include <algorithm>

class GuiScrollCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  /// How a bar is shown.
  enum BarBehavior : S32
  {
    ScrollBarAlwaysOn = 0,
    ScrollBarAlwaysOff = 1,
    ScrollBarDynamic = 2,
  };

  /// The parts of the bars a press can hit.
  enum Region : S32
  {
    UpArrow = 0,
    DownArrow,
    LeftArrow,
    RightArrow,
    UpPage,
    DownPage,
    LeftPage,
    RightPage,
    VertThumb,
    HorizThumb,
    None,
  };

  /// Pieces of the profile's bitmap array.
  enum
  {
    BmpUp = 0,
    BmpDown = 3,
    BmpVThumbTopCap = 6,
    BmpVThumb = 9,
    BmpVThumbBottomCap = 12,
    BmpVPage = 15,
    BmpLeft = 18,
    BmpRight = 21,
    BmpHThumbLeftCap = 24,
    BmpHThumb = 27,
    BmpHThumbRightCap = 30,
    BmpHPage = 33,
    BmpResize = 36,
    BmpCount = 37,

    BmpStates = 3, // normal, pressed, disabled
    BmpHilite = 1,
    BmpDisabled = 2,
  };

  GuiScrollCtrl();
  DECLARE_CONOBJECT(GuiScrollCtrl);
  static void initPersistFields();

  // ---- GuiControl ----
  void addObject(SimObject* object) override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void childResized(GuiControl* child) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onPreRender() override;
  GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  bool onMouseWheelUp(const GuiEvent& event) override;
  bool onMouseWheelDown(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;

  // ---- own virtual operations ----
  /// Takes the first child's position and extent; false without children.
  virtual bool calcChildExtents();
  /// Places the arrows and tracks of the shown bars.
  virtual void calcScrollRects();
  virtual void drawBorder(const Point2I& offset, bool isFirstResponder);
  virtual void drawVScrollBar(const Point2I& offset);
  virtual void drawHScrollBar(const Point2I& offset);
  virtual void drawScrollCorner(const Point2I& offset);

  // ---- scrolling ----
  /// Recomputes the content area, the bars and the thumbs after a change of size, child or profile.
  void computeSizes();
  /// computeSizes without marking the control for redrawing, for a caller that marks the same regions itself.
  void layOutContent();
  /// layOutContent after the first child has only grown taller (a list given more rows), for a plain scroll
  /// control: where the child was already taller than the content area and nothing else the layout reads has
  /// changed since the last one, the content area, the bars and the scroll position stay as they are and only the
  /// child's extent and the thumbs follow; otherwise the whole layout runs. Either way the state is what
  /// layOutContent gives.
  void layOutTallerChild();
  /// Scrolls to an absolute position (the content origin in the child's coordinates), clamped to the range.
  void scrollTo(S32 x, S32 y);
  void scrollDelta(S32 dx, S32 dy);
  /// One step as if that part of a bar had been clicked.
  void scrollByRegion(Region region);
  /// The smallest scroll that shows the rectangle, given in the first child's coordinates.
  virtual void scrollRectVisible(RectI rect);
  /// The bar part under a point in the control's coordinates.
  Region findHitRegion(const Point2I& pt);

  // ---- state other controls read ----
  S32 getBarThickness() const { return mBarThickness; }
  S32 getArrowLength() const { return mArrowLength; }
  S32 getBaseThumbSize() const { return mBaseThumbSize; }
  const Point2I& getChildPos() const { return mChildPos; }
  const Point2I& getChildExt() const { return mChildExt; }
  const Point2I& getChildRelPos() const { return mChildRelPos; }
  const Point2I& getContentPos() const { return mContentPos; }
  const Point2I& getContentExt() const { return mContentExt; }
  bool hasVScrollBar() const { return mHasVScrollBar; }
  bool hasHScrollBar() const { return mHasHScrollBar; }
  bool isVBarEnabled() const { return mVBarEnabled; }
  bool isHBarEnabled() const { return mHBarEnabled; }
  S32 getVThumbPos() const { return mVThumbPos; }
  S32 getVThumbSize() const { return mVThumbSize; }
  S32 getHThumbPos() const { return mHThumbPos; }
  S32 getHThumbSize() const { return mHThumbSize; }
  const RectI& getUpArrowRect() const { return mUpArrowRect; }
  const RectI& getDownArrowRect() const { return mDownArrowRect; }
  const RectI& getLeftArrowRect() const { return mLeftArrowRect; }
  const RectI& getRightArrowRect() const { return mRightArrowRect; }
  const RectI& getVTrackRect() const { return mVTrackRect; }
  const RectI& getHTrackRect() const { return mHTrackRect; }
  Region getCurHitRegion() const { return mCurHitRegion; }
  bool isDepressed() const { return mStateDepressed; }
  /// Whether the bars are drawn from the profile's bitmap array (else as plain boxes).
  bool hasBarBitmaps() const { return mBitmapBounds.size() >= BmpCount; }

protected:
  /// The thumbs' sizes and positions along their tracks.
  void calcThumbs();
  /// Moves every child by the offset (no resize: scrolling only shifts them).
  void moveChildren(const Point2I& delta);
  /// Whether a bar part is held down and drawn pressed.
  bool isPressed(Region region) const { return mStateDepressed && mCurHitRegion == region; }
  S32 borderThickness() const
  {
    GuiControlProfile* profile = mProfile;
    return profile ? profile->mBorderThickness : 1;
  }
  /// How far the child moves back along one axis where the content area has grown past it (0: it stays).
  static S32 pullBack(S32 contentPos, S32 contentExt, S32 childPos, S32 childExt)
  {
    if (childPos > contentPos)
      return mClampToS32(S64(contentPos) - childPos);
    const S64 childEnd = S64(childPos) + childExt;
    const S64 contentEnd = S64(contentPos) + contentExt;
    if (childEnd < contentEnd)
      return mClampToS32(std::min<S64>(contentEnd - childEnd, S64(contentPos) - childPos));
    return 0;
  }
  /// Plain bars for a profile without the bar pieces.
  void drawPlainVScrollBar(const Point2I& offset);
  void drawPlainHScrollBar(const Point2I& offset);
  void drawPlainPiece(const RectI& rect, bool pressed);

  // ---- fields ----
  bool mWillFirstRespond = true;
  S32 mForceHScrollBar = ScrollBarAlwaysOn;
  S32 mForceVScrollBar = ScrollBarAlwaysOn;
  bool mUseConstantHeightThumb = false;
  Point2I mChildMargin{0, 0};

  // ---- state ----
  S32 mBarThickness = 16;
  S32 mArrowLength = 16;
  S32 mBaseThumbSize = 16;
  S32 mDragTolerance = 130;
  TextureHandle mTextureHandle;
  Vector<RectI> mBitmapBounds;

  bool mHasVScrollBar = false;
  bool mHasHScrollBar = false;
  bool mVBarEnabled = false;
  bool mHBarEnabled = false;

  Point2I mContentPos{0, 0};
  Point2I mContentExt{0, 0};
  Point2I mChildPos{0, 0};
  Point2I mChildExt{0, 0};
  Point2I mChildRelPos{0, 0};
  Point2I mChildRelPosAnchor{0, 0};
  S32 mThumbMouseDelta = 0;
  U32 mLastUpdated = 0;

  S32 mHThumbSize = 0;
  S32 mHThumbPos = 0;
  S32 mVThumbSize = 0;
  S32 mVThumbPos = 0;

  RectI mUpArrowRect{0, 0, 0, 0};
  RectI mDownArrowRect{0, 0, 0, 0};
  RectI mLeftArrowRect{0, 0, 0, 0};
  RectI mRightArrowRect{0, 0, 0, 0};
  RectI mHTrackRect{0, 0, 0, 0};
  RectI mVTrackRect{0, 0, 0, 0};

  bool mStateDepressed = false;
  Region mCurHitRegion = None;

private:
  /// What the last layout was computed from, besides the first child's place and extent.
  struct LayoutInputs
  {
    S32 borderThickness = 0;
    Point2I childMargin{0, 0};
    Point2I extent{0, 0};
    S32 forceH = 0, forceV = 0;
    S32 barThickness = 0, arrowLength = 0;
    bool operator==(const LayoutInputs&) const = default;
  };
  LayoutInputs layoutInputs() const
  {
    LayoutInputs inputs;
    inputs.borderThickness = borderThickness();
    inputs.childMargin = mChildMargin;
    inputs.extent = mBounds.extent;
    inputs.forceH = mForceHScrollBar;
    inputs.forceV = mForceVScrollBar;
    inputs.barThickness = mBarThickness;
    inputs.arrowLength = mArrowLength;
    return inputs;
  }
  LayoutInputs mLastLayout;
  bool mLaidOut = false; ///< mLastLayout holds the inputs of a layout with a child
};

// Inline: a list inside calls it for every row added.
inline void GuiScrollCtrl::layOutTallerChild()
{
  // With the same inputs and a child that was taller than the content area, a taller child changes no bar
  // decision: a dynamic vertical bar was shown for it and stays, and the horizontal bar looks at widths only.
  // The child sits where the last layout or scroll left it, at or above the content's top and reaching at least
  // to its bottom, so growing moves nothing either; the pull-back is checked all the same.
  if (mLaidOut && !empty())
  {
    const GuiControl* child = static_cast<const GuiControl*>(first());
    const Point2I& pos = child->getPosition();
    const Point2I& ext = child->getExtent();
    if (pos == mChildPos && ext.x == mChildExt.x && ext.y >= mChildExt.y && mChildExt.y > mContentExt.y &&
        pullBack(mContentPos.x, mContentExt.x, pos.x, ext.x) == 0 &&
        pullBack(mContentPos.y, mContentExt.y, pos.y, ext.y) == 0 && layoutInputs() == mLastLayout)
    {
      mChildExt.y = ext.y;
      mVBarEnabled = mContentExt.y < mChildExt.y;
      mChildRelPos = mSubSat(mContentPos, mChildPos);
      calcThumbs();
      return;
    }
  }
  layOutContent();
}
