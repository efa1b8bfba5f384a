// Keyboard, mouse and text translation into input events, the cursor and its stack, mouse lock, the clipboard and
// the Input front end, over SDL.
#include "platform/platformInput.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformState.h"
#include "platform/platformStrings.h"
#include "platform/platformWindow.h"
#include "platformSDL/sdlKeys.h"

#include "platformSDL/sdlLibrary.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Key states by key code (bit 7 down, bit 0 toggled), then the three window mouse buttons.
U8 sKeyStates[256 + 3] = {};
// postKeyEvent sets and clears these bits as modifier keys go down and up, and setModifierKeys
// replaces them outright. Events carry only the low byte.
U32 sModifierKeys = 0;
bool sCapsLockOn = false;
// The requested lock, kept while the window is inactive so that a later updateCursorClip can apply
// it again.
bool sMouseLocked = false;
// The mouse lock gets relative motion from SDL when the video driver offers it; otherwise the cursor is put back
// at the window's centre every pass and the distance it moved is posted.
bool sRelativeMode = false;
// The cursor shows at 0 and above and is hidden below. setCursorState moves the count by one,
// while showCursor and hideCursor move it just across that boundary.
S32 sCursorCount = 0;

bool sInputInitialised = false;
// init puts shape 0 at the bottom and popCursor refuses to remove it, so between init and destroy
// the stack has a current shape.
std::vector<S32> sCursorStack;
SDL_Cursor* sCursors[9] = {};

// Indexed by cursor id. setCursorShape checks an id against this table's length alone, so sCursors
// must have at least as many slots.
const SDL_SystemCursor sShapeCursors[9] = {
  SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT,    SDL_SYSTEM_CURSOR_CROSSHAIR,
  SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZEALL,
  SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE,
};

struct CursorName
{
  S32 id;
  const char* name;
};
const CursorName sCursorNames[] = {
  {0, "Arrow"}, {1, "Wait"}, {2, "Plus"}, {3, "ResizeVert"}, {4, "ResizeHorz"}, {5, "ResizeAll"}, {6, "ibeam"},
  {7, "ResizeNESW"},
};

SDL_Window* mainWindow()
{
  return static_cast<SDL_Window*>(PlatformState::get().appWindow);
}

void post(const InputEvent& event)
{
  // With no game the event is dropped, but callers have already updated their key and button
  // states.
  if (gGame)
    gGame->postEvent(event);
}

void postAxis(KeyCode axis, F32 value)
{
  InputEvent event;
  event.deviceInst = 0;
  event.fValue = value;
  event.deviceType = MouseDeviceType;
  event.objType = axis;
  event.ascii = 0;
  event.objInst = 0;
  event.action = SI_MOVE;
  event.modifier = U8(sModifierKeys);
  post(event);
}

