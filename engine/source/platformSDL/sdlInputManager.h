// Joysticks and gamepads over SDL's joystick interface: one device per joystick, polled once per main-loop pass,
// every change turned into an input event. Keyboard and mouse input comes from the window's events; the
// manager never holds a keyboard or mouse device, so asking for one finds none.
#pragma once

#include "platform/inputDevice.h"
#include "platform/platformInput.h"

#include <vector>

class DInputDevice : public InputDevice
{
public:
  /// A device for SDL's joystick number sdlIndex; instance is the count of earlier joysticks.
  DInputDevice(S32 sdlIndex, U8 instance);
  ~DInputDevice() override;

  /// Opens the joystick and describes its objects; false (after an error line) when it cannot.
  bool create();
  bool acquire();
  bool unacquire();
  bool process() override;

  U32 getDeviceType() const { return JoystickDeviceType; }
  U8 getDeviceInstance() const { return mInstance; }
  bool isAcquired() const { return mAcquired; }
  /// The axis description: the axis count, then a tab and a letter per axis (X Y Z R U V S).
  void getAxesString(char* out, U32 size) const;

  /// What one object of the device is: its event codes and range.
  struct ObjectInfo
  {
    enum Kind : U8 { Axis, Button, Hat };
    U16 type;
    U16 inst;
    S32 minimum;
    S32 maximum;
    Kind kind;
    U8 sdlIndex;
  };
  const std::vector<ObjectInfo>& getObjects() const { return mObjects; }

  /// The value an axis event carries: the raw value scaled from the object's range to -1 .. 1, or the raw value
  /// when the object has no range.
  static F32 normaliseAxis(S32 value, S32 minimum, S32 maximum);

private:
  void buildEvent(U32 object, S32 newValue, S32 oldValue);
  void readState(std::vector<S32>& state);
  /// The joystick went away: releases what it held down, marks it unacquired and tries to acquire it again.
  void inputLost();

  S32 mSdlIndex;
  U8 mInstance;
  void* mJoystick = nullptr;
  bool mAcquired = false;
  std::vector<ObjectInfo> mObjects;
  std::vector<S32> mState[2];
  S32 mPrevious = -1; // index of the previous state, -1 before the first read
};

class DInputManager : public InputManager
{
public:
  ~DInputManager() override;
  bool enable() override;
  void disable() override;

  /// Acquires every matching device (255 for any type or instance); true when one was acquired.
  bool acquire(U8 deviceType, U8 instance);
  void unacquire(U8 deviceType, U8 instance);

  bool activateKeyboard();
  void deactivateKeyboard();
  bool activateMouse();
  void deactivateMouse();
  bool activateJoystick();
  void deactivateJoystick();
  bool isKeyboardActive() const { return mKeyboardActive; }
  bool isMouseActive() const { return mMouseActive; }
  bool isJoystickActive() const { return mJoystickActive; }

  /// The axis description of the joystick with this instance number, in a console return buffer ("" for none).
  const char* getJoystickAxes(U32 instance);

  /// The preferences of the three kinds of device ("$pref::Input::KeyboardEnabled" and the others).
  static void registerPreferences();

private:
  void enumerateDevices();

  bool mJoystickSubsystem = false;
  bool mKeyboardActive = false;
  bool mMouseActive = false;
  bool mJoystickActive = false;
};
