// Texture uploads on a real GL driver (SDL's offscreen driver in the test runs): what GL holds after an upload is
// read back level by level; padding, formats, palettes, mip reductions, filters, refresh, and the zombie state and
// resurrection around a display-device change.
#include "textureTestSupport.h"

#include "dgl/gChunkedTexManager.h"
#include "dgl/gPalette.h"
#include "game/game.h"
#include "platform/glTestSupport.h"
#include "platform/video.h"
#include "platformSDL/sdlOpenGLDevice.h"

namespace {

// Adds a display device to the base fixture. SetUp installs the device without opening a context,
// and each test calls startDevice when it wants one, so a test can register textures first and
// watch them wait. Where GL is not available SetUp leaves the cause in mReason, and a test has to
// pass GLTEST_NEED before it touches GL.
class TextureUpload : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    mReason = GLTest::startVideo();
    if (!mReason.empty())
      return;
    // Blanks the stored vendor, renderer and device names, so that video start-up does not depend
    // on choices left in the console by something earlier.
    for (const char* name : {"$pref::Video::profiledVendor", "$pref::Video::profiledRenderer",
                             "$pref::Video::defaultsVendor", "$pref::Video::defaultsRenderer",
                             "$pref::Video::displayDevice"})
      Con::setVariable(name, "");
    Con::setBoolVariable("$pref::Video::fullScreen", false);
    Con::setBoolVariable("$pref::Video::allowOpenGL", true);
    Con::setBoolVariable("$pref::Video::safeModeOn", false);
    Con::setBoolVariable("$DisableSystemProfiling", true);
    // These tests have no canvas, so a script call to this function has nothing to do.
    Con::evaluate("function resetCanvas() {}");
    Video::init();
    // Can fail on a machine where GL itself loaded. The cause goes to mReason and the test is left
    // to GLTEST_NEED; TearDown runs either way and copes with a set-up that ended early.
    DisplayDevice* device = OpenGLDevice::create();
    if (!device) {
      mReason = "no OpenGL display device detected";
      return;
    }
    Video::installDevice(device);
  }
  void TearDown() override
  {
    // Has to come before Video::destroy, while the context in which the textures live still
    // exists. A test that did not start the device has no context and skips it.
    if (PlatformState::get().glContext)
      TextureManager::preDestroy();
    Video::destroy();
    if (SDL_Window* window = static_cast<SDL_Window*>(PlatformState::get().appWindow)) {
      SDL_DestroyWindow(window);
      // The platform state would otherwise keep the address of a destroyed window for the next
      // test to find.
      PlatformState::get().appWindow = nullptr;
    }
    // Follows the last work that needs GL. The base class comes last of all, as it destroys the
    // texture manager.
    unloadGLFunctionTable();
    TextureTestBase::TearDown();
  }
  // Opens the device at the size that drawAndRead uses for its viewport. A second call within a
  // test goes through a new context.
  bool startDevice() { return Video::setDevice("OpenGL", 640, 480, 32, false); }

  /// One level of a texture as GL holds it, read back as RGBA bytes.
  struct Level
  {
    GLint width = 0, height = 0;
    std::vector<U8> rgba;
    /// The texel as four bytes; empty outside the level.
    std::vector<U8> texel(GLint x, GLint y) const
    {
      // Turns a wrong size into a failed comparison instead of a read past the buffer. Two texels
      // outside the level are both empty and compare equal, so tests that compare one texel with
      // another check the level's size first.
      if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
      // Rows follow each other without gaps, four bytes to a texel: in a level 512 wide, texel
      // (10, 20) starts at (20 * 512 + 10) * 4 = 41000.
      const U8* at = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      return std::vector<U8>(at, at + 4);
    }
  };
  // Leaves the texture bound, as parameter and internalFormat do; none of the three relies on what
  // was bound before.
  static Level level(U32 name, GLint level)
  {
    Level l;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &l.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &l.height);
    l.rgba.resize(size_t(l.width) * size_t(l.height) * 4);
    // Rows are written back to back, which is the layout texel() computes its offsets for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A level that GL does not have reports a size of zero. There is nothing to read then, and the
    // empty vector has no storage to offer.
    if (!l.rgba.empty())
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
    return l;
  }
  static GLint parameter(U32 name, GLenum pname)
  {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
    return value;
  }
  static GLint internalFormat(U32 name)
  {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    return value;
  }
  // The default alpha is 255 because GL reads formats without alpha back as fully opaque.
  static std::vector<U8> rgbaOf(U8 r, U8 g, U8 b, U8 a = 255) { return {r, g, b, a}; }

  /// Draws the texture over a w x h square at the window's bottom-left and reads back its centre pixel.
  static std::vector<U8> drawAndRead(U32 name, S32 w, S32 h)
  {
    glViewport(0, 0, 640, 480);
    // One unit is one pixel with the origin at the bottom left, so w and h are sizes on the
    // screen.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    // Replaces the fragment's colour by the texel, so the pixel read back does not depend on the
    // current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2i(0, 0);
    // The square shows one half of the texture in each direction. For a 300 x 200 image padded to
    // 512 x 256 the image reaches 0.59 and 0.78, so the area drawn lies inside the image. At 20
    // pixels wide, 256 texels fall on 20 pixels, about 13 to each, which makes GL choose a level
    // near 4.
    glTexCoord2f(0.5f, 0), glVertex2i(w, 0);
    glTexCoord2f(0.5f, 0.5f), glVertex2i(w, h);
    glTexCoord2f(0, 0.5f), glVertex2i(0, h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();
    std::vector<U8> pixel(4);
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
  }

  // Empty when GL can be used; otherwise the reason that GLTEST_NEED is given.
  std::string mReason;
};

