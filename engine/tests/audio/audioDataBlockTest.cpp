// The sound datablocks: what onAdd corrects, how they travel over the network bit for bit, and the console types
// that refer to them.
#include "../console/simTestSupport.h"

#include "audio/audioDataBlock.h"
#include "core/bitStream.h"
#include "sim/netDownloadState.h"

#include <cstring>
#include <strings.h>

namespace {

using AudioDataBlockTest = SimTest;

// Looks a datablock up by name and class. The pointer starts as null, so a failed lookup reads as
// null, which the tests use to check that an object was refused.
template <class T>
T* find(const char* name)
{
  T* object = nullptr;
  Sim::findObject(name, object);
  return object;
}

/// Packs a datablock into a fresh stream; returns the bits written and leaves the bytes in `bytes`.
template <class T>
U32 pack(T* block, std::vector<U8>& bytes)
{
  // Refilling with zeros clears what an earlier pack left behind, so bytes past the packed data
  // are known and whole buffers can be compared. 512 bytes leave ample room: the largest size
  // checked here is 245 bits.
  bytes.assign(512, 0);
  BitStream stream(bytes.data(), S32(bytes.size()));
  block->packData(&stream);
  // The position counts bits and the stream began at 0, so it equals the number of bits written.
  return stream.getCurPos();
}

// Reads from the first bit again through a new stream. The data carries no field names, so
// unpackData must read in exactly the order and widths that packData wrote.
template <class T>
void unpack(T* block, std::vector<U8>& bytes)
{
  BitStream stream(bytes.data(), S32(bytes.size()));
  block->unpackData(&stream);
}

} // namespace

TEST_F(AudioDataBlockTest, DescriptionCorrectsItsValuesOnAdd)
{
  // Each row sets some fields and checks one of them, so a correction touching two fields takes
  // two rows. The rows also fix the order of corrections: an inside angle of 400 becomes 360 first
  // and then lifts the outside angle from 90 to 360. With loop gaps of -20 and -30, the maximum is
  // raised to -20 before the minimum becomes 0.
  struct Case
  {
    const char* fields;
    const char* field;
    const char* expected;
  } cases[] = {
    {"referenceDistance = -5;", "referenceDistance", "-5"}, // not 3D: left alone
    {"is3D = true; referenceDistance = -5;", "referenceDistance", "0"},
    {"is3D = true; referenceDistance = 1; maxDistance = 1;", "maxDistance", "1.01"},
    {"is3D = true; referenceDistance = 4; maxDistance = 2;", "maxDistance", "4.01"},
    {"is3D = true; coneInsideAngle = 400; coneOutsideAngle = 90;", "coneInsideAngle", "360"},
    {"is3D = true; coneInsideAngle = 400; coneOutsideAngle = 90;", "coneOutsideAngle", "360"},
    {"is3D = true; coneInsideAngle = -10;", "coneInsideAngle", "0"},
    {"is3D = true; coneInsideAngle = 100; coneOutsideAngle = 50;", "coneOutsideAngle", "100"},
    {"coneInsideAngle = 400;", "coneInsideAngle", "400"},
    {"is3D = true; coneOutsideVolume = 2;", "coneOutsideVolume", "1"},
    {"is3D = true; coneVector = \"0 3 4\";", "coneVector", "0 0.6 0.8"},
    {"is3D = true; environmentLevel = -1;", "environmentLevel", "0"},
    {"minLoopGap = 500; maxLoopGap = 100;", "minLoopGap", "500"},
    {"minLoopGap = 500; maxLoopGap = 100;", "maxLoopGap", "500"},
    {"minLoopGap = -20; maxLoopGap = -30;", "minLoopGap", "0"},
    {"minLoopGap = -20; maxLoopGap = -30;", "maxLoopGap", "-20"},
    {"loopCount = -7;", "loopCount", "-1"},
    {"volume = 1.5;", "volume", "1"},
    {"volume = -0.5;", "volume", "0"},
    {"type = 31;", "type", "31"},
    {"type = 32;", "type", "0"},
  };
  int n = 0;
  for (const Case& c : cases)
  {
    // Desc0, Desc1 and so on: a fresh name per row, so that no row looks up or alters the
    // datablock of an earlier one.
    const std::string name = "Desc" + std::to_string(n++);
    Con::evaluate(("datablock AudioDescription(" + name + ") { " + c.fields + " };").c_str());
    AudioDescription* description = find<AudioDescription>(name.c_str());
    ASSERT_NE(description, nullptr) << c.fields;
    // Reading through the console field compares text, so the expected values are spelled as the
    // console prints them, such as "1.01" for a maximum distance raised to 0.01 above a reference
    // distance of 1.
    EXPECT_STREQ(description->getDataField(StringTable::insert(c.field), nullptr), c.expected) << c.fields;
  }
}

