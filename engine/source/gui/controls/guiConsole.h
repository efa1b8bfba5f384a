// The on-screen view of the console log: one row per logged line, coloured by its level (the profile's fontColor
// for plain lines, fontColorHL for warnings, fontColorNA for errors). Inside a scroll control it keeps following
// the newest line while the view is scrolled to the bottom, and stays put when the user has scrolled up.
#pragma once

#include "gui/controls/guiArrayCtrl.h"

class GuiConsole : public GuiArrayCtrl
{
  typedef GuiArrayCtrl Parent;

public:
  GuiConsole();
  DECLARE_CONOBJECT(GuiConsole);

  /// Grows the grid to the log's line count (widening the cells for new lines) and follows the last line when
  /// the view was at the bottom.
  void onPreRender() override;
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

private:
  /// Whether the parent scroll control shows this control's bottom edge.
  bool isScrolledToBottom();

  /// How many of the log's lines the cell width has been measured against.
  U32 mMeasuredLines = 0;
};
