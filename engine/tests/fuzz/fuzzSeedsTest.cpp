// The seed inputs of the fuzz targets (engine/fuzz), made here from the engine's own writers and the language
// tests, and checked to be what they claim: each one is accepted whole by the loader its target feeds.
// With VORANT_FUZZ_SEEDS_OUT set to a folder, the seeds are also written there, one folder per target:
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='FuzzSeeds.*'
#include <gtest/gtest.h>

#include "../console/compilerTestSupport.h"
#include "../console/simTestSupport.h"
#include "../platform/tempDir.h"
#include "console/codeBlock.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/huffman.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "platform/event.h"
#include "platform/gameInterface.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<U8> Bytes;

/// Writes a seed below $VORANT_FUZZ_SEEDS_OUT/<target>/ when that is set.
void keepSeed(const char* target, const std::string& name, const Bytes& bytes)
{
  const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT");
  if (!out || !*out)
    return;
  const std::filesystem::path folder = std::filesystem::path(out) / target;
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Short scripts that between them use every kind of statement and expression.
const char* const kScripts[][2] = {
  {"functions.cs", R"(function add(%a, %b) { return %a + %b; }
function fact(%n) { if (%n <= 1) return 1; return %n * fact(%n - 1); }
$x = add(2, 3) * fact(5) / 7 % 3 - -1;
$s = "a" @ "b" SPC "c" TAB "d" NL "e" @ $x;
$c = $s $= "ab" || !($x == 3) && ($x ^ 5 | 2 & ~1) << 2 >> 1;
$t = $x > 1 ? "big" : "small";
$x++; $x--; $x += 3; $x -= 1; $x *= 2; $x /= 4; $x %= 5; $x |= 8; $x &= 12; $x ^= 1; $x <<= 2; $x >>= 1;
$f = 1.5e3 + 0x1F + 0.25;
)"},
  {"control.cs", R"(function loops(%n)
{
  %sum = 0;
  for (%i = 0; %i < %n; %i++) { if (%i == 3) continue; if (%i > 8) break; %sum += %i; }
  while (%n > 0) %n--;
  do { %n++; } while (%n < 3)
  switch (%sum) { case 1 or 2: %r = "low"; case 30: %r = "thirty"; default: %r = "other"; }
  switch$ (%r) { case "low": %q = 1; case "other" or "thirty": %q = 2; default: %q = 0; }
  return %q;
}
$loops = loops(12);
)"},
  {"objects.cs", R"(new ScriptObject(Thing) { class = "ThingClass"; count = 3; list[0] = "zero"; list[1, 2] = "pair"; };
function ThingClass::bump(%this, %by) { %this.count += %by; return %this.count; }
Thing.bump(2);
%set = new SimSet(Things);
%set.add(Thing);
%group = new SimGroup(Holder) { new ScriptObject(Inner) { internalName = "in"; }; };
$inner = Holder-->in;
$count = Things.getCount() + Thing.list[0].length;
Thing.dyn = Thing.count * 2;
Holder.delete();
Thing.delete();
)"},
  {"packages.cs", R"(function greet() { return "base"; }
package Loud { function greet() { return Parent::greet() @ "!"; } };
activatePackage(Loud);
$g = greet();
deactivatePackage(Loud);
function Animal::speak(%this) { return "..."; }
function Dog::speak(%this) { return Parent::speak(%this) @ "woof"; }
$ns = Dog::speak(0);
)"},
  {"datablocks.cs", R"(datablock SimDataBlock(BaseData) { size = 4; };
datablock SimDataBlock(ChildData : BaseData) { color = "1 0 0"; };
$tag = 'a tagged string';
$detag = detag($tag);
$esc = "tab\tnew\nquote\" hex\x41 \c0colour";
/// a documented function
function documented() { return 1; }
$e = eval("return 6 * 7;");
$r = call("documented");
)"},
};

/// The language tests that also serve as script seeds.
const char* const kLanguageTests[] = {"arrays", "control", "datablocks", "eval", "functions", "namespaces",
                                      "objects", "operators", "packages", "strings", "taggedStrings", "variables"};

std::string languageTest(const char* name)
{
  // the script tests lie beside the test data folder
  std::string tests = VORANT_TEST_DATA_DIR;
  tests.erase(tests.rfind('/'));
  return readFile(tests + "/scripts/" + name + ".cs");
}

} // namespace

