// Shape vectors: the drawn polygon follows size, scales and flips; the "2DSV" stream of a hand-built fixture
// loads and saves back byte for byte and refuses what it cannot hold; and what is drawn, read back from a window:
// a filled and outlined polygon in its object's place and rotation, with the GL state left as it was found.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "VSX/shapes/vsxShapeVector.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "dgl/drawTestSupport.h"
#include "VSX/vsxBareScene.h"
#include "VSX/vsxSceneFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace vsxFixtures;

/// The class's own part: count, scales, fill mode, fill and line colour bytes, then the points.
Bytes shapeStream(const std::vector<std::pair<F32, F32>>& points, U32 count, F32 scaleX = 0.5f, F32 scaleY = 0.75f,
                  U32 version = 1, const char* tag = "2DSV")
{
  StreamBytes s;
  s.tag(tag).u32(version).u32(count).f32(scaleX).f32(scaleY).b(true);
  s.u8(255).u8(128).u8(0).u8(64);
  s.u8(0).u8(0).u8(255).u8(255);
  for (const auto& point : points)
    s.f32x2(point.first, point.second);
  return s.get();
}

Bytes wholeStream(const Bytes& shapePart)
{
  Fields f;
  f.flipX = false;
  Bytes bytes = objectStream(f);
  bytes.insert(bytes.end(), shapePart.begin(), shapePart.end());
  return bytes;
}

const std::vector<std::pair<F32, F32>> kTriangle = {{0, -1}, {1, 1}, {-1, 1}};

class vsxShapeVectorTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("ShapeScene");
  }

  vsxShapeVector* newShape()
  {
    vsxShapeVector* shape = make<vsxShapeVector>();
    graph->addToScene(shape, true);
    return shape;
  }

  bool load(vsxShapeVector* shape, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    vsxLoadedObjects loaded;
    loaded.add(shape);
    return shape->loadStream(stream, graph, loaded, false);
  }

  static Bytes save(vsxShapeVector* shape)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(shape->saveStream(stream, vsxNextSerialiseKey(), 1));
    return stream.getBytes();
  }

  vsxSceneGraph* graph = nullptr;
};

void expectPoints(const Vector<Point2F>& got, const std::vector<std::pair<F32, F32>>& want)
{
  ASSERT_EQ(got.size(), want.size());
  for (U32 i = 0; i < got.size(); i++) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].first) << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].second) << i;
  }
}

} // namespace

