// The texture manager without a GL context: sharing by key, the file search (extensions, ".alpha.jpg", parent
// directories), preparation by kind, holds, listeners, the zombie state and resurrection, chunked textures, and the
// "OpenGLTex" console functions. Everything waits for GL here: bitmaps stay with their objects until a context
// exists. The uploads themselves are tested in textureUploadTest.cpp.
#include "textureTestSupport.h"

#include "dgl/gChunkedTexManager.h"
#include "platform/platformAssert.h"

using namespace BitmapTest;

namespace {

using TextureManagerTest = TextureTestBase;

} // namespace

// A key is the case-folded name together with the kind and the clamp flag. Handles a and b agree
// in all three and share an object; c differs in the clamp flag and d in the kind, so the four
// handles make three objects.
TEST_F(TextureManagerTest, HandlesShareOneObjectPerKey)
{
  writePng("ui/button.png", 8, 4);
  startResources();
  TextureHandle a("ui/button", SingleLevelTexture, false);
  TextureHandle b("UI/Button", SingleLevelTexture, false); // names follow the resource manager: case is folded
  TextureHandle c("ui/button", SingleLevelTexture, true);
  TextureHandle d("ui/button", HeldMipTexture, false);
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a.getObject(), b.getObject());
  EXPECT_NE(a.getObject(), c.getObject());
  EXPECT_NE(a.getObject(), d.getObject());
  EXPECT_EQ(a.getObject()->refCount, 2);
  EXPECT_EQ(objectCount(), 3u);

  // Each way of gaining or losing a handle must move the count by one. The copy takes a's object
  // from 2 to 3. Then assigned first holds c and next a: the second assignment has to release c,
  // which falls back to 1, before or while a rises to 4.
  TextureHandle copy(a);
  EXPECT_EQ(a.getObject()->refCount, 3);
  TextureHandle assigned;
  assigned = c;
  assigned = a;
  EXPECT_EQ(a.getObject()->refCount, 4);
  EXPECT_EQ(c.getObject()->refCount, 1);

  // This compares pointers, not characters: a texture's name is the string table's own entry, so
  // the same text inserted here gives the same address.
  EXPECT_EQ(a.getName(), StringTable::insert("ui/button"));
  EXPECT_EQ(a.getWidth(), 8u);
  EXPECT_EQ(a.getHeight(), 4u);
  // Both sides of 8 x 4 are powers of two already, so the texture needs no padding and is as large
  // as the bitmap.
  EXPECT_EQ(a.getTextureWidth(), 8u);
  EXPECT_TRUE(c.getClamp());

  // Releasing the last handle frees the object.
  c.unlock();
  EXPECT_TRUE(c.isNull());
  // What remains is the object shared by a, b, copy and assigned, and the one held by d.
  EXPECT_EQ(objectCount(), 2u);
}