// Script source and compiled scripts: every seed compiles, and its compiled form loads.
TEST(FuzzSeeds, ScriptsCompileAndTheirCompiledFormsLoad)
{
  ConsoleTest::ensureConsole();
  std::vector<std::pair<std::string, std::string>> scripts;
  for (const auto& script : kScripts)
    scripts.emplace_back(script[0], script[1]);
  for (const char* name : kLanguageTests)
  {
    const std::string text = languageTest(name);
    ASSERT_FALSE(text.empty()) << name;
    scripts.emplace_back(std::string("test-") + name + ".cs", text);
  }
  for (const auto& [name, text] : scripts)
  {
    SCOPED_TRACE(name);
    const Bytes compiled = CompilerTest::compileBytes(text.c_str(), name.c_str());
    ASSERT_FALSE(compiled.empty());
    EXPECT_NE(nullptr, CompilerTest::load(compiled));
    keepSeed("scriptSource", name, textBytes(text));
    keepSeed("compiledScript", name + ".compiled", compiled);
  }
}

// Zip archives from the engine's writer (stored, deflated, nested folders, an empty entry): each opens and every
// entry reads back whole with its CRC.
TEST(FuzzSeeds, ZipArchivesOpenAndEveryEntryReads)
{
  ConsoleTest::ensureConsole();
  TempDir dir;
  ResManager::create();
  ResManager::get()->setWriteablePath("");
  struct Entry
  {
    const char* name;
    std::string text;
  };
  std::string long_text;
  for (int i = 0; i < 200; ++i)
    long_text += "echo(\"line " + std::to_string(i) + "\");\n";
  const std::vector<std::vector<Entry>> archives = {
    {{"main.cs", "echo(\"from the archive\");\n"}},
    {{"scripts/a.cs", long_text}, {"scripts/deeper/b.txt", "b"}, {"empty.txt", ""}},
    {{"data/one.txt", "one"}, {"data/two.txt", "two two"}, {"three.cs", "$three = 3;\n"}},
  };
  for (size_t i = 0; i < archives.size(); ++i)
  {
    SCOPED_TRACE(i);
    const std::string path = dir / ("seed" + std::to_string(i) + ".zip");
    {
      Zip::ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(path.c_str(), Zip::ZipArchive::Write));
      for (const Entry& entry : archives[i])
      {
        Stream* stream = archive.openFile(entry.name, Zip::ZipArchive::Write);
        ASSERT_NE(nullptr, stream);
        stream->write(U32(entry.text.size()), entry.text.data());
        archive.closeFile(stream);
      }
      ASSERT_TRUE(archive.closeArchive());
    }
    const std::string bytes = readFile(path);
    Bytes copy(bytes.begin(), bytes.end());
    MemStream stream(U32(copy.size()), copy.data(), true, false);
    Zip::ZipArchive archive;
    ASSERT_TRUE(archive.openArchive(&stream, Zip::ZipArchive::Read));
    ASSERT_EQ(archives[i].size(), archive.numEntries());
    for (const Entry& entry : archives[i])
    {
      Stream* read = archive.openFile(entry.name, Zip::ZipArchive::Read);
      ASSERT_NE(nullptr, read) << entry.name;
      std::string back(entry.text.size(), 0);
      EXPECT_TRUE(back.empty() || read->read(U32(back.size()), back.data()));
      EXPECT_EQ(entry.text, back);
      archive.closeFile(read);
    }
    keepSeed("zip", "seed" + std::to_string(i) + ".zip", copy);
  }
  ResManager::destroy();
}

namespace {

template <class Record>
void appendRecord(Bytes& out, const Record& record)
{
  const U8* bytes = reinterpret_cast<const U8*>(&record);
  out.insert(out.end(), bytes, bytes + record.size);
}

/// Counts what a played journal dispatches.
class CountingGame : public GameInterface
{
public:
  void processInputEvent(const InputEvent*) override { ++records; }
  void processMouseMoveEvent(const MouseMoveEvent*) override { ++records; }
  void processTimeEvent(const TimeEvent*) override { ++records; }
  void processConsoleEvent(const ConsoleEvent*) override { ++records; }
  void processPacketReceiveEvent(const PacketReceiveEvent*) override { ++records; }
  void processQuitEvent() override { ++records; }
  int records = 0;
};

} // namespace

