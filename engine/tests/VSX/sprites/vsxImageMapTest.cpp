// Image maps in the process, without a GL context: where each mode cuts its frames, how frames are packed onto
// pages and what the pages hold, the CELL grids that would read outside the source, LINK maps whose linked maps
// are unloaded or deleted, texture locks through references, and the rebuild after a display-device change.
#include "dgl/textureTestSupport.h"

#include "VSX/sprites/vsxImageMapDatablock.h"
#include "dgl/dgl.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

class vsxImageMapTest : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    // No display device here: the page limit is chosen.
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
  }
  void TearDown() override
  {
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
    TextureTestBase::TearDown();
  }

  /// Runs script text that makes a datablock, and returns it (null when it did not register).
  vsxImageMapDatablock* makeMap(const char* name, const std::string& fields)
  {
    Con::evaluate(("new vsxImageMapDatablock(" + std::string(name) + ") { " + fields + " };").c_str());
    vsxImageMapDatablock* map = nullptr;
    Sim::findObject(name, map);
    return map;
  }

  /// The pixel of a page's bitmap (pages keep their bitmap until a GL context exists).
  static ColorI pagePixel(vsxImageMapDatablock* map, U32 page, S32 x, S32 y)
  {
    ColorI c(0, 0, 0, 0);
    const TextureHandle& texture = map->getPageTexture(page);
    if (texture.getBitmap())
      texture.getBitmap()->getColor(U32(x), U32(y), c);
    return c;
  }
  static ColorI source(S32 x, S32 y)
  {
    ColorI c;
    sourceColor(U32(x), U32(y), c);
    return c;
  }
};

namespace {
/// The texture and area a sprite draws a frame with, looked up together, are those looked up one by one, for
/// every frame and indices past both ends.
void expectTextureAndAreaAgree(const vsxImageMapDatablock* map)
{
  const S32 count = S32(map->getFrameCount());
  for (S32 frame = -1; frame <= count; frame++) {
    SCOPED_TRACE(frame);
    const vsxImageMapFrameArea* area = nullptr;
    const TextureHandle& texture = map->getFrameTextureAndArea(frame, area);
    EXPECT_EQ(&texture, &map->getFrameTexture(frame));
    EXPECT_EQ(area, &map->getFrameArea(frame));
  }
}
} // namespace

TEST_F(vsxImageMapTest, CellFramesAreNumberedByRowOrByColumn)
{
  writePng("art/grid.png", 64, 32);
  startResources();
  struct Case
  {
    const char* name;
    const char* fields;
    S32 frameX[8];
    S32 frameY[8];
  };
  const Case cases[] = {
      {"Rows", "cellRowOrder = true;", {0, 16, 32, 48, 0, 16, 32, 48}, {0, 0, 0, 0, 16, 16, 16, 16}},
      {"Columns", "cellRowOrder = false;", {0, 0, 16, 16, 32, 32, 48, 48}, {0, 16, 0, 16, 0, 16, 0, 16}},
  };
  for (const Case& c : cases) {
    vsxImageMapDatablock* map = makeMap(
        c.name, std::string("imageName = \"art/grid\"; imageMode = CELL; cellWidth = 16; cellHeight = 16;") + c.fields);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->getIsValid()) << c.name;
    ASSERT_EQ(map->getFrameCount(), 8u);
    for (S32 i = 0; i < 8; i++) {
      const vsxImageMapFrame* f = map->getFrame(i);
      EXPECT_EQ(f->frame, i);
      EXPECT_EQ(f->srcX, c.frameX[i]) << c.name << " frame " << i;
      EXPECT_EQ(f->srcY, c.frameY[i]) << c.name << " frame " << i;
      // The page holds the frame's pixels at its destination, and its one-pixel border repeats the edges.
      EXPECT_EQ(pagePixel(map, f->page, f->dstX + 3, f->dstY + 5), source(f->srcX + 3, f->srcY + 5));
      EXPECT_EQ(pagePixel(map, f->page, f->dstX - 1, f->dstY + 5), source(f->srcX, f->srcY + 5));
      EXPECT_EQ(pagePixel(map, f->page, f->dstX + 16, f->dstY + 15), source(f->srcX + 15, f->srcY + 15));
      EXPECT_EQ(pagePixel(map, f->page, f->dstX - 1, f->dstY - 1), source(f->srcX, f->srcY));
      EXPECT_EQ(pagePixel(map, f->page, f->dstX + 16, f->dstY + 16), source(f->srcX + 15, f->srcY + 15));
      // The texture area is the destination over the page size.
      const vsxImageMapFrameArea& a = map->getFrameArea(i);
      EXPECT_FLOAT_EQ(a.left, F32(f->dstX) / F32(map->getPageWidth(f->page)));
      EXPECT_FLOAT_EQ(a.bottom, F32(f->dstY + 16) / F32(map->getPageHeight(f->page)));
    }
  }
}

