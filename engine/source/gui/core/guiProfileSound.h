// The sounds a control plays from its profile (button down, cursor over): a new source from the audio profile,
// without a position, started at once. Nothing happens without a profile or a sound driver.
#pragma once

class AudioProfile;

void playProfileSound(const AudioProfile* profile);
