// Joysticks and gamepads over SDL's joystick interface, and the Input front end that creates, activates and
// polls their manager.
//
// SDL's own joystick events stay off: the devices are read by polling once per pass, so the window's event pump
// never consumes or races the state the poll compares against. SDL is loaded for joysticks only when something
// needs them (a window, or a script asking about joysticks), so a run with no window and no joystick use never
// loads it.
#include "platformSDL/sdlInputManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/video.h"
#include "platformSDL/sdlKeys.h"

#include "platformSDL/sdlLibrary.h"

#include <cstdio>
#include <cstring>

namespace {

// Device counters per type, reset before each enumeration; only joysticks are ever counted here.
U32 sJoystickCount = 0;
// The modifier state the devices' events carry (no device here changes it).
U8 sModifiers = 0;

// Preferences.
bool sKeyboardEnabled = true;
bool sMouseEnabled = false;
bool sJoystickEnabled = false;

// Front end state.
DInputManager* sManager = nullptr;
bool sEnablePending = false; // made at start-up, enabled on first need
bool sDirectInputActive = false;
bool sKeyboardWasActive = true;
bool sMouseWasActive = true;
bool sJoystickWasActive = true;

SDL_Joystick* joystickOf(void* handle)
{
  return static_cast<SDL_Joystick*>(handle);
}

/// Makes the deferred manager work: enables it, or deletes it when it cannot be enabled.
DInputManager* readyManager()
{
  if (sManager && sEnablePending)
  {
    sEnablePending = false;
    if (sManager->enable())
      Con::printf("   DirectInput enabled.");
    else
    {
      Con::printf("   DirectInput not enabled.");
      delete sManager;
      sManager = nullptr;
    }
  }
  return sManager;
}

DInputManager* enabledManager()
{
  DInputManager* manager = readyManager();
  return manager && manager->isEnabled() ? manager : nullptr;
}

const KeyCode kPovCodes[2][4] = {
  {SI_UPOV, SI_RPOV, SI_DPOV, SI_LPOV},
  {SI_UPOV2, SI_RPOV2, SI_DPOV2, SI_LPOV2},
};
// SDL's hat bits in the order up, right, down, left.
const U8 kHatBits[4] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};

} // namespace

// ---- device -----------------------------------------------------------------------------------------------------

DInputDevice::DInputDevice(S32 sdlIndex, U8 instance) : mSdlIndex(sdlIndex), mInstance(instance)
{
  std::snprintf(mName, sizeof(mName), "joystick%d", int(instance));
}

DInputDevice::~DInputDevice()
{
  unacquire();
  if (mJoystick)
    SDL_JoystickClose(joystickOf(mJoystick));
  mJoystick = nullptr;
}

bool DInputDevice::create()
{
  mJoystick = SDL_JoystickOpen(mSdlIndex);
  if (!mJoystick)
  {
    Con::errorf("  CreateDevice failed for the %s input device!", mName);
    return false;
  }
  SDL_Joystick* joystick = joystickOf(mJoystick);
  const int axes = SDL_JoystickNumAxes(joystick);
  const int buttons = SDL_JoystickNumButtons(joystick);
  const int hats = SDL_JoystickNumHats(joystick);
  if (axes < 0 || buttons < 0 || hats < 0)
  {
    Con::errorf("  Failed to get the capabilities of the %s input device.", mName);
    return false;
  }

  // SDL numbers axes without saying what they are; the usual order of sticks and triggers is X, Y, Z, then the
  // rotations, and any further axis is a slider. Object numbers fit the event's 16 bits; SDL's own indexes fit
  // a byte, so larger counts are cut.
  static const U16 kAxisTypes[6] = {SI_XAXIS, SI_YAXIS, SI_ZAXIS, SI_RXAXIS, SI_RYAXIS, SI_RZAXIS};
  U16 sliders = 0;
  for (int i = 0; i < axes && i < 256; ++i)
  {
    ObjectInfo info{};
    info.kind = ObjectInfo::Axis;
    info.sdlIndex = U8(i);
    info.type = i < 6 ? kAxisTypes[i] : U16(SI_SLIDER);
    info.inst = i < 6 ? 0 : sliders++;
    info.minimum = SDL_JOYSTICK_AXIS_MIN;
    info.maximum = SDL_JOYSTICK_AXIS_MAX;
    mObjects.push_back(info);
  }
  for (int i = 0; i < buttons && i < 256; ++i)
    mObjects.push_back({SI_BUTTON, U16(KEY_BUTTON0 + i), INT32_MIN, INT32_MAX, ObjectInfo::Button, U8(i)});
  for (int i = 0; i < hats && i < 256; ++i)
    mObjects.push_back({SI_POV, U16(i), INT32_MIN, INT32_MAX, ObjectInfo::Hat, U8(i)});
  mState[0].assign(mObjects.size(), 0);
  mState[1].assign(mObjects.size(), 0);
  return true;
}

