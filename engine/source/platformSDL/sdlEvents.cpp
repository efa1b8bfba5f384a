// The platform step over SDL: start-up and shutdown of the window layer, the event pump that turns window events
// into the game's activation, resize and quit handling and keyboard, mouse and text events into input events,
// the time manager's wait that wakes on window events, and alert boxes.
//
// SDL's video subsystem starts only when a window is made; until then (a script run with no window) the pump
// and the wait leave SDL alone.
#include "platform/platformInput.h"
#include "platform/platformWindow.h"

#include "console/console.h"
#include "core/unicode.h"
#include "game/game.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"
#include "platform/profiler.h"
#include "platform/redbook.h"
#include "platform/winConsole.h"
#include "platform/timeManager.h"
#include "platform/video.h"
#include "platformSDL/sdlKeys.h"

#include "platformSDL/sdlLibrary.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

/// A focus-lost event came after the last focus-gained event: another program has the foreground.
bool sFocusLost = false;
/// The character each held key typed, for its repeats' partner and its release.
U16 sKeyCharacters[256] = {};

SDL_Window* mainWindow()
{
  return static_cast<SDL_Window*>(PlatformState::get().appWindow);
}

bool isMainWindowEvent(const SDL_Event& event)
{
  SDL_Window* window = mainWindow();
  return window && event.window.windowID == SDL_GetWindowID(window);
}

// ---- window events ----

void onResize(S32 width, S32 height)
{
  Platform::setWindowSize(width, height);
  Game::activate();
  // A window the user has sized (larger than the smallest size, smaller than the work area) is remembered as the
  // preferred windowed size.
  const PlatformState& state = PlatformState::get();
  if (width > 320 && height > 320 && width < state.workAreaRight && height < state.workAreaBottom)
  {
    char text[64];
    std::snprintf(text, sizeof(text), "%d %d %d", width, height, state.desktopBitsPixel);
    Con::setVariable("$pref::Video::windowedRes", text);
  }
}

void onActivate(bool active)
{
  PlatformState& state = PlatformState::get();
  state.windowActive = active;
  if (gGame && gGame->isRunning() && Con::isFunction("onWindowFocusChange"))
    Con::executef(2, "onWindowFocusChange", active ? "1" : "0");
  if (active)
  {
    Platform::updateCursorClip();
    state.windowDeactivated = false;
    if (gGame)
      gGame->refreshWindow();
    Input::activate();
    if (!state.menuActive)
      SDLInput::hideCursor();
  }
  else
  {
    Platform::updateCursorClip();
    state.windowDeactivated = true;
    // Buttons held while the focus goes would never see their release.
    for (KeyCode button = KEY_BUTTON0; button <= KEY_BUTTON0 + 2; ++button)
      if (Platform::isKeyDown(button))
        Platform::postMouseButton(SI_BREAK, button);
    Input::deactivate();
    SDLInput::showCursor();
  }
}

void onWindowEvent(const SDL_Event& event)
{
  if (!isMainWindowEvent(event))
    return;
  PlatformState& state = PlatformState::get();
  switch (event.window.event)
  {
  case SDL_WINDOWEVENT_MOVED:
    if (gGame)
      gGame->refreshWindow();
    break;
  case SDL_WINDOWEVENT_SIZE_CHANGED:
    onResize(event.window.data1, event.window.data2);
    break;
  case SDL_WINDOWEVENT_MINIMIZED:
    Game::deactivate(true);
    break;
  case SDL_WINDOWEVENT_RESTORED:
  case SDL_WINDOWEVENT_MAXIMIZED:
  {
    int w = 0, h = 0;
    SDL_GetWindowSize(mainWindow(), &w, &h);
    onResize(w, h);
    break;
  }
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    state.menuActive = false;
    sFocusLost = false;
    onActivate(true);
    // The display comes back on the next platform step. (The display is not deactivated again here: that would
    // tear a full-screen display down on every activation.)
    if (Video::isDeactivated() && !Video::isReactivating())
      state.reactivatePending = true;
    break;
  case SDL_WINDOWEVENT_FOCUS_LOST:
    state.menuActive = true;
    sFocusLost = true;
    onActivate(false);
    // A full-screen game gives the screen back when another program takes the foreground.
    if (Video::isFullScreen())
      Platform::minimizeWindow();
    Video::deactivate(false);
    break;
  case SDL_WINDOWEVENT_CLOSE:
    Platform::postQuitMessage(0);
    break;
  default:
    break;
  }
}

// ---- keyboard and text ----