// The search tries the name in its own directory and then climbs one directory at a time. The
// object is keyed by the name at which the file was found, not by the name asked for, so requests
// from different depths end at one object.
TEST_F(TextureManagerTest, FilesAreFoundByExtensionAndInParentDirectories)
{
  writePng("ui/frame.png", 4, 4);
  writeJpeg("art/photo.jpg", 4, 2);
  writeJpeg("art/photo.alpha.jpg", 4, 2, true);
  writeJpeg("art/odd.jpg", 4, 2);
  writeJpeg("art/odd.alpha.jpg", 2, 2, true);
  startResources();

  // Found one directory up: registered under the parent's name.
  TextureHandle frame("ui/dialogs/frame", BitmapOnlyTexture);
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.getName(), StringTable::insert("ui/frame"));
  // Two steps up this time, from ui/dialogs/options to ui. The result is again "ui/frame", whose
  // object the first handle already holds.
  TextureHandle deeper("ui/dialogs/options/frame", BitmapOnlyTexture);
  EXPECT_EQ(deeper.getObject(), frame.getObject());

  // A colour JPEG and its grey companion become RGBA; a companion of another size is ignored.
  TextureHandle photo("art/photo", BitmapOnlyTexture);
  ASSERT_NE(photo.getBitmap(), nullptr);
  EXPECT_EQ(photo.getBitmap()->getFormat(), GBitmap::RGBA);
  TextureHandle odd("art/odd", BitmapOnlyTexture);
  ASSERT_NE(odd.getBitmap(), nullptr);
  EXPECT_EQ(odd.getBitmap()->getFormat(), GBitmap::RGB);

  // The capture has to exist before the failing load, because the message is printed while the
  // handle is being constructed.
  ConsoleTest::Capture capture;
  TextureHandle missing("ui/nothing");
  EXPECT_TRUE(missing.isNull());
  EXPECT_TRUE(capture.contains("Could not locate texture: ui/nothing"));
  // Called directly, the loader reports failure by returning null, and it accepts an empty or a
  // null name in the same way.
  EXPECT_EQ(TextureManager::loadTexture("ui/nothing", SingleLevelTexture, false, true), nullptr);
  EXPECT_EQ(TextureManager::loadTexture("", SingleLevelTexture, false), nullptr);
  EXPECT_EQ(TextureManager::loadTexture(nullptr, SingleLevelTexture, false), nullptr);

  // The bitmap search alone, with and without the parent directories.
  std::unique_ptr<GBitmap> found(TextureManager::loadBitmapInstance("ui/a/b/frame", true));
  // The bitmap returned belongs to the caller, hence the unique_ptr. The directories ui/a and
  // ui/a/b do not exist on disk: the climb works on the text of the name, dropping "b" and then
  // "a" until "ui/frame" matches.
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(TextureManager::loadBitmapInstance("ui/a/b/frame", false), nullptr);
}

