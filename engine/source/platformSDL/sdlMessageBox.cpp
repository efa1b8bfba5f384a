// The system's message box over SDL, with the headless rule: no display, no box.
#include "platform/platformDialogs.h"

#include "platform/platformState.h"
#include "platformSDL/sdlKeys.h"

#include "platformSDL/sdlLibrary.h"

#include <cstdio>

namespace Platform {

S32 showSystemMessageBox(const char* title, const char* message, S32 buttons, S32 icon)
{
  // The buttons of each set with the result each answers; the first is the default.
  struct Button
  {
    const char* text;
    S32 result;
  };
  static const Button kSets[5][3] = {
    {{"OK", MROk}},
    {{"OK", MROk}, {"Cancel", MRCancel}},
    {{"Retry", MRRetry}, {"Cancel", MRCancel}},
    {{"Yes", MROk}, {"No", MRDontSave}},
    {{"Yes", MROk}, {"No", MRDontSave}, {"Cancel", MRCancel}},
  };
  if (buttons < MBOk || buttons > MBSaveDontSaveCancel)
    buttons = MBOkCancel;
  const Button* set = kSets[buttons];
  int count = 0;
  while (count < 3 && set[count].text)
    ++count;

  if (isHeadless())
  {
    std::fprintf(stderr, "%s: %s\n", title, message);
    return set[0].result;
  }

  SDL_MessageBoxButtonData data[3];
  for (int i = 0; i < count; ++i)
  {
    Uint32 flags = 0;
    if (i == 0)
      flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == count - 1)
      flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data[i] = {flags, set[i].result, set[i].text};
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if (icon == MIWarning)
    kind = SDL_MESSAGEBOX_WARNING;
  else if (icon == MIStop)
    kind = SDL_MESSAGEBOX_ERROR;
  SDLInput::showCursor();
  const SDL_MessageBoxData box = {kind, static_cast<SDL_Window*>(PlatformState::get().appWindow), title, message,
                                  count, data, nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0)
  {
    // No box could be shown: printed, and the default taken, as with no display.
    std::fprintf(stderr, "%s: %s\n", title, message);
    return set[0].result;
  }
  return chosen >= MROk && chosen <= MRDontSave ? chosen : MRNone;
}

} // namespace Platform
