// 3D-shape objects without a window: the "2DS3" stream of a hand-built fixture loads and saves back byte for byte
// and refuses what it cannot hold (a NaN intra-detail among them); start positions, trigger states that gather
// while triggers are off, a trigger handler that deletes its object mid-walk, the spin of a tick, the window-point
// clamp of drawing, the default datablock's fields, and the scene-file fuzz seed.
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/shapes/vsxShape3D.h"
#include "VSX/shapes/vsxShape3DTestShapes.h"
#include "VSX/vsxBareScene.h"
#include "VSX/vsxSceneFixtures.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using namespace vsxFixtures;

/// The class's own part, laid out from the stored format: name, trigger flag, detail level, intra-detail,
/// rotation (x, y, z, w), angular velocity, offset and scale (each the script's x, y, z).
struct Shape3DPart
{
  std::string shapeFile;
  bool triggerActive = true;
  U32 detailLevel = 1;
  F32 intraDetail = 0.5f;
  F32 rotation[4] = {0, 0, 0, 57.2957795f};
  F32 velocity[3] = {0, 0, 45};
  F32 offset[3] = {0.5f, 0.25f, 2};
  F32 scale[3] = {1, 2, 3};
  U32 version = 1;
  const char* tag = "2DS3";
};

Bytes shape3DStream(const Shape3DPart& p)
{
  StreamBytes s;
  s.tag(p.tag).u32(p.version).str(p.shapeFile).b(p.triggerActive).u32(p.detailLevel).f32(p.intraDetail);
  for (F32 v : p.rotation)
    s.f32(v);
  for (F32 v : p.velocity)
    s.f32(v);
  for (F32 v : p.offset)
    s.f32(v);
  for (F32 v : p.scale)
    s.f32(v);
  return s.get();
}

Bytes wholeShape3DStream(const Shape3DPart& part)
{
  Fields f;
  f.flipX = false;
  Bytes bytes = objectStream(f);
  const Bytes own = shape3DStream(part);
  bytes.insert(bytes.end(), own.begin(), own.end());
  return bytes;
}

class vsxShape3DTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    Shape3DTest::writeShapeProject(mDir);
    if (ResManager::get())
      ResManager::destroy();
    ResManager::create();
    ResManager::get()->registerExtension(".dts", &constructTSShape);
    ResManager::get()->addPath(mDir.path().c_str());
    graph = make<vsxSceneGraph>("Shape3DScene");
  }

  void TearDown() override
  {
    SimTest::TearDown();
    ResManager::destroy();
  }

  std::string file(const char* name) const { return mDir / name; }

  vsxShape3D* newShape(const char* name = nullptr)
  {
    vsxShape3D* shape = make<vsxShape3D>(name);
    graph->addToScene(shape, true);
    return shape;
  }

  bool load(vsxShape3D* shape, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    vsxLoadedObjects loaded;
    loaded.add(shape);
    return shape->loadStream(stream, graph, loaded, false);
  }

  static Bytes save(vsxShape3D* shape)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(shape->saveStream(stream, vsxNextSerialiseKey(), 1));
    return stream.getBytes();
  }

  TempDir mDir;
  vsxSceneGraph* graph = nullptr;
};

} // namespace