bool DInputDevice::acquire()
{
  if (!mJoystick)
    return false;
  if (mAcquired)
    return true;
  if (!SDL_JoystickGetAttached(joystickOf(mJoystick)))
  {
    Con::errorf("%s input device NOT acquired: %s", mName, "Unknown error");
    return false;
  }
  mAcquired = true;
  return true;
}

bool DInputDevice::unacquire()
{
  if (!mJoystick)
    return false;
  mAcquired = false;
  return true;
}

void DInputDevice::readState(std::vector<S32>& state)
{
  SDL_Joystick* joystick = joystickOf(mJoystick);
  for (size_t i = 0; i < mObjects.size(); ++i)
  {
    const ObjectInfo& info = mObjects[i];
    switch (info.kind)
    {
    case ObjectInfo::Axis: state[i] = SDL_JoystickGetAxis(joystick, info.sdlIndex); break;
    case ObjectInfo::Button: state[i] = SDL_JoystickGetButton(joystick, info.sdlIndex) ? 0x80 : 0; break;
    case ObjectInfo::Hat: state[i] = SDL_JoystickGetHat(joystick, info.sdlIndex); break;
    }
  }
}

bool DInputDevice::process()
{
  if (!mAcquired)
    return false;
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(joystickOf(mJoystick)))
  {
    inputLost();
    return false;
  }
  const S32 current = mPrevious == 0 ? 1 : 0;
  readState(mState[current]);
  for (U32 i = 0; i < mObjects.size(); ++i)
  {
    const S32 now = mState[current][i];
    if (mObjects[i].kind == ObjectInfo::Axis)
      buildEvent(i, now, now);
    else if (mPrevious >= 0 && mState[mPrevious][i] != now)
      buildEvent(i, now, mState[mPrevious][i]);
  }
  mPrevious = current;
  return true;
}

void DInputDevice::inputLost()
{
  // Held buttons and hat directions would otherwise stay down in the action maps for good.
  if (mPrevious >= 0)
    for (U32 i = 0; i < mObjects.size(); ++i)
      if (mObjects[i].kind != ObjectInfo::Axis && mState[mPrevious][i] != 0)
        buildEvent(i, 0, mState[mPrevious][i]);
  mPrevious = -1;
  mAcquired = false;
  acquire();
}

F32 DInputDevice::normaliseAxis(S32 value, S32 minimum, S32 maximum)
{
  // Worked in 64-bit integers and double, so no range overflows and an empty range divides by nothing.
  if (minimum == INT32_MIN && maximum == INT32_MAX)
    return F32(value);
  if (maximum <= minimum)
    return 0.0f;
  const S64 twice = 2 * S64(value) - S64(minimum) - S64(maximum);
  return F32(double(twice) / double(S64(maximum) - S64(minimum)));
}

