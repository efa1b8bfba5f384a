// CD audio on Linux: each CD-ROM drive the kernel lists is a device played through the CD-ROM ioctls (the drive
// plays the audio itself and sends it to its analog output). Drives are found by name in the kernel's CD-ROM
// information; a machine without one has no devices, and every script call reports so.
#include "platform/redbook.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class LinuxRedBookDevice : public RedBookDevice
{
public:
  ~LinuxRedBookDevice() override
  {
    if (mAcquired)
      close();
  }

  bool open() override
  {
    if (mAcquired)
    {
      RedBook::setLastError("Device is already open.");
      return false;
    }
    // Exclusive first, then shared with whoever else has the drive open.
    mFd = ::open(getDeviceName(), O_RDONLY | O_NONBLOCK | O_EXCL | O_CLOEXEC);
    if (mFd < 0)
      mFd = ::open(getDeviceName(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (mFd < 0)
      return systemError();
    mAcquired = true;
    mPlaying = false;
    initVolume();
    RedBook::setLastError("");
    return true;
  }

  bool close() override
  {
    if (!mAcquired)
      return notAcquired();
    ioctl(mFd, CDROMSTOP);
    restoreVolume();
    ::close(mFd);
    mFd = -1;
    mAcquired = false;
    mPlaying = false;
    RedBook::setLastError("");
    return true;
  }

  bool play(U32 track) override
  {
    if (!mAcquired)
      return notAcquired();
    cdrom_tochdr header{};
    if (ioctl(mFd, CDROMREADTOCHDR, &header) != 0)
      return systemError();
    const U32 count = header.cdth_trk1 >= header.cdth_trk0 ? U32(header.cdth_trk1 - header.cdth_trk0 + 1) : 0;
    if (track >= count)
    {
      RedBook::setLastError("Track index is out of range");
      return false;
    }
    const U8 number = U8(header.cdth_trk0 + track);
    cdrom_ti range{number, 1, number, 1};
    if (ioctl(mFd, CDROMPLAYTRKIND, &range) != 0)
      return systemError();
    mPlaying = true;
    RedBook::setLastError("");
    return true;
  }

  bool stop() override
  {
    if (!mAcquired)
      return notAcquired();
    mPlaying = false;
    if (ioctl(mFd, CDROMSTOP) != 0)
      return systemError();
    RedBook::setLastError("");
    return true;
  }

  bool getTrackCount(U32* count) override
  {
    if (!mAcquired)
      return notAcquired();
    cdrom_tochdr header{};
    if (ioctl(mFd, CDROMREADTOCHDR, &header) != 0)
      return systemError();
    *count = header.cdth_trk1 >= header.cdth_trk0 ? U32(header.cdth_trk1 - header.cdth_trk0 + 1) : 0;
    RedBook::setLastError("");
    return true;
  }

  bool getVolume(F32* volume) override
  {
    if (!mAcquired)
      return notAcquired();
    if (!mVolumeInitialised)
    {
      RedBook::setLastError("Volume failed to initialize");
      return false;
    }
    cdrom_volctrl levels{};
    if (ioctl(mFd, CDROMVOLREAD, &levels) != 0)
      return systemError();
    // The drive's 8-bit level stands for the high byte of the 16-bit value.
    *volume = F32(levels.channel0 * 257) / 65535.0f;
    RedBook::setLastError("");
    return true;
  }

  bool setVolume(F32 volume) override
  {
    if (!mAcquired)
      return notAcquired();
    if (!mVolumeInitialised)
    {
      RedBook::setLastError("Volume failed to initialize");
      return false;
    }
    const U8 level = U8(RedBook::volumeToValue(volume) >> 8);
    cdrom_volctrl levels{level, level, level, level};
    if (ioctl(mFd, CDROMVOLCTRL, &levels) != 0)
      return systemError();
    RedBook::setLastError("");
    return true;
  }

  void process() override
  {
    if (!mAcquired || !mPlaying)
      return;
    cdrom_subchnl channel{};
    channel.cdsc_format = CDROM_MSF;
    if (ioctl(mFd, CDROMSUBCHNL, &channel) != 0)
      return;
    if (channel.cdsc_audiostatus == CDROM_AUDIO_COMPLETED)
    {
      mPlaying = false;
      RedBook::handleCallback(RedBook::PlayFinished);
    }
    else if (channel.cdsc_audiostatus != CDROM_AUDIO_PLAY && channel.cdsc_audiostatus != CDROM_AUDIO_PAUSED)
      mPlaying = false;
  }

private:
  bool notAcquired()
  {
    RedBook::setLastError("Device has not been acquired");
    return false;
  }
  bool systemError()
  {
    const char* text = std::strerror(errno);
    RedBook::setLastError(text ? text : "Failed to get MCI error string!");
    return false;
  }
  void initVolume()
  {
    // Drives without analog audio output refuse these; their volume then cannot be read or set.
    cdrom_volctrl levels{};
    mVolumeInitialised = ioctl(mFd, CDROMVOLREAD, &levels) == 0;
    if (mVolumeInitialised)
      mSavedVolume = levels;
    else
      RedBook::setLastError("Volume failed to initialize");
  }
  void restoreVolume()
  {
    if (!mVolumeInitialised)
      return;
    ioctl(mFd, CDROMVOLCTRL, &mSavedVolume);
    mVolumeInitialised = false;
  }

  int mFd = -1;
  bool mPlaying = false;
  bool mVolumeInitialised = false;
  cdrom_volctrl mSavedVolume{};
};

} // namespace

namespace RedBook {

/// Installs a device for every CD-ROM drive the kernel lists ("drive name:" of its CD-ROM information).
void enumerateDrives()
{
  FILE* info = std::fopen("/proc/sys/dev/cdrom/info", "r");
  if (!info)
    return;
  char line[512];
  while (std::fgets(line, sizeof(line), info))
  {
    if (std::strncmp(line, "drive name:", 11) != 0)
      continue;
    for (char* name = std::strtok(line + 11, " \t\r\n"); name; name = std::strtok(nullptr, " \t\r\n"))
    {
      // Kernel device names only: letters and digits.
      bool plain = *name != 0;
      for (const char* c = name; *c; ++c)
        plain = plain && ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'));
      if (!plain)
        continue;
      LinuxRedBookDevice* device = new LinuxRedBookDevice;
      device->setDeviceName((std::string("/dev/") + name).c_str());
      installDevice(device);
    }
  }
  std::fclose(info);
}

} // namespace RedBook
