// The quad batch: what it writes, what it asks of GL, and what it draws into a real window.
#include "VSX/sprites/vsxQuadBatch.h"
#include "dgl/drawTestSupport.h"
#include "dgl/gBitmap.h"

#include <deque>

namespace {

const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);

/// The GL calls a flush makes, counted by a stand-in driver.
struct GLCalls
{
  S32 total = 0;
  std::vector<GLsizei> drawCounts;
  std::vector<GLuint> bound;
  S32 indexPointers = 0;
};
GLCalls gCalls;

void countEnable(GLenum) { ++gCalls.total; }
void countBlend(GLenum, GLenum) { ++gCalls.total; }
void countColor(GLfloat, GLfloat, GLfloat, GLfloat) { ++gCalls.total; }
void countPointer(GLint, GLenum, GLsizei, const void*) { ++gCalls.total; }
void countIndexPointer(GLenum, GLsizei, const void*) { ++gCalls.total, ++gCalls.indexPointers; }
void countBind(GLenum, GLuint name) { ++gCalls.total, gCalls.bound.push_back(name); }
void countTexEnv(GLenum, GLenum, GLint) { ++gCalls.total; }
void countDraw(GLenum mode, GLsizei count, GLenum type, const void*)
{
  ++gCalls.total;
  EXPECT_EQ(mode, GLenum(GL_TRIANGLES));
  EXPECT_EQ(type, GLenum(GL_UNSIGNED_SHORT));
  gCalls.drawCounts.push_back(count);
}

void recordGL()
{
  unloadGLFunctionTable();
  GLFunctionTable& t = gGLFunctionTable;
  t.glEnableActive = t.glDisableActive = t.glEnableClientStateActive = t.glDisableClientStateActive = &countEnable;
  t.glBlendFuncActive = &countBlend;
  t.glColor4fActive = &countColor;
  t.glVertexPointerActive = t.glTexCoordPointerActive = &countPointer;
  t.glIndexPointerActive = &countIndexPointer;
  t.glBindTextureActive = &countBind;
  t.glTexEnviActive = &countTexEnv;
  t.glDrawElementsActive = &countDraw;
  gCalls = GLCalls();
}

/// The corners of an axis-aligned quad, c0..c3 around it (top left, top right, bottom right, bottom left).
struct Corners
{
  F32 c[8];
  Corners(F32 x, F32 y, F32 w, F32 h) : c{x, y, x + w, y, x + w, y + h, x, y + h} {}
};
const F32 WholeTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};

GBitmap* solid(const ColorI& color)
{
  GBitmap* bitmap = new GBitmap(4, 4, false, GBitmap::RGBA);
  for (U32 y = 0; y < 4; ++y)
    for (U32 x = 0; x < 4; ++x) {
      U8* p = bitmap->getAddress(S32(x), S32(y));
      p[0] = color.red, p[1] = color.green, p[2] = color.blue, p[3] = 255;
    }
  return bitmap;
}

} // namespace

TEST(vsxQuadBatch, SharedIndicesMakeTwoTrianglesPerQuadOverTheMiddleEdge)
{
  vsxQuadBatch batch;
  const U16* indices = vsxQuadBatch::getIndices();
  const U16 first[12] = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7};
  for (U32 i = 0; i < 12; i++)
    EXPECT_EQ(indices[i], first[i]) << i;
  const U32 last = (vsxQuadBatch::MAX_INDEXED_QUADS - 1) * 6;
  EXPECT_EQ(indices[last + 5], U16(vsxQuadBatch::MAX_INDEXED_QUADS * 4 - 1));
}

class vsxQuadBatchGLTest : public SimTest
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
  TextureHandle& texture(const char* name, const ColorI& color)
  {
    mTextures.emplace_back(name, solid(color), false);
    return mTextures.back();
  }
  std::deque<TextureHandle> mTextures;
};

