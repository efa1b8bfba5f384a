// Static and animated sprites: their streams read from hand-built bytes and written back the same, the static
// sprite's image-map, frame and source-rectangle rules, and, in a real window, the frames and flips they draw.
#include "dgl/textureTestSupport.h"
#include "VSX/vsxSceneFixtures.h"
#include "VSX/vsxStreamBytes.h"

#include "VSX/sprites/vsxAnimatedSprite.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "VSX/sprites/vsxStaticSprite.h"
#include "VSX/common/vsxStreamScheme.h"
#include "dgl/drawTestSupport.h"
#include "platform/platformFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace vsxFixtures;

/// The pixel colours of the test strip: frame f (16 x 16 pixels at x = 16 f) is left(f) on its left half and
/// right(f) on its right half, so that a wrong frame or a missing flip shows.
ColorI left(U32 f) { return ColorI(U8(60 * f + 40), 200, 0, 255); }
ColorI right(U32 f) { return ColorI(0, U8(60 * f + 40), 220, 255); }

GBitmap* strip()
{
  GBitmap* b = new GBitmap(64, 16, false, GBitmap::RGBA);
  for (U32 y = 0; y < 16; ++y)
    for (U32 x = 0; x < 64; ++x) {
      const ColorI c = (x % 16) < 8 ? left(x / 16) : right(x / 16);
      U8* p = b->getAddress(S32(x), S32(y));
      p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = 255;
    }
  return b;
}

const char* kMaps = "new vsxImageMapDatablock(StripMap) { imageName = \"art/strip\"; imageMode = CELL; "
                    "cellWidth = 16; cellHeight = 16; filterMode = NONE; };"
                    "new vsxImageMapDatablock(OddMap) { imageName = \"art/odd\"; imageMode = FULL; };"
                    "new vsxAnimationDatablock(Walk) { imageMap = StripMap; animationFrames = \"3 2 1\"; };"
                    "new vsxAnimationDatablock(Idle) { imageMap = StripMap; startFrame = 1; };";

class vsxSpriteTest : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
    std::unique_ptr<GBitmap> s(strip());
    writeBytes("art/strip.png", BitmapTest::writeWith([&](Stream& out) { return s->writePNG(out); }));
    writePng("art/odd.png", 100, 60);
    startResources();
    Con::evaluate(kMaps);
    graph = make<vsxSceneGraph>("SpriteScene");
  }
  void TearDown() override
  {
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
    TextureTestBase::TearDown();
  }

  template <class T> T* newSprite()
  {
    T* sprite = make<T>();
    graph->addToScene(sprite, true);
    return sprite;
  }
  bool load(vsxSceneObject* object, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    vsxLoadedObjects loaded;
    loaded.add(object);
    return object->loadStream(stream, graph, loaded, false);
  }
  static Bytes save(vsxSceneObject* object)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(object->saveStream(stream, vsxNextSerialiseKey(), 1));
    return stream.getBytes();
  }
  static Bytes concat(Bytes a, const Bytes& b)
  {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  vsxSceneGraph* graph = nullptr;
};

} // namespace

TEST_F(vsxSpriteTest, StaticSpriteStreamsLoadFromTheirBytesAndSaveBackTheSame)
{
  StreamBytes withMap, without;
  withMap.tag("2DSS").u32(3).b(true).str("StripMap").u32(2);
  without.tag("2DSS").u32(3).b(false);
  const Bytes base = objectStream(Fields());
  struct Case
  {
    const char* name;
    Bytes bytes;
    const char* map;
    S32 frame;
  };
  const Case cases[] = {{"with map", concat(base, withMap.get()), "StripMap", 2},
                        {"without", concat(base, without.get()), "", 0}};
  for (const Case& c : cases) {
    vsxStaticSprite* sprite = newSprite<vsxStaticSprite>();
    ASSERT_TRUE(load(sprite, c.bytes)) << c.name;
    EXPECT_STREQ(sprite->getImageMapName() ? sprite->getImageMapName() : "", c.map) << c.name;
    EXPECT_EQ(sprite->getFrame(), c.frame) << c.name;
    EXPECT_EQ(save(sprite), c.bytes) << c.name;
  }

  // Every shorter stream fails and leaves the sprite as it was.
  const Bytes whole = cases[0].bytes;
  vsxStaticSprite* sprite = newSprite<vsxStaticSprite>();
  for (size_t cut = base.size(); cut < whole.size(); cut++) {
    EXPECT_FALSE(load(sprite, Bytes(whole.begin(), whole.begin() + cut))) << cut;
    EXPECT_EQ(sprite->getImageMapName(), nullptr) << cut;
  }
  // A source rectangle is not part of the stream.
  ASSERT_TRUE(sprite->setImageMap("StripMap", 1));
  const RectF rectangle(0, 0, 8, 8);
  sprite->setSourceRect(&rectangle);
  vsxStaticSprite* copy = newSprite<vsxStaticSprite>();
  ASSERT_TRUE(load(copy, save(sprite)));
  EXPECT_EQ(copy->getFrame(), 1);
  EXPECT_FALSE(copy->getUseSourceRect());
}

