#!/usr/bin/env bash
# Restart test: tools/run-restart-test.sh <vorant> <folder with main.cs>
# Runs the folder's main.cs twice, as a player's machine runs a game: the game in one scratch folder and the home
# folder (HOME and XDG_DATA_HOME) in another beside it, so that the player's folder lies outside the game's. The last
# argument of the first run is "first", of the second "second": the second reads back what the first saved. Both
# runs must exit 0 and end with "N passed, 0 failed"; what the first run saved must lie in the home folder, and the
# game's folder must hold the same files afterwards (compiled scripts aside).
set -uo pipefail
# The hang detector of every engine run: processor time, and a far wall-clock limit (run-with-time-limit.sh).
limited="$(cd "$(dirname "$0")" && pwd)/run-with-time-limit.sh"
vorant=$1 target=$2
scripts=$(cd "$(dirname "$0")/../engine/tests/scripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game" home="$work/home"
mkdir -p "$game/harness" "$home"
cp -r "$target/." "$game/"
cp "$scripts/harness/check.cs" "$game/harness/"
shipped=$(cd "$game" && find . -type f | sort)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null VORANT_HEADLESS=1
export HOME="$home" XDG_DATA_HOME="$home/.local/share"
limit=${VORANT_SCRIPT_TIMEOUT:-120}
for run in first second; do
  "$limited" "$limit" "$vorant" -project "$game" "$run" </dev/null >"$work/$run.out" 2>&1
  rc=$?
  echo "== $run run (exit $rc)"; cat "$work/$run.out"
  if [ $rc -ne 0 ]; then echo "restart test: the $run run exited with $rc"; exit 1; fi
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$work/$run.out" | tail -n 1)
  case "$line" in *" 0 failed"*) ;; *) echo "restart test: the $run run did not pass (${line:-no result line})"; exit 1 ;; esac
  if [ $run = first ]; then
    saved=$(cd "$home" && find . -type f | sort)
    if [ -z "$saved" ]; then echo "restart test: the first run saved nothing in the home folder"; exit 1; fi
    echo "== saved in the home folder:"; printf '%s\n' "$saved"
  fi
done
written=$(cd "$game" && find . -type f ! -name '*.dso' | sort)
if [ "$written" != "$shipped" ]; then
  echo "restart test: the game's folder changed:"; diff <(printf '%s\n' "$shipped") <(printf '%s\n' "$written")
  exit 1
fi
exit 0