TEST_F(TextureManagerTest, KindsPrepareTheirBitmaps)
{
  startResources();
  // A null name makes each texture anonymous, so no case can be handed the object of an earlier
  // one. The handle's texture takes the bitmap over.
  auto registered = [](TextureHandleType type, GBitmap* bitmap) { return TextureHandle(nullptr, bitmap, type); };
  // Every byte gets the same value, so each channel of each texel is equal and the expected
  // results hold for any position.
  auto filled = [](U32 w, U32 h, GBitmap::BitmapFormat format, U8 value) {
    GBitmap* b = new GBitmap(w, h, false, format);
    std::memset(b->getWritableBits(), value, b->getByteSize());
    return b;
  };
  // Texel tricks on level 0: halved, or inverted and then halved.
  TextureHandle half = registered(HalfIntensityTexture, filled(2, 2, GBitmap::RGB, 201));
  ASSERT_NE(half.getBitmap(), nullptr); // held until GL exists
  // Integer halving: 201 / 2 = 100, with the remainder dropped.
  EXPECT_EQ(half.getBitmap()->getBits()[0], 100);
  EXPECT_GT(half.getBitmap()->getNumMipLevels(), 1u);
  TextureHandle inverted = registered(InvertedHalfIntensityTexture, filled(2, 2, GBitmap::RGB, 201));
  // The order of the two steps matters: halving first and inverting afterwards would give 255 -
  // 100 = 155 instead of 27.
  EXPECT_EQ(inverted.getBitmap()->getBits()[0], 27); // ~201 = 54, halved

  // Mip chains by kind; palettised bitmaps get none.
  struct Case
  {
    TextureHandleType type;
    GBitmap::BitmapFormat format;
    // Counts level 0 as well. A full chain from 8 x 8 is 8, 4, 2 and 1, which makes four levels; 1
    // means that no smaller level was built.
    U32 levels;
  };
  const Case cases[] = {
    {SingleLevelTexture, GBitmap::RGB, 1},  {SingleLevelKeepTexture, GBitmap::RGB, 1},
    {HeldMipTexture, GBitmap::RGB, 4},      {SkyTexture, GBitmap::RGBA, 4},
    {InteriorTexture, GBitmap::Alpha, 4},   {FullMipTexture, GBitmap::RGB, 4},
    {ClearedEdgeMipTexture, GBitmap::RGB, 4}, {FullMipTexture, GBitmap::Palettized, 1},
    {OwnerReloadedTexture, GBitmap::RGB, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TextureHandle h = registered(c.type, filled(8, 8, c.format, 50));
    ASSERT_NE(h.getBitmap(), nullptr);
    EXPECT_EQ(h.getBitmap()->getNumMipLevels(), c.levels);
  }
  // Cleared borders: the 4 x 4 level keeps only its middle.
  TextureHandle cleared = registered(ClearedEdgeMipTexture, filled(8, 8, GBitmap::Alpha, 50));
  // Level 1 is 4 x 4 with one byte per texel, so index 0 is a corner and index 5 is row 1, column
  // 1, inside the border. Averaging a uniform 50 leaves 50 there.
  EXPECT_EQ(cleared.getBitmap()->getBits(1)[0], 0);
  EXPECT_EQ(cleared.getBitmap()->getBits(1)[5], 50);
}

// A reduction of n skips the n largest levels, so the side sent to GL is 256 >> n: 64 for 2, 128
// for 1 and 32 for 3. Values outside 0 to 5 are pulled to the nearer end, which turns 9 into 5
// (256 >> 5 = 8) and makes -3 no reduction at all.
TEST_F(TextureManagerTest, MipReductionsFollowTheConsoleSettings)
{
  startResources();
  struct Case
  {
    const char* function;
    const char* argument;
    TextureHandleType type;
    U32 downloaded;
  };
  const Case cases[] = {
    {"setOpenGLMipReduction", "2", HeldMipTexture, 64},
    {"setOpenGLMipReduction", "9", ClearedEdgeMipTexture, 8}, // stored as 5
    {"setOpenGLMipReduction", "-3", HeldMipTexture, 256},
    {"setOpenGLSkyMipReduction", "1", SkyTexture, 128},
    {"setOpenGLInteriorMipReduction", "3", InteriorTexture, 32},
    {"setOpenGLMipReduction", "4", FullMipTexture, 256}, // no reduction for this kind
    {"setOpenGLMipReduction", "4", SingleLevelTexture, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.argument);
    // The setting must be in place before the texture is made. It also stays for the following
    // rows: the row with -3 leaves the general reduction at none, so the sky and interior results
    // come from their own settings alone.
    call(c.function, c.argument);
    TextureHandle h(nullptr, new GBitmap(256, 256, false, GBitmap::RGB), c.type);
    EXPECT_EQ(h.getDownloadedWidth(), c.downloaded);
    EXPECT_EQ(h.getDownloadedHeight(), c.downloaded);
    // The reduction changes what is downloaded, not the size the texture reports for itself.
    EXPECT_EQ(h.getTextureWidth(), 256u);
  }
  // The last two rows set 4, which is stored although their kinds ignore it.
  EXPECT_EQ(TextureManager::getSettings().mipReduction, 4u);
  call("setOpenGLMipReduction", "9");
  EXPECT_EQ(TextureManager::getSettings().mipReduction, 5u);
  // Fewer levels than the setting: the reduction stops at the last level.
  TextureHandle small(nullptr, new GBitmap(4, 2, false, GBitmap::RGB), HeldMipTexture);
  // The chain of a 4 x 2 bitmap is 4 x 2, 2 x 1 and 1 x 1. With 5 in force the reduction ends at
  // level 2.
  EXPECT_EQ(small.getDownloadedWidth(), 1u);
  EXPECT_EQ(small.getDownloadedHeight(), 1u);
}

// For a held kind, losing the last handle does not free the object. It stays loaded at a count of
// zero until the console function drops the holds; from then on the object is released like one of
// any other kind.
TEST_F(TextureManagerTest, HeldTexturesWaitForClearTextureHolds)
{
  writePng("sky/a.png", 4, 4);
  writePng("sky/b.png", 4, 4);
  startResources();
  {
    TextureHandle a("sky/a", HeldMipTexture);
    TextureHandle b("sky/b", HeldMipTexture);
  }
  // Both stay at zero holds.
  EXPECT_EQ(objectCount(), 2u);
  TextureHandle again("sky/b", HeldMipTexture);
  // The function returns the number of textures it freed, as text. Texture b is not counted,
  // because again still uses it.
  EXPECT_EQ(std::atoi(call("clearTextureHolds").c_str()), 1); // a goes; b is used and loses its hold
  EXPECT_EQ(objectCount(), 1u);
  // With its hold gone, b is freed as soon as its last handle lets go, without another call of
  // clearTextureHolds.
  again.unlock();
  EXPECT_EQ(objectCount(), 0u);
  EXPECT_EQ(std::atoi(call("clearTextureHolds").c_str()), 0);
}

// A second registration under an existing key changes the object's contents and keeps its address.
// Handles given out earlier therefore stay valid and show the new bitmap and size at once.
TEST_F(TextureManagerTest, RegisteringAKeyAgainReplacesTheTextureInPlace)
{
  startResources();
  TextureHandle first("page", new GBitmap(4, 4, false, GBitmap::RGB), SingleLevelKeepTexture);
  TextureObject* object = first.getObject();
  GBitmap* replacement = new GBitmap(8, 2, false, GBitmap::RGBA);
  TextureHandle second("page", replacement, SingleLevelKeepTexture);
  EXPECT_EQ(second.getObject(), object);
  EXPECT_EQ(first.getBitmap(), replacement);
  EXPECT_EQ(first.getWidth(), 8u);
  // The replacement adds the second handle's reference to the first one and resets nothing.
  EXPECT_EQ(object->refCount, 2);

  // Caller's bitmaps (kind 3) are kept and shared under their own key.
  GBitmap* sheet = new GBitmap(256, 256, false, GBitmap::Alpha);
  // A bool in third place, where the other constructor has a kind, selects the kind for caller's
  // bitmaps, as the type check below confirms. The handle must show this very bitmap and not a
  // copy, since its owner goes on drawing into it.
  TextureHandle font("font sheet", sheet, true);
  EXPECT_EQ(font.getBitmap(), sheet);
  EXPECT_EQ(font.getObject()->type, CallerBitmapTexture);
  EXPECT_EQ(font.getDownloadedWidth(), 256u);
  TextureHandle same("font sheet", sheet, true);
  EXPECT_EQ(same.getObject(), font.getObject());
  // Anonymous textures are never shared.
  TextureHandle anonymous1(nullptr, new GBitmap(2, 2), SingleLevelTexture);
  TextureHandle anonymous2(nullptr, new GBitmap(2, 2), SingleLevelTexture);
  EXPECT_NE(anonymous1.getObject(), anonymous2.getObject());
  // An anonymous texture has no name to be found by, which is why the two handles above cannot
  // meet.
  EXPECT_EQ(anonymous1.getName(), nullptr);

  // The borrowed kind leaves its bitmap with the caller.
  GBitmap borrowed(2, 2);
  { TextureHandle h(nullptr, &borrowed, BorrowedBitmapTexture); }
  // The bitmap lives on the stack. If the handle had deleted it on release, this read and the
  // destructor at the end of the test would both work on freed pixels.
  EXPECT_NE(borrowed.getBits(), nullptr);
}

TEST_F(TextureManagerTest, ListenersHearTheZombieAndTheResurrection)
{
  writePng("ui/a.png", 4, 4);
  startResources();
  struct Log
  {
    std::vector<std::string> events;
    // Filled in after registration, since the key is known only then. The callback needs it to
    // remove itself.
    S32 selfKey = -1;
  };
  Log log;
  auto first = [](U32 code, void* data) { static_cast<Log*>(data)->events.push_back("first " + std::to_string(code)); };
  // Removes its own entry while the manager is still going through the listeners, so the manager's
  // walk has to survive a list that shrinks during a call.
  auto once = [](U32 code, void* data) {
    Log* l = static_cast<Log*>(data);
    l->events.push_back("once " + std::to_string(code));
    TextureManager::unregisterEventCallback(l->selfKey); // leaves during the call
  };
  const S32 key1 = TextureManager::registerEventCallback(first, &log);
  log.selfKey = TextureManager::registerEventCallback(once, &log);
  // Keys are handed out in ascending order, one per registration.
  EXPECT_EQ(log.selfKey, key1 + 1);

  TextureHandle a("ui/a");
  TextureManager::makeZombie();
  EXPECT_TRUE(TextureManager::isZombie());
  TextureManager::makeZombie(); // nothing the second time
  TextureManager::resurrect();
  TextureManager::resurrect(); // nothing when not a zombie
  EXPECT_FALSE(TextureManager::isZombie());
  // The listener that left hears one event and the other hears three. The repeated calls of
  // makeZombie and resurrect add none, and listeners are called in the order they registered.
  EXPECT_EQ(log.events, (std::vector<std::string>{"first 0", "once 0", "first 1", "first 2"}));
  EXPECT_EQ(a.getName(), StringTable::insert("ui/a"));

  // The manager keeps the address of log, a local variable, so no listener may remain when the
  // test ends. The flush afterwards proves that both are gone.
  TextureManager::unregisterEventCallback(key1);
  log.events.clear();
  call("flushTextureCache");
  EXPECT_TRUE(log.events.empty());
}

// The counterpart with a GL context is AMissingFileAtResurrectionLeavesAnEmptyTexture in
// textureUploadTest.cpp, where the same removal after an upload does leave the texture empty.
TEST_F(TextureManagerTest, WithoutGLResurrectionKeepsTheWaitingBitmaps)
{
  writePng("ui/pending.png", 4, 4);
  startResources();
  TextureHandle pending("ui/pending");
  ASSERT_NE(pending.getBitmap(), nullptr);
  // The file goes; the texture never reached GL, so it still has its pixels and needs no file.
  removeFile("ui/pending.png");
  ConsoleTest::Capture capture;
  call("flushTextureCache");
  EXPECT_FALSE(capture.contains("Error resurrecting"));
  EXPECT_NE(pending.getBitmap(), nullptr);
  EXPECT_EQ(pending.getGLName(), 0u);
}

// The cells are 256 x 256 and those at the right and bottom edges keep their remainder: 600 = 256
// + 256 + 88 gives three columns, 300 = 256 + 44 gives two rows. Handles to the same name share
// one chunked object, which owns a texture for each cell.
TEST_F(TextureManagerTest, ChunkedTexturesCutLargeImagesInto256Pieces)
{
  writePng("big/scene.png", 600, 300);
  startResources();
  ChunkedTextureHandle a("big/scene");
  ChunkedTextureHandle b("big/scene");
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a.getObject(), b.getObject());
  EXPECT_EQ(a.getObject()->refCount, 2);
  EXPECT_EQ(a.getTextureCountWidth(), 3u);
  EXPECT_EQ(a.getTextureCountHeight(), 2u);
  EXPECT_EQ(a.getWidth(), 600u);
  EXPECT_EQ(a.getHeight(), 300u);
  const U32 widths[] = {256, 256, 88}, heights[] = {256, 44};
  for (U32 row = 0; row < 2; ++row)
    for (U32 column = 0; column < 3; ++column) {
      TextureHandle piece = a.getSubTexture(column, row);
      ASSERT_FALSE(piece.isNull());
      EXPECT_EQ(piece.getWidth(), widths[column]);
      EXPECT_EQ(piece.getHeight(), heights[row]);
      EXPECT_TRUE(piece.getClamp());
      // The piece holds the image's texels from its cell.
      ColorI expected, actual;
      sourceColor(column * 256 + 5, row * 256 + 3, expected);
      piece.getBitmap()->getColor(5, 3, actual);
      EXPECT_EQ(actual, expected);
    }
  // Valid columns are 0 to 2 and valid rows 0 and 1. One step beyond either gives a null handle
  // and no assertion.
  EXPECT_TRUE(a.getSubTexture(3, 0).isNull());
  EXPECT_TRUE(a.getSubTexture(0, 2).isNull());

  // Killing drops the pieces; resurrection builds them again from the file.
  TextureManager::makeZombie();
  // The chunked handle itself stays valid while its pieces are gone, so a caller that draws in
  // this state has to expect null pieces.
  EXPECT_TRUE(a.getSubTexture(0, 0).isNull());
  TextureManager::resurrect();
  EXPECT_FALSE(a.getSubTexture(2, 1).isNull());
  EXPECT_EQ(a.getSubTexture(2, 1).getWidth(), 88u);

  EXPECT_EQ(TextureManager::loadChunkedTexture(nullptr), nullptr);
  EXPECT_EQ(TextureManager::loadChunkedTexture("big/none"), nullptr);
  b.unlock();
  a.unlock();
  // The second release empties the list of chunked textures and takes all six pieces with it, so
  // the texture manager's own list is empty too.
  EXPECT_EQ(ChunkedTextureManager::getFirst(), nullptr);
  EXPECT_EQ(objectCount(), 0u);
}