TEST_F(vsxSpriteTest, AnimatedSpriteStreamsRestartTheirAnimation)
{
  StreamBytes playing, finished;
  playing.tag("2DAS").u32(4).b(false).tag("2DAC").u32(1).b(false).b(true).str("Idle").str("Walk");
  finished.tag("2DAS").u32(4).b(true).tag("2DAC").u32(1).b(true);
  const Bytes base = objectStream(Fields());
  vsxAnimatedSprite* sprite = newSprite<vsxAnimatedSprite>();
  ASSERT_TRUE(load(sprite, concat(base, playing.get())));
  const vsxAnimationController& c = sprite->getAnimationController();
  EXPECT_STREQ(c.getAnimationName(), "Walk");
  EXPECT_STREQ(c.getLastAnimationName(), "Idle");
  EXPECT_TRUE(c.getAutoRestore());
  EXPECT_EQ(c.getCurrentImageMapFrame(), 3);
  EXPECT_FALSE(sprite->getAnimationEndNotified());
  EXPECT_EQ(save(sprite), concat(base, playing.get()));

  // A sprite saved while finished loads without an animation.
  vsxAnimatedSprite* idle = newSprite<vsxAnimatedSprite>();
  ASSERT_TRUE(load(idle, concat(base, finished.get())));
  EXPECT_FALSE(idle->getAnimationController().hasAnimation());
  EXPECT_EQ(save(idle), concat(base, finished.get()));

  // A clone plays the same animation from its start.
  sprite->getAnimationController().updateAnimation(0.5f);
  vsxSceneObject* clone = nullptr;
  ASSERT_TRUE(sprite->clone(clone, false));
  vsxAnimatedSprite* animatedClone = dynamic_cast<vsxAnimatedSprite*>(clone);
  ASSERT_NE(animatedClone, nullptr);
  EXPECT_STREQ(animatedClone->getAnimationController().getAnimationName(), "Walk");
  EXPECT_EQ(animatedClone->getAnimationController().getCurrentFrameIndex(), 0u);
}

// A scene file holding both sprite classes: read whole here, and kept as a seed of the scene-file fuzz target with
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='*SceneFilesWithStatic*'
TEST_F(vsxSpriteTest, SceneFilesWithStaticAndAnimatedSpritesReadWhole)
{
  Fields second;
  second.serial = 2;
  StreamBytes staticSprite, animatedSprite;
  staticSprite.bytes(objectStream(Fields())).tag("2DSS").u32(3).b(true).str("StripMap").u32(2);
  animatedSprite.bytes(objectStream(second)).tag("2DAS").u32(4).b(false);
  animatedSprite.tag("2DAC").u32(1).b(false).b(true).str("Idle").str("Walk");
  const Bytes file =
      sceneFile(SceneSettings(), {{"vsxStaticSprite", staticSprite.get()}, {"vsxAnimatedSprite", animatedSprite.get()}});
  vsxSceneGraph* scene = make<vsxSceneGraph>();
  vsxMemoryStream stream(file.data(), U32(file.size()));
  vsxLoadedObjects objects;
  ASSERT_TRUE(scene->loadStream(stream, scene, objects, false));
  EXPECT_EQ(stream.getPosition(), stream.getStreamSize());
  ASSERT_EQ(objects.size(), 2u);
  vsxStaticSprite* still = dynamic_cast<vsxStaticSprite*>(objects.at(0));
  vsxAnimatedSprite* moving = dynamic_cast<vsxAnimatedSprite*>(objects.at(1));
  ASSERT_TRUE(still && moving);
  EXPECT_EQ(still->getFrame(), 2);
  EXPECT_STREQ(moving->getAnimationController().getAnimationName(), "Walk");

  if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT")) {
    const std::filesystem::path folder = std::filesystem::path(out) / "sceneFile";
    std::filesystem::create_directories(folder);
    std::ofstream seed(folder / "static-animated-sprites-v3.scene", std::ios::binary | std::ios::trunc);
    seed.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
}