TEST_F(AudioDataBlockTest, DefaultsAndFieldOrder)
{
  Con::evaluate("datablock AudioDescription(Plain) { isLooping = false; };");
  AudioDescription* description = find<AudioDescription>("Plain");
  ASSERT_NE(description, nullptr);
  const AudioDescriptionRecord& d = description->mDescription;
  EXPECT_EQ(d.volume, 1.0f);
  EXPECT_FALSE(d.isLooping || d.isStreaming || d.is3D);
  EXPECT_EQ(d.referenceDistance, 1.0f);
  EXPECT_EQ(d.maxDistance, 100.0f);
  EXPECT_EQ(d.coneInsideAngle, 360);
  EXPECT_EQ(d.coneOutsideAngle, 360);
  EXPECT_EQ(d.coneVector, Point3F(0, 0, 1));
  EXPECT_EQ(d.loopCount, -1);
  EXPECT_EQ(d.type, 0);

  // Fields are registered in the order of the record, after SimObject's own.
  std::vector<std::string> names;
  // A field entry may have a null name, and building a std::string from null is undefined, so it
  // becomes an empty string that keeps its place in the order.
  for (const AbstractClassRep::Field& field : description->getClassRep()->getFieldList())
    names.push_back(field.pFieldname ? field.pFieldname : "");
  // Field names are case-blind: the spelling kept is that of the first class to register the name.
  auto at = [&](const char* n) {
    // Gives the index of the name in the field list, or names.size() when it isn't there.
    return std::find_if(names.begin(), names.end(), [&](const std::string& name) { return strcasecmp(name.c_str(), n) == 0; }) -
           names.begin();
  };
  EXPECT_LT(at("volume"), at("isLooping"));
  EXPECT_LT(at("coneVector"), at("environmentLevel"));
  // Pins "type" as the last field, so a field registered after it breaks this test.
  EXPECT_EQ(at("type"), ptrdiff_t(names.size()) - 1);

  Con::evaluate("datablock AudioEnvironment(Cave) { room = CAVE; };");
  ASSERT_NE(find<AudioEnvironment>("Cave"), nullptr);
  // The script word CAVE is stored as the number 8 and turned back into the word on reading.
  EXPECT_EQ(find<AudioEnvironment>("Cave")->mRoom, 8);
  EXPECT_STREQ(find<AudioEnvironment>("Cave")->getDataField(StringTable::insert("room"), nullptr), "CAVE");
}

