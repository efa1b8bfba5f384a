#include "gui/controls/guiConsoleEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(GuiConsoleEditCtrl);

namespace {
/// The longest line that tab completion works on, in UTF-8 bytes with the terminator.
constexpr U32 kCompletionBufferBytes = 1024;
} // namespace

GuiConsoleEditCtrl::GuiConsoleEditCtrl()
{
  setSinkAllKeyEvents(true);
}

void GuiConsoleEditCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("GuiConsoleEditCtrl");
  addField("useSiblingScroller", TypeBool, Offset(mUseSiblingScroller, GuiConsoleEditCtrl));
  endGroup("GuiConsoleEditCtrl");
}

GuiScrollCtrl* GuiConsoleEditCtrl::findSiblingScroller()
{
  GuiControl* parent = getParent();
  if (!parent)
    return nullptr;
  // Depth first: a child, then everything inside it, then the next child.
  std::vector<GuiControl*> pending;
  for (S32 i = S32(parent->size()) - 1; i >= 0; --i)
    if (GuiControl* child = dynamic_cast<GuiControl*>((*parent)[U32(i)]))
      pending.push_back(child);
  while (!pending.empty())
  {
    GuiControl* control = pending.back();
    pending.pop_back();
    if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(control))
      return scroll;
    for (S32 i = S32(control->size()) - 1; i >= 0; --i)
      if (GuiControl* child = dynamic_cast<GuiControl*>((*control)[U32(i)]))
        pending.push_back(child);
  }
  return nullptr;
}

void GuiConsoleEditCtrl::completeTab(bool forward)
{
  char line[kCompletionBufferBytes];
  getText(line, sizeof line);

  // The console counts the cursor in UTF-8 bytes, the edit buffer in UTF-16 units; getText writes each
  // character as its code point clamped to the first plane, and so is the cursor counted.
  const UTF16* units = getEditBuffer().getPtr();
  U32 cursorBytes = 0;
  for (U32 i = 0; i < U32(getCursorPos()) && units[i];)
  {
    U32 taken = 1;
    UTF8 bytes[3];
    cursorBytes += oneUTF32toUTF8(clampToBMP(oneUTF16toUTF32(units + i, &taken)), bytes);
    i += taken ? taken : 1;
  }
  const U32 lineBytes = U32(std::strlen(line));
  if (cursorBytes > lineBytes)
    cursorBytes = lineBytes;

  const U32 newCursorBytes = Con::tabComplete(line, cursorBytes, kCompletionBufferBytes, forward);
  setText(line);

  const U32 end = newCursorBytes < U32(std::strlen(line)) ? newCursorBytes : U32(std::strlen(line));
  std::vector<UTF16> prefix(end + 1);
  const char saved = line[end];
  line[end] = 0;
  const U32 cursorUnits = convertUTF8toUTF16(reinterpret_cast<const UTF8*>(line), prefix.data(), end + 1);
  line[end] = saved;
  setCursorPos(S32(cursorUnits));
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiEvent& event)
{
  setUpdate();

  // A key of the global action map (the console's own open-and-close key, usually) is not typed: the canvas
  // passes it on to that map.
  if (ActionMap::isBoundGlobally(KeyboardDeviceType, 0, event.modifier, event.keyCode))
    return false;

  if (event.keyCode == KEY_TAB)
  {
    completeTab((event.modifier & SI_SHIFT) != 0);
    return true;
  }

  if ((event.keyCode == KEY_PAGE_UP || event.keyCode == KEY_PAGE_DOWN) && mUseSiblingScroller)
  {
    if (!mSiblingScroller)
      mSiblingScroller = findSiblingScroller();
    if (GuiScrollCtrl* scroll = mSiblingScroller)
      return scroll->onKeyDown(event);
    // Without a scroll control beside the line the page keys edit text, from now on without looking again.
    mUseSiblingScroller = false;
  }
  return Parent::onKeyDown(event);
}