GBitmap* solid(U32 w, U32 h, GBitmap::BitmapFormat format, std::initializer_list<U8> texel)
{
  GBitmap* b = new GBitmap(w, h, false, format);
  U8* p = b->getWritableBits();
  // Writes the list once per texel, straight through the buffer. The list must therefore hold
  // exactly the bytes of one texel of the format: 3 for RGB, 2 for RGB565, 1 for Alpha. The caller
  // owns the bitmap until it passes it on.
  for (U32 i = 0; i < w * h; ++i)
    for (U8 byte : texel)
      *p++ = byte;
  return b;
}

} // namespace

// Each side grows to the next power of two, 300 to 512 and 200 to 256. The added texels must
// repeat the image's edge, since linear filtering at the border blends them into what is drawn.
TEST_F(TextureUpload, NonPowerOfTwoBitmapsArePaddedWithTheirEdges)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  TextureHandle h(nullptr, sourceBitmap(300, 200), SingleLevelTexture);
  ASSERT_NE(h.getGLName(), 0u);
  EXPECT_EQ(h.getTextureWidth(), 512u);
  EXPECT_EQ(h.getTextureHeight(), 256u);
  EXPECT_EQ(h.getBitmap(), nullptr); // kind 0 keeps nothing
  const Level l = level(h.getGLName(), 0);
  ASSERT_EQ(l.width, 512);
  ASSERT_EQ(l.height, 256);
  ColorI c;
  sourceColor(10, 20, c);
  EXPECT_EQ(l.texel(10, 20), rgbaOf(c.red, c.green, c.blue));
  // Columns from 300 on repeat column 299, checked on the first, a middle and the last row of the
  // image.
  for (GLint y : {0, 99, 199})
    for (GLint x : {300, 301, 511})
      EXPECT_EQ(l.texel(x, y), l.texel(299, y)) << x << "," << y;
  // Rows from 200 on repeat row 199. At x = 400 the texel lies in the corner that is padded both
  // ways and has to match the padded end of row 199.
  for (GLint y : {200, 255})
    for (GLint x : {0, 150, 299, 400})
      EXPECT_EQ(l.texel(x, y), l.texel(x, 199)) << x << "," << y;
}