TEST_F(AudioDataBlockTest, ClassesAndTypesAreRegistered)
{
  for (const char* name : {"AudioEnvironment", "AudioSampleEnvironment", "AudioDescription", "AudioProfile"})
  {
    AbstractClassRep* rep = AbstractClassRep::findClassRep(name);
    ASSERT_NE(rep, nullptr) << name;
    // The class type and group mask are checked for each class because the network layer picks its
    // datablock classes by them.
    EXPECT_EQ(rep->getClassType(), NetClassTypeDataBlock) << name;
    EXPECT_EQ(rep->mClassGroupMask, NetClassGroupGameMask) << name;
    EXPECT_STREQ(rep->getParentClass()->getClassName(), "SimDataBlock") << name;
  }
  // The types are made in the order of their classes.
  EXPECT_LT(TypeAudioEnvironmentPtr, TypeAudioSampleEnvironmentPtr);
  EXPECT_LT(TypeAudioSampleEnvironmentPtr, TypeAudioDescriptionPtr);
  EXPECT_LT(TypeAudioDescriptionPtr, TypeAudioProfilePtr);
  EXPECT_TRUE(ConsoleBaseType::getType(TypeAudioProfilePtr)->isDatablock());
  EXPECT_STREQ(ConsoleBaseType::getType(TypeAudioProfilePtr)->getTypeClassName(), "AudioProfile");
}

TEST_F(AudioDataBlockTest, PointerTypesSetByNameOrIdAndClearThemselves)
{
  // The order matters: the profile's description is resolved by name, so Quiet has to exist before
  // Click refers to it.
  Con::evaluate("datablock AudioDescription(Quiet) { volume = 0.2; };"
                "datablock AudioEnvironment(Hall) { useRoom = true; };"
                "datablock AudioProfile(Click) { description = Quiet; };");
  AudioProfile* profile = find<AudioProfile>("Click");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->mDescriptionObject.getObject(), find<AudioDescription>("Quiet"));
  EXPECT_STREQ(profile->getDataField(StringTable::insert("description"), nullptr), "Quiet");

  const StringTableEntry field = StringTable::insert("description");
  // A null message means that the assignment must print nothing at all.
  struct Case
  {
    const char* value;
    bool set;
    const char* message;
  } cases[] = {
    {"Quiet", true, nullptr},
    {"", false, nullptr},
    {"NoSuchThing", false, "Object 'NoSuchThing' is not a member of the 'AudioDescription' data block class"},
    {"Hall", false, "Object 'Hall' is not a member of the 'AudioDescription' data block class"},
  };
  for (const Case& c : cases)
  {
    ConsoleCapture capture;
    // The rows share one profile and run in order. "Quiet" sets the reference, the empty string
    // clears it, and the two names that fail must leave it unset. Hall exists but is an
    // AudioEnvironment, so it gets the same message as a name that doesn't exist.
    profile->setDataField(field, nullptr, c.value);
    EXPECT_EQ(profile->mDescriptionObject.getObject() != nullptr, c.set) << c.value;
    if (c.message)
      EXPECT_TRUE(capture.contains(c.message)) << c.value;
    else
      EXPECT_TRUE(capture.lines().empty()) << c.value;
  }

  // By id, read back by name; an unnamed datablock reads back as its id.
  AudioDescription* quiet = find<AudioDescription>("Quiet");
  profile->setDataField(field, nullptr, idText(quiet).c_str());
  EXPECT_STREQ(profile->getDataField(field, nullptr), "Quiet");
  // Without a name the object can be referred to only by its id, so the same field now reads back
  // as a number.
  quiet->assignName("");
  EXPECT_EQ(profile->getDataField(field, nullptr), idText(quiet));

  // More than one argument leaves the field as it was.
  {
    ConsoleCapture capture;
    const char* argv[] = {"a", "b"};
    // Calls the type's setter directly with two arguments, since setDataField above hands over a
    // single value. The reference to quiet set earlier must survive.
    Con::setData(TypeAudioDescriptionPtr, &profile->mDescriptionObject, 0, 2, argv);
    EXPECT_TRUE(capture.contains("Cannot set multiple args to a single pointer."));
    EXPECT_EQ(profile->mDescriptionObject.getObject(), quiet);
  }

  // A deleted description leaves no dangling reference behind.
  quiet->deleteObject();
  // The field clears itself when its target goes. The local pointer quiet doesn't, so it must not
  // be used from here on.
  EXPECT_EQ(profile->mDescriptionObject.getObject(), nullptr);
  EXPECT_STREQ(profile->getDataField(field, nullptr), "");
}

