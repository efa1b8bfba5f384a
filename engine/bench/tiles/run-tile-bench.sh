#!/usr/bin/env bash
# The tile benchmark: a tile layer of 32 x 32 tiles filling the window and scrolling by itself, in the engine, in
# LOVE 11.4 and in a plain GL program (the floor: ./floor/floor.c, the visible cells written into one vertex buffer
# and drawn with one call a frame) side by side: the same tile sheet (made here), map, bilinear filter, alpha
# blending, window sizes (800 x 600 and 1920 x 1080), scrolling speed, driver and machine, vertical sync off. The
# driver is SDL's X11 driver on an Xvfb screen of 1920 x 1080 (Mesa's llvmpipe), unless SDL_VIDEODRIVER names one:
# SDL's offscreen driver has a desktop of 1024 x 768, and the engine does not open a window larger than the desktop,
# so there its 1920 x 1080 run would draw a 1024 x 768 window. The engine prints the size its window got, and the
# script says so when it differs from the size asked for. Each figure is the median of TILE_BENCH_RUNS runs
# (default 3), the three programs' runs taking turns so that a load that comes and goes on the machine falls on all.
# All three draw the same texels: the engine's image map is built with filterPad = false, so its 64 cells pack
# unpadded into one 256 x 256 page like the sheet LOVE and the floor draw from (with the default padding each cell
# would take 34 x 34 texels on a 512 x 256 page); each side draws a 32 x 32 cell as a 32 x 32 pixel quad.
# Prints, for each window size, every run's frame rate, mean frame time and tiles drawn per frame and per second,
# the same frames with nothing drawn, the time one tile adds, the ratios of the frame times (engine / LOVE, and
# engine and LOVE each as a fraction of the floor's), and at the end both sizes side by side with their goals and
# the load average before and after; a frame time under 16.67 ms holds 60 frames per second.
# One difference stays: LOVE and the floor clear the window every frame (LOVE's stock main loop), the engine's
# canvas does not; the "empty" frames carry that cost, and the time a tile adds leaves it out.
# All three sample the sheet as an 8-bit RGBA texture (the PNG has an alpha channel: see makeTiles.py).
# The sheet is opaque. The engine knows it (its texture page has no transparent texel) and, as its layer blends as
# usual at full colour alpha, draws it with blending off: the same pixels for less work. LOVE blends always. So the
# floor runs twice: as LOVE draws (blending on, the "floor" column) and as the engine draws (blending off, the
# "floor/unbl" column); the engine compares like with like against the second, LOVE against the first.
# LOVE comes from the Debian package "love", and the floor is built here with the C compiler and SDL2's development
# files; they are installed when missing (root, or sudo without a password). When LOVE or the floor cannot run,
# their lines say so and the other figures stand alone.
# Usage: engine/bench/tiles/run-tile-bench.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
if [ -z "${SDL_VIDEODRIVER:-}" ] && command -v xvfb-run >/dev/null; then
  exec env SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$@"
fi
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
bench_install_love || true
bench_install_debs tiles gcc libsdl2-dev || true
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy VORANT_HEADLESS=1
runs=${TILE_BENCH_RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/tiles
mkdir -p "$work/vorant" "$work/love"
python3 "$bench/makeTiles.py" "$work/tiles.png" "$work/tiles.rgba"
cp "$work/tiles.png" "$work/vorant/"
cp "$bench/love/main.lua" "$bench/love/conf.lua" "$work/tiles.png" "$work/love/"
floor=""
if cc -O2 -o "$work/floor" "$bench/floor/floor.c" $(sdl2-config --cflags --libs) -lm; then
  floor="$work/floor"
fi

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors)"
loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)

