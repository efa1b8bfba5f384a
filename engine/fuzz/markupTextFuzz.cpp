// Random markup through a markup text edit: the first two bytes give the control's width, the bytes up to the
// first zero byte are the text (set, then laid out), and every three bytes after it are one key event (a typed
// character, or a key with modifiers) followed by a fresh layout. After each layout every line and atom lies
// within the text and the cursor within the text's length.
#include "fuzzSupport.h"

#include "gui/controls/guiMLTextEditCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

GuiCanvas* sharedCanvas()
{
  static SimObjectPtr<GuiCanvas> canvas;
  if (canvas)
    return canvas;
  Con::evaluate("new GuiControlProfile(FuzzMLProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 12; };"
                "new GuiControl(FuzzMLContent) { extent = \"640 100\"; };",
                false);
  GuiCanvas* made = new GuiCanvas;
  if (!made->registerObject())
  {
    delete made;
    return nullptr;
  }
  canvas = made;
  GuiControl* content = nullptr;
  if (Sim::findObject("FuzzMLContent", content))
    made->setContent(content);
  return made;
}

void checkLayout(GuiMLTextCtrl* ml)
{
  const size_t length = ml->getTextBuffer().size();
  if (ml->getCursorPosition() > length)
    std::abort();
  for (const auto& line : ml->getLines())
  {
    if (size_t(line.textStart) + line.length > length)
      std::abort();
    for (const auto* atom : line.atoms)
      if (size_t(atom->textStart) + atom->length > length || atom->width < 0)
        std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2 || size > 8192)
    return 0;
  Fuzz::ScriptBudget budget;
  GuiCanvas* canvas = sharedCanvas();
  if (!canvas)
    return 0;
  Con::evaluate("FuzzMLContent.add(new GuiMLTextEditCtrl(FuzzML) { profile = FuzzMLProfile; });", false);
  GuiMLTextEditCtrl* made = nullptr;
  if (!Sim::findObject("FuzzML", made))
    return 0;
  SimObjectPtr<GuiMLTextEditCtrl> ml(made);

  const S32 width = S32(data[0] | (data[1] << 8)) % 700;
  size_t i = 2;
  std::string text;
  while (i < size && data[i])
    text += char(data[i++]);
  ++i;
  ml->setText(text.c_str());
  ml->resize(Point2I(0, 0), Point2I(width, 20));
  if (ml)
  {
    ml->reflow();
    checkLayout(ml);
    ml->setFirstResponder();
  }
  for (; i + 3 <= size && ml; i += 3)
  {
    InputEvent e;
    e.deviceType = KeyboardDeviceType;
    e.objType = SI_KEY;
    e.action = U8(SI_MAKE);
    e.fValue = 1.0f;
    if (data[i] & 1)
    {
      e.objInst = KEY_NULL;
      e.ascii = U16(data[i + 1] | (data[i + 2] << 8));
    }
    else
    {
      e.objInst = U16(data[i + 1] % 120);
      e.modifier = U8(data[i + 2] & (SI_SHIFT | SI_CTRL));
    }
    canvas->processInputEvent(&e);
    if (ml)
    {
      ml->reflow();
      checkLayout(ml);
    }
  }
  if (ml)
    ml->deleteObject();
  return 0;
}