TEST_F(AudioDataBlockTest, NetworkableProfileRefusesNonNetworkableDescription)
{
  // Opened before the script runs, because the refusal is printed while the profile is being
  // created.
  ConsoleCapture capture;
  Con::evaluate("new AudioDescription(Local) {};"
                "datablock AudioProfile(Shared) { description = Local; };"
                "new AudioProfile(LocalProfile) { description = Local; };");
  // `new` gives an id above the datablock range, whose last id is DataBlockObjectIdLast. That is
  // what makes Local unfit for a profile that travels to clients.
  EXPECT_GE(find<AudioDescription>("Local")->getId(), U32(DataBlockObjectIdLast + 1));
  // The refused profile isn't registered, so its name finds nothing.
  EXPECT_EQ(find<AudioProfile>("Shared"), nullptr);
  EXPECT_TRUE(capture.contains("AudioProfile: data dataBlock not networkable (use datablock to create)."));
  // A profile that is itself not networkable may use it.
  EXPECT_NE(find<AudioProfile>("LocalProfile"), nullptr);
}

TEST_F(AudioDataBlockTest, DescriptionPacksBitForBit)
{
  // volume 1 in 6 bits (63), three clear flags, then channel 5 in 3 bits: 12 bits, least significant first.
  Con::evaluate("datablock AudioDescription(Simple) { type = 5; };");
  std::vector<U8> bytes;
  EXPECT_EQ(pack(find<AudioDescription>("Simple"), bytes), 12u);
  // The six volume bits, all ones, fill bits 0 to 5 (0x3F), and the first two clear flags take
  // bits 6 and 7.
  EXPECT_EQ(bytes[0], 0x3F);
  // The third clear flag is bit 0. Channel 5, binary 101, follows in bits 1 to 3, giving binary
  // 1010 or 0x0A.
  EXPECT_EQ(bytes[1], 0x0A);

  Con::evaluate("datablock AudioDescription(Full) { volume = 0.5; isLooping = true; loopCount = 3;"
                " minLoopGap = 10; maxLoopGap = 20; isStreaming = true; is3D = true; referenceDistance = 2;"
                " maxDistance = 50; coneInsideAngle = 90; coneOutsideAngle = 180; coneOutsideVolume = 0.25;"
                " coneVector = \"1 0 0\"; environmentLevel = 0.5; type = 31; };");
  AudioDescription* full = find<AudioDescription>("Full");
  // 6 + (1 + 3 x 32) + 1 + (1 + 32 + 32 + 9 + 9 + 6 + (9 + 8) + 32) + 3
  EXPECT_EQ(pack(full, bytes), 245u);

  // Starts with a maximum distance of 7, so the 50 checked below can only have come from the
  // stream.
  Con::evaluate("datablock AudioDescription(Received) { maxDistance = 7; };");
  AudioDescription* received = find<AudioDescription>("Received");
  unpack(received, bytes);
  const AudioDescriptionRecord& d = received->mDescription;
  // Six bits give steps of 1/63. 0.5 falls between 31/63 and 32/63, about 0.492 and 0.508, and
  // either is within one step.
  EXPECT_NEAR(d.volume, 0.5f, 1.0f / 63);
  EXPECT_TRUE(d.isLooping && d.isStreaming && d.is3D);
  EXPECT_EQ(d.loopCount, 3);
  EXPECT_EQ(d.minLoopGap, 10);
  EXPECT_EQ(d.maxLoopGap, 20);
  EXPECT_EQ(d.referenceDistance, 2.0f);
  EXPECT_EQ(d.maxDistance, 50.0f);
  EXPECT_EQ(d.coneInsideAngle, 90);
  EXPECT_EQ(d.coneOutsideAngle, 180);
  EXPECT_NEAR(d.coneOutsideVolume, 0.25f, 1.0f / 63);
  EXPECT_NEAR(d.coneVector.x, 1.0f, 0.02f);
  EXPECT_EQ(d.environmentLevel, 0.5f);
  EXPECT_EQ(d.type, 7); // three bits: channel 31 arrives as 7

  // Fields that do not travel keep their values on the receiving side.
  Con::evaluate("datablock AudioDescription(Flat) { is3D = false; };");
  pack(find<AudioDescription>("Flat"), bytes);
  // Written straight into the record, past onAdd. 77 differs from both the default of 100 and the
  // 50 received before, so finding it afterwards shows that unpacking left the field alone.
  received->mDescription.maxDistance = 77.0f;
  unpack(received, bytes);
  EXPECT_EQ(received->mDescription.maxDistance, 77.0f);
  EXPECT_FALSE(received->mDescription.is3D);
}

