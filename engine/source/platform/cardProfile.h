// Graphics-card profiling: scripts register known cards (addCardProfile, addOSCardProfile); the card that
// matches the GL vendor and renderer, or a capability score of the driver, sets the rendering preferences and
// chooses a profile script.
#pragma once

#include "platform/types.h"

namespace CardProfiles {

/// Runs the profile scripts, applies the matching card's settings (or the defaults) and runs its profile
/// script; empties the registered profiles at the end.
void process(const char* vendor, const char* renderer);

/// Reads the file whole and hands its text to the script function "eval"; a file that does not open is
/// skipped silently.
void executeProfileScript(const char* path);

/// The driver's capability score from the extension flags (25 to 100).
S32 capabilityScore();
/// The profile script for a score and processor speed: "LowProfile.cs", "MediumProfile.cs" or "HighProfile.cs".
const char* profileScriptFor(S32 score, U32 mhz);

/// How many profiles are registered now (they live only during one profiling run).
U32 cardProfileCount();
U32 osCardProfileCount();
void clear();

} // namespace CardProfiles
