// Chunk files: the compressed numbers, files built bit by bit from the format's description (loaded and saved
// back byte for byte), unknown and too-new chunks, refused and damaged files, the limits a file cannot pass, and
// the code-to-class mappings.
#include "../platform/tempDir.h"
#include "console/simDictionary.h"
#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "core/chunkFile.h"
#include "core/huffman.h"
#include "core/memStream.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

/// Packs bits the way the format describes: least significant bit of each byte first, values LSB first.
class Bits
{
public:
  Bits& put(U32 value, U32 width)
  {
    for (U32 i = 0; i < width; i++)
      bit((value >> i) & 1);
    return *this;
  }
  Bits& bit(bool on)
  {
    if (count % 8 == 0)
      bytes.push_back(0);
    if (on)
      bytes.back() |= U8(1u << (count % 8));
    count++;
    return *this;
  }
  /// The compressed number: a flag per width class, then the value.
  Bits& compressed(U32 value)
  {
    if (value == 0)
      return bit(true);
    bit(false);
    const U32 limits[] = {15, 255, 65535, 16777215};
    const U32 widths[] = {4, 8, 16, 24};
    for (int i = 0; i < 4; i++) {
      if (value <= limits[i])
        return bit(true).put(value, widths[i]);
      bit(false);
    }
    return put(value, 31);
  }
  /// A bit-stream string: Huffman flag, 8-bit length, then the characters in the stream's Huffman code when
  /// that is shorter than the raw bytes (the code table is the bit stream's own), else the raw bytes.
  Bits& text(const std::string& s)
  {
    HuffmanStringCoder& coder = HuffmanStringCoder::get();
    U32 total = 0;
    for (char c : s)
      total += coder.getLeaf(U8(c)).numBits;
    const bool huffman = total < s.size() * 8;
    bit(huffman).put(U32(s.size()), 8);
    for (char c : s) {
      if (huffman)
        put(coder.getLeaf(U8(c)).code, coder.getLeaf(U8(c)).numBits);
      else
        put(U8(c), 8);
    }
    return *this;
  }
  std::string str() const { return std::string(bytes.begin(), bytes.end()); }

private:
  std::vector<U8> bytes;
  U32 count = 0;
};

std::string u32(U32 v)
{
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

/// The format's checksum: CRC-32 started at all ones and not inverted at the end.
U32 checksum(const std::string& data)
{
  return U32(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))) ^ 0xFFFFFFFFu;
}

/// One record: header length, header, data (the children's records follow it).
std::string record(U32 version, const std::string& code, U32 children, const std::string& data, U32 crc)
{
  Bits header;
  header.compressed(version).compressed(U32(data.size())).text(code).compressed(children).put(crc, 32);
  const std::string h = header.str();
  return std::string(1, char(h.size())) + h + data;
}
std::string record(U32 version, const std::string& code, U32 children, const std::string& data)
{
  return record(version, code, children, data, checksum(data));
}

std::string fileHeader(U32 version = 2)
{
  return "VCHK" + u32(version);
}

std::string textData(const std::string& text)
{
  return u32(U32(text.size())) + u32(U32(text.size())) + text;
}

class ChunkFileTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    ResManager::create();
    ResManager::get()->setWriteablePath("");
    ChunkFile::initChunkMappings();
  }
  void TearDown() override
  {
    SimTest::TearDown();
    ResManager::destroy();
  }

  /// Loads bytes as a chunk file; the root, or null.
  SimChunk* load(const std::string& bytes)
  {
    std::string copy = bytes;
    MemStream stream(U32(copy.size()), copy.data(), true, false);
    ChunkFile file;
    return file.load(stream) ? file.getRoot() : nullptr;
  }
  std::string save(SimChunk* root, const char* name = "out.chunk")
  {
    ChunkFile file;
    file.setRoot(root);
    const std::string path = dir / name;
    if (!file.save(path.c_str()))
      return "<not saved>";
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static U32 registeredCount()
  {
    Vector<U32> ids;
    Sim::getObjectIdDictionary()->collectIds(ids);
    return ids.size();
  }

  TempDir dir;
};

} // namespace

