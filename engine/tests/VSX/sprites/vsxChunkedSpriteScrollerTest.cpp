// Chunked images, chunked sprites and scrollers in the process, without a GL context: the chunked image
// datablock's sharing, the sprite's image reference and repeat limits, the scroller's offsets tick by tick, and the
// streams "2DCS" and "2DSC" as hand-built fixtures that load and save back byte for byte, and through copies.
#include "dgl/textureTestSupport.h"
#include "VSX/vsxSceneFixtures.h"

#include "VSX/sprites/vsxChunkedImageDatablock.h"
#include "VSX/sprites/vsxChunkedSprite.h"
#include "VSX/sprites/vsxScroller.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace vsxFixtures;

// Shared ground for the tests below: two images on disk, a datablock for each and an empty scene.
// Tests make objects with newObject, feed them hand-built bytes through load, and compare what
// save returns with those bytes, all in memory.
class vsxChunkedSpriteScrollerTest : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    // Set before any datablock is created, since the piece size decides how an image is cut. At
    // 256, the 600 x 300 image becomes 3 x 2 pieces: widths 256, 256 and 88, heights 256 and 44.
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
    writePng("art/big.png", 600, 300);
    writePng("art/tile.png", 64, 64);
    startResources();
    // Both names leave out the extension, and the files must already be written: a chunked image
    // whose file can't be loaded is not registered, as the first test shows with NoImage.
    Con::evaluate("new vsxChunkedImageDatablock(BigImage) { imageName = \"art/big\"; };"
                  "new vsxImageMapDatablock(TileMap) { imageName = \"art/tile\"; imageMode = FULL; };");
    graph = make<vsxSceneGraph>("Scene");
  }
  void TearDown() override
  {
    // The preference lives in the console and not in the fixture, so it is put back by hand; left
    // at 256, it could change how later tests cut their images.
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
    TextureTestBase::TearDown();
  }

  // The object is in the scene before the test touches it, so loading, ticking and copying all act
  // on a scene member.
  template <class T> T* newObject()
  {
    T* object = make<T>();
    graph->addToScene(object, true);
    return object;
  }

  // Returns the object's own verdict instead of asserting, because several tests expect a refusal.
  // It does not check that every byte was consumed; the scene-file test does that through the
  // stream position.
  bool load(vsxSceneObject* object, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    loaded.add(object);
    return object->loadStream(stream, graph, loaded, false);
  }

  // Uses EXPECT because the ASSERT macros return without a value and so can't stand in a function
  // that returns bytes. Each call takes a fresh serialise key, so one save is not mistaken for a
  // continuation of another.
  static Bytes save(vsxSceneObject* object)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(object->saveStream(stream, vsxNextSerialiseKey(), 1));
    return stream.getBytes();
  }

  vsxSceneGraph* graph = nullptr;
  // Collects the object of every load call in a test, refused ones included, and is not emptied
  // between calls.
  vsxLoadedObjects loaded;
};

TEST_F(vsxChunkedSpriteScrollerTest, ChunkedImagesShareOneRecordByName)
{
  vsxChunkedImageDatablock* a = nullptr;
  ASSERT_TRUE(Sim::findObject("BigImage", a));
  Con::evaluate("new vsxChunkedImageDatablock(SameImage) { imageName = \"art/big\"; };");
  vsxChunkedImageDatablock* b = nullptr;
  ASSERT_TRUE(Sim::findObject("SameImage", b));
  EXPECT_TRUE(a->getIsValid());
  // The same record, not an equal one: two datablocks naming one file hold two references to it,
  // and deleting one datablock must give back exactly one.
  EXPECT_EQ(a->getChunkedTexture().getObject(), b->getChunkedTexture().getObject());
  EXPECT_EQ(a->getChunkedTexture().getObject()->refCount, 2);
  EXPECT_EQ(a->getChunkedTexture().getTextureCountWidth(), 3u);
  EXPECT_EQ(a->getChunkedTexture().getTextureCountHeight(), 2u);
  b->deleteObject();
  EXPECT_EQ(a->getChunkedTexture().getObject()->refCount, 1);

  ConsoleCapture capture;
  Con::evaluate("new vsxChunkedImageDatablock(NoImage) { imageName = \"art/none\"; };");
  // A failed load must also fail the creation, so that scripts can't find a datablock that has no
  // image behind it.
  EXPECT_FALSE(Sim::findObject("NoImage"));
  EXPECT_TRUE(capture.contains("vsxChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!"));
}