TEST_F(TextureUpload, MipKindsPadEveryLevelAndSampleTheImage)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  TextureHandle h(nullptr, solid(300, 200, GBitmap::RGB, {200, 40, 0}), FullMipTexture);
  const U32 name = h.getGLName();
  ASSERT_NE(name, 0u);
  // 512 x 256 down to 1 x 1: ten levels, all of the image's colour.
  EXPECT_EQ(parameter(name, GL_TEXTURE_MAX_LEVEL), 9);
  for (GLint i = 0; i <= 9; ++i) {
    // Takes the texel at the far corner, which belongs to the padding on the large levels. Its
    // colour shows that the padding was filled on every level and not on level 0 alone.
    const Level l = level(name, i);
    EXPECT_EQ(l.width, std::max(1, 512 >> i)) << i;
    EXPECT_EQ(l.texel(l.width - 1, l.height - 1), rgbaOf(200, 40, 0)) << "level " << i;
  }
  // The fixture starts each test with default settings, under which the trilinear preference is
  // off and GL picks the single nearest level.
  EXPECT_EQ(parameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  // Drawn small, the texture samples its lower levels: the image's colour, not black.
  EXPECT_EQ(drawAndRead(name, 20, 20), rgbaOf(200, 40, 0));

  // A sharp image: level 1 of the padded chain repeats its own last column.
  TextureHandle sharp(nullptr, sourceBitmap(300, 200), FullMipTexture);
  // Level 1 holds the image at 150 x 100 inside 256 x 128, so its last column is 149 and its last
  // row 99. Columns and rows beyond them must repeat those of this level.
  const Level l1 = level(sharp.getGLName(), 1);
  ASSERT_EQ(l1.width, 256);
  EXPECT_EQ(l1.texel(200, 10), l1.texel(149, 10));
  EXPECT_EQ(l1.texel(149, 120), l1.texel(149, 99));
}

TEST_F(TextureUpload, EveryBitmapFormatArrivesWithItsColours)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  GBitmap* palettized = solid(2, 2, GBitmap::Palettized, {7});
  palettized->setPalette(new GPalette);
  // The palette type decides whether the fourth byte counts: with type 1 the 40 arrives as alpha,
  // while the same entry in the palette below reads back as 255.
  palettized->getPalette()->setPaletteType(1);
  palettized->getPalette()->getColors()[7].set(10, 20, 30, 40);
  GBitmap* rgbPalette = solid(2, 2, GBitmap::Palettized, {7});
  rgbPalette->setPalette(new GPalette);
  rgbPalette->getPalette()->getColors()[7].set(10, 20, 30, 40); // type 0: alpha ignored
  // `opaque`: whether the texture says all its texels have alpha 1 (so that blending may be left out).
  struct Case
  {
    const char* what;
    GBitmap* bitmap;
    std::vector<U8> texel;
    // Depends on the format as well as on the texels. RGBA and RGB5551 are judged by their alpha
    // values, while Alpha and Intensity count as not opaque even at a full 255.
    bool opaque;
  };
  // The 16-bit formats are given as bytes with the low byte first. {0x00, 0xF8} is the word
  // 0xF800, with the five red bits set. {0x3F, 0x00} is 0x003F: the lowest bit is alpha and the
  // next five are blue, so 0x3E is the same blue with alpha off.
  const Case cases[] = {
    {"RGB", solid(2, 2, GBitmap::RGB, {1, 2, 3}), rgbaOf(1, 2, 3), true},
    {"RGBA", solid(2, 2, GBitmap::RGBA, {1, 2, 3, 4}), rgbaOf(1, 2, 3, 4), false},
    {"RGBA of full alpha", solid(2, 2, GBitmap::RGBA, {1, 2, 3, 255}), rgbaOf(1, 2, 3, 255), true},
    {"Alpha", solid(2, 2, GBitmap::Alpha, {255}), rgbaOf(0, 0, 0, 255), false},
    {"Luminance", solid(2, 2, GBitmap::Luminance, {99}), rgbaOf(99, 0, 0), true}, // read back as red
    {"Intensity", solid(2, 2, GBitmap::Intensity, {255}), rgbaOf(255, 0, 0), false}, // read back as red
    {"RGB565", solid(2, 2, GBitmap::RGB565, {0x00, 0xF8}), rgbaOf(255, 0, 0), true},
    {"RGB5551", solid(2, 2, GBitmap::RGB5551, {0x3F, 0x00}), rgbaOf(0, 0, 255, 255), true},
    {"RGB5551 without its alpha bit", solid(2, 2, GBitmap::RGB5551, {0x3E, 0x00}), rgbaOf(0, 0, 255, 0), false},
    {"palette with alpha", palettized, rgbaOf(10, 20, 30, 40), false},
    {"palette without alpha", rgbPalette, rgbaOf(10, 20, 30), true},
  };
  EXPECT_FALSE(gGLState.has_EXT_paletted_texture); // Mesa: palettes are expanded before the upload
  {
    // Checked apart from the table, because a full intensity reads back like plain red and would
    // not tell which internal format was used.
    TextureHandle intensity(nullptr, solid(2, 2, GBitmap::Intensity, {99}), SingleLevelTexture);
    EXPECT_EQ(internalFormat(intensity.getGLName()), GL_INTENSITY);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureHandle h(nullptr, c.bitmap, SingleLevelTexture);
    ASSERT_NE(h.getGLName(), 0u);
    // The last texel depends on the row length. An RGB row here is 6 bytes; if GL took rows to
    // start at multiples of 4, the second row would be read from the wrong place.
    EXPECT_EQ(level(h.getGLName(), 0).texel(1, 1), c.texel);
    EXPECT_EQ(h.isOpaque(), c.opaque);
  }
}