# One line a run: "tiles" with the layer drawn, "empty" without it (what every frame costs anyway); the time a tile
# adds is (tiles frameMs - empty frameMs) / tilesPerFrame.
frameMs() { sed -n 's/.* frameMs \([0-9.]*\) .*/\1/p' <<<"$1"; }
median() { tr ' ' '\n' <<<"$*" | { grep . || true; } | sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
summary=()
for size in "800 600 1.0" "1920 1080 0.7"; do
  set -- $size
  goal=$3
  for mode in tiles empty; do
    empty=$([ "$mode" = empty ] && echo 1 || echo 0)
    printf '$benchWidth = %d;\n$benchHeight = %d;\n$benchEmpty = %d;\n' "$1" "$2" "$empty" |
      cat - "$bench/vorant/main.cs" >"$work/vorant/main.cs"
    args=("$1" "$2")
    [ "$mode" = empty ] && args+=(empty)
    engineRuns="" loveRuns="" floorRuns="" floorUnblendedRuns=""
    for ((run = 1; run <= runs; run++)); do
      out=$(XDG_DATA_HOME="$work/.data" "$vorant" -project "$work/vorant" 2>&1 || true)
      [ "$run$mode" = 1tiles ] && grep -E '^sheet ' <<<"$out" | sed 's/^/engine: /' || true
      grep -qE "^window $1 $2( |\$)" <<<"$out" ||
        echo "engine: its window is not $1 x $2 but $(sed -n 's/^window //p' <<<"$out" | head -n 1): not like for like"
      line=$(grep -E "^$mode " <<<"$out" | head -n 1 || true)
      echo "engine: ${line:-no figures (the engine printed none)}"
      engineRuns+=" $(frameMs "$line")"
      line=""
      if command -v love >/dev/null; then
        line=$(cd "$work/love" && love . tiles.png "${args[@]}" 2>&1 | grep -E "^$mode " | head -n 1 || true)
      fi
      echo "love:   ${line:-no figures (LOVE could not run here)}"
      loveRuns+=" $(frameMs "$line")"
      line=""
      if [ -n "$floor" ]; then
        line=$("$floor" "$work/tiles.rgba" "${args[@]}" 2>&1 | grep -E "^$mode " | head -n 1 || true)
      fi
      echo "floor:  ${line:-no figures (the floor could not be built or run here)}"
      floorRuns+=" $(frameMs "$line")"
      # With nothing drawn blending makes no difference: the empty frames are the floor's.
      [ "$mode" = empty ] && continue
      line=""
      if [ -n "$floor" ]; then
        line=$("$floor" "$work/tiles.rgba" "${args[@]}" unblended 2>&1 | grep -E "^$mode " | head -n 1 || true)
      fi
      echo "floor unblended: ${line:-no figures (the floor could not be built or run here)}"
      floorUnblendedRuns+=" $(frameMs "$line")"
    done
    eval "engine_$mode=\$(median \$engineRuns)"
    eval "love_$mode=\$(median \$loveRuns)"
    eval "floor_$mode=\$(median \$floorRuns)"
    eval "floorUnblended_$mode=\$(median \$floorUnblendedRuns)"
  done
  floorUnblended_empty=${floor_empty:-}
  tiles=$(awk -v w="$1" -v h="$2" 'BEGIN { printf "%.0f", (w / 32 + 1) * (h / 32 + 1) }')
  for side in engine love floor floorUnblended; do
    t=$(eval echo "\${${side}_tiles:-}")
    e=$(eval echo "\${${side}_empty:-}")
    if [ -n "$t" ] && [ -n "$e" ]; then
      awk -v s="$side" -v t="$t" -v e="$e" -v n="$tiles" -v size="$1x$2" \
        'BEGIN { printf "%s %s: %.3f us a tile (%.2f ms for %d tiles over an empty frame of %.2f ms)\n", s, size, (t - e) * 1000 / n, t - e, n, e }'
    fi
  done
  awk -v e="${engine_tiles:-}" -v l="${love_tiles:-}" -v f="${floor_tiles:-}" -v u="${floorUnblended_tiles:-}" \
    -v s="$1x$2" 'BEGIN {
    if (e != "" && l != "") printf "ratio %s: %.2f (engine / LOVE frame time; below 1 the engine is faster)\n", s, e / l
    if (e != "" && f != "") printf "ratio %s: %.2f (engine / floor frame time)\n", s, e / f
    if (e != "" && u != "") printf "ratio %s: %.2f (engine / unblended floor frame time)\n", s, e / u
    if (l != "" && f != "") printf "ratio %s: %.2f (LOVE / floor frame time)\n", s, l / f }'
  summary+=("$(awk -v s="$1x$2" -v e="${engine_tiles:-}" -v l="${love_tiles:-}" -v f="${floor_tiles:-}" \
    -v u="${floorUnblended_tiles:-}" -v ee="${engine_empty:-}" -v le="${love_empty:-}" -v n="$tiles" -v g="$goal" '
    function r(a, b) { return (a != "" && b != "" && b > 0) ? sprintf("%.2f", a / b) : "-" }
    BEGIN {
      tileRatio = (e != "" && l != "" && ee != "" && le != "" && l - le > 0) ? sprintf("%.2f", (e - ee) / (l - le)) : "-"
      printf "%-10s %8s %8s %8s %10s %12s %12s %11s %10s %9s %7s\n", s, e == "" ? "-" : e, l == "" ? "-" : l,
        f == "" ? "-" : f, u == "" ? "-" : u, r(e, l), r(e, f), r(e, u), r(l, f), tileRatio, "<= " g }')")
done
echo
echo "load average before: $loadBefore, after: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors)"
echo "Tile layer, median of $runs runs a side (frame times in ms; per tile: engine / LOVE of the time tiles add over"
echo "an empty frame; the goal is for engine / LOVE):"
printf '%-10s %8s %8s %8s %10s %12s %12s %11s %10s %9s %7s\n' size engine LOVE floor floor/unbl engine/LOVE \
  engine/floor engine/unbl LOVE/floor "per tile" goal
printf '%s\n' "${summary[@]}"
