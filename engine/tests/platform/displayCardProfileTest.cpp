// Card profiling: profile scripts register cards, the matching card (or the driver's capability score) sets the
// rendering preferences and picks the profile script that runs.
#include "platform/cardProfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "console/simTestSupport.h"
#include "platform/GLFunctionTable.h"
#include "platform/tempDir.h"

namespace {

// Each test runs with a temporary directory as its working directory, because the profile scripts
// are found there by bare file name. A test writes its card list, calls process() and then reads
// the preferences and $ran, which names the profile scripts that ran.
class CardProfileTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    ASSERT_NE(::getcwd(mOldDir, sizeof(mOldDir)), nullptr);
    ASSERT_EQ(::chdir(mDir.path().c_str()), 0);
    // Console variables outlive a test. Vendor and renderer names left by an earlier one could
    // make process() take the card as already handled and run no script.
    for (const char* name : {"$DisableSystemProfiling", "$pref::Video::defaultsVendor",
                             "$pref::Video::defaultsRenderer", "$pref::Video::profiledVendor", "$ran"})
      Con::setVariable(name, "");
    // Without any extension flag the capability score is 25, so a test starts from a known score
    // and raises it by setting flags.
    gGLState = GLExtensionFlags();
    // Each profile script records that it ran.
    for (const char* script : {"LowProfile", "MediumProfile", "HighProfile", "Rocket"})
      mDir.writeFile(std::string(script) + ".cs", std::string("$ran = $ran @ \"") + script + " \";\n");
  }
  void TearDown() override
  {
    // The working directory belongs to the whole process, so it must be restored before mDir goes
    // away with the fixture object.
    ASSERT_EQ(::chdir(mOldDir), 0);
    CardProfiles::clear();
    SimTest::TearDown();
  }
  // Call this before process(), which reads the file; a second call within a test replaces the
  // first list.
  void cardProfiles(const std::string& text) { mDir.writeFile("CardProfiles.cs", text); }

  TempDir mDir;
  char mOldDir[4096];
};

// vendor, renderer, safeMode, lockArray, subImage, fogTexture, noEnvColor, clipHigh, deleteContext, texCompress,
// interiorLock, skipFirstFog, only16, noArraysAlpha, proFile
const char* kRocketProfile =
  "addCardProfile(\"ACME\", \"Rocket\", false, false, true, true, true, true, false, false, false, true, true, "
  "true, \"Rocket\");\n";

} // namespace

TEST(CardProfileScore, ProfileScriptByScoreAndProcessorSpeed)
{
  struct Case
  {
    S32 score;
    U32 mhz;
    const char* script;
  };
  // At 300 MHz the low band ends between 33 and 34. Speed lifts a score: 25 is still low at 400
  // MHz but medium at 1200, and 60 at 650 MHz is high although 66 at 0 MHz is only medium.
  const Case cases[] = {
    {60, 650, "HighProfile.cs"},   {33, 300, "LowProfile.cs"}, {34, 300, "MediumProfile.cs"},
    {25, 400, "LowProfile.cs"},    {29, 400, "MediumProfile.cs"}, {25, 1200, "MediumProfile.cs"},
    {100, 0, "HighProfile.cs"},    {66, 0, "MediumProfile.cs"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(CardProfiles::profileScriptFor(c.score, c.mhz), c.script) << c.score << " " << c.mhz;

  gGLState = GLExtensionFlags();
  EXPECT_EQ(CardProfiles::capabilityScore(), 25);
  gGLState.has_ARB_multitexture = gGLState.has_NV_vertex_array_range = gGLState.has_EXT_compiled_vertex_array = true;
  gGLState.has_3DFX_texture_compression_FXT1 = gGLState.has_EXT_texture_compression_s3tc = true;
  gGLState.has_ARB_texture_compression = gGLState.has_EXT_packed_pixels = true;
  gGLState.has_EXT_texture_env_combine = true;
  EXPECT_EQ(CardProfiles::capabilityScore(), 100);
  // This test has no fixture to reset the global flags, so it clears them itself.
  gGLState = GLExtensionFlags();
}

TEST_F(CardProfileTest, AMatchingCardSetsItsPreferencesAndRunsItsScript)
{
  // The first entry names another vendor and has every flag true, so choosing it by mistake would
  // turn safe mode on. The registered names need only be part of the driver's strings: "ACME"
  // matches "ACME Graphics".
  cardProfiles(std::string("addCardProfile(\"Other\", \"*\", true, true, true, true, true, true, true, true, true, "
                           "true, true, true, \"Other\");\n") +
               kRocketProfile + "addOSCardProfile(\"ACME\", \"*\", true, false, false);\n");
  CardProfiles::process("ACME Graphics", "Rocket 3D Pro");
  EXPECT_STREQ(Con::getVariable("$ran"), "Rocket ");
  EXPECT_FALSE(Con::getBoolVariable("$pref::Video::safeModeOn"));
  // The card entry states abilities while these preferences state what to disable, so the values
  // are inverted: lockArray false gives true here, subImage true gives false on the next line.
  EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray"));
  EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::disableSubImage"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::clipHigh"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::deleteContext"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::disableARBTextureCompression"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::only16"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::noDrawArraysAlpha"));
  // What is remembered is the full driver string, not the shorter name from the matching entry.
  EXPECT_STREQ(Con::getVariable("$pref::Video::profiledVendor"), "ACME Graphics");
  EXPECT_STREQ(Con::getVariable("$pref::Video::defaultsRenderer"), "Rocket 3D Pro");
  // The three flags of the system profile arrive in this order: true, false, false.
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::allowOpenGL"));
  EXPECT_FALSE(Con::getBoolVariable("$pref::Video::allowD3D"));
  EXPECT_FALSE(Con::getBoolVariable("$pref::Video::preferOpenGL"));
  // The registered profiles live for one run only.
  EXPECT_EQ(CardProfiles::cardProfileCount(), 0u);
  EXPECT_EQ(CardProfiles::osCardProfileCount(), 0u);
}