/// Splits UTF-8 text into UTF-16 units.
std::vector<U16> utf16Units(const char* text)
{
  std::vector<U16> units;
  const UTF8* p = text;
  while (*p)
  {
    U32 length = 0;
    UTF32 c = oneUTF8toUTF32(p, &length);
    p += length ? length : 1;
    if (c >= 0x10000 && c <= 0x10FFFF)
    {
      c -= 0x10000;
      units.push_back(U16(0xD800 + (c >> 10)));
      units.push_back(U16(0xDC00 + (c & 0x3FF)));
    }
    else
      units.push_back(U16(c));
  }
  return units;
}

/// The character that a key without a text event types, as the keyboard's own translation gives it.
U16 controlCharacterOf(KeyCode key)
{
  switch (key)
  {
  case KEY_BACKSPACE: return 8;
  case KEY_TAB: return 9;
  case KEY_RETURN:
  case KEY_NUMPADENTER: return 13;
  case KEY_ESCAPE: return 27;
  default: return 0;
  }
}

/// Posts a key event; a text event right behind a press is the character that press typed and goes with it.
/// Returns the number of events used (1, or 2 with the text).
size_t onKeyEvent(const std::vector<SDL_Event>& events, size_t i)
{
  const SDL_Event& event = events[i];
  const KeyCode key = SDLInput::keyCodeFromScancode(event.key.keysym.scancode);
  // A key the engine does not number posts nothing; the text it types still goes out as characters.
  if (key == 0 || key >= 256)
    return 1;
  if (event.type == SDL_KEYUP)
  {
    Platform::postKeyEvent(key, SI_BREAK, sKeyCharacters[key]);
    sKeyCharacters[key] = 0;
    return 1;
  }
  size_t used = 1;
  U16 character = controlCharacterOf(key);
  if (i + 1 < events.size() && events[i + 1].type == SDL_TEXTINPUT)
  {
    const std::vector<U16> units = utf16Units(events[i + 1].text.text);
    // One typed character pairs with its key; longer text (an input method's result) goes out on its own.
    if (units.size() == 1)
    {
      character = units[0];
      used = 2;
    }
  }
  // With text input off (no text control has the focus) SDL types nothing; the keyboard character table
  // gives the character, shifted by shift (and, for letters, by caps lock), none while control or alt is held.
  if (used == 1 && character == 0 && !SDL_IsTextInputActive() && !(Platform::getModifierKeys() & (SI_CTRL | SI_ALT)))
  {
    bool shifted = (Platform::getModifierKeys() & SI_SHIFT) != 0;
    if (key >= KEY_A && key <= KEY_Z && Platform::isKeyToggled(KEY_CAPSLOCK))
      shifted = !shifted;
    character = Input::getAscii(key, shifted ? 1 : 0);
  }
  sKeyCharacters[key] = character;
  Platform::postKeyEvent(key, event.key.repeat ? SI_REPEAT : SI_MAKE, character);
  return used;
}

void onTextEvent(const SDL_Event& event)
{
  for (U16 unit : utf16Units(event.text.text))
    Platform::postImeChar(unit);
}

// ---- mouse ----

void onMouseMotion(const SDL_Event& event)
{
  const PlatformState& state = PlatformState::get();
  if (Platform::isMouseLocked() && state.windowActive)
  {
    if (SDLInput::isRelativeMouseMode())
      SDLInput::postRelativeMotion(event.motion.xrel, event.motion.yrel);
    return;
  }
  // The GUI draws its own cursor over the window.
  if (state.windowActive && !state.menuActive)
    SDLInput::hideCursor();
  MouseMoveEvent move;
  move.xPos = event.motion.x;
  move.yPos = event.motion.y;
  move.modifier = U8(Platform::getModifierKeys());
  if (gGame)
    gGame->postEvent(move);
}

void onMouseButton(const SDL_Event& event)
{
  KeyCode button;
  switch (event.button.button)
  {
  case SDL_BUTTON_LEFT: button = KEY_BUTTON0; break;
  case SDL_BUTTON_RIGHT: button = KEY_BUTTON0 + 1; break;
  case SDL_BUTTON_MIDDLE: button = KEY_BUTTON0 + 2; break;
  default: return;
  }
  Platform::postMouseButton(event.type == SDL_MOUSEBUTTONDOWN ? SI_MAKE : SI_BREAK, button);
}

/// The wheel moves the mouse's z axis, 120 units a notch (positive away from the user), as mice that report a
/// wheel axis do; the canvas and the action maps both see it.
void onMouseWheel(const SDL_Event& event)
{
  S32 notches = event.wheel.y;
  if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
    notches = -notches;
  if (notches == 0)
    return;
  InputEvent wheel;
  wheel.deviceInst = 0;
  wheel.fValue = F32(notches * 120);
  wheel.deviceType = MouseDeviceType;
  wheel.objType = SI_ZAXIS;
  wheel.ascii = 0;
  wheel.objInst = 0;
  wheel.action = SI_MOVE;
  wheel.modifier = U8(Platform::getModifierKeys());
  if (gGame)
    gGame->postEvent(wheel);
}