TEST_F(vsxQuadBatchGLTest, EmptyBatchesDrawNothingAndRunsFollowTheTexture)
{
  vsxQuadBatch batch;
  batch.flush(true);
  vsxQuadBatch::flushAll(true);
  EXPECT_EQ(gCalls.total, 0);

  // A quad without a texture is not taken.
  EXPECT_FALSE(batch.addQuad(Corners(0, 0, 1, 1).c, TextureHandle(), WholeTexture));
  EXPECT_EQ(batch.getQuadCount(), 0u);

  TextureHandle& red = texture("quadRed", Red);
  TextureHandle& green = texture("quadGreen", Green);
  ASSERT_TRUE(batch.addQuad(Corners(0, 0, 2, 2).c, red, WholeTexture));
  const F32 area[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  ASSERT_TRUE(batch.addQuad(Corners(10, 20, 2, 4).c, red, area));
  ASSERT_TRUE(batch.build());
  ASSERT_EQ(batch.getRuns().size(), 1u);
  EXPECT_EQ(batch.getRuns()[0].vertexCount, 8u);
  EXPECT_EQ(batch.getRuns()[0].triangleCount, 4u);
  // Vertices of a quad in the order c0, c3, c1, c2 with the area's corners.
  const F32 want[4][4] = {{10, 20, 0.25f, 0.5f}, {10, 24, 0.25f, 1.0f}, {12, 20, 0.75f, 0.5f}, {12, 24, 0.75f, 1.0f}};
  for (U32 v = 0; v < 4; v++)
    for (U32 k = 0; k < 4; k++)
      EXPECT_EQ(batch.getVertex(4 + v)[k], want[v][k]) << v << "," << k;

  // A quad of another texture starts a run of its own instead of being drawn with the first quad's texture.
  ASSERT_TRUE(batch.addQuad(Corners(0, 0, 1, 1).c, green, WholeTexture));
  ASSERT_TRUE(batch.addQuad(Corners(0, 0, 1, 1).c, red, WholeTexture));
  batch.flush(false);
  EXPECT_EQ(gCalls.drawCounts, (std::vector<GLsizei>{12, 6, 6}));
  EXPECT_EQ(gCalls.bound.size(), 3u);
  ASSERT_EQ(batch.getRuns().size(), 3u);
  EXPECT_EQ(batch.getRuns()[0].texture.getObject(), red.getObject());
  EXPECT_EQ(batch.getRuns()[1].texture.getObject(), green.getObject());
  EXPECT_EQ(batch.getRuns()[2].texture.getObject(), red.getObject());
  EXPECT_EQ(gCalls.indexPointers, 0);
  EXPECT_EQ(batch.getQuadCount(), 4u);

  // Flushing every batch with clear empties them.
  vsxQuadBatch other;
  ASSERT_TRUE(other.addQuad(Corners(0, 0, 1, 1).c, green, WholeTexture));
  vsxQuadBatch::flushAll(true);
  EXPECT_EQ(batch.getQuadCount(), 0u);
  EXPECT_EQ(other.getQuadCount(), 0u);
  gCalls = GLCalls();
  vsxQuadBatch::flushAll(true);
  EXPECT_EQ(gCalls.total, 0);
}

TEST_F(vsxQuadBatchGLTest, LongRunsAreDrawnInPiecesTheIndicesCoverAndAFullBatchDrawsFirst)
{
  vsxQuadBatch batch;
  TextureHandle& red = texture("quadRed", Red);
  for (U32 i = 0; i < 500; i++)
    ASSERT_TRUE(batch.addQuad(Corners(F32(i), 0, 1, 1).c, red, WholeTexture));
  batch.flush(true);
  const GLsizei piece = GLsizei(vsxQuadBatch::MAX_INDEXED_QUADS * 6);
  EXPECT_EQ(gCalls.drawCounts, (std::vector<GLsizei>{piece, piece, GLsizei((500 - 2 * 228) * 6)}));

  gCalls = GLCalls();
  for (U32 i = 0; i < vsxQuadBatch::MAX_QUADS + 1; i++)
    ASSERT_TRUE(batch.addQuad(Corners(F32(i), 0, 1, 1).c, red, WholeTexture));
  // The 1024th quad found the batch full: the 1023 before it were drawn, and it waits alone.
  EXPECT_EQ(batch.getQuadCount(), 1u);
  GLsizei drawn = 0;
  for (GLsizei count : gCalls.drawCounts)
    drawn += count;
  EXPECT_EQ(drawn, GLsizei(vsxQuadBatch::MAX_QUADS * 6));
}

class vsxQuadBatchDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
  }
  void TearDown() override
  {
    mTextures.clear();
    TextureManager::destroy();
    DrawTest::TearDown();
  }
  std::deque<TextureHandle> mTextures;
};

TEST_F(vsxQuadBatchDrawTest, QuadsAppearWithTheirOwnTextures)
{
  GLTEST_NEED(mReason);
  mTextures.emplace_back("drawRed", solid(Red), false);
  mTextures.emplace_back("drawGreen", solid(Green), false);
  vsxQuadBatch batch;
  begin();
  // Screen pixels as world units; 300 quads of red across the top, then a green one and a red one below.
  for (U32 i = 0; i < 300; i++)
    batch.addQuad(Corners(F32(i * 2), 10, 2, 10).c, mTextures[0], WholeTexture);
  batch.addQuad(Corners(100, 100, 20, 20).c, mTextures[1], WholeTexture);
  batch.addQuad(Corners(200, 100, 20, 20).c, mTextures[0], WholeTexture);
  batch.flush(true);
  const Frame frame = readFrame();
  EXPECT_EQ(frame.bounds(Green), RectI(100, 100, 20, 20));
  EXPECT_EQ(frame.count(Red), 600u * 10u + 400u);
  EXPECT_TRUE(Frame::same(frame.at(599, 19), Red));
}
