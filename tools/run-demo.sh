#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs the bundled example game, "Bumper Garden" (games/demo).
# With a display the game opens its window: play it, Esc leaves. Without one it runs on SDL's offscreen driver: it
# plays back the recorded session in games/demo/journal for its fixed number of scene ticks, writes the last frame
# to games/demo/screenshots/last-frame.png and says where that is. The replay keeps a player's folder of its own
# (a scratch folder in $TMPDIR, removed when it ends): it neither reads the player's own saves, which would make it
# differ from the recording, nor adds the recorded player's name and score to them.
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
player=$(mktemp -d -t vorant-demo.XXXXXX)
trap 'rm -rf "$player"' EXIT
shot=screenshots/last-frame.png
rm -f "games/demo/$shot"
ticks=$(head -n 1 games/demo/journal/ticks)
XDG_DATA_HOME=$player SDL_VIDEODRIVER=offscreen "$vorant" -project games/demo -play journal/demo.jrn -ticks "$ticks" \
  -shot "$shot" "$@" </dev/null
if [ -f "games/demo/$shot" ]; then
  echo "No display: the demo played its recorded session offscreen; its last frame is in $(pwd)/games/demo/$shot"
else
  echo "No display: the demo ran offscreen, but its last frame was not written."
fi
