// What the tests of the text-editing controls share: a made-up face "Edit Font" whose every printable character
// is a 5 x 10 block that advances 6 pixels ("#" a 9 x 10 block advancing 10; font height 14), a focusable profile using it, and key and character
// events sent through the canvas's own input path.
#pragma once

#include "dgl/fontTestSupport.h"
#include "gui/guiTestSupport.h"

#include <string>

namespace GuiTextTest {

constexpr S32 kAdvance = 6;
constexpr S32 kFontHeight = 14;
constexpr S32 kMaskAdvance = 10;

/// Installs the face; every size of it has the same metrics.
inline void installEditFont()
{
  Con::setVariable("$GUI::fontCacheDirectory", "cache");
  FontTest::faces().clear();
  FontTest::faces()["edit font"] = [](U32) {
    auto* font = new FontTest::FakeFont;
    font->height = U32(kFontHeight);
    font->baseline = 11;
    font->fill = 255;
    font->rule = [](UTF16) {
      FontTest::FakeFont::Glyph glyph;
      glyph.width = 5;
      glyph.height = 10;
      glyph.xOrigin = 0;
      glyph.yOrigin = 10;
      glyph.xIncrement = kAdvance;
      return glyph;
    };
    // The mask character of the password tests is wider than the others.
    font->glyphs[u'#'] = FontTest::FakeFont::Glyph{9, 10, 0, 10, kMaskAdvance};
    return static_cast<PlatformFont*>(font);
  };
  GFontTest::setPlatformFontMaker(&FontTest::makeFace);
}

inline void removeEditFont()
{
  GFontTest::setPlatformFontMaker(nullptr);
  FontTest::faces().clear();
}

/// A typed character as the platform posts text input: no key code, the UTF-16 unit as its character.
inline InputEvent character(UTF16 unit)
{
  InputEvent e;
  e.deviceType = KeyboardDeviceType;
  e.objType = SI_KEY;
  e.objInst = KEY_NULL;
  e.ascii = unit;
  e.action = U8(SI_MAKE);
  e.fValue = 1.0f;
  return e;
}

/// A key press with a modifier.
inline InputEvent keyPress(U16 code, U8 modifier = 0)
{
  InputEvent e;
  e.deviceType = KeyboardDeviceType;
  e.objType = SI_KEY;
  e.objInst = code;
  e.action = U8(SI_MAKE);
  e.fValue = 1.0f;
  e.modifier = modifier;
  return e;
}

/// Sends a sequence through the canvas: plain characters are typed, and names in angle brackets are keys:
/// <BS> <Del> <Ret> <Esc> <Tab> <Ins> <Home> <End> <L> <R> <Up> <Down>, with "S-" for shift and "C-" for
/// control in front (<S-L>, <C-z>, <C-Del>).
inline void sendKeys(GuiCanvas* canvas, const std::u16string& keys)
{
  for (size_t i = 0; i < keys.size(); ++i)
  {
    if (keys[i] != u'<')
    {
      const InputEvent e = character(keys[i]);
      canvas->processInputEvent(&e);
      continue;
    }
    const size_t close = keys.find(u'>', i);
    std::string name;
    for (size_t j = i + 1; j < close; ++j)
      name += char(keys[j]);
    i = close;
    U8 modifier = 0;
    if (name.rfind("S-", 0) == 0)
      modifier = SI_LSHIFT, name = name.substr(2);
    else if (name.rfind("C-", 0) == 0)
      modifier = SI_LCTRL, name = name.substr(2);
    U16 code = KEY_NULL;
    if (name == "BS") code = KEY_BACKSPACE;
    else if (name == "Del") code = KEY_DELETE;
    else if (name == "Ret") code = KEY_RETURN;
    else if (name == "Esc") code = KEY_ESCAPE;
    else if (name == "Tab") code = KEY_TAB;
    else if (name == "Ins") code = KEY_INSERT;
    else if (name == "Home") code = KEY_HOME;
    else if (name == "End") code = KEY_END;
    else if (name == "L") code = KEY_LEFT;
    else if (name == "R") code = KEY_RIGHT;
    else if (name == "Up") code = KEY_UP;
    else if (name == "Down") code = KEY_DOWN;
    else if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
      code = U16(KEY_A + (name[0] - 'a'));
    const InputEvent e = keyPress(code, modifier);
    canvas->processInputEvent(&e);
  }
}

} // namespace GuiTextTest
