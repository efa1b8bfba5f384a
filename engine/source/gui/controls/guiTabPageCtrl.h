// One page of a tab book: a container whose text is the caption of its tab. It draws like a plain control, hands
// presses to the control under the cursor, keeps Tab inside itself, and tells its book when its caption changes.
#pragma once

#include "gui/controls/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
  typedef GuiTextCtrl Parent;

public:
  GuiTabPageCtrl();

  DECLARE_CONOBJECT(GuiTabPageCtrl);

  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
  void onMouseDown(const GuiEvent& event) override;
  bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;
  GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;
  GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
  void setText(const char* text) override;
};
