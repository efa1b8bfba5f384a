// Drawing shapes: the detail cross-fade and the snapshot arithmetic without GL, and under the offscreen GL
// context the exact colours of a plate drawn with each detail-map method and with fades, the material state
// machine's changes, sorted meshes and billboard pictures.
#include "../dgl/drawTestSupport.h"
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

using namespace DtsTest;

namespace {

constexpr F32 Pi = 3.14159265358979323846f;

// ---- without GL ----

/// An instance that records the levels it is asked to draw and the fade in effect for each.
class RecordingInstance : public TSShapeInstance
{
public:
  using TSShapeInstance::TSShapeInstance;
  struct Draw
  {
    S32 level;
    F32 intra;
    F32 fade; ///< the alpha-always value, 1 when the shape draws opaque
  };
  std::vector<Draw> draws;
  void renderDetail(S32 level, F32 intra, const Point3F*) override
  {
    draws.push_back({level, intra, getAlphaAlways() ? getAlphaAlwaysValue() : 1.0f});
  }
};

/// A plate with a second detail level of the given size, and fade widths 0.15 in and 0.1 out on the first.
Shape twoLevelPlate(F32 nextSize)
{
  Shape s = featureShape(Feature::SharedParent, 24);
  s.details[0].size = 2;
  s.details[1].size = nextSize;
  return s;
}

TEST(TSRenderCrossFade, LevelsAndFadesFollowTheIntraDetailLevel)
{
  struct Case
  {
    const char* name;
    F32 nextSize;
    F32 alpha; ///< setAlpha before drawing
    F32 intra;
    std::vector<RecordingInstance::Draw> expected;
  };
  const F32 a = 0.8f;
  const std::vector<Case> cases = {
      {"above in + out: the level alone", 1, 1, 0.5f, {{0, 0.5f, 1}}},
      {"next fades in", 1, a, 0.2f, {{1, 0, a * (0.25f - 0.2f) / 0.15f}, {0, 0.2f, a}}},
      {"exactly at alpha-out", 1, a, 0.1f, {{1, 0, a}, {0, 0.1f, a}}},
      {"this fades out", 1, a, 0.05f, {{1, 0, a}, {0, 0.05f, a * 0.5f}}},
      {"opaque shape fading out", 1, 1, 0.05f, {{1, 0, 1}, {0, 0.05f, 0.5f}}},
      {"next of size 0 never fades in", 0, a, 0.05f, {{0, 0.05f, a * 0.5f}}},
      {"next of negative size never fades in", -1, a, 0.2f, {{0, 0.2f, a}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TSShape> shape = load(twoLevelPlate(c.nextSize));
    ASSERT_TRUE(shape);
    shape->alphaIn[0] = 0.15f;
    shape->alphaOut[0] = 0.1f;
    RecordingInstance instance(shape.get(), false);
    instance.setAlpha(c.alpha);
    instance.setDetailLevel(0, c.intra);
    instance.render();
    ASSERT_EQ(instance.draws.size(), c.expected.size());
    for (size_t k = 0; k < c.expected.size(); k++)
    {
      EXPECT_EQ(instance.draws[k].level, c.expected[k].level) << k;
      EXPECT_FLOAT_EQ(instance.draws[k].intra, c.expected[k].intra) << k;
      EXPECT_NEAR(instance.draws[k].fade, c.expected[k].fade, 1e-5f) << k;
    }
    // The saved fade is back afterwards.
    EXPECT_NEAR(instance.getAlphaAlways() ? instance.getAlphaAlwaysValue() : 1.0f, c.alpha, 1e-6f);
  }
}

TEST(TSRenderCrossFade, TheLastLevelAndLevelsOutsideTheTableDrawAlone)
{
  std::unique_ptr<TSShape> shape = load(twoLevelPlate(1));
  ASSERT_TRUE(shape);
  shape->alphaIn[1] = 0.15f;
  shape->alphaOut[1] = 0.1f;
  RecordingInstance instance(shape.get(), false);
  instance.setDetailLevel(1, 0.05f);
  instance.render();
  ASSERT_EQ(instance.draws.size(), 1u);
  EXPECT_EQ(instance.draws[0].level, 1);
  for (S32 level : {-1, 2, 99})
  {
    instance.draws.clear();
    instance.setDetailLevel(level, 1);
    instance.render();
    EXPECT_TRUE(instance.draws.empty()) << level;
  }
}

TEST(TSRenderSnapshot, SupersamplingIsTwoOnlyWhereTwiceThePictureFits)
{
  const std::vector<std::tuple<S32, S32, U32, U32, bool, U32>> cases = {
      {300, 300, 128, 128, true, 2}, {300, 300, 200, 200, true, 1}, {300, 300, 128, 128, false, 1},
      {256, 300, 128, 128, true, 2}, {255, 300, 128, 128, true, 1}, {640, 480, 1, 241, true, 1},
      {0, 0, 1, 1, true, 1},
  };
  for (const auto& [w, h, pw, ph, hq, f] : cases)
    EXPECT_EQ(TSShapeInstance::snapshotFactor(w, h, pw, ph, hq), f) << w << "x" << h << " " << pw << "x" << ph;
}

TEST(TSRenderSnapshot, PixelsTakeColourAndAlphaFromBlackAndWhiteDraws)
{
  struct Case
  {
    const char* name;
    bool hq;
    std::vector<std::array<U8, 3>> black, white;
    std::array<U8, 4> expected;
  };
  const std::vector<Case> cases = {
      {"opaque single sample", false, {{128, 64, 0}}, {{128, 64, 0}}, {128, 64, 0, 255}},
      {"opaque high quality, one sample", true, {{128, 64, 0}}, {{128, 64, 0}}, {128, 64, 0, 255}},
      {"transparent single sample", false, {{0, 0, 0}}, {{255, 255, 255}}, {0, 0, 0, 0}},
      {"transparent in every supersample",
       true,
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
       {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
       {0, 0, 0, 0}},
      // Half covered: k = 150 - 540 + 765 = 375, a = 375/765; 100/a = 204.
      {"half alpha", false, {{100, 50, 0}}, {{230, 180, 130}}, {204, 102, 0, 125}},
      // Colours that would pass 255 are held at 255 rather than wrapping.
      {"colour above 255 clamps", false, {{200, 0, 0}}, {{255, 127, 127}}, {255, 0, 0, 152}},
      // Two of four samples opaque grey: s = 6, colour 3 x 200 / 6 = 100; the alpha is the mean of the covered
      // samples, 765 x 2 / 6 = 255.
      {"half the supersamples covered",
       true,
       {{100, 100, 100}, {100, 100, 100}, {0, 0, 0}, {0, 0, 0}},
       {{100, 100, 100}, {100, 100, 100}, {255, 255, 255}, {255, 255, 255}},
       {100, 100, 100, 255}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<const U8*> black, white;
    for (size_t n = 0; n < c.black.size(); n++)
    {
      black.push_back(c.black[n].data());
      white.push_back(c.white[n].data());
    }
    U8 out[4] = {1, 2, 3, 4};
    TSShapeInstance::snapshotPixel(black.data(), white.data(), U32(black.size()), c.hq, out);
    EXPECT_EQ(std::vector<int>(out, out + 4),
              std::vector<int>(c.expected.begin(), c.expected.end()));
  }
}

// ---- billboard views ----

/// A model-view with no rotation that puts the shape at the given place in view space.
MatrixF viewAt(const Point3F& position)
{
  MatrixF m(true);
  m.setPosition(position);
  return m;
}

TEST(TSRenderBillboard, ViewsChooseTheirPicture)
{
  const F32 polarAngle = 10 * Pi / 128;
  EXPECT_EQ(TSLastDetail::pictureCount(4, 1, true), 14u);
  EXPECT_EQ(TSLastDetail::pictureCount(4, 0, false), 4u);
  EXPECT_EQ(TSLastDetail::pictureCount(0, 0, true), 2u);

  struct Case
  {
    const char* name;
    U32 e, p;
    bool poles;
    Point3F position;
    S32 picture;
  };
  const std::vector<Case> cases = {
      {"down one pole", 4, 1, true, {0, 0, 10}, 12},
      {"down the other pole", 4, 1, true, {0, 0, -10}, 13},
      // atan2(0, -10) + pi = 2 pi; x 0.999 / (pi / 2) = 3.996: equator step 3, the middle polar picture.
      {"on the equator", 4, 1, true, {0, -10, 0}, 3 * 3 + 1},
      {"without polar steps the height is ignored", 4, 0, false, {0, -10, 5}, 3},
      {"no equator steps", 0, 0, true, {0, -10, 0}, 0},
      {"no equator steps and no poles", 0, 0, false, {0, -10, 0}, -1},
      // No direction at all: height 0 and atan2(0, 0) = 0 give step 1, a polar index of -0.185 past it.
      {"at the viewer's own place", 4, 1, false, {0, 0, 0}, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TSLastDetail billboard(nullptr, c.e, c.p, polarAngle, c.poles, 0, 16);
    billboard.chooseView(viewAt(c.position));
    EXPECT_EQ(billboard.getCurrentPicture(), c.picture);
    EXPECT_TRUE(std::isfinite(billboard.getPictureRotation()));
  }
}

// ---- with GL ----

/// A solid RGBA bitmap.
GBitmap* solid(U32 size, const ColorI& colour)
{
  GBitmap* bitmap = new GBitmap(size, size, false, GBitmap::RGBA);
  for (U32 y = 0; y < size; y++)
    for (U32 x = 0; x < size; x++)
    {
      U8* p = bitmap->getAddress(S32(x), S32(y));
      p[0] = colour.red, p[1] = colour.green, p[2] = colour.blue, p[3] = colour.alpha;
    }
  return bitmap;
}

const ColorI PlateColour(200, 100, 50);

class ShapeDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
  }
  void TearDown() override
  {
    mInstance.reset();
    mShape.reset();
    Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", false);
    Con::setBoolVariable("$pref::OpenGL::disableEXTTexEnvCombine", false);
    if (PlatformState::get().glContext)
      TextureManager::preDestroy();
    TextureManager::destroy();
    DrawTest::TearDown();
  }

  /// Loads the shape and makes an instance with materials; material n gets a solid texture of colours[n].
  void makeInstance(const Shape& description, const std::vector<ColorI>& colours)
  {
    mShape = load(description);
    ASSERT_TRUE(mShape);
    mInstance = std::make_unique<TSShapeInstance>(mShape.get(), true);
    TSMaterialList* materials = mInstance->getMaterialList();
    ASSERT_TRUE(materials);
    for (size_t n = 0; n < colours.size() && n < materials->size(); n++)
      materials->getMaterial(U32(n)) = TextureHandle(nullptr, solid(4, colours[n]), true);
  }

  /// Clears to black and draws the instance through an orthographic view that shows the plate's front.
  Frame drawShape(F32 eyeZ = 0, const ColorI& background = ColorI(0, 0, 0))
  {
    begin(background);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(180, 0, 1, 0);
    glTranslatef(0, 0, -eyeZ);
    mInstance->render();
    return readFrame();
  }

  static ::testing::AssertionResult near(const ColorI& got, const ColorI& want, int tolerance)
  {
    if (std::abs(got.red - want.red) <= tolerance && std::abs(got.green - want.green) <= tolerance &&
        std::abs(got.blue - want.blue) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.red) << " " << int(got.green) << " "
                                         << int(got.blue) << ", want " << int(want.red) << " " << int(want.green)
                                         << " " << int(want.blue);
  }

  std::unique_ptr<TSShape> mShape;
  std::unique_ptr<TSShapeInstance> mInstance;
};

/// The plate whose material names material 1 as its detail map.
Shape detailPlate()
{
  Shape s = plate();
  s.materials[0].detail = 1;
  s.materials.push_back(Material{"detail", 3, -1, -1, -1, 1, 1});
  return s;
}

TEST_F(ShapeDrawTest, PlateColoursFollowTheDetailMethodAndTheFade)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    const char* name;
    bool detailMapped;
    ColorI detail;
    F32 intra;
    bool multitextureOff;
    F32 alpha;      ///< the shape's fade
    F32 visibility; ///< the object's visibility
    S32 method;
    ColorI expected;
    int tolerance;
  };
  const ColorI grey(128, 128, 128), white(255, 255, 255);
  const std::vector<Case> cases = {
      {"plain texture", false, white, 1, false, 1, 1, 4, PlateColour, 0},
      // texture x detail x 2: 200 x 128/255 x 2 = 200.8
      {"detail on a second unit", true, grey, 1, false, 1, 1, 5, ColorI(201, 100, 50), 0},
      // detail alpha 2 x 0.4 = 0.8: (0.9 x white + 0.1 x (1 - white)) x texture x 2
      {"detail through three combiners", true, white, 0.4f, false, 1, 1, 6, ColorI(255, 180, 90), 1},
      // the blend pass doubles what the first pass drew where the detail is white
      {"detail as a second pass", true, white, 1, true, 1, 1, 7, ColorI(255, 200, 100), 1},
      // alpha 0.95 is neither one unit's nor three combiners' case: 2 x 0.975 x texture
      {"second pass at detail alpha 0.95", true, white, 0.475f, false, 1, 1, 7, ColorI(255, 195, 97), 1},
      {"shape fade 0.5 over black", false, white, 1, false, 0.5f, 1, 4, ColorI(100, 50, 25), 1},
      {"object visibility 0.5 over black", false, white, 1, false, 1, 0.5f, 4, ColorI(100, 50, 25), 1},
      {"shape fade 0.99 draws opaque", false, white, 1, false, 0.99f, 1, 4, PlateColour, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", c.multitextureOff);
    if ((c.method == 5 || c.method == 6) && !dglDoesSupportTexEnvCombine())
    {
      std::printf("skipped: the driver does not combine texture environments\n");
      continue;
    }
    makeInstance(c.detailMapped ? detailPlate() : plate(), {PlateColour, c.detail});
    mInstance->setDetailLevel(0, c.intra);
    mInstance->setAlpha(c.alpha);
    mInstance->mMeshObjects[0].visible = c.visibility;
    const Frame frame = drawShape();
    EXPECT_EQ(gTSRenderState.detailMapMethod, c.method);
    EXPECT_TRUE(near(frame.at(Width / 2, Height / 2), c.expected, c.tolerance));
    // Outside the plate nothing is drawn.
    EXPECT_TRUE(near(frame.at(5, 5), ColorI(0, 0, 0), 0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

TEST_F(ShapeDrawTest, MaterialFlagsChooseTheBlending)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    const char* name;
    U32 flags;
    F32 reflection;
    ColorI expected;
  };
  const ColorI background(50, 50, 50);
  const std::vector<Case> cases = {
      {"opaque", 3, 1, PlateColour},
      // The reflection amount scales the alpha of a material that may be environment-mapped.
      {"translucent at reflection 0.5", 3 | 0x4, 0.5f, ColorI(125, 75, 50)},
      {"never environment-mapped keeps its alpha", 3 | 0x4 | 0x40, 0.5f, PlateColour},
      {"additive", 3 | 0x4 | 0x8, 1, ColorI(250, 150, 100)},
      // background x (1 - texture): 50 x (55, 155, 205) / 255
      {"subtractive", 3 | 0x4 | 0x10, 1, ColorI(11, 30, 40)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Shape s = plate();
    s.materials[0].flags = c.flags;
    s.materials[0].reflectionAmount = c.reflection;
    makeInstance(s, {PlateColour});
    const Frame frame = drawShape(0, background);
    EXPECT_TRUE(near(frame.at(Width / 2, Height / 2), c.expected, 1));
    EXPECT_TRUE(near(frame.at(5, 5), background, 0));
  }
}

TEST_F(ShapeDrawTest, TranslucentMaterialsLeaveTheDepthBufferAlone)
{
  GLTEST_NEED(mReason);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  if (depthBits == 0)
    GTEST_SKIP() << "the window has no depth buffer";
  // Material 0 opaque, material 1 translucent; the triangles in either order. Each writes depth only when opaque,
  // also when it follows the other.
  for (bool translucentFirst : {false, true})
  {
    SCOPED_TRACE(translucentFirst ? "translucent first" : "opaque first");
    Shape s = plate();
    s.materials.push_back(Material{"glass", 3 | 0x4, -1, -1, -1, 1, 1});
    s.meshes[0].primitives = {{0, 3, translucentFirst ? 1u : 0u}, {3, 3, translucentFirst ? 0u : 1u}};
    makeInstance(s, {PlateColour, PlateColour});
    begin();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(180, 0, 1, 0);
    mInstance->render();
    glFinish();
    // The first triangle covers the screen's lower left, the second its upper right.
    F32 first = 0, second = 0;
    glReadPixels(Width / 2 - 40, Height / 2 - 40, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &first);
    glReadPixels(Width / 2 + 40, Height / 2 + 40, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &second);
    glDisable(GL_DEPTH_TEST);
    EXPECT_NEAR(translucentFirst ? first : second, 1.0f, 1e-6f);
    EXPECT_NEAR(translucentFirst ? second : first, 0.5f, 1e-3f);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
  }
}

TEST_F(ShapeDrawTest, SkinsDrawWhereTheirBonesPutThem)
{
  GLTEST_NEED(mReason);
  makeInstance(featureShape(Feature::Skin, 24), {PlateColour});
  const Frame frame = drawShape();
  EXPECT_TRUE(near(frame.at(Width / 2, Height / 2), PlateColour, 0));
  EXPECT_TRUE(near(frame.at(5, 5), ColorI(0, 0, 0), 0));
}

TEST_F(ShapeDrawTest, MaterialChangesOnlyWhereTheMaterialWordChanges)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    const char* name;
    U32 first, second;
    U32 changes;
  };
  const std::vector<Case> cases = {
      {"identical words", 0, 0, 1},
      {"words differing in bits 30-31 only", 0, 0x40000000u, 1},
      {"two materials", 0, 1, 2},
      {"material then none", 0, 0x10000000u, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Shape s = plate();
    s.materials.push_back(Material{"second", 3, -1, -1, -1, 1, 1});
    s.meshes[0].primitives = {{0, 3, c.first}, {3, 3, c.second}};
    makeInstance(s, {PlateColour, PlateColour});
    gTSRenderState.materialChanges = 0;
    const Frame frame = drawShape();
    EXPECT_EQ(gTSRenderState.materialChanges, c.changes);
    EXPECT_TRUE(near(frame.at(Width / 2 - 40, Height / 2 + 40), PlateColour, 0));
  }
}

TEST_F(ShapeDrawTest, SortedMeshesDrawTheClustersOnTheViewersSide)
{
  GLTEST_NEED(mReason);
  // Cluster 0 draws the first triangle and leads to cluster 1 (the second triangle) only when the viewer is in
  // front of its plane z = 0; cluster 1 leads back to cluster 0 in the looping case.
  struct Case
  {
    const char* name;
    bool loop;
    F32 eyeZ;
    bool secondDrawn;
  };
  const std::vector<Case> cases = {
      {"viewer in front", false, 5, true},
      {"viewer behind", false, -5, false},
      {"viewer on the plane", false, 0, false},
      {"clusters that lead back to each other", true, 5, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Shape s = featureShape(Feature::Sorted, 24);
    s.meshes[0].indices = {0, 1, 2, 0, 2, 3};
    if (c.loop)
    {
      s.meshes[0].clusters[1].front = 0;
      s.meshes[0].clusters[1].back = 0;
    }
    makeInstance(s, {PlateColour});
    const Frame frame = drawShape(c.eyeZ);
    EXPECT_TRUE(near(frame.at(Width / 2 - 40, Height / 2 + 40), PlateColour, 0));
    EXPECT_TRUE(near(frame.at(Width / 2 + 40, Height / 2 - 40), c.secondDrawn ? PlateColour : ColorI(0, 0, 0), 0));
  }
}

TEST_F(ShapeDrawTest, AnimatedFramesOutsideTheMeshDrawItsLastFrame)
{
  GLTEST_NEED(mReason);
  makeInstance(plate(), {PlateColour});
  for (S32 frameNumber : {-5, 1, 1000000})
  {
    mInstance->mMeshObjects[0].frame = frameNumber;
    mInstance->mMeshObjects[0].matFrame = frameNumber;
    const Frame frame = drawShape();
    EXPECT_TRUE(near(frame.at(Width / 2, Height / 2), PlateColour, 0)) << frameNumber;
  }
}

TEST_F(ShapeDrawTest, MergeVerticesAndNormalsAreBackAfterAFadingLevelIsDrawn)
{
  GLTEST_NEED(mReason);
  Shape s = plate();
  Mesh& m = s.meshes[0];
  m.verts.push_back(Vec3{0.5f, 0.5f, 0});
  m.norms.push_back(Vec3{1, 0, 0});
  m.tverts.insert(m.tverts.end(), {0.75f, 0.75f});
  m.vertsPerFrame = 5;
  m.mergeIndices = {0};
  makeInstance(s, {PlateColour});
  ASSERT_TRUE(mShape->mergeFlag);
  TSMesh* mesh = mShape->meshes[0];
  mInstance->setDetailLevel(0, 0.5f);
  const Frame frame = drawShape();
  EXPECT_TRUE(near(frame.at(Width / 2, Height / 2), PlateColour, 0));
  EXPECT_EQ(mesh->verts[4].x, 0.5f);
  EXPECT_EQ(mesh->verts[4].y, 0.5f);
  EXPECT_EQ(mesh->norms[4].x, 1.0f);
  EXPECT_EQ(mesh->norms[4].z, 0.0f);
  EXPECT_EQ(mesh->tverts[4].x, 0.75f);
}

/// The plate with a billboard level after it: four equator steps, one polar step, both poles, pictures of 32
/// pixels taken from level 0.
Shape billboardPlate(U32 dim = 32, U32 equatorSteps = 4, U32 polarSteps = 1)
{
  Shape s = plate();
  Detail billboard = s.details[0];
  billboard.subShape = -1;
  billboard.size = 1;
  billboard.objectDetail = S32(equatorSteps | polarSteps << 7 | 10u << 13 | 0u << 19 | dim << 23 | 0x80000000u);
  s.details.push_back(billboard);
  return s;
}

TEST_F(ShapeDrawTest, BillboardPicturesAreTakenAtTheirFirstDraw)
{
  GLTEST_NEED(mReason);
  makeInstance(billboardPlate(), {PlateColour});
  TSLastDetail* billboard = mShape->getBillboardDetail(1);
  ASSERT_TRUE(billboard);
  EXPECT_FALSE(billboard->picturesMade());
  EXPECT_EQ(mShape->getBillboardDetail(0), nullptr);

  mInstance->setDetailLevel(1, 1);
  drawShape();
  ASSERT_TRUE(billboard->picturesMade());
  ASSERT_EQ(billboard->getPictureCount(), 14u);
  EXPECT_EQ(mInstance->getCurrentDetailLevel(), 1);
  for (U32 n = 0; n < 14; n++)
    ASSERT_FALSE(billboard->getTexture(n).isNull()) << n;

  // From the equator (the middle polar step) the plate is edge-on: a transparent centre. Along a pole it fills
  // the picture's middle.
  const GBitmap* side = billboard->getTexture(1).getBitmap();
  ASSERT_TRUE(side);
  EXPECT_EQ(side->getAddress(16, 16)[3], 0);
  EXPECT_EQ(side->getAddress(16, 16)[0], 0);
  int facing = 0;
  for (U32 pole : {12u, 13u})
  {
    const U8* p = billboard->getTexture(pole).getBitmap()->getAddress(16, 16);
    if (p[0] == PlateColour.red && p[1] == PlateColour.green && p[2] == PlateColour.blue && p[3] == 255)
      facing++;
  }
  EXPECT_EQ(facing, 1);
}

TEST_F(ShapeDrawTest, BillboardLevelsShowThePictureOfTheView)
{
  GLTEST_NEED(mReason);
  makeInstance(billboardPlate(), {PlateColour});
  mInstance->setDetailLevel(1, 1);
  drawShape(); // takes the pictures
  int showing = 0;
  for (F32 tilt : {Pi / 2, -Pi / 2})
  {
    // The engine's view: looking along +y at the shape 5 ahead, turned to show one face of the plate.
    begin();
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    dglSetFrustum(-2, 2, -2, 2, 1, 20, true);
    glMatrixMode(GL_MODELVIEW);
    MatrixF view(Point3F(tilt, 0, 0));
    view.setPosition(Point3F(0, 5, 0));
    dglLoadMatrix(&view);
    mInstance->render();
    const Frame frame = readFrame();
    TSLastDetail* billboard = mShape->getBillboardDetail(1);
    EXPECT_GE(billboard->getCurrentPicture(), 12) << tilt;
    if (frame.at(Width / 2, Height / 2).red == PlateColour.red)
    {
      EXPECT_TRUE(near(frame.at(Width / 2, Height / 2), PlateColour, 0));
      showing++;
    }
    else
      EXPECT_TRUE(near(frame.at(Width / 2, Height / 2), ColorI(0, 0, 0), 0));
    EXPECT_TRUE(near(frame.at(5, 5), ColorI(0, 0, 0), 0));
  }
  // The pole picture that saw the plate's front shows it; the other saw its culled back.
  EXPECT_EQ(showing, 1);
}

TEST_F(ShapeDrawTest, BillboardsThatAskTooMuchTakeNoPictures)
{
  GLTEST_NEED(mReason);
  for (const auto& [dim, equator, polar] : std::vector<std::tuple<U32, U32, U32>>{{0, 4, 1}, {255, 127, 63}})
  {
    makeInstance(billboardPlate(dim, equator, polar), {PlateColour});
    mInstance->setDetailLevel(1, 1);
    drawShape();
    TSLastDetail* billboard = mShape->getBillboardDetail(1);
    ASSERT_TRUE(billboard);
    EXPECT_TRUE(billboard->picturesMade());
    EXPECT_EQ(billboard->getPictureCount(), 0u) << dim;
  }
}

TEST_F(ShapeDrawTest, SnapshotsRefuseAnEmptySize)
{
  GLTEST_NEED(mReason);
  makeInstance(plate(), {PlateColour});
  EXPECT_EQ(mInstance->snapshot(0, 16, false, MatrixF(true), true), nullptr);
  EXPECT_EQ(mInstance->snapshot(16, 0, false, MatrixF(true), false), nullptr);
  EXPECT_EQ(mInstance->snapshot(Width + 1, 16, false, MatrixF(true), false), nullptr);
  std::unique_ptr<GBitmap> picture(mInstance->snapshot(16, 16, false, MatrixF(true), false));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->getWidth(), 16u);
}

} // namespace
