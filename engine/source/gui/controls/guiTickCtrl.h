// A control that also receives the fixed 32 ms ticks, the interpolation between them and the elapsed time. Its own
// tick operations do nothing: controls that animate derive from it and fill them in.
#pragma once

#include "gui/core/guiControl.h"
#include "platform/tickable.h"

class GuiTickCtrl : public GuiControl, public ITickable
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiTickCtrl);

  void interpolateTick(F32 delta) override { (void)delta; }
  void processTick() override {}
  void advanceTime(F32 timeDelta) override { (void)timeDelta; }
};
