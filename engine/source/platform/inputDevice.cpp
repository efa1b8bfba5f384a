// The device list of the input manager.
#include "platform/inputDevice.h"

InputManager::~InputManager()
{
  deleteDevices();
}

void InputManager::process()
{
  // A device's events may run script that turns input off; the list is only changed by enable and disable,
  // which scripts reach through the console functions, so walk by index and re-check the size.
  for (U32 i = 0; i < mDevices.size(); ++i)
    mDevices[i]->process();
}

void InputManager::deleteDevices()
{
  while (!mDevices.empty())
  {
    InputDevice* device = mDevices.back();
    mDevices.pop_back();
    delete device;
  }
}