TEST_F(vsxSpriteTest, StaticSpriteImageMapsFramesAndSourceRectangles)
{
  vsxStaticSprite* sprite = newSprite<vsxStaticSprite>();
  ConsoleCapture capture;
  EXPECT_FALSE(sprite->setFrame(1));
  EXPECT_TRUE(capture.contains("Cannot set Frame without existing vsxImageMapDatablock Datablock!"));
  ASSERT_TRUE(sprite->setImageMap("StripMap", 3));
  for (S32 bad : {4, -1}) {
    EXPECT_FALSE(sprite->setImageMap("OddMap", bad)) << bad;
    EXPECT_FALSE(sprite->setFrame(bad)) << bad;
  }
  EXPECT_EQ(capture.count("Invalid Frame #4"), 2u);
  EXPECT_EQ(capture.count("Invalid Frame #-1"), 2u);
  EXPECT_FALSE(sprite->setImageMap("Walk", 0));
  EXPECT_TRUE(capture.contains("vsxImageMapDatablock Datablock is invalid! (Walk)"));
  EXPECT_STREQ(sprite->getImageMapName(), "StripMap");
  EXPECT_EQ(sprite->getFrame(), 3);

  // The odd map's single frame sits padded at (1, 1) on a 128 x 64 page: a source rectangle is measured from there,
  // not from the corner of the page (nor divided by the source's size).
  ASSERT_TRUE(sprite->setImageMap("OddMap", 0));
  const RectF rectangle(10, 20, 32.7f, 16);
  sprite->setSourceRect(&rectangle);
  ASSERT_TRUE(sprite->getUseSourceRect());
  EXPECT_EQ(sprite->getSourceRect(), RectI(10, 20, 32, 16));
  const F32* t = sprite->getTextureCoords();
  EXPECT_FLOAT_EQ(t[0], 11.0f / 128.0f);
  EXPECT_FLOAT_EQ(t[1], 21.0f / 64.0f);
  EXPECT_FLOAT_EQ(t[2], 43.0f / 128.0f);
  EXPECT_FLOAT_EQ(t[3], 37.0f / 64.0f);
  // Too small a rectangle switches the option off and zeroes it.
  const RectF tiny(0, 0, 0.0005f, 10);
  sprite->setSourceRect(&tiny);
  EXPECT_FALSE(sprite->getUseSourceRect());
  EXPECT_EQ(sprite->getSourceRect(), RectI(0, 0, 0, 0));

  // Script's view of the same rules.
  Con::evaluate(("$s = " + std::string(sprite->getIdString()) + ";").c_str());
  Con::evaluate("$s.setSpriteSourceRect(\"0 0 64\");");
  EXPECT_STREQ(Con::evaluate("return $s.getUseSourceRect();"), "NO");
  Con::evaluate("$s.setSpriteSourceRect(\"1 2 3 4\");");
  EXPECT_STREQ(Con::evaluate("return $s.getSpriteSourceRect();"), "1 2 3 4");
  Con::evaluate("$s.setUseSourceRect(yes);");
  EXPECT_STREQ(Con::evaluate("return $s.getUseSourceRect();"), "NO");
  Con::evaluate("$s.setUseSourceRect(\"YES\");");
  EXPECT_STREQ(Con::evaluate("return $s.getUseSourceRect();"), "YES");
  EXPECT_STREQ(Con::evaluate("return $s.getImageMap();"), "OddMap");
  vsxStaticSprite* empty = newSprite<vsxStaticSprite>();
  Con::evaluate(("$e = " + std::string(empty->getIdString()) + ";").c_str());
  EXPECT_STREQ(Con::evaluate("return $e.getImageMap();"), "");
}

// ---- drawing -----------------------------------------------------------------------------------------------------

class vsxSpriteDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    mOldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(mDir.path().c_str());
    TextureManager::create();
    std::unique_ptr<GBitmap> s(strip());
    mDir.writeFile("art/strip.png", BitmapTest::writeWith([&](Stream& out) { return s->writePNG(out); }));
    ResManager::create();
    registerBitmapResourceTypes(ResManager::get());
    ResManager::get()->addPath(mDir.path().c_str());
    Con::evaluate(kMaps);
    graph = make<vsxSceneGraph>("DrawScene");
    window = make<vsxSceneWindow>("DrawWindow");
    window->resize(Point2I(0, 0), Point2I(Width, Height));
    window->setSceneGraph(graph);
    // One world unit a pixel, world (0, 0) at the top left.
    window->setCurrentCameraPosition(F32(Width) / 2, F32(Height) / 2, F32(Width), F32(Height));
  }
  void TearDown() override
  {
    vsxQuadBatch::setSpriteBatching(true);
    if (mReason.empty()) {
      if (window && window->isProperlyAdded())
        window->deleteObject();
      if (graph && graph->isProperlyAdded())
        graph->deleteObject();
      vsxQuadBatch::flushAll(true);
      ResManager::destroy();
      TextureManager::destroy();
      Platform::setCurrentDirectory(mOldDirectory.c_str());
    }
    DrawTest::TearDown();
  }

  template <class T> T* addSprite(F32 x, F32 y)
  {
    T* sprite = make<T>();
    sprite->setPosition(vsxVector(x, y));
    sprite->setSize(vsxVector(64, 64));
    sprite->setBlending(false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    graph->addToScene(sprite, true);
    return sprite;
  }

  /// Draws the scene one quad at a time and batched, checks the two agree, and gives the frame.
  Frame draw()
  {
    Frame frames[2];
    for (U32 batched = 0; batched < 2; batched++) {
      vsxQuadBatch::setSpriteBatching(batched == 1);
      begin();
      dglSetClipRect(RectI(0, 0, Width, Height));
      window->onRender(Point2I(0, 0), RectI(0, 0, Width, Height));
      frames[batched] = readFrame();
    }
    EXPECT_TRUE(frames[0].rgba == frames[1].rgba) << "the batched and the immediate drawing differ";
    return frames[1];
  }

  /// The colours a sprite centred at (x, y) shows left and right of its centre.
  static void sides(const Frame& frame, S32 x, S32 y, ColorI& leftSide, ColorI& rightSide)
  {
    leftSide = frame.at(x - 16, y);
    rightSide = frame.at(x + 16, y);
  }

  TempDir mDir;
  std::string mOldDirectory;
  vsxSceneGraph* graph = nullptr;
  vsxSceneWindow* window = nullptr;
};

TEST_F(vsxSpriteDrawTest, SpritesShowTheirFrameMirroredByTheirFlips)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    S32 frame;
    bool flipX;
    bool flipY;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  std::vector<vsxStaticSprite*> sprites;
  for (U32 i = 0; i < 4; i++) {
    vsxStaticSprite* sprite = addSprite<vsxStaticSprite>(60.0f + 100.0f * F32(i), 60.0f);
    ASSERT_TRUE(sprite->setImageMap("StripMap", cases[i].frame));
    sprite->setFlip(cases[i].flipX, cases[i].flipY);
    sprite->updateSpatialConfig(true);
    sprites.push_back(sprite);
  }
  vsxStaticSprite* none = addSprite<vsxStaticSprite>(500, 60);
  vsxAnimatedSprite* walker = addSprite<vsxAnimatedSprite>(60, 200);
  ASSERT_TRUE(walker->playAnimation("Walk", false, -1, false));
  vsxAnimatedSprite* idle = addSprite<vsxAnimatedSprite>(160, 200);

  Frame frame = draw();
  for (U32 i = 0; i < 4; i++) {
    ColorI l, r;
    sides(frame, 60 + 100 * S32(i), 60, l, r);
    const ColorI wantLeft = cases[i].flipX ? right(U32(cases[i].frame)) : left(U32(cases[i].frame));
    const ColorI wantRight = cases[i].flipX ? left(U32(cases[i].frame)) : right(U32(cases[i].frame));
    EXPECT_TRUE(Frame::same(l, wantLeft)) << i;
    EXPECT_TRUE(Frame::same(r, wantRight)) << i;
  }
  // A vertical flip of a frame whose halves are left and right changes nothing visible; the sprite is there.
  EXPECT_EQ(frame.bounds(left(2)).extent.y, 64);
  // Without an image map or an animation nothing is drawn, and the render count still counts.
  EXPECT_TRUE(Frame::same(frame.at(500, 60), ColorI(0, 0, 0)));
  EXPECT_EQ(none->getRenderCount(), 2);
  EXPECT_TRUE(Frame::same(frame.at(160, 200), ColorI(0, 0, 0)));
  (void)idle;
  // The animated sprite shows the image-map frame of its frame-list entry: Walk starts on frame 3.
  ColorI l, r;
  sides(frame, 60, 200, l, r);
  EXPECT_TRUE(Frame::same(l, left(3)));
  EXPECT_TRUE(Frame::same(r, right(3)));
  walker->getAnimationController().setAnimationFrame(2);
  sprites[0]->setFrame(1);
  frame = draw();
  sides(frame, 60, 200, l, r);
  EXPECT_TRUE(Frame::same(l, left(1)));
  sides(frame, 60, 60, l, r);
  EXPECT_TRUE(Frame::same(r, right(1)));
}
