// Sprites drawn through the batch: the GL state cache skips only what is set already, runs split wherever the
// texture or the drawing state changes, and a scene drawn batched gives exactly the pixels of the same scene drawn
// one immediate-mode quad at a time, with objects that draw directly keeping their place in the order.
#include "VSX/sprites/vsxQuadBatch.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "VSX/sprites/vsxSpriteDraw.h"
#include "VSX/sprites/vsxSpriteProgram.h"
#include "dgl/dglStateCache.h"
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"
#include "dgl/gBitmap.h"

#include <deque>

namespace {

// ---- a stand-in driver that records the calls ------------------------------------------------------------------

std::vector<std::string> gLog;

void logEnable(GLenum cap) { gLog.push_back("enable " + std::to_string(cap)); }
void logDisable(GLenum cap) { gLog.push_back("disable " + std::to_string(cap)); }
void logBind(GLenum, GLuint name) { gLog.push_back("bind " + std::to_string(name)); }
void logBlend(GLenum s, GLenum d) { gLog.push_back("blend " + std::to_string(s) + " " + std::to_string(d)); }
void logColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
  gLog.push_back("color " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
                 std::to_string(a));
}
void logTexEnv(GLenum, GLenum, GLint mode) { gLog.push_back("texenv " + std::to_string(mode)); }
void ignoreClientState(GLenum) {}
void ignorePointer(GLint, GLenum, GLsizei, const void*) {}
void logDraw(GLenum, GLsizei count, GLenum, const void*) { gLog.push_back("draw " + std::to_string(count)); }

void recordGL()
{
  unloadGLFunctionTable();
  GLFunctionTable& t = gGLFunctionTable;
  t.glEnableActive = &logEnable;
  t.glDisableActive = &logDisable;
  t.glEnableClientStateActive = t.glDisableClientStateActive = &ignoreClientState;
  t.glBindTextureActive = &logBind;
  t.glBlendFuncActive = &logBlend;
  t.glColor4fActive = &logColor;
  t.glTexEnviActive = &logTexEnv;
  t.glVertexPointerActive = t.glTexCoordPointerActive = &ignorePointer;
  t.glDrawElementsActive = &logDraw;
  gLog.clear();
}

std::string str(GLenum value) { return std::to_string(value); }

GBitmap* solid(const ColorI& color)
{
  GBitmap* bitmap = new GBitmap(4, 4, false, GBitmap::RGBA);
  for (U32 y = 0; y < 4; ++y)
    for (U32 x = 0; x < 4; ++x) {
      U8* p = bitmap->getAddress(S32(x), S32(y));
      p[0] = color.red, p[1] = color.green, p[2] = color.blue, p[3] = color.alpha;
    }
  return bitmap;
}

/// A 32 x 32 texture with a colour gradient, a border and partly transparent corners: any misplaced texel,
/// flipped axis or wrong blend shows.
GBitmap* patterned()
{
  GBitmap* bitmap = new GBitmap(32, 32, false, GBitmap::RGBA);
  for (U32 y = 0; y < 32; ++y)
    for (U32 x = 0; x < 32; ++x) {
      U8* p = bitmap->getAddress(S32(x), S32(y));
      const bool border = x == 0 || y == 0 || x == 31 || y == 31;
      p[0] = border ? 255 : U8(x * 8);
      p[1] = border ? 255 : U8(y * 8);
      p[2] = U8((x ^ y) * 8);
      p[3] = (x < 8 && y < 8) ? 96 : 255;
    }
  return bitmap;
}

const F32 WholeTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const F32 Corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};

} // namespace

// ---- the state cache -------------------------------------------------------------------------------------------

class DGLStateCacheTest : public ::testing::Test
{
protected:
  void SetUp() override { recordGL(); }
  void TearDown() override { unloadGLFunctionTable(); }
};

