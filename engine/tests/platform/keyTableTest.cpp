// The scancode table, the modifier bits of the modifier keys and the key-name lookups.
#include <gtest/gtest.h>

#include "platformSDL/sdlKeys.h"

#include <SDL2/SDL_scancode.h>

TEST(KeyTable, ScancodesMapToKeyCodes)
{
  struct Case
  {
    // Signed, so that a row can hold -1. The last three rows are the unknown scancode, a negative
    // one and one equal to the count; each must give 0 instead of reading outside the table.
    S32 scancode;
    KeyCode key;
  } cases[] = {
    {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},     {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},   {SDL_SCANCODE_LCTRL, KEY_LCONTROL},
    {SDL_SCANCODE_RCTRL, KEY_RCONTROL},    {SDL_SCANCODE_LALT, KEY_LALT},       {SDL_SCANCODE_RALT, KEY_RALT},
    {SDL_SCANCODE_RETURN, KEY_RETURN},     {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER},
    {SDL_SCANCODE_F1, KEY_F1},             {SDL_SCANCODE_F12, KEY_F1 + 11},     {SDL_SCANCODE_F13, KEY_F1 + 12},
    {SDL_SCANCODE_F24, KEY_F24},           {SDL_SCANCODE_A, KEY_A},             {SDL_SCANCODE_Z, KEY_Z},
    {SDL_SCANCODE_0, KEY_0},               {SDL_SCANCODE_1, KEY_0 + 1},         {SDL_SCANCODE_9, KEY_0 + 9},
    {SDL_SCANCODE_KP_0, KEY_NUMPAD0},      {SDL_SCANCODE_KP_9, KEY_NUMPAD0 + 9},
    {SDL_SCANCODE_GRAVE, KEY_TILDE},       {SDL_SCANCODE_NONUSBACKSLASH, KEY_OEM_102},
    {SDL_SCANCODE_UP, KEY_UP},             {SDL_SCANCODE_UNKNOWN, 0},           {-1, 0},
    {SDL_NUM_SCANCODES, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SDLInput::keyCodeFromScancode(c.scancode), c.key) << "scancode " << c.scancode;
}

TEST(KeyTable, ModifierKeysOwnTheirBits)
{
  // Left and right keys have separate bits, each a power of two from 1 to 32, so a mask can tell
  // them apart.
  EXPECT_EQ(SDLInput::modifierBitOfKey(KEY_LSHIFT), 1u);
  EXPECT_EQ(SDLInput::modifierBitOfKey(KEY_RSHIFT), 2u);
  EXPECT_EQ(SDLInput::modifierBitOfKey(KEY_LCONTROL), 4u);
  EXPECT_EQ(SDLInput::modifierBitOfKey(KEY_RCONTROL), 8u);
  EXPECT_EQ(SDLInput::modifierBitOfKey(KEY_LALT), 16u);
  EXPECT_EQ(SDLInput::modifierBitOfKey(KEY_RALT), 32u);
  // A key that is no modifier gives 0, so its result can be OR-ed into a mask without effect.
  EXPECT_EQ(SDLInput::modifierBitOfKey(KEY_A), 0u);
}

TEST(KeyTable, NamesAndCharacters)
{
  // lookups by code take the first row: "return" before "enter", "alt" before "cmd"
  EXPECT_STREQ(Input::findKeyName(KEY_RETURN)->name, "return");
  EXPECT_STREQ(Input::findKeyName(KEY_ALT)->name, "alt");
  EXPECT_EQ(Input::findKeyByName("NumpadEnter")->keyCode, KEY_NUMPADENTER);
  // Axis names share the lookup with key names; objectType tells the two apart.
  EXPECT_EQ(Input::findKeyByName("xaxis")->objectType, U32(SI_POV));
  // An unknown name gives null, so a caller must test the result before using it.
  EXPECT_EQ(Input::findKeyByName("nosuchkey"), nullptr);
  // Both cases of a letter give one key code, so the case is lost here.
  EXPECT_EQ(Input::getKeyCode('a'), KEY_A);
  EXPECT_EQ(Input::getKeyCode('A'), KEY_A);
  // The second argument picks the character: 1 gives the capital, and 3 gives 0 for the same key.
  EXPECT_EQ(Input::getAscii(KEY_A, 1), U16('A'));
  EXPECT_EQ(Input::getAscii(129, 0), 0);
  EXPECT_EQ(Input::getAscii(KEY_A, 3), 0);
}