TEST_F(AudioDataBlockTest, EnvironmentsPackTheirRanges)
{
  Con::evaluate("datablock AudioEnvironment(RoomEnv) { room = ARENA; };"
                "datablock AudioEnvironment(CustomEnv) { useRoom = false; roomHF = -500; reflections = 20000;"
                " reverb = 100; decayTime = 5; environmentSize = 50; airAbsorption = -5; flags = 63; };"
                "datablock AudioSampleEnvironment(Sample) { direct = -200; occlusion = 0.5; roomRolloff = 2;"
                " flags = 5; };");
  std::vector<U8> bytes;
  // With a room preset only the flag and a 5-bit room number travel, 6 bits in place of the whole
  // parameter list.
  EXPECT_EQ(pack(find<AudioEnvironment>("RoomEnv"), bytes), 1u + 5u);
  // This copy isn't registered with the simulation, so the test owns it and deletes it directly.
  AudioEnvironment* roomCopy = new AudioEnvironment;
  unpack(roomCopy, bytes);
  EXPECT_TRUE(roomCopy->mUseRoom);
  EXPECT_EQ(roomCopy->mRoom, 9);
  delete roomCopy;

  // With the flag clear the parameters go one by one, 149 bits together. Each term is one field's
  // width, so changing a range or the order of fields changes what both ends must agree on.
  EXPECT_EQ(pack(find<AudioEnvironment>("CustomEnv"), bytes),
            1u + 14 + 15 + 14 + 8 + 8 + 8 + 9 + 7 + 14 + 8 + 9 + 10 + 8 + 10 + 6);
  AudioEnvironment* custom = new AudioEnvironment;
  unpack(custom, bytes);
  EXPECT_FALSE(custom->mUseRoom);
  EXPECT_EQ(custom->mRoomHF, -500);
  EXPECT_EQ(custom->mReflections, 10000); // beyond its range: sent as the range's end
  EXPECT_EQ(custom->mReverb, 100);
  // The tolerances are one step of the packed value: a range of 19.9 in 8 bits has steps of 19.9 /
  // 255, about 0.078, and a range of 99 in 10 bits has steps of 99 / 1023, about 0.097.
  EXPECT_NEAR(custom->mDecayTime, 5.0f, 19.9f / 255);
  EXPECT_NEAR(custom->mEnvironmentSize, 50.0f, 99.0f / 1023);
  EXPECT_NEAR(custom->mAirAbsorption, -5.0f, 100.0f / 1023);
  // 63 sets all six flag bits, so a narrower field would lose one.
  EXPECT_EQ(custom->mFlags, 63);
  delete custom;

  // The widths add up to 134 bits. The last 3 hold the flags, where 5 is binary 101.
  EXPECT_EQ(pack(find<AudioSampleEnvironment>("Sample"), bytes),
            14u + 14 + 14 + 14 + 9 + 8 + 9 + 8 + 9 + 9 + 9 + 14 + 3);
  AudioSampleEnvironment* sample = new AudioSampleEnvironment;
  unpack(sample, bytes);
  EXPECT_EQ(sample->mDirect, -200);
  EXPECT_NEAR(sample->mOcclusion, 0.5f, 1.0f / 511);
  EXPECT_NEAR(sample->mRoomRolloff, 2.0f, 10.0f / 511);
  EXPECT_EQ(sample->mFlags, 5);
  delete sample;
}