TEST_F(CardProfileTest, WithoutAMatchTheDefaultsAndTheScoreDecide)
{
  cardProfiles(kRocketProfile);
  gGLState.has_ARB_multitexture = true; // score 50
  CardProfiles::process("ACME Graphics", "Turtle 2D");
  // These three values are the opposite of those in the Rocket entry, which shows that the
  // defaults were applied and not the nearest registered card.
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::safeModeOn"));
  EXPECT_FALSE(Con::getBoolVariable("$pref::Video::clipHigh"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::Interior::lockArrays"));
  // 50 with any processor bonus (at most 15) stays within the medium band.
  EXPECT_STREQ(Con::getVariable("$ran"), "MediumProfile ");
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::allowD3D"));

  // The same card again: the defaults were applied already, no profile script runs.
  Con::setVariable("$ran", "");
  CardProfiles::process("ACME Graphics", "Turtle 2D");
  EXPECT_STREQ(Con::getVariable("$ran"), "");
}

TEST_F(CardProfileTest, AProfileScriptCanSwitchProfilingOff)
{
  cardProfiles(std::string(kRocketProfile) + "addOSCardProfile(\"ACME\", \"*\", false, false, false);\n"
                                             "$DisableSystemProfiling = true;\n");
  // The system profile would set this to false, so a value that stays true proves that it was not
  // applied.
  Con::setBoolVariable("$pref::Video::allowOpenGL", true);
  CardProfiles::process("ACME Graphics", "Rocket 3D Pro");
  // The matching card still applies, and the card counts as profiled...
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::only16"));
  EXPECT_STREQ(Con::getVariable("$pref::Video::profiledRenderer"), "Rocket 3D Pro");
  // ... but neither its script nor its system profile runs.
  EXPECT_STREQ(Con::getVariable("$ran"), "");
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::allowOpenGL"));
  EXPECT_EQ(CardProfiles::cardProfileCount(), 0u);
}

TEST_F(CardProfileTest, MissingScriptsAreSkippedSilently)
{
  ConsoleCapture capture;
  CardProfiles::executeProfileScript("NoSuchProfile.cs");
  // Checked before process() is called, so only the direct call is held to printing nothing.
  EXPECT_TRUE(capture.lines().empty());
  CardProfiles::process("Nobody", "Nothing"); // no CardProfiles.cs at all
  // The card is remembered even when there was no list to read.
  EXPECT_STREQ(Con::getVariable("$pref::Video::profiledVendor"), "Nobody");
}
