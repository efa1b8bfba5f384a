// The CD audio module and its console functions.
#include "platform/redbook.h"

#include "console/console.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Keeps the list of installed CD devices and forwards playback calls to the one that is current.
// Opening a device closes the previous one first, and closing leaves none current. Calls that need
// a device and find none return false and store a message for getLastError. The console functions
// are thin wrappers that turn script text into numbers and call these functions.
std::vector<RedBookDevice*> sDevices;
RedBookDevice* sCurrent = nullptr;
char sLastError[1024] = "";

bool noDevice()
{
  RedBook::setLastError("No device is currently open");
  return false;
}

} // namespace

RedBookDevice::~RedBookDevice()
{
  std::free(mDeviceName);
}

// The copy comes from strdup, so it is released with free, here and in the destructor. A null name
// leaves the device without one.
void RedBookDevice::setDeviceName(const char* name)
{
  std::free(mDeviceName);
  mDeviceName = name ? strdup(name) : nullptr;
}

namespace RedBook {

// Takes ownership: destroy deletes the device, so it must come from new and be installed only
// once. Null is ignored.
void installDevice(RedBookDevice* device)
{
  if (device)
    sDevices.push_back(device);
}

void destroy()
{
  // Closed while the device still exists, before the loop deletes it.
  close();
  for (RedBookDevice* device : sDevices)
    delete device;
  sDevices.clear();
  sCurrent = nullptr;
}

U32 getDeviceCount()
{
  return U32(sDevices.size());
}

const char* getDeviceName(U32 index)
{
  if (index >= sDevices.size())
  {
    setLastError("Invalid device index");
    return "";
  }
  return sDevices[index]->getDeviceName();
}

bool open(RedBookDevice* device)
{
  if (!device)
  {
    setLastError("Invalid device passed");
    return false;
  }
  close();
  // Set before the device's own open runs and kept whatever that returns, so later calls go to
  // this device.
  sCurrent = device;
  return sCurrent->open();
}

bool open(const char* deviceName)
{
  if (!deviceName)
  {
    setLastError("Invalid device name");
    return false;
  }
  // Case is ignored, and the first installed device with a matching name is taken.
  for (RedBookDevice* device : sDevices)
    if (strcasecmp(device->getDeviceName(), deviceName) == 0)
      return open(device);
  setLastError("Failed to find device");
  return false;
}

bool close()
{
  if (!sCurrent)
    return noDevice();
  const bool closed = sCurrent->close();
  // Cleared even when the device reports that closing failed.
  sCurrent = nullptr;
  return closed;
}

bool play(U32 track)
{
  return sCurrent ? sCurrent->play(track) : noDevice();
}

bool stop()
{
  return sCurrent ? sCurrent->stop() : noDevice();
}

bool getTrackCount(U32* count)
{
  return sCurrent ? sCurrent->getTrackCount(count) : noDevice();
}

bool getVolume(F32* volume)
{
  return sCurrent ? sCurrent->getVolume(volume) : noDevice();
}

bool setVolume(F32 volume)
{
  return sCurrent ? sCurrent->setVolume(volume) : noDevice();
}

void setLastError(const char* text)
{
  // The text must fit with its terminator, so at most 1023 characters; null or longer text is
  // replaced by a fixed message.
  if (!text || std::strlen(text) >= sizeof(sLastError))
    text = "Invalid error string passed";
  std::strcpy(sLastError, text);
}

const char* getLastError()
{
  return sLastError;
}

void handleCallback(U32 type)
{
  // Only the end of playback reaches the script function RedBookCallback; other types are dropped.
  if (type == PlayFinished)
    Con::executef(2, "RedBookCallback", "PlayFinished");
}

void process()
{
  if (sCurrent)
    sCurrent->process();
}

U32 volumeToValue(F32 volume)
{
  // Clamped before the conversion: a negative or not-a-number volume is silence, not full volume.
  if (!(volume > 0.0f))
    return 0;
  if (volume >= 1.0f)
    return 0xFFFF;
  // 0.5 gives 32768, and the largest float below 1 gives 65535.
  const U32 value = U32(double(volume) * 65536.0);
  return value > 0xFFFF ? 0xFFFF : value;
}

} // namespace RedBook

// ---- console functions ------------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Redbook, "Control functions for Redbook audio (ie, CD audio).");

ConsoleFunction(redbookOpen, bool, 1, 2, "(string device=NULL)")
{
  // With no device installed the name lookup fails, then the search by name fails too, so the last
  // error is "Failed to find device".
  if (argc == 1)
    return RedBook::open(RedBook::getDeviceName(0));
  return RedBook::open(argv[1]);
}

ConsoleFunction(redbookClose, bool, 1, 1, "()")
{
  return RedBook::close();
}

ConsoleFunction(redbookPlay, bool, 2, 2, "(int track)")
{
  // Text that is not a number becomes track 0.
  return RedBook::play(U32(std::strtoul(argv[1], nullptr, 10)));
}

ConsoleFunction(redbookStop, bool, 1, 1, "()")
{
  return RedBook::stop();
}

ConsoleFunction(redbookGetTrackCount, S32, 1, 1, "()")
{
  U32 count = 0;
  // Failure also reads as 0 in script; with no device open, redbookGetLastError tells the reason.
  if (!RedBook::getTrackCount(&count))
    return 0;
  return S32(count);
}

ConsoleFunction(redbookGetVolume, F32, 1, 1, "()")
{
  F32 volume = 0.0f;
  if (!RedBook::getVolume(&volume))
    return 0.0f;
  return volume;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2, "(float volume)")
{
  return RedBook::setVolume(F32(std::atof(argv[1])));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1, "()")
{
  return S32(RedBook::getDeviceCount());
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2, "(int index)")
{
  return RedBook::getDeviceName(U32(std::strtoul(argv[1], nullptr, 10)));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1, "()")
{
  return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
