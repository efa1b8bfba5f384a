// What a scene window draws, read back from a real window: objects at the window points of their world points,
// zoom, layer order, the object not to draw, the statistics banner, and nothing at all without a scene graph.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

namespace {

const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);
const ColorI Blue(0, 0, 255);
const ColorI Black(0, 0, 0);

/// A scene object that fills its world box with one colour.
class BoxObject : public vsxSceneObject
{
public:
  ColorI color = Red;
  void renderObject(const RectF&, const RectF&) override
  {
    const RectF box = getWorldClipRectangle();
    glDisable(GL_TEXTURE_2D);
    glColor4ub(color.red, color.green, color.blue, 255);
    glBegin(GL_QUADS);
    glVertex2f(box.point.x, box.point.y);
    glVertex2f(box.point.x + box.extent.x, box.point.y);
    glVertex2f(box.point.x + box.extent.x, box.point.y + box.extent.y);
    glVertex2f(box.point.x, box.point.y + box.extent.y);
    glEnd();
  }
};

} // namespace

class vsxSceneWindowRenderTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    mFonts.start(mDir);
    // The banner's face, from a pinned monospace file.
    FontTest::faces()["lucida console"] = [](U32 size) { return FontTest::openFile(FontTest::LiberationMono, size); };
    graph = make<vsxSceneGraph>("RenderScene");
    window = make<vsxSceneWindow>("RenderWindow");
    window->resize(Point2I(100, 50), Point2I(400, 300));
    window->setSceneGraph(graph);
    // 100 x 75 units over 400 x 300 pixels: 4 pixels a unit, world (0, 0) at pixel (300, 200).
    window->setCurrentCameraPosition(0, 0, 100, 75);
  }

  BoxObject* addBox(const vsxVector& position, const vsxVector& size, const ColorI& color, U32 layer = 0)
  {
    BoxObject* box = make<BoxObject>();
    box->color = color;
    box->setPosition(position);
    box->setSize(size);
    box->setLayer(layer);
    graph->addToScene(box, true);
    return box;
  }

  Frame draw()
  {
    begin();
    // As the canvas does for each control: the clip rectangle (viewport and pixel projection) of the control.
    dglSetClipRect(RectI(100, 50, 400, 300));
    window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
    return readFrame();
  }

  /// The frame pixel of a world point.
  Point2I pixel(F32 x, F32 y)
  {
    const vsxVector p = window->worldToWindowPoint(vsxVector(x, y));
    return Point2I(100 + S32(p.x), 50 + S32(p.y));
  }

  void TearDown() override
  {
    if (window && window->isProperlyAdded())
      window->deleteObject();
    mFonts.stop();
    DrawTest::TearDown();
  }

  TempDir mDir;
  FontEnvironment mFonts;
  vsxSceneGraph* graph = nullptr;
  vsxSceneWindow* window = nullptr;
};

TEST_F(vsxSceneWindowRenderTest, ObjectsAppearAtTheWindowPointsOfTheirWorldPoints)
{
  GLTEST_NEED(mReason);
  addBox(vsxVector(10, 10), vsxVector(4, 4), Red);
  addBox(vsxVector(-20, 5), vsxVector(2, 6), Green);
  Frame frame = draw();
  EXPECT_EQ(frame.bounds(Red), RectI(332, 232, 16, 16));
  EXPECT_EQ(frame.bounds(Green), RectI(216, 208, 8, 24));
  const Point2I centre = pixel(10, 10);
  EXPECT_EQ(centre, Point2I(340, 240));
  EXPECT_TRUE(Frame::same(frame.at(centre.x, centre.y), Red));

  // Zoom 2 on the same area doubles every size about the view's centre.
  window->setCurrentCameraZoom(2.0f);
  frame = draw();
  EXPECT_EQ(frame.bounds(Red), RectI(364, 264, 32, 32));
  // A move with no time reaches its target at once: the view the target names.
  window->setTargetCameraPosition(10, 10, 20, 15);
  window->setTargetCameraZoom(1.0f);
  window->startCameraMove(0.0f);
  frame = draw();
  EXPECT_EQ(frame.bounds(Red), RectI(260, 160, 80, 80));

  // Nothing is drawn outside the window, and with no graph nothing is drawn at all.
  EXPECT_EQ(frame.count(Red) + frame.count(Green), U32(frame.bounds(Red).extent.x * frame.bounds(Red).extent.y) +
                                                      frame.count(Green));
  window->resetSceneGraph();
  frame = draw();
  EXPECT_EQ(frame.count(Black), U32(Width * Height));
}

TEST_F(vsxSceneWindowRenderTest, LayersDrawFrontOverBackAndOneObjectCanBeLeftOut)
{
  GLTEST_NEED(mReason);
  BoxObject* back = addBox(vsxVector(0, 0), vsxVector(10, 10), Green, 3);
  BoxObject* front = addBox(vsxVector(2, 0), vsxVector(10, 10), Red, 1);
  Frame frame = draw();
  const Point2I overlap = pixel(3, 1);
  EXPECT_TRUE(Frame::same(frame.at(overlap.x, overlap.y), Red));

  // Draw order through the graph: the green object to the front of the scene.
  EXPECT_TRUE(graph->setSceneDrawOrder(back, vsxSceneGraph::DrawOrderFront));
  frame = draw();
  EXPECT_TRUE(Frame::same(frame.at(overlap.x, overlap.y), Green));

  // The object not to draw is left out and keeps its visibility.
  window->setDontRenderObject(back);
  frame = draw();
  EXPECT_TRUE(Frame::same(frame.at(overlap.x, overlap.y), Red));
  EXPECT_TRUE(back->getVisible());
  // Render masks leave layers out.
  window->setDontRenderObject(nullptr);
  window->setRenderMasks(1u << 1, U32_MAX);
  frame = draw();
  EXPECT_EQ(frame.count(Green), 0u);
  EXPECT_GT(frame.count(Red), 0u);
  (void)front;
}

TEST_F(vsxSceneWindowRenderTest, TheStatisticsBannerCoversTheTopOfTheWindow)
{
  GLTEST_NEED(mReason);
  addBox(vsxVector(0, 30), vsxVector(4, 4), Red);
  window->setDebugFont("Lucida Console", 12, ColorF(1, 1, 1, 1), ColorF(0, 0, 1, 1));
  Frame frame = draw();
  EXPECT_EQ(frame.count(Blue), 0u);
  graph->setDebugMask(1);
  frame = draw();
  // Opaque blue from the window's top left; white text on it; nothing above or left of the window.
  EXPECT_TRUE(Frame::same(frame.at(101, 51), Blue));
  EXPECT_TRUE(Frame::same(frame.at(499, 60), Blue));
  EXPECT_TRUE(Frame::same(frame.at(99, 51), Black));
  // Light text on the banner's lines.
  U32 text = 0;
  for (S32 y = 50; y < 50 + 120; y++)
    for (S32 x = 100; x < 500; x++)
      text += frame.at(x, y).red > 128 ? 1 : 0;
  EXPECT_GT(text, 200u);
  const RectI banner = frame.bounds(Blue);
  EXPECT_EQ(banner.point, Point2I(100, 50));
  EXPECT_EQ(banner.extent.x, 400);
  // The object below the banner is still drawn.
  EXPECT_GT(frame.count(Red), 0u);
}
