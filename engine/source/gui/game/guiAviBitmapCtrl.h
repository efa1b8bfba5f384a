// A stand-in for the old movie control: it shows nothing of its own and only carries a "done" flag, so that
// screen scripts written for it keep working.
#pragma once

#include "gui/core/guiControl.h"

class GuiAviBitmapCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiAviBitmapCtrl);
  static void initPersistFields();

  bool isDone() const { return mDone; }

private:
  bool mDone = true;
};