/// The cursor's visibility follows its display count while a window system runs.
void applyCursorCount()
{
  // Without video only the count changes; the next call made once video runs applies it.
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_ShowCursor(sCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace

namespace SDLInput {

void showCursor()
{
  // Raises a negative count to 0 and leaves a higher one alone: -3 becomes 0, 2 stays 2.
  while (sCursorCount < 0)
    ++sCursorCount;
  applyCursorCount();
}

void hideCursor()
{
  // Drops the count to -1 however high it was, so a single setCursorState(true) shows the cursor
  // again.
  while (sCursorCount >= 0)
    --sCursorCount;
  applyCursorCount();
}

bool isRelativeMouseMode()
{
  return sRelativeMode;
}

void postRelativeMotion(S32 dx, S32 dy)
{
  if (dx)
    postAxis(SI_XAXIS, F32(dx));
  if (dy)
    postAxis(SI_YAXIS, F32(dy));
}

} // namespace SDLInput

// ---- translation ------------------------------------------------------------------------------------------------

namespace Platform {

void postKeyEvent(KeyCode key, U32 action, U16 character)
{
  const bool make = action != SI_BREAK;
  // Copied before the update below, so an ordinary key reports the modifiers held with it, while a
  // modifier key's own event carries 0.
  U8 modifier = U8(sModifierKeys);
  if (const U32 bit = SDLInput::modifierBitOfKey(key))
  {
    if (make)
      sModifierKeys |= bit;
    else
      sModifierKeys &= ~bit;
    modifier = 0;
  }
  // Codes from 256 up are still posted but leave no state, since this part of the table has one
  // slot per code below 256.
  if (key < 256)
  {
    // Only the first press toggles caps lock; held-key repeats do not.
    if (key == KEY_CAPSLOCK && action == SI_MAKE)
    {
      sCapsLockOn = !sCapsLockOn;
      sKeyStates[key] = U8(sCapsLockOn ? (sKeyStates[key] | 0x01) : (sKeyStates[key] & ~0x01));
    }
    // The down bit changes without touching the toggle bit. From 0, pressing caps lock gives 0x81
    // and releasing it 0x01; the next press gives 0x80 and the release 0.
    sKeyStates[key] = U8(make ? (sKeyStates[key] | 0x80) : (sKeyStates[key] & ~0x80));
  }

  InputEvent event;
  event.deviceInst = 0;
  event.fValue = make ? 1.0f : 0.0f;
  event.deviceType = KeyboardDeviceType;
  event.objType = SI_KEY;
  event.ascii = character;
  event.objInst = key;
  event.action = U8(action == SI_BREAK ? SI_BREAK : action == SI_REPEAT ? SI_REPEAT : SI_MAKE);
  event.modifier = modifier;
  post(event);
}

void postImeChar(U16 character)
{
  InputEvent event;
  event.deviceInst = 0;
  event.fValue = 0.0f;
  event.deviceType = KeyboardDeviceType;
  event.objType = SI_KEY;
  event.ascii = character;
  // Character 8 also gets the backspace key code, so handlers that look at the key see it; other
  // characters travel in ascii alone.
  event.objInst = character == 8 ? KEY_BACKSPACE : 0;
  event.modifier = 0;
  // The make is followed at once by its break, so the character leaves no key held, and sKeyStates
  // is not involved.
  event.action = SI_MAKE;
  post(event);
  event.action = SI_BREAK;
  post(event);
}

void postMouseButton(U32 action, KeyCode button)
{
  // Also guards the index below, as the table has just three slots for buttons.
  if (button < KEY_BUTTON0 || button > KEY_BUTTON0 + 2)
    return;
  // Motion still pending under the lock is posted first, so the button event follows the movement
  // that led up to it.
  processMouseLock();
  const bool make = action == SI_MAKE;
  // Capturing keeps the release with the window when the cursor leaves it while a button is held.
  if (!sMouseLocked && SDL_WasInit(SDL_INIT_VIDEO))
    SDL_CaptureMouse(make ? SDL_TRUE : SDL_FALSE);
  U8& state = sKeyStates[256 + (button - KEY_BUTTON0)];
  state = U8(make ? (state | 0x80) : (state & ~0x80));

  InputEvent event;
  event.deviceInst = 0;
  event.fValue = make ? 1.0f : 0.0f;
  event.deviceType = MouseDeviceType;
  event.objType = SI_BUTTON;
  event.ascii = 0;
  event.objInst = button;
  event.action = U8(make ? SI_MAKE : SI_BREAK);
  event.modifier = U8(sModifierKeys);
  post(event);
}

bool isKeyDown(KeyCode key)
{
  if (key < 256)
    return (sKeyStates[key] & 0x80) != 0;
  if (key >= KEY_BUTTON0 && key <= KEY_BUTTON0 + 2)
    return (sKeyStates[256 + (key - KEY_BUTTON0)] & 0x80) != 0;
  return false;
}

bool isKeyToggled(KeyCode key)
{
  return key < 256 && (sKeyStates[key] & 0x01) != 0;
}

void resetKeyboardState()
{
  // Clears the mouse buttons along with the keys and posts no break events; sModifierKeys is left
  // as it was.
  std::memset(sKeyStates, 0, sizeof(sKeyStates));
  sCapsLockOn = SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_CAPS) != 0;
  if (sCapsLockOn)
    sKeyStates[KEY_CAPSLOCK] |= 0x01;
}

void setModifierKeys(U32 modifiers)
{
  sModifierKeys = modifiers;
}

U32 getModifierKeys()
{
  return sModifierKeys;
}

// ---- cursor clip and mouse lock ---------------------------------------------------------------------------------

void updateCursorClip()
{
  SDL_Window* window = mainWindow();
  if (!window || !SDL_WasInit(SDL_INIT_VIDEO))
    return;
  const PlatformState& state = PlatformState::get();
  // Both forms of confinement are undone first, so each call rebuilds the clip from the current
  // state and can be repeated after any change of it.
  SDL_SetWindowMouseRect(window, nullptr);
  if (sRelativeMode)
  {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    sRelativeMode = false;
  }
  // An inactive window gives up the cursor: it is shown and left unconfined, whatever the lock
  // request says.
  if (!state.windowActive)
  {
    SDLInput::showCursor();
    return;
  }
  if (!state.menuActive)
    SDLInput::hideCursor();
  if (!sMouseLocked)
    return;
  // SDL returns 0 on success; any other result falls through to confining the cursor to the window
  // and centring it.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) == 0)
  {
    sRelativeMode = true;
    return;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const SDL_Rect whole = {0, 0, w, h};
  SDL_SetWindowMouseRect(window, &whole);
  if (!state.windowDeactivated)
    SDL_WarpMouseInWindow(window, w >> 1, h >> 1);
}

void setMouseLock(bool locked)
{
  sMouseLocked = locked;
  updateCursorClip();
}

bool isMouseLocked()
{
  return sMouseLocked;
}

void processMouseLock()
{
  SDL_Window* window = mainWindow();
  // Relative mode is excluded because its motion arrives through postRelativeMotion; measuring
  // here too would count it twice.
  if (!sMouseLocked || sRelativeMode || !window || !PlatformState::get().windowActive ||
      !SDL_WasInit(SDL_INIT_VIDEO))
    return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetMouseState(&x, &y);
  SDL_GetWindowSize(window, &w, &h);
  // In a 1024 by 768 window the centre is 512, 384, so a cursor at 520, 380 posts 8 on X and -4 on
  // Y.
  const int centreX = w >> 1, centreY = h >> 1;
  if (x == centreX && y == centreY)
    return;
  if (x != centreX)
    postAxis(SI_XAXIS, F32(x - centreX));
  if (y != centreY)
    postAxis(SI_YAXIS, F32(y - centreY));
  // Without the return to the centre, the next pass would measure and post the same distance
  // again.
  SDL_WarpMouseInWindow(window, centreX, centreY);
}

void enableIME()
{
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_StartTextInput();
}

void disableIME()
{
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_StopTextInput();
}

// ---- clipboard --------------------------------------------------------------------------------------------------

const char* getClipboard()
{
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
    return "";
  char* text = SDL_GetClipboardText();
  if (!text)
    return "";
  // SDL's text has to be released with SDL_free, so it is copied with its terminator into a
  // console return buffer, which the caller need not free.
  const U32 length = U32(std::strlen(text));
  char* result = Con::getReturnBuffer(length + 1);
  std::memcpy(result, text, length + 1);
  SDL_free(text);
  return result;
}

bool setClipboard(const char* text)
{
  if (!text || !SDL_WasInit(SDL_INIT_VIDEO))
    return false;
  return SDL_SetClipboardText(text) == 0;
}

} // namespace Platform

// ---- Input front end --------------------------------------------------------------------------------------------

namespace Input {

void init()
{
  Con::printf("Input Init:");
  SDLInput::initInputManager();
  // A repeated init without destroy keeps the existing stack instead of adding a second base
  // entry.
  if (sCursorStack.empty())
    sCursorStack.push_back(0);
  sInputInitialised = true;
  buildKeyCharTable();
  Con::printf("%s", "");
}

void destroy()
{
  // Taken by reference so that clearing the pointer reaches the array; setCursorShape then creates
  // a new cursor instead of using a freed one.
  for (SDL_Cursor*& cursor : sCursors)
  {
    if (cursor)
      SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  sCursorStack.clear();
  sInputInitialised = false;
  SDLInput::destroyInputManager();
}

U32 getDoubleClickTime()
{
  return 500;
}

S32 getDoubleClickWidth()
{
  return 4;
}

S32 getDoubleClickHeight()
{
  return 4;
}

void setCursorPos(S32 x, S32 y)
{
  if (SDL_Window* window = mainWindow())
    SDL_WarpMouseInWindow(window, x, y);
}

void setCursorState(bool visible)
{
  sCursorCount += visible ? 1 : -1;
  applyCursorCount();
}

S32 getCursorDisplayCount()
{
  return sCursorCount;
}

void setCursorShape(S32 id)
{
  if (id < 0 || id >= S32(sizeof(sShapeCursors) / sizeof(sShapeCursors[0])) || !SDL_WasInit(SDL_INIT_VIDEO))
    return;
  // Created on first use and kept until destroy. A failed creation leaves the slot null, so the
  // next request tries again.
  if (!sCursors[id])
    sCursors[id] = SDL_CreateSystemCursor(sShapeCursors[id]);
  if (sCursors[id])
    SDL_SetCursor(sCursors[id]);
}

void pushCursor(S32 id)
{
  // A push before init would take the bottom place meant for shape 0, as init adds that only to an
  // empty stack.
  if (!sInputInitialised)
    return;
  sCursorStack.push_back(id);
  setCursorShape(id);
}

void popCursor()
{
  if (sCursorStack.size() < 2)
    return;
  sCursorStack.pop_back();
  setCursorShape(sCursorStack.back());
}

S32 getCursorShape()
{
  return sCursorStack.empty() ? -1 : sCursorStack.back();
}

} // namespace Input

// ---- console functions ------------------------------------------------------------------------------------------

ConsoleFunction(inputPushCursor, void, 2, 2, "(cursorName)")
{
  // An unknown name keeps id 0, the arrow, and is still pushed, so a script's matching
  // inputPopCursor stays balanced.
  S32 id = 0;
  for (const CursorName& row : sCursorNames)
    if (strcasecmp(row.name, argv[1]) == 0)
      id = row.id;
  Input::pushCursor(id);
}

ConsoleFunction(inputPopCursor, void, 1, 1, "()")
{
  Input::popCursor();
}

ConsoleFunction(lockMouse, void, 2, 2, "(isLocked)")
{
  Platform::setMouseLock(Platform::parseBool(argv[1]));
}


ConsoleFunction(getClipboard, const char*, 1, 1, "()")
{
  return Platform::getClipboard();
}

ConsoleFunction(setClipboard, bool, 2, 2, "( string )")
{
  return Platform::setClipboard(argv[1]);
}