// ---- the pump ----

void pumpEvents()
{
  PROFILE_SCOPE(ProcessMessages);
  std::vector<SDL_Event> events;
  SDL_Event event;
  // Until something has needed SDL (a window) there are no events, and polling must not load it.
  while (SdlLibrary::isLoaded() && SDL_PollEvent(&event))
    events.push_back(event);

  const bool queueing = PlatformState::get().messageQueueEnabled;
  for (size_t i = 0; i < events.size();)
  {
    const SDL_Event& e = events[i];
    size_t used = 1;
    switch (e.type)
    {
    case SDL_QUIT:
      Platform::postQuitMessage(0);
      break;
    case SDL_WINDOWEVENT:
      onWindowEvent(e);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (queueing)
        used = onKeyEvent(events, i);
      break;
    case SDL_TEXTINPUT:
      if (queueing)
        onTextEvent(e);
      break;
    case SDL_MOUSEMOTION:
      if (queueing)
        onMouseMotion(e);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (queueing)
        onMouseButton(e);
      break;
    case SDL_MOUSEWHEEL:
      if (queueing)
        onMouseWheel(e);
      break;
    default:
      break;
    }
    i += used;
  }
}

// ---- waits and alerts ----

/// How long one window-event wait lasts before the loop's other wakes (sockets, quit signals, look-ups) are
/// looked at again: SDL's wait cannot watch descriptors of the engine's own.
constexpr U32 WindowWaitSliceMs = 5;

/// The time manager's wait: returns as soon as a window event, a packet, console input or a wake of the loop
/// arrives, or after ms.
void waitForEvents(U32 ms)
{
  if (!Platform::isVideoSubsystemInitialised())
  {
    Platform::waitForMainLoopWake(ms);
    return;
  }
  const U32 start = Platform::getRealMilliseconds();
  for (;;)
  {
    if (Platform::waitForMainLoopWake(0))
      return;
    const U32 waited = Platform::getRealMilliseconds() - start;
    if (waited >= ms)
      return;
    if (SDL_WaitEventTimeout(nullptr, S32(std::min<U32>(ms - waited, WindowWaitSliceMs))))
      return;
  }
}

bool showAlertBox(Platform::AlertButtons buttons, const char* title, const char* message)
{
  SDLInput::showCursor();
  SDL_MessageBoxButtonData data[2];
  int count = 0;
  switch (buttons)
  {
  case Platform::AlertButtonsOK:
    data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"};
    break;
  case Platform::AlertButtonsOKCancel:
    data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"};
    data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"};
    break;
  case Platform::AlertButtonsRetryCancel:
    data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Retry"};
    data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"};
    break;
  }
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, mainWindow(), title, message, count, data, nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0)
  {
    // No box could be shown: the alert is printed and the default answer taken, as with no display.
    std::fprintf(stderr, "%s: %s\n", title, message);
    return true;
  }
  return chosen == 1;
}

} // namespace

namespace Platform {

void init()
{
  Con::setVariable("$platform", "linux");
  Input::init();
  RedBook::enumerateDrives();
  WinConsole::create();
  resetKeyboardState();
  setAlertBox(&showAlertBox);
  TimeManager::setWaitFunction(&waitForEvents);
  PlatformState::get().messageQueueEnabled = true;
}

void process()
{
  // Joysticks are read with or without a window.
  if (!isVideoSubsystemInitialised())
  {
    Input::process();
    return;
  }
  PlatformState& state = PlatformState::get();
  if (state.reactivatePending)
  {
    Video::reactivate(false);
    if (!state.menuActive)
      SDLInput::hideCursor();
    if (SDL_Window* window = mainWindow())
      SDL_RaiseWindow(window);
    state.reactivatePending = false;
  }
  pumpEvents();
  processMouseLock();
  state.inBackground = sFocusLost && state.windowInitialised && mainWindow() != nullptr;
  Input::process();
}

void shutdown()
{
  PlatformState::get().messageQueueEnabled = false;
  releaseInstanceLocks();
  setMouseLock(false);
  // The display devices go; the main window itself stays until the process ends.
  Video::destroy();
  Input::destroy();
  WinConsole::destroy();
  setAlertBox(nullptr);
  TimeManager::setWaitFunction(nullptr);
}

} // namespace Platform
