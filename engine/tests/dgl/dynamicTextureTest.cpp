// Dynamic textures (reused while the copied rectangle fits, made again after a display-device change) and vector
// fields (grid geometry, mirroring, the size limit of their strips), and a frame copied and drawn back through a
// mirrored field, read back under SDL's offscreen driver.
#include "drawTestSupport.h"
#include "textureTestSupport.h"

#include "dgl/dynamicTexture.h"

class DynamicTextureTest : public TextureTestBase
{
};

TEST_F(DynamicTextureTest, TheTextureIsReusedWhileTheRectangleFits)
{
  DynamicTexture texture;
  EXPECT_TRUE(texture.getTextureHandle().isNull());
  texture.update(RectI(0, 0, 640, 480));
  TextureHandle first = texture.getTextureHandle();
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(texture.isUpdatePending());
  EXPECT_EQ(first.getWidth(), 640u);
  EXPECT_EQ(texture.getCopyExtent(), Point2I(640, 480));

  struct Step
  {
    RectI rect;
    bool sameTexture;
    Point2I bitmapSize;
  } steps[] = {
    {RectI(0, 0, 320, 240), true, {320, 240}},  // smaller: same texture, smaller bitmap size
    {RectI(10, 20, 320, 240), true, {320, 240}}, // only moved
    {RectI(0, 0, 640, 480), true, {640, 480}},
    {RectI(0, 0, 800, 600), false, {800, 600}}, // larger: a new texture
    {RectI(0, 0, 0, 600), true, {800, 600}},    // empty: ignored
    {RectI(0, 0, 100000, 10), true, {800, 600}}, // beyond any bitmap: ignored
  };
  TextureObject* current = first.getObject();
  for (const Step& step : steps)
  {
    texture.update(step.rect);
    TextureHandle handle = texture.getTextureHandle();
    EXPECT_EQ(handle.getObject() == current, step.sameTexture) << step.rect.extent.x;
    EXPECT_EQ(Point2I(S32(handle.getWidth()), S32(handle.getHeight())), step.bitmapSize) << step.rect.extent.x;
    current = handle.getObject();
  }
  EXPECT_EQ(texture.getTextureSize(), Point2I(800, 600));
}

TEST_F(DynamicTextureTest, TheTextureComesBackAfterADeviceChangeAndFollowersFollow)
{
  DynamicTexture texture;
  DynamicTexture* follower = new DynamicTexture;
  texture.setFollower(follower);
  texture.update(RectI(0, 0, 64, 32));
  EXPECT_EQ(follower->getCopyExtent(), Point2I(64, 32));
  texture.update(RectI(0, 0, 32, 16));

  TextureManager::makeZombie();
  EXPECT_TRUE(texture.getTextureHandle().isNull());
  TextureManager::resurrect();
  TextureHandle handle = texture.getTextureHandle();
  ASSERT_FALSE(handle.isNull());
  // At its last size, still showing the copied part.
  EXPECT_EQ(texture.getTextureSize(), Point2I(64, 32));
  EXPECT_EQ(handle.getWidth(), 32u);
  EXPECT_FALSE(follower->getTextureHandle().isNull());
}