void DInputDevice::buildEvent(U32 object, S32 newValue, S32 oldValue)
{
  const ObjectInfo& info = mObjects[object];
  InputEvent event;
  event.deviceInst = mInstance;
  event.deviceType = U16(getDeviceType());
  event.objType = info.type;
  event.objInst = info.inst;
  event.modifier = sModifiers;
  event.ascii = 0;

  switch (info.kind)
  {
  case ObjectInfo::Button:
    event.action = U8((newValue & 0x80) ? SI_MAKE : SI_BREAK);
    event.fValue = (newValue & 0x80) ? 1.0f : 0.0f;
    break;
  case ObjectInfo::Hat:
  {
    // The hat reports a set of directions; released ones break first, then new ones make.
    const KeyCode* codes = kPovCodes[info.inst == 0 ? 0 : 1];
    if (!gGame)
      return;
    for (int pass = 0; pass < 2; ++pass)
      for (int d = 0; d < 4; ++d)
      {
        const bool was = (oldValue & kHatBits[d]) != 0;
        const bool is = (newValue & kHatBits[d]) != 0;
        if (pass == 0 ? (was && !is) : (!was && is))
        {
          event.objInst = codes[d];
          event.action = U8(pass == 0 ? SI_BREAK : SI_MAKE);
          event.fValue = pass == 0 ? 0.0f : 1.0f;
          gGame->postEvent(event);
        }
      }
    return;
  }
  case ObjectInfo::Axis:
    event.action = SI_MOVE;
    event.fValue = normaliseAxis(newValue, info.minimum, info.maximum);
    break;
  }
  if (gGame)
    gGame->postEvent(event);
}

void DInputDevice::getAxesString(char* out, U32 size) const
{
  static const char kLetters[] = "XYZRUVS"; // by axis type from SI_XAXIS
  U32 axes = 0;
  for (const ObjectInfo& info : mObjects)
    axes += info.kind == ObjectInfo::Axis;
  U32 used = U32(std::snprintf(out, size, "%u", axes));
  for (const ObjectInfo& info : mObjects)
    if (info.kind == ObjectInfo::Axis && used + 3 <= size)
    {
      out[used++] = '\t';
      out[used++] = kLetters[info.type - SI_XAXIS];
      out[used] = 0;
    }
}

// ---- manager ----------------------------------------------------------------------------------------------------

DInputManager::~DInputManager()
{
  disable();
}

bool DInputManager::enable()
{
  disable();
  // Joysticks are read in the background too, as the window's activation decides whether they are read at all;
  // without this SDL drops their changes whenever no window of ours has the keyboard focus.
  if (SdlLibrary::load())
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (!SdlLibrary::load() || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
  {
    disable();
    return false;
  }
  mJoystickSubsystem = true;
  SDL_JoystickEventState(SDL_IGNORE);
  enumerateDevices();
  mEnabled = true;
  return true;
}

void DInputManager::disable()
{
  for (InputDevice* device : mDevices)
    static_cast<DInputDevice*>(device)->unacquire();
  deleteDevices();
  mKeyboardActive = mMouseActive = mJoystickActive = false;
  if (mJoystickSubsystem)
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  mJoystickSubsystem = false;
  mEnabled = false;
}

void DInputManager::enumerateDevices()
{
  sJoystickCount = 0;
  sModifiers = 0;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i)
  {
    DInputDevice* device = new DInputDevice(i, U8(sJoystickCount < 255 ? sJoystickCount : 254));
    ++sJoystickCount;
    mDevices.push_back(device);
    if (!device->create())
    {
      mDevices.pop_back();
      delete device;
    }
  }
}

bool DInputManager::acquire(U8 deviceType, U8 instance)
{
  bool any = false;
  for (InputDevice* d : mDevices)
  {
    DInputDevice* device = static_cast<DInputDevice*>(d);
    if ((deviceType == 255 || device->getDeviceType() == deviceType) &&
        (instance == 255 || device->getDeviceInstance() == instance))
      any = device->acquire() || any;
  }
  return any;
}

void DInputManager::unacquire(U8 deviceType, U8 instance)
{
  for (InputDevice* d : mDevices)
  {
    DInputDevice* device = static_cast<DInputDevice*>(d);
    if ((deviceType == 255 || device->getDeviceType() == deviceType) &&
        (instance == 255 || device->getDeviceInstance() == instance))
      device->unacquire();
  }
}

bool DInputManager::activateKeyboard()
{
  if (mEnabled && Input::isActive() && sKeyboardEnabled)
    mKeyboardActive = acquire(KeyboardDeviceType, 0);
  return mKeyboardActive;
}

void DInputManager::deactivateKeyboard()
{
  if (mEnabled && mKeyboardActive)
  {
    unacquire(KeyboardDeviceType, 255);
    mKeyboardActive = false;
  }
}

