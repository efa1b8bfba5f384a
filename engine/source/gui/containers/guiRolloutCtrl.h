// A captioned section that collapses to its header bar and expands to show its one content child, animating
// between the two heights over a few ticks. A click on the header toggles it; when an animation ends the parent
// hears that the size changed, and a scroll control two levels up (scroll control, stack, rollouts) scrolls the
// whole section into view.
#pragma once

#include "gui/controls/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
  typedef GuiTickCtrl Parent;

public:
  GuiRolloutCtrl();
  DECLARE_CONOBJECT(GuiRolloutCtrl);
  static void initPersistFields();

  // ---- GuiControl ----
  bool onAdd() override;
  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void childResized(GuiControl* child) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;

  // ---- own ----
  /// The header bar and the expanded bounds from the profile's pieces and the content child.
  virtual void calculateHeights();
  /// Fits the rollout to its content at once: expanded with a child, collapsed without.
  virtual void sizeToContents();

  // ---- ITickable ----
  void processTick() override;

  /// Starts an animation to the height (dropped while one runs).
  void animateTo(S32 height);
  void instantCollapse();
  void instantExpand();
  void collapse() { animateTo(mHeader.extent.y); }
  void expand() { animateTo(mExpanded.extent.y); }

  bool isExpanded() const { return mIsExpanded; }
  bool isAnimating() const { return mIsAnimating; }
  const RectI& getHeaderRect() const { return mHeader; }
  const RectI& getExpandedRect() const { return mExpanded; }
  S32 getAnimateStep() const { return mAnimateStep; }
  StringTableEntry getCaption() const { return mCaption; }

protected:
  // ---- fields ----
  StringTableEntry mCaption;

private:
  static bool setCollapsed(void* object, const char* data);
  static const char* getCollapsed(void* object, const char* data);
  /// The first child when it is a control.
  GuiControl* contentChild();
  /// Whether the profile has bitmap pieces (it cuts them from its bitmap when it has not yet).
  void readProfilePieces();

  // ---- fields ----
  Point2I mMargin{2, 2};
  S32 mDefaultHeight = 40;
  [[maybe_unused]] bool mCollapsedField = false; ///< storage of the "Collapsed" field, read through getCollapsed
  bool mCanCollapse = true;

  // ---- state ----
  RectI mHeader{0, 0, 200, 20};
  RectI mExpanded{0, 0, 200, 60};
  RectI mChildRect{0, 0, 0, 0};
  bool mIsExpanded = true;
  bool mIsAnimating = false;
  bool mCollapsing = false;
  S32 mAnimateDestHeight = 40;
  S32 mAnimateStep = 1;
  bool mHasBitmapArray = false;
};
