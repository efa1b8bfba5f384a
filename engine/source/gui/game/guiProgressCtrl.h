// A loading bar: a text control whose rectangle is filled from the left in proportion to a value from 0 to 1,
// set by script or followed from the bound console variable.
#pragma once

#include "gui/controls/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
  typedef GuiTextCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiProgressCtrl);

  const char* getScriptValue() override;
  void setScriptValue(const char* value) override;
  void onPreRender() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  F32 getProgress() const { return mProgress; }

private:
  F32 mProgress = 0.0f;
};
