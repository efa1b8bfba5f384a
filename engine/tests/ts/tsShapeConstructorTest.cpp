// The shape constructor datablock: script-made constructors import their sequence files into the base shape once,
// rename, stop at the first empty entry, fail without changing the shape, find nothing outside the game's paths,
// and travel over the network as a base shape and a packed list of entries.
#include "../platform/tempDir.h"
#include "dtsWriter.h"
#include "tsTestSupport.h"

#include "core/bitStream.h"
#include "platform/platformFiles.h"
#include "ts/tsShapeConstruct.h"

#include <string>

namespace {

using namespace DtsTest;

/// A sequence file of one sequence over the plate's node "root".
Bytes constructorSequenceFile(const std::string& sequenceName, S32 version = 24)
{
  SequenceFile f;
  f.version = version;
  f.nodeNames = {"root"};
  Sequence q;
  // Two key frames for one animated node need two rotations and two translations, which is what
  // the tables below hold. Changing this number means changing both.
  q.numKeyframes = 2;
  q.duration = 1.0f;
  // A bit mask over nodeNames: 1 sets bit 0, which selects "root". The translation mask works the
  // same way.
  q.rotation = {1};
  q.translation = {1};
  f.sequences = {q};
  f.sequenceNames = {sequenceName};
  f.rotations = {Quat16{100, 0, 0, 32000}, Quat16{200, 0, 0, 32000}};
  f.translations = {Vec3{1, 0, 0}, Vec3{2, 0, 0}};
  return writeSequenceFile(f);
}

// Gives each test a temporary directory with two sibling folders: game/, which is added to the
// resource manager's paths, and outside/, which is not. Tests then make constructors through
// script with construct, or directly on the stack when they need to call preload or the packing
// methods themselves.
class TSShapeConstructorTest : public ShapeTest
{
protected:
  void SetUp() override
  {
    ShapeTest::SetUp();
    // Remembered before a test can change it; TearDown puts it back, since the current directory
    // belongs to the whole process.
    oldDirectory = Platform::getCurrentDirectory();
    ResManager::create();
    // Tells the resource manager how to build a TSShape from a .dts file; it has to be in place
    // before the first shape is loaded.
    ResManager::get()->registerExtension(".dts", &constructTSShape);
    writeBytes("game/base.dts", writeShape(plate(24)));
    writeBytes("game/walk.dsq", constructorSequenceFile("walk"));
    writeBytes("game/jump.dsq", constructorSequenceFile("jump"));
    // Differs from the other sequence files in name and version alone, so a failure to import it
    // comes down to version 25.
    writeBytes("game/newer.dsq", constructorSequenceFile("newer", 25));
    // The same bytes as game/base.dts, so when it is not found its location is the reason, not its
    // content.
    writeBytes("outside/base.dts", writeShape(plate(24)));
    // Comes after the files are written, so they already exist when the path is added.
    ResManager::get()->addPath(game("").c_str());
  }
  // The base fixture is torn down while the resource manager still exists. The current directory
  // is restored last here but still before the member dir is destroyed, so the process has left
  // the temporary folder by then.
  void TearDown() override
  {
    ShapeTest::TearDown();
    ResManager::destroy();
    Platform::setCurrentDirectory(oldDirectory.c_str());
  }
  void writeBytes(const std::string& rel, const Bytes& bytes)
  {
    // Built from a pair of iterators, so zero bytes in the data do not end the string early.
    dir.writeFile(rel, std::string(bytes.begin(), bytes.end()));
  }
  std::string game(const std::string& rel) const { return dir / ("game/" + rel); }
  /// Makes a constructor in script; its fields are "name = value;" lines.
  TSShapeConstructor* construct(const char* name, const std::string& fields)
  {
    // The fields go into the script text unescaped, so a quote inside a value would end its string
    // too soon.
    Con::evaluate(("datablock TSShapeConstructor(" + std::string(name) + ") { " + fields + " };").c_str());
    // Stays null when no object of that name is found, which is how a failed datablock shows up in
    // the tests.
    TSShapeConstructor* constructor = nullptr;
    Sim::findObject(name, constructor);
    return constructor;
  }
  std::string field(const char* name, const std::string& value) const
  {
    return std::string(name) + " = \"" + value + "\"; ";
  }
  /// The base shape as the resource manager holds it.
  Resource<TSShape> baseShape() { return Resource<TSShape>(ResManager::get()->load(game("base.dts").c_str())); }