TEST_F(vsxChunkedSpriteScrollerTest, ChunkedSpriteRepeatsAreAtLeastOneAndCapped)
{
  vsxChunkedSprite* sprite = newObject<vsxChunkedSprite>();
  // args is script text pasted between the parentheses of setRepeat, so a case can pass two
  // numbers or one quoted string holding both.
  struct Case
  {
    const char* args;
    U32 x, y;
    bool warns;
  };
  // Too small and too large are treated differently: below one becomes 1 with a warning, above
  // MAX_REPEAT is cut to it silently. -1 must end as 1; taken as unsigned it would be huge and end
  // at the cap. The other axis keeps its value in each case.
  const Case cases[] = {
      {"3, 2", 3, 2, false},          {"0, 2", 1, 2, true},     {"\"4 5\"", 4, 5, false},
      {"1000000, 7", vsxChunkedSprite::MAX_REPEAT, 7, false}, {"-1, 3", 1, 3, true},
      {"2147483647, 1", vsxChunkedSprite::MAX_REPEAT, 1, false},
  };
  // All cases run on one sprite, so a refused value that merely left the old one would show: after
  // "3, 2", the case "0, 2" must read 1, not 3. The capture is new each time, so an earlier
  // warning can't count for a later case.
  for (const Case& c : cases) {
    ConsoleCapture capture;
    Con::evaluate((std::string("$sprite = ") + std::to_string(sprite->getId()) + "; $sprite.setRepeat(" + c.args + ");").c_str());
    EXPECT_EQ(sprite->getRepeatX(), c.x) << c.args;
    EXPECT_EQ(sprite->getRepeatY(), c.y) << c.args;
    EXPECT_EQ(capture.contains("Repeats cannot be less than one!"), c.warns) << c.args;
  }
}

TEST_F(vsxChunkedSpriteScrollerTest, AChunkedSpriteLetsGoOfADeletedImage)
{
  vsxChunkedSprite* sprite = newObject<vsxChunkedSprite>();
  ASSERT_TRUE(sprite->setChunkedImage("BigImage"));
  vsxChunkedImageDatablock* image = sprite->getChunkedImage();
  ASSERT_NE(image, nullptr);
  image->deleteObject();
  EXPECT_EQ(sprite->getChunkedImage(), nullptr);
  // Nothing to draw, nothing to write but the flag.
  sprite->renderObject(RectF(), RectF());
  const Bytes bytes = save(sprite);
  // The sprite's part without an image: signature 4, version 4, flag 1, two repeats of 4, 17 bytes
  // in all. The flag lies 8 bytes into it, after signature and version. The size check comes first
  // because the subtraction is unsigned and would wrap on a short stream.
  const U32 tail = 4 + 4 + 1 + 4 + 4;
  ASSERT_GT(bytes.size(), tail);
  EXPECT_EQ(bytes[bytes.size() - tail + 8], 0);
}

// The sprite's own part after a scene-object part: "2DCS", version 1, the image flag and name, the repeats.
Bytes chunkedSpriteStream(bool hasImage, const char* name, U32 repeatX, U32 repeatY)
{
  StreamBytes s;
  s.bytes(objectStream(Fields()));
  s.tag("2DCS").u32(1).b(hasImage);
  // The name is present only when the flag is set, so a reader must test the flag before it knows
  // where the repeats begin.
  if (hasImage)
    s.str(name);
  s.u32(repeatX).u32(repeatY);
  return s.get();
}