// The preference is read when a texture is uploaded, so each setting gets newly made textures.
TEST_F(TextureUpload, InternalFormatsFollowThePreferences)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  TextureManager::Settings& settings = TextureManager::getSettings();
  {
    TextureHandle rgb(nullptr, solid(4, 4, GBitmap::RGB, {1, 2, 3}), SingleLevelTexture);
    TextureHandle rgba(nullptr, solid(4, 4, GBitmap::RGBA, {1, 2, 3, 4}), SingleLevelTexture);
    EXPECT_EQ(internalFormat(rgb.getGLName()), GL_RGB8);
    EXPECT_EQ(internalFormat(rgba.getGLName()), GL_RGBA8);
  }
  // Reaches the driver through the internal format: RGB asks for GL_RGB5 and RGBA for GL_RGBA4.
  settings.force16BitTexture = true;
  {
    TextureHandle rgb(nullptr, solid(4, 4, GBitmap::RGB, {1, 2, 3}), SingleLevelTexture);
    TextureHandle rgba(nullptr, solid(4, 4, GBitmap::RGBA, {1, 2, 3, 4}), SingleLevelTexture);
    EXPECT_EQ(internalFormat(rgb.getGLName()), GL_RGB5);
    EXPECT_EQ(internalFormat(rgba.getGLName()), GL_RGBA4);
  }
  // Off again, so that what follows comes from the bitmap's own flag and not from the preference.
  settings.force16BitTexture = false;
  // A bitmap asking for 16-bit texels is sent as 5-6-5 or 4-4-4-4 words.
  GBitmap* sixteen = solid(4, 4, GBitmap::RGB, {0xFF, 0x84, 0x10});
  sixteen->setForce16Bit(true);
  TextureHandle h(nullptr, sixteen, SingleLevelTexture);
  EXPECT_EQ(internalFormat(h.getGLName()), GL_RGB);
  const std::vector<U8> texel = level(h.getGLName(), 0).texel(0, 0);
  EXPECT_EQ(texel[0], 255);
  // Five or six bits cannot hold these values exactly. Green 0x84 is 132, stored as 33 of 63,
  // which reads back as about 134; blue 0x10 is 16, stored as 2 of 31, also about 16. The
  // tolerances allow about one step of each scale, while red at full value is exact.
  EXPECT_NEAR(texel[1], 0x84, 4);
  EXPECT_NEAR(texel[2], 0x10, 8);
}

TEST_F(TextureUpload, MipReductionUploadsFromTheReducedLevel)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  call("setOpenGLMipReduction", "2");
  TextureHandle h(nullptr, sourceBitmap(256, 256), HeldMipTexture);
  EXPECT_EQ(h.getDownloadedWidth(), 64u);
  const Level l = level(h.getGLName(), 0);
  ASSERT_EQ(l.width, 64);
  ASSERT_EQ(l.height, 64);
  // Builds the same chain from the same source. Level 2 of 256 x 256 is 64 x 64, and it has to
  // arrive as GL's level 0 with its texels unchanged.
  std::unique_ptr<GBitmap> expected(sourceBitmap(256, 256));
  expected->extrudeMipLevels();
  for (GLint y : {0, 17, 63})
    for (GLint x : {0, 40, 63}) {
      const U8* p = expected->getAddress(x, y, 2);
      EXPECT_EQ(l.texel(x, y), rgbaOf(p[0], p[1], p[2])) << x << "," << y;
    }
  // Seven levels from 64 to 1, numbered from 0. The two skipped levels must not be counted, or GL
  // would regard the chain as incomplete.
  EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_MAX_LEVEL), 6); // 64 x 64 down to 1 x 1
}

