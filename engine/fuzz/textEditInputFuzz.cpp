// Random keyboard and mouse input to a text edit through the canvas. The first byte picks the edit's settings
// (password, numbers only, a small maxLength, history, overwrite); then every three bytes are one event: a typed
// UTF-16 unit, a key with modifiers, a mouse move, a button press or release, or a frame's pre-render pass. After
// each event the cursor lies within the text, the selection inside it, and no surrogate stands alone.
#include "fuzzSupport.h"

#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"
#include "platform/timeManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

GuiCanvas* sharedCanvas()
{
  static SimObjectPtr<GuiCanvas> canvas;
  if (canvas)
    return canvas;
  Con::evaluate("new GuiControlProfile(FuzzEditProfile) { canKeyFocus = true; tab = true; fontType = \"Arial\";"
                "  fontSize = 14; };"
                "new GuiControlProfile(FuzzNumberProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14;"
                "  numbersOnly = true; returnTab = true; };"
                "new GuiControl(FuzzEditContent) { extent = \"320 100\"; };",
                false);
  GuiCanvas* made = new GuiCanvas;
  if (!made->registerObject())
  {
    delete made;
    return nullptr;
  }
  canvas = made;
  GuiControl* content = nullptr;
  if (Sim::findObject("FuzzEditContent", content))
    made->setContent(content);
  return made;
}

void checkEdit(GuiTextEditCtrl* edit)
{
  const StringBuffer& text = edit->getEditBuffer();
  const S32 length = S32(text.length());
  if (edit->getCursorPos() < 0 || edit->getCursorPos() > length)
    std::abort();
  const S32 start = edit->getSelectionStart();
  const S32 end = edit->getSelectionEnd();
  if (start < 0 || end < start || end > length)
    std::abort();
  for (S32 i = 0; i < length; ++i)
  {
    const UTF16 unit = text.getChar(U32(i));
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high)
    {
      const UTF16 next = text.getChar(U32(i + 1));
      if (!(next >= 0xDC00 && next <= 0xDFFF))
        std::abort();
      ++i;
    }
    else if (low)
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > 4096)
    return 0;
  Fuzz::ScriptBudget budget;
  GuiCanvas* canvas = sharedCanvas();
  if (!canvas)
    return 0;

  const uint8_t settings = data[0];
  std::string fields = "position = \"20 20\"; extent = \"120 20\";";
  fields += (settings & 1) ? " password = true;" : "";
  fields += (settings & 2) ? " profile = FuzzNumberProfile;" : " profile = FuzzEditProfile;";
  fields += (settings & 4) ? " maxLength = 6;" : "";
  fields += (settings & 8) ? " historySize = 3;" : "";
  fields += (settings & 16) ? " passwordMask = \"\";" : "";
  fields += (settings & 32) ? " text = \"start \xC3\xA9\";" : "";
  Con::evaluate(("FuzzEditContent.add(new GuiTextEditCtrl(FuzzEdit) { " + fields + " });").c_str(), false);
  GuiTextEditCtrl* made = nullptr;
  if (!Sim::findObject("FuzzEdit", made))
    return 0;
  SimObjectPtr<GuiTextEditCtrl> edit(made);
  edit->setFirstResponder();
  if (settings & 64)
  {
    GuiEvent insert;
    insert.keyCode = KEY_INSERT;
    edit->onKeyDown(insert);
  }

  bool buttonDown = false;
  for (size_t i = 1; i + 3 <= size && edit; i += 3)
  {
    const uint8_t kind = data[i] % 5;
    const uint8_t a = data[i + 1];
    const uint8_t b = data[i + 2];
    InputEvent e;
    e.deviceType = KeyboardDeviceType;
    e.objType = SI_KEY;
    e.action = U8(SI_MAKE);
    e.fValue = 1.0f;
    switch (kind)
    {
    case 0: // a typed unit, surrogates included
      e.objInst = KEY_NULL;
      e.ascii = U16(a | (b << 8));
      canvas->processInputEvent(&e);
      break;
    case 1: // a key with modifiers
      e.objInst = U16(a % 120);
      e.modifier = U8(b & (SI_SHIFT | SI_CTRL | SI_ALT));
      e.ascii = U16(b >> 6 ? 'a' + (a % 26) : 0);
      canvas->processInputEvent(&e);
      break;
    case 2: // the mouse moves, inside the control or past its sides
    {
      MouseMoveEvent move;
      move.xPos = S32(a) * 2 - 60;
      move.yPos = S32(b % 60);
      canvas->processMouseMoveEvent(&move);
      break;
    }
    case 3: // the button goes down or up
    {
      InputEvent button;
      button.deviceType = MouseDeviceType;
      button.objType = SI_BUTTON;
      button.objInst = KEY_BUTTON0;
      buttonDown = !buttonDown;
      button.action = U8(buttonDown ? SI_MAKE : SI_BREAK);
      button.fValue = buttonDown ? 1.0f : 0.0f;
      Platform::advanceTime(a);
      canvas->processInputEvent(&button);
      break;
    }
    default: // a frame
      Platform::advanceTime(U32(a) * 4);
      canvas->preRender();
      break;
    }
    if (edit)
      checkEdit(edit);
  }
  if (edit)
    edit->deleteObject();
  canvas->mouseUnlock(canvas->getMouseLockedControl());
  return 0;
}
