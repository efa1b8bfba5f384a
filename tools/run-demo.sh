#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs the bundled example game.
# With a display the demo opens its window. Without one it runs on SDL's offscreen driver, plays its show to the
# end, writes its first frame to games/demo/screenshots/first-frame.png and says where that is.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh release
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/vorant -project games/demo "$@"
fi
shot=screenshots/first-frame.png
rm -f "games/demo/$shot"
SDL_VIDEODRIVER=offscreen build/release/vorant -project games/demo -auto -shot "$shot" "$@" </dev/null
if [ -f "games/demo/$shot" ]; then
  echo "No display: the demo ran offscreen; its first frame is in $(pwd)/games/demo/$shot"
else
  echo "No display: the demo ran offscreen, but its first frame was not written."
fi