bool DInputManager::activateMouse()
{
  if (mEnabled && Input::isActive() && sMouseEnabled)
    mMouseActive = acquire(MouseDeviceType, 255);
  return mMouseActive;
}

void DInputManager::deactivateMouse()
{
  if (mEnabled && mMouseActive)
  {
    unacquire(MouseDeviceType, 255);
    mMouseActive = false;
  }
}

bool DInputManager::activateJoystick()
{
  if (mEnabled && Input::isActive() && sJoystickEnabled)
    mJoystickActive = acquire(JoystickDeviceType, 255);
  return mJoystickActive;
}

void DInputManager::deactivateJoystick()
{
  if (mEnabled && mJoystickActive)
  {
    unacquire(JoystickDeviceType, 255);
    mJoystickActive = false;
  }
}

const char* DInputManager::getJoystickAxes(U32 instance)
{
  for (InputDevice* d : mDevices)
  {
    DInputDevice* device = static_cast<DInputDevice*>(d);
    if (device->getDeviceType() == JoystickDeviceType && device->getDeviceInstance() == instance)
    {
      char* out = Con::getReturnBuffer(1024);
      device->getAxesString(out, 1024);
      return out;
    }
  }
  return "";
}

void DInputManager::registerPreferences()
{
  // A value set before the preferences are bound to the device code is kept.
  sKeyboardEnabled = Con::getBoolVariable("$pref::Input::KeyboardEnabled", sKeyboardEnabled);
  sMouseEnabled = Con::getBoolVariable("$pref::Input::MouseEnabled", sMouseEnabled);
  sJoystickEnabled = Con::getBoolVariable("$pref::Input::JoystickEnabled", sJoystickEnabled);
  Con::addVariable("pref::Input::KeyboardEnabled", TypeBool, &sKeyboardEnabled);
  Con::addVariable("pref::Input::MouseEnabled", TypeBool, &sMouseEnabled);
  Con::addVariable("pref::Input::JoystickEnabled", TypeBool, &sJoystickEnabled);
}

// ---- Input front end --------------------------------------------------------------------------------------------

namespace SDLInput {

void initInputManager()
{
  destroyInputManager();
  sDirectInputActive = false;
  sKeyboardWasActive = sMouseWasActive = sJoystickWasActive = true;
  DInputManager::registerPreferences();
  sManager = new DInputManager;
  sEnablePending = true;
  // With SDL not loaded yet (no window so far) the joysticks are looked for when something first needs them.
  if (SdlLibrary::isLoaded())
    readyManager();
}

void destroyInputManager()
{
  if (sManager && sManager->isEnabled())
    sManager->disable();
  delete sManager;
  sManager = nullptr;
  sEnablePending = false;
  sDirectInputActive = false;
}

} // namespace SDLInput

namespace Input {

bool enable()
{
  DInputManager* manager = readyManager();
  if (!manager || manager->isEnabled())
    return false;
  return manager->enable();
}

void disable()
{
  if (sManager && sManager->isEnabled())
    sManager->disable();
  sDirectInputActive = false;
}

bool isEnabled()
{
  return sManager && sManager->isEnabled();
}

bool isActive()
{
  return sDirectInputActive;
}

void activate()
{
  sModifiers = 0;
  Platform::setModifierKeys(0);
  if (!Con::getBoolVariable("$enableDirectInput"))
    return;
  DInputManager* manager = enabledManager();
  if (!manager || sDirectInputActive)
    return;
  Con::printf("Activating DirectInput...");
  sDirectInputActive = true;
  if (sKeyboardEnabled && sKeyboardWasActive)
    manager->activateKeyboard();
  if (!Video::isFullScreen())
    manager->deactivateMouse();
  else if (sMouseEnabled && sMouseWasActive)
    manager->activateMouse();
  if (sJoystickEnabled && sJoystickWasActive)
    manager->activateJoystick();
}

void deactivate()
{
  if (!sManager || !sManager->isEnabled() || !sDirectInputActive)
    return;
  sKeyboardWasActive = sManager->isKeyboardActive();
  sMouseWasActive = sManager->isMouseActive();
  sJoystickWasActive = sManager->isJoystickActive();
  sManager->deactivateKeyboard();
  sManager->deactivateMouse();
  sManager->deactivateJoystick();
  sDirectInputActive = false;
  Con::printf("DirectInput deactivated.");
}

void reactivate()
{
  // The window is activated again at once here; its activation brings input back.
  activate();
}

void process()
{
  if (sManager && sManager->isEnabled() && sDirectInputActive)
    sManager->process();
}

DInputManager* getManager()
{
  return sManager;
}

bool isJoystickDetected()
{
  readyManager();
  return sJoystickCount > 0;
}

} // namespace Input