  TempDir dir;
  std::string oldDirectory;
};

TEST_F(TSShapeConstructorTest, PreloadImportsEntriesOnceRenamesAndStopsAtAGap)
{
  // sequence0 holds a path, two spaces and the new name. sequence1 is left out on purpose to make
  // the gap before sequence2.
  TSShapeConstructor* constructor =
      construct("WalkerShape", field("baseShape", game("base.dts")) + field("sequence0", game("walk.dsq") + "  run2") +
                                   field("sequence2", game("jump.dsq")));
  ASSERT_NE(constructor, nullptr);
  TSShape* shape = constructor->getShape();
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->sequences.size(), 1u); // entry 1 is empty: jump is not imported
  EXPECT_STREQ(shape->getName(shape->sequences[0].nameIndex), "run2");
  EXPECT_EQ(shape->findName("run2"), shape->sequences[0].nameIndex);
  EXPECT_EQ(shape->findSequenceByName("jump"), -1);
  EXPECT_TRUE(shape->sequencesConstructed);

  // Again, and through another constructor of the same shape: nothing more is imported.
  char error[256] = "";
  EXPECT_TRUE(constructor->preload(true, error));
  TSShapeConstructor* second =
      construct("WalkerShape2", field("baseShape", game("base.dts")) + field("sequence0", game("jump.dsq")));
  ASSERT_NE(second, nullptr);
  // Both constructors name the same file and get the same shared TSShape, so the entries of the
  // first one decide what it contains and jump is not added.
  EXPECT_EQ(second->getShape(), shape);
  EXPECT_EQ(shape->sequences.size(), 1u);
  EXPECT_EQ(baseShape()->sequences.size(), 1u);
}

TEST_F(TSShapeConstructorTest, FailedPreloadsLeaveTheShapeUnchanged)
{
  // The first entry is valid, so a failure at entry 1 comes after a sequence that could be
  // imported. The check for an empty sequence list then shows that nothing of it stays behind.
  const std::string base = field("baseShape", game("base.dts")) + field("sequence0", game("walk.dsq"));
  const struct
  {
    const char* name;
    std::string fields;
    // Searched for as a part of the output, so it may stop early, as the LongEntry text does at
    // "for". That entry's file name alone has 304 characters, above the limit of 255.
    std::string message;
  } cases[] = {
      {"MissingFile", base + field("sequence1", game("missing.dsq")) + field("sequence2", game("jump.dsq")),
       "preload failed for MissingFile: Missing sequence " + game("missing.dsq") + " for " + game("base.dts") + "."},
      {"NewerFile", base + field("sequence1", game("newer.dsq")),
       "preload failed for NewerFile: Load sequence " + game("newer.dsq") + " failed for " + game("base.dts") + "."},
      {"LongEntry", base + field("sequence1", game(std::string(300, 'x') + ".dsq")),
       "preload failed for LongEntry: Sequence entry 1 is longer than 255 characters for"},
      {"NoShape", field("baseShape", game("none.dts")) + field("sequence0", game("walk.dsq")),
       "preload failed for NoShape: ."},
  };
  for (const auto& c : cases)
  {
    ConsoleCapture capture;
    EXPECT_EQ(construct(c.name, c.fields), nullptr) << c.name;
    EXPECT_TRUE(capture.contains(c.message)) << c.name;
    // Looked up again after each failure, because all cases share this base shape and a leftover
    // sequence would carry over into the next one.
    Resource<TSShape> shape = baseShape();
    ASSERT_TRUE(shape.isValid());
    EXPECT_TRUE(shape->sequences.empty()) << c.name;
    EXPECT_FALSE(shape->sequencesConstructed) << c.name;
  }
  // A later constructor starts from the untouched shape and imports its files once.
  TSShapeConstructor* constructor = construct("Working", base + field("sequence1", game("jump.dsq")));
  ASSERT_NE(constructor, nullptr);
  ASSERT_EQ(constructor->getShape()->sequences.size(), 2u);
  // This entry gives no new name, so the sequence keeps the one stored in its file.
  EXPECT_STREQ(constructor->getShape()->getName(constructor->getShape()->sequences[1].nameIndex), "jump");
}

