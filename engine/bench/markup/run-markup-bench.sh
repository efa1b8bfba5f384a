#!/usr/bin/env bash
# The markup benchmark: 2000 chat lines (a coloured name, then 4 to 40 words with the odd coloured word, larger
# word and link; made here by makeChat.py in both markups from one seed) laid out by the engine's markup text
# control and by Pango 1.50 side by side: the same lines, "Arial" through fontconfig on both sides at the same
# size (14-pixel cells: the engine's sizes are cell heights, Pango is given the matching em size), word wrapping at
# 600 pixels, nothing drawn; each figure is the fastest of the rounds, as the machine may be busy. Prints a table
# of milliseconds for both and their ratio (engine / Pango; below 1 the engine is faster):
#   reflow  the whole chat parsed and laid out at 600 pixels (the engine: forceReflow of the control holding the
#           chat; Pango: pango_layout_set_markup and the extents of one layout per chat line, as Pango text views
#           keep a layout per paragraph)
#   resize  the parsed chat laid out again after its width changed between 600 and 400 pixels
# and, once, Pango laying the whole chat out in a single layout as the engine's control holds it.
# Installs Pango's development package (Debian libpango1.0-dev) when it is missing (root, or sudo without a
# password).
# Usage: engine/bench/markup/run-markup-bench.sh [path to vorant] [rounds]   (default: the release build, 20 rounds)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
bench_install_debs "markup bench" libpango1.0-dev pkg-config gcc
vorant=$(bench_vorant "${1:-}")
rounds=${2:-20}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/markup
mkdir -p "$work/vorant"
cc -O2 -o "$work/markupPango" "$bench/pango/markupPango.c" $(pkg-config --cflags --libs pangoft2)
fontFile=$(fc-match -f '%{file}' Arial)
emPixels=$(python3 "$bench/makeChat.py" 2000 "$work" "$fontFile")
cp "$work/chat.ml" "$work/vorant/"
printf '$Bench::rounds = %d;\n' "$rounds" | cat - "$bench/vorant/main.cs" >"$work/vorant/main.cs"
XDG_DATA_HOME="$work/.data" "$vorant" -project "$work/vorant" >"$work/engine.log" 2>&1 || true
"$work/markupPango" "$work/chat.pango" "$emPixels" "$rounds" whole >"$work/pango.log" 2>&1 || true
for side in engine pango; do
  grep -q '^reflow ms' "$work/$side.log" || { echo "$side gave no figures:"; tail -n 20 "$work/$side.log"; exit 1; }
done

figure() { sed -n "s/.*$2 \([0-9.]*\).*/\1/p" "$1" | head -n 1; }
echo "2000 chat lines, Arial ($(basename "$fontFile")) with 14-pixel cells (Pango's em size $emPixels px), 600 pixels wide, $rounds rounds"
for side in engine pango; do
  echo "$side: $(grep '^chat lines' "$work/$side.log")"
done
printf '%-10s %10s %10s %8s\n' figure engine pango ratio
row() { # name, pattern
  local e p
  e=$(figure "$work/engine.log" "$2")
  p=$(figure "$work/pango.log" "$2")
  awk -v n="$1" -v e="$e" -v p="$p" 'BEGIN { printf "%-10s %10.3f %10.3f %8s\n", n, e, p, (p > 0 ? sprintf("%.2f", e / p) : "-") }'
}
row "reflow ms" "reflow ms"
row "resize ms" "resize ms"
echo "pango, $(grep '^whole text' "$work/pango.log")"