TEST_F(TextureManagerTest, PreferencesAreBoundToConsoleVariables)
{
  startResources();
  // A reference to the live settings: the checks below see each console change without asking for
  // the settings again.
  const TextureManager::Settings& settings = TextureManager::getSettings();
  Con::setBoolVariable("$pref::OpenGL::force16BitTexture", true);
  Con::setBoolVariable("$pref::OpenGL::textureTrilinear", true);
  Con::setFloatVariable("$pref::OpenGL::textureAnisotropy", 0.5f);
  EXPECT_TRUE(settings.force16BitTexture);
  EXPECT_TRUE(settings.textureTrilinear);
  EXPECT_FLOAT_EQ(settings.textureAnisotropy, 0.5f);
  Con::setBoolVariable("$pref::OpenGL::force16BitTexture", false);
  Con::setBoolVariable("$pref::OpenGL::textureTrilinear", false);

  // The hint's name is accepted in lower case. A name that is not known selects GL_DONT_CARE and
  // does not keep the hint set before.
  call("setOpenGLTextureCompressionHint", "gl_nicest");
  EXPECT_EQ(settings.compressionHint, U32(GL_NICEST));
  call("setOpenGLTextureCompressionHint", "whatever");
  EXPECT_EQ(settings.compressionHint, U32(GL_DONT_CARE));

  // The driver's limit is global state that outlives this test, so it is saved and put back. With
  // a limit of 8 the function clamps to the range 0 to 8: -1 becomes 0 and 20 becomes 8.
  const F32 savedMaximum = gGLState.maxAnisotropy;
  gGLState.maxAnisotropy = 8.0f;
  call("setOpenGLAnisotropy", "-1");
  EXPECT_FLOAT_EQ(settings.textureAnisotropy, 0.0f);
  call("setOpenGLAnisotropy", "20");
  EXPECT_FLOAT_EQ(settings.textureAnisotropy, 8.0f);
  gGLState.maxAnisotropy = savedMaximum;
  Con::setFloatVariable("$pref::OpenGL::textureAnisotropy", 0.0f);
}

