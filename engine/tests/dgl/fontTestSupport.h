// Shared set-up of the font tests: a resource manager over a private directory (which is also the current
// directory and, through XDG_DATA_HOME, holds the preferences folder), the image and font loaders, the texture
// manager, and platform fonts the test chooses: real faces from pinned font files, or a made-up rasteriser whose
// glyphs have exactly the metrics a test needs.
#pragma once

#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/platformFiles.h"
#include "platform/tempDir.h"
#include "platformPOSIX/freetypeFont.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace FontTest {

// The font files the expected figures belong to (fonts-dejavu-core, fonts-liberation2), rendered with the
// rasteriser's fixed load flags.
inline const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const LiberationMono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

/// A rasteriser whose glyphs are rectangles of a given size, filled with a pattern that tells them apart.
class FakeFont : public PlatformFont
{
public:
  struct Glyph
  {
    U32 width = 0, height = 0;
    S32 xOrigin = 0, yOrigin = 0, xIncrement = 0;
  };
  U32 height = 20;
  U32 baseline = 16;
  std::map<UTF16, Glyph> glyphs;
  /// Used for every code unit not in glyphs (when set).
  std::function<Glyph(UTF16)> rule;
  /// When not 0, every glyph pixel holds this value instead of the pattern.
  U8 fill = 0;

  /// The byte a glyph's pixel holds: differs between glyphs and between rows.
  static U8 pixel(UTF16 unit, U32 x, U32 y) { return U8(1 + (unit * 7 + y * 3 + x) % 254); }

  bool isValidChar(const UTF8*) const override { return false; }
  bool isValidChar(const UTF16 unit) const override { return unit >= 0x20 && (glyphs.count(unit) || rule); }
  U32 getFontHeight() const override { return height; }
  U32 getFontBaseline() const override { return baseline; }
  CharInfo& getCharInfo(const UTF8*) const override { return mInfo = CharInfo(); }
  CharInfo& getCharInfo(const UTF16 unit) const override
  {
    mInfo = CharInfo();
    auto found = glyphs.find(unit);
    if (found == glyphs.end() && !rule)
      return mInfo;
    const Glyph g = found != glyphs.end() ? found->second : rule(unit);
    mInfo.width = g.width;
    mInfo.height = g.height;
    mInfo.xOrigin = g.xOrigin;
    mInfo.yOrigin = g.yOrigin;
    mInfo.xIncrement = g.xIncrement;
    if (g.width && g.height)
    {
      mInfo.bitmapData = new U8[g.width * g.height];
      for (U32 y = 0; y < g.height; ++y)
        for (U32 x = 0; x < g.width; ++x)
          mInfo.bitmapData[y * g.width + x] = fill ? fill : pixel(unit, x, y);
    }
    return mInfo;
  }
  bool create(const char*, U32, U32) override { return true; }

private:
  mutable CharInfo mInfo;
};

/// Which faces exist for the test: a face name maps to a maker of its platform font.
inline std::map<std::string, std::function<PlatformFont*(U32)>>& faces()
{
  static std::map<std::string, std::function<PlatformFont*(U32)>> known;
  return known;
}

inline PlatformFont* makeFace(const char* name, U32 size, U32)
{
  std::string key = name ? name : "";
  for (char& c : key)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  auto found = faces().find(key);
  return found != faces().end() ? found->second(size) : nullptr;
}

inline PlatformFont* openFile(const char* file, U32 size)
{
  auto* font = new FreeTypeFont;
  if (!font->createFromFile(file, 0, size))
  {
    delete font;
    return nullptr;
  }
  return font;
}

} // namespace FontTest