TEST_F(vsxImageMapTest, NegativeStridesWalkLeftAndCountsFit)
{
  writePng("art/grid.png", 64, 32);
  startResources();
  vsxImageMapDatablock* map = makeMap("Backwards", "imageName = \"art/grid\"; cellOffsetX = 48; cellStrideX = -16;"
                                                   "cellWidth = 16; cellHeight = 16; cellCountY = 1;");
  ASSERT_TRUE(map && map->getIsValid());
  ASSERT_EQ(map->getFrameCount(), 4u);
  const S32 xs[] = {48, 32, 16, 0};
  for (S32 i = 0; i < 4; i++)
    EXPECT_EQ(map->getFrame(i)->srcX, xs[i]);

  // A stride smaller than the cell: "as many as fit" counts only cells that lie wholly inside the source.
  map = makeMap("Overlapping", "imageName = \"art/grid\"; cellStrideX = 8; cellWidth = 16; cellHeight = 32;");
  ASSERT_TRUE(map && map->getIsValid());
  EXPECT_EQ(map->getFrameCount(), 7u); // x = 0, 8, ..., 48
  EXPECT_EQ(map->getFrame(6)->srcX, 48);
}

// Grids whose last cell would reach past the source are refused before anything is read: without the far-edge
// test these read past the bitmap (the sanitizer build catches that).
TEST_F(vsxImageMapTest, CellGridsOffTheSourceAreRefused)
{
  writePng("art/grid.png", 64, 32);
  startResources();
  struct Case
  {
    const char* fields;
    S32 error;
    const char* message;
  };
  const Case cases[] = {
      {"cellWidth = 16; cellHeight = 16; cellStrideX = 8; cellCountX = 8;", VSX_IMAGEMAP_CELL_CAPTURE,
       "off bitmap right-hand-side."},
      {"cellWidth = 16; cellHeight = 16; cellOffsetX = 40; cellCountX = 2;", VSX_IMAGEMAP_CELL_CAPTURE,
       "off bitmap right-hand-side."},
      {"cellWidth = 16; cellHeight = 16; cellOffsetX = 16; cellStrideX = -16; cellCountX = 3;",
       VSX_IMAGEMAP_CELL_CAPTURE, "off bitmap left-hand-side."},
      {"cellWidth = 16; cellHeight = 16; cellOffsetX = 56; cellStrideX = -16; cellCountX = 1;",
       VSX_IMAGEMAP_CELL_CAPTURE, "off bitmap right-hand-side."},
      {"cellWidth = 16; cellHeight = 16; cellOffsetY = 8; cellCountY = 2;", VSX_IMAGEMAP_CELL_CAPTURE,
       "off bitmap bottom-side."},
      {"cellWidth = 16; cellHeight = 16; cellOffsetY = 8; cellStrideY = -16; cellCountY = 2;",
       VSX_IMAGEMAP_CELL_CAPTURE, "off bitmap top-side."},
      {"cellWidth = 65; cellHeight = 16;", VSX_IMAGEMAP_CELL_DIMENSION, "Invalid Cell Width of 65."},
      {"cellWidth = 16; cellHeight = 0;", VSX_IMAGEMAP_CELL_DIMENSION, "Invalid Cell Height of 0."},
      {"cellWidth = 16; cellHeight = 16; cellOffsetX = 64;", VSX_IMAGEMAP_CELL_OFFSET_X, "Invalid Cell OffsetX of 64."},
      {"cellWidth = 16; cellHeight = 16; cellOffsetY = -1;", VSX_IMAGEMAP_CELL_OFFSET_Y, "Invalid Cell OffsetY of -1."},
      {"cellWidth = 16; cellHeight = 16; cellCountX = 0;", VSX_IMAGEMAP_CELL_QUANTITY, "Invalid Cell CountX/Y of (0,2)."},
      // A million single-pixel cells would take minutes to pack: refused as a quantity.
      {"cellWidth = 1; cellHeight = 1; cellStrideX = 1; cellStrideY = 1; cellCountX = 1024; cellCountY = 1024;",
       VSX_IMAGEMAP_CELL_QUANTITY, "Invalid Cell CountX/Y of (1024,1024)."},
  };
  S32 index = 0;
  for (const Case& c : cases) {
    ConsoleCapture capture;
    const std::string name = "Bad" + std::to_string(index++);
    vsxImageMapDatablock* map = makeMap(name.c_str(), std::string("imageName = \"art/grid\";") + c.fields);
    ASSERT_NE(map, nullptr) << c.fields;
    EXPECT_FALSE(map->getIsValid()) << c.fields;
    EXPECT_EQ(map->getLastError(), c.error) << c.fields;
    EXPECT_TRUE(capture.contains(c.message)) << c.fields;
    EXPECT_EQ(map->getFrameCount(), 0u);
    EXPECT_EQ(map->getTexturePageCount(), 0u);
  }
}

