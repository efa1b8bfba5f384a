// A thin sunken line that divides a panel, down the middle (vertical) or across (horizontal); a horizontal
// separator may carry a caption that interrupts the line.
#pragma once

#include "gui/core/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum SeparatorType : S32
  {
    Vertical = 0,
    Horizontal = 1,
  };

  GuiSeparatorCtrl();

  DECLARE_CONOBJECT(GuiSeparatorCtrl);
  static void initPersistFields();

  void onRender(Point2I offset, const RectI& updateRect) override;

private:
  StringTableEntry mText;
  S32 mSeparatorType = Vertical;
  S32 mMargin = 2;
  bool mInvisible = false;
  S32 mTextLeftMargin = 0;
};
