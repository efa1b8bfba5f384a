#!/usr/bin/env bash
# Runs each script benchmark in Vorant and in Lua 5.4 and prints the time ratio vorant/lua.
# Usage: engine/bench/run-script-bench.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
vorant=${1:-}
if [ -z "$vorant" ]; then
  tools/build.sh release >/dev/null
  vorant=build/release/vorant
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-10s %10s %10s %8s\n' benchmark vorant_ms lua_ms ratio
for cs in engine/bench/scripts/*.cs; do
  name=$(basename "$cs" .cs)
  cp "$cs" "$work/main.cs"
  vout=$("$vorant" -project "$work" 2>&1)
  lout=$(lua5.4 "engine/bench/scripts/$name.lua")
  vres=$(printf '%s\n' "$vout" | sed -n 's/^result //p' | tail -n 1)
  lres=$(printf '%s\n' "$lout" | sed -n 's/^result //p' | tail -n 1)
  vms=$(printf '%s\n' "$vout" | sed -n 's/^time_ms //p' | tail -n 1)
  lms=$(printf '%s\n' "$lout" | sed -n 's/^time_ms //p' | tail -n 1)
  # both print numbers; the script language writes large ones in "%g" form
  if ! awk -v a="$vres" -v b="$lres" 'BEGIN { exit !(a + 0 == b + 0) }'; then
    echo "$name: results differ (vorant '$vres', lua '$lres')"
  fi
  ratio=$(awk -v v="$vms" -v l="$lms" 'BEGIN { if (l < 1) l = 1; printf "%.2f", v / l }')
  printf '%-10s %10s %10s %8s\n' "$name" "$vms" "$lms" "$ratio"
done
