#!/usr/bin/env bash
# Bunnymark: the largest number of moving, alpha-blended 32 x 32 sprites that still draw at 60 frames per second
# in an 800 x 600 window, for the engine and for LOVE 11.4 side by side: the same sprite (made here), window,
# driver (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise) and machine, the same search. Prints both
# counts and their ratio (engine / LOVE).
# LOVE comes from the Debian package "love", installed here when missing (root, or sudo without a password).
# Usage: engine/bench/bunnymark/run-bunnymark.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
bench_install_love
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=engine/bench/bunnymark
mkdir -p "$work/vorant" "$work/love"
python3 "$bench/makeBunny.py" "$work/bunny.png"
cp "$bench/vorant/main.cs" "$work/bunny.png" "$work/vorant/"
cp "$bench/love/main.lua" "$bench/love/conf.lua" "$work/bunny.png" "$work/love/"

run() { # name, command...: the search's count, with its steps on stderr
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 || true
  grep -E '^(count|bunnies) ' "$work/$name.log" | sed "s/^/$name: /" >&2
  sed -n 's/^bunnies //p' "$work/$name.log" | tail -n 1
}
vcount=$(run vorant "$vorant" -project "$work/vorant")
lcount=$(cd "$work/love" && run love love . bunny.png)
[ -n "$vcount" ] || { echo "the engine's run gave no count:"; tail -n 20 "$work/vorant.log"; exit 1; }
[ -n "$lcount" ] || { echo "LOVE's run gave no count:"; tail -n 20 "$work/love.log"; exit 1; }
printf '%-8s %8s\n' engine "$vcount" love "$lcount"
awk -v v="$vcount" -v l="$lcount" 'BEGIN { printf "ratio    %8.2f\n", v / l }'