TEST_F(vsxShape3DTest, AHandBuiltStreamLoadsAndSavesBackByteForByte)
{
  Shape3DPart part;
  part.shapeFile = file("anim.dts");
  const Bytes fixture = wholeShape3DStream(part);
  vsxShape3D* shape = newShape();
  ASSERT_TRUE(load(shape, fixture));
  ASSERT_NE(shape->getShapeInstance(), nullptr);
  EXPECT_STREQ(shape->getShapeFileName(), part.shapeFile.c_str());
  EXPECT_TRUE(shape->getTriggerActive());
  EXPECT_EQ(shape->getDetailLevel(), 1);
  EXPECT_FLOAT_EQ(shape->getIntraDetailLevel(), 0.5f);
  // Degrees in the file, radians kept; the second and third values swap places.
  EXPECT_NEAR(shape->getRotationQuat().w, 1.0f, 1e-6f);
  EXPECT_NEAR(shape->getShapeAngularVelocity().y, 0.785398f, 1e-6f);
  EXPECT_FLOAT_EQ(shape->getShapeAngularVelocity().z, 0.0f);
  EXPECT_TRUE(shape->getAngularVelocityActive());
  EXPECT_FLOAT_EQ(shape->getShapeOffset().y, 2.0f);
  EXPECT_FLOAT_EQ(shape->getShapeOffset().z, 0.25f);
  EXPECT_FLOAT_EQ(shape->getShapeScale().y, 3.0f);
  EXPECT_FLOAT_EQ(shape->getShapeScale().z, 2.0f);
  EXPECT_EQ(save(shape), fixture);

  // An object saved without a shape loads without one and saves back the same.
  Shape3DPart bare;
  bare.triggerActive = false;
  bare.detailLevel = 0;
  bare.intraDetail = 0;
  const Bytes empty = wholeShape3DStream(bare);
  vsxShape3D* other = newShape();
  ConsoleCapture console;
  ASSERT_TRUE(load(other, empty));
  EXPECT_EQ(other->getShapeInstance(), nullptr);
  EXPECT_FALSE(console.contains("vsxShape3D::"));
  EXPECT_EQ(save(other), empty);
}

TEST_F(vsxShape3DTest, BrokenStreamsAreRefusedAndLeaveTheObjectAsItWas)
{
  vsxShape3D* shape = newShape();
  ASSERT_TRUE(shape->setShape(file("plate.dts").c_str()));
  shape->setShapeOffset(Point3F(7, 8, 9));
  const Bytes before = save(shape);

  Shape3DPart good;
  good.shapeFile = file("anim.dts");
  const Bytes whole = wholeShape3DStream(good);
  struct Case
  {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  Shape3DPart wrongTag = good, newer = good, nan = good;
  wrongTag.tag = "2DSX";
  newer.version = 2;
  nan.intraDetail = std::numeric_limits<F32>::quiet_NaN();
  std::vector<Case> cases = {
      {"a wrong tag", wholeShape3DStream(wrongTag), "vsxShape3D::loadStream() - Invalid Stream Header ID!"},
      {"an unknown version", wholeShape3DStream(newer), "vsxShape3D::loadStream() - Could not find handler for Version 2!"},
      {"a NaN intra-detail", wholeShape3DStream(nan), "vsxShape3D::loadStream() - Invalid intra-detail level (NaN)!"},
  };
  const size_t ownStart = objectStream(Fields()).size();
  for (size_t length = ownStart; length < whole.size(); length += 5)
    cases.push_back({"a cut stream", Bytes(whole.begin(), whole.begin() + length), nullptr});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    EXPECT_FALSE(load(shape, c.bytes));
    if (c.message) {
      EXPECT_TRUE(console.contains(c.message));
    }
    EXPECT_EQ(save(shape), before);
  }
}

TEST_F(vsxShape3DTest, StartPositionsOfCyclicAndPlainSequences)
{
  vsxShape3D* shape = newShape();
  ASSERT_TRUE(shape->setShape(file("anim.dts").c_str()));
  TSThread* thread = shape->getAnimationThread();
  ASSERT_NE(thread, nullptr);
  {
    ConsoleCapture console;
    EXPECT_TRUE(shape->playAnimation("spin", 1.5f, 0.0f));
    EXPECT_FLOAT_EQ(thread->getPos(), 0.9999f);
    EXPECT_TRUE(console.contains("Cannot set start-time to >1 on cyclic animations!"));
  }
  {
    ConsoleCapture console;
    EXPECT_TRUE(shape->playAnimation("slide", 1.5f, 0.0f));
    EXPECT_EQ(thread->getSequenceIndex(), 1);
    EXPECT_FALSE(console.contains("start-time"));
  }
  {
    // A transition blends over to the sequence instead of jumping.
    EXPECT_TRUE(shape->playAnimationSequence(0, 0.0f, 0.5f));
    EXPECT_TRUE(thread->isInTransition());
    EXPECT_STREQ(shape->getAnimationName(), "slide");
  }
}

