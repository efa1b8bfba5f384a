#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs the bundled example game, "Bumper Garden" (games/demo).
# With a display the game opens its window: play it, Esc leaves. Without one it runs on SDL's offscreen driver: it
# plays back the recorded session in games/demo/journal for its fixed number of scene ticks, writes the last frame
# to build/demo/last-frame.png and says where that is. The replay runs on a copy of the game with a player's folder
# of its own (both in a scratch folder in $TMPDIR, removed when it ends): it leaves every file of the game's folder
# and of the player's folder as it found it (the session's quick save, the level file and the compiled scripts go
# to the copy), and reads none of the player's saves, which would make it differ from the recording.
# VORANT=<engine> runs that engine as it is built, without installing or building anything (the tests do).
set -euo pipefail
cd "$(dirname "$0")/.."
vorant=${VORANT:-}
if [ -z "$vorant" ]; then
  tools/setup.sh
  # Only the program itself: the tests and benchmarks are not needed to play.
  cmake --preset release >/dev/null
  cmake --build --preset release --target vorant -j "${VORANT_JOBS:-$(nproc)}"
  vorant=build/release/vorant
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$vorant" -project games/demo "$@"
fi
# Offscreen nobody listens: the null sound output keeps the run free of sound-device errors.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
scratch=$(mktemp -d -t vorant-demo.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/game" "$scratch/player"
cp -R games/demo/. "$scratch/game/"
# What playing left in the game's folder (saves, levels, pictures) is no part of the recorded game, and scripts
# compiled there would be newer than the copied sources and run in their place.
(cd "$scratch/game" && rm -rf saves levels screenshots && find . -name '*.dso' -delete)
shot=build/demo/last-frame.png
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
ticks=$(head -n 1 games/demo/journal/ticks)
XDG_DATA_HOME=$scratch/player SDL_VIDEODRIVER=offscreen "$vorant" -project "$scratch/game" -play journal/demo.jrn \
  -ticks "$ticks" -shot screenshots/last-frame.png "$@" </dev/null
if [ -f "$scratch/game/screenshots/last-frame.png" ]; then
  cp "$scratch/game/screenshots/last-frame.png" "$shot"
  echo "No display: the demo played its recorded session offscreen; its last frame is in $(pwd)/$shot"
else
  echo "No display: the demo ran offscreen, but its last frame was not written."
fi
