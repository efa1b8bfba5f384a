// Material lists read from shape data in both stored forms, their textures loaded relative to a directory, and the
// material property map that scripts fill with addMaterialMapping.
#include "textureTestSupport.h"

#include "core/memStream.h"
#include "dgl/materialList.h"
#include "dgl/materialPropertyMap.h"

#include <string>
#include <vector>

namespace {

/// Reads a list from the bytes; the names it holds afterwards, or "failed".
std::vector<std::string> readList(const std::string& bytes, MaterialList& list)
{
  // The stream works on memory it is handed as a writable pointer, so it gets a local copy that
  // outlives it.
  std::string copy = bytes;
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  if (!list.read(stream))
    return {"failed"};
  std::vector<std::string> names;
  for (U32 i = 0; i < list.size(); i++)
  {
    names.push_back(list.getMaterialName(i));
    // Reading only fills in names; textures come later, through load.
    EXPECT_TRUE(list.getMaterial(i).isNull());
  }
  return names;
}

/// The binary form built by hand: the byte 1, a little-endian U32 count, length-prefixed names.
std::string binaryList(U32 count, const std::vector<std::string>& names)
{
  std::string bytes(1, '\x01');
  // Lowest byte first: a count of 2 becomes 02 00 00 00.
  for (int i = 0; i < 4; i++)
    bytes += char((count >> (8 * i)) & 0xff);
  // The length prefix is a single byte, so names passed here must be shorter than 256 characters.
  for (const std::string& name : names)
    bytes += char(name.size()) + name;
  return bytes;
}

using Names = std::vector<std::string>;

} // namespace

// A first byte of 1 selects the binary form, anything else is read as text. Both forms drop the
// directory from a name but keep its extension, as "textures/skin.png" giving "skin.png" shows. An
// empty stream fails, whereas a lone empty line is a valid list without names.
TEST(MaterialList, ReadsTheTextAndBinaryForms)
{
  // The cut inputs are chosen by byte position. For the cut name, the full list has 1 + 4 + 1 + 6
  // = 12 bytes, and keeping 8 leaves the length 6 followed by just "ab". The cut count passes its
  // length explicitly, because its zero byte would otherwise end the string.
  struct Case
  {
    const char* what;
    std::string bytes;
    Names names;
  } cases[] = {
    {"text, an empty line ends it", "base.png\ntextures/skin.png\n\nafter.png\n", {"base.png", "skin.png"}},
    {"text with CR LF ends and a backslash path", "a\\b\\c.png\r\nd.png\r\n\r\n", {"c.png", "d.png"}},
    {"text to the end of the stream", "one\ntwo", {"one", "two"}},
    {"text starting with an empty line", "\nskipped\n", {}},
    {"binary", binaryList(2, {"metal/plate", "glass"}), {"plate", "glass"}},
    {"binary without names", binaryList(0, {}), {}},
    {"binary whose second name is empty", binaryList(2, {"metal", ""}), {"failed"}},
    {"binary with fewer names than its count", binaryList(3, {"a", "b"}), {"failed"}},
    {"binary with a huge count and the stream ending", binaryList(0xFFFFFFFFu, {"a"}), {"failed"}},
    {"binary cut inside the count", std::string("\x01\x02\x00", 3), {"failed"}},
    {"binary cut inside a name", binaryList(1, {"abcdef"}).substr(0, 8), {"failed"}},
    {"nothing at all", "", {"failed"}},
  };
  for (const Case& c : cases)
  {
    MaterialList list;
    // Every case starts with an entry already in the list, so a read that appended instead of
    // replacing would show up in the names.
    list.addMaterial("left over");
    EXPECT_EQ(readList(c.bytes, list), c.names) << c.what;
    // A failed read must leave nothing behind, neither the old entry nor the names read before the
    // failure.
    if (c.names == Names{"failed"})
    {
      EXPECT_EQ(list.size(), 0u) << c.what;
    }
  }
}