TEST_F(DGLStateCacheTest, SendsOnlyChangesAndEverythingAgainAfterAReset)
{
  DGLStateCache cache;
  cache.setTexture2D(true);
  cache.setTexture2D(true);
  cache.bindTexture2D(7);
  cache.bindTexture2D(7);
  cache.bindTexture2D(8);
  cache.setBlend(false);
  cache.setBlend(true);
  cache.setBlendFunc(GL_SRC_ALPHA, GL_ONE);
  cache.setBlendFunc(GL_SRC_ALPHA, GL_ONE);
  cache.setBlendFunc(GL_ONE, GL_ONE);
  cache.setTexEnvMode(GL_MODULATE);
  cache.setTexEnvMode(GL_MODULATE);
  cache.setColor(1, 0.5f, 0, 1);
  cache.setColor(1, 0.5f, 0, 1);
  // -0 equals 0 as a float but is another value: sent.
  cache.setColor(1, 0.5f, -0.0f, 1);
  const std::vector<std::string> want = {
      "enable " + str(GL_TEXTURE_2D),
      "bind 7",
      "bind 8",
      "disable " + str(GL_BLEND),
      "enable " + str(GL_BLEND),
      "blend " + str(GL_SRC_ALPHA) + " " + str(GL_ONE),
      "blend " + str(GL_ONE) + " " + str(GL_ONE),
      "texenv " + str(GL_MODULATE),
      "color 1.000000 0.500000 0.000000 1.000000",
      "color 1.000000 0.500000 -0.000000 1.000000",
  };
  EXPECT_EQ(gLog, want);
  EXPECT_EQ(cache.getCallsMade(), 10u);
  EXPECT_EQ(cache.getCallsSkipped(), 5u);

  // After a reset nothing is assumed, not even what the cache set last: somebody else may have changed it.
  gLog.clear();
  cache.reset();
  cache.setTexture2D(true);
  cache.bindTexture2D(8);
  cache.setBlendFunc(GL_ONE, GL_ONE);
  EXPECT_EQ(gLog, (std::vector<std::string>{"enable " + str(GL_TEXTURE_2D), "bind 8",
                                            "blend " + str(GL_ONE) + " " + str(GL_ONE)}));
}

// ---- runs by state ---------------------------------------------------------------------------------------------

class vsxQuadBatchStateTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    TextureManager::create();
    recordGL();
  }
  void TearDown() override
  {
    mTextures.clear();
    TextureManager::destroy();
    unloadGLFunctionTable();
    SimTest::TearDown();
  }
  std::deque<TextureHandle> mTextures;
};

TEST_F(vsxQuadBatchStateTest, RunsSplitWhereTheStateChangesAndOnlyChangedStateIsSent)
{
  mTextures.emplace_back("stateRed", solid(ColorI(255, 0, 0, 255)), false);
  const TextureHandle& red = mTextures.back();
  vsxQuadBatch batch;
  vsxQuadBatch::State plain;
  plain.blend = false;
  vsxQuadBatch::State plainOtherFactors = plain;
  plainOtherFactors.sourceFactor = GL_ONE;
  vsxQuadBatch::State additive;
  additive.sourceFactor = GL_ONE;
  additive.destinationFactor = GL_ONE;
  vsxQuadBatch::State tinted = additive;
  tinted.color[1] = 0.5f;

  EXPECT_TRUE(plain == plainOtherFactors) << "the factors of an unblended state do not matter";
  EXPECT_FALSE(additive == tinted);

  ASSERT_TRUE(batch.addQuad(Corners, red, WholeTexture, plain));
  ASSERT_TRUE(batch.addQuad(Corners, red, WholeTexture, plainOtherFactors));
  ASSERT_TRUE(batch.addQuad(Corners, red, WholeTexture, additive));
  ASSERT_TRUE(batch.addQuad(Corners, red, WholeTexture, tinted));
  ASSERT_TRUE(batch.addQuad(Corners, red, WholeTexture, tinted));
  ASSERT_TRUE(batch.addQuad(Corners, red, WholeTexture, additive));
  EXPECT_TRUE(vsxQuadBatch::anyPending());
  batch.flush(true);
  EXPECT_FALSE(vsxQuadBatch::anyPending());

  const std::string bind = "bind " + std::to_string(red.getGLName());
  const std::vector<std::string> want = {
      "enable " + str(GL_TEXTURE_2D),
      // Run 1: two unblended quads in white, which the texture replaces (the same pixels as modulating).
      "disable " + str(GL_BLEND), "color 1.000000 1.000000 1.000000 1.000000", bind, "texenv " + str(GL_REPLACE),
      "draw 12",
      // Run 2: blending on, same colour, texture and environment.
      "enable " + str(GL_BLEND), "blend " + str(GL_ONE) + " " + str(GL_ONE), "draw 6",
      // Run 3: only the colour differs, and a colour that is not white modulates.
      "color 1.000000 0.500000 1.000000 1.000000", "texenv " + str(GL_MODULATE), "draw 12",
      // Run 4: white again.
      "color 1.000000 1.000000 1.000000 1.000000", "texenv " + str(GL_REPLACE), "draw 6",
      // The flush leaves modulation as whatever draws next expects, and texturing and blending off, as the scene
      // graph expects.
      "texenv " + str(GL_MODULATE), "disable " + str(GL_TEXTURE_2D), "disable " + str(GL_BLEND)};
  EXPECT_EQ(gLog, want);
}