TEST_F(ChunkFileTest, CompressedNumbersTakeTheirWidthClass)
{
  const struct
  {
    U32 value;
    U32 bits;
  } cases[] = {{0, 1},         {1, 6},         {15, 6},         {16, 11},        {255, 11},
               {256, 20},      {65535, 20},    {65536, 29},     {70000, 29},     {16777215, 29},
               {16777216, 36}, {0x7FFFFFFF, 36}};
  for (const auto& c : cases) {
    U8 buffer[16] = {};
    BitStream stream(buffer, sizeof(buffer));
    ChunkFile::writeCompressedU32(stream, c.value);
    EXPECT_EQ(stream.getCurPos(), c.bits) << c.value;
    EXPECT_EQ(Bits().compressed(c.value).str(), std::string(reinterpret_cast<char*>(buffer), stream.getPosition()))
        << c.value;
    stream.setCurPos(0);
    EXPECT_EQ(ChunkFile::readCompressedU32(stream), c.value);
  }
  // A value that does not fit 31 bits is held to the largest that does.
  U8 buffer[16] = {};
  BitStream stream(buffer, sizeof(buffer));
  ChunkFile::writeCompressedU32(stream, 0xFFFFFFFFu);
  stream.setCurPos(0);
  EXPECT_EQ(ChunkFile::readCompressedU32(stream), 0x7FFFFFFFu);
}

TEST_F(ChunkFileTest, OneTextChunkSavesAsTheFormatDescribes)
{
  TextChunk* chunk = make<TextChunk>();
  chunk->setText("abc");
  const std::string expected = fileHeader() + record(2, "TEXT", 0, textData("abc"));
  EXPECT_EQ(save(chunk), expected);
  // the data is 11 bytes: the length, the length again, the text
  EXPECT_EQ(textData("abc").size(), 11u);

  SimChunk* loaded = load(expected);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(dynamic_cast<TextChunk*>(loaded), nullptr);
  EXPECT_STREQ(static_cast<TextChunk*>(loaded)->getText(), "abc");
  EXPECT_EQ(loaded->getGroup(), Sim::getChunkFileGroup());
  EXPECT_EQ(save(loaded, "again.chunk"), expected);
}

TEST_F(ChunkFileTest, TextKeepsItsCase)
{
  StringTable::insert("MIXED case Text"); // an earlier spelling in the string table must not win
  TextChunk* chunk = make<TextChunk>();
  chunk->setText("mixed CASE text");
  SimChunk* loaded = load(save(chunk));
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(static_cast<TextChunk*>(loaded)->getText(), "mixed CASE text");
}