TEST_F(vsxImageMapTest, KeyFramesAreRunsBetweenSeparators)
{
  // A 30 x 20 image of magenta separator with three frames: two in a band from row 1, one in a band from row 11.
  GBitmap b(30, 20, false, GBitmap::RGB);
  for (U32 y = 0; y < 20; y++)
    for (U32 x = 0; x < 30; x++) {
      U8* p = b.getAddress(S32(x), S32(y));
      p[0] = 255, p[1] = 0, p[2] = 255;
    }
  auto fill = [&](U32 x0, U32 y0, U32 w, U32 h, U8 shade) {
    for (U32 y = y0; y < y0 + h; y++)
      for (U32 x = x0; x < x0 + w; x++) {
        U8* p = b.getAddress(S32(x), S32(y));
        p[0] = shade, p[1] = U8(x), p[2] = U8(y);
      }
  };
  fill(0, 1, 10, 8, 10);
  fill(12, 1, 8, 5, 20);
  fill(0, 11, 15, 6, 30);
  writeBytes("art/keyed.png", BitmapTest::writeWith([&](Stream& s) { return b.writePNG(s); }));
  startResources();

  vsxImageMapDatablock* map = makeMap("Keyed", "imageName = \"art/keyed\"; imageMode = KEY; filterPad = false;");
  ASSERT_TRUE(map && map->getIsValid());
  ASSERT_EQ(map->getFrameCount(), 3u);
  const S32 expected[3][4] = {{0, 1, 10, 8}, {12, 1, 8, 5}, {0, 11, 15, 6}};
  for (S32 i = 0; i < 3; i++) {
    const vsxImageMapFrame* f = map->getFrame(i);
    EXPECT_EQ(f->srcX, expected[i][0]);
    EXPECT_EQ(f->srcY, expected[i][1]);
    EXPECT_EQ(S32(f->width), expected[i][2]);
    EXPECT_EQ(S32(f->height), expected[i][3]);
  }
}