// ---- pixels: batched and immediate drawing agree -----------------------------------------------------------------

namespace {

std::deque<TextureHandle>* gSpriteTextures = nullptr;

/// A scene object drawn like a sprite: one texture over its world quad, through the sprite drawing.
class TestSprite : public vsxSceneObject
{
public:
  U32 texture = 0;
  F32 area[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override
  {
    vsxDrawSpriteQuad(*this, (*gSpriteTextures)[texture], area);
    vsxFlushSpritesBeforeOverlays(*this);
    vsxSceneObject::renderObject(viewPort, viewIntersection);
  }
  bool getRendersIntoQuadBatch() const override { return vsxQuadBatch::getSpriteBatching(); }
};

/// A scene object that draws directly: a flat box over its world box.
class DirectBox : public vsxSceneObject
{
public:
  void renderObject(const RectF&, const RectF&) override
  {
    const RectF box = getWorldClipRectangle();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4ub(0, 0, 255, 255);
    glBegin(GL_QUADS);
    glVertex2f(box.point.x, box.point.y);
    glVertex2f(box.point.x + box.extent.x, box.point.y);
    glVertex2f(box.point.x + box.extent.x, box.point.y + box.extent.y);
    glVertex2f(box.point.x, box.point.y + box.extent.y);
    glEnd();
  }
};

} // namespace

class vsxSpriteBatchDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    TextureManager::create();
    gSpriteTextures = &mTextures;
    mTextures.emplace_back("spritePattern", patterned(), false);
    mTextures.emplace_back("spriteHalfGreen", solid(ColorI(0, 255, 0, 128)), false);
    graph = make<vsxSceneGraph>("SpriteScene");
    window = make<vsxSceneWindow>("SpriteWindow");
    window->resize(Point2I(0, 0), Point2I(Width, Height));
    window->setSceneGraph(graph);
    // One world unit a pixel, world (0, 0) at the window's centre.
    window->setCurrentCameraPosition(0, 0, F32(Width), F32(Height));
  }
  void TearDown() override
  {
    vsxQuadBatch::setSpriteBatching(true);
    vsxSpriteProgram::setEnabled(true);
    if (window && window->isProperlyAdded())
      window->deleteObject();
    if (graph && graph->isProperlyAdded())
      graph->deleteObject();
    vsxQuadBatch::flushAll(true);
    mTextures.clear();
    gSpriteTextures = nullptr;
    if (mReason.empty())
      TextureManager::destroy();
    DrawTest::TearDown();
  }

  TestSprite* addSprite(F32 x, F32 y, F32 size, U32 texture, U32 layer = 0)
  {
    TestSprite* sprite = make<TestSprite>();
    sprite->texture = texture;
    sprite->setPosition(vsxVector(x, y));
    sprite->setSize(vsxVector(size, size));
    sprite->setLayer(layer);
    graph->addToScene(sprite, true);
    return sprite;
  }

  Frame draw()
  {
    begin(ColorI(40, 40, 40));
    dglSetClipRect(RectI(0, 0, Width, Height));
    window->onRender(Point2I(0, 0), RectI(0, 0, Width, Height));
    return readFrame();
  }

  /// The scene drawn one quad at a time and batched: the batched frame, after checking the two are the same.
  Frame drawBothWays()
  {
    vsxQuadBatch::setSpriteBatching(false);
    const Frame immediate = draw();
    vsxQuadBatch::setSpriteBatching(true);
    const Frame batched = draw();
    EXPECT_EQ(batched.rgba.size(), immediate.rgba.size());
    U32 differing = 0;
    for (size_t i = 0; i + 2 < batched.rgba.size() && i + 2 < immediate.rgba.size(); i += 4)
      differing += (batched.rgba[i] != immediate.rgba[i] || batched.rgba[i + 1] != immediate.rgba[i + 1] ||
                    batched.rgba[i + 2] != immediate.rgba[i + 2])
                       ? 1
                       : 0;
    EXPECT_EQ(differing, 0u) << "pixels that differ between the batched and the immediate drawing";
    return batched;
  }

  std::deque<TextureHandle> mTextures;
  vsxSceneGraph* graph = nullptr;
  vsxSceneWindow* window = nullptr;
};

