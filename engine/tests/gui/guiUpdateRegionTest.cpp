// The regions a control marks for redrawing: in the canvas's coordinates, offset by every parent's position, and
// nothing for a control that is not under a canvas.
#include "gui/guiTestSupport.h"

#include <string>
#include <vector>

namespace {

/// A canvas that notes every region marked on it.
class RegionCanvas : public GuiCanvas
{
public:
  void addUpdateRegion(S32 x, S32 y, S32 width, S32 height) override
  {
    regions.push_back(text(RectI(x, y, width, height)));
    GuiCanvas::addUpdateRegion(x, y, width, height);
  }
  static std::string text(const RectI& r)
  {
    return std::to_string(r.point.x) + " " + std::to_string(r.point.y) + " " + std::to_string(r.extent.x) + " " +
           std::to_string(r.extent.y);
  }
  std::vector<std::string> regions;
};

class GuiUpdateRegionTest : public GuiTest
{
protected:
  template <class T> T* made(GuiControl* parent)
  {
    T* control = new T;
    EXPECT_TRUE(control->registerObject());
    if (parent)
      parent->addObject(control);
    return control;
  }
};

TEST_F(GuiUpdateRegionTest, ResizeMarksTheOldAndTheNewBoundsInCanvasCoordinates)
{
  RegionCanvas* top = made<RegionCanvas>(nullptr);
  GuiControl* outer = made<GuiControl>(top);
  outer->resize(Point2I(10, 20), Point2I(200, 200));
  GuiControl* inner = made<GuiControl>(outer);
  inner->resize(Point2I(3, 4), Point2I(30, 40));

  top->regions.clear();
  inner->resize(Point2I(5, 6), Point2I(50, 60));
  ASSERT_EQ(top->regions.size(), 2u);
  EXPECT_EQ(top->regions[0], "13 24 30 40");
  EXPECT_EQ(top->regions[1], "15 26 50 60");

  // a move alone marks nothing; a marked region of a control far out saturates instead of wrapping
  top->regions.clear();
  inner->resize(Point2I(7, 8), Point2I(50, 60));
  EXPECT_TRUE(top->regions.empty());
  outer->resize(Point2I(S32_MAX - 5, S32_MIN + 2), Point2I(200, 200));
  top->regions.clear();
  inner->setUpdate();
  ASSERT_EQ(top->regions.size(), 1u);
  EXPECT_EQ(top->regions[0], std::to_string(S32_MAX) + " " + std::to_string(S32_MIN + 10) + " 50 60");

  // controls that are not under a canvas mark nothing (and the canvas itself has no canvas above it)
  GuiControl* loose = made<GuiControl>(nullptr);
  GuiControl* looseChild = made<GuiControl>(loose);
  top->regions.clear();
  looseChild->resize(Point2I(1, 1), Point2I(90, 90));
  loose->setUpdate();
  top->setUpdate();
  EXPECT_TRUE(top->regions.empty());

  loose->deleteObject();
  top->deleteObject();
}

} // namespace