TEST(MaterialList, TextLinesAreCutAtTheLineLimit)
{
  MaterialList list;
  const std::string longName(MaterialList::MaxLineLength + 10, 'x');
  readList(longName + "\n\n", list);
  // Only the first name is pinned down; what becomes of the ten characters beyond the limit is
  // left open, hence at least one entry rather than exactly one.
  ASSERT_GE(list.size(), 1u);
  EXPECT_EQ(std::string(list.getMaterialName(0)).size(), size_t(MaterialList::MaxLineLength));
}

class MaterialTextures : public TextureTestBase
{
};

TEST_F(MaterialTextures, LoadLooksInThePathAndKeepsWhatIsLoaded)
{
  // The two images differ in size, so a width of 4 proves that the texture came from shapes/car.
  writePng("shapes/car/skin.png", 4, 4);
  writePng("grass.png", 2, 2);
  startResources();

  MaterialList list;
  // Names are given without an extension here, and load still finds the PNG.
  list.addMaterial("skin");
  list.addMaterial("");
  list.addMaterial("missing");
  EXPECT_TRUE(list.load(0, "shapes/car"));
  EXPECT_EQ(list.getMaterial(0).getWidth(), 4u);
  EXPECT_FALSE(list.load(1, "shapes/car")); // no name, no texture
  EXPECT_FALSE(list.load(7, "shapes/car")); // beyond the list: nothing
  // Not every named material has a texture.
  EXPECT_FALSE(list.load("shapes/car"));

  // The empty name alone does not make the whole load fail, so the failure above comes from
  // "missing".
  MaterialList plain;
  plain.addMaterial("grass");
  plain.addMaterial("");
  EXPECT_TRUE(plain.load());
  EXPECT_FALSE(plain.getMaterial(0).isNull());

  // A copy holds the same textures; freeing one leaves the other's.
  MaterialList copy(list);
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_STREQ(copy.getMaterialName(0), "skin");
  EXPECT_EQ(copy.getMaterial(0).getObject(), list.getMaterial(0).getObject());
  // The copy keeps its own reference to the shared texture object, so it still has its width of 4
  // after this.
  list.free();
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(copy.getMaterial(0).getWidth(), 4u);

  // A material whose texture keeps its bitmap is not loaded again.
  MaterialList kept;
  // The type is set before loading, as it decides how the texture is created.
  kept.setTextureType(BitmapOnlyTexture);
  kept.addMaterial("grass");
  EXPECT_TRUE(kept.load());
  TextureObject* before = kept.getMaterial(0).getObject();
  // There is no grass image under "elsewhere", so success with the same object shows that no new
  // lookup took place.
  EXPECT_TRUE(kept.load(0, "elsewhere"));
  EXPECT_EQ(kept.getMaterial(0).getObject(), before);
}

// Each test makes the map object itself, because addMaterialMapping looks for an existing one and
// returns "0" when there is none.
class MaterialMapping : public SimTest
{
protected:
  MaterialPropertyMap* makeMap() { return make<MaterialPropertyMap>("MaterialPropertyMap"); }
};

