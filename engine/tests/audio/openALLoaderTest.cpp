// The OpenAL function table: stubs while nothing is loaded, loading and unloading, and libraries that lack an
// entry point.
#include "../console/simTestSupport.h"

#include "audio/audio.h"
#include "audio/openALFunctionTable.h"
#include "platform/platformState.h"

namespace {

class OpenALLoaderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!Con::isActive())
      Con::init();
    Con::setStdoutEcho(false);
    gOpenAL.unload();
  }
  void TearDown() override { gOpenAL.unload(); }
};

} // namespace

TEST_F(OpenALLoaderTest, StubsAnswerHarmlesslyWhileUnloaded)
{
  EXPECT_FALSE(gOpenAL.isLoaded());
  EXPECT_EQ(gOpenAL.alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(gOpenAL.alGetEnumValue("AL_GAIN"), AL_INVALID_ENUM);
  EXPECT_EQ(gOpenAL.alcGetError(nullptr), ALC_INVALID_DEVICE);
  EXPECT_EQ(gOpenAL.alcOpenDevice(nullptr), nullptr);
  EXPECT_EQ(gOpenAL.alcCreateContext(nullptr, nullptr), nullptr);
  EXPECT_EQ(gOpenAL.alcGetCurrentContext(), nullptr);
  EXPECT_EQ(gOpenAL.alGetString(AL_VENDOR), nullptr);
  EXPECT_EQ(gOpenAL.alGetProcAddress("EAXSet"), nullptr);
  EXPECT_FALSE(gOpenAL.alIsSource(1));
  EXPECT_FALSE(gOpenAL.alcMakeContextCurrent(nullptr));
  // The float and double queries come back as 0.0 through their own return registers.
  EXPECT_EQ(gOpenAL.alGetFloat(AL_GAIN), 0.0f);
  EXPECT_EQ(gOpenAL.alGetDouble(AL_GAIN), 0.0);
  EXPECT_EQ(gOpenAL.EAXSet(nullptr, 0, 0, nullptr, 0), 0);

  // Getters with output pointers leave them as they were; setters and generators do nothing.
  ALint value = 1234;
  gOpenAL.alGetSourcei(1, AL_SOURCE_STATE, &value);
  EXPECT_EQ(value, 1234);
  ALuint names[2] = {7, 8};
  gOpenAL.alGenSources(2, names);
  EXPECT_EQ(names[0], 7u);
  gOpenAL.alSourcePlay(1);
  gOpenAL.alcDestroyContext(nullptr);
  EXPECT_EQ(PlatformState::get().openALModule, nullptr);

  // So the sound layer refuses every sound quietly.
  EXPECT_EQ(alxCreateSource(static_cast<const AudioDescriptionRecord*>(nullptr), "x.wav"), 0u);
  AudioDescriptionRecord description;
  EXPECT_EQ(alxCreateSource(&description, "x.wav"), 0u);
  EXPECT_EQ(alxPlay(AudioHandle(5)), 0u);
  EXPECT_FALSE(alxIsPlaying(5));
  alxUpdate();
  alxStopAll();
}

TEST_F(OpenALLoaderTest, LoadUnloadAndLoadAgain)
{
  for (int round = 0; round < 2; ++round)
  {
    ConsoleCapture capture;
    ASSERT_TRUE(gOpenAL.load(VORANT_FAKE_OPENAL)) << round;
    EXPECT_TRUE(gOpenAL.isLoaded());
    EXPECT_EQ(PlatformState::get().openALModule, gOpenAL.module);
    EXPECT_EQ(gOpenAL.alGetError(), AL_NO_ERROR); // the library's answer, not the stub's
    EXPECT_STREQ(gOpenAL.alGetString(AL_VENDOR), "fake OpenAL");
    // The library knows EAXSet but not EAXGet: reported, and the load stands.
    EXPECT_FALSE(capture.contains("Missing OpenAL Extension function 'EAXSet'"));
    EXPECT_TRUE(capture.contains(" Missing OpenAL Extension function 'EAXGet'"));
    EXPECT_FALSE(capture.contains("Missing OpenAL function"));

    gOpenAL.unload();
    EXPECT_FALSE(gOpenAL.isLoaded());
    EXPECT_EQ(PlatformState::get().openALModule, nullptr);
    EXPECT_EQ(gOpenAL.alGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(gOpenAL.alGetString(AL_VENDOR), nullptr);
  }
}

TEST_F(OpenALLoaderTest, MissingEntryPointFailsTheLoad)
{
  ConsoleCapture capture;
  EXPECT_FALSE(gOpenAL.load(VORANT_FAKE_OPENAL_NO_ALCGETERROR));
  EXPECT_TRUE(capture.contains(" Missing OpenAL function 'alcGetError'"));
  EXPECT_EQ(capture.count("Missing OpenAL function"), 1u);
  // Nothing of the library stays behind: every entry is a stub again.
  EXPECT_FALSE(gOpenAL.isLoaded());
  EXPECT_EQ(gOpenAL.alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(gOpenAL.alGetString(AL_VENDOR), nullptr);
  EXPECT_EQ(PlatformState::get().openALModule, nullptr);

  EXPECT_FALSE(gOpenAL.load("libno-such-openal.so.1"));
  EXPECT_FALSE(gOpenAL.isLoaded());
}

TEST_F(OpenALLoaderTest, DriverWithoutDeviceFailsAndStaysSilent)
{
  // The stand-in library loads but opens no device: the driver does not start and the stubs come back.
  alxSetLibraryName(VORANT_FAKE_OPENAL);
  EXPECT_FALSE(OpenALInit());
  alxSetLibraryName(nullptr);
  EXPECT_FALSE(gOpenAL.isLoaded());
  EXPECT_FALSE(alxIsInitialised());
  AudioDescriptionRecord description;
  EXPECT_EQ(alxCreateSource(&description, "x.wav"), 0u);
}