TEST_F(vsxChunkedSpriteScrollerTest, ChunkedSpriteStreamLoadsAndSavesBackByteForByte)
{
  for (bool hasImage : {true, false}) {
    const Bytes fixture = chunkedSpriteStream(hasImage, "BigImage", 3, 2);
    vsxChunkedSprite* sprite = newObject<vsxChunkedSprite>();
    ASSERT_TRUE(load(sprite, fixture));
    EXPECT_EQ(sprite->getChunkedImage() != nullptr, hasImage);
    EXPECT_EQ(sprite->getRepeatX(), 3u);
    EXPECT_EQ(sprite->getRepeatY(), 2u);
    // No test code sets this layer; it comes from the default Fields, which shows that the
    // scene-object part was read before the sprite's own.
    EXPECT_EQ(sprite->getLayer(), 7u);
    EXPECT_EQ(save(sprite), fixture);
  }

  // Broken streams: cut anywhere in the sprite's part, or with another signature, they are refused and the
  // sprite keeps what it had.
  const Bytes fixture = chunkedSpriteStream(true, "BigImage", 5, 6);
  // Signature 4, version 4, flag 1, then 9 for the name (the eight characters of BigImage and one
  // byte more), and 4 for each repeat: 26 bytes.
  const size_t ownPart = 4 + 4 + 1 + 1 + 8 + 4 + 4;
  // The first cut removes the whole sprite part, the last only its final byte. In the late cuts
  // the name and the first repeat are still readable, yet the sprite must keep its defaults, so
  // loading has to read everything before it changes anything. A new sprite for each cut keeps the
  // results apart.
  for (size_t cut = fixture.size() - ownPart; cut < fixture.size(); cut++) {
    vsxChunkedSprite* sprite = newObject<vsxChunkedSprite>();
    EXPECT_FALSE(load(sprite, Bytes(fixture.begin(), fixture.begin() + long(cut)))) << cut;
    EXPECT_EQ(sprite->getRepeatX(), 1u);
    EXPECT_EQ(sprite->getChunkedImage(), nullptr);
  }
  Bytes wrong = fixture;
  wrong[fixture.size() - ownPart] = 'X';
  vsxChunkedSprite* sprite = newObject<vsxChunkedSprite>();
  EXPECT_FALSE(load(sprite, wrong));

  // An image name that names nothing loads as no image.
  sprite = newObject<vsxChunkedSprite>();
  // A missing image is not a broken stream: load still succeeds, so a scene can be opened when a
  // datablock is absent.
  ASSERT_TRUE(load(sprite, chunkedSpriteStream(true, "Gone", 1, 1)));
  EXPECT_EQ(sprite->getChunkedImage(), nullptr);
}

TEST_F(vsxChunkedSpriteScrollerTest, CopiesOfAChunkedSpriteTakeOnlyTheSceneObjectPart)
{
  vsxChunkedSprite* sprite = newObject<vsxChunkedSprite>();
  ASSERT_TRUE(sprite->setChunkedImage("BigImage"));
  sprite->setRepeat(3, 4);
  sprite->setLayer(9);
  vsxChunkedSprite* copy = newObject<vsxChunkedSprite>();
  // The layer travels because it belongs to the scene-object part; image and repeats stay at the
  // defaults of the target.
  sprite->copyTo(copy);
  EXPECT_EQ(copy->getLayer(), 9u);
  EXPECT_EQ(copy->getChunkedImage(), nullptr);
  EXPECT_EQ(copy->getRepeatX(), 1u);

  // A clone goes through the stream: everything comes along.
  vsxSceneObject* clone = nullptr;
  ASSERT_TRUE(sprite->clone(clone, false));
  vsxChunkedSprite* cloned = dynamic_cast<vsxChunkedSprite*>(clone);
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->getChunkedImage(), sprite->getChunkedImage());
  EXPECT_EQ(cloned->getRepeatY(), 4u);
}

// ---- scroller --------------------------------------------------------------------------------------------------

TEST_F(vsxChunkedSpriteScrollerTest, ScrollerOffsetsAdvanceByRepeatOverSizeTimesSpeed)
{
  vsxScroller* scroller = newObject<vsxScroller>();
  scroller->setSize(vsxVector(100, 50));
  scroller->setImageMap("TileMap");
  scroller->setRepeat(2, 1);
  scroller->setScroll(50, -25);
  // One copy per second across, half a copy per second up; the stored offsets keep only the fraction.
  const F32 dt = 0.25f;
  // Each tick adds speed x repeat / size x dt: 50 x 2 / 100 x 0.25 = 0.25 across and -25 x 1 / 50
  // x 0.25 = -0.125 up. An offset of exactly 1 is kept, and only the next tick takes 1.25 down to
  // 0.25. Negative offsets keep their sign.
  const F32 expectedX[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f};
  const F32 expectedY[] = {-0.125f, -0.25f, -0.375f, -0.5f, -0.625f, -0.75f};
  for (U32 i = 0; i < 6; i++) {
    scroller->integrateObject(0, dt, nullptr);
    EXPECT_NEAR(scroller->getScrollPositionX(), expectedX[i], 1e-5) << i;
    EXPECT_NEAR(scroller->getScrollPositionY(), expectedY[i], 1e-5) << i;
  }
  // Between ticks the drawn offset runs from the previous tick's to the latest.
  scroller->interpolateTick(1.0f);
  EXPECT_NEAR(scroller->getRenderPosition().x, 0.25f, 1e-5);
  scroller->interpolateTick(0.0f);
  EXPECT_NEAR(scroller->getRenderPosition().x, 0.5f, 1e-5);
  scroller->interpolateTick(0.5f);
  EXPECT_NEAR(scroller->getRenderPosition().x, 0.375f, 1e-5);

  // Without an image map nothing moves.
  vsxScroller* idle = newObject<vsxScroller>();
  idle->setScroll(50, 0);
  idle->integrateObject(0, dt, nullptr);
  EXPECT_EQ(idle->getScrollPositionX(), 0.0f);
}

