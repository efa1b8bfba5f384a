// Input codes carried by every input event (device types, object types, actions, modifier bits, key numbering),
// the key and character name tables that scripts use, and the keyboard character table.
#pragma once

#include "platform/types.h"

enum InputDeviceType : U32
{
  UnknownDeviceType = 0,
  MouseDeviceType = 1,
  KeyboardDeviceType = 2,
  JoystickDeviceType = 3,
};

enum InputObjectType : U32
{
  SI_UNKNOWN = 1,
  SI_BUTTON = 2,
  SI_POV = 3,
  SI_KEY = 10,
};

enum InputAction : U32
{
  SI_MAKE = 1,
  SI_BREAK = 2,
  SI_MOVE = 3,
  SI_REPEAT = 4,
};

enum InputModifier : U32
{
  SI_LSHIFT = 1,
  SI_RSHIFT = 2,
  SI_SHIFT = SI_LSHIFT | SI_RSHIFT,
  SI_LCTRL = 4,
  SI_RCTRL = 8,
  SI_CTRL = SI_LCTRL | SI_RCTRL,
  SI_LALT = 16,
  SI_RALT = 32,
  SI_ALT = SI_LALT | SI_RALT,
  SI_MAC_LOPT = 64,
  SI_MAC_ROPT = 128,
  SI_MAC_OPT = SI_MAC_LOPT | SI_MAC_ROPT,
};

typedef U16 KeyCode;

enum : KeyCode
{
  KEY_NULL = 0,
  KEY_BACKSPACE = 1, KEY_TAB, KEY_RETURN, KEY_CONTROL, KEY_ALT, KEY_SHIFT, KEY_PAUSE, KEY_CAPSLOCK, KEY_ESCAPE,
  KEY_SPACE, KEY_PAGE_DOWN, KEY_PAGE_UP, KEY_END, KEY_HOME, KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_PRINT,
  KEY_INSERT, KEY_DELETE, KEY_HELP,
  KEY_0 = 23,
  KEY_A = 33,
  KEY_Z = 58,
  KEY_TILDE = 59, KEY_MINUS, KEY_EQUALS, KEY_LBRACKET, KEY_RBRACKET, KEY_BACKSLASH, KEY_SEMICOLON, KEY_APOSTROPHE,
  KEY_COMMA, KEY_PERIOD, KEY_SLASH,
  KEY_NUMPAD0 = 70,
  KEY_MULTIPLY = 80, KEY_ADD, KEY_SEPARATOR, KEY_SUBTRACT, KEY_DECIMAL, KEY_DIVIDE, KEY_NUMPADENTER,
  KEY_F1 = 87,
  KEY_F24 = 110,
  KEY_NUMLOCK = 111, KEY_SCROLLLOCK, KEY_LCONTROL, KEY_RCONTROL, KEY_LALT, KEY_RALT, KEY_LSHIFT, KEY_RSHIFT,
  KEY_WIN_LWINDOW, KEY_WIN_RWINDOW, KEY_WIN_APPS,
  KEY_OEM_102 = 128,
  KEY_MAC_OPT = 144, KEY_MAC_LOPT, KEY_MAC_ROPT,
  KEY_BUTTON0 = 256,
  KEY_BUTTON31 = 287,
  SI_XPOV = 516, SI_YPOV, SI_UPOV, SI_DPOV, SI_LPOV, SI_RPOV,
  SI_XAXIS = 523, SI_YAXIS, SI_ZAXIS, SI_RXAXIS, SI_RYAXIS, SI_RZAXIS, SI_SLIDER,
  SI_XPOV2 = 530, SI_YPOV2, SI_UPOV2, SI_DPOV2, SI_LPOV2, SI_RPOV2,
  KEY_ANYKEY = 0xFFFE,
};

/// One row of the key-name table.
struct KeyNameEntry
{
  const char* name;
  U32 objectType;
  S32 keyCode;
};

/// One row of the character-name table.
struct CharNameEntry
{
  const char* name;
  U16 character;
};