TEST_F(vsxImageMapTest, FullMapsPadOnlyWhatIsNotAPowerOfTwo)
{
  writePng("art/square.png", 128, 128);
  writePng("art/odd.png", 100, 60);
  startResources();
  vsxImageMapDatablock* square = makeMap("Square", "imageName = \"art/square\"; imageMode = FULL;");
  ASSERT_TRUE(square && square->getIsValid());
  EXPECT_FALSE(square->getFilterPad());
  EXPECT_EQ(square->getTexturePageCount(), 1u);
  EXPECT_EQ(square->getPageWidth(0), 128u);
  EXPECT_EQ(square->getPageHeight(0), 128u);

  vsxImageMapDatablock* odd = makeMap("Odd", "imageName = \"art/odd\"; imageMode = FULL;");
  ASSERT_TRUE(odd && odd->getIsValid());
  EXPECT_TRUE(odd->getFilterPad());
  EXPECT_EQ(odd->getPageWidth(0), 128u);
  EXPECT_EQ(odd->getPageHeight(0), 64u);
  EXPECT_EQ(odd->getFrame(0)->dstX, 1);
  EXPECT_EQ(odd->getFrame(0)->dstY, 1);
  EXPECT_EQ(odd->getFrameWidth(0), 100u);
  // Out-of-range indices clamp to the frames there are.
  EXPECT_EQ(odd->getFrameWidth(-5), 100u);
  EXPECT_EQ(&odd->getFrameArea(7), &odd->getFrameArea(0));
}

TEST_F(vsxImageMapTest, AnEmptyMapAnswersEveryQueryWithNothing)
{
  startResources();
  vsxImageMapDatablock* map = makeMap("Missing", "imageName = \"art/none\"; imageMode = FULL;");
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->getIsValid());
  EXPECT_EQ(map->getLastError(), VSX_IMAGEMAP_INVALID_BITMAP);
  EXPECT_EQ(map->getFrame(-1), nullptr);
  EXPECT_EQ(map->getFrame(0), nullptr);
  EXPECT_TRUE(map->getFrameTexture(0).isNull());
  EXPECT_EQ(map->getFrameArea(-1).width, 0.0f);
  EXPECT_EQ(map->getFrameWidth(3), 0u);
  EXPECT_TRUE(map->getPageTexture(0).isNull());
  expectTextureAndAreaAgree(map);
}

// Many frames of equal height: the layout is the same on every compile (equal heights keep their order).
TEST_F(vsxImageMapTest, PackingRepeatsAndSpillsOntoMorePages)
{
  writePng("art/strip.png", 256, 96);
  startResources();
  Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 64);
  vsxImageMapDatablock* map = makeMap("Strip", "imageName = \"art/strip\"; cellWidth = 30; cellHeight = 30;");
  ASSERT_TRUE(map && map->getIsValid());
  ASSERT_EQ(map->getFrameCount(), 24u); // 8 x 3
  // 32 x 32 padded frames, four to a 64 x 64 page.
  EXPECT_EQ(map->getTexturePageCount(), 6u);
  std::vector<S32> first;
  for (U32 i = 0; i < map->getFrameCount(); i++)
    first.push_back(map->getFrame(S32(i))->page * 10000 + map->getFrame(S32(i))->dstX * 100 + map->getFrame(S32(i))->dstY);
  U64 area = map->getTotalPageArea();
  EXPECT_EQ(area, 6u * 64u * 64u);
  EXPECT_EQ(map->getUnusedTexels(), 0u);
  ASSERT_TRUE(map->compile());
  for (U32 i = 0; i < map->getFrameCount(); i++)
    EXPECT_EQ(map->getFrame(S32(i))->page * 10000 + map->getFrame(S32(i))->dstX * 100 + map->getFrame(S32(i))->dstY,
              first[i]);
  // Frames on a page never overlap.
  for (U32 i = 0; i < map->getFrameCount(); i++)
    for (U32 j = i + 1; j < map->getFrameCount(); j++) {
      const vsxImageMapFrame* a = map->getFrame(S32(i));
      const vsxImageMapFrame* b = map->getFrame(S32(j));
      if (a->page != b->page)
        continue;
      const bool apart = a->dstX + 31 <= b->dstX || b->dstX + 31 <= a->dstX || a->dstY + 31 <= b->dstY ||
                         b->dstY + 31 <= a->dstY;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
}

