// The scancode table. SDL numbers keys by their position (USB usage codes), so left and right modifiers and the
// keypad keys arrive as distinct scancodes and need no extended-bit tests.
#include "platformSDL/sdlKeys.h"

#include <SDL2/SDL_scancode.h>

namespace {

// Turns SDL scancodes into engine key codes with one array lookup. The rows hold the keys that are
// paired one by one; the ScancodeTable constructor copies them into an array indexed by scancode,
// then fills letters, digits, keypad digits and function keys by arithmetic. The single constant
// instance is built during static initialization and only read afterwards. modifierBitOfKey works
// on the engine key code that keyCodeFromScancode returns, not on a scancode.
struct ScancodeRow
{
  SDL_Scancode scancode;
  KeyCode key;
};

const ScancodeRow sScancodeRows[] = {
  {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE}, {SDL_SCANCODE_TAB, KEY_TAB}, {SDL_SCANCODE_RETURN, KEY_RETURN},
  {SDL_SCANCODE_PAUSE, KEY_PAUSE}, {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK}, {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
  {SDL_SCANCODE_SPACE, KEY_SPACE}, {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN}, {SDL_SCANCODE_PAGEUP, KEY_PAGE_UP},
  {SDL_SCANCODE_END, KEY_END}, {SDL_SCANCODE_HOME, KEY_HOME}, {SDL_SCANCODE_LEFT, KEY_LEFT},
  {SDL_SCANCODE_UP, KEY_UP}, {SDL_SCANCODE_RIGHT, KEY_RIGHT}, {SDL_SCANCODE_DOWN, KEY_DOWN},
  {SDL_SCANCODE_PRINTSCREEN, KEY_PRINT}, {SDL_SCANCODE_INSERT, KEY_INSERT}, {SDL_SCANCODE_DELETE, KEY_DELETE},
  {SDL_SCANCODE_HELP, KEY_HELP},
  {SDL_SCANCODE_GRAVE, KEY_TILDE}, {SDL_SCANCODE_MINUS, KEY_MINUS}, {SDL_SCANCODE_EQUALS, KEY_EQUALS},
  {SDL_SCANCODE_LEFTBRACKET, KEY_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, KEY_RBRACKET},
  {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH}, {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
  {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE}, {SDL_SCANCODE_COMMA, KEY_COMMA}, {SDL_SCANCODE_PERIOD, KEY_PERIOD},
  {SDL_SCANCODE_SLASH, KEY_SLASH}, {SDL_SCANCODE_NONUSBACKSLASH, KEY_OEM_102},
  {SDL_SCANCODE_KP_MULTIPLY, KEY_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, KEY_ADD},
  {SDL_SCANCODE_KP_COMMA, KEY_SEPARATOR}, {SDL_SCANCODE_KP_MINUS, KEY_SUBTRACT},
  {SDL_SCANCODE_KP_PERIOD, KEY_DECIMAL}, {SDL_SCANCODE_KP_DIVIDE, KEY_DIVIDE},
  {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER},
  {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLLLOCK},
  {SDL_SCANCODE_LCTRL, KEY_LCONTROL}, {SDL_SCANCODE_RCTRL, KEY_RCONTROL}, {SDL_SCANCODE_LALT, KEY_LALT},
  {SDL_SCANCODE_RALT, KEY_RALT}, {SDL_SCANCODE_LSHIFT, KEY_LSHIFT}, {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
  {SDL_SCANCODE_LGUI, KEY_WIN_LWINDOW}, {SDL_SCANCODE_RGUI, KEY_WIN_RWINDOW},
  {SDL_SCANCODE_APPLICATION, KEY_WIN_APPS},
};

struct ScancodeTable
{
  // The empty initializer zeroes the array, so a scancode that no row or loop below sets reads as
  // 0, the answer for an unnumbered key.
  KeyCode keys[SDL_NUM_SCANCODES] = {};

  ScancodeTable()
  {
    for (const ScancodeRow& row : sScancodeRows)
      keys[row.scancode] = row.key;
    // SDL orders these runs the same way as the engine does, except that SDL puts 0 after 9.
    for (S32 i = 0; i < 26; ++i)
      keys[SDL_SCANCODE_A + i] = KeyCode(KEY_A + i);
    // The engine's run starts at 0, hence the extra 1: i = 0 pairs SDL_SCANCODE_1 with KEY_0 + 1,
    // and i = 8 pairs the 9 key with KEY_0 + 9.
    for (S32 i = 0; i < 9; ++i)
      keys[SDL_SCANCODE_1 + i] = KeyCode(KEY_0 + 1 + i);
    keys[SDL_SCANCODE_0] = KEY_0;
    for (S32 i = 0; i < 9; ++i)
      keys[SDL_SCANCODE_KP_1 + i] = KeyCode(KEY_NUMPAD0 + 1 + i);
    keys[SDL_SCANCODE_KP_0] = KEY_NUMPAD0;
    for (S32 i = 0; i < 12; ++i)
      keys[SDL_SCANCODE_F1 + i] = KeyCode(KEY_F1 + i);
    // F13 to F24 need a loop of their own because SDL does not number them straight after F12. On
    // the engine's side the run continues: i = 0 gives KEY_F1 + 12.
    for (S32 i = 0; i < 12; ++i)
      keys[SDL_SCANCODE_F13 + i] = KeyCode(KEY_F1 + 12 + i);
  }
};

const ScancodeTable sTable;

} // namespace

namespace SDLInput {

KeyCode keyCodeFromScancode(S32 scancode)
{
  // Both ends are tested because the argument is signed and indexes the array directly;
  // SDL_NUM_SCANCODES itself is already one past the last element.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
    return 0;
  return sTable.keys[scancode];
}

U32 modifierBitOfKey(KeyCode key)
{
  switch (key)
  {
    case KEY_LSHIFT: return SI_LSHIFT;
    case KEY_RSHIFT: return SI_RSHIFT;
    case KEY_LCONTROL: return SI_LCTRL;
    case KEY_RCONTROL: return SI_RCTRL;
    case KEY_LALT: return SI_LALT;
    case KEY_RALT: return SI_RALT;
    default: return 0;
  }
}

} // namespace SDLInput
