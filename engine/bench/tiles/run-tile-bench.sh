#!/usr/bin/env bash
# The tile benchmark: a tile layer of 32 x 32 tiles filling the window and scrolling by itself, in the engine and in
# LOVE 11.4 side by side: the same tile sheet (made here), window sizes, scrolling speed, driver (SDL's offscreen
# driver unless SDL_VIDEODRIVER says otherwise) and machine, vertical sync off. Prints, for each window size, the
# frame rate, the mean frame time, the tiles drawn per frame and per second for both, the same frames with nothing
# drawn, the time one tile adds, and the ratio of the frame times (engine / LOVE); a frame time under 16.67 ms holds
# 60 frames per second.
# LOVE comes from the Debian package "love", installed here when missing (root, or sudo without a password); when
# it cannot run, its lines say so and the engine's figures stand alone.
# Usage: engine/bench/tiles/run-tile-bench.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
bench_install_love || true
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy VORANT_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/tiles
mkdir -p "$work/vorant" "$work/love"
python3 "$bench/makeTiles.py" "$work/tiles.png"
cp "$work/tiles.png" "$work/vorant/"
cp "$bench/love/main.lua" "$bench/love/conf.lua" "$work/tiles.png" "$work/love/"

# One line a run: "tiles" with the layer drawn, "empty" without it (what every frame costs anyway); the time a tile
# adds is (tiles frameMs - empty frameMs) / tilesPerFrame.
frameMs() { sed -n 's/.* frameMs \([0-9.]*\) .*/\1/p' <<<"$1"; }
for size in "800 600" "1920 1080"; do
  set -- $size
  for mode in tiles empty; do
    empty=$([ "$mode" = empty ] && echo 1 || echo 0)
    printf '$benchWidth = %d;\n$benchHeight = %d;\n$benchEmpty = %d;\n' "$1" "$2" "$empty" |
      cat - "$bench/vorant/main.cs" >"$work/vorant/main.cs"
    line=$(XDG_DATA_HOME="$work/.data" "$vorant" -project "$work/vorant" 2>&1 | grep -E "^$mode " | head -n 1 || true)
    echo "engine: ${line:-no figures (the engine printed none)}"
    eval "engine_$mode=\$(frameMs \"\$line\")"
    line=""
    if command -v love >/dev/null; then
      args=("$1" "$2")
      [ "$mode" = empty ] && args+=(empty)
      line=$(cd "$work/love" && love . tiles.png "${args[@]}" 2>&1 | grep -E "^$mode " | head -n 1 || true)
    fi
    echo "love:   ${line:-no figures (LOVE could not run here)}"
    eval "love_$mode=\$(frameMs \"\$line\")"
  done
  tiles=$(awk -v w="$1" -v h="$2" 'BEGIN { printf "%.0f", (w / 32 + 1) * (h / 32 + 1) }')
  for side in engine love; do
    t=$(eval echo "\${${side}_tiles:-}")
    e=$(eval echo "\${${side}_empty:-}")
    if [ -n "$t" ] && [ -n "$e" ]; then
      awk -v s="$side" -v t="$t" -v e="$e" -v n="$tiles" -v size="$1x$2" \
        'BEGIN { printf "%s %s: %.3f us a tile (%.2f ms for %d tiles over an empty frame of %.2f ms)\n", s, size, (t - e) * 1000 / n, t - e, n, e }'
    fi
  done
  if [ -n "${engine_tiles:-}" ] && [ -n "${love_tiles:-}" ]; then
    awk -v e="$engine_tiles" -v l="$love_tiles" -v s="$1x$2" \
      'BEGIN { printf "ratio %s: %.2f (engine / LOVE frame time; below 1 the engine is faster)\n", s, e / l }'
  fi
done
