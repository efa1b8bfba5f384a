// The key and character name tables and the keyboard character table.
#include "platform/platformInput.h"

#include <strings.h>

namespace {

// Two constant tables pair names with input codes and with characters, and a third table, filled
// at run time, pairs key codes with the characters they type. The key-name lookups walk from the
// top to a closing row, so row order decides which of two names for one code is reported. The
// keyboard table is filled by buildKeyCharTable, called directly or by the first getKeyCode or
// getAscii; those two then only read it.
#define KEY_ROW(name, code) {name, SI_KEY, code}
// The argument is both turned into text and added to the base code, so it must be a plain decimal
// number: BUTTON_ROW(3) gives "button3" with code 256 + 3 = 259.
#define BUTTON_ROW(n) {"button" #n, SI_BUTTON, KEY_BUTTON0 + n}

// Where names share a code, the first row wins the lookup by code: KEY_RETURN answers "return",
// not "enter", and KEY_ALT answers "alt", not "cmd". Letters and digits have no rows, so both
// lookups answer null for them. The row with code -1 must stay last, because it ends the loops.
const KeyNameEntry sKeyNames[] = {
  KEY_ROW("backspace", KEY_BACKSPACE), KEY_ROW("tab", KEY_TAB), KEY_ROW("return", KEY_RETURN),
  KEY_ROW("enter", KEY_RETURN), KEY_ROW("shift", KEY_SHIFT), KEY_ROW("ctrl", KEY_CONTROL), KEY_ROW("alt", KEY_ALT),
  KEY_ROW("pause", KEY_PAUSE), KEY_ROW("capslock", KEY_CAPSLOCK), KEY_ROW("escape", KEY_ESCAPE),
  KEY_ROW("space", KEY_SPACE), KEY_ROW("pagedown", KEY_PAGE_DOWN), KEY_ROW("pageup", KEY_PAGE_UP),
  KEY_ROW("end", KEY_END), KEY_ROW("home", KEY_HOME), KEY_ROW("left", KEY_LEFT), KEY_ROW("up", KEY_UP),
  KEY_ROW("right", KEY_RIGHT), KEY_ROW("down", KEY_DOWN), KEY_ROW("print", KEY_PRINT),
  KEY_ROW("insert", KEY_INSERT), KEY_ROW("delete", KEY_DELETE), KEY_ROW("help", KEY_HELP),
  KEY_ROW("win_lwindow", KEY_WIN_LWINDOW), KEY_ROW("win_rwindow", KEY_WIN_RWINDOW),
  KEY_ROW("win_apps", KEY_WIN_APPS), KEY_ROW("cmd", KEY_ALT), KEY_ROW("opt", KEY_MAC_OPT),
  KEY_ROW("lopt", KEY_MAC_LOPT), KEY_ROW("ropt", KEY_MAC_ROPT),
  KEY_ROW("numpad0", KEY_NUMPAD0), KEY_ROW("numpad1", KEY_NUMPAD0 + 1), KEY_ROW("numpad2", KEY_NUMPAD0 + 2),
  KEY_ROW("numpad3", KEY_NUMPAD0 + 3), KEY_ROW("numpad4", KEY_NUMPAD0 + 4), KEY_ROW("numpad5", KEY_NUMPAD0 + 5),
  KEY_ROW("numpad6", KEY_NUMPAD0 + 6), KEY_ROW("numpad7", KEY_NUMPAD0 + 7), KEY_ROW("numpad8", KEY_NUMPAD0 + 8),
  KEY_ROW("numpad9", KEY_NUMPAD0 + 9), KEY_ROW("numpadmult", KEY_MULTIPLY), KEY_ROW("numpadadd", KEY_ADD),
  KEY_ROW("numpadsep", KEY_SEPARATOR), KEY_ROW("numpadminus", KEY_SUBTRACT),
  KEY_ROW("numpaddecimal", KEY_DECIMAL), KEY_ROW("numpaddivide", KEY_DIVIDE),
  KEY_ROW("numpadenter", KEY_NUMPADENTER),
  KEY_ROW("f1", KEY_F1), KEY_ROW("f2", KEY_F1 + 1), KEY_ROW("f3", KEY_F1 + 2), KEY_ROW("f4", KEY_F1 + 3),
  KEY_ROW("f5", KEY_F1 + 4), KEY_ROW("f6", KEY_F1 + 5), KEY_ROW("f7", KEY_F1 + 6), KEY_ROW("f8", KEY_F1 + 7),
  KEY_ROW("f9", KEY_F1 + 8), KEY_ROW("f10", KEY_F1 + 9), KEY_ROW("f11", KEY_F1 + 10), KEY_ROW("f12", KEY_F1 + 11),
  KEY_ROW("f13", KEY_F1 + 12), KEY_ROW("f14", KEY_F1 + 13), KEY_ROW("f15", KEY_F1 + 14),
  KEY_ROW("f16", KEY_F1 + 15), KEY_ROW("f17", KEY_F1 + 16), KEY_ROW("f18", KEY_F1 + 17),
  KEY_ROW("f19", KEY_F1 + 18), KEY_ROW("f20", KEY_F1 + 19), KEY_ROW("f21", KEY_F1 + 20),
  KEY_ROW("f22", KEY_F1 + 21), KEY_ROW("f23", KEY_F1 + 22), KEY_ROW("f24", KEY_F1 + 23),
  KEY_ROW("numlock", KEY_NUMLOCK), KEY_ROW("scrolllock", KEY_SCROLLLOCK), KEY_ROW("lshift", KEY_LSHIFT),
  KEY_ROW("rshift", KEY_RSHIFT), KEY_ROW("lcontrol", KEY_LCONTROL), KEY_ROW("rcontrol", KEY_RCONTROL),
  KEY_ROW("lalt", KEY_LALT), KEY_ROW("ralt", KEY_RALT), KEY_ROW("tilde", KEY_TILDE), KEY_ROW("minus", KEY_MINUS),
  KEY_ROW("equals", KEY_EQUALS), KEY_ROW("lbracket", KEY_LBRACKET), KEY_ROW("rbracket", KEY_RBRACKET),
  KEY_ROW("backslash", KEY_BACKSLASH), KEY_ROW("semicolon", KEY_SEMICOLON),
  KEY_ROW("apostrophe", KEY_APOSTROPHE), KEY_ROW("comma", KEY_COMMA), KEY_ROW("period", KEY_PERIOD),
  KEY_ROW("slash", KEY_SLASH), KEY_ROW("lessthan", KEY_OEM_102),
  BUTTON_ROW(0), BUTTON_ROW(1), BUTTON_ROW(2), BUTTON_ROW(3), BUTTON_ROW(4), BUTTON_ROW(5), BUTTON_ROW(6),
  BUTTON_ROW(7), BUTTON_ROW(8), BUTTON_ROW(9), BUTTON_ROW(10), BUTTON_ROW(11), BUTTON_ROW(12), BUTTON_ROW(13),
  BUTTON_ROW(14), BUTTON_ROW(15), BUTTON_ROW(16), BUTTON_ROW(17), BUTTON_ROW(18), BUTTON_ROW(19),
  BUTTON_ROW(20), BUTTON_ROW(21), BUTTON_ROW(22), BUTTON_ROW(23), BUTTON_ROW(24), BUTTON_ROW(25),
  BUTTON_ROW(26), BUTTON_ROW(27), BUTTON_ROW(28), BUTTON_ROW(29), BUTTON_ROW(30), BUTTON_ROW(31),
  {"xaxis", SI_POV, SI_XAXIS}, {"yaxis", SI_POV, SI_YAXIS}, {"zaxis", SI_POV, SI_ZAXIS},
  {"rxaxis", SI_POV, SI_RXAXIS}, {"ryaxis", SI_POV, SI_RYAXIS}, {"rzaxis", SI_POV, SI_RZAXIS},
  {"slider", SI_POV, SI_SLIDER},
  {"xpov", SI_POV, SI_XPOV}, {"ypov", SI_POV, SI_YPOV}, {"upov", SI_POV, SI_UPOV}, {"dpov", SI_POV, SI_DPOV},
  {"lpov", SI_POV, SI_LPOV}, {"rpov", SI_POV, SI_RPOV},
  {"xpov2", SI_POV, SI_XPOV2}, {"ypov2", SI_POV, SI_YPOV2}, {"upov2", SI_POV, SI_UPOV2},
  {"dpov2", SI_POV, SI_DPOV2}, {"lpov2", SI_POV, SI_LPOV2}, {"rpov2", SI_POV, SI_RPOV2},
  KEY_ROW("anykey", KEY_ANYKEY),
  {"nomatch", SI_UNKNOWN, -1},
};
// The count includes the closing row, so adding or removing a row means changing this number too.
static_assert(sizeof(sKeyNames) / sizeof(sKeyNames[0]) == 144);

#undef KEY_ROW
#undef BUTTON_ROW

const CharNameEntry sCharNames[] = {
  {"space", 32}, {"doublequote", 34}, {"apostrophe", 39}, {"comma", 44}, {"minus", 45}, {"period", 46},
  {"backslash", 92}, {"grave", 96}, {"super2", 178}, {"super3", 179}, {"acute", 180}, {"nomatch", 0xFFFF},
};

/// Plain, shifted and AltGr characters of the key codes 9 to 128, with their dead-key flags.
struct KeyChars
{
  // Indexed by the state argument of getAscii; 0 means the key types nothing in that state.
  U16 chars[3];
  U8 dead[3];
};
// Indexed directly by key code, so 128 is the highest valid index.
KeyChars sKeyChars[129];
bool sKeyCharsBuilt = false;

} // namespace