TEST(VectorField, PointsSpanTheExtent)
{
  VectorField field(Point2I(16, 12), 640.0f, 480.0f);
  EXPECT_EQ(field.getVertexPoint(15, 11), Point2F(640.0f, 480.0f));
  EXPECT_NEAR(field.getVertexPoint(1, 1).x, 42.67f, 0.01f);
  EXPECT_NEAR(field.getVertexPoint(1, 1).y, 43.64f, 0.01f);
  EXPECT_EQ(field.getTexturePoint(7, 3), field.getVertexPoint(7, 3));
  const std::vector<U16> firstIndices(field.getStripIndices().begin(), field.getStripIndices().begin() + 6);
  EXPECT_EQ(firstIndices, (std::vector<U16>{0, 16, 1, 17, 2, 18}));
  EXPECT_EQ(field.getStripIndices().size(), 32u);

  // The function moves texture points only.
  field.initVectorField(1.0f, 1.0f, VectorField::FlipNone,
                        [](S32, S32, const VectorField*, F32, F32, Point2F* point) { point->x += 0.01f; });
  EXPECT_FLOAT_EQ(field.getTexturePoint(0, 0).x, 0.01f);
  EXPECT_FLOAT_EQ(field.getVertexPoint(0, 0).x, 0.0f);

  // Mirroring: column 0 takes the x of the last column, row 0 the y of the last row.
  field.initVectorField(640.0f, 480.0f, VectorField::FlipHorizontal);
  for (S32 j = 0; j < 12; j++)
  {
    EXPECT_FLOAT_EQ(field.getTexturePoint(0, j).x, 640.0f);
    EXPECT_FLOAT_EQ(field.getTexturePoint(0, j).y, field.getVertexPoint(0, j).y);
  }
  field.initVectorField(640.0f, 480.0f, VectorField::FlipVertical);
  EXPECT_FLOAT_EQ(field.getTexturePoint(3, 0).y, 480.0f);
  EXPECT_FLOAT_EQ(field.getTexturePoint(3, 0).x, field.getVertexPoint(3, 0).x);
}

TEST(VectorField, SizesAreBounded)
{
  // Fewer than two points a side become two.
  VectorField small(Point2I(0, -5));
  EXPECT_EQ(small.getResolution(), Point2I(2, 2));
  // Strip indices are 16 bits: a field of more than 65536 points is refused and draws nothing.
  ConsoleCapture capture;
  VectorField large(Point2I(257, 256));
  EXPECT_TRUE(large.isEmpty());
  EXPECT_TRUE(capture.contains("VectorField"));
  VectorField largest(Point2I(256, 256));
  EXPECT_FALSE(largest.isEmpty());
  EXPECT_EQ(largest.getStripIndices().back(), U16(511));
}

class DynamicTextureDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
  }
  void TearDown() override
  {
    TextureManager::destroy();
    DrawTest::TearDown();
  }
};

TEST_F(DynamicTextureDrawTest, AFrameIsCopiedAndDrawnBackThroughAMirroredField)
{
  GLTEST_NEED(mReason);
  const ColorI red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
  begin(ColorI(0, 0, 0));
  dglDrawRectFill(RectI(0, 0, Width / 2, Height), red);
  dglDrawRectFill(RectI(Width / 2, 0, Width / 2, Height / 2), blue);
  dglDrawRectFill(RectI(Width / 2, Height / 2, Width / 2, Height / 2), green);

  DynamicTexture texture;
  texture.update(RectI(0, 0, Width, Height));
  texture.copyScreen();
  TextureHandle handle = texture.getTextureHandle();
  ASSERT_NE(handle.getGLName(), 0u);

  begin(ColorI(0, 0, 0));
  const F32 u = F32(Width) / F32(handle.getTextureWidth());
  const F32 v = F32(Height) / F32(handle.getTextureHeight());
  VectorField field(Point2I(16, 12), u, v, VectorField::FlipHorizontal);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, handle.getGLName());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  field.renderField(true);
  glDisable(GL_TEXTURE_2D);

  // Left and right swapped; top and bottom kept.
  const Frame frame = readFrame();
  EXPECT_TRUE(Frame::same(frame.at(Width / 4, Height / 4), blue));
  EXPECT_TRUE(Frame::same(frame.at(Width / 4, 3 * Height / 4), green));
  EXPECT_TRUE(Frame::same(frame.at(3 * Width / 4, Height / 4), red));
  EXPECT_TRUE(Frame::same(frame.at(3 * Width / 4, 3 * Height / 4), red));
  EXPECT_EQ(frame.bounds(red), RectI(Width / 2, 0, Width / 2, Height));
}
