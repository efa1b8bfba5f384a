/*
 * Stores a fixed-length history of samples for each plot and draws the histories over one another
 * in plot order. Samples enter through addDatum(), either from script or from onRender(), which
 * reads a plot's console variable when its interval has passed, so automatic sampling advances
 * only while the control is drawn. The vertical scale comes from each plot's graphMax, which
 * addDatum() raises but does not lower. Script calls check the plot id through plotIdOf() before
 * they reach the methods that index the plots directly.
 */
#include "gui/editor/guiGraphCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "dgl/dgl.h"
#include "math/mPixelMath.h"
#include "platform/GLFunctionTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT(GuiGraphCtrl);

namespace {

const ColorF sPlotColors[GuiGraphCtrl::MaxPlots] = {
  ColorF(1, 1, 1, 1), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1),
  ColorF(0, 0, 1, 1), ColorF(0, 1, 1, 1), ColorF(0, 0, 0, 1),
};

// The position in this table is the GraphType value that graphTypeOf() returns, so the order must
// match the enum, and the loop bound there must match the length.
const char* const sGraphTypeNames[] = {"Point", "Polyline", "Filled", "Bar"};

/// A plot id from script text; -1 (with the console error) when it names no plot.
S32 plotIdOf(const char* text)
{
  const S32 id = S32(std::atoi(text));
  if (id < 0 || id >= GuiGraphCtrl::MaxPlots)
  {
    Con::errorf("Invalid plotID.");
    return -1;
  }
  return id;
}

} // namespace

GuiGraphCtrl::GuiGraphCtrl()
{
  for (S32 i = 0; i < MaxPlots; ++i)
  {
    mPlots[i].graphColor = sPlotColors[i];
    // The history starts full of zeros, and addDatum() drops one sample for each it adds, so a
    // plot holds 200 samples from the start.
    mPlots[i].graphData.setSize(MaxDataPoints);
    for (U32 k = 0; k < U32(MaxDataPoints); ++k)
      mPlots[i].graphData[k] = 0.0f;
  }
}

S32 GuiGraphCtrl::graphTypeOf(const char* name)
{
  for (S32 i = 0; i < 4; ++i)
    if (name && strcasecmp(name, sGraphTypeNames[i]) == 0)
      return i;
  return -1;
}

void GuiGraphCtrl::addDatum(S32 plotID, F32 value)
{
  // An infinite value would become graphMax and flatten the whole plot, so non-finite samples are
  // turned away here.
  if (plotID < 0 || plotID >= MaxPlots || !std::isfinite(value))
    return;
  PlotInfo& plot = mPlots[plotID];
  // Index 0 is the newest sample; adding one moves the others back a place, and the oldest falls
  // off the end.
  plot.graphData.push_front(value);
  if (plot.graphData.size() > U32(MaxDataPoints))
    plot.graphData.pop_back();
  if (value > plot.graphMax)
    plot.graphMax = value;
}

F32 GuiGraphCtrl::getDatum(S32 plotID, S32 sample)
{
  if (plotID < 0 || plotID >= MaxPlots)
    return -1.0f;
  const PlotInfo& plot = mPlots[plotID];
  // Sample 0 is the newest and 199 the oldest. As -1 can also be a real sample, only the console
  // error tells a failure apart.
  if (sample < 0 || sample >= MaxDataPoints || U32(sample) >= plot.graphData.size())
  {
    Con::errorf("Invalid sample.");
    return -1.0f;
  }
  return plot.graphData[U32(sample)];
}

void GuiGraphCtrl::addAutoPlot(S32 plotID, const char* variable, S32 update)
{
  // The id is not checked here: the caller must pass one from 0 to MaxPlots - 1, as the console
  // method does. The same holds for removeAutoPlot() and setGraphType().
  PlotInfo& plot = mPlots[plotID];
  plot.autoPlot = StringTable::insert(variable);
  plot.autoPlotDelay = U32(update);
  Con::setVariable(plot.autoPlot, "0");
}

void GuiGraphCtrl::removeAutoPlot(S32 plotID)
{
  // A null name is what switches sampling off in onRender(); the samples already taken stay on the
  // graph.
  mPlots[plotID].autoPlot = nullptr;
}

void GuiGraphCtrl::setGraphType(S32 plotID, S32 graphType)
{
  mPlots[plotID].graphType = graphType;
}

bool GuiGraphCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  setActive(true);
  return true;
}

void GuiGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (profile && profile->mBorder)
    dglDrawRect(RectI(offset, mBounds.extent), profile->mBorderColor);

  glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
  dglDrawRectFill(updateRect, ColorI(255, 255, 255, 128));
  glDisable(GL_BLEND);
  // Puts back the factors OpenGL starts with, so that later drawing does not inherit the ones set
  // above.
  glBlendFunc(GL_ONE, GL_ZERO);

  const S32 w = mBounds.extent.x, h = mBounds.extent.y;
  for (S32 id = 0; id < MaxPlots; ++id)
  {
    PlotInfo& plot = mPlots[id];
    if (plot.autoPlot)
    {
      const U32 now = Sim::getCurrentTime();
      // The unsigned difference stays right when the millisecond clock wraps round. The test is
      // strict: with a delay of 100 and a last sample at 1000, the next is taken in the first
      // frame at 1101 or later.
      if (now - plot.autoPlotLastDisplay > plot.autoPlotDelay)
      {
        plot.autoPlotLastDisplay = now;
        addDatum(id, F32(std::atof(Con::getVariable(plot.autoPlot))));
        // Setting the variable back to zero lets script use it as a counter that adds up events
        // between two samples.
        Con::setVariable(plot.autoPlot, "0");
      }
    }

    const S32 count = S32(plot.graphData.size());
    if (count == 0 || w <= 0)
      continue;
    // The factor 1.05 leaves some room above the peak: at height 210 with a graphMax of 1 the
    // scale is 200, so a sample of 1 is drawn 10 pixels below the top.
    const F32 scale = F32(h) / (plot.graphMax * 1.05f);
    // At width 100 only the newest 100 samples are drawn, one per pixel. At width 400 all 200 are
    // drawn 2 pixels apart, so sample 10 sits at x = 20.
    const S32 n = std::min(w, count);
    // Samples sit one pixel apart when there are more than pixels, else spread over the width.
    auto xOf = [&](S32 k) { return count >= w ? k : S32(F32(w) / F32(count) * F32(k)); };
    // The clamp keeps the float within what an S32 can hold before the cast, and a non-finite
    // height falls on the bottom edge.
    auto yOf = [&](F32 v) {
      const F32 y = v * scale;
      return S64(h) - (std::isfinite(y) ? S32(std::clamp(y, -1.0e9f, 1.0e9f)) : 0);
    };
    // Places are summed in 64 bits and held to the pixel range: the control may be anywhere and of any size.
    const S64 ox = offset.x, oy = offset.y;
    auto vertex = [&](S64 x, S64 y) { glVertex2i(mClampToS32(ox + x), mClampToS32(oy + y)); };

    glColor3f(plot.graphColor.red, plot.graphColor.green, plot.graphColor.blue);
    switch (plot.graphType)
    {
      case Point:
      case Polyline:
        glBegin(plot.graphType == Point ? GL_POINTS : GL_LINE_STRIP);
        for (S32 k = 0; k < n; ++k)
          vertex(xOf(k), yOf(plot.graphData[U32(k)]));
        glEnd();
        break;
      case Filled:
      {
        glBegin(GL_QUADS);
        S32 previous = 0;
        for (S32 k = 0; k + 1 < n; ++k)
        {
          const S32 x = xOf(k);
          // Each quad runs from the previous x to this one, with its top edge sloping from sample
          // k to sample k + 1 and its lower edge on the bottom of the control.
          vertex(previous, yOf(plot.graphData[U32(k)]));
          vertex(x, yOf(plot.graphData[U32(k + 1)]));
          vertex(x, h);
          vertex(previous, h);
          previous = x;
        }
        // When older samples are left over, sample n exists and closes the area up to the right
        // edge: at width 100 the loop stops at x = 98 and this quad covers 98 to 100.
        if (n < count)
        {
          const S64 top = yOf(plot.graphData[U32(n)]);
          vertex(previous, top);
          vertex(xOf(n), top);
          vertex(xOf(n), h);
          vertex(previous, h);
        }
        glEnd();
        break;
      }
      case Bar:
      {
        glBegin(GL_QUADS);
        S32 previous = 0;
        for (S32 k = 0; k < n; ++k)
        {
          const S32 x = xOf(k);
          const S64 top = yOf(plot.graphData[U32(k)]);
          // A bar is flat at its own sample and reaches back to the previous sample's x: at width
          // 400, bar 1 covers 0 to 2.
          vertex(previous, top);
          vertex(x, top);
          vertex(x, h);
          vertex(previous, h);
          previous = x;
        }
        glEnd();
        break;
      }
      default:
        break;
    }
  }
}

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4, "(int plotID, float v)Add a data point to the given plot.\n@return No return value.")
{
  const S32 plot = plotIdOf(argv[2]);
  if (plot >= 0)
    object->addDatum(plot, F32(std::atof(argv[3])));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F32, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the "
              "graph.\n@return Returns the data point from the plot.")
{
  const S32 plot = plotIdOf(argv[2]);
  if (plot < 0)
    return -1.0f;
  return object->getDatum(plot, S32(std::atoi(argv[3])));
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5,
              "(int plotID, string variable, int update)Adds a data point with value variable, every update ms.\n"
              "@return No return value.")
{
  const S32 plot = plotIdOf(argv[2]);
  if (plot >= 0)
    object->addAutoPlot(plot, argv[3], S32(std::atoi(argv[4])));
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3,
              "(int plotID)Stops automatic pointing over set interval.\n@return No return value.")
{
  const S32 plot = plotIdOf(argv[2]);
  if (plot >= 0)
    object->removeAutoPlot(plot);
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4,
              "(int plotID, string graphType)Change GraphType of plot plotID.\n@return No return value.")
{
  const S32 plot = plotIdOf(argv[2]);
  if (plot < 0)
    return;
  // An unknown type name leaves the plot's current style as it is.
  const S32 type = GuiGraphCtrl::graphTypeOf(argv[3]);
  if (type >= 0)
    object->setGraphType(plot, type);
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8,
              "(int plotID, int plotID, ...)Sets the scale of all specified plots to the maximum scale among them.\n"
              "@return No return value.")
{
  S32 plots[GuiGraphCtrl::MaxPlots];
  S32 count = 0;
  F32 max = 0.0f;
  for (S32 i = 2; i < argc && count < GuiGraphCtrl::MaxPlots; ++i)
  {
    const S32 plot = plotIdOf(argv[i]);
    // The scales are written only after every id has been checked, so one bad id leaves all the
    // plots unchanged.
    if (plot < 0)
      return;
    plots[count++] = plot;
    max = std::max(max, object->getPlot(plot).graphMax);
  }
  // Plots with maxima of 1, 40 and 12 all end up at 40. The match is made once: a later sample
  // above 40 raises only its own plot.
  for (S32 i = 0; i < count; ++i)
    object->setMax(plots[i], max);
}