TEST_F(TextureUpload, FiltersAndWrapModes)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  struct Case
  {
    TextureHandleType type;
    bool clamp, trilinear;
    GLint minFilter, wrap;
  };
  // Drivers without edge clamping get plain GL_CLAMP, so the expected value follows the capability
  // that was detected.
  const GLint edge = gGLState.has_texture_edge_clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  // The preference matters for FullMipTexture alone among these kinds. The single-level kinds stay
  // at GL_LINEAR with it on, having no levels to blend, and HalfIntensityTexture blends levels
  // even with it off.
  const Case cases[] = {
    {SingleLevelTexture, false, false, GL_LINEAR, GL_REPEAT},
    {SingleLevelKeepTexture, true, true, GL_LINEAR, edge},
    {FullMipTexture, false, false, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
    {FullMipTexture, false, true, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT},
    {HalfIntensityTexture, true, false, GL_LINEAR_MIPMAP_LINEAR, edge},
    {OwnerReloadedTexture, false, true, GL_LINEAR, GL_REPEAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << (c.trilinear ? " trilinear" : ""));
    // Set before the handle is made, since the filter is chosen at the upload.
    TextureManager::getSettings().textureTrilinear = c.trilinear;
    TextureHandle h(nullptr, solid(8, 8, GBitmap::RGB, {1, 2, 3}), c.type, c.clamp);
    EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_WRAP_T), c.wrap);
  }
  TextureHandle h(nullptr, solid(8, 8, GBitmap::RGB, {1, 2, 3}), FullMipTexture);
  h.setFilterNearest();
  EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  // Does not bring back the filter the texture started with: a mipmapped texture ends at plain
  // GL_LINEAR and samples level 0 only.
  h.setFilterLinear();
  EXPECT_EQ(parameter(h.getGLName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(TextureUpload, RefreshSendsTheKeptBitmapAgain)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  // The two ways of refreshing, updating the existing image and specifying it anew, must leave the
  // same result in GL.
  for (bool disableSubImage : {false, true}) {
    SCOPED_TRACE(disableSubImage ? "re-specified" : "updated in place");
    TextureManager::getSettings().disableSubImage = disableSubImage;
    GBitmap* sheet = solid(20, 10, GBitmap::Alpha, {0});
    TextureHandle h(nullptr, sheet, true);
    EXPECT_EQ(level(h.getGLName(), 0).texel(3, 4), rgbaOf(0, 0, 0, 0));
    // Written straight into the caller's bitmap. GL keeps the old texels until refresh sends them.
    sheet->getAddress(3, 4)[0] = 200;
    sheet->getAddress(19, 9)[0] = 77;
    h.refresh();
    const Level l = level(h.getGLName(), 0);
    EXPECT_EQ(l.width, 32);
    EXPECT_EQ(l.texel(3, 4), rgbaOf(0, 0, 0, 200));
    // 20 x 10 is padded to 32 x 16, so column 25 repeats column 19. A refresh that sent the image
    // without its padding would leave the old 0 here.
    EXPECT_EQ(l.texel(25, 9), rgbaOf(0, 0, 0, 77)); // the padding follows the new edge
  }
}

TEST_F(TextureUpload, OpacityFollowsTheTexelsLastSent)
{
  // A texture is opaque only once it is sent, and a refresh that brings one transparent texel (here in the last
  // row, which padding also repeats) makes it not opaque until the texel is full again.
  GLTEST_NEED(mReason);
  GBitmap* sheet = solid(20, 10, GBitmap::RGBA, {9, 9, 9, 255});
  TextureHandle h(nullptr, sheet, true);
  EXPECT_FALSE(h.isOpaque()) << "not sent yet: no context";
  ASSERT_TRUE(startDevice());
  // Comes before the question about opacity: a waiting bitmap reaches GL at its first use at the
  // latest, and asking for the name is such a use.
  ASSERT_NE(h.getGLName(), 0u);
  EXPECT_TRUE(h.isOpaque());
  // One step below full, in the last texel of the image. That is enough to need blending, so the
  // check has to look at each texel and at the exact value.
  sheet->getAddress(19, 9)[3] = 254;
  h.refresh();
  EXPECT_FALSE(h.isOpaque());
  sheet->getAddress(19, 9)[3] = 255;
  h.refresh();
  EXPECT_TRUE(h.isOpaque());
}

TEST_F(TextureUpload, ZombieAndResurrectionRebuildEveryKind)
{
  GLTEST_NEED(mReason);
  writePng("ui/button.png", 16, 8);
  writePng("ui/keep.png", 8, 8);
  writePng("ui/mips.png", 32, 32);
  startResources();
  ASSERT_TRUE(startDevice());

  struct Owner
  {
    S32 rebuilt = 0;
  } owner;
  // The owner of a kind-12 texture rebuilds it when the resurrection starts.
  const S32 key = TextureManager::registerEventCallback(
    [](U32 code, void* data) {
      // The manager reports other events to this listener too. Reacting to one code keeps the
      // count at one rebuild per resurrection.
      if (code != TextureEventResurrecting)
        return;
      static_cast<Owner*>(data)->rebuilt++;
      // The name, kind and clamp flag match those of page below, so the object is replaced in
      // place and that handle sees the new bitmap. The colour differs from the first one, which
      // shows where the pixels came from.
      TextureManager::registerTexture("page 0", solid(4, 4, GBitmap::RGB, {5, 6, 7}), OwnerReloadedTexture, false);
    },
    &owner);

  TextureHandle button("ui/button");
  TextureHandle keep("ui/keep", SingleLevelKeepTexture);
  TextureHandle mips("ui/mips", HeldMipTexture);
  // The same file as button, but another kind and so another object, which has no GL texture at
  // any time.
  TextureHandle bitmapOnly("ui/button", BitmapOnlyTexture);
  GBitmap* sheet = solid(16, 16, GBitmap::Alpha, {33});
  TextureHandle font("font sheet", sheet, true);
  TextureHandle page("page 0", solid(4, 4, GBitmap::RGB, {1, 1, 1}), OwnerReloadedTexture);
  // The names are kept so that GL can be asked about them after the handles have forgotten theirs.
  const std::vector<U32> before = {button.getGLName(), keep.getGLName(), mips.getGLName(), font.getGLName(),
                                   page.getGLName()};
  for (U32 name : before)
    ASSERT_NE(name, 0u);
  EXPECT_EQ(bitmapOnly.getGLName(), 0u);

  TextureManager::makeZombie();
  for (const TextureHandle* h : {&button, &keep, &mips, &font, &page})
    EXPECT_EQ(h->getGLName(), 0u);
  // The textures must be deleted in GL and not just dropped by their handles, or each device
  // change would leak them.
  for (U32 name : before)
    EXPECT_FALSE(glIsTexture(name));

  TextureManager::resurrect();
  EXPECT_EQ(owner.rebuilt, 1);
  ColorI c;
  sourceColor(15, 7, c);
  // The pixels of this kind were not kept after the upload, so they can only have come from the
  // file again. Texel (15, 7) is the last of the 16 x 8 image.
  EXPECT_EQ(level(button.getGLName(), 0).texel(15, 7), rgbaOf(c.red, c.green, c.blue));
  EXPECT_NE(keep.getBitmap(), nullptr);
  EXPECT_EQ(keep.getBitmap()->getWidth(), 8u);
  EXPECT_EQ(level(mips.getGLName(), 0).width, 32);
  EXPECT_EQ(parameter(mips.getGLName(), GL_TEXTURE_MAX_LEVEL), 5);
  // The caller still owns and draws into this bitmap, so resurrection sends it again and does not
  // replace it.
  EXPECT_EQ(font.getBitmap(), sheet);
  EXPECT_EQ(level(font.getGLName(), 0).texel(0, 0), rgbaOf(0, 0, 0, 33));
  EXPECT_EQ(level(page.getGLName(), 0).texel(0, 0), rgbaOf(5, 6, 7));
  EXPECT_NE(bitmapOnly.getBitmap(), nullptr);
  EXPECT_EQ(bitmapOnly.getGLName(), 0u);
  // The listener points at owner, a local variable, and must go before the test returns.
  TextureManager::unregisterEventCallback(key);
}

TEST_F(TextureUpload, ADisplayDeviceChangeKeepsTheTextures)
{
  GLTEST_NEED(mReason);
  writePng("ui/logo.png", 8, 8);
  startResources();
  // Registered before any GL context exists: the texture waits with its bitmap.
  TextureHandle early("ui/logo");
  EXPECT_EQ(early.getGLName(), 0u);
  ASSERT_NE(early.getBitmap(), nullptr);
  ChunkedTextureHandle chunked("ui/logo");

  ASSERT_TRUE(startDevice());
  // The first use after the context appears. The name is asked for before the bitmap is checked,
  // since it is the upload that lets the bitmap go.
  const U32 first = early.getGLName();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(early.getBitmap(), nullptr); // uploaded, so the kind's rule applies again
  ColorI c;
  sourceColor(7, 7, c);
  EXPECT_EQ(level(first, 0).texel(7, 7), rgbaOf(c.red, c.green, c.blue));

  // Activating the device again goes through a new context: the textures are killed and resurrected.
  ConsoleCapture capture;
  ASSERT_TRUE(startDevice());
  EXPECT_TRUE(capture.contains("Resurrecting the texture manager..."));
  EXPECT_FALSE(TextureManager::isZombie());
  // The old and the new name are not compared, because a new context may hand out the same number.
  // The texels read back are what proves the reload.
  ASSERT_NE(early.getGLName(), 0u);
  EXPECT_EQ(level(early.getGLName(), 0).texel(7, 7), rgbaOf(c.red, c.green, c.blue));
  TextureHandle piece = chunked.getSubTexture(0, 0);
  ASSERT_FALSE(piece.isNull());
  EXPECT_EQ(level(piece.getGLName(), 0).texel(7, 7), rgbaOf(c.red, c.green, c.blue));
}

// A caller's bitmap registered before any GL context exists (a font read from its cache file before the window
// opens) and never refreshed afterwards still reaches GL, at its first use, with what the bitmap holds by then.
TEST_F(TextureUpload, ACallersBitmapRegisteredBeforeTheContextIsSentAtItsFirstUse)
{
  GLTEST_NEED(mReason);
  // Both sides are 256, so no padding is involved and each texel is found at its own position.
  GBitmap* sheet = solid(256, 256, GBitmap::Alpha, {0});
  sheet->getAddress(5, 6)[0] = 180;
  TextureHandle early("earlySheet", sheet, false);
  EXPECT_EQ(early.getGLName(), 0u);
  // Drawn into and refreshed while there is still no context: the refresh cannot send it either.
  sheet->getAddress(200, 100)[0] = 90;
  early.refresh();

  ASSERT_TRUE(startDevice());
  const U32 name = early.getGLName();
  ASSERT_NE(name, 0u);
  const Level l = level(name, 0);
  EXPECT_EQ(l.texel(5, 6), rgbaOf(0, 0, 0, 180));
  EXPECT_EQ(l.texel(200, 100), rgbaOf(0, 0, 0, 90));
  EXPECT_EQ(l.texel(0, 0), rgbaOf(0, 0, 0, 0));
  // The texture keeps its bitmap for later glyphs and refreshes.
  EXPECT_EQ(early.getBitmap(), sheet);
  sheet->getAddress(7, 7)[0] = 33;
  early.refresh();
  // Refreshing keeps the GL name, so code that remembers the name goes on drawing with the right
  // texture.
  EXPECT_EQ(early.getGLName(), name);
  EXPECT_EQ(level(name, 0).texel(7, 7), rgbaOf(0, 0, 0, 33));
}

TEST_F(TextureUpload, PalettedDriversGetTheColourTable)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  // A driver that names the paletted-texture extension is sent indices and the palette; recorders stand in for
  // the two entries (Mesa has neither).
  struct Recorded
  {
    GLenum tableFormat = 0, imageFormat = 0;
    GLint internal = 0;
    U8 firstEntry[4] = {};
  };
  // Static because the recorders are plain function pointers: a lambda converts to one only
  // without captures, and such a lambda can reach static variables but not locals.
  static Recorded recorded;
  // The table and the flag are global. They are put back before any other code uploads, or later
  // textures would end in the recorders.
  auto* savedTable = gGLFunctionTable.glColorTableEXTActive;
  auto* savedImage = gGLFunctionTable.glTexImage2DActive;
  const bool savedFlag = gGLState.has_EXT_paletted_texture;
  // Copies one entry of four bytes. The second argument is the format GL is asked to store the
  // table in, which is the one checked below.
  gGLFunctionTable.glColorTableEXTActive = [](GLenum, GLenum internal, GLsizei, GLenum, GLenum, const void* table) {
    recorded.tableFormat = internal;
    std::memcpy(recorded.firstEntry, table, 4);
  };
  gGLFunctionTable.glTexImage2DActive = [](GLenum, GLint, GLint internal, GLsizei, GLsizei, GLint, GLenum format,
                                           GLenum, const void*) {
    recorded.internal = internal;
    recorded.imageFormat = format;
  };
  // This flag is what the upload consults. With it off, the palette would be expanded into colours
  // and no table sent.
  gGLState.has_EXT_paletted_texture = true;
  GBitmap* bitmap = solid(2, 2, GBitmap::Palettized, {0});
  bitmap->setPalette(new GPalette);
  bitmap->getPalette()->getColors()[0].set(9, 8, 7, 6);
  { TextureHandle h(nullptr, bitmap, SingleLevelTexture); }
  gGLFunctionTable.glColorTableEXTActive = savedTable;
  gGLFunctionTable.glTexImage2DActive = savedImage;
  gGLState.has_EXT_paletted_texture = savedFlag;
  EXPECT_EQ(recorded.imageFormat, GLenum(GL_COLOR_INDEX));
  EXPECT_EQ(recorded.internal, GL_COLOR_INDEX8_EXT);
  // The palette is of type 0, so GL is asked to store colours without alpha, although the entries
  // handed over are still four bytes each, as the next check shows.
  EXPECT_EQ(recorded.tableFormat, GLenum(GL_RGB));
  EXPECT_EQ(std::vector<U8>(recorded.firstEntry, recorded.firstEntry + 4), rgbaOf(9, 8, 7, 6));
}