TEST_F(TSShapeConstructorTest, ShapesOutsideTheGamePathsAreNotFound)
{
  // Names as a server may send them: whatever they point at outside the catalogued paths, nothing loads.
  Platform::setCurrentDirectory(game("").c_str());
  const struct
  {
    // The last path begins with the game folder and then climbs out through "..", so comparing the
    // start of the path would not be enough to refuse it.
    std::string path;
    bool loads;
  } cases[] = {
      {"base.dts", true},
      {"../outside/base.dts", false},
      {dir / "outside/base.dts", false},
      {game("../outside/base.dts"), false},
  };
  for (const auto& c : cases)
  {
    // Made on the stack without script, so preload does not run by itself and its result can be
    // checked directly.
    TSShapeConstructor constructor;
    constructor.mShape = StringTable::insert(c.path.c_str());
    char error[256] = "";
    EXPECT_EQ(constructor.preload(false, error), c.loads) << c.path;
    EXPECT_EQ(constructor.getShape() != nullptr, c.loads) << c.path;
  }
}

TEST_F(TSShapeConstructorTest, PackedEntriesArriveInOrderWithoutGaps)
{
  TSShapeConstructor sender;
  sender.mShape = StringTable::insert("shapes/base.dts");
  sender.mSequence[0] = StringTable::insert("shapes/a.dsq");
  sender.mSequence[5] = StringTable::insert("shapes/b.dsq  run");
  std::vector<U8> bytes(4096, 0);
  {
    BitStream stream(bytes.data(), S32(bytes.size()));
    sender.packData(&stream);
  }
  {
    // A new stream over the same bytes starts at the first bit again, so the packed layout can be
    // checked by hand before the receiver reads it.
    BitStream stream(bytes.data(), S32(bytes.size()));
    char text[256];
    stream.readString(text);
    EXPECT_STREQ(text, "shapes/base.dts");
    // The count takes 7 bits, which hold 0 to 127 and so just fit a full table of 127 entries. It
    // is 2 here because it counts used entries, not the highest index, which is 5.
    EXPECT_EQ(stream.readInt(7), 2);
  }
  TSShapeConstructor receiver;
  // An entry left from earlier use, placed beyond the two that arrive. Unpacking must clear it,
  // which the loop from index 2 checks.
  receiver.mSequence[3] = StringTable::insert("stale.dsq");
  {
    BitStream stream(bytes.data(), S32(bytes.size()));
    receiver.unpackData(&stream);
  }
  EXPECT_STREQ(receiver.mShape, "shapes/base.dts");
  EXPECT_STREQ(receiver.mSequence[0], "shapes/a.dsq");
  // Sent from slot 5 and received in slot 1: the order is kept, the slot number is not.
  EXPECT_STREQ(receiver.mSequence[1], "shapes/b.dsq  run");
  for (S32 i = 2; i < TSShapeConstructor::MaxSequences; i++)
    EXPECT_EQ(receiver.mSequence[i], nullptr) << i;

  // All 127 entries fill the receiver.
  for (S32 i = 0; i < TSShapeConstructor::MaxSequences; i++)
    sender.mSequence[i] = StringTable::insert(("s" + std::to_string(i)).c_str());
  {
    // Writes over the earlier data from the start of the same buffer; 4096 bytes leave ample room
    // for 127 names of at most four characters.
    BitStream stream(bytes.data(), S32(bytes.size()));
    sender.packData(&stream);
  }
  {
    BitStream stream(bytes.data(), S32(bytes.size()));
    receiver.unpackData(&stream);
  }
  for (S32 i = 0; i < TSShapeConstructor::MaxSequences; i++)
    EXPECT_STREQ(receiver.mSequence[i], ("s" + std::to_string(i)).c_str()) << i;
}

} // namespace