// A tree of every kind of record, made by hand: the root, an unknown code with data, children and a checksum that
// does not match its data, a text chunk of a newer version than its class reads, an empty placeholder record and
// an old (version 1) text chunk. Everything but the version-1 text comes back exactly as it was read.
TEST_F(ChunkFileTest, HandBuiltTreeLoadsAndSavesBackByteForByte)
{
  Bits oldText;
  oldText.text("Old");
  const std::string newerData = "\x01\x02\x03";
  const std::string tree = fileHeader() + record(1, "SCHK", 4, "") +
                           record(7, "QZQZ", 1, "hello", 0x12345678) + // unknown, with a wrong checksum
                           record(2, "TEXT", 0, textData("inner")) +   // the unknown chunk's child
                           record(3, "TEXT", 0, newerData) +           // newer than TextChunk reads
                           record(0, "", 0, "", 0) +                   // placeholder
                           record(1, "TEXT", 0, oldText.str());
  ConsoleCapture capture;
  SimChunk* root = load(tree);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(capture.contains("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'ZQZQ'"));
  EXPECT_TRUE(capture.contains("ChunkFile::loadInner - found a 'TEXT' chunk with version 3; highest supported "
                               "version is 2. Treating as unknown chunk..."));
  EXPECT_STREQ(root->getClassName(), "SimChunk");
  ASSERT_EQ(root->size(), 4u);

  auto* unknown = dynamic_cast<UnknownChunk*>((*root)[0]);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(unknown->getData()), unknown->getDataLength()), "hello");
  EXPECT_EQ(unknown->getChunkVersion(), 7u);
  EXPECT_STREQ(unknown->getFourCCString(), "QZQZ");
  ASSERT_EQ(unknown->size(), 1u);
  EXPECT_STREQ(static_cast<TextChunk*>((*unknown)[0])->getText(), "inner");

  auto* newer = dynamic_cast<UnknownChunk*>((*root)[1]);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->getChunkVersion(), 3u);
  EXPECT_EQ(newer->getDataLength(), 3u);
  EXPECT_NE(dynamic_cast<UnknownChunk*>((*root)[2]), nullptr);
  ASSERT_NE(dynamic_cast<TextChunk*>((*root)[3]), nullptr);
  EXPECT_STREQ(static_cast<TextChunk*>((*root)[3])->getText(), "Old");

  // The version-1 text is written in the current version; all else is as it was read.
  const std::string expected = tree.substr(0, tree.size() - record(1, "TEXT", 0, oldText.str()).size()) +
                               record(2, "TEXT", 0, textData("Old"));
  EXPECT_EQ(save(root), expected);
}

TEST_F(ChunkFileTest, AnObjectThatIsNoChunkSavesAsAPlaceholder)
{
  SimChunk* root = make<SimChunk>();
  SimObject* stranger = new ScriptObject;
  ASSERT_TRUE(stranger->registerObject());
  root->addObject(stranger);
  TextChunk* text = new TextChunk;
  ASSERT_TRUE(text->registerObject());
  text->setText("after");
  root->addObject(text);

  ConsoleCapture capture;
  const std::string bytes = save(root);
  EXPECT_TRUE(capture.contains("ChunkFile::saveInner - got unexpected class 'ScriptObject' as child of object " +
                               idText(root) + "!"));
  EXPECT_EQ(bytes, fileHeader() + record(1, "SCHK", 2, "") + record(0, "", 0, "", 0) +
                       record(2, "TEXT", 0, textData("after")));
  SimChunk* loaded = load(bytes);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->size(), 2u);
  EXPECT_NE(dynamic_cast<UnknownChunk*>((*loaded)[0]), nullptr);
  EXPECT_NE(dynamic_cast<TextChunk*>((*loaded)[1]), nullptr);
}

TEST_F(ChunkFileTest, WrongMagicAndVersionsAreRefused)
{
  const std::string body = record(1, "SCHK", 0, "");
  const struct
  {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"KHCV" + u32(2) + body, "ChunkFile::load - unexpected header value!"},
      {fileHeader(1) + body, "ChunkFile::load - encountered file header version from the past!"},
      {fileHeader(3) + body, "ChunkFile::load - encountered file header version from the future!"},
  };
  for (const auto& c : cases) {
    ConsoleCapture capture;
    EXPECT_EQ(load(c.bytes), nullptr) << c.message;
    EXPECT_TRUE(capture.contains(c.message)) << c.message;
  }
}