TEST_F(vsxChunkedSpriteScrollerTest, ScrollerSourceRectanglesBecomeTextureCoordinates)
{
  vsxScroller* scroller = newObject<vsxScroller>();
  scroller->setImageMap("TileMap");
  // Position (16, 8) and extent 32 x 16, in pixels of the 64 x 64 image. Left is 16/64 and top
  // 8/64; right is (16 + 32)/64 = 0.75 and bottom (8 + 16)/64 = 0.375.
  const RectI rect(16, 8, 32, 16);
  scroller->setSourceRect(&rect);
  EXPECT_TRUE(scroller->getUseSourceRect());
  F32 l, t, r, b;
  scroller->getTextureCoords(l, t, r, b);
  EXPECT_FLOAT_EQ(l, 0.25f);
  EXPECT_FLOAT_EQ(t, 0.125f);
  EXPECT_FLOAT_EQ(r, 0.75f);
  EXPECT_FLOAT_EQ(b, 0.375f);
  // One zero side is enough to make the rectangle empty, and setting an empty one switches the
  // source rectangle off, even after a valid one.
  const RectI empty(0, 0, 0, 5);
  scroller->setSourceRect(&empty);
  EXPECT_FALSE(scroller->getUseSourceRect());
  scroller->getTextureCoords(l, t, r, b);
  EXPECT_FLOAT_EQ(r, 1.0f); // the frame's own area
}

Bytes scrollerStream(F32 rx, F32 ry, F32 sx, F32 sy, const char* name)
{
  StreamBytes s;
  s.bytes(objectStream(Fields()));
  // Repeats come before speeds, x before y. A null name writes a false flag and no string.
  s.tag("2DSC").u32(4).f32(rx).f32(ry).f32(sx).f32(sy).b(name != nullptr);
  if (name)
    s.str(name);
  return s.get();
}

TEST_F(vsxChunkedSpriteScrollerTest, ScrollerStreamLoadsAndSavesBackByteForByte)
{
  // The cast gives both list elements the type const char*; with a bare nullptr the type of the
  // list could not be deduced.
  for (const char* name : {"TileMap", static_cast<const char*>(nullptr)}) {
    const Bytes fixture = scrollerStream(2.5f, 0.5f, -10, 30, name);
    vsxScroller* scroller = newObject<vsxScroller>();
    ASSERT_TRUE(load(scroller, fixture));
    EXPECT_EQ(scroller->getImageMap() != nullptr, name != nullptr);
    EXPECT_FLOAT_EQ(scroller->getRepeatX(), 2.5f);
    EXPECT_FLOAT_EQ(scroller->getScrollY(), 30);
    // The offset is not part of the stream, so a loaded scroller starts from zero whatever its
    // speeds.
    EXPECT_EQ(scroller->getScrollPositionX(), 0.0f);
    EXPECT_EQ(save(scroller), fixture);
  }
  // A repeat of zero in a stream is raised to the floor, like any other setting.
  vsxScroller* scroller = newObject<vsxScroller>();
  ASSERT_TRUE(load(scroller, scrollerStream(0, 1, 0, 0, nullptr)));
  EXPECT_FLOAT_EQ(scroller->getRepeatX(), 0.0001f);

  const Bytes fixture = scrollerStream(1, 1, 1, 1, "TileMap");
  // Signature 4, version 4, four floats 16, flag 1, and 8 for the name: the seven characters of
  // TileMap and one byte more.
  const size_t ownPart = 4 + 4 + 16 + 1 + 8;
  for (size_t cut = fixture.size() - ownPart; cut < fixture.size(); cut++) {
    vsxScroller* broken = newObject<vsxScroller>();
    EXPECT_FALSE(load(broken, Bytes(fixture.begin(), fixture.begin() + long(cut)))) << cut;
    EXPECT_EQ(broken->getImageMap(), nullptr);
  }
}

