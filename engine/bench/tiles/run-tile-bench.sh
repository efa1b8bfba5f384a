#!/usr/bin/env bash
# The tile benchmark: a tile layer of 32 x 32 tiles filling the window and scrolling by itself, in the engine and in
# LOVE 11.4 side by side: the same tile sheet (made here), window sizes, scrolling speed, driver (SDL's offscreen
# driver unless SDL_VIDEODRIVER says otherwise) and machine, vertical sync off. Prints, for each window size, the
# frame rate, the mean frame time, the tiles drawn per frame and per second for both, and the ratio of the frame
# rates (engine / LOVE); a frame time under 16.67 ms holds 60 frames per second.
# LOVE comes from the Debian package "love", installed here when missing (root, or sudo without a password); when
# it cannot run, its lines say so and the engine's figures stand alone.
# Usage: engine/bench/tiles/run-tile-bench.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
vorant=${1:-}
if [ -z "$vorant" ]; then
  tools/build.sh release >/dev/null
  vorant=build/release/vorant
fi
if ! command -v love >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends love >/dev/null || true
  else
    sudo -n apt-get install -y --no-install-recommends love >/dev/null || true
  fi
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy VORANT_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/tiles
mkdir -p "$work/vorant" "$work/love"
python3 "$bench/makeTiles.py" "$work/tiles.png"
cp "$work/tiles.png" "$work/vorant/"
cp "$bench/love/main.lua" "$bench/love/conf.lua" "$work/tiles.png" "$work/love/"

for size in "800 600" "1920 1080"; do
  set -- $size
  printf '$benchWidth = %d;\n$benchHeight = %d;\n' "$1" "$2" | cat - "$bench/vorant/main.cs" >"$work/vorant/main.cs"
  engine=$(XDG_DATA_HOME="$work/.data" "$vorant" -project "$work/vorant" 2>&1 | grep -E '^tiles ' || true)
  if command -v love >/dev/null; then
    peer=$(cd "$work/love" && love . tiles.png "$1" "$2" 2>&1 | grep -E '^tiles ' || true)
  else
    peer=""
  fi
  echo "engine: ${engine:-no figures (the engine printed none)}"
  echo "love:   ${peer:-no figures (LOVE could not run here)}"
  efps=$(sed -n 's/.* fps \([0-9.]*\) .*/\1/p' <<<"$engine")
  lfps=$(sed -n 's/.* fps \([0-9.]*\) .*/\1/p' <<<"$peer")
  if [ -n "$efps" ] && [ -n "$lfps" ]; then
    awk -v e="$efps" -v l="$lfps" -v s="$1x$2" 'BEGIN { printf "ratio %s: %.2f (engine / LOVE frame rate)\n", s, e / l }'
  fi
done