TEST_F(vsxShape3DTest, TriggerStatesGatherWhileTriggersAreOff)
{
  vsxShape3D* shape = newShape();
  ASSERT_TRUE(shape->setShape(file("anim.dts").c_str()));
  ASSERT_TRUE(shape->playAnimation("spin", 0.0f, 0.0f));
  for (int tick = 0; tick < 25; tick++) // 0.8 s: past both triggers
    shape->integrateObject(0.0f, 0.032f, nullptr);
  EXPECT_EQ(shape->getShapeInstance()->getTriggerStateWord(), 3u);
  // Switching triggers on clears what gathered, and so does playing a sequence.
  ASSERT_TRUE(shape->setTriggerActive(true));
  EXPECT_EQ(shape->getShapeInstance()->getTriggerStateWord(), 0u);
  shape->getShapeInstance()->setTriggerState(4, true);
  ASSERT_TRUE(shape->playAnimation("spin", 0.0f, 0.0f));
  EXPECT_EQ(shape->getShapeInstance()->getTriggerStateWord(), 0u);
}

TEST_F(vsxShape3DTest, ATriggerHandlerThatDeletesItsObjectEndsTheWalk)
{
  Con::evaluate("$shape3DCalls = \"\";"
                "function Shape3DDoomed::onAnimationTrigger(%this, %state) {"
                "  $shape3DCalls = $shape3DCalls @ %state; %this.delete(); }"
                "function Shape3DSwapper::onAnimationTrigger(%this, %state) {"
                "  $shape3DCalls = $shape3DCalls @ \"s\" @ %state; %this.setShape(%this.shape); }");
  for (const char* name : {"Shape3DDoomed", "Shape3DSwapper"}) {
    SCOPED_TRACE(name);
    Con::setVariable("$shape3DCalls", "");
    vsxShape3D* shape = newShape(name);
    const std::string id = idText(shape);
    ASSERT_TRUE(shape->setShape(file("anim.dts").c_str()));
    ASSERT_TRUE(shape->setTriggerActive(true));
    // Both states wait; the first handler deletes the object or replaces its instance.
    shape->getShapeInstance()->setTriggerState(1 | 2 | 0x80000000u, true);
    shape->integrateObject(0.0f, 0.0f, nullptr);
    if (std::string(name) == "Shape3DDoomed") {
      EXPECT_STREQ(Con::getVariable("$shape3DCalls"), "1");
      EXPECT_EQ(Sim::findObject(id.c_str()), nullptr);
    } else {
      // The new instance's states are clear: nothing more is raised.
      EXPECT_STREQ(Con::getVariable("$shape3DCalls"), "s1");
      ASSERT_NE(shape->getShapeInstance(), nullptr);
      EXPECT_EQ(shape->getShapeInstance()->getTriggerStateWord(), 0u);
    }
  }
}

TEST_F(vsxShape3DTest, ATickSpinsTheShapeAndKeepsTheObjectUpright)
{
  vsxShape3D* shape = newShape();
  ASSERT_TRUE(shape->setShape(file("plate.dts").c_str()));
  shape->setRotation(30.0f);
  // A quarter turn a second about the kept second axis (the script's z).
  shape->setShapeAngularVelocity(Point3F(0, F32(M_PI / 2), 0));
  for (int tick = 0; tick < 10; tick++)
    shape->integrateObject(0.0f, 0.1f, nullptr);
  EXPECT_FLOAT_EQ(shape->getRotation(), 0.0f);
  const QuatF& q = shape->getRotationQuat();
  const AngAxisF turned(q);
  EXPECT_NEAR(turned.angle, F32(M_PI / 2), 1e-4f);
  EXPECT_NEAR(std::fabs(turned.axis.y), 1.0f, 1e-4f);
  // The angles the rotation was set from stay as they were.
  EXPECT_FLOAT_EQ(shape->getShapeRotation().y, 0.0f);
  // A velocity within the zero tolerance does not spin.
  shape->setShapeAngularVelocity(Point3F(0.005f, 0, 0));
  EXPECT_FALSE(shape->getAngularVelocityActive());
}

