// A monitoring plot: up to six series of recent values, newest at the left, each in its own colour and style
// (points, polyline, filled area or bars). Scripts push samples, or let a plot sample a console variable at an
// interval while the control is drawn.
#pragma once

#include "core/stringTable.h"
#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiGraphCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum : S32
  {
    MaxPlots = 6,
    MaxDataPoints = 200,
  };
  enum GraphType : S32
  {
    Point = 0,
    Polyline = 1,
    Filled = 2,
    Bar = 3,
  };

  struct PlotInfo
  {
    StringTableEntry autoPlot = nullptr;
    U32 autoPlotDelay = 0;
    U32 autoPlotLastDisplay = 0;
    ColorF graphColor;
    Vector<F32> graphData;
    F32 graphMax = 1.0f;
    S32 graphType = Polyline;
  };

  GuiGraphCtrl();

  DECLARE_CONOBJECT(GuiGraphCtrl);

  /// Puts a sample at the front of the plot (non-finite values are ignored).
  void addDatum(S32 plotID, F32 value);
  /// The sample that many places from the newest, -1 (with a console error) outside the samples.
  F32 getDatum(S32 plotID, S32 sample);
  void addAutoPlot(S32 plotID, const char* variable, S32 update);
  void removeAutoPlot(S32 plotID);
  void setGraphType(S32 plotID, S32 graphType);
  const PlotInfo& getPlot(S32 plotID) const { return mPlots[plotID]; }
  void setMax(S32 plotID, F32 max) { mPlots[plotID].graphMax = max; }

  /// The type of a name, case-blind; -1 for an unknown name.
  static S32 graphTypeOf(const char* name);

  bool onWake() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

private:
  PlotInfo mPlots[MaxPlots];
};