TEST_F(MaterialMapping, ParametersFillTheEntry)
{
  MaterialPropertyMap* map = makeMap();
  ConsoleCapture capture;
  // Five colour numbers fill two colours: the first three are shared, the fourth is the alpha of
  // the first colour and the fifth that of the second.
  EXPECT_EQ(call("addMaterialMapping", "grass", "color: 0.5 0.6 0.7 0.8 0.1", "sound: 3"), "1");
  // Lookup ignores case: the entry was added as "grass".
  const MaterialPropertyMap::MapEntry* grass = map->getMapEntry("GRASS");
  ASSERT_TRUE(grass);
  const F32 colour1[4] = {0.5f, 0.6f, 0.7f, 0.8f};
  const F32 colour2[4] = {0.5f, 0.6f, 0.7f, 0.1f};
  for (int k = 0; k < 4; k++)
  {
    EXPECT_FLOAT_EQ(grass->puffColor[0][k], colour1[k]);
    EXPECT_FLOAT_EQ(grass->puffColor[1][k], colour2[k]);
  }
  EXPECT_EQ(grass->sound, 3);
  EXPECT_EQ(grass->detailMapName, nullptr);
  EXPECT_FLOAT_EQ(grass->environmentCoefficient, 0.0f);

  // Keys match in any case, and tabs or spaces after the colon are skipped. An unknown key only
  // causes a warning: the call still returns "1" and the other parameters take effect.
  EXPECT_EQ(call("addMaterialMapping", "rock", "DETAIL:\t  rockDetail", "Environment: sky 0.25", "color: 1 2", "",
                 "shine: 5"),
            "1");
  const MaterialPropertyMap::MapEntry* rock = map->getMapEntry("rock");
  ASSERT_TRUE(rock);
  EXPECT_STREQ(rock->detailMapName, "rockDetail");
  EXPECT_STREQ(rock->environMapName, "sky");
  EXPECT_FLOAT_EQ(rock->environmentCoefficient, 0.25f);
  // Missing colour numbers are 0.
  const F32 partial[4] = {1.0f, 2.0f, 0.0f, 0.0f};
  for (int k = 0; k < 4; k++)
    EXPECT_FLOAT_EQ(rock->puffColor[0][k], partial[k]);
  // -1 stands for no sound given, which keeps 0 usable as a sound number.
  EXPECT_EQ(rock->sound, -1);
  EXPECT_TRUE(capture.contains("Warning, misunderstood material parameter: shine: 5 in materialEntry rock"));
  EXPECT_EQ(capture.count("misunderstood"), 1u); // the empty parameter is not reported

  // An entry without parameters has the defaults; an unknown name has no entry.
  call("addMaterialMapping", "bare");
  const MaterialPropertyMap::MapEntry* bare = map->getMapEntry("bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->sound, -1);
  // The default colours differ in alpha as well as use: the first starts opaque, and the second
  // has 0 in its first channel.
  EXPECT_FLOAT_EQ(bare->puffColor[0][3], 1.0f);
  EXPECT_FLOAT_EQ(bare->puffColor[1][0], 0.0f);
  EXPECT_EQ(map->getMapEntry("nothing"), nullptr);
  EXPECT_EQ(map->getEntryCount(), 3u);
}

TEST_F(MaterialMapping, MappingAgainWarnsAndKeepsWhatIsNotSet)
{
  MaterialPropertyMap* map = makeMap();
  // The first mapping sets every kind of parameter, so that the second, which gives only a sound,
  // shows what survives.
  call("addMaterialMapping", "grass", "color: 0.1 0.2 0.3 0.4 0.5", "detail: fine", "environment: sky 0.5",
       "sound: 2");
  // Capturing starts after the first mapping, so the warning can only come from the second.
  ConsoleCapture capture;
  // The name differs in case only, so it reaches the existing entry and the count stays at 1.
  call("addMaterialMapping", "Grass", "sound: 7");
  EXPECT_TRUE(capture.contains("Warning, overwriting material properties for: grass"));
  EXPECT_EQ(map->getEntryCount(), 1u);
  const MaterialPropertyMap::MapEntry* grass = map->getMapEntry("grass");
  EXPECT_FLOAT_EQ(grass->puffColor[0][1], 0.2f);
  // This is the fifth number of the first mapping, the alpha of the second colour.
  EXPECT_FLOAT_EQ(grass->puffColor[1][3], 0.5f);
  EXPECT_EQ(grass->sound, 7);
  // The texture names go; the coefficient stays.
  EXPECT_EQ(grass->detailMapName, nullptr);
  EXPECT_EQ(grass->environMapName, nullptr);
  EXPECT_FLOAT_EQ(grass->environmentCoefficient, 0.5f);
}

TEST_F(MaterialMapping, WithoutTheMapObjectTheCallFails)
{
  ConsoleCapture capture;
  EXPECT_EQ(call("addMaterialMapping", "grass", "sound: 1"), "0");
  EXPECT_TRUE(capture.contains("Error, cannot find the global material map object"));
  // A wrong argument count is refused by the console.
  makeMap();
  // The map exists by now, so the empty result, unlike the "0" above, comes from the argument
  // check and not from the function itself.
  EXPECT_EQ(call("addMaterialMapping"), "");
}