// Journals: a random seed followed by records of every type the engine journals; played back, every record
// reaches its handler.
TEST(FuzzSeeds, JournalsPlayBackEveryRecord)
{
  ConsoleTest::ensureConsole();
  Bytes journal = {0x2A, 0, 0, 0}; // the random seed read at start-up
  TimeEvent time;
  time.elapsedTime = 32;
  InputEvent input;
  input.deviceType = 0;
  input.objType = 3;
  input.objInst = 17;
  input.action = 1;
  input.fValue = 1.0f;
  MouseMoveEvent move;
  move.xPos = 40;
  move.yPos = 30;
  ConsoleEvent line;
  line.setText("echo(\"journal\" @ 1 + 2);");
  PacketReceiveEvent packet;
  const char payload[] = "\x01hello";
  packet.setData(payload, sizeof(payload));
  appendRecord(journal, time);
  appendRecord(journal, input);
  appendRecord(journal, move);
  appendRecord(journal, line);
  appendRecord(journal, packet);
  appendRecord(journal, time);
  appendRecord(journal, QuitEvent());

  TempDir dir;
  const std::string path = dir / "seed.jrn";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(journal.data()),
                                              std::streamsize(journal.size()));
  GameInterface* previous = gGame;
  {
    CountingGame game;
    game.playJournal(path.c_str());
    U32 seed = 0;
    ASSERT_TRUE(game.journalRead(&seed));
    EXPECT_EQ(42u, seed);
    for (int pass = 0; pass < 20 && game.isJournalReading(); ++pass)
      game.journalProcess();
    EXPECT_EQ(7, game.records);
  }
  gGame = previous;
  keepSeed("journal", "records.jrn", journal);
}

// Huffman strings and bit-stream packets: written by the stream's own writers, read back to the same values.
TEST(FuzzSeeds, HuffmanStringsAndPacketsReadBack)
{
  ConsoleTest::ensureConsole();
  const char* const texts[] = {"", "hello world", "The Quick Brown Fox 0123456789 !@#$%",
                               "\x01\x7f\xff binary \t\n", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
  int n = 0;
  for (const char* text : texts)
  {
    U8 packet[300] = {};
    BitStream out(packet, sizeof(packet));
    HuffmanStringCoder::get().writeBuffer(out, text, 255);
    ASSERT_TRUE(out.isValid());
    BitStream in(packet, sizeof(packet));
    char back[256];
    ASSERT_TRUE(HuffmanStringCoder::get().readBuffer(in, back, 255));
    EXPECT_STREQ(text, back);
    // the target reads a length limit first, then the stream
    Bytes seed = {255};
    seed.insert(seed.end(), packet, packet + out.getPosition());
    keepSeed("huffman", "text" + std::to_string(n++), seed);
  }

  // A packet of every kind of value, and the list of reads that takes it apart (see bitStreamFuzz.cpp: one byte
  // per read kind, then its arguments).
  U8 packet[256] = {};
  char stringBuffer[256] = {};
  BitStream out(packet, sizeof(packet));
  out.writeFlag(true);
  out.writeInt(1234, 12);
  out.writeRangedU32(70, 10, 200);
  out.writeFloat(0.25f, 8);
  out.writeSignedFloat(-0.5f, 9);
  out.writeString("hello packet");
  out.setStringBuffer(stringBuffer);
  out.writeString("hello prefix one");
  out.writeString("hello prefix two");
  ASSERT_TRUE(out.isValid());
  const U8 reads[] = {0,         // flag
                      1, 12,     // int of 12 bits
                      2, 10, 0, 0, 0, 200, 0, 0, 0, // ranged 10..200
                      4, 8,      // float of 8 bits
                      5, 9,      // signed float of 9 bits
                      8,         // string
                      9,         // prefix compression on
                      8, 8};     // two strings
  Bytes seed = {U8(sizeof(reads))};
  seed.insert(seed.end(), reads, reads + sizeof(reads));
  seed.insert(seed.end(), packet, packet + out.getPosition());

  char back[256];
  char inBuffer[256] = {};
  BitStream in(packet, S32(out.getPosition()));
  EXPECT_TRUE(in.readFlag());
  EXPECT_EQ(1234, in.readInt(12));
  EXPECT_EQ(70u, in.readRangedU32(10, 200));
  EXPECT_NEAR(0.25f, in.readFloat(8), 0.01f);
  EXPECT_NEAR(-0.5f, in.readSignedFloat(9), 0.01f);
  in.readString(back);
  EXPECT_STREQ("hello packet", back);
  in.setStringBuffer(inBuffer);
  in.readString(back);
  EXPECT_STREQ("hello prefix one", back);
  in.readString(back);
  EXPECT_STREQ("hello prefix two", back);
  EXPECT_TRUE(in.isValid());
  keepSeed("bitStream", "values", seed);
}