namespace Input {

/// The key-name table; ends with {"nomatch", SI_UNKNOWN, -1}.
const KeyNameEntry* keyNameTable();
/// The character-name table; ends with {"nomatch", 0xFFFF}.
const CharNameEntry* charNameTable();

/// The first row of the key-name table with this code, or null.
const KeyNameEntry* findKeyName(U32 keyCode);
/// The row whose name matches (case-insensitively), or null.
const KeyNameEntry* findKeyByName(const char* name);

/// The key whose plain, then shifted, then AltGr character is this one (codes 9 to 128); 0 when none.
KeyCode getKeyCode(U16 character);
/// The character of a key: state 0 plain, 1 shifted, 2 AltGr; 0 for codes above 128 or an unknown state.
U16 getAscii(U32 keyCode, U32 state);
/// Fills the keyboard character table. Without a way to ask the system's layout it holds the US layout.
void buildKeyCharTable();

} // namespace Input

class DInputManager;

namespace Input {

/// Start-up of input: logs "Input Init:", creates the cursor stack with the arrow at the bottom and builds the
/// keyboard character table. This port has no DirectInput manager: keyboard and mouse come from window events.
void init();
/// Frees the cursor shapes and the cursor stack.
void destroy();
/// The DirectInput-style manager interface. With no manager, enable fails and the rest report false / do nothing.
bool enable();
void disable();
bool isEnabled();
bool isActive();
/// Window activation: clears the modifier state (so no modifier stays stuck across a focus change).
void activate();
void deactivate();
/// Input comes back with the next window activation; here that is immediate.
void reactivate();
/// Polls the devices of the manager (none here).
void process();
DInputManager* getManager();
bool isJoystickDetected();

/// The double-click settings the GUI uses: milliseconds and the pixel box a second click must stay within.
U32 getDoubleClickTime();
S32 getDoubleClickWidth();
S32 getDoubleClickHeight();

/// Moves the system cursor to client coordinates of the main window.
void setCursorPos(S32 x, S32 y);
/// Raises (visible) or lowers the cursor's display count; the cursor shows while the count is not negative.
void setCursorState(bool visible);
/// The cursor's display count.
S32 getCursorDisplayCount();
/// Shows the system cursor of a shape id (0 arrow ... 8 north-west/south-east arrows); other ids do nothing.
void setCursorShape(S32 id);
/// The cursor stack: push shows the new shape; pop never removes the bottom entry.
void pushCursor(S32 id);
void popCursor();
/// The shape on top of the cursor stack (-1 with no stack).
S32 getCursorShape();

} // namespace Input

namespace Platform {

/// Posts the key event of a key going down (make), held down (repeat) or up (break). character is the UTF-16
/// unit the key typed (0 for none). Keeps the modifier flags and key states: for the six modifier keys the flag
/// is set on make and cleared on break and the event carries modifier 0; other keys carry the flags as they were
/// before the key.
void postKeyEvent(KeyCode key, U32 action, U16 character);
/// Posts a typed character that no key event carried (input method results): a make and a break with the
/// character, object instance 1 ("backspace") for character 8, else 0, and no modifiers.
void postImeChar(U16 character);
/// Posts a press or release (SI_MAKE or SI_BREAK) of mouse button key code 256, 257 or 258.
void postMouseButton(U32 action, KeyCode button);
/// Whether a key (key codes below 256) or a window mouse button (256 to 258) is down.
bool isKeyDown(KeyCode key);
/// Whether a toggling key (caps lock) is on.
bool isKeyToggled(KeyCode key);
/// Clears all key and button states; caps lock keeps the state the system reports.
void resetKeyboardState();
void setModifierKeys(U32 modifiers);
U32 getModifierKeys();

/// Cursor clip and mouse lock. While the mouse is locked and the window active, the cursor is confined to the
/// window and its motion arrives as "xaxis"/"yaxis" move events instead of mouse-move events.
void updateCursorClip();
void setMouseLock(bool locked);
bool isMouseLocked();
/// The per-pass step of a mouse lock that re-centres the cursor (when the system offers no relative motion).
void processMouseLock();

/// Text input on or off (the GUI's text controls call these when they gain and lose the keyboard focus).
void enableIME();
void disableIME();

/// The clipboard text ("" when there is none or no window system runs), in a console return buffer.
const char* getClipboard();
/// Puts text on the clipboard; false for null text or when no window system runs.
bool setClipboard(const char* text);

} // namespace Platform