TEST_F(vsxShapeVectorTest, TheDrawnPolygonFollowsSizeScalesAndFlips)
{
  vsxShapeVector* shape = newShape();
  shape->setSize(vsxVector(20, 10));
  shape->setPolyCustom(3, "0 -1 1 1 -1 1");
  expectPoints(shape->getRenderPoly(), {{0, -5}, {10, 5}, {-10, 5}});

  shape->setPolyScale(0.5f, 1.0f);
  expectPoints(shape->getRenderPoly(), {{0, -5}, {5, 5}, {-5, 5}});
  shape->setSize(vsxVector(40, 4));
  expectPoints(shape->getRenderPoly(), {{0, -2}, {10, 2}, {-10, 2}});
  // A flipped triangle is mirrored: flipped in y it points down.
  shape->setFlip(false, true);
  expectPoints(shape->getRenderPoly(), {{0, 2}, {10, -2}, {-10, -2}});
  shape->setFlip(true, false);
  expectPoints(shape->getRenderPoly(), {{0, -2}, {-10, 2}, {10, 2}});

  // Refused scales change nothing.
  shape->setPolyScale(0.0f, 1.0f);
  shape->setPolyScale(1.0f, 1.5f);
  EXPECT_FLOAT_EQ(shape->getPolyScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(shape->getPolyScaleY(), 1.0f);
}

TEST_F(vsxShapeVectorTest, AHandBuiltStreamLoadsAndSavesBackByteForByte)
{
  const Bytes fixture = wholeStream(shapeStream(kTriangle, 3));
  vsxShapeVector* shape = newShape();
  ASSERT_TRUE(load(shape, fixture));
  expectPoints(shape->getPolyList(), kTriangle);
  EXPECT_FLOAT_EQ(shape->getPolyScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(shape->getPolyScaleY(), 0.75f);
  EXPECT_TRUE(shape->getFillMode());
  // Colours pass through bytes.
  EXPECT_FLOAT_EQ(shape->getFillColour().green, 128 / 255.0f);
  EXPECT_FLOAT_EQ(shape->getFillColour().alpha, 64 / 255.0f);
  EXPECT_FLOAT_EQ(shape->getLineColour().blue, 1.0f);
  // The drawn polygon is rebuilt from the body's size (10 x 20 in the fixture) and the scales.
  expectPoints(shape->getRenderPoly(), {{0, -7.5f}, {2.5f, 7.5f}, {-2.5f, 7.5f}});
  EXPECT_EQ(save(shape), fixture);

  // An empty polygon is stored as a count of 0 and draws nothing.
  const Bytes empty = wholeStream(shapeStream({}, 0));
  vsxShapeVector* other = newShape();
  ASSERT_TRUE(load(other, empty));
  EXPECT_TRUE(other->getRenderPoly().empty());
  EXPECT_EQ(save(other), empty);
}

TEST_F(vsxShapeVectorTest, BrokenStreamsAreRefusedAndLeaveTheShapeAsItWas)
{
  vsxShapeVector* shape = newShape();
  shape->setPolyPrimitive(5);
  const Bytes before = save(shape);

  const Bytes whole = wholeStream(shapeStream(kTriangle, 3));
  struct Case
  {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"a wrong tag", wholeStream(shapeStream(kTriangle, 3, 0.5f, 0.75f, 1, "2DSX"))},
      {"an unknown version", wholeStream(shapeStream(kTriangle, 3, 0.5f, 0.75f, 2))},
      {"a count above the limit", wholeStream(shapeStream(kTriangle, vsxShapeVector::MAX_POLY_POINTS + 1))},
      {"a count the stream does not hold", wholeStream(shapeStream(kTriangle, 0xFFFFFFFFu))},
      {"a count one above the points", wholeStream(shapeStream(kTriangle, 4))},
  };
  // And every cut inside the class's own part.
  const size_t ownStart = objectStream(Fields()).size();
  for (size_t length = ownStart; length < whole.size(); length += 3)
    cases.push_back({"a cut stream", Bytes(whole.begin(), whole.begin() + length)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(load(shape, c.bytes));
    EXPECT_EQ(save(shape), before);
  }
}

TEST_F(vsxShapeVectorTest, AScenePassWritesAShapeOnce)
{
  vsxShapeVector* shape = newShape();
  shape->setPolyPrimitive(3);
  vsxMemoryStream stream;
  const U32 key = vsxNextSerialiseKey();
  ASSERT_TRUE(shape->saveStream(stream, key, 1));
  const U32 size = stream.getStreamSize();
  ASSERT_TRUE(shape->saveStream(stream, key, 1));
  EXPECT_EQ(stream.getStreamSize(), size);
}

// The scene-file fuzz target's seed with a shape vector in it (written out with VORANT_FUZZ_SEEDS_OUT set, like the
// other scene seeds), checked to load whole.
TEST_F(vsxShapeVectorTest, TheSceneFileSeedWithAShapeLoads)
{
  const Bytes scene = sceneFile(SceneSettings(), {{"vsxShapeVector", wholeStream(shapeStream(kTriangle, 3))}});
  vsxMemoryStream stream(scene.data(), U32(scene.size()));
  vsxLoadedObjects loaded;
  vsxSceneGraph* target = vsxBareScene(make<vsxSceneGraph>());
  ASSERT_TRUE(target->loadStream(stream, target, loaded, false));
  ASSERT_EQ(target->getSceneObjectCount(), 1u);
  vsxShapeVector* shape = dynamic_cast<vsxShapeVector*>(target->getFirstObject());
  ASSERT_NE(shape, nullptr);
  expectPoints(shape->getPolyList(), kTriangle);
  if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT")) {
    const std::filesystem::path folder = std::filesystem::path(out) / "sceneFile";
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / "shape-v3.scene", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(scene.data()), std::streamsize(scene.size()));
  }
}

// ---- drawing ------------------------------------------------------------------------------------------------------

namespace {
const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);
const ColorI White(255, 255, 255);
} // namespace

class vsxShapeVectorDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    graph = make<vsxSceneGraph>("ShapeDrawScene");
    window = make<vsxSceneWindow>("ShapeDrawWindow");
    window->resize(Point2I(100, 50), Point2I(400, 300));
    window->setSceneGraph(graph);
    // 100 x 75 units over 400 x 300 pixels: 4 pixels a unit, world (0, 0) at pixel (300, 200).
    window->setCurrentCameraPosition(0, 0, 100, 75);
  }

  void TearDown() override
  {
    if (window && window->isProperlyAdded())
      window->deleteObject();
    DrawTest::TearDown();
  }

  vsxShapeVector* addShape(const vsxVector& position, const vsxVector& size)
  {
    vsxShapeVector* shape = make<vsxShapeVector>();
    shape->setPosition(position);
    shape->setSize(size);
    shape->setLineColourString("0 1 0");
    shape->setFillColourString("1 0 0");
    graph->addToScene(shape, true);
    return shape;
  }

  Frame draw()
  {
    begin();
    dglSetClipRect(RectI(100, 50, 400, 300));
    window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
    return readFrame();
  }

  vsxSceneGraph* graph = nullptr;
  vsxSceneWindow* window = nullptr;
};

TEST_F(vsxShapeVectorDrawTest, AFilledSquareIsDrawnInsideItsOutline)
{
  GLTEST_NEED(mReason);
  vsxShapeVector* shape = addShape(vsxVector(0, 0), vsxVector(20, 20));
  shape->setPolyPrimitive(4);

  // Outline only: a green square frame over pixels 260..340 x 160..240, nothing inside.
  Frame frame = draw();
  const RectI outline = frame.bounds(Green);
  EXPECT_NEAR(outline.point.x, 260, 1);
  EXPECT_NEAR(outline.point.y, 160, 1);
  EXPECT_NEAR(outline.extent.x, 81, 2);
  EXPECT_NEAR(outline.extent.y, 81, 2);
  EXPECT_EQ(frame.count(Red), 0u);
  EXPECT_FALSE(Frame::same(frame.at(300, 200), Green));

  // Filled: red inside, the outline over it.
  shape->setFillMode(true);
  frame = draw();
  EXPECT_TRUE(Frame::same(frame.at(300, 200), Red));
  EXPECT_TRUE(Frame::same(frame.at(265, 235), Red));
  const RectI fill = frame.bounds(Red);
  EXPECT_NEAR(fill.point.x, 261, 1);
  EXPECT_NEAR(fill.extent.x, 79, 2);
  EXPECT_EQ(frame.bounds(Green), outline);

  // Half scale in x draws a square half as wide about the same centre.
  shape->setPolyScale(0.5f, 1.0f);
  frame = draw();
  EXPECT_NEAR(frame.bounds(Green).point.x, 280, 1);
  EXPECT_NEAR(frame.bounds(Green).extent.x, 41, 2);
  EXPECT_FALSE(Frame::same(frame.at(270, 200), Red));
}

TEST_F(vsxShapeVectorDrawTest, APolygonTurnsWithItsObject)
{
  GLTEST_NEED(mReason);
  // A bar 40 x 4 units at (10, 5), turned a quarter: it stands 16 pixels wide and 160 high about (340, 220).
  vsxShapeVector* shape = addShape(vsxVector(10, 5), vsxVector(40, 4));
  shape->setPolyPrimitive(4);
  shape->setFillMode(true);
  shape->setRotation(90);
  // Objects draw at their interpolated rotation, which a tick would bring.
  shape->getParentPhysics().resetTickRotation();
  const Frame frame = draw();
  const RectI bar = frame.bounds(Red);
  EXPECT_NEAR(bar.point.x + bar.extent.x / 2, 340, 1);
  EXPECT_NEAR(bar.point.y + bar.extent.y / 2, 220, 1);
  EXPECT_NEAR(bar.extent.x, 15, 2);
  EXPECT_NEAR(bar.extent.y, 159, 2);
}

TEST_F(vsxShapeVectorDrawTest, DrawingLeavesTheMatrixAndColourAsItFoundThem)
{
  GLTEST_NEED(mReason);
  vsxShapeVector* shape = addShape(vsxVector(0, 0), vsxVector(10, 10));
  shape->setPolyPrimitive(6);
  shape->setFillMode(true);
  begin();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  GLint depthBefore = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
  shape->renderObject(RectF(-50, -50, 100, 100), RectF(-50, -50, 100, 100));
  GLint mode = 0, depth = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(depth, depthBefore);
  GLfloat matrix[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
  EXPECT_FLOAT_EQ(matrix[12], 0.0f);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
}