TEST_F(vsxSpriteBatchDrawTest, BatchedAndImmediateSpritesGiveTheSamePixels)
{
  GLTEST_NEED(mReason);
  // A row of overlapping sprites in every flip, rotated ones, blended ones in other factors and colours, a
  // sprite that shows only part of its texture, and sprites on two layers.
  const bool flips[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (U32 i = 0; i < 4; i++) {
    TestSprite* sprite = addSprite(-240.0f + 50.0f * F32(i), -150.0f, 64.0f, 0);
    sprite->setFlip(flips[i][0], flips[i][1]);
    sprite->updateSpatialConfig(true);
  }
  for (U32 i = 0; i < 6; i++) {
    TestSprite* sprite = addSprite(-200.0f + 70.0f * F32(i), -40.0f, 48.0f, i % 2);
    sprite->setRotation(15.0f * F32(i) + 7.5f);
    sprite->updateSpatialConfig(true);
    sprite->setBlending(true, GL_SRC_ALPHA, i < 3 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    sprite->setBlendColor(ColorF(1.0f, 0.25f * F32(i % 4) + 0.25f, 1.0f, 0.8f));
  }
  TestSprite* part = addSprite(150.0f, 100.0f, 100.0f, 0);
  part->area[0] = 0.25f, part->area[1] = 0.5f, part->area[2] = 0.75f, part->area[3] = 1.0f;
  TestSprite* unblended = addSprite(-150.0f, 120.0f, 60.0f, 0, 2);
  unblended->setBlending(false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (U32 i = 0; i < 40; i++)
    addSprite(-300.0f + 15.0f * F32(i), 200.0f, 32.0f, 0, 1);

  const Frame frame = drawBothWays();
  // Something was drawn at all.
  EXPECT_LT(frame.count(ColorI(40, 40, 40)), U32(Width * Height - 20000)) << frame.count(ColorI(255, 255, 255));
}

TEST_F(vsxSpriteBatchDrawTest, ObjectsThatDrawDirectlyAndDebugOverlaysKeepTheirPlaceInTheOrder)
{
  GLTEST_NEED(mReason);
  // Same layer, in order of addition: sprite, box over it, sprite over the box.
  addSprite(0, 0, 100, 0);
  DirectBox* box = make<DirectBox>();
  box->setPosition(vsxVector(0, 0));
  box->setSize(vsxVector(40, 40));
  graph->addToScene(box, true);
  TestSprite* top = addSprite(0, 0, 10, 0);
  top->setBlending(false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Frame frame = drawBothWays();
  const ColorI Blue(0, 0, 255);
  EXPECT_EQ(frame.bounds(Blue), RectI(Width / 2 - 20, Height / 2 - 20, 40, 40));
  EXPECT_FALSE(Frame::same(frame.at(Width / 2, Height / 2), Blue)) << "the last sprite lies over the box";
  EXPECT_GT(frame.count(Blue), 1000u);

  // A debug overlay (the world quad outline) draws over its own sprite, as it does without the batch.
  top->setDebugOn(1u << 1);
  frame = drawBothWays();
  EXPECT_GT(frame.count(ColorI(0, 255, 255)), 20u);
}

TEST_F(vsxSpriteBatchDrawTest, SpritesInWhiteGiveTheSamePixelsThroughTheProgramAsThroughFixedFunction)
{
  GLTEST_NEED(mReason);
  // Where the context has GLSL (llvmpipe has), runs in white draw through the sampling program; the comparison
  // below would otherwise compare fixed function with itself.
  ASSERT_TRUE(vsxSpriteProgram::isAvailable());
  // Sprites at every quarter-pixel offset and a few odd ones, at the texture's own size, scaled up and down,
  // rotated and flipped, blended and not, over both filters: nearest picks the texel at the same sample points,
  // bilinear weighs the same texels alike.
  mTextures.emplace_back("spriteAlphaOnly", new GBitmap(8, 8, false, GBitmap::Alpha), false);
  for (U32 y = 0; y < 8; y++)
    for (U32 x = 0; x < 8; x++)
      *mTextures.back().getBitmap()->getAddress(S32(x), S32(y)) = U8(x * 32 + y);
  mTextures.back().refresh();
  const F32 offsets[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.125f, 0.3333f, 0.9f};
  const F32 sizes[] = {32.0f, 45.5f, 17.0f};
  U32 n = 0;
  for (F32 size : sizes)
    for (F32 ox : offsets)
      for (F32 oy : offsets) {
        const F32 x = -300.0f + F32(n % 12) * 50.0f + ox, y = -220.0f + F32(n / 12) * 46.0f + oy;
        TestSprite* sprite = addSprite(x, y, size, n % 7 == 3 ? 2u : 0u, n % 5);
        if (n % 4 == 1)
          sprite->setRotation(F32(n) * 13.0f);
        sprite->setFlip(n % 3 == 1, n % 6 == 2);
        sprite->updateSpatialConfig(true);
        sprite->setBlending(n % 8 != 5, GL_SRC_ALPHA, n % 9 == 4 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        n++;
      }
  // One tinted sprite among them: its run modulates through fixed function between runs through the program.
  addSprite(0.5f, 0.25f, 40.0f, 0, 1)->setBlendColor(ColorF(1.0f, 0.5f, 0.25f, 0.75f));

  for (const bool nearest : {true, false}) {
    for (TextureHandle& texture : mTextures)
      nearest ? texture.setFilterNearest() : texture.setFilterLinear();
    vsxSpriteProgram::setEnabled(false);
    const Frame fixed = draw();
    vsxSpriteProgram::setEnabled(true);
    const Frame programmed = draw();
    ASSERT_EQ(programmed.rgba.size(), fixed.rgba.size());
    U32 differing = 0;
    for (size_t i = 0; i < fixed.rgba.size(); i++)
      differing += programmed.rgba[i] != fixed.rgba[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << (nearest ? "nearest" : "bilinear") << ": bytes that differ with the program";
    EXPECT_LT(fixed.count(ColorI(40, 40, 40)), U32(Width * Height - 40000)) << "sprites were drawn";

    // A user clip plane (slanted, through the middle of the window) cuts the sprites drawn through the program
    // where it cuts them through fixed function. Pixels the plane's edge passes through may round either way (the
    // program hands the GL its own eye-space vertex to test): a few along the edge, against the thousands a
    // program that ignored the plane would leave standing.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLdouble plane[4] = {1.0, 0.4, 0.0, 3.5};
    glClipPlane(GL_CLIP_PLANE0, plane);
    glPopMatrix();
    glEnable(GL_CLIP_PLANE0);
    vsxSpriteProgram::setEnabled(false);
    const Frame clippedFixed = draw();
    vsxSpriteProgram::setEnabled(true);
    const Frame clippedProgrammed = draw();
    glDisable(GL_CLIP_PLANE0);
    ASSERT_EQ(clippedFixed.rgba.size(), fixed.rgba.size());
    ASSERT_EQ(clippedProgrammed.rgba.size(), fixed.rgba.size());
    U32 cut = 0;
    differing = 0;
    for (size_t i = 0; i < fixed.rgba.size(); i++) {
      cut += clippedFixed.rgba[i] != fixed.rgba[i] ? 1 : 0;
      differing += clippedProgrammed.rgba[i] != clippedFixed.rgba[i] ? 1 : 0;
    }
    EXPECT_GT(cut, 5000u) << "bytes the plane changed";
    EXPECT_LT(differing, 100u) << (nearest ? "nearest" : "bilinear") << ": bytes that differ when clipped";
  }
}