// ---- console functions ------------------------------------------------------------------------------------------

ConsoleFunction(isJoystickDetected, bool, 1, 1, "()")
{
  return Input::isJoystickDetected();
}

ConsoleFunction(getJoystickAxes, const char*, 2, 2, "(instance)")
{
  DInputManager* manager = enabledManager();
  return manager ? manager->getJoystickAxes(U32(std::strtoul(argv[1], nullptr, 10))) : "";
}

ConsoleFunction(activateKeyboard, bool, 1, 1, "()")
{
  DInputManager* manager = enabledManager();
  return manager && manager->activateKeyboard();
}

ConsoleFunction(deactivateKeyboard, void, 1, 1, "()")
{
  if (DInputManager* manager = enabledManager())
    manager->deactivateKeyboard();
}

namespace {

/// enableMouse and enableJoystick: turn the preference on and, while DirectInput is active, the devices.
bool enableKind(bool& preference, bool (DInputManager::*activateKind)(), bool (DInputManager::*isKindActive)() const,
                const char* kind)
{
  DInputManager* manager = enabledManager();
  if (manager && preference && (manager->*isKindActive)())
    return true;
  preference = true;
  if (manager && Input::isActive())
    preference = (manager->*activateKind)();
  if (preference)
    Con::printf("DirectInput %s enabled.", kind);
  else
    Con::errorf("DirectInput %s failed to enable!", kind);
  return preference;
}

void disableKind(bool& preference, void (DInputManager::*deactivateKind)(), const char* kind)
{
  DInputManager* manager = enabledManager();
  if (!manager || !preference)
    return;
  (manager->*deactivateKind)();
  preference = false;
  Con::printf("DirectInput %s disabled.", kind);
}

} // namespace

ConsoleFunction(enableMouse, bool, 1, 1, "()")
{
  return enableKind(sMouseEnabled, &DInputManager::activateMouse, &DInputManager::isMouseActive, "mouse");
}

ConsoleFunction(disableMouse, void, 1, 1, "()")
{
  disableKind(sMouseEnabled, &DInputManager::deactivateMouse, "mouse");
}

ConsoleFunction(enableJoystick, bool, 1, 1, "()")
{
  return enableKind(sJoystickEnabled, &DInputManager::activateJoystick, &DInputManager::isJoystickActive,
                    "joystick");
}

ConsoleFunction(disableJoystick, void, 1, 1, "()")
{
  disableKind(sJoystickEnabled, &DInputManager::deactivateJoystick, "joystick");
}

ConsoleFunction(echoInputState, void, 1, 1, "()")
{
  DInputManager* manager = sManager && sManager->isEnabled() ? sManager : nullptr;
  if (!manager)
  {
    Con::printf("DirectInput is not enabled.");
    return;
  }
  Con::printf("DirectInput is enabled %s.", Input::isActive() ? "and active" : "but inactive");
  Con::printf("- Keyboard is %sabled and %sactive.", sKeyboardEnabled ? "en" : "dis",
              manager->isKeyboardActive() ? "" : "in");
  Con::printf("- Mouse is %sabled and %sactive.", sMouseEnabled ? "en" : "dis", manager->isMouseActive() ? "" : "in");
  Con::printf("- Joystick is %sabled and %sactive.", sJoystickEnabled ? "en" : "dis",
              manager->isJoystickActive() ? "" : "in");
}

ConsoleFunctionGroupBegin(InputManagement, "Functions that let you deal with input from scripts");

ConsoleFunction(deactivateDirectInput, void, 1, 1, "()")
{
  if (Input::isActive())
    Input::deactivate();
}

ConsoleFunction(activateDirectInput, void, 1, 1, "()")
{
  if (!Input::isActive())
    Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);
