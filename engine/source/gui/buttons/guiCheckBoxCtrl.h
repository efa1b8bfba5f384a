// The check box: a box picture from the profile's bitmap array (off, on, off held, on held; the third picture for
// an inactive box) with the caption beside it. With "useInactiveState" a click cycles it through inactive, on and
// off, and its value is -1 while inactive. The radio button is a check box of the radio type.
#pragma once

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
  typedef GuiButtonBaseCtrl Parent;

public:
  GuiCheckBoxCtrl();

  DECLARE_CONOBJECT(GuiCheckBoxCtrl);
  static void initPersistFields();

  /// With the inactive state: below 0 deactivates the box (its on-state stays), 0 activates it off, above 0
  /// activates it on. Without: the button's setStateOn with (state != 0).
  void setStateOn(S32 state);

  bool onWake() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  const char* getScriptValue() override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onAction() override;

protected:
  bool mUseInactiveState = false;
};

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
  typedef GuiCheckBoxCtrl Parent;

public:
  GuiRadioCtrl();
  DECLARE_CONOBJECT(GuiRadioCtrl);
};
