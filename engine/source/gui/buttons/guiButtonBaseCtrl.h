// What every button shares: a caption, a button type (push, toggle, radio) with its on-state and radio group, and
// the road of a press from the mouse, the keyboard or an accelerator key to the release that performs the action
// ("onClick", then Command or "onAction"). The base draws nothing of its own: it renders as a plain control.
#pragma once

#include "gui/core/guiControl.h"

class GuiButtonBaseCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum ButtonType : S32
  {
    ButtonTypePush = 0,
    ButtonTypeCheck = 1,
    ButtonTypeRadio = 2,
  };

  GuiButtonBaseCtrl();

  DECLARE_CONOBJECT(GuiButtonBaseCtrl);
  static void initPersistFields();

  void setText(const char* text);
  /// The caption from the language table: the id is the integer value of the named console variable (nothing
  /// happens while it is unset, -1).
  void setTextID(const char* variableName);
  void setTextID(S32 id);
  const char* getText() const { return mButtonText; }
  /// Inactive buttons ignore it; toggles take the value, radios first turn their group off; push buttons keep
  /// their state. Then a repaint.
  void setStateOn(bool on);
  bool getStateOn() const { return mStateOn; }
  bool isDepressed() const { return mDepressed; }
  bool isHighlighted() const { return mHighlighted; }
  S32 getButtonType() const { return mButtonType; }

  bool onWake() override;
  const char* getScriptValue() override;
  void setScriptValue(const char* value) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  void onRightMouseUp(const GuiEvent& event) override;
  void acceleratorKeyPress(U32 index) override;
  void acceleratorKeyRelease(U32 index) override;
  bool onKeyDown(const GuiEvent& event) override;
  bool onKeyUp(const GuiEvent& event) override;
  void onLoseFirstResponder() override;
  void onAction() override;
  void onMessage(GuiControl* sender, S32 message) override;

protected:
  /// The press of onMouseDown without the active test (check boxes with an inactive state use it).
  void pressWithMouse();
  /// The release of onMouseUp without the active test.
  void releaseMouse();
  void playDownSound();
  /// The Variable field set to "1" or "0" from the on-state.
  void writeStateToVariable();

  StringTableEntry mButtonText;
  StringTableEntry mButtonTextID;
  bool mDepressed = false;
  /// Held down by Return or Space while focused (not by the mouse or the accelerator): the key's release acts.
  bool mKeyHeld = false;
  bool mHighlighted = false;
  bool mStateOn = false;
  S32 mButtonType = ButtonTypePush;
  S32 mRadioGroup = -1;
  bool mUseMouseEvents = false;
};
