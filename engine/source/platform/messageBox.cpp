// The script function messageBox: button-set and icon names, and the box shown through the platform.
#include "platform/platformDialogs.h"

#include "console/console.h"
#include "platform/platformState.h"

#include <strings.h>

namespace {

Platform::MessageBoxHook sHook = nullptr;

struct Name
{
  const char* name;
  S32 value;
};

const Name kButtonSets[] = {
  {"Ok", Platform::MBOk},
  {"OkCancel", Platform::MBOkCancel},
  {"RetryCancel", Platform::MBRetryCancel},
  {"SaveDontSave", Platform::MBSaveDontSave},
  {"SaveDontSaveCancel", Platform::MBSaveDontSaveCancel},
};

const Name kIcons[] = {
  {"Warning", Platform::MIWarning},
  {"Information", Platform::MIInformation},
  {"Question", Platform::MIQuestion},
  {"Stop", Platform::MIStop},
};

// Searches the table in order without regard to case, so "okcancel" finds OkCancel. A null or
// unlisted name yields the fallback silently, so a misspelt name in a script still brings up a
// box.
template <size_t N>
S32 lookUp(const Name (&table)[N], const char* name, S32 fallback)
{
  if (name)
    for (const Name& row : table)
      if (strcasecmp(row.name, name) == 0)
        return row.value;
  return fallback;
}

} // namespace

namespace Platform {

void setMessageBoxHook(MessageBoxHook hook)
{
  sHook = hook;
}

S32 messageBox(const char* title, const char* message, S32 buttons, S32 icon)
{
  PlatformState& state = PlatformState::get();
  // The earlier value is put back afterwards instead of plain false, so a box opened while the
  // flag was already set leaves it set.
  const bool wasActive = state.menuActive;
  state.menuActive = true;
  // Null texts become empty ones here, so a hook can rely on getting real strings.
  const S32 result = sHook ? sHook(title ? title : "", message ? message : "", buttons, icon)
                           : showSystemMessageBox(title ? title : "", message ? message : "", buttons, icon);
  state.menuActive = wasActive;
  return result;
}

} // namespace Platform

ConsoleFunction(messageBox, S32, 3, 5, "(title, message[, buttons[, icon]])")
{
  // argv[0] is the function's own name, so the button set exists only from argc 4 and the icon
  // from argc 5.
  const S32 buttons = lookUp(kButtonSets, argc > 3 ? argv[3] : nullptr, Platform::MBOkCancel);
  const S32 icon = lookUp(kIcons, argc > 4 ? argv[4] : nullptr, Platform::MIInformation);
  return Platform::messageBox(argv[1], argv[2], buttons, icon);
}
