#!/usr/bin/env bash
# Fast/slow path test: tools/run-fast-slow-test.sh <vorant> <folder with main.cs>
# Runs the folder's main.cs twice, once as usual and once with the interpreter's fast paths switched off
# (VORANT_SLOW_PATHS=1). Passes when both runs exit 0, the script printed its last line "fast/slow run done", and
# both runs printed the same lines byte for byte from the script's first line "fast/slow run starts" on (start-up
# lines before it, such as the processor timing, may differ).
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
vorant=$1 target=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1 XDG_DATA_HOME="$work/.userdata"
limit=${VORANT_SCRIPT_TIMEOUT:-120}
for mode in fast slow; do
  mkdir -p "$work/$mode"
  cp -r "$target/." "$work/$mode/"
  if [ $mode = slow ]; then export VORANT_SLOW_PATHS=1; else unset VORANT_SLOW_PATHS; fi
  "$limited" "$limit" "$vorant" -project "$work/$mode" </dev/null >"$work/$mode.out" 2>&1
  rc=$?
  if [ $rc -ne 0 ]; then cat "$work/$mode.out"; echo "fast/slow test: the $mode run exited with $rc"; exit 1; fi
  if ! grep -qx "fast/slow run done" "$work/$mode.out"; then
    cat "$work/$mode.out"; echo "fast/slow test: the $mode run did not finish"; exit 1
  fi
done
for mode in fast slow; do
  sed -n '/^fast\/slow run starts$/,$p' "$work/$mode.out" >"$work/$mode.cut"
done
if ! cmp -s "$work/fast.cut" "$work/slow.cut"; then
  echo "fast/slow test: the runs differ (< fast, > slow):"
  diff "$work/fast.cut" "$work/slow.cut" | head -n 40
  exit 1
fi
echo "fast/slow test: both runs printed the same $(wc -l <"$work/fast.cut") lines"
exit 0