TEST_F(vsxImageMapTest, PagesFollowTheLocksOfReferences)
{
  writePng("art/grid.png", 64, 32);
  startResources();
  vsxImageMapDatablock* map = makeMap(
      "Lazy", "imageName = \"art/grid\"; cellWidth = 16; cellHeight = 16; preload = false; allowUnload = true;");
  ASSERT_TRUE(map && map->getIsValid());
  EXPECT_FALSE(map->getPagesLoaded());
  EXPECT_TRUE(map->getFrameTexture(0).isNull());
  {
    vsxImageMapRef a(map);
    vsxImageMapRef b;
    b = a;
    EXPECT_EQ(map->getTextureLockCount(), 2u);
    EXPECT_TRUE(map->getPagesLoaded());
    EXPECT_FALSE(map->getFrameTexture(0).isNull());
    b = a; // the same map again: nothing changes
    EXPECT_EQ(map->getTextureLockCount(), 2u);
  }
  EXPECT_EQ(map->getTextureLockCount(), 0u);
  EXPECT_FALSE(map->getPagesLoaded());
  EXPECT_TRUE(map->getFrameTexture(0).isNull());

  // A reference to a map that is deleted clears itself.
  vsxImageMapRef held(map);
  map->deleteObject();
  EXPECT_TRUE(held.isNull());
  EXPECT_FALSE(held.isValid());
  held.release();
}

TEST_F(vsxImageMapTest, LinkMapsResolveThroughTheirLinkedMaps)
{
  writePng("art/grid.png", 64, 32);
  writePng("art/tall.png", 32, 64);
  startResources();
  Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 32);
  // A: 3 frames on one page. B: 2 frames of 30 x 30, padded 32 x 32: one to a 32 x 32 page.
  vsxImageMapDatablock* a = makeMap(
      "LinkA", "imageName = \"art/grid\"; cellWidth = 8; cellHeight = 8; cellCountX = 3; cellCountY = 1;"
               "preload = false; allowUnload = true;");
  vsxImageMapDatablock* b =
      makeMap("LinkB", "imageName = \"art/tall\"; cellWidth = 30; cellHeight = 30; cellCountX = 1; cellCountY = 2;"
                       "preload = false; allowUnload = true;");
  ASSERT_TRUE(a && a->getIsValid() && b && b->getIsValid());
  ASSERT_EQ(a->getTexturePageCount(), 1u);
  ASSERT_EQ(b->getTexturePageCount(), 2u);
  vsxImageMapDatablock* link = makeMap("Linked", "imageMode = LINK; linkImageMaps = \"LinkA LinkB\"; preload = false;");
  ASSERT_TRUE(link && link->getIsValid());
  EXPECT_EQ(link->getFrameCount(), 5u);
  EXPECT_EQ(link->getTexturePageCount(), 3u);
  // B's frames come after A's, on B's pages moved up by A's one page.
  EXPECT_EQ(link->getFrame(3)->page, b->getFrame(0)->page + 1);
  EXPECT_EQ(link->getFrame(4)->page, b->getFrame(1)->page + 1);
  EXPECT_EQ(link->getFrame(3)->page + link->getFrame(4)->page, 3u);

  {
    // A lock on the LINK map is passed on: the linked maps build their pages, and the LINK map's pages are theirs.
    vsxImageMapRef ref(link);
    EXPECT_TRUE(a->getPagesLoaded());
    EXPECT_TRUE(b->getPagesLoaded());
    EXPECT_EQ(link->getFrameTexture(4).getObject(), b->getFrameTexture(1).getObject());
    EXPECT_NE(link->getFrameTexture(4).getObject(), nullptr);
    EXPECT_EQ(&link->getFrameArea(1), &a->getFrameArea(1));
    expectTextureAndAreaAgree(a);
    expectTextureAndAreaAgree(link);
    // Deleting a linked map leaves no stale page behind: its frames resolve to nothing.
    b->deleteObject();
    EXPECT_TRUE(link->getFrameTexture(4).isNull());
    EXPECT_EQ(link->getFrameArea(3).width, 0.0f);
    EXPECT_FALSE(link->getFrameTexture(0).isNull());
    expectTextureAndAreaAgree(link);
  }
  // The last lock goes: the remaining linked map unloads its pages.
  EXPECT_FALSE(a->getPagesLoaded());
}

