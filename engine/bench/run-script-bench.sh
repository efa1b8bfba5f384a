#!/usr/bin/env bash
# Runs each script benchmark in Vorant and in Lua 5.4 and prints the time ratio vorant/lua.
# Each benchmark is run a second time with the interpreter's fast paths off (environment variable
# VORANT_SLOW_PATHS=1: no cached variable slots, no pooled frames, numbers read and written through the C
# library); apart from the time_ms line both runs must print exactly the same, which the last column reports
# (slow_ms is the time of that run).
# Each side runs VORANT_BENCH_RUNS times (default 3) and its shortest time counts: the machine may be shared, and
# Vorant's time is wall-clock time (getRealTime) while Lua's is processor time (os.clock).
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
status=0
runs=${VORANT_BENCH_RUNS:-3}
# shortest time_ms over the runs of a command; the output of the first run is kept in $work/out
best_of() {
  local best="" out t i
  for ((i = 0; i < runs; i++)); do
    out=$("$@" 2>&1)
    [ $i -eq 0 ] && printf '%s\n' "$out" >"$work/out"
    t=$(printf '%s\n' "$out" | sed -n 's/^time_ms //p' | tail -n 1)
    if [ -z "$best" ] || [ "${t:-0}" -lt "$best" ]; then best=${t:-0}; fi
  done
  echo "$best"
}
printf '%-10s %10s %10s %8s %10s %s\n' benchmark vorant_ms lua_ms ratio slow_ms slow_output
for cs in engine/bench/scripts/*.cs; do
  name=$(basename "$cs" .cs)
  cp "$cs" "$work/main.cs"
  vms=$(best_of "$vorant" -project "$work")
  vout=$(cat "$work/out")
  sout=$(VORANT_SLOW_PATHS=1 "$vorant" -project "$work" 2>&1)
  lms=$(best_of lua5.4 "engine/bench/scripts/$name.lua")
  lout=$(cat "$work/out")
  vres=$(printf '%s\n' "$vout" | sed -n 's/^result //p' | tail -n 1)
  lres=$(printf '%s\n' "$lout" | sed -n 's/^result //p' | tail -n 1)
  sms=$(printf '%s\n' "$sout" | sed -n 's/^time_ms //p' | tail -n 1)
  # both print numbers; the script language writes large ones in "%g" form
  if ! awk -v a="$vres" -v b="$lres" 'BEGIN { exit !(a + 0 == b + 0) }'; then
    echo "$name: results differ (vorant '$vres', lua '$lres')"
    status=1
  fi
  same=same
  if ! diff <(printf '%s\n' "$vout" | grep -v '^time_ms ') <(printf '%s\n' "$sout" | grep -v '^time_ms ') \
       >"$work/diff"; then
    same=DIFFERENT
    status=1
    cat "$work/diff"
  fi
  ratio=$(awk -v v="$vms" -v l="$lms" 'BEGIN { if (l < 1) l = 1; printf "%.2f", v / l }')
  printf '%-10s %10s %10s %8s %10s %s\n' "$name" "$vms" "$lms" "$ratio" "$sms" "$same"
done
exit $status