TEST_F(AudioDataBlockTest, ProfilePacksIdsAndFileName)
{
  Con::evaluate("datablock AudioDescription(ProfDesc) { volume = 1; };"
                "datablock AudioSampleEnvironment(ProfEnv) { flags = 0; };"
                "datablock AudioProfile(Prof) { filename = \"sounds/click.wav\"; description = ProfDesc;"
                " environment = ProfEnv; };");
  AudioProfile* profile = find<AudioProfile>("Prof");
  ASSERT_NE(profile, nullptr);
  std::vector<U8> bytes;
  const U32 bits = pack(profile, bytes);

  // The same stream written piece by piece: flag, ranged id (10 bits), flag, ranged id, string.
  std::vector<U8> expected(512, 0);
  BitStream reference(expected.data(), S32(expected.size()));
  reference.writeFlag(true);
  // Ids 3 to 1026 are 1024 values, which is why each takes exactly 10 bits.
  reference.writeRangedU32(find<AudioDescription>("ProfDesc")->getId(), 3, 1026);
  reference.writeFlag(true);
  reference.writeRangedU32(find<AudioSampleEnvironment>("ProfEnv")->getId(), 3, 1026);
  reference.writeString("sounds/click.wav");
  EXPECT_EQ(bits, reference.getCurPos());
  // Compares all 512 bytes, not only those written. This works because both buffers have the same
  // size and began as zeros.
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(1u + 10u + 1u + 10u, U32(BitStream::rangeBitCount(1024)) * 2 + 2);

  AudioProfile* received = new AudioProfile;
  unpack(received, bytes);
  // Sender and receiver share one simulation here, so the ids sent lead back to the very same
  // objects.
  EXPECT_EQ(received->mDescriptionObject.getObject(), find<AudioDescription>("ProfDesc"));
  EXPECT_EQ(received->mSampleEnvironment.getObject(), find<AudioSampleEnvironment>("ProfEnv"));
  EXPECT_STREQ(received->mFilename, "sounds/click.wav");
  // The preload flag isn't among the pieces sent, so true is simply what the new profile holds.
  EXPECT_TRUE(received->mPreload);
  delete received;

  // Without description and environment: two clear flags, then the name.
  Con::evaluate("datablock AudioProfile(Bare) { preload = false; };");
  // The cost of an empty string is measured by writing one to a stream of its own, so the test
  // doesn't depend on how strings are encoded. Setting preload to false adds no bits.
  EXPECT_EQ(pack(find<AudioProfile>("Bare"), bytes), 2u + [] {
    std::vector<U8> b(64, 0);
    BitStream s(b.data(), 64);
    s.writeString("");
    return s.getCurPos();
  }());
}

TEST_F(AudioDataBlockTest, ClientPreloadAfterDownloadInsistsOnTheFile)
{
  Con::evaluate("datablock AudioProfile(Missing) { filename = \"nowhere/none.wav\"; };");
  AudioProfile* profile = find<AudioProfile>("Missing");
  ASSERT_NE(profile, nullptr);
  char error[256] = "";
  // Before any download a missing file is tolerated whichever value the first argument has.
  EXPECT_TRUE(profile->preload(false, error));
  EXPECT_TRUE(profile->preload(true, error));
  // From here the same missing file must fail the call with false, while the call with true still
  // succeeds.
  NetDownloadState::setFilesWereDownloaded(true);
  EXPECT_FALSE(profile->preload(false, error));
  EXPECT_TRUE(profile->preload(true, error));
  // The state is global and would leak into later tests. The checks just above are EXPECT and not
  // ASSERT, so a failure there still reaches this reset.
  NetDownloadState::setFilesWereDownloaded(false);
}
