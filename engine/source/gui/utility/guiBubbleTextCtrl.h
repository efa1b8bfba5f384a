// A text control whose whole text can be read in a bubble: a click opens a small modeless dialog at the mouse
// with the text laid out as markup, and the next click (anywhere: the control keeps the mouse while the bubble is
// open) closes it. The bubble also closes when the control goes to sleep or is deleted.
#pragma once

#include "gui/controls/guiTextCtrl.h"

class GuiCanvas;
class GuiMLTextCtrl;

class GuiBubbleTextCtrl : public GuiTextCtrl
{
  typedef GuiTextCtrl Parent;

public:
  GuiBubbleTextCtrl();
  ~GuiBubbleTextCtrl() override;

  DECLARE_CONOBJECT(GuiBubbleTextCtrl);

  void onMouseDown(const GuiEvent& event) override;
  void onSleep() override;
  void onRemove() override;

  bool isBubbleOpen() const { return mInAction; }
  GuiControl* getBubble() const { return mPopup; }
  GuiMLTextCtrl* getTextView() const { return mMLText; }

private:
  void openBubble(const Point2I& at);
  void closeBubble();

  bool mInAction = false;
  SimObjectPtr<GuiCanvas> mCanvas;
  SimObjectPtr<GuiControl> mDlg;
  SimObjectPtr<GuiControl> mPopup;
  SimObjectPtr<GuiMLTextCtrl> mMLText;
};