TEST(vsxShape3DDrawing, WindowPointsAreClampedBeforeTruncation)
{
  struct Case
  {
    F32 x, y;
    S32 wantX, wantY;
  };
  const F32 inf = std::numeric_limits<F32>::infinity();
  const F32 nan = std::numeric_limits<F32>::quiet_NaN();
  for (const Case& c : std::vector<Case>{{10.7f, -3.9f, 10, -3},
                                         {1e30f, -1e30f, 10000000, -10000000},
                                         {inf, -inf, 10000000, -10000000},
                                         {nan, nan, 0, 0}}) {
    S32 x = 1, y = 1;
    vsxShape3D::windowPointToPixels(Point2F(c.x, c.y), x, y);
    EXPECT_EQ(x, c.wantX) << c.x;
    EXPECT_EQ(y, c.wantY) << c.y;
  }
}

TEST_F(vsxShape3DTest, TheDefaultDatablockGetsTheShapeFields)
{
  vsxSceneObjectDatablock* defaults = make<vsxSceneObjectDatablock>("Shape3DDefaults");
  vsxSceneObjectDatablock::setDefault(defaults);
  newShape();
  vsxSceneObjectDatablock::setDefault(nullptr);
  const std::vector<std::pair<const char*, const char*>> fields = {
      {"detailLevel", "0"},       {"intraDetailLevel", "1"}, {"shapeAngularVelocity", "0 0 0"},
      {"shapeOffset", "0 0 0"},   {"shapeRotation", "0 0 0"}, {"shapeScale", "1 1 1"}};
  for (const auto& [name, value] : fields)
    EXPECT_STREQ(defaults->getDataField(StringTable::insert(name), nullptr), value) << name;
}

// The scene-file fuzz target's seed with a 3D-shape object in it (written out with VORANT_FUZZ_SEEDS_OUT set, like
// the other scene seeds), checked to load whole. Its shape file is not there, so the object loads without one.
TEST_F(vsxShape3DTest, TheSceneFileSeedWithAShapeObjectLoads)
{
  Shape3DPart part;
  part.shapeFile = "shapes/missing.dts";
  const Bytes scene = sceneFile(SceneSettings(), {{"vsxShape3D", wholeShape3DStream(part)}});
  vsxMemoryStream stream(scene.data(), U32(scene.size()));
  vsxLoadedObjects loaded;
  vsxSceneGraph* target = vsxBareScene(make<vsxSceneGraph>());
  ConsoleCapture console;
  ASSERT_TRUE(target->loadStream(stream, target, loaded, false));
  ASSERT_EQ(target->getSceneObjectCount(), 1u);
  vsxShape3D* shape = dynamic_cast<vsxShape3D*>(target->getFirstObject());
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(console.contains("vsxShape3D::setShape() - Could not load shape 'shapes/missing.dts'."));
  EXPECT_NEAR(shape->getShapeAngularVelocity().y, 0.785398f, 1e-6f);
  if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT")) {
    const std::filesystem::path folder = std::filesystem::path(out) / "sceneFile";
    std::filesystem::create_directories(folder);
    std::ofstream seed(folder / "shape3d-v3.scene", std::ios::binary | std::ios::trunc);
    seed.write(reinterpret_cast<const char*>(scene.data()), std::streamsize(scene.size()));
  }
}
