// Input devices read once per main-loop pass (joysticks and gamepads), and the manager that lists and polls them.
//
// The manager lives outside the object system: it is made at platform start-up, before the object system, and
// goes at platform shutdown, after it. So neither it nor its devices are registered objects; the manager keeps
// its devices in a list of its own.
#pragma once

#include "platform/types.h"

#include <vector>

class InputDevice
{
public:
  virtual ~InputDevice() = default;
  /// Reads the device and posts an input event for every change; false when nothing was read.
  virtual bool process() = 0;
  const char* getDeviceName() const { return mName; }

protected:
  char mName[32] = {};
};

class InputManager
{
public:
  virtual ~InputManager();
  virtual bool enable() = 0;
  virtual void disable() = 0;
  virtual void process();
  bool isEnabled() const { return mEnabled; }

  U32 getDeviceCount() const { return U32(mDevices.size()); }
  InputDevice* getDevice(U32 index) const { return index < mDevices.size() ? mDevices[index] : nullptr; }

protected:
  /// Deletes every device, last first.
  void deleteDevices();

  bool mEnabled = false;
  std::vector<InputDevice*> mDevices;
};
