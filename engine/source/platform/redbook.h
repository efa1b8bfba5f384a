// CD audio: a list of the CD drives found at start-up, one current device, and a last-error text that every
// operation sets. Scripts open a drive, play and stop its audio tracks, count them and get or set the CD volume;
// a finished track calls the script function "RedBookCallback" with "PlayFinished".
#pragma once

#include "platform/types.h"

class RedBookDevice
{
public:
  RedBookDevice() = default;
  virtual ~RedBookDevice();
  RedBookDevice(const RedBookDevice&) = delete;
  RedBookDevice& operator=(const RedBookDevice&) = delete;

  virtual bool open() = 0;
  virtual bool close() = 0;
  /// Plays a track, counted from 0.
  virtual bool play(U32 track) = 0;
  virtual bool stop() = 0;
  virtual bool getTrackCount(U32* count) = 0;
  virtual bool getVolume(F32* volume) = 0;
  virtual bool setVolume(F32 volume) = 0;
  /// Called every pass while the device is current: reports a track that finished playing.
  virtual void process() {}

  bool isAcquired() const { return mAcquired; }
  const char* getDeviceName() const { return mDeviceName ? mDeviceName : ""; }
  /// Takes a copy of the name.
  void setDeviceName(const char* name);

protected:
  bool mAcquired = false;
  char* mDeviceName = nullptr;
};

namespace RedBook {

/// Takes ownership of the device.
void installDevice(RedBookDevice* device);
/// Closes the current device and deletes every device.
void destroy();

U32 getDeviceCount();
/// The name of the device at index, or "" with the last error "Invalid device index".
const char* getDeviceName(U32 index);

bool open(RedBookDevice* device);
bool open(const char* deviceName);
bool close();
bool play(U32 track);
bool stop();
bool getTrackCount(U32* count);
bool getVolume(F32* volume);
bool setVolume(F32 volume);

void setLastError(const char* text);
const char* getLastError();

enum CallbackType { PlayFinished = 0 };
void handleCallback(U32 type);

/// Installs a device for every CD drive of the machine (platform start-up).
void enumerateDrives();

/// The per-pass step: lets the current device report a finished track.
void process();

/// The 16-bit volume value of a volume from 0 to 1: scaled by 65536 and truncated, with values below 0 (and
/// not-a-number) giving 0 and values of 1 or more giving 0xFFFF.
U32 volumeToValue(F32 volume);

} // namespace RedBook
