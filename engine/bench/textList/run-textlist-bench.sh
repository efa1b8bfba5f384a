#!/usr/bin/env bash
# The text list benchmark: 10 000 rows of two columns in a scrolling list filling an 800 x 600 window, in the
# engine (GuiTextListCtrl in a GuiScrollCtrl, driven by script) and in Dear ImGui 1.86 (a two-column table with a
# list clipper, SDL2 and its fixed-function OpenGL 2 backend) side by side: the same rows, font file and pixel size
# (what fontconfig gives for "Arial"), rows as high as the font plus 2, row 5 selected, the same stable sorts, the
# same driver (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise), vertical sync off and glFinish after
# every frame on both sides; each figure is the fastest of 5 rounds or blocks, as the machine may be busy. Adding
# takes about as long as a step of the engine's script clock (whole milliseconds), so both sides time it alike in
# blocks of 20 rounds, each round clearing the rows and adding them again: the block is timed as a whole and its
# clears one by one, and a round's add figure is the block's mean round less its mean clear (sub-millisecond
# figures: a block's reading is off by at most one step in 20 rounds). The loop is timed in blocks of 20 rounds
# too, sorts in single rounds, frames in blocks of 100. Prints a table of both sides' figures and their ratios
# (engine / ImGui; below 1 the engine is faster):
#   add        ms to add the 10 000 rows (the engine's through script calls; ImGui's program stores them itself)
#   loop       ms of the same loop making the same row texts without adding them (the script's own cost)
#   addRow     us a row that adding costs beyond the loop
#   clear      ms to remove the 10 000 rows (a block's mean)
#   round      ms of a whole round of the add blocks: clearing the rows and adding them again
#   sort abc   ms a sort of the first column, ignoring case;  sort 123  ms a numerical sort of the second column
#   frame      ms a whole frame while the list scrolls by one row a frame;  empty  ms the same frame without rows
# Under the offscreen driver GL is Mesa's software rasterizer, which allocates and frees a large buffer at every
# change of the GL viewport; glibc hands such a buffer back to the system each time, so the next one costs page
# faults (about 0.6 ms). The engine clips each list cell by setting the viewport to it, ImGui clips with scissor
# rectangles. The engine sets glibc's thresholds itself at start-up so that it keeps such memory; the last two
# rows are both sides run again with the same thresholds given through GLIBC_TUNABLES (large mmap and trim
# thresholds), which gives ImGui's program the same allocator behaviour.
# Installs Dear ImGui's and SDL2's development packages (Debian libimgui-dev, libsdl2-dev) when missing (root, or
# sudo without a password).
# Usage: engine/bench/textList/run-textlist-bench.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
bench_install_debs "text list bench" libimgui-dev libsdl2-dev libgl-dev pkg-config g++
vorant=$(bench_vorant "${1:-}")
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/textList
mkdir -p "$work/vorant"
g++ -O2 -std=c++17 -o "$work/textListImgui" "$bench/imgui/textListImgui.cpp" $(pkg-config --cflags --libs imgui sdl2 gl)

# Both sides draw with the file fontconfig picks for "Arial", at 14 pixels.
fontFile=$(fc-match -f '%{file}' Arial)
fontSize=14
printf '$benchFont = "Arial";\n$benchFontSize = %d;\n' "$fontSize" | cat - "$bench/vorant/main.cs" >"$work/vorant/main.cs"
XDG_DATA_HOME="$work/.data" "$vorant" -project "$work/vorant" >"$work/engine.log" 2>&1 || true
"$work/textListImgui" "$fontFile" "$fontSize" >"$work/imgui.log" 2>&1 || true
kept=glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=268435456
XDG_DATA_HOME="$work/.data" GLIBC_TUNABLES=$kept "$vorant" -project "$work/vorant" >"$work/engineKept.log" 2>&1 || true
GLIBC_TUNABLES=$kept "$work/textListImgui" "$fontFile" "$fontSize" >"$work/imguiKept.log" 2>&1 || true
for side in engine imgui; do
  grep -q '^frame ms' "$work/$side.log" || { echo "$side gave no figures:"; tail -n 20 "$work/$side.log"; exit 1; }
done

# figure log pattern: the number after the pattern in the log's first line that has it
figure() { sed -n "s/.*$2 \([0-9.]*\).*/\1/p" "$1" | head -n 1; }
echo "10 000 rows, 800 x 600, $(basename "$fontFile") at $fontSize px, driver $SDL_VIDEODRIVER"
for side in engine imgui; do
  echo "$side: rows $(sed -n 's/^rows //p' "$work/$side.log") row height $(figure "$work/$side.log" rowHeight) px," \
    "$(figure "$work/$side.log" rowsShown) rows in view; after the sorts: $(sed -n 's/^first //p' "$work/$side.log")"
done
printf '%-10s %10s %10s %8s\n' figure engine imgui ratio
row() { # name, pattern [log suffix]
  local e i
  e=$(figure "$work/engine${3:-}.log" "$2")
  i=$(figure "$work/imgui${3:-}.log" "$2")
  awk -v n="$1" -v e="$e" -v i="$i" 'BEGIN { printf "%-10s %10.3f %10.3f %8s\n", n, e, i, (i > 0 ? sprintf("%.2f", e / i) : "-") }'
}
row "add ms" "add ms"
row "loop ms" "loop ms"
row "addRow us" "addRow us"
row "clear ms" "clear ms"
row "round ms" "round ms"
row "sort abc" "alphabetical"
row "sort 123" "numerical"
row "frame ms" "list"
row "empty ms" "empty"
row "frame kept" "list" Kept
row "empty kept" "empty" Kept