TEST_F(vsxImageMapTest, LinkErrors)
{
  writePng("art/grid.png", 64, 32);
  startResources();
  ASSERT_NE(makeMap("One", "imageName = \"art/grid\"; cellWidth = 16; cellHeight = 16;"), nullptr);
  struct Case
  {
    const char* links;
    S32 error;
    const char* message;
  };
  const Case cases[] = {
      {"", VSX_IMAGEMAP_NO_LINKS, nullptr},
      {"One", VSX_IMAGEMAP_TOO_FEW_LINKS, nullptr},
      {"One One", VSX_IMAGEMAP_TOO_FEW_LINKS, "Duplicate Linked ImageMap 'One' (index 1) in imageMap 'Link"},
      {"One Nothing", VSX_IMAGEMAP_INVALID_LINK, nullptr},
  };
  S32 index = 0;
  for (const Case& c : cases) {
    ConsoleCapture capture;
    const std::string name = "Link" + std::to_string(index++);
    vsxImageMapDatablock* map =
        makeMap(name.c_str(), std::string("imageMode = LINK; linkImageMaps = \"") + c.links + "\";");
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->getIsValid());
    EXPECT_EQ(map->getLastError(), c.error) << c.links;
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message)) << c.links;
    }
  }
}

TEST_F(vsxImageMapTest, PagesAreBuiltAgainWhenTexturesAreResurrected)
{
  writePng("art/grid.png", 64, 32);
  startResources();
  vsxImageMapDatablock* map = makeMap("Kept", "imageName = \"art/grid\"; cellWidth = 16; cellHeight = 16;");
  ASSERT_TRUE(map && map->getIsValid());
  TextureObject* before = map->getFrameTexture(0).getObject();
  ASSERT_NE(before, nullptr);
  TextureManager::makeZombie();
  TextureManager::resurrect();
  EXPECT_TRUE(map->getPagesLoaded());
  ASSERT_FALSE(map->getFrameTexture(0).isNull());
  // The page was registered again under its name, with the source's pixels.
  const vsxImageMapFrame* f = map->getFrame(5);
  EXPECT_EQ(pagePixel(map, f->page, f->dstX + 2, f->dstY + 2), source(f->srcX + 2, f->srcY + 2));
}

TEST_F(vsxImageMapTest, WithoutADeviceOrAChosenLimitThePageSizeIsUnknown)
{
  writePng("art/grid.png", 64, 32);
  writePng("art/wide.png", 300, 8);
  startResources();
  EXPECT_EQ(dglGetMaxTextureSize(), 0);
  Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
  vsxImageMapDatablock* map = makeMap("NoLimit", "imageName = \"art/grid\"; imageMode = FULL;");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getLastError(), VSX_IMAGEMAP_INVALID_HW_SIZE);
  Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
  map = makeMap("TooWide", "imageName = \"art/wide\"; imageMode = FULL; filterPad = false;");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getLastError(), VSX_IMAGEMAP_FIXED_FRAME_WIDTH);
  map = makeMap("PaddedTooWide",
                "imageName = \"art/wide\"; imageMode = CELL; cellWidth = 255; cellHeight = 8; cellCountX = 1;");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getLastError(), VSX_IMAGEMAP_FIXED_PADDED_WIDTH);
}

} // namespace
