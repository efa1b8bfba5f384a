// A pixel ruler along one edge of the GUI editor: ticks every 10 pixels (longer every 20, longest every 100),
// following the scroll position of a named scroll control. Wider than high it runs across, otherwise down.
#pragma once

#include "gui/core/guiControl.h"

class GuiEditorRuler : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiEditorRuler();

  DECLARE_CONOBJECT(GuiEditorRuler);
  static void initPersistFields();

  void onRender(Point2I offset, const RectI& updateRect) override;

  /// Where the tick at ruler value v starts, counted from the ruler's edge (it ends 10 pixels in): 1 every 100
  /// pixels, 4 every 20, 6 every 10; -1 for no tick.
  static S32 tickStart(S64 v);

private:
  StringTableEntry mRefCtrl;
};
