#!/usr/bin/env bash
# Runs each script benchmark in Vorant and in Lua 5.4 and prints the time ratio vorant/lua.
# Both sides are timed the same way, from outside: the processor time (user + system, all threads) of the whole
# process, minus that of the same program running an empty script (start-up and shut-down), so the columns are
# the processor time of the script's work in each language. The time is read to the microsecond by
# vorant_cpu_time (built beside vorant with the benchmarks), else to the millisecond by bash's `time`. The time
# the scripts print themselves (time_ms) is not used.
# Each benchmark is run a second time with the interpreter's fast paths off (environment variable
# VORANT_SLOW_PATHS=1: no cached variable slots, no pooled frames, numbers read and written through the C
# library); apart from the time_ms line both runs must print exactly the same, which the last column reports
# (slow_ms is the time of that run).
# Each side runs VORANT_BENCH_RUNS times (default 10), each run right after a run of its empty script, and the
# shortest time of each counts: on a shared machine the load changes while the bench runs, and measuring the
# empty run beside every program keeps the two shortest times from different moments.
# Usage: engine/bench/run-script-bench.sh [path to vorant]   (default: builds and uses the release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
source engine/bench/benchCommon.sh
vorant=$(bench_vorant "${1:-}")
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
runs=${VORANT_BENCH_RUNS:-10}
meter=$(dirname "$vorant")/vorant_cpu_time
[ -x "$meter" ] || meter=""
# processor time in ms (user + system) of one run of a command; its output goes to $work/last
cpu_ms() {
  if [ -n "$meter" ]; then
    "$meter" "$work/last" "$@"
    return
  fi
  local TIMEFORMAT='%3U %3S' t
  t=$( { time "$@" >"$work/last" 2>&1; } 2>&1)
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.3f", a[1] * 1000 + a[2] * 1000 }'
}
# whether time $1 is below time $2 (either may be empty: then it is not)
shorter() { [ -n "$1" ] && { [ -z "$2" ] || awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }; }
# a run's output without the lines that depend on timing: the script's own time_ms and the processor speeds the
# start-up banner reads and measures
without_timings() { grep -v -e '^time_ms ' -e '(timed at roughly ' -e ' Ghz$' -e ' Mhz$'; }
# a time difference in ms with one decimal
difference() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }
# the script work of a program: the shortest processor time over the runs of `$empty $script` minus the shortest
# over the runs of `$empty` (the same program with an empty script: start-up and shut-down), the two alternating;
# the output of the first full run is kept in $work/out
empty=()
work_ms() {
  local best="" bestEmpty="" t i
  for ((i = 0; i < runs; i++)); do
    t=$(cpu_ms "${empty[@]}")
    if [ -z "$bestEmpty" ] || shorter "$t" "$bestEmpty"; then bestEmpty=$t; fi
    t=$(cpu_ms "$@")
    [ $i -eq 0 ] && cp "$work/last" "$work/out"
    if [ -z "$best" ] || shorter "$t" "$best"; then best=$t; fi
  done
  difference "$best" "$bestEmpty"
}
mkdir -p "$work/empty"
echo 'quit();' >"$work/empty/main.cs"
: >"$work/empty.lua"
echo "processor time in ms (user + system) minus that of an empty script, shortest of $runs runs each"
printf '%-10s %10s %10s %8s %10s %s\n' benchmark vorant_ms lua_ms ratio slow_ms slow_output
for cs in engine/bench/scripts/*.cs; do
  name=$(basename "$cs" .cs)
  mkdir -p "$work/$name"
  cp "$cs" "$work/$name/main.cs"
  empty=("$vorant" -project "$work/empty")
  vms=$(work_ms "$vorant" -project "$work/$name")
  vout=$(cat "$work/out")
  sms=$(VORANT_SLOW_PATHS=1 cpu_ms "$vorant" -project "$work/$name")
  sout=$(cat "$work/last")
  sms=$(difference "$sms" "$(cpu_ms "${empty[@]}")")
  empty=(lua5.4 "$work/empty.lua")
  lms=$(work_ms lua5.4 "engine/bench/scripts/$name.lua")
  lout=$(cat "$work/out")
  vres=$(printf '%s\n' "$vout" | sed -n 's/^result //p' | tail -n 1)
  lres=$(printf '%s\n' "$lout" | sed -n 's/^result //p' | tail -n 1)
  # both print numbers; the script language writes large ones in "%g" form
  if ! awk -v a="$vres" -v b="$lres" 'BEGIN { exit !(a + 0 == b + 0) }'; then
    echo "$name: results differ (vorant '$vres', lua '$lres')"
    status=1
  fi
  same=same
  if ! diff <(printf '%s\n' "$vout" | without_timings) <(printf '%s\n' "$sout" | without_timings) >"$work/diff"; then
    same=DIFFERENT
    status=1
    cat "$work/diff"
  fi
  ratio=$(awk -v v="$vms" -v l="$lms" 'BEGIN { if (l < 0.1) l = 0.1; printf "%.2f", v / l }')
  printf '%-10s %10s %10s %8s %10s %s\n' "$name" "$vms" "$lms" "$ratio" "$sms" "$same"
done
exit $status