namespace Input {

const KeyNameEntry* keyNameTable() { return sKeyNames; }
const CharNameEntry* charNameTable() { return sCharNames; }

const KeyNameEntry* findKeyName(U32 keyCode)
{
  // The loop stops before the closing row, so that row is never an answer: a keyCode of 0xFFFFFFFF
  // gives null.
  for (const KeyNameEntry* row = sKeyNames; row->keyCode != -1; ++row)
    if (U32(row->keyCode) == keyCode)
      return row;
  return nullptr;
}

const KeyNameEntry* findKeyByName(const char* name)
{
  for (const KeyNameEntry* row = sKeyNames; row->keyCode != -1; ++row)
    if (strcasecmp(row->name, name) == 0)
      return row;
  return nullptr;
}

void buildKeyCharTable()
{
  // Clearing first lets the table be rebuilt at any time; keys not set below, such as KEY_OEM_102,
  // are left typing nothing.
  for (KeyChars& k : sKeyChars)
    k = {};
  auto set = [](U32 code, char plain, char shifted) {
    // Going through U8 keeps a char with its top bit set from being sign-extended into a different
    // 16-bit unit.
    sKeyChars[code].chars[0] = U16(U8(plain));
    sKeyChars[code].chars[1] = U16(U8(shifted));
  };
  set(KEY_SPACE, ' ', ' ');
  const char* digits = "0123456789";
  const char* shiftedDigits = ")!@#$%^&*(";
  // Relies on the digit codes being consecutive: i = 1 fills code 24 with '1' and '!'.
  for (U32 i = 0; i < 10; ++i)
    set(KEY_0 + i, digits[i], shiftedDigits[i]);
  for (U32 i = 0; i < 26; ++i)
    set(KEY_A + i, char('a' + i), char('A' + i));
  const char* punct = "`-=[]\\;',./";
  const char* shiftedPunct = "~_+{}|:\"<>?";
  // Both strings follow the enum order from KEY_TILDE (59) to KEY_SLASH (69): i = 5 is code 64,
  // KEY_BACKSLASH, with a backslash and '|'.
  for (U32 i = 0; i < 11; ++i)
    set(KEY_TILDE + i, punct[i], shiftedPunct[i]);
  sKeyCharsBuilt = true;
}

KeyCode getKeyCode(U16 character)
{
  if (!sKeyCharsBuilt)
    buildKeyCharTable();
  // Empty cells hold 0, so without this test a search for 0 would stop at the first key that types
  // nothing.
  if (character == 0)
    return 0;
  // The column is the outer loop so that a plain match on any key beats a shifted one. 'A' is
  // found nowhere in column 0, then in column 1 at code 33, KEY_A.
  for (U32 column = 0; column < 3; ++column)
    for (U32 code = 9; code <= 128; ++code)
      if (sKeyChars[code].chars[column] == character)
        return KeyCode(code);
  return 0;
}

U16 getAscii(U32 keyCode, U32 state)
{
  if (!sKeyCharsBuilt)
    buildKeyCharTable();
  // Both limits guard the array indexes below.
  if (keyCode > 128 || state > 2)
    return 0;
  return sKeyChars[keyCode].chars[state];
}

} // namespace Input
