// A container that lays its visible children out one after another, top to bottom, bottom to top, left to right
// or right to left, with a fixed gap after each, and then fits its own height (or widens itself) to them. It
// restacks whenever a child is added, removed, reordered or resized, when it is resized and when it wakes.
#pragma once

#include "gui/core/guiControl.h"

#include <vector>

class GuiStackControl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum StackingType : S32
  {
    stackingTypeVert = 4,
    stackingTypeHoriz = 5,
    stackingTypeDyn = 6,
  };
  enum HorizStacking : S32
  {
    horizStackLeft = 0,
    horizStackRight = 1,
  };
  enum VertStacking : S32
  {
    vertStackTop = 2,
    vertStackBottom = 3,
  };

  GuiStackControl();
  DECLARE_CONOBJECT(GuiStackControl);
  static void initPersistFields();

  // ---- SimSet / GuiControl ----
  bool reorderChild(SimObject* object, SimObject* target) override;
  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;
  /// Stores the new bounds without passing the change to the children's sizing rules (the stack places them
  /// itself), tells the parent and restacks.
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void childResized(GuiControl* child) override;
  bool onWake() override;

  /// Lays the children out now.
  void updateStack();

  S32 getPadding() const { return mPadding; }
  void setPadding(S32 padding) { mPadding = padding; }
  /// While set, adding, removing and resizing children leave the layout alone: a caller that fills the stack row by
  /// row clears it and restacks once at the end.
  void setResizing(bool resizing) { mResizing = resizing; }

private:
  /// The visible children in order, as references that clear themselves.
  std::vector<SimObjectPtr<GuiControl>> visibleChildren();
  void stackVertically(bool fromBottom);
  void stackHorizontally(bool fromRight);
  /// Places a child just added at the end of a top-down or left-to-right stack after the others, when the layout
  /// the last restack left still holds: the others would not move, so a stack filled one child at a time costs one
  /// placement per child instead of a restack of all of them. False when a whole restack is needed.
  bool appendChild(SimObject* object);
  /// Notes what the layout just made depends on, for appendChild.
  void rememberLayout(S64 end);

  /// What the last top-down or left-to-right restack was made from, and where its last child ended.
  struct LaidOut
  {
    bool valid = false;
    U32 count = 0;
    const SimObject* last = nullptr;
    RectI lastBounds;
    Point2I extent;
    S32 padding = 0, stackingType = 0, order = 0;
    S64 end = 0;
  };
  LaidOut mLaidOut;

  S32 mStackingType = stackingTypeVert;
  S32 mHorizStacking = horizStackLeft;
  S32 mVertStacking = vertStackTop;
  S32 mPadding = 0;
  bool mResizing = false;
};