/// The resources every font test needs, around a private directory: a resource manager over it with the image
/// and font loaders, the texture manager, the preferences folder inside it, and the test's own faces.
class FontEnvironment
{
public:
  void start(const TempDir& dir)
  {
    mDir = &dir;
    const char* oldData = std::getenv("XDG_DATA_HOME");
    mOldData = oldData ? oldData : "";
    mHadData = oldData != nullptr;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    mOldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(dir.path().c_str());
    Con::setVariable("$Game::CompanyName", "");
    Con::setVariable("$Game::ProductName", "");
    Con::setVariable("$GUI::fontCacheDirectory", "cache");
    startResources();
    TextureManager::create();
    FontTest::faces().clear();
    FontTest::faces()["test sans"] = [](U32 size) { return FontTest::openFile(FontTest::DejaVuSans, size); };
    FontTest::faces()["test mono"] = [](U32 size) { return FontTest::openFile(FontTest::LiberationMono, size); };
    GFontTest::setPlatformFontMaker(&FontTest::makeFace);
  }

  void stop()
  {
    stopResources();
    TextureManager::destroy();
    GFontTest::setPlatformFontMaker(nullptr);
    FontTest::faces().clear();
    Platform::setCurrentDirectory(mOldDirectory.c_str());
    if (mHadData)
      setenv("XDG_DATA_HOME", mOldData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  /// Another run of the program: the resources are freed (dirty fonts write their cache files) and a new
  /// resource manager catalogues the directory again.
  void restartResources()
  {
    stopResources();
    startResources();
  }

  /// Installs a made-up face under a (lower-case) name; every request copies this template.
  FontTest::FakeFont& fakeFace(const char* name)
  {
    auto shared = std::make_shared<FontTest::FakeFont>();
    mFakes.push_back(shared);
    FontTest::faces()[name] = [shared](U32) { return new FontTest::FakeFont(*shared); };
    return *shared;
  }

  /// Which characters of the "blocks" face draw.
  enum class Blocks
  {
    OnlyA,       ///< only 'a' has a glyph
    AllButBlank, ///< every character advances 8 pixels; all but the blank draw
    All,         ///< every character, the blank too, draws
  };

  /// The "blocks" face of the GUI drawing tests (profiles name it "Blocks"): 20 pixels high with its baseline at 16,
  /// a glyph a solid 6 x 8 block one pixel into an 8-pixel advance, standing on the baseline, so that tests can
  /// tell where each character lands.
  FontTest::FakeFont& blocksFace(Blocks which)
  {
    FontTest::FakeFont& face = fakeFace("blocks");
    face.height = 20;
    face.baseline = 16;
    face.fill = 255;
    FontTest::FakeFont::Glyph block;
    block.width = 6;
    block.height = 8;
    block.xIncrement = 8;
    block.xOrigin = 1;
    block.yOrigin = 8;
    if (which == Blocks::OnlyA)
      face.glyphs[u'a'] = block;
    else
      face.rule = [block, which](UTF16 unit) {
        if (unit != ' ' || which == Blocks::All)
          return block;
        FontTest::FakeFont::Glyph blank;
        blank.xIncrement = 8;
        return blank;
      };
    return face;
  }

private:
  void startResources()
  {
    ResManager::create();
    registerBitmapResourceTypes(ResManager::get());
    ResManager::get()->registerExtension(".uft", &constructFont);
    ResManager::get()->addPath(mDir->path().c_str());
  }
  void stopResources()
  {
    if (ResManager::get())
    {
      ResManager::get()->purge();
      ResManager::destroy();
    }
  }

  const TempDir* mDir = nullptr;
  std::string mOldDirectory;
  std::string mOldData;
  bool mHadData = false;
  std::vector<std::shared_ptr<FontTest::FakeFont>> mFakes;
};

/// The font's sheet bitmap.
inline GBitmap* sheetBitmap(GFont* font, S32 sheet)
{
  return font->getTextureHandle(sheet).getBitmap();
}

class FontCacheTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    mFonts.start(mDir);
  }
  void TearDown() override
  {
    mFonts.stop();
    SimTest::TearDown();
  }
  void restartResources() { mFonts.restartResources(); }
  FontTest::FakeFont& fakeFace(const char* name) { return mFonts.fakeFace(name); }

  TempDir mDir;
  FontEnvironment mFonts;
};
