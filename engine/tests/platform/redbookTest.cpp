// CD audio as scripts see it: with no drive every function fails with its message; with a stand-in drive the
// module opens, plays, stops and closes it, checks track numbers, converts and clamps the volume, restores the
// volume at close and reports a finished track to "RedBookCallback".
#include "console/simTestSupport.h"
#include "platform/redbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

/// A drive with a disc of a few tracks whose volume is a 16-bit value.
class FakeDrive : public RedBookDevice
{
public:
  // The name given here is what the script functions list and what opening by name is matched
  // against.
  FakeDrive(const char* name, U32 tracks) : mTracks(tracks) { setDeviceName(name); }
  bool open() override
  {
    // A second open is refused, so the script step that reopens the same drive succeeds only if
    // the module closes it first.
    if (mAcquired)
    {
      RedBook::setLastError("Device is already open.");
      return false;
    }
    mAcquired = true;
    // Saved at open so that close can put it back, whatever setVolume wrote in between.
    mSaved = value;
    RedBook::setLastError("");
    return true;
  }
  bool close() override
  {
    // Failing here leaves the volume alone; a drive that was never opened has 0 in mSaved, which
    // would otherwise overwrite it.
    if (!check())
      return false;
    mAcquired = false;
    value = mSaved;
    playing = -1;
    return true;
  }
  bool play(U32 track) override
  {
    if (!check())
      return false;
    // Tracks count from 0: with 3 tracks, 2 is the last one accepted and 3 fails. The index is
    // unsigned, so there is no negative case to test.
    if (track >= mTracks)
    {
      RedBook::setLastError("Track index is out of range");
      return false;
    }
    playing = S32(track);
    return true;
  }
  bool stop() override
  {
    playing = -1;
    return check();
  }
  bool getTrackCount(U32* count) override
  {
    *count = mTracks;
    return check();
  }
  // The volume is written even when the drive is not open; only the result tells. A value of
  // 0x8000 reads back as 32768 / 65535, about 0.500008, so the script test floors the thousandfold
  // to 500 instead of comparing with 0.5.
  bool getVolume(F32* volume) override
  {
    *volume = F32(value) / 65535.0f;
    return check();
  }
  bool setVolume(F32 volume) override
  {
    value = RedBook::volumeToValue(volume);
    return check();
  }
  void process() override
  {
    // Reports the end of a track once: both fields are reset before the callback, so a track
    // started from inside it would not be wiped afterwards.
    if (playing >= 0 && finish)
    {
      playing = -1;
      finish = false;
      RedBook::handleCallback(RedBook::PlayFinished);
    }
  }

  U32 value = 0x1234;
  // The track being played, or -1 for none, which is why it is signed.
  S32 playing = -1;
  // Set by a test to let the track end at the next process().
  bool finish = false;

private:
  // Besides guarding the calls, this clears the last error on success, so a message from an
  // earlier failure does not outlast the next call that works.
  bool check()
  {
    if (!mAcquired)
    {
      RedBook::setLastError("Device has not been acquired");
      return false;
    }
    RedBook::setLastError("");
    return true;
  }
  U32 mTracks;
  U32 mSaved = 0;
};

class RedBookTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    RedBook::destroy(); // whatever drives this machine has
    // The first step of the driveless test expects an empty message, so nothing may be left over
    // from before.
    RedBook::setLastError("");
  }
  void TearDown() override
  {
    RedBook::destroy();
    SimTest::TearDown();
  }
  struct Step
  {
    const char* script;
    const char* result;
    const char* lastError;
  };
  // The steps share one state and run in order; the error is read straight after each script,
  // before the next one can replace it.
  static void run(const std::vector<Step>& steps)
  {
    for (const Step& s : steps)
    {
      EXPECT_EQ(Con::evaluate(s.script), std::string(s.result)) << s.script;
      EXPECT_STREQ(RedBook::getLastError(), s.lastError) << s.script;
    }
  }
};

} // namespace