TEST_F(TextureUpload, AMissingFileAtResurrectionLeavesAnEmptyTexture)
{
  GLTEST_NEED(mReason);
  writePng("ui/gone.png", 4, 4);
  writePng("ui/stays.png", 4, 4);
  startResources();
  ASSERT_TRUE(startDevice());
  TextureHandle gone("ui/gone", SingleLevelKeepTexture);
  TextureHandle stays("ui/stays", SingleLevelKeepTexture);
  ASSERT_NE(gone.getGLName(), 0u);
  // Removed after the upload and after the files were catalogued, so the name is still known and
  // the failure comes when the file is read.
  removeFile("ui/gone.png");

  ConsoleTest::Capture capture;
  call("flushTextureCache");
  EXPECT_TRUE(capture.contains("Error resurrecting the texture cache."));
  // The old bitmap goes with the flush although this kind keeps one. The texture ends up with
  // neither pixels nor a GL name, but its handle stays valid.
  EXPECT_EQ(gone.getBitmap(), nullptr);
  EXPECT_EQ(gone.getGLName(), 0u);
  // One failed reload does not end the resurrection: the other texture is rebuilt completely.
  EXPECT_NE(stays.getGLName(), 0u);
  EXPECT_NE(stays.getBitmap(), nullptr);
  // The empty texture still releases cleanly.
  gone.unlock();
  EXPECT_EQ(objectCount(), 1u);
}

TEST_F(TextureUpload, AnInactiveWindowStillTakesUploads)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(startDevice());
  // A minimised or unfocused window keeps its GL context: uploads go on.
  Game::windowActive = false;
  PlatformState::get().windowActive = false;
  TextureHandle h(nullptr, solid(4, 4, GBitmap::RGB, {1, 2, 3}), SingleLevelTexture);
  const U32 name = h.getGLName();
  // Put back before the assertion, because a failing ASSERT returns at once and would leave the
  // window marked inactive for the tests that follow.
  Game::windowActive = true;
  PlatformState::get().windowActive = true;
  ASSERT_NE(name, 0u);
  EXPECT_EQ(level(name, 0).texel(3, 3), rgbaOf(1, 2, 3));
}