// A damaged file loads nothing and leaves no chunk registered: lengths and counts are held to what the file
// holds, and nesting and the number of chunks are limited.
TEST_F(ChunkFileTest, DamagedFilesLeaveNothingBehind)
{
  const std::string good = fileHeader() + record(1, "SCHK", 2, "") + record(2, "TEXT", 0, textData("one")) +
                           record(2, "TEXT", 0, textData("two"));
  SimChunk* loaded = load(good);
  ASSERT_NE(loaded, nullptr);
  loaded->deleteObject();

  std::vector<std::pair<std::string, std::string>> cases;
  for (size_t cut = 8; cut < good.size(); cut++)
    cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  // a data length beyond the end of the file
  Bits longData;
  longData.compressed(1).compressed(1u << 30).text("SCHK").compressed(0).put(0, 32);
  cases.push_back({"data past the end", fileHeader() + char(longData.str().size()) + longData.str()});
  // more children than bytes left
  cases.push_back({"too many children", fileHeader() + record(1, "SCHK", 16777215, "") + record(1, "SCHK", 0, "")});
  // a header too short for its fields
  cases.push_back({"short header", fileHeader() + std::string(1, '\x02') + "\x00\x00"});
  // nesting deeper than allowed: each chunk holds the next
  std::string deep = fileHeader();
  for (U32 i = 0; i < ChunkFile::MaxDepth + 1; i++)
    deep += record(1, "SCHK", i < ChunkFile::MaxDepth ? 1 : 0, "");
  cases.push_back({"too deep", deep});
  // more chunks than allowed, each a valid empty record: a root with 129 children of 127 leaves each
  std::string many = fileHeader() + record(1, "SCHK", 129, "");
  const std::string leaf = record(1, "SCHK", 0, "");
  for (U32 i = 0; i < 129; i++) {
    many += record(1, "SCHK", 127, "");
    for (U32 j = 0; j < 127; j++)
      many += leaf;
  }
  ASSERT_GT(1u + 129u + 129u * 127u, U32(ChunkFile::MaxChunks));
  cases.push_back({"too many chunks", many});

  const U32 before = registeredCount();
  for (const auto& c : cases) {
    ConsoleCapture capture;
    EXPECT_EQ(load(c.second), nullptr) << c.first;
    EXPECT_EQ(registeredCount(), before) << c.first;
    EXPECT_FALSE(capture.lines().empty()) << c.first << ": no message";
  }

  // The limit on nesting is one level beyond what is allowed: the deepest tree allowed loads.
  std::string deepest = fileHeader();
  for (U32 i = 0; i < ChunkFile::MaxDepth; i++)
    deepest += record(1, "SCHK", i + 1 < ChunkFile::MaxDepth ? 1 : 0, "");
  SimChunk* root = load(deepest);
  ASSERT_NE(root, nullptr);
  // ... and saves back; one level more is refused before the file is touched.
  EXPECT_EQ(save(root), deepest);
  SimChunk* walk = root;
  while (walk->size())
    walk = static_cast<SimChunk*>((*walk)[0]);
  SimChunk* extra = new SimChunk;
  ASSERT_TRUE(extra->registerObject());
  walk->addObject(extra);
  ConsoleCapture capture;
  EXPECT_EQ(save(root), "<not saved>");
  EXPECT_TRUE(capture.contains("levels deep"));
  std::ifstream kept((dir / "out.chunk"), std::ios::binary);
  std::stringstream s;
  s << kept.rdbuf();
  EXPECT_EQ(s.str(), deepest);
}

//---------------------------------------------------------------------------------------------------------------
// Mappings

/// A chunk class of the tests, mapped like any other.
class TestSampleChunk : public SimChunk
{
  typedef SimChunk Parent;

public:
  DECLARE_CONOBJECT(TestSampleChunk);
  U32 getChunkFourCC() const override { return ChunkCodes::make('T', 'S', 'M', 'P'); }
};

/// A class that is no chunk: the mappings are found without making one.
class TestNotAChunk : public SimObject
{
  typedef SimObject Parent;

public:
  static int& made()
  {
    static int count = 0;
    return count;
  }
  TestNotAChunk() { made()++; }
  DECLARE_CONOBJECT(TestNotAChunk);
};

IMPLEMENT_CONOBJECT(TestSampleChunk);
IMPLEMENT_CONOBJECT(TestNotAChunk);