TEST_F(RedBookTest, WithoutADriveEveryFunctionSaysSo)
{
  // The last step expects the message left by the one before it: asking for the error does not
  // clear it.
  run({
    {"return redbookGetDeviceCount();", "0", ""},
    {"return redbookGetDeviceName(0);", "", "Invalid device index"},
    {"return redbookOpen();", "0", "Failed to find device"},
    {"return redbookOpen(\"/dev/sr0\");", "0", "Failed to find device"},
    {"return redbookClose();", "0", "No device is currently open"},
    {"return redbookPlay(0);", "0", "No device is currently open"},
    {"return redbookStop();", "0", "No device is currently open"},
    {"return redbookGetTrackCount();", "0", "No device is currently open"},
    {"return redbookGetVolume();", "0", "No device is currently open"},
    {"return redbookSetVolume(0.5);", "0", "No device is currently open"},
    {"return redbookGetLastError();", "No device is currently open", "No device is currently open"},
  });
  // A message of 1024 characters is refused whole and replaced by one saying so, not cut short.
  RedBook::setLastError(std::string(1024, 'x').c_str());
  EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
  // The casts pick the overload, since a bare nullptr would fit both the device and the name
  // version.
  EXPECT_FALSE(RedBook::open(static_cast<RedBookDevice*>(nullptr)));
  EXPECT_STREQ(RedBook::getLastError(), "Invalid device passed");
  EXPECT_FALSE(RedBook::open(static_cast<const char*>(nullptr)));
  EXPECT_STREQ(RedBook::getLastError(), "Invalid device name");
}

TEST_F(RedBookTest, PlaysTracksOfTheOpenDrive)
{
  // The track counts differ so that 3 or 5 tells which drive is open. The test keeps the pointers
  // to look at the drives directly.
  FakeDrive* first = new FakeDrive("/dev/sr0", 3);
  FakeDrive* second = new FakeDrive("/dev/sr1", 5);
  RedBook::installDevice(first);
  RedBook::installDevice(second);
  run({
    {"return redbookGetDeviceCount();", "2", ""},
    {"return redbookGetDeviceName(1);", "/dev/sr1", ""},
    {"return redbookOpen();", "1", ""},
    {"return redbookOpen(\"/DEV/SR0\");", "1", ""}, // names match in any case; reopening closes it first
    {"return redbookGetTrackCount();", "3", ""},
    {"return redbookPlay(3);", "0", "Track index is out of range"},
    {"return redbookPlay(-1);", "0", "Track index is out of range"},
    {"return redbookPlay(2);", "1", ""},
    {"return redbookStop();", "1", ""},
    {"return redbookOpen(\"/dev/sr1\");", "1", ""}, // the current drive is closed first
    {"return redbookGetTrackCount();", "5", ""},
    {"return redbookClose();", "1", ""},
    {"return redbookClose();", "0", "No device is currently open"},
  });
  EXPECT_FALSE(first->isAcquired());
  EXPECT_FALSE(second->isAcquired());

  // A finished track calls the script back.
  Con::evaluate("$finished = \"\"; function RedBookCallback(%what) { $finished = %what; }");
  ASSERT_TRUE(RedBook::open("/dev/sr0"));
  ASSERT_TRUE(RedBook::play(0));
  // With finish still false this pass must report nothing, which shows that the later callback
  // comes from the track's end and not from process() itself.
  RedBook::process();
  EXPECT_STREQ(Con::getVariable("$finished"), "");
  first->finish = true;
  RedBook::process();
  EXPECT_STREQ(Con::getVariable("$finished"), "PlayFinished");
}

TEST_F(RedBookTest, VolumeIsClampedConvertedAndRestored)
{
  // The values fit scaling by 65536 with a cap at 0xFFFF: 0.5 gives 32768, and 0.99999 gives about
  // 65535.3, so 0xFFFF, where scaling by 65535 would give only about 65534.3. NaN needs its own
  // case because it compares false with both bounds of a clamp.
  struct Case
  {
    F32 volume;
    U32 value;
  } cases[] = {
    {1.0f, 0xFFFF}, {0.5f, 0x8000}, {0.0f, 0}, {2.0f, 0xFFFF},
    {-0.5f, 0}, // negative volumes are silence, not full volume
    {-100000.0f, 0}, {0.99999f, 0xFFFF}, {std::nanf(""), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RedBook::volumeToValue(c.volume), c.value) << c.volume;

  FakeDrive* drive = new FakeDrive("/dev/sr0", 1);
  RedBook::installDevice(drive);
  run({
    {"return redbookOpen();", "1", ""},
    {"return redbookSetVolume(0.5);", "1", ""},
    {"return mFloor(redbookGetVolume() * 1000);", "500", ""},
    {"return redbookSetVolume(-1);", "1", ""},
    {"return redbookGetVolume();", "0", ""},
  });
  // The drive must really be silent here, or the restore checked next would prove nothing.
  EXPECT_EQ(drive->value, 0u);
  EXPECT_TRUE(RedBook::close());
  EXPECT_EQ(drive->value, 0x1234u) << "closing restores the volume from before the open";
}