TEST_F(TextureManagerTest, HandlesOutlivingTheManagerReleaseNothing)
{
  startResources();
  // On the heap, so that the handle can be deleted after the manager; a local handle would wait
  // for the end of the test.
  TextureHandle* late = new TextureHandle(nullptr, new GBitmap(2, 2), SingleLevelTexture);
  TextureManager::destroy();
  delete late; // must not touch the freed object
  // The fixture's TearDown destroys the manager once more and needs one to exist.
  TextureManager::create();
}

// A plain TEST without the fixture, because the fixture would already have created a manager. Each
// statement runs in a child process that is expected to print the message and exit with code 1, so
// the test process itself stays unharmed.
TEST(TextureManagerLifecycle, MisuseIsAFatalAssertion)
{
  // In this style the child runs the test binary anew and does not continue from a fork, which
  // matters when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("VORANT_HEADLESS", "1", 1);
  EXPECT_EXIT(
    {
      ConsoleTest::ensureConsole();
      PlatformAssert::create();
      TextureManager::create();
      TextureManager::create();
    },
    testing::ExitedWithCode(1), "TextureManager::create - already created!");
  // A texture registered directly, with no handle, starts at a count of zero. Zero is allowed for
  // a held kind, but one unlock without a matching lock takes it to -1, which the assertion
  // reports.
  EXPECT_EXIT(
    {
      ConsoleTest::ensureConsole();
      PlatformAssert::create();
      TextureManager::create();
      TextureObject* object = TextureManager::registerTexture(nullptr, new GBitmap(2, 2), HeldMipTexture, false);
      TextureManager::unlockTexture(object);
    },
    testing::ExitedWithCode(1), "Texture holding out of balance: -1");
}