TEST_F(ChunkFileTest, ChunkClassesAreMappedByTheirAncestry)
{
  TestNotAChunk::made() = 0;
  ConsoleCapture capture;
  ChunkFile::initChunkMappings();
  EXPECT_EQ(TestNotAChunk::made(), 0);
  EXPECT_TRUE(capture.contains("Initializing chunk mappings..."));
  const struct
  {
    U32 code;
    const char* className;
    const char* line;
  } cases[] = {
      {ChunkCodes::make('S', 'C', 'H', 'K'), "SimChunk", "   o 'SCHK' maps to SimChunk"},
      {ChunkCodes::make('T', 'E', 'X', 'T'), "TextChunk", "   o 'TEXT' maps to TextChunk"},
      {ChunkCodes::make('T', 'S', 'M', 'P'), "TestSampleChunk", "   o 'TSMP' maps to TestSampleChunk"},
  };
  for (const auto& c : cases) {
    AbstractClassRep* rep = ChunkFile::findMapping(c.code);
    ASSERT_NE(rep, nullptr) << c.className;
    EXPECT_STREQ(rep->getClassName(), c.className);
    EXPECT_TRUE(capture.contains(c.line)) << c.line;
    SimChunk* chunk = SimChunk::createChunkFromFourCC(c.code);
    EXPECT_STREQ(chunk->getClassName(), c.className);
    delete chunk;
  }
  EXPECT_FALSE(capture.contains("maps to UnknownChunk"));
  EXPECT_EQ(capture.count("maps to"), 3u);
  EXPECT_EQ(ChunkFile::findMapping(0), nullptr);

  // A code with no class gives an unknown chunk, its bytes named from the most significant down; bytes that do
  // not print are shown as '?'.
  SimChunk* unknown = SimChunk::createChunkFromFourCC(ChunkCodes::make('W', 'X', 0, 1));
  EXPECT_NE(dynamic_cast<UnknownChunk*>(unknown), nullptr);
  EXPECT_TRUE(capture.contains("SimChunk::createChunkFromFourCC - encountered unknown fourCC '??XW'"));
  delete unknown;
}

TEST_F(ChunkFileTest, FourCharacterCodes)
{
  EXPECT_EQ(ChunkCodes::fromString("TEXT"), 0x54584554u);
  EXPECT_EQ(ChunkCodes::fromString("AB"), 0x4241u);
  EXPECT_EQ(ChunkCodes::fromString("ABCDEF"), ChunkCodes::fromString("ABCD"));
  EXPECT_EQ(ChunkCodes::fromString(""), 0u);
  SimChunk chunk;
  EXPECT_STREQ(chunk.getFourCCString(), "SCHK");
  TextChunk text;
  EXPECT_STREQ(text.getFourCCString(), "TEXT");
}

// The seed inputs of the chunk-file fuzz target, each accepted whole. With VORANT_FUZZ_SEEDS_OUT set to a folder
// they are written to <folder>/chunkFile as well.
TEST_F(ChunkFileTest, FuzzSeedsLoadWhole)
{
  Bits oldText;
  oldText.text("Old");
  const std::pair<const char*, std::string> seeds[] = {
      {"text.chunk", fileHeader() + record(2, "TEXT", 0, textData("abc"))},
      {"tree.chunk", fileHeader() + record(1, "SCHK", 4, "") + record(7, "QZQZ", 1, "hello", 0x12345678) +
                         record(2, "TEXT", 0, textData("inner")) + record(3, "TEXT", 0, "\x01\x02\x03") +
                         record(0, "", 0, "", 0) + record(1, "TEXT", 0, oldText.str())},
      {"nested.chunk", fileHeader() + record(1, "SCHK", 1, "") + record(1, "SCHK", 2, "") +
                           record(2, "TEXT", 0, textData(std::string(300, 'x'))) + record(1, "SCHK", 0, "")},
  };
  const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT");
  for (const auto& seed : seeds) {
    SimChunk* root = load(seed.second);
    ASSERT_NE(root, nullptr) << seed.first;
    root->deleteObject();
    if (out && *out) {
      const std::string folder = std::string(out) + "/chunkFile";
      ::mkdir(folder.c_str(), 0755);
      std::ofstream(folder + "/" + seed.first, std::ios::binary) << seed.second;
    }
  }
}
