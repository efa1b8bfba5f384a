#include "gui/core/guiProfileSound.h"

#include "audio/audio.h"

void playProfileSound(const AudioProfile* profile)
{
  if (!profile)
    return;
  // A 0 handle (no driver, an inaudible sound) is simply not played.
  if (AudioHandle handle = alxCreateSource(profile, nullptr))
    alxPlay(handle);
}