TEST_F(vsxChunkedSpriteScrollerTest, ScrollerCopiesKeepImageRepeatsSpeedsAndOffsets)
{
  vsxScroller* scroller = newObject<vsxScroller>();
  scroller->setSize(vsxVector(100, 100));
  scroller->setImageMap("TileMap");
  scroller->setRepeat(2, 3);
  scroller->setScroll(5, 6);
  scroller->setScrollPosition(10, 10);
  const RectI rect(1, 1, 8, 8);
  scroller->setSourceRect(&rect);
  vsxScroller* copy = newObject<vsxScroller>();
  copy->setSize(vsxVector(100, 100));
  scroller->copyTo(copy);
  EXPECT_EQ(copy->getImageMap(), scroller->getImageMap());
  EXPECT_FLOAT_EQ(copy->getRepeatY(), 3);
  EXPECT_FLOAT_EQ(copy->getScrollX(), 5);
  EXPECT_FLOAT_EQ(copy->getScrollPositionX(), scroller->getScrollPositionX());
  EXPECT_FLOAT_EQ(copy->getScrollPositionY(), scroller->getScrollPositionY());
  // The source rectangle is the exception: a copy shows the whole frame even when the original
  // shows a part of it.
  EXPECT_FALSE(copy->getUseSourceRect());

  // The scroller's reference holds a texture lock on its map, and lets it go with the scroller.
  vsxImageMapDatablock* map = scroller->getImageMap();
  // Counted while both scrollers refer to the map, so deleting the copy must lower it by exactly
  // one and leave the original's lock in place.
  const U32 locks = map->getTextureLockCount();
  copy->deleteObject();
  EXPECT_EQ(map->getTextureLockCount(), locks - 1);
}

// A scene file holding both classes: read whole here, and kept as a seed of the scene-file fuzz target with
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='*SceneFilesWithSprites*'
TEST_F(vsxChunkedSpriteScrollerTest, SceneFilesWithSpritesAndScrollersReadWhole)
{
  Fields second;
  // Sets the second object apart from the first, which keeps the default serial. The scroller's
  // bytes are built in place below because scrollerStream uses the default Fields.
  second.serial = 2;
  const Bytes file = sceneFile(SceneSettings(), {{"vsxChunkedSprite", chunkedSpriteStream(true, "BigImage", 2, 3)},
                                                 {"vsxScroller", [&] {
                                                    StreamBytes s;
                                                    s.bytes(objectStream(second));
                                                    s.tag("2DSC").u32(4).f32(2).f32(1).f32(10).f32(0).b(true);
                                                    s.str("TileMap");
                                                    return s.get();
                                                  }()}});
  vsxSceneGraph* scene = make<vsxSceneGraph>();
  vsxMemoryStream stream(file.data(), U32(file.size()));
  vsxLoadedObjects objects;
  ASSERT_TRUE(scene->loadStream(stream, scene, objects, false));
  // Ending exactly at the end shows that each object consumed its own bytes and no more; one byte
  // too many or too few in the first would shift the second.
  EXPECT_EQ(stream.getPosition(), stream.getStreamSize());
  ASSERT_EQ(objects.size(), 2u);
  vsxChunkedSprite* sprite = dynamic_cast<vsxChunkedSprite*>(objects.at(0));
  vsxScroller* scroller = dynamic_cast<vsxScroller*>(objects.at(1));
  // Checks both casts before they are used, and with them that the objects are listed in file
  // order.
  ASSERT_TRUE(sprite && scroller);
  EXPECT_EQ(sprite->getRepeatY(), 3u);
  EXPECT_FLOAT_EQ(scroller->getScrollX(), 10);
  EXPECT_NE(scroller->getImageMap(), nullptr);

  // Runs only when the variable is set, so ordinary runs write nothing here. A file that fails one
  // of the ASSERT checks above returns before this point and is not kept as a seed.
  if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT")) {
    const std::filesystem::path folder = std::filesystem::path(out) / "sceneFile";
    // The folder has to exist first, since opening an output stream creates the file but not its
    // directories.
    std::filesystem::create_directories(folder);
    std::ofstream seed(folder / "sprites-v3.scene", std::ios::binary | std::ios::trunc);
    seed.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
}

} // namespace
