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

  S32 mStackingType = stackingTypeVert;
  S32 mHorizStacking = horizStackLeft;
  S32 mVertStacking = vertStackTop;
  S32 mPadding = 0;
  bool mResizing = false;
};
